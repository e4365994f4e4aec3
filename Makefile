# The two set-up commands of the README, and the other builds.
#   make run    installs what is missing, builds the game and starts it
#   make test   installs what is missing, builds with sanitizers and runs every test
#   make bench  builds in Release, runs every benchmark and prints the budget table
JOBS ?= $(shell nproc)

.PHONY: run test build deps bench dist fuzz clean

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
	cd build/test && ctest --output-on-failure -j $(JOBS)

# Every bench/*.cpp is one benchmark program; the report fails the target when a budget is missed.
bench: deps
	cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DMOSAVEL_BENCH=ON -DMOSAVEL_TESTS=OFF
	cmake --build build/bench -j $(JOBS)
	tools/bench-report --run build/bench

dist: deps build/release/Makefile
	cmake --build build/release -j $(JOBS) --target dist
	@echo "Distribution folder: build/release/dist/Mosavel"

clean:
	rm -rf build
