// The web figures of make bench, for one browser (chromium or firefox): page load to the
// page ready for its gesture, the gesture to the first title frame, and the CPU the
// browser's page processes take with the game idle on its title. Medians of RUNS page loads.
// Prints "name value" lines: load_ms, first_frame_ms, idle_cpu_percent.
// Usage: node bench/web.mjs BROWSER RUNS   (QUENDREL_WEB_MODULES and QUENDREL_WEB_SITE as
// for the browser tests)
import { serve, launch, startSoundServer, site, sleep, pageCpuPercent } from "../tests/web/lib.mjs";

const browserName = process.argv[2] || "chromium";
const runs = Number(process.argv[3] || 5);
const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

const sound = await startSoundServer();
const server = await serve(site);
const browser = await launch(browserName, sound.env);
const loads = [], firsts = [];
let cpu = 0;
try {
  for (let i = 0; i < runs; i++) {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(server.url);
    await page.waitForFunction(() => window.quendrel.phase === "ready", { polling: 10 });
    loads.push(await page.evaluate(() => window.quendrel.loadedAt));
    await page.click("#stage");
    await page.waitForFunction(() => window.quendrel.firstFrameAt > 0, { polling: 10 });
    firsts.push(await page.evaluate(() => window.quendrel.firstFrameAt - window.quendrel.startedAt));
    if (i === runs - 1) {
      await sleep(2000);
      cpu = await pageCpuPercent(browser, 10000);
    }
    await page.close();
  }
} finally {
  await browser.close();
  server.stop();
  sound.stop();
}
console.log(`load_ms ${median(loads).toFixed(1)}`);
console.log(`first_frame_ms ${median(firsts).toFixed(1)}`);
console.log(`idle_cpu_percent ${cpu.toFixed(2)}`);
