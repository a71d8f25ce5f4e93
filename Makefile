# The two commands of the README, and the extra builds CI runs.
JOBS ?= $(shell nproc)
BUILD ?= build
SAN_BUILD ?= build-san
CMAKE_FLAGS ?=
XVFB = xvfb-run -a -s "-screen 0 1920x1080x24"
# How long `make soak` plays the game.
SOAK_SECONDS ?= 600
GL_ENV = LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
# The display tests each start an X server and a user folder of their own
# (tests/support/run_isolated.sh), so two run at a time: one keeps only one core busy. The
# program tests wait for what the game shows or logs, with deadlines long enough for the
# slower frames of two side by side on two cores.
GL_JOBS ?= 2

.PHONY: all deps build run test soak sanitize-build test-asan test-e2e test-e2e-asan test-fuzz fuzz-stats bench clean

all: build

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# The game on the sample data in data/, in a 1280 x 720 window.
run: build
	cd data && ../$(BUILD)/game/tarvel_release "@f1280x720"

test: build
	cd $(BUILD) && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ctest --output-on-failure -j $(JOBS) -LE 'gl|e2e|fuzz|soak'
	cd $(BUILD) && $(GL_ENV) ctest --output-on-failure -j $(GL_JOBS) -L gl
	cd $(BUILD) && $(GL_ENV) $(XVFB) ctest --output-on-failure -L e2e

# The real program played by a seeded script for SOAK_SECONDS (its memory, log and answers
# watched); not part of `make test`.
soak: build
	cd $(BUILD) && $(GL_ENV) VYK_SOAK_SECONDS=$(SOAK_SECONDS) $(XVFB) ctest --output-on-failure -V -L soak

# One clang build with AddressSanitizer and UndefinedBehaviorSanitizer serves the unit tests,
# the play-through's program and the libFuzzer targets; it builds only those.
sanitize-build: deps
	cmake -S . -B $(SAN_BUILD) -DVYK_SANITIZE=ON -DVYK_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ $(CMAKE_FLAGS)
	cmake --build $(SAN_BUILD) -j $(JOBS) --target sanitizer_checks

test-asan: sanitize-build
	cd $(SAN_BUILD) && SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy ctest --output-on-failure -j $(JOBS) -L unit

# The end-to-end play-through of the sample game alone (`make test` plays it too).
test-e2e: build
	cd $(BUILD) && $(GL_ENV) $(XVFB) ctest --output-on-failure -L e2e

# The end-to-end play-through again, playing the sanitizer build of the program.
test-e2e-asan: build sanitize-build
	cd $(BUILD) && $(GL_ENV) VYK_E2E_PROGRAM=$(abspath $(SAN_BUILD))/game/tarvel_release $(XVFB) \
	  ctest --output-on-failure -L e2e

test-fuzz: sanitize-build
	cd $(SAN_BUILD) && ctest --output-on-failure -j $(JOBS) -L fuzz
	@$(MAKE) --no-print-directory fuzz-stats

# Inputs a second of each fuzz target in the last fuzz run, from libFuzzer's final statistics.
fuzz-stats:
	@awk '/Testing: /{name=$$NF} /stat::average_exec_per_sec/{printf "%-24s %8d inputs a second\n", name, $$2}' \
	  $(SAN_BUILD)/Testing/Temporary/LastTest.log

# The program test that opens each sample scene keeps a screenshot of each under the build
# tree; the README's picture of level A1 is copied from there.
.PHONY: screenshots
screenshots: build
	cd $(BUILD) && $(GL_ENV) $(XVFB) ctest --output-on-failure -R ProgramLevelsLookTest
	mkdir -p docs && cp $(BUILD)/screenshots/levels/A1.png docs/a1.png && cp $(BUILD)/screenshots/levels/A3.png docs/a3.png \
	  && cp $(BUILD)/screenshots/display/menu.png docs/menu.png

bench: build
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	@for b in $(BUILD)/bench/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
