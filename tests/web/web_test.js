// tests/web/web_test.js - the web page in a real browser: Debian's chromium,
// headless, driven by playwright-core. Wherever the canvas is looked at, it
// must equal, pixel for pixel, the framebuffer of the program run headless
// through the same input (glyphmill_web_frames).
//
//   node tests/web/web_test.js PAGE FRAMES FONTTOOL CONVERTER
//
// PAGE is build-web/glyphmill.html (scripts/web.sh; its site is beside it, in
// site/), FRAMES the native build's glyphmill_web_frames
// (tests/web/web_frames.cpp), FONTTOOL its glyphmill_fonttool, CONVERTER its
// glyphmill-font. Prints one line a check and "N passed, 0 failed". The
// checks, one function each:
//
//   editing      from file://: an empty drive, an import through the button
//                and a drop, "Charger", a glyph edited and saved; the
//                download carries the file's own name and its bytes; the
//                status line names what happened; the calculator preview
//                against glyphmill-font render --lcd, before and after
//                "O.K."; "Quitter", "Relancer", and the drive still there
//   drivePanel   the drive panel: its list, a download under the name the
//                user gave, a save over a long-named file, the question
//                before an import replaces a file (refused, then accepted),
//                a deletion with its question
//   fontOperations  the drive panel's operations on a font: every one of
//                glyphmill-font edit's offered; a chain with a copy from
//                another font of the drive on the codes named, whose new file
//                is byte for byte glyphmill-font edit's and whose lost pixels
//                are its warning's; an operation and codes refused; the
//                question before a name taken is replaced; "Charger" lists
//                the new file
//   tabs         over http, three tabs of one origin importing and saving,
//                interleaved (one of them hearing nothing from the others),
//                a drive of an earlier page taken over, a fourth tab
//                that lists every file, and an import stopped by a
//                directory that the panels still hear of
//   noStorage    IndexedDB gone before start: a drive in memory, the line
//                that says so, a download; the question before the tab
//                closes with unsaved edits
//   keys         the browser's keys keep their action, the program's keys
//                do not; Tab leaves the screen, which shows its focus ring;
//                a click brings the focus back
//   pixels       at device pixel ratios 1.25, 1.5 and 2 every screen pixel a
//                uniform square of whole device pixels and the pointer on
//                the right pixel; centred at 1920x1080; a resize and a
//                change of ratio followed
//   touch        a phone: taps, a finger drag that paints, a long press and
//                a two-finger tap that clear, swipes that do not scroll the
//                page, the save dialog finished from the soft keyboard
//   site         the installable site over http, then offline, reloaded
//   writeBack    "Ouvrir un fichier..." and "Sauver" through a file of the
//                origin-private file system, asking for write permission once
//   calculator   the drive panel's "Envoyer à la calculatrice" over a
//                stand-in navigator.serial whose port reaches a real C-Kermit
//                receiver, set as the calculator is, on a pseudo-terminal: a
//                name refused before any port is asked for, a font stored
//                byte for byte with the progress line and BYTES as
//                glyphmill-font info gives them, and "Arrêter l'envoi"
//                in the middle: an error packet, nothing kept
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');
const {
  Failure, check, point, glyphPoint, cellPoint, slotPoint, palette, blockStart, screenBox, pointAt, drive, framesMaker,
  canvasIndices, waitForFrame, waitForFirstFrame, waitForStatus, serve, pngSize, readPng,
} = require('./web_lib');

const [pagePath, framesTool, fontTool, converter] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!converter) {
  console.error('usage: node web_test.js PAGE FRAMES FONTTOOL CONVERTER');
  process.exit(2);
}
const sitePath = path.join(path.dirname(pagePath), 'site');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const maxPageBytes = 1500000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gmweb'));
const frames = framesMaker(framesTool, work);
let passed = 0;

function pass(what) {
  passed++;
  console.log('web: ok - ' + what);
}

// A font file made by the tools: fonttool make LAYOUT SEED.
function makeFont(name, layout, seed) {
  const file = path.join(work, name);
  fs.mkdirSync(path.dirname(file), { recursive: true });
  childProcess.execFileSync(fontTool, ['make', layout, String(seed), file]);
  return file;
}

// Off the glyphs, the buttons and the dialogs' texts.
const rest = point('rest');
const charger = ['click', ...point('charger')];
const annuler = ['click', ...point('open-annuler')];
const sauver = ['click', ...point('sauver')];
const quitter = ['click', ...point('quitter')];
const okButton = ['click', ...point('ok')];
// The open dialog's first entries, one a row.
const slot = n => ['click', ...slotPoint(n)];
// Glyph 65 ("A") on the main screen, and cells of its row 4 in the editor.
const glyph65 = glyphPoint(65);
const cell = column => cellPoint(column, 4);

// The calculator preview must be glyphmill-font's picture of the same text in
// the same font, pixel for pixel, once the program has drawn it (it follows
// a change of the text or of the font within a moment).
async function checkPreview(page, font, text, what, typed) {
  if (typed) await page.fill('#preview-text', text);
  const out = path.join(work, 'render-' + Date.now() + '.png');
  childProcess.execFileSync(converter, ['render', font, text, out, '--lcd'], { stdio: ['ignore', 'ignore', 'inherit'] });
  const expected = readPng(fs.readFileSync(out));
  check(expected.width === 131 && expected.height === 64, `render --lcd drew ${expected.width}x${expected.height}`);
  const deadline = Date.now() + 10000;
  let wrong = 0;
  do {
    const shown = await page.evaluate(() =>
      Array.from(document.getElementById('preview-lcd').getContext('2d').getImageData(0, 0, 131, 64).data));
    wrong = 0;
    for (let y = 0; y < 64; y++)
      for (let x = 0; x < 131; x++) {
        const at = 4 * (y * 131 + x);
        wrong += ((shown[at] << 16) | (shown[at + 1] << 8) | shown[at + 2]) !== expected.rgb(x, y);
      }
    if (wrong > 0) await new Promise(resolve => setTimeout(resolve, 50));
  } while (wrong > 0 && Date.now() < deadline);
  check(wrong === 0, `${what}: ${wrong} pixels of the preview differ from glyphmill-font render --lcd`);
  return fs.readFileSync(out);
}

// Steps of one page, kept for the headless run of the same input.
function session(page, name) {
  const steps = [];
  return {
    steps,
    async step(label, files, more, what) {
      await drive(page, more);
      steps.push(...more);
      await waitForFrame(page, name + '-' + label, frames.expected(name + '-' + label, files, steps), work);
      if (what) pass(what);
    },
  };
}

// The pages run in French, the page's language: the drive panel's order is
// French's (nameOrder).
const locale = 'fr-FR';
const nameOrder = new Intl.Collator(locale, { numeric: true, sensitivity: 'base' });
function sortedNames(names) {
  return names.slice().sort((a, b) => nameOrder.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0));
}

// An init script that runs the source in the program's worker before the
// program: the page starts its worker from a Blob of its own script, made
// into a URL; the source goes in front of that script.
function inProgramWorker(source) {
  return `(() => {
    const make = URL.createObjectURL.bind(URL);
    URL.createObjectURL = object => make(object instanceof Blob && object.type === 'text/javascript'
      ? new Blob([${JSON.stringify(source + '\n')}, object], { type: object.type }) : object);
  })();`;
}

async function newPage(browser, options, init) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, acceptDownloads: true, locale,
                                             ...options });
  const page = await context.newPage();
  page.errors = [];
  page.on('pageerror', error => page.errors.push(error.message));
  if (init) await page.addInitScript(init);
  return { context, page };
}

function noErrors(page, where) {
  check(page.errors.length === 0, `errors in the page (${where}): ` + page.errors.join('; '));
}

// Whether the tab would ask before closing now.
function asksBeforeLeaving(page) {
  return page.evaluate(() => !window.dispatchEvent(new Event('beforeunload', { cancelable: true })));
}

async function downloadOf(page, action) {
  const download = page.waitForEvent('download');
  await action();
  const file = await download;
  const saved = path.join(work, 'download-' + Date.now() + '-' + file.suggestedFilename());
  await file.saveAs(saved);
  return { name: file.suggestedFilename(), bytes: fs.readFileSync(saved) };
}

async function panelNames(page) {
  return page.$$eval('#drive-files .name', names => names.map(name => name.textContent));
}

function panelButton(page, name, label) {
  return page.locator('#drive-files li', { has: page.locator('.name', { hasText: name }) })
    .getByRole('button', { name: label + ' ' + name, exact: true });
}

// --- editing ---

