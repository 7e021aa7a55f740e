// What the browser tests share: the site's server, a private sound server, the browsers, and
// the readers of the game's canvas that run inside the page.
import { spawn, execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { createServer as createSocketServer, connect as connectSocket } from "node:net";
import { createRequire } from "node:module";
import { mkdtempSync, rmSync, cpSync, existsSync, mkdirSync, readFileSync, readdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import { setTimeout as sleep } from "node:timers/promises";

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, "../..");
export const site = resolve(process.env.QUENDREL_WEB_SITE || join(root, "build-web/site"));

// puppeteer-core as the test set-up installed it into the build tree (setup.sh).
const modules = process.env.QUENDREL_WEB_MODULES;
if (!modules || !existsSync(join(modules, "node_modules/puppeteer-core"))) {
  throw new Error("QUENDREL_WEB_MODULES must name the folder where setup.sh installed puppeteer-core");
}
const puppeteer = createRequire(join(modules, "package.json"))("puppeteer-core");

export function temporaryFolder(name) {
  return mkdtempSync(join(process.env.TMPDIR || tmpdir(), `quendrel-${name}-`));
}

// A copy of the site in a temporary folder, for the tests that damage it.
export function copySite() {
  const folder = temporaryFolder("site");
  cpSync(site, folder, { recursive: true });
  return folder;
}

// The screenshots of a run: kept in QUENDREL_WEB_SHOTS when it names a folder.
export function shotsFolder(browser) {
  if (!process.env.QUENDREL_WEB_SHOTS) return null;
  const folder = join(process.env.QUENDREL_WEB_SHOTS, browser);
  mkdirSync(folder, { recursive: true });
  return folder;
}

// `make serve`'s server on a free loopback port (or PORT): { url, port, pid, sent, stop }.
// SENT(): the files it has answered with content (200 or 206), as its own log tells, each
// path as often as it was sent ("/" as "/index.html").
export async function serve(folder, { port = 0, bind = "127.0.0.1" } = {}) {
  const server = spawn("python3", [join(root, "scripts/serve.py"), folder, "--port", String(port),
    ...(bind === "127.0.0.1" ? [] : ["--bind", bind])], {
    stdio: ["ignore", "pipe", "pipe"], env: { ...process.env, QUENDREL_SERVE_LOG: "1" },
  });
  const log = [];
  let errors = "";
  server.stderr.setEncoding("utf8");
  server.stderr.on("data", (chunk) => {
    errors += chunk;
    const lines = errors.split("\n");
    errors = lines.pop();
    for (const line of lines) {
      const found = line.match(/"(?:GET|HEAD) (\S+) HTTP\/[\d.]+" (\d{3})/);
      if (found) log.push({ path: found[1].split("?")[0].replace(/^\/$/, "/index.html"), status: Number(found[2]) });
      else process.stderr.write(`${line}\n`);
    }
  });
  const url = await new Promise((done, failed) => {
    let text = "";
    server.stdout.on("data", (chunk) => {
      text += chunk;
      const found = text.match(/(http:\/\/[\d.]+:\d+\/)/);
      if (found) done(found[1]);
    });
    server.on("exit", (code) => failed(new Error(`serve.py ended with ${code}: ${text}${errors}`)));
  });
  const sent = () => log.filter((l) => l.status === 200 || l.status === 206).map((l) => l.path);
  const ended = new Promise((done) => server.on("exit", done));
  return { url, port: Number(new URL(url).port), pid: server.pid, log, sent,
    stop: () => { server.kill(); return ended; } };
}

// A network as players have it, on a loopback port in front of a server: every connection
// shares BYTES_PER_SECOND towards the browser, and each way takes half of ROUND_TRIP_MS.
// RESET(path) true: that request's connection is reset, as a broken line resets it. The
// server behind can be changed (upstream = port) or gone (the proxy then refuses, as a
// network that is down). { url, bytes(), resets(), upstream, reset, stop }.
export async function shapingProxy(upstreamPort, { bytesPerSecond = 500000, roundTripMs = 200, reset = () => false } = {}) {
  const links = new Set();
  let bytes = 0, resets = 0;
  const state = { upstream: upstreamPort, reset };
  const half = roundTripMs / 2;
  const server = createSocketServer((client) => {
    const link = { client, pending: [], ended: false };
    links.add(link);
    const up = connectSocket(state.upstream, "127.0.0.1");
    link.up = up;
    const drop = () => { links.delete(link); client.destroy(); up.destroy(); };
    client.on("data", (chunk) => {
      for (const asked of chunk.toString("latin1").matchAll(/^(?:GET|HEAD) (\S+) HTTP/gm)) {
        if (state.reset(asked[1].split("?")[0])) {
          resets++;
          links.delete(link);
          up.destroy();
          client.resetAndDestroy();
          return;
        }
      }
      setTimeout(() => { if (!up.destroyed) up.write(chunk); }, half);
    });
    up.on("data", (chunk) => {
      link.pending.push({ chunk, at: performance.now() + half });
      if (link.pending.length > 16) up.pause();
    });
    up.on("end", () => { link.ended = true; });
    up.on("error", drop);
    client.on("error", drop);
    client.on("close", drop);
  });
  // The line's bytes, shared out every few milliseconds among the connections with some due.
  let last = performance.now();
  const tick = setInterval(() => {
    const now = performance.now();
    let budget = ((now - last) / 1000) * bytesPerSecond;
    last = now;
    for (let round = 0; round < 4 && budget >= 1; round++) {
      const due = [...links].filter((l) => l.pending.length && l.pending[0].at <= now);
      if (!due.length) break;
      const share = Math.max(1, Math.floor(budget / due.length));
      for (const link of due) {
        const head = link.pending[0];
        const piece = head.chunk.subarray(0, share);
        head.chunk = head.chunk.subarray(piece.length);
        if (!head.chunk.length) link.pending.shift();
        if (link.pending.length <= 4) link.up.resume();
        link.client.write(piece);
        bytes += piece.length;
        budget -= piece.length;
      }
    }
    for (const link of links) if (link.ended && !link.pending.length) link.client.end();
  }, 5);
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    bytes: () => bytes, resets: () => resets,
    set upstream(port) { state.upstream = port; },
    set reset(check) { state.reset = check; },
    stop: () => { clearInterval(tick); for (const l of links) { l.client.destroy(); l.up.destroy(); } server.close(); },
  };
}

