// programs/web/edit.js - the drive panel's operations on a font of drive C::
// the form, on the page. The user picks a font of the drive, adds
// operations one at a time (each checked by the program's parser as it is
// added), may name the codes they work on, and names the new file; the
// program's side runs them (programs/web/program_edit.js) and writes the
// new file beside the font.

// The operations offered, in the converter's order: the label, the words of
// the command line before the value, the value's first proposal and what it
// may be (none for an operation without a value); fromFont: --copy-from,
// whose font is chosen among the drive's.
const glyphmillOperations = [
  { label: 'Miroir gauche-droite', words: ['--flip', 'h'] },
  { label: 'Miroir haut-bas', words: ['--flip', 'v'] },
  { label: 'Rotation horaire', words: ['--rotate'], value: '90', takes: '90, 180 ou 270 degr\u00e9s' },
  { label: 'Inversion', words: ['--invert'] },
  { label: 'D\u00e9calage', words: ['--shift'], value: '1,0',
    takes: 'DX,DY : points vers la droite et vers le bas, de -8 \u00e0 8 ; ce qui sort de la case est perdu' },
  { label: 'D\u00e9calages circulaires', words: ['--wrap'] },
  { label: 'Gras', words: ['--bold'] },
  { label: 'Italique', words: ['--italic'] },
  { label: 'Contour', words: ['--outline'] },
  { label: 'Soulignement', words: ['--underline'], value: '8', takes: 'une ligne, de 1 en haut \u00e0 8 en bas' },
  { label: 'Effacement', words: ['--clear'] },
  { label: 'Copie de codes', words: ['--copy'], value: '65-90:97',
    takes: 'DE:VERS : un code ou une plage de codes, puis le premier code o\u00f9 ils vont, jusqu\u2019\u00e0 255' },
  { label: 'Copie d\u2019une autre fonte', words: ['--copy-from'], fromFont: true, value: '65-90:65',
    takes: 'DE:VERS : un code ou une plage de codes de l\u2019autre fonte, puis le premier code o\u00f9 ils vont' },
  { label: '\u00c9change de codes', words: ['--swap'], value: '65-90:97',
    takes: 'DE:VERS : deux plages de codes de m\u00eame longueur qui ne se chevauchent pas' },
];

const glyphmillEdit = {
  form: document.getElementById('edit'),
  font: document.getElementById('edit-font'),
  operation: document.getElementById('edit-operation'),
  fromLine: document.getElementById('edit-from-line'),
  from: document.getElementById('edit-from'),
  valueLine: document.getElementById('edit-value-line'),
  value: document.getElementById('edit-value'),
  takes: document.getElementById('edit-takes'),
  add: document.getElementById('edit-add'),
  list: document.getElementById('edit-list'),
  codes: document.getElementById('edit-codes'),
  name: document.getElementById('edit-name'),
  apply: document.getElementById('edit-apply'),
  added: [],  // { label, words, fromFont }: the operations in order; fromFont: --copy-from's drive path
};

// The drive's files, as the panel lists them, in both lists of fonts; what
// was chosen stays chosen while it is there.
function glyphmillEditFonts(listed) {
  for (const select of [glyphmillEdit.font, glyphmillEdit.from]) {
    const chosen = select.value;
    select.textContent = '';
    for (const entry of listed) {
      const option = document.createElement('option');
      option.value = option.textContent = entry.path;
      select.appendChild(option);
    }
    if (listed.some(entry => entry.path === chosen)) select.value = chosen;
  }
}

function glyphmillEditChosen() {
  const edit = glyphmillEdit;
  const operation = glyphmillOperations[Number(edit.operation.value)];
  edit.fromLine.hidden = !operation.fromFont;
  edit.valueLine.hidden = operation.value === undefined;
  edit.value.value = operation.value || '';
  edit.takes.textContent = operation.takes || '';
}

function glyphmillShowAdded() {
  const edit = glyphmillEdit;
  edit.list.textContent = '';
  edit.added.forEach((operation, index) => {
    const item = document.createElement('li');
    const words = document.createElement('code');
    words.textContent = operation.words.join(' ');
    const remove = document.createElement('button');
    remove.type = 'button';
    remove.textContent = 'Retirer';
    remove.setAttribute('aria-label', 'Retirer ' + operation.label);
    remove.addEventListener('click', () => {
      edit.added.splice(index, 1);
      glyphmillShowAdded();
    });
    item.append(operation.label + ' ', words, ' ', remove);
    edit.list.appendChild(item);
  });
}

// The operation chosen, with its value, checked by the program's parser and
// added at the end of the list.
async function glyphmillEditAdd() {
  const page = glyphmillPage;
  const edit = glyphmillEdit;
  if (!page.started || page.ended) return;
  const operation = glyphmillOperations[Number(edit.operation.value)];
  const words = operation.words.slice();
  const value = edit.value.value.trim();
  if (operation.fromFont) {
    if (!edit.from.value) {
      glyphmillSay('Aucune fonte sur le lecteur C: o\u00f9 copier.');
      return;
    }
    words.push(edit.from.value);
  }
  if (operation.value !== undefined) words.push(value);
  const fromFont = operation.fromFont ? edit.from.value : undefined;
  if (!(await glyphmillAskProgram({ kind: 'editCheck', words }))) {
    glyphmillSay('Op\u00e9ration refus\u00e9e : ' + operation.label.toLowerCase() + ' \u00ab\u00a0' + value +
                 '\u00a0\u00bb (' + operation.takes + ').');
    return;
  }
  edit.added.push({ label: operation.label, words, fromFont });
  glyphmillShowAdded();
  glyphmillSay('Op\u00e9ration ajout\u00e9e : ' + words.join(' ') + '.');
}

// The operations of the list, in order, on the font chosen: the program
// writes the new file beside it under the name given.
function glyphmillEditApply() {
  const page = glyphmillPage;
  const edit = glyphmillEdit;
  if (!page.started || page.ended) return;
  glyphmillToProgram({
    kind: 'editApply',
    source: edit.font.value,
    given: edit.name.value.trim(),
    codes: edit.codes.value.trim(),
    added: edit.added.map(operation => ({ words: operation.words, fromFont: operation.fromFont })),
  });
}

// The buttons work while the program runs.
function glyphmillEditEnabled(enabled) {
  glyphmillEdit.add.disabled = !enabled;
  glyphmillEdit.apply.disabled = !enabled;
}

function glyphmillListenToEdits() {
  const edit = glyphmillEdit;
  glyphmillOperations.forEach((operation, index) => {
    const option = document.createElement('option');
    option.value = String(index);
    option.textContent = operation.label;
    edit.operation.appendChild(option);
  });
  edit.operation.addEventListener('change', glyphmillEditChosen);
  edit.add.addEventListener('click', glyphmillEditAdd);
  edit.form.addEventListener('submit', event => {
    event.preventDefault();
    glyphmillEditApply();
  });
  glyphmillEditChosen();
}
glyphmillListenToEdits();
