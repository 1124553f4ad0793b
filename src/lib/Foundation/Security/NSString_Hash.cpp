/*
 * Cuts the UTF-8 bytes at their first NUL, then hashes them with the byte-array overload.
 */
#include "Foundation/Security/NSString_Hash.h"

#include "Foundation/Security/NSData_Hash.h"

QByteArray orvfSHAHash(const QString& string)
{
    QByteArray bytes = string.toUtf8();
    const qsizetype firstNul = bytes.indexOf('\0');
    if (firstNul >= 0)
        bytes.truncate(firstNul);
    return orvfSHAHash(bytes);
}
