// tests/web/web_lib.js - what the web page's tests share: the points of the
// screen they click (tests/screen_points.txt, which the real window's test
// reads too), the headless frame that the canvas must equal
// (glyphmill_web_frames), the canvas read back as palette indices, input
// steps given to the page and to the frames tool alike, a static server on
// the loopback address, and a small PNG reader for screenshots. Node.js 18
// and playwright-core only.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

class Failure extends Error {}
function check(condition, what) {
  if (!condition) throw new Failure(what);
}

// The table's points by name, each [x, y] on the 800x600 screen.
const screenPoints = new Map(
  fs.readFileSync(path.join(__dirname, '..', 'screen_points.txt'), 'latin1').split('\n')
    .map(line => line.trim().split(/\s+/))
    .filter(words => words[0] !== '' && !words[0].startsWith('#'))
    .map(words => [words[0], [Number(words[1]), Number(words[2])]]));
function point(name) {
  check(screenPoints.has(name), `no point ${name} in tests/screen_points.txt`);
  return screenPoints.get(name);
}
// Glyph code of the main screen, cell (column, row) of the editor's grid,
// entry n of the open dialog's listing (from 1, in its first column).
function stepped(first, step, across, down) {
  const [x, y] = point(first);
  const [dx, dy] = point(step);
  return [x + dx * across, y + dy * down];
}
const glyphPoint = code => stepped('glyph-0', 'glyph-step', code % 32, Math.floor(code / 32));
const cellPoint = (column, row) => stepped('cell-1-1', 'cell-step', column - 1, row - 1);
const slotPoint = n => stepped('slot-1', 'slot-step', n - 1, n - 1);

const palette = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];

// The screen's place in the page: where screen pixel (x, y) is, in CSS pixels.
async function screenBox(page) {
  return page.evaluate(() => {
    const rect = document.getElementById('screen').getBoundingClientRect();
    return { left: rect.left, top: rect.top, width: rect.width, height: rect.height, scale: rect.width / 800,
             ratio: window.devicePixelRatio };
  });
}

// The middle of screen pixel (x, y), in CSS pixels of the window: the
// middle of its block of device pixels (blockStart) where the screen covers
// at least one device pixel a screen pixel.
async function pointAt(page, x, y) {
  const box = await screenBox(page);
  const across = Math.round(box.width * box.ratio);
  const down = Math.round(box.height * box.ratio);
  if (across < 800 || down < 600) return [box.left + (x + 0.5) * box.scale, box.top + (y + 0.5) * box.scale];
  const middle = (n, size, count) => (blockStart(n, size, count) + blockStart(n + 1, size, count)) / 2 / box.ratio;
  return [box.left + middle(x, across, 800), box.top + middle(y, down, 600)];
}

// The same steps for the page and for glyphmill_web_frames: [x, y] is a move,
// ['click', x, y] a move and a click of the left button (['rclick', x, y] of
// the right one), ['key', name, code] a key (the browser's name, the
// program's character code).
async function drive(page, steps) {
  // The screen in sight, as a user would scroll it back after using the
  // panel below it.
  await page.evaluate(() => window.scrollTo(0, 0));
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

// Makes the frames of the program run headless: frames.expected(name, files,
// steps) is its framebuffer after the steps, drive C: holding these files
// ({host name: source file}).
function framesMaker(framesTool, work) {
  return {
    expected(name, files, steps) {
      const root = fs.mkdtempSync(path.join(work, 'root-'));
      for (const [file, source] of Object.entries(files)) fs.copyFileSync(source, path.join(root, file));
      const out = path.join(work, 'expected-' + name);
      childProcess.execFileSync(framesTool, [root, out, ...frameArguments(steps)], { stdio: 'inherit' });
      return fs.readFileSync(out + '.raw');
    },
  };
}

// The first of the canvas's columns (rows) that screen column (row) n
// covers, where the canvas is size pixels across (down) for count screen
// pixels: n x size / count, rounded down (docs/web.md).
function blockStart(n, size, count) {
  return Math.floor((n * size) / count);
}

// The canvas as palette indices (255 for a colour outside the palette), as
// the page reads it back (the program's worker draws it): a screen pixel's
// colour is that of the first canvas pixel it covers.
async function canvasIndices(page) {
  const base64 = await page.evaluate(async colours => {
    const index = new Map(colours.map((rgb, i) => [rgb, i]));
    const shown = await glyphmillScreenPixels();
    const data = shown.pixels;
    const out = new Uint8Array(800 * 600);
    for (let y = 0; y < 600; y++) {
      const row = Math.floor((y * shown.height) / 600);
      for (let x = 0; x < 800; x++) {
        const at = 4 * (row * shown.width + Math.floor((x * shown.width) / 800));
        const rgb = (data[at] << 16) | (data[at + 1] << 8) | data[at + 2];
        out[y * 800 + x] = index.has(rgb) ? index.get(rgb) : 255;
      }
    }
    let text = '';
    for (let i = 0; i < out.length; i += 8192) text += String.fromCharCode.apply(null, out.subarray(i, i + 8192));
    return btoa(text);
  }, palette);
  return Buffer.from(base64, 'base64');
}

function differingPixels(a, b) {
  let count = 0;
  for (let i = 0; i < a.length; i++) count += a[i] !== b[i];
  return count;
}

// Waits until the canvas shows the frame; keeps a picture when it never does.
async function waitForFrame(page, name, expected, work) {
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
  await page.waitForFunction(() => typeof glyphmillPage !== 'undefined' && glyphmillPage.firstFrame, null,
                             { timeout: 15000 });
}

async function waitForStatus(page, part) {
  await page.waitForFunction(text => document.getElementById('status').textContent.includes(text), part,
                             { timeout: 10000 });
  return page.textContent('#status');
}

const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
};

