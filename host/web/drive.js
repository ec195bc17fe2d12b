// host/web/drive.js - drive C: in the browser. Each file is one record of an
// IndexedDB database, keyed by its path under the drive, written alone when
// it is saved or imported; the program's file system (the directory
// /glyphmill) holds a copy, brought up to date from the database when the
// page starts and again before the program reads a directory, so that a
// listing shows what another tab saved a moment ago. Other tabs hear of each
// change through a BroadcastChannel. Where the browser keeps nothing, the
// drive lives in memory for as long as the page. Also the drive panel, the
// downloads, and the user's own files opened through the File System Access
// API and written back on a save.

const glyphmillDrive = {
  root: '/glyphmill',  // the directory that is drive C: (app/web_main.cpp)
  db: null,  // the database, or null: the drive then lives in memory
  memory: new Map(),  // path -> { path, bytes, stamp, handle } while it does
  mirrored: new Map(),  // path -> stamp of the copy in the program's file system
  channel: null,
  queue: Promise.resolve(),
  shown: '',  // what the panel shows, to redraw it only when that changes
  stamps: 0,
};

const glyphmillDatabase = 'glyphmill-drive';
// files: path -> { path, bytes, stamp, handle }; list: path -> { path, stamp,
// size, linked }, read without the bytes; meta: what the page has done once.
const glyphmillFiles = 'files';
const glyphmillList = 'list';
const glyphmillMeta = 'meta';

// Drive operations run one at a time, in order: a listing never sees half an
// import.
function glyphmillDriveTask(task) {
  const run = glyphmillDrive.queue.then(task);
  glyphmillDrive.queue = run.catch(() => {});
  return run;
}

function glyphmillRequest(request) {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
  });
}

function glyphmillCompleted(transaction) {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = transaction.onabort = () => reject(transaction.error || new Error('abort'));
  });
}

function glyphmillNewStamp() {
  glyphmillDrive.stamps++;
  return Date.now().toString(36) + '.' + glyphmillDrive.stamps + '.' + Math.random().toString(36).slice(2, 10);
}

// --- The store: the database, or memory ---

// Every file of the drive: { path, stamp, size, linked }.
async function glyphmillStoreList() {
  const drive = glyphmillDrive;
  if (!drive.db) {
    return Array.from(drive.memory.values(), record => ({
      path: record.path, stamp: record.stamp, size: record.bytes.length, linked: !!record.handle,
    }));
  }
  const transaction = drive.db.transaction(glyphmillList, 'readonly');
  return glyphmillRequest(transaction.objectStore(glyphmillList).getAll());
}

// One file: { path, bytes, stamp, handle }, or undefined.
async function glyphmillStoreRead(path) {
  const drive = glyphmillDrive;
  if (!drive.db) return drive.memory.get(path);
  const transaction = drive.db.transaction(glyphmillFiles, 'readonly');
  return glyphmillRequest(transaction.objectStore(glyphmillFiles).get(path));
}

// Writes one file and returns its record. A handle of the user's own file
// links the record to it; undefined keeps the link the record had, null
// drops it.
async function glyphmillStoreWrite(path, bytes, handle) {
  const drive = glyphmillDrive;
  const stamp = glyphmillNewStamp();
  if (!drive.db) {
    const before = drive.memory.get(path);
    const record = { path, bytes, stamp, handle: handle === undefined ? (before && before.handle) || null : handle };
    drive.memory.set(path, record);
    return record;
  }
  const transaction = drive.db.transaction([glyphmillFiles, glyphmillList], 'readwrite');
  const files = transaction.objectStore(glyphmillFiles);
  const record = { path, bytes, stamp, handle: handle || null };
  const read = files.get(path);
  read.onsuccess = () => {
    if (handle === undefined && read.result) record.handle = read.result.handle || null;
    files.put(record);
    transaction.objectStore(glyphmillList).put({ path, stamp, size: bytes.length, linked: !!record.handle });
  };
  await glyphmillCompleted(transaction);
  return record;
}

