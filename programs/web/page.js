// programs/web/page.js - the page around the program: its parts, the status
// line, and the screen's size and place. Two ways to size the screen, which
// the user picks with "Net" and "Grand" (kept in the browser); until then,
// by the device's pixels:
//   Net (below 2 device pixels a CSS pixel, where the eye can tell one
//   device pixel more or less): every screen pixel a square of whole device
//   pixels, the largest whole number of them that fits the window (at
//   least one);
//   Grand (from 2 device pixels a CSS pixel on): the largest screen that
//   fits, each screen pixel a block of whole device pixels, the blocks
//   within one device pixel of each other across and down, the larger ones
//   spread evenly (the program's worker draws each block into a canvas of
//   one pixel a device pixel: host/web/web_backend.cpp).
// Either way the screen is centred and set on the device pixel grid; where
// the device has fewer than 800 pixels across, the screen is fitted to the
// width instead. A window much wider than tall whose lines above and below
// the screen would take a good part of its height (a phone on its side)
// gives the screen its whole height, and the rest of the page goes beside
// it. While a phone's keyboard covers the screen's lower part as the
// program waits for a key, the rows where the program asks stay in sight.
// The first of the page's own scripts, after the backend's
// (programs/web/CMakeLists.txt).

const glyphmillPage = {
  top: document.getElementById('top'),
  stage: document.getElementById('stage'),
  under: document.getElementById('under'),
  status: document.getElementById('status'),
  storage: document.getElementById('storage'),
  drive: document.getElementById('drive'),
  footer: document.querySelector('footer'),
  importInput: document.getElementById('import'),
  openButton: document.getElementById('open-file'),
  netButton: document.getElementById('screen-net'),
  grandButton: document.getElementById('screen-grand'),
  keys: document.getElementById('keys'),
  worker: null,  // the worker that runs the program
  programUrl: '',  // where the worker's script is (a Blob of the page's own)
  started: false,  // the program has drawn its first frame
  ended: false,
  firstFrame: 0,  // when it did (performance.now())
  unsaved: false,  // the program holds work that closing the page would lose
  kept: null,  // the font an ended program held, while it would be lost
  waitingForKey: false,
  // The rows of the screen where the program asks for a key
  // (programs/web/web_main.cpp, WebPromptTop).
  promptTop: 200,
  promptBottom: 308,
  choice: '',  // 'net' or 'grand' as the user chose, or '' before any choice
  // The screen's place at the window's full height, and the window's size
  // it was made for; kept while a keyboard covers part of the window.
  place: null,
  placedFor: { width: 0, height: 0 },
};

// Where the user's choice of the screen's size is kept.
const glyphmillChoiceKey = 'glyphmill-screen';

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
// The drive panel goes beside the screen when at least this much room is
// left there; so does the rest of the page when the screen takes the whole
// height.
const glyphmillPanelWidth = 240;
// The screen takes the whole height when the window is wider than tall and
// the lines above and below it would leave it less than this share of the
// height.
const glyphmillHeightShare = 0.8;
// From this many device pixels a CSS pixel on, Grand is the first choice.
const glyphmillDenseRatio = 2;

function glyphmillChosenKind(ratio) {
  const choice = glyphmillPage.choice;
  if (choice === 'net' || choice === 'grand') return choice;
  return ratio >= glyphmillDenseRatio ? 'grand' : 'net';
}

// The largest screen of the kind that fits a room of roomWidth x roomHeight
// CSS pixels: { kind, width, height, cssWidth, cssHeight, widthBound }, the
// canvas's own size in its pixels, the size on the page in CSS pixels, and
// whether the room's width is what bounds it.
function glyphmillScreenSize(roomWidth, roomHeight, ratio, kind) {
  const deviceWidth = Math.floor(roomWidth * ratio + 1e-6);
  const deviceHeight = Math.floor(roomHeight * ratio + 1e-6);
  if (kind === 'grand') {
    // 4:3, each block within one device pixel of the others.
    const width = Math.min(deviceWidth, Math.floor((deviceHeight * 4) / 3));
    const height = Math.floor((width * 3) / 4);
    if (width >= 800 && height >= 600)
      return { kind, width, height, cssWidth: width / ratio, cssHeight: height / ratio, widthBound: width === deviceWidth };
  }
  const acrossFactor = Math.floor(deviceWidth / 800);
  const downFactor = Math.floor(deviceHeight / 600);
  let factor = Math.min(acrossFactor, downFactor);
  if (factor < 1 && acrossFactor >= 1) factor = 1;
  if (factor >= 1) {
    return { kind: 'net', width: 800, height: 600, cssWidth: (800 * factor) / ratio, cssHeight: (600 * factor) / ratio,
             widthBound: acrossFactor < downFactor };
  }
  const cssWidth = Math.max(roomWidth, 1);
  return { kind: 'fitted', width: 800, height: 600, cssWidth, cssHeight: (cssWidth * 600) / 800, widthBound: true };
}