// Another static host, as some are: { url, stop }. TYPES maps a file's ending to the type sent
// for it (the rest as make serve sends them); SLOW names files sent at BYTES_PER_SECOND, the
// rest at once; MISSING names files answered with 404; DELAYS maps files to the milliseconds
// the answer waits.
export async function serveOtherwise(folder, { types = {}, slow = [], bytesPerSecond = 200000, missing = [], delays = {} } = {}) {
  const known = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
    ".png": "image/png", ".ogg": "audio/ogg", ".wav": "audio/wav", ".webmanifest": "application/manifest+json",
    ...types };
  const sockets = new Set();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://host").pathname).replace(/^\/$/, "/index.html").slice(1);
    const file = join(folder, path);
    if (delays[path]) await sleep(delays[path]);
    if (missing.includes(path) || path.includes("..") || !existsSync(file)) {
      response.writeHead(404, { "Content-Type": "text/plain" });
      response.end("404 Not Found\n");
      return;
    }
    const bytes = readFileSync(file);
    const ending = path.slice(path.lastIndexOf("."));
    response.writeHead(200, { "Content-Type": known[ending] || "application/octet-stream",
      "Content-Length": bytes.length, "Cache-Control": "no-store" });
    if (!slow.includes(path)) {
      response.end(bytes);
      return;
    }
    const piece = Math.max(1, Math.round(bytesPerSecond / 20));
    for (let at = 0; at < bytes.length && !response.destroyed; at += piece) {
      response.write(bytes.subarray(at, at + piece));
      await sleep(50);
    }
    response.end();
  });
  server.on("connection", (socket) => { sockets.add(socket); socket.on("close", () => sockets.delete(socket)); });
  await new Promise((done) => server.listen(0, "127.0.0.1", done));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    stop: () => { for (const socket of sockets) socket.destroy(); server.close(); },
  };
}

// A sound server of our own with a sink that plays to nowhere: a browser then has an output
// to play to on a machine without a sound card. { env, stop }.
export async function startSoundServer() {
  const runtime = temporaryFolder("pulse");
  const env = { ...process.env, XDG_RUNTIME_DIR: runtime, PULSE_RUNTIME_PATH: join(runtime, "pulse") };
  const server = spawn("pulseaudio", ["--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
    "--use-pid-file=no", "-n", "--load=module-null-sink sink_name=nowhere",
    "--load=module-native-protocol-unix"], { env, stdio: "ignore" });
  const socket = join(runtime, "pulse", "native");
  for (let i = 0; i < 100 && !existsSync(socket); i++) await sleep(50);
  if (!existsSync(socket)) {
    server.kill();
    throw new Error("pulseaudio did not start (scripts/deps.sh installs it)");
  }
  return {
    env: { PULSE_SERVER: `unix:${socket}` },
    stop: () => { server.kill(); rmSync(runtime, { recursive: true, force: true }); },
  };
}

