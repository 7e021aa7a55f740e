// The page's offline copy over a network as players have it (QUENDREL_BROWSER: chromium or
// firefox): make serve's server behind a proxy of the test's own that shapes the line. A
// first visit sends each file of the site once, by the server's own log, and the prompt comes
// after little more than the bytes the title needs; with the server gone, a reload plays. An
// upgrade whose quendrel.wasm breaks off leaves the version kept before playing, whole,
// online and offline; tried again later, the new version is taken whole.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { createHash } from "node:crypto";
import { readFileSync, writeFileSync, appendFileSync, readdirSync, statSync, rmSync } from "node:fs";
import { join } from "node:path";
import {
  site, serve, shapingProxy, copySite, launch, startSoundServer, openPage, installReaders,
  waitInPage, waitForTitle, shotsFolder, sleep,
} from "./lib.mjs";

const browserName = process.env.QUENDREL_BROWSER || "chromium";
const shots = shotsFolder(`${browserName}-offline`);

let browser, sound;
before(async () => {
  sound = await startSoundServer();
  browser = await launch(browserName, sound.env);
});
after(async () => {
  await browser?.close();
  sound?.stop();
});

const filesOf = (folder, under = "") => readdirSync(join(folder, under)).flatMap((name) => {
  const path = under ? `${under}/${name}` : name;
  return statSync(join(folder, path)).isDirectory() ? filesOf(folder, path) : [path];
});
const sha256 = (bytes) => createHash("sha256").update(bytes).digest("hex");

// The page, once the kept version is in charge, reads every file of the site through its
// worker: their hashes, and the build mark of the test's second version (if it is that one).
const seenByPage = (page, paths) => page.evaluate(async (list) => {
  const hex = (b) => Array.from(new Uint8Array(b), (x) => x.toString(16).padStart(2, "0")).join("");
  const hashes = {};
  for (const path of list) {
    const response = await fetch(path);
    hashes[path] = response.ok ? hex(await crypto.subtle.digest("SHA-256", await response.arrayBuffer())) : response.status;
  }
  return { hashes, mark: document.querySelector('meta[name="build"]')?.content || "1",
    caches: (await caches.keys()).filter((name) => name.startsWith("quendrel-")) };
}, paths);

async function playsTitle(page, what) {
  await page.click("#stage");
  await waitInPage(page, `${what}: frames`, () => window.quendrel.phase === "running" && window.quendrel.frames >= 3, undefined, 20000);
  await page.evaluate(installReaders);
  await waitForTitle(page, what);
}

// A second version of the site in FOLDER: the page, its script, the program and its code
// all changed (the code by a custom section of its own), and the lists of hashes that the
// page and the worker hold written again, as the build writes them.
function makeSecondVersion(folder) {
  const html = join(folder, "index.html");
  writeFileSync(html, readFileSync(html, "utf8").replace("<head>", '<head>\n<meta name="build" content="2">'));
  appendFileSync(join(folder, "quendrel.js"), "\n// the second build\n");
  appendFileSync(join(folder, "quendrel.wasm"), Buffer.from([0, 4, 2, 0x76, 0x32, 0x78]));
  const hashOf = (path) => sha256(readFileSync(join(folder, path)));
  const relist = (text, pattern) => text.replace(pattern, (whole, list) =>
    whole.replace(list, JSON.stringify(Object.fromEntries(Object.keys(JSON.parse(list)).map((p) => [p, hashOf(p)])))));
  const script = join(folder, "page.js");
  writeFileSync(script, relist(readFileSync(script, "utf8"), /const hashes = (\{[^}]*\});/).replace('"use strict";', '"use strict";\n// the second build'));
  const worker = join(folder, "offline.js");
  const listed = relist(readFileSync(worker, "utf8"), /const siteFiles = (\{[^}]*\});/);
  writeFileSync(worker, listed.replace(/const version = "[0-9a-f]+"/, 'const version = "second"'));
}