async function editing(browser) {
  const size = fs.statSync(pagePath).size;
  check(size <= maxPageBytes, `the page is ${size} bytes, more than ${maxPageBytes}`);
  pass(`the page is one file of ${size} bytes`);

  const font = makeFont('console.fnt', 'wide8', 11);
  const expectedFont = path.join(work, 'expected.fnt');
  // Glyph 65 with the cell in column 3, row 4 set, as the editor saves it.
  childProcess.execFileSync(fontTool, ['edit', font, expectedFont, '65', '3,4']);

  const { context, page } = await newPage(browser);
  const consoleLines = [];
  page.on('console', message => consoleLines.push(message.text()));
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  const box = await screenBox(page);
  check(box.scale === 1, `the screen is drawn at ${box.scale} CSS pixels a pixel in a 1024x768 window, not 1`);
  const face = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return { icon: document.querySelector('link[rel="icon"]').href, role: canvas.getAttribute('role'),
             name: canvas.getAttribute('aria-label'), help: document.getElementById('help').textContent,
             footer: document.querySelector('footer').textContent,
             footerColour: getComputedStyle(document.querySelector('footer')).color,
             pageColour: getComputedStyle(document.documentElement).backgroundColor };
  });
  check(face.icon.startsWith('data:image/png;base64,'), 'the favicon is not inside the page: ' + face.icon.slice(0, 40));
  const icon = pngSize(Buffer.from(face.icon.split(',')[1], 'base64'));
  check(icon.width === 32 && icon.height === 32, `the favicon is ${icon.width}x${icon.height}`);
  check(face.role === 'application' && face.name.length > 0, `the screen's role is ${face.role}, its name "${face.name}"`);
  check(/clic gauche/.test(face.help) && /Tab/.test(face.help), 'the help line says ' + face.help);
  check(!/SDL/.test(face.footer) && /WebAssembly/.test(face.footer), 'the footer says ' + face.footer);
  check(/GPL-2\.0-or-later/.test(face.footer) && /logiciel libre/.test(face.footer),
        'the footer names no licence: ' + face.footer);
  // The footer's text stands out from the page's black at 4.5:1 at least.
  const luminance = colour => {
    const [r, g, b] = colour.match(/\d+/g).slice(0, 3).map(Number).map(value => {
      const c = value / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (luminance(face.footerColour) + 0.05) / (luminance(face.pageColour) + 0.05);
  check(contrast >= 4.5, `the footer's ${face.footerColour} on ${face.pageColour} is ${contrast.toFixed(2)}:1`);
  pass(`a 32x32 favicon inside the file; the screen has role "${face.role}" and the name "${face.name}"; ` +
       `a line of help; the footer names the page and its licence, at ${contrast.toFixed(1)}:1 on black`);
  const s = session(page, 'edit');

  // At the first visit C:\ is empty.
  await s.step('start', {}, [rest], 'first visit: the overview of an empty font, pixel for pixel');
  await s.step('empty-drive', {}, [charger, rest], '"Charger" on the first visit: C:\\ lists nothing');
  await s.step('cancelled', {}, [annuler, rest], '"Annuler": back to the overview');

  await page.setInputFiles('#import', font);
  const status = await waitForStatus(page, 'import');
  check(status === '1 fichier import\u00e9 dans C:\\.', `the page says "${status}" after the import`);
  pass('imported console.fnt through input#import: "' + status + '"');

  // A file dropped on the page; its long name shows as a DOS alias.
  const dropped = makeFont('Ma fonte.fnt', 'narrow6', 22);
  const transfer = await page.evaluateHandle(bytes => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'Ma fonte.fnt'));
    return data;
  }, Array.from(fs.readFileSync(dropped)));
  await page.evaluate(() => (document.getElementById('status').textContent = ''));
  await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
  const droppedStatus = await waitForStatus(page, 'import');
  check(droppedStatus === status, `the page says "${droppedStatus}" after the drop`);
  const imported = { 'console.fnt': font, 'Ma fonte.fnt': dropped };
  pass('dropped "Ma fonte.fnt" on the page: "' + droppedStatus + '"');

  await s.step('listing', imported, [charger, rest], '"Charger": the open dialog lists CONSOLE.FNT and MAFONT~1.FNT');
  await s.step('loaded', imported, [slot(1), rest], 'CONSOLE.FNT clicked: its overview, pixel for pixel');
  const loaded = await waitForStatus(page, 'charg');
  check(loaded === 'C:\\CONSOLE.FNT charg\u00e9e.', `after the load the status line says "${loaded}"`);
  const live = await page.getAttribute('#status', 'aria-live');
  check(live === 'polite', `the status line is aria-live="${live}"`);
  pass('the status line (aria-live) says "' + loaded + '"');
  check(!(await asksBeforeLeaving(page)), 'the tab asks before closing with nothing edited');
  const previewText = 'AAA: HP48 Glyphmill, \u00e9cran 131x64 de la calculatrice';
  const beforeOk = await checkPreview(page, font, previewText, 'after the load', true);
  pass('the calculator preview shows the typed text in the loaded font, as glyphmill-font render --lcd draws it');
  await s.step('editor', imported, [['click', ...glyph65], rest], 'glyph 65 clicked: the editor');
  await s.step('cell', imported, [['click', ...cell(3)], rest], 'cell 3,4 set');
  // The right button clears a cell, and the browser's own menu stays away.
  await page.evaluate(() => {
    window.menus = [];
    window.addEventListener('contextmenu', event => window.menus.push(event.defaultPrevented));
  });
  await s.step('cleared', imported, [['rclick', ...cell(3)], rest], 'the right button clears cell 3,4');
  const menus = await page.evaluate(() => window.menus);
  check(menus.length > 0 && menus.every(prevented => prevented),
        `the browser's menu was asked for ${menus.length} times, kept away ${menus.filter(p => p).length}`);
  pass('the browser\'s menu is kept off the screen on a right click');
  await s.step('set-again', imported, [['click', ...cell(3)], rest], 'cell 3,4 set again');
  check(await asksBeforeLeaving(page), 'the tab does not ask before closing while the edit is not stored yet');
  pass('with cell 3,4 changed in the editor and not stored by "O.K.", leaving the tab asks first (beforeunload)');
  await s.step('edited', imported, [okButton, rest], '"O.K.": glyph 65 marked as modified');
  check(await asksBeforeLeaving(page), 'the tab does not ask before closing with an unsaved glyph');
  pass('with glyph 65 modified and not saved, leaving the tab asks first (beforeunload)');
  const shownAfterOk = await page.evaluate(() => document.getElementById('preview-text').value);
  check(shownAfterOk === previewText, 'the preview\'s text changed');
  const afterOk = await checkPreview(page, expectedFont, previewText, 'after "O.K."', false);
  check(!afterOk.equals(beforeOk), 'the edit does not show in the preview\'s text: the check proves nothing');
  pass('after "O.K." the preview shows the edited glyph 65 at once');
  await s.step('save-dialog', imported, [sauver, rest], '"Sauver": the save dialog proposes C:\\CONSOLE');
  await s.step('typed', imported, [['key', 'x', 120]], 'a letter typed: C:\\CONSOLEX');

  const saved = await downloadOf(page, () => s.step('saved', imported, [['key', 'Enter', 13]],
                                                      'Enter: saved, back to the overview'));
  check(saved.name === 'CONSOLEX.fnt', `the download is named ${saved.name}, not CONSOLEX.fnt`);
  check(saved.bytes.equals(fs.readFileSync(expectedFont)), 'the downloaded CONSOLEX.fnt differs from the expected file');
  pass('the save offered CONSOLEX.fnt as a download, byte for byte the expected file');
  check(!(await asksBeforeLeaving(page)), 'the tab still asks before closing once the font is saved');
  pass('once saved, leaving the tab asks nothing');

  await drive(page, [quitter]);
  const ended = await waitForStatus(page, 'termin');
  check(ended.startsWith('Glyphmill est termin\u00e9.'), `after "Quitter" the page says "${ended}"`);
  check(consoleLines.includes('HP48 Glyphmill : les d\u00e9veloppeurs de Glyphmill'),
        'the credit lines did not reach the console');
  pass('"Quitter": the program ends, the page says so with a link to start again');

  // Started again: the drive kept the saved file.
  await page.getByRole('button', { name: 'Relancer', exact: true }).click();
  await waitForFirstFrame(page);
  const afterSave = { 'console.fnt': font, 'CONSOLEX.fnt': expectedFont, 'Ma fonte.fnt': dropped };
  await session(page, 'edit-again').step('reloaded', afterSave, [rest, charger, rest],
                                         'started again: the open dialog lists the saved CONSOLEX.FNT beside the imported fonts');
  noErrors(page, 'editing');
  pass('no error in the page');
  await drivePanel(page, afterSave);
  await context.close();
}

// --- drivePanel (on the page the editing left, its open dialog drawn) ---

async function drivePanel(page, files) {
  const names = await panelNames(page);
  check(JSON.stringify(names) === JSON.stringify(['console.fnt', 'CONSOLEX.fnt', 'Ma fonte.fnt']),
        'the drive panel lists ' + JSON.stringify(names));
  pass('the drive panel lists the files under the names they were given: ' + names.join(', '));

  const fromPanel = await downloadOf(page, () => panelButton(page, 'Ma fonte.fnt', 'T\u00e9l\u00e9charger').click());
  check(fromPanel.name === 'Ma fonte.fnt' && fromPanel.bytes.equals(fs.readFileSync(files['Ma fonte.fnt'])),
        `the panel's download is ${fromPanel.name} of ${fromPanel.bytes.length} bytes`);
  pass('"T\u00e9l\u00e9charger" in the panel: "Ma fonte.fnt", byte for byte');

  // A save over the long-named file: the download keeps its name.
  const s = session(page, 'panel');
  s.steps.push(rest, charger, rest);
  const saved = await downloadOf(page, async () => {
    await s.step('loaded-long', files, [slot(3), rest]);
    await s.step('saved-long', files, [sauver, rest, ['key', 'Enter', 13]]);
  });
  check(saved.name === 'Ma fonte.fnt', `the save of MAFONT~1.FNT is offered as ${saved.name}`);
  pass('MAFONT~1.FNT loaded and saved: the download is named "Ma fonte.fnt", not its DOS alias');

  // Importing over a name that is there asks first.
  const other = makeFont('other/Ma fonte.fnt', 'wide8', 33);
  const savedBytes = saved.bytes;
  const questions = [];
  page.once('dialog', dialog => {
    questions.push(dialog.message());
    dialog.dismiss();
  });
  await page.setInputFiles('#import', other);
  const refused = await waitForStatus(page, 'Rien');
  check(questions[0] === 'Remplacer \u00ab\u00a0Ma fonte.fnt\u00a0\u00bb ?', `the import asked "${questions[0]}"`);
  const kept = await downloadOf(page, () => panelButton(page, 'Ma fonte.fnt', 'T\u00e9l\u00e9charger').click());
  check(kept.bytes.equals(savedBytes), 'the refused import replaced the file');
  pass(`an import over "Ma fonte.fnt" asks "${questions[0]}"; refused, the file stays ("${refused}")`);
  page.once('dialog', dialog => dialog.accept());
  await page.evaluate(() => (document.getElementById('status').textContent = ''));
  await page.setInputFiles('#import', other);
  await waitForStatus(page, 'import\u00e9');
  const replaced = await downloadOf(page, () => panelButton(page, 'Ma fonte.fnt', 'T\u00e9l\u00e9charger').click());
  check(replaced.bytes.equals(fs.readFileSync(other)), 'the accepted import did not replace the file');
  pass('accepted, the import replaces it');

  // Deleting asks first.
  page.once('dialog', dialog => {
    questions.push(dialog.message());
    dialog.accept();
  });
  await panelButton(page, 'Ma fonte.fnt', 'Supprimer').click();
  const deleted = await waitForStatus(page, 'supprim');
  check(questions[1] === 'Supprimer \u00ab\u00a0Ma fonte.fnt\u00a0\u00bb ?', `the deletion asked "${questions[1]}"`);
  const left = await panelNames(page);
  check(JSON.stringify(left) === JSON.stringify(['console.fnt', 'CONSOLEX.fnt']), 'after the deletion the panel lists ' + left);
  await page.reload();
  await waitForFirstFrame(page);
  const remaining = { 'console.fnt': files['console.fnt'], 'CONSOLEX.fnt': files['CONSOLEX.fnt'] };
  await session(page, 'panel-again').step('deleted', remaining, [rest, charger, rest]);
  pass(`"Supprimer" asks "${questions[1]}"; the file is gone from the panel and from "Charger" ("${deleted}")`);
  noErrors(page, 'drive panel');
}

// --- fontOperations ---

