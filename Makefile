# Thin wrapper over CMake: everything real lives in CMakeLists.txt.
BUILD ?= build

.PHONY: all deps configure build test run clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j2

run: build
	@tools/run-demo.sh $(BUILD) $(ARGS)

clean:
	rm -rf $(BUILD)
