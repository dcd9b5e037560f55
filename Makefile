# make       installs what is missing, builds dist/ and shows the library answering under Wine
# make test  installs what is missing, builds the host and Windows trees and runs every test
# make fuzz  runs the fuzzer for FUZZ_SECONDS (default 600), growing its corpus in the build folder
# make bench measures the file text search against the ReadFile ceiling under Wine (a few minutes)
.PHONY: all deps dist test fuzz bench clean

all: dist
	xvfb-run -a bash scripts/demo.sh

deps:
	@bash scripts/install-deps.sh

dist: deps
	bash scripts/build-dist.sh

test: deps
	xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run-tests.sh

fuzz: deps
	bash scripts/fuzz.sh $(or $(FUZZ_SECONDS),600)

bench: deps
	xvfb-run -a bash bench/run-bench.sh

clean:
	rm -rf build dist