// Adds the operation of this label through the panel's form, with a value
// and a font to copy from when given.
async function addOperation(page, label, value, from) {
  await page.selectOption('#edit-operation', { label });
  if (from !== undefined) await page.selectOption('#edit-from', from);
  if (value !== undefined) await page.fill('#edit-value', value);
  await page.evaluate(() => (document.getElementById('status').textContent = ''));
  await page.click('#edit-add');
  return waitForStatus(page, 'Op\u00e9ration');
}

async function fontOperations(browser) {
  const font = makeFont('console.fnt', 'wide8', 51);
  const other = makeFont('Autre fonte.fnt', 'narrow6', 52);
  const { context, page } = await newPage(browser);
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  await page.setInputFiles('#import', [font, other]);
  await waitForStatus(page, 'import');

  // Every operation of glyphmill-font edit, and no other.
  const help = childProcess.execFileSync(converter, ['edit', '--help']).toString();
  const listed = help.slice(help.indexOf('\noperations:\n'), help.indexOf('\noptions:\n'));
  const names = Array.from(listed.matchAll(/\n  (--[a-z-]+)/g), match => match[1]);
  const offered = await page.evaluate(() => glyphmillOperations.map(operation => operation.words[0]));
  check(names.length === 13 && JSON.stringify([...new Set(offered)]) === JSON.stringify(names),
        `the panel offers ${JSON.stringify(offered)}, glyphmill-font edit ${JSON.stringify(names)}`);
  pass(`the panel offers every operation of glyphmill-font edit (${names.length})`);

  await page.selectOption('#edit-font', 'console.fnt');
  const refused = await addOperation(page, 'Rotation horaire', '45');
  check(refused === 'Op\u00e9ration refus\u00e9e : rotation horaire \u00ab\u00a045\u00a0\u00bb (90, 180 ou 270 degr\u00e9s).',
        `a rotation of 45 says "${refused}"`);
  await addOperation(page, 'Rotation horaire', '90');
  await addOperation(page, 'Inversion');
  await page.getByRole('button', { name: 'Retirer Inversion', exact: true }).click();
  await addOperation(page, 'Gras');
  await addOperation(page, 'Copie d\u2019une autre fonte', '48-57:48', 'Autre fonte.fnt');
  await addOperation(page, 'D\u00e9calage', '2,0');
  const shown = await page.$$eval('#edit-list code', words => words.map(word => word.textContent));
  check(JSON.stringify(shown) === JSON.stringify(['--rotate 90', '--bold', '--copy-from Autre fonte.fnt 48-57:48',
                                                  '--shift 2,0']),
        'the list of operations shows ' + JSON.stringify(shown));
  pass(`an operation refused as it is added ("${refused}"), one removed; the list shows ${shown.join(', ')}`);

  await page.fill('#edit-codes', '1,,2');
  await page.fill('#edit-name', 'result.fnt');
  await page.click('#edit-apply');
  const badCodes = await waitForStatus(page, 'Codes');
  check(/^Codes refus\u00e9s/.test(badCodes), `codes 1,,2 say "${badCodes}"`);
  check(!(await panelNames(page)).includes('result.fnt'), 'refused codes wrote the new file');
  await page.fill('#edit-codes', '40-90');
  await page.click('#edit-apply');
  const written = await waitForStatus(page, '\u00e9crit sur');

  // The same chain by glyphmill-font edit.
  const expected = path.join(work, 'expected-edit.fnt');
  const native = childProcess.spawnSync(converter, ['edit', font, expected, '--rotate', '90', '--bold', '--copy-from',
                                                    other, '48-57:48', '--shift', '2,0', '--codes', '40-90']);
  check(native.status === 0, 'glyphmill-font edit failed: ' + native.stderr);
  const warning = /^glyphmill-font: warning: (\d+) set pixels pushed out of their cells are lost \(code: pixels\): (.*)\n$/
    .exec(native.stderr.toString());
  check(warning !== null, 'glyphmill-font edit warned ' + native.stderr);
  const said = written.replace(/\u00a0/g, ' ').replace(/ chacun/g, ' each').replace(/ : /g, ': ');
  check(said.includes(warning[1] + ' points allum\u00e9s') && said.includes(warning[2] + '.'),
        `the page says "${written}", glyphmill-font edit "${native.stderr}"`);
  const made = await downloadOf(page, () => panelButton(page, 'result.fnt', 'T\u00e9l\u00e9charger').click());
  check(made.bytes.equals(fs.readFileSync(expected)), 'the new file differs from what glyphmill-font edit writes');
  pass(`"\u00c9crire le nouveau fichier": result.fnt beside console.fnt, byte for byte glyphmill-font edit's, ` +
       `and its ${warning[1]} lost pixels code by code ("${written}")`);

  // A name that is taken: the question first; refused, the file stays.
  const questions = [];
  page.once('dialog', dialog => {
    questions.push(dialog.message());
    dialog.dismiss();
  });
  await page.getByRole('button', { name: 'Retirer Gras', exact: true }).click();
  await page.evaluate(() => (document.getElementById('status').textContent = ''));
  await page.click('#edit-apply');
  const kept = await waitForStatus(page, 'Rien');
  check(questions[0] === 'Remplacer \u00ab\u00a0result.fnt\u00a0\u00bb ?', `the panel asked "${questions[0]}"`);
  const still = await downloadOf(page, () => panelButton(page, 'result.fnt', 'T\u00e9l\u00e9charger').click());
  check(still.bytes.equals(made.bytes), 'the refused replacement changed result.fnt');
  pass(`a new file over result.fnt asks "${questions[0]}"; refused, the file stays ("${kept}")`);

  // The program sees the new file.
  const files = { 'console.fnt': font, 'Autre fonte.fnt': other, 'result.fnt': expected };
  await session(page, 'operations').step('listing', files, [rest, charger, rest],
                                         '"Charger" lists RESULT.FNT beside the imported fonts');
  noErrors(page, 'font operations');
  await context.close();
}

// --- tabs ---

async function tabs(browser) {
  const server = await serve(path.dirname(pagePath));
  const url = server.url + path.basename(pagePath);
  try {
    const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, acceptDownloads: true, locale });
    // The drive of an earlier page, as it kept it: one database named after
    // the directory, a record a file.
    const earlier = makeFont('ANCIEN.FNT', 'wide8', 44);
    const setup = await context.newPage();
    await setup.goto(server.url + 'nothing-here');
    await setup.evaluate(bytes => new Promise((resolve, reject) => {
      const request = indexedDB.open('/glyphmill', 21);
      request.onupgradeneeded = () => request.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const transaction = request.result.transaction('FILE_DATA', 'readwrite');
        const store = transaction.objectStore('FILE_DATA');
        store.put({ timestamp: new Date(), mode: 0o40777 }, '/glyphmill');
        store.put({ timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(bytes) }, '/glyphmill/ANCIEN.FNT');
        transaction.oncomplete = () => resolve();
      };
    }), Array.from(fs.readFileSync(earlier)));
    await setup.close();

    const tabs = {};
    for (const name of ['a', 'b', 'c']) {
      const page = await context.newPage();
      page.errors = [];
      page.on('pageerror', error => page.errors.push(error.message));
      // Tab a hears nothing from the others: what it lists, it reads itself.
      if (name === 'a') await page.addInitScript(inProgramWorker('delete self.BroadcastChannel;'));
      await page.goto(url);
      await waitForFirstFrame(page);
      if (name === 'a')
        check(await page.workers()[0].evaluate(() => typeof BroadcastChannel === 'undefined'),
              'the first tab\'s program still has a BroadcastChannel');
      tabs[name] = page;
    }
    const files = { 'ANCIEN.FNT': earlier };
    async function importInto(name, file) {
      const page = tabs[name];
      await page.evaluate(() => (document.getElementById('status').textContent = ''));
      await page.setInputFiles('#import', makeFont(file, 'wide8', file.length));
      await waitForStatus(page, 'import\u00e9');
      files[file] = path.join(work, file);
    }
    async function saveIn(name) {
      const page = tabs[name];
      await page.evaluate(() => (document.getElementById('status').textContent = ''));
      await drive(page, [sauver, rest, ['key', name, 0], ['key', 'Enter', 13]]);
      await waitForStatus(page, 'enregistr');
      files['NOUVEAU' + name.toUpperCase() + '.fnt'] = earlier;
    }
    await importInto('a', 'a1.fnt');
    await importInto('b', 'b1.fnt');
    await saveIn('c');
    await saveIn('a');
    await importInto('c', 'c1.fnt');
    await saveIn('b');
    await importInto('b', 'b2.fnt');
    pass('three tabs of one origin: 4 imports and 3 saves, interleaved');

    const steps = [rest, sauver, rest, ['key', 'a', 97], ['key', 'Enter', 13], rest, charger, rest];
    await drive(tabs.a, [rest, charger, rest]);
    await waitForFrame(tabs.a, 'tab-a', frames.expected('tab-a', files, steps), work);
    pass('"Charger" in the tab that hears nothing lists what the other tabs saved and imported a moment ago');
    const everything = sortedNames(Object.keys(files));
    await tabs.c.waitForFunction(count => document.querySelectorAll('#drive-files li').length === count,
                                 everything.length);
    const inC = await panelNames(tabs.c);
    check(JSON.stringify(inC) === JSON.stringify(everything), 'the third tab\'s panel lists ' + inC);
    pass('the other tabs hear of every change: the third tab\'s panel lists all ' + everything.length + ' files');

    const fourth = await context.newPage();
    fourth.errors = [];
    fourth.on('pageerror', error => fourth.errors.push(error.message));
    await fourth.goto(url);
    await waitForFirstFrame(fourth);
    await session(fourth, 'tab-d').step('listing', files, [rest, charger, rest]);
    const inD = await panelNames(fourth);
    check(JSON.stringify(inD) === JSON.stringify(everything), 'the fourth tab\'s panel lists ' + inD);
    pass('a fourth tab lists every file: ' + everything.join(', ') + ' (ANCIEN.FNT from the earlier page\'s drive)');

    // An import that stops at a file it cannot take keeps the files before
    // it, and this tab's panel and the other tabs hear of them.
    // A directory "fontes", as an earlier page or another tab may have left
    // on the drive: a file in it, written into the drive's database, which
    // the import's own refresh brings in.
    await tabs.b.evaluate(bytes => new Promise((resolve, reject) => {
      document.getElementById('status').textContent = '';
      const request = indexedDB.open('glyphmill-drive', 1);
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const transaction = request.result.transaction(['files', 'list'], 'readwrite');
        const path = 'fontes/dedans.fnt';
        transaction.objectStore('files').put({ path, bytes: new Uint8Array(bytes), stamp: 'test.1', handle: null });
        transaction.objectStore('list').put({ path, stamp: 'test.1', size: bytes.length, linked: false });
        transaction.oncomplete = () => {
          request.result.close();
          resolve();
        };
      };
    }), Array.from(fs.readFileSync(earlier)));
    await tabs.b.setInputFiles('#import', [makeFont('b3.fnt', 'wide8', 3), makeFont('FONTES', 'wide8', 6)]);
    const stopped = await waitForStatus(tabs.b, 'Import impossible');
    check(stopped === 'Import impossible : \u00ab\u00a0fontes\u00a0\u00bb est un r\u00e9pertoire.',
          `the import over a directory says "${stopped}"`);
    const withB3 = sortedNames([...everything, 'b3.fnt', 'fontes/dedans.fnt']);
    for (const name of ['b', 'c']) {
      await tabs[name].waitForFunction(count => document.querySelectorAll('#drive-files li').length === count,
                                       withB3.length, { timeout: 10000 }).catch(() => {});
      const listed = await panelNames(tabs[name]);
      check(JSON.stringify(listed) === JSON.stringify(withB3), `after the stopped import tab ${name}'s panel lists ${listed}`);
    }
    pass(`an import stopped by a directory ("${stopped}") keeps b3.fnt before it: its own panel and another tab list it`);
    for (const page of [...Object.values(tabs), fourth]) noErrors(page, 'tabs');
    await context.close();
  } finally {
    server.close();
  }
}

