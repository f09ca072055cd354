# The two entry points of the README. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps clean fuzz deb install

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/glifoza

test: deps
	@bash scripts/test-all.sh

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz

.PHONY: bench
bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

fuzz: deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-300} bash scripts/test-all.sh

deb: build
	@cd $(BUILD) && cpack -G DEB >/dev/null && ls -1 $(CURDIR)/$(BUILD)/glifoza_*.deb

install: build
	@cmake --install $(BUILD)