function onPath(names) {
  for (const name of names) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`], { encoding: "utf8" }).trim();
    } catch {
      // not this one
    }
  }
  return null;
}

// The browsers as the machine has them: on PATH, or named by QUENDREL_CHROMIUM and
// QUENDREL_FIREFOX. Nothing is downloaded.
export async function launch(browser, env) {
  if (browser === "chromium") {
    const executablePath = process.env.QUENDREL_CHROMIUM || onPath(["chromium", "chromium-browser", "google-chrome"]);
    if (!executablePath) throw new Error("no Chromium on PATH (scripts/deps.sh installs it)");
    const profile = temporaryFolder("chromium");
    const args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      `--user-data-dir=${profile}`];
    // Chromium refuses to start as root with its sandbox; users are not root.
    if (process.getuid?.() === 0) args.push("--no-sandbox");
    const instance = await puppeteer.launch({ executablePath, headless: true, args,
      env: { ...process.env, ...env } });
    // The profile goes once the browser has ended, not merely disconnected.
    const close = instance.close.bind(instance);
    instance.close = async () => {
      await close();
      rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    };
    return instance;
  }
  const executablePath = process.env.QUENDREL_FIREFOX || onPath(["firefox-esr", "firefox"]);
  if (!executablePath) throw new Error("no Firefox on PATH (scripts/deps.sh installs it)");
  return puppeteer.launch({ browser: "firefox", executablePath, headless: true,
    env: { ...process.env, ...env } });
}

// Every process below PID: the browser's page, sound and other helpers.
function descendants(pid) {
  const parents = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      parents.set(Number(entry), Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]));
    } catch {
      // gone meanwhile
    }
  }
  const found = [];
  const walk = (p) => { for (const [child, parent] of parents) if (parent === p) { found.push(child); walk(child); } };
  walk(pid);
  return found;
}

// The page's process: Chromium's renderer, Firefox's web content process.
function pageProcesses(pid) {
  return descendants(pid).filter((p) => {
    try {
      // Chromium retitles its processes: the arguments then stand apart by spaces.
      const args = readFileSync(`/proc/${p}/cmdline`, "utf8").split(/[\0 ]/);
      return args.includes("--type=renderer") || (args.includes("-contentproc") && args.includes("-isForBrowser"));
    } catch {
      return false;
    }
  });
}

function cpuTicks(pids) {
  let ticks = 0;
  for (const p of pids) {
    try {
      const fields = readFileSync(`/proc/${p}/stat`, "utf8").split(") ")[1].split(" ");
      ticks += Number(fields[11]) + Number(fields[12]);
    } catch {
      // gone meanwhile
    }
  }
  return ticks;
}

// The processor time that the browser's page processes take over the next MS milliseconds,
// in per cent of a core.
export async function pageCpuPercent(browser, ms) {
  const hz = Number(execFileSync("getconf", ["CLK_TCK"], { encoding: "utf8" }).trim());
  const pids = pageProcesses(browser.process().pid);
  const before = cpuTicks(pids);
  const start = performance.now();
  await sleep(ms);
  return (100 * (cpuTicks(pids) - before)) / hz / ((performance.now() - start) / 1000);
}

// Before the page's own scripts: a tap on every sound sent to the page's audio output, and a
// record of whether the page kept each of the game's keys from the browser.
export function instrument() {
  window.quendrelTaps = [];
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (target instanceof AudioDestinationNode) {
      const tap = this.context.createAnalyser();
      tap.fftSize = 4096;
      connect.call(this, tap);
      window.quendrelTaps.push(tap);
    }
    return connect.call(this, target, ...rest);
  };
  window.quendrelKeys = [];
  addEventListener("keydown", (event) => {
    window.quendrelKeys.push({ code: event.code, kept: event.defaultPrevented });
  });
}

// The loudest sample now at the page's audio output, 0 to 1.
export function loudness(page) {
  return page.evaluate(() => {
    let peak = 0;
    for (const tap of window.quendrelTaps) {
      const samples = new Float32Array(tap.fftSize);
      tap.getFloatTimeDomainData(samples);
      for (const v of samples) peak = Math.max(peak, Math.abs(v));
    }
    return peak;
  });
}

// Waits until the page's audio output sounds, for at most three seconds.
export async function waitForLoudness(page, what) {
  let peak = 0;
  for (let i = 0; i < 30 && peak < 0.02; i++) {
    peak = await loudness(page);
    if (peak < 0.02) await sleep(100);
  }
  if (peak < 0.02) throw new Error(`${what}: the page's audio output is silent (peak ${peak})`);
}

