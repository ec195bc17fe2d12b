// host/web/make_site.js - build steps of the web page (host/web/CMakeLists.txt),
// run by the Node.js that emscripten runs on:
//
//   node make_site.js shell SHELL.html OUT.html FAVICON.png VERSION LINK.js
//       the page's shell with the favicon inside it, the version in its
//       footer and the calculator link's module (programs/web/web_link.cpp)
//       in a script of its own, for emcc --shell-file: the module's script
//       stays as emcc made it, out of reach of the page's own optimiser
//   node make_site.js site PAGE.html OUTDIR ICON192.png ICON512.png
//       the installable site: OUTDIR/index.html (the page, linked to its
//       manifest), manifest.webmanifest, the two icons and sw.js, the service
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

function shell([source, out, favicon, version, link]) {
  if (!link) fail('usage: shell SHELL.html OUT.html FAVICON.png VERSION LINK.js');
  let text = fs.readFileSync(source, 'utf8');
  const icon = 'data:image/png;base64,' + fs.readFileSync(favicon).toString('base64');
  text = replaceOnce(text, '@FAVICON@', icon, source);
  text = replaceOnce(text, '@VERSION@', version, source);
  const script = fs.readFileSync(link, 'utf8');
  // Inside a script element, and in the shell that emcc fills in.
  if (/<\/script|<!--|\{\{\{/i.test(script)) fail(`${link} holds what would end its script element or be filled in`);
  text = replaceOnce(text, '@LINK@', script, source);
  fs.writeFileSync(out, text);
}

function site([page, outDir, icon192, icon512]) {
  if (!icon512) fail('usage: site PAGE.html OUTDIR ICON192.png ICON512.png');
  fs.mkdirSync(outDir, { recursive: true });
  const head = [
    '<link rel="manifest" href="manifest.webmanifest">',
    `<meta name="theme-color" content="${themeColour}">`,
    '<link rel="apple-touch-icon" href="icon-192.png">',
  ].join('\n');
  const files = {
    'index.html': replaceOnce(fs.readFileSync(page, 'utf8'), '<!--site-->', head, page),
    'manifest.webmanifest': JSON.stringify({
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
      ],
    }, null, 2) + '\n',
    'icon-192.png': fs.readFileSync(icon192),
    'icon-512.png': fs.readFileSync(icon512),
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
if (command === 'shell') shell(rest);
else if (command === 'site') site(rest);
else fail('usage: make_site.js shell|site ...');
