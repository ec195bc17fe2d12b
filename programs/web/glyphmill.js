// programs/web/glyphmill.js - the program, started by the page in a worker
// of its own, from the script that the page carries inside itself
// (glyphmillProgramSource; programs/web/make_site.js), so that the page's
// own thread only lays out, takes the input and shows the lines around the
// screen. What the program's side tells the page (programs/web/program.js):
// its first frame, its unsaved edits, the lines to show, the drive's files,
// the calculator's screen, and its end, with the font when work would be
// lost, which the page then offers to download or to start again with. The
// question before a tab with unsaved edits closes. The last of the page's
// scripts.

const glyphmillRequestsToProgram = {
  count: 0,
  waiting: new Map(),  // id -> resolve of a request to the program
};

function glyphmillToProgram(message) {
  if (glyphmillPage.worker) glyphmillPage.worker.postMessage(message);
}

// The page's answer to what the program's side asked of it
// (programs/web/program_drive.js).
function glyphmillAnswer(id, value) {
  glyphmillToProgram({ kind: 'answer', id, value });
}

// Asks the program's side; resolves to its answer (the message it sends
// back with the same id).
function glyphmillAskProgram(message) {
  const requests = glyphmillRequestsToProgram;
  return new Promise(resolve => {
    const id = ++requests.count;
    requests.waiting.set(id, resolve);
    glyphmillToProgram({ ...message, id });
  });
}

// Resolves once every drive operation asked for so far is done (for the
// tests).
function glyphmillDriveSettled() {
  return glyphmillAskProgram({ kind: 'driveSettled' });
}

function glyphmillDrawPreview(message) {
  const pixels = new Uint8ClampedArray(message.pixels);
  document.getElementById('preview-lcd').getContext('2d')
    .putImageData(new ImageData(pixels, message.width, message.height), 0, 0);
}

// The buttons that work while the program runs.
function glyphmillRunning(running) {
  const page = glyphmillPage;
  page.importInput.disabled = !running;
  page.openButton.disabled = !running;
  glyphmillEditEnabled(running);
  glyphmillCalculatorEnabled(running);
}

function glyphmillEndButton(label, action) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.addEventListener('click', action);
  return button;
}

// The program has ended. With work that would be lost, the page keeps the
// font: it offers it as a download, and to start again with it, as it was
// (its glyphs, its marks of unsaved edits, its file's name).
function glyphmillEnded(message) {
  const page = glyphmillPage;
  page.ended = true;
  page.unsaved = false;
  page.kept = message.font;
  glyphmillRunning(false);
  const status = page.status;
  status.textContent = '';
  const again = glyphmillEndButton('Relancer', () => glyphmillStartProgram(null));
  const font = message.font;
  if (!font) {
    status.append('Glyphmill est termin\u00e9. ', again);
    return;
  }
  const download = glyphmillEndButton('T\u00e9l\u00e9charger \u00ab\u00a0' + font.downloadName + '\u00a0\u00bb', () => {
    glyphmillDownload(font.downloadName, font.bytes);
    page.kept = null;
  });
  const withFont = glyphmillEndButton('Relancer avec cette fonte', () => glyphmillStartProgram(font));
  status.append('Glyphmill est termin\u00e9 ; ses modifications ne sont pas enregistr\u00e9es. ', download, ' ',
                withFont, ' ', again);
}

function glyphmillHears(event) {
  const page = glyphmillPage;
  const message = event.data;
  switch (message.kind) {
    case 'started':
      page.started = true;
      page.firstFrame = performance.now();
      page.promptTop = message.promptTop;
      page.promptBottom = message.promptBottom;
      glyphmillRunning(true);
      break;
    case 'unsaved':
      page.unsaved = message.unsaved;
      break;
    case 'waitingForKey':
      glyphmillKeyWait(message.waiting);
      break;
    case 'say':
      glyphmillSay(message.text);
      break;
    case 'notKept':
      glyphmillSayNotKept(message.text);
      break;
    case 'listed':
      glyphmillShowDrive(message.listed);
      break;
    case 'preview':
      glyphmillDrawPreview(message);
      break;
    case 'ask':
    case 'writeBack':
    case 'offer':
      glyphmillDoForProgram(message);
      break;
    case 'editChecked':
    case 'fileRead':
    case 'driveSettled': {
      const requests = glyphmillRequestsToProgram;
      const resolve = requests.waiting.get(message.id);
      requests.waiting.delete(message.id);
      if (resolve) resolve(message.kind === 'editChecked' ? message.ok : message.bytes);
      break;
    }
    case 'ended':
      glyphmillEnded(message);
      break;
  }
}

// Starts the program in a new worker, with the font an earlier run kept
// (or none); a worker of an earlier run is ended first.
function glyphmillStartProgram(kept) {
  const page = glyphmillPage;
  if (!page.programUrl)
    page.programUrl = URL.createObjectURL(new Blob([glyphmillProgramSource], { type: 'text/javascript' }));
  if (page.worker) page.worker.terminate();
  page.started = false;
  page.ended = false;
  page.firstFrame = 0;
  page.unsaved = false;
  page.kept = null;
  if (kept) glyphmillSay('Glyphmill relanc\u00e9 avec la fonte qu\u2019il tenait.');
  else if (page.status.firstChild && page.status.querySelector('button')) glyphmillSay('');
  let worker;
  try {
    worker = new Worker(page.programUrl);
  } catch (error) {
    // A page's policy may forbid workers from blob: addresses.
    glyphmillSay('Glyphmill ne peut pas d\u00e9marrer ici : le navigateur refuse de le lancer \u00e0 part de la page (' +
                 error.message + ').');
    return;
  }
  page.worker = worker;
  worker.addEventListener('message', glyphmillHears);
  // A fault in the program's worker is the page's; before the program has
  // started, the line under the screen says so.
  worker.addEventListener('error', event => {
    if (!page.started && !page.ended) glyphmillSay('Glyphmill ne peut pas d\u00e9marrer : ' + event.message);
    setTimeout(() => {
      throw new Error('Glyphmill : ' + event.message);
    });
  });
  glyphmillWindowOpen(worker);
  worker.postMessage({ kind: 'start', kept, previewText: document.getElementById('preview-text').value });
}

document.getElementById('preview-text').addEventListener('input', event =>
  glyphmillToProgram({ kind: 'preview', text: event.target.value }));

// Closing or leaving the tab while work would be lost (a glyph changed and
// not saved, or cells changed in the editor and not yet stored by "O.K.",
// or the font of an ended program that was neither downloaded nor taken
// again) asks first; the program has said whether it would.
window.addEventListener('beforeunload', event => {
  const page = glyphmillPage;
  if (!(page.started && page.unsaved) && !(page.ended && page.kept)) return;
  event.preventDefault();
  event.returnValue = '';
});

// The installable site (build-web/site) works offline through its service
// worker; the single file has none.
if ('serviceWorker' in navigator && document.querySelector('link[rel="manifest"]') &&
    /^https?:$/.test(window.location.protocol)) {
  navigator.serviceWorker.register('sw.js').catch(() => {});
}

glyphmillStartProgram(null);
