// The page by the keyboard alone (QUENDREL_BROWSER: chromium or firefox): Tab and Shift+Tab
// go round the frame and the buttons, at the prompt and during a run, each focused part
// ringed; Enter and Space on a focused button are the button's, never the game's, nor the
// start of one; the frame given the focus back takes the game's keys again.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { join } from "node:path";
import {
  startBrowser, openPage, waitInPage, waitForTitle, waitForCredits, shotsFolder, sleep,
} from "./lib.mjs";

const browserName = process.env.QUENDREL_BROWSER || "chromium";
const shots = shotsFolder(`${browserName}-keys`);

let run, page;
const problems = [];
before(async () => { run = await startBrowser(browserName); });
after(async () => { await run?.stop(); });

// What has the focus: the element's id, and whether a ring shows around it (the frame's ring
// is its stage's).
const focused = () => page.evaluate(() => {
  const at = document.activeElement;
  const ringed = at === document.getElementById("canvas") ? document.getElementById("stage") : at;
  const style = getComputedStyle(ringed);
  return { id: at.id || at.tagName, ring: style.outlineStyle !== "none" && parseFloat(style.outlineWidth) >= 2 };
});
const state = () => page.evaluate(() => ({ phase: window.quendrel.phase, muted: window.quendrel.muted }));

// A key held as a finger holds it.
async function press(key, modifier) {
  if (modifier) await page.keyboard.down(modifier);
  await page.keyboard.down(key);
  await sleep(80);
  await page.keyboard.up(key);
  if (modifier) await page.keyboard.up(modifier);
  await sleep(80);
}

async function tabTo(id, modifier) {
  const seen = [];
  for (let i = 0; i < 8; i++) {
    await press("Tab", modifier);
    const at = await focused();
    seen.push(at.id);
    if (at.id === id) return at;
  }
  assert.fail(`Tab never reached ${id}: ${seen.join(", ")}`);
}

describe(`the page by the keyboard, in ${browserName}`, () => {
  test("at the prompt, Enter and Space on the focused Sound button turn the sound off and on, and start nothing", async () => {
    page = await openPage(run.browser, run.server.url, problems, { ready: "ready" });
    const at = await tabTo("mute");
    assert.ok(at.ring, "no focus ring on the Sound button");
    if (shots) await page.screenshot({ path: join(shots, "ring-sound.png") });
    await press("Enter");
    assert.deepEqual(await state(), { phase: "ready", muted: true }, "Enter on Sound");
    await press(" ");
    assert.deepEqual(await state(), { phase: "ready", muted: false }, "Space on Sound");
    assert.equal(await page.evaluate(() => window.quendrel.frames), 0, "the game started");
  });

  test("during a run Tab reaches every button and Shift+Tab comes back to the frame, which then plays", async () => {
    await page.click("#stage");
    await waitInPage(page, "the first frames", () => window.quendrel.frames >= 3);
    await waitForTitle(page, "after the click");
    assert.equal((await focused()).id, "canvas", "the frame does not have the focus after the click");
    const forth = [];
    for (const id of ["mute", "fullscreen", "licences"]) {
      const at = await tabTo(id);
      assert.ok(at.ring, `no focus ring on ${id}`);
      forth.push(at.id);
    }
    if (shots) await page.screenshot({ path: join(shots, "ring-licences.png") });
    await tabTo("canvas", "Shift");
    const at = await focused();
    assert.ok(at.ring, "no focus ring around the frame");
    if (shots) await page.screenshot({ path: join(shots, "ring-frame.png") });
    await waitForTitle(page, "after the Tabs");
    await press(" ");
    assert.equal(await waitForCredits(page, "1000"), "1000", "Space on the frame opens the board");
  });

  test("in the game, Space and Enter on the focused Sound button are the button's: the sound goes off and on, no skull drops", async () => {
    await tabTo("mute");
    await press(" ");
    assert.equal((await state()).muted, true, "Space on Sound");
    await press("Enter");
    assert.equal((await state()).muted, false, "Enter on Sound");
    await sleep(300);
    assert.equal(await waitForCredits(page, "1000", 5), "1000", "a skull dropped: the game took the key");
    assert.equal((await focused()).id, "mute", "the button lost the focus");
    // A click on the frame gives the game its keys back.
    await page.click("#stage");
    await press("Escape");
    await sleep(300);
    assert.notEqual(await waitForCredits(page, "1000", 3), "1000", "Esc on the frame after the click left the board");
    assert.deepEqual(problems, []);
    await page.close();
  });
});
