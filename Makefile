# Quick start: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
PRESETS := native win64 win32
# The project's page and the release files' download address (a template with {version}
# and {file}), for the version info, the installer and the package manifests:
#   make dist QUORVEL_URL=https://... QUORVEL_DOWNLOAD_URL=https://.../{version}/{file}
export QUORVEL_URL QUORVEL_DOWNLOAD_URL
CACHE := $(if $(QUORVEL_URL),-DQUORVEL_URL=$(QUORVEL_URL)) $(if $(QUORVEL_DOWNLOAD_URL),-DQUORVEL_DOWNLOAD_URL=$(QUORVEL_DOWNLOAD_URL))

.PHONY: all deps build run stop test bench fuzz dist clean

all: build

deps:
	@scripts/deps

build: deps
	@for p in $(PRESETS); do \
	    cmake --preset $$p $(CACHE) > /dev/null && cmake --build --preset $$p -j $(JOBS) -- --quiet || exit 1; \
	done

run: deps
	@cmake --preset win64 > /dev/null && cmake --build --preset win64 -j $(JOBS) --target Quorvel
	@scripts/run

stop:
	@scripts/stop

# The installer and the zips, into dist/.
dist: build
	@JOBS=$(JOBS) scripts/dist

# The tests first; the release files and the tests that need them (label dist) after.
test: build
	ctest --preset native
	ctest --preset win64 -LE dist
	@JOBS=$(JOBS) scripts/dist
	ctest --preset win64 -L dist

# Every performance figure, beside a minimal tray program: a table, also in docs/bench.md.
bench:
	@scripts/bench

# The parsers' fuzz targets, each for FUZZ_SECONDS: make fuzz FUZZ_SECONDS=10
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/deps fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz

clean:
	rm -rf build
