// programs/web/calculator.js - the drive panel's way to the calculator: where
// the browser offers Web Serial, a font of drive C: sent to the calculator's
// Kermit server through the link's own engine, the C++ of glyphmill-font send
// compiled into the page as a module of its own (programs/web/web_link.cpp,
// GlyphmillLink). The port the user picks in the browser's chooser is that
// module's port table: what comes from the line is kept here and handed over
// as the engine reads it, each read waiting (through the module's ASYNCIFY)
// at most as long as the engine asks. The same rules for the name and the
// object, the same progress (bytes, packets, retries) and the same causes of
// failure as the command, in the page's words.

const glyphmillCalculator = {
  form: document.getElementById('calculator'),
  font: document.getElementById('calculator-font'),
  name: document.getElementById('calculator-name'),
  speed: document.getElementById('calculator-speed'),
  send: document.getElementById('calculator-send'),
  stop: document.getElementById('calculator-stop'),
  progress: document.getElementById('calculator-progress'),
  link: null,      // the link module, once loaded
  port: null,      // the port the user picked, kept for the next send
  reader: null,    // while a send runs: the port's reader and writer
  writer: null,
  received: [],    // what has come from the line and not been read (Uint8Arrays)
  waiting: null,   // the engine's read waiting for bytes: its resolve
  failed: '',      // the port's failure, in words
  stopAsked: false,
  sending: '',     // the variable's name while a send runs
};

// What WebLinkPrepare says (web_link.cpp's Prepared), a LinkFailure, a NameRefusal.
const glyphmillPrepared = { ok: 0, badName: 1, longName: 2, noFont: 3, oddWidth: 4 };
const glyphmillFailure = {
  none: 0, noAnswer: 1, wrongSpeed: 2, refused: 3, tooManyRetries: 4, protocol: 5, cancelled: 6, portFailed: 7,
};

function glyphmillPlural(count, one, many) {
  return count + '\u00a0' + (count <= 1 ? one : many);
}

// Why the module refused the name, in the page's words.
function glyphmillNameRefusal(name) {
  const link = glyphmillCalculator.link;
  const refusal = link._WebLinkNameRefusal();
  const character = link.UTF8ToString(link._WebLinkNameCharacter());
  const quoted = glyphmillQuoted(character);
  const why = refusal === 0
    ? 'il ne tient pas dans un paquet Kermit (' + link._WebLinkNameRoom() + ' caract\u00e8res, ceux des codes ' +
      '128 \u00e0 159 comptant double)'
    : [
      '',
      'ce n\u2019est pas du texte',
      'la calculatrice n\u2019a pas le caract\u00e8re ' + character,
      'il est vide',
      'il a plus de ' + link._WebLinkNameLimit() + ' caract\u00e8res',
      'il contient un caract\u00e8re de contr\u00f4le',
      'il contient une espace, qui y termine un nom',
      'il contient ' + quoted + ', un d\u00e9limiteur',
      'il contient ' + quoted + ', un s\u00e9parateur',
      'il contient ' + quoted + ', qui y \u00e9crit une unit\u00e9',
      'il contient ' + quoted + ', qui y commence un commentaire',
      'il contient ' + quoted + ', un op\u00e9rateur',
      'il contient ' + quoted + ', qui y \u00e9crit des coordonn\u00e9es polaires',
      'il commence par un chiffre, comme un nombre',
      'c\u2019est une constante de la calculatrice',
    ][refusal];
  return 'Nom refus\u00e9 : ' + glyphmillQuoted(name) + ' ne peut pas \u00eatre le nom d\u2019une variable de ' +
         'la calculatrice : ' + why + '.';
}

// The end of a send, in the page's words: the same causes as the command's.
function glyphmillSendEnded(failure, name, path) {
  const calculator = glyphmillCalculator;
  const link = calculator.link;
  switch (failure) {
  case glyphmillFailure.none:
    return glyphmillQuoted(path) + ' envoy\u00e9e \u00e0 la calculatrice dans la variable ' + glyphmillQuoted(name) +
           ' ; BYTES y donne ' + link.UTF8ToString(link._WebLinkBytes()) + '.';
  case glyphmillFailure.noAnswer:
    return link._WebLinkAnswered()
      ? 'Envoi interrompu : la calculatrice ne r\u00e9pond plus depuis 30\u00a0s.'
      : 'Pas de r\u00e9ponse de la calculatrice en 30\u00a0s : est-elle en mode serveur (I/O avec la touche ' +
        'shift droite, puis SERVER) ?';
  case glyphmillFailure.wrongSpeed:
    return 'Envoi impossible : des octets viennent de la calculatrice mais jamais un paquet ; sa vitesse ' +
           'est-elle ' + calculator.speed.value + ' bauds (son I/O setup la montre) ?';
  case glyphmillFailure.refused: {
    const said = link.UTF8ToString(link._WebLinkPeerMessage());
    return 'La calculatrice a mis fin \u00e0 l\u2019envoi : ' + (said || 'sans dire pourquoi') + '.';
  }
  case glyphmillFailure.tooManyRetries:
    return 'Envoi interrompu : le m\u00eame paquet a \u00e9chou\u00e9 10 fois ; le c\u00e2ble est-il bon ?';
  case glyphmillFailure.cancelled:
    return 'Envoi arr\u00eat\u00e9 : la calculatrice en est avertie, elle ne garde rien.';
  case glyphmillFailure.portFailed:
    return 'Envoi interrompu : le port s\u00e9rie a l\u00e2ch\u00e9 (' + calculator.failed + ').';
  default:
    return 'Envoi impossible : ' + link.UTF8ToString(link._WebLinkMessage()) + '.';
  }
}

