/*
 * vkbcore.h - the C interface of the vkbcore Exif metadata library.
 *
 * The library is driven through three functions. vkbInitialize names the
 * language module that supplies tag names, value texts and page templates;
 * vkbBegin runs one command on the library's default context; and
 * vkbGetFileVersion reports the version numbers of any file.
 *
 * A context is one caller's whole state: its language module, the entries
 * of the file it opened last and the enumeration over them, its thumbnail,
 * its installed template. Besides the default context a caller may make
 * contexts of its own (vkbContextCreate, vkbContextDestroy) and run the
 * same commands on them (vkbContextInitialize, vkbContextBegin), with the
 * same answers: a program that reads files on several threads gives each
 * thread a context.
 *
 * Which calls may overlap, from different threads:
 *   - calls on different contexts, any number at once: contexts share
 *     nothing that they change (contexts that load the same module file
 *     share one read-only copy of it);
 *   - vkbGetFileVersion, with any call, itself included;
 *   - vkbContextCreate, with any call.
 * Which must not:
 *   - two calls on the same context, vkbContextDestroy included: a context
 *     is used by one thread at a time (it may move between threads when the
 *     caller orders the calls);
 *   - vkbInitialize and vkbBegin with each other or themselves: they share
 *     the default context. They may overlap calls on other contexts.
 *
 * Texts inside records are UTF-8, NUL-terminated within their fields;
 * paths and module names are NUL-terminated UTF-16 (char16_t).
 *
 * Compiles as C11 and as C++.
 */
#ifndef VKBCORE_H
#define VKBCORE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#if defined(VKBCORE_BUILDING)
#define VKB_API __attribute__((visibility("default")))
#else
#define VKB_API
#endif

/* ---------------------------------------------------------------------------
 * Result codes. Negative values are failures.
 * ------------------------------------------------------------------------- */
#define VKB_OK 0           /* success */
#define VKB_LAST_ENTRY 100 /* NextEntry: the entry delivered is the last one */
#define VKB_E_FAILED                                                                         \
    (-1)                              /* missing or unwritable request, empty store, unknown \
                                         command or style, unreadable file or header, no     \
                                         version information, module already loaded */
#define VKB_E_THUMBNAIL_READ (-101)   /* Open: the thumbnail's bytes cannot be read */
#define VKB_E_BAD_TIFF_HEADER (-102)  /* Open: Exif segment found, TIFF header not valid */
#define VKB_E_NOT_EXIF (-103)         /* Open: neither an Exif segment nor a TIFF header */
#define VKB_E_NO_MEMORY (-104)        /* Open, LoadHtmlTemplate: out of memory; an eighth directory */
#define VKB_E_NO_MODULE (-106)        /* NextEntry: text mode without a language module */
#define VKB_E_MODULE (-107)           /* vkbInitialize: cannot load, nothing to unload, unload failed */
#define VKB_E_NO_THUMBNAIL (-108)     /* GetThumbnail: the open file has no thumbnail */
#define VKB_E_THUMBNAIL_MEMORY (-300) /* Open: out of memory while capturing the thumbnail */
#define VKB_E_COMPANION \
    (-400) /* WriteReport: companion folder or thumbnail copy failed, thumbnail name or source refused */
#define VKB_E_REPORT_FILE (-401)    /* WriteReport: the report file cannot be written */
#define VKB_E_TEMPLATE_FORM (-402)  /* a template part is not NUL-terminated; wrong form */
#define VKB_E_TEMPLATE_SIZES (-403) /* LoadHtmlTemplate: part sizes do not add up */
#define VKB_E_NO_TEMPLATE (-404)    /* template resource missing; no template installed */
#define VKB_E_LAYOUT (-405)         /* WriteReport: layoutCount out of range */
#define VKB_E_PLACEHOLDERS (-406)   /* LoadHtmlTemplate: placeholders do not match */

/* ---------------------------------------------------------------------------
 * Command word of vkbBegin: bits 0-7 command, bits 8-15 options (for
 * WriteReport the report style), bits 16-27 the report's encoding parameter.
 * ------------------------------------------------------------------------- */
#define VKB_CMD_CLEAR 0u
#define VKB_CMD_OPEN 1u
#define VKB_CMD_BEGIN_ENUMERATION 2u
#define VKB_CMD_NEXT_ENTRY 3u
#define VKB_CMD_GET_THUMBNAIL 4u
#define VKB_CMD_FILE_CHECKSUM 5u
#define VKB_CMD_LOAD_HTML_TEMPLATE 6u
#define VKB_CMD_WRITE_REPORT 7u

