// Version-5 packages as the upgrade reads them: the settings archives (passcode digest, the
// overview's budget), the store file, the source and mapping models by the store's version, the
// progress texts of the passes, and an upgrade into a new document with the images and
// attachments copied. The packages are written here (see Tallora5PackageTestSupport.h).
#include "app/DocumentSetup/Tallora5PackageTestSupport.h"

#include "Shell/Public/ORVCategoryImageStore.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Reports/Migration/ORVCAccountingDataStore_MacMigration.h"
#include "platform/store/migration/EntityMapping.h"
#include "platform/store/migration/MigrationConstants.h"
#include "platform/store/migration/MigrationManager.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Named for this file: the unity build puts other files' own `Settings` beside it.
using Tallora5SourceSettings = tallora5package::Settings;

// Encodes a real 10 by 10 PNG in memory, so the packages hold image files that an image reader can
// open rather than placeholder text.
QByteArray tallora5SourcePNG(QColor color)
{
    QImage image(10, 10, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Registers the source class under its own type names, then checks the two names against literals
// written out here, so a change in typeNames() fails the test instead of moving both sides
// together.
TEST(Tallora5MigratableSourceTests, BothVersion5TypesAreRegisteredByTheModule)
{
    for (const QString& type : ORVDocumentTallora5MigratableSource::typeNames())
        ORVDocumentMigrator::registerMigrationClass(
            {type}, [](const QUrl& url) { return std::make_shared<ORVDocumentTallora5MigratableSource>(url); });
    const QStringList types = ORVDocumentMigrator::migratableTypes();
    // The two names differ only in the case of one letter. QStringList::contains compares
    // case-sensitively, so finding one does not vouch for the other.
    for (const char* type : {"com.orvworks.coffra.coffrapkg", "com.orvworks.Coffra.coffrapkg"}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(types.contains(QString::fromLatin1(type)));
        // Nothing is created at this path. The test needs a source object of the right class, so
        // constructing one must not depend on a package being there.
        const auto source =
            ORVDocumentMigrator::makeSource(QString::fromLatin1(type), QUrl::fromLocalFile(QStringLiteral("/old/A.coffrapkg")));
        // The cast gives null both for a missing source and for one of another class, so this one
        // check covers both failures.
        EXPECT_TRUE(std::dynamic_pointer_cast<ORVDocumentTallora5MigratableSource>(source));
    }
}

// Each case damages or leaves out one archive and checks how much is still read. The budget of the
// window state wins when it is readable, and that of the settings is the fallback. The passcode
// digest comes from the settings alone.
TEST(Tallora5MigratableSourceTests, TheSettingsArchivesGiveThePasscodeAndTheOverviewBudget)
{
    struct Case {
        const char* name;
        Tallora5SourceSettings settings;
        bool requiresPasscode;
        QString budget;
    };
    // Empty QStrings compare equal whether null or not, so this value means "no budget" and does
    // not test which kind of empty string is returned.
    const QString none;
    // Settings are filled by position: passcode, settings budget, window state budget, then the
    // damage flags. Damage is contained where it occurs: an unknown class inside the overview
    // settings loses B1 but keeps the digest, while one at the root loses both. With a truncated
    // window state the answer falls from B2 back to B1.
    const Case cases[] = {
        {"settings with B1, window state with B2",
         {tallora5package::passcode, QStringLiteral("B1"), QStringLiteral("B2")},
         true,
         QStringLiteral("B2")},
        {"only the settings", {tallora5package::passcode, QStringLiteral("B1"), std::nullopt}, true, QStringLiteral("B1")},
        {"settings without a passcode digest", {std::nullopt, QStringLiteral("B1"), std::nullopt}, false, QStringLiteral("B1")},
        {"an unknown class in the overview settings", {tallora5package::passcode, QStringLiteral("B1"), std::nullopt, true}, true, none},
        {"an unknown class at the settings' root",
         {tallora5package::passcode, QStringLiteral("B1"), std::nullopt, false, true},
         false,
         none},
        {"a truncated window state",
         {tallora5package::passcode, QStringLiteral("B1"), QStringLiteral("B2"), false, false, true},
         true,
         QStringLiteral("B1")},
        {"no settings file, only the window state",
         {std::nullopt, std::nullopt, QStringLiteral("B2"), false, false, false, true},
         false,
         QStringLiteral("B2")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one package's files out of the next. It is declared
        // before the source, so it is removed after the source is destroyed.
        const QTemporaryDir folder;
        const QUrl package = tallora5package::makePackage(folder, tallora5package::fillSmallDocument, c.settings);
        // A failed ASSERT returns from the whole test, so the cases after it do not run either.
        ASSERT_FALSE(package.isEmpty());
        const ORVDocumentTallora5MigratableSource source(package);
        EXPECT_EQ(source.requiresPasscode(), c.requiresPasscode);
        EXPECT_EQ(source.previousOverviewSelectedBudgetID(), c.budget);
        // The right passcode is accepted just when a digest was read. In the cases without one,
        // even this passcode is refused rather than waved through.
        EXPECT_EQ(source.validPasscode(tallora5package::passcode), c.requiresPasscode);
        EXPECT_FALSE(source.validPasscode(QStringLiteral("harbor")));
        // An empty passcode must not count as a match, including in the cases where the package
        // has no digest to compare with.
        EXPECT_FALSE(source.validPasscode(QString()));
        EXPECT_FALSE(source.persistentStoreURL().isEmpty()) << "an unreadable archive does not keep the store from being found";
    }
}

// The source test above shows that this damage hides the budget. Here the same damage goes through
// a whole upgrade, which must treat the lost setting as absent and not as an error.
TEST(Tallora5MigratableSourceTests, SettingsThatDoNotReadStillLetTheUpgradeRun)
{
    const QTemporaryDir folder;
    // No digest, budget B1 and an unknown class in the overview settings: the settings file exists
    // but its budget cannot be read.
    Tallora5SourceSettings settings{std::nullopt, QStringLiteral("B1"), std::nullopt, true};
    const QUrl package = tallora5package::makePackage(folder, tallora5package::fillSmallDocument, settings);
    ASSERT_FALSE(package.isEmpty());
    const auto source = std::make_shared<ORVDocumentTallora5MigratableSource>(package);
    ORVDocument document;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName));
    const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
    EXPECT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();
    // The package had no digest, so the new document must not come out protected.
    EXPECT_FALSE(document.passcodeProtected());
    document.close();
}

// The store is looked up by name and file type: accountsData.coffra first, otherwise the first
// .coffra file by name. Links, hidden files and a differently cased extension are passed over.
TEST(Tallora5MigratableSourceTests, TheStoreFileIsAVisibleRegularFileOfThePackage)
{
    struct Case {
        const char* name;
        QStringList files;
        QStringList links;
        QString expected;
    };
    // The files are written in the order listed. In the second case b.coffra is created before
    // a.coffra, so the expected a.coffra comes from sorting by name and not from creation order.
    // In the fourth, the preferred name is a link, so the choice falls to z.coffra.
    const Case cases[] = {
        {"accountsData beside another",
         {QStringLiteral("other.coffra"), QStringLiteral("accountsData.coffra")},
         {},
         QStringLiteral("accountsData.coffra")},
        {"the first by name", {QStringLiteral("b.coffra"), QStringLiteral("a.coffra")}, {}, QStringLiteral("a.coffra")},
        {"a link and a hidden file only",
         {QStringLiteral(".hidden.coffra"), QStringLiteral("._x.coffra")},
         {QStringLiteral("x.coffra")},
         QString()},
        {"accountsData as a link", {QStringLiteral("z.coffra")}, {QStringLiteral("accountsData.coffra")}, QStringLiteral("z.coffra")},
        {"the extension's case differs", {QStringLiteral("x.COFFRA"), QStringLiteral("y.coffra.bak")}, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        // QDir only names the path and creates nothing. The folder comes into being when the first
        // file is written into it.
        const QDir package(folder.filePath(QStringLiteral("Old.coffrapkg")));
        for (const QString& file : c.files)
            ASSERT_TRUE(tallora5package::writeFile(package.filePath(file), "store"));
        // The links point at this existing file, so they are refused for being links and not
        // because their target is missing.
        ASSERT_TRUE(tallora5package::writeFile(folder.filePath(QStringLiteral("elsewhere.coffra")), "outside"));
        for (const QString& link : c.links)
            ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("elsewhere.coffra")), package.filePath(link)));
        // The files hold plain text and no database, which shows that finding the store does not
        // involve opening it.
        const ORVDocumentTallora5MigratableSource source(QUrl::fromLocalFile(package.path()));
        // The file name of an empty URL is empty too, so the cases that expect no store use the
        // same comparison.
        EXPECT_EQ(source.persistentStoreURL().fileName(), c.expected);
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(QFileInfo(source.persistentStoreURL().toLocalFile()).absolutePath(), package.absolutePath());
        }
    }
}

