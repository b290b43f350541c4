# The commands the README promises. Each installs what it is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1
WEB_PORT ?= 8080

.PHONY: play test build bench bench-web fuzz package clean web serve-web test-web

# configure PRESET FOLDER: a folder still set up for another generator than the
# presets' Ninja is set up afresh rather than refused.
define configure
	@if [ -f $(2)/CMakeCache.txt ] && ! grep -qx 'CMAKE_GENERATOR:INTERNAL=Ninja' $(2)/CMakeCache.txt; then \
	  rm -rf $(2)/CMakeCache.txt $(2)/CMakeFiles; fi
	@cmake --preset $(1) >/dev/null
endef

build:
	@scripts/install-deps.sh test
	$(call configure,default,build)
	@cmake --build --preset default -j $(JOBS)

play:
	@scripts/install-deps.sh play
	$(call configure,default,build)
	@cmake --build --preset play -j $(JOBS)
	@cd build && exec ./skidpelt

test: build
	$(call configure,asan,build-asan)
	@cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)
	@$(MAKE) --no-print-directory test-web

# The web edition: the core in WebAssembly with the page, in build-web/. The
# page serves the native build's assets and tunes rendered from them.
web:
	@scripts/install-deps.sh web
	$(call configure,default,build)
	@cmake --build --preset default -j $(JOBS) --target assets web-tunes
	$(call configure,web,build-wasm)
	@cmake --build --preset web -j $(JOBS)

# Served as web hosts serve it: the precompressed files to browsers that take them.
serve-web: web
	@exec node scripts/serve-web.mjs build-web $(WEB_PORT)

# The core's tests under node, then the journeys in Chromium and Firefox.
test-web: web
	ctest --preset web --output-on-failure
	@tests/web/run-journeys.sh

bench: build
	@scripts/install-deps.sh bench
	build/skidpelt-bench

# The web edition's tick beside the native one, and the page in Chromium.
bench-web: web
	@cmake --build --preset default -j $(JOBS) --target skidpelt-tick-loop
	@printf 'native:      '; build/skidpelt-tick-loop
	@printf 'WebAssembly: '; node build-wasm/skidpelt-tick-loop.js
	@tests/web/run-journeys.sh --only-install
	@node bench/web/page-bench.mjs
	@node bench/web/storage-bench.mjs

fuzz:
	@scripts/install-deps.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) JOBS=$(JOBS) scripts/fuzz.sh

package:
	@scripts/install-deps.sh package
	@JOBS=$(JOBS) scripts/package.sh

clean:
	rm -rf build build-asan build-fuzz build-package build-wasm build-web
