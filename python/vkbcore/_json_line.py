"""A file as the object of korbu's JSON line (docs/json.md, and its schema
docs/korbu.schema.json): the same keys, the same values, the same typing.

Texts from the file or the system are decoded as UTF-8 with each maximal
part of a sequence that is not UTF-8 replaced by one U+FFFD, as korbu's
writer replaces it; a path that is not UTF-8 is also given as its bytes in
"path_hex".
"""

import os

from . import _containers
from . import _summary


def _path_fields(path):
    encoded = os.fsencode(path)
    try:
        return {"path": encoded.decode("utf-8")}
    except UnicodeDecodeError:
        return {"path": encoded.decode("utf-8", "replace"), "path_hex": encoded.hex()}


def _opening(path, code, message):
    line = _path_fields(path)
    line["result"] = {"code": code, "message": message}
    container = _containers.container_of_file(os.fsencode(path))
    if container is not None:
        line["container"] = container
    return line


def failure(path, code, message):
    """The line of a file that could not be read."""
    line = _opening(path, code, message)
    line["summary"] = {}
    line["entries"] = []
    return line


def success(path, entries, summary):
    """The line of a file read: `entries` its Entry rows, `summary` the flat
    summary of _summary.collect."""
    line = _opening(path, 0, "ok")
    if entries:
        line["byte_order"] = entries[0].byte_order
    line["summary"] = _summary.nested(summary)
    line["entries"] = [entry.to_dict() for entry in entries]
    return line
