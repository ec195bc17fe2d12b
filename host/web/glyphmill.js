// host/web/glyphmill.js - the page around the program: drive C: kept in the
// browser's storage (IndexedDB), fonts imported by the button or by dropping
// them on the page, saved fonts offered as downloads, the canvas at a whole
// number of CSS pixels per screen pixel, and the line shown when the program
// has ended. Placed before the program's own script (emcc --pre-js).

// The directory that is drive C: (host/web/web_main.cpp).
const glyphmillDrive = '/glyphmill';

const glyphmillPage = {
  canvas: document.getElementById('screen'),
  importInput: document.getElementById('import'),
  context: null,
  wake: null,
  status: document.getElementById('status'),
  syncing: false,
  syncAgain: false,
  syncWaiters: [],
  started: false,
  ended: false,
};

function glyphmillSay(text) {
  glyphmillPage.status.textContent = text;
}

// The screen at the largest whole number of CSS pixels per screen pixel that
// fits the window beside the page's other lines; 1 at the least.
function glyphmillFit() {
  const canvas = glyphmillPage.canvas;
  const around = document.body.getBoundingClientRect().height - canvas.getBoundingClientRect().height;
  const scale = Math.max(1, Math.floor(Math.min((window.innerWidth - 16) / 800,
                                                (window.innerHeight - around - 16) / 600)));
  canvas.style.width = 800 * scale + 'px';
  canvas.style.height = 600 * scale + 'px';
}
window.addEventListener('resize', glyphmillFit);
glyphmillFit();

// Writes the drive to IndexedDB; calls that come while a write runs make one
// more write after it.
function glyphmillSyncDrive() {
  const page = glyphmillPage;
  if (page.syncing) {
    page.syncAgain = true;
    return;
  }
  page.syncing = true;
  FS.syncfs(false, error => {
    page.syncing = false;
    if (error) glyphmillSay('Le stockage du navigateur refuse l\u2019\u00e9criture : les fichiers ne seront pas conserv\u00e9s.');
    if (page.syncAgain) {
      page.syncAgain = false;
      glyphmillSyncDrive();
      return;
    }
    page.syncWaiters.splice(0).forEach(resolve => resolve());
  });
}

// Resolves once the drive is written (for the tests and benchmarks).
Module.glyphmillDriveSynced = () =>
  new Promise(resolve => glyphmillPage.syncing ? glyphmillPage.syncWaiters.push(resolve) : resolve());

// Copies the files into the current directory of drive C:, under their own
// names: the program shows them by their DOS short names.
async function glyphmillImport(files) {
  const page = glyphmillPage;
  if (!page.started || page.ended || !files || files.length === 0) return;
  const directory = UTF8ToString(_WebCurrentHostDirectory());
  const dosDirectory = UTF8ToString(_WebCurrentDosDirectory());
  let count = 0;
  for (const file of Array.from(files)) {
    const name = file.name.replace(/[\/\0]/g, '_');
    try {
      const bytes = new Uint8Array(await file.arrayBuffer());
      FS.writeFile(directory.replace(/\/$/, '') + '/' + name, bytes);
      count++;
    } catch (error) {
      glyphmillSay('Import impossible : ' + file.name);
      return;
    }
  }
  glyphmillSyncDrive();
  glyphmillSay(count === 1 ? '1 fichier import\u00e9 dans ' + dosDirectory + '.'
                           : count + ' fichiers import\u00e9s dans ' + dosDirectory + '.');
}

glyphmillPage.importInput.addEventListener('change', () => {
  glyphmillImport(glyphmillPage.importInput.files).finally(() => {
    glyphmillPage.importInput.value = '';
    glyphmillPage.canvas.focus({preventScroll: true});
  });
});
document.addEventListener('dragover', event => {
  event.preventDefault();
  event.dataTransfer.dropEffect = glyphmillPage.started && !glyphmillPage.ended ? 'copy' : 'none';
});
document.addEventListener('drop', event => {
  event.preventDefault();
  glyphmillImport(event.dataTransfer.files);
});

