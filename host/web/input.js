// host/web/input.js - the page's pointer, touch and keyboard events handed to
// the program (host/web/web_backend.cpp, which makes them the shared input
// events), and the program's wait for them. A mouse or a pen is the mouse. A finger that moves paints as the
// left button held; a tap is a click; a long press, or a tap of two fingers,
// is the right button. While the program waits for a key after a touch, a
// hidden input holds the focus so that a phone shows its keyboard; what it
// types goes to the program as text, Enter and Backspace as keys.

const glyphmillInput = {
  keys: document.getElementById('keys'),  // the hidden input
  wake: null,  // ends the program's wait for input, while it waits
  motionSeen: false,  // the page position of the last motion is known
  lastX: 0,
  lastY: 0,
  buttons: 0,  // the mouse buttons down, as handed over
  touch: null,  // the finger gesture under way
  lastPointer: 'mouse',  // the kind of pointer that acted last
  waitingForKey: false,
  acted: true,  // a button or a key went to the program since it last settled
};

// A finger that moves this far (CSS pixels) drags; one that stays this long
// (ms) is a long press.
const glyphmillTouchSlop = 8;
const glyphmillLongPress = 500;
// What the hidden input holds between keys, so that a phone's Backspace has
// something to delete.
const glyphmillKeysFiller = ' ';

// A point of the page (CSS pixels from the page's corner) on the screen, and
// the screen pixels a CSS pixel makes: the place and size that the page's
// layout gave the screen (glyphmillPlaceScreen), read without asking the
// browser for its layout on every move.
function glyphmillScreenPoint(pageX, pageY) {
  const screen = glyphmillScreen;
  return {
    x: Math.floor((pageX - screen.left) * screen.pixelsPerCss),
    y: Math.floor((pageY - screen.top) * screen.pixelsPerCss),
    perCss: screen.pixelsPerCss,
  };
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
function glyphmillMotion(pageX, pageY, held) {
  const input = glyphmillInput;
  const point = glyphmillScreenPoint(pageX, pageY);
  if (!glyphmillOnScreen(point) && !held) return;
  let dx = point.x;
  let dy = point.y;  // the first motion starts where the driver starts: (0, 0)
  if (input.motionSeen) {
    dx = (pageX - input.lastX) * point.perCss;
    dy = (pageY - input.lastY) * point.perCss;
  }
  input.motionSeen = true;
  input.lastX = pageX;
  input.lastY = pageY;
  _WebPointerMotion(point.x, point.y, dx, dy);
}

function glyphmillButton(pageX, pageY, bit, pressed) {
  const input = glyphmillInput;
  const point = glyphmillScreenPoint(pageX, pageY);
  input.motionSeen = true;
  input.lastX = pageX;
  input.lastY = pageY;
  input.acted = true;
  _WebPointerButton(point.x, point.y, bit, pressed ? 1 : 0);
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
      glyphmillButton(event.pageX, event.pageY, bit, (buttons & bit) !== 0);
    }
  }
}

function glyphmillReleaseMouse(event) {
  const input = glyphmillInput;
  for (const bit of [1, 2, 4]) {
    if (input.buttons & bit) glyphmillButton(input.lastX, input.lastY, bit, false);
  }
  input.buttons = 0;
}

// --- Touch ---

function glyphmillTouchStart(event) {
  const input = glyphmillInput;
  const touch = input.touch;
  if (touch) {
    // A second finger before the first has done anything: a two-finger tap,
    // unless they move.
    if (touch.mode === 'pending' && !touch.second) {
      clearTimeout(touch.timer);
      touch.mode = 'two';
      touch.second = { id: event.pointerId, x: event.pageX, y: event.pageY };
    }
    return;
  }
  const started = {
    id: event.pointerId,
    startX: event.pageX,
    startY: event.pageY,
    mode: 'pending',
    second: null,
    timer: 0,
  };
  started.timer = setTimeout(() => {
    if (input.touch !== started || started.mode !== 'pending') return;
    started.mode = 'right';
    glyphmillButton(started.startX, started.startY, 2, true);
  }, glyphmillLongPress);
  input.touch = started;
  // The pointer goes where the finger is, as a mouse would have brought it.
  glyphmillMotion(event.pageX, event.pageY, false);
}