// --- noStorage ---

async function noStorage(browser) {
  const { context, page } = await newPage(browser, {}, inProgramWorker("Object.defineProperty(self, 'indexedDB', { value: undefined });"));
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  const workers = page.workers();
  check(workers.length === 1 && await workers[0].evaluate(() => typeof indexedDB === 'undefined'),
        'IndexedDB is still there in the program\'s worker');
  const line = await page.textContent('#storage');
  check(await page.isVisible('#storage') && line.includes('ne garde aucun fichier'),
        `without IndexedDB the line under the screen says "${line}"`);
  pass('IndexedDB deleted before start: the program runs, and one line says "' + line.split(' :')[0] + '"');

  const font = makeFont('memory/plain.fnt', 'wide8', 55);
  const expectedFont = path.join(work, 'memory-expected.fnt');
  childProcess.execFileSync(fontTool, ['edit', font, expectedFont, '65', '3,4']);
  await page.setInputFiles('#import', font);
  await waitForStatus(page, 'import\u00e9');
  const s = session(page, 'memory');
  const files = { 'plain.fnt': font };
  await s.step('listing', files, [rest, charger, rest]);
  await s.step('edited', files, [slot(1), rest, ['click', ...glyph65], rest, ['click', ...cell(3)], rest, okButton, rest]);
  pass('the drive in memory: the import is listed and loads');
  const saved = await downloadOf(page, () => s.step('saved', files, [sauver, rest, ['key', 'Enter', 13]]));
  check(saved.name === 'plain.fnt' && saved.bytes.equals(fs.readFileSync(expectedFont)),
        `the save's download is ${saved.name}, ${saved.bytes.length} bytes`);
  pass('the save still comes out as a download, byte for byte');

  await s.step('edited-again', files, [['click', ...glyph65], rest, ['click', ...cell(2)], rest, okButton, rest]);
  const asked = [];
  page.on('dialog', dialog => {
    asked.push(dialog.type());
    dialog.accept();
  });
  noErrors(page, 'no storage');
  await page.close({ runBeforeUnload: true });
  await page.waitForEvent('close');
  check(asked.length === 1 && asked[0] === 'beforeunload', `closing the edited tab asked ${JSON.stringify(asked)}`);
  pass('closing the tab with an unsaved glyph asks first (beforeunload), and closes once accepted');
  await context.close();
}

// --- keys ---

async function keys(browser) {
  const { context, page } = await newPage(browser);
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  // Whether the page keeps the browser's action off the key (the program
  // takes it).
  const table = [
    ['F5', {}, false], ['F11', {}, false], ['F12', {}, false], ['Tab', {}, false],
    ['r', { ctrlKey: true }, false], ['l', { ctrlKey: true }, false], ['w', { ctrlKey: true }, false],
    ['t', { ctrlKey: true }, false], ['+', { ctrlKey: true }, false], ['ArrowLeft', { altKey: true }, false],
    ['c', { metaKey: true }, false], ['\u20ac', {}, false],
    ['a', {}, true], ['\u00e9', {}, true], ['Enter', {}, true], ['Backspace', {}, true], ['Escape', {}, true],
    ['ArrowUp', {}, true], ['F1', {}, true], ['@', { ctrlKey: true, altKey: true }, true],
  ];
  const results = await page.evaluate(rows => rows.map(([key, modifiers]) =>
    !document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true,
                                                                                    ...modifiers }))), table);
  const wrong = table.filter((row, i) => results[i] !== row[2]).map(row => JSON.stringify(row));
  check(wrong.length === 0, 'keys taken or left wrongly: ' + wrong.join(' '));
  pass('F5, F11, F12, Tab, Ctrl+R/L/W/T/+ and other chords keep the browser\'s action; ' +
       'letters, Enter, Backspace, Escape, the cursor keys and AltGr characters go to the program');

  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  check((await focused()) === 'screen', 'the screen does not have the focus at the start');
  await page.keyboard.press('Tab');
  const next = await focused();
  check(next !== 'screen' && next !== 'keys', `Tab left the focus on "${next}"`);
  await page.keyboard.press('Shift+Tab');
  const ring = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const style = getComputedStyle(canvas);
    return { focused: document.activeElement === canvas, visible: canvas.matches(':focus-visible'),
             outline: style.outlineStyle + ' ' + style.outlineWidth };
  });
  check(ring.focused && ring.visible && ring.outline.startsWith('solid') && !ring.outline.endsWith(' 0px'),
        'back on the screen by Shift+Tab: ' + JSON.stringify(ring));
  pass(`Tab moves the focus out of the screen (to "${next}"); back on it, it shows a focus ring (${ring.outline})`);
  await page.keyboard.press('Tab');
  await page.mouse.click(...(await pointAt(page, ...rest)));
  check((await focused()) === 'screen', 'a click on the screen did not give it the focus back');
  pass('a click gives the screen the focus back');
  noErrors(page, 'keys');
  await context.close();
}

// --- pixels ---

// Every screen pixel of the canvas is a block of whole device pixels of its
// own colour, on the device pixel grid: where the screen covers D x E device
// pixels, column n covers D x n / 800 (rounded down) up to the next
// column's, row n likewise with E and 600 (docs/web.md). Returns the
// blocks' smallest and largest sides: { least, most }, across and down
// together; { least: k, most: k } is every screen pixel a k x k square.
async function checkScreenPixels(page, name, cdp) {
  const box = await page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height, ratio: window.devicePixelRatio,
             viewport: window.innerWidth };
  });
  const left = box.left * box.ratio;
  const top = box.top * box.ratio;
  const across = box.width * box.ratio;
  const down = box.height * box.ratio;
  const onGrid = value => Math.abs(value - Math.round(value)) < 0.05;
  check(onGrid(left) && onGrid(top) && onGrid(across) && onGrid(down) && Math.round(across) >= 800 &&
        Math.round(down) >= 600,
        `${name}: the screen is at (${left}, ${top}) device pixels, ${across} x ${down} of them`);
  // Under a ratio set through the DevTools protocol, the screenshot comes
  // from it too.
  const shot = readPng(cdp ? Buffer.from((await cdp.send('Page.captureScreenshot', { format: 'png' })).data, 'base64')
                           : await page.screenshot());
  check(shot.width === Math.round(box.viewport * box.ratio), `${name}: a screenshot of ${shot.width} device pixels across`);
  const indices = await canvasIndices(page);
  const D = Math.round(across);
  const E = Math.round(down);
  const x0 = Math.round(left);
  const y0 = Math.round(top);
  let wrong = 0;
  const sides = [];
  for (let y = 0; y < 600; y++) {
    const rowFrom = blockStart(y, E, 600);
    const rowTo = blockStart(y + 1, E, 600);
    sides.push(rowTo - rowFrom);
    for (let x = 0; x < 800; x++) {
      const rgb = palette[indices[y * 800 + x]];
      const columnFrom = blockStart(x, D, 800);
      const columnTo = blockStart(x + 1, D, 800);
      if (y === 0) sides.push(columnTo - columnFrom);
      for (let dy = rowFrom; dy < rowTo; dy++)
        for (let dx = columnFrom; dx < columnTo; dx++) wrong += shot.rgb(x0 + dx, y0 + dy) !== rgb;
    }
  }
  check(wrong === 0, `${name}: ${wrong} device pixels of the screenshot stray from their screen pixel's colour`);
  const least = Math.min(...sides);
  const most = Math.max(...sides);
  check(least >= 1 && most - least <= 1, `${name}: screen pixels from ${least} to ${most} device pixels a side`);
  return { least, most };
}

