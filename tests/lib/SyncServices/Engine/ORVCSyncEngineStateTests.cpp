/*
 * Checks the saved state of a sync run: what a new state contains, what survives archiving, and
 * which archives are refused. It also covers the rule that decides whether a stored state belongs
 * to a requested run, and the per-type lists of rejected deletions and records to process later.
 * Archive tests go through archivedData and stateFromArchivedData, so they test writer and reader
 * together. The last test covers the form in which push lists live in a separate file and the
 * archive carries their remaining counts.
 */
#include "SyncServices/Engine/ORVCSyncEngineState.h"

#include "platform/KeyedArchiver.h"

#include <gtest/gtest.h>

namespace {

// Contains a zero byte and bytes that are not valid UTF-8, so handling the token as text or as a C
// string would damage it. QByteArrayLiteral takes its length from the array, which keeps what
// follows the zero.
const QByteArray stateTestToken = QByteArrayLiteral("\xfb\xef\x00\x01token");

// Gives the fields values that differ from a new state's, and mostly from one another, so a field
// left out of the archive or stored under another field's key shows up in the round trip. A new
// archived field should be set here and compared there.
ORVCSyncEngineStateRef stateTestFullState()
{
    auto state = std::make_shared<ORVCSyncEngineState>(ORVCSyncEngineSyncTypeResetCumulativeMerge, stateTestToken,
                                                       QStringList{QStringLiteral("Account"), QStringLiteral("Transaction")});
    // The type passed to the constructor stays readable as initialSyncType(), while syncType is a
    // separate field. Making them differ shows that the archive keeps both.
    state->syncType = ORVCSyncEngineSyncTypeNormal;
    state->syncStage = ORVCSyncEngineSyncStagePushChangeData;
    state->cypherKey = QByteArrayLiteral("key record");
    state->currentSyncToken = QByteArrayLiteral("current");
    state->lastProccessedCatalogEntityType = QStringLiteral("Account");
    state->lastProccessedCatalogEntityID = QStringLiteral("A-7");
    state->corruptServiceEntities.append(std::make_shared<ORVCSyncServiceEntity>(
        QStringLiteral("T-9"), QStringLiteral("Transaction"), QByteArrayLiteral("garbage"), ORVCSyncServiceEntityStateAdded));
    state->localEntitiesToDelete = ORVCSyncEngineState::IDSets{{QStringLiteral("Account"), {QStringLiteral("A-1"), QStringLiteral("A-2")}}};
    state->currentEtityTypeForPush = QStringLiteral("Transaction");
    state->currentEtityIDsForPushAdd = {QStringLiteral("T-1"), QStringLiteral("T-2")};
    state->currentEtityIDsForPushModify = {QStringLiteral("T-3")};
    state->currentEtityIDsForPushDelete = {QStringLiteral("T-4")};
    state->entitiesToPullCount = 1234;
    state->entitiesToPullLastIndex = 1000;
    // A counter that is set to zero is not the same as an unset one. The round trip expects an
    // optional holding 0 here, so zero must not be dropped as a default.
    state->entitiesToProcessLastIndex = 0;
    state->entitiesToPushCount = 20;
    state->entitiesToPushLastIndex = 10;
    state->addDeleteRejectedEntityIDs({QStringLiteral("A-3")}, QStringLiteral("Account"));
    state->addPostProcessEntities({QByteArrayLiteral("r1"), QByteArrayLiteral("r2")}, QStringLiteral("Transaction"));
    return state;
}

TEST(SyncEngineState, NewStateHoldsOnlyItsInputs)
{
    const ORVCSyncEngineState state(ORVCSyncEngineSyncTypeNormal, std::nullopt, {QStringLiteral("Account")});
    EXPECT_EQ(state.syncType, ORVCSyncEngineSyncTypeNormal);
    EXPECT_EQ(state.syncStage, ORVCSyncEngineSyncStageUnknown);
    EXPECT_FALSE(state.localEntitiesToDelete.has_value());
    EXPECT_FALSE(state.postProcessEntityData.has_value());
    EXPECT_FALSE(state.entitiesToPullCount.has_value());
    EXPECT_TRUE(state.corruptServiceEntities.isEmpty());
}

// Compares the state read back field by field. The optional counters are compared with optionals,
// so a missing value cannot pass for a number.
TEST(SyncEngineState, ArchiveRoundTripKeepsEveryProperty)
{
    const ORVCSyncEngineStateRef state = stateTestFullState();
    orv::Error error;
    const QByteArray archive = state->archivedData(&error);
    // The steps that later lines depend on use ASSERT: without an archive there is nothing to
    // read, and without a state the comparisons would dereference null.
    ASSERT_FALSE(archive.isEmpty()) << error.debugDescription().toStdString();
    const ORVCSyncEngineStateRef read = ORVCSyncEngineState::stateFromArchivedData(archive, &error);
    ASSERT_TRUE(read) << error.debugDescription().toStdString();
    EXPECT_EQ(read->initialSyncType(), ORVCSyncEngineSyncTypeResetCumulativeMerge);
    EXPECT_EQ(read->initialSyncToken(), stateTestToken);
    EXPECT_EQ(read->entityTypes(), state->entityTypes());
    EXPECT_EQ(read->syncType, ORVCSyncEngineSyncTypeNormal);
    EXPECT_EQ(read->syncStage, ORVCSyncEngineSyncStagePushChangeData);
    EXPECT_EQ(read->cypherKey, state->cypherKey);
    EXPECT_EQ(read->currentSyncToken, state->currentSyncToken);
    EXPECT_EQ(read->lastProccessedCatalogEntityType, state->lastProccessedCatalogEntityType);
    EXPECT_EQ(read->lastProccessedCatalogEntityID, state->lastProccessedCatalogEntityID);
    // The size is asserted first because first() must not be called on an empty list.
    ASSERT_EQ(read->corruptServiceEntities.size(), 1);
    EXPECT_EQ(read->corruptServiceEntities.first()->entityID(), QStringLiteral("T-9"));
    EXPECT_EQ(read->corruptServiceEntities.first()->entityData(), QByteArrayLiteral("garbage"));
    EXPECT_EQ(read->localEntitiesToDelete, state->localEntitiesToDelete);
    EXPECT_EQ(read->currentEtityTypeForPush, state->currentEtityTypeForPush);
    EXPECT_EQ(read->currentEtityIDsForPushAdd, state->currentEtityIDsForPushAdd);
    EXPECT_EQ(read->currentEtityIDsForPushModify, state->currentEtityIDsForPushModify);
    EXPECT_EQ(read->currentEtityIDsForPushDelete, state->currentEtityIDsForPushDelete);
    EXPECT_EQ(read->entitiesToPullCount, std::optional<quint64>(1234));
    EXPECT_EQ(read->entitiesToPullLastIndex, std::optional<quint64>(1000));
    EXPECT_EQ(read->entitiesToProcessLastIndex, std::optional<quint64>(0));
    EXPECT_EQ(read->entitiesToPushCount, std::optional<quint64>(20));
    EXPECT_EQ(read->entitiesToPushLastIndex, std::optional<quint64>(10));
    EXPECT_EQ(read->deleteRejectedEntityIDsOfType(QStringLiteral("Account")), QStringList{QStringLiteral("A-3")});
    EXPECT_EQ(read->postProcessEntitiesOfType(QStringLiteral("Transaction")),
              (QList<QByteArray>{QByteArrayLiteral("r1"), QByteArrayLiteral("r2")}));
}

// The counterpart of the full round trip: values that were absent must come back as absent, not as
// zero or as an empty token. A resumed run depends on this, because a missing token matches a
// missing one and nothing else.
TEST(SyncEngineState, UnsetCountersAndNoTokenStayUnset)
{
    const ORVCSyncEngineState state(ORVCSyncEngineSyncTypeNormal, std::nullopt, {QStringLiteral("Account")});
    const ORVCSyncEngineStateRef read = ORVCSyncEngineState::stateFromArchivedData(state.archivedData());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->initialSyncToken().has_value());
    EXPECT_FALSE(read->entitiesToPushCount.has_value());
    EXPECT_FALSE(read->localEntitiesToDelete.has_value());
    EXPECT_TRUE(read->checkSyncStateMatch(ORVCSyncEngineSyncTypeNormal, {QStringLiteral("Account")}, std::nullopt));
}

