// programs/web/program.js - the page's scripts on the program's side, in the
// worker that runs it: the drive loaded before the program starts, a font
// kept from an earlier run handed back, what the page hears of the program
// (its first frame, its unsaved edits as they come and go, the font it has
// just loaded or made, the calculator's screen, its end with the font when
// work would be lost). The first of the page's scripts there (emcc --pre-js,
// after the backend's; programs/web/CMakeLists.txt). The page's side is
// programs/web/glyphmill.js.
//
// The messages of the page: { kind: 'start', kept, previewText } first,
// { kind: 'preview', text }. To the page: 'started', 'unsaved', 'say',
// 'notKept', 'preview', 'ended'.

const glyphmillProgram = {
  started: false,  // the page has sent its 'start'
  waited: false,  // the start waits for it (a run dependency)
  kept: null,  // the font to start with, from an earlier run's end
  previewText: '',
  fontName: undefined,  // the font's file name last told
};

function glyphmillSay(text) {
  postMessage({ kind: 'say', text });
}

self.addEventListener('message', event => {
  const message = event.data;
  const program = glyphmillProgram;
  if (message.kind === 'start') {
    program.kept = message.kept || null;
    program.previewText = message.previewText;
    program.started = true;
    if (program.waited) removeRunDependency('glyphmill-start');
  } else if (message.kind === 'preview') {
    program.previewText = message.text;
    glyphmillShowPreview();
  }
});

// The font to start with, once (programs/web/web_main.cpp).
function glyphmillTakeKeptFont() {
  const kept = glyphmillProgram.kept;
  glyphmillProgram.kept = null;
  return kept;
}

// The calculator's screen under the program's, with the page's text in the
// font as the program now holds it (programs/web/web_main.cpp,
// WebPreview), for the page to show.
function glyphmillShowPreview() {
  if (!runtimeInitialized || ABORT) return;
  stringToUTF8(glyphmillProgram.previewText, _WebPreviewText(), _WebPreviewTextSize());
  const width = _WebPreviewWidth();
  const height = _WebPreviewHeight();
  const pixels = HEAPU8.slice(_WebPreview(), _WebPreview() + width * height * 4).buffer;
  postMessage({ kind: 'preview', width, height, pixels }, [pixels]);
}

// The program has settled after input: the status line names a font that it
// has just loaded or made.
Module.glyphmillSettled = () => {
  const program = glyphmillProgram;
  if (!glyphmillTakeActed()) return;
  glyphmillShowPreview();
  const name = UTF8ToString(_WebFontFileName());
  if (name === program.fontName) return;
  const first = program.fontName === undefined;
  program.fontName = name;
  if (first) return;
  if (/\\NOUVEAU\.FNT$/i.test(name) && !_WebUnsavedEdits()) glyphmillSay('Nouvelle fonte : ' + name + '.');
  else glyphmillSay(name + ' charg\u00e9e.');
};

// The first frame is drawn: the program runs and the drive is ready.
Module.glyphmillStarted = () => {
  glyphmillShowPreview();
  postMessage({ kind: 'started', promptTop: _WebPromptTop(), promptBottom: _WebPromptBottom() });
};

// The program's unsaved edits came or went (programs/web/web_main.cpp): the
// page asks before it is closed while they are there.
function glyphmillUnsavedChanged(unsaved) {
  postMessage({ kind: 'unsaved', unsaved });
}

// The program ends; font: what it held, when work would be lost
// (programs/web/web_main.cpp, WebProgramEnded).
function glyphmillProgramEnded(code, font) {
  const transfer = font ? [font.bytes.buffer, font.fileName.buffer, font.flags.buffer] : [];
  postMessage({ kind: 'ended', code, font }, transfer);
}

// The end of the program unwinds its waiting call stack as an exception;
// it is the normal end, not an error.
self.addEventListener('unhandledrejection', event => {
  if (event.reason instanceof ExitStatus) event.preventDefault();
});
self.addEventListener('error', event => {
  if (event.error instanceof ExitStatus) event.preventDefault();
});

// A fault of the program itself ends it too; what it held is not trusted.
Module.onAbort = () => postMessage({ kind: 'ended', code: -1, font: null });

// Before the program starts: the page's 'start', and the drive read from
// the browser's storage; the line under the screen says when the browser
// keeps nothing.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  if (!glyphmillProgram.started) {
    glyphmillProgram.waited = true;
    addRunDependency('glyphmill-start');
  }
  addRunDependency('glyphmill-drive');
  glyphmillStartDrive()
    .then(kept => {
      if (!kept)
        postMessage({ kind: 'notKept', text: 'Ce navigateur ne garde aucun fichier ici : le lecteur C: vit en ' +
                                             'm\u00e9moire le temps de la page. T\u00e9l\u00e9chargez vos fontes avant ' +
                                             'de la fermer.' });
    })
    .finally(() => removeRunDependency('glyphmill-drive'));
});
