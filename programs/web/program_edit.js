// programs/web/program_edit.js - the drive panel's operations on a font of
// drive C:, on the program's side: the glyph operations of glyphmill-font
// edit, run by the program's own code (programs/web/web_edit.cpp) on what
// the page's form gives (programs/web/edit.js): each operation checked by the
// program's parser as it is added, then the chain run on the font chosen,
// and the new file written beside it (asking first when the name is taken)
// as the editor saves a font: the 8/2048 binary object.
//
// The messages of the page: { kind: 'editCheck', id, words },
// { kind: 'editApply', source, given, codes, added }. To the page:
// { kind: 'editChecked', id, ok }, 'say'.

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

// Whether the words are operations that the program's parser takes.
function glyphmillEditCheck(words) {
  if (!runtimeInitialized || ABORT) return false;
  _WebEditBegin();
  for (const word of words) glyphmillGiveText(glyphmillPieceWord, word);
  return _WebEditCheck() === 0;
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

// The operations of the list, in order (each { words, fromFont }, fromFont
// the drive path of --copy-from's font), on the font of drive C: at source,
// on the codes given (all when empty): the new file beside it under the name
// given.
function glyphmillEditApply(source, given, codes, added) {
  if (!runtimeInitialized || ABORT) return Promise.resolve();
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
    const place = await glyphmillMayPut(directory, name);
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
                 what + '.' + glyphmillRenamedText(given, name) + glyphmillLostText(lost) +
                 (put.kept ? '' : ' Le navigateur n\u2019a pas pu le garder.'));
  }).catch(() => glyphmillSay('\u00c9criture impossible : le stockage du navigateur ne r\u00e9pond plus.'));
}

self.addEventListener('message', event => {
  const message = event.data;
  if (message.kind === 'editCheck') {
    postMessage({ kind: 'editChecked', id: message.id, ok: glyphmillEditCheck(message.words) });
  } else if (message.kind === 'editApply') {
    glyphmillEditApply(message.source, message.given, message.codes, message.added);
  }
});
