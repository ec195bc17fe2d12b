// programs/web/user_files.js - the user's own files, where the browser offers
// the File System Access API: "Ouvrir un fichier…" imports one
// (programs/web/import.js) linked to the file it came from, and a save of
// it is written back there, by the page (the program's side asks it to:
// only the page may ask the user for the permission to write).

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
  glyphmillImport([file], handles[0]);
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

function glyphmillListenToOpenButton() {
  const page = glyphmillPage;
  if (typeof window.showOpenFilePicker === 'function') {
    page.openButton.hidden = false;
    page.openButton.addEventListener('click', () => {
      glyphmillOpenUserFile().finally(() => glyphmillWindow.canvas.focus({ preventScroll: true }));
    });
  }
}
glyphmillListenToOpenButton();
