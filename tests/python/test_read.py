"""vkbcore.read: its Metadata and Entry fields, paths of every kind, the
thumbnail, and the errors of files that cannot be read."""

import json
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

import hostile_files
import vkbcore
from conftest import BUILD_DIR, KORBU, SOURCE_DIR, korbu, korbu_lines, sample, samples, videos

CANON = sample("Canon_40D.jpg")


@pytest.fixture(scope="module")
def hostile(tmp_path_factory):
    """The files of hostile_files by name: a name that is not UTF-8 is looked
    up by its bytes."""
    folder = tmp_path_factory.mktemp("hostile")
    return {os.fsencode(os.path.basename(p)): p for p in hostile_files.write(str(folder), CANON)}


def named(hostile, name):
    return hostile[name if isinstance(name, bytes) else name.encode()]


def test_entries_have_the_fields_of_their_json_objects():
    for path in samples():
        metadata = vkbcore.read(path)
        line = metadata.to_dict()
        assert len(metadata.entries) == len(line["entries"]) > 0
        for entry, obj in zip(metadata.entries, line["entries"]):
            assert isinstance(entry, vkbcore.Entry)
            assert entry.directory == (obj["directory"]["name"], obj["directory"]["id"])
            assert (entry.tag, entry.key, entry.name, entry.count, entry.value) == (
                obj["tag"], obj["key"], obj["name"], obj["count"], obj["value"])
            assert entry.type == vkbcore.Type(obj["type"]["name"], obj["type"]["code"])
            assert entry.raw == bytes.fromhex(obj["raw"]) and isinstance(entry.raw, bytes)
            assert entry.values == obj.get("values")
            assert entry.to_dict() == obj
        assert metadata.byte_order == line["byte_order"]
        assert metadata.summary == line["summary"]
        assert metadata.path == path and metadata.lang == "en"


def test_the_canon_sample():
    metadata = vkbcore.read(CANON)
    make = metadata.entries[0]
    assert (make.directory.name, make.tag, make.key, make.value, make.raw) == ("Tiff", 0x010F, "Make", "Canon",
                                                                              b"Canon\x00")
    assert make.values == "Canon" and make.type.name == "ASCII"
    assert metadata.summary["model"] == "Canon EOS 40D"
    assert metadata.thumbnail is None and metadata.thumbnail_kind is None


