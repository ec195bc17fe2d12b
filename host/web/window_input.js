// host/web/window_input.js - the input, on the page's side: the page's
// pointer, touch and keyboard events over the screen, posted to the worker
// that runs the program (host/web/input.js). A mouse or a pen is the mouse.
// A finger that moves paints as the left button held; a tap is a click; a
// finger held still for a while (glyphmillLongPress), or a tap of two
// fingers, is the right button: a ring round the finger (and a short
// vibration, where the device has one) says so at once. While the program
// waits for a key after a touch, a hidden input holds the focus so that a
// phone shows its keyboard, and every tap on the screen raises it again;
// what it types goes to the program as text, Enter and Backspace as keys.

const glyphmillInput = {
  keys: document.getElementById('keys'),  // the hidden input
  ring: null,  // the mark of a long press, made when first needed
  motionSeen: false,  // the position of the last motion is known
  lastX: 0,
  lastY: 0,
  buttons: 0,  // the mouse buttons down, as handed over
  touch: null,  // the finger gesture under way
  lastPointer: 'mouse',  // the kind of pointer that acted last
  waitingForKey: false,
};

// A finger that moves this far (CSS pixels) drags. One that stays this long
// (ms) is a long press, the right button: well past an ordinary slow tap,
// which lasts up to about half a second (the 500 ms that phones themselves
// take for a long press turned slow taps on "Charger" into right clicks,
// which do nothing there).
const glyphmillTouchSlop = 8;
const glyphmillLongPress = 800;
// The vibration that marks a long press, where the device has one (ms).
const glyphmillLongPressBuzz = 30;
// What the hidden input holds between keys, so that a phone's Backspace has
// something to delete.
const glyphmillKeysFiller = ' ';

function glyphmillPost(message) {
  const worker = glyphmillWindow.worker;
  if (worker) worker.postMessage(message);
}

// The point of an event in the coordinates the screen's place is given in:
// the page's, or the window's while the screen is fixed in it.
function glyphmillEventX(event) {
  return glyphmillWindow.fixed ? event.clientX : event.pageX;
}

function glyphmillEventY(event) {
  return glyphmillWindow.fixed ? event.clientY : event.pageY;
}

// The screen pixel under a point (see glyphmillEventX), and the screen
// pixels a CSS pixel makes. Where the canvas has a pixel for each device
// pixel ('grand'), the screen pixel is the one that covers the device pixel
// under the point: column n covers the canvas's columns from n x width / 800
// (rounded down) on. Read from the place that the page's layout gave the
// screen, without asking the browser for its layout on every move.
function glyphmillScreenPoint(x, y) {
  const window_ = glyphmillWindow;
  const cssX = x - window_.left;
  const cssY = y - window_.top;
  const perCss = 800 / window_.cssWidth;
  if (window_.kind === 'grand') {
    const deviceX = Math.floor(cssX * window_.ratio + 1e-6);
    const deviceY = Math.floor(cssY * window_.ratio + 1e-6);
    return {
      x: Math.floor((800 * (deviceX + 1) - 1) / window_.width),
      y: Math.floor((600 * (deviceY + 1) - 1) / window_.height),
      perCss,
    };
  }
  return { x: Math.floor(cssX * perCss), y: Math.floor((cssY * 600) / window_.cssHeight), perCss };
}

function glyphmillOnScreen(point) {
  return point.x >= 0 && point.y >= 0 && point.x < 800 && point.y < 600;
}

// The positions that the browser gathered into one move event since the
// last (getCoalescedEvents), in their order, the event's own the last; the
// event alone where the browser gathers none. A quick stroke comes as one
// event a frame; the program sees each of its positions while a button is
// held, so that every cell the stroke crosses is painted.
function glyphmillSamples(event) {
  const samples = typeof event.getCoalescedEvents === 'function' ? event.getCoalescedEvents() : [];
  return samples.length > 0 ? samples : [event];
}

// Motion over the screen, and anywhere while a button or a finger is down
// (the canvas holds the pointer then). The motion is measured between the
// positions of the events: browsers report no movement for motion that a
// program makes.
function glyphmillMotion(x, y, held) {
  const input = glyphmillInput;
  const point = glyphmillScreenPoint(x, y);
  if (!glyphmillOnScreen(point) && !held) return;
  let dx = point.x;
  let dy = point.y;  // the first motion starts where the driver starts: (0, 0)
  if (input.motionSeen) {
    dx = (x - input.lastX) * point.perCss;
    dy = (y - input.lastY) * point.perCss;
  }
  input.motionSeen = true;
  input.lastX = x;
  input.lastY = y;
  glyphmillPost({ kind: 'motion', x: point.x, y: point.y, dx, dy });
}

