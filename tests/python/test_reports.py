"""Metadata.write_csv, write_html and write_office write what korbu --csv,
--html and --office write for the same file and language, byte for byte
but for the name of the program that wrote them; describe the file as it
was read, whatever became of it since, and a photograph read from memory
under the name the caller gives it; and say why when they cannot."""

import io
import os
import struct
import time
import zlib

import pytest

import hostile_files
import vkbcore
from conftest import korbu, sample, samples

KORBU_NAME = b"korbu 4.1600.14032"
OUR_NAME = b"vkbcore for Python 4.1600.14032"
CANON = sample("Canon_40D.jpg")


def _tree(folder):
    """{relative path: bytes} of every file below `folder`."""
    found = {}
    for top, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(top, name)
            with open(path, "rb") as source:
                found[os.path.relpath(path, folder)] = source.read()
    return found


def _png_pixels(png):
    """The RGBA rows of an 8-bit RGBA PNG image, its filters undone."""
    assert png[:8] == b"\x89PNG\r\n\x1a\n"
    at, data, width = 8, b"", None
    while at < len(png):
        size, kind = struct.unpack_from(">I4s", png, at)
        body = png[at + 8:at + 8 + size]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack_from(">IIBB", body)
            assert (depth, colour) == (8, 6)
        elif kind == b"IDAT":
            data += body
        at += 12 + size
    raw, stride, rows, previous = zlib.decompress(data), 4 * width, [], bytes(4 * width)
    for y in range(len(raw) // (stride + 1)):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return b"".join(rows)


def _renamed(report):
    """korbu's report with our name for the program, in each encoding."""
    for encoding in ("utf-8", "utf-16-le", "utf-16-be"):
        report = report.replace(KORBU_NAME.decode().encode(encoding), OUR_NAME.decode().encode(encoding))
    return report


def _same_reports(ours, theirs):
    assert sorted(ours) == sorted(theirs)
    for name in theirs:
        if name.endswith(".png"):
            assert _png_pixels(ours[name]) == _png_pixels(theirs[name]), name
        else:
            assert ours[name] == _renamed(theirs[name]), name


@pytest.fixture(scope="module")
def photos(tmp_path_factory):
    folder = tmp_path_factory.mktemp("photos")
    made = {os.path.basename(p): p for p in hostile_files.write(str(folder), sample("Canon_40D.jpg"))
            if isinstance(p, str)}
    return samples() + [made["rgb_thumbnail.jpg"], made["directories.jpg"]]


@pytest.mark.parametrize("lang", ["en", "ja"])
def test_reports_are_korbus(tmp_path, photos, lang):
    for path in photos:
        name = os.path.basename(path)
        theirs, ours = tmp_path / lang / "korbu" / name, tmp_path / lang / "python" / name
        theirs.mkdir(parents=True)
        ours.mkdir(parents=True)
        run = korbu("-q", "--lang", lang, "--csv", str(theirs), "--html", str(theirs), "--office", str(theirs), path)
        assert run.returncode == 0, run.stderr
        metadata = vkbcore.read(path, lang)
        written = [metadata.write_csv(str(ours)), metadata.write_html(ours), metadata.write_office(str(ours))]
        assert written == [str(ours / (name + ".csv")), str(ours / (name + ".htm")), str(ours / (name + ".office.htm"))]
        _same_reports(_tree(ours), _tree(theirs))


def test_a_rebuilt_tiff_thumbnail_is_shown_as_png(tmp_path):
    data, pixels = hostile_files.rgb_thumbnail_file(width=5, height=4, big=False)
    path = tmp_path / "rgb.jpg"
    path.write_bytes(data)
    vkbcore.read(path).write_html(tmp_path)
    png = (tmp_path / "rgb.jpg.files" / "thumbnail.png").read_bytes()
    rgba = b"".join(pixels[i:i + 3] + b"\xff" for i in range(0, len(pixels), 3))
    assert _png_pixels(png) == rgba
    page = (tmp_path / "rgb.jpg.htm").read_text(encoding="utf-8")
    assert 'width="5"' in page and 'height="4"' in page


def test_a_tiff_thumbnail_this_package_cannot_convert_is_linked_as_tiff(tmp_path):
    data, _ = hostile_files.rgb_thumbnail_file(width=6, height=2, photometric=6)  # YCbCr
    path = tmp_path / "ycbcr.jpg"
    path.write_bytes(data)
    metadata = vkbcore.read(path, thumbnail=True)
    with pytest.warns(vkbcore.ReportWarning, match="cannot be converted to PNG .*photometric interpretation 6"):
        page = metadata.write_office(tmp_path)
    assert (tmp_path / "ycbcr.jpg.office.files" / "thumbnail.tif").read_bytes() == metadata.thumbnail
    # Its size is the thumbnail directory's.
    text = open(page, encoding="utf-8").read()
    assert "thumbnail.tif" in text and 'width="6"' in text and 'height="2"' in text


@pytest.mark.parametrize("encoding", ["utf-8", "utf-8-bom", "utf-16le", "utf-16be", "ansi"])
def test_encodings_are_korbus(tmp_path, encoding):
    theirs, ours = tmp_path / "korbu", tmp_path / "python"
    theirs.mkdir()
    ours.mkdir()
    path = sample("Nikon_D70.jpg")
    run = korbu("-q", "--encoding", encoding, "--csv", str(theirs), "--html", str(theirs), path)
    assert run.returncode == 0, run.stderr
    metadata = vkbcore.read(path)
    metadata.write_csv(ours, encoding=encoding)
    metadata.write_html(ours, encoding=encoding)
    _same_reports(_tree(ours), _tree(theirs))


def test_csv_to_a_file_of_its_own_name(tmp_path):
    metadata = vkbcore.read(sample("Kodak_CX7530.jpg"))
    written = metadata.write_csv(os.fsencode(tmp_path / "catalogue.csv"))
    assert written == os.fsencode(tmp_path / "catalogue.csv")
    korbu("-q", "--csv", str(tmp_path), sample("Kodak_CX7530.jpg"))
    assert (tmp_path / "catalogue.csv").read_bytes() == (
        tmp_path / "Kodak_CX7530.jpg.csv").read_bytes().replace(KORBU_NAME, OUR_NAME)


def test_reports_of_a_file_read_before_others(tmp_path):
    """The context has read other files since: the report is of this one."""
    first = vkbcore.read(sample("Olympus_C8080WZ.jpg"))
    for path in samples():
        vkbcore.read(path)
    first.write_html(tmp_path)
    korbu("-q", "--html", str(tmp_path / "k"), sample("Olympus_C8080WZ.jpg"))
    assert (tmp_path / "Olympus_C8080WZ.jpg.htm").read_bytes() == (
        tmp_path / "k" / "Olympus_C8080WZ.jpg.htm").read_bytes().replace(KORBU_NAME, OUR_NAME)


def test_a_page_without_its_thumbnail_says_why(tmp_path):
    made = [p for p in hostile_files.write(str(tmp_path), sample("Canon_40D.jpg"))
            if isinstance(p, str) and p.endswith("thumbnail_outside.jpg")][0]
    metadata = vkbcore.read(made)
    with pytest.warns(vkbcore.ReportWarning, match="without its thumbnail: its thumbnail lies outside the file"):
        written = metadata.write_html(tmp_path)
    assert os.path.exists(written)
    korbu("-q", "--html", str(tmp_path / "k"), made)
    with open(written, "rb") as page:
        assert _tree(tmp_path / "k") == {"thumbnail_outside.jpg.htm": page.read().replace(OUR_NAME, KORBU_NAME)}


def test_reports_that_cannot_be_written(tmp_path):
    metadata = vkbcore.read(sample("Canon_40D.jpg"))
    with pytest.raises(vkbcore.ReportError) as raised:
        metadata.write_html(tmp_path / ("x" * 300))
    assert raised.value.code == -1 and "too long for the report request" in str(raised.value)
    assert str(raised.value).startswith(sample("Canon_40D.jpg") + ": the HTML report cannot be written")
    with pytest.raises(vkbcore.ReportError) as raised:
        metadata.write_csv(tmp_path / "no such folder" / "a.csv")
    assert raised.value.code == -401
    assert raised.value.message == "the CSV report cannot be written: the report file cannot be written (error -401)"
    with pytest.raises(ValueError, match="unknown report encoding"):
        metadata.write_office(tmp_path, encoding="latin-1")
    assert os.listdir(tmp_path) == []


# -- a Metadata's reports describe what it read --------------------------------

REPORT_WRITERS = ("write_csv", "write_html", "write_office")


def _reports_of(metadata, folder, **options):
    """{relative path: bytes} of the three reports of `metadata`, written into
    the new folder `folder`."""
    folder.mkdir()
    for writer in REPORT_WRITERS:
        getattr(metadata, writer)(folder, **options)
    return _tree(folder)


def _file_time(path):
    """The file's modification time as the reports write it."""
    return time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(os.stat(path).st_mtime)).encode()


