"""Photographs held in memory: the bytes read() is given, or reads whole
from a file object, as the one buffer vkbContextOpenMemory reads.

The library reads the bytes during the Open alone, so a buffer is handed
over where it lies when ctypes can point at it: a bytes object's own
storage, or a writable buffer through from_buffer, whose export keeps the
buffer from being resized meanwhile. The Metadata keeps the bytes for its
reports (kept()): a bytes object as it is, the buffer read_stream filled
as it is, and anything else as a copy of the moment of read(), which is
then what the Open is handed.
"""

import ctypes
import io
import os
from typing import Any, Callable

# What read() takes as a photograph's content.
BytesLike = bytes | bytearray | memoryview
# The bytes a Metadata keeps: bytes, or a bytearray no one else holds.
Held = bytes | bytearray

# What a file object is read in, when it cannot say how much it holds.
_CHUNK = 1 << 20

BYTES_LIKE = (bytes, bytearray, memoryview)


def is_file_object(source: object) -> bool:
    return callable(getattr(source, "readinto", None)) or callable(getattr(source, "read", None))


def kept(data: BytesLike) -> bytes:
    """The photograph's bytes as its Metadata keeps them for its reports:
    `data` itself where it cannot change (bytes), else a copy, since the
    caller may change its buffer as soon as read() returns. ValueError for
    a view that is not one contiguous buffer."""
    if isinstance(data, bytes):
        return data
    with memoryview(data) as view:
        if not view.c_contiguous:
            raise ValueError("vkbcore: a photograph in memory must be one contiguous buffer")
        return view.tobytes()


class Buffer:
    """The bytes of one photograph, pinned for an Open: `address` (what the
    library's `data` takes: a bytes object, a ctypes array or None) and
    `size`. Used as a context manager: the export of a writable buffer ends
    with it."""

    __slots__ = ("address", "size", "_view")

    address: "bytes | ctypes.Array[ctypes.c_char] | None"
    size: int
    _view: memoryview | None

    def __init__(self, data: BytesLike) -> None:
        self._view = None
        if isinstance(data, bytes):
            self.address, self.size = data, len(data)
            return
        view = memoryview(data)
        if not view.c_contiguous:
            raise ValueError("vkbcore: a photograph in memory must be one contiguous buffer")
        view = view.cast("B") if view.format != "B" or view.ndim != 1 else view
        self.size = view.nbytes
        if self.size == 0:
            self.address = None
            view.release()
        elif view.readonly:
            self.address = view.tobytes()
            view.release()
        else:
            self._view = view
            self.address = (ctypes.c_char * self.size).from_buffer(view)

    def __enter__(self) -> "Buffer":
        return self

    def __exit__(self, *exc: object) -> None:
        self.address = None  # the ctypes array's hold on the view goes with it
        if self._view is not None:
            self._view.release()
            self._view = None


def read_stream(stream: Any) -> Held:
    """The rest of the binary file object `stream`, as one bytes-like object
    that no one else holds. TypeError for a text stream, or an object whose
    read gives no bytes."""
    if isinstance(stream, io.TextIOBase):
        raise TypeError("vkbcore: read() takes a binary file object, not a text one (open it with 'rb')")
    if isinstance(stream, io.BytesIO):
        return stream.read()
    readinto = getattr(stream, "readinto", None)
    if callable(readinto):
        size = _remaining(stream)
        if size is not None:
            return _read_into(stream, readinto, size)
    data = stream.read()
    if not isinstance(data, BYTES_LIKE):
        raise TypeError("vkbcore: the file object's read() gave %s, not bytes" % type(data).__name__)
    # A stream may hand out a buffer of its own, which it fills again.
    return kept(data)


def _remaining(stream: Any) -> int | None:
    """How many bytes are left in a regular file behind `stream`, or None."""
    try:
        fd = stream.fileno()
        size = os.fstat(fd).st_size
        return max(size - stream.tell(), 0)
    except (AttributeError, OSError, ValueError, io.UnsupportedOperation):
        return None


def _read_into(stream: Any, readinto: Callable[[memoryview], int | None], size: int) -> bytearray:
    # One buffer of the size the file has, filled in place; a file that grew
    # meanwhile is read on to its end.
    buffer = bytearray(size)
    view = memoryview(buffer)
    done = 0
    while done < size:
        n = readinto(view[done:])
        if not n:
            break
        done += n
    view.release()
    if done < size:
        del buffer[done:]
        return buffer
    while True:
        more = stream.read(_CHUNK)
        if not more:
            return buffer
        buffer += more