TEST(Tallora5MigratableSourceTests, TheStoreVersionChoosesTheModelAndTheElevenPasses)
{
    const QTemporaryDir folder;
    const QUrl package = tallora5package::makePackage(folder, tallora5package::fillSmallDocument);
    ASSERT_FALSE(package.isEmpty());
    ORVDocumentTallora5MigratableSource source(package);
    ASSERT_TRUE(source.managedObjectModel());
    EXPECT_TRUE(source.managedObjectModel()->versionIdentifiers().contains(QStringLiteral("5.5")));
    // Starts as false so that the true checked below must have been set by the call.
    bool customPolicy = false;
    orv::Error error;
    const auto mappings = source.mappingModelsForDestination({}, &customPolicy, &error);
    ASSERT_TRUE(mappings);
    EXPECT_TRUE(customPolicy);
    EXPECT_EQ(mappings->size(), 11);
    QStringList sections;
    // The names are collected in the order of the returned list, so the comparison below fixes the
    // order of the passes as well as their number.
    for (const auto& mapping : *mappings)
        sections.append(ORVDocumentTallora5MigratableSource::displayNameForMappingModel(mapping.get()));
    // The import and payment passes hold removals only (no old data of theirs is known), so
    // neither names its section's mapping and both count as "Miscellaneous".
    EXPECT_EQ(sections,
              (QStringList{QStringLiteral("Accounting Core"), QStringLiteral("Reports"), QStringLiteral("Budgets"), QStringLiteral("Loans"),
                           QStringLiteral("Templates and Scheduled Transactions"), QStringLiteral("Security Prices"),
                           QStringLiteral("Miscellaneous"), QStringLiteral("Cloud Sync Settings"), QStringLiteral("Miscellaneous"),
                           QStringLiteral("Exchange Rates"), QStringLiteral("Document Settings")}));
    // A pass holding the section's mapping is named by it, the first row of the table winning.
    const auto named = [](const QStringList& names) {
        // Builds a model with nothing but named entity mappings, which is all that the lookup of a
        // section's name needs.
        auto model = std::make_shared<orv::MappingModel>();
        for (const QString& name : names) {
            orv::EntityMapping mapping;
            mapping.setName(name);
            model->addEntityMapping(mapping);
        }
        return ORVDocumentTallora5MigratableSource::displayNameForMappingModel(model.get());
    };
    EXPECT_EQ(named({QStringLiteral("PayeeToPayee")}), QStringLiteral("Bill Pay Settings"));
    EXPECT_EQ(named({QStringLiteral("ImportBankServiceAccountInfoToImportBankServiceAccountInfo")}), QStringLiteral("Connection Settings"));
    // PayeeToPayee comes first in the model, yet Reports is expected: the order of the name table
    // decides, not the order of the mappings.
    EXPECT_EQ(named({QStringLiteral("PayeeToPayee"), QStringLiteral("ReportToReport")}), QStringLiteral("Reports"));
    EXPECT_EQ(named({QStringLiteral("DocumentAttributes")}), QStringLiteral("Document Settings"));
    EXPECT_EQ(named({QStringLiteral("SomethingToSomethingElse")}), QStringLiteral("Miscellaneous"));
    // A null model is a valid argument. It is what the progress call receives once the passes are
    // over.
    EXPECT_EQ(ORVDocumentTallora5MigratableSource::displayNameForMappingModel(nullptr), QStringLiteral("Miscellaneous"));

    // The progress says which section each pass converts, and "Miscellaneous" after the last.
    const auto progress = ORVFProgressItem::create();
    // No migration runs here. The manager is needed only as an argument, so the source model can
    // stand at both ends.
    orv::MigrationManager manager(source.managedObjectModel(), source.managedObjectModel());
    source.migrationManagerWillMigrate(manager, mappings->first(), progress);
    EXPECT_EQ(progress->message(), QStringLiteral("Processing Accounting Core..."));
    source.migrationManagerWillMigrate(manager, nullptr, progress);
    EXPECT_EQ(progress->message(), QStringLiteral("Processing Miscellaneous..."));
}

