# The commands the README promises. Each installs what it is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

.PHONY: play test build bench fuzz package clean

build:
	@scripts/install-deps.sh test
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

play:
	@scripts/install-deps.sh play
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)
	cd build && ./skidpelt

test: build
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	build/skidpelt-bench

fuzz:
	@scripts/install-deps.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) JOBS=$(JOBS) scripts/fuzz.sh

package:
	@scripts/install-deps.sh package
	@scripts/package.sh

clean:
	rm -rf build build-asan build-fuzz build-package