def test_the_readme_line_from_the_source_folder():
    """The one line of the README, from the build tree."""
    run = subprocess.run([sys.executable, "-c", "import vkbcore; print(vkbcore.read('samples/Canon_40D.jpg')"
                          ".to_dict()['entries'][0])"], cwd=SOURCE_DIR, capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("{'directory': {'name': 'Tiff', 'id': 0}, 'tag': 271, 'key': 'Make'")
    line = subprocess.run([KORBU, "--json", "samples/Canon_40D.jpg"], cwd=SOURCE_DIR, capture_output=True).stdout
    assert eval(run.stdout) == json.loads(line)["entries"][0]


def test_paths_of_every_kind_read_the_same(hostile, tmp_path):
    expected = vkbcore.read(CANON).to_dict()["entries"]
    not_utf8 = named(hostile, b"bad\xffname.jpg")
    assert isinstance(not_utf8, bytes)
    for path in (CANON, os.fsencode(CANON), pathlib.Path(CANON), not_utf8, os.fsdecode(not_utf8),
                 pathlib.Path(os.fsdecode(not_utf8)), named(hostile, '名前 with "quotes".jpg')):
        # A path given as bytes goes by keyword: bytes by position are content.
        metadata = vkbcore.read(path=path)
        assert metadata.to_dict()["entries"] == expected, path
        assert metadata.path == os.fspath(path)
    # A name that is not UTF-8 keeps its bytes, given as bytes or as the str
    # Python makes of them.
    for given in (not_utf8, os.fsdecode(not_utf8)):
        line = vkbcore.read(path=given).to_dict()
        assert line["path_hex"] == not_utf8.hex() and line["path"].endswith("bad\ufffdname.jpg")


def test_the_thumbnail_is_korbus(tmp_path):
    for path in samples():
        metadata = vkbcore.read(path, thumbnail=True)
        out = tmp_path / (os.path.basename(path) + ".thumbnail")
        run = korbu("--thumbnail", str(out), path)
        if run.returncode == 0 and out.exists():
            assert metadata.thumbnail == out.read_bytes(), path
            # A stored stream (6 when the directory says JPEG), not a rebuilt TIFF (1).
            assert metadata.thumbnail_kind != 1 and metadata.thumbnail[:2] == b"\xff\xd8"
        else:
            assert b"has no thumbnail" in run.stderr
            assert metadata.thumbnail is None and metadata.thumbnail_kind is None
        assert metadata.thumbnail_error is None
        # The entries are the same with or without the thumbnail.
        assert metadata.to_dict() == vkbcore.read(path).to_dict()


def test_a_rebuilt_tiff_thumbnail(hostile, tmp_path):
    path = named(hostile, "rgb_thumbnail.jpg")
    metadata = vkbcore.read(path, thumbnail=True)
    assert metadata.thumbnail_kind == 1 and metadata.thumbnail[:4] in (b"II*\x00", b"MM\x00*")
    korbu("--thumbnail", str(tmp_path / "t.tif"), path)
    assert metadata.thumbnail == (tmp_path / "t.tif").read_bytes()


def test_a_thumbnail_outside_the_file_loses_no_entry(hostile):
    path = named(hostile, "thumbnail_outside.jpg")
    metadata = vkbcore.read(path, thumbnail=True)
    assert metadata.thumbnail is None
    assert metadata.thumbnail_error == "its thumbnail lies outside the file (error -101)"
    assert metadata.to_dict() == vkbcore.read(path).to_dict() and metadata.entries


@pytest.mark.parametrize("name,error,code,message", [
    ("missing.jpg", vkbcore.UnreadableFileError, -1, "cannot be opened: No such file or directory (error -1)"),
    (b"missing\xff.jpg", vkbcore.UnreadableFileError, -1, "cannot be opened: No such file or directory (error -1)"),
    ("text.jpg", vkbcore.NotExifError, -103, "is not a photograph of a format that is read (error -103)"),
    ("empty.jpg", vkbcore.NotExifError, -103, "is not a photograph of a format that is read (error -103)"),
    ("cut.jpg", vkbcore.NotExifError, -103, "is a JPEG file whose segments end before its image data (error -103)"),
    ("folder", vkbcore.UnreadableFileError, -1, "cannot be opened: Is a directory (error -1)"),
    (b"caf\xe9 \xe0 l'\xe9cole.jpg", vkbcore.NotExifError, -103, None),
])
def test_files_that_cannot_be_read_raise(hostile, tmp_path, name, error, code, message):
    if name in ("missing.jpg", b"missing\xff.jpg", "folder"):
        path = os.fsencode(tmp_path) + b"/" + name if isinstance(name, bytes) else str(tmp_path / name)
        if name == "folder":
            os.mkdir(path)
    else:
        path = named(hostile, name)
    with pytest.raises(error) as raised:
        vkbcore.read(path=path)
    assert isinstance(raised.value, vkbcore.Error)
    assert raised.value.code == code and raised.value.path == path
    if message is not None:
        assert raised.value.message == message
    # The message names the file, and the error's line is korbu's (which
    # lists no folder: it asks for -r).
    assert str(raised.value) == "%s: %s" % (os.fsdecode(path), raised.value.message)
    if name != "folder":
        line = raised.value.to_dict()
        assert line == korbu_lines([path])[0]


# korbu's status: 3 for a photograph without Exif, 1 for a file it does not read.
@pytest.mark.parametrize("name,head,message,status", [
    ("plain.png", b"\x89PNG\r\n\x1a\n", "is a PNG file without Exif data (error -103)", 3),
    # Kinds that are named but not read say what the file is.
    ("clip.mp4", b"\0\0\0\x10ftypisom\0\0\x02\0", "is an MP4 video without Exif data (error -103)", 1),
    ("photo.raf", b"FUJIFILMCCD-RAW 0201", "is a Fujifilm RAF file, which korbu does not read (error -103)", 1),
])
def test_other_files_without_exif_say_what_they_are(tmp_path, name, head, message, status):
    path = tmp_path / name
    path.write_bytes(head + bytes(30))
    with pytest.raises(vkbcore.NotExifError) as raised:
        vkbcore.read(path)
    assert raised.value.message == message
    run = korbu("-q", "--json", str(path), check=False)
    assert run.returncode == status
    assert raised.value.to_dict() == json.loads(run.stdout)


@pytest.mark.parametrize("name", ["with\x00nul.jpg", "lone\ud800surrogate.jpg"])
def test_names_no_file_can_have_are_refused(name):
    with pytest.raises(vkbcore.UnreadableFileError) as raised:
        vkbcore.read(name)
    assert raised.value.code == -1


def test_wrong_arguments():
    with pytest.raises(TypeError):
        vkbcore.read(42)
    with pytest.raises(ValueError, match="unknown language 'fr'"):
        vkbcore.read(CANON, lang="fr")


def test_a_file_without_entries(hostile):
    metadata = vkbcore.read(named(hostile, "no_entries.tif"))
    assert metadata.entries == [] and metadata.byte_order is None and metadata.summary == {}


@pytest.mark.parametrize("others_read,file_replaced", [(False, False), (True, False), (False, True), (True, True)])
def test_fields_and_entries_are_those_of_the_read_whenever_they_are_asked_for(tmp_path, others_read, file_replaced):
    """read() takes nothing of the record yet; the fields, the entries and the
    line, taken later, are still those of the file as read(): after the
    context has read other files (then cut from the whole record, whatever
    the path holds), and after the file has been replaced on disk."""
    path = str(tmp_path / 'a ,"entries":[ name.jpg')
    shutil.copy(CANON, path)
    want = vkbcore.read(path).to_dict()
    assert want["path"] == path
    metadata = vkbcore.read(path)
    if file_replaced:
        shutil.copy(sample("Nikon_D70.jpg"), path)
    if others_read:
        for other in samples():
            vkbcore.read(other)
    assert (metadata.summary, metadata.container, metadata.byte_order) == (want["summary"], "jpeg", "II")
    assert [e.to_dict() for e in metadata.entries] == want["entries"]
    line = metadata.to_dict()
    assert line == want
    # Each line is the caller's own.
    line["entries"].clear()
    line["summary"]["make"] = "changed"
    assert metadata.to_dict() == want and metadata.summary == want["summary"]
    assert [e.to_dict() for e in metadata.entries] == want["entries"]


def test_find_photos_finds_what_korbu_r_reads(tmp_path, hostile):
    top = tmp_path / "tree"
    (top / "b" / "deeper").mkdir(parents=True)
    (top / "a").mkdir()
    for i, path in enumerate(samples()):
        shutil.copy(path, top / ("a", "b", "b/deeper")[i % 3] / os.path.basename(path))
    shutil.copy(CANON, top / "Upper.JPG")
    # Videos in any letter case, as phones and cameras name them; a kind
    # that is not read is left out.
    for video, name in zip(videos(), ("CLIP.3GP", "clip.M4V", "IMG_0001.MOV", "a/keys.mov", "b/VID.Mp4", "c.mp4")):
        shutil.copy(video, top / name)
    shutil.copy(videos()[0], top / "film.mkv")
    (top / "notes.txt").write_text("not a photo")
    os.symlink(top / "a", top / "link_to_a")
    shutil.copy(named(hostile, b"bad\xffname.jpg"), os.fsencode(top) + b"/z\xff.jpg")
    found = list(vkbcore.find_photos(str(top)))
    lines = korbu_lines_r(str(top))
    assert [os.fsencode(p) for p in found] == [os.fsencode(p) for p in lines]
    assert sum(1 for p in found if p.lower().endswith((".mp4", ".mov", ".m4v", ".3gp"))) == 6
    assert not any(p.endswith(".mkv") for p in found)
    assert list(vkbcore.find_photos(os.fsencode(top))) == [os.fsencode(p) for p in found]
    assert list(vkbcore.find_photos(CANON)) == [CANON]


def korbu_lines_r(folder):
    """The paths korbu -r reads below `folder`, in its order, as their bytes."""
    run = korbu("-q", "--json", "-r", folder)
    return [bytes.fromhex(line["path_hex"]) if "path_hex" in line else line["path"].encode()
            for line in map(json.loads, run.stdout.splitlines())]


def _run_with(environment, code):
    env = dict(os.environ, **environment)
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=env)


