"""to_dict() is korbu's JSON line: for every sample, every file of
tests/data, the files korbu's tests build and files made here to break each
rule, in English and in Japanese, the same keys in the same order, the same
values of the same types (but for the words korbu still makes itself, see
conftest); and every line is valid against the schema."""

import json
import os
import pickle

import jsonschema
import pytest

import hostile_files
import vkbcore
from conftest import SOURCE_DIR, TEST_DATA_DIR, difference, korbu_lines, sample, samples, videos


@pytest.fixture(scope="module")
def every_file(tmp_path_factory, peer_files):
    folder = tmp_path_factory.mktemp("hostile")
    # The files of the folder itself; its folders hold fixtures of their own.
    data = sorted(p for p in (os.path.join(TEST_DATA_DIR, n) for n in os.listdir(TEST_DATA_DIR)) if os.path.isfile(p))
    return samples() + data + videos() + peer_files + hostile_files.write(str(folder), sample("Nikon_D70.jpg"))


def _line(path, lang):
    """The line through read() or, for a file that cannot be read, the error's."""
    try:
        return vkbcore.read(path=path, lang=lang).to_dict()
    except vkbcore.Error as error:
        return error.to_dict()


@pytest.mark.parametrize("lang", ["en", "ja"])
def test_every_file_reads_as_korbus_line(every_file, lang):
    wanted = korbu_lines(every_file, lang)
    problems = []
    for path, want in zip(every_file, wanted):
        got = _line(path, lang)
        found = difference(got, want)
        if found:
            problems.append("%s: %s" % (os.fsdecode(path), found))
    assert not problems, "\n".join(problems)
    # The files cover what they are there for.
    codes = {w["result"]["code"] for w in wanted}
    assert 0 in codes and vkbcore.NotExifError(None, -103, "").code in codes
    assert any("path_hex" in w for w in wanted)
    assert any(not w["entries"] and w["result"]["code"] == 0 for w in wanted)
    assert {w.get("byte_order") for w in wanted} >= {"II", "MM"}
    types = {e["type"]["name"] for w in wanted for e in w["entries"]}
    assert types == {"BYTE", "ASCII", "SHORT", "LONG", "RATIONAL", "SBYTE", "UNDEFINED", "SSHORT", "SLONG",
                     "SRATIONAL", "FLOAT", "DOUBLE", "unknown"}
    assert any(len(e["raw"]) == 2 * 65536 for w in wanted for e in w["entries"])


def test_record_is_the_line_of_read_and_of_the_error(every_file):
    for path in every_file:
        assert vkbcore.record(path) == _line(path, "en"), path


@pytest.mark.parametrize("name,container,message", [
    ("canon_40d.avif", "avif", "ok"),
    ("canon_40d.heic", "heif", "ok"),
    ("canon_40d.jxl", "jxl", "ok"),
    ("canon_40d.png", "png", "ok"),
    ("canon_40d.webp", "webp", "ok"),
    ("Jobagent.tiff", "tiff", "ok"),
    ("codestream.jxl", "jxl", "is a JPEG XL file without Exif data (error -103)"),
    ("cut.jpg", "jpeg", "is a JPEG file whose segments end before its image data (error -103)"),
    ("text.jpg", "unknown", "is not a photograph of a format that is read (error -103)"),
    ("README.md", "unknown", "is not a photograph of a format that is read (error -103)"),
])
def test_lines_name_the_container_and_the_reason(every_file, name, container, message):
    """The record's words, which korbu does not have for all of these yet."""
    # The first of that name: tests/data's own, before its folders' (their README.md).
    path = next(p for p in every_file if os.path.basename(os.fsdecode(p)) == name)
    line = vkbcore.record(path)
    assert (line["container"], line["result"]["message"]) == (container, message)
    if message != "ok":
        with pytest.raises(vkbcore.NotExifError) as raised:
            vkbcore.read(path)
        assert raised.value.message == message and raised.value.to_dict() == line


