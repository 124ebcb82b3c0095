#!/usr/bin/python3
"""korbu's numbers beside another reader's: exiftool's numeric output
(`exiftool -n`) for the same files.

  peer_compare.py fixture --out FIXTURE FILE|FOLDER...
      Runs exiftool on the files and keeps what korbu must agree with: the
      summary fields, every numeric value by directory and tag, and the
      cells of exiftool's table of Make, Model and DateTimeOriginal.
  peer_compare.py check --korbu KORBU --fixture FIXTURE FILE|FOLDER...
      Compares korbu --json and --table on the files with a fixture.
  peer_compare.py live --korbu KORBU --builder BUILDER
      Builds files with BUILDER (korbu_peer_files) and compares korbu with
      exiftool run now; exits 77 (skipped) when exiftool is not installed.

Numbers agree when they differ by at most 1e-6 (and 1e-12 of their size).
"""

import argparse
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

TOLERANCE = 1e-6
VALUE_BYTES = 65535  # the most of a value text an entry holds
SKIPPED = 77

# exiftool's family-1 groups, as korbu names the directories.
GROUPS = {"IFD0": "Tiff", "ExifIFD": "Exif", "GPS": "GPS", "InteropIFD": "Interoperability", "IFD1": "Thumbnail"}

# Values exiftool gives converted even with -n (coordinates in degrees,
# times as text, APEX values as seconds and f-numbers, offsets within the
# file rather than within the TIFF data): they are not the entry's numbers.
CONVERTED = {
    ("GPS", 0x0002), ("GPS", 0x0004), ("GPS", 0x0007), ("GPS", 0x0014), ("GPS", 0x0016),
    ("Exif", 0x9201), ("Exif", 0x9202), ("Exif", 0x9205),
    ("Tiff", 0x0111), ("Tiff", 0x0201), ("Thumbnail", 0x0111), ("Thumbnail", 0x0201),
}

TABLE_TAGS = ["Make", "Model", "DateTimeOriginal"]

PHOTO_EXTENSIONS = (".jpg", ".jpeg", ".tif", ".tiff", ".dng", ".png", ".webp", ".heic", ".jxl")

# The summary's texts from XMP and IPTC, each from the first of its tags
# the other reader gives (XMP before IPTC, as photo managers take them).
TEXT_SOURCES = (
    ("label", ("XMP-xmp:Label",)),
    ("title", ("XMP-dc:Title", "IPTC:ObjectName")),
    ("description", ("XMP-dc:Description", "IPTC:Caption-Abstract")),
    ("copyright", ("XMP-dc:Rights", "IPTC:CopyrightNotice")),
    ("location.city", ("XMP-photoshop:City", "IPTC:City")),
    ("location.state", ("XMP-photoshop:State", "IPTC:Province-State")),
    ("location.country", ("XMP-photoshop:Country", "IPTC:Country-PrimaryLocationName")),
    ("location.country_code", ("XMP-iptcCore:CountryCode", "IPTC:Country-PrimaryLocationCode")),
    ("location.sublocation", ("XMP-iptcCore:Location", "IPTC:Sub-location")),
    ("color_profile", ("ICC_Profile:ProfileDescription",)),
)


def photo_files(arguments):
    """The files of the arguments, folders read one level deep, sorted."""
    files = []
    for argument in arguments:
        if os.path.isdir(argument):
            files += sorted(os.path.join(argument, name) for name in os.listdir(argument)
                            if name.lower().endswith(PHOTO_EXTENSIONS))
        else:
            files.append(argument)
    return files


def iso_datetime(text, offset=None):
    """'YYYY:MM:DD HH:MM:SS' as ISO 8601, with an offset when given."""
    if not isinstance(text, str) or len(text) < 19 or text.startswith("0000"):
        return None
    iso = text[0:4] + "-" + text[5:7] + "-" + text[8:10] + "T" + text[11:19]
    if isinstance(offset, str) and len(offset) == 6 and offset[0] in "+-":
        iso += offset
    return iso


def held(text):
    """A text as an entry holds it: its first 65535 bytes of UTF-8, cut at a
    character's end."""
    data = text.encode("utf-8")
    return text if len(data) <= VALUE_BYTES else data[:VALUE_BYTES].decode("utf-8", "ignore")