def _read_bytes(path):
    with open(path, "rb") as source:
        return source.read()


def _rewritten(path, data):
    """Writes `data` into the file at `path` in place: the same inode."""
    with open(path, "r+b") as target:
        target.truncate(0)
        target.write(data)


def _one_byte_changed(path):
    """The file's last byte changed in place, its size and modification time
    put back, as an editor that keeps a file's date does."""
    before = os.stat(path)
    data = bytearray(_read_bytes(path))
    data[-1] ^= 0xFF
    _rewritten(path, bytes(data))
    os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))


# What may happen to a file between its reports, each after the one before.
CHANGES = [
    ("replaced by another", lambda path: os.replace(_copy_of(sample("Nikon_D70.jpg"), path + b".new"), path)),
    ("rewritten in place", lambda path: _rewritten(path, _read_bytes(sample("Kodak_CX7530.jpg")))),
    ("one byte changed, its date kept", _one_byte_changed),
    ("deleted", os.unlink),
]


def _copy_of(source, target):
    with open(target, "wb") as out:
        out.write(_read_bytes(source))
    return target


@pytest.mark.parametrize("name", [b"photo.jpg", b"caf\xe9.jpg"], ids=["utf-8 name", "name not utf-8"])
def test_reports_after_the_file_changed_are_those_of_the_file_read(tmp_path, name):
    path = _copy_of(CANON, os.fsencode(tmp_path) + b"/" + name)
    metadata = vkbcore.read(path=path)
    first = _reports_of(metadata, tmp_path / "first")
    theirs = tmp_path / "korbu"
    assert korbu("-q", "--csv", str(theirs), "--html", str(theirs), "--office", str(theirs), path).returncode == 0
    _same_reports(first, _tree(theirs))
    for change, make in CHANGES:
        make(path)
        assert _reports_of(metadata, tmp_path / change) == first, change


