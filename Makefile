# make       installs what is missing, builds dist/ and shows the library answering under Wine
# make test  installs what is missing, builds the host and Windows trees and runs every test
.PHONY: all deps dist test clean

all: dist
	xvfb-run -a bash scripts/demo.sh

deps:
	@bash scripts/install-deps.sh

dist: deps
	bash scripts/build-windows.sh

test: deps
	xvfb-run -a -s "-screen 0 1280x1024x24" bash scripts/run-tests.sh

clean:
	rm -rf build dist