// A static server of a folder on the loopback address; "/" is index.html.
// server.requests counts what it was asked.
function serve(directory) {
  return new Promise(resolve => {
    const server = http.createServer((request, response) => {
      server.requests++;
      let name = decodeURIComponent(new URL(request.url, 'http://x').pathname).replace(/^\/+/, '');
      if (name === '') name = 'index.html';
      const file = path.join(directory, path.basename(name));
      fs.readFile(file, (error, data) => {
        if (error) {
          response.writeHead(404, { 'Content-Type': 'text/html; charset=utf-8' });
          response.end('<!doctype html><title>absent</title>');
          return;
        }
        response.writeHead(200, { 'Content-Type': contentTypes[path.extname(file)] || 'application/octet-stream',
                                  'Cache-Control': 'no-cache' });
        response.end(data);
      });
    });
    server.requests = 0;
    server.listen(0, '127.0.0.1', () => {
      server.url = `http://127.0.0.1:${server.address().port}/`;
      resolve(server);
    });
  });
}

// The width and height of a PNG file, from its header.
function pngSize(bytes) {
  check(bytes.length > 24 && bytes.toString('latin1', 1, 4) === 'PNG', 'not a PNG file');
  return { width: bytes.readUInt32BE(16), height: bytes.readUInt32BE(20) };
}

// A PNG of 8-bit grey, RGB or RGBA, not interlaced (what the browser's
// screenshots and glyphmill-font's pictures are), as { width, height,
// rgb(x, y), alpha(x, y) }.
function readPng(bytes) {
  const { width, height } = pngSize(bytes);
  const colourType = bytes[25];
  const channels = { 0: 1, 2: 3, 6: 4 }[colourType];
  check(bytes[24] === 8 && channels && bytes[28] === 0, 'a PNG of a kind this reader does not know');
  const chunks = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (type === 'IDAT') chunks.push(bytes.subarray(at + 8, at + 8 + length));
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(chunks));
  const stride = width * channels;
  const pixels = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? pixels[y * stride + i - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + i] : 0;
      const c = i >= channels && y > 0 ? pixels[(y - 1) * stride + i - channels] : 0;
      let value = line[i];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + i] = value & 255;
    }
  }
  return {
    width,
    height,
    rgb(x, y) {
      const at = y * stride + x * channels;
      if (channels === 1) return pixels[at] * 0x010101;
      return (pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2];
    },
    alpha(x, y) {
      return channels === 4 ? pixels[y * stride + x * channels + 3] : 255;
    },
  };
}

module.exports = {
  Failure, check, point, glyphPoint, cellPoint, slotPoint, palette, blockStart, screenBox, pointAt, drive, framesMaker,
  canvasIndices, waitForFrame, waitForFirstFrame, waitForStatus, serve, pngSize, readPng,
};
