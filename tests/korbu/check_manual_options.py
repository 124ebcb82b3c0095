#!/usr/bin/python3
"""The manual page heads a paragraph of its own for every option korbu --help
lists, and for no other.

  check_manual_options.py --korbu KORBU --manual docs/korbu.1

An option of the help is a line "  -x, --name ARG   text" (or "  --name");
one of the manual page is the tag line after a .TP of its OPTIONS section.
Each is known by its long name, as often as it appears (--csv - and
--csv DIR are two), so that an option the other text lacks shows, and so
does a tag that lost its .TP and runs into the paragraph above it.
"""

import argparse
import collections
import re
import subprocess
import sys

HELP_OPTION = re.compile(r"^  (?:-[A-Za-z], )?(--[a-z-]*)(?=[ \[=]|$)")
LONG_NAME = re.compile(r"(--[a-z-]*)")


def help_options(korbu):
    run = subprocess.run([korbu, "--help"], capture_output=True, text=True, check=False)
    if run.returncode != 0:
        sys.exit("check_manual_options: korbu --help ended with %d: %s" % (run.returncode, run.stderr))
    names = collections.Counter()
    for line in run.stdout.splitlines():
        match = HELP_OPTION.match(line)
        if match:
            names[match.group(1)] += 1
    return names


def manual_options(path):
    with open(path, encoding="utf-8") as manual:
        lines = manual.read().splitlines()
    names = collections.Counter()
    untagged = []
    section = None
    for number, line in enumerate(lines):
        if line.startswith(".SH "):
            section = line[4:].strip().strip('"')
            continue
        if section != "OPTIONS":
            continue
        # A font request naming an option that is not a .TP's tag is one
        # that lost its .TP: it is set as text of the paragraph above.
        request = line.split(" ", 1)
        tagged = number > 0 and lines[number - 1] == ".TP"
        if request[0] in (".B", ".BI", ".BR", ".IR") and len(request) > 1:
            if request[1].replace("\\-", "-").startswith("-") and not tagged:
                untagged.append("  %s:%d: %s has no .TP before it" % (path, number + 1, line))
        if tagged:
            match = LONG_NAME.search(line.replace("\\-", "-"))
            if match:
                names[match.group(1)] += 1
    return names, untagged


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korbu", required=True)
    parser.add_argument("--manual", required=True)
    args = parser.parse_args()

    in_help = help_options(args.korbu)
    in_manual, problems = manual_options(args.manual)
    if not in_help:
        sys.exit("check_manual_options: korbu --help lists no options")
    for name in sorted(in_help.keys() | in_manual.keys()):
        if in_help[name] != in_manual[name]:
            problems.append("  %s: %d in korbu --help, %d in %s" % (name, in_help[name], in_manual[name],
                                                                  args.manual))
    if problems:
        print("check_manual_options: the manual page does not head a paragraph for each option of the help:",
              file=sys.stderr)
        print("\n".join(problems), file=sys.stderr)
        return 1
    print("check_manual_options: %d options, each in the help and in the manual page"
          % sum(in_help.values()))
    return 0


if __name__ == "__main__":
    sys.exit(main())
