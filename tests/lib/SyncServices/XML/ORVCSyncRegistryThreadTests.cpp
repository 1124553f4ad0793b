/*
 * Puts the shared registries for fields, record types and enumeration maps under load from eight
 * threads at once. Writers parse generated documents whose names combine writer and index, so the
 * expected content can be computed afterwards, while one field name common to them all makes them
 * compete for the same entry. Readers loop until an atomic flag is lowered, and the registries are
 * inspected after the threads have been joined.
 */
#include "SyncServices/Records/ORVCSyncEnumerationMap.h"
#include "SyncServices/Records/ORVCSyncRecord.h"

#include "../Support/SyncTestRecords.h"

#include <QSet>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

constexpr int kWriterThreads = 4;
constexpr int kDocumentsPerWriter = 25;

// Each document holds four top-level values. Writer 2 with index 7 teaches threadField_2_7 on the
// transaction class and depth_7 on the placeholder for test-thread-record-2, while that record
// type and its map recur in all documents of writer 2.
QByteArray learningDocument(int writer, int index)
{
    return QStringLiteral(
               "<entity type=\"test-transaction\" id=\"T-%1-%2\">"
               "<field type=\"int\" name=\"threadField_%1_%2\">%2</field>"
               "<field type=\"string\" name=\"threadShared\">same type everywhere</field>"
               "<record type=\"test-thread-record-%1\" name=\"threadRecord_%1\"><field type=\"int\" name=\"depth_%2\">1</field></record>"
               "<field enum=\"SyncTestThreadMap_%1\" name=\"threadEnum_%1\">member</field>"
               "</entity>")
        .arg(writer)
        .arg(index)
        .toUtf8();
}

// Parses on several threads teach new fields, placeholder types and maps while other threads read
// every registry; afterwards each learned name is there exactly once and every document read whole.
TEST(ORVCSyncRegistries, ReadersAndLearningParsesOnManyThreads)
{
    synctest::registerClasses();
    const ORVCSyncClass& transactionClass = synctest::Transaction::staticSyncClass();
    std::atomic<bool> writing{true};
    std::atomic<int> failedReads{0};
    std::atomic<long> lookups{0};

    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        // The loop variable is captured by copy, since it changes and goes away while the thread
        // runs.
        readers.emplace_back([&, reader] {
            while (writing.load()) {
                (void)transactionClass.descriptionForProperty(QStringLiteral("threadField_%1_3").arg(reader));
                (void)transactionClass.allPropertyDescriptions();
                (void)ORVCSyncEnumerationMap::namedEumerationMaps();
                (void)ORVCSyncEnumerationMap::findEnumeration(QStringLiteral("SyncTestThreadMap_%1").arg(reader));
                (void)ORVCSyncRecord::classForTypeName(QStringLiteral("test-thread-record-%1").arg(reader));
                (void)ORVCSyncRecord::typeNameClassMap();
                lookups.fetch_add(1);
            }
        });
    }
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriterThreads; ++writer) {
        writers.emplace_back([&, writer] {
            for (int index = 0; index < kDocumentsPerWriter; ++index) {
                orv::Error error;
                const ORVCSyncEntityRef entity = ORVCSyncEntity::syncEntityFromData(learningDocument(writer, index), &error);
                // Four is the number of top-level values in the document; fewer would mean that a
                // field was dropped during concurrent learning.
                if (!entity || error || entity->data().size() != 4)
                    failedReads.fetch_add(1);
            }
        });
    }
    // The order matters: readers run until the flag is lowered, so joining them first would never
    // return, and lowering it before the writers finish would end the overlap early.
    for (std::thread& thread : writers)
        thread.join();
    writing = false;
    for (std::thread& thread : readers)
        thread.join();

    EXPECT_EQ(failedReads.load(), 0);
    EXPECT_GT(lookups.load(), 0);
    QStringList names;
    for (const ORVCSyncPropertyDescriptionRef& description : transactionClass.allPropertyDescriptions())
        names.append(description->name());
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size()) << "a name was learned twice";
    // All 100 documents carry this name, so it is the one the writers race to add.
    EXPECT_EQ(names.count(QStringLiteral("threadShared")), 1);
    for (int writer = 0; writer < kWriterThreads; ++writer) {
        for (int index = 0; index < kDocumentsPerWriter; ++index)
            EXPECT_TRUE(names.contains(QStringLiteral("threadField_%1_%2").arg(writer).arg(index))) << writer << "/" << index;
        const ORVCSyncClass* placeholder = ORVCSyncRecord::classForTypeName(QStringLiteral("test-thread-record-%1").arg(writer));
        ASSERT_TRUE(placeholder) << writer;
        // The fields depth_0 to depth_24 come from 25 separate parses, so a lost update would show
        // as a smaller count.
        EXPECT_EQ(placeholder->propertyDescriptionMap().size(), kDocumentsPerWriter) << writer;
        EXPECT_TRUE(ORVCSyncEnumerationMap::findEnumeration(QStringLiteral("SyncTestThreadMap_%1").arg(writer))) << writer;
    }
}

} // namespace
