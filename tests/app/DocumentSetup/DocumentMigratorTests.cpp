// The document migrator over a recording source and a destination that runs its passes the way the
// data store does: the order of the hooks, cancelling, a failed end-of-migration fix-up, a second
// call while one runs, the warnings in order, and the finishing step on the main thread.
#include "DocumentSetup/Migration/ORVDocumentMigrator.h"

#include "Accounting/Core/DataStore/NSMigrationManager_ORVCAccountingMigrationIssue.h"
#include "Shell/Public/ORVDocumentMigrationDestination.h"
#include "app/Support/AppTestEvents.h"
#include "platform/store/migration/MigrationManager.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

ORVCAccountingMigrationIssue documentMigratorTestsIssue(qint64 type, const QString& message)
{
    ORVCAccountingMigrationIssue issue;
    issue.setIssueType(type);
    issue.setMessage(message);
    return issue;
}

class DocumentMigratorTestsSource final : public ORVDocumentMigratableSource {
public:
    DocumentMigratorTestsSource(QStringList* log, int passes)
        : ORVDocumentMigratableSource(QUrl::fromLocalFile("/old/Family.tallora6")), m_log(log)
    {
        for (int pass = 0; pass < passes; ++pass)
            m_models.append(std::make_shared<orv::MappingModel>());
    }
    bool validPasscode(const QString& candidate) const override { return candidate == QStringLiteral("lake"); }
    std::optional<MappingModels> mappingModelsForDestination(const QList<ORVCAccountingDataStoreExtensionRef>&, bool*, orv::Error*) override
    {
        m_log->append(QStringLiteral("mapping models"));
        return m_models;
    }
    bool migrationWillStartForDocument(ORVDocumentMigrationDestination&, const ORVFProgressItemRef&, orv::Error*) override
    {
        m_log->append(QStringLiteral("will start"));
        return true;
    }
    void migrationManagerWillMigrate(orv::MigrationManager&, const std::shared_ptr<const orv::MappingModel>& model,
                                     const ORVFProgressItemRef&) override
    {
        m_log->append(model ? QStringLiteral("pass %1").arg(m_models.indexOf(model)) : QStringLiteral("no pass"));
        if (onPass)
            onPass();
    }
    bool migrationManagerDidFinish(orv::MigrationManager& manager, const ORVFProgressItemRef&, orv::Error*) override
    {
        m_log->append(QStringLiteral("end"));
        migrationIssues(manager)->append(documentMigratorTestsIssue(2, QStringLiteral("fixed at the end")));
        return endSucceeds;
    }
    bool migrationDidFinishForDocument(ORVDocumentMigrationDestination&, const ORVFProgressItemRef&, orv::Error*) override
    {
        m_log->append(QStringLiteral("after open"));
        return true;
    }

    bool endSucceeds = true;
    std::function<void()> onPass;

private:
    QStringList* m_log;
    MappingModels m_models;
};

// Runs the passes as the data store does: a mapping per pass until there is none, the
// manager's issues cleared before a pass and handed on after it, cancel as the cancelled error.
class DocumentMigratorTestsDestination final : public ORVDocumentMigrationDestination {
public:
    explicit DocumentMigratorTestsDestination(QStringList* log) : m_log(log) {}

    bool migrateFromURL(const QUrl&, const QUrl&, const orv::ManagedObjectModelRef&, const QVariantMap&,
                        const std::shared_ptr<ORVFProgressItem>&, QList<ORVCAccountingMigrationIssue>* warnings, orv::Error* error,
                        const ORVCAccountingDataStore::MigrationPassMapping& mapping) override
    {
        const auto manager = orv::MigrationManager::create(nullptr, nullptr);
        bool result = false;
        for (int pass = 0;; ++pass) {
            bool customPolicy = false;
            bool cancel = false;
            orv::Error passError;
            const auto model = mapping(*manager, {}, pass, &customPolicy, &cancel, &passError);
            if (cancel || cancelled)
                passError = orv::Error(orv::NSCocoaErrorDomain, orv::NSUserCancelledError);
            if (!passError.isNull()) {
                *error = passError;
                removedPackage = true;
                return false;
            }
            if (!model)
                return result;
            migrationIssues(*manager)->clear();
            migrationIssues(*manager)->append(documentMigratorTestsIssue(1, QStringLiteral("pass %1").arg(pass)));
            warnings->append(*migrationIssues(*manager));
            result = true;
        }
    }
    void cancelMigration() override { cancelled = true; }
    bool openWithPasscode(const std::optional<QString>&, orv::Error* error) override
    {
        m_log->append(QStringLiteral("open"));
        if (!openFails)
            return true;
        *error = orv::Error::make(QStringLiteral("test"), 7, QStringLiteral("no engine"));
        return false;
    }
    bool setPasscode(const std::optional<QString>& passcode, orv::Error*) override
    {
        m_log->append(QStringLiteral("passcode"));
        lock = passcode;
        return true;
    }
    void saveIfTitled() override { m_log->append(QStringLiteral("save")); }
    void addCategoryImageAtURL(const QUrl& fileURL) override { m_log->append(QStringLiteral("image ") + fileURL.fileName()); }
    void addTransactionAttachmentAtURL(const QUrl& fileURL) override { m_log->append(QStringLiteral("attachment ") + fileURL.fileName()); }
    QObject* lifetimeOwner() const override { return owner; }

