"""Library contexts, one per thread and language, and the records of the
files they open.

A context is one caller's whole state (its module, the file it opened last,
its thumbnail, its template) and is used by one thread at a time: each
thread gets contexts of its own, made on its first read in a language.
Its lock is for the rare other thread that takes the rest of a record from
it (a Metadata handed to another thread); its own thread takes it
uncontended. Contexts are destroyed when their thread ends, and at the
interpreter's exit those of the threads that have ended or are exiting.

A Metadata holds the parts of its file's record it was read with, and
takes the rest from its context while the context still has the file open;
before the context opens another file, or is closed, the Metadata it last
read is handed its whole record (see hold()).
"""

import atexit
import ctypes
import threading
import time
import weakref
from typing import TYPE_CHECKING, Any

from . import _errors
from . import _identity
from . import _library
from . import _paths
from . import _records as r

if TYPE_CHECKING:
    from ._memory import Buffer
    from ._metadata import Metadata

MODULES = {"en": "vkb4enu.dll", "ja": "vkb4jpn.dll"}

# Most records are a few to some tens of kilobytes; a larger one grows the
# buffer, which is then kept for the context's next files.
_FIRST_CAPACITY = 1 << 16

# An Open of a photograph in the page cache takes 5 to 10 us; one that waits
# for a disk, hundreds. While this context's recent Opens take less than
# this on average, the next runs with the GIL kept: on a pool of 8 threads,
# releasing it for such short calls made reading 2 to 3 times slower than on
# one thread (bench/python_read.py). Once an Open waits, the GIL is released
# again, so that threads read files from slow storage side by side.
_QUICK_OPEN_NS = 50_000