def iso_subsec(text):
    """exiftool's SubSec composite, 'YYYY:MM:DD HH:MM:SS.fff[+HH:MM]', as ISO 8601."""
    if not isinstance(text, str) or len(text) < 21 or text[19] != "." or text.startswith("0000"):
        return None
    return text[0:4] + "-" + text[5:7] + "-" + text[8:10] + "T" + text[11:]


def numbers(value):
    """exiftool's value as a list of numbers (None where it is not one)."""
    if isinstance(value, bool):
        return None
    if isinstance(value, (int, float)):
        return [value]
    if isinstance(value, str):
        out = []
        for word in value.split():
            try:
                out.append(float(word))
            except ValueError:
                out.append(None)  # "inf", "undef": a zero denominator
        return out or None
    return None


def run_exiftool(files):
    command = ["exiftool", "-n", "-j", "-G1", "-a", "-u", "-D", "-q", "-q"] + files
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode not in (0, 1) or not result.stdout.strip():
        sys.exit("exiftool failed: " + result.stderr)
    table = subprocess.run(["exiftool", "-T", "-q", "-q"] + ["-" + tag for tag in TABLE_TAGS] + files,
                           capture_output=True, text=True, check=False).stdout.splitlines()
    return json.loads(result.stdout), table


def peer_facts(files):
    """What exiftool says of each file, by file name."""
    records, table = run_exiftool(files)
    facts = {}
    for record, row in zip(records, table):
        def val(name):
            item = record.get(name)
            return item["val"] if isinstance(item, dict) else None

        summary = {}
        def put(field, value):
            if value is not None and value != "":
                summary[field] = value
        # The dates with their fractions of a second, where the file has them.
        for field, composite, date, offset in (
                ("datetime_original", "SubSecDateTimeOriginal", "ExifIFD:DateTimeOriginal",
                 "ExifIFD:OffsetTimeOriginal"),
                ("datetime_digitized", "SubSecCreateDate", "ExifIFD:CreateDate", "ExifIFD:OffsetTimeDigitized"),
                ("datetime_modified", "SubSecModifyDate", "IFD0:ModifyDate", "ExifIFD:OffsetTime")):
            put(field, iso_subsec(val("Composite:" + composite)) or iso_datetime(val(date), val(offset)))
        if "datetime_original" in summary:
            put("datetime_source", "exif")
            if isinstance(val("ExifIFD:OffsetTimeOriginal"), str) and len(val("ExifIFD:OffsetTimeOriginal")) == 6:
                put("offset_source", "exif")
        for field, name in (("lens_make", "ExifIFD:LensMake"), ("lens_serial", "ExifIFD:LensSerialNumber"),
                            ("serial", "ExifIFD:SerialNumber")):
            text = val(name)
            put(field, text.rstrip(" ") if isinstance(text, str) else None)
        if "serial" in summary:
            put("serial_source", "exif")
        lens_info = numbers(val("ExifIFD:LensInfo"))
        if lens_info and len(lens_info) == 4:
            for name, number in zip(("focal_min", "focal_max", "aperture_min", "aperture_max"), lens_info):
                put("lens_specification." + name, number if number else None)
        for field, name in (("make", "IFD0:Make"), ("model", "IFD0:Model"), ("lens", "ExifIFD:LensModel"),
                            ("lens", "XMP-aux:Lens")):
            if field in summary:
                continue  # the Exif's lens before XMP's
            text = val(name)
            put(field, text.rstrip(" ") if isinstance(text, str) else None)
        for field, name in (("exposure_time", "ExifIFD:ExposureTime"), ("f_number", "ExifIFD:FNumber"),
                            ("iso", "ExifIFD:ISO"), ("focal_length", "ExifIFD:FocalLength"),
                            ("focal_length_35mm", "ExifIFD:FocalLengthIn35mmFormat"),
                            ("gps.latitude", "Composite:GPSLatitude"), ("gps.longitude", "Composite:GPSLongitude"),
                            ("gps.altitude", "Composite:GPSAltitude")):
            found = numbers(val(name))
            put(field, found[0] if found and found[0] is not None else None)
        orientation = numbers(val("IFD0:Orientation"))
        if orientation and orientation[0] in range(1, 9):
            put("orientation", orientation[0])
        for field, exif, tiff in (("width", "ExifIFD:ExifImageWidth", "IFD0:ImageWidth"),
                                  ("height", "ExifIFD:ExifImageHeight", "IFD0:ImageHeight")):
            found = numbers(val(exif)) or numbers(val(tiff))
            put(field, found[0] if found else None)
        def first(names):
            for name in names:
                if val(name) not in (None, ""):
                    return val(name)
            return None

        def listed(value):
            if value is None:
                return []
            return [str(item) for item in (value if isinstance(value, list) else [value])]

        for field, names in TEXT_SOURCES:
            text = first(names)
            put(field, held(str(text)) if text is not None else None)
        rating = numbers(val("XMP-xmp:Rating"))
        put("rating", int(rating[0]) if rating and rating[0] is not None else None)
        keywords = []
        for keyword in listed(val("XMP-dc:Subject")) + listed(val("IPTC:Keywords")):
            if keyword not in keywords:
                keywords.append(keyword)
        put("keywords", keywords or None)
        put("hierarchical_keywords", listed(val("XMP-lr:HierarchicalSubject")) or None)
        put("creator", listed(first(("XMP-dc:Creator", "IPTC:By-line"))) or None)
        if "datetime_original" in summary:
            put("datetime_source", "exif")
        if "lens" in summary:
            put("lens_source", "exif" if val("ExifIFD:LensModel") else "xmp")
        # The summary's megapixels are those of its width and height (which
        # are compared too): the other reader's composite is made of the
        # image data's size, which a file whose Exif was copied in from
        # another photograph (the JPEG XL fixtures) does not share. A size
        # below half a thousandth of a megapixel is left out, as rounded to 0.
        megapixels = numbers(val("Composite:Megapixels"))
        if "width" in summary and "height" in summary:
            megapixels = [summary["width"] * summary["height"] / 1e6]
        if megapixels and megapixels[0]:
            rounded = round(megapixels[0], 1 if megapixels[0] >= 1 else 3)
            put("megapixels", rounded or None)
        stamp = val("Composite:GPSDateTime")
        if isinstance(stamp, str) and stamp.endswith("Z"):
            put("gps.timestamp", stamp[0:4] + "-" + stamp[5:7] + "-" + stamp[8:10] + "T" + stamp[11:])

        values = {}
        for name, item in record.items():
            group = GROUPS.get(name.split(":")[0])
            if group is None or not isinstance(item, dict) or not isinstance(item.get("id"), int):
                continue
            if (group, item["id"]) in CONVERTED:
                continue
            values["%s:0x%04x" % (group, item["id"])] = item["val"]

        cells = [("" if cell == "-" else cell) for cell in row.split("\t")]
        facts[os.path.basename(record["SourceFile"])] = {"summary": summary, "values": values, "table": cells}
    return facts


