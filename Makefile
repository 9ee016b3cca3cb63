# The two commands of the README: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: all setup configure build run test bench package clean fuzz fuzz-smoke fuzz-build fuzz-merge

all: build

setup:
	@sh tools/setup-deps

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD)

run: build
	@./$(BUILD)/orvane

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2

bench: build
	@sh tools/setup-deps --bench
	@sh bench/run.sh $(BUILD)

package: build
	@sh tools/setup-deps --package
	@cd $(BUILD) && cpack

# libFuzzer targets for every parser, built with clang and sanitizers in their own folder, run one
# after another for FUZZ_SECONDS seconds each. `make fuzz-merge` then adds what they found to
# the saved corpus in tests/fuzz/corpus.
fuzz-build: setup
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DORVANE_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j2 --target fuzz_targets

fuzz: fuzz-build
	@FUZZ_SECONDS=$(FUZZ_SECONDS) sh tools/fuzz run $(FUZZ_BUILD) $(FUZZ_TARGETS)

fuzz-smoke:
	@$(MAKE) --no-print-directory fuzz FUZZ_SECONDS=15

fuzz-merge: fuzz-build
	@sh tools/fuzz merge $(FUZZ_BUILD) $(FUZZ_TARGETS)

clean:
	@rm -rf $(BUILD)