@pytest.mark.parametrize("change,words", [
    ("replaced by another", "the file has been replaced by another since it was read"),
    ("rewritten in place", "the file has changed since it was read"),
    ("one byte changed, its date kept", "the file has changed since it was read"),
    ("deleted", "the file has been deleted since it was read"),
])
def test_a_file_changed_before_its_first_report_is_not_reported_on(tmp_path, change, words):
    path = _copy_of(CANON, os.fsencode(tmp_path / "photo.jpg"))
    metadata = vkbcore.read(path=path)
    dict(CHANGES)[change](path)
    out = tmp_path / "out"
    out.mkdir()
    for writer in REPORT_WRITERS:
        with pytest.raises(vkbcore.ReportError) as raised:
            getattr(metadata, writer)(out)
        assert raised.value.code == -1 and raised.value.path == path
        assert raised.value.message.endswith(": %s; read it again to report on it as it is now (error -1)" % words)
    assert os.listdir(out) == []
    # The Metadata still holds what it read.
    assert metadata["Model"].value == "Canon EOS 40D"
    if os.path.exists(path):
        assert vkbcore.read(path=path).write_csv(out) == os.path.join(out, "photo.jpg.csv")


class _Stream:
    """A stream that hands out its one buffer, which it fills again later."""

    def __init__(self, data):
        self.buffer = bytearray(data)

    def read(self):
        return self.buffer


