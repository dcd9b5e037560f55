# make       installs what is missing, builds dist/ and shows the library answering under Wine
# make dist  builds dist/ and its archive only
# make test  installs what is missing, builds the host and Windows trees and runs every test, then the
#            tables that depend on the gate phrase again with another phrase
# make fuzz  runs the fuzzer for FUZZ_SECONDS (default 600), growing its corpus in the build folder
# make bench measures the file text search against the ReadFile ceiling under Wine (a few minutes);
#            BENCH_MB sets each file's size (default 256), BENCH_REPEATS the runs (default 3)
#
# Every target takes GATE_PHRASE (default: the one in cmake/gate_phrase.cmake), the phrase built
# into the DLL and held to by the tests, and QZSETUP_BUILD, the build folder (default build/).
.PHONY: all deps dist test fuzz bench clean

export GATE_PHRASE FUZZ_SECONDS BENCH_MB BENCH_REPEATS QZSETUP_BUILD

all: dist
	xvfb-run -a bash scripts/demo.sh

deps:
	@bash scripts/install-deps.sh

dist: deps
	bash scripts/build-dist.sh

test: deps
	xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run-tests.sh

fuzz: deps
	bash scripts/fuzz.sh

bench: deps
	xvfb-run -a bash bench/run-bench.sh

clean:
	rm -rf $(or $(QZSETUP_BUILD),build) dist
