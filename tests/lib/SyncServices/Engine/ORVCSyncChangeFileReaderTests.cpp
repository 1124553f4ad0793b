/*
 * Checks a reader that opens the engine's sync change files ahead of time on its own thread,
 * deciphers their records and hands the files out one at a time. The fixture writes small JSON
 * files into a temporary folder and keeps the plain record of each enciphered entry, so a test can
 * compare what comes out of next() with what went in. The tests cover order and content, failures
 * carried inside a result, a cipher that arrives late, the limit on files read ahead, early
 * destruction and the freeing of released objects.
 */
#include "SyncEngineTestSupport.h"

#include "Foundation/XML/ORVFXMLParser.h"
#include "SyncServices/Engine/ORVCSyncChangeFileReader.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using namespace synctest;

// One entity of a change file. Since data defaults to Record, {"a", "ADDED"} yields an entry with
// a proper enciphered record, while NoData leaves the "data" key out and Garbage fills it with
// text that was never enciphered.
struct FileEntry {
    QString id;
    QString state; // "ADDED", "MODIFIED", "REMOVED"
    enum Data {
        Record,
        NoData,
        Garbage
    } data = Record;
};

class SyncChangeFileReaderTest : public testing::Test {
protected:
    // The name is built from the id, so a mix-up between two entries shows when records are
    // compared. EXPECT is used because a gtest ASSERT cannot stand in a function that returns a
    // value.
    QByteArray recordOf(const QString& id) const
    {
        orv::Error error;
        const QByteArray record = namedTransaction(id, QStringLiteral("rent of ") + id)->writeXMLDataPretty(false, true, &error);
        EXPECT_FALSE(record.isEmpty()) << error.debugDescription().toStdString();
        return record;
    }

    // Successive calls number their files sync0.dat, sync1.dat and so on. Only entries with Record
    // leave their plain bytes in m_records.
    QString writeFile(const QList<FileEntry>& entries)
    {
        QJsonArray list;
        for (const FileEntry& entry : entries) {
            QJsonObject object{
                {QStringLiteral("id"), entry.id}, {QStringLiteral("type"), TransactionType}, {QStringLiteral("currentState"), entry.state}};
            if (entry.data == FileEntry::Record) {
                m_records.insert(entry.id, recordOf(entry.id));
                // Enciphered bytes are not valid text, so they go into the JSON as Base64.
                object.insert(QStringLiteral("data"), QString::fromLatin1(m_cipher.encrypt(m_records.value(entry.id))->toBase64()));
            } else if (entry.data == FileEntry::Garbage)
                object.insert(QStringLiteral("data"), QString::fromLatin1(QByteArray("not enciphered at all").toBase64()));
            list.append(object);
        }
        const QString path = QDir(m_folder.path()).filePath(QStringLiteral("sync%1.dat").arg(m_files++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The local QFile flushes and closes when the function returns, so the caller gets the
        // path of a complete file.
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("entities"), list}}).toJson(QJsonDocument::Compact));
        return path;
    }

    // The file opens normally but its content is not JSON, so the failure comes from parsing.
    QString writeUnreadableFile()
    {
        const QString path = QDir(m_folder.path()).filePath(QStringLiteral("sync%1.dat").arg(m_files++));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html>");
        return path;
    }

    // Takes the ids from the raw entries rather than the decoded entities, so it also works where
    // nothing was deciphered.
    static QStringList idsOf(const ORVCSyncChangeFileReader::File& file)
    {
        QStringList ids;
        for (const ORVCSyncChangeFileReader::Entry& entry : file.entries)
            ids.append(entry.entry->entityID());
        return ids;
    }

    QTemporaryDir m_folder;
    // Readers get a pointer to this cipher. They are locals of the test bodies, so they are gone
    // before the fixture's members are destroyed.
    ORVCSyncCipher m_cipher;
    QHash<QString, QByteArray> m_records; // the plain records written, by id
    int m_files = 0;
};