/* Clear */
#define VKB_FREE_THUMBNAIL 0x100u
#define VKB_FREE_ENTRIES 0x200u
/* Open */
#define VKB_CAPTURE_THUMBNAIL 0x100u
#define VKB_NO_UNITS 0x200u
/* Open: the metadata beyond the Exif directories (XMP, IPTC, the ICC
 * profile, maker notes, QuickTime) joins the entries: Open counts them,
 * the enumeration hands them out after the Exif directories, and a file
 * that has them but no Exif opens. Without it Open and the enumeration see
 * the Exif directories alone; vkbContextRecord has the others either way. */
#define VKB_OPEN_ALL_METADATA 0x400u
/* Open of a path: the XMP sidecar beside the file is read after the file's
 * own metadata, as editors leave it for files they do not write into:
 * NAME.EXT.xmp, else NAME.xmp (each also as .XMP), the first that is a
 * regular file, at most 16 MiB. Its properties join the XMP directory where
 * the metadata is read (VKB_OPEN_ALL_METADATA, or a context's record), and
 * the record names it ("xmp_sidecar"). An Open of bytes in memory has none. */
#define VKB_OPEN_XMP_SIDECAR 0x800u
/* BeginEnumeration */
#define VKB_BACKWARD 0x100u
/* NextEntry */
#define VKB_RAW_MODE 0x100u
/* WriteReport: report style in bits 8-15 */
#define VKB_STYLE_CSV 0x000u
#define VKB_STYLE_HTML 0x100u
#define VKB_STYLE_OFFICE 0x200u
/* WriteReport: encoding parameter in bits 16-27. Its low 8 bits are the
 * encoding; the value 1 in its bits 8-11 suppresses the byte order mark. */
#define VKB_ENCODING_ANSI 0x0u
#define VKB_ENCODING_UTF8 0x1u
#define VKB_ENCODING_UTF16BE 0x2u
#define VKB_ENCODING_UTF16LE 0x3u
#define VKB_ENCODING_HEX 0x6u
#define VKB_ENCODING_NO_BOM 0x100u
#define VKB_ENCODING_PARAMETER(p) ((uint32_t)((p)&0xFFFu) << 16)

/* Directory kinds of an entry. */
#define VKB_KIND_TIFF 0u
#define VKB_KIND_THUMBNAIL 1u
#define VKB_KIND_EXIF 0x8769u
#define VKB_KIND_GPS 0x8825u
#define VKB_KIND_INTEROPERABILITY 0xA005u
/* Directories beyond Exif, enumerated with VKB_OPEN_ALL_METADATA. */
#define VKB_KIND_XMP 0x02BCu           /* XMP properties */
#define VKB_KIND_IPTC 0x83BBu          /* IPTC IIM datasets */
#define VKB_KIND_ICC_PROFILE 0x8773u   /* the ICC colour profile */
#define VKB_KIND_MAKER_NOTE 0x927Cu    /* the camera maker's own directory */
#define VKB_KIND_QUICKTIME 0x6D6F6F76u /* a video's boxes ('moov') */
/* A maker note's sub-directory, by the note's tag that points to it. */
#define VKB_KIND_MAKER_NOTE_EQUIPMENT 0x2010u /* the Olympus Equipment directory */
/* The image directories of IFD0's SubIFDs (a raw file's full image). */
#define VKB_KIND_SUB_IMAGES 0x014Au
/* A HEIF file's rotation and mirroring of its primary image ('ipco'). */
#define VKB_KIND_HEIF_PROPERTIES 0x6970636Fu

/* Thumbnail kinds: 1 is a rebuilt uncompressed TIFF file; any other value
 * is the compressed stream as stored (6 for JPEG). */
#define VKB_THUMBNAIL_TIFF 1u
#define VKB_THUMBNAIL_JPEG 6u

/* Byte order marks. */
#define VKB_BYTE_ORDER_II 0x4949u
#define VKB_BYTE_ORDER_MM 0x4D4Du

/* ---------------------------------------------------------------------------
 * Request records.
 * ------------------------------------------------------------------------- */

/* vkbInitialize: module name or path; an empty or null name unloads. */
typedef struct InitializeRequest {
    const char16_t* name;
} InitializeRequest;

/* BeginEnumeration: the sizes of the caller's buffers for NextEntry. */
typedef struct EnumerationRequest {
    int32_t nameLimit;  /* name buffer, capped at 512 */
    int32_t valueLimit; /* value buffer, capped at 65536 */
    int32_t rawLimit;   /* raw value area, capped at 65536 */
} EnumerationRequest;

