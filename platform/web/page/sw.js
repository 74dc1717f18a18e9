// SPDX-License-Identifier: MIT
// Keeps the page working offline once it has been loaded: every file it fetched from here is
// kept, and a fetch that finds no network is answered from what was kept. Online, the
// network comes first, so a new build is picked up at the next load.
'use strict';
const kept = 'oruvel';

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));
self.addEventListener('fetch', (e) => {
  const request = e.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  e.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(kept).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.open(kept).then((cache) =>
        cache.match(request, { ignoreSearch: true }).then((r) => r || Response.error()))));
});
