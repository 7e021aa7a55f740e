// The page played with gamepads alone, once a click has started it: the browser's Gamepad
// API, stood in for by pads of the test's own (navigator.getGamepads and the connect and
// disconnect events, in the standard mapping), reaches the game through SDL as the keys
// the buttons stand for. One pad is connected before the page starts, a second one on the
// board; the credits are read off the canvas.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  site, serve, launch, startSoundServer, instrument, installReaders, waitInPage, shotsFolder, sleep,
} from "./lib.mjs";

const browserName = process.env.QUENDREL_BROWSER || "chromium";
const shots = shotsFolder(`${browserName}-gamepad`);
const creditsAt = [104, 412];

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

let sound, server, browser, page;
const problems = [];

before(async () => {
  sound = await startSoundServer();
  server = await serve(site);
  browser = await launch(browserName, sound.env);
});

after(async () => {
  await browser?.close();
  server?.stop();
  sound?.stop();
});

async function shoot(name) {
  if (shots) await page.screenshot({ path: join(shots, `${name}.png`) });
}

const credits = () => page.evaluate(([x, y]) => window.quendrelRead.number(x, y, "gfx/play.png"), creditsAt);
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
    page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    page.on("console", (m) => { if (m.type() === "error") problems.push(`console: ${m.text()}`); });
    page.on("pageerror", (e) => problems.push(`page error: ${e.message}`));
    await page.evaluateOnNewDocument(instrument);
    await page.evaluateOnNewDocument(standInPads);
    await page.evaluateOnNewDocument(() => window.quendrelPads.connect(0, true));
    await page.goto(server.url);
    await waitInPage(page, "the page gets ready", () => window.quendrel && window.quendrel.phase !== "loading");
    await page.evaluate(installReaders);
    await page.click("#stage");
    await waitInPage(page, "the first frames", () => window.quendrel.frames >= 3);

    const titleGlints = [[200, 396], [90, 396], [160, 328], [278, 280], [200, 168], [56, 182]]
      .map(([x, y]) => [x - 8, y - 8, x + 7, y + 7]);
    await until("the title is shown", async () => {
      const shown = await differing("gfx/title.png", titleGlints);
      return shown.inFrame === 0 || shown;
    });

    await press(0, A);
    await until("A on the title opens the board with 1000 credits", async () => (await credits()) === "1000" || credits());
    await shoot("1-board");

    await page.evaluate(() => window.quendrelPads.connect(1));
    await sleep(200);
    await press(1, RIGHT);
    await press(1, START);
    await until("Start on the second pad drops the skull and pays 100", async () => (await credits()) === "900" || credits());
    await shoot("2-falling");
    await sleep(4000);
    const settled = await credits();
    assert.ok(settled === "900" || settled === "1290", `credits after the landing: '${settled}'`);
    await page.evaluate(() => window.quendrelPads.disconnect(1));

    await press(0, B);
    const resultsBoxes = [[192, 334, 319, 397], [308, 90, 403, 105], [308, 150, 403, 165], [308, 210, 403, 225], [308, 270, 403, 285]];
    await until("B on the board shows the results", async () => (await differing("gfx/end.png", resultsBoxes)).inFrame === 0);
    await shoot("3-results");
    await press(0, BACK);
    await until("Back on the results brings back the title", async () => {
      const shown = await differing("gfx/title.png", titleGlints);
      return shown.inFrame === 0 || shown;
    });
    assert.deepEqual(problems, []);
  });

  test("Alt+Enter is the fullscreen button, and in fullscreen the way back; its Enter drops no skull", async () => {
    await press(0, A);
    await until("A opens the board", async () => (await credits()) === "1000" || credits());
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
    assert.equal(await credits(), "1000", "no round was started by the Enter of Alt+Enter");
    assert.deepEqual(problems, []);
  });
});