// Waits until the page's audio output is silent, for at most MS milliseconds.
export async function waitForSilence(page, what, ms) {
  const start = performance.now();
  let peak = 1;
  while (peak > 0.001 && performance.now() - start < ms) {
    peak = await loudness(page);
    if (peak > 0.001) await sleep(50);
  }
  if (peak > 0.001) throw new Error(`${what}: the page's audio output still sounds after ${ms} ms (peak ${peak})`);
}

// Readers of the canvas, installed in the page: the frame is 512 x 448 pixels at the origin
// (64, 16) of the 640 x 480 canvas, every picture drawn at twice its size.
export function installReaders() {
  const originX = 64, originY = 16;
  // The real time at which each frame of the run ended: the page counts the frames.
  const frameTimes = [];
  let framesRun = window.quendrel.frames;
  Object.defineProperty(window.quendrel, "frames", {
    get: () => framesRun,
    set: (frames) => { framesRun = frames; frameTimes[frames] = performance.now(); },
    configurable: true,
  });
  const pictures = new Map();
  async function picture(path) {
    if (!pictures.has(path)) {
      const blob = await (await fetch(path, { cache: "no-store" })).blob();
      const bitmap = await createImageBitmap(blob, { colorSpaceConversion: "none", premultiplyAlpha: "none" });
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext("2d");
      context.drawImage(bitmap, 0, 0);
      pictures.set(path, { width: bitmap.width, height: bitmap.height,
        data: context.getImageData(0, 0, bitmap.width, bitmap.height).data });
    }
    return pictures.get(path);
  }
  const magenta = (d, i) => d[i] === 255 && d[i + 1] === 0 && d[i + 2] === 255;
  function frame() {
    return document.getElementById("canvas").getContext("2d").getImageData(0, 0, 640, 480);
  }
  function inside(x, y, boxes) {
    return boxes.some(([l, t, r, b]) => x >= l && x <= r && y >= t && y <= b);
  }
  window.quendrelRead = {
    // Pixels of the canvas that differ from PATH drawn at twice its size at the origin (its
    // mask colour black), outside the boxes given in frame pixels; and lit pixels outside the
    // frame, where the canvas is black.
    async differing(path, boxes = []) {
      const p = await picture(path);
      const shown = frame();
      let inFrame = 0, outside = 0;
      for (let y = 0; y < 480; y++) {
        for (let x = 0; x < 640; x++) {
          const i = (y * 640 + x) * 4;
          const fx = x - originX, fy = y - originY;
          const d = shown.data;
          if (fx < 0 || fy < 0 || fx >= p.width * 2 || fy >= p.height * 2) {
            if (d[i] || d[i + 1] || d[i + 2]) outside++;
            continue;
          }
          if (inside(fx, fy, boxes)) continue;
          const j = ((fy >> 1) * p.width + (fx >> 1)) * 4;
          const want = magenta(p.data, j) ? [0, 0, 0] : [p.data[j], p.data[j + 1], p.data[j + 2]];
          if (d[i] !== want[0] || d[i + 1] !== want[1] || d[i + 2] !== want[2]) inFrame++;
        }
      }
      return { inFrame, outside };
    },
    // Milliseconds from the end of frame FROM to the end of frame TO, on the page's clock.
    between(from, to) {
      return frameTimes[to] - frameTimes[from];
    },
    // The characters drawn with the digit strip at (x, y) over BACKGROUND: each 16 x 16 cell
    // against the eleven glyphs (0-9 and %) drawn over the background, or nothing; "?" for a
    // cell that matches none. The number ends at the first empty cell.
    async number(x, y, background) {
      const font = await picture("gfx/font.png");
      const back = await picture(background);
      const shown = frame().data;
      const glyphs = "0123456789%";
      let text = "";
      for (let cell = 0; cell < 6; cell++) {
        let found = -1;
        for (let g = 0; g <= glyphs.length && found < 0; g++) {
          let same = true;
          for (let dy = 0; dy < 16 && same; dy++) {
            for (let dx = 0; dx < 16 && same; dx++) {
              const fx = x + cell * 16 + dx, fy = y + dy;
              let want;
              const k = (dy >> 1) * font.width + g * 7 + (dx >> 1);
              if (g < glyphs.length && dx < 14 && !magenta(font.data, k * 4)) {
                want = font.data.subarray(k * 4, k * 4 + 3);
              } else {
                const j = ((fy >> 1) * back.width + (fx >> 1)) * 4;
                want = back.data.subarray(j, j + 3);
              }
              const i = ((fy + originY) * 640 + fx + originX) * 4;
              same = shown[i] === want[0] && shown[i + 1] === want[1] && shown[i + 2] === want[2];
            }
          }
          if (same) found = g;
        }
        if (found === glyphs.length) break;
        text += found < 0 ? "?" : glyphs[found];
      }
      return text;
    },
  };
}