function glyphmillButton(x, y, bit, pressed) {
  const input = glyphmillInput;
  const point = glyphmillScreenPoint(x, y);
  input.motionSeen = true;
  input.lastX = x;
  input.lastY = y;
  glyphmillPost({ kind: 'button', x: point.x, y: point.y, bit, pressed });
}

// --- Mouse and pen ---

// Hands over the buttons that the event finds changed (releases only, when
// presses may not count). The event numbers them as the driver does: left 1,
// right 2, middle 4.
function glyphmillMouseButtons(event, mayPress) {
  const input = glyphmillInput;
  const buttons = event.buttons & 7;
  for (const bit of [1, 2, 4]) {
    if ((buttons & bit) !== (input.buttons & bit) && (mayPress || (buttons & bit) === 0)) {
      input.buttons ^= bit;
      glyphmillButton(glyphmillEventX(event), glyphmillEventY(event), bit, (buttons & bit) !== 0);
    }
  }
}

function glyphmillReleaseMouse() {
  const input = glyphmillInput;
  for (const bit of [1, 2, 4]) {
    if (input.buttons & bit) glyphmillButton(input.lastX, input.lastY, bit, false);
  }
  input.buttons = 0;
}

// --- Touch ---

// The ring round a finger that has become the right button, at (clientX,
// clientY) of the window; hidden when the finger lifts.
function glyphmillShowRing(clientX, clientY) {
  const input = glyphmillInput;
  if (!input.ring) {
    const ring = document.createElement('div');
    ring.id = 'press-ring';
    ring.setAttribute('aria-hidden', 'true');
    ring.style.cssText = 'position: fixed; left: 0; top: 0; width: 56px; height: 56px; margin: -28px 0 0 -28px; ' +
                         'box-sizing: border-box; border: 3px solid #5ff; border-radius: 50%; ' +
                         'pointer-events: none; z-index: 10;';
    document.body.appendChild(ring);
    input.ring = ring;
  }
  input.ring.style.transform = 'translate(' + clientX + 'px, ' + clientY + 'px)';
  input.ring.hidden = false;
}

function glyphmillHideRing() {
  if (glyphmillInput.ring) glyphmillInput.ring.hidden = true;
}

function glyphmillTouchStart(event) {
  const input = glyphmillInput;
  const touch = input.touch;
  if (touch) {
    // A second finger before the first has done anything: a two-finger tap,
    // unless they move (a pinch, which does nothing).
    if (touch.mode === 'pending' && !touch.second) {
      clearTimeout(touch.timer);
      touch.mode = 'two';
      touch.second = { id: event.pointerId, x: glyphmillEventX(event), y: glyphmillEventY(event) };
    }
    return;
  }
  const started = {
    id: event.pointerId,
    startX: glyphmillEventX(event),
    startY: glyphmillEventY(event),
    clientX: event.clientX,
    clientY: event.clientY,
    mode: 'pending',
    second: null,
    timer: 0,
  };
  started.timer = setTimeout(() => {
    if (input.touch !== started || started.mode !== 'pending') return;
    started.mode = 'right';
    glyphmillShowRing(started.clientX, started.clientY);
    if (typeof navigator.vibrate === 'function') navigator.vibrate(glyphmillLongPressBuzz);
    glyphmillButton(started.startX, started.startY, 2, true);
  }, glyphmillLongPress);
  input.touch = started;
  // The pointer goes where the finger is, as a mouse would have brought it.
  glyphmillMotion(started.startX, started.startY, false);
}

function glyphmillMovedFar(x0, y0, x1, y1) {
  return Math.hypot(x1 - x0, y1 - y0) > glyphmillTouchSlop;
}

