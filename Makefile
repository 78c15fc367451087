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
# emcc finds its JavaScript parser through Debian's node modules.
WEB_BUILD ?= build-web
WEB_ENV = export NODE_PATH=/usr/share/nodejs
web:
	@prefix=$$(bash scripts/install-web-deps | tail -1) && [ -n "$$prefix" ] && $(WEB_ENV) && \
	launcher=$$(command -v ccache >/dev/null && echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) && \
	emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DUPSHIFT_WEB_PREFIX="$$prefix" $$launcher >/dev/null && \
	cmake --build $(WEB_BUILD) -j $(JOBS) --target upshift

# The unit suites built for WebAssembly and run under node, then the game in
# headless Chromium, driven over its DevTools pipe.
test-web: web
	@$(WEB_ENV) && cmake --build $(WEB_BUILD) -j $(JOBS)
	cd $(WEB_BUILD) && ctest --output-on-failure -j $(JOBS)
	node scripts/web-e2e.js $(WEB_BUILD)
