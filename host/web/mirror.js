// host/web/mirror.js - the program's copy of drive C:, in the program's
// worker: the directory /glyphmill of the program's file system, which the
// DOS layer reads and writes, filled from the store (host/web/store.js) when
// the program starts and brought up to date again in each DOS operation
// that reads a directory (host/web/web_files.cpp), so that a listing shows
// what another tab saved a moment ago. Other tabs hear of each change
// through a BroadcastChannel. After each update the page's side of the
// program hears what the drive holds (Module.glyphmillDriveListed, when it
// has it).

const glyphmillMirrored = new Map();  // path -> stamp of the copy in the program's file system

function glyphmillHostPath(path) {
  return glyphmillDrive.root + '/' + path;
}

function glyphmillMirror(path, bytes, stamp) {
  const hostPath = glyphmillHostPath(path);
  FS.mkdirTree(hostPath.slice(0, hostPath.lastIndexOf('/')));
  FS.writeFile(hostPath, bytes);
  glyphmillMirrored.set(path, stamp);
}

function glyphmillUnmirror(path) {
  try {
    FS.unlink(glyphmillHostPath(path));
  } catch (error) {
    // already gone
  }
  glyphmillMirrored.delete(path);
}

function glyphmillDriveListed(listed) {
  if (Module.glyphmillDriveListed) Module.glyphmillDriveListed(listed);
}

// Brings the program's copy up to date with the store: files written since
// (here or in another tab) copied in, files deleted since taken out. Files
// that the store never held (a save being written) stay as they are.
async function glyphmillRefresh() {
  const listed = await glyphmillStoreList();
  const present = new Set();
  for (const entry of listed) {
    present.add(entry.path);
    if (glyphmillMirrored.get(entry.path) === entry.stamp) continue;
    const record = await glyphmillStoreRead(entry.path);
    try {
      if (record) glyphmillMirror(record.path, record.bytes, record.stamp);
    } catch (error) {
      // a directory of that name: the file cannot show
    }
  }
  for (const path of Array.from(glyphmillMirrored.keys())) {
    if (!present.has(path)) glyphmillUnmirror(path);
  }
  glyphmillDriveListed(listed);
}

function glyphmillTellOtherTabs() {
  if (glyphmillDrive.channel) glyphmillDrive.channel.postMessage({ changed: true });
}

// Opens the store and fills the program's copy; resolves to true when the
// browser keeps the drive, false when it lives in memory.
async function glyphmillStartDrive() {
  const drive = glyphmillDrive;
  FS.mkdirTree(drive.root);
  let kept = await glyphmillOpenStore();
  if (kept) {
    try {
      await glyphmillRefresh();
    } catch (error) {
      glyphmillStoreInMemory();
      kept = false;
    }
  }
  if (!kept) await glyphmillRefresh();
  if (drive.db && typeof BroadcastChannel !== 'undefined') {
    drive.channel = new BroadcastChannel(glyphmillDatabase);
    drive.channel.onmessage = () => glyphmillDriveTask(glyphmillRefresh).catch(() => {});
  }
  return kept;
}

// Keeps a file that the program has saved (its host path) in the store and
// tells the other tabs; within a drive task. { record, bytes }: the record
// is null when the store failed.
async function glyphmillKeepSaved(hostPath) {
  const path = glyphmillDrivePath(hostPath);
  const bytes = FS.readFile(hostPath);
  let record = null;
  try {
    record = await glyphmillStoreWrite(path, bytes, undefined);
    glyphmillMirrored.set(path, record.stamp);
  } catch (error) {
    record = null;
  }
  glyphmillTellOtherTabs();
  return { record, bytes };
}

// A DOS operation is about to read a directory (host/web/web_files.cpp); the
// program waits for this, which never fails: storage that stops answering
// leaves the drive as it was.
Module.glyphmillRefreshDrive = () =>
  glyphmillDrive.db ? glyphmillDriveTask(glyphmillRefresh).catch(() => {}) : Promise.resolve();

// { kind: 'driveSettled', id } from the page: answered once every drive
// operation asked for so far is done (for the tests).
self.addEventListener('message', event => {
  if (event.data.kind !== 'driveSettled') return;
  glyphmillDriveTask(() => {}).finally(() => postMessage({ kind: 'driveSettled', id: event.data.id }));
});
