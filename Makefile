# The two commands of the README, and the extra builds CI runs.
JOBS ?= $(shell nproc)
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
CMAKE_FLAGS ?=
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24"
GL_ENV = LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

.PHONY: all deps build run test test-unit test-gl test-asan test-fuzz bench clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -x $(BUILD)/game/tarvel_release ]; then \
	  cd data && ../$(BUILD)/game/tarvel_release "@f1280x720"; \
	else \
	  echo "Everything is built; the game program is not part of the build yet, so there is nothing to start."; \
	fi

test: build
	cd $(BUILD) && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ctest --output-on-failure -j $(JOBS) -LE 'gl|fuzz'
	cd $(BUILD) && $(GL_ENV) $(XVFB) ctest --output-on-failure -L gl

test-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DVYK_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ctest --output-on-failure -j $(JOBS) -L unit

test-fuzz: deps
	cmake -S . -B $(FUZZ_BUILD) -DVYK_FUZZ=ON -DVYK_TESTS=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	@targets=$$(cd fuzz && ls *_fuzz.cpp 2>/dev/null | sed 's/\.cpp$$//'); \
	if [ -z "$$targets" ]; then echo "No fuzz targets."; exit 0; fi; \
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $$targets && \
	cd $(FUZZ_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz

bench: build
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
