// host/web/screen.js - the program's window, on the worker's side: the
// program runs in a worker of the page, and its pictures go into the page's
// <canvas id="screen">, which the page hands over (OffscreenCanvas) where
// the browser can: the worker then draws into it itself, and the page's
// own thread does nothing for a frame. Elsewhere the worker posts each
// changed rectangle to the page, which draws it (host/web/window_screen.js).
// The canvas calls of the backend (host/web/web_backend.cpp); the first
// frame drawn is told to the page's side of the program
// (Module.glyphmillStarted, when it has it).
//
// The messages of the page's side: { kind: 'canvas', canvas, width,
// height } first (canvas null when the page draws), { kind: 'scale',
// width, height } when the canvas's own size changes, { kind: 'read', id }
// for what it shows. To the page: 'opened', 'closed', 'rects', 'blank',
// 'read', 'title', 'console'.

const glyphmillScreen = {
  given: false,  // the page has said how the screen is drawn
  waited: false,  // the start waits for it (a run dependency)
  canvas: null,  // the OffscreenCanvas, or null: the page draws
  context: null,  // its 2D context, once the window is open
  open: false,
  // The canvas's own size, in its pixels: 800x600, or the device pixels it
  // covers where the page fills the space (web_backend.cpp, WebScreenScale).
  width: 800,
  height: 600,
  rects: [],  // rectangles not yet posted to the page
  buffers: [],
  shownOnce: false,
};

// Resizes the canvas to its new size and has the backend draw the whole
// screen into it again (a resize empties it).
function glyphmillScreenScale(width, height) {
  const screen = glyphmillScreen;
  screen.width = width;
  screen.height = height;
  if (screen.canvas) {
    screen.canvas.width = width;
    screen.canvas.height = height;
  }
  if (runtimeInitialized && !ABORT) _WebScreenScale(width, height);
}

self.addEventListener('message', event => {
  const message = event.data;
  const screen = glyphmillScreen;
  if (message.kind === 'canvas') {
    screen.canvas = message.canvas || null;
    screen.width = message.width;
    screen.height = message.height;
    if (screen.canvas) {
      screen.canvas.width = message.width;
      screen.canvas.height = message.height;
    }
    screen.given = true;
    if (screen.waited) removeRunDependency('glyphmill-canvas');
  } else if (message.kind === 'scale') {
    glyphmillScreenScale(message.width, message.height);
  } else if (message.kind === 'read') {
    // What the canvas shows, once everything drawn so far is (for the tests).
    const pixels = screen.context ? screen.context.getImageData(0, 0, screen.width, screen.height).data.buffer
                                  : new ArrayBuffer(screen.width * screen.height * 4);
    postMessage({ kind: 'read', id: message.id, width: screen.width, height: screen.height, pixels }, [pixels]);
  }
});

// The program starts once the page has said how its screen is drawn.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  if (glyphmillScreen.given) return;
  glyphmillScreen.waited = true;
  addRunDependency('glyphmill-canvas');
});

// The size the backend draws at, when it opens the window.
function glyphmillScreenWidth() {
  return glyphmillScreen.width;
}

function glyphmillScreenHeight() {
  return glyphmillScreen.height;
}

// --- The backend's canvas calls ---

Module.glyphmillCanvasExists = () => (glyphmillScreen.given ? 1 : 0);

Module.glyphmillOpenCanvas = () => {
  const screen = glyphmillScreen;
  if (!screen.given) return 0;
  if (screen.canvas && !screen.context) {
    screen.context = screen.canvas.getContext('2d', { alpha: false });
    if (!screen.context) return 0;
  }
  screen.open = true;
  postMessage({ kind: 'opened', keys: glyphmillKeysTaken() });
  return 1;
};

Module.glyphmillBlankCanvas = () => {
  const screen = glyphmillScreen;
  screen.open = false;
  if (screen.context) {
    screen.context.fillStyle = '#000';
    screen.context.fillRect(0, 0, screen.width, screen.height);
  } else {
    postMessage({ kind: 'blank' });
  }
  postMessage({ kind: 'closed' });
};

// Draws width x height RGBA pixels, row after row from the address, at
// (left, top) of the canvas; the page gets the rectangles of a frame
// together (Module.glyphmillShowImages).
Module.glyphmillPutImage = (address, left, top, width, height) => {
  const screen = glyphmillScreen;
  const size = width * height * 4;
  if (screen.context) {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, address, size);
    screen.context.putImageData(new ImageData(pixels, width, height), left, top);
  } else {
    const pixels = HEAPU8.slice(address, address + size).buffer;
    screen.rects.push({ pixels, left, top, width, height });
    screen.buffers.push(pixels);
  }
};

Module.glyphmillShowImages = () => {
  const screen = glyphmillScreen;
  if (screen.rects.length > 0) {
    postMessage({ kind: 'rects', rects: screen.rects, width: screen.width, height: screen.height }, screen.buffers);
    screen.rects = [];
    screen.buffers = [];
  }
  if (!screen.shownOnce) {
    screen.shownOnce = true;
    if (Module.glyphmillStarted) Module.glyphmillStarted();
  }
};

Module.glyphmillSetTitle = title => postMessage({ kind: 'title', title });

// The program's text console is the page's.
Module.glyphmillConsoleLine = line => postMessage({ kind: 'console', line });
