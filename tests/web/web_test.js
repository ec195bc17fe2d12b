// tests/web/web_test.js - the web page in a real browser: Debian's chromium,
// headless, driven by playwright-core. Imports a font through the page's
// button, loads it with "Charger", edits a glyph, saves it under a new name,
// and checks at every step that the canvas equals, pixel for pixel, the
// framebuffer of the program run headless through the same input; the
// download must be the expected file byte for byte, "Quitter" must end the
// program with a link to start again, and after the page is loaded again the
// saved file must still be listed. Also opens the page from a static server
// at twice the size.
//
//   node tests/web/web_test.js PAGE FRAMES FONTTOOL
//
// PAGE is build-web/glyphmill.html (scripts/web.sh), FRAMES the native
// build's glyphmill_web_frames (tests/web/web_frames.cpp), FONTTOOL its
// glyphmill_fonttool. Prints one line a check and "N passed, 0 failed".
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const [pagePath, framesTool, fontTool] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!fontTool) {
  console.error('usage: node web_test.js PAGE FRAMES FONTTOOL');
  process.exit(2);
}
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const maxPageBytes = 1500000;
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gmweb'));
let passed = 0;

function pass(what) {
  passed++;
  console.log('web: ok - ' + what);
}

class Failure extends Error {}
function check(condition, what) {
  if (!condition) throw new Failure(what);
}

// The screen's place in the page: where screen pixel (x, y) is, in CSS pixels.
async function screenBox(page) {
  return page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return { left: rect.left, top: rect.top, scale: rect.width / 800 };
  });
}

async function pointAt(page, x, y) {
  const box = await screenBox(page);
  return [box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale];
}

// The same steps for the page and for glyphmill_web_frames: [x, y] is a move,
// ['click', x, y] a move and a click of the left button (['rclick', x, y] of
// the right one), ['key', name, code]
// a key (the browser's name, the program's character code).
async function drive(page, steps) {
  for (const step of steps) {
    if (step[0] === 'click' || step[0] === 'rclick') {
      const button = step[0] === 'click' ? 'left' : 'right';
      await page.mouse.move(...(await pointAt(page, step[1], step[2])));
      await page.mouse.down({ button });
      await page.mouse.up({ button });
    } else if (step[0] === 'key') {
      await page.keyboard.press(step[1]);
    } else {
      await page.mouse.move(...(await pointAt(page, step[0], step[1])));
    }
  }
}

function frameArguments(steps) {
  return steps.flatMap(step => (step[0] === 'key' ? ['key', step[2]] : step).map(String));
}

// The framebuffer of the program run headless through the steps, drive C:
// holding these files ({DOS-visible name: source file}).
function expectedFrame(name, files, steps) {
  const root = fs.mkdtempSync(path.join(work, 'root-'));
  for (const [file, source] of Object.entries(files)) fs.copyFileSync(source, path.join(root, file));
  const out = path.join(work, 'expected-' + name);
  childProcess.execFileSync(framesTool, [root, out, ...frameArguments(steps)], { stdio: 'inherit' });
  return fs.readFileSync(out + '.raw');
}

