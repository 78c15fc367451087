# The two commands: `make run` starts the game, `make test` runs every test.
BUILD ?= build
TYPE ?= Release
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: deps configure build run test sanitize bench clean web test-web

deps:
	@bash scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/upshift $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	bash scripts/e2e-check $(BUILD)

# The whole suite again under the address and undefined-behaviour sanitizers
# (a build of its own; slower, so not part of `make test`).
SANITIZE_BUILD ?= build-sanitize
sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DUPSHIFT_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	# Leak checking is off: the software GL driver's allocations read as leaks
	# once the driver is unloaded, and no suppression can name an unloaded module.
	cd $(SANITIZE_BUILD) && ASAN_OPTIONS=detect_leaks=0 ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do $$b; done

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)

# The web build: WebAssembly + WebGL 2 in build-web/ (serve that folder over http).
web:
	@prefix=$$(bash scripts/install-web-deps | tail -1) && export NODE_PATH=/usr/share/nodejs && \
	emcmake cmake -S . -B build-web -G Ninja -DCMAKE_BUILD_TYPE=Release -DUPSHIFT_WEB_PREFIX="$$prefix" >/dev/null && \
	cmake --build build-web -j $(JOBS) --target upshift

# The game in headless Chromium, driven over its DevTools pipe.
test-web: web
	node scripts/web-e2e.js build-web
