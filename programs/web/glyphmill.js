// programs/web/glyphmill.js - the program's side of the page: the drive
// loaded before the program starts, the lines that follow what the program
// holds, the question before a tab with unsaved edits closes, and the line
// shown when the program has ended. The last of the page's scripts (emcc
// --pre-js).

// The program has settled after input: the status line names a font that it
// has just loaded or made.
Module.glyphmillSettled = () => {
  const page = glyphmillPage;
  if (!glyphmillTakeActed()) return;
  glyphmillShowPreview();
  const name = UTF8ToString(_WebFontFileName());
  if (name === page.fontName) return;
  const first = page.fontName === undefined;
  page.fontName = name;
  if (first) return;
  if (/\\NOUVEAU\.FNT$/i.test(name) && !_WebUnsavedEdits()) glyphmillSay('Nouvelle fonte : ' + name + '.');
  else glyphmillSay(name + ' charg\u00e9e.');
};

// The calculator's screen under the program's, with the text of its input
// in the font as the program now holds it (programs/web/web_main.cpp,
// WebPreview).
function glyphmillShowPreview() {
  const page = glyphmillPage;
  if (!page.started || page.ended) return;
  const text = document.getElementById('preview-text').value;
  stringToUTF8(text, _WebPreviewText(), _WebPreviewTextSize());
  const width = _WebPreviewWidth();
  const height = _WebPreviewHeight();
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, _WebPreview(), width * height * 4).slice();
  document.getElementById('preview-lcd').getContext('2d').putImageData(new ImageData(pixels, width, height), 0, 0);
}
document.getElementById('preview-text').addEventListener('input', glyphmillShowPreview);

// The first frame is drawn: the program runs and the drive is ready.
Module.glyphmillStarted = () => {
  const page = glyphmillPage;
  page.started = true;
  glyphmillShowPreview();
  page.importInput.disabled = false;
  page.openButton.disabled = false;
  glyphmillEditEnabled(true);
  glyphmillCalculatorEnabled(true);
};

Module.onExit = () => {
  const page = glyphmillPage;
  page.ended = true;
  page.importInput.disabled = true;
  page.openButton.disabled = true;
  glyphmillEditEnabled(false);
  glyphmillCalculatorEnabled(false);
  page.status.textContent = 'Glyphmill est termin\u00e9. ';
  const again = document.createElement('a');
  again.href = window.location.href;
  again.textContent = 'Relancer';
  page.status.appendChild(again);
};

// The end of the program unwinds its waiting call stack as an exception;
// it is the normal end, not an error.
window.addEventListener('unhandledrejection', event => {
  if (event.reason instanceof ExitStatus) event.preventDefault();
});

// Closing or leaving the tab while work would be lost (a glyph changed and
// not saved, or cells changed in the editor and not yet stored by "O.K.")
// asks first; the program says whether it would.
window.addEventListener('beforeunload', event => {
  const page = glyphmillPage;
  if (!page.started || page.ended || !_WebUnsavedEdits()) return;
  event.preventDefault();
  event.returnValue = '';
});

// The installable site (build-web/site) works offline through its service
// worker; the single file has none.
if ('serviceWorker' in navigator && document.querySelector('link[rel="manifest"]') &&
    /^https?:$/.test(window.location.protocol)) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

// Before the program starts: the drive read from the browser's storage; the
// line under the screen says when the browser keeps nothing.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  addRunDependency('glyphmill-drive');
  glyphmillStartDrive()
    .then(kept => {
      if (!kept)
        glyphmillSayNotKept('Ce navigateur ne garde aucun fichier ici : le lecteur C: vit en m\u00e9moire ' +
                            'le temps de la page. T\u00e9l\u00e9chargez vos fontes avant de la fermer.');
    })
    .finally(() => removeRunDependency('glyphmill-drive'));
});
