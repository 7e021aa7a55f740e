# The two commands that do everything on a fresh machine: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all deps configure build run test bench clean

all: build

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DQUENDREL_WERROR=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@$(BUILD)/bin/quendrel

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Every benchmark and probe against the budgets: one table (docs/performance.md).
bench: build
	@bash scripts/bench.sh $(BUILD)

clean:
	@rm -rf $(BUILD)

.PHONY: package
package: build
	@cd $(BUILD) && cpack -G DEB

# Each decoder's fuzzer for a while (clang, libFuzzer; the build tree is build/fuzzing).
FUZZ_SECONDS ?= 120
.PHONY: fuzz
fuzz: deps
	@for decoder in png wav ogg; do bash scripts/fuzz.sh $$decoder $(FUZZ_SECONDS) || exit 1; done