// Snaps a length of CSS pixels to the device pixel grid.
function glyphmillOnGrid(length, ratio) {
  return Math.round(length * ratio) / ratio;
}

// Puts the rest of the page under the screen (the drive panel beside it
// where there is room), or beside it, from sideLeft on.
function glyphmillPlaceRest(size, left, top, sideLeft) {
  const page = glyphmillPage;
  const width = document.documentElement.clientWidth;
  const side = sideLeft > 0;
  glyphmillSide(side, sideLeft);
  if (side) {
    page.stage.style.height = '0';
    page.under.style.width = '';
    page.drive.classList.remove('beside');
    page.drive.style.left = page.drive.style.top = page.drive.style.maxHeight = page.drive.style.width = '';
    return;
  }
  const above = page.top.getBoundingClientRect().bottom + window.scrollY;
  page.stage.style.height = top + size.cssHeight - above + 'px';
  page.under.style.width = size.cssWidth + 'px';
  page.under.style.marginLeft = left + 'px';
  // The drive panel beside the screen where there is room, otherwise under
  // the lines below it.
  const besideLeft = left + size.cssWidth + 2 * glyphmillMargin;
  const beside = width - besideLeft - glyphmillMargin >= glyphmillPanelWidth;
  page.drive.classList.toggle('beside', beside);
  if (beside) {
    page.drive.style.left = besideLeft + 'px';
    page.drive.style.top = top + 'px';
    page.drive.style.width = Math.min(400, width - besideLeft - glyphmillMargin) + 'px';
    page.drive.style.maxHeight = size.cssHeight + 'px';
    page.drive.style.marginLeft = '';
  } else {
    page.drive.style.left = page.drive.style.top = page.drive.style.maxHeight = '';
    page.drive.style.width = size.cssWidth + 'px';
    page.drive.style.marginLeft = left + 'px';
  }
}

// The rest of the page beside the screen, from sideLeft on, or not.
function glyphmillSide(side, sideLeft) {
  const page = glyphmillPage;
  document.body.classList.toggle('side', side);
  for (const part of [page.top, page.under, page.drive, page.footer]) part.style.marginLeft = side ? sideLeft + 'px' : '';
}

function glyphmillFit() {
  const page = glyphmillPage;
  const ratio = window.devicePixelRatio || 1;
  const width = document.documentElement.clientWidth;
  const height = window.innerHeight;
  if (glyphmillKeyboardUp(width, height)) {
    glyphmillKeepPromptInSight();
    return;
  }
  const kind = glyphmillChosenKind(ratio);
  glyphmillShowChoice(kind);
  // The lines above and below as they are with the screen under them.
  glyphmillSide(false, 0);
  const above = page.top.getBoundingClientRect().bottom + window.scrollY;
  // The status lines stay in sight under the screen.
  const below = page.status.offsetHeight + (page.storage.hidden ? 0 : page.storage.offsetHeight) +
                2 * glyphmillMargin;
  const roomHeight = height - above - below;
  const size = glyphmillScreenSize(width - 2 * glyphmillMargin, roomHeight, ratio, kind);
  const sideSize = glyphmillScreenSize(width - glyphmillPanelWidth - glyphmillMargin, height, ratio, kind);
  const side = width > height && size.cssHeight < glyphmillHeightShare * height && sideSize.cssHeight > size.cssHeight;
  let place;
  if (side) {
    const top = glyphmillOnGrid((height - sideSize.cssHeight) / 2, ratio);
    place = { left: 0, top, fixed: true, ratio, ...sideSize };
    glyphmillPlaceRest(sideSize, 0, top, sideSize.cssWidth + glyphmillMargin);
  } else {
    // Centred across the window, and down it when the lines above and
    // below fit around it; otherwise centred in the room between them.
    // Where the width sets the size (a phone held upright), right under the
    // lines above. Both edges on the device pixel grid.
    let top = (height - size.cssHeight) / 2;
    if (size.widthBound && size.kind !== 'fitted') top = above + glyphmillMargin / 2;
    else if (top < above + glyphmillMargin / 2 || top + size.cssHeight + below > height)
      top = above + Math.max(glyphmillMargin / 2, (roomHeight - size.cssHeight) / 2);
    if (size.kind === 'fitted') top = above + glyphmillMargin / 2;
    const left = glyphmillOnGrid((width - size.cssWidth) / 2, ratio);
    top = glyphmillOnGrid(top, ratio);
    place = { left, top, fixed: false, ratio, ...size };
    glyphmillPlaceRest(size, left, top, 0);
  }
  page.place = place;
  page.placedFor = { width, height };
  glyphmillPlaceScreen(place);
}