async function glyphmillStoreDelete(path) {
  const drive = glyphmillDrive;
  if (!drive.db) {
    drive.memory.delete(path);
    return;
  }
  const transaction = drive.db.transaction([glyphmillFiles, glyphmillList], 'readwrite');
  transaction.objectStore(glyphmillFiles).delete(path);
  transaction.objectStore(glyphmillList).delete(path);
  await glyphmillCompleted(transaction);
}

// --- The program's copy ---

function glyphmillHostPath(path) {
  return glyphmillDrive.root + '/' + path;
}

// The path under the drive of a host path in it ("FONTES/console.fnt").
function glyphmillDrivePath(hostPath) {
  return hostPath.slice(glyphmillDrive.root.length).replace(/^\/+/, '');
}

function glyphmillBaseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

function glyphmillMirror(path, bytes, stamp) {
  const hostPath = glyphmillHostPath(path);
  FS.mkdirTree(hostPath.slice(0, hostPath.lastIndexOf('/')));
  FS.writeFile(hostPath, bytes);
  glyphmillDrive.mirrored.set(path, stamp);
}

function glyphmillUnmirror(path) {
  try {
    FS.unlink(glyphmillHostPath(path));
  } catch (error) {
    // already gone
  }
  glyphmillDrive.mirrored.delete(path);
}

// Brings the program's copy up to date with the store: files written since
// (here or in another tab) copied in, files deleted since taken out. Files
// that the store never held (a save being written) stay as they are.
async function glyphmillRefresh() {
  const drive = glyphmillDrive;
  const listed = await glyphmillStoreList();
  const present = new Set();
  for (const entry of listed) {
    present.add(entry.path);
    if (drive.mirrored.get(entry.path) === entry.stamp) continue;
    const record = await glyphmillStoreRead(entry.path);
    try {
      if (record) glyphmillMirror(record.path, record.bytes, record.stamp);
    } catch (error) {
      // a directory of that name: the file cannot show
    }
  }
  for (const path of Array.from(drive.mirrored.keys())) {
    if (!present.has(path)) glyphmillUnmirror(path);
  }
  glyphmillShowDrive(listed);
}

function glyphmillTellOtherTabs() {
  if (glyphmillDrive.channel) glyphmillDrive.channel.postMessage({ changed: true });
}

// --- Start ---

function glyphmillOpenDatabase() {
  return new Promise((resolve, reject) => {
    const request = indexedDB.open(glyphmillDatabase, 1);
    request.onupgradeneeded = () => {
      const db = request.result;
      db.createObjectStore(glyphmillFiles, { keyPath: 'path' });
      db.createObjectStore(glyphmillList, { keyPath: 'path' });
      db.createObjectStore(glyphmillMeta);
    };
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
    request.onblocked = () => reject(new Error('blocked'));
  });
}

// Earlier pages kept the whole drive in a database of its own, named after
// the directory, one entry a file or directory ({ mode, contents }). Its
// files come over once; it is left as it was.
function glyphmillOpenEarlierDrive() {
  return new Promise(resolve => {
    let request;
    try {
      request = indexedDB.open(glyphmillDrive.root);
    } catch (error) {
      resolve(null);
      return;
    }
    // It did not exist: leave it so.
    request.onupgradeneeded = () => request.transaction.abort();
    request.onsuccess = () => {
      const db = request.result;
      if (db.objectStoreNames.contains('FILE_DATA')) {
        resolve(db);
      } else {
        db.close();
        resolve(null);
      }
    };
    request.onerror = () => resolve(null);
  });
}

async function glyphmillTakeEarlierDrive() {
  const drive = glyphmillDrive;
  const metaRead = drive.db.transaction(glyphmillMeta, 'readonly').objectStore(glyphmillMeta).get('earlier-drive');
  if (await glyphmillRequest(metaRead)) return;
  const earlier = await glyphmillOpenEarlierDrive();
  if (earlier) {
    const found = [];
    const transaction = earlier.transaction('FILE_DATA', 'readonly');
    const cursor = transaction.objectStore('FILE_DATA').openCursor();
    cursor.onsuccess = () => {
      const at = cursor.result;
      if (!at) return;
      const value = at.value;
      const parts = typeof at.key === 'string' ? at.key.slice(drive.root.length + 1).split('/') : [];
      if (typeof at.key === 'string' && at.key.startsWith(drive.root + '/') && value &&
          (value.mode & 0o170000) === 0o100000 &&
          value.contents && parts.every(part => part !== '' && part !== '.' && part !== '..'))
        found.push({ path: glyphmillDrivePath(at.key), bytes: new Uint8Array(value.contents) });
      at.continue();
    };
    await glyphmillCompleted(transaction);
    earlier.close();
    const known = new Set((await glyphmillStoreList()).map(entry => entry.path));
    for (const file of found) {
      if (!known.has(file.path)) await glyphmillStoreWrite(file.path, file.bytes, null);
    }
  }
  const metaWrite = drive.db.transaction(glyphmillMeta, 'readwrite');
  metaWrite.objectStore(glyphmillMeta).put(true, 'earlier-drive');
  await glyphmillCompleted(metaWrite);
}

