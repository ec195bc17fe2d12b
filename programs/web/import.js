// programs/web/import.js - files in and out of drive C:, on the page: the
// imports through the button or a drop on the page, handed to the program's
// side (programs/web/program_drive.js), which puts them on the drive; and
// what it asks the page to do: ask the user (window.confirm), offer a file
// as a download, write a save back to the user's own file
// (programs/web/user_files.js).

function glyphmillDownload(name, bytes) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

// Copies the files into the current directory of drive C:; a handle links
// the file to the user's own (File System Access).
function glyphmillImport(files, handle) {
  const page = glyphmillPage;
  if (!page.started || page.ended || !files || files.length === 0) return;
  glyphmillToProgram({ kind: 'import', files: Array.from(files), handle: handle || null });
}

// What the program's side asks of the page; each is answered.
async function glyphmillDoForProgram(message) {
  if (message.kind === 'ask') {
    glyphmillAnswer(message.id, window.confirm(message.text));
  } else if (message.kind === 'writeBack') {
    glyphmillAnswer(message.id, await glyphmillWriteBack(message.handle, message.bytes));
  } else if (message.kind === 'offer') {
    glyphmillDownload(message.name, message.bytes);
  }
}

function glyphmillListenToImports() {
  const page = glyphmillPage;
  page.importInput.addEventListener('change', () => {
    glyphmillImport(page.importInput.files);
    page.importInput.value = '';
    glyphmillWindow.canvas.focus({ preventScroll: true });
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
