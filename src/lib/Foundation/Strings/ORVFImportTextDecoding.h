#pragma once
// Decoding the bytes of a text file handed to the program for import (CSV and the like).
//
// Banks' files come in UTF-8, in a Unicode form with a byte-order mark, or in Windows-1252; never
// in Mac OS Roman on this platform. So a byte-order mark decides first (UTF-8, UTF-16 and UTF-32,
// either byte order; the mark is dropped), then bytes that are valid UTF-8 are read as UTF-8,
// and anything else as Windows-1252 (the five bytes that encoding leaves undefined keep their
// Latin-1 value), which accepts every byte. Decoding therefore always yields a text, except for
// a marked text that is not valid in the encoding its mark names.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFStringEncoding.h"

#include <QByteArray>
#include <QString>

#include <optional>

inline constexpr ORVFStringEncoding ORVFUTF16BigEndianStringEncoding = 0x90000100;
inline constexpr ORVFStringEncoding ORVFUTF16LittleEndianStringEncoding = 0x94000100;
inline constexpr ORVFStringEncoding ORVFUTF32BigEndianStringEncoding = 0x98000100;
inline constexpr ORVFStringEncoding ORVFUTF32LittleEndianStringEncoding = 0x9c000100;

// The text of the file's bytes; `usedEncoding` (when given) receives the encoding read.
ORV_FOUNDATION_EXPORT std::optional<QString> orvfStringWithImportFileData(const QByteArray& data,
                                                                          ORVFStringEncoding* usedEncoding = nullptr);
