# The two set-up commands of the README, and the other builds.
#   make run    installs what is missing, builds the game and starts it
#   make test   installs what is missing, builds with sanitizers and runs every test
#   make bench  builds in Release, runs every benchmark and prints the budget table
#   make fuzz   builds the fuzz targets with clang (build/fuzz) and runs each for a few seconds
#   make fuzz-long  runs each fuzz target for FUZZ_LONG_SECONDS (default 300) with FUZZ_WORKERS
#   make install    installs the Release build (PREFIX, default /usr/local; DESTDIR honoured)
#   make package    builds the Debian package build/package/mosavel_<version>_<arch>.deb
#   make test-windows  builds Qt for Windows once into its cache, the game for Windows
#                      (build/win64) and runs its tests under Wine; the last step of make test
#   make dist-windows  the Windows distribution folder and its zip, build/win64/dist/Mosavel.zip
JOBS ?= $(shell nproc)

.PHONY: run test build deps bench dist fuzz clean
.PHONY: fuzz-build fuzz-long install package
.PHONY: qt-windows configure-windows host-e2e-windows test-windows dist-windows
PREFIX ?= /usr/local
FUZZ_SECONDS ?= 5
FUZZ_LONG_SECONDS ?= 300
FUZZ_WORKERS ?= 2

deps:
	@tools/install-deps

build/release/Makefile: CMakeLists.txt
	cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DMOSAVEL_TESTS=OFF

build: deps build/release/Makefile
	cmake --build build/release -j $(JOBS) --target Mosavel

run: build
	build/release/bin/Mosavel

test: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DMOSAVEL_SANITIZE=ON -DMOSAVEL_TESTS=ON
	cmake --build build/test -j $(JOBS)
	$(MAKE) --no-print-directory fuzz
	$(MAKE) --no-print-directory package
	cd build/test && ctest --output-on-failure -j $(JOBS)
	$(MAKE) --no-print-directory test-windows

# Every bench/*.cpp is one benchmark program; the report fails the target when a budget is missed.
bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMOSAVEL_BENCH=ON -DMOSAVEL_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	tools/bench-report --run build/bench

dist: deps build/release/Makefile
	cmake --build build/release -j $(JOBS) --target dist
	@echo "Distribution folder: build/release/dist/Mosavel"

fuzz-build: deps
	cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DMOSAVEL_FUZZ=ON -DMOSAVEL_TESTS=OFF \
	  -DCMAKE_CXX_COMPILER=clang++-16 -DMOSAVEL_FUZZ_SECONDS=$(FUZZ_SECONDS)
	cmake --build build/fuzz -j $(JOBS) --target fuzz_all

fuzz: fuzz-build
	cd build/fuzz && ctest --output-on-failure -j $(JOBS)

fuzz-long: fuzz-build
	fuzz/run-long $(FUZZ_LONG_SECONDS) $(FUZZ_WORKERS)

install: build
	cmake -S . -B build/release -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build build/release -j $(JOBS)
	cmake --install build/release

# Built as Debian builds: into /usr, with the hardening flags of dpkg-buildflags.
package: deps
	cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DMOSAVEL_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
	  "-DCMAKE_CXX_FLAGS=$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  "-DCMAKE_EXE_LINKER_FLAGS=$$(dpkg-buildflags --get LDFLAGS) -Wl,-z,now"
	cmake --build build/package -j $(JOBS)
	rm -f build/package/mosavel_*.deb
	cd build/package && cpack -G DEB
	@echo "Package: $$(ls build/package/mosavel_*.deb)"

# Windows: Qt for Windows is built from Debian's source packages into a cache folder outside
# the tree (once; tools/windows/build-qt), then the game with the mingw-w64 toolchain.
QT_WINDOWS_CACHE ?= $(or $(MOSAVEL_QT_WINDOWS_CACHE),$(HOME)/.cache/mosavel/qt-6.4.2-mingw-w64-x86_64)
WINDOWS_BUILD ?= build/win64

qt-windows: deps
	MOSAVEL_QT_WINDOWS_CACHE=$(QT_WINDOWS_CACHE) JOBS=$(JOBS) tools/windows/build-qt

# The Linux program that plays the Windows build under Wine comes from the Linux test build.
HOST_E2E_WINDOWS = $(CURDIR)/build/test/bin/test_e2e_windows

configure-windows: qt-windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64-x86_64.cmake \
	  -DMOSAVEL_QT_WINDOWS_PREFIX=$(QT_WINDOWS_CACHE) -DMOSAVEL_HOST_E2E=$(HOST_E2E_WINDOWS)

host-e2e-windows: deps
	cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DMOSAVEL_SANITIZE=ON -DMOSAVEL_TESTS=ON
	cmake --build build/test -j $(JOBS) --target test_e2e_windows

test-windows: configure-windows host-e2e-windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)

dist-windows: configure-windows
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target dist
	@echo "Distribution folder: $(WINDOWS_BUILD)/dist/Mosavel, zip: $(WINDOWS_BUILD)/dist/Mosavel.zip"

clean:
	rm -rf build