/* NextEntry in text mode. */
typedef struct EntryRequest {
    uint32_t kind;   /* out: directory kind */
    uint16_t tag;    /* out: tag number */
    uint16_t unused; /* not written */
    char* name;      /* in: buffer of nameLimit bytes, receives the display name */
    char* value;     /* in: buffer of valueLimit bytes, receives the value text */
} EntryRequest;

/* NextEntry in raw mode: 12 bytes, then rawLimit bytes of value area.
 * Tag, type and count are in the file's byte order. */
typedef struct RawEntryRequest {
    uint16_t byteOrder; /* 0x4949 or 0x4D4D */
    uint16_t rawTag;
    uint16_t rawType;
    uint16_t unused; /* not written */
    uint32_t rawCount;
    /* the value area, rawLimit bytes, follows at offset 12 */
} RawEntryRequest;

/* The value area of a RawEntryRequest: the value bytes as stored. */
#define VKB_RAW_VALUE_OFFSET 12
#define VKB_RAW_VALUE(request) ((uint8_t*)(request) + VKB_RAW_VALUE_OFFSET)

/* GetThumbnail: ask with size 0, then again with the size and a buffer. */
typedef struct ThumbnailRequest {
    uint32_t kind;   /* out: 1 rebuilt TIFF, otherwise the stored stream (6 JPEG) */
    int32_t size;    /* in: the buffer's size; out: the thumbnail's size */
    uint8_t* buffer; /* in: the caller's buffer */
} ThumbnailRequest;

/* LoadHtmlTemplate: an HTML_FORM resource of the module, cut into slots. */
#define VKB_TEMPLATE_SLOTS 11
typedef struct HtmlFormRequest {
    uint32_t resourceId; /* only the low 16 bits are used */
    int32_t totalSize;
    int32_t partSizes[VKB_TEMPLATE_SLOTS];
} HtmlFormRequest;

/* WriteReport, style 0: CSV. */
typedef struct CsvReportRequest {
    char folder[260];
    char fileName[260];
    char kindNames[5][128]; /* Tiff, Exif, GPS, Interoperability, Thumbnail */
    int32_t headerCount;    /* 0 to 16 */
    char headerLabels[16][512];
    char headerValues[16][512];
} CsvReportRequest;

/* WriteReport, style 1: HTML. */
typedef struct HtmlReportRequest {
    char folder[260];
    char fileName[260];
    int32_t layout[25];  /* page part codes */
    int32_t layoutCount; /* 1 to 25 */
    char title[512];
    int32_t propertyCount; /* 0 to 24 */
    char propertyNames[24][128];
    char propertyValues[24][512];
    char header1[256];
    char header2[128];
    char thumbnailSource[260]; /* image to copy next to the page; empty = none */
    char thumbnailName[260];   /* file name of the copy; empty = none */
    int32_t thumbnailWidth;
    int32_t thumbnailHeight;
    char columnHeadings[4][128];
    char kindNames[5][128];
    char upperLines[10][512];
    char lowerLines[10][512];
    char footer[256];
} HtmlReportRequest;

/* WriteReport, style 2: office HTML, the HTML layout and two property tables. */
typedef struct OfficeReportRequest {
    HtmlReportRequest html;
    int32_t documentPropertyCount; /* 0 to 24 */
    char documentPropertyNames[24][128];
    char documentPropertyValues[24][512];
    int32_t customPropertyCount; /* 0 to 24 */
    char customPropertyNames[24][128];
    char customPropertyTypes[24][128];
    char customPropertyValues[24][512];
} OfficeReportRequest;

/* ---------------------------------------------------------------------------
 * Exports.
 * ------------------------------------------------------------------------- */

/* Loads the language module named by the request ("vkb4enu.dll",
 * "vkb4jpn.dll" or a path), or unloads it when the name is empty.
 * 0, -1 (null request, a module already loaded) or -107. */
VKB_API int32_t vkbInitialize(const InitializeRequest* request);

/* Runs one command; see the command constants above. */
VKB_API int32_t vkbBegin(uint32_t command, void* request);

/* The four numbers of a file's version; any output may be null.
 * 0, or -1 with the outputs untouched. */
VKB_API int32_t vkbGetFileVersion(const char16_t* path, int32_t* major, int32_t* minor, int32_t* build,
                                  int32_t* revision);

/* ---------------------------------------------------------------------------
 * Contexts: state of the caller's own, one per thread or task.
 * ------------------------------------------------------------------------- */
typedef struct VkbContext VkbContext;

