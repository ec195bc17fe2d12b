// programs/web/make_site.js - build steps of the web page (programs/web/CMakeLists.txt),
// run by the Node.js that emscripten runs on:
//
//   node make_site.js page SHELL.html OUT.html FAVICON.png VERSION PROGRAM.js LINK.js SCRIPT.js...
//       the page: the shell with the favicon inside it, the version in its
//       footer, and in place of its <!--scripts--> the calculator link's
//       module (programs/web/web_link.cpp) in a script of its own, as emcc
//       made it, then the page's scripts in their order, with the program
//       (emcc's script, the WebAssembly inside it) as the text that the page
//       starts its worker from
//   node make_site.js site PAGE.html OUTDIR ICON192.png ICON512.png MASKABLE512.png
//       the installable site: OUTDIR/index.html (the page, linked to its
//       manifest), manifest.webmanifest, the icons (the maskable one for
//       launchers that cut their own shape) and sw.js, the service
//       worker that keeps them for offline use; its cache is named after the
//       files' digest, so that a new build replaces the old one
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

// The screen's black, colour 0 of the program's palette, for the window
// around the page and its title bar.
const themeColour = '#000000';

function fail(message) {
  console.error('make_site: ' + message);
  process.exit(2);
}

function replaceOnce(text, marker, replacement, file) {
  if (text.split(marker).length !== 2) fail(`${file} must hold ${marker} exactly once`);
  return text.replace(marker, () => replacement);
}

// The page's own scripts go into one <script> element as they are: none may
// hold what would end the element early or change how the HTML parser reads
// it.
function checkedScript(file) {
  const text = fs.readFileSync(file, 'utf8');
  if (/<\/script|<!--|<script/i.test(text)) fail(`${file} holds </script, <script or <!--`);
  return text;
}

function page([source, out, favicon, version, program, link, ...scripts]) {
  if (scripts.length === 0) {
    fail('usage: page SHELL.html OUT.html FAVICON.png VERSION PROGRAM.js LINK.js SCRIPT.js...');
  }
  let text = fs.readFileSync(source, 'utf8');
  const icon = 'data:image/png;base64,' + fs.readFileSync(favicon).toString('base64');
  text = replaceOnce(text, '@FAVICON@', icon, source);
  text = replaceOnce(text, '@VERSION@', version, source);
  // The program as a string of the page's script: every "<" written as an
  // escape, so that nothing in it can end the element.
  const programText = JSON.stringify(fs.readFileSync(program, 'utf8')).replace(/</g, '\\u003c');
  const body = ['const glyphmillProgramSource = ' + programText + ';', ...scripts.map(checkedScript)].join('\n');
  text = replaceOnce(text, '<!--scripts-->',
                     '<script>\n' + checkedScript(link) + '\n</script>\n<script>\n' + body + '\n</script>', source);
  fs.writeFileSync(out, text);
}

function site([page, outDir, icon192, icon512, maskable512]) {
  if (!maskable512) fail('usage: site PAGE.html OUTDIR ICON192.png ICON512.png MASKABLE512.png');
  fs.mkdirSync(outDir, { recursive: true });
  const head = [
    '<link rel="manifest" href="manifest.webmanifest">',
    `<meta name="theme-color" content="${themeColour}">`,
    '<link rel="apple-touch-icon" href="icon-192.png">',
  ].join('\n');
  const files = {
    'index.html': replaceOnce(fs.readFileSync(page, 'utf8'), '<!--site-->', head, page),
    'manifest.webmanifest': JSON.stringify({
      // What the browser knows the installed app by, whatever its start URL
      // becomes.
      id: './',
      name: 'HP48 Glyphmill',
      short_name: 'Glyphmill',
      description: 'L\u2019\u00e9diteur de fontes bitmap (.fnt) des calculatrices HP48.',
      lang: 'fr',
      start_url: './',
      scope: './',
      display: 'standalone',
      background_color: themeColour,
      theme_color: themeColour,
      icons: [
        { src: 'icon-192.png', sizes: '192x192', type: 'image/png', purpose: 'any' },
        { src: 'icon-512.png', sizes: '512x512', type: 'image/png', purpose: 'any' },
        { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
      ],
    }, null, 2) + '\n',
    'icon-192.png': fs.readFileSync(icon192),
    'icon-512.png': fs.readFileSync(icon512),
    'icon-maskable-512.png': fs.readFileSync(maskable512),
  };
  const digest = crypto.createHash('sha256');
  for (const name of Object.keys(files).sort()) digest.update(name + '\0').update(files[name]);
  const version = digest.digest('hex').slice(0, 16);
  files['sw.js'] = `// The service worker of the installable page: it keeps the page, its
// manifest and its icons, and answers from them first, so that the page
// starts without a network once it has been opened.
'use strict';
const cacheName = 'glyphmill-${version}';
const files = ['./', ${Object.keys(files).map(name => `'${name}'`).join(', ')}];

self.addEventListener('install', event => {
  event.waitUntil(caches.open(cacheName).then(cache => cache.addAll(files)).then(() => self.skipWaiting()));
});

// A new build's worker takes over at once and drops the caches of the old.
self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(names => Promise.all(names.filter(name => name.startsWith('glyphmill-') && name !== cacheName)
                                    .map(name => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', event => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(cacheName)
    .then(cache => cache.match(request, { ignoreSearch: true }))
    .then(found => found || fetch(request)));
});
`;
  for (const [name, content] of Object.entries(files)) fs.writeFileSync(path.join(outDir, name), content);
}

const [command, ...rest] = process.argv.slice(2);
if (command === 'page') page(rest);
else if (command === 'site') site(rest);
else fail('usage: make_site.js page|site ...');