describe(`a first visit over a slow line, in ${browserName}`, () => {
  test("sends each file of the site once; the prompt comes after the title's bytes; with the server gone a reload plays", async (t) => {
    const folder = copySite();
    const server = await serve(folder);
    // 4 Mbit/s shared, 200 ms there and back: slow enough that a second download of the
    // site would be seen before the prompt.
    const line = await shapingProxy(server.port, { bytesPerSecond: 500000, roundTripMs: 200 });
    const errors = [];
    try {
      const all = filesOf(folder);
      const behind = ["sfx/song1.ogg", "sfx/end.ogg"];
      const titleNeeds = ["index.html", "page.js", "quendrel.js", "quendrel.wasm",
        ...all.filter((p) => /^(gfx|sfx)\//.test(p) && !behind.includes(p))]
        .reduce((sum, path) => sum + statSync(join(folder, path)).size, 0);
      const page = await openPage(browser, line.url, errors, { ready: false });
      await waitInPage(page, "the prompt", () => window.quendrel?.phase === "ready", undefined, 60000);
      const atPrompt = line.bytes();
      t.diagnostic(`${atPrompt} bytes over the line at the prompt; the title needs ${titleNeeds}`);
      assert.ok(atPrompt <= 1.1 * titleNeeds, `${atPrompt} bytes over the line before the prompt, for a title of ${titleNeeds}`);
      // The title is looked at once the worker is in charge: the test's own reading of the
      // picture is then no request to the server.
      await page.click("#stage");
      await waitInPage(page, "the first frames", () => window.quendrel.phase === "running" && window.quendrel.frames >= 3, undefined, 20000);
      await waitInPage(page, "the worker in charge, the site kept", () => navigator.serviceWorker.controller !== null, undefined, 90000);
      await page.evaluate(installReaders);
      await waitForTitle(page, "the first visit");
      const sent = server.sent();
      const counts = Object.fromEntries(all.map((path) => [path, sent.filter((p) => p === `/${path}`).length]));
      t.diagnostic(`${line.bytes()} bytes over the line in all, for a site of ${all.reduce((s, p) => s + statSync(join(folder, p)).size, 0)}`);
      assert.deepEqual(counts, Object.fromEntries(all.map((path) => [path, 1])), "each file sent once");
      assert.deepEqual(sent.filter((p) => !all.includes(p.slice(1))), [], "nothing but the site's files");
      const seen = await seenByPage(page, all.filter((p) => p !== "offline.js"));
      for (const [path, hash] of Object.entries(seen.hashes)) assert.equal(hash, sha256(readFileSync(join(folder, path))), `${path} as kept`);

      await server.stop();
      await page.reload();
      await waitInPage(page, "the page ready offline", () => window.quendrel?.phase === "ready", undefined, 20000);
      await page.evaluate(installReaders);
      await playsTitle(page, "offline");
      if (shots) await page.screenshot({ path: join(shots, "offline-title.png") });
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      line.stop();
      await server.stop();
      rmSync(folder, { recursive: true, force: true });
    }
  });
});

describe(`an upgrade, in ${browserName}`, () => {
  test("quendrel.wasm reset: the kept version plays whole, online and offline; later the new one is taken whole", async () => {
    const first = copySite();
    const second = copySite();
    makeSecondVersion(second);
    const paths = filesOf(first).filter((p) => p !== "offline.js");
    const hashesOf = (folder) => Object.fromEntries(paths.map((p) => [p, sha256(readFileSync(join(folder, p)))]));
    const firstHashes = hashesOf(first), secondHashes = hashesOf(second);
    let server = await serve(first);
    const line = await shapingProxy(server.port, { bytesPerSecond: 4000000, roundTripMs: 20 });
    const errors = [];
    const context = await browser.createBrowserContext?.() ?? browser;
    try {
      let page = await openPage(context, line.url, errors, { ready: "ready" });
      await playsTitle(page, "the first version");
      await waitInPage(page, "the first version kept", () => navigator.serviceWorker.controller !== null, undefined, 60000);
      await page.close();

      // The second version on the server, its code's connection reset every time.
      await server.stop();
      server = await serve(second);
      line.upstream = server.port;
      line.reset = (path) => path === "/quendrel.wasm";
      page = await openPage(context, line.url, errors, { ready: "ready" });
      await playsTitle(page, "the upgrade broken off");
      for (let i = 0; i < 300 && line.resets() === 0; i++) await sleep(100);
      assert.ok(line.resets() > 0, "the second version's code was never asked for");
      await waitInPage(page, "the second version given up", () => navigator.serviceWorker.getRegistration()
        .then((r) => r && !r.installing), undefined, 30000);
      let seen = await seenByPage(page, paths);
      assert.equal(seen.mark, "1", "the page is the second version's");
      assert.deepEqual(seen.hashes, firstHashes, "files of another version than the first");
      assert.equal(seen.caches.length, 1, `versions kept: ${seen.caches}`);
      assert.equal(await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.waiting)), null);

      // Offline: the first version still.
      await server.stop();
      await page.reload();
      await waitInPage(page, "ready offline", () => window.quendrel?.phase === "ready", undefined, 20000);
      await page.evaluate(installReaders);
      await playsTitle(page, "offline after the broken upgrade");
      seen = await seenByPage(page, paths);
      assert.equal(seen.mark, "1");
      assert.deepEqual(seen.hashes, firstHashes, "offline, files of another version than the first");

      // The line mended: a later visit takes the second version whole, and the one after is it.
      server = await serve(second);
      line.upstream = server.port;
      line.reset = () => false;
      await page.reload();
      await waitInPage(page, "the second version taken", () => navigator.serviceWorker.getRegistration()
        .then((r) => r && r.waiting !== null), undefined, 60000);
      await page.close();
      await sleep(500);
      page = await openPage(context, line.url, errors, { ready: "ready" });
      await playsTitle(page, "the second version");
      seen = await seenByPage(page, paths);
      assert.equal(seen.mark, "2", "the second version is not in charge");
      assert.deepEqual(seen.hashes, secondHashes, "files of another version than the second");
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      if (context !== browser) await context.close();
      line.stop();
      await server.stop();
      rmSync(first, { recursive: true, force: true });
      rmSync(second, { recursive: true, force: true });
    }
  });
});
