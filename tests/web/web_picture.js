// tests/web/web_picture.js - the picture of the web page (docs/web-page.png):
// the page in headless chromium, wide enough for the drive panel beside the
// screen, after a sample font (the screen's own body face) was imported and
// loaded, the pointer on "A", a line on the calculator preview.
//
//   node tests/web/web_picture.js PAGE FRAMES OUT.png
//
// PAGE is build-web/glyphmill.html, FRAMES the native build's
// glyphmill_web_frames, which writes the sample font.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chromium } = require('playwright-core');

const [pagePath, framesTool, out] = process.argv.slice(2).map(p => p && path.resolve(p));
if (!out) {
  console.error('usage: node web_picture.js PAGE FRAMES OUT.png');
  process.exit(2);
}

(async () => {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'gmpic'));
  const font = path.join(work, 'EXEMPLE.FNT');
  childProcess.execFileSync(framesTool, ['--sample-font', font]);
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
                                          args: ['--no-sandbox'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1400, height: 980 } });
    await page.goto('file://' + pagePath);
    await page.waitForFunction(() => typeof glyphmillPage !== 'undefined' && glyphmillPage.firstFrame, null, { timeout: 15000 });
    await page.setInputFiles('#import', font);
    await page.waitForFunction(() => document.getElementById('status').textContent.includes('import'));
    const box = await page.locator('#screen').boundingBox();
    const click = async (x, y) => {
      await page.mouse.click(box.x + x, box.y + y);
      await page.waitForTimeout(200);
    };
    await click(320, 565);  // "Charger"
    await click(70, 154);   // EXEMPLE.FNT, the only entry of C:\
    await page.fill('#preview-text', 'HP48 Glyphmill : \u00e9cran de 131 x 64 points');
    await page.mouse.move(box.x + 30, box.y + 165);
    await page.mouse.move(box.x + 31, box.y + 166);
    await page.waitForTimeout(300);
    const preview = await page.locator('#preview').boundingBox();
    await page.screenshot({ path: out, fullPage: true,
                            clip: { x: 0, y: 0, width: 1400, height: preview.y + preview.height + 8 } });
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
})();
