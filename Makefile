# The two commands of the suite:
#   make run   installs what is missing, builds, and runs the suite (headless
#              under Xvfb when there is no display, or with HEADLESS=1)
#   make test  installs what is missing, builds what the tests need (all but
#              the benchmarks), and runs every test
# and a longer check, not part of CI:
#   make sanitize  builds the hostile-peer and fault tests with AddressSanitizer
#              and UndefinedBehaviorSanitizer in build-sanitize/ and runs them;
#              any sanitizer report or leak fails it (scripts/sanitize.sh)
SHELL := /bin/bash
JOBS ?= $(shell nproc)
HEADLESS ?=

.PHONY: run test sanitize deps build build-tests

deps:
	@scripts/install-deps.sh

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS)

build-tests: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default -j $(JOBS) --target kyr_test_build

run: build
	@HEADLESS=$(HEADLESS) scripts/run.sh

test: build-tests
	@scripts/test.sh -j $(JOBS)

sanitize: deps
	@scripts/sanitize.sh -j $(JOBS)
