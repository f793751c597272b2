# Thin wrapper over CMake: everything real lives in CMakeLists.txt.
#
# make test SANITIZE=address,undefined   the suite under AddressSanitizer and UBSan (build-asan)
# make test SANITIZE=thread              every test that starts a thread, under ThreadSanitizer (build-tsan)
# make test LABELS='core|sim'            only those ctest labels
# make fuzz SECONDS=60                   every libFuzzer target for that long (build-fuzz)
# make bench                             the benchmarks (not part of test)
# make package                           Debian packages (dpkg-buildpackage), checked by lintian
SANITIZE ?=
ifeq ($(SANITIZE),)
BUILD ?= build
else ifeq ($(SANITIZE),thread)
BUILD ?= build-tsan
# All but the packaging tests, which start no thread of ours.
LABELS ?= core|sim|update|platform|app|e2e
else
BUILD ?= build-asan
endif
# Any report ends the test with an error. The simulator is forked by tests, which TSan
# refuses by default once threads run. Debian's Qt is not built for TSan: the tool sees none of
# its locking, only the libc calls it makes (allocations, memmove), which it would report as
# unordered with the other thread's use of Qt's own memory; ignore_interceptors_accesses leaves
# those calls unwatched, while every access of our instrumented code, and every lock, thread
# start and join the tool can see, is still checked (tools/tsan.supp says more).
SANITIZER_ENV := ASAN_OPTIONS=abort_on_error=1:detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	TSAN_OPTIONS=die_after_fork=0:halt_on_error=1:ignore_interceptors_accesses=1:suppressions=$(CURDIR)/tools/tsan.supp
CTEST_SELECT := $(if $(LABELS),-L '$(LABELS)')
SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
# A compiler cache, when the machine has one, makes rebuilds of other checkouts cheap.
LAUNCHER := $(shell command -v ccache 2>/dev/null)
export CCACHE_BASEDIR := $(CURDIR)
# Build and test jobs follow the machine's processors.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Extra CMake cache settings for a new build directory, e.g. CMAKE_OPTIONS=-DCALVANE_WERROR=ON.
CMAKE_OPTIONS ?=
# Where make package puts the Debian packages; the packaging tests of the plain suite check them.
PACKAGES := $(BUILD)/packages

.PHONY: all deps configure build test bench run package reproducible screenshots fuzz clean

all: build

deps:
	@tools/install-deps.sh

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(LAUNCHER),-DCMAKE_CXX_COMPILER_LAUNCHER=$(LAUNCHER)) \
		$(if $(SANITIZE),-DCALVANE_SANITIZE=$(SANITIZE) -DCALVANE_TEST_TIMEOUT_FACTOR=4) $(CMAKE_OPTIONS)

configure: deps $(BUILD)/build.ninja

# TARGETS: only these (e.g. tests-core tests-sim), with LABELS to run only their tests.
build: configure
	cmake --build $(BUILD) -j$(JOBS) $(if $(TARGETS),--target $(TARGETS))

# The plain suite also builds the Debian packages (once: never again in the sanitizer builds)
# for the packaging tests to check.
test: build $(if $(SANITIZE),,package)
	cd $(BUILD) && $(if $(SANITIZE),$(SANITIZER_ENV)) QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j$(JOBS) $(CTEST_SELECT)

# The Debian packages (program, release data, simulator and their -dbgsym), built by
# dpkg-buildpackage from a copy of the tree into $(PACKAGES); lintian's errors and warnings fail.
# Only what goes into the packages is built (DEB_BUILD_OPTIONS=nocheck: make test tests it).
package: deps
	JOBS=$(JOBS) $(if $(LAUNCHER),CMAKE_CXX_COMPILER_LAUNCHER=$(LAUNCHER)) tools/build-packages.sh $(PACKAGES)
	lintian --pedantic --display-info --fail-on error,warning $(PACKAGES)/*.changes
	@echo "Packages in $(PACKAGES):"
	@cd $(PACKAGES) && ls -1 *.deb

# Builds twice, in two places at two times, and compares the packages byte for byte.
reproducible: deps
	JOBS=$(JOBS) tools/check-reproducible.sh

# The README's screenshots (docs/images), from the real program against the simulator under Xvfb.
screenshots: build
	tools/make-screenshots.sh $(BUILD) docs/images

# Not part of test: several minutes of paced downloads, updates and discovery passes.
bench: build
	cmake --build $(BUILD) --target bench

# Only the two programs the demo starts.
run: configure
	cmake --build $(BUILD) -j$(JOBS) --target calvane calvane-sim
	@tools/run-demo.sh $(BUILD) $(ARGS)

fuzz:
	@tools/install-deps.sh fuzz
	cmake -S fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 $(if $(LAUNCHER),-DCMAKE_CXX_COMPILER_LAUNCHER=$(LAUNCHER))
	cmake --build $(FUZZ_BUILD) -j$(JOBS)
	@tools/run-fuzz.sh $(FUZZ_BUILD) $(SECONDS)

clean:
	rm -rf $(BUILD)
