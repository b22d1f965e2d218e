# The two set-up commands: `make run` and `make test`. `make bench` runs the benchmarks.
# `make test-sanitize` runs the tests built with AddressSanitizer and UndefinedBehaviorSanitizer;
# `make fuzz` builds the fuzzers in fuzz/ with clang and runs each for FUZZ_TIME seconds.
BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_TIME ?= 60
FUZZERS ?= templatefile expression orvaneini escritorsaft saftfaturacao

# Leaks are checked at each program's exit (no suppressions: Qt leaves nothing unreachable here).
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

.PHONY: all deps configure build run test bench test-sanitize fuzz clean

all: build

deps:
	@bash scripts/install-deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE); \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@cd $(BUILD_DIR)/Calvinor && ./Calvinor

test: build
	@cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 600

bench: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target benchmarks
	@bash scripts/run-benchmarks.sh $(BUILD_DIR)

# -O1 -g1 (here and for the fuzzers): half the compile time of -O2 -g, and line numbers are all a
# report's stack needs.
test-sanitize: deps
	@if [ ! -f $(SANITIZE_DIR)/build.ninja ]; then \
	  cmake -S . -B $(SANITIZE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALV_SANITIZE=address,undefined \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"; \
	fi
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && QT_QPA_PLATFORM=offscreen $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

# New inputs found go to $(FUZZ_DIR)/corpus/<name>, crashes to $(FUZZ_DIR)/crashes/; the seeds in
# fuzz/corpus/ are only read.
fuzz: deps
	@if [ ! -f $(FUZZ_DIR)/build.ninja ]; then \
	  CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCALV_FUZZ=ON \
	    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"; \
	fi
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@mkdir -p $(FUZZ_DIR)/crashes
	@status=0; for f in $(FUZZERS); do \
	  mkdir -p $(FUZZ_DIR)/corpus/$$f; \
	  if $(SANITIZER_ENV) $(FUZZ_DIR)/fuzz/fuzz_$$f -max_total_time=$(FUZZ_TIME) -timeout=10 -rss_limit_mb=4096 \
	       -artifact_prefix=$(FUZZ_DIR)/crashes/$$f- $(FUZZ_DIR)/corpus/$$f fuzz/corpus/$$f \
	       > $(FUZZ_DIR)/fuzz_$$f.log 2>&1; then \
	    echo "fuzz_$$f: sem falhas em $(FUZZ_TIME) s ($$(grep -o '^Done [0-9]* runs' $(FUZZ_DIR)/fuzz_$$f.log | cut -d' ' -f2) entradas)"; \
	  else \
	    status=1; echo "fuzz_$$f: FALHOU ($$(grep -m1 -o 'SUMMARY: .*' $(FUZZ_DIR)/fuzz_$$f.log)), ver $(FUZZ_DIR)/fuzz_$$f.log e $(FUZZ_DIR)/crashes/"; \
	  fi; \
	done; exit $$status

clean:
	rm -rf $(BUILD_DIR)
