// Keeps a copy of the game's files so a second visit starts without the network. Each fetch
// goes to the network first (a new build reaches the player at once) and falls back to the
// copy when the network is not there.
'use strict';
const kCache = 'hollow-stacks-v1';
const kFiles = ['./', 'index.html', 'page.js', 'hollow-stacks.js', 'hollow-stacks.wasm',
                'hollow-stacks.data', 'manifest.webmanifest', 'icon-192.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(kFiles)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(kCache).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true })
        .then((hit) => hit || caches.match('index.html'))));
});
