"""Metadata as a read-only mapping of entries by key and by DIRECTORY:KEY,
the reprs, the thumbnail's format, and the hints the package ships."""

import collections.abc
import os
import typing

import pytest

import hostile_files
import vkbcore
from conftest import BUILD_DIR, sample, samples

CANON = sample("Canon_40D.jpg")


@pytest.mark.parametrize("path", samples(), ids=os.path.basename)
def test_each_key_gives_its_first_entry_and_each_directory_its_own(path):
    metadata = vkbcore.read(path)
    entries = metadata.entries
    first = {}
    for entry in entries:
        first.setdefault(entry.key, entry)
    assert list(metadata) == list(first) and len(metadata) == len(first)
    assert dict(metadata) == first
    for entry in entries:
        assert entry.key in metadata and metadata[entry.key] is first[entry.key]
        own = next(e for e in entries if e.key == entry.key and e.directory == entry.directory)
        assert metadata["%s:%s" % (entry.directory.name, entry.key)] is own
        assert metadata.get("%s:%s" % (entry.directory.name.upper(), entry.key)) is own


def test_a_key_of_ifd0_and_the_thumbnail_gives_ifd0s():
    metadata = vkbcore.read(CANON)
    assert [e.directory.name for e in metadata.entries if e.key == "XResolution"] == ["Tiff", "Thumbnail"]
    assert metadata["XResolution"].directory.name == "Tiff"
    for alias, directory in [("IFD1", "Thumbnail"), ("thumbnail", "Thumbnail"), ("IFD0", "Tiff"), ("tiff", "Tiff")]:
        assert metadata[alias + ":XResolution"].directory.name == directory
    assert metadata["Model"].value == "Canon EOS 40D"
    assert metadata["Interop:InteroperabilityIndex"] is metadata["Interoperability:InteroperabilityIndex"]


def test_metadata_directories_are_found_by_their_names():
    # Entries as the record lists them, after the Exif ones: the keys of
    # the metadata directories are their own, colons and all.
    from vkbcore import _lookup
    entries = [({"directory": {"name": name}, "key": key},) for name, key in [
        ("Tiff", "Make"), ("XMP", "dc:subject"), ("IPTC", "Keywords"), ("ICC_Profile", "ProfileDescription"),
        ("MakerNote", "SerialNumber")]]
    index = _lookup.Index(entries)
    assert index.get("dc:subject") is entries[1]
    for name, entry in [("XMP:dc:subject", 1), ("xmp:dc:subject", 1), ("IPTC:Keywords", 2), ("iptc:Keywords", 2),
                        ("ICC_PROFILE:ProfileDescription", 3), ("makernote:SerialNumber", 4)]:
        assert index.get(name) is entries[entry], name
    for name in ["Exif:Keywords", "XMP:Keywords", "IPTC:dc:subject", "XMP:"]:
        assert index.get(name) is None, name


@pytest.mark.parametrize("missing", ["NoSuchKey", "GPS:Make", "Nowhere:Make", "Make:", ":Make", "", "make"])
def test_what_no_entry_has_is_missing(missing):
    metadata = vkbcore.read(CANON)
    assert missing not in metadata and metadata.get(missing) is None
    with pytest.raises(KeyError):
        metadata[missing]


@pytest.mark.parametrize("key", [5, None, b"Make", ("Tiff", "Make")])
def test_keys_that_are_no_text_are_missing(key):
    metadata = vkbcore.read(CANON)
    assert key not in metadata and metadata.get(key, "absent") == "absent"


def test_the_mapping_is_read_only_and_a_metadata_is_equal_to_itself():
    metadata = vkbcore.read(CANON)
    assert isinstance(metadata, collections.abc.Mapping)
    with pytest.raises(TypeError):
        metadata["Make"] = "Nikon"
    with pytest.raises(TypeError):
        del metadata["Make"]
    other = vkbcore.read(CANON)
    assert metadata == metadata and metadata != other and dict(metadata) == dict(other)
    assert len({metadata, other}) == 2


def test_a_file_without_entries_is_an_empty_mapping(tmp_path):
    made = {os.path.basename(p): p for p in hostile_files.write(str(tmp_path), CANON)}
    metadata = vkbcore.read(path=made["no_entries.tif"])
    assert len(metadata) == 0 and list(metadata) == [] and "Make" not in metadata and metadata.get("Make") is None


def test_reprs_say_what_was_read():
    metadata = vkbcore.read(CANON)
    assert repr(metadata) == "<vkbcore.Metadata %r: jpeg, %d entries, 'Canon EOS 40D'>" % (
        CANON, len(metadata.entries))
    with open(CANON, "rb") as f:
        assert repr(vkbcore.read(f)).startswith("<vkbcore.Metadata in memory: jpeg, ")
    long = "/" + "d" * 400 + "/x.jpg"
    assert len(vkbcore.Error(long, -1, "m").args[0]) < 200
    assert repr(metadata["Make"]) == "Entry(directory='Tiff', tag=0x010f, key='Make', value='Canon')"


@pytest.mark.parametrize("path", samples(), ids=os.path.basename)
def test_the_thumbnail_format_is_that_of_its_bytes(path):
    metadata = vkbcore.read(path, thumbnail=True)
    if metadata.thumbnail is None:
        assert metadata.thumbnail_format is None and metadata.thumbnail_kind is None
    elif metadata.thumbnail_kind == 1:
        assert metadata.thumbnail_format == "tiff" and metadata.thumbnail[:2] in (b"II", b"MM")
    else:
        assert metadata.thumbnail_format == "jpeg" and metadata.thumbnail[:2] == b"\xff\xd8"
    assert vkbcore.read(path).thumbnail_format is None


def test_a_rebuilt_thumbnail_is_tiff(tmp_path):
    # An uncompressed thumbnail, which the library rebuilds as a TIFF.
    made = {os.path.basename(p): p for p in hostile_files.write(str(tmp_path), CANON)}
    metadata = vkbcore.read(path=made["rgb_thumbnail.jpg"], thumbnail=True)
    assert metadata.thumbnail_kind == 1 and metadata.thumbnail_format == "tiff"


def test_the_package_ships_its_hints():
    assert os.path.isfile(os.path.join(BUILD_DIR, "python", "vkbcore", "py.typed"))
    hints = typing.get_type_hints(vkbcore.read)
    assert hints["return"] is vkbcore.Metadata
    assert typing.get_type_hints(vkbcore.Metadata.to_dict)["raw"] is bool
    assert typing.get_type_hints(vkbcore.Metadata.__getitem__)["return"] is vkbcore.Entry
