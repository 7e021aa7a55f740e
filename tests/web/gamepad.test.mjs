// The page played with gamepads alone, once a click has started it: the browser's Gamepad
// API, stood in for by pads of the test's own (navigator.getGamepads and the connect and
// disconnect events, in the standard mapping), reaches the game through SDL as the keys
// the buttons stand for. One pad is connected before the page starts, a second one on the
// board; the credits are read off the canvas.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  startBrowser, openPage, waitInPage, waitForTitle, waitForCredits, credits, shotsFolder, sleep,
} from "./lib.mjs";

const browserName = process.env.QUENDREL_BROWSER || "chromium";
const shots = shotsFolder(`${browserName}-gamepad`);

// Before the page's scripts: pads that the test connects, presses and disconnects.
function standInPads() {
  const pads = [];
  const changed = (pad) => { pad.timestamp = performance.now(); };
  const tell = (type, pad) => {
    const event = new Event(type);
    event.gamepad = pad;
    dispatchEvent(event);
  };
  window.quendrelPads = {
    connect(index, quietly) {
      pads[index] = {
        id: `Test pad ${index} (STANDARD GAMEPAD)`, index, connected: true, mapping: "standard",
        timestamp: performance.now(), axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
      };
      if (!quietly) tell("gamepadconnected", pads[index]);
    },
    button(index, button, pressed) {
      pads[index].buttons[button] = { pressed, touched: pressed, value: pressed ? 1 : 0 };
      changed(pads[index]);
    },
    disconnect(index) {
      const pad = pads[index];
      pad.connected = false;
      pads[index] = null;
      tell("gamepaddisconnected", pad);
    },
  };
  Object.defineProperty(Navigator.prototype, "getGamepads", {
    configurable: true, value() { return pads.slice(); },
  });
}

// The standard mapping's buttons.
const A = 0, B = 1, BACK = 8, START = 9, RIGHT = 15;

let run, page;
const problems = [];

before(async () => { run = await startBrowser(browserName); });
after(async () => { await run?.stop(); });

async function shoot(name) {
  if (shots) await page.screenshot({ path: join(shots, `${name}.png`) });
}

const differing = (path, boxes = []) => page.evaluate(([p, b]) => window.quendrelRead.differing(p, b), [path, boxes]);

// A press held over a few of the page's frames, as a thumb does.
async function press(pad, button) {
  await page.evaluate(([p, b]) => window.quendrelPads.button(p, b, true), [pad, button]);
  await sleep(120);
  await page.evaluate(([p, b]) => window.quendrelPads.button(p, b, false), [pad, button]);
  await sleep(120);
}

async function until(what, check, tries = 40) {
  let last;
  for (let i = 0; i < tries; i++) {
    last = await check();
    if (last === true) return;
    await sleep(100);
  }
  assert.fail(`${what} (last: ${JSON.stringify(last)})`);
}

describe(`the page in ${browserName} with gamepads`, () => {
  test("a gamepad connected before the start plays a round; a second one connected on the board drops the skull", async () => {
    page = await openPage(run.browser, run.server.url, problems,
      { before: [standInPads, () => window.quendrelPads.connect(0, true)] });
    await page.click("#stage");
    await waitInPage(page, "the first frames", () => window.quendrel.frames >= 3);
    await waitForTitle(page, "after the click");

    await press(0, A);
    assert.equal(await waitForCredits(page, "1000"), "1000", "A on the title opens the board with 1000 credits");
    await shoot("1-board");

    await page.evaluate(() => window.quendrelPads.connect(1));
    await sleep(200);
    await press(1, RIGHT);
    await press(1, START);
    assert.equal(await waitForCredits(page, "900"), "900", "Start on the second pad drops the skull and pays 100");
    await shoot("2-falling");
    await sleep(4000);
    const settled = await credits(page);
    assert.ok(settled === "900" || settled === "1290", `credits after the landing: '${settled}'`);
    await page.evaluate(() => window.quendrelPads.disconnect(1));

    await press(0, B);
    const resultsBoxes = [[192, 334, 319, 397], [308, 90, 403, 105], [308, 150, 403, 165], [308, 210, 403, 225], [308, 270, 403, 285]];
    await until("B on the board shows the results", async () => (await differing("gfx/end.png", resultsBoxes)).inFrame === 0);
    await shoot("3-results");
    await press(0, BACK);
    await waitForTitle(page, "Back on the results");
    assert.deepEqual(problems, []);
  });

  test("any button of a pad dismisses the prompt, as a key does; the game then plays from the title", async () => {
    const errors = [];
    const other = await openPage(run.browser, run.server.url, errors,
      { ready: "ready", before: [standInPads, () => window.quendrelPads.connect(0, true)] });
    const held = async (button) => {
      await other.evaluate((b) => window.quendrelPads.button(0, b, true), button);
      await sleep(120);
      await other.evaluate((b) => window.quendrelPads.button(0, b, false), button);
      await sleep(120);
    };
    await held(BACK);
    await waitInPage(other, "the game started by the pad", () => window.quendrel.phase === "running" && window.quendrel.frames >= 3);
    await waitForTitle(other, "after the pad's button");
    assert.equal(await other.evaluate(() => document.getElementById("notice").hidden), true, "the prompt still shows");
    await held(A);
    assert.equal(await waitForCredits(other, "1000"), "1000", "A on the title opens the board");
    assert.deepEqual(errors, []);
    await other.close();
    await page.bringToFront();
  });

  test("Alt+Enter is the fullscreen button, and in fullscreen the way back; its Enter drops no skull", async () => {
    await press(0, A);
    assert.equal(await waitForCredits(page, "1000"), "1000", "A opens the board");
    const altEnter = async () => {
      await page.keyboard.down("Alt");
      await page.keyboard.press("Enter");
      await page.keyboard.up("Alt");
    };
    await altEnter();
    await waitInPage(page, "Alt+Enter goes fullscreen", () => window.quendrel.mode === 1 && document.fullscreenElement !== null);
    await altEnter();
    await waitInPage(page, "Alt+Enter in fullscreen comes back", () => window.quendrel.mode === 2 && document.fullscreenElement === null);
    await sleep(300);
    assert.equal(await credits(page), "1000", "no round was started by the Enter of Alt+Enter");
    assert.deepEqual(problems, []);
  });
});