// Glints may sparkle over the six spots of the title (frame pixels, 16 x 16 around each).
export const titleGlints = [[200, 396], [90, 396], [160, 328], [278, 280], [200, 168], [56, 182]]
  .map(([x, y]) => [x - 8, y - 8, x + 7, y + 7]);
const creditsAt = [104, 412];

// True when the canvas shows the title, or what differs.
export async function titleShown(page) {
  const shown = await page.evaluate((boxes) => window.quendrelRead.differing("gfx/title.png", boxes), titleGlints);
  return shown.inFrame === 0 && shown.outside === 0 ? true : shown;
}

export async function waitForTitle(page, what) {
  let last;
  for (let i = 0; i < 40; i++) {
    last = await titleShown(page);
    if (last === true) return;
    await sleep(100);
  }
  throw new Error(`${what}: the canvas does not show the title (${JSON.stringify(last)} pixels differ)`);
}

// The credits the board shows, as read off the canvas.
export function credits(page) {
  return page.evaluate(([x, y]) => window.quendrelRead.number(x, y, "gfx/play.png"), creditsAt);
}

// Waits until the board shows WANT credits; gives what it last showed.
export async function waitForCredits(page, want, tries = 40) {
  let shown = "";
  for (let i = 0; i < tries && shown !== want; i++) {
    shown = await credits(page);
    if (shown !== want) await sleep(100);
  }
  return shown;
}

// A private sound server, the site served as make serve serves it (unless SERVED is false),
// and the browser, for a test file: { server, browser, stop }.
export async function startBrowser(browserName, served = true) {
  const sound = await startSoundServer();
  const server = served ? await serve(site) : null;
  const browser = await launch(browserName, sound.env);
  return {
    server, browser,
    stop: async () => { await browser.close(); server?.stop(); sound.stop(); },
  };
}

// A fresh tab of BROWSER at URL with the taps and the key record in place, its console
// errors and page errors pushed to ERRORS. It waits until the page has loaded (READY
// "settled": ready or failed; a phase name: that phase; false: not at all) and then puts
// the canvas readers in.
export async function openPage(browser, url, errors, { viewport = { width: 1024, height: 768 }, ready = "settled", before = [] } = {}) {
  const opened = await browser.newPage();
  await opened.setViewport(viewport);
  opened.on("console", (m) => { if (m.type() === "error") errors.push(`console: ${m.text()}`); });
  opened.on("pageerror", (e) => errors.push(`page error: ${e.message}`));
  await opened.evaluateOnNewDocument(instrument);
  // What a test puts in place before the page's own scripts run (BEFORE: functions).
  for (const script of before) await opened.evaluateOnNewDocument(script);
  await opened.goto(url);
  if (ready === false) return opened;
  await waitInPage(opened, "the page gets ready", (phase) => window.quendrel &&
    (phase === "settled" ? window.quendrel.phase !== "loading" : window.quendrel.phase === phase), ready, 20000);
  await opened.evaluate(installReaders);
  return opened;
}

// Waits until CHECK (run in the page) gives a true value; gives it, or fails with WHAT.
export async function waitInPage(page, what, check, arg, timeout = 10000) {
  try {
    const handle = await page.waitForFunction(check, { timeout, polling: 50 }, arg);
    return await handle.jsonValue();
  } catch (error) {
    const state = await page.evaluate(() => JSON.stringify(window.quendrel)).catch(() => "?");
    throw new Error(`${what}: not within ${timeout} ms (page: ${state}): ${error.message}`);
  }
}

export { sleep };
