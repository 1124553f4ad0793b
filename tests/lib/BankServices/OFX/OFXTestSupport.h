#pragma once
// Shared by the OFX tests: the real bank files (read in place from the folder the build names)
// and small readers of expected values.

#include "BankServices/OFX/ORVCOFXServiceResponse.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace ofxtest {

inline QString samplePath(const QString& name)
{
    return QStringLiteral(ORV_OFX_TESTDATA_DIR "/") + name;
}

inline QByteArray readSample(const QString& name)
{
    QFile file(samplePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly))
        << "The OFX sample " << name.toStdString() << " cannot be read from " << ORV_OFX_TESTDATA_DIR;
    return file.readAll();
}

// "2013-05-25T06:00:00.000Z" as the instant.
inline orv::Date utc(const char* isoText)
{
    const QDateTime dateTime = QDateTime::fromString(QString::fromLatin1(isoText), Qt::ISODateWithMs);
    EXPECT_TRUE(dateTime.isValid()) << isoText;
    return orv::Date::fromQDateTime(dateTime);
}

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Normalises and parses; fails the test with the error when either step fails.
inline ORVCOFXServiceResponseRef parse(const QByteArray& data)
{
    orv::Error error;
    const ORVCOFXServiceResponseRef response = ORVCOFXServiceResponse::standardOFXParser().processOFX(data, &error);
    EXPECT_TRUE(response) << error.debugDescription().toStdString();
    return response;
}

// The error of a document that must not read; the test fails when it reads.
inline orv::Error parseError(const QByteArray& data)
{
    orv::Error error;
    const ORVCOFXServiceResponseRef response = ORVCOFXServiceResponse::standardOFXParser().processOFX(data, &error);
    EXPECT_FALSE(response) << "The document read although it should not: " << data.left(200).toStdString();
    EXPECT_FALSE(error.isNull());
    return error;
}

} // namespace ofxtest