/* A new, empty context: no module, no entries, no template. NULL when out
 * of memory. */
VKB_API VkbContext* vkbContextCreate(void);

/* Frees the context and all it holds (its entries, thumbnail, template and
 * its hold on the module). NULL is ignored. */
VKB_API void vkbContextDestroy(VkbContext* context);

/* vkbInitialize on this context alone; -1 for a NULL context. */
VKB_API int32_t vkbContextInitialize(VkbContext* context, const InitializeRequest* request);

/* vkbBegin on this context alone, every command with the same records and
 * result codes; -1 for a NULL context. */
VKB_API int32_t vkbContextBegin(VkbContext* context, uint32_t command, void* request);

/* ---------------------------------------------------------------------------
 * Files in memory, and the record of a file.
 * ------------------------------------------------------------------------- */

/* Opens a file held in memory, exactly as VKB_CMD_OPEN opens a path: the
 * same options (VKB_CAPTURE_THUMBNAIL, VKB_NO_UNITS), result codes, entries
 * and thumbnail. The bytes are read during the call only: the caller may
 * free or change them as soon as it returns. -1 for a NULL context, or for
 * NULL data with a size that is not 0. */
VKB_API int32_t vkbContextOpenMemory(VkbContext* context, const void* data, uint64_t size, uint32_t options);

/* What vkbContextRecord puts into the object, bits that combine. The
 * "result" member is always there.
 *   SUMMARY    "summary": the facts people search by (docs/json.md)
 *   ENTRIES    "entries": every entry with its key, name, type, count,
 *              value text and decoded values
 *   RAW        with ENTRIES: each entry's "raw" bytes too
 *   CONTAINER  "container" (what kind of file it is) and "byte_order"
 *   PATH       "path" (and "path_hex"), for an Open of a path
 * VKB_RECORD_ALL is what `korbu --json` writes; so is a parts of 0. */
#define VKB_RECORD_SUMMARY 0x01u
#define VKB_RECORD_ENTRIES 0x02u
#define VKB_RECORD_RAW 0x04u
#define VKB_RECORD_CONTAINER 0x08u
#define VKB_RECORD_PATH 0x10u
#define VKB_RECORD_ALL 0x1Fu

/* The record of the last Open on this context (VKB_CMD_OPEN or
 * vkbContextOpenMemory), successful or not, as one JSON object in UTF-8
 * without a line break: what `korbu --json` writes for that file. The record
 * of a failed Open holds its result with a message, and the container when
 * one was recognised. Names and value texts are the loaded module's; without
 * a module the entries have neither.
 * Returns the record's length in bytes, without a terminator. When that is
 * more than `capacity`, nothing is written and the caller asks again with a
 * larger buffer; otherwise the record is written to `buffer`, followed by a
 * NUL when there is room for it. A NULL buffer asks for the length alone.
 * Negative for misuse: -1 for a NULL context, or when nothing has been
 * opened on the context since it was made. */
VKB_API int64_t vkbContextRecord(VkbContext* context, uint32_t parts, char* buffer, uint64_t capacity);

#ifdef __cplusplus
} /* extern "C" */
#endif

/* ---------------------------------------------------------------------------
 * Layouts are fixed: other programs build these records byte by byte.
 * ------------------------------------------------------------------------- */
#ifdef __cplusplus
#define VKB_STATIC_ASSERT static_assert
#else
#define VKB_STATIC_ASSERT _Static_assert
#endif

