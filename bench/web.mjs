// The web figures of make bench, for one browser (chromium or firefox): page load to the
// page ready for its gesture and the bytes it took, the gesture to the first title frame,
// and the CPU the browser's page processes take with the game idle on its title, beside a
// plain page that draws the same picture into the same canvas at every animation frame.
// Medians of RUNS page loads. And a first visit through a proxy that counts the bytes over
// the line: those before the prompt, and all of them by the time the page's worker holds the
// whole site. Prints "name value" lines: load_ms, prompt_bytes, first_frame_ms,
// idle_cpu_percent, redraw_cpu_percent, first_visit_prompt_bytes, first_visit_bytes.
// Usage: node bench/web.mjs BROWSER RUNS   (QUENDREL_WEB_MODULES and QUENDREL_WEB_SITE as
// for the browser tests)
import { serve, launch, startSoundServer, site, sleep, pageCpuPercent, shapingProxy } from "../tests/web/lib.mjs";

const browserName = process.argv[2] || "chromium";
const runs = Number(process.argv[3] || 5);
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const sound = await startSoundServer();
const server = await serve(site);
const browser = await launch(browserName, sound.env);
const loads = [], firsts = [], bytes = [];
let shown = "";  // the game's canvas as the page lays it out, for the plain page
let cpu = 0, redrawCpu = 0, visitPrompt = 0, visitAll = 0;
try {
  // The first visit, on an origin of its own (the proxy's port): nothing kept from before;
  // over a line of 4 Mbit/s and 200 ms there and back, as a slow phone's.
  const line = await shapingProxy(server.port, { bytesPerSecond: 500000, roundTripMs: 200 });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(line.url);
    await page.waitForFunction(() => window.quendrel.phase === "ready", { polling: 10, timeout: 60000 });
    visitPrompt = line.bytes();
    await page.click("#stage");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { polling: 50, timeout: 60000 });
    visitAll = line.bytes();
    await page.close();
  } finally {
    line.stop();
  }
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(server.url);
    await page.waitForFunction(() => window.quendrel.phase === "ready", { polling: 10 });
    loads.push(await page.evaluate(() => window.quendrel.loadedAt));
    bytes.push(await page.evaluate(() => window.quendrel.bytes.total));
    await page.click("#stage");
    await page.waitForFunction(() => window.quendrel.firstFrameAt > 0, { polling: 10 });
    firsts.push(await page.evaluate(() => window.quendrel.firstFrameAt - window.quendrel.startedAt));
    if (i === runs - 1) {
      await sleep(2000);
      shown = await page.evaluate(() => document.getElementById("canvas").style.cssText);
      cpu = await pageCpuPercent(browser, 10000);
    }
    await page.close();
  }
  // The plain page: the title picture drawn at twice its size into a 640 x 480 canvas of the
  // size and place the game's page gives its own, at every animation frame, changed or not.
  const plain = await browser.newPage();
  await plain.setViewport({ width: 1024, height: 768 });
  await plain.goto(`${server.url}favicon.png`);
  await plain.evaluate(async (style) => {
    // The whole frame handed to the canvas every time, as a page without a list of what
    // changed would hand it.
    const picture = await createImageBitmap(await (await fetch("gfx/title.png")).blob());
    const scratch = new OffscreenCanvas(640, 480).getContext("2d");
    scratch.imageSmoothingEnabled = false;
    scratch.drawImage(picture, 64, 16, picture.width * 2, picture.height * 2);
    const frame = scratch.getImageData(0, 0, 640, 480);
    document.body.replaceChildren();
    const canvas = document.createElement("canvas");
    canvas.width = 640;
    canvas.height = 480;
    canvas.style.cssText = `${style}; position: absolute; image-rendering: pixelated`;
    document.body.append(canvas);
    const context = canvas.getContext("2d");
    const draw = () => {
      context.putImageData(frame, 0, 0);
      requestAnimationFrame(draw);
    };
    requestAnimationFrame(draw);
  }, shown);
  await sleep(2000);
  redrawCpu = await pageCpuPercent(browser, 10000);
  await plain.close();
} finally {
  await browser.close();
  server.stop();
  sound.stop();
}
console.log(`load_ms ${median(loads).toFixed(1)}`);
console.log(`prompt_bytes ${median(bytes)}`);
console.log(`first_frame_ms ${median(firsts).toFixed(1)}`);
console.log(`idle_cpu_percent ${cpu.toFixed(2)}`);
console.log(`redraw_cpu_percent ${redrawCpu.toFixed(2)}`);
console.log(`first_visit_prompt_bytes ${visitPrompt}`);
console.log(`first_visit_bytes ${visitAll}`);