def test_failed_files_have_no_entries(every_file):
    lines = [vkbcore.record(p) for p in every_file]
    assert sum(1 for line in lines if line["result"]["code"] < 0) >= 5
    for line in lines:
        if line["result"]["code"] < 0:
            assert line["entries"] == [] and line["summary"] == {} and "byte_order" not in line


def test_a_missing_file_has_the_systems_reason(tmp_path):
    missing = str(tmp_path / "gone.jpg")
    want, = korbu_lines([missing])
    assert vkbcore.record(missing) == want
    assert want["result"]["message"] == "cannot be opened: No such file or directory (error -1)"
    assert "container" not in want


def test_every_line_is_valid_against_the_schema(every_file):
    with open(os.path.join(SOURCE_DIR, "docs", "korbu.schema.json"), encoding="utf-8") as source:
        schema = json.load(source)
    validator = jsonschema.Draft202012Validator(schema)
    for lang in ("en", "ja"):
        for path in every_file:
            line = vkbcore.record(path, lang)
            errors = [e.message for e in validator.iter_errors(line)]
            assert not errors, (path, errors[:3])
            # And it is JSON: what json.dumps writes reads back the same.
            assert json.loads(json.dumps(line, allow_nan=False)) == line


def test_keys_do_not_change_with_the_language():
    english, japanese = (vkbcore.read(sample("Canon_40D.jpg"), lang) for lang in ("en", "ja"))
    assert [e.key for e in english.entries] == [e.key for e in japanese.entries]
    assert english.entries[0].name == "Make" and japanese.entries[0].name == "メーカー名"
    assert english.to_dict()["summary"] == japanese.to_dict()["summary"]


def _lean(line, raw, entries):
    """The line korbu writes, less what to_dict(raw=, entries=) leaves out."""
    if not entries:
        return {k: v for k, v in line.items() if k != "entries"}
    if raw:
        return line
    return {**line, "entries": [{k: v for k, v in e.items() if k != "raw"} for e in line["entries"]]}


@pytest.mark.parametrize("raw,entries", [(False, True), (True, False), (False, False)])
@pytest.mark.parametrize("late", [False, True], ids=["from the context", "after another read"])
def test_lean_lines_are_the_whole_less_what_they_leave_out(every_file, raw, entries, late):
    """Taken from the library with fewer parts while the context has the file
    open, or cut from the whole record once it has moved on: the whole line
    (korbu's, above) less the entries or their bytes, nothing else."""
    for path in every_file:
        try:
            metadata = vkbcore.read(path=path)
        except vkbcore.Error:
            continue
        if late:
            vkbcore.read(sample("Canon_40D.jpg"))
        lean = metadata.to_dict(raw=raw, entries=entries)
        found = difference(lean, _lean(vkbcore.read(path=path).to_dict(), raw, entries))
        assert not found, (path, found)


def _keys(line):
    """Every key of `line`'s objects within objects, as (where, the key object)."""
    found = []
    for key, value in line.items():
        found.append((key, key))
        if isinstance(value, dict):
            found.extend(("%s.%s" % (key, inner), k) for inner, k in _keys(value))
    return found


def test_lean_lines_share_their_keys(every_file):
    """Lines without entries hold one str object per key, whichever file
    they are of: a list of them pickles each key once, and a catalogue held
    in memory holds each once."""
    first = {}
    lines = []
    for path in every_file:
        try:
            lines.append(vkbcore.read(path=path).to_dict(entries=False))
        except vkbcore.Error:
            continue
        for where, key in _keys(lines[-1]):
            assert first.setdefault(where, key) is key, (path, where)
    assert {"path", "summary.make", "summary.gps.latitude"} <= set(first)
    # Each a key of its own, the pickle would be larger by the keys' texts.
    unshared = [json.loads(json.dumps(line)) for line in lines]
    assert pickle.loads(pickle.dumps(lines)) == lines == unshared
    assert len(pickle.dumps(lines)) < 0.75 * len(pickle.dumps(unshared))