async function pixels(browser) {
  for (const ratio of [1.25, 1.5]) {
    const { context, page } = await newPage(browser, { viewport: { width: 1280, height: 900 }, deviceScaleFactor: ratio });
    await page.goto('file://' + pagePath);
    await waitForFirstFrame(page);
    const name = 'ratio-' + ratio;
    await session(page, name).step('pointer', {}, [[401, 123]]);
    const { least: k, most } = await checkScreenPixels(page, name);
    check(k === most, `${name}: screen pixels from ${k} to ${most} device pixels a side, not equal squares`);
    pass(`at device pixel ratio ${ratio}: every screen pixel a uniform ${k}x${k} square of device pixels ("Net"), ` +
         'and the pointer on pixel (401, 123)');
    noErrors(page, name);
    await context.close();
  }

  // Ratio 2: "Grand" at first, the screen as large as the room allows; then
  // "Net", squares of 2 x 2, which the page keeps for the next visit.
  {
    const { context, page } = await newPage(browser, { viewport: { width: 1280, height: 900 }, deviceScaleFactor: 2 });
    await page.goto('file://' + pagePath);
    await waitForFirstFrame(page);
    const pressed = () => page.evaluate(() => ['screen-net', 'screen-grand'].map(id =>
      document.getElementById(id).getAttribute('aria-pressed')).join(','));
    check((await pressed()) === 'false,true', `at ratio 2 the choice shows ${await pressed()}, not "Grand"`);
    await session(page, 'ratio-2-grand').step('pointer', {}, [[401, 123]]);
    const grand = await checkScreenPixels(page, 'ratio-2-grand');
    const grandBox = await screenBox(page);
    check(grandBox.width > 1000, `at ratio 2 in a 1280x900 window "Grand" is ${grandBox.width} CSS pixels wide`);
    pass(`at device pixel ratio 2, "Grand": the screen ${grandBox.width} CSS pixels wide, each screen pixel ` +
         `${grand.least} or ${grand.most} device pixels a side, and the pointer on pixel (401, 123)`);
    await page.click('#screen-net');
    await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 800);
    await session(page, 'ratio-2-net').step('pointer', {}, [[402, 124]]);
    const net = await checkScreenPixels(page, 'ratio-2-net');
    check(net.least === 2 && net.most === 2, `"Net" at ratio 2 gives screen pixels of ${net.least} to ${net.most}`);
    await page.reload();
    await waitForFirstFrame(page);
    check((await pressed()) === 'true,false' && (await screenBox(page)).width === 800,
          `after a reload the choice shows ${await pressed()}`);
    pass('"Net" at ratio 2: every screen pixel a 2x2 square, the pointer on its pixel; the choice is kept for the ' +
         'next visit');
    noErrors(page, 'ratio-2');
    await context.close();
  }

  // The page's queries of the device pixel ratio, kept with their listeners:
  // the browser reports a change of ratio through them, which emulating one
  // does not do.
  {
    // A phone whose device pixels are fewer than 800 across: fitted to the
    // width, and the pointer still on its pixel.
    const { context, page } = await newPage(browser, { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2,
                                                       isMobile: true, hasTouch: true });
    await page.goto('file://' + pagePath);
    await waitForFirstFrame(page);
    const narrow = await screenBox(page);
    check(Math.abs(narrow.width - 344) < 0.01, `on a 360-pixel phone at ratio 2 the screen is ${narrow.width} CSS pixels wide`);
    await page.touchscreen.tap(...(await pointAt(page, ...glyph65)));
    await waitForFrame(page, 'narrow', frames.expected('narrow', {}, [['click', ...glyph65]]), work);
    pass('a phone with 720 device pixels across: the screen fitted to the width, a tap lands on its glyph');
    noErrors(page, 'narrow');
    await context.close();
  }

  const { context, page } = await newPage(browser, { viewport: { width: 1920, height: 1080 } }, () => {
    const matchMedia = window.matchMedia.bind(window);
    window.mediaQueries = [];
    window.matchMedia = query => {
      const list = matchMedia(query);
      const seen = { query, listeners: [] };
      window.mediaQueries.push(seen);
      const listen = list.addEventListener.bind(list);
      list.addEventListener = (type, listener, options) => {
        if (type === 'change') seen.listeners.push(listener);
        listen(type, listener, options);
      };
      return list;
    };
  });
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  const box = await screenBox(page);
  const centre = [box.left + box.width / 2, box.top + box.height / 2];
  check(box.scale === 1 && Math.abs(centre[0] - 960) <= 0.5 && Math.abs(centre[1] - 540) <= 0.5,
        `at 1920x1080 the screen's centre is at (${centre}), ${box.scale} CSS pixels a pixel`);
  await checkScreenPixels(page, '1920x1080');
  pass('at 1920x1080 the screen is centred both ways, at one device pixel a pixel');
  await page.setViewportSize({ width: 1700, height: 1400 });
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().width === 1600);
  await session(page, 'resized').step('pointer', {}, [[400, 123]]);
  pass('resized to 1700x1400: drawn at twice the size, the pointer on the same pixel');
  // A change of ratio alone (a zoom, another screen) fires no resize, only
  // the change of the query of the ratio.
  await page.setViewportSize({ width: 1024, height: 768 });
  const cdp = await context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1024, height: 768, deviceScaleFactor: 1.5, mobile: false });
  const queries = await page.evaluate(() => {
    const watched = window.mediaQueries.filter(seen => seen.listeners.length > 0);
    const last = watched[watched.length - 1];
    last.listeners.forEach(listener => listener(new Event('change')));
    return [last.query, window.mediaQueries[window.mediaQueries.length - 1].query];
  });
  check(queries[0] === '(resolution: 1dppx)' && queries[1] === '(resolution: 1.5dppx)',
        'the page watches the ratio through ' + JSON.stringify(queries));
  await page.waitForFunction(() => Math.abs(document.getElementById('screen').getBoundingClientRect().width - 1600 / 3) < 0.1);
  await checkScreenPixels(page, 'ratio-change', cdp);
  pass('the device pixel ratio changes to 1.5 (matchMedia "(resolution: 1dppx)"), the window as it was: ' +
       'the screen follows, one device pixel a pixel, and the new ratio is watched');
  noErrors(page, 'pixels');
  await context.close();
}

// --- touch ---

// A finger on the page's screen: finger(type, points) sends touches of
// that type (touchStart, touchMove, touchEnd) at screen points, tap(x, y)
// taps one; expect(label, steps) adds the steps to those of the headless
// run and waits for the canvas to show its frame.
async function fingers(context, page, name) {
  const cdp = await context.newCDPSession(page);
  const finger = async (type, points) => {
    const touchPoints = [];
    for (const [x, y] of points) {
      const [px, py] = await pointAt(page, x, y);
      touchPoints.push({ x: px, y: py });
    }
    await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
  };
  const tap = async (x, y) => page.touchscreen.tap(...(await pointAt(page, x, y)));
  const steps = [];
  const expect = async (label, more) => {
    steps.push(...more);
    await waitForFrame(page, name + '-' + label, frames.expected(name + '-' + label, {}, steps), work);
  };
  return { cdp, finger, tap, expect, steps };
}

async function touch(browser) {
  const { context, page } = await newPage(browser, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  const box = await screenBox(page);
  check(box.width >= 0.9 * 390, `on a 390-pixel phone at ratio 3 the screen is ${box.width} CSS pixels wide`);
  const blocks = await checkScreenPixels(page, 'phone-upright');
  pass(`on a phone held upright (390x844 CSS pixels, ratio 3) the screen fills ${(100 * box.width / 390).toFixed(1)} % ` +
       `of the width, each screen pixel ${blocks.least} or ${blocks.most} whole device pixels a side`);
  const { cdp, finger, tap, expect } = await fingers(context, page, 'touch');

  await tap(...glyph65);
  await expect('editor', [['click', ...glyph65]]);
  pass('a tap on glyph 65 opens the editor');
  // A finger drag from cell 2,2 over cell 3,2 to cell 5,2: the left button
  // held from where it came down.
  const a = [276, 161];
  const c = [399, 161];
  await finger('touchStart', [a]);
  await finger('touchMove', [[a[0] + 30, a[1]]]);
  await expect('drag-start', [a, ['hold', ...a], ['hold', a[0] + 30, a[1]]]);
  await finger('touchMove', [c]);
  await expect('drag-on', [['hold', ...c]]);
  await finger('touchEnd', []);
  await expect('drag-end', [c]);
  pass('a finger drag paints like the left button held: cells 2,2 and 5,2 set');
  // A long press on cell 2,2 clears it, as the right button does.
  await finger('touchStart', [a]);
  await expect('long-press', [a, ['rclick', ...a]]);
  await finger('touchEnd', []);
  pass('a long press acts as the right button: cell 2,2 cleared');
  await finger('touchStart', [c, [500, 300]]);
  await finger('touchEnd', []);
  await expect('two-fingers', [c, ['rclick', ...c]]);
  pass('a tap of two fingers acts as the right button: cell 5,2 cleared');

  // A quick stroke across row 7, quicker than the program's passes: the
  // finger down in cell 1, then a position in each of the other seven, sent
  // at once, so that the browser gathers them into few events. Every cell
  // of the row is set.
  const row = 7;
  const strokeAt = [];
  for (let column = 1; column <= 8; column++) strokeAt.push(await pointAt(page, ...cellPoint(column, row)));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: strokeAt[0][0], y: strokeAt[0][1] }] });
  await Promise.all(strokeAt.slice(1).map(([x, y]) => cdp.send('Input.dispatchTouchEvent', {
    type: 'touchMove', touchPoints: [{ x, y }] })));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const strokeSteps = [cellPoint(1, row)];
  for (let column = 1; column <= 8; column++) strokeSteps.push(['hold', ...cellPoint(column, row)]);
  strokeSteps.push(cellPoint(8, row));
  await expect('stroke', strokeSteps);
  const shown = await canvasIndices(page);
  const painted = [1, 2, 3, 4, 5, 6, 7, 8].map(column => {
    const [x, y] = cellPoint(column, row);
    return shown[(y + 10) * 800 + x + 10] === 14 ? '#' : '.';
  }).join('');
  check(painted === '########', `a quick stroke across row ${row} painted ${painted}`);
  pass('a quick finger stroke across a row, its samples gathered by the browser, sets all 8 of its cells');

  // Swipes over the screen never move the page; elsewhere they scroll it.
  await page.evaluate(() => (document.body.style.minHeight = '3000px'));
  const swipe = async (from, to) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: from[0], y: from[1] }] });
    for (let i = 1; i <= 8; i++) {
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [
        { x: from[0] + ((to[0] - from[0]) * i) / 8, y: from[1] + ((to[1] - from[1]) * i) / 8 }] });
    }
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    // A swipe that scrolls the page goes on as a fling once the finger is
    // up: the page is read when it has come to rest (ten frames without a
    // move), so that no fling is still scrolling it under the taps after.
    await page.evaluate(() => new Promise(resolve => {
      let last = NaN;
      let still = 0;
      const frame = () => {
        still = window.scrollX + ',' + window.scrollY === last ? still + 1 : 0;
        last = window.scrollX + ',' + window.scrollY;
        if (still >= 10) resolve();
        else requestAnimationFrame(frame);
      };
      requestAnimationFrame(frame);
    }));
    return page.evaluate(() => [window.scrollX, window.scrollY, window.visualViewport.scale]);
  };
  const onScreen = await swipe(await pointAt(page, 620, 500), await pointAt(page, 620, 150));
  const across = await swipe(await pointAt(page, 790, 480), await pointAt(page, 10, 480));
  check(JSON.stringify(onScreen) === '[0,0,1]' && JSON.stringify(across) === '[0,0,1]',
        `swipes over the screen moved the page: ${onScreen}, ${across}`);
  const help = await page.locator('#help').boundingBox();
  const elsewhere = await swipe([help.x + 20, help.y + 200], [help.x + 20, help.y]);
  check(elsewhere[1] > 0, 'a swipe off the screen does not scroll the page: the check would prove nothing');
  pass('swipes up and across the screen neither scroll nor zoom the page (touch-action: none); off it they scroll');
  // The swipe off the screen leaves the page flinging on; a page taller than
  // the phone would go on scrolling after being put back. So it is put back
  // once it has come to rest: the same place three frames running.
  for (let still = 0, last = null; still < 3;) {
    const now = await page.evaluate(() => new Promise(resolve => requestAnimationFrame(() => resolve(window.scrollY))));
    still = now === last ? still + 1 : 0;
    last = now;
  }
  const back = await page.evaluate(() => {
    document.body.style.minHeight = '';
    window.scrollTo(0, 0);
    return new Promise(resolve => requestAnimationFrame(() => requestAnimationFrame(() => resolve(window.scrollY))));
  });
  check(back === 0, `the page scrolled on to ${back} after it was put back at the top`);
  await expect('after-swipes', [[620, 500], ['hold', 620, 500], ['hold', 620, 150], [620, 150],
                                [790, 480], ['hold', 790, 480], ['hold', 10, 480], [10, 480]]);

  // The save dialog from the soft keyboard.
  await tap(...point('ok'));
  await tap(...point('sauver'));
  await expect('save-dialog', [okButton, sauver]);
  const keysFocused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'keys');
  pass('the save dialog waits for its name: the hidden input has the focus, so that a phone shows its keyboard');
  // A phone's Backspace deletes what the input holds; its letters come as text.
  for (let i = 0; i < 7; i++) {
    await page.evaluate(() => {
      const keys = document.getElementById('keys');
      keys.value = '';
      keys.dispatchEvent(new InputEvent('input', { inputType: 'deleteContentBackward', bubbles: true }));
    });
  }
  await page.keyboard.insertText('tel');
  await page.keyboard.press('Backspace');
  await page.keyboard.insertText('l\u00e9');
  const typed = [];
  for (let i = 0; i < 7; i++) typed.push(['key', 'Backspace', 8]);
  typed.push(...[116, 101, 108, 8, 108, 130].map(code => ['key', '', code]));
  await expect('typed', typed);
  const saved = await downloadOf(page, async () => {
    await page.keyboard.press('Enter');
    await expect('saved', [['key', 'Enter', 13]]);
  });
  check(saved.name === 'TEL.fnt', `the save's download is named ${saved.name}, not TEL.fnt`);
  await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'screen');
  pass(`the name typed on the soft keyboard (letters, an accent, Backspace, Enter): saved as ${saved.name}; ` +
       'the keyboard goes away');
  check((await keysFocused()) === 'screen', 'the focus did not come back to the screen');
  noErrors(page, 'touch');
  await context.close();
}