// Three packages that cannot be upgraded: two with a store of another version and one without a
// visible store. The model, the mappings and the whole upgrade must each fail, and the upgrade
// must give an error with a code and a readable text.
TEST(Tallora5MigratableSourceTests, AStoreOfAnotherVersionOrNoStoreFailsTheUpgradeInWords)
{
    struct Case {
        const char* name;
        QStringList identifiers;
        bool removeStore;
        qint64 code;
    };
    // The last case carries the accepted identifier 5.5, so its failure can only come from the
    // missing file and not from the version.
    for (const Case& c : {Case{"version 5.0", {QStringLiteral("5.0")}, false, orv::NSMigrationMissingSourceModelError},
                          Case{"version 4.2", {QStringLiteral("4.2")}, false, orv::NSMigrationMissingSourceModelError},
                          Case{"no store file", {QStringLiteral("5.5")}, true, 260}}) {
        SCOPED_TRACE(c.name);
        const QTemporaryDir folder;
        const QDir package(folder.filePath(QStringLiteral("Old.coffrapkg")));
        {
            // The block ends the writer's life before the file is renamed or read by the source.
            tallora5test::Store old(package.filePath(QStringLiteral("accountsData.coffra")), c.identifiers);
            tallora5package::fillSmallDocument(old);
            ASSERT_TRUE(old.write());
        }
        // Renaming to a dot name is enough to remove the store, because hidden files are not
        // considered when it is looked up.
        if (c.removeStore) {
            ASSERT_TRUE(
                QFile::rename(package.filePath(QStringLiteral("accountsData.coffra")), package.filePath(QStringLiteral(".x.coffra"))));
        }
        const auto source = std::make_shared<ORVDocumentTallora5MigratableSource>(QUrl::fromLocalFile(package.path()));
        EXPECT_FALSE(source->managedObjectModel());
        bool customPolicy = false;
        // The error pointer may be null, and the call must still report failure through its
        // result.
        EXPECT_FALSE(source->mappingModelsForDestination({}, &customPolicy, nullptr));
        ORVDocument document;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName));
        const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
        EXPECT_FALSE(outcome.migrated);
        EXPECT_EQ(outcome.error.code(), c.code);
        // The code alone would not do, since the user needs words to read.
        EXPECT_FALSE(outcome.error.localizedDescription().isEmpty());
        document.close();
    }
}

