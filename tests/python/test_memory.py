"""read() of a photograph in memory: its bytes, a bytearray, a memoryview and
file objects read as its path does, but for the path; what is no photograph
source is refused with a clear exception."""

import io
import os

import pytest

import vkbcore
from conftest import TEST_DATA_DIR, sample, samples

CANON = sample("Canon_40D.jpg")


def _every_file():
    data = sorted(os.path.join(TEST_DATA_DIR, n) for n in os.listdir(TEST_DATA_DIR))
    return samples() + [p for p in data if os.path.isfile(p)]


def _outcome(source, **options):
    """The line read() gives for `source` without its path, or its error."""
    try:
        line = vkbcore.read(source, **options).to_dict()
    except vkbcore.Error as error:
        return type(error), error.code, error.message, _without_path(error.to_dict())
    return _without_path(line)


def _without_path(line):
    return {k: v for k, v in line.items() if k not in ("path", "path_hex")}


class _ReadOnly:
    """A stream with read() alone, as a pipe or a socket's file gives."""

    def __init__(self, data):
        self._stream = io.BytesIO(data)

    def read(self, size=-1):
        return self._stream.read(size)


class _ReadIntoOnly(io.RawIOBase):
    """A raw stream that hands out a few bytes per readinto."""

    def __init__(self, data):
        self._data, self._at = data, 0

    def readable(self):
        return True

    def readinto(self, buffer):
        n = min(len(buffer), 4096, len(self._data) - self._at)
        buffer[:n] = self._data[self._at:self._at + n]
        self._at += n
        return n


SOURCES = {
    "bytes": bytes,
    "bytearray": bytearray,
    "memoryview": memoryview,
    "memoryview of a bytearray": lambda d: memoryview(bytearray(d)),
    "BytesIO": io.BytesIO,
    "read() alone": _ReadOnly,
    "readinto() alone": _ReadIntoOnly,
}


@pytest.mark.parametrize("path", _every_file(), ids=os.path.basename)
def test_memory_reads_as_the_path(path):
    with open(path, "rb") as f:
        data = f.read()
    want = _outcome(path)
    for name, make in SOURCES.items():
        assert _outcome(make(data)) == want, name
    with open(path, "rb") as f:
        assert _outcome(f) == want, "open file"
    with open(path, "rb", buffering=0) as f:
        assert _outcome(f) == want, "unbuffered file"


def test_a_memory_record_has_no_path_and_its_thumbnail_is_the_files():
    on_disk = vkbcore.read(CANON, thumbnail=True)
    with open(CANON, "rb") as f:
        in_memory = vkbcore.read(f.read(), thumbnail=True)
    assert in_memory.path is None and "path" not in in_memory.to_dict()
    assert in_memory.thumbnail == on_disk.thumbnail and in_memory.thumbnail_kind == on_disk.thumbnail_kind
    assert in_memory.summary == on_disk.summary and in_memory.entries == on_disk.entries


def test_a_file_object_is_read_from_where_it_stands():
    with open(CANON, "rb") as f:
        data = f.read()
    stream = io.BytesIO(b"junk" + data)
    stream.seek(4)
    assert _outcome(stream) == _outcome(CANON)
    assert stream.tell() == len(data) + 4


def test_a_buffer_changed_after_read_changes_no_metadata():
    with open(CANON, "rb") as f:
        data = bytearray(f.read())
    metadata = vkbcore.read(data)
    data[:] = bytes(len(data))
    data.extend(b"more")  # no export of the buffer outlives read()
    assert _without_path(metadata.to_dict()) == _outcome(CANON)


def test_a_bytes_path_goes_by_keyword():
    assert _outcome(os.fsencode(CANON)) != _outcome(CANON)
    metadata = vkbcore.read(path=os.fsencode(CANON))
    assert metadata.path == os.fsencode(CANON) and metadata.to_dict()["path"] == CANON


@pytest.mark.parametrize("content", [b"", b"x" * 100_000, b"\xff\xd8\xff\xe1" + b"A" * 5000])
def test_bad_content_is_told_without_quoting_it(content):
    with pytest.raises(vkbcore.Error) as raised:
        vkbcore.read(content)
    assert raised.value.path is None and raised.value.code < 0
    assert len(str(raised.value)) < 200 and str(raised.value) == raised.value.message
    assert "path" not in raised.value.to_dict()


def test_a_long_path_is_cut_in_messages(tmp_path):
    path = str(tmp_path / ("d" * 200)) + "/" + "n" * 200 + ".jpg"
    with pytest.raises(vkbcore.UnreadableFileError) as raised:
        vkbcore.read(path)
    assert raised.value.path == path and len(str(raised.value)) < 300
    assert str(raised.value).endswith("n.jpg: " + raised.value.message)


@pytest.mark.parametrize("call,error,words", [
    (lambda: vkbcore.read(42), TypeError, "not int"),
    (lambda: vkbcore.read(), TypeError, "needs a path"),
    (lambda: vkbcore.read(CANON, path=CANON), TypeError, "not both"),
    (lambda: vkbcore.read(io.StringIO("text")), TypeError, "binary file object"),
    (lambda: vkbcore.read(_ReadOnlyText()), TypeError, "gave str"),
    (lambda: vkbcore.read(memoryview(bytes(64))[::2]), ValueError, "contiguous"),
])
def test_what_is_no_photograph_source_is_refused(call, error, words):
    with pytest.raises(error, match=words):
        call()


class _ReadOnlyText:
    def read(self):
        return "text"
