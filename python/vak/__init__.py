"""vak: statistical machine translation research and corpus preparation tools."""

import logging as _logging

__version__ = "0.1.0"

# The package logger: configured by scoped logging blocks that name no logger.
logger = _logging.getLogger("vak")
