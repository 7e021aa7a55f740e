// make serve's server (scripts/serve.py) as a host: the site's regular files and nothing else,
// a refusal for a path that is not plain, room for many connections at once, an idle
// connection closed; a browser's copy answered 304, a byte range honoured; clients too slow to
// ask let go, with no more than a bounded number of threads for them; one line for a port
// that is taken; and another address to listen on.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { connect } from "node:net";
import { spawn } from "node:child_process";
import { mkdirSync, writeFileSync, symlinkSync, rmSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { serve, temporaryFolder, root, sleep } from "./lib.mjs";

let folder, outside, server, port;

// One raw request on its own connection, with HEADERS: the status, the head and the body.
function ask(target, method = "GET", headers = {}) {
  const extra = Object.entries(headers).map(([name, value]) => `${name}: ${value}\r\n`).join("");
  return new Promise((done, failed) => {
    const socket = connect(port, "127.0.0.1", () => socket.write(`${method} ${target} HTTP/1.1\r\nHost: x\r\n${extra}Connection: close\r\n\r\n`));
    let text = "";
    socket.setEncoding("latin1");
    socket.on("data", (chunk) => { text += chunk; });
    socket.on("end", () => {
      const status = Number(text.split(" ")[1]);
      done({ status, body: text.slice(text.indexOf("\r\n\r\n") + 4), head: text.slice(0, text.indexOf("\r\n\r\n")) });
    });
    socket.on("error", failed);
  });
}

before(async () => {
  folder = temporaryFolder("served");
  outside = temporaryFolder("outside");
  writeFileSync(join(folder, "index.html"), "<p>site</p>");
  mkdirSync(join(folder, "gfx"));
  writeFileSync(join(folder, "gfx", "a.png"), "png");
  writeFileSync(join(folder, "digits.txt"), "0123456789");
  writeFileSync(join(folder, "gfx", "index.html"), "gfx index");
  mkdirSync(join(folder, "empty"));
  writeFileSync(join(outside, "secret.txt"), "secret");
  symlinkSync(join(outside, "secret.txt"), join(folder, "out.txt"));
  symlinkSync(outside, join(folder, "away"));
  symlinkSync(join(folder, "gfx", "a.png"), join(folder, "inside.png"));
  server = await serve(folder);
  port = Number(new URL(server.url).port);
});

after(() => {
  server?.stop();
  rmSync(folder, { recursive: true, force: true });
  rmSync(outside, { recursive: true, force: true });
});

describe("the site's server", () => {
  const cases = [
    ["/", 200, "<p>site</p>"],
    ["/gfx/a.png", 200, "png"],
    ["/gfx/a.png?v=2", 200, "png"],
    ["/gfx/", 200, "gfx index"],
    ["/inside.png", 200, "png"],          // a link that stays inside the site
    ["/empty/", 404],                      // a folder is never listed
    ["/empty", 404],
    ["/nothing.js", 404],
    ["/out.txt", 404],                     // a link out of the site
    ["/away/secret.txt", 404],
    ["/%00", 400],
    ["/gfx/%00a.png", 400],
    ["/../secret.txt", 400],
    ["/gfx/../index.html", 400],
    ["/%2e%2e/secret.txt", 400],
    ["/gfx%5ca.png", 400],
    ["/%ff", 400],
    ["/gfx//a.png", 400],
    ["gfx/a.png", 400],
  ];
  for (const [target, status, body] of cases) {
    test(`${target}: ${status}`, async () => {
      const got = await ask(target);
      assert.equal(got.status, status, got.head);
      if (body !== undefined) assert.equal(got.body, body);
      if (status !== 200) assert.doesNotMatch(got.body, /secret|Traceback|<a href/);
    });
  }

  test("the page's files go with their types", async () => {
    for (const [name, type] of [["index.html", "text/html"], ["gfx/a.png", "image/png"]]) {
      const got = await ask(`/${name}`, "HEAD");
      assert.match(got.head, new RegExp(`Content-Type: ${type}`, "i"));
    }
  });

  test("a hundred connections at once are all answered", async () => {
    const answers = await Promise.all(Array.from({ length: 100 }, () => ask("/gfx/a.png")));
    assert.deepEqual(answers.map((a) => a.status), Array(100).fill(200));
  });

  test("a connection that says nothing is closed", async () => {
    const closed = await new Promise((done) => {
      const socket = connect(port, "127.0.0.1");
      const start = Date.now();
      socket.on("close", () => done(Date.now() - start));
      socket.on("error", () => {});
      setTimeout(() => { socket.destroy(); done(null); }, 60000);
    });
    assert.notEqual(closed, null, "still open after a minute");
  });

  test("a browser's copy, named by its ETag or its date, is answered 304 with no body; a changed file is sent", async () => {
    const first = await ask("/gfx/a.png");
    const tag = first.head.match(/^ETag: (.+)$/im)?.[1];
    const date = first.head.match(/^Last-Modified: (.+)$/im)?.[1];
    assert.ok(tag && date, first.head);
    for (const headers of [{ "If-None-Match": tag }, { "If-None-Match": `"other", ${tag}` }, { "If-Modified-Since": date }]) {
      const again = await ask("/gfx/a.png", "GET", headers);
      assert.equal(again.status, 304, JSON.stringify(headers));
      assert.equal(again.body, "");
      assert.match(again.head, new RegExp(`^ETag: ${tag}$`, "im"));
    }
    assert.equal((await ask("/gfx/a.png", "GET", { "If-None-Match": '"other"' })).status, 200);
    assert.equal((await ask("/gfx/a.png", "GET", { "If-Modified-Since": "Thu, 01 Jan 1970 00:00:00 GMT" })).status, 200);
    writeFileSync(join(folder, "gfx", "a.png"), "png, changed");
    const changed = await ask("/gfx/a.png", "GET", { "If-None-Match": tag });
    assert.equal(changed.status, 200);
    assert.equal(changed.body, "png, changed");
    writeFileSync(join(folder, "gfx", "a.png"), "png");
  });

  const ranges = [
    ["bytes=2-4", 206, "234", "bytes 2-4/10"],
    ["bytes=7-", 206, "789", "bytes 7-9/10"],
    ["bytes=-3", 206, "789", "bytes 7-9/10"],
    ["bytes=5-100", 206, "56789", "bytes 5-9/10"],
    ["bytes=10-", 416, undefined, "bytes */10"],
    ["bytes=0-1,4-5", 200, "0123456789"],  // more than one range: the whole file
    ["bytes=4-2", 200, "0123456789"],
    ["lines=1-2", 200, "0123456789"],
  ];
  for (const [range, status, body, contentRange] of ranges) {
    test(`Range ${range}: ${status}`, async () => {
      const got = await ask("/digits.txt", "GET", { Range: range });
      assert.equal(got.status, status, got.head);
      if (body !== undefined) assert.equal(got.body, body);
      if (contentRange) assert.match(got.head, new RegExp(`^Content-Range: ${contentRange.replace("*", "\\*")}$`, "im"));
      else assert.doesNotMatch(got.head, /Content-Range/i);
    });
  }

  test("a range asked for If-Range of another copy is the whole file", async () => {
    const got = await ask("/digits.txt", "GET", { Range: "bytes=2-4", "If-Range": '"old"' });
    assert.equal(got.status, 200);
    assert.equal(got.body, "0123456789");
  });

  test("clients that trickle their request are let go within ten seconds, on a bounded number of threads; a request that comes whole is answered meanwhile", async () => {
    const threads = () => Number(readFileSync(`/proc/${server.pid}/status`, "utf8").match(/^Threads:\s+(\d+)/m)[1]);
    const before = threads();
    const tricklers = Array.from({ length: 200 }, () => {
      const socket = connect(port, "127.0.0.1");
      const start = Date.now();
      const trickler = { socket, closedAfter: null };
      socket.on("error", () => {});
      socket.on("close", () => { trickler.closedAfter = Date.now() - start; });
      socket.on("connect", () => socket.write("GET / HTTP/1.1\r\n"));
      trickler.timer = setInterval(() => socket.writable && socket.write("X"), 1000);
      return trickler;
    });
    await sleep(2000);
    const busy = threads();
    const started = Date.now();
    const answered = await ask("/gfx/a.png");
    const waited = Date.now() - started;
    await sleep(Math.max(0, 13000 - 2000 - waited));
    for (const t of tricklers) { clearInterval(t.timer); t.socket.destroy(); }
    assert.ok(busy <= before + 66, `${busy} threads for 200 slow clients (${before} before)`);
    assert.equal(answered.status, 200);
    const open = tricklers.filter((t) => t.closedAfter === null || t.closedAfter > 12000).length;
    assert.equal(open, 0, `${open} of 200 slow clients still held after 12 s`);
  });
});

describe("make serve's command line", () => {
  const run = (args) => new Promise((done) => {
    const child = spawn("python3", [join(root, "scripts/serve.py"), folder, ...args], { stdio: ["ignore", "pipe", "pipe"] });
    let out = "", err = "";
    child.stdout.on("data", (c) => { out += c; });
    child.stderr.on("data", (c) => { err += c; });
    const timer = setTimeout(() => child.kill(), 5000);
    child.on("exit", (code) => { clearTimeout(timer); done({ code, out, err }); });
  });

  test("a port in use: one line saying so, and a failure", async () => {
    const got = await run(["--port", String(port)]);
    assert.notEqual(got.code, 0);
    assert.equal(got.err, `serve: port ${port} on 127.0.0.1 is in use (--port PORT takes another)\n`);
  });

  test("--bind listens on the address given, and says it", async () => {
    const other = await serve(folder, { bind: "127.0.0.2" });
    try {
      assert.match(other.url, /^http:\/\/127\.0\.0\.2:\d+\/$/);
      const got = await new Promise((done, failed) => {
        const socket = connect(other.port, "127.0.0.2", () => socket.write("GET /gfx/a.png HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n"));
        let text = "";
        socket.on("data", (c) => { text += c; });
        socket.on("end", () => done(text));
        socket.on("error", failed);
      });
      assert.match(got, /^HTTP\/1\.1 200 /);
    } finally {
      await other.stop();
    }
  });
});