TEST_F(SyncChangeFileReaderTest, FilesComeOutInOrderWithTheirRecordsReadAsTheEngineReadsThem)
{
    const QStringList paths{writeFile({{"a", "ADDED"}, {"b", "MODIFIED"}, {"gone", "REMOVED", FileEntry::NoData}}), writeUnreadableFile(),
                            writeFile({{"skip", "ADDED"}, {"bad", "MODIFIED", FileEntry::Garbage}, {"empty", "ADDED", FileEntry::NoData}})};
    // The map lists, by entity type, the ids whose records are to stay undeciphered.
    ORVCSyncChangeFileReader reader(paths, {{TransactionType, {QStringLiteral("skip")}}}, &m_cipher);

    std::optional<ORVCSyncChangeFileReader::File> first = reader.next();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->path, paths.at(0));
    ASSERT_TRUE(first->read);
    EXPECT_EQ(idsOf(*first), QStringList({"a", "b", "gone"}));
    for (int index = 0; index < 2; ++index) {
        const ORVCSyncChangeFileReader::Entry& entry = first->entries.at(index);
        const QString id = entry.entry->entityID();
        ASSERT_TRUE(entry.decoded) << id.toStdString();
        ASSERT_TRUE(entry.entity) << id.toStdString();
        EXPECT_EQ(entry.entity->uniqueID(), id);
        EXPECT_TRUE(entry.decodeError.isNull());
        // The deciphered record, as the engine stores it, and the entity it reads to.
        orv::Error error;
        const ORVCSyncEntityRef expected = ORVCSyncEntity::syncEntityFromData(m_records.value(id), &error);
        ASSERT_TRUE(expected);
        EXPECT_EQ(entry.record, m_records.value(id));
        // The two entities are separate objects, so their XML is compared instead of the pointers.
        EXPECT_EQ(entry.entity->writeXMLDataPretty(false, false, &error), expected->writeXMLDataPretty(false, false, &error));
    }
    EXPECT_FALSE(first->entries.at(2).decoded) << "a removal carries no record";

    std::optional<ORVCSyncChangeFileReader::File> second = reader.next();
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->path, paths.at(1));
    // A broken file keeps its place in the sequence and carries its own error; the file after it
    // is still read.
    EXPECT_FALSE(second->read);
    EXPECT_TRUE(second->readError.is(orv::NSCocoaErrorDomain, 3840));
    EXPECT_TRUE(second->entries.isEmpty());

    std::optional<ORVCSyncChangeFileReader::File> third = reader.next();
    ASSERT_TRUE(third.has_value());
    ASSERT_TRUE(third->read);
    EXPECT_EQ(idsOf(*third), QStringList({"skip", "bad", "empty"}));
    // This entry has a proper record in its file, so its id in the map is what keeps it
    // undeciphered.
    EXPECT_FALSE(third->entries.at(0).decoded) << "entities the engine passes over are not deciphered";
    const ORVCSyncChangeFileReader::Entry& bad = third->entries.at(1);
    // decoded tells that the record was tried, not that it could be read: here it is true beside a
    // null entity and an error.
    EXPECT_TRUE(bad.decoded);
    EXPECT_FALSE(bad.entity);
    EXPECT_TRUE(bad.decodeError.is(NSXMLParserErrorDomain, 86)) << bad.decodeError.debugDescription().toStdString();
    EXPECT_FALSE(third->entries.at(2).decoded) << "an entry without a record is left to the engine";

    // Asked twice, because the end has to last: a further call must neither block nor start over.
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_FALSE(reader.next().has_value());
}

TEST_F(SyncChangeFileReaderTest, WithoutACipherEntriesComeOutUndecipheredUntilOneIsHanded)
{
    const QStringList paths{writeFile({{"a", "ADDED"}}), writeFile({{"b", "ADDED"}}), writeFile({{"c", "ADDED"}})};
    ORVCSyncChangeFileReader reader(paths, {}, nullptr, 1);
    // The reader holds one file and waits for room: the second is not read yet.
    EXPECT_EQ(reader.filesWaitingOnceIdle(), 1);
    std::optional<ORVCSyncChangeFileReader::File> first = reader.next();
    ASSERT_TRUE(first && first->read);
    ASSERT_EQ(first->entries.size(), 1);
    EXPECT_FALSE(first->entries.at(0).decoded);
    ASSERT_TRUE(first->entries.at(0).entry->entityData().has_value());
    // The entry still holds the enciphered data, so a caller that has a cipher can decode it
    // without the reader.
    EXPECT_TRUE(ORVCSyncChangeFileReader::decodeRecord(m_cipher, *first->entries.at(0).entry->entityData(), nullptr, nullptr));

    // The second file may be under way already: it is read with or without the cipher, the third with it.
    reader.setCipher(&m_cipher);
    ASSERT_TRUE(reader.next().has_value());
    std::optional<ORVCSyncChangeFileReader::File> third = reader.next();
    ASSERT_TRUE(third && third->read);
    ASSERT_EQ(third->entries.size(), 1);
    EXPECT_TRUE(third->entries.at(0).decoded);
    ASSERT_TRUE(third->entries.at(0).entity);
    EXPECT_EQ(third->entries.at(0).entity->uniqueID(), QStringLiteral("c"));
    EXPECT_FALSE(reader.next().has_value());
}

