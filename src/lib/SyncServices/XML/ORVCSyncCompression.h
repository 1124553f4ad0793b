#pragma once
// zlib for record documents: gzip on writing, gzip or zlib (recognised from the header) on
// reading, with a cap on the inflated size.

#include "SyncServices/ORVSyncServicesExport.h"

#include <QByteArray>

#include <optional>

namespace ORVCSyncCompression {
// Inflating one record stops past this many bytes of XML.
inline constexpr qsizetype MaximumInflatedSize = 64 * 1024 * 1024;

enum class InflateResult {
    Inflated,
    NotCompressed,
    TooLarge
};

// The bytes as a gzip stream at zlib's default level; null on a zlib failure.
ORV_SYNC_SERVICES_TESTS_EXPORT QByteArray gzipCompress(const QByteArray& bytes);
// Inflates a gzip or zlib stream into `output`; NotCompressed when the bytes are not one
// complete stream (the caller then reads them as they are), TooLarge past `maximumSize`.
ORV_SYNC_SERVICES_TESTS_EXPORT InflateResult inflate(const QByteArray& bytes, QByteArray* output,
                                                     qsizetype maximumSize = MaximumInflatedSize);
} // namespace ORVCSyncCompression