// --- The program's side (host/web/web_backend.cpp) ---

Module.glyphmillCanvasExists = () => (glyphmillPage.canvas ? 1 : 0);

Module.glyphmillOpenCanvas = () => {
  const canvas = glyphmillPage.canvas;
  const context = canvas && canvas.getContext('2d', { alpha: false });
  if (!context) return 0;
  glyphmillPage.context = context;
  canvas.addEventListener('contextmenu', event => event.preventDefault());
  canvas.focus({ preventScroll: true });
  return 1;
};

Module.glyphmillBlankCanvas = () => {
  const context = glyphmillPage.context;
  if (!context) return;
  context.fillStyle = '#000';
  context.fillRect(0, 0, 800, 600);
};

Module.glyphmillFocusCanvas = () => glyphmillPage.canvas.focus({ preventScroll: true });

// The picture is the program's own memory, seen without a copy.
Module.glyphmillPutImage = (rgba, left, top, width, height) => {
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 800 * 600 * 4);
  glyphmillPage.context.putImageData(new ImageData(pixels, 800, 600), 0, 0, left, top, width, height);
  if (!Module.glyphmillFirstFrame) {
    Module.glyphmillFirstFrame = performance.now();
    glyphmillStarted();
  }
};

Module.glyphmillCanvasBox = box => {
  const rect = glyphmillPage.canvas.getBoundingClientRect();
  HEAPF64.set([rect.left, rect.top, rect.width, rect.height], box >> 3);
};

// The program's wait for input: a promise that an event or the time settles.
Module.glyphmillWaitForEvent = milliseconds =>
  new Promise(resolve => {
    let timer = 0;
    glyphmillPage.wake = () => {
      clearTimeout(timer);
      glyphmillPage.wake = null;
      resolve(1);
    };
    if (milliseconds >= 0) {
      timer = setTimeout(() => {
        glyphmillPage.wake = null;
        resolve(0);
      }, milliseconds);
    }
  });

Module.glyphmillWake = () => {
  if (glyphmillPage.wake) glyphmillPage.wake();
};

// A save has completed (host/web/web_backend.cpp): the drive is written and
// the file offered as a download under its DOS name.
Module.glyphmillFileSaved = (path, dosName) => {
  glyphmillSyncDrive();
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([FS.readFile(path)], {type: 'application/octet-stream'}));
  link.download = dosName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  glyphmillSay(dosName + ' enregistr\u00e9 et propos\u00e9 au t\u00e9l\u00e9chargement.');
};

// The first frame is drawn: the program runs and the drive is ready.
function glyphmillStarted() {
  glyphmillPage.started = true;
  glyphmillPage.importInput.disabled = false;
}

Module.onExit = () => {
  glyphmillPage.ended = true;
  glyphmillPage.importInput.disabled = true;
  glyphmillPage.status.textContent = 'Glyphmill est termin\u00e9. ';
  const again = document.createElement('a');
  again.href = window.location.href;
  again.textContent = 'Relancer';
  glyphmillPage.status.appendChild(again);
};

// The end of the program unwinds its waiting call stack as an exception;
// it is the normal end, not an error.
window.addEventListener('unhandledrejection', event => {
  if (event.reason instanceof ExitStatus) event.preventDefault();
});

// Before the program starts: the drive mounted and read back from IndexedDB.
// Without storage (some private windows) the drive lives as long as the page.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir(glyphmillDrive);
  FS.mount(IDBFS, {}, glyphmillDrive);
  addRunDependency('glyphmill-drive');
  FS.syncfs(true, error => {
    if (error) glyphmillSay('Le stockage du navigateur est indisponible : les fichiers ne seront pas conserv\u00e9s.');
    removeRunDependency('glyphmill-drive');
  });
});
