// The upgrade as the new-document assistant starts it: the configuration's older document handed
// to the controller's migration with the session's document, and the outcome kept in the session
// (the migrated engine's new context and queue, the error, the issues and the information).
#include "DocumentSetup/Presenters/ORVDocumentMigrationUpgrade.h"

#include "DocumentSetup/Migration/ORVTallora6MigratableSource.h"
#include "DocumentSetup/Presenters/ORVDocumentMigrationCredentials.h"
#include "DocumentSetup/Presenters/ORVDocumentMigrationIssueRows.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentMigrationStarter.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingMigrationIssue.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QUrl upgradeTestsSource = QUrl::fromLocalFile(QStringLiteral("/older/Family Finances.tallora6"));

struct UpgradeTestsSession {
    std::shared_ptr<ORVMAssistantSession> session = std::make_shared<ORVMAssistantSession>(QUrl(), QUrl());
    ORVDocument document;
    QList<QUrl> asked;
    ORVDocument* askedDestination = nullptr;

    explicit UpgradeTestsSession(const QList<QUrl>& sources)
    {
        orv::Error error;
        EXPECT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        const auto configuration = std::make_shared<ORVDocumentConfiguration>();
        configuration->sourceOrigin = ORVDocumentSourceOrigin::previousVersion;
        configuration->sourceURLs = sources;
        session->data().insert(ORVDocumentConfigurationSessionDataKey, QVariant::fromValue(configuration));
        orvSetSessionDocument(*session, &document);
    }
    ~UpgradeTestsSession() { document.close(); }

    // The controller's migration, answering at once with the outcome given.
    void answer(bool migrated, const QList<ORVCAccountingMigrationIssue>& warnings, const QVariantMap& information, const orv::Error& error)
    {
        orvSetSessionDocumentMigrationStarter(
            *session,
            [=, this](const QUrl& url, ORVDocument* destination, const ORVFProgressItemRef&, ORVDocumentMigrationCompletion completion) {
                asked.append(url);
                askedDestination = destination;
                completion(migrated ? destination : nullptr, warnings, information, error);
            });
    }
};

ORVCAccountingMigrationIssue upgradeTestsIssue(qint64 type, const QString& message)
{
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(type);
    issue.setMessage(message);
    return issue;
}

TEST(DocumentMigrationUpgradeTests, TheOutcomeDecidesTheWayOnAndIsKeptInTheSession)
{
    const orv::Error failure = orv::Error::make(QStringLiteral("test"), 259, QStringLiteral("The store could not be read."));
    struct Case {
        const char* name;
        bool migrated;
        QList<ORVCAccountingMigrationIssue> warnings;
        orv::Error error;
        bool hasIssues;
    };
    const QList<Case> cases{
        {"warnings without error", true, {upgradeTestsIssue(2, QStringLiteral("A budget was repaired."))}, {}, true},
        {"neither warnings nor error", true, {}, {}, false},
        {"a failed upgrade", false, {}, failure, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpgradeTestsSession fixture({upgradeTestsSource});
        const QVariantMap information{{QStringLiteral("ORVSourceCloudSyncDocumentID"), QStringLiteral("doc-1")}};
        fixture.answer(c.migrated, c.warnings, information, c.error);
        const auto before = orvSessionAccountingContext(*fixture.session);
        std::optional<bool> heard;
        ASSERT_TRUE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(),
                                                              [&heard](bool hasIssues) { heard = hasIssues; }));
        EXPECT_EQ(fixture.asked, QList<QUrl>{upgradeTestsSource});
        EXPECT_EQ(fixture.askedDestination, &fixture.document);
        ASSERT_TRUE(heard);
        EXPECT_EQ(*heard, c.hasIssues);
        EXPECT_EQ(ORVDocumentSetupSessionData(*fixture.session).migrationIssues().size(), c.warnings.size());
        EXPECT_EQ(ORVDocumentSetupSessionData(*fixture.session).migrationError().code(), c.error.code());
        EXPECT_EQ(ORVDocumentSetupSessionData(*fixture.session).migrationError().isNull(), c.error.isNull());
        EXPECT_EQ(ORVDocumentMigrationCredentials::migrationInfo(*fixture.session), information);
        const auto context = orvSessionAccountingContext(*fixture.session);
        if (c.migrated) {
            ASSERT_TRUE(context);
            EXPECT_NE(context, before) << "a new context";
            EXPECT_EQ(context->accountingEngine(), fixture.document.accountingEngine());
            EXPECT_TRUE(fixture.session->operationQueue());
        } else {
            EXPECT_FALSE(context);
            EXPECT_FALSE(fixture.session->operationQueue());
        }
    }
}