// A class outside the state's own, standing in for anything a hostile file might name.
class StateTestForeignObject : public orv::KeyedCoding {
public:
    // The archive names the object's class by this string, so the reader meets a class that is not
    // part of a sync state.
    QString archivedClassName() const override { return QStringLiteral("NSTask"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        coder.encodeObject(QStringLiteral("/bin/sh"), QStringLiteral("path"));
    }
};

// The state archive with one value replaced: the file names a foreign class inside the state.
class StateTestTamperedState : public ORVCSyncEngineState {
public:
    using ORVCSyncEngineState::ORVCSyncEngineState;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override
    {
        // The base class writes a complete state first, so the object put under cypherKey is the
        // one thing that sets this archive apart from a usable one.
        ORVCSyncEngineState::encodeWithCoder(coder);
        coder.encodeObject(QVariant::fromValue(orv::CodingRef(std::make_shared<StateTestForeignObject>())), QStringLiteral("cypherKey"));
    }
};

TEST(SyncEngineState, UnusableArchivesGiveNoState)
{
    const QByteArray good = stateTestFullState()->archivedData();
    StateTestTamperedState tampered(ORVCSyncEngineSyncTypeNormal, std::nullopt, {QStringLiteral("Account")});
    const QByteArray foreignRoot =
        orv::KeyedArchiver::archivedData(QVariant::fromValue(orv::CodingRef(std::make_shared<StateTestForeignObject>())));
    const QByteArray wrongKind = orv::KeyedArchiver::archivedData(QVariantList{QStringLiteral("state")});
    // The cases fail at different depths. The first three are not readable archives, the next two
    // are readable but have the wrong kind of root, and the last has the right root with a foreign
    // object inside.
    const std::pair<const char*, QByteArray> cases[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() / 2)},
        {"garbage", QByteArray(200, '\x5a')},
        {"another class at the root", foreignRoot},
        {"a list at the root", wrongKind},
        {"a class outside the list inside", tampered.archivedData()},
    };
    for (const auto& [label, bytes] : cases) {
        // A new error for each case, so that one filled by an earlier case cannot satisfy the
        // check. A refusal must give both a null state and an error.
        orv::Error error;
        EXPECT_FALSE(ORVCSyncEngineState::stateFromArchivedData(bytes, &error)) << label;
        EXPECT_FALSE(error.isNull()) << label;
    }
}

