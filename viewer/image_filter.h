#pragma once

#include <QStringList>
#include <string>

// The open dialog's filter as pairs of label and patterns, "|" between them.
inline constexpr const char* kImageFileFilter =
    "Jpeg ﾌｧｲﾙ (*.jpg;*.jpeg)|*.jpg;*.jpeg|ﾀｸﾞ付きｲﾒ-ｼﾞ ﾌｧｲﾙ (*.Tif;*.Tiff)|*.Tif;*.Tiff|"
    "HEIF/AVIF/PNG/WebP/JPEG XL ﾌｧｲﾙ|*.heic;*.heif;*.hif;*.avif;*.png;*.webp;*.jxl|"
    "RAW ﾌｧｲﾙ|*.dng;*.cr2;*.cr3;*.nef;*.nrw;*.arw;*.orf;*.rw2;*.pef;*.srw|"
    "動画ﾌｧｲﾙ (*.mp4;*.mov;*.m4v;*.3gp)|*.mp4;*.mov;*.m4v;*.3gp||";

// The same filter as Qt's file dialog takes it: one "label (patterns)" per
// pair, patterns separated by blanks; the label's own pattern list is
// replaced by the pair's patterns. A pair without patterns is left out.
QStringList QtNameFilters(const std::string& filter);
