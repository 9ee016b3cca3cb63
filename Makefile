# The two commands of the README: `make run` and `make test`.
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
CMAKE_FLAGS ?=

.PHONY: all setup configure build run test crash-test bench package clean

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

bench: build
	@sh tools/setup-deps --bench
	@sh bench/run.sh $(BUILD)

package: build
	@sh tools/setup-deps --package
	@cd $(BUILD) && cpack

clean:
	@rm -rf $(BUILD)
