// The page's worker: it keeps every file of the site, so that a second visit plays without a
// network. Online, each file still comes from the server (a new build is seen at once) and
// what came is kept; offline, the kept copy answers.
"use strict";
const kept = "quendrel-site";
const siteFiles = ["./", "index.html", "page.js", "quendrel.js", "quendrel.wasm", "manifest.webmanifest",
  "favicon.png", "icon-192.png", "icon-512.png", @QUENDREL_ASSET_LIST@];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(kept).then((cache) => cache.addAll(siteFiles)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => event.waitUntil(self.clients.claim()));

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== location.origin) return;
  event.respondWith(fetch(request).then((response) => {
    if (response.ok) {
      const copy = response.clone();
      event.waitUntil(caches.open(kept).then((cache) => cache.put(request, copy)));
    }
    return response;
  }, () => caches.open(kept).then((cache) => cache.match(request, { ignoreSearch: true }))
    .then((found) => found || Response.error())));
});
