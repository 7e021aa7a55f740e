// The game's page: loading the program and the files the title needs, the frame laid out to
// fit the screen (or fullscreen, the touch keys and buttons with it), the player's first
// gesture, the touch screen's keys, the keyboard's way around the page, sound off or on, the
// worker that keeps the site, and what the page shows when the game ends or cannot load.
"use strict";
(() => {
  const program = "quendrel.js";
  const wasm = "quendrel.wasm";
  const assets = [@QUENDREL_ASSET_LIST@];
  // What the title needs comes before the prompt; the tracks it does not play come behind it.
  const behind = [@QUENDREL_BEHIND_LIST@];
  const needed = assets.filter((path) => !behind.includes(path));
  // The content hash of each of the game's files, as the build that wrote this script made
  // them: a file of another build is never run with this page.
  const hashes = @QUENDREL_GAME_HASHES@;

  const screenBox = document.getElementById("screen");
  const pageBox = document.getElementById("page");
  const stage = document.getElementById("stage");
  const canvas = document.getElementById("canvas");
  const notice = document.getElementById("notice");
  const fullscreenButton = document.getElementById("fullscreen");
  const muteButton = document.getElementById("mute");

  // How the page stands, for the curious and for the tests: loading, ready (waiting for a
  // key or click), running, ended (Esc on the title) or failed (with the message shown).
  const page = window.quendrel = {
    phase: "loading", display: "window", mode: 0, frames: 0, runs: 0,
    message: "", loadedAt: 0, startedAt: 0, firstFrameAt: 0,
    bytes: { loaded: 0, total: 0 }, behindBytes: { loaded: 0, total: 0 }, scale: 0, layout: "", muted: false, touch: false,
  };

  // ---- The frame's size and place ----------------------------------------------------------

  // The frame is 256 x 224 art pixels, each drawn as 2 x 2 pixels of the 640 x 480 canvas,
  // whose black border around it the page leaves out.
  const frameWidth = 256, frameHeight = 224;

  // Device pixels per art pixel: the largest that fits, or the whole number below it where
  // that keeps at least 85 % of the size.
  function scaleFor(width, height, ratio) {
    const fit = Math.min((width * ratio) / frameWidth, (height * ratio) / frameHeight);
    const whole = Math.floor(fit);
    return whole >= 1 && whole >= 0.85 * fit ? whole : Math.max(fit, 0.25);
  }

  // The canvas shows the frame alone, at the stage's corner: its border is left out of the
  // picture (object-position), not pushed out of a box that could be scrolled.
  function placeCanvas(scale, ratio) {
    const art = scale / ratio; // CSS pixels per art pixel
    canvas.style.transform = `scale(${art / 2})`;
  }

  const snap = (value, ratio) => Math.round(value * ratio) / ratio;

  // Two layouts: the controls under the frame, or beside it. Each gives the frame the room
  // the rest leaves; the page takes the larger frame, and the controls under it on a tie.
  // Fullscreen, the same rule lays out the frame, its keys and buttons on the whole screen.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.fullscreenElement === screenBox ? screenBox : document.documentElement;
    const width = room.clientWidth, height = room.clientHeight;
    let best = null;
    for (const kind of ["column", "row"]) {
      pageBox.className = kind;
      pageBox.style.left = pageBox.style.top = "0px";
      stage.style.width = stage.style.height = "0px";
      const rest = pageBox.getBoundingClientRect();
      // Beside the frame, the page keeps some air above and below it.
      const air = kind === "row" ? 2 * Math.max(0, Math.min(0.015 * height, 16) - 8) : 0;
      const room = kind === "column"
        ? { width: width - 16, height: height - rest.height }
        : { width: width - rest.width, height: height - 16 - air };
      const scale = scaleFor(room.width, room.height, ratio);
      if (!best || scale > best.scale) best = { kind, scale };
    }
    pageBox.className = best.kind;
    const art = best.scale / ratio;
    stage.style.width = `${frameWidth * art}px`;
    stage.style.height = `${frameHeight * art}px`;
    placeCanvas(best.scale, ratio);
    // Centred, with the frame's corner on a device pixel.
    const box = pageBox.getBoundingClientRect();
    const at = stage.getBoundingClientRect();
    const left = (width - box.width) / 2, top = Math.max(0, (height - box.height) / 2);
    pageBox.style.left = `${snap(left + at.left, ratio) - at.left}px`;
    pageBox.style.top = `${snap(top + at.top, ratio) - at.top}px`;
    page.scale = best.scale;
    page.layout = best.kind;
  }

  // A touch screen shows its keys: from the start where the browser says it has one, and
  // from the first touch where it does not.
  function useTouch() {
    if (page.touch) return;
    page.touch = true;
    document.body.classList.add("touch");
    layout();
    if (page.phase === "ready" && page.runs === 0 && !wanted) show(promptText());
  }
  const promptText = () => (page.touch ? "Tap or press a key to play" : "Click or press a key to play");
  if (navigator.maxTouchPoints > 0 || matchMedia("(any-pointer: coarse)").matches) useTouch();
  // The keys appear once the touch is over, so that the frame stays under the finger that
  // taps it.
  addEventListener("pointerdown", (event) => {
    if (event.pointerType === "touch" && !page.touch) {
      addEventListener("pointerup", () => setTimeout(useTouch, 0), { once: true, capture: true });
    }
  }, true);

  addEventListener("resize", layout);
  document.addEventListener("fullscreenchange", layout);
  layout();

  // ---- What the page says over the frame -------------------------------------------------

  function show(text, detail, failed) {
    notice.replaceChildren(document.createTextNode(text));
    if (detail) {
      const small = document.createElement("small");
      small.textContent = detail;
      notice.append(small);
    }
    notice.classList.toggle("failed", !!failed);
    notice.hidden = false;
  }

  const loadingText = document.createTextNode("Loading…");
  const progress = document.createElement("progress");
  const progressText = document.createElement("small");
  const megabytes = (bytes) => (bytes / 1e6).toFixed(1);
  function showProgress() {
    if (page.phase !== "loading") return;
    const { loaded, total } = page.bytes;
    progress.max = Math.max(total, 1);
    progress.value = Math.min(loaded, total);
    progressText.textContent = total ? `${megabytes(loaded)} of ${megabytes(total)} MB` : "";
    loadingText.data = wanted ? "Starting when loaded…" : "Loading…";
    if (progress.parentNode !== notice) notice.replaceChildren(loadingText, progress, progressText);
  }

  // A file that did not come: the page's own words, and a way to try again.
  function failLoad(path, reason) {
    if (page.phase === "failed") return;
    // A run under the message stops where it stands: no more frames, no keys taken, its sound
    // closed for good, until the player reloads.
    const running = game && page.phase === "running";
    const sound = game && game.SDL2 && game.SDL2.audioContext;
    page.phase = "failed";
    fullscreenButton.disabled = true;
    if (running) game._quendrel_halt();
    if (sound && sound.close) sound.close().catch(() => {});
    page.message = `The game could not load ${path} (${reason})`;
    console.error(page.message);
    show(page.message, "", true);
    const reload = document.createElement("button");
    reload.type = "button";
    reload.textContent = "Reload";
    reload.addEventListener("click", () => location.reload());
    notice.append(reload);
  }

  // ---- The offline copy ------------------------------------------------------------------

  // The worker (offline.js) keeps a whole version of the site for visits without a network.
  // It is told of at once, and fetches nothing while the page loads: the page hands it each
  // file it has loaded, and once the page has all it will load and the game has started, the
  // worker fetches what is left, once.
  const offline = (() => {
    const given = new Map();
    let installing = null, restAllowed = false, pageDone = false;
    const rest = () => ({ kind: "rest", page: location.href.split("#")[0] });
    function follow(worker) {
      if (!worker || worker === installing) return;
      installing = worker;
      for (const [path, bytes] of given) worker.postMessage({ kind: "have", path, bytes });
      if (restAllowed) worker.postMessage(rest());
    }
    function allowRest() {
      if (restAllowed || !pageDone || page.runs === 0) return;
      restAllowed = true;
      // When the page next has nothing to do.
      (window.requestIdleCallback || setTimeout)(() => installing?.postMessage(rest()));
    }
    if ("serviceWorker" in navigator && location.protocol !== "file:") {
      navigator.serviceWorker.register("offline.js").then((registration) => {
        follow(registration.installing);
        registration.addEventListener("updatefound", () => follow(registration.installing));
        // A visit the kept version answered: the server may have a newer one.
        if (navigator.serviceWorker.controller) registration.update().catch(() => {});
      }, () => {});
    }
    return {
      handOver(path, bytes) {
        given.set(path, bytes);
        installing?.postMessage({ kind: "have", path, bytes });
      },
      pageLoaded() { pageDone = true; allowRest(); },
      gameStarted: allowRest,
    };
  })();

  // ---- Loading ---------------------------------------------------------------------------

  // Each file's bytes as they come, counted into COUNT (the progress bar's, unless given).
  // Fails with the reason.
  async function download(path, count = page.bytes) {
    let response;
    try {
      response = await fetch(path);
    } catch {
      throw new LoadError(path, "the network failed");
    }
    if (!response.ok) throw new LoadError(path, `${response.status} ${response.statusText}`.trim());
    const stated = Number(response.headers.get("Content-Length")) || 0;
    count.total += stated;
    showProgress();
    const parts = [];
    let got = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        got += value.length;
        count.loaded += value.length;
        if (got > stated) count.total += value.length - Math.max(0, stated - (got - value.length));
        showProgress();
      }
    } catch {
      throw new LoadError(path, "the connection broke off");
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    await checkVersion(path, bytes);
    offline.handOver(path, bytes);
    return bytes;
  }

  // A file that is not the one this page was built with (of another build, the site having
  // changed while it loaded, or damaged) is named so. A page opened from a plain http://
  // address of another machine has no hashing to check with.
  const otherBuild = "not this build's file: the site changed while it loaded, or the file is damaged";
  async function checkVersion(path, bytes) {
    if (!hashes[path] || !(window.crypto && crypto.subtle)) return;
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
    const hex = Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
    if (hex !== hashes[path]) throw new LoadError(path, otherBuild);
  }

  class LoadError extends Error {
    constructor(path, reason) { super(`${path}: ${reason}`); this.path = path; this.reason = reason; }
  }

  // The program as a script of the page; its code as a module compiled once, for every run.
  const programLoaded = download(program).then((bytes) => new Promise((done, failed) => {
    const script = document.createElement("script");
    script.src = URL.createObjectURL(new Blob([bytes], { type: "text/javascript" }));
    script.onload = () => (typeof createQuendrel === "function" ? done() : failed(new LoadError(program, "not the game's program")));
    script.onerror = () => failed(new LoadError(program, "not a script"));
    document.head.append(script);
  }));
  const codeCompiled = download(wasm).then((bytes) =>
    WebAssembly.compile(bytes).catch((error) => { throw new LoadError(wasm, error.message || "not WebAssembly"); }));
  // The pictures and sounds, fetched once; each run gets them as its own files.
  const files = Promise.all(needed.map((path) => download(path).then((bytes) => [path, bytes])));
  // The other tracks, once the rest is here: a run started before one comes hears silence
  // where it would play, until it comes.
  const arrived = new Map();
  Promise.all([programLoaded, codeCompiled, files]).then(() => Promise.all(behind.map((path) =>
    download(path, page.behindBytes).then((bytes) => {
      arrived.set(path, bytes);
      if (game) game.FS.writeFile("/" + path, bytes);
    })))).then(() => offline.pageLoaded(), (error) => {
    if (error instanceof LoadError) failLoad(error.path, error.reason);
  });

  let game = null;      // the instance of the current run
  let wanted = false;   // a key, click or tap came before the next run was ready

  function prepareRun() {
    game = null;
    Promise.all([programLoaded, codeCompiled, files]).then(([, code, list]) => createQuendrel({
      canvas,
      noInitialRun: true,
      // The compiled code is instantiated as it is: no second download, whatever type the
      // server gives the file.
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(code, imports).then((instance) => receive(instance, code));
        return {};
      },
      print: (line) => console.log(line),
      printErr: (line) => {
        console.error(line);
        if (line.startsWith("quendrel: ")) page.message = line;
      },
      onExit: ended,
      quendrelDisplay: displayOpened,
      quendrelMuted: (muted) => setMuted(!!muted),
      quendrelFrame: (frames) => {
        page.frames = frames;
        if (frames === 1) page.firstFrameAt = performance.now();
      },
    }).then((instance) => {
      for (const dir of ["gfx", "sfx"]) instance.FS.mkdir("/" + dir);
      for (const [path, bytes] of [...list, ...arrived]) instance.FS.writeFile("/" + path, bytes);
      for (const path of behind.filter((p) => !arrived.has(p))) {
        instance.ccall("quendrel_track_coming", null, ["string"], [path]);
      }
      // Each file read once while the player has yet to act: the code that reads them is
      // ready when the game starts.
      for (const [path] of list) instance.ccall("quendrel_read_ahead", null, ["string"], [path]);
      if (page.phase === "failed") return;
      game = instance;
      if (!page.loadedAt) page.loadedAt = performance.now();
      page.phase = "ready";
      if (page.runs === 0 && !wanted) show(promptText());
      watchPads();
      if (wanted) start();
    })).catch((error) => {
      if (error instanceof LoadError) failLoad(error.path, error.reason);
      else failLoad(program, mismatchNamed(error && error.message ? error.message : String(error)));
    });
  }

  // The program and its code out of step (a signature or an import one has and the other
  // lacks) is what two builds mixed give.
  function mismatchNamed(message) {
    return /signature mismatch|LinkError|import/i.test(message)
      ? `${message}: quendrel.js and quendrel.wasm are not of the same build` : message;
  }

  // ---- The run ---------------------------------------------------------------------------

  // The sound's output, which a browser takes a while to open, is opened as soon as the
  // player's gesture lets it sound: at the press of the finger, button or key, before the
  // click or the key's release that starts the run. One that opened suspended (a gesture the
  // browser did not count) sounds from the next one.
  let output = null;
  function openOutput() {
    if (output || page.phase === "running" || page.phase === "failed") return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      output = new Context();
    } catch {
      output = null;
    }
  }
  function resumeOutput() {
    if (page.phase === "failed") return;
    const sound = game && game.SDL2 && game.SDL2.audioContext;
    if (sound && sound.state === "suspended") sound.resume().catch(() => {});
  }
  addEventListener("pointerdown", openOutput, true);
  for (const type of ["pointerdown", "keydown", "touchend"]) addEventListener(type, resumeOutput, true);

  // The player's gesture: the browser now lets sound start, and the game starts with it. A
  // gesture while the page loads is kept, and the game starts once it can.
  function start() {
    if (page.phase === "loading" || page.phase === "ended") {
      wanted = true;
      if (page.phase === "loading") showProgress();
      return;
    }
    if (page.phase !== "ready") return;
    wanted = false;
    page.phase = "running";
    page.runs += 1;
    page.mode = 0;
    page.display = "window";
    page.frames = 0;
    page.firstFrameAt = 0;
    page.startedAt = performance.now();
    notice.hidden = true;
    fullscreenButton.disabled = false;
    canvas.focus({ focusVisible: false });
    // The run plays to the output its gesture opened.
    openOutput();
    if (output) game.SDL2 = { audioContext: output };
    output = null;
    game.callMain([]);
    game._quendrel_set_muted(page.muted ? 1 : 0);
    game._quendrel_set_hidden(document.hidden ? 1 : 0);
    offline.gameStarted();
  }

  function ended(status) {
    const last = game;
    fullscreenButton.disabled = true;
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    // Each run has its own sound output; the ended one's goes.
    const sound = last && last.SDL2 && last.SDL2.audioContext;
    if (sound && sound.close) sound.close().catch(() => {});
    if (status === 0) {
      page.phase = "ended";
      show("Thanks for playing", `Press a key or ${page.touch ? "tap" : "click"} to play again`);
      watchPads();
      setTimeout(prepareRun, 0);
    } else {
      page.phase = "failed";
      show(page.message || "quendrel: the game stopped", "", true);
    }
  }

  // Modes as the game counts them: 0 the first window, 1 fullscreen, 2 the window again.
  function displayOpened(fullscreen) {
    page.display = fullscreen ? "fullscreen" : "window";
    if (fullscreen) page.mode = 1;
    else if (page.mode === 1) page.mode = 2;
    if (!fullscreen && document.fullscreenElement) document.exitFullscreen().catch(() => {});
    // Fullscreen that the page could not have: as leaving it at once.
    if (fullscreen && !document.fullscreenElement) setTimeout(() => game && game._quendrel_fullscreen_left(), 0);
  }

  // ---- The page's buttons ----------------------------------------------------------------

  // The fullscreen button is the window's maximise box; a browser without fullscreen for a
  // page's part (a phone's) has no such button. The screen taken is the page's whole: the
  // frame, the touch keys and the buttons, laid out for it by the page's own rule.
  fullscreenButton.hidden = !document.fullscreenEnabled;
  function goFullscreen() {
    if (page.phase !== "running" || document.fullscreenElement) return;
    screenBox.requestFullscreen().then(() => game && game._quendrel_maximise(), () => {});
  }
  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.fullscreenEnabled) goFullscreen();
  }
  // A button pressed with the mouse or a finger gives the keys back to the game; pressed with
  // Enter or Space it keeps the focus, for the next key of someone who plays by the keyboard.
  function afterPress(event) {
    if (event.detail > 0 && page.phase === "running") canvas.focus({ focusVisible: false });
  }
  fullscreenButton.addEventListener("click", (event) => {
    toggleFullscreen();
    afterPress(event);
  });
  document.addEventListener("fullscreenchange", () => {
    fullscreenButton.textContent = document.fullscreenElement ? "Leave fullscreen" : "Fullscreen";
    // Esc in fullscreen is the browser's: leaving fullscreen is the return to the window.
    if (!document.fullscreenElement && game && page.phase === "running") game._quendrel_fullscreen_left();
  });

  // Sound off or on, by the button or the game's M key, kept for the next visit. Storage a
  // private window refuses leaves the choice to this visit.
  const mutedKey = "quendrel.muted";
  function setMuted(muted) {
    page.muted = muted;
    muteButton.textContent = muted ? "Sound: off" : "Sound: on";
    muteButton.setAttribute("aria-pressed", String(muted));
    try {
      localStorage.setItem(mutedKey, muted ? "1" : "0");
    } catch {
      // not kept
    }
  }
  try {
    setMuted(localStorage.getItem(mutedKey) === "1");
  } catch {
    setMuted(false);
  }
  muteButton.addEventListener("click", (event) => {
    setMuted(!page.muted);
    if (game && page.phase === "running") game._quendrel_set_muted(page.muted ? 1 : 0);
    afterPress(event);
  });

  // A hidden tab fades its sound out, and back in on its return.
  document.addEventListener("visibilitychange", () => {
    if (game && page.phase === "running") game._quendrel_set_hidden(document.hidden ? 1 : 0);
  });

  // ---- Keys, clicks and taps -------------------------------------------------------------

  // Before the game's own handlers see a key: Alt+Enter is the fullscreen button (F11 stays
  // the browser's), and its Enter never reaches the game, where it would drop the skull; Tab
  // is the page's, moving the focus between the frame and the buttons; Enter and Space on a
  // focused button are the button's; a stopped game takes no key at all. The keys the game
  // uses are the game's: they neither scroll the page nor open help.
  const gameKeys = new Set(["ArrowLeft", "ArrowRight", "ArrowUp", "ArrowDown", "Space",
                            "Enter", "NumpadEnter", "Escape", "F1"]);
  const isEnter = (event) => event.code === "Enter" || event.code === "NumpadEnter";
  const pressesButton = (event) => (isEnter(event) || event.code === "Space") &&
    event.target instanceof Element && event.target.closest("button, a") !== null;
  let altEnterHeld = false;
  for (const type of ["keydown", "keyup", "keypress"]) {
    addEventListener(type, (event) => {
      if (isEnter(event) && (event.altKey || altEnterHeld)) {
        event.preventDefault();
        event.stopImmediatePropagation();
        if (type === "keyup") altEnterHeld = false;
        if (type !== "keydown" || event.repeat || altEnterHeld) return;
        altEnterHeld = true;
        toggleFullscreen();
        return;
      }
      if (page.phase === "failed" || event.code === "Tab" || pressesButton(event)) {
        event.stopImmediatePropagation();
        return;
      }
      if (gameKeys.has(event.code)) event.preventDefault();
    }, true);
  }
  addEventListener("help", (event) => event.preventDefault());

  // Only a key a player presses to play starts the game: not a modifier, Tab (the page's
  // focus moves on it), a function key, nor a shortcut of the browser.
  const notStarting = new Set(["Shift", "Control", "Alt", "AltGraph", "Meta", "OS", "Super", "Hyper",
    "Fn", "FnLock", "CapsLock", "NumLock", "ScrollLock", "Symbol", "SymbolLock", "Tab",
    "ContextMenu", "Unidentified", "Dead", "Process"]);
  function startsGame(event) {
    if (event.repeat || event.ctrlKey || event.altKey || event.metaKey) return false;
    return !notStarting.has(event.key) && !/^F\d+$/.test(event.key);
  }
  addEventListener("keydown", (event) => {
    if (page.phase === "running" || !startsGame(event)) return;
    openOutput();
    start();
  });
  // A click or tap on the frame starts the game, and gives the game the keys again.
  stage.addEventListener("click", () => {
    if (page.phase === "running") canvas.focus({ focusVisible: false });
    start();
  });

  // Any gamepad button dismisses the prompt, as a key does: the pads are looked at while the
  // page waits for the player (the game reads them itself once it runs).
  let padsWatched = false;
  const padsHeld = new Set();
  function watchPads() {
    if (padsWatched || !navigator.getGamepads) return;
    padsWatched = true;
    const look = () => {
      if (page.phase === "running" || page.phase === "failed") {
        padsWatched = false;
        padsHeld.clear();
        return;
      }
      let pressed = false;
      for (const pad of navigator.getGamepads()) {
        if (!pad) continue;
        pad.buttons.forEach((button, i) => {
          const name = `${pad.index}:${i}`;
          if (!button.pressed) padsHeld.delete(name);
          else if (!padsHeld.has(name)) { padsHeld.add(name); pressed = true; }
        });
      }
      if (pressed) start();
      setTimeout(look, 30);
    };
    look();
  }

  // The touch screen's keys send the key messages of their keys, pressed while the finger
  // stays on them; the first tap of a run only starts it, as a click on the frame does. Enter
  // or Space on one that has the focus is a press of its key.
  const keyCodes = { ArrowLeft: 37, ArrowRight: 39, Space: 32, Escape: 27 };
  const keyNames = { ArrowLeft: "ArrowLeft", ArrowRight: "ArrowRight", Space: " ", Escape: "Escape" };
  function sendKey(type, code) {
    const event = new KeyboardEvent(type, { code, key: keyNames[code], bubbles: true, cancelable: true });
    for (const field of ["keyCode", "which"]) Object.defineProperty(event, field, { get: () => keyCodes[code] });
    dispatchEvent(event);
  }
  for (const button of document.querySelectorAll(".pad button")) {
    const code = button.dataset.key;
    let held = null;
    const release = () => {
      if (held === null) return;
      held = null;
      button.classList.remove("pressed");
      sendKey("keyup", code);
    };
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (page.phase !== "running") {
        start();
        return;
      }
      if (held !== null) return;
      held = event.pointerId;
      button.setPointerCapture?.(event.pointerId);
      button.classList.add("pressed");
      sendKey("keydown", code);
    });
    for (const type of ["pointerup", "pointercancel", "lostpointercapture"]) button.addEventListener(type, release);
    button.addEventListener("contextmenu", (event) => event.preventDefault());
    button.addEventListener("click", (event) => {
      if (event.detail > 0 || held !== null) return;
      if (page.phase !== "running") {
        start();
        return;
      }
      sendKey("keydown", code);
      setTimeout(() => sendKey("keyup", code), 100);
    });
  }

  showProgress();
  watchPads();
  prepareRun();
})();
