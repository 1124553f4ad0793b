// A statement's text parameter reaches SQLite as the text's UTF-8, whatever its length or its
// characters: a short ASCII one is copied through a buffer on the stack, any other converted
// in a byte array, and both must hand over exactly the bytes the text's own conversion gives
// (a lone surrogate as the same stand-in the store writes).

#include "platform/store/sqlite/SQLiteConnection.h"

#include <gtest/gtest.h>

using namespace orv;
using orv::sqlite::Connection;

namespace {

struct BoundTextCase {
    const char* name;
    QString text;
};

QString repeated(const QString& piece, int times)
{
    QString made;
    for (int i = 0; i < times; ++i)
        made += piece;
    return made;
}

const QString kEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // a pair of UTF-16 units, four bytes

std::vector<BoundTextCase> boundTextCases()
{
    return {
        {"empty", QString()},
        {"ascii just short", QString(127, u'a')},
        {"ascii at the edge", QString(128, u'a')},
        {"ascii just long", QString(129, u'a')},
        {"two-byte characters filling the buffer", QString(128, QChar(0x00E9))},
        {"three-byte characters filling the buffer", QString(128, QChar(0x20AC))},
        {"three-byte characters just long", QString(129, QChar(0x20AC))},
        {"surrogate pairs at the edge", repeated(kEmoji, 64)},
        {"surrogate pair across the edge", QString(127, u'a') + kEmoji},
        {"a lone surrogate at the end", QStringLiteral("id-") + QChar(0xD83D)},
        {"a lone surrogate in a long text", QString(200, u'b') + QChar(0xDE00)},
        {"an embedded nul", QStringLiteral("a") + QChar(0) + QStringLiteral("b")},
        {"a long mixed text", repeated(QStringLiteral("Caf\u00E9 \u20AC ") + kEmoji, 40)},
    };
}

TEST(BoundTextTest, TextParametersReachSQLiteAsTheirUtf8)
{
    Connection connection;
    Error error;
    ASSERT_TRUE(connection.open(QStringLiteral(":memory:"), false, true, &error)) << error.debugDescription().toStdString();
    for (const BoundTextCase& bound : boundTextCases()) {
        SCOPED_TRACE(bound.name);
        auto* query = connection.prepare(QStringLiteral("SELECT CAST(?1 AS BLOB)"), &error);
        ASSERT_NE(query, nullptr) << error.debugDescription().toStdString();
        query->bindText(1, bound.text);
        bool failed = false;
        ASSERT_TRUE(query->step(&error, &failed));
        EXPECT_EQ(query->blob(0), bound.text.toUtf8());
    }
}

} // namespace