class Context:
    """One library context with the buffer it takes records into."""

    _handle: ctypes.c_void_p | None

    def __init__(self, lang: str) -> None:
        if lang not in MODULES:
            raise ValueError("vkbcore: unknown language %r; give one of %s" % (lang, ", ".join(MODULES)))
        lib = _library.library()
        self._lib = lib
        self._destroy = lib.destroy
        self._record = lib.record
        self.lang = lang
        self.thread = threading.current_thread()
        self.lock = threading.Lock()
        self._held: "weakref.ref[Metadata] | None" = None
        # The first Opens release the GIL until they show they are quick.
        self._open_ns = _QUICK_OPEN_NS
        self._identities = _identity.Reader()
        handle = lib.create()
        if not handle:
            raise MemoryError("vkbcore: no memory for a context")
        self._handle = ctypes.c_void_p(handle)
        module = ctypes.create_string_buffer(_paths.utf16(MODULES[lang]))
        request = r.InitializeRequest(ctypes.addressof(module))
        code = lib.initialize(self._handle, ctypes.byref(request))
        if code != 0:
            self.close()
            raise _errors.ModuleError(
                None, code, "%s: the language module cannot be loaded (error %d); it is looked for next "
                            "to the library (%s) and in the installed data folder" % (MODULES[lang], code, lib.path))
        self._grow(_FIRST_CAPACITY)
        with _registry_lock:
            _registry.add(self)

    # -- the library's commands -------------------------------------------

    def begin(self, command: int, request: Any) -> int:
        """vkbContextBegin with the GIL released."""
        return self._lib.begin(self._handle, command, request)

    def identity(self, encoded: bytes) -> _identity.Identity | None:
        """The identity of the file at `encoded`, taken as this context's next
        Open runs: with the GIL kept while its Opens are quick. The caller
        holds the lock."""
        return self._identities.identity(encoded, self._open_ns < _QUICK_OPEN_NS)

    def open(self, encoded: bytes, options: int = 0) -> tuple[int, bool]:
        """Opens the file at `encoded` (bytes): (its number of entries or the
        library's negative code, whether the library knows the file by its
        own name). OSError when a file whose name is not UTF-8 cannot be
        opened here. The caller holds the lock."""
        self._settle()
        command = r.CMD_OPEN | options
        begin = self._lib.begin_held if self._open_ns < _QUICK_OPEN_NS else self._lib.begin
        started = time.perf_counter_ns()
        opened = _paths.open_with(begin, self._handle, command, encoded)
        # A running average of the last few Opens.
        self._open_ns = (3 * self._open_ns + time.perf_counter_ns() - started) // 4
        return opened

    def open_memory(self, buffer: "Buffer", options: int = 0) -> int:
        """Opens the photograph in `buffer` (a _memory.Buffer): its number of
        entries or the library's negative code. The caller holds the lock."""
        self._settle()
        # As for a path: an Open of a few megabytes in memory takes
        # microseconds, so a quick context keeps the GIL.
        call = self._lib.open_memory_held if self._open_ns < _QUICK_OPEN_NS else self._lib.open_memory
        started = time.perf_counter_ns()
        opened = call(self._handle, buffer.address, buffer.size, options)
        self._open_ns = (3 * self._open_ns + time.perf_counter_ns() - started) // 4
        return opened

    def record(self, parts: int) -> bytes:
        """The record of the last Open with the members `parts` asks for
        (RECORD_*), as JSON bytes. The caller holds the lock."""
        n = self._record(self._handle, parts, self._address, self._capacity)
        if n > self._capacity:
            self._grow(n)
            n = self._record(self._handle, parts, self._address, self._capacity)
        if n < 0:
            raise RuntimeError("vkbcore: the context has no record (%d)" % n)
        return self._view[:n].tobytes()

    def thumbnail(self) -> tuple[int, bytes] | None:
        """(kind, bytes) of the thumbnail captured at Open; None without one."""
        request = r.ThumbnailRequest(0, 0, None)
        if self.begin(r.CMD_GET_THUMBNAIL, ctypes.byref(request)) != 0 or request.size <= 0:
            return None
        buffer = ctypes.create_string_buffer(request.size)
        request.buffer = ctypes.addressof(buffer)
        if self.begin(r.CMD_GET_THUMBNAIL, ctypes.byref(request)) != 0:
            return None
        return request.kind, buffer.raw[:request.size]

    def _grow(self, size: int) -> None:
        capacity = _FIRST_CAPACITY
        while capacity < size:
            capacity *= 2
        self._buffer = ctypes.create_string_buffer(capacity)
        self._address = ctypes.addressof(self._buffer)
        self._capacity = capacity
        self._view = memoryview(self._buffer).cast("B")

    # -- the file it has open -----------------------------------------------

    def hold(self, reader: "Metadata") -> None:
        """`reader` (a Metadata) has the file this context has open and may
        want more of its record: its _keep(context) is called before the
        context opens another file or is closed, unless it is gone by then."""
        self._held = weakref.ref(reader)

    def _settle(self) -> None:
        held, self._held = self._held, None
        reader = held() if held is not None else None
        if reader is not None:
            reader._keep(self)

    # -- lifetime -----------------------------------------------------------

    def close(self) -> None:
        handle = getattr(self, "_handle", None)
        if not handle:
            return
        with self.lock:
            self._settle()
            self._handle = None
            self._destroy(handle)

    def __del__(self) -> None:
        # Nothing to settle: a Metadata that still needs this context keeps it alive.
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            self._destroy(handle)


_registry: "weakref.WeakSet[Context]" = weakref.WeakSet()
_registry_lock = threading.Lock()
_local = threading.local()


def context(lang: str) -> Context:
    """This thread's context for `lang`, made on first use."""
    contexts: dict[str, Context] | None = getattr(_local, "contexts", None)
    if contexts is None:
        contexts = _local.contexts = {}
    found = contexts.get(lang)
    if found is None:
        found = contexts[lang] = Context(lang)
    return found


def live_contexts() -> int:
    """How many contexts exist, in every thread."""
    with _registry_lock:
        return sum(1 for c in list(_registry) if c._handle)


@atexit.register
def _close_at_exit() -> None:
    # A daemon thread may still be reading: its contexts are left to the
    # process's end rather than destroyed under it.
    current = threading.current_thread()
    with _registry_lock:
        every = list(_registry)
    for found in every:
        if found.thread is current or not found.thread.is_alive():
            found.close()
