# The two commands of the README: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 600

.PHONY: all setup configure build run test test-sanitize crash-test bench package clean fuzz fuzz-smoke fuzz-build fuzz-merge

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

# 300 kills at random moments of a scan and a removal (the test suite runs 30).
crash-test: build
	@sh tests/crash/crash_test.sh $(BUILD)/orvane-cli $(BUILD)/bench/orvane-makedb $(BUILD)/bench/orvane-maketree 300

# Every target, tests included, built with AddressSanitizer and UndefinedBehaviorSanitizer in a
# folder of its own; any report ends the process with an error and so fails its test. The same
# options hold while building, because test discovery runs the test programs. Leaks inside
# third-party libraries that are not built with the sanitizer are listed in tests/sanitize/lsan.supp.
# The install test (label slow) is left out: it runs the installed orvane-cli under strace, and
# LeakSanitizer cannot work in a traced process; it checks the installed files, not memory.
SANITIZE_BUILD ?= build-sanitize
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SANITIZE_ENV = QT_QPA_PLATFORM=offscreen \
	ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:print_stacktrace=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/sanitize/lsan.supp:print_suppressions=0

test-sanitize: setup
	@CXX=g++ cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug \
		-DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)" \
		-DCMAKE_SHARED_LINKER_FLAGS="$(SANITIZE_FLAGS)" $(CMAKE_FLAGS) >/dev/null
	@$(SANITIZE_ENV) cmake --build $(SANITIZE_BUILD) -j2
	@cd $(SANITIZE_BUILD) && $(SANITIZE_ENV) ctest --output-on-failure -j2 -LE slow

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
	@sh tools/setup-deps --fuzz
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