// Opens the store and fills the program's copy; without storage the drive
// lives in memory and the line under the screen says so.
async function glyphmillStartDrive() {
  const drive = glyphmillDrive;
  FS.mkdirTree(drive.root);
  try {
    if (typeof indexedDB === 'undefined' || !indexedDB) throw new Error('no IndexedDB');
    drive.db = await glyphmillOpenDatabase();
    // Another tab of a newer page wants the database: let it have it.
    drive.db.onversionchange = () => drive.db.close();
    try {
      await glyphmillTakeEarlierDrive();
    } catch (error) {
      // the earlier drive stays where it is, to be taken over next time
    }
    await glyphmillRefresh();
  } catch (error) {
    if (drive.db) drive.db.close();
    drive.db = null;
    glyphmillSayNotKept('Ce navigateur ne garde aucun fichier ici : le lecteur C: vit en m\u00e9moire ' +
                        'le temps de la page. T\u00e9l\u00e9chargez vos fontes avant de la fermer.');
    await glyphmillRefresh();
  }
  if (drive.db && typeof BroadcastChannel !== 'undefined') {
    drive.channel = new BroadcastChannel(glyphmillDatabase);
    drive.channel.onmessage = () => glyphmillDriveTask(glyphmillRefresh).catch(() => {});
  }
}

// --- Imports, saves, deletions, downloads ---

