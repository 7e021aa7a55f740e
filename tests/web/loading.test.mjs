// The page while it loads and before it plays (QUENDREL_BROWSER: chromium or firefox): the
// progress bar in bytes over a slow network, a click made meanwhile that starts the game once
// it can, the tracks behind the prompt and one that fails, the keys that start the game and
// those that do not, and the prompt's words on a touch screen. (A visit without a network:
// offline.test.mjs.)
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  site, serveOtherwise, startBrowser, openPage, installReaders, waitInPage, shotsFolder,
  sleep, waitForTitle, waitForCredits, waitForLoudness, waitForSilence,
} from "./lib.mjs";
import { statSync, readdirSync } from "node:fs";

const browserName = process.env.QUENDREL_BROWSER || "chromium";
const shots = shotsFolder(browserName);

let browser, stop;

before(async () => {
  ({ browser, stop } = await startBrowser(browserName, false));
});

after(async () => {
  await stop?.();
});

const open = (url, errors, ready = true) => openPage(browser, url, errors, { ready: ready && "ready" });

describe(`loading, in ${browserName}`, () => {
  test("over a slow network the bar counts the bytes, and a click made meanwhile starts the game once it is ready", async () => {
    // The program's code comes at 300 kB a second: three seconds and more.
    const host = await serveOtherwise(site, { slow: ["quendrel.wasm"], bytesPerSecond: 300000 });
    const errors = [];
    try {
      const page = await open(host.url, errors, false);
      const seen = await waitInPage(page, "bytes counted", () => window.quendrel.phase === "loading" &&
        window.quendrel.bytes.loaded > 0 && window.quendrel.bytes.total > window.quendrel.bytes.loaded &&
        document.querySelector("#notice progress") && { ...window.quendrel.bytes });
      await page.click("#stage");
      await sleep(300);
      const later = await page.evaluate(() => ({ ...window.quendrel.bytes, phase: window.quendrel.phase,
        text: document.getElementById("notice").innerText, bar: document.querySelector("#notice progress").value }));
      if (shots) await page.screenshot({ path: join(shots, "loading-bar.png") });
      assert.equal(later.phase, "loading", "the slow file came too soon for the test");
      assert.ok(later.loaded > seen.loaded, "the bar does not move");
      assert.ok(later.bar > 0 && later.bar < later.total, `the bar at ${later.bar} of ${later.total}`);
      assert.match(later.text, /Starting when loaded/);
      assert.match(later.text, /\d+\.\d of \d+\.\d MB/);
      await waitInPage(page, "the game started by the click", () => window.quendrel.phase === "running" && window.quendrel.frames >= 3, undefined, 30000);
      await page.evaluate(installReaders);
      await waitForTitle(page, "after the slow load");
      const bytes = await page.evaluate(() => window.quendrel.bytes);
      assert.equal(bytes.loaded, bytes.total, "the count at the end");
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      host.stop();
    }
  });
});

describe(`the tracks the title does not play, in ${browserName}`, () => {
  test("come after the prompt; the board's track, still on its way when the board opens, is waited for in silence and heard once it comes", async () => {
    const behind = ["sfx/song1.ogg", "sfx/end.ogg"];
    const size = (path) => statSync(join(site, path)).size;
    const titleNeeds = ["quendrel.js", "quendrel.wasm",
      ...["gfx", "sfx"].flatMap((dir) => readdirSync(join(site, dir)).map((name) => `${dir}/${name}`))]
      .filter((path) => !behind.includes(path));
    // The board's track comes at 100 kB a second: nine seconds and more.
    const host = await serveOtherwise(site, { slow: ["sfx/song1.ogg"], bytesPerSecond: 100000 });
    const errors = [];
    try {
      const page = await open(host.url, errors);
      const before = await page.evaluate(() => ({ ...window.quendrel.bytes }));
      assert.equal(before.total, titleNeeds.reduce((sum, path) => sum + size(path), 0), "the bytes before the prompt");
      assert.equal(before.loaded, before.total);
      await page.click("#stage");
      await waitForTitle(page, "the title");
      await waitForLoudness(page, "the title's track");
      await page.keyboard.press(" ");
      assert.equal(await waitForCredits(page, "1000"), "1000", "the board");
      const onBoard = await page.evaluate(() => ({ ...window.quendrel.behindBytes }));
      const behindSize = behind.reduce((sum, path) => sum + size(path), 0);
      assert.ok(onBoard.loaded < behindSize - size("sfx/song1.ogg") / 2, "the board's track came too soon for the test");
      await waitForSilence(page, "the board, its track on its way", 1000);
      await sleep(500);
      await waitForSilence(page, "the board, its track still on its way", 100);
      await waitInPage(page, "the board's track", (total) => window.quendrel.behindBytes.loaded === total, behindSize, 30000);
      await waitForLoudness(page, "the board's track once it came");
      assert.deepEqual(errors, []);
      await page.close();
    } finally {
      host.stop();
    }
  });
});

