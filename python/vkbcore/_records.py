"""The records and constants of vkbcore.h, mirrored with ctypes.

The byte layouts are fixed: other programs build these records byte by
byte, and the library reads them at these offsets. The tests compare every
size and offset below with the static assertions of the header.
"""

import ctypes

# Result codes. Negative values are failures.
OK = 0
LAST_ENTRY = 100
E_FAILED = -1
E_THUMBNAIL_READ = -101
E_BAD_TIFF_HEADER = -102
E_NOT_EXIF = -103
E_NO_MEMORY = -104
E_NO_MODULE = -106
E_MODULE = -107
E_NO_THUMBNAIL = -108
E_THUMBNAIL_MEMORY = -300
E_COMPANION = -400
E_REPORT_FILE = -401
E_TEMPLATE_FORM = -402
E_TEMPLATE_SIZES = -403
E_NO_TEMPLATE = -404
E_LAYOUT = -405
E_PLACEHOLDERS = -406

# Command word: bits 0-7 command, bits 8-15 options, bits 16-27 the
# report's encoding parameter.
CMD_CLEAR = 0
CMD_OPEN = 1
CMD_BEGIN_ENUMERATION = 2
CMD_NEXT_ENTRY = 3
CMD_GET_THUMBNAIL = 4
CMD_FILE_CHECKSUM = 5
CMD_LOAD_HTML_TEMPLATE = 6
CMD_WRITE_REPORT = 7

FREE_THUMBNAIL = 0x100
FREE_ENTRIES = 0x200
CAPTURE_THUMBNAIL = 0x100
NO_UNITS = 0x200
OPEN_ALL_METADATA = 0x400
OPEN_XMP_SIDECAR = 0x800
BACKWARD = 0x100
RAW_MODE = 0x100
STYLE_CSV = 0x000
STYLE_HTML = 0x100
STYLE_OFFICE = 0x200
ENCODING_ANSI = 0x0
ENCODING_UTF8 = 0x1
ENCODING_UTF16BE = 0x2
ENCODING_UTF16LE = 0x3
ENCODING_HEX = 0x6
ENCODING_NO_BOM = 0x100


def encoding_parameter(parameter: int) -> int:
    """The encoding parameter's place in the command word."""
    return (parameter & 0xFFF) << 16


# Directory kinds.
KIND_TIFF = 0
KIND_THUMBNAIL = 1
KIND_EXIF = 0x8769
KIND_GPS = 0x8825
KIND_INTEROPERABILITY = 0xA005
KIND_XMP = 0x02BC
KIND_IPTC = 0x83BB
KIND_ICC_PROFILE = 0x8773
KIND_MAKER_NOTE = 0x927C
KIND_QUICKTIME = 0x6D6F6F76
KIND_MAKER_NOTE_EQUIPMENT = 0x2010
KIND_SUB_IMAGES = 0x014A
KIND_HEIF_PROPERTIES = 0x6970636F

THUMBNAIL_TIFF = 1
THUMBNAIL_JPEG = 6

BYTE_ORDER_II = 0x4949
BYTE_ORDER_MM = 0x4D4D

RAW_VALUE_OFFSET = 12
TEMPLATE_SLOTS = 11

# The members vkbContextRecord puts into a file's record.
RECORD_SUMMARY = 0x01
RECORD_ENTRIES = 0x02
RECORD_RAW = 0x04
RECORD_CONTAINER = 0x08
RECORD_PATH = 0x10
RECORD_ALL = 0x1F

_c16p = ctypes.c_void_p  # const char16_t*: a buffer of UTF-16 code units
_char = ctypes.c_char
_i32 = ctypes.c_int32
_u32 = ctypes.c_uint32
_u16 = ctypes.c_uint16


class InitializeRequest(ctypes.Structure):
    _fields_ = [("name", _c16p)]


class EnumerationRequest(ctypes.Structure):
    _fields_ = [("nameLimit", _i32), ("valueLimit", _i32), ("rawLimit", _i32)]


class EntryRequest(ctypes.Structure):
    _fields_ = [("kind", _u32), ("tag", _u16), ("unused", _u16),
                ("name", ctypes.c_void_p), ("value", ctypes.c_void_p)]


class RawEntryRequest(ctypes.Structure):
    # The value area, rawLimit bytes, follows at RAW_VALUE_OFFSET.
    _fields_ = [("byteOrder", _u16), ("rawTag", _u16), ("rawType", _u16), ("unused", _u16),
                ("rawCount", _u32)]


class ThumbnailRequest(ctypes.Structure):
    _fields_ = [("kind", _u32), ("size", _i32), ("buffer", ctypes.c_void_p)]


class HtmlFormRequest(ctypes.Structure):
    _fields_ = [("resourceId", _u32), ("totalSize", _i32), ("partSizes", _i32 * TEMPLATE_SLOTS)]


class CsvReportRequest(ctypes.Structure):
    _fields_ = [("folder", _char * 260), ("fileName", _char * 260), ("kindNames", (_char * 128) * 5),
                ("headerCount", _i32), ("headerLabels", (_char * 512) * 16),
                ("headerValues", (_char * 512) * 16)]


class HtmlReportRequest(ctypes.Structure):
    _fields_ = [("folder", _char * 260), ("fileName", _char * 260), ("layout", _i32 * 25),
                ("layoutCount", _i32), ("title", _char * 512), ("propertyCount", _i32),
                ("propertyNames", (_char * 128) * 24), ("propertyValues", (_char * 512) * 24),
                ("header1", _char * 256), ("header2", _char * 128), ("thumbnailSource", _char * 260),
                ("thumbnailName", _char * 260), ("thumbnailWidth", _i32), ("thumbnailHeight", _i32),
                ("columnHeadings", (_char * 128) * 4), ("kindNames", (_char * 128) * 5),
                ("upperLines", (_char * 512) * 10), ("lowerLines", (_char * 512) * 10),
                ("footer", _char * 256)]


class OfficeReportRequest(ctypes.Structure):
    _fields_ = [("html", HtmlReportRequest), ("documentPropertyCount", _i32),
                ("documentPropertyNames", (_char * 128) * 24),
                ("documentPropertyValues", (_char * 512) * 24), ("customPropertyCount", _i32),
                ("customPropertyNames", (_char * 128) * 24),
                ("customPropertyTypes", (_char * 128) * 24),
                ("customPropertyValues", (_char * 512) * 24)]
