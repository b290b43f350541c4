# The commands the README promises. `make play` and `make test` install what is missing first.
JOBS ?= $(shell nproc)

.PHONY: play test build bench deps clean

deps:
	@scripts/install-deps.sh

build:
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

play: deps build
	cd build && ./skidpelt

test: deps build
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --preset default -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: deps build
	build/skidpelt-bench

clean:
	rm -rf build build-asan