function glyphmillDownload(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// The entry of the directory whose name equals this one but for case, or
// undefined.
function glyphmillSameName(directory, name) {
  const wanted = name.toLowerCase();
  let entries = [];
  try {
    entries = FS.readdir(directory);
  } catch (error) {
    return undefined;
  }
  return entries.find(entry => entry !== '.' && entry !== '..' && entry.toLowerCase() === wanted);
}

// Copies the files into the current directory of drive C:, under their own
// names (the program shows them by their DOS short names). A name already
// there is replaced only if the user says so. A handle links the file to the
// user's own (File System Access): saves then write it back.
function glyphmillImport(files, handle) {
  const page = glyphmillPage;
  if (!page.started || page.ended || !files || files.length === 0) return Promise.resolve();
  return glyphmillDriveTask(async () => {
    await glyphmillRefresh();
    const directory = UTF8ToString(_WebCurrentHostDirectory()).replace(/\/$/, '');
    const dosDirectory = UTF8ToString(_WebCurrentDosDirectory());
    let count = 0;
    let refused = 0;
    let lost = false;
    for (const file of Array.from(files)) {
      // A name of its own in the directory: no slash, no "." or "..".
      let name = file.name.replace(/[\/\0]/g, '_');
      if (name === '' || name === '.' || name === '..') name = '_' + name;
      const there = glyphmillSameName(directory, name);
      if (there !== undefined) {
        if (FS.isDir(FS.stat(directory + '/' + there).mode)) {
          glyphmillSay('Import impossible : \u00ab\u00a0' + there + '\u00a0\u00bb est un r\u00e9pertoire.');
          return;
        }
        if (!window.confirm('Remplacer \u00ab\u00a0' + there + '\u00a0\u00bb ?')) {
          refused++;
          continue;
        }
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        glyphmillSay('Import impossible : ' + file.name);
        return;
      }
      const path = glyphmillDrivePath(directory + '/' + name);
      if (there !== undefined && there !== name) {
        const old = glyphmillDrivePath(directory + '/' + there);
        await glyphmillStoreDelete(old);
        glyphmillUnmirror(old);
      }
      let record = { stamp: null };
      try {
        record = await glyphmillStoreWrite(path, bytes, handle || null);
      } catch (error) {
        lost = true;
      }
      try {
        glyphmillMirror(path, bytes, record.stamp);
      } catch (error) {
        glyphmillSay('Import impossible : ' + file.name);
        return;
      }
      count++;
    }
    glyphmillTellOtherTabs();
    await glyphmillRefresh();
    if (handle && count === 1) {
      glyphmillSay('\u00ab\u00a0' + files[0].name + '\u00a0\u00bb ouvert dans ' + dosDirectory +
                   ' : \u00ab\u00a0Charger\u00a0\u00bb le lit, \u00ab\u00a0Sauver\u00a0\u00bb sous ce nom ' +
                   'l\u2019\u00e9crit dans votre fichier.');
    } else if (count === 0) {
      glyphmillSay(refused === 1 ? 'Rien d\u2019import\u00e9 : le fichier d\u00e9j\u00e0 l\u00e0 est gard\u00e9.'
                                 : 'Rien d\u2019import\u00e9.');
    } else {
      glyphmillSay((count === 1 ? '1 fichier import\u00e9 dans ' : count + ' fichiers import\u00e9s dans ') +
                   dosDirectory + '.' + (lost ? ' Le navigateur n\u2019a pas pu le garder.' : ''));
    }
  }).catch(() => glyphmillSay('Import impossible : le stockage du navigateur ne r\u00e9pond plus.'));
}

// Writes the bytes to the user's own file, once it may be written (the
// browser asks the user the first time). False when it may not or fails.
async function glyphmillWriteBack(handle, bytes) {
  try {
    let permission = await handle.queryPermission({ mode: 'readwrite' });
    if (permission !== 'granted') permission = await handle.requestPermission({ mode: 'readwrite' });
    if (permission !== 'granted') return false;
    const writable = await handle.createWritable();
    await writable.write(bytes);
    await writable.close();
    return true;
  } catch (error) {
    return false;
  }
}

// A save has completed (host/web/web_backend.cpp): the file goes into the
// store, then to the user's own file it came from, or out as a download
// under the name the user gave it. The program waits for this; it never
// fails.
Module.glyphmillFileSaved = (hostPath, dosName) =>
  glyphmillDriveTask(async () => {
    const path = glyphmillDrivePath(hostPath);
    const name = glyphmillBaseName(hostPath);
    const bytes = FS.readFile(hostPath);
    let record = null;
    try {
      record = await glyphmillStoreWrite(path, bytes, undefined);
      glyphmillDrive.mirrored.set(path, record.stamp);
    } catch (error) {
      record = null;
    }
    glyphmillTellOtherTabs();
    try {
      glyphmillShowDrive(await glyphmillStoreList());
    } catch (error) {
      // the panel shows what it showed
    }
    const kept = record ? '' : ' Le navigateur n\u2019a pas pu le garder.';
    if (record && record.handle) {
      if (await glyphmillWriteBack(record.handle, bytes)) {
        glyphmillSay('\u00ab\u00a0' + name + '\u00a0\u00bb enregistr\u00e9 et \u00e9crit dans votre fichier.');
        return;
      }
      glyphmillDownload(name, bytes);
      glyphmillSay('Votre fichier ne peut pas \u00eatre \u00e9crit : \u00ab\u00a0' + name +
                   '\u00a0\u00bb est propos\u00e9 au t\u00e9l\u00e9chargement.');
      return;
    }
    glyphmillDownload(name, bytes);
    glyphmillSay('\u00ab\u00a0' + name + '\u00a0\u00bb (' + dosName +
                 ') enregistr\u00e9 et propos\u00e9 au t\u00e9l\u00e9chargement.' + kept);
  }).catch(() => {});

// The program is about to read a directory; it waits for this, which never
// fails: storage that stops answering leaves the directory as it was.
Module.glyphmillRefreshDirectory = () =>
  glyphmillDrive.db ? glyphmillDriveTask(glyphmillRefresh).catch(() => {}) : Promise.resolve();

// Resolves once every drive operation asked for so far is done (for the
// tests).
Module.glyphmillDriveSettled = () => glyphmillDriveTask(() => {});

function glyphmillDeleteFile(path) {
  const name = glyphmillBaseName(path);
  if (!window.confirm('Supprimer \u00ab\u00a0' + name + '\u00a0\u00bb ?')) return;
  glyphmillDriveTask(async () => {
    await glyphmillStoreDelete(path);
    glyphmillUnmirror(path);
    glyphmillTellOtherTabs();
    await glyphmillRefresh();
    glyphmillSay('\u00ab\u00a0' + name + '\u00a0\u00bb supprim\u00e9 du lecteur C:.');
  }).catch(() => glyphmillSay('Suppression impossible : le stockage du navigateur ne r\u00e9pond plus.'));
}

function glyphmillDownloadFile(path) {
  glyphmillDriveTask(async () => {
    const record = await glyphmillStoreRead(path);
    if (!record) return;
    glyphmillDownload(glyphmillBaseName(path), record.bytes);
    glyphmillSay('\u00ab\u00a0' + glyphmillBaseName(path) + '\u00a0\u00bb propos\u00e9 au t\u00e9l\u00e9chargement.');
  }).catch(() => glyphmillSay('T\u00e9l\u00e9chargement impossible : le stockage du navigateur ne r\u00e9pond plus.'));
}

// --- The drive panel ---

function glyphmillSize(bytes) {
  return bytes < 1024 ? bytes + ' o' : Math.round(bytes / 1024) + ' Ko';
}

function glyphmillShowDrive(listed) {
  const drive = glyphmillDrive;
  listed = listed.slice().sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  const shown = JSON.stringify(listed.map(entry => [entry.path, entry.stamp, entry.linked]));
  if (shown === drive.shown) return;
  drive.shown = shown;
  const list = document.getElementById('drive-files');
  list.textContent = '';
  for (const entry of listed) {
    const item = document.createElement('li');
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = entry.path;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = glyphmillSize(entry.size) + (entry.linked ? ', li\u00e9 \u00e0 votre fichier' : '');
    const download = document.createElement('button');
    download.type = 'button';
    download.textContent = 'T\u00e9l\u00e9charger';
    download.setAttribute('aria-label', 'T\u00e9l\u00e9charger ' + entry.path);
    download.addEventListener('click', () => glyphmillDownloadFile(entry.path));
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = 'Supprimer';
    remove.setAttribute('aria-label', 'Supprimer ' + entry.path);
    remove.addEventListener('click', () => glyphmillDeleteFile(entry.path));
    item.append(name, ' ', size, ' ', download, ' ', remove);
    list.appendChild(item);
  }
  document.getElementById('drive-empty').hidden = listed.length > 0;
}

// --- The user's own files ---

async function glyphmillOpenUserFile() {
  let handles;
  try {
    handles = await window.showOpenFilePicker({
      multiple: false,
      types: [{ description: 'Fontes HP48', accept: { 'application/octet-stream': ['.fnt'] } }],
    });
  } catch (error) {
    if (error.name !== 'AbortError') glyphmillSay('Ouverture impossible : ' + error.message);
    return;
  }
  let file;
  try {
    file = await handles[0].getFile();
  } catch (error) {
    glyphmillSay('Ouverture impossible : ' + error.message);
    return;
  }
  await glyphmillImport([file], handles[0]);
}

function glyphmillListenToFiles() {
  const page = glyphmillPage;
  page.importInput.addEventListener('change', () => {
    glyphmillImport(page.importInput.files).finally(() => {
      page.importInput.value = '';
      page.canvas.focus({ preventScroll: true });
    });
  });
  document.addEventListener('dragover', event => {
    event.preventDefault();
    event.dataTransfer.dropEffect = page.started && !page.ended ? 'copy' : 'none';
  });
  document.addEventListener('drop', event => {
    event.preventDefault();
    glyphmillImport(event.dataTransfer.files);
  });
  if (typeof window.showOpenFilePicker === 'function') {
    page.openButton.hidden = false;
    page.openButton.addEventListener('click', () => {
      glyphmillOpenUserFile().finally(() => page.canvas.focus({ preventScroll: true }));
    });
  }
}
glyphmillListenToFiles();