// The canvas as palette indices (255 for a colour outside the palette).
async function canvasIndices(page) {
  const base64 = await page.evaluate(() => {
    const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                     0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
    const index = new Map(palette.map((rgb, i) => [rgb, i]));
    const data = document.getElementById('screen').getContext('2d').getImageData(0, 0, 800, 600).data;
    const out = new Uint8Array(800 * 600);
    for (let i = 0; i < out.length; i++) {
      const rgb = (data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2];
      out[i] = index.has(rgb) ? index.get(rgb) : 255;
    }
    let text = '';
    for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i++) count += a[i] !== b[i];
  return count;
}

// Waits until the canvas shows the frame; keeps pictures when it never does.
async function waitForFrame(page, name, expected) {
  const deadline = Date.now() + 10000;
  let seen = null;
  while (Date.now() < deadline) {
    seen = await canvasIndices(page);
    if (seen.equals(expected)) return;
    await new Promise(resolve => setTimeout(resolve, 50));
  }
  await page.locator('#screen').screenshot({ path: path.join(work, 'failed-' + name + '.png') });
  throw new Failure(`the canvas never showed the headless frame "${name}": ${differingPixels(seen, expected)} ` +
                    `pixels differ (pictures in ${work}: failed-${name}.png, expected-${name}.png)`);
}

async function waitForFirstFrame(page) {
  await page.waitForFunction(() => window.Module && Module.glyphmillFirstFrame, null, { timeout: 15000 });
}

// A static server of the page's folder on the loopback address.
function serve(directory) {
  return new Promise(resolve => {
    const server = http.createServer((request, response) => {
      const file = path.join(directory, path.basename(new URL(request.url, 'http://x').pathname));
      fs.readFile(file, (error, data) => {
        if (error) {
          response.writeHead(404);
          response.end();
          return;
        }
        response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
        response.end(data);
      });
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

async function run(browser) {
  const size = fs.statSync(pagePath).size;
  check(size <= maxPageBytes, `the page is ${size} bytes, more than ${maxPageBytes}`);
  pass(`the page is one file of ${size} bytes`);

  const font = path.join(work, 'console.fnt');
  const expectedFont = path.join(work, 'expected.fnt');
  childProcess.execFileSync(fontTool, ['make', 'wide8', '11', font]);
  // Glyph 65 with the cell in column 3, row 4 set, as the editor saves it.
  childProcess.execFileSync(fontTool, ['edit', font, expectedFont, '65', '3,4']);

  const context = await browser.newContext({ viewport: { width: 1024, height: 768 }, acceptDownloads: true });
  const page = await context.newPage();
  const errors = [];
  const consoleLines = [];
  page.on('pageerror', error => errors.push(error.message));
  page.on('console', message => consoleLines.push(message.text()));
  await page.goto('file://' + pagePath);
  await waitForFirstFrame(page);
  const box = await screenBox(page);
  check(box.scale === 1, `the screen is drawn at ${box.scale} CSS pixels a pixel in a 1024x768 window, not 1`);

  // Every step so far, for the headless run of the same input.
  const steps = [];
  const rest = [790, 450];  // off the glyphs, the buttons and the dialogs' texts
  async function step(name, files, more, what) {
    await drive(page, more);
    steps.push(...more);
    await waitForFrame(page, name, expectedFrame(name, files, steps));
    pass(what);
  }

  // At the first visit C:\ is empty.
  const before = { };
  await step('start', before, [rest], 'first visit: the overview of an empty font, pixel for pixel');
  await step('empty-drive', before, [['click', 320, 565], rest], '"Charger" on the first visit: C:\\ lists nothing');
  await step('cancelled', before, [['click', 250, 565], rest], '"Annuler": back to the overview');

  await page.setInputFiles('#import', font);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('import'));
  const status = await page.textContent('#status');
  check(status === '1 fichier import\u00e9 dans C:\\.', `the page says "${status}" after the import`);
  pass('imported console.fnt through input#import: "' + status + '"');

  // A file dropped on the page; its long name shows as a DOS alias.
  const dropped = path.join(work, 'Ma fonte.fnt');
  childProcess.execFileSync(fontTool, ['make', 'narrow6', '22', dropped]);
  const transfer = await page.evaluateHandle(bytes => {
    const data = new DataTransfer();
    data.items.add(new File([new Uint8Array(bytes)], 'Ma fonte.fnt'));
    return data;
  }, Array.from(fs.readFileSync(dropped)));
  await page.evaluate(() => (document.getElementById('status').textContent = ''));
  await page.dispatchEvent('#screen', 'drop', { dataTransfer: transfer });
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('import'));
  const droppedStatus = await page.textContent('#status');
  check(droppedStatus === status, `the page says "${droppedStatus}" after the drop`);
  const imported = { 'console.fnt': font, 'Ma fonte.fnt': dropped };
  pass('dropped "Ma fonte.fnt" on the page: "' + droppedStatus + '"');

  await step('listing', imported, [['click', 320, 565], rest], '"Charger": the open dialog lists CONSOLE.FNT and MAFONT~1.FNT');
  await step('loaded', imported, [['click', 70, 154], rest], 'CONSOLE.FNT clicked: its overview, pixel for pixel');
  await step('editor', imported, [['click', 37, 162], rest], 'glyph 65 clicked: the editor');
  await step('cell', imported, [['click', 338, 244], rest], 'cell 3,4 set');
  // The right button clears a cell, and the browser's own menu stays away.
  await page.evaluate(() => {
    window.menus = [];
    window.addEventListener('contextmenu', event => window.menus.push(event.defaultPrevented));
  });
  await step('cleared', imported, [['rclick', 338, 244], rest], 'the right button clears cell 3,4');
  const menus = await page.evaluate(() => window.menus);
  check(menus.length > 0 && menus.every(prevented => prevented),
        `the browser's menu was asked for ${menus.length} times, kept away ${menus.filter(p => p).length}`);
  pass('the browser\'s menu is kept off the screen on a right click');
  await step('set-again', imported, [['click', 338, 244], rest], 'cell 3,4 set again');
  await step('edited', imported, [['click', 750, 565], rest], '"O.K.": glyph 65 marked as modified');
  await step('save-dialog', imported, [['click', 480, 565], rest], '"Sauver": the save dialog proposes C:\\CONSOLE');
  await step('typed', imported, [['key', 'x', 120]], 'a letter typed: C:\\CONSOLEX');

  const download = page.waitForEvent('download');
  await step('saved', imported, [['key', 'Enter', 13]], 'Enter: saved, back to the overview');
  const saved = await download;
  check(saved.suggestedFilename() === 'CONSOLEX.FNT',
        `the download is named ${saved.suggestedFilename()}, not CONSOLEX.FNT`);
  const downloaded = path.join(work, 'downloaded.fnt');
  await saved.saveAs(downloaded);
  check(fs.readFileSync(downloaded).equals(fs.readFileSync(expectedFont)),
        'the downloaded CONSOLEX.FNT differs from the expected file');
  pass('the save offered CONSOLEX.FNT as a download, byte for byte the expected file');

  await page.evaluate(() => Module.glyphmillDriveSynced());
  await drive(page, [['click', 660, 565]]);
  await page.waitForFunction(() => document.getElementById('status').textContent.includes('termin'));
  const ended = await page.textContent('#status');
  check(ended.startsWith('Glyphmill est termin\u00e9.'), `after "Quitter" the page says "${ended}"`);
  check(consoleLines.includes('HP48 Glyphmill : les d\u00e9veloppeurs de Glyphmill'),
        'the credit lines did not reach the console');
  pass('"Quitter": the program ends, the page says so with a link to start again');

  // Started again: the drive kept the saved file.
  await page.click('#status a');
  await waitForFirstFrame(page);
  steps.length = 0;
  const afterSave = { 'console.fnt': font, 'CONSOLEX.FNT': expectedFont, 'Ma fonte.fnt': dropped };
  await step('reloaded', afterSave, [rest, ['click', 320, 565], rest],
             'started again: the open dialog lists the saved CONSOLEX.FNT beside the imported fonts');
  check(errors.length === 0, 'errors in the page: ' + errors.join('; '));
  pass('no error in the page');
  await context.close();

  // From a static server, in a window large enough for twice the size.
  const server = await serve(path.dirname(pagePath));
  try {
    const large = await browser.newContext({ viewport: { width: 1700, height: 1400 } });
    const served = await large.newPage();
    await served.goto(`http://127.0.0.1:${server.address().port}/${path.basename(pagePath)}`);
    await waitForFirstFrame(served);
    const scaled = await screenBox(served);
    check(scaled.scale === 2, `in a 1700x1400 window the screen is drawn at ${scaled.scale}, not 2`);
    await drive(served, [[400, 123]]);
    await waitForFrame(served, 'served', expectedFrame('served', {}, [[400, 123]]));
    pass('from a static server at twice the size: the pointer lands on the same pixel');
    await large.close();
  } finally {
    server.close();
  }
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  let failed = false;
  try {
    await run(browser);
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
