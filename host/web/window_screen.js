// host/web/window_screen.js - the program's window, on the page's side: the
// page's <canvas id="screen">, handed to the worker that runs the program
// (host/web/screen.js) so that the worker draws into it itself
// (OffscreenCanvas); where the browser cannot hand a canvas over, the
// worker posts the rectangles that changed and they are drawn here. The
// page lays the screen out and says where it is and how large its canvas is
// (glyphmillPlaceScreen); the window follows the worker's title and text
// console.

const glyphmillWindow = {
  canvas: document.getElementById('screen'),  // or null: the page has no screen
  worker: null,  // the worker that runs the program
  handedOver: false,  // the canvas's control went to a worker (once a canvas)
  context: null,  // the canvas's own 2D context when the page draws
  open: false,  // the program's window is open on the canvas, which takes input
  keys: null,  // the keys the program takes (host/web/input.js, glyphmillKeysTaken)
  // Where the page has put the screen: its corner (left, top) in CSS pixels
  // from the page's corner, or from the window's when it is fixed there; its
  // size in CSS pixels; the canvas's own size in its pixels; the device
  // pixel ratio; and how it is drawn: 'net' (the canvas 800x600, each
  // screen pixel a square of whole device pixels), 'grand' (the canvas as
  // many pixels as the device pixels it covers, each screen pixel a block of
  // them) or 'fitted' (fewer device pixels than screen pixels).
  left: 0,
  top: 0,
  fixed: false,
  cssWidth: 800,
  cssHeight: 600,
  width: 800,
  height: 600,
  ratio: 1,
  kind: 'net',
  reads: new Map(),  // id -> resolve of a read of the screen under way
  readCount: 0,
};

// Hands the canvas to the worker that runs the program, and hears its
// window's messages. A canvas whose control went to an earlier worker is
// replaced by a new one first, with the same attributes and place.
function glyphmillWindowOpen(worker) {
  const window_ = glyphmillWindow;
  if (!window_.canvas) return;
  if (window_.worker) window_.worker.removeEventListener('message', glyphmillWindowHears);
  window_.worker = worker;
  window_.open = false;
  window_.context = null;
  if (window_.handedOver) {
    const fresh = window_.canvas.cloneNode(false);
    const focused = document.activeElement === window_.canvas;
    window_.canvas.replaceWith(fresh);
    window_.canvas = fresh;
    window_.handedOver = false;
    glyphmillListenToScreen(fresh);
    if (focused) fresh.focus({ preventScroll: true });
  }
  let offscreen = null;
  if (typeof window_.canvas.transferControlToOffscreen === 'function') {
    try {
      offscreen = window_.canvas.transferControlToOffscreen();
      window_.handedOver = true;
    } catch (error) {
      offscreen = null;  // the page draws
    }
  }
  if (!offscreen) {
    window_.canvas.width = window_.width;
    window_.canvas.height = window_.height;
    // Desynchronized: the canvas goes to the screen without waiting for the
    // rest of the page.
    window_.context = window_.canvas.getContext('2d', { alpha: false, desynchronized: true });
  }
  worker.addEventListener('message', glyphmillWindowHears);
  worker.postMessage({ kind: 'canvas', canvas: offscreen, width: window_.width, height: window_.height },
                     offscreen ? [offscreen] : []);
}

function glyphmillWindowHears(event) {
  const window_ = glyphmillWindow;
  const message = event.data;
  switch (message.kind) {
    case 'opened':
      window_.open = true;
      window_.keys = message.keys;
      window_.canvas.focus({ preventScroll: true });
      break;
    case 'closed':
      window_.open = false;
      break;
    case 'rects':
      // Rectangles drawn for another size of the canvas are drawn again
      // after it.
      if (!window_.context || message.width !== window_.width || message.height !== window_.height) break;
      for (const rect of message.rects)
        window_.context.putImageData(new ImageData(new Uint8ClampedArray(rect.pixels), rect.width, rect.height),
                                     rect.left, rect.top);
      break;
    case 'blank':
      if (window_.context) {
        window_.context.fillStyle = '#000';
        window_.context.fillRect(0, 0, window_.width, window_.height);
      }
      break;
    case 'read': {
      const resolve = window_.reads.get(message.id);
      window_.reads.delete(message.id);
      if (resolve) resolve({ width: message.width, height: message.height, pixels: new Uint8ClampedArray(message.pixels) });
      break;
    }
    case 'title':
      document.title = message.title;
      break;
    case 'console':
      console.log(message.line);
      break;
    case 'waitingForKey':
      glyphmillWaitingForKey(message.waiting);
      break;
  }
}

// The screen's place and size, as the page's layout has set them (see
// glyphmillWindow): the canvas is placed and sized by a transform, since a
// layout size or place is kept to 1/64 CSS pixel, which at most ratios is
// off the device pixel grid. A new size of the canvas's own goes to the
// worker, which draws the whole screen into it again.
function glyphmillPlaceScreen(place) {
  const window_ = glyphmillWindow;
  const resized = place.width !== window_.width || place.height !== window_.height;
  Object.assign(window_, place);
  const canvas = window_.canvas;
  if (!canvas) return;
  canvas.style.position = place.fixed ? 'fixed' : 'absolute';
  canvas.style.transform = 'translate(' + place.left + 'px, ' + place.top + 'px) scale(' +
                           place.cssWidth / 800 + ', ' + place.cssHeight / 600 + ')';
  if (!resized || !window_.worker) return;
  if (window_.context) {
    canvas.width = place.width;
    canvas.height = place.height;
  }
  window_.worker.postMessage({ kind: 'scale', width: place.width, height: place.height });
}

// What the screen shows, { width, height, pixels } with the canvas's own
// size and its RGBA pixels, once everything drawn so far is (for the tests).
function glyphmillScreenPixels() {
  const window_ = glyphmillWindow;
  if (window_.context) {
    return Promise.resolve({ width: window_.width, height: window_.height,
                             pixels: window_.context.getImageData(0, 0, window_.width, window_.height).data });
  }
  if (!window_.worker) return Promise.resolve({ width: 800, height: 600, pixels: new Uint8ClampedArray(800 * 600 * 4) });
  return new Promise(resolve => {
    const id = ++window_.readCount;
    window_.reads.set(id, resolve);
    window_.worker.postMessage({ kind: 'read', id });
  });
}
