# The two entry points of the README. Both install what is missing first: `make run` only what
# building and running need, `make test` the test tools too.
BUILD ?= build
JOBS ?= $(shell nproc)
# A build folder made by `make run` leaves the tests out (their tools may not be installed); one
# that `make test` has configured keeps them.
FIRST_CONFIGURE = $(if $(wildcard $(BUILD)/CMakeCache.txt),,-DBUILD_TESTING=OFF)

# The package groups of scripts/install-deps.sh that a target needs besides building.
DEPS ?= build

# The builds print their own progress, without make's lines about entering and leaving folders.
MAKEFLAGS += --no-print-directory

.PHONY: run test build deps test-deps clean fuzz deb install fonts-install uninstall bench screenshots

deps:
	@bash scripts/install-deps.sh $(DEPS)

test-deps:
	@bash scripts/install-deps.sh test

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(FIRST_CONFIGURE) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@./$(BUILD)/glifoza

test: test-deps
	@bash scripts/test-all.sh

clean:
	rm -rf $(BUILD) build-asan build-tsan build-fuzz build-web build-windows

# The benchmarks are built with the tests.
bench: test-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@bash scripts/run-benchmarks.sh $(BUILD)

fuzz: test-deps
	@FUZZ_SECONDS=$${FUZZ_SECONDS:-300} bash scripts/test-all.sh

deb install fonts-install: DEPS = build package
deb: build
	@bash packaging/build-deb.sh $(BUILD) $(BUILD)

install: build
	@cmake --install $(BUILD)

# The fonts alone (the install's component "fonts"), with their X11 index and fontconfig rule.
fonts-install: build
	@cmake --install $(BUILD) --component fonts

# Removes what `make install` put in place, as its build folder recorded it.
uninstall:
	@cmake --build $(BUILD) --target uninstall

screenshots: test-deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@bash scripts/screenshots.sh $(BUILD)

# The demonstration as a static web page in build-web/site/, and a server for it on this machine.
WEB_PORT ?= 8000
.PHONY: web web-serve windows windows-package
web: DEPS = build web
web: deps
	@bash scripts/build-web.sh build-web

web-serve: web
	@echo "Open http://localhost:$(WEB_PORT)/ (Ctrl+C stops the server)"
	@cd build-web/site && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# Windows, cross-built with mingw-w64 into build-windows/: glifoza.exe, glifoza.dll with its
# import library libglifoza.dll.a, the static libglifoza.a, the examples and the unit tests.
WINDOWS_BUILD ?= build-windows
windows: DEPS = build windows
windows: deps
	@cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)

# The Windows package: glifoza-<version>-win64.zip in build-windows/ (the fonts from the Linux
# build, which `make build` makes first).
windows-package: DEPS = build package windows
windows-package: windows build
	@bash packaging/build-windows-zip.sh $(WINDOWS_BUILD) $(BUILD) $(WINDOWS_BUILD)
