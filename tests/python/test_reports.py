"""Metadata.write_csv, write_html and write_office write what korbu --csv,
--html and --office write for the same file and language, byte for byte
but for the name of the program that wrote them; and say why when they
cannot."""

import os
import struct
import zlib

import pytest

import hostile_files
import vkbcore
from conftest import korbu, sample, samples

KORBU_NAME = b"korbu 4.1600.14032"
OUR_NAME = b"vkbcore for Python 4.1600.14032"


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
