# Thin wrapper over CMake: everything real lives in CMakeLists.txt.
BUILD ?= build
# A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap.
LAUNCHER := $(shell command -v ccache 2>/dev/null)
export CCACHE_BASEDIR := $(CURDIR)
# Build and test jobs follow the machine's processors.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Extra CMake cache settings for a new build directory, e.g. CMAKE_OPTIONS=-DCALVANE_WERROR=ON.
CMAKE_OPTIONS ?=

.PHONY: all deps configure build test bench run package screenshots clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(LAUNCHER),-DCMAKE_CXX_COMPILER_LAUNCHER=$(LAUNCHER)) $(CMAKE_OPTIONS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j$(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j$(JOBS)

# Debian packages of the program and of the simulator, in $(BUILD)/packages, checked by lintian
# (errors fail; warnings are shown).
package: build
	rm -rf $(BUILD)/packages
	cmake --build $(BUILD) --target package
	lintian --fail-on error $(BUILD)/packages/*.deb

# The README's screenshots (docs/images), from the real program against the simulator under Xvfb.
screenshots: build
	tools/make-screenshots.sh $(BUILD) docs/images

# Not part of test: several minutes of paced downloads, updates and discovery passes.
bench: build
	cmake --build $(BUILD) --target bench

run: build
	@tools/run-demo.sh $(BUILD) $(ARGS)

clean:
	rm -rf $(BUILD)