// --- The port, as the engine's port table sees it ---

// Everything that has come, up to size bytes, waiting at most timeoutMs for
// the first; an empty array when nothing came or a stop is asked, null when
// the port failed.
function glyphmillSerialRead(size, timeoutMs) {
  const calculator = glyphmillCalculator;
  const take = () => {
    if (calculator.failed) return null;
    const out = new Uint8Array(Math.min(size, calculator.received.reduce((sum, piece) => sum + piece.length, 0)));
    let at = 0;
    while (at < out.length) {
      const piece = calculator.received[0];
      const count = Math.min(piece.length, out.length - at);
      out.set(piece.subarray(0, count), at);
      at += count;
      if (count === piece.length) calculator.received.shift();
      else calculator.received[0] = piece.subarray(count);
    }
    return out;
  };
  if (calculator.received.length > 0 || calculator.failed || calculator.stopAsked || timeoutMs <= 0)
    return Promise.resolve(take());
  return new Promise(resolve => {
    const timer = setTimeout(() => {
      calculator.waiting = null;
      resolve(take());
    }, timeoutMs);
    calculator.waiting = () => {
      clearTimeout(timer);
      calculator.waiting = null;
      resolve(take());
    };
  });
}

function glyphmillSerialWake() {
  if (glyphmillCalculator.waiting) glyphmillCalculator.waiting();
}

// Reads the line into calculator.received until the port closes or fails.
async function glyphmillSerialPump(reader) {
  const calculator = glyphmillCalculator;
  try {
    for (;;) {
      const { value, done } = await reader.read();
      if (done) break;
      if (value && value.length > 0) calculator.received.push(value);
      glyphmillSerialWake();
    }
  } catch (error) {
    if (calculator.reader === reader) calculator.failed = String(error && error.message || error);
    glyphmillSerialWake();
  }
}

async function glyphmillSerialWrite(bytes) {
  const calculator = glyphmillCalculator;
  try {
    await calculator.writer.write(bytes);
    return true;
  } catch (error) {
    calculator.failed = String(error && error.message || error);
    return false;
  }
}

function glyphmillSerialProgress(bytes, total, packets, retries) {
  glyphmillCalculator.progress.textContent =
    'Envoi de ' + glyphmillQuoted(glyphmillCalculator.sending) + ' : ' + bytes + ' sur ' +
    glyphmillPlural(total, 'octet', 'octets') + ', ' + glyphmillPlural(packets, 'paquet', 'paquets') + ', ' +
    glyphmillPlural(retries, 'reprise', 'reprises');
}

// The module and its port table.
function glyphmillLoadLink() {
  const calculator = glyphmillCalculator;
  return GlyphmillLink({
    glyphmillSerialRead,
    glyphmillSerialWrite,
    glyphmillSerialDrain: async () => {
      if (calculator.writer) await calculator.writer.ready;
    },
    glyphmillSerialDiscard: () => (calculator.received = []),
    glyphmillSerialStopAsked: () => calculator.stopAsked,
    glyphmillSerialProgress,
    glyphmillSerialError: () => calculator.failed,
  }).then(link => (calculator.link = link));
}

// Opens the port at the speed, 8 data bits, no parity, one stop bit and no
// flow control; the reason in words when it does not open.
async function glyphmillOpenPort(port) {
  const calculator = glyphmillCalculator;
  try {
    await port.open({ baudRate: Number(calculator.speed.value), dataBits: 8, parity: 'none', stopBits: 1,
                      flowControl: 'none' });
  } catch (error) {
    return 'le port s\u00e9rie ne s\u2019ouvre pas (un autre programme le tient-il ?) : ' +
           String(error && error.message || error);
  }
  calculator.received = [];
  calculator.failed = '';
  calculator.stopAsked = false;
  calculator.reader = port.readable.getReader();
  calculator.writer = port.writable.getWriter();
  glyphmillSerialPump(calculator.reader);
  return '';
}