VKB_STATIC_ASSERT(sizeof(InitializeRequest) == 8, "InitializeRequest");
VKB_STATIC_ASSERT(offsetof(EnumerationRequest, nameLimit) == 0, "EnumerationRequest");
VKB_STATIC_ASSERT(offsetof(EnumerationRequest, valueLimit) == 4, "EnumerationRequest");
VKB_STATIC_ASSERT(offsetof(EnumerationRequest, rawLimit) == 8, "EnumerationRequest");
VKB_STATIC_ASSERT(sizeof(EnumerationRequest) == 12, "EnumerationRequest");
VKB_STATIC_ASSERT(offsetof(EntryRequest, kind) == 0, "EntryRequest");
VKB_STATIC_ASSERT(offsetof(EntryRequest, tag) == 4, "EntryRequest");
VKB_STATIC_ASSERT(offsetof(EntryRequest, unused) == 6, "EntryRequest");
VKB_STATIC_ASSERT(offsetof(EntryRequest, name) == 8, "EntryRequest");
VKB_STATIC_ASSERT(offsetof(EntryRequest, value) == 16, "EntryRequest");
VKB_STATIC_ASSERT(sizeof(EntryRequest) == 24, "EntryRequest");
VKB_STATIC_ASSERT(offsetof(RawEntryRequest, byteOrder) == 0, "RawEntryRequest");
VKB_STATIC_ASSERT(offsetof(RawEntryRequest, rawTag) == 2, "RawEntryRequest");
VKB_STATIC_ASSERT(offsetof(RawEntryRequest, rawType) == 4, "RawEntryRequest");
VKB_STATIC_ASSERT(offsetof(RawEntryRequest, unused) == 6, "RawEntryRequest");
VKB_STATIC_ASSERT(offsetof(RawEntryRequest, rawCount) == 8, "RawEntryRequest");
VKB_STATIC_ASSERT(sizeof(RawEntryRequest) == 12, "RawEntryRequest");
VKB_STATIC_ASSERT(offsetof(ThumbnailRequest, kind) == 0, "ThumbnailRequest");
VKB_STATIC_ASSERT(offsetof(ThumbnailRequest, size) == 4, "ThumbnailRequest");
VKB_STATIC_ASSERT(offsetof(ThumbnailRequest, buffer) == 8, "ThumbnailRequest");
VKB_STATIC_ASSERT(sizeof(ThumbnailRequest) == 16, "ThumbnailRequest");
VKB_STATIC_ASSERT(offsetof(HtmlFormRequest, resourceId) == 0, "HtmlFormRequest");
VKB_STATIC_ASSERT(offsetof(HtmlFormRequest, totalSize) == 4, "HtmlFormRequest");
VKB_STATIC_ASSERT(offsetof(HtmlFormRequest, partSizes) == 8, "HtmlFormRequest");
VKB_STATIC_ASSERT(sizeof(HtmlFormRequest) == 52, "HtmlFormRequest");
VKB_STATIC_ASSERT(offsetof(CsvReportRequest, folder) == 0, "CsvReportRequest");
VKB_STATIC_ASSERT(offsetof(CsvReportRequest, fileName) == 260, "CsvReportRequest");
VKB_STATIC_ASSERT(offsetof(CsvReportRequest, kindNames) == 520, "CsvReportRequest");
VKB_STATIC_ASSERT(offsetof(CsvReportRequest, headerCount) == 1160, "CsvReportRequest");
VKB_STATIC_ASSERT(offsetof(CsvReportRequest, headerLabels) == 1164, "CsvReportRequest");
VKB_STATIC_ASSERT(offsetof(CsvReportRequest, headerValues) == 9356, "CsvReportRequest");
VKB_STATIC_ASSERT(sizeof(CsvReportRequest) == 17548, "CsvReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, folder) == 0, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, fileName) == 260, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, layout) == 520, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, layoutCount) == 620, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, title) == 624, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, propertyCount) == 1136, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, propertyNames) == 1140, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, propertyValues) == 4212, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, header1) == 16500, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, header2) == 16756, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, thumbnailSource) == 16884, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, thumbnailName) == 17144, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, thumbnailWidth) == 17404, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, thumbnailHeight) == 17408, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, columnHeadings) == 17412, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, kindNames) == 17924, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, upperLines) == 18564, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, lowerLines) == 23684, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(HtmlReportRequest, footer) == 28804, "HtmlReportRequest");
VKB_STATIC_ASSERT(sizeof(HtmlReportRequest) == 29060, "HtmlReportRequest");
VKB_STATIC_ASSERT(offsetof(OfficeReportRequest, documentPropertyCount) == 29060, "OfficeReportRequest");
VKB_STATIC_ASSERT(offsetof(OfficeReportRequest, documentPropertyNames) == 29064, "OfficeReportRequest");
VKB_STATIC_ASSERT(offsetof(OfficeReportRequest, documentPropertyValues) == 32136, "OfficeReportRequest");
VKB_STATIC_ASSERT(offsetof(OfficeReportRequest, customPropertyCount) == 44424, "OfficeReportRequest");
VKB_STATIC_ASSERT(offsetof(OfficeReportRequest, customPropertyNames) == 44428, "OfficeReportRequest");
VKB_STATIC_ASSERT(offsetof(OfficeReportRequest, customPropertyTypes) == 47500, "OfficeReportRequest");
VKB_STATIC_ASSERT(offsetof(OfficeReportRequest, customPropertyValues) == 50572, "OfficeReportRequest");
VKB_STATIC_ASSERT(sizeof(OfficeReportRequest) == 62860, "OfficeReportRequest");

#undef VKB_STATIC_ASSERT

#endif /* VKBCORE_H */
