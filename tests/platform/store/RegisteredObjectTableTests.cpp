// The registry's table of weak entries by object id, checked against a plain map through long runs
// of inserts, removals (which move entries back in the index and the last entry into the hole),
// sweeps and reservations, with keys crowded so that their places collide.

#include "platform/store/ManagedObject.h"
#include "platform/store/ManagedObjectModel.h"
#include "platform/store/RegisteredObjectTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

using namespace orv;

namespace {

const char* const kRegisteredTableModel = R"({"entities": [
  {"name": "Note", "attributes": [{"name": "pIndex", "type": "integer64"}]},
  {"name": "FlaggedNote", "parent": "Note", "attributes": [{"name": "pFlag", "type": "string"}]},
  {"name": "Folder", "attributes": [{"name": "pName", "type": "string"}]}
]})";

ManagedObjectModelRef registeredTableModel()
{
    static const ManagedObjectModelRef model = [] {
        Error error;
        ManagedObjectModelRef made = ManagedObjectModel::fromJson(kRegisteredTableModel, &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }();
    return model;
}

struct TableRun {
    const char* name;
    quint32 seed;
    qint64 keyRange; // keys drawn from [1, keyRange]: small ranges crowd the table
    int steps;
    int takePercent; // of the steps; the rest insert (a sweep every 97 steps)
};

class RegisteredObjectTableRuns : public ::testing::TestWithParam<TableRun> {};

TEST_P(RegisteredObjectTableRuns, AnswersAsAMapDoes)
{
    const TableRun run = GetParam();
    const ManagedObjectModelRef model = registeredTableModel();
    const EntityDescription* notes = model->entityNamed(QStringLiteral("Note"));
    const EntityDescription* folders = model->entityNamed(QStringLiteral("Folder"));
    std::mt19937 random(run.seed);
    // Keys of two tables, which never name each other's objects.
    const auto idOf = [&](qint64 key) { return ManagedObjectID::makePermanent(key % 2 ? notes : folders, 1, key); };

    RegisteredObjectTable table;
    std::map<qint64, std::shared_ptr<ManagedObject>> expected;
    std::vector<std::shared_ptr<ManagedObject>> released; // objects whose entries a sweep drops
    const auto check = [&](int step) {
        ASSERT_EQ(table.size(), qsizetype(expected.size())) << "after step " << step;
        // Every key of a small range; of a wide one, the registered keys and a sample of the rest.
        std::vector<qint64> keys;
        for (qint64 key = 1; key <= std::min<qint64>(run.keyRange, 1000); ++key)
            keys.push_back(key);
        for (const auto& [key, object] : expected)
            keys.push_back(key);
        for (const qint64 key : keys) {
            const std::weak_ptr<ManagedObject>* found = table.find(idOf(key));
            const auto wanted = expected.find(key);
            if (wanted == expected.end()) {
                ASSERT_EQ(found, nullptr) << "key " << key << " after step " << step;
            } else {
                ASSERT_NE(found, nullptr) << "key " << key << " after step " << step;
                ASSERT_EQ(found->lock(), wanted->second) << "key " << key << " after step " << step;
            }
        }
        for (const RegisteredObjectTable::Entry& entry : table.entries())
            ASSERT_EQ(expected.count(entry.id.primaryKey()), 1u);
    };
    for (int step = 0; step < run.steps; ++step) {
        const qint64 key = std::uniform_int_distribution<qint64>(1, run.keyRange)(random);
        if (step % 97 == 96) {
            // Let go of a third of the objects, then sweep their entries.
            for (auto it = expected.begin(); it != expected.end();) {
                if (random() % 3 == 0) {
                    it->second.reset();
                    it = expected.erase(it);
                } else {
                    ++it;
                }
            }
            table.removeIf([](const RegisteredObjectTable::Entry& entry) { return entry.object.expired(); });
        } else if (int(random() % 100) < run.takePercent) {
            const std::weak_ptr<ManagedObject> taken = table.take(idOf(key));
            const auto wanted = expected.find(key);
            EXPECT_EQ(taken.lock(), wanted == expected.end() ? nullptr : wanted->second);
            if (wanted != expected.end())
                expected.erase(wanted);
        } else {
            auto object = std::make_shared<ManagedObject>();
            table.insert(idOf(key), object);
            expected[key] = std::move(object);
        }
        if (step % 50 == 0)
            table.reserve(size_t(table.size()) + size_t(step % 300)); // room made part way through
        check(step);
        if (::testing::Test::HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, RegisteredObjectTableRuns,
                         ::testing::Values(TableRun{"crowded", 7, 40, 3000, 45}, TableRun{"mostlyInserts", 11, 600, 2500, 10},
                                           TableRun{"mostlyTakes", 13, 200, 2500, 70}, TableRun{"wide", 17, 100000, 1500, 30}),
                         [](const ::testing::TestParamInfo<TableRun>& info) { return std::string(info.param.name); });

TEST(RegisteredObjectTable, AnIdOfASubEntityNamesTheRowOfItsRootEntity)
{
    const ManagedObjectModelRef model = registeredTableModel();
    const EntityDescription* notes = model->entityNamed(QStringLiteral("Note"));
    const EntityDescription* flagged = model->entityNamed(QStringLiteral("FlaggedNote"));
    const EntityDescription* folders = model->entityNamed(QStringLiteral("Folder"));
    RegisteredObjectTable table;
    const auto object = std::make_shared<ManagedObject>();
    table.insert(ManagedObjectID::makePermanent(flagged, 1, 42), object);
    const std::weak_ptr<ManagedObject>* found = table.find(ManagedObjectID::makePermanent(notes, 1, 42));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->lock(), object);
    EXPECT_EQ(table.find(ManagedObjectID::makePermanent(folders, 1, 42)), nullptr); // another table's row 42
    EXPECT_EQ(table.find(ManagedObjectID::makePermanent(notes, 2, 42)), nullptr); // another store's
    // Found again under the root entity's id, the entry is replaced, not doubled.
    const auto replacement = std::make_shared<ManagedObject>();
    table.findOrInsert(ManagedObjectID::makePermanent(notes, 1, 42)) = replacement;
    EXPECT_EQ(table.size(), 1);
    EXPECT_EQ(table.take(ManagedObjectID::makePermanent(flagged, 1, 42)).lock(), replacement);
    EXPECT_EQ(table.size(), 0);
}

} // namespace
