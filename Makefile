# Two commands matter: `make run` and `make test`. Both set up what they need.
SHELL := /bin/bash
.DEFAULT_GOAL := test

.PHONY: setup configure build native native-asan win64 win32 dist dist-win64 dist-win32 test test-native test-wine run bench-db bench-md5 bench-scan bench-quarantine bench-offline clean \
	format fuzzers fuzz

setup:
	@scripts/setup.sh

out/native/build.ninja: | setup
	cmake --preset native >/dev/null
out/native-asan/build.ninja: | setup
	cmake --preset native-asan >/dev/null
out/win64/build.ninja: | setup
	cmake --preset win64 >/dev/null
out/win32/build.ninja: | setup
	cmake --preset win32 >/dev/null

native: out/native/build.ninja
	cmake --build --preset native

# The native test programs built by clang with AddressSanitizer and
# UndefinedBehaviorSanitizer; the libFuzzer targets share that build.
native-asan: out/native-asan/build.ninja
	cmake --build --preset native-asan --target vq_test_programs

# The Windows builds compile their data with the native vlqdb.
win64: native out/win64/build.ninja
	cmake --build --preset win64

# The 32-bit build compiles only what ships: it never runs here.
win32: native out/win32/build.ninja
	cmake --build --preset win32

build: native win64 win32

# libFuzzer targets (in the sanitizer build); `make fuzz FUZZ_SECONDS=N` runs each for N seconds.
fuzzers: out/native-asan/build.ninja
	cmake --build --preset fuzz

FUZZ_SECONDS ?= 60
fuzz: fuzzers
	@scripts/fuzz.sh $(FUZZ_SECONDS)

# What ships, without the tests: out/dist/win64/, out/dist/win32/, a zip and an
# installer package of each, SHA256SUMS and its signature (scripts/release.sh).
dist: dist-win64 dist-win32
	@scripts/release.sh
dist-win64: win64
	cmake --build --preset win64 --target dist
dist-win32: win32

# Builds and tests overlap where they can (scripts/test-all.sh); builds run one
# at a time per checkout (a lock), test runs side by side: each has its own
# folder under out/runs/.
test:
	@mkdir -p out
	@scripts/test-all.sh

run: native win64
	@scripts/run.sh

bench-db: native
	@out/native/bench_db

# The quick scan against the bare presence probes it replaces, first on a fake
# machine, then on a Wine prefix with real files; the last line is the Wine
# run's "scan/floor ratio: X".
bench-scan: native win64
	@out/native/bench_scan
	@scripts/bench-scan-wine.sh

# FileMd5Hex under Wine against md5sum on a 1 GiB file; the last line is "md5 ratio: X".
bench-md5: win64
	@scripts/bench-md5.sh

# The quick scan of a Windows tree on disk through the offline machine (a
# 100 000-file tree and its hives, made from the in-memory machine) against
# the same scan on the in-memory machine; last line "offline/fake ratio: X".
bench-offline: native
	@out/native/bench_offline tests/fixtures/hives/minimal

# Adding and restoring a 1 GiB file through the quarantine under Wine against
# `openssl enc -bf-cbc`; the last line is "quarantine ratio: X".
bench-quarantine: win64
	@scripts/bench-quarantine.sh

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf out/native out/native-asan out/win64 out/win32 out/dist out/wine out/runs out/screenshots