TEST(Tallora5MigratableSourceTests, AProtectedPackageUpgradesWithItsPasscodeAndItsFiles)
{
    const QTemporaryDir folder;
    Tallora5SourceSettings settings;
    settings.passcode = tallora5package::passcode;
    const QUrl package = tallora5package::makePackage(folder, tallora5package::fillSmallDocument, settings);
    ASSERT_FALSE(package.isEmpty());
    const QDir old(package.toLocalFile());
    // The images and attachments are added after the package is made, in the two subfolders that
    // the upgrade copies from.
    ASSERT_TRUE(tallora5package::writeFile(old.filePath(QStringLiteral("CategoryImages/Tax.png")), tallora5SourcePNG(Qt::red)));
    ASSERT_TRUE(tallora5package::writeFile(old.filePath(QStringLiteral("CategoryImages/Home.png")), tallora5SourcePNG(Qt::blue)));
    ASSERT_TRUE(tallora5package::writeFile(old.filePath(QStringLiteral("TransactionAttachments/payslip.pdf")), "payslip"));
    // This file lies outside the package and exists, so the link below resolves. Following it
    // would bring the file's content into the new document.
    ASSERT_TRUE(tallora5package::writeFile(folder.filePath(QStringLiteral("private.pdf")), "private"));
    ASSERT_TRUE(
        QFile::link(folder.filePath(QStringLiteral("private.pdf")), old.filePath(QStringLiteral("TransactionAttachments/linked.pdf"))));

    const auto source = std::make_shared<ORVDocumentTallora5MigratableSource>(package);
    ASSERT_TRUE(source->requiresPasscode());
    ASSERT_TRUE(source->validPasscode(tallora5package::passcode));
    // Checking a passcode does not hand it over. The source is given it separately, before the
    // upgrade, and the new document is then expected to be protected with the same one.
    source->setPasscode(tallora5package::passcode);
    ORVDocument document;
    ASSERT_TRUE(document.initWithType(ORVDocumentTypeName));
    const tallora5package::Outcome outcome = tallora5package::upgrade(source, document);
    ASSERT_TRUE(outcome.migrated) << outcome.error.debugDescription().toStdString();

    EXPECT_TRUE(document.passcodeProtected());
    EXPECT_TRUE(document.isValidPasscode(tallora5package::passcode));
    const auto context = document.accountingContext();
    ASSERT_TRUE(context);
    // Objects of the context are touched inside its block, so that they are read on the queue they
    // belong to.
    context->performBlockAndWait([&] { EXPECT_TRUE(context->primaryAccountForId(QStringLiteral("A-CHK"))); });
    QStringList images;
    QStringList attachments;
    ORVCAccountingDataStore& store = *document.accountingDataStore();
    ORVCategoryImageStore::enumerateCategoryImagesUsingBlock(store, [&](const QUrl& url, bool*) { images.append(url.fileName()); });
    enumerateTransactionAttachmentsUsingBlock(store, [&](const QUrl& url, bool*) { attachments.append(url.fileName()); });
    // The order of enumeration is not part of what is tested, so the names are sorted before they
    // are compared.
    images.sort();
    EXPECT_EQ(images, (QStringList{QStringLiteral("Home.png"), QStringLiteral("Tax.png")}));
    EXPECT_EQ(attachments, QStringList{QStringLiteral("payslip.pdf")}) << "a link is never copied";
    // Two images and one attachment make three steps. The linked file is neither copied nor
    // counted.
    EXPECT_EQ(outcome.progressMax, 3);
    EXPECT_EQ(outcome.progressValue, 3);
    EXPECT_EQ(outcome.progressMessage, QStringLiteral("Copying transaction attachments..."));
    document.close();
}

} // namespace