function glyphmillTouchMove(event) {
  const touch = glyphmillInput.touch;
  if (!touch) return;
  if (touch.mode === 'two') {
    const from = event.pointerId === touch.id ? { x: touch.startX, y: touch.startY } : touch.second;
    if (from && glyphmillMovedFar(from.x, from.y, glyphmillEventX(event), glyphmillEventY(event))) touch.mode = 'none';
    return;
  }
  if (event.pointerId !== touch.id) return;
  if (touch.mode !== 'pending' && touch.mode !== 'left' && touch.mode !== 'right') return;
  for (const sample of glyphmillSamples(event)) {
    const x = glyphmillEventX(sample);
    const y = glyphmillEventY(sample);
    if (touch.mode === 'pending') {
      if (!glyphmillMovedFar(touch.startX, touch.startY, x, y)) continue;
      // A drag: the left button goes down where the finger came down; the
      // program sees it there before the finger's next position.
      clearTimeout(touch.timer);
      touch.mode = 'left';
      glyphmillButton(touch.startX, touch.startY, 1, true);
    }
    if (touch.mode === 'right') glyphmillShowRing(sample.clientX, sample.clientY);
    glyphmillMotion(x, y, true);
  }
}

function glyphmillTouchEnd(event, cancelled) {
  const touch = glyphmillInput.touch;
  if (!touch) return;
  const first = event.pointerId === touch.id;
  if (!first && !(touch.second && event.pointerId === touch.second.id)) return;
  clearTimeout(touch.timer);
  glyphmillHideRing();
  if (touch.mode === 'pending' && !cancelled) {
    glyphmillButton(touch.startX, touch.startY, 1, true);
    glyphmillButton(touch.startX, touch.startY, 1, false);
  } else if (touch.mode === 'two' && !cancelled) {
    glyphmillButton(touch.startX, touch.startY, 2, true);
    glyphmillButton(touch.startX, touch.startY, 2, false);
  } else if (touch.mode === 'left' || touch.mode === 'right') {
    const x = first ? glyphmillEventX(event) : glyphmillInput.lastX;
    const y = first ? glyphmillEventY(event) : glyphmillInput.lastY;
    glyphmillButton(x, y, touch.mode === 'left' ? 1 : 2, false);
  }
  // The gesture has acted; its other finger does nothing more.
  touch.mode = 'none';
  if (first) glyphmillInput.touch = null;
  else touch.second = null;
}

// --- Pointer events on the screen ---

// The screen takes the focus on a press. A ring shows that it has it when
// the focus came by the keyboard (or at the start); a press of the pointer
// takes it away again, as the browser does for its own controls.
function glyphmillFocusScreen() {
  const canvas = glyphmillWindow.canvas;
  if (document.activeElement === canvas && canvas.matches(':focus-visible')) canvas.blur();
  canvas.focus({ preventScroll: true });
}

function glyphmillPointerDown(event) {
  if (!glyphmillWindow.open) return;
  const input = glyphmillInput;
  input.lastPointer = event.pointerType;
  glyphmillWindow.canvas.setPointerCapture(event.pointerId);
  // No text selection, no scrolling by the middle button.
  event.preventDefault();
  if (event.pointerType === 'touch') {
    // Focus given within the touch raises a phone's keyboard, even when the
    // user has put it away while the input kept the focus.
    if (input.waitingForKey) glyphmillShowKeys(true);
    else glyphmillFocusScreen();
    glyphmillTouchStart(event);
    return;
  }
  glyphmillFocusScreen();
  glyphmillMouseButtons(event, true);
}

function glyphmillPointerMove(event) {
  if (!glyphmillWindow.open) return;
  if (event.pointerType === 'touch') {
    glyphmillTouchMove(event);
    return;
  }
  const held = glyphmillInput.buttons !== 0;
  // With the buttons up only the latest position counts.
  if (held) {
    for (const sample of glyphmillSamples(event)) glyphmillMotion(glyphmillEventX(sample), glyphmillEventY(sample), true);
  } else {
    glyphmillMotion(glyphmillEventX(event), glyphmillEventY(event), false);
  }
  // A second button pressed or released while one pressed on the screen is
  // down comes as a move; a button pressed elsewhere counts for nothing.
  if (held) glyphmillMouseButtons(event, true);
}

function glyphmillPointerUp(event) {
  if (!glyphmillWindow.open) return;
  if (event.pointerType === 'touch') {
    glyphmillTouchEnd(event, false);
    return;
  }
  glyphmillMouseButtons(event, false);
}

function glyphmillPointerCancel(event) {
  if (!glyphmillWindow.open) return;
  if (event.pointerType === 'touch') glyphmillTouchEnd(event, true);
  else glyphmillReleaseMouse();
}