    QObject* owner = nullptr;
    bool openFails = false;
    bool cancelled = false;
    bool removedPackage = false;
    std::optional<QString> lock;

private:
    QStringList* m_log;
};

struct DocumentMigratorTestsRun {
    bool migrated = false;
    orv::Error error;
    QList<ORVCAccountingMigrationIssue> warnings;
};

DocumentMigratorTestsRun documentMigratorTestsMigrate(ORVDocumentMigrator& migrator, DocumentMigratorTestsDestination& destination)
{
    DocumentMigratorTestsRun run;
    run.migrated = migrator.migrateToDocument(destination, &run.warnings, &run.error);
    return run;
}

TEST(DocumentMigratorTests, TheHooksComeInOrderForTwoPassesAndTheFinishingStepRunsOnTheMainThread)
{
    QStringList log;
    const auto source = std::make_shared<DocumentMigratorTestsSource>(&log, 2);
    DocumentMigratorTestsDestination destination(&log);
    const auto migrator = ORVDocumentMigrator::create(source, ORVFProgressItem::create());
    DocumentMigratorTestsRun run;
    QThread* worker = QThread::create([&] { run = documentMigratorTestsMigrate(*migrator, destination); });
    worker->start();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return worker->isFinished() && log.contains(QStringLiteral("after open")); }));
    delete worker;
    EXPECT_TRUE(run.migrated);
    EXPECT_TRUE(run.error.isNull());
    EXPECT_EQ(
        log, (QStringList{"will start", "mapping models", "pass 0", "pass 1", "no pass", "end", "open", "passcode", "save", "after open"}));
    EXPECT_TRUE(migrator->finishingError().isNull());
}

TEST(DocumentMigratorTests, TheWarningsAreThePassesIssuesThenTheEndHooks)
{
    QStringList log;
    const auto migrator = ORVDocumentMigrator::create(std::make_shared<DocumentMigratorTestsSource>(&log, 2), ORVFProgressItem::create());
    DocumentMigratorTestsDestination destination(&log);
    const DocumentMigratorTestsRun run = documentMigratorTestsMigrate(*migrator, destination);
    ASSERT_TRUE(run.migrated);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return log.contains(QStringLiteral("after open")); }));
    QStringList messages;
    for (const ORVCAccountingMigrationIssue& issue : run.warnings)
        messages.append(issue.message());
    EXPECT_EQ(messages, (QStringList{"pass 0", "pass 1", "fixed at the end"}));
}

