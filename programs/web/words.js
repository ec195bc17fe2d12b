// programs/web/words.js - the page's words that both its sides say: the
// page's own thread (the calculator link, programs/web/calculator.js) and
// the program's worker (the operations on a font, programs/web/program_edit.js).

// A name as French quotes it.
function glyphmillQuoted(name) {
  return '\u00ab\u00a0' + name + '\u00a0\u00bb';
}

// Why a font was not taken: 2, its format is unknown; otherwise it is not a
// font that the editor reads (web_edit.cpp's Taken, web_link.cpp's Prepared).
function glyphmillFontRefused(path, taken) {
  return taken === 2 ? glyphmillQuoted(path) + ' : format de fonte inconnu.'
                     : glyphmillQuoted(path) + ' n\u2019est pas une fonte que l\u2019\u00e9diteur lit.';
}