TEST_F(SyncChangeFileReaderTest, ReadsAtMostTheFilesAheadItIsGiven)
{
    QStringList paths;
    for (int index = 0; index < 6; ++index)
        paths.append(writeFile({{QStringLiteral("t%1").arg(index), "ADDED"}}));
    ORVCSyncChangeFileReader reader(paths, {}, &m_cipher, 2);
    // With six files and a limit of 2, each file taken makes room for another until the list runs
    // out: before the fifth call t4 and t5 wait, before the sixth only t5.
    const QList<qsizetype> expectedWaiting{2, 2, 2, 2, 2, 1};
    for (int index = 0; index < paths.size(); ++index) {
        EXPECT_EQ(reader.filesWaitingOnceIdle(), expectedWaiting.at(index)) << index;
        std::optional<ORVCSyncChangeFileReader::File> file = reader.next();
        ASSERT_TRUE(file.has_value());
        EXPECT_EQ(idsOf(*file), QStringList{QStringLiteral("t%1").arg(index)});
    }
    EXPECT_EQ(reader.filesWaitingOnceIdle(), 0);
    EXPECT_FALSE(reader.next().has_value());
}

TEST_F(SyncChangeFileReaderTest, AReaderLeftHalfWayStopsWithoutReadingTheRest)
{
    QStringList paths;
    for (int index = 0; index < 20; ++index)
        paths.append(writeFile({{QStringLiteral("t%1").arg(index), "ADDED"}, {QStringLiteral("u%1").arg(index), "MODIFIED"}}));
    {
        ORVCSyncChangeFileReader reader(paths, {}, &m_cipher, 2);
        std::optional<ORVCSyncChangeFileReader::File> file = reader.next();
        ASSERT_TRUE(file && file->read);
        EXPECT_EQ(idsOf(*file), QStringList({"t0", "u0"}));
        // t0 is taken, t1 and t2 wait, and 17 files are left. The destructor has to end the
        // thread's wait for room, or the join would hang.
        EXPECT_EQ(reader.filesWaitingOnceIdle(), 2);
    } // joins its thread, which waits for room
    // The files are the engine's: the reader removed none.
    EXPECT_EQ(QDir(m_folder.path()).entryList(QDir::Files).size(), 20);
}

TEST_F(SyncChangeFileReaderTest, WhatTheEngineReleasesIsFreedOnTheReadersThread)
{
    // Writes down the thread its destructor runs on. Each copy shares the same slot, so the last
    // one destroyed decides the value.
    struct Witness {
        std::shared_ptr<std::thread::id> freedOn;
        ~Witness()
        {
            if (freedOn)
                *freedOn = std::this_thread::get_id();
        }
    };
    const QStringList paths{writeFile({{"a", "ADDED"}}), writeFile({{"b", "ADDED"}})};
    ORVCSyncChangeFileReader reader(paths, {}, &m_cipher, 1);
    std::optional<ORVCSyncChangeFileReader::File> first = reader.next();
    ASSERT_TRUE(first && first->read);
    // A second reference to the entity, held past the release of its file so that the entity must
    // survive it.
    const ORVCSyncEntityRef entity = first->entries.at(0).entity;
    ASSERT_TRUE(entity);
    const std::weak_ptr<ORVCSyncEntity> watched = entity;

    // A default thread id stands for no thread, so a changed value proves that the destructor ran.
    auto freedOn = std::make_shared<std::thread::id>();
    Witness witness{freedOn};
    reader.release(std::move(witness));
    reader.release(std::move(*first));
    first.reset();
    // Waiting for the idle reader comes before reading freedOn; otherwise the check could run
    // ahead of the release.
    EXPECT_EQ(reader.filesWaitingOnceIdle(), 1);
    EXPECT_NE(*freedOn, std::thread::id()) << "freed once the reader is idle again";
    EXPECT_NE(*freedOn, std::this_thread::get_id());
    EXPECT_FALSE(watched.expired()) << "an entity the engine still holds stays";

    std::optional<ORVCSyncChangeFileReader::File> second = reader.next();
    ASSERT_TRUE(second && second->read);
    EXPECT_EQ(idsOf(*second), QStringList{QStringLiteral("b")});
    EXPECT_FALSE(reader.next().has_value());
}

} // namespace