def close(a, b):
    return abs(a - b) <= max(TOLERANCE, 1e-12 * max(abs(a), abs(b)))


def korbu_lines(korbu, files):
    result = subprocess.run([korbu, "--json", "-q"] + files, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit("korbu --json failed: " + result.stderr)
    return [json.loads(line) for line in result.stdout.splitlines()]


def korbu_table(korbu, files):
    command = [korbu, "--table", "-q"] + [word for tag in TABLE_TAGS for word in ("-t", tag)] + files
    result = subprocess.run(command, capture_output=True, text=True, check=False)
    if result.returncode != 0:
        sys.exit("korbu --table failed: " + result.stderr)
    rows = result.stdout.splitlines()
    # The path and the result code come before the tags' cells.
    return {os.path.basename(row.split("\t")[0]): row.split("\t")[2:] for row in rows[1:]}


def flat_summary(summary):
    """The summary's fields, those of its objects ("gps", "location") as
    OBJECT.FIELD."""
    flat = {}
    for name, value in summary.items():
        if isinstance(value, dict):
            flat.update({name + "." + field: inner for field, inner in value.items()})
        else:
            flat[name] = value
    return flat


def compare(korbu, files, facts):
    """The differences between korbu's output on `files` and `facts`."""
    problems = []
    compared = {"summary fields": 0, "values": 0, "table cells": 0}
    lines = korbu_lines(korbu, files)
    table = korbu_table(korbu, files)
    for line in lines:
        name = os.path.basename(line["path"])
        peer = facts.get(name)
        if peer is None:
            problems.append(name + ": no figures of the other reader")
            continue
        ours = flat_summary(line["summary"])
        for field in sorted(set(ours) | set(peer["summary"])):
            a, b = ours.get(field), peer["summary"].get(field)
            compared["summary fields"] += 1
            if isinstance(a, (int, float)) and isinstance(b, (int, float)):
                if not close(a, b):
                    problems.append("%s: summary %s is %r, the other reader says %r" % (name, field, a, b))
            elif a != b:
                problems.append("%s: summary %s is %r, the other reader says %r" % (name, field, a, b))
        for entry in line["entries"]:
            key = "%s:0x%04x" % (entry["directory"]["name"], entry["tag"])
            values = entry.get("values")
            if not isinstance(values, list) or key not in peer["values"]:
                continue
            if str(peer["values"][key]).startswith("(Binary data"):
                continue  # a list too long for the other reader to print
            theirs = numbers(peer["values"][key])
            compared["values"] += 1
            if theirs is None or len(theirs) != len(values):
                problems.append("%s: %s %s is %r, the other reader says %r"
                                % (name, key, entry["key"], values, peer["values"][key]))
                continue
            for a, b in zip(values, theirs):
                if (a is None) != (b is None) or (a is not None and not close(a, b)):
                    problems.append("%s: %s %s is %r, the other reader says %r"
                                    % (name, key, entry["key"], values, peer["values"][key]))
                    break
        cells = table.get(name)
        compared["table cells"] += len(TABLE_TAGS)
        if cells != peer["table"]:
            problems.append("%s: table cells %r, the other reader's %r" % (name, cells, peer["table"]))
    for what, count in compared.items():
        print("compared %d %s" % (count, what))
    if compared["values"] == 0 or compared["summary fields"] == 0:
        problems.append("nothing was compared")
    return problems


def report(problems):
    for problem in problems:
        # A value of 64 KiB says no more at its end than at its start.
        print(problem if len(problem) <= 400 else problem[:200] + " ... " + problem[-200:])
    print("%d differences" % len(problems))
    return 1 if problems else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    fixture = sub.add_parser("fixture")
    fixture.add_argument("--out", required=True)
    fixture.add_argument("--summary-of", action="append", default=[], metavar="FILE=OTHER",
                         help="take FILE's summary from OTHER, a file of the same metadata that the "
                              "other reader can read (it cannot unpack a JPEG XL 'brob' box)")
    fixture.add_argument("files", nargs="+")
    check = sub.add_parser("check")
    check.add_argument("--korbu", required=True)
    check.add_argument("--fixture", required=True)
    check.add_argument("files", nargs="+")
    live = sub.add_parser("live")
    live.add_argument("--korbu", required=True)
    live.add_argument("--builder", required=True)
    args = parser.parse_args()

    if args.command == "fixture":
        facts = peer_facts(photo_files(args.files))
        for pair in args.summary_of:
            name, other = pair.split("=", 1)
            facts[name]["summary"] = dict(facts[other]["summary"])
        version = subprocess.run(["exiftool", "-ver"], capture_output=True, text=True).stdout.strip()
        with open(args.out, "w", encoding="utf-8") as out:
            json.dump({"made_by": "exiftool " + version + " -n (tests/korbu/peer_compare.py fixture)",
                       "files": facts}, out, indent=1, sort_keys=True, ensure_ascii=False)
            out.write("\n")
        return 0
    if args.command == "check":
        with open(args.fixture, encoding="utf-8") as kept:
            facts = json.load(kept)["files"]
        return report(compare(args.korbu, photo_files(args.files), facts))
    if shutil.which("exiftool") is None:
        print("skipped: exiftool is not installed (Debian: libimage-exiftool-perl)")
        return SKIPPED
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([args.builder, folder], check=True)
        files = photo_files([folder])
        return report(compare(args.korbu, files, peer_facts(files)))


if __name__ == "__main__":
    sys.exit(main())
