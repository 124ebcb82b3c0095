"""Paths as the library takes them.

The library takes a path as NUL-terminated UTF-16, which cannot carry a
file name whose bytes are not UTF-8 (Linux names are bytes). Such a file is
opened here by its bytes and the library is handed a name of the open file
instead, /proc/self/fd/N (korbu, whose workers keep tables of open files of
their own, hands over /proc/thread-self/fd/N): Open reads all it needs
before it returns.
"""

import os

from . import _errors
from . import _records as r


def file_name(path):
    """(the path as given, through os.fspath; its bytes). Raises
    UnreadableFileError for a str that no file name can be (a NUL, a lone
    surrogate that does not stand for a byte)."""
    given = os.fspath(path)
    try:
        encoded = os.fsencode(given)
    except UnicodeEncodeError:
        raise _errors.UnreadableFileError(
            given, r.E_FAILED, _errors.coded("cannot be opened: the name holds a character no file name has",
                                             r.E_FAILED)) from None
    if b"\x00" in encoded:
        raise _errors.UnreadableFileError(
            given, r.E_FAILED, _errors.coded("cannot be opened: the name holds a NUL byte", r.E_FAILED))
    return given, encoded


def utf16(text):
    """`text` as the NUL-terminated UTF-16 the library takes."""
    return text.encode("utf-16-le") + b"\x00\x00"


def open_with(open_utf16, encoded):
    """Calls open_utf16 (the library's Open) with a UTF-16 name of the file
    whose path is `encoded`: its own name when that is UTF-8, else a name of
    the file opened here. -1 when the file cannot be opened here."""
    try:
        text = encoded.decode("utf-8")
    except UnicodeDecodeError:
        pass
    else:
        return open_utf16(utf16(text))
    try:
        fd = os.open(encoded, os.O_RDONLY | os.O_CLOEXEC)
    except OSError:
        return r.E_FAILED
    try:
        return open_utf16(utf16("/proc/self/fd/%d" % fd))
    finally:
        os.close(fd)
