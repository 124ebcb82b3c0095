"""A file's identity: what tells it from another file, and from what it was.

read() takes it for each path, beside the Open (see _content). os.stat
releases the GIL for its call: on a pool of 8 threads reading files from
the page cache, that hand-over made read(p).summary half again as slow (12
to 16 us per file in place of 10; bench/python_read.py), as releasing it
for the quick Opens once did. So, as for the Open, while a context's Opens
are quick the identity is taken with the GIL kept, through libc's statx
(its record is the kernel's, the same on every architecture); a context
whose Opens wait, and a libc without statx, take it through os.stat.
"""

import ctypes
import os
import struct
from typing import Callable, NamedTuple


class Identity(NamedTuple):
    """What a file was when it was read. A file rewritten in place that
    keeps its size and has its modification time put back still moves its
    change time, which no caller can set."""

    device: tuple[int, int]  # major, minor
    inode: int
    size: int
    mode: int
    modified_ns: int
    changed_ns: int


def from_stat(found: os.stat_result) -> Identity:
    return Identity((os.major(found.st_dev), os.minor(found.st_dev)), found.st_ino, found.st_size,
                    found.st_mode, found.st_mtime_ns, found.st_ctime_ns)


def _by_os_stat(encoded: bytes) -> Identity | None:
    try:
        return from_stat(os.stat(encoded))
    except (OSError, ValueError):
        return None


# struct statx (linux/stat.h) from stx_mode on: mode, ino, size, then the
# change and modification times (seconds, nanoseconds) and the device.
_STATX_SIZE = 256
_STATX_FIELDS = struct.Struct("=H2xQQ48xqI4xqI4x8xII")
_STATX_FIELDS_AT = 28
_AT_FDCWD = -100
# STATX_TYPE | MODE | MTIME | CTIME | INO | SIZE: what the identity needs,
# and what the kernel must say it filled in.
_STATX_NEEDED = 0x3C3


def _statx() -> "Callable[[int, bytes, int, int, ctypes.Array[ctypes.c_char]], int] | None":
    try:
        call = ctypes.PyDLL(None).statx
    except (AttributeError, OSError):
        return None
    # No argtypes: ctypes' own conversions of an int, a bytes object and a
    # buffer are what statx takes, and converting through argtypes would
    # cost half as much again as the call.
    call.restype = ctypes.c_int
    return call


_statx_held = _statx()


class Reader:
    """Takes identities for one context, in a record of its own."""

    __slots__ = ("_record",)

    def __init__(self) -> None:
        self._record = ctypes.create_string_buffer(_STATX_SIZE)

    def identity(self, encoded: bytes, keep_gil: bool) -> Identity | None:
        """The identity of the file at `encoded` (its symbolic links
        followed), or None where it cannot be had (the Open that follows
        then says why the file cannot be read)."""
        if not keep_gil or _statx_held is None:
            return _by_os_stat(encoded)
        record = self._record
        # A file that is not there, a kernel without statx, or one that
        # leaves out a field: os.stat says.
        if _statx_held(_AT_FDCWD, encoded, 0, _STATX_NEEDED, record) != 0:
            return _by_os_stat(encoded)
        (mask,) = struct.unpack_from("=I", record, 0)
        if mask & _STATX_NEEDED != _STATX_NEEDED:
            return _by_os_stat(encoded)
        mode, inode, size, changed_s, changed_ns, modified_s, modified_ns, major, minor = _STATX_FIELDS.unpack_from(
            record, _STATX_FIELDS_AT)
        # tuple.__new__: the named tuple's own __new__ is a call in Python.
        return tuple.__new__(Identity, ((major, minor), inode, size, mode, modified_s * 1_000_000_000 + modified_ns,
                                        changed_s * 1_000_000_000 + changed_ns))
