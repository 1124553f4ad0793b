#pragma once
// Helpers shared by the export writer tests.

#include "platform/Date.h"
#include "platform/Decimal.h"

#include "lib/Foundation/FoundationTestPrinting.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

namespace exporttest {

// Noon UTC of the given day, so that every time zone near UTC shows the same date.
inline orv::Date noonUtc(int year, int month, int day)
{
    const QDateTime dateTime(QDate(year, month, day), QTime(12, 0), Qt::UTC);
    return orv::Date::fromQDateTime(dateTime);
}

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

inline QByteArray fixtureBytes(const QString& name)
{
    QFile file(orvtest::fixturePath(QStringLiteral("export/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

} // namespace exporttest
