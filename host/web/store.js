// host/web/store.js - where drive C: is kept in the browser, as the
// program's worker reaches it: each file one record of an IndexedDB
// database, keyed by its path under the drive, written alone when it is
// saved or imported. Where the browser keeps nothing, the drive lives in
// memory for as long as the program. Drive operations run one at a time, in
// order (glyphmillDriveTask). The program's copy of the drive is
// host/web/mirror.js.

const glyphmillDrive = {
  root: '/glyphmill',  // the directory that is drive C: (programs/web/web_main.cpp)
  db: null,  // the database, or null: the drive then lives in memory
  memory: new Map(),  // path -> { path, bytes, stamp, handle } while it does
  channel: null,  // tells the other tabs of a change (host/web/mirror.js)
  queue: Promise.resolve(),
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

// --- Opening the store ---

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

// The path under the drive of a host path in it ("FONTES/console.fnt").
function glyphmillDrivePath(hostPath) {
  return hostPath.slice(glyphmillDrive.root.length).replace(/^\/+/, '');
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

// Opens the database, taking over an earlier page's drive once; true when
// the browser keeps the drive, false when it lives in memory.
async function glyphmillOpenStore() {
  const drive = glyphmillDrive;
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
    return true;
  } catch (error) {
    glyphmillStoreInMemory();
    return false;
  }
}

// The drive lives in memory from here on.
function glyphmillStoreInMemory() {
  const drive = glyphmillDrive;
  if (drive.db) drive.db.close();
  drive.db = null;
}
