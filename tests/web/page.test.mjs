// The game's page as a player meets it, in a real browser (QUENDREL_BROWSER: chromium or
// firefox), served as static files by make serve's server: the gesture that starts it, the
// title drawn pixel for pixel, the pace of the frames and the fall on the real clock, a round
// played with credits read off the canvas, the sound at the page's output, fullscreen and
// back, a hidden tab gone silent, the sound button and the M key, the end text and a fresh
// run; a damaged or missing file on the server, and a host that gives the code another type.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { writeFileSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import {
  site, serve, serveOtherwise, startBrowser, openPage, loudness, waitInPage,
  copySite, shotsFolder, sleep, pageCpuPercent, waitForTitle as waitForTitleIn, credits as creditsOf,
  waitForCredits, waitForSilence, waitForLoudness as waitForLoudnessIn,
} from "./lib.mjs";

const browserName = process.env.QUENDREL_BROWSER || "chromium";
const shots = shotsFolder(browserName);

let server, browser, page;
const problems = []; // console errors and page errors of the good run

async function shoot(name) {
  if (shots) await page.screenshot({ path: join(shots, `${name}.png`) });
}

const waitForTitle = (what) => waitForTitleIn(page, what);

// The pace on the real clock: 60 frames a second within a tenth. The page's processes idle
// on the title at 6 to 10 % of a core (in both browsers, on 15 cores); far above that, the
// page is running frames it does not show, or running them without the page's pace.
const framesPerSecond = 60;
const idleLimit = 25; // per cent of a core
const withinATenth = (ms, frames) => Math.abs(ms - (frames * 1000) / framesPerSecond) <= (frames * 100) / framesPerSecond;
const between = (from, to) => page.evaluate(([a, b]) => window.quendrelRead.between(a, b), [from, to]);

const credits = () => creditsOf(page);
const frames = () => page.evaluate(() => window.quendrel.frames);
const waitFrames = (n, what) => waitInPage(page, what, (n) => window.quendrel.frames >= n, n);

const waitForLoudness = (what) => waitForLoudnessIn(page, what);

const newPage = (url, errors) => openPage(browser, url, errors);

let stop;
before(async () => {
  ({ server, browser, stop } = await startBrowser(browserName));
});

after(async () => {
  await stop?.();
});