// --- Keys ---

// Whether the program takes the key, by the program's own tables
// (glyphmillWindow.keys) and the rule of the backend's WebKeyDown: never
// with Meta; Ctrl+Break always; with Ctrl or Alt alone, nothing; a named key
// unless the browser keeps it (or it comes with AltGr); a character of the
// code page.
function glyphmillKeyTaken(event) {
  const keys = glyphmillWindow.keys;
  if (!keys || event.metaKey) return false;
  const name = event.key;
  if (name === 'Cancel' || (event.ctrlKey && name === 'Pause')) return true;
  const altGr = event.ctrlKey && event.altKey;
  if ((event.ctrlKey || event.altKey) && !altGr) return false;
  if (Object.prototype.hasOwnProperty.call(keys.named, name)) return keys.named[name] && !altGr;
  const characters = Array.from(name);
  return characters.length === 1 && keys.characters.includes(name);
}

// Hands a key to the program; keeps the browser's own action off the keys
// the program takes.
function glyphmillKeyDown(event) {
  if (!glyphmillWindow.open || event.isComposing || event.keyCode === 229) return;
  if (!glyphmillKeyTaken(event)) return;
  event.preventDefault();
  glyphmillPost({ kind: 'key', name: event.key, ctrl: event.ctrlKey, alt: event.altKey, meta: event.metaKey });
}

function glyphmillKeyName(name) {
  glyphmillPost({ kind: 'key', name, ctrl: false, alt: false, meta: false });
}

// What a phone's keyboard typed into the hidden input: new characters after
// the filler go as text; the filler deleted is a Backspace.
function glyphmillTakeTyped() {
  const keys = glyphmillInput.keys;
  const value = keys.value;
  let typed = value;
  if (value.startsWith(glyphmillKeysFiller)) typed = value.slice(glyphmillKeysFiller.length);
  else glyphmillKeyName('Backspace');
  if (typed.length > 0 && glyphmillWindow.open) glyphmillPost({ kind: 'text', text: typed });
  glyphmillResetKeys();
}

function glyphmillResetKeys() {
  const keys = glyphmillInput.keys;
  keys.value = glyphmillKeysFiller;
  keys.setSelectionRange(keys.value.length, keys.value.length);
}

// Gives the hidden input the focus, so that a phone raises its keyboard;
// again: from a tap, where the input may hold the focus with the keyboard
// put away (which no event tells), the focus is taken and given back, which
// raises it once more.
function glyphmillShowKeys(again) {
  const keys = glyphmillInput.keys;
  glyphmillResetKeys();
  if (document.activeElement === keys && again) keys.blur();
  if (document.activeElement !== keys) keys.focus({ preventScroll: true });
}

// The program starts or stops waiting for a key (host/web/input.js).
function glyphmillWaitingForKey(waiting) {
  const input = glyphmillInput;
  input.waitingForKey = waiting;
  const keys = input.keys;
  if (input.waitingForKey && input.lastPointer === 'touch') glyphmillShowKeys(false);
  else if (!input.waitingForKey && document.activeElement === keys)
    glyphmillWindow.canvas.focus({ preventScroll: true });
}

// The screen's listeners; a canvas that replaces the screen gets them too
// (host/web/window_screen.js).
function glyphmillListenToScreen(canvas) {
  canvas.addEventListener('pointerdown', glyphmillPointerDown);
  canvas.addEventListener('pointermove', glyphmillPointerMove);
  canvas.addEventListener('pointerup', glyphmillPointerUp);
  canvas.addEventListener('pointercancel', glyphmillPointerCancel);
  // The right button reaches the program; a long press brings no menu.
  canvas.addEventListener('contextmenu', event => event.preventDefault());
  canvas.addEventListener('keydown', glyphmillKeyDown);
}

function glyphmillListenToInput() {
  if (!glyphmillWindow.canvas) return;
  glyphmillListenToScreen(glyphmillWindow.canvas);
  const keys = glyphmillInput.keys;
  keys.addEventListener('keydown', glyphmillKeyDown);
  keys.addEventListener('input', event => {
    if (!event.isComposing) glyphmillTakeTyped();
  });
  keys.addEventListener('compositionend', glyphmillTakeTyped);
  glyphmillResetKeys();
}
glyphmillListenToInput();
