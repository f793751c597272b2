# Thin wrapper over CMake: everything real lives in CMakeLists.txt.
BUILD ?= build
# A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap.
LAUNCHER := $(shell command -v ccache 2>/dev/null)
export CCACHE_BASEDIR := $(CURDIR)

.PHONY: all deps configure build test bench run clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(LAUNCHER),-DCMAKE_CXX_COMPILER_LAUNCHER=$(LAUNCHER))

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j2

# Not part of test: several minutes of paced downloads, updates and discovery passes.
bench: build
	cmake --build $(BUILD) --target bench

run: build
	@tools/run-demo.sh $(BUILD) $(ARGS)

clean:
	rm -rf $(BUILD)
