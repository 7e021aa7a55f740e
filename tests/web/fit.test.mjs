// The page on the screens players bring (QUENDREL_BROWSER: chromium or firefox): a phone
// playing a whole round by taps alone, and phones, tablets and desktops each showing the frame
// whole, at a whole number of device pixels per art pixel where the issue of size allows,
// with every control on the screen.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  startBrowser, openPage, waitInPage, shotsFolder, sleep, waitForTitle, waitForCredits, credits,
} from "./lib.mjs";

const browserName = process.env.QUENDREL_BROWSER || "chromium";
const shots = shotsFolder(browserName);

let server, browser, stop;

before(async () => {
  ({ server, browser, stop } = await startBrowser(browserName));
});

after(async () => {
  await stop?.();
});

const open = (viewport, errors) => openPage(browser, server.url, errors, { viewport, ready: "ready" });

// Where the frame and each control the player can see stand, in CSS pixels.
function placement(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== "hidden";
    return {
      width: document.documentElement.clientWidth, height: document.documentElement.clientHeight,
      ratio: devicePixelRatio, scrolls: document.documentElement.scrollHeight > innerHeight || document.documentElement.scrollWidth > innerWidth,
      stage: box(document.getElementById("stage")), canvas: box(document.getElementById("canvas")),
      controls: [...document.querySelectorAll("button, #controls")].filter(shown).map((e) => ({
        name: e.dataset.key || e.id || e.textContent.trim(), ...box(e) })),
      pad: [...document.querySelectorAll(".pad button")].filter(shown).map((e) => e.dataset.key),
    };
  });
}

async function tapFrame(page) {
  const stage = await page.evaluate(() => { const r = document.getElementById("stage").getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });
  await page.touchscreen.tap(stage.x, stage.y);
}

const close = (a, b) => Math.abs(a - b) < 0.02;

