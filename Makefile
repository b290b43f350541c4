# The commands the README promises. Each installs what it is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
FUZZ_JOBS ?= 1

.PHONY: play test build bench fuzz package clean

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

bench: build
	build/skidpelt-bench

fuzz:
	@scripts/install-deps.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_JOBS=$(FUZZ_JOBS) JOBS=$(JOBS) scripts/fuzz.sh

package:
	@scripts/install-deps.sh package
	@JOBS=$(JOBS) scripts/package.sh

clean:
	rm -rf build build-asan build-fuzz build-package
