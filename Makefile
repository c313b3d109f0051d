# make test: install what is needed, build the package, run every test.
# make demo: train and score an alignment model on the bundled sample.
# make dev:  incremental developer build under $(BUILD)/pkg (PYTHONPATH=$(BUILD)/pkg).
#
# The package is built without pip's build isolation, from the build tools
# installed once into this interpreter, so that the CMake build folder kept
# under build/ (see pyproject.toml) stays valid between installs: a second
# `make test` or `make demo` recompiles only what changed.
PYTHON ?= python3
BUILD ?= build/dev
PIP_INSTALL := $(PYTHON) -m pip install --no-build-isolation
BUILD_REQUIREMENTS := "scikit-build-core>=0.10" "pybind11>=3.0,<4" "cmake>=3.18" ninja

.PHONY: test install demo dev bench clean build-requirements

build-requirements:
	$(PYTHON) -m pip install -q $(BUILD_REQUIREMENTS)

install: build-requirements
	$(PIP_INSTALL) ".[test]"

test: install
	cd tests && $(PYTHON) -m pytest -q -p no:cacheprovider .

# The demo trains IBM Model 1 + 2 on the bundled sample (English -> Spanish)
# with vak-train, scores the same sample with the tables it wrote using
# vak-score, and shows the first lines of every output in $(DEMO_OUT).
DEMO_OUT ?= demo-output
SAMPLE := data/sample/bible.kjv-rv1909
DEMO_HEAD := 5

demo: build-requirements
	$(PIP_INSTALL) .
	@set -e; \
	scripts="$$($(PYTHON) -c 'import os, sysconfig; print(os.pathsep.join([sysconfig.get_path("scripts"), sysconfig.get_path("scripts", os.name + "_user")]))')"; \
	export PATH="$$scripts:$$PATH"; \
	mkdir -p $(DEMO_OUT); \
	echo "== vak-train $(SAMPLE).en $(SAMPLE).es -> $(DEMO_OUT)/"; \
	vak-train $(SAMPLE).en $(SAMPLE).es $(DEMO_OUT)/trans.tsv $(DEMO_OUT)/align.tsv \
	  --save-scores $(DEMO_OUT)/train.scores --decode-align $(DEMO_OUT)/train.links; \
	echo "== vak-score $(SAMPLE).en $(SAMPLE).es with the written tables"; \
	vak-score $(SAMPLE).en $(SAMPLE).es $(DEMO_OUT)/trans.tsv $(DEMO_OUT)/align.tsv \
	  --save-scores $(DEMO_OUT)/score.scores --decode-align $(DEMO_OUT)/score.links; \
	echo; echo "Outputs are in $$(cd $(DEMO_OUT) && pwd):"; \
	for f in trans.tsv align.tsv train.scores train.links score.scores score.links; do \
	  echo "-- $$f ($$(wc -l < $(DEMO_OUT)/$$f) lines), first $(DEMO_HEAD):"; \
	  head -n $(DEMO_HEAD) $(DEMO_OUT)/$$f; \
	done

dev: build-requirements
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release \
	  -DPython_EXECUTABLE="$$($(PYTHON) -c 'import sys; print(sys.executable)')" \
	  -Dpybind11_DIR="$$($(PYTHON) -m pybind11 --cmakedir)"
	cmake --build $(BUILD)

clean:
	rm -rf build
