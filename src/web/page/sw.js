// Keeps the whole site in the browser once it has loaded, so that the game
// plays without a network. The network comes first while there is one, so
// that the page and its WebAssembly never come from two different builds.
'use strict';
var CACHE = 'skidpelt';
// The page's modules are listed in data/files.json with the data, as the build finds them.
var CORE = ['./', 'index.html', 'generated.css', 'skidpelt.css', 'skidpelt.js', 'skidpelt.wasm',
            'manifest.webmanifest', 'fonts/tahoma-latin.woff2', 'fonts/tahoma-more.woff2', 'data/files.json',
            'icons/skidpelt-192.png', 'icons/skidpelt-512.png', 'icons/skidpelt-maskable-512.png'];

self.addEventListener('install', function (ev) {
  ev.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(CORE).then(function () {
      return fetch('data/files.json').then(function (r) { return r.json(); }).then(function (m) {
        return cache.addAll(m.page.concat(['data/' + m.pack.file], m.files.map(function (f) { return 'data/' + f; })));
      });
    });
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (ev) { ev.waitUntil(self.clients.claim()); });

self.addEventListener('fetch', function (ev) {
  var req = ev.request;
  if (req.method !== 'GET' || new URL(req.url).origin !== self.location.origin) return;
  ev.respondWith(caches.open(CACHE).then(function (cache) {
    return fetch(req).then(function (r) {
      if (r.ok) cache.put(req, r.clone());
      return r;
    }, function () {
      return cache.match(req, { ignoreSearch: true }).then(function (hit) { return hit || Response.error(); });
    });
  }));
});
