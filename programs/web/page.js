// programs/web/page.js - the page around the program: its parts, the status
// line, and the screen's size and place. Every screen pixel is a square of
// whole device pixels: the largest whole number of device pixels a screen
// pixel that fits the window (at least one), the screen centred and set on
// the device pixel grid; only where the device has fewer than 800 pixels
// across is the screen fitted to the width instead. The first of the page's
// own scripts, after the backend's (emcc --pre-js, in the order of
// programs/web/CMakeLists.txt).

const glyphmillPage = {
  canvas: document.getElementById('screen'),
  top: document.getElementById('top'),
  stage: document.getElementById('stage'),
  under: document.getElementById('under'),
  status: document.getElementById('status'),
  storage: document.getElementById('storage'),
  drive: document.getElementById('drive'),
  importInput: document.getElementById('import'),
  openButton: document.getElementById('open-file'),
  started: false,
  ended: false,
  // Device pixels across a screen pixel (0 while the screen is fitted to
  // the width).
  factor: 1,
};

// One line for the user (and, through aria-live, for a screen reader).
function glyphmillSay(text) {
  glyphmillPage.status.textContent = text;
}

// The line under the screen that says the browser keeps no file.
function glyphmillSayNotKept(text) {
  glyphmillPage.storage.textContent = text;
  glyphmillPage.storage.hidden = false;
  glyphmillFit();
}

// Room kept around the screen, in CSS pixels.
const glyphmillMargin = 8;
// The drive panel goes beside the screen when at least this much room is left there.
const glyphmillPanelWidth = 240;

function glyphmillFit() {
  const page = glyphmillPage;
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth;
  const height = window.innerHeight;
  const above = page.top.getBoundingClientRect().bottom + window.scrollY;
  // The status lines stay in sight under the screen.
  const below = page.status.offsetHeight + (page.storage.hidden ? 0 : page.storage.offsetHeight) +
                2 * glyphmillMargin;
  const roomWidth = width - 2 * glyphmillMargin;
  const roomHeight = height - above - below;
  const acrossFactor = Math.floor((roomWidth * ratio) / 800);
  const downFactor = Math.floor((roomHeight * ratio) / 600);
  let factor = Math.min(acrossFactor, downFactor);
  if (factor < 1 && acrossFactor >= 1) factor = 1;
  let cssWidth, cssHeight;
  if (factor >= 1) {
    cssWidth = (800 * factor) / ratio;
    cssHeight = (600 * factor) / ratio;
  } else {
    factor = 0;
    cssWidth = Math.max(roomWidth, 1);
    cssHeight = (cssWidth * 600) / 800;
  }
  page.factor = factor;
  // Centred across the window, and down it when the lines above and below
  // fit around it; otherwise centred in the room between them. Where the
  // width sets the size (a phone held upright), right under the lines above.
  // Both edges on the device pixel grid.
  let top = (height - cssHeight) / 2;
  if (acrossFactor < downFactor) top = above + glyphmillMargin / 2;
  else if (top < above + glyphmillMargin / 2 || top + cssHeight + below > height)
    top = above + Math.max(glyphmillMargin / 2, (roomHeight - cssHeight) / 2);
  const left = Math.round(((width - cssWidth) / 2) * ratio) / ratio;
  top = Math.round(top * ratio) / ratio;
  const canvas = page.canvas;
  // Placed and sized by a transform: a layout size or place is kept to
  // 1/64 CSS pixel, which at most ratios is off the device pixel grid.
  canvas.style.transform = 'translate(' + left + 'px, ' + top + 'px) scale(' + cssWidth / 800 + ')';
  glyphmillPlaceScreen(left, top, 800 / cssWidth);
  page.stage.style.height = top + cssHeight - above + 'px';
  page.under.style.width = cssWidth + 'px';
  page.under.style.marginLeft = left + 'px';
  // The drive panel beside the screen where there is room, otherwise under
  // the lines below it.
  const besideLeft = left + cssWidth + 2 * glyphmillMargin;
  const beside = width - besideLeft - glyphmillMargin >= glyphmillPanelWidth;
  page.drive.classList.toggle('beside', beside);
  if (beside) {
    page.drive.style.left = besideLeft + 'px';
    page.drive.style.top = top + 'px';
    page.drive.style.width = Math.min(400, width - besideLeft - glyphmillMargin) + 'px';
    page.drive.style.maxHeight = cssHeight + 'px';
    page.drive.style.marginLeft = '';
  } else {
    page.drive.style.left = page.drive.style.top = page.drive.style.maxHeight = '';
    page.drive.style.width = cssWidth + 'px';
    page.drive.style.marginLeft = left + 'px';
  }
}

// Follows the window's size and the device pixel ratio (a zoom, a move to
// another screen).
function glyphmillWatchRatio() {
  const query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
  const changed = () => {
    glyphmillFit();
    glyphmillWatchRatio();
  };
  if (query.addEventListener) query.addEventListener('change', changed, { once: true });
  else query.addListener(changed);
}
window.addEventListener('resize', glyphmillFit);
glyphmillWatchRatio();
glyphmillFit();
// The lines above the screen change height when a button appears or the
// text wraps anew: the screen keeps clear of them.
if (typeof ResizeObserver === 'function') new ResizeObserver(() => glyphmillFit()).observe(glyphmillPage.top);