describe(`the page in ${browserName}`, () => {
  test("waits for a key or click, showing so over the frame, with nothing in the console", async () => {
    page = await newPage(server.url, problems);
    const state = await page.evaluate(() => ({
      phase: window.quendrel.phase,
      notice: document.getElementById("notice").innerText,
      hidden: document.getElementById("notice").hidden,
      title: document.title,
      heading: document.querySelector("h1").textContent,
      controls: document.getElementById("controls").innerText,
    }));
    await shoot("1-waiting");
    assert.equal(state.phase, "ready");
    assert.equal(state.hidden, false);
    assert.equal(state.notice, "Click or press a key to play");
    assert.equal(state.title, "Varnhold: Quendrel");
    assert.equal(state.heading, "Varnhold: Quendrel");
    assert.match(state.controls, /Space/);
    assert.equal(await frames(), 0, "no frame runs before the gesture");
    assert.deepEqual(problems, []);
  });

  test("a click starts the game: the title picture at twice its size, centred in the canvas", async () => {
    await page.click("#stage");
    await waitFrames(3, "the first frames after the click");
    await waitForTitle("after the click");
    assert.equal(await page.evaluate(() => document.getElementById("notice").hidden), true);
    await shoot("2-title");
  });

  test("the title music reaches the page's audio output", async () => {
    await waitForLoudness("on the title");
  });

  test("the title runs at 60 frames a second on the real clock, and idles at a few per cent of a core", async (t) => {
    const from = await frames();
    const cpu = await pageCpuPercent(browser, 3000);
    const to = await frames();
    const ms = await between(from, to);
    t.diagnostic(`${to - from} frames in ${ms.toFixed(0)} ms; the page's processes at ${cpu.toFixed(1)} % of a core`);
    assert.ok(to - from > 0, "no frames ran on the title");
    assert.ok(withinATenth(ms, to - from), `${to - from} frames took ${ms.toFixed(0)} ms on the title`);
    assert.ok(cpu <= idleLimit, `the page's processes take ${cpu.toFixed(1)} % of a core on the idle title`);
  });

  test("Space, then Space on the board, plays a round: 1000 credits, 900 paid, then 900 or 1290", async (t) => {
    await page.keyboard.press(" ");
    assert.equal(await waitForCredits(page, "1000"), "1000", "the board's credits at the start");
    await shoot("3-board");
    await page.keyboard.press(" ");
    await sleep(300);
    assert.equal(await credits(), "900", "the credits while the skull falls");
    const dropped = await frames();
    await shoot("4-falling");
    // The skull lands 195 frames after the drop: its 194 frames in the air take 3.23 s.
    await waitFrames(dropped + 210, "the skull's landing");
    const fall = await between(dropped, dropped + 194);
    t.diagnostic(`the skull's 194 frames took ${fall.toFixed(0)} ms`);
    assert.ok(withinATenth(fall, 194), `the skull's 194 frames took ${fall.toFixed(0)} ms`);
    const settled = await credits();
    await shoot("5-landed");
    assert.ok(settled === "900" || settled === "1290", `credits after the landing: '${settled}'`);
  });

  test("the game's keys stay the game's: the page scrolls not and opens no help", async () => {
    await page.keyboard.press("F1");
    await sleep(200);
    await page.keyboard.press("F1");
    // A cup changed by an arrow flushes the keys (the game's rule): an F1 taken in in the
    // same frame would be gone, and the pictures left smoothed.
    await sleep(200);
    await page.keyboard.press("ArrowLeft");
    await page.keyboard.press("ArrowRight");
    const keys = await page.evaluate(() => window.quendrelKeys);
    for (const code of ["Space", "F1", "ArrowLeft", "ArrowRight"]) {
      const pressed = keys.filter((k) => k.code === code);
      assert.ok(pressed.length > 0, `${code} was pressed`);
      assert.ok(pressed.every((k) => k.kept), `${code} reached the browser: ${JSON.stringify(pressed)}`);
    }
    assert.equal(await page.evaluate(() => window.scrollY), 0);
  });

  test("Esc on the board shows the results, Space brings back the title", async () => {
    await page.keyboard.press("Escape");
    await sleep(300);
    const results = await page.evaluate(() => window.quendrelRead.differing("gfx/end.png", [
      [192, 334, 319, 397], [308, 90, 403, 105], [308, 150, 403, 165], [308, 210, 403, 225], [308, 270, 403, 285],
    ]));
    await shoot("6-results");
    assert.deepEqual(results, { inFrame: 0, outside: 0 }, "the results picture");
    await page.keyboard.press(" ");
    await waitForTitle("Space on the results");
  });

  test("the fullscreen button is the window's maximise box (mode 1); leaving fullscreen returns to the window (mode 2)", async () => {
    await page.click("#fullscreen");
    await waitInPage(page, "fullscreen", () => window.quendrel.mode === 1 && document.fullscreenElement !== null);
    await waitForTitle("in fullscreen");
    await shoot("7-fullscreen");
    await page.keyboard.press("Escape");
    // Where the browser keeps Esc from leaving a page's fullscreen, leaving it is as the
    // browser's own way out.
    await sleep(500);
    if (await page.evaluate(() => document.fullscreenElement !== null)) {
      await page.evaluate(() => document.exitFullscreen());
    }
    await waitInPage(page, "back in the window", () => window.quendrel.mode === 2 && !document.fullscreenElement);
    assert.equal(await page.evaluate(() => window.quendrel.phase), "running", "leaving fullscreen does not end the game");
    await waitForTitle("back in the window");
    await shoot("8-window-again");
  });

  test("a hidden tab suspends the game and silences it: no frames, keys pressed meanwhile lost, the music back on return", async () => {
    const other = await browser.newPage();
    await other.bringToFront();
    await waitInPage(page, "the tab hidden", () => document.visibilityState === "hidden");
    const hiddenAt = await frames();
    // A Space that reaches the hidden page would start a game if it were not flushed.
    await page.evaluate(() => {
      for (const type of ["keydown", "keyup"]) {
        dispatchEvent(new KeyboardEvent(type, { code: "Space", key: " ", keyCode: 32, bubbles: true }));
      }
    });
    await waitForSilence(page, "in the hidden tab", 1000);
    assert.equal(await frames(), hiddenAt, "frames ran in the hidden tab");
    await page.bringToFront();
    await other.close();
    await waitFrames(hiddenAt + 30, "frames after the tab came back");
    await waitForTitle("after the tab came back");
    await waitForLoudness("after the tab came back");
  });

  test("the sound button and the M key turn the sound off and on, the game going on unseeing; the choice outlives the page", async () => {
    await page.click("#mute");
    await waitForSilence(page, "after the sound button", 1000);
    assert.equal(await page.evaluate(() => document.getElementById("mute").getAttribute("aria-pressed")), "true");
    await page.keyboard.press("m");
    await waitForLoudness("after M");
    assert.equal(await page.evaluate(() => document.getElementById("mute").getAttribute("aria-pressed")), "false");
    await page.keyboard.press("m");
    await waitForSilence(page, "after M again", 1000);
    // M is not the game's: the title is still there, no round started.
    await sleep(300);
    await waitForTitle("after M");
    assert.equal(await page.evaluate(() => localStorage.getItem("quendrel.muted")), "1");
    // A fresh page remembers; the sound comes back on for the tests after this one.
    const again = await newPage(server.url, problems);
    try {
      assert.equal(await again.evaluate(() => document.getElementById("mute").textContent), "Sound: off");
      await again.click("#stage");
      await waitInPage(again, "the run of the fresh page", () => window.quendrel.frames >= 30);
      await waitForSilence(again, "the fresh page, its sound off", 1000);
      await again.click("#mute");
      await waitForLoudnessIn(again, "the fresh page, its sound on again");
    } finally {
      await again.close();
    }
    await page.bringToFront();
    await page.click("#mute");
    await waitForLoudness("the first page, its sound on again");
  });

  test("Esc on the title ends the program: the page thanks the player; a key starts a fresh run", async () => {
    await page.keyboard.press("Escape");
    await waitInPage(page, "the end", () => window.quendrel.phase === "ended" || (window.quendrel.phase === "ready" && window.quendrel.runs === 1));
    const notice = await page.evaluate(() => document.getElementById("notice").innerText);
    assert.match(notice, /^Thanks for playing/);
    await shoot("9-thanks");
    await page.keyboard.press("a");
    await waitInPage(page, "a fresh run", () => window.quendrel.runs === 2 && window.quendrel.frames >= 3);
    await waitForTitle("the fresh run");
    await waitForLoudness("the fresh run");
    await shoot("10-fresh-run");
  });

  test("nothing went to the console as an error", () => {
    assert.deepEqual(problems, []);
  });
});

