"""The camera fields of the summary against what exiftool said of the same
files (`exiftool -n -j`, run once and kept beside each fixture in
tests/data/makernotes; its README has the command): lens, serial numbers,
shutter count, the date to the fraction of a second and its offset, the
full image's size. Also the maker-note directories the record holds."""

import json
import math
import os

import pytest

import vkbcore
from conftest import TEST_DATA_DIR

FOLDER = os.path.join(TEST_DATA_DIR, "makernotes")

# Per fixture: the summary fields exiftool gives too, as (our field, its tag).
# Where the maker's note gives the offset, exiftool shows the note's
# TimeZone and DaylightSavings instead: "zone" says how to read them.
CASES = {
    "canon.jpg": {"lens": "LensModel", "lens_id": "LensID", "serial": "SerialNumber", "zone": "canon"},
    "nikon.jpg": {"serial": "SerialNumber", "shutter_count": "ShutterCount", "lens_specification": "Lens",
                  "zone": "nikon"},
    "sony.jpg": {"lens": "LensModel", "lens_id": "LensID", "lens_specification": "LensInfo"},
    "olympus.jpg": {"lens": "LensModel", "lens_id": "LensID", "serial": "SerialNumber",
                    "lens_serial": "LensSerialNumber"},
    # Its lens type is the lens's name, which exiftool's LensID repeats.
    "panasonic.jpg": {"lens": "LensID", "lens_serial": "LensSerialNumber"},
    "pentax.jpg": {"lens_id": "LensID", "serial": "SerialNumber"},
    "samsung.jpg": {"lens_id": "LensID", "serial": "SerialNumber"},
    "apple.jpg": {"lens": "LensModel", "lens_make": "LensMake", "lens_specification": "LensInfo",
                  "content_identifier": "MediaGroupUUID", "burst_id": "BurstUUID"},
    "fujifilm_finepix_e500.jpg": {},
    "dng_like.dng": {},
    "nef_like.nef": {"serial": "SerialNumber", "shutter_count": "ShutterCount", "lens_specification": "Lens",
                     "zone": "nikon"},
}

# Fields no fixture's exiftool output has: the summary must not make them up.
NEVER_GUESSED = ["lens", "lens_id", "serial", "shutter_count", "lens_serial", "content_identifier", "burst_id"]


def peer(name):
    with open(os.path.join(FOLDER, name + ".exiftool.json"), encoding="utf-8") as f:
        return json.load(f)[0]


def summary(name):
    return vkbcore.read(os.path.join(FOLDER, name)).to_dict()["summary"]


def iso(text):
    """exiftool's "YYYY:MM:DD HH:MM:SS[.fff][+HH:MM]" as ISO 8601."""
    return text[:4] + "-" + text[5:7] + "-" + text[8:10] + "T" + text[11:]


def zone_offset(rule, values):
    minutes = values["TimeZone"] + (values["DaylightSavings"] if rule == "canon" else 60 * values["DaylightSavings"])
    sign = "-" if minutes < 0 else "+"
    return "%s%02d:%02d" % (sign, abs(minutes) // 60, abs(minutes) % 60)


def test_every_fixture_has_its_case():
    fixtures = sorted(n for n in os.listdir(FOLDER) if n.endswith((".jpg", ".dng", ".nef")))
    assert fixtures == sorted(CASES)


@pytest.mark.parametrize("name", sorted(CASES))
def test_the_camera_fields_agree_with_exiftool(name):
    ours, theirs, case = summary(name), peer(name), dict(CASES[name])
    zone = case.pop("zone", None)
    for field, tag in case.items():
        if field == "lens_specification":
            numbers = theirs[tag] if isinstance(theirs[tag], list) else [float(n) for n in str(theirs[tag]).split()]
            reach = ours["lens_specification"]
            got = [reach["focal_min"], reach["focal_max"], reach["aperture_min"], reach["aperture_max"]]
            assert got == pytest.approx(numbers), (name, field)
        else:
            assert ours.get(field) == str(theirs[tag]) or ours.get(field) == theirs[tag], (name, field)
    for field in NEVER_GUESSED:
        if field not in case:
            assert field not in ours, (name, field)

    assert (ours["width"], ours["height"]) == (theirs["ImageWidth"], theirs["ImageHeight"])
    megapixels = theirs["Megapixels"]
    assert ours["megapixels"] == round(megapixels, 1 if megapixels >= 1 else 3)

    when = theirs.get("SubSecDateTimeOriginal")
    if when:
        offset = theirs.get("OffsetTimeOriginal") or (zone_offset(zone, theirs) if zone else "")
        local = iso(when)[: len(iso(when)) - len(theirs.get("OffsetTimeOriginal", ""))]
        assert ours["datetime_original"] == local + offset
        assert ours.get("offset_source") == ("exif" if "OffsetTimeOriginal" in theirs else
                                             "maker_note" if zone else None)


def test_maker_note_directories_are_in_the_record_with_their_keys():
    # The directory, the entry's English key and its plain value text.
    cases = [
        ("canon.jpg", "MakerNote", 0x0095, "LensModel", "EF24-70mm f/2.8L II USM"),
        ("canon.jpg", "MakerNote", 0x0035, "TimeInfo", "16, 60, 0, 60"),
        ("nikon.jpg", "MakerNote", 0x0084, "Lens", "24, 70, 2.8, 2.8"),
        ("nikon.jpg", "MakerNote", 0x0024, "WorldTime", "0xfe, 0xd4, 0x01, 0x00"),
        ("olympus.jpg", "MakerNote.Equipment", 0x0203, "LensModel", "OLYMPUS M.12-40mm F2.8"),
        ("apple.jpg", "MakerNote", 0x0011, "ContentIdentifier", "7C2E9A41-5B3D-4F6E-8A1C-2D9B0E4F7A35"),
        ("pentax.jpg", "MakerNote", 0x003F, "LensRec", "3, 44"),
        ("dng_like.dng", "SubIFD", 0x0100, "ImageWidth", "3516"),
        ("fujifilm_finepix_e500.jpg", "MakerNote", 0x1000, "Quality", "FINE   "),
    ]
    for name, directory, tag, key, value in cases:
        entries = vkbcore.read(os.path.join(FOLDER, name)).to_dict()["entries"]
        found = [e for e in entries if e["directory"]["name"] == directory and e["tag"] == tag]
        assert len(found) == 1, (name, directory, tag)
        assert (found[0]["key"], found[0]["value"]) == (key, value), name
