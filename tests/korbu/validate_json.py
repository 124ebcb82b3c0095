#!/usr/bin/python3
"""Every line korbu --json writes is valid against its schema.

  validate_json.py --korbu KORBU --schema SCHEMA --builder BUILDER FOLDER...

Runs korbu --json (in English and in Japanese, with and without -t) on the
photographs of the folders, on the files BUILDER (korbu_peer_files) makes,
and on broken files made here (cut, not a photograph, empty, a name that is
not UTF-8), and validates each line with Debian's python3-jsonschema.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile

try:
    import jsonschema
except ImportError:
    sys.exit("validate_json: python3-jsonschema is missing (apt-get install python3-jsonschema)")


def broken_files(folder, sample):
    with open(sample, "rb") as photo:
        head = photo.read(20)
    paths = []
    for name, data in (("cut.jpg", head), ("text.jpg", b"not a photograph\n"), ("empty.jpg", b""),
                       (b"bad\xffname.jpg", open(sample, "rb").read())):
        path = os.path.join(os.fsencode(folder), name if isinstance(name, bytes) else name.encode())
        with open(path, "wb") as out:
            out.write(data)
        paths.append(path)
    return paths


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korbu", required=True)
    parser.add_argument("--schema", required=True)
    parser.add_argument("--builder", required=True)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()

    with open(args.schema, encoding="utf-8") as source:
        schema = json.load(source)
    jsonschema.Draft202012Validator.check_schema(schema)
    validator = jsonschema.Draft202012Validator(schema)

    with tempfile.TemporaryDirectory() as built:
        subprocess.run([args.builder, built], check=True)
        broken = os.path.join(built, "broken")
        os.mkdir(broken)
        samples = [os.path.join(f, n) for f in args.folders for n in sorted(os.listdir(f))
                   if n.endswith((".jpg", ".tiff"))]
        broken_files(broken, samples[0])
        runs = [
            ["--json", "-r"] + args.folders + [built],
            ["--json", "--lang", "ja", "-r"] + args.folders + [built],
            ["--json", "-t", "Make", "-t", "GPS:GPSLatitude", "-t", "gps.latitude", "-t", "exposure_time", "-r",
             built] + args.folders,
        ]
        lines = failed = 0
        for run in runs:
            result = subprocess.run([args.korbu, "-q"] + run, capture_output=True, check=False)
            if result.returncode not in (0, 1):
                sys.exit("korbu %s: exit status %d\n%s" % (" ".join(run), result.returncode,
                                                            result.stderr.decode(errors="replace")))
            for number, line in enumerate(result.stdout.splitlines(), 1):
                lines += 1
                obj = json.loads(line.decode("utf-8"))  # strict: korbu writes UTF-8 only
                errors = sorted(validator.iter_errors(obj), key=lambda e: list(e.path))
                for error in errors:
                    failed += 1
                    print("%s, line %d (%s): %s at %s" % (" ".join(run[:3]), number, obj.get("path"),
                                                          error.message[:300], "/".join(map(str, error.path))))
        # The broken files must have been among the lines, failed ones too.
        result = subprocess.run([args.korbu, "-q", "--json", "-r", broken], capture_output=True, check=False)
        codes = [json.loads(line)["result"]["code"] for line in result.stdout.splitlines()]
        for line in result.stdout.splitlines():
            lines += 1
            for error in validator.iter_errors(json.loads(line)):
                failed += 1
                print("broken files: %s" % error.message[:300])
        if result.returncode != 1 or sorted(c == 0 for c in codes) != [False, False, False, True]:
            print("broken files: expected three failed lines and one read, got codes %r" % codes)
            failed += 1
    print("%d lines validated, %d errors" % (lines, failed))
    return 1 if failed or lines == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
