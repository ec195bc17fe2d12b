// tests/web/web_bench.js - the web page's figures for scripts/bench.sh, in
// Debian's chromium, headless, driven by playwright-core:
//   size        the page's bytes
//   first_ms    page load (navigation start) to the first frame drawn, the
//               median of 5 loads from disk (file://)
//   idle_pct    the page's main-thread busy time while nobody touches it, in
//               % of one core: Chrome's TaskDuration (DevTools protocol,
//               Performance.getMetrics) over 5 s, once the page has settled
//   moving_pct  the same while the pointer moves over the screen, 60 moves a
//               second (the browser's own handling of each move included)
//   moving_script_pct  of which the page's script (ScriptDuration): the
//               program and its glue; the rest is the browser's own work,
//               showing the canvas after each change among it
//   blank_moving_pct   the same moves over a page with nothing but an empty
//               canvas of the same size: the browser's share that any page
//               pays
//   moving_ratio       moving_pct / blank_moving_pct
// The moving figures are medians of three runs of each, the page's and the
// empty one's taken in turn, so that both see the same machine.
//
//   node tests/web/web_bench.js PAGE
// Prints one "name value" line a figure.
'use strict';

const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const pagePath = process.argv[2] && path.resolve(process.argv[2]);
if (!pagePath) {
  console.error('usage: node web_bench.js PAGE');
  process.exit(2);
}
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const sleep = ms => new Promise(resolve => setTimeout(resolve, ms));

// The page, once its first frame is drawn. Asked by plain evaluations:
// playwright's waitForFunction puts listeners of its own on the page's
// window, one of them for every mouse move, which the empty page would not
// have.
async function open(browser) {
  const context = await browser.newContext({ viewport: { width: 1024, height: 768 } });
  const page = await context.newPage();
  await page.goto('file://' + pagePath);
  const deadline = Date.now() + 15000;
  while (!(await page.evaluate(() => typeof glyphmillPage !== 'undefined' && glyphmillPage.firstFrame))) {
    if (Date.now() > deadline) throw new Error('the page drew no first frame in 15 s');
    await sleep(10);
  }
  return { context, page };
}

async function metricSeconds(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  const value = name => metrics.find(metric => metric.name === name).value;
  return { task: value('TaskDuration'), script: value('ScriptDuration') };
}

// Busy shares of one core over the time the action takes: all the main
// thread's tasks, and its script.
async function busyPercent(page, action) {
  const session = await page.context().newCDPSession(page);
  await session.send('Performance.enable');
  const before = await metricSeconds(session);
  const start = Date.now();
  await action();
  const seconds = (Date.now() - start) / 1000;
  const after = await metricSeconds(session);
  return { task: (100 * (after.task - before.task)) / seconds, script: (100 * (after.script - before.script)) / seconds };
}

// The pointer back and forth over the glyphs and the space below them for
// 5 s, 60 moves a second.
async function movePointer(page, box) {
  const end = Date.now() + 5000;
  for (let i = 0; Date.now() < end; i++) {
    const t = (i % 240) / 240;
    const x = 20 + 760 * (t < 0.5 ? 2 * t : 2 - 2 * t);
    const y = 120 + 300 * Math.abs(Math.sin(i / 40));
    await page.mouse.move(box.left + x, box.top + y);
    await sleep(1000 / 60);
  }
}

(async () => {
  const browser = await chromium.launch({ executablePath: chromiumPath, args: ['--no-sandbox'] });
  try {
    console.log('size ' + fs.statSync(pagePath).size);

    const firsts = [];
    for (let i = 0; i < 5; i++) {
      const { context, page } = await open(browser);
      firsts.push(await page.evaluate(() => glyphmillPage.firstFrame));
      await context.close();
    }
    firsts.sort((a, b) => a - b);
    console.log('first_ms ' + firsts[2].toFixed(0));

    const { context, page } = await open(browser);
    const box = await page.evaluate(() => {
      const rect = document.getElementById('screen').getBoundingClientRect();
      return { left: rect.left, top: rect.top };
    });
    await page.mouse.move(box.left + 790, box.top + 450);
    // The first second after input the page still wakes now and then.
    await sleep(2000);
    const idle = await busyPercent(page, () => sleep(5000));
    console.log('idle_pct ' + idle.task.toFixed(2));

    const blankContext = await browser.newContext({ viewport: { width: 1024, height: 768 } });
    const blank = await blankContext.newPage();
    await blank.setContent('<body style="margin:0"><canvas width="800" height="600"></canvas></body>');
    await sleep(2000);
    const moving = [];
    const blankMoving = [];
    for (let run = 0; run < 3; run++) {
      moving.push(await busyPercent(page, () => movePointer(page, box)));
      blankMoving.push(await busyPercent(blank, () => movePointer(blank, { left: 0, top: 0 })));
    }
    const median = (runs, key) => runs.map(run => run[key]).sort((a, b) => a - b)[1];
    console.log('moving_pct ' + median(moving, 'task').toFixed(2));
    console.log('moving_script_pct ' + median(moving, 'script').toFixed(2));
    console.log('blank_moving_pct ' + median(blankMoving, 'task').toFixed(2));
    console.log('moving_ratio ' + (median(moving, 'task') / median(blankMoving, 'task')).toFixed(2));
    await context.close();
    await blankContext.close();
  } finally {
    await browser.close();
  }
})();