// --- phone ---

// A phone on its side (844x390 CSS pixels, ratio 3): the screen takes the
// whole height and the page's controls go beside it; a long press marks
// itself before the finger lifts; a tap while the program waits for a key
// focuses the hidden input again; the keyboard leaves the rows where the
// program asks in sight; "Net" gives equal squares.
async function phone(browser) {
  const { context, page } = await newPage(browser, {
    viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  }, () => {
    window.buzzes = [];
    navigator.vibrate = duration => {
      window.buzzes.push(duration);
      return true;
    };
  });
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  const box = await screenBox(page);
  const controls = await page.locator('#top').boundingBox();
  check(box.height >= 0.9 * 390 && controls.x >= box.left + box.width,
        `on a phone on its side the screen is ${box.width}x${box.height} CSS pixels, the controls at x ${controls.x}`);
  const blocks = await checkScreenPixels(page, 'phone-side');
  pass(`on a phone on its side (844x390, ratio 3) the screen fills ${(100 * box.height / 390).toFixed(1)} % of the ` +
       `height, each screen pixel ${blocks.least} or ${blocks.most} whole device pixels a side; the controls beside it`);

  const { finger, tap, expect, steps } = await fingers(context, page, 'phone');
  await tap(...glyph65);
  await expect('editor', [['click', ...glyph65]]);
  await tap(...cell(3));
  await expect('cell', [['click', ...cell(3)]]);
  // The finger held on the cell: the ring shows (and the phone buzzes)
  // while it is still down; the cell is cleared as by the right button.
  const ringShown = () => page.evaluate(() => {
    const ring = document.getElementById('press-ring');
    return !!ring && !ring.hidden && ring.getBoundingClientRect().width > 0;
  });
  check(!(await ringShown()), 'a ring shows before any long press');
  await finger('touchStart', [cell(3)]);
  await page.waitForFunction(() => {
    const ring = document.getElementById('press-ring');
    return ring && !ring.hidden;
  });
  const buzzes = await page.evaluate(() => window.buzzes);
  const ring = await page.locator('#press-ring').boundingBox();
  const [fingerX, fingerY] = await pointAt(page, ...cell(3));
  check(buzzes.length === 1 && buzzes[0] > 0 && buzzes[0] <= 100,
        `the long press buzzed ${JSON.stringify(buzzes)}`);
  check(Math.abs(ring.x + ring.width / 2 - fingerX) < 1 && Math.abs(ring.y + ring.height / 2 - fingerY) < 1,
        `the ring is at (${ring.x}, ${ring.y}), the finger at (${fingerX}, ${fingerY})`);
  await finger('touchEnd', []);
  await expect('long-press', [cell(3), ['rclick', ...cell(3)]]);
  check(!(await ringShown()), 'the ring stays once the finger is up');
  pass(`a long press shows its ring round the finger and buzzes (${buzzes[0]} ms) before the finger lifts; ` +
       'then it is the right button: the cell cleared, the ring gone');

  // The save dialog waits for its name: each tap on the screen gives the
  // hidden input the focus again (the user may have put the keyboard away).
  await page.evaluate(() => {
    window.keyFocuses = 0;
    document.getElementById('keys').addEventListener('focus', () => window.keyFocuses++);
  });
  await tap(...point('ok'));
  await tap(...point('sauver'));
  await expect('save-dialog', [okButton, sauver]);
  await page.waitForFunction(() => document.activeElement.id === 'keys' && window.keyFocuses === 1);
  await tap(...rest);
  await page.waitForFunction(() => document.activeElement.id === 'keys' && window.keyFocuses === 2);
  await tap(...rest);
  await page.waitForFunction(() => document.activeElement.id === 'keys' && window.keyFocuses === 3);
  steps.push(['click', ...rest], ['click', ...rest]);
  pass('while the save dialog waits for its name, every tap on the screen focuses the hidden input again');

  // The keyboard up: the window's visible height falls to 170 CSS pixels.
  // The rows of the prompt and of the typed name stay in sight; the screen
  // keeps its size.
  const prompt = () => page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    const scale = rect.height / 600;
    return { top: rect.top + glyphmillPage.promptTop * scale, bottom: rect.top + glyphmillPage.promptBottom * scale,
             width: rect.width, name: rect.top + 307 * scale };
  });
  const before = await prompt();
  check(before.name > 170, `the typed name is at ${before.name}, already above a keyboard of 220 CSS pixels`);
  await page.setViewportSize({ width: 844, height: 170 });
  await page.waitForFunction(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return rect.top < 0;
  });
  const shifted = await prompt();
  check(shifted.top >= 0 && shifted.bottom <= 170 && Math.abs(shifted.width - before.width) < 0.01,
        `with the keyboard up the prompt's rows are at ${shifted.top}..${shifted.bottom} of 170 CSS pixels, ` +
        `the screen ${shifted.width} wide (${before.width} before)`);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.getElementById('screen').getBoundingClientRect().top === 0);
  await page.keyboard.insertText('p');
  await expect('typed', [['key', '', 112]]);
  pass(`a keyboard that leaves 170 CSS pixels of the window in sight: the screen moves up, the prompt's rows ` +
       `in sight (${shifted.top.toFixed(1)} to ${shifted.bottom.toFixed(1)}), its size kept; back when it goes`);

  await page.click('#screen-net');
  await page.waitForFunction(() => Math.abs(document.getElementById('screen').getBoundingClientRect().width * 3 - 800) < 0.01);
  const net = await checkScreenPixels(page, 'phone-side-net');
  check(net.least === 1 && net.most === 1, `"Net" on the phone gives screen pixels of ${net.least} to ${net.most}`);
  pass('"Net" on the phone: every screen pixel one device pixel, all equal');
  noErrors(page, 'phone');
  await context.close();
}

// --- phonePanel ---

// The drive panel on a phone held upright: controls of 44 CSS pixels at
// least, a row a file, the names in the order people read them; a name that
// the open dialog would hide comes in under one it shows, and the status
// line says so.
async function phonePanel(browser) {
  const { context, page } = await newPage(browser, {
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  });
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  const names = ['b10.fnt', 'Zed.fnt', 'B2.fnt', '\u00e9t\u00e9.fnt', 'a.fnt', 'b9.fnt', '.cach\u00e9e.fnt'];
  const files = names.map((name, i) => makeFont('phone/' + name, 'wide8', 70 + i));
  await page.setInputFiles('#import', files);
  const said = await waitForStatus(page, 'import');
  check(said.includes('\u00ab\u00a0.cach\u00e9e.fnt\u00a0\u00bb y est \u00ab\u00a0cach\u00e9e.fnt\u00a0\u00bb') &&
        said.includes('point'), `the import of ".cach\u00e9e.fnt" says "${said}"`);
  const listed = await panelNames(page);
  const expected = ['a.fnt', 'B2.fnt', 'b9.fnt', 'b10.fnt', 'cach\u00e9e.fnt', '\u00e9t\u00e9.fnt', 'Zed.fnt'];
  check(JSON.stringify(listed) === JSON.stringify(expected), 'the panel lists ' + JSON.stringify(listed));
  pass(`the panel lists the files as people read them: ${listed.join(', ')}`);
  const onDrive = {};
  names.forEach((name, i) => (onDrive[name.replace(/^\./, '')] = files[i]));
  await session(page, 'phone-panel').step('listing', onDrive, [rest, charger, rest]);
  pass(`".cach\u00e9e.fnt" imported as "cach\u00e9e.fnt", which "Charger" lists; the status line says so ("${said}")`);

  const small = await page.evaluate(() => {
    const found = [];
    for (const control of document.querySelectorAll('#top button, #import-button, #drive button, #drive select, ' +
                                                    '#drive input, #preview input')) {
      const rect = control.getBoundingClientRect();
      if (rect.width === 0 && rect.height === 0) continue;  // not shown
      if (rect.width < 44 || rect.height < 44) found.push(`${control.id || control.textContent} ${rect.width}x${rect.height}`);
    }
    return found;
  });
  check(small.length === 0, 'controls smaller than 44 CSS pixels: ' + small.join('; '));
  const rows = await page.$$eval('#drive-files li', items => items.map(item => {
    const parts = [item.querySelector('.about'), ...item.querySelectorAll('button')].map(part => part.getBoundingClientRect());
    return { parts: parts.map(part => [part.left, part.top, part.right, part.bottom]), height: item.getBoundingClientRect().height };
  }));
  const untidy = rows.filter(row => {
    const [about, download, remove] = row.parts;
    return download[1] !== remove[1] || about[2] > download[0] || download[2] > remove[0] ||
           about[1] >= download[3] || about[3] <= download[1];
  });
  check(rows.length === 7 && untidy.length === 0, `${untidy.length} of ${rows.length} rows of the panel out of line`);
  pass('on a phone every control of the page and the drive panel is 44 CSS pixels at least; a row a file: its ' +
       'name, then its two buttons side by side');
  noErrors(page, 'phone panel');
  await context.close();
}

