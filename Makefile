# The two commands of the README:
#   make test   builds everything and runs every test
#   make demo   builds the programs and opens the viewer on the demo image
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
CMAKE_FLAGS ?=

BENCH_BUILD ?= build-bench
FUZZ_SECONDS ?= 30
FUZZ_BUILD ?= build-fuzz

.PHONY: all build test demo fuzz bench configure clean install package

all: build

configure:
	@scripts/ensure-deps build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DD64_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

test:
	@scripts/ensure-deps test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DD64_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure --no-tests=error

# The viewer on the demo image that the build writes (build/demo/demo.d64).
demo: build
	cd $(BUILD)/demo && ../bin/tavik demo

# Fuzzing under AddressSanitizer and UBSan, FUZZ_SECONDS for each target:
# the viewer on images of any length, and every program on raw terminal
# bytes (the key decoder, both renderers, the line editor, the writers'
# images checked), the G64 decoder on any file; seeds from the image
# builder and the G64 writer. A crash or an input slower
# than 5 s fails, and so does a target that leaves anything in its
# temporary folder (TMPDIR, an empty folder of its own for each run).
FUZZ_TMP = $(abspath $(FUZZ_BUILD))/tmp
fuzz:
	@scripts/ensure-deps fuzz
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DD64_FUZZ=ON -DD64_TESTS=OFF
	cmake --build $(FUZZ_BUILD) --target viewer_fuzz programs_fuzz g64_fuzz make_seeds make_g64_seeds
	for target in viewer programs g64; do \
	  rm -rf $(FUZZ_BUILD)/seeds-$$target $(FUZZ_TMP) && \
	    mkdir -p $(FUZZ_BUILD)/seeds-$$target $(FUZZ_BUILD)/corpus-$$target $(FUZZ_TMP) || exit 1; \
	  if [ $$target = viewer ]; then $(FUZZ_BUILD)/bin/make_seeds $(FUZZ_BUILD)/seeds-$$target; \
	  elif [ $$target = g64 ]; then $(FUZZ_BUILD)/bin/make_g64_seeds $(FUZZ_BUILD)/seeds-$$target; \
	  else $(FUZZ_BUILD)/bin/make_seeds --programs $(FUZZ_BUILD)/seeds-$$target; fi || exit 1; \
	  TMPDIR=$(FUZZ_TMP) LC_ALL=C.UTF-8 $(FUZZ_BUILD)/bin/$${target}_fuzz -max_total_time=$(FUZZ_SECONDS) -timeout=5 \
	    -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/$$target- \
	    $(FUZZ_BUILD)/corpus-$$target $(FUZZ_BUILD)/seeds-$$target || exit 1; \
	  if [ -n "$$(ls -A $(FUZZ_TMP))" ]; then \
	    echo "$${target}_fuzz left in its temporary folder: $$(ls -A $(FUZZ_TMP))"; exit 1; fi; \
	done
	rmdir $(FUZZ_TMP)

# The programs and their manual pages under PREFIX (bin/, share/man/man1/);
# DESTDIR stages the tree elsewhere, as packagers do.
PREFIX ?= /usr/local
DESTDIR ?=
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package of the same under /usr: $(BUILD)/d64tools_VERSION_ARCH.deb,
# to install with apt-get install ./$(BUILD)/d64tools_*.deb
package: build
	@scripts/ensure-deps package
	cd $(BUILD) && cpack -G DEB

# The figures of the benchmarks (bench/), measured in one run on a release
# build, with glyphs in UTF-8 whatever the machine's locale, each against a
# reference measured in turn in the same run: bytes per redraw against
# ncurses and the floor; key latency against the pty round trip, on separate
# CPUs and on one, a lone Esc and idle processor time; the chain against its
# bare reads; start-up against cat of the same screen; zanto against the
# least a rename costs and cc1541, alone and in a folder of 5000 files;
# extracting a full disk against the least it costs; lodek's writes (20
# files that fill a disk, a new disk, one file beside 5000 others) against
# the least a whole-image write costs; peak memory of each
# program; system calls per key (strace); a folder of 10,000 images listed
# and mapped, as text and as JSON (and hashed), each against the floor of
# reading every image and writing as many bytes for it; a folder of 1,000
# G64 dumps catalogued as JSON against reading them; the images inside
# 10,000 zips and inside 7z and tar.gz sets against libarchive's floor; the
# pure parts.
bench:
	@scripts/ensure-deps bench
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DD64_BENCH=ON -DD64_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS=-Wno-restrict
	cmake --build $(BENCH_BUILD)
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/redraw_bytes
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/pty_latency $(BENCH_BUILD)/bin/tavik
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/chain_cost $(BENCH_BUILD)/bin/tavik
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/startup_cost $(BENCH_BUILD)/bin/tavik
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/rename_cost $(BENCH_BUILD)/bin/zanto $(BENCH_BUILD)/bin/rename_floor
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/peak_memory $(BENCH_BUILD)/bin/tavik $(BENCH_BUILD)/bin/zanto \
	  $(BENCH_BUILD)/bin/flawmark $(BENCH_BUILD)/bin/peak_rss $(BENCH_BUILD)/bin/rename_floor
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/extract_cost $(BENCH_BUILD)/bin/tavik $(BENCH_BUILD)/bin/extract_floor
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/write_cost $(BENCH_BUILD)/bin/lodek $(BENCH_BUILD)/bin/write_floor
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/key_syscalls $(BENCH_BUILD)/bin/tavik
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/scan_cost $(BENCH_BUILD)/bin/tavik $(BENCH_BUILD)/bin/scan_floor \
	  $(BENCH_BUILD)/bin/peak_rss
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/gcr_scan_cost $(BENCH_BUILD)/bin/tavik $(BENCH_BUILD)/bin/gcr_floor \
	  $(BENCH_BUILD)/bin/peak_rss
	LC_ALL=C.UTF-8 $(BENCH_BUILD)/bin/archive_cost $(BENCH_BUILD)/bin/tavik $(BENCH_BUILD)/bin/archive_floor \
	  $(BENCH_BUILD)/bin/peak_rss
	$(BENCH_BUILD)/bin/pure_parts

clean:
	rm -rf $(BUILD)
