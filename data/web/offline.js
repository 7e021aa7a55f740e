// The page's worker: it keeps one whole version of the site, so that a later visit plays
// without a network. The build lists every file with the hash of its content; a version is
// taken into a cache of its own only whole, each file checked against its hash, and the
// pages are answered from it only once it is whole. Until then the version kept before
// answers, online and offline; a version that could not be had whole is dropped and tried
// again on a later visit.
//
// On a first visit nothing is fetched twice: the page hands over what it loaded, and the
// worker fetches only the rest, once the game has started (or if the page says nothing).
"use strict";
const version = "@QUENDREL_SITE_VERSION@";
const siteFiles = @QUENDREL_SITE_HASHES@;
const prefix = "quendrel-";
const kept = prefix + version;
const firstInstall = !self.registration.active;
// How long a first install waits for the page's word before fetching the rest itself.
const unheardMs = 30000;

const types = { html: "text/html; charset=utf-8", js: "text/javascript", wasm: "application/wasm",
  png: "image/png", ogg: "audio/ogg", wav: "audio/wav", webmanifest: "application/manifest+json",
  txt: "text/plain; charset=utf-8" };
const typeOf = (path) => types[path.slice(path.lastIndexOf(".") + 1)] || "application/octet-stream";

const hex = (buffer) => Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, "0")).join("");
const urlOf = (path) => new URL(path, self.registration.scope).href;

// The site's file a URL names ("index.html" for the site's own address), or null.
function pathOf(url) {
  const scope = new URL(self.registration.scope);
  const asked = new URL(url);
  if (asked.origin !== scope.origin || !asked.pathname.startsWith(scope.pathname)) return null;
  let path;
  try {
    path = decodeURIComponent(asked.pathname.slice(scope.pathname.length));
  } catch {
    return null;
  }
  if (path === "") path = "index.html";
  return Object.hasOwn(siteFiles, path) ? path : null;
}

// Keeps BYTES as PATH in CACHE if they are this version's; true if they were.
async function keep(cache, path, bytes, type) {
  if (hex(await crypto.subtle.digest("SHA-256", bytes)) !== siteFiles[path]) return false;
  await cache.put(urlOf(path), new Response(bytes, { headers: { "Content-Type": type || typeOf(path) } }));
  return true;
}

// What the pages hand over (their own copies of what they loaded), and their word that the
// rest may come now.
const handed = [];
let heard = () => {};
let restAllowed = false;
self.addEventListener("message", (event) => {
  const message = event.data || {};
  if (message.kind === "have" && typeof message.path === "string" && message.bytes instanceof Uint8Array) {
    handed.push(message);
  } else if (message.kind === "rest") {
    restAllowed = true;
    if (typeof message.page === "string") handed.push({ kind: "page", url: message.page });
  } else {
    return;
  }
  heard();
});
const nextWord = (ms) => new Promise((done) => {
  const timer = setTimeout(() => done(false), ms);
  heard = () => { clearTimeout(timer); heard = () => {}; done(true); };
});

// Each file the build listed, whole: first from the versions kept before and the pages'
// copies, then from the server. Throws if one cannot be had as this version has it.
async function takeWhole() {
  await caches.delete(kept);
  const cache = await caches.open(kept);
  const missing = new Set(Object.keys(siteFiles));
  for (const name of await caches.keys()) {
    if (!name.startsWith(prefix) || name === kept) continue;
    const earlier = await caches.open(name);
    for (const path of [...missing]) {
      const found = await earlier.match(urlOf(path), { ignoreSearch: true });
      if (found && await keep(cache, path, await found.arrayBuffer(), found.headers.get("Content-Type"))) missing.delete(path);
    }
  }
  // Where the browser's own copy of a page it loaded may be had (the address it was opened at).
  const pageUrls = new Set();
  let waiting = firstInstall;
  while (missing.size > 0 && waiting) {
    for (const item of handed.splice(0)) {
      if (item.kind === "page") pageUrls.add(item.url);
      else if (missing.has(item.path) && await keep(cache, item.path, item.bytes)) missing.delete(item.path);
    }
    if (restAllowed || missing.size === 0) break;
    waiting = await nextWord(unheardMs);
  }
  for (const path of missing) {
    // What the browser loaded for the page itself (the page, its script, its icon) is in its
    // own cache: taken from there without asking the server again, if it is this version's.
    const addresses = path === "index.html" ? [...pageUrls, urlOf("./"), urlOf(path)] : [urlOf(path)];
    let have = false;
    for (const address of addresses) {
      const response = await fetch(address, { cache: "only-if-cached", mode: "same-origin" }).catch(() => null);
      if (response && response.ok && await keep(cache, path, await response.arrayBuffer(), response.headers.get("Content-Type"))) {
        have = true;
        break;
      }
    }
    if (have) continue;
    const response = await fetch(urlOf(path), { cache: "no-cache" });
    if (!response.ok) throw new Error(`${path}: ${response.status}`);
    if (!await keep(cache, path, await response.arrayBuffer(), response.headers.get("Content-Type"))) {
      throw new Error(`${path} on the server is not this version's`);
    }
  }
}

self.addEventListener("install", (event) => {
  event.waitUntil(takeWhole().catch(async (error) => {
    // Not whole: nothing of it is kept, and the version before goes on answering.
    await caches.delete(kept);
    throw error;
  }));
});

// Whole and in charge: the versions before go.
self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== kept && n.startsWith(prefix))
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The site's files from this version's cache; anything else from the network, as it is.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const path = pathOf(request.url);
  if (path === null) return;
  event.respondWith(caches.open(kept).then((cache) => cache.match(urlOf(path)))
    .then((found) => found || fetch(request)));
});
