// The README's sizes of the web site are the build's: the whole site, gzipped, its three
// music tracks, and what the title needs before the prompt, each to a tenth of a megabyte.
import { test } from "node:test";
import assert from "node:assert/strict";
import { gzipSync } from "node:zlib";
import { readFileSync, readdirSync, statSync } from "node:fs";
import { join } from "node:path";
import { root, site } from "./lib.mjs";

const filesOf = (under = "") => readdirSync(join(site, under)).flatMap((name) => {
  const path = under ? `${under}/${name}` : name;
  return statSync(join(site, path)).isDirectory() ? filesOf(path) : [path];
});
const megabytes = (paths, size = (p) => statSync(join(site, p)).size) =>
  paths.reduce((sum, p) => sum + size(p), 0) / 1e6;
// The README's figure is the build's to a tenth, give or take 10 kB: two builds of one commit
// differ by a few hundred bytes, which may carry a size over a tenth's rounding edge.
const near = (said, actual, what) =>
  assert.ok(Math.abs(Number(said) - actual) <= 0.05 + 0.01,
    `${what}: the README says ${said} MB, the build has ${actual.toFixed(3)} MB`);

test("the README's sizes of the site are those of the build", () => {
  const readme = readFileSync(join(root, "README.md"), "utf8").replace(/\s+/g, " ");
  const all = filesOf();
  const tracks = ["sfx/title.ogg", "sfx/song1.ogg", "sfx/end.ogg"];
  // What the page counts before the prompt: the program and the game's files but the two
  // tracks that come behind it.
  const title = ["quendrel.js", "quendrel.wasm", ...all.filter((p) => /^(gfx|sfx)\//.test(p))]
    .filter((p) => p !== "sfx/song1.ogg" && p !== "sfx/end.ogg");
  const said = readme.match(/static files, ([\d.]+) MB in all \(([\d.]+) MB gzipped; the three minute-long music tracks are ([\d.]+) MB of it\)/);
  assert.ok(said, "the README's sentence on the site's size is not found");
  near(said[1], megabytes(all), "in all");
  near(said[2], megabytes(all, (p) => gzipSync(readFileSync(join(site, p)), { level: 9 }).length), "gzipped");
  near(said[3], megabytes(tracks), "the tracks");
  const before = readme.match(/bytes of what the title needs \(([\d.]+) MB:/);
  assert.ok(before, "the README's sentence on what the title needs is not found");
  near(before[1], megabytes(title), "what the title needs");
});