// --- The keyboard over the screen ---

// Whether a phone's keyboard is up over the window: the program waits for a
// key, the hidden input has the focus, and the window's visible height has
// shrunk with its width unchanged since the screen was placed.
function glyphmillKeyboardUp(width, height) {
  const page = glyphmillPage;
  if (!page.place || !page.waitingForKey || document.activeElement !== page.keys) return false;
  const viewport = window.visualViewport;
  // A pinch zoom shrinks the visible part too; that is no keyboard.
  if (viewport && Math.abs(viewport.scale - 1) > 0.01) return false;
  const visible = viewport ? Math.min(height, viewport.height) : height;
  return width === page.placedFor.width && visible < page.placedFor.height - 1;
}

// The screen moves up, as little as it must, so that the rows where the
// program asks lie in the visible part of the window: a screen fixed in
// the window is moved, one in the page is scrolled to.
function glyphmillKeepPromptInSight() {
  const page = glyphmillPage;
  const place = page.place;
  const viewport = window.visualViewport;
  const visibleTop = viewport ? viewport.offsetTop : 0;
  const visibleHeight = viewport ? Math.min(window.innerHeight, viewport.height) : window.innerHeight;
  const scale = place.cssHeight / 600;
  const bandTop = page.promptTop * scale;
  const bandBottom = page.promptBottom * scale + glyphmillMargin;
  if (place.fixed) {
    let top = place.top;
    if (top + bandBottom > visibleTop + visibleHeight) top = visibleTop + visibleHeight - bandBottom;
    if (top + bandTop < visibleTop) top = visibleTop - bandTop;
    glyphmillPlaceScreen({ ...place, top: glyphmillOnGrid(top, place.ratio) });
  } else {
    const scrollTop = window.scrollY + visibleTop;
    if (place.top + bandBottom > scrollTop + visibleHeight || place.top + bandTop < scrollTop)
      window.scrollTo(window.scrollX, Math.max(0, place.top + bandBottom - visibleHeight));
  }
}

// The program starts or stops waiting for a key; once it stops, the screen
// goes back to its place.
function glyphmillKeyWait(waiting) {
  const page = glyphmillPage;
  page.waitingForKey = waiting;
  if (!waiting && page.place) glyphmillFit();
}

// --- Net or Grand ---

function glyphmillShowChoice(kind) {
  const page = glyphmillPage;
  page.netButton.setAttribute('aria-pressed', String(kind === 'net'));
  page.grandButton.setAttribute('aria-pressed', String(kind === 'grand'));
}

function glyphmillChoose(choice) {
  const page = glyphmillPage;
  page.choice = choice;
  try {
    window.localStorage.setItem(glyphmillChoiceKey, choice);
  } catch (error) {
    // not kept: the choice holds for this page
  }
  glyphmillFit();
}

function glyphmillListenToChoice() {
  const page = glyphmillPage;
  try {
    page.choice = window.localStorage.getItem(glyphmillChoiceKey) || '';
  } catch (error) {
    page.choice = '';
  }
  page.netButton.addEventListener('click', () => glyphmillChoose('net'));
  page.grandButton.addEventListener('click', () => glyphmillChoose('grand'));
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
glyphmillListenToChoice();
window.addEventListener('resize', glyphmillFit);
// A phone's keyboard shrinks the visible part of the window, often without
// resizing it.
if (window.visualViewport) window.visualViewport.addEventListener('resize', glyphmillFit);
glyphmillWatchRatio();
glyphmillFit();
// The lines above the screen change height when a button appears or the
// text wraps anew: the screen keeps clear of them.
if (typeof ResizeObserver === 'function') new ResizeObserver(() => glyphmillFit()).observe(glyphmillPage.top);
