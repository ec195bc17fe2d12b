// host/web/screen.js - the program's window: the page's <canvas id="screen">,
// which the program's pictures are drawn into, and the canvas calls of the
// backend (host/web/web_backend.cpp). Where the browser can hand a canvas to
// a worker (OffscreenCanvas), a worker of the page draws them and the page's
// own thread only posts each changed rectangle: showing the pointer's every
// move then costs that thread next to nothing. Elsewhere the page draws them
// itself. The page lays the canvas out and says where it is
// (glyphmillPlaceScreen); it hears of the first frame drawn
// (Module.glyphmillStarted, when it has it).

const glyphmillScreen = {
  canvas: document.getElementById('screen'),  // or null: the page has no screen
  open: false,  // the program's window is open on the canvas, which takes input
  // Where the page has put the screen (CSS pixels from the page's corner),
  // and the screen pixels a CSS pixel makes.
  left: 0,
  top: 0,
  pixelsPerCss: 1,
  worker: null,  // the worker that draws, or null
  context: null,  // the canvas's own 2D context when the page draws
  rects: [],  // rectangles not yet sent to the worker
  buffers: [],
  reads: new Map(),  // id -> resolve of a read of the screen under way
  readCount: 0,
};

// The worker's whole program: it draws the rectangles it is sent, blanks the
// screen, and answers reads.
function glyphmillScreenWorker() {
  let context = null;
  onmessage = event => {
    const message = event.data;
    if (message.canvas) {
      context = message.canvas.getContext('2d', { alpha: false });
    } else if (message.rects) {
      for (const rect of message.rects)
        context.putImageData(new ImageData(new Uint8ClampedArray(rect.pixels), rect.width, rect.height), rect.left,
                             rect.top);
    } else if (message.blank) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, 800, 600);
    } else if (message.read) {
      const pixels = context.getImageData(0, 0, 800, 600).data.buffer;
      postMessage({ read: message.read, pixels }, [pixels]);
    }
  };
}

// Takes the canvas; false when it cannot be drawn on.
function glyphmillScreenOpen(canvas) {
  const screen = glyphmillScreen;
  if (screen.worker || screen.context) return true;
  if (typeof canvas.transferControlToOffscreen === 'function' && typeof Worker === 'function') {
    try {
      const source = '(' + glyphmillScreenWorker.toString() + ')();';
      const worker = new Worker(URL.createObjectURL(new Blob([source], { type: 'text/javascript' })));
      const offscreen = canvas.transferControlToOffscreen();
      worker.postMessage({ canvas: offscreen }, [offscreen]);
      worker.onmessage = event => {
        const resolve = screen.reads.get(event.data.read);
        screen.reads.delete(event.data.read);
        if (resolve) resolve(new Uint8ClampedArray(event.data.pixels));
      };
      screen.worker = worker;
      return true;
    } catch (error) {
      // no worker here (a page's policy, say): the page draws
    }
  }
  // Desynchronized: the canvas goes to the screen without waiting for the
  // rest of the page, which costs the page's thread less a frame.
  screen.context = canvas.getContext('2d', { alpha: false, desynchronized: true });
  return screen.context !== null;
}

// Draws width x height RGBA pixels, row after row from the address, at
// (left, top); the worker gets the rectangles of a frame together
// (glyphmillScreenShow).
function glyphmillScreenPut(address, left, top, width, height) {
  const screen = glyphmillScreen;
  const size = width * height * 4;
  if (screen.worker) {
    const pixels = HEAPU8.slice(address, address + size).buffer;
    screen.rects.push({ pixels, left, top, width, height });
    screen.buffers.push(pixels);
  } else {
    const pixels = new Uint8ClampedArray(HEAPU8.buffer, address, size);
    screen.context.putImageData(new ImageData(pixels, width, height), left, top);
  }
}

function glyphmillScreenShow() {
  const screen = glyphmillScreen;
  if (!screen.worker || screen.rects.length === 0) return;
  screen.worker.postMessage({ rects: screen.rects }, screen.buffers);
  screen.rects = [];
  screen.buffers = [];
}

function glyphmillScreenBlank() {
  const screen = glyphmillScreen;
  if (screen.worker) {
    screen.worker.postMessage({ blank: true });
  } else if (screen.context) {
    screen.context.fillStyle = '#000';
    screen.context.fillRect(0, 0, 800, 600);
  }
}

// What the screen shows, as 800x600 RGBA pixels, once everything drawn so
// far is (for the tests).
Module.glyphmillScreenPixels = () => {
  const screen = glyphmillScreen;
  if (screen.context) return Promise.resolve(screen.context.getImageData(0, 0, 800, 600).data);
  if (!screen.worker) return Promise.resolve(new Uint8ClampedArray(800 * 600 * 4));
  return new Promise(resolve => {
    const read = ++screen.readCount;
    screen.reads.set(read, resolve);
    screen.worker.postMessage({ read });
  });
};

// The screen's place and size on the page, as the page's layout has set
// them: its corner at (left, top) CSS pixels from the page's, pixelsPerCss
// screen pixels a CSS pixel. The input reads them on every move instead of
// asking the browser for its layout.
function glyphmillPlaceScreen(left, top, pixelsPerCss) {
  const screen = glyphmillScreen;
  screen.left = left;
  screen.top = top;
  screen.pixelsPerCss = pixelsPerCss;
}

// --- The backend's canvas calls ---

Module.glyphmillCanvasExists = () => (glyphmillScreen.canvas ? 1 : 0);

Module.glyphmillOpenCanvas = () => {
  const screen = glyphmillScreen;
  if (!screen.canvas || !glyphmillScreenOpen(screen.canvas)) return 0;
  screen.open = true;
  screen.canvas.focus({ preventScroll: true });
  return 1;
};

Module.glyphmillBlankCanvas = () => {
  glyphmillScreen.open = false;
  glyphmillScreenBlank();
};

Module.glyphmillPutImage = (rgba, left, top, width, height) => glyphmillScreenPut(rgba, left, top, width, height);

Module.glyphmillShowImages = () => {
  glyphmillScreenShow();
  if (!Module.glyphmillFirstFrame) {
    Module.glyphmillFirstFrame = performance.now();
    if (Module.glyphmillStarted) Module.glyphmillStarted();
  }
};
