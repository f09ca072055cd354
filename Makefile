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
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-web

.PHONY: bench
bench: build
	@bash scripts/run-benchmarks.sh $(BUILD)

fuzz: deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-300} bash scripts/test-all.sh

deb: build
	@bash packaging/build-deb.sh $(BUILD) $(BUILD)

install: build
	@cmake --install $(BUILD)

.PHONY: screenshots
screenshots: build
	@bash scripts/screenshots.sh $(BUILD)

# The demonstration as a static web page in build-web/site/, and a server for it on this machine.
WEB_PORT ?= 8000
.PHONY: web web-serve
web: deps
	@bash scripts/build-web.sh build-web

web-serve: web
	@echo "Open http://localhost:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@cd build-web/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1
