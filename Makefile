# The two set-up commands: `make run` (release build, korbu on a sample) and
# `make test` (sanitizer build, every test). Both install missing Debian
# packages first when run as root. `make tsan` builds the thread tests under
# ThreadSanitizer into build-tsan and runs them. `make package` builds the
# Debian packages into build/packages.
SAMPLE ?= samples/Canon_40D.jpg
JOBS ?= $(shell nproc)

.PHONY: all deps release run test tsan fuzz bench package clean

all: release

deps:
	@scripts/deps.sh

release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: release
	build/bin/korbu $(SAMPLE)

test: deps
	@scripts/node-tools.sh
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan

tsan: deps
	cmake --preset tsan >/dev/null
	cmake --build --preset tsan -j $(JOBS)
	ctest --preset tsan

fuzz: deps
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	scripts/fuzz.sh build-fuzz/bin

bench: release
	build/bin/vkb_bench --benchmark_counters_tabular=true

# The Debian packages, into build/packages/. They come from a release tree of
# their own, build/debian-tree, configured as a Debian system installs
# (prefix /usr, multiarch library folder), so that build/ keeps installing
# to /usr/local.
package: deps
	packaging/build-debs.sh build/debian-tree build/packages $(JOBS)

clean:
	rm -rf build build-asan build-tsan build-fuzz
