// programs/web/panel.js - the drive panel: every file of drive C:, one row
// a file, in the order people read names (the user's language's rules, case
// aside, the numbers in a name in their order), with its size, whether it
// is linked to the user's own file, and buttons to download or delete it
// (the program's side does both: programs/web/program_drive.js); the same
// files are the fonts its operations offer (programs/web/edit.js) and those it
// sends to the calculator (programs/web/calculator.js). Redrawn only when
// what it shows changes; the program's side tells it after each update of
// the drive.

const glyphmillPanel = {
  shown: '',  // what the panel shows, to redraw it only when that changes
  order: new Intl.Collator(undefined, { numeric: true, sensitivity: 'base' }),
};

function glyphmillSize(bytes) {
  return bytes < 1024 ? bytes + ' o' : Math.round(bytes / 1024) + ' Ko';
}

// The order of two names in the panel; names equal to the reader (but for
// case) keep an order of their own.
function glyphmillNameOrder(a, b) {
  return glyphmillPanel.order.compare(a, b) || (a < b ? -1 : a > b ? 1 : 0);
}

function glyphmillPanelButton(label, path, action) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.setAttribute('aria-label', label + ' ' + path);
  button.addEventListener('click', action);
  return button;
}

function glyphmillAskToDelete(path) {
  const name = path.slice(path.lastIndexOf('/') + 1);
  if (!window.confirm('Supprimer \u00ab\u00a0' + name + '\u00a0\u00bb ?')) return;
  glyphmillToProgram({ kind: 'delete', path });
}

function glyphmillShowDrive(listed) {
  const panel = glyphmillPanel;
  listed = listed.slice().sort((a, b) => glyphmillNameOrder(a.path, b.path));
  const shown = JSON.stringify(listed.map(entry => [entry.path, entry.stamp, entry.linked]));
  if (shown === panel.shown) return;
  panel.shown = shown;
  const list = document.getElementById('drive-files');
  list.textContent = '';
  for (const entry of listed) {
    const item = document.createElement('li');
    const about = document.createElement('span');
    about.className = 'about';
    const name = document.createElement('span');
    name.className = 'name';
    name.textContent = entry.path;
    const size = document.createElement('span');
    size.className = 'size';
    size.textContent = glyphmillSize(entry.size) + (entry.linked ? ', li\u00e9 \u00e0 votre fichier' : '');
    about.append(name, ' ', size);
    // The file's buttons stay together, beside its name where there is room
    // for both, under it otherwise.
    const actions = document.createElement('span');
    actions.className = 'actions';
    actions.append(glyphmillPanelButton('T\u00e9l\u00e9charger', entry.path,
                                        () => glyphmillToProgram({ kind: 'download', path: entry.path })),
                   glyphmillPanelButton('Supprimer', entry.path, () => glyphmillAskToDelete(entry.path)));
    item.append(about, ' ', actions);
    list.appendChild(item);
  }
  document.getElementById('drive-empty').hidden = listed.length > 0;
  glyphmillEditFonts(listed);
  glyphmillCalculatorFonts(listed);
}
