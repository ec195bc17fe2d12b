// programs/web/program_drive.js - files in and out of drive C:, on the
// program's side: the imports that the page hands over, the program's saves
// kept and offered as downloads (or written back to the user's own file),
// the panel's deletions and downloads, and the placing of a new file that
// the panel's operations also use (programs/web/program_edit.js). Each runs
// as one drive operation (host/web/store.js, host/web/mirror.js). What the
// page must do itself (ask the user, download, write the user's file) it is
// asked to, and answers (programs/web/import.js).
//
// The messages of the page: { kind: 'import', files, handle },
// { kind: 'delete', path }, { kind: 'download', path }, { kind: 'read', id,
// path }, { kind: 'answer', id, value }. To the page: { kind: 'ask', id,
// text }, { kind: 'writeBack', id, handle, bytes }, { kind: 'offer', name,
// bytes }, { kind: 'fileRead', id, bytes }, 'listed', 'say'.

const glyphmillRequests = {
  count: 0,
  waiting: new Map(),  // id -> resolve of a request to the page
};

// Asks the page to do something for the program; resolves to its answer.
function glyphmillAskPage(message, transfer) {
  const requests = glyphmillRequests;
  return new Promise(resolve => {
    const id = ++requests.count;
    requests.waiting.set(id, resolve);
    postMessage(Object.assign({ id }, message), transfer || []);
  });
}

// The user's answer to a question (window.confirm, on the page).
function glyphmillConfirm(text) {
  return glyphmillAskPage({ kind: 'ask', text });
}

function glyphmillBaseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

// The page offers the bytes as a download under the name.
function glyphmillOffer(name, bytes) {
  const copy = bytes.slice();
  postMessage({ kind: 'offer', name, bytes: copy }, [copy.buffer]);
}

// A name of its own in a directory, which the open dialog shows: no slash,
// no NUL, no "." or ".."; and no dot in front, since the drive shows such a
// name as hidden, and the open dialog leaves hidden files out.
function glyphmillFileName(given) {
  const name = given.replace(/[\/\0]/g, '_').replace(/^\.+/, '');
  return name === '' ? '_' : name;
}

// What the status line adds when a file was given a name of its own
// (glyphmillFileName) for the one it came with.
function glyphmillRenamedText(given, name) {
  if (given === name) return '';
  return ' \u00ab\u00a0' + given + '\u00a0\u00bb y est \u00ab\u00a0' + name + '\u00a0\u00bb' +
         (/^\./.test(given) ? ' : \u00ab\u00a0Charger\u00a0\u00bb ne montre pas les noms qui commencent par un point.'
                            : '.');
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

// Whether a file may go into the host directory under this name: resolves
// to { there } with the entry of that name but for case that it replaces
// (undefined for none) once the user has said so, or { refused } when it may
// not: 'directory' when a directory has the name, 'kept' when the user keeps
// the file that is there.
async function glyphmillMayPut(directory, name) {
  const there = glyphmillSameName(directory, name);
  if (there === undefined) return { there };
  if (FS.isDir(FS.stat(directory + '/' + there).mode)) return { there, refused: 'directory' };
  if (!(await glyphmillConfirm('Remplacer \u00ab\u00a0' + there + '\u00a0\u00bb ?'))) return { there, refused: 'kept' };
  return { there };
}

// Puts the bytes on the drive as the host directory's name, in place of
// there (see glyphmillMayPut), within a drive task: into the store, then
// into the program's copy. { kept, mirrored }: kept is false when the store
// failed (the file is then in the program's copy alone), mirrored false when
// the program's copy could not take it. A store that fails to take out the
// file replaced throws.
async function glyphmillPutFile(directory, name, there, bytes, handle) {
  const path = glyphmillDrivePath(directory + '/' + name);
  if (there !== undefined && there !== name) {
    const old = glyphmillDrivePath(directory + '/' + there);
    await glyphmillStoreDelete(old);
    glyphmillUnmirror(old);
  }
  let record = { stamp: null };
  let kept = true;
  try {
    record = await glyphmillStoreWrite(path, bytes, handle || null);
  } catch (error) {
    kept = false;
  }
  try {
    glyphmillMirror(path, bytes, record.stamp);
  } catch (error) {
    return { kept, mirrored: false };
  }
  return { kept, mirrored: true };
}

// Copies the files into the current directory of drive C:, under their own
// names (the program shows them by their DOS short names; a name that the
// open dialog would hide takes one it shows, and the status line says so).
// A name already there is replaced only if the user says so. A handle links
// the file to the user's own (File System Access): saves then write it
// back. A file that cannot come in ends the import there; what came in
// before it stays, and the other tabs and the panel hear of it all the same.
function glyphmillImport(files, handle) {
  if (!runtimeInitialized || ABORT || !files || files.length === 0) return Promise.resolve();
  return glyphmillDriveTask(async () => {
    await glyphmillRefresh();
    const directory = UTF8ToString(_WebCurrentHostDirectory()).replace(/\/$/, '');
    const dosDirectory = UTF8ToString(_WebCurrentDosDirectory());
    let count = 0;
    let refused = 0;
    let lost = false;
    let failed = '';
    let renamed = '';
    for (const file of Array.from(files)) {
      const name = glyphmillFileName(file.name);
      const place = await glyphmillMayPut(directory, name);
      if (place.refused === 'directory') {
        failed = 'Import impossible : \u00ab\u00a0' + place.there + '\u00a0\u00bb est un r\u00e9pertoire.';
        break;
      }
      if (place.refused === 'kept') {
        refused++;
        continue;
      }
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        failed = 'Import impossible : ' + file.name;
        break;
      }
      const put = await glyphmillPutFile(directory, name, place.there, bytes, handle);
      if (!put.kept) lost = true;
      if (!put.mirrored) {
        failed = 'Import impossible : ' + file.name;
        break;
      }
      count++;
      renamed += glyphmillRenamedText(file.name, name);
    }
    glyphmillTellOtherTabs();
    await glyphmillRefresh();
    if (failed) {
      glyphmillSay(failed);
    } else if (handle && count === 1) {
      glyphmillSay('\u00ab\u00a0' + files[0].name + '\u00a0\u00bb ouvert dans ' + dosDirectory +
                   ' : \u00ab\u00a0Charger\u00a0\u00bb le lit, \u00ab\u00a0Sauver\u00a0\u00bb sous ce nom ' +
                   'l\u2019\u00e9crit dans votre fichier.' + renamed);
    } else if (count === 0) {
      glyphmillSay(refused === 1 ? 'Rien d\u2019import\u00e9 : le fichier d\u00e9j\u00e0 l\u00e0 est gard\u00e9.'
                                 : 'Rien d\u2019import\u00e9.');
    } else {
      glyphmillSay((count === 1 ? '1 fichier import\u00e9 dans ' : count + ' fichiers import\u00e9s dans ') +
                   dosDirectory + '.' + renamed + (lost ? ' Le navigateur n\u2019a pas pu le garder.' : ''));
    }
  }).catch(() => glyphmillSay('Import impossible : le stockage du navigateur ne r\u00e9pond plus.'));
}

