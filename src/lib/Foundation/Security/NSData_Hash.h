#pragma once
// Digests of byte buffers, returned as raw bytes (not hexadecimal text).

#include "Foundation/ORVFoundationExport.h"

#include <QByteArray>

// The 20-byte SHA-1 digest of the bytes.
ORV_FOUNDATION_EXPORT QByteArray orvfSHAHash(const QByteArray& data);

// The 16-byte MD5 digest of the bytes (for identifiers and checksums only, never for secrets).
ORV_FOUNDATION_EXPORT QByteArray orvfMD5Hash(const QByteArray& data);
