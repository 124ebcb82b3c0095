"""The library's records, parsed.

json.loads finds out the encoding of bytes and looks for white space
around the value, and returns only after three calls in Python: a record
is one UTF-8 object without white space around it, which the json module's
scanner takes at once. That halves the parse of the few hundred bytes of a
lean record (1.1 us in place of 2.0; bench/python_read.py); on a whole
line the parse of the values is all that counts.
"""

import json
import json.scanner
from typing import Any, Callable

_scan: Callable[[str, int], tuple[Any, int]] = json.scanner.make_scanner(json.JSONDecoder())


def parsed(record: bytes) -> Any:
    """The record's object. json.JSONDecodeError where it is no JSON object
    alone."""
    text = record.decode("utf-8")
    try:
        value, end = _scan(text, 0)
    except StopIteration as stop:
        raise json.JSONDecodeError("Expecting value", text, stop.value) from None
    if end != len(text):
        raise json.JSONDecodeError("Extra data", text, end)
    return value


# One str object per key the records have, whichever record it comes from.
# The keys are the record's schema's alone (the entries are never passed
# here), so this holds a few dozen.
_KEYS: dict[str, str] = {}


def shared_keys(line: dict[str, Any]) -> dict[str, Any]:
    """`line` (a lean record: objects within objects, no lists of them) with
    each key the one str object every record has for it. Each parse makes
    keys of its own: records kept by the thousand hold one of each, and a
    list of records pickles each key once (memoised), not per record, which
    halves what a process pool's parent unpickles per record, the part of
    the work it cannot share out (bench/python_read.py)."""
    key = _KEYS.setdefault
    return {key(k, k): shared_keys(v) if type(v) is dict else v for k, v in line.items()}