// A save has completed (host/web/web_backend.cpp): the file goes into the
// store, then to the user's own file it came from, or out as a download
// under the name the user gave it. The program waits for this; it never
// fails.
Module.glyphmillFileSaved = (hostPath, dosName) =>
  glyphmillDriveTask(async () => {
    const name = glyphmillBaseName(hostPath);
    const { record, bytes } = await glyphmillKeepSaved(hostPath);
    try {
      glyphmillDriveListed(await glyphmillStoreList());
    } catch (error) {
      // the panel shows what it showed
    }
    const kept = record ? '' : ' Le navigateur n\u2019a pas pu le garder.';
    if (record && record.handle) {
      const copy = bytes.slice();
      if (await glyphmillAskPage({ kind: 'writeBack', handle: record.handle, bytes: copy }, [copy.buffer])) {
        glyphmillSay('\u00ab\u00a0' + name + '\u00a0\u00bb enregistr\u00e9 et \u00e9crit dans votre fichier.');
        return;
      }
      glyphmillOffer(name, bytes);
      glyphmillSay('Votre fichier ne peut pas \u00eatre \u00e9crit : \u00ab\u00a0' + name +
                   '\u00a0\u00bb est propos\u00e9 au t\u00e9l\u00e9chargement.');
      return;
    }
    glyphmillOffer(name, bytes);
    glyphmillSay('\u00ab\u00a0' + name + '\u00a0\u00bb (' + dosName +
                 ') enregistr\u00e9 et propos\u00e9 au t\u00e9l\u00e9chargement.' + kept);
  }).catch(() => {});

function glyphmillDeleteFile(path) {
  const name = glyphmillBaseName(path);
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
    glyphmillOffer(glyphmillBaseName(path), record.bytes);
    glyphmillSay('\u00ab\u00a0' + glyphmillBaseName(path) + '\u00a0\u00bb propos\u00e9 au t\u00e9l\u00e9chargement.');
  }).catch(() => glyphmillSay('T\u00e9l\u00e9chargement impossible : le stockage du navigateur ne r\u00e9pond plus.'));
}

// A file's bytes for the page's own use (the calculator link sends them),
// or null when the drive no longer holds it or cannot be read.
function glyphmillReadFile(id, path) {
  glyphmillDriveTask(() => glyphmillStoreRead(path))
    .then(record => {
      const bytes = record ? record.bytes.slice() : null;
      postMessage({ kind: 'fileRead', id, bytes }, bytes ? [bytes.buffer] : []);
    })
    .catch(() => postMessage({ kind: 'fileRead', id, bytes: null }));
}

// The drive's files, for the page's panel, after each update of the drive.
Module.glyphmillDriveListed = listed => postMessage({ kind: 'listed', listed });

self.addEventListener('message', event => {
  const message = event.data;
  switch (message.kind) {
    case 'import':
      glyphmillImport(message.files, message.handle);
      break;
    case 'delete':
      glyphmillDeleteFile(message.path);
      break;
    case 'download':
      glyphmillDownloadFile(message.path);
      break;
    case 'read':
      glyphmillReadFile(message.id, message.path);
      break;
    case 'answer': {
      const resolve = glyphmillRequests.waiting.get(message.id);
      glyphmillRequests.waiting.delete(message.id);
      if (resolve) resolve(message.value);
      break;
    }
  }
});