// --- keptFont ---

// "Quitter" with a glyph changed and not saved: the page keeps the font,
// offers it as a download, byte for byte what a save writes, and starts the
// program again with it as it was.
async function keptFont(browser) {
  const font = makeFont('kept/console.fnt', 'wide8', 88);
  const expectedFont = path.join(work, 'kept-expected.fnt');
  childProcess.execFileSync(fontTool, ['edit', font, expectedFont, '65', '3,4']);
  const { context, page } = await newPage(browser);
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  await page.setInputFiles('#import', font);
  await waitForStatus(page, 'import');
  const files = { 'console.fnt': font };
  const s = session(page, 'kept');
  await s.step('edited', files, [rest, charger, rest, slot(1), rest, ['click', ...glyph65], rest, ['click', ...cell(3)],
                                 rest, okButton, rest]);
  await drive(page, [quitter]);
  const ended = await waitForStatus(page, 'termin');
  check(/modifications ne sont pas enregistr/.test(ended), `after "Quitter" with an unsaved glyph the page says "${ended}"`);
  check(await asksBeforeLeaving(page), 'the tab does not ask before closing while it keeps the unsaved font');
  const kept = await downloadOf(page, () => page.locator('#status').getByRole('button', { name: /^T\u00e9l\u00e9charger/ })
    .click());
  check(kept.name === 'console.fnt' && kept.bytes.equals(fs.readFileSync(expectedFont)),
        `the kept font downloads as ${kept.name}, ${kept.bytes.length} bytes, not the edited console.fnt`);
  check(!(await asksBeforeLeaving(page)), 'the tab still asks before closing once the kept font is downloaded');
  pass(`"Quitter" with glyph 65 unsaved: "${ended}"; the download is ${kept.name}, byte for byte what a save writes`);

  await page.getByRole('button', { name: 'Relancer avec cette fonte', exact: true }).click();
  await waitForFirstFrame(page);
  await page.waitForFunction(() => document.title === '*CONSOLE.FNT \u2013 HP48 Glyphmill');
  check(await asksBeforeLeaving(page), 'started again with the kept font, the tab does not ask before closing');
  const again = session(page, 'kept-again');
  again.steps.push(...s.steps);
  await again.step('save-dialog', files, [rest, sauver, rest]);
  const saved = await downloadOf(page, () => again.step('saved', files, [['key', 'Enter', 13]]));
  check(saved.name === 'console.fnt' && saved.bytes.equals(fs.readFileSync(expectedFont)),
        `the save after the new start is ${saved.name}, ${saved.bytes.length} bytes`);
  pass('"Relancer avec cette fonte": the program starts with the font as it was (title "*CONSOLE.FNT \u2013 HP48 ' +
       'Glyphmill", the question before closing, "Sauver" proposing C:\\CONSOLE), and saves it byte for byte');
  noErrors(page, 'kept font');
  await context.close();
}

// --- site ---

async function site(browser) {
  for (const name of ['index.html', 'manifest.webmanifest', 'sw.js', 'icon-192.png', 'icon-512.png',
                      'icon-maskable-512.png'])
    check(fs.existsSync(path.join(sitePath, name)), `the site has no ${name}`);
  const manifest = JSON.parse(fs.readFileSync(path.join(sitePath, 'manifest.webmanifest'), 'utf8'));
  const sizes = manifest.icons.map(icon => {
    const size = pngSize(fs.readFileSync(path.join(sitePath, icon.src)));
    check(icon.sizes === size.width + 'x' + size.height, `${icon.src} is ${size.width}x${size.height}, not ${icon.sizes}`);
    return icon.sizes;
  });
  const colours = palette.map(rgb => '#' + rgb.toString(16).padStart(6, '0'));
  check(manifest.name === 'HP48 Glyphmill' && manifest.display === 'standalone' &&
        sizes.includes('192x192') && sizes.includes('512x512') &&
        colours.includes(manifest.theme_color.toLowerCase()) && colours.includes(manifest.background_color.toLowerCase()),
        'the manifest: ' + JSON.stringify(manifest));
  pass(`the site's manifest: "${manifest.name}", standalone, icons ${sizes.join(' and ')}, ` +
       `colours ${manifest.theme_color} and ${manifest.background_color} of the palette`);
  // Its id, and its maskable icon: opaque, the glyph's yellow within the
  // circle of 40 % of the size that every launcher's shape keeps.
  const maskable = manifest.icons.filter(icon => icon.purpose === 'maskable');
  check(typeof manifest.id === 'string' && manifest.id.length > 0 && maskable.length === 1,
        'the manifest has no id or no maskable icon: ' + JSON.stringify(manifest));
  const picture = readPng(fs.readFileSync(path.join(sitePath, maskable[0].src)));
  let seeThrough = 0;
  let yellow = 0;
  let outside = 0;
  for (let y = 0; y < picture.height; y++)
    for (let x = 0; x < picture.width; x++) {
      seeThrough += picture.alpha(x, y) !== 255;
      if (picture.rgb(x, y) !== 0xFFFF55) continue;
      yellow++;
      outside += Math.hypot(x - (picture.width - 1) / 2, y - (picture.height - 1) / 2) > 0.4 * picture.width;
    }
  check(seeThrough === 0 && yellow > 0 && outside === 0,
        `the maskable icon has ${seeThrough} pixels not opaque, ${yellow} yellow, ${outside} of them outside the circle`);
  pass(`the manifest's id "${manifest.id}"; its maskable icon ${maskable[0].sizes}, opaque, the glyph inside the ` +
       'circle that launchers keep');

  const server = await serve(sitePath);
  const { context, page } = await newPage(browser);
  try {
    await page.goto(server.url);
    await waitForFirstFrame(page);
    const link = await page.getAttribute('link[rel="manifest"]', 'href');
    check(link === 'manifest.webmanifest', 'the site\'s page links no manifest');
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      for (const name of names) {
        const cache = await caches.open(name);
        if ((await cache.keys()).length >= 5) return true;
      }
      return false;
    });
    pass('served once over http, the service worker keeps the page, its manifest and icons');
  } finally {
    server.close();
  }
  const asked = server.requests;
  await context.setOffline(true);
  await page.reload();
  await waitForFirstFrame(page);
  check(server.requests === asked, `offline, the reload still asked the server ${server.requests - asked} times`);
  await session(page, 'offline').step('start', {}, [rest]);
  pass('offline, and the server gone: the site reloads and runs');
  noErrors(page, 'site');
  await context.close();
}

// --- calculator ---

// C-Kermit set as the calculator is (packets of 94, one at a time, no
// attributes, no repeat counts, every control prefixed), receiving on the
// line.
function kermitReceiver(line, folder, log) {
  fs.mkdirSync(folder, { recursive: true });
  const commands = 'set line ' + line + ', set carrier-watch off, set speed 9600, set flow none, set parity none, ' +
    'set receive packet-length 94, set window 1, set attributes off, set repeat counts off, ' +
    'set control-character prefixed all, set block-check 1, set transfer mode manual, set file type binary, ' +
    'set file names literal, set file incomplete discard, set streaming off, set reliable off, ' +
    'set clear-channel off, log packets ' + log + ', receive';
  const child = childProcess.spawn('kermit', ['-Y', '-B', '-C', commands], { cwd: folder, stdio: 'ignore' });
  child.ended = new Promise(resolve => child.on('exit', code => resolve(code)));
  return child;
}

// The test's end of the page's serial port: socat joins this process's pipes
// to a pseudo-terminal, where the receiver sits. What comes from it waits
// here until the page's port reads it; held, it waits longer.
function serialRelay() {
  const line = path.join(work, 'calculator-line');
  const socat = childProcess.spawn('socat', ['-d', '-d', 'pty,raw,echo=0,link=' + line, 'STDIO'],
                                   { stdio: ['pipe', 'pipe', 'pipe'] });
  const relay = { socat, line, pending: [], reader: null, held: false, written: 0, holdAfter: Infinity, said: '' };
  relay.ready = new Promise((resolve, reject) => {
    socat.stderr.on('data', chunk => {
      relay.said += chunk;
      if (relay.said.includes('starting data transfer loop')) resolve();
    });
    socat.on('exit', () => reject(new Error('socat ended: ' + relay.said)));
  });
  relay.give = () => {
    if (!relay.reader || relay.held || relay.pending.length === 0) return;
    const reader = relay.reader;
    relay.reader = null;
    reader(relay.pending.splice(0));
  };
  socat.stdout.on('data', chunk => {
    relay.pending.push(...chunk);
    relay.give();
  });
  // The page's read: what has come, once something has; a read that comes
  // while another waits ends that one with nothing.
  relay.read = () => new Promise(resolve => {
    if (relay.reader) relay.reader([]);
    relay.reader = resolve;
    relay.give();
  });
  relay.write = bytes => {
    relay.written += bytes.length;
    if (relay.written > relay.holdAfter) relay.held = true;
    socat.stdin.write(Buffer.from(bytes));
  };
  relay.release = () => {
    relay.held = false;
    relay.holdAfter = Infinity;
    relay.pending = [];
  };
  return relay;
}

// navigator.serial as the page finds it in Chrome, its one port carrying
// bytes through the test's bindings (glyphmillTestSerialRead, ...Write).
function standInSerial() {
  window.glyphmillTestSerial = { asked: 0, opened: [], closed: 0 };
  const seen = window.glyphmillTestSerial;
  const port = {
    readable: null,
    writable: null,
    async open(options) {
      if (this.readable) throw new DOMException('The port is already open.', 'InvalidStateError');
      seen.opened.push(options);
      let cancelled = false;
      this.readable = new ReadableStream({
        async pull(controller) {
          for (;;) {
            const bytes = await window.glyphmillTestSerialRead();
            if (cancelled) return;
            if (bytes.length > 0) return controller.enqueue(new Uint8Array(bytes));
          }
        },
        cancel() {
          cancelled = true;
        },
      });
      this.writable = new WritableStream({ write: chunk => window.glyphmillTestSerialWrite(Array.from(chunk)) });
    },
    async close() {
      if (!this.readable || this.readable.locked || this.writable.locked)
        throw new DOMException('The port is not open, or still locked.', 'InvalidStateError');
      this.readable = this.writable = null;
      seen.closed++;
    },
    getInfo: () => ({ usbVendorId: 0x067b, usbProductId: 0x2303 }),
  };
  Object.defineProperty(navigator, 'serial', {
    configurable: true,
    value: {
      requestPort: async () => {
        seen.asked++;
        return port;
      },
      getPorts: async () => (seen.asked > 0 ? [port] : []),
    },
  });
}

