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
  ended: false,  // the page has been told of the end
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

// The font to start with, once, into the program's memory
// (programs/web/web_main.cpp, WebTakeKeptFont): its size, or 0.
function glyphmillGiveKeptFont(capacity, bytes, nameCapacity, name, nameSize, flags, fromFile) {
  const kept = glyphmillProgram.kept;
  glyphmillProgram.kept = null;
  if (!kept || kept.bytes.length > capacity || kept.fileName.length > nameCapacity || kept.flags.length < 256) return 0;
  HEAPU8.set(kept.bytes, bytes);
  HEAPU8.set(kept.fileName, name);
  HEAP32[nameSize >> 2] = kept.fileName.length;
  HEAPU8.set(kept.flags.subarray(0, 256), flags);
  HEAP32[fromFile >> 2] = kept.fromFile ? 1 : 0;
  return kept.bytes.length;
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

// The program's unsaved edits came (1) or went (0) (programs/web/web_main.cpp):
// the page asks before it is closed while they are there.
function glyphmillUnsavedChanged(unsaved) {
  postMessage({ kind: 'unsaved', unsaved: unsaved !== 0 });
}

// The program ends (programs/web/web_main.cpp, WebProgramEnded): the font out
// of the program's memory, when it came with one.
function glyphmillProgramEndedWith(code, bytes, size, downloadName, fileName, nameSize, flags, fromFile) {
  glyphmillProgramEnded(code, size === 0 ? null : {
    bytes: HEAPU8.slice(bytes, bytes + size),
    downloadName: UTF8ToString(downloadName),
    fileName: HEAPU8.slice(fileName, fileName + nameSize),
    flags: HEAPU8.slice(flags, flags + 256),
    fromFile: fromFile !== 0,
  });
}

// The program ends; font: what it held, when work would be lost
// (programs/web/web_main.cpp, WebProgramEnded).
function glyphmillProgramEnded(code, font) {
  if (glyphmillProgram.ended) return;
  glyphmillProgram.ended = true;
  const transfer = font ? [font.bytes.buffer, font.fileName.buffer, font.flags.buffer] : [];
  postMessage({ kind: 'ended', code, font }, transfer);
}

// An end that does not pass through the backend (the entry's own return)
// is an end all the same.
Module.onExit = code => glyphmillProgramEnded(code, null);

// The end of the program unwinds its waiting call stack as an exception;
// it is the normal end, not an error.
self.addEventListener('unhandledrejection', event => {
  if (event.reason instanceof ExitStatus) event.preventDefault();
});
self.addEventListener('error', event => {
  if (event.error instanceof ExitStatus) event.preventDefault();
});

// A fault of the program itself ends it too; what it held is not trusted.
Module.onAbort = () => glyphmillProgramEnded(-1, null);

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
