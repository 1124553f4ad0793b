// The migration run the document controller queues: its source from the registry, the passcode
// it passes on, and a run cancelled before it started.
#include "DocumentSetup/Migration/ORVDocumentMigrationOperation.h"

#include <gtest/gtest.h>

namespace {

const QString documentMigrationOperationTestsType = QStringLiteral("com.example.tests.operation-older");

class DocumentMigrationOperationTestsSource final : public ORVDocumentMigratableSource {
public:
    using ORVDocumentMigratableSource::ORVDocumentMigratableSource;
    bool requiresPasscode() const override { return true; }
    bool validPasscode(const QString& candidate) const override { return candidate == QStringLiteral("lake"); }
};

void documentMigrationOperationTestsRegister()
{
    ORVDocumentMigrator::registerMigrationClass({documentMigrationOperationTestsType}, [](const QUrl& url) {
        return std::make_shared<DocumentMigrationOperationTestsSource>(url);
    });
}

TEST(DocumentMigrationOperationTests, TheRunAsksTheRegisteredSourceForItsPasscode)
{
    documentMigrationOperationTestsRegister();
    ORVDocumentSetupMigrationProvider provider;
    EXPECT_TRUE(provider.migratableTypes().contains(documentMigrationOperationTestsType));
    const auto run = std::static_pointer_cast<ORVDocumentMigrationOperation>(
        provider.makeOperation(QUrl::fromLocalFile(QStringLiteral("/old/Family.tallora6")), documentMigrationOperationTestsType, {}, {}));
    ASSERT_TRUE(run->migratableSource());
    EXPECT_EQ(run->migratableSource()->url(), QUrl::fromLocalFile(QStringLiteral("/old/Family.tallora6")));
    EXPECT_TRUE(run->migratableSourceRequiresPasscode());
    EXPECT_FALSE(run->validPasscode(QStringLiteral("river")));
    EXPECT_TRUE(run->validPasscode(QStringLiteral("lake")));
    run->setPasscode(QStringLiteral("lake"));
    EXPECT_EQ(run->migratableSource()->passcode(), QStringLiteral("lake"));
}

TEST(DocumentMigrationOperationTests, AnUnregisteredTypeHasNoSourceAndNeedsNoPasscode)
{
    ORVDocumentMigrationOperation run(QUrl::fromLocalFile(QStringLiteral("/old/x.unknown")), QStringLiteral("com.example.tests.none"), {},
                                      {});
    EXPECT_FALSE(run.migratableSource());
    EXPECT_FALSE(run.migratableSourceRequiresPasscode());
    EXPECT_FALSE(run.validPasscode(QStringLiteral("lake")));
}

TEST(DocumentMigrationOperationTests, ARunCancelledWhileQueuedEndsWithTheCancelledErrorAndNoDocument)
{
    documentMigrationOperationTestsRegister();
    const auto run = std::make_shared<ORVDocumentMigrationOperation>(QUrl::fromLocalFile(QStringLiteral("/old/Family.tallora6")),
                                                                     documentMigrationOperationTestsType, QUrl(), QString());
    run->cancel();
    run->start();
    run->waitUntilFinished();
    EXPECT_EQ(run->migrationError().code(), orv::NSUserCancelledError);
    EXPECT_EQ(run->migratedDocument(), nullptr);
    EXPECT_TRUE(run->migrationWarnings().isEmpty());
}

} // namespace
