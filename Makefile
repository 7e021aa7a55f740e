# The two commands that do everything on a fresh machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps deps-play configure configure-game build run test bench clean web serve

# The time that the packages' files carry: the last commit's, or in a source tarball the
# newest release's day in NEWS.md (scripts/source-date-epoch.sh). Set by hand, it is kept.
ifeq ($(origin SOURCE_DATE_EPOCH),undefined)
SOURCE_DATE_EPOCH := $(shell bash scripts/source-date-epoch.sh)
endif
export SOURCE_DATE_EPOCH

all: build

# Two sets of packages: what building and playing need, and what the tests and the cross
# builds add (scripts/deps.sh).
deps:
	@bash scripts/deps.sh test
deps-play:
	@bash scripts/deps.sh play

configure_options = -DCMAKE_BUILD_TYPE=Release -DQUENDREL_WERROR=ON \
  -DQUENDREL_WEB_SITE=$(abspath $(WEB_BUILD))/site
configure: deps
	@cmake -S . -B $(BUILD) $(configure_options) -DQUENDREL_TESTS=ON -DQUENDREL_BENCH=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The game alone and what it needs. A fresh build tree leaves out the tests and benchmarks,
# whose packages playing does not need; a tree that has them keeps them.
configure-game: deps-play
	@if [ -f $(BUILD)/CMakeCache.txt ]; then cmake -S . -B $(BUILD) $(configure_options) >/dev/null; \
	else cmake -S . -B $(BUILD) $(configure_options) -DQUENDREL_TESTS=OFF -DQUENDREL_BENCH=OFF >/dev/null; fi

run: configure-game
	@cmake --build $(BUILD) -j $(JOBS) --target quendrel
	@$(BUILD)/bin/quendrel

test: build web windows-if-possible arm64-if-possible
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The quick loop while working: the native tests without the real window, the browsers,
# Windows, the fuzzers, the sanitizer build and the long tables (make test runs them all).
.PHONY: check
check: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -L '^(unit|assets|game|sdl)$$' -LE '^long$$'

# Every benchmark and probe against the budgets: one table (docs/performance.md).
bench: build web windows-if-possible
	@bash scripts/bench.sh $(BUILD)

clean:
	@rm -rf $(BUILD) $(WINDOWS_BUILD) $(ARM64_BUILD)

# The Debian package, build/quendrel_VERSION_amd64.deb, the same bytes from any clone of
# the same commit (SOURCE_DATE_EPOCH above; cmake/reproducible.cmake).
.PHONY: package
package: configure-game
	@cmake --build $(BUILD) -j $(JOBS)
	@cd $(BUILD) && cpack -G DEB

# The source tarball of a release, build/quendrel-VERSION.tar.gz: the files git tracks at
# the last commit in one folder quendrel-VERSION/, the same bytes each time (README, for
# packagers). Its path is the last line printed.
VERSION = $(shell grep -m 1 -o '^project.quendrel VERSION [0-9.]*' CMakeLists.txt | cut -d ' ' -f 3)
.PHONY: dist
dist:
	@command -v git >/dev/null && git rev-parse --git-dir >/dev/null 2>&1 || \
	  { echo "dist: a source tarball is made from a git clone" >&2; exit 1; }
	@git diff --quiet HEAD -- || echo "dist: uncommitted changes are left out: the tarball holds the last commit" >&2
	@mkdir -p $(BUILD)
	@git archive --format=tar --prefix=quendrel-$(VERSION)/ HEAD | gzip -9 -n > $(BUILD)/quendrel-$(VERSION).tar.gz.part
	@mv $(BUILD)/quendrel-$(VERSION).tar.gz.part $(BUILD)/quendrel-$(VERSION).tar.gz
	@echo $(abspath $(BUILD))/quendrel-$(VERSION).tar.gz

# Each reader's fuzzer for a while (clang, libFuzzer; the build tree is build/fuzzing).
FUZZ_SECONDS ?= 120
.PHONY: fuzz
fuzz: deps
	@for reader in png wav ogg script; do bash scripts/fuzz.sh $$reader $(FUZZ_SECONDS) || exit 1; done

# The game as a static web page in $(WEB_BUILD)/site/ (emscripten, the libraries of
# scripts/cross-deps.sh web, the pictures and sounds of the desktop build's generator).
WEB_BUILD ?= build-web
web_env = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}
web: build
	@prefix=$$(bash scripts/cross-deps.sh web | tail -n 1) && \
	  $(web_env) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release -DQUENDREL_WERROR=ON \
	    -DQUENDREL_CROSS_PREFIX="$$prefix" -DQUENDREL_HOST_BUILD=$(abspath $(BUILD)) >/dev/null && \
	  $(web_env) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the site on http://127.0.0.1:8000/ with Python's standard library.
serve:
	@python3 scripts/serve.py $(WEB_BUILD)/site

# The game for Windows, cross-built: build-windows/quendrel-windows-x64.zip (README, Windows).
# make test builds it too, where mingw-w64 can be had, and tests it under Wine.
WINDOWS_BUILD ?= build-windows
.PHONY: windows windows-if-possible
windows: build
	@bash scripts/build-windows.sh $(BUILD) $(WINDOWS_BUILD) $(JOBS)
windows-if-possible: build
	@bash scripts/build-windows.sh $(BUILD) $(WINDOWS_BUILD) $(JOBS) --if-possible

# The game for 64-bit ARM (a Raspberry Pi, other ARM desktops), cross-built against Debian's
# arm64 packages unpacked into a sysroot of its own: build-arm64/ with bin/quendrel,
# bin/quendrel-headless and quendrel_VERSION_arm64.deb (README, Raspberry Pi). make test
# builds it too, where the cross compiler can be had, and plays it under qemu.
# `scripts/arm64.sh run PROGRAM ARGS...` runs one of its programs under qemu.
ARM64_BUILD ?= build-arm64
.PHONY: arm64 arm64-if-possible
arm64: build
	@bash scripts/arm64.sh build $(BUILD) $(ARM64_BUILD) $(JOBS)
arm64-if-possible: build
	@bash scripts/arm64.sh build $(BUILD) $(ARM64_BUILD) $(JOBS) --if-possible
