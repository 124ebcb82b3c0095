"""Library contexts, one per thread and language, and the reading of a file's
entries through one.

A context is one caller's whole state (its module, the entries of the file
it opened last, its thumbnail, its template) and is used by one thread at a
time: each thread gets contexts of its own, made on its first read in a
language. They are destroyed when their thread ends, and at the
interpreter's exit those of the threads that have ended or are exiting.
"""

import atexit
import ctypes
import struct
import threading
import weakref

from . import _errors
from . import _library
from . import _paths
from . import _records as r
from . import _values
from ._entry import Entry

MODULES = {"en": "vkb4enu.dll", "ja": "vkb4jpn.dll"}

_RAW_LITTLE = struct.Struct("<HHH2xI")  # byte order mark, tag, type, count
_RAW_BIG = struct.Struct(">HH2xI")  # tag, type, count from offset 2
_MM = r.BYTE_ORDER_MM
_TEXT_HEAD = struct.Struct("<IH")


class Context:
    """One library context with the buffers it reads entries into."""

    def __init__(self, lang):
        if lang not in MODULES:
            raise ValueError("vkbcore: unknown language %r; give one of %s" % (lang, ", ".join(MODULES)))
        lib = _library.library()
        self._lib = lib
        self._destroy = lib.destroy
        self.lang = lang
        self.thread = threading.current_thread()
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

        # Made once: the enumeration's calls then convert nothing.
        self._name = ctypes.create_string_buffer(r.NAME_LIMIT)
        self._value = ctypes.create_string_buffer(r.VALUE_LIMIT)
        self._names = memoryview(self._name).cast("B")
        self._values = memoryview(self._value).cast("B")
        self._entry = r.EntryRequest(0, 0, 0, ctypes.addressof(self._name), ctypes.addressof(self._value))
        self._entry_ref = ctypes.byref(self._entry)
        self._entry_bytes = memoryview(self._entry).cast("B")
        self._record = ctypes.create_string_buffer(r.RAW_VALUE_OFFSET + r.RAW_LIMIT)
        self._record_bytes = memoryview(self._record).cast("B")
        self._text_limits = ctypes.byref(r.EnumerationRequest(r.NAME_LIMIT, r.VALUE_LIMIT, 0))
        self._raw_limits = ctypes.byref(r.EnumerationRequest(0, 0, r.RAW_LIMIT))
        self._begin_enumeration = ctypes.c_uint32(r.CMD_BEGIN_ENUMERATION)
        self._next_text = ctypes.c_uint32(r.CMD_NEXT_ENTRY)
        self._next_raw = ctypes.c_uint32(r.CMD_NEXT_ENTRY | r.RAW_MODE)
        with _registry_lock:
            _registry.add(self)

    # -- the library's commands -------------------------------------------

    def begin(self, command, request):
        """vkbContextBegin with the GIL released."""
        return self._lib.begin(self._handle, command, request)

    def open(self, encoded, options=0):
        """Opens the file at `encoded` (bytes): its number of entries, or the
        library's negative code."""
        command = r.CMD_OPEN | options
        return _paths.open_with(lambda name: self._lib.begin(self._handle, command, name), encoded)

    def entries(self, path):
        """The entries of the file opened last, as Entry rows: a text pass
        for directory, tag, name and value text, and a raw pass for byte
        order, type, count and value bytes, matched by position. Raises
        Error for an entry the library fails to deliver."""
        begin = self._lib.begin_held
        handle = self._handle
        unpack_text = _TEXT_HEAD.unpack_from
        names, values = self._names, self._values
        name, value = self._name, self._value
        request, request_bytes = self._entry_ref, self._entry_bytes
        command = self._next_text
        total = begin(handle, self._begin_enumeration, self._text_limits)
        text = []
        for i in range(total):
            names[0] = values[0] = 0
            code = begin(handle, command, request)
            if code < 0:
                raise self._entry_error(path, i, code)
            kind, tag = unpack_text(request_bytes)
            text.append((kind, tag, name.value, value.value))

        unpack_little = _RAW_LITTLE.unpack_from
        unpack_big = _RAW_BIG.unpack_from
        sizes = _values.ELEMENT_SIZES
        limit = r.RAW_LIMIT
        record, record_buffer = self._record_bytes, self._record
        command = self._next_raw
        new = tuple.__new__
        entry_class = Entry
        total = begin(handle, self._begin_enumeration, self._raw_limits)
        rows = []
        n = len(text)
        for i in range(total):
            code = begin(handle, command, record_buffer)
            if code < 0:
                raise self._entry_error(path, i, code)
            if i >= n:
                continue
            # Tag, type and count are in the file's byte order.
            mark, tag, type_code, count = unpack_little(record)
            big = mark == _MM
            if big:
                tag, type_code, count = unpack_big(record, 2)
            size = (sizes[type_code] if type_code < 13 else 0) * count
            if size > limit:
                size = limit
            rows.append(new(entry_class, text[i] + (big, type_code, count, record[12:12 + size].tobytes())))
        return rows

    def thumbnail(self):
        """(kind, bytes) of the thumbnail captured at Open; None without one."""
        request = r.ThumbnailRequest(0, 0, None)
        if self.begin(r.CMD_GET_THUMBNAIL, ctypes.byref(request)) != 0 or request.size <= 0:
            return None
        buffer = ctypes.create_string_buffer(request.size)
        request.buffer = ctypes.addressof(buffer)
        if self.begin(r.CMD_GET_THUMBNAIL, ctypes.byref(request)) != 0:
            return None
        return request.kind, buffer.raw[:request.size]

    @staticmethod
    def _entry_error(path, index, code):
        message = "entry %d: %s" % (index, _errors.coded(_errors.result_message(code), code))
        return _errors.reading_error(path, code, message)

    # -- lifetime -----------------------------------------------------------

    def close(self):
        handle, self._handle = getattr(self, "_handle", None), None
        if handle:
            self._destroy(handle)

    def __del__(self):
        self.close()


_registry = weakref.WeakSet()
_registry_lock = threading.Lock()
_local = threading.local()


def context(lang):
    """This thread's context for `lang`, made on first use."""
    contexts = getattr(_local, "contexts", None)
    if contexts is None:
        contexts = _local.contexts = {}
    found = contexts.get(lang)
    if found is None:
        found = contexts[lang] = Context(lang)
    return found


def live_contexts():
    """How many contexts exist, in every thread."""
    with _registry_lock:
        return sum(1 for c in list(_registry) if c._handle)


@atexit.register
def _close_at_exit():
    # A daemon thread may still be reading: its contexts are left to the
    # process's end rather than destroyed under it.
    current = threading.current_thread()
    with _registry_lock:
        every = list(_registry)
    for found in every:
        if found.thread is current or not found.thread.is_alive():
            found.close()
