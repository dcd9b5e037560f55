# make       installs what is missing, builds dist/ and shows the library answering under Wine; ends
#            with a line naming the kit's folder and its archive
# make dist  builds dist/ and its archive only, and names them
# make test  installs what is missing, builds the host and Windows trees and runs every test, then the
#            tables that depend on the gate phrase again with another phrase
# make check TREE=NAME [TEST=REGEX]  the developer loop (scripts/dev.sh): configures the tree if it
#            needs it, rebuilds it and runs its tests, or those whose names match REGEX
# make fuzz  runs the fuzzer for FUZZ_SECONDS (default 600), growing its corpus in the build folder
# make bench measures the file text search of both DLLs and each search kernel against the ReadFile
#            ceiling and the fastest plain shift-or under Wine, then hunts for the slowest input of
#            each kernel and width and of each family and measures them the same way (a few
#            minutes), into build/bench/results.md; BENCH_MB sets each file's size (default 256),
#            BENCH_REPEATS the rounds (default 3), BENCH_KERNEL=portable|sse2|avx2 measures that
#            kernel alone, BENCH_HUNT_SECONDS the hunt's time a width (default 60), BENCH_FINALISTS
#            the inputs of each kernel and width measured under Wine (default 2), BENCH_HUNT_SEED
#            the hunt's choices; then small files, each call timed whole: BENCH_SMALL=only runs them
#            alone, =no skips them, BENCH_SMALL_SIZES their sizes in bytes
# make microbench  one search kernel on one workload over chunks in memory, without Wine, in
#            seconds (bench/microbench.sh): KERNEL=portable|sse2|avx2 (default avx2),
#            WORKLOAD=a family of bench/workloads.h or a kind of the bench's table (default
#            near-copies), LENGTH=the spread text's length, odd, 1-61 (default 61), SEED (default 1),
#            TEXT=a text instead of the family's, BITS=64|32 (default 64), MB (default 64), ROUNDS
#            (default 5), ENTRY=chain|steady|a stage, or several, comma-separated (default chain); e.g. make microbench KERNEL=sse2 WORKLOAD=slipping LENGTH=41 SEED=3 BITS=32
#
# Every target takes GATE_PHRASE (default: the one in cmake/gate_phrase.cmake), the phrase built
# into the DLL and held to by the tests, QZSETUP_BUILD, the build folder (default build/), and JOBS,
# how many jobs its builds and test runs take at once (default: make's own -jN, else one a
# processor).
# make sign  signs the binaries in dist/ (both DLLs, both qzcall.exe) and writes SHA256SUMS and the
#            archive afresh; takes QZSETUP_SIGN_PKCS12 and QZSETUP_SIGN_PASSWORD (optional:
#            QZSETUP_SIGN_TIMESTAMP_URL), and refuses without them, changing nothing
.PHONY: all deps deps-kit dist test check fuzz bench microbench sign clean

export GATE_PHRASE FUZZ_SECONDS BENCH_MB BENCH_REPEATS BENCH_KERNEL BENCH_HUNT_SECONDS BENCH_FINALISTS BENCH_HUNT_SEED
export QZSETUP_BUILD TREE TEST JOBS
export KERNEL WORKLOAD LENGTH SEED TEXT BITS MB ROUNDS

all: dist
	xvfb-run -a bash scripts/demo.sh

deps:
	@bash scripts/install-deps.sh

# The kit and its demonstration need less than the tests: the cross compilers, CMake, zip and Wine.
deps-kit:
	@bash scripts/install-deps.sh kit

dist: deps-kit
	bash scripts/build-dist.sh

test: deps
	bash scripts/run-tests.sh

check: deps
	QZSETUP_RERUN_AS=make bash scripts/dev.sh "$$TREE" $${TEST:+"$$TEST"}

fuzz: deps
	bash scripts/fuzz.sh

bench: deps
	xvfb-run -a bash bench/run-bench.sh

microbench: deps
	@bash bench/microbench.sh

# Not after dist: it signs the kit that is there, and a refusal must leave it untouched.
sign: deps
	@bash scripts/sign.sh

clean:
	rm -rf $(or $(QZSETUP_BUILD),build) dist