async function calculator(browser) {
  const missing = ['kermit', 'socat'].filter(program => childProcess.spawnSync('sh', ['-c', 'command -v ' + program])
    .status !== 0);
  if (missing.length > 0) {
    console.log('web: skipped - the calculator link: ' + missing.join(' and ') + ' missing');
    return;
  }
  const relay = serialRelay();
  const started = [relay.socat];
  try {
    await relay.ready;
    const font = makeFont('FONTE.fnt', 'wide8', 61);
    const { context, page } = await newPage(browser, {}, standInSerial);
    await page.exposeFunction('glyphmillTestSerialRead', relay.read);
    await page.exposeFunction('glyphmillTestSerialWrite', relay.write);
    await page.goto('file://' + pagePath);
    await waitForFirstFrame(page);
    await page.setInputFiles('#import', [font]);
    await waitForStatus(page, 'import');
    await page.waitForFunction(() => document.getElementById('calculator-name').value === 'FONTE');
    check(await page.isVisible('#calculator-send'), 'the panel offers no way to the calculator with Web Serial');

    // A name the calculator cannot hold: refused before a port is asked for.
    await page.fill('#calculator-name', 'ma fonte');
    await page.click('#calculator-send');
    const refused = await waitForStatus(page, 'Nom refus');
    check(refused === 'Nom refus\u00e9 : \u00ab\u00a0ma fonte\u00a0\u00bb ne peut pas \u00eatre le nom d\u2019une ' +
          'variable de la calculatrice : il contient une espace, qui y termine un nom.', `"ma fonte" says "${refused}"`);
    const asked = await page.evaluate(() => window.glyphmillTestSerial.asked);
    check(asked === 0 && relay.written === 0, `a refused name asked for ${asked} ports and wrote ${relay.written} bytes`);
    pass(`a name the calculator cannot hold is refused before any port is asked for ("${refused}")`);

    // The font to a C-Kermit receiver, byte for byte.
    const first = kermitReceiver(relay.line, path.join(work, 'received'), path.join(work, 'packets.log'));
    started.push(first);
    await page.fill('#calculator-name', 'FONTE');
    const progress = [];
    await page.exposeFunction('glyphmillTestProgress', text => progress.push(text));
    await page.evaluate(() => new MutationObserver(() =>
      window.glyphmillTestProgress(document.getElementById('calculator-progress').textContent))
      .observe(document.getElementById('calculator-progress'), { childList: true, characterData: true, subtree: true }));
    await page.click('#calculator-send');
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('envoy\u00e9e'), null,
                               { timeout: 40000 });
    const sent = await page.textContent('#status');
    check(await first.ended === 0, 'C-Kermit did not end its receive well');
    const stored = fs.readFileSync(path.join(work, 'received', 'FONTE'));
    check(stored.equals(fs.readFileSync(font)), 'the calculator holds another object than the font');
    const info = childProcess.execFileSync(converter, ['info', font]).toString();
    const bytes = /\nBYTES on the calculator: (.*)\n/.exec(info)[1];
    check(sent === '\u00ab\u00a0FONTE.fnt\u00a0\u00bb envoy\u00e9e \u00e0 la calculatrice dans la variable ' +
          '\u00ab\u00a0FONTE\u00a0\u00bb ; BYTES y donne ' + bytes + '.', `the send says "${sent}"`);
    const last = progress[progress.length - 1] || '';
    check(/^Envoi de \u00ab\u00a0FONTE\u00a0\u00bb : 2066 sur 2066\u00a0octets, \d+\u00a0paquets, 0\u00a0reprise$/
      .test(last) && progress.length > 5, `the progress went ${JSON.stringify(progress.slice(0, 3))} ... "${last}"`);
    const seen = await page.evaluate(() => window.glyphmillTestSerial);
    check(seen.asked === 1 && seen.closed === 1 && JSON.stringify(seen.opened) === JSON.stringify(
      [{ baudRate: 9600, dataBits: 8, parity: 'none', stopBits: 1, flowControl: 'none' }]),
          'the port was asked for, opened and closed as ' + JSON.stringify(seen));
    pass(`"Envoyer \u00e0 la calculatrice": FONTE.fnt stored byte for byte by C-Kermit, the port opened at ` +
         `9600 bauds, 8N1, no flow control, and closed; "${last}"; "${sent}"`);

    // Stopped in the middle: what the calculator answers is held once some
    // of the font has gone, the user presses "Arrêter l'envoi".
    const second = kermitReceiver(relay.line, path.join(work, 'stopped'), path.join(work, 'stop.log'));
    started.push(second);
    relay.written = 0;
    relay.holdAfter = 600;
    progress.length = 0;
    await page.click('#calculator-send');
    await page.waitForFunction(() => /: [1-9]\d* sur/.test(document.getElementById('calculator-progress').textContent),
                               null, { timeout: 20000 });
    await page.click('#calculator-stop');
    const stopped = await waitForStatus(page, 'arr\u00eat\u00e9');
    relay.release();
    check(stopped === 'Envoi arr\u00eat\u00e9 : la calculatrice en est avertie, elle ne garde rien.',
          `the stop says "${stopped}"`);
    check(await second.ended !== 0, 'C-Kermit ended its receive well after the stop');
    check(fs.readFileSync(path.join(work, 'stop.log')).toString().includes('ECancelled by the user'),
          'C-Kermit got no error packet');
    check(fs.readdirSync(path.join(work, 'stopped')).length === 0, 'C-Kermit kept part of the font');
    const after = await page.evaluate(() => window.glyphmillTestSerial);
    check(after.asked === 1 && after.closed === 2, 'the port after the stop: ' + JSON.stringify(after));
    pass(`"Arr\u00eater l'envoi" in the middle: C-Kermit gets "Cancelled by the user" and keeps nothing, the ` +
         `port is closed ("${stopped}")`);
    noErrors(page, 'calculator');
    await context.close();
  } finally {
    for (const child of started) if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
  }
}

// --- writeBack ---

async function writeBack(browser) {
  const font = makeFont('own/Ma fonte.fnt', 'wide8', 66);
  const once = path.join(work, 'own-once.fnt');
  const twice = path.join(work, 'own-twice.fnt');
  childProcess.execFileSync(fontTool, ['edit', font, once, '65', '3,4']);
  childProcess.execFileSync(fontTool, ['edit', once, twice, '65', '3,4', '4,4']);
  const server = await serve(path.dirname(pagePath));
  // The picker gives a file of the origin-private file system; its handle
  // asks for write permission as a picked file's would, until granted.
  const { context, page } = await newPage(browser, {}, () => {
    if (typeof FileSystemHandle === 'undefined') return;
    let granted = false;
    window.permissionRequests = 0;
    FileSystemHandle.prototype.queryPermission = async function () {
      return granted ? 'granted' : 'prompt';
    };
    FileSystemHandle.prototype.requestPermission = async function () {
      window.permissionRequests++;
      granted = true;
      return 'granted';
    };
    window.showOpenFilePicker = async () => {
      const root = await navigator.storage.getDirectory();
      return [await root.getFileHandle('Ma fonte.fnt')];
    };
  });
  try {
    await page.goto(server.url + path.basename(pagePath));
    await waitForFirstFrame(page);
    await page.evaluate(async bytes => {
      const root = await navigator.storage.getDirectory();
      const writable = await (await root.getFileHandle('Ma fonte.fnt', { create: true })).createWritable();
      await writable.write(new Uint8Array(bytes));
      await writable.close();
    }, Array.from(fs.readFileSync(font)));
    const own = () => page.evaluate(async () => {
      const root = await navigator.storage.getDirectory();
      const file = await (await root.getFileHandle('Ma fonte.fnt')).getFile();
      return Array.from(new Uint8Array(await file.arrayBuffer()));
    });
    await page.click('#open-file');
    const opened = await waitForStatus(page, 'ouvert');
    pass('"Ouvrir un fichier\u2026": ' + opened);
    const files = { 'Ma fonte.fnt': font };
    const s = session(page, 'own');
    const downloads = [];
    page.on('download', download => downloads.push(download.suggestedFilename()));
    await s.step('loaded', files, [rest, charger, rest, slot(1), rest]);
    await page.evaluate(() => (document.getElementById('status').textContent = ''));
    await s.step('saved', files, [['click', ...glyph65], rest, ['click', ...cell(3)], rest, okButton, rest, sauver, rest,
                                  ['key', 'Enter', 13]]);
    const written = await waitForStatus(page, 'votre fichier');
    check(Buffer.from(await own()).equals(fs.readFileSync(once)), 'the user\'s file does not hold the save');
    await page.evaluate(() => (document.getElementById('status').textContent = ''));
    await s.step('saved-again', files, [['click', ...glyph65], rest, ['click', ...cell(4)], rest, okButton, rest, sauver, rest,
                                        ['key', 'Enter', 13]]);
    await waitForStatus(page, 'votre fichier');
    check(Buffer.from(await own()).equals(fs.readFileSync(twice)), 'the user\'s file does not hold the second save');
    const requests = await page.evaluate(() => window.permissionRequests);
    check(requests === 1, `write permission was asked for ${requests} times`);
    check(downloads.length === 0, 'a save written back was also offered as a download: ' + downloads);
    pass(`"Sauver" twice writes the user's own file back through its handle, byte for byte, asking for ` +
         `write permission once and downloading nothing ("${written}")`);
    noErrors(page, 'write back');
  } finally {
    server.close();
  }
  await context.close();
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  let failed = false;
  try {
    const only = process.env.GLYPHMILL_WEB_ONLY;
    const checks = { editing, fontOperations, tabs, noStorage, keys, pixels, touch, phone, phonePanel, keptFont, site,
                     writeBack, calculator };
    for (const [name, run] of Object.entries(checks)) {
      if (!only || only.split(',').includes(name)) await run(browser);
    }
  } catch (error) {
    failed = true;
    console.error('web: FAIL: ' + (error instanceof Failure ? error.message : error.stack));
  } finally {
    await browser.close();
  }
  if (failed) {
    console.error('web: pictures and files kept in ' + work);
    console.log(`${passed} passed, 1 failed`);
    process.exit(1);
  }
  fs.rmSync(work, { recursive: true, force: true });
  console.log(`${passed} passed, 0 failed`);
})();
