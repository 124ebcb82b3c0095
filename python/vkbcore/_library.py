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

Two handles to the one loaded library: through ctypes.CDLL the GIL is
released for the call, which lets Open (a file read, its parse and the
rendering of every value) run beside other threads; through ctypes.PyDLL
it is kept, for the enumeration calls that copy one entry out of memory in
a fraction of a microsecond, where handing the GIL to another thread and
taking it back would cost many times the call itself.
"""

import ctypes
import os
import threading

SONAME = "libvkbcore.so.4"
_NAMES = (SONAME, "libvkbcore.so")

_lock = threading.Lock()
_loaded = None


class Library:
    """The loaded library's functions, with their prototypes."""

    def __init__(self, path):
        self.path = path
        released = ctypes.CDLL(path)
        held = ctypes.PyDLL(path)
        vp, u32, i32 = ctypes.c_void_p, ctypes.c_uint32, ctypes.c_int32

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
        # The enumeration's calls take ctypes objects the caller made once
        # (no argtypes: nothing to convert on each of the many calls).
        self.begin_held = held.vkbContextBegin
        self.begin_held.restype = i32


def _candidates():
    here = os.path.dirname(os.path.abspath(__file__))
    pointed = os.environ.get("VKBCORE_LIBRARY")
    if pointed:
        if os.path.isdir(pointed):
            return [os.path.join(pointed, name) for name in _NAMES]
        return [pointed]
    places = []
    try:
        from . import _location
    except ImportError:
        _location = None
    if _location is not None:
        places.append(os.path.normpath(os.path.join(here, _location.LIBRARY)))
    places.append(SONAME)  # the dynamic linker's search
    return places


def library():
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
