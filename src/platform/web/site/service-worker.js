// Keeps the page, its script and its module, so that after one visit the
// program starts and plays with the network off. The cache is named after the
// build: a new build's worker takes the place of the old one's.
const CACHE = 'cialo-@CIALO_SITE_VERSION@';
const FILES = [
  './', 'index.html', 'cialo.css', 'cialo.js', 'cialo.wasm', 'manifest.webmanifest',
  'icons/cialo-48.png', 'icons/cialo-128.png', 'icons/cialo-256.png',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith('cialo-') && k !== CACHE)
      .map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, {ignoreSearch: true}))
    .then((hit) => hit || fetch(event.request)));
});