// A stored state matches when the type, the token and the list of entity types are all equal. The
// list is compared in order: a state for A, B does not match a request for B, A. A token on one
// side and none on the other is a mismatch in both directions.
TEST(SyncEngineState, MatchNeedsTypeTokenAndEntityList)
{
    const ORVCSyncEngineState state(ORVCSyncEngineSyncTypeNormal, stateTestToken, {QStringLiteral("A"), QStringLiteral("B")});
    const ORVCSyncEngineState noToken(ORVCSyncEngineSyncTypeNormal, std::nullopt, {QStringLiteral("A")});
    struct Case {
        const ORVCSyncEngineState* state;
        qint64 type;
        QStringList types;
        std::optional<QByteArray> token;
        bool matches;
    } cases[] = {
        {&state, 0, {QStringLiteral("A"), QStringLiteral("B")}, stateTestToken, true},
        {&state, 3, {QStringLiteral("A"), QStringLiteral("B")}, stateTestToken, false},
        {&state, 0, {QStringLiteral("B"), QStringLiteral("A")}, stateTestToken, false},
        {&state, 0, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, stateTestToken, false},
        {&state, 0, {QStringLiteral("A"), QStringLiteral("B")}, QByteArrayLiteral("other"), false},
        {&state, 0, {QStringLiteral("A"), QStringLiteral("B")}, std::nullopt, false},
        {&noToken, 0, {QStringLiteral("A")}, std::nullopt, true},
        {&noToken, 0, {QStringLiteral("A")}, stateTestToken, false},
    };
    int row = 0;
    for (const Case& c : cases)
        EXPECT_EQ(c.state->checkSyncStateMatch(c.type, c.types, c.token), c.matches) << "row " << row++;
}