function glyphmillMovedFar(x0, y0, x1, y1) {
  return Math.hypot(x1 - x0, y1 - y0) > glyphmillTouchSlop;
}

function glyphmillTouchMove(event) {
  const touch = glyphmillInput.touch;
  if (!touch) return;
  if (touch.mode === 'two') {
    const from = event.pointerId === touch.id ? { x: touch.startX, y: touch.startY } : touch.second;
    if (from && glyphmillMovedFar(from.x, from.y, event.pageX, event.pageY)) touch.mode = 'none';
    return;
  }
  if (event.pointerId !== touch.id) return;
  if (touch.mode !== 'pending' && touch.mode !== 'left' && touch.mode !== 'right') return;
  for (const sample of glyphmillSamples(event)) {
    if (touch.mode === 'pending') {
      if (!glyphmillMovedFar(touch.startX, touch.startY, sample.pageX, sample.pageY)) continue;
      // A drag: the left button goes down where the finger came down; the
      // program sees it there before the finger's next position.
      clearTimeout(touch.timer);
      touch.mode = 'left';
      glyphmillButton(touch.startX, touch.startY, 1, true);
    }
    glyphmillMotion(sample.pageX, sample.pageY, true);
  }
}

function glyphmillTouchEnd(event, cancelled) {
  const touch = glyphmillInput.touch;
  if (!touch) return;
  const first = event.pointerId === touch.id;
  if (!first && !(touch.second && event.pointerId === touch.second.id)) return;
  clearTimeout(touch.timer);
  if (touch.mode === 'pending' && !cancelled) {
    glyphmillButton(touch.startX, touch.startY, 1, true);
    glyphmillButton(touch.startX, touch.startY, 1, false);
  } else if (touch.mode === 'two' && !cancelled) {
    glyphmillButton(touch.startX, touch.startY, 2, true);
    glyphmillButton(touch.startX, touch.startY, 2, false);
  } else if (touch.mode === 'left' || touch.mode === 'right') {
    const x = first ? event.pageX : glyphmillInput.lastX;
    const y = first ? event.pageY : glyphmillInput.lastY;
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
  const canvas = glyphmillScreen.canvas;
  if (document.activeElement === canvas && canvas.matches(':focus-visible')) canvas.blur();
  canvas.focus({ preventScroll: true });
}

function glyphmillPointerDown(event) {
  if (!glyphmillScreen.open) return;
  const input = glyphmillInput;
  input.lastPointer = event.pointerType;
  const canvas = glyphmillScreen.canvas;
  canvas.setPointerCapture(event.pointerId);
  // No text selection, no scrolling by the middle button.
  event.preventDefault();
  if (event.pointerType === 'touch') {
    // Focus given within the touch raises a phone's keyboard.
    if (input.waitingForKey) glyphmillShowKeys();
    else glyphmillFocusScreen();
    glyphmillTouchStart(event);
    return;
  }
  glyphmillFocusScreen();
  glyphmillMouseButtons(event, true);
}

function glyphmillPointerMove(event) {
  if (!glyphmillScreen.open) return;
  if (event.pointerType === 'touch') {
    glyphmillTouchMove(event);
    return;
  }
  const held = glyphmillInput.buttons !== 0;
  // With the buttons up only the latest position counts.
  if (held) {
    for (const sample of glyphmillSamples(event)) glyphmillMotion(sample.pageX, sample.pageY, true);
  } else {
    glyphmillMotion(event.pageX, event.pageY, false);
  }
  // A second button pressed or released while one pressed on the screen is
  // down comes as a move; a button pressed elsewhere counts for nothing.
  if (held) glyphmillMouseButtons(event, true);
}

function glyphmillPointerUp(event) {
  if (!glyphmillScreen.open) return;
  if (event.pointerType === 'touch') {
    glyphmillTouchEnd(event, false);
    return;
  }
  glyphmillMouseButtons(event, false);
}

function glyphmillPointerCancel(event) {
  if (!glyphmillScreen.open) return;
  if (event.pointerType === 'touch') glyphmillTouchEnd(event, true);
  else glyphmillReleaseMouse(event);
}

// --- Keys ---

// Hands a key to the program; keeps the browser's own action off the keys
// the program takes (web_backend.cpp, WebKeyDown, says which).
function glyphmillKeyDown(event) {
  if (!glyphmillScreen.open || event.isComposing || event.keyCode === 229) return;
  stringToUTF8(event.key, _WebPageText(), _WebPageTextSize());
  if (_WebKeyDown(event.ctrlKey ? 1 : 0, event.altKey ? 1 : 0, event.metaKey ? 1 : 0)) {
    glyphmillInput.acted = true;
    event.preventDefault();
  }
}

function glyphmillKeyName(name) {
  stringToUTF8(name, _WebPageText(), _WebPageTextSize());
  _WebKeyDown(0, 0, 0);
}

// What a phone's keyboard typed into the hidden input: new characters after
// the filler go as text; the filler deleted is a Backspace.
function glyphmillTakeTyped() {
  const keys = glyphmillInput.keys;
  const value = keys.value;
  let typed = value;
  if (value.startsWith(glyphmillKeysFiller)) typed = value.slice(glyphmillKeysFiller.length);
  else glyphmillKeyName('Backspace');
  if (typed.length > 0 && glyphmillScreen.open) {
    stringToUTF8(typed, _WebPageText(), _WebPageTextSize());
    _WebTextTyped();
  }
  glyphmillResetKeys();
}

function glyphmillResetKeys() {
  const keys = glyphmillInput.keys;
  keys.value = glyphmillKeysFiller;
  keys.setSelectionRange(keys.value.length, keys.value.length);
}

function glyphmillShowKeys() {
  const keys = glyphmillInput.keys;
  glyphmillResetKeys();
  if (document.activeElement !== keys) keys.focus({ preventScroll: true });
}

// The program starts or stops waiting for a key (web_backend.cpp).
Module.glyphmillWaitingForKey = waiting => {
  const input = glyphmillInput;
  input.waitingForKey = waiting !== 0;
  const keys = input.keys;
  if (input.waitingForKey && input.lastPointer === 'touch') glyphmillShowKeys();
  else if (!input.waitingForKey && document.activeElement === keys)
    glyphmillScreen.canvas.focus({ preventScroll: true });
};

// Whether a button or a key went to the program since this was last asked;
// the page asks when the program has settled.
function glyphmillTakeActed() {
  const acted = glyphmillInput.acted;
  glyphmillInput.acted = false;
  return acted;
}

// --- The program's wait for input ---

// A promise that an event or the time settles (a negative time: no limit).
Module.glyphmillWaitForEvent = milliseconds =>
  new Promise(resolve => {
    let timer = 0;
    glyphmillInput.wake = () => {
      clearTimeout(timer);
      glyphmillInput.wake = null;
      resolve(1);
    };
    if (milliseconds >= 0) {
      timer = setTimeout(() => {
        glyphmillInput.wake = null;
        resolve(0);
      }, milliseconds);
    }
  });

Module.glyphmillWake = () => {
  if (glyphmillInput.wake) glyphmillInput.wake();
};

function glyphmillListenToInput() {
  const canvas = glyphmillScreen.canvas;
  canvas.addEventListener('pointerdown', glyphmillPointerDown);
  canvas.addEventListener('pointermove', glyphmillPointerMove);
  canvas.addEventListener('pointerup', glyphmillPointerUp);
  canvas.addEventListener('pointercancel', glyphmillPointerCancel);
  // The right button reaches the program; a long press brings no menu.
  canvas.addEventListener('contextmenu', event => event.preventDefault());
  canvas.addEventListener('keydown', glyphmillKeyDown);
  const keys = glyphmillInput.keys;
  keys.addEventListener('keydown', glyphmillKeyDown);
  keys.addEventListener('input', event => {
    if (!event.isComposing) glyphmillTakeTyped();
  });
  keys.addEventListener('compositionend', glyphmillTakeTyped);
  glyphmillResetKeys();
}
glyphmillListenToInput();
