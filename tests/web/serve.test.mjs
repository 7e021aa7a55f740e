// make serve's server (scripts/serve.py) as a host: the site's regular files and nothing else,
// a refusal for a path that is not plain, room for many connections at once, and an idle
// connection closed.
import { test, describe, before, after } from "node:test";
import assert from "node:assert/strict";
import { connect } from "node:net";
import { mkdirSync, writeFileSync, symlinkSync, rmSync } from "node:fs";
import { join } from "node:path";
import { serve, temporaryFolder } from "./lib.mjs";

let folder, outside, server, port;

// One raw request on its own connection: the status and the body.
function ask(target, method = "GET") {
  return new Promise((done, failed) => {
    const socket = connect(port, "127.0.0.1", () => socket.write(`${method} ${target} HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n`));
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
});
