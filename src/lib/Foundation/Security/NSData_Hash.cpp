#include "Foundation/Security/NSData_Hash.h"

#include <QCryptographicHash>

QByteArray orvfSHAHash(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha1);
}

QByteArray orvfMD5Hash(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}
