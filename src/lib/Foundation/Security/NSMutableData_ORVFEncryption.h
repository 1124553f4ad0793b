#pragma once
// Blowfish over a buffer in place, as stored account data is enciphered.
//
// Every whole 8-byte block is enciphered on its own (no chaining, no padding); the final
// partial block is left as it is, so data shorter than 8 bytes never changes. Each half of a
// block is read and written least significant byte first; stored data depends on this order.
// An empty key leaves the data unchanged. The key is the string's UTF-8 bytes up to its first NUL.

#include "Foundation/ORVFoundationExport.h"

#include <QByteArray>
#include <QString>

ORV_FOUNDATION_EXPORT void encryptDataWithBlowfishKey(QByteArray& data, const QString& key);
ORV_FOUNDATION_EXPORT void decyrptDataWithBlowfishKey(QByteArray& data, const QString& key);