# How a photograph comes in memory, and what its reader may do to that
# memory as soon as read() returns.
def _zeroed(buffer):
    buffer[:] = bytes(len(buffer))


MEMORY_SOURCES = {
    "bytes": lambda data: (data, None),
    "bytearray": lambda data: (bytearray(data), _zeroed),
    "memoryview of a bytearray": lambda data: (memoryview(bytearray(data)), _zeroed),
    "open file": lambda data: (open(CANON, "rb"), lambda held: held.close()),
    "BytesIO": lambda data: (io.BytesIO(data), lambda held: held.truncate(0)),
    "a stream's own buffer": lambda data: (_Stream(data), lambda held: held.buffer.clear()),
}


def _without_lines_holding(reports, text):
    """The reports with the lines that hold `text` left out."""
    return {name: b"\n".join(line for line in report.split(b"\n") if text not in line)
            for name, report in reports.items()}


@pytest.mark.parametrize("source", MEMORY_SOURCES)
def test_reports_of_a_photograph_in_memory(tmp_path, source):
    """Those of its file, but for its name, which the caller gives, and the
    file's time, which memory has not."""
    from_path = _reports_of(vkbcore.read(CANON), tmp_path / "path")
    held, spoil = MEMORY_SOURCES[source](_read_bytes(CANON))
    metadata = vkbcore.read(held)
    if spoil is not None:
        spoil(held)
    named = _reports_of(metadata, tmp_path / "named", name=CANON)
    assert named == _without_lines_holding(from_path, _file_time(CANON))
    assert named != from_path
    # Unnamed, it is "memory", in the current folder.
    unnamed = _reports_of(metadata, tmp_path / "unnamed")
    assert sorted(unnamed) == ["memory.csv", "memory.files/thumbnail.jpg", "memory.htm",
                               "memory.office.files/thumbnail.jpg", "memory.office.htm"]
    assert unnamed["memory.csv"].startswith('\ufeff"File Name","memory"\r\n"Folder","."\r\n"Size","7958"\r\n'
                                            '"Camera","Canon EOS 40D"\r\n'.encode())
    assert unnamed["memory.files/thumbnail.jpg"] == from_path["Canon_40D.jpg.files/thumbnail.jpg"]


@pytest.mark.parametrize("name,words", [
    ("", "needs a file name"),
    (b"folder/", "needs a file name"),
    ("a\x00b.jpg", "NUL"),
])
def test_a_report_name_that_names_no_file_is_refused(tmp_path, name, words):
    metadata = vkbcore.read(_read_bytes(CANON))
    for writer in REPORT_WRITERS:
        with pytest.raises(ValueError, match=words):
            getattr(metadata, writer)(tmp_path, name=name)
    assert os.listdir(tmp_path) == []


def test_the_identity_taken_with_the_gil_kept_is_os_stats(tmp_path):
    """statx's record is read at fixed offsets: the identity it gives is the
    one os.stat gives, for files of every kind and for none."""
    from vkbcore import _identity
    link = tmp_path / "link.jpg"
    link.symlink_to(CANON)
    reader = _identity.Reader()
    for path in [CANON, sample("Jobagent.tiff"), str(tmp_path), str(link), "/dev/null"]:
        encoded = os.fsencode(path)
        kept = reader.identity(encoded, keep_gil=True)
        assert kept == reader.identity(encoded, keep_gil=False) == _identity.from_stat(os.stat(path)), path
    assert reader.identity(os.fsencode(tmp_path / "missing.jpg"), keep_gil=True) is None
