"""The ctypes records and constants against the C header: every size and
offset the header asserts, and every numeric constant it defines, as the
package has them."""

import ctypes
import os
import re

import pytest

from conftest import BUILD_DIR, SOURCE_DIR
from vkbcore import _records

HEADER = os.path.join(SOURCE_DIR, "library", "include", "vkbcore.h")


def _header():
    with open(HEADER, encoding="utf-8") as source:
        return source.read()


def _assertions():
    """(record, field or None, bytes) of each layout assertion of the header."""
    text = _header()
    found = [(m.group(1), m.group(2), int(m.group(3))) for m in
             re.finditer(r"VKB_STATIC_ASSERT\(offsetof\((\w+), (\w+)\) == (\d+)", text)]
    found += [(m.group(1), None, int(m.group(2))) for m in
              re.finditer(r"VKB_STATIC_ASSERT\(sizeof\((\w+)\) == (\d+)", text)]
    return found


def _offset(record, field):
    """The offset of `field` in `record`, looking into nested records."""
    for name, kind in record._fields_:
        if name == field:
            return getattr(record, name).offset
    for name, kind in record._fields_:
        if isinstance(kind, type) and issubclass(kind, ctypes.Structure):
            try:
                return getattr(record, name).offset + _offset(kind, field)
            except KeyError:
                pass
    raise KeyError(field)


def test_the_header_asserts_every_record():
    records = {record for record, _, _ in _assertions()}
    assert records == {"InitializeRequest", "EnumerationRequest", "EntryRequest", "RawEntryRequest",
                       "ThumbnailRequest", "HtmlFormRequest", "CsvReportRequest", "HtmlReportRequest",
                       "OfficeReportRequest"}


@pytest.mark.parametrize("record,field,expected", _assertions(),
                         ids=lambda v: v if isinstance(v, str) else None)
def test_layout_is_the_headers(record, field, expected):
    mirrored = getattr(_records, record)
    if field is None:
        assert ctypes.sizeof(mirrored) == expected
    else:
        assert _offset(mirrored, field) == expected


def _defines():
    """Each `#define VKB_NAME number` of the header, as a number (continued
    lines joined)."""
    found = {}
    text = _header().replace("\\\n", " ")
    for m in re.finditer(r"^#define VKB_(\w+)\s+\(?(-?(?:0x[0-9A-Fa-f]+|\d+))u?\)?", text, re.M):
        found[m.group(1)] = int(m.group(2), 0)
    return found


def test_constants_are_the_headers():
    defines = _defines()
    # The pattern finds the header's constants, those on continued lines too.
    assert {"OK", "E_FAILED", "E_COMPANION", "CMD_WRITE_REPORT", "BYTE_ORDER_MM"} <= set(defines)
    mirrored = {name: value for name, value in vars(_records).items() if name.isupper() and isinstance(value, int)}
    assert mirrored == defines


def test_the_encoding_parameter_takes_its_bits():
    assert _records.encoding_parameter(_records.ENCODING_UTF8 | _records.ENCODING_NO_BOM) == 0x1010000
    assert _records.encoding_parameter(0xFFFF) == 0xFFF << 16


def test_the_package_table_is_the_one_the_build_makes():
    """The package in python/ carries the templates' slot sizes for pip; the
    build makes them from the language modules' sources."""
    name = "_form_sections.py"
    with open(os.path.join(SOURCE_DIR, "python", "vkbcore", name), encoding="utf-8") as kept, \
            open(os.path.join(BUILD_DIR, "python", "vkbcore", name), encoding="utf-8") as built:
        assert kept.read() == built.read(), (
            "python/vkbcore/%s is out of date: copy it from %s/python/vkbcore/" % (name, BUILD_DIR))