describe(`a track that fails during a run, in ${browserName}`, () => {
  test("stops the game under the message: no frames, no key taken, the sound not resumed by a key", async () => {
    // The board's track answered 404 a few seconds after the prompt, the title playing.
    const host = await serveOtherwise(site, { missing: ["sfx/song1.ogg"], delays: { "sfx/song1.ogg": 3000 } });
    const errors = [];
    try {
      // Each sound output the page opens, to see whether anything sounds it again.
      const outputs = () => {
        window.quendrelOutputs = [];
        const Context = window.AudioContext;
        window.AudioContext = function (...args) {
          const made = new Context(...args);
          window.quendrelOutputs.push(made);
          return made;
        };
        window.AudioContext.prototype = Context.prototype;
      };
      const page = await openPage(browser, host.url, errors, { ready: "ready", before: [outputs] });
      await page.evaluate(installReaders);
      await page.click("#stage");
      await waitInPage(page, "the title's frames", () => window.quendrel.frames >= 3);
      await waitForTitle(page, "before the track fails");
      await waitForLoudness(page, "the title's track");
      await waitInPage(page, "the game stops", () => window.quendrel.phase === "failed", undefined, 10000);
      assert.equal(await page.evaluate(() => window.quendrel.message), "The game could not load sfx/song1.ogg (404 Not Found)");
      const stoppedAt = await page.evaluate(() => window.quendrel.frames);
      const sounding = () => page.evaluate(() => window.quendrelOutputs.map((o) => o.state).filter((s) => s === "running").length);
      await waitInPage(page, "the sound stopped", () => !window.quendrelOutputs.some((o) => o.state === "running"));
      for (const key of [" ", "m", "ArrowLeft"]) {
        await page.keyboard.down(key);
        await sleep(100);
        await page.keyboard.up(key);
      }
      await page.click("#canvas").catch(() => {});
      await sleep(600);
      assert.equal(await page.evaluate(() => window.quendrel.frames), stoppedAt, "frames ran under the message");
      assert.equal(await sounding(), 0, "a key sounded the stopped game again");
      await waitForTitle(page, "the stopped frame");
      if (shots) await page.screenshot({ path: join(shots, "track-failed.png") });
      await page.close();
    } finally {
      host.stop();
    }
  });
});

describe(`the keys that start the game, in ${browserName}`, () => {
  let host, page;
  before(async () => { host = await serveOtherwise(site); });
  after(() => host.stop());

  test("a modifier, Tab or a function key leaves the prompt waiting; a letter starts the game", async () => {
    const errors = [];
    page = await open(host.url, errors);
    for (const key of ["Shift", "Control", "Alt", "Meta", "Tab", "F2", "F9"]) {
      await page.keyboard.press(key);
      await sleep(50);
      assert.equal(await page.evaluate(() => window.quendrel.phase), "ready", `${key} started the game`);
    }
    await page.keyboard.down("Control");
    await page.keyboard.press("KeyX");
    await page.keyboard.up("Control");
    await sleep(50);
    assert.equal(await page.evaluate(() => window.quendrel.phase), "ready", "Ctrl+X started the game");
    await page.keyboard.press("KeyX");
    await waitInPage(page, "the game started by X", () => window.quendrel.phase === "running" && window.quendrel.frames >= 3);
    await waitForTitle(page, "after X");
    assert.deepEqual(errors, []);
    await page.close();
  });

  test("on a touch screen the prompt says Tap", async (t) => {
    const errors = [];
    const phone = await openPage(browser, host.url, errors,
      { ready: "ready", viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true } });
    // A browser that does not say it has a touch screen is known for one by its first touch,
    // which starts the game (fit.test.mjs).
    if (!await phone.evaluate(() => navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches)) {
      t.skip("this browser's phone does not say it has a touch screen");
      await phone.close();
      return;
    }
    assert.equal(await phone.evaluate(() => document.getElementById("notice").innerText), "Tap or press a key to play");
    assert.deepEqual(errors, []);
    await phone.close();
  });
});
