// programs/web/panel.js - the drive panel: every file of drive C:, with its
// size, whether it is linked to the user's own file, and buttons to download
// or delete it (programs/web/import.js); the same files are the fonts its
// operations offer (programs/web/edit.js) and those it sends to the
// calculator (programs/web/calculator.js). Redrawn only when what it shows
// changes; the backend tells it after each update of the drive
// (Module.glyphmillDriveListed).

const glyphmillPanel = {
  shown: '',  // what the panel shows, to redraw it only when that changes
};

function glyphmillSize(bytes) {
  return bytes < 1024 ? bytes + ' o' : Math.round(bytes / 1024) + ' Ko';
}

function glyphmillShowDrive(listed) {
  const panel = glyphmillPanel;
  listed = listed.slice().sort((a, b) => (a.path < b.path ? -1 : a.path > b.path ? 1 : 0));
  const shown = JSON.stringify(listed.map(entry => [entry.path, entry.stamp, entry.linked]));
  if (shown === panel.shown) return;
  panel.shown = shown;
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
  glyphmillEditFonts(listed);
  glyphmillCalculatorFonts(listed);
}
Module.glyphmillDriveListed = glyphmillShowDrive;
