# make test: install what is needed, build the package, run every test.
# make demo: train and score an alignment model on the bundled sample.
# make dev:  incremental developer build under $(BUILD)/pkg (PYTHONPATH=$(BUILD)/pkg).
PYTHON ?= python3
BUILD ?= build/dev

.PHONY: test install demo dev bench clean

install:
	$(PYTHON) -m pip install --upgrade pip
	$(PYTHON) -m pip install ".[test]"

test: install
	cd tests && $(PYTHON) -m pytest -q -p no:cacheprovider .

dev:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -Dpybind11_DIR="$$($(PYTHON) -m pybind11 --cmakedir)"
	cmake --build $(BUILD)

clean:
	rm -rf build
