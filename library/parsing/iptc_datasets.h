#pragma once

// The datasets of IPTC IIM's envelope (1) and application (2) records
// that photographs carry, by the IIM standard's public documentation: the
// English name that is each one's key, and how its bytes are read.

#include <cstdint>
#include <string_view>

namespace vkb {

enum class IptcForm : uint8_t {
    kText,     // characters of the record's coded character set
    kNumber,   // a binary unsigned integer, big-endian, of the dataset's size
    kBinary,   // bytes with no text (a preview, a rasterised caption)
    kCharset,  // 1:90, the ISO 2022 escape sequence of the character set
};

struct IptcDataset {
    uint8_t record;
    uint8_t dataset;
    std::string_view key;
    IptcForm form = IptcForm::kText;
};

inline constexpr IptcDataset kIptcDatasets[] = {
    {1, 0, "EnvelopeRecordVersion", IptcForm::kNumber},
    {1, 5, "Destination"},
    {1, 20, "FileFormat", IptcForm::kNumber},
    {1, 22, "FileVersion", IptcForm::kNumber},
    {1, 30, "ServiceIdentifier"},
    {1, 40, "EnvelopeNumber"},
    {1, 50, "ProductID"},
    {1, 60, "EnvelopePriority"},
    {1, 70, "DateSent"},
    {1, 80, "TimeSent"},
    {1, 90, "CodedCharacterSet", IptcForm::kCharset},
    {1, 100, "UniqueObjectName"},
    {1, 120, "ARMIdentifier", IptcForm::kNumber},
    {1, 122, "ARMVersion", IptcForm::kNumber},
    {2, 0, "ApplicationRecordVersion", IptcForm::kNumber},
    {2, 3, "ObjectTypeReference"},
    {2, 4, "ObjectAttributeReference"},
    {2, 5, "ObjectName"},
    {2, 7, "EditStatus"},
    {2, 8, "EditorialUpdate"},
    {2, 10, "Urgency"},
    {2, 12, "SubjectReference"},
    {2, 15, "Category"},
    {2, 20, "SupplementalCategories"},
    {2, 22, "FixtureIdentifier"},
    {2, 25, "Keywords"},
    {2, 26, "ContentLocationCode"},
    {2, 27, "ContentLocationName"},
    {2, 30, "ReleaseDate"},
    {2, 35, "ReleaseTime"},
    {2, 37, "ExpirationDate"},
    {2, 38, "ExpirationTime"},
    {2, 40, "SpecialInstructions"},
    {2, 42, "ActionAdvised"},
    {2, 45, "ReferenceService"},
    {2, 47, "ReferenceDate"},
    {2, 50, "ReferenceNumber"},
    {2, 55, "DateCreated"},
    {2, 60, "TimeCreated"},
    {2, 62, "DigitalCreationDate"},
    {2, 63, "DigitalCreationTime"},
    {2, 65, "OriginatingProgram"},
    {2, 70, "ProgramVersion"},
    {2, 75, "ObjectCycle"},
    {2, 80, "By-line"},
    {2, 85, "By-lineTitle"},
    {2, 90, "City"},
    {2, 92, "Sub-location"},
    {2, 95, "Province-State"},
    {2, 100, "Country-PrimaryLocationCode"},
    {2, 101, "Country-PrimaryLocationName"},
    {2, 103, "OriginalTransmissionReference"},
    {2, 105, "Headline"},
    {2, 110, "Credit"},
    {2, 115, "Source"},
    {2, 116, "CopyrightNotice"},
    {2, 118, "Contact"},
    {2, 120, "Caption-Abstract"},
    {2, 121, "LocalCaption"},
    {2, 122, "Writer-Editor"},
    {2, 125, "RasterizedCaption", IptcForm::kBinary},
    {2, 130, "ImageType"},
    {2, 131, "ImageOrientation"},
    {2, 135, "LanguageIdentifier"},
    {2, 150, "AudioType"},
    {2, 151, "AudioSamplingRate"},
    {2, 152, "AudioSamplingResolution"},
    {2, 153, "AudioDuration"},
    {2, 154, "AudioOutcue"},
    {2, 200, "ObjectPreviewFileFormat", IptcForm::kNumber},
    {2, 201, "ObjectPreviewFileVersion", IptcForm::kNumber},
    {2, 202, "ObjectPreviewData", IptcForm::kBinary},
};

// The dataset `record`:`dataset`, or null for one the table does not know.
constexpr const IptcDataset* FindIptcDataset(uint8_t record, uint8_t dataset) {
    for (const IptcDataset& known : kIptcDatasets)
        if (known.record == record && known.dataset == dataset) return &known;
    return nullptr;
}

}  // namespace vkb
