// host/web/input.js - the input, on the worker's side: the page's pointer,
// touch and keyboard (host/web/window_input.js), which reach the program as
// messages, handed to the backend's input calls (host/web/web_backend.cpp,
// which makes them the shared input events), and the program's wait for
// them.
//
// The messages of the page's side: { kind: 'motion', x, y, dx, dy },
// { kind: 'button', x, y, bit, pressed }, { kind: 'key', name, ctrl, alt,
// meta }, { kind: 'text', text }. To the page: { kind: 'waitingForKey',
// waiting }, and with 'opened' the keys the program takes.

const glyphmillProgramInput = {
  wake: null,  // ends the program's wait for input, while it waits
  acted: true,  // a button or a key went to the program since it last settled
};

function glyphmillPageText(text) {
  stringToUTF8(text, _WebPageText(), _WebPageTextSize());
}

self.addEventListener('message', event => {
  const message = event.data;
  const input = glyphmillProgramInput;
  if (!runtimeInitialized || ABORT) return;
  switch (message.kind) {
    case 'motion':
      _WebPointerMotion(message.x, message.y, message.dx, message.dy);
      break;
    case 'button':
      input.acted = true;
      _WebPointerButton(message.x, message.y, message.bit, message.pressed ? 1 : 0);
      break;
    case 'key':
      glyphmillPageText(message.name);
      if (_WebKeyDown(message.ctrl ? 1 : 0, message.alt ? 1 : 0, message.meta ? 1 : 0)) input.acted = true;
      break;
    case 'text':
      input.acted = true;
      glyphmillPageText(message.text);
      _WebTextTyped();
      break;
  }
});

// The keys the program takes, for the page, which must keep the browser's
// own action off them as they come (web_backend.cpp, WebKeysTaken): the
// names of the keys that type no character, each with whether the program
// takes it alone, and the characters it takes.
function glyphmillKeysTaken() {
  const lines = UTF8ToString(_WebKeysTaken()).split('\n');
  const characters = lines.pop();
  const named = {};
  for (const line of lines) named[line.slice(1)] = line[0] === '+';
  return { named, characters };
}

// The program starts or stops waiting for a key (web_backend.cpp): on a
// touch screen the page then raises or lowers the soft keyboard.
Module.glyphmillWaitingForKey = waiting => postMessage({ kind: 'waitingForKey', waiting: waiting !== 0 });

// Whether a button or a key went to the program since this was last asked;
// the page's side asks when the program has settled.
function glyphmillTakeActed() {
  const acted = glyphmillProgramInput.acted;
  glyphmillProgramInput.acted = false;
  return acted;
}

// --- The program's wait for input ---

// A promise that an event or the time settles (a negative time: no limit).
Module.glyphmillWaitForEvent = milliseconds =>
  new Promise(resolve => {
    let timer = 0;
    glyphmillProgramInput.wake = () => {
      clearTimeout(timer);
      glyphmillProgramInput.wake = null;
      resolve(1);
    };
    if (milliseconds >= 0) {
      timer = setTimeout(() => {
        glyphmillProgramInput.wake = null;
        resolve(0);
      }, milliseconds);
    }
  });

Module.glyphmillWake = () => {
  if (glyphmillProgramInput.wake) glyphmillProgramInput.wake();
};
