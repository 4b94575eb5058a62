# The two commands of the README:
#   make test   builds everything and runs every test
#   make demo   builds the programs and opens the viewer on the demo image
BUILD ?= build
BUILD_TYPE ?= RelWithDebInfo
WERROR ?= OFF
CMAKE_FLAGS ?=

.PHONY: all build test demo configure clean

all: build

configure:
	@scripts/ensure-deps build
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DD64_WERROR=$(WERROR) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

test:
	@scripts/ensure-deps test
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) -DD64_WERROR=$(WERROR) $(CMAKE_FLAGS)
	cmake --build $(BUILD)
	ctest --test-dir $(BUILD) --output-on-failure

# The viewer on the demo image that the build writes (build/demo/demo.d64).
demo: build
	cd $(BUILD)/demo && ../bin/tavik demo

clean:
	rm -rf $(BUILD)