TEST(DocumentMigratorTests, CancellingOrAFailedEndHookEndsAsCancelled)
{
    struct Case {
        const char* name;
        bool cancelBefore;
        bool cancelDuringPass;
        bool endSucceeds;
        QStringList passesRun;
    };
    const QList<Case> cases{
        {"cancelled before the first pass", true, false, true, {}},
        {"cancelled during a pass", false, true, true, {"pass 0"}},
        {"the end hook answers no", false, false, false, {"pass 0", "pass 1", "no pass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        const auto source = std::make_shared<DocumentMigratorTestsSource>(&log, 2);
        source->endSucceeds = c.endSucceeds;
        const auto migrator = ORVDocumentMigrator::create(source, ORVFProgressItem::create());
        if (c.cancelDuringPass)
            source->onPass = [&] { migrator->cancel(); };
        if (c.cancelBefore)
            migrator->cancel();
        DocumentMigratorTestsDestination destination(&log);
        const DocumentMigratorTestsRun run = documentMigratorTestsMigrate(*migrator, destination);
        EXPECT_FALSE(run.migrated);
        EXPECT_EQ(run.error.code(), orv::NSUserCancelledError);
        EXPECT_TRUE(destination.removedPackage);
        QStringList passes;
        for (const QString& entry : log)
            if (entry.contains(QStringLiteral("pass")))
                passes.append(entry);
        EXPECT_EQ(passes, c.passesRun);
        ASSERT_TRUE(apptest::waitForPostedEvents());
        EXPECT_FALSE(log.contains(QStringLiteral("open")));
    }
}

TEST(DocumentMigratorTests, ASecondCallWhileOneRunsAnswersNoAndLeavesTheErrorAlone)
{
    QStringList log;
    const auto source = std::make_shared<DocumentMigratorTestsSource>(&log, 1);
    const auto migrator = ORVDocumentMigrator::create(source, ORVFProgressItem::create());
    DocumentMigratorTestsDestination destination(&log);
    DocumentMigratorTestsDestination second(&log);
    std::optional<bool> nested;
    const orv::Error untouched = orv::Error::make(QStringLiteral("caller"), 42, QStringLiteral("as it was"));
    orv::Error nestedError = untouched;
    source->onPass = [&] {
        if (!nested)
            nested = migrator->migrateToDocument(second, nullptr, &nestedError);
    };
    const DocumentMigratorTestsRun run = documentMigratorTestsMigrate(*migrator, destination);
    EXPECT_TRUE(run.migrated);
    ASSERT_TRUE(apptest::processEventsUntil([&] { return log.contains(QStringLiteral("after open")); }));
    ASSERT_TRUE(nested.has_value());
    EXPECT_FALSE(*nested);
    EXPECT_EQ(nestedError.code(), 42);
    EXPECT_EQ(nestedError.domain(), QStringLiteral("caller"));
}

TEST(DocumentMigratorTests, TheOlderPasscodeProtectsTheNewDocumentAndAFailedOpenIsTheMigrationsError)
{
    struct Case {
        const char* name;
        std::optional<QString> passcode;
        bool openFails;
    };
    const QList<Case> cases{
        {"protected", QStringLiteral("lake"), false},
        {"unprotected", std::nullopt, false},
        {"the open fails", QStringLiteral("lake"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList log;
        const auto source = std::make_shared<DocumentMigratorTestsSource>(&log, 1);
        source->setPasscode(c.passcode);
        const auto migrator = ORVDocumentMigrator::create(source, ORVFProgressItem::create());
        DocumentMigratorTestsDestination destination(&log);
        destination.openFails = c.openFails;
        ASSERT_TRUE(documentMigratorTestsMigrate(*migrator, destination).migrated);
        // The finishing step runs whole in one main-thread call.
        ASSERT_TRUE(apptest::processEventsUntil([&] { return log.contains(QStringLiteral("open")); }));
        if (c.openFails) {
            const orv::Error error = migrator->finishingError();
            EXPECT_EQ(error.localizedDescription(), QStringLiteral("The upgraded document could not be opened."));
            ASSERT_TRUE(error.underlyingError().has_value());
            EXPECT_EQ(error.underlyingError()->code(), 7);
            EXPECT_FALSE(log.contains(QStringLiteral("passcode")));
            EXPECT_FALSE(log.contains(QStringLiteral("after open")));
        } else {
            EXPECT_TRUE(migrator->finishingError().isNull());
            EXPECT_EQ(destination.lock, c.passcode);
        }
    }
}

TEST(DocumentMigratorTests, ALaterRegistrationOfANameKeepsTheLaterSource)
{
    QStringList log;
    const QString type = QStringLiteral("com.example.tests.older");
    ORVDocumentMigrator::registerMigrationClass({type},
                                                [&](const QUrl&) { return std::make_shared<DocumentMigratorTestsSource>(&log, 1); });
    ORVDocumentMigrator::registerMigrationClass({type},
                                                [&](const QUrl&) { return std::make_shared<DocumentMigratorTestsSource>(&log, 3); });
    EXPECT_TRUE(ORVDocumentMigrator::migratableTypes().contains(type));
    const auto source = ORVDocumentMigrator::makeSource(type, QUrl::fromLocalFile("/old/x"));
    ASSERT_TRUE(source);
    bool custom = false;
    const auto models = source->mappingModelsForDestination({}, &custom, nullptr);
    ASSERT_TRUE(models.has_value());
    EXPECT_EQ(models->size(), 3);
    EXPECT_FALSE(ORVDocumentMigrator::makeSource(QStringLiteral("com.example.tests.unknown"), QUrl()));
}

} // namespace

// The document goes (closed by the user, say) after its migration but before the main thread came
// to the finishing step: the step does nothing, instead of opening a document that is gone.
TEST(DocumentMigratorTests, TheFinishingStepOfADocumentThatWentMeanwhileDoesNothing)
{
    QStringList log;
    const auto source = std::make_shared<DocumentMigratorTestsSource>(&log, 1);
    auto destination = std::make_unique<DocumentMigratorTestsDestination>(&log);
    auto* document = new QObject;
    destination->owner = document;
    const auto migrator = ORVDocumentMigrator::create(source, ORVFProgressItem::create());
    const DocumentMigratorTestsRun run = documentMigratorTestsMigrate(*migrator, *destination);
    ASSERT_TRUE(run.migrated);
    delete document;
    destination.reset();
    ASSERT_TRUE(apptest::waitForPostedEvents(2));
    EXPECT_FALSE(log.contains(QStringLiteral("open"))) << log.join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("after open")));
}
