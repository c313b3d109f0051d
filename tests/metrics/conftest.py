import os

import pytest

import metrics_reference


@pytest.fixture(scope="session", params=["en", "es"])
def verse_pairs(request, sample_data):
    """Several hundred (reference, hypothesis) token lists from the sample Bible corpus."""
    path = os.path.join(sample_data, "bible.kjv-rv1909." + request.param)
    return metrics_reference.verse_pairs(path, 400)
