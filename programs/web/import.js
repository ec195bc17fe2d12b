// programs/web/import.js - files in and out of drive C:: imports through the
// button or a drop on the page, the program's saves kept and offered as
// downloads (or written back to the user's own file, programs/web/
// user_files.js), the panel's deletions and downloads, and the placing of a
// new file that the panel's operations also use (programs/web/edit.js). Each
// runs as one drive operation (host/web/store.js, host/web/mirror.js).

function glyphmillBaseName(path) {
  return path.slice(path.lastIndexOf('/') + 1);
}

function glyphmillDownload(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// A name of its own in a directory: no slash, no NUL, no "." or "..".
function glyphmillFileName(given) {
  const name = given.replace(/[\/\0]/g, '_');
  return name === '' || name === '.' || name === '..' ? '_' + name : name;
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

// Whether a file may go into the host directory under this name:
// { there } with the entry of that name but for case that it replaces
// (undefined for none) once the user has said so, or { refused } when it may
// not: 'directory' when a directory has the name, 'kept' when the user keeps
// the file that is there.
function glyphmillMayPut(directory, name) {
  const there = glyphmillSameName(directory, name);
  if (there === undefined) return { there };
  if (FS.isDir(FS.stat(directory + '/' + there).mode)) return { there, refused: 'directory' };
  if (!window.confirm('Remplacer \u00ab\u00a0' + there + '\u00a0\u00bb ?')) return { there, refused: 'kept' };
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
// names (the program shows them by their DOS short names). A name already
// there is replaced only if the user says so. A handle links the file to the
// user's own (File System Access): saves then write it back. A file that
// cannot come in ends the import there; what came in before it stays, and
// the other tabs and the panel hear of it all the same.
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
    let failed = '';
    for (const file of Array.from(files)) {
      const name = glyphmillFileName(file.name);
      const place = glyphmillMayPut(directory, name);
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
    }
    glyphmillTellOtherTabs();
    await glyphmillRefresh();
    if (failed) {
      glyphmillSay(failed);
    } else if (handle && count === 1) {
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

// A save has completed (host/web/web_backend.cpp): the file goes into the
// store, then to the user's own file it came from, or out as a download
// under the name the user gave it. The program waits for this; it never
// fails.
Module.glyphmillFileSaved = (hostPath, dosName) =>
  glyphmillDriveTask(async () => {
    const name = glyphmillBaseName(hostPath);
    const { record, bytes } = await glyphmillKeepSaved(hostPath);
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

function glyphmillListenToImports() {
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
}
glyphmillListenToImports();
