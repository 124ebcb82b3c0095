"""Finding and loading libvkbcore.so.

The library is looked for, in this order:
  1. where the environment variable VKBCORE_LIBRARY points (the library
     file, or the folder that holds it);
  2. where the build put it relative to this package: the build tree's
     bin/ folder beside build/python/, or the installed tree's library
     folder (the build writes that relative place into _location.py, so an
     installed tree still works after it is moved);
  3. by its SONAME, wherever the dynamic linker finds libraries (a system
     package's).
The library finds the language modules itself, by their bare names: beside
itself, then in the data folder of the tree it is installed in.

Two handles to the one loaded library. Through ctypes.CDLL the GIL is
released for the call: an Open that waits for a disk or a network share,
the thumbnail and the reports run beside other threads. Through
ctypes.PyDLL it is kept: for the record, which the library writes from
memory in a microsecond or a few, and for an Open of a file in the page
cache, which takes a few microseconds more. With several threads reading,
each hand-over of the GIL and its taking back costs more than such a call
(bench/python_read.py measures both); _context.py chooses per Open.
"""

import ctypes
import os
import threading

SONAME = "libvkbcore.so.4"
_NAMES = (SONAME, "libvkbcore.so")

_lock = threading.Lock()
_loaded: "Library | None" = None


class Library:
    """The loaded library's functions, with their prototypes."""

    def __init__(self, path: str) -> None:
        self.path = path
        released = ctypes.CDLL(path)
        held = ctypes.PyDLL(path)
        vp, u32, i32, u64 = ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int32, ctypes.c_uint64

        self.create = released.vkbContextCreate
        self.create.argtypes = []
        self.create.restype = vp
        self.destroy = released.vkbContextDestroy
        self.destroy.argtypes = [vp]
        self.destroy.restype = None
        self.initialize = released.vkbContextInitialize
        self.initialize.argtypes = [vp, vp]
        self.initialize.restype = i32
        self.begin = released.vkbContextBegin
        self.begin.argtypes = [vp, u32, vp]
        self.begin.restype = i32
        self.begin_held = held.vkbContextBegin
        self.begin_held.argtypes = [vp, u32, vp]
        self.begin_held.restype = i32
        self.open_memory = released.vkbContextOpenMemory
        self.open_memory.argtypes = [vp, vp, u64, u32]
        self.open_memory.restype = i32
        self.open_memory_held = held.vkbContextOpenMemory
        self.open_memory_held.argtypes = [vp, vp, u64, u32]
        self.open_memory_held.restype = i32
        self.record = held.vkbContextRecord
        self.record.argtypes = [vp, u32, vp, u64]
        self.record.restype = ctypes.c_int64


def _candidates() -> list[str]:
    here = os.path.dirname(os.path.abspath(__file__))
    pointed = os.environ.get("VKBCORE_LIBRARY")
    if pointed:
        if os.path.isdir(pointed):
            return [os.path.join(pointed, name) for name in _NAMES]
        return [pointed]
    places = []
    try:
        # Written by the build and by cmake --install; a package pip
        # installed has none.
        from ._location import LIBRARY
    except ImportError:
        pass
    else:
        places.append(os.path.normpath(os.path.join(here, LIBRARY)))
    places.append(SONAME)  # the dynamic linker's search
    return places


def library() -> Library:
    """The library, loaded on first use; OSError naming every place tried."""
    global _loaded
    if _loaded is not None:
        return _loaded
    with _lock:
        if _loaded is None:
            tried = []
            for place in _candidates():
                try:
                    _loaded = Library(place)
                    break
                except OSError as error:
                    tried.append("%s (%s)" % (place, error))
            else:
                raise OSError("vkbcore: libvkbcore.so not found; tried " + "; ".join(tried) +
                              ". Set VKBCORE_LIBRARY to the library's path.")
    return _loaded