// The two kinds of list differ for an unknown type: rejected deletions give an empty list, records
// to process later give no value. Callers of the second must check before they dereference.
TEST(SyncEngineState, RejectedDeletionsAndPostProcessLists)
{
    ORVCSyncEngineState state(ORVCSyncEngineSyncTypeNormal, std::nullopt, {QStringLiteral("A")});
    EXPECT_EQ(state.deleteRejectedEntityIDsOfType(QStringLiteral("A")), QStringList());
    // Adding an empty list does not create the container, so the optional stays unset.
    state.addDeleteRejectedEntityIDs({}, QStringLiteral("A"));
    EXPECT_FALSE(state.deleteRejectedEntityIDs.has_value());
    // The second call overlaps the first: 2, 1 and then 1, 3 come back as 1, 2, 3, sorted and with
    // the shared ID once.
    state.addDeleteRejectedEntityIDs({QStringLiteral("2"), QStringLiteral("1")}, QStringLiteral("A"));
    state.addDeleteRejectedEntityIDs({QStringLiteral("1"), QStringLiteral("3")}, QStringLiteral("A"));
    EXPECT_EQ(state.deleteRejectedEntityIDsOfType(QStringLiteral("A")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    state.removeDeleteRejectedEntityIDsOfType(QStringLiteral("A"));
    EXPECT_EQ(state.deleteRejectedEntityIDsOfType(QStringLiteral("A")), QStringList());

    // Records without a type name, or a type without records, are dropped and leave the optional
    // unset.
    state.addPostProcessEntities({QByteArrayLiteral("x")}, QString());
    state.addPostProcessEntities({}, QStringLiteral("A"));
    EXPECT_FALSE(state.postProcessEntityData.has_value());
    // Unlike the ID lists, these records are appended in the order of the calls, so x comes before
    // y.
    state.addPostProcessEntities({QByteArrayLiteral("x")}, QStringLiteral("A"));
    state.addPostProcessEntities({QByteArrayLiteral("y")}, QStringLiteral("A"));
    EXPECT_EQ(state.postProcessEntitiesOfType(QStringLiteral("A")), (QList<QByteArray>{QByteArrayLiteral("x"), QByteArrayLiteral("y")}));
    EXPECT_FALSE(state.postProcessEntitiesOfType(QStringLiteral("B")).has_value());
    state.removePostProcessEntitiesOfType(QStringLiteral("A"));
    EXPECT_FALSE(state.postProcessEntitiesOfType(QStringLiteral("A")).has_value());
}

} // namespace

namespace {

// With pushListsInFile set, the archive holds how many IDs remain instead of the IDs. Two adds, no
// modifications and one deletion are read back as the counts 2, 0 and 1 with an empty add list.
// The IDs themselves must then come from the push list file.
TEST(SyncEngineState, PushListsInTheFileArchiveAsRemainingCounts)
{
    ORVCSyncEngineState state(ORVCSyncEngineSyncTypeNormal, std::nullopt, {QStringLiteral("A")});
    state.currentEtityTypeForPush = QStringLiteral("A");
    state.currentEtityIDsForPushAdd = {QStringLiteral("a1"), QStringLiteral("a2")};
    state.currentEtityIDsForPushDelete = {QStringLiteral("d1")};
    state.pushListsInFile = true;
    const ORVCSyncEngineStateRef counted = ORVCSyncEngineState::stateFromArchivedData(state.archivedData());
    ASSERT_TRUE(counted);
    EXPECT_TRUE(counted->pushListsInFile);
    EXPECT_TRUE(counted->currentEtityIDsForPushAdd.isEmpty());
    EXPECT_EQ(counted->remainingPushAdd, 2);
    EXPECT_EQ(counted->remainingPushModify, 0);
    EXPECT_EQ(counted->remainingPushDelete, 1);

    // The plain form keeps the lists themselves.
    state.pushListsInFile = false;
    const ORVCSyncEngineStateRef plain = ORVCSyncEngineState::stateFromArchivedData(state.archivedData());
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->pushListsInFile);
    EXPECT_EQ(plain->currentEtityIDsForPushAdd, state.currentEtityIDsForPushAdd);
    // In the plain form the count reads -1, meaning that no count was stored. That differs from 0,
    // which says that nothing of that kind remains.
    EXPECT_EQ(plain->remainingPushAdd, -1);
}

} // namespace