TEST(DocumentMigrationUpgradeTests, TheIssuesTheUpgradeStoresAreTheOnesTheSetupDataAndTheIssuesStepRead)
{
    UpgradeTestsSession fixture({upgradeTestsSource});
    const QList<ORVCAccountingMigrationIssue> warnings{upgradeTestsIssue(1, QStringLiteral("A payee was renamed.")),
                                                       upgradeTestsIssue(3, QStringLiteral("A schedule was dropped.")),
                                                       upgradeTestsIssue(2, QStringLiteral("A budget was repaired."))};
    fixture.answer(true, warnings, {}, {});
    ASSERT_TRUE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(), {}));

    const QList<ORVCAccountingMigrationIssue> read = ORVDocumentSetupSessionData(*fixture.session).migrationIssues();
    ASSERT_EQ(read.size(), warnings.size());
    for (qsizetype index = 0; index < warnings.size(); ++index) {
        EXPECT_EQ(read.at(index).issueType(), warnings.at(index).issueType()) << index;
        EXPECT_EQ(read.at(index).message(), warnings.at(index).message()) << index;
    }
    QStringList listed;
    for (const ORVDocumentMigrationIssueRows::Row& row : ORVDocumentMigrationIssueRows::rows(*fixture.session))
        listed << row.message;
    EXPECT_EQ(listed, (QStringList{"A schedule was dropped.", "A budget was repaired.", "A payee was renamed."}));
    EXPECT_TRUE(ORVDocumentMigrationIssueRows::canSaveMigrationIssues(*fixture.session));

    // What the setup data writes, the upgrade's way back reads the same.
    ORVDocumentSetupSessionData(*fixture.session).setMigrationIssues({});
    EXPECT_FALSE(fixture.session->data().contains(ORVDocumentSetupSessionKey::migrationIssues));
    std::optional<bool> heard;
    ASSERT_TRUE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(),
                                                          [&heard](bool hasIssues) { heard = hasIssues; }));
    ASSERT_TRUE(heard);
    EXPECT_FALSE(*heard);
}

TEST(DocumentMigrationUpgradeTests, ComingBackToTheUpgradeNeverUpgradesTheDocumentTwice)
{
    for (const bool failed : {false, true}) {
        SCOPED_TRACE(failed ? "after a failure" : "after an upgrade with issues");
        UpgradeTestsSession fixture({upgradeTestsSource});
        const orv::Error failure = failed ? orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError) : orv::Error();
        fixture.answer(!failed, failed ? QList<ORVCAccountingMigrationIssue>() : QList{upgradeTestsIssue(2, QStringLiteral("Repaired."))},
                       {}, failure);
        std::optional<bool> first;
        std::optional<bool> second;
        ASSERT_TRUE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(),
                                                              [&first](bool hasIssues) { first = hasIssues; }));
        const auto context = orvSessionAccountingContext(*fixture.session);
        ASSERT_TRUE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(),
                                                              [&second](bool hasIssues) { second = hasIssues; }));
        EXPECT_EQ(fixture.asked.size(), 1) << "the controller's migration ran once";
        ASSERT_TRUE(first && second);
        EXPECT_TRUE(*first);
        EXPECT_EQ(*second, *first) << "the recorded outcome's way on";
        EXPECT_EQ(orvSessionAccountingContext(*fixture.session), context) << "the session keeps its context";
        EXPECT_EQ(ORVDocumentSetupSessionData(*fixture.session).migrationError().isNull(), !failed);
    }
}

TEST(DocumentMigrationUpgradeTests, WithoutAnOlderDocumentOrTheControllersMigrationNothingStarts)
{
    {
        UpgradeTestsSession fixture({});
        fixture.answer(true, {}, {}, {});
        EXPECT_FALSE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(), {}));
        EXPECT_TRUE(fixture.asked.isEmpty());
    }
    {
        UpgradeTestsSession fixture({upgradeTestsSource});
        EXPECT_FALSE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(), {}));
    }
}

TEST(DocumentMigrationUpgradeTests, AnEarlierOutcomeIsReplacedNotMerged)
{
    UpgradeTestsSession fixture({upgradeTestsSource});
    ASSERT_TRUE(ORVDocumentMigrationUpgrade::recordOutcome(*fixture.session, nullptr, {upgradeTestsIssue(3, QStringLiteral("lost"))},
                                                           {{QStringLiteral("k"), 1}},
                                                           orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError)));
    EXPECT_FALSE(ORVDocumentMigrationUpgrade::recordOutcome(*fixture.session, &fixture.document, {}, {}, {}));
    EXPECT_TRUE(ORVDocumentSetupSessionData(*fixture.session).migrationIssues().isEmpty());
    EXPECT_TRUE(ORVDocumentSetupSessionData(*fixture.session).migrationError().isNull());
    EXPECT_FALSE(fixture.session->data().contains(ORVDocumentSetupSessionKey::migrationError));
    EXPECT_FALSE(fixture.session->data().contains(ORVDocumentSetupSessionKey::migrationInfo));
    EXPECT_TRUE(orvSessionAccountingContext(*fixture.session));
}

TEST(DocumentMigrationUpgradeTests, TheOlderKeyStoreIsClosedWhenTheAssistantEnds)
{
    const QTemporaryDir folder;
    const auto store = ORVFEncryptedStore::openStoreWithFileAtURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Keys"))),
                                                                  QStringLiteral("store-password"));
    ASSERT_TRUE(store);
    UpgradeTestsSession fixture({upgradeTestsSource});
    fixture.answer(true, {}, {{ORVSourceEncryptedStoreKey, QVariant::fromValue(store)}}, {});
    ASSERT_TRUE(ORVDocumentMigrationUpgrade::startUpgrade(fixture.session, ORVFProgressItem::create(), {}));
    EXPECT_FALSE(store->closed());
    for (const auto& block : fixture.session->terminationBlocks())
        block(ORVMAssistantSessionEndCodeFinished, fixture.session.get());
    EXPECT_TRUE(store->closed());
    EXPECT_FALSE(ORVTallora6MigratableSource::sourceEncryptedStore(ORVDocumentMigrationCredentials::migrationInfo(*fixture.session)));
}

} // namespace