def test_vkbcore_library_points_at_the_library(tmp_path):
    # A copy of the library beside no modules: it loads, the module does not.
    library = os.path.join(BUILD_DIR, "bin", "libvkbcore.so.4")
    shutil.copy(library, tmp_path / "libvkbcore.so.4")
    read = "import vkbcore; vkbcore.read(%r)" % CANON
    run = _run_with({"VKBCORE_LIBRARY": str(tmp_path)}, read)
    assert run.returncode != 0
    assert "vkbcore.ModuleError: vkb4enu.dll: the language module cannot be loaded" in run.stderr
    # The folder of the build's library, and the library file itself.
    for pointed in (os.path.dirname(library), library):
        run = _run_with({"VKBCORE_LIBRARY": pointed},
                        read + "; import vkbcore._library as l; print(l.library().path)")
        assert run.returncode == 0 and os.path.samefile(run.stdout.strip(), library), run.stderr
    run = _run_with({"VKBCORE_LIBRARY": str(tmp_path / "none.so")}, read)
    assert "libvkbcore.so not found; tried %s" % (tmp_path / "none.so") in run.stderr


@pytest.mark.parametrize("sidecar_name", ["photo.jpg.xmp", "photo.XMP"])
def test_sidecar_reads_the_xmp_beside_the_file_and_the_record_names_it(tmp_path, sidecar_name):
    photo = tmp_path / "photo.jpg"
    shutil.copyfile(CANON, photo)
    (tmp_path / sidecar_name).write_bytes(b"<x:xmpmeta xmlns:x='adobe:ns:meta/'/>")
    line = vkbcore.read(str(photo), sidecar=True).to_dict()
    assert line["xmp_sidecar"] == str(tmp_path / sidecar_name)
    assert "xmp_sidecar" not in vkbcore.read(str(photo)).to_dict()
    # A thumbnail asked for too keeps the sidecar.
    assert vkbcore.read(str(photo), thumbnail=True, sidecar=True).to_dict()["xmp_sidecar"] == line["xmp_sidecar"]
    # Bytes in memory have no place beside them.
    assert "xmp_sidecar" not in vkbcore.read(photo.read_bytes(), sidecar=True).to_dict()
