// Text a save writes is bound for SQLite to read in place, from a buffer per parameter that the
// store keeps between rows. Those buffers must stay where they are while the rest of the row is
// bound: a short text lives inside its buffer, so a table of buffers that moved as it grew left
// the parameters bound before the move reading freed memory, which the next allocation of its
// size (a long text of a later column) overwrote. The file then held other bytes than the
// object's, and an index entry that no longer matched its row.

#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoreConstants.h"
#include "platform/store/sqlite/SQLiteConnection.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace orv;

namespace {

constexpr int kWrittenTextColumns = 16;

// An entity of only text columns, the first indexed.
ManagedObjectModelRef writtenTextModel()
{
    static const ManagedObjectModelRef model = [] {
        QStringList attributes;
        for (int i = 0; i < kWrittenTextColumns; ++i)
            attributes.append(QStringLiteral(R"({"name": "p%1", "type": "string"%2})")
                                  .arg(i)
                                  .arg(i == 0 ? QStringLiteral(R"(, "indexed": true)") : QString()));
        return ManagedObjectModel::fromJson(
            QStringLiteral(R"({"entities": [{"name": "Note", "attributes": [%1]}]})").arg(attributes.join(QLatin1Char(','))).toUtf8());
    }();
    return model;
}

// Short texts in the even columns, texts of `length` characters in the odd ones; `round` tells
// the saves apart.
QString writtenTextValue(int column, int length, int round)
{
    if (column % 2 == 0)
        return QStringLiteral("s%1-%2").arg(round).arg(column);
    return QString(length, QChar(u'a' + column)) + QString::number(round);
}

std::shared_ptr<ManagedObjectContext> writtenTextContext(const QString& path)
{
    auto coordinator = PersistentStoreCoordinator::create(writtenTextModel());
    Error error;
    EXPECT_TRUE(coordinator->addPersistentStore(NSSQLiteStoreType, {}, QUrl::fromLocalFile(path), {}, &error))
        << error.debugDescription().toStdString();
    auto context = ManagedObjectContext::create(ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    return context;
}

// The values of the one note, read from the file by a store opened afresh.
QStringList writtenTextStored(const QString& path)
{
    QStringList values;
    const auto context = writtenTextContext(path);
    context->performAndWait([&] {
        const auto notes = context->executeFetchRequest(FetchRequest(QStringLiteral("Note"))).value_or(QList<ManagedObjectRef>());
        EXPECT_EQ(notes.size(), 1);
        for (int i = 0; notes.size() == 1 && i < kWrittenTextColumns; ++i)
            values.append(notes.first()->valueForKey(QStringLiteral("p%1").arg(i)).toString());
    });
    return values;
}

// The columns whose stored text is not what the save wrote, each with what the file holds.
std::string writtenTextDifferences(const QString& path, int length, int round)
{
    const QStringList stored = writtenTextStored(path);
    QStringList differences;
    for (int i = 0; i < kWrittenTextColumns; ++i)
        if (stored.value(i) != writtenTextValue(i, length, round))
            differences.append(QStringLiteral("p%1: \"%2\"").arg(i).arg(stored.value(i).left(24)));
    return differences.join(QStringLiteral(", ")).toStdString();
}

QString writtenTextIntegrity(const QString& path)
{
    sqlite::Connection connection;
    if (!connection.open(path, true, false, nullptr))
        return QStringLiteral("does not open");
    return connection.queryValue(QStringLiteral("PRAGMA integrity_check"), nullptr).toString();
}

} // namespace

// The first insert of a store and the first update after it is opened again each bind every
// column of the row, from the lowest parameter up; the long texts' lengths are near the sizes of
// the buffers' table as it grows, so that memory it freed would be handed straight to one of them.
TEST(WrittenText, TextBoundInPlaceIsWhatTheFileHolds)
{
    for (const int length : {96, 160, 192, 320, 384}) {
        SCOPED_TRACE(length);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("notes.sql"));
        {
            const auto context = writtenTextContext(path);
            context->performAndWait([&] {
                const ManagedObjectRef note = context->insertNewObject(QStringLiteral("Note"));
                for (int i = 0; i < kWrittenTextColumns; ++i)
                    note->setValueForKey(writtenTextValue(i, length, 1), QStringLiteral("p%1").arg(i));
            });
            Error error;
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
        }
        EXPECT_EQ(writtenTextDifferences(path, length, 1), "") << "inserted";
        EXPECT_EQ(writtenTextIntegrity(path), QStringLiteral("ok")) << "inserted";
        {
            const auto context = writtenTextContext(path);
            context->performAndWait([&] {
                const auto notes = context->executeFetchRequest(FetchRequest(QStringLiteral("Note"))).value_or(QList<ManagedObjectRef>());
                ASSERT_EQ(notes.size(), 1);
                for (int i = 0; i < kWrittenTextColumns; ++i)
                    notes.first()->setValueForKey(writtenTextValue(i, length, 2), QStringLiteral("p%1").arg(i));
            });
            Error error;
            ASSERT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
        }
        EXPECT_EQ(writtenTextDifferences(path, length, 2), "") << "updated";
        EXPECT_EQ(writtenTextIntegrity(path), QStringLiteral("ok")) << "updated";
    }
}
