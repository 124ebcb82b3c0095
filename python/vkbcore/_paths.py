"""Paths as the library takes them, and as a record gives them.

The library takes a path as NUL-terminated UTF-16, which cannot carry a
file name whose bytes are not UTF-8 (Linux names are bytes). Such a file is
opened here by its bytes and the library is handed a name of the open file
instead, /proc/self/fd/N (korbu, whose workers keep tables of open files of
their own, hands over /proc/thread-self/fd/N): Open reads all it needs
before it returns. The record of such an Open knows the file by that name
alone, so its "path" and "path_hex" are made here, from the name's bytes.
"""

import os
from typing import Callable

from . import _errors
from . import _records as r

# What the package takes as a file's name.
PathName = str | bytes | os.PathLike[str] | os.PathLike[bytes]


def file_name(path: PathName) -> tuple[str | bytes, bytes]:
    """(the path as given, through os.fspath; its bytes). Raises
    UnreadableFileError for a str that no file name can be (a NUL, a lone
    surrogate that does not stand for a byte)."""
    given = os.fspath(path)
    try:
        encoded = os.fsencode(given)
    except UnicodeEncodeError:
        raise _errors.unopened(given, "the name holds a character no file name has") from None
    if b"\x00" in encoded:
        raise _errors.unopened(given, "the name holds a NUL byte")
    return given, encoded


def utf16(text: str) -> bytes:
    """`text` as the NUL-terminated UTF-16 the library takes."""
    return text.encode("utf-16-le") + b"\x00\x00"


def record_fields(encoded: bytes) -> dict[str, str]:
    """The "path" of a record for the file name `encoded` (bytes), and its
    "path_hex" when the name is not UTF-8: each maximal part of a sequence
    that is not UTF-8 becomes one U+FFFD, as the library's writer makes it."""
    try:
        return {"path": encoded.decode("utf-8")}
    except UnicodeDecodeError:
        return {"path": encoded.decode("utf-8", "replace"), "path_hex": encoded.hex()}


# The library's Open: (context, command, UTF-16 name) -> its result.
Begin = Callable[[object, int, bytes], int]


def open_with(begin: Begin, handle: object, command: int, encoded: bytes) -> tuple[int, bool]:
    """Calls begin(handle, command, name) (the library's Open) with `name` a
    UTF-16 name of the file whose path is `encoded`: (its result, whether
    the library was given the file's own name). The name is the file's own
    when it is UTF-8, else a name of the file opened here. OSError when the
    file cannot be opened here."""
    try:
        text = encoded.decode("utf-8")
    except UnicodeDecodeError:
        pass
    else:
        return begin(handle, command, text.encode("utf-16-le") + b"\x00\x00"), True
    fd = os.open(encoded, os.O_RDONLY | os.O_CLOEXEC)
    try:
        return begin(handle, command, utf16("/proc/self/fd/%d" % fd)), False
    finally:
        os.close(fd)
