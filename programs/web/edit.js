// programs/web/edit.js - the drive panel's operations on a font of drive C::
// the glyph operations of glyphmill-font edit, run by the program's own code
// (programs/web/web_edit.cpp). The user picks a font of the drive, adds
// operations one at a time (each checked by the program's parser as it is
// added), may name the codes they work on, and names the new file, which is
// written beside the font (asking first when the name is taken) as the
// editor saves a font: the 8/2048 binary object.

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

// What web_edit.cpp takes, one piece at a time (its PieceKind).
const glyphmillPieceFont = 0;
const glyphmillPieceSource = 1;
const glyphmillPieceCodes = 2;
const glyphmillPieceWord = 3;

function glyphmillGiveBytes(kind, bytes) {
  const at = _WebEditPiece(bytes.length);
  if (!at) return -1;
  HEAPU8.set(bytes, at);
  return _WebEditTake(kind);
}

function glyphmillGiveText(kind, text) {
  const size = lengthBytesUTF8(text);
  const at = _WebEditPiece(size);
  if (!at) return -1;
  stringToUTF8(text, at, size + 1);
  return _WebEditTake(kind);
}

function glyphmillQuoted(name) {
  return '\u00ab\u00a0' + name + '\u00a0\u00bb';
}

// Why web_edit.cpp did not take a font (its Taken).
function glyphmillFontRefused(path, taken) {
  return taken === 2 ? glyphmillQuoted(path) + ' : format de fonte inconnu.'
                     : glyphmillQuoted(path) + ' n\u2019est pas une fonte que l\u2019\u00e9diteur lit.';
}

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
function glyphmillEditAdd() {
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
  _WebEditBegin();
  for (const word of words) glyphmillGiveText(glyphmillPieceWord, word);
  if (_WebEditCheck() !== 0) {
    glyphmillSay('Op\u00e9ration refus\u00e9e : ' + operation.label.toLowerCase() + ' ' + glyphmillQuoted(value) +
                 ' (' + operation.takes + ').');
    return;
  }
  edit.added.push({ label: operation.label, words, fromFont: operation.fromFont ? edit.from.value : undefined });
  glyphmillShowAdded();
  glyphmillSay('Op\u00e9ration ajout\u00e9e : ' + words.join(' ') + '.');
}

// "12 points ... : 0 : 8, 65-66 : 1 chacun, 67 : 2": a run of codes that
// lost as many written once.
function glyphmillLostText(lost) {
  let total = 0;
  const runs = [];
  for (let code = 0; code < 256; code++) {
    if (lost[code] === 0) continue;
    let last = code;
    while (last + 1 < 256 && lost[last + 1] === lost[code]) last++;
    total += lost[code] * (last - code + 1);
    runs.push((last > code ? code + '-' + last : String(code)) + '\u00a0: ' + lost[code] + (last > code ? ' chacun' : ''));
    code = last;
  }
  if (total === 0) return '';
  return ' ' + total + (total === 1 ? ' point allum\u00e9 pouss\u00e9 hors de sa case est perdu'
                                    : ' points allum\u00e9s pouss\u00e9s hors de leur case sont perdus') +
         ' (code\u00a0: points) : ' + runs.join(', ') + '.';
}

// The operations of the list, in order, on the font chosen: the new file
// beside it under the name given.
function glyphmillEditApply() {
  const page = glyphmillPage;
  const edit = glyphmillEdit;
  if (!page.started || page.ended) return Promise.resolve();
  const source = edit.font.value;
  const given = edit.name.value.trim();
  const codes = edit.codes.value.trim();
  const added = edit.added.slice();
  if (!source) {
    glyphmillSay('Aucune fonte sur le lecteur C: : importez-en une.');
    return Promise.resolve();
  }
  if (!given) {
    glyphmillSay('Donnez un nom au nouveau fichier.');
    return Promise.resolve();
  }
  return glyphmillDriveTask(async () => {
    await glyphmillRefresh();
    // Every font read first, then the program's calls in one go.
    const fonts = [];
    for (const path of [source, ...added.filter(operation => operation.fromFont).map(operation => operation.fromFont)]) {
      const record = await glyphmillStoreRead(path);
      if (!record) {
        glyphmillSay(glyphmillQuoted(path) + ' n\u2019est plus sur le lecteur C:.');
        return;
      }
      fonts.push({ path, bytes: record.bytes });
    }
    _WebEditBegin();
    let taken = glyphmillGiveBytes(glyphmillPieceFont, fonts[0].bytes);
    if (taken !== 0) {
      glyphmillSay(glyphmillFontRefused(source, taken));
      return;
    }
    if (codes !== '' && glyphmillGiveText(glyphmillPieceCodes, codes) !== 0) {
      glyphmillSay('Codes refus\u00e9s : ' + glyphmillQuoted(codes) + ' (des codes de 0 \u00e0 255 et des plages ' +
                   'comme 32-126, s\u00e9par\u00e9s par des virgules).');
      return;
    }
    let next = 1;
    for (const operation of added) {
      for (const word of operation.words) glyphmillGiveText(glyphmillPieceWord, word);
      if (!operation.fromFont) continue;
      taken = glyphmillGiveBytes(glyphmillPieceSource, fonts[next].bytes);
      if (taken !== 0) {
        glyphmillSay(glyphmillFontRefused(fonts[next].path, taken));
        return;
      }
      next++;
    }
    if (_WebEditRun() !== 0) {
      glyphmillSay('Op\u00e9rations refus\u00e9es : ' + UTF8ToString(_WebEditMessage()));
      return;
    }
    const at = _WebEditResult();
    const bytes = HEAPU8.slice(at, at + _WebEditResultSize());
    const lost = Array.from(new Int32Array(HEAPU8.buffer, _WebEditLost(), 256));

    const slash = source.lastIndexOf('/');
    const directory = glyphmillDrive.root + (slash < 0 ? '' : '/' + source.slice(0, slash));
    const name = glyphmillFileName(given);
    const place = glyphmillMayPut(directory, name);
    if (place.refused === 'directory') {
      glyphmillSay('\u00c9criture impossible : ' + glyphmillQuoted(place.there) + ' est un r\u00e9pertoire.');
      return;
    }
    if (place.refused === 'kept') {
      glyphmillSay('Rien d\u2019\u00e9crit : le fichier d\u00e9j\u00e0 l\u00e0 est gard\u00e9.');
      return;
    }
    const put = await glyphmillPutFile(directory, name, place.there, bytes, null);
    glyphmillTellOtherTabs();
    await glyphmillRefresh();
    if (!put.mirrored) {
      glyphmillSay('\u00c9criture impossible : ' + glyphmillQuoted(name) + '.');
      return;
    }
    const what = added.length === 0 ? 'une copie de ' + glyphmillQuoted(source)
                 : (added.length === 1 ? '1 op\u00e9ration' : added.length + ' op\u00e9rations') + ' sur ' +
                   glyphmillQuoted(source);
    glyphmillSay(glyphmillQuoted(glyphmillDrivePath(directory + '/' + name)) + ' \u00e9crit sur le lecteur C: : ' +
                 what + '.' + glyphmillLostText(lost) +
                 (put.kept ? '' : ' Le navigateur n\u2019a pas pu le garder.'));
  }).catch(() => glyphmillSay('\u00c9criture impossible : le stockage du navigateur ne r\u00e9pond plus.'));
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