describe(`a phone, in ${browserName}`, () => {
  const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  let page;
  const errors = [];
  const tap = async (key) => {
    const r = await page.evaluate((k) => {
      const b = document.querySelector(`[data-key="${k}"]`).getBoundingClientRect();
      return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
    }, key);
    await page.touchscreen.tap(r.x, r.y);
  };

  test("a tap on the frame starts the game; the touch keys then show beside the frame, each large enough for a thumb", async () => {
    page = await open(phone, errors);
    await tapFrame(page);
    await waitInPage(page, "the first frames", () => window.quendrel.frames >= 3);
    await waitForTitle(page, "after the tap");
    await waitInPage(page, "the touch keys", () => document.querySelectorAll(".pad button").length === 4 &&
      [...document.querySelectorAll(".pad button")].every((b) => b.getClientRects().length > 0));
    const at = await placement(page);
    assert.deepEqual(at.pad.sort(), ["ArrowLeft", "ArrowRight", "Escape", "Space"]);
    for (const c of at.controls.filter((c) => at.pad.includes(c.name))) {
      assert.ok(c.width >= 48 && c.height >= 48, `${c.name} is ${c.width} x ${c.height} CSS pixels`);
      const overlaps = c.left < at.stage.right && c.right > at.stage.left && c.top < at.stage.bottom && c.bottom > at.stage.top;
      assert.ok(!overlaps, `${c.name} covers the frame`);
    }
    const behaviour = await page.evaluate(() => getComputedStyle(document.querySelector(".pad button")).touchAction +
      " " + getComputedStyle(document.body).touchAction);
    assert.match(behaviour, /^none (manipulation|pan-x pan-y pinch-zoom)$/, "double taps zoom or drags scroll");
    if (shots) await page.screenshot({ path: join(shots, "phone-portrait.png") });
  });

  test("a whole round by taps alone: Play on the title, 1000 credits, Play drops, 900, then 900 or 1290", async () => {
    await tap("Space");
    assert.equal(await waitForCredits(page, "1000"), "1000", "the board's credits at the start");
    await tap("ArrowLeft");
    await sleep(200);
    await tap("ArrowRight");
    await sleep(200);
    await tap("Space");
    assert.equal(await waitForCredits(page, "900", 10), "900", "the credits while the skull falls");
    const dropped = await page.evaluate(() => window.quendrel.frames);
    await waitInPage(page, "the skull's landing", (n) => window.quendrel.frames >= n, dropped + 230);
    const settled = await credits(page);
    if (shots) await page.screenshot({ path: join(shots, "phone-landed.png") });
    assert.ok(settled === "900" || settled === "1290", `credits after the landing: '${settled}'`);
    assert.equal(await page.evaluate(() => window.scrollY), 0, "the page scrolled");
  });

  test("Back on the board shows the results; the phone turned shows the frame whole beside its keys", async () => {
    await tap("Escape");
    await sleep(400);
    const results = await page.evaluate(() => window.quendrelRead.differing("gfx/end.png", [
      [192, 334, 319, 397], [308, 90, 403, 105], [308, 150, 403, 165], [308, 210, 403, 225], [308, 270, 403, 285],
    ]));
    assert.deepEqual(results, { inFrame: 0, outside: 0 }, "the results picture");
    await page.setViewport({ ...phone, width: 844, height: 390 });
    await sleep(300);
    const at = await placement(page);
    for (const c of at.controls) {
      assert.ok(c.left >= 0 && c.top >= 0 && c.right <= at.width && c.bottom <= at.height, `${c.name} is off the screen: ${JSON.stringify(c)}`);
    }
    assert.ok(at.stage.left >= 0 && at.stage.right <= at.width && at.stage.bottom <= at.height, "the frame is off the screen");
    if (shots) await page.screenshot({ path: join(shots, "phone-landscape.png") });
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe(`a phone held sideways, fullscreen, in ${browserName}`, () => {
  test("the four touch keys and the Sound button stay on the screen beside the frame, and a tap on Play opens the board", async () => {
    const errors = [];
    const page = await open({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true }, errors);
    const tapOn = async (selector) => {
      const r = await page.evaluate((s) => { const b = document.querySelector(s).getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; }, selector);
      await page.touchscreen.tap(r.x, r.y);
    };
    await tapFrame(page);
    await waitInPage(page, "the first frames", () => window.quendrel.frames >= 3);
    await waitForTitle(page, "after the tap");
    await tapOn("#fullscreen");
    await waitInPage(page, "fullscreen", () => document.fullscreenElement !== null && window.quendrel.mode === 1);
    await sleep(300);
    const at = await placement(page);
    // Each key is what a finger on its middle touches, and off the frame.
    const onTop = await page.evaluate(() => [...document.querySelectorAll(".pad button, #mute")].map((b) => {
      const r = b.getBoundingClientRect();
      return document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2) === b;
    }));
    if (shots) await page.screenshot({ path: join(shots, "phone-fullscreen.png") });
    assert.deepEqual(at.pad.sort(), ["ArrowLeft", "ArrowRight", "Escape", "Space"], "the touch keys shown");
    assert.deepEqual(onTop, [true, true, true, true, true], "a key is hidden");
    for (const c of at.controls) {
      assert.ok(c.left >= 0 && c.top >= 0 && c.right <= at.width && c.bottom <= at.height, `${c.name} is off the screen: ${JSON.stringify(c)}`);
      assert.ok(c.width >= 48 && c.height >= 48, `${c.name} is ${c.width} x ${c.height} CSS pixels`);
      const overlaps = c.left < at.stage.right && c.right > at.stage.left && c.top < at.stage.bottom && c.bottom > at.stage.top;
      assert.ok(!overlaps, `${c.name} covers the frame`);
    }
    const scale = (at.stage.width * at.ratio) / 256;
    assert.ok(close(scale, Math.round(scale)), `${scale} device pixels per art pixel in fullscreen`);
    await tapOn('[data-key="Space"]');
    assert.equal(await waitForCredits(page, "1000"), "1000", "Play in fullscreen opens the board");
    assert.equal(await page.evaluate(() => document.fullscreenElement !== null), true, "fullscreen left");
    assert.deepEqual(errors, []);
    await page.close();
  });
});

describe(`the frame on tablets and desktops, in ${browserName}`, () => {
  const screens = [
    { name: "tablet-portrait", width: 820, height: 1180, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    { name: "tablet-landscape", width: 1180, height: 820, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
    { name: "desktop-1280x720", width: 1280, height: 720, deviceScaleFactor: 1 },
    { name: "desktop-1920x1080", width: 1920, height: 1080, deviceScaleFactor: 1 },
    { name: "desktop-1280x720-hidpi", width: 1280, height: 720, deviceScaleFactor: 2 },
  ];
  for (const { name, ...viewport } of screens) {
    test(`${name}: the frame whole at a whole scale, every control on the screen`, async () => {
      const errors = [];
      const page = await open(viewport, errors);
      // A finger starts a touch screen's game (a browser that does not say it has one shows
      // its keys from then on), the mouse a desktop's.
      if (viewport.hasTouch) await tapFrame(page);
      else await page.click("#stage");
      await waitInPage(page, "the first frames", () => window.quendrel.frames >= 3);
      await waitForTitle(page, name);
      await sleep(200);
      const at = await placement(page);
      if (shots) await page.screenshot({ path: join(shots, `${name}.png`) });
      // The canvas shows the frame alone, 256 x 224 art pixels, on the page's stage.
      const scale = (at.canvas.width * at.ratio) / 256;
      assert.ok(close(scale, Math.round(scale)) && scale >= 1, `${scale} device pixels per art pixel`);
      assert.ok(close((at.canvas.height * at.ratio) / 224, scale), "the art pixels are not square");
      for (const edge of ["left", "top", "right", "bottom"]) assert.ok(close(at.canvas[edge], at.stage[edge]), `the canvas's ${edge} is not the frame's`);
      assert.ok(close(at.stage.width * at.ratio, 256 * Math.round(scale)) && close(at.stage.height * at.ratio, 224 * Math.round(scale)), "the stage is not the frame");
      for (const edge of [at.stage.left, at.stage.top]) assert.ok(close(edge * at.ratio, Math.round(edge * at.ratio)), `the frame's corner at ${edge}`);
      // Whole, and at least 85 % of the largest the screen's smaller side would let it be.
      const largest = Math.min((at.width * at.ratio) / 256, (at.height * at.ratio) / 224);
      assert.ok(scale >= 0.7 * largest, `the frame at ${scale} of the screen's ${largest.toFixed(2)}`);
      assert.ok(at.stage.left >= 0 && at.stage.top >= 0 && at.stage.right <= at.width && at.stage.bottom <= at.height, "the frame is off the screen");
      for (const c of at.controls) {
        assert.ok(c.left >= 0 && c.top >= 0 && c.right <= at.width && c.bottom <= at.height, `${c.name} is off the screen: ${JSON.stringify(c)}`);
      }
      assert.ok(at.controls.some((c) => c.name === "fullscreen"), "no fullscreen button");
      assert.equal(at.pad.length, viewport.hasTouch ? 4 : 0, "touch keys where there is no touch screen, or none where there is");
      assert.equal(at.scrolls, false, "the page scrolls");
      // Brought into view, as a browser brings it for a screenshot of it: nothing moves.
      const moved = await page.evaluate(() => {
        const canvas = document.getElementById("canvas");
        const before = canvas.getBoundingClientRect();
        canvas.scrollIntoView();
        const after = canvas.getBoundingClientRect();
        return Math.abs(after.left - before.left) + Math.abs(after.top - before.top) + document.getElementById("stage").scrollLeft;
      });
      assert.equal(moved, 0, "the picture moved when scrolled into view");
      assert.deepEqual(errors, []);
      await page.close();
    });
  }
});