// Gives the port back as it was, whatever way the send ended.
async function glyphmillClosePort(port) {
  const calculator = glyphmillCalculator;
  const reader = calculator.reader;
  const writer = calculator.writer;
  calculator.reader = calculator.writer = null;
  try {
    if (reader) {
      await reader.cancel();
      reader.releaseLock();
    }
    if (writer) {
      await writer.ready.catch(() => {});
      writer.releaseLock();
    }
    await port.close();
  } catch (error) {
    calculator.port = null;
  }
}

// --- The panel ---

function glyphmillCalculatorFonts(listed) {
  const calculator = glyphmillCalculator;
  if (calculator.form.hidden) return;
  const chosen = calculator.font.value;
  calculator.font.textContent = '';
  for (const entry of listed) {
    const option = document.createElement('option');
    option.value = option.textContent = entry.path;
    calculator.font.appendChild(option);
  }
  if (listed.some(entry => entry.path === chosen)) calculator.font.value = chosen;
  else glyphmillCalculatorChosen();
}

// A font chosen: the variable's name is its own, as glyphmill-font send names it.
function glyphmillCalculatorChosen() {
  const calculator = glyphmillCalculator;
  if (!calculator.link || !calculator.font.value) return;
  calculator.name.value = calculator.link.ccall('WebLinkVariableName', 'string', ['string'], [calculator.font.value]);
}

async function glyphmillCalculatorSend() {
  const page = glyphmillPage;
  const calculator = glyphmillCalculator;
  const link = calculator.link;
  if (!page.started || page.ended || !link || calculator.sending) return;
  const path = calculator.font.value;
  const name = calculator.name.value;
  if (!path) {
    glyphmillSay('Aucune fonte sur le lecteur C: : importez-en une.');
    return;
  }
  // The name first: nothing is asked of the user or sent for a name refused.
  const checked = link.ccall('WebLinkCheckName', 'number', ['string'], [name]);
  if (checked !== glyphmillPrepared.ok) {
    glyphmillSay(glyphmillNameRefusal(name));
    return;
  }
  calculator.sending = name;
  calculator.send.disabled = true;
  try {
    calculator.progress.textContent = '';
    if (!calculator.port) {
      try {
        calculator.port = await navigator.serial.requestPort();
      } catch (error) {
        glyphmillSay('Aucun port s\u00e9rie choisi : rien n\u2019est envoy\u00e9.');
        return;
      }
    }
    const port = calculator.port;
    const bytes = await glyphmillAskProgram({ kind: 'read', path });
    if (!bytes) {
      glyphmillSay(glyphmillQuoted(path) + ' n\u2019est plus sur le lecteur C:.');
      return;
    }
    const at = link._WebLinkFile(bytes.length);
    if (!at) {
      glyphmillSay(glyphmillQuoted(path) + ' n\u2019est pas une fonte que l\u2019\u00e9diteur lit.');
      return;
    }
    link.HEAPU8.set(bytes, at);
    const prepared = link.ccall('WebLinkPrepare', 'number', ['string'], [name]);
    if (prepared === glyphmillPrepared.badName || prepared === glyphmillPrepared.longName) {
      glyphmillSay(glyphmillNameRefusal(name));
      return;
    }
    if (prepared !== glyphmillPrepared.ok) {
      glyphmillSay(glyphmillFontRefused(path, prepared === glyphmillPrepared.oddWidth ? 2 : 1));
      return;
    }
    const opened = await glyphmillOpenPort(port);
    if (opened) {
      calculator.port = null;
      glyphmillSay('Envoi impossible : ' + opened + '.');
      return;
    }
    calculator.stop.hidden = false;
    glyphmillSay('Envoi de ' + glyphmillQuoted(path) + ' \u00e0 la calculatrice\u2026');
    let failure;
    try {
      failure = await link.ccall('WebLinkSend', 'number', [], [], { async: true });
    } finally {
      calculator.stop.hidden = true;
      await glyphmillClosePort(port);
    }
    glyphmillSay(glyphmillSendEnded(failure, name, path));
  } finally {
    calculator.sending = '';
    calculator.send.disabled = !page.started || page.ended;
  }
}

// The buttons work while the program runs.
function glyphmillCalculatorEnabled(enabled) {
  glyphmillCalculator.send.disabled = !enabled || !!glyphmillCalculator.sending;
}

function glyphmillListenToCalculator() {
  const calculator = glyphmillCalculator;
  // Only where the browser has Web Serial (Chrome, Edge): elsewhere the panel
  // does not offer it.
  if (!navigator.serial || typeof GlyphmillLink !== 'function') return;
  calculator.form.hidden = false;
  calculator.font.addEventListener('change', glyphmillCalculatorChosen);
  calculator.form.addEventListener('submit', event => {
    event.preventDefault();
    glyphmillCalculatorSend();
  });
  calculator.stop.addEventListener('click', () => {
    calculator.stopAsked = true;
    glyphmillSerialWake();
  });
  glyphmillLoadLink().then(glyphmillCalculatorChosen);
}
glyphmillListenToCalculator();