describe(`a bad file on the server, in ${browserName}`, () => {
  const cut = (path) => writeFileSync(path, readFileSync(path).subarray(0, 200));
  // A file that does not come, or is not the one the page was built with, is the page's to
  // tell, before the game runs. The browser's own note of a 404 may stand beside the page's
  // message.
  const cases = [
    { file: "gfx/title.png", how: "cut short", damage: cut,
      message: /^The game could not load gfx\/title\.png \(not this build's file: the site changed while it loaded, or the file is damaged\)$/, reload: true },
    { file: "sfx/end.ogg", how: "missing", damage: rmSync,
      message: /^The game could not load sfx\/end\.ogg \(404 Not Found\)$/, reload: true },
    { file: "quendrel.wasm", how: "missing", damage: rmSync,
      message: /^The game could not load quendrel\.wasm \(404 Not Found\)$/, reload: true },
    { file: "quendrel.wasm", how: "cut short", damage: cut,
      message: /^The game could not load quendrel\.wasm \(.+\)$/, reload: true },
  ];
  for (const { file, how, damage, message, reload } of cases) {
    test(`${file} ${how}: one clear line on the page and in the console${reload ? ", and a Reload button" : ""}`, async () => {
      const folder = copySite();
      damage(join(folder, file));
      const damaged = await serve(folder);
      const errors = [];
      try {
        const bad = await newPage(damaged.url, errors);
        await bad.click("#stage");
        await waitInPage(bad, "the game stops", () => window.quendrel.phase === "failed");
        const state = await bad.evaluate(() => ({
          text: document.getElementById("notice").firstChild.textContent, message: window.quendrel.message,
          reload: [...document.querySelectorAll("#notice button")].map((b) => b.textContent),
        }));
        if (shots) await bad.screenshot({ path: join(shots, `bad-${file.replace("/", "-")}-${how.replace(" ", "-")}.png`) });
        assert.match(state.message, message);
        assert.equal(state.text, state.message);
        assert.ok(errors.some((e) => e === `console: ${state.message}`), `the console: ${JSON.stringify(errors)}`);
        const others = errors.filter((e) => e !== `console: ${state.message}` && !/Failed to load resource.*404/.test(e));
        assert.deepEqual(others, [], "nothing else in the console");
        assert.deepEqual(state.reload, reload ? ["Reload"] : []);
        if (reload) {
          await bad.evaluate(() => { window.beforeReload = true; });
          await bad.click("#notice button");
          await waitInPage(bad, "the page loaded again", () => !window.beforeReload && window.quendrel?.phase === "failed");
        }
        await bad.close();
      } finally {
        damaged.stop();
        rmSync(folder, { recursive: true, force: true });
      }
    });
  }

  test("a host that sends quendrel.wasm as application/octet-stream: the game plays, nothing in the console", async () => {
    const host = await serveOtherwise(site, { types: { ".wasm": "application/octet-stream" } });
    const errors = [];
    try {
      const other = await newPage(host.url, errors);
      other.on("console", (m) => { if (m.type() === "warning" && /wasm|WebAssembly|MIME/i.test(m.text())) errors.push(`warning: ${m.text()}`); });
      await other.click("#stage");
      await waitInPage(other, "the game's frames", () => window.quendrel.frames >= 3);
      await waitForTitleIn(other, "from the other host");
      assert.deepEqual(errors, []);
      await other.close();
    } finally {
      host.stop();
    }
  });
});
