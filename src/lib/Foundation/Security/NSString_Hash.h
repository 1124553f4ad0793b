#pragma once
// The SHA-1 digest of a string's UTF-8 form.

#include "Foundation/ORVFoundationExport.h"

#include <QByteArray>
#include <QString>

// The 20-byte SHA-1 digest of the string's UTF-8 bytes up to its first NUL character.
ORV_FOUNDATION_EXPORT QByteArray orvfSHAHash(const QString& string);
