/*
 * Writes documents with an older template model, opens them with the current extensions and
 * compares what the migration made of the amounts. One helper derives the old model, the next
 * fills a store with plain objects and saves it as a package, and the last opens that package and
 * turns each template into one line of text. The version number runs through all of them, in the
 * model, the recorded extension version and the folder names. The writing store is discarded
 * before the package is opened by a second one.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "platform/store/FetchRequest.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace templatetest;

namespace {

// The template model as an earlier version shipped it: no active flag yet, and plain objects
// (the classes of today bind keys the old model lacks).
QString migrationWriteOldModel(const QString& folder, qint64 version)
{
    // The old model is derived from the current one in the resources, so the two differ only in
    // what is changed below.
    QFile current(QStringLiteral(":/ORVAccounting/Templates/Model/ORVCAccountingTemplateDataModel.momd/model.json"));
    EXPECT_TRUE(current.open(QIODevice::ReadOnly));
    QJsonObject model = QJsonDocument::fromJson(current.readAll()).object();
    model.insert(QStringLiteral("versionIdentifiers"), QJsonArray{QString::number(version)});
    QJsonArray entities;
    // Qt's JSON values are handed out as copies. Changing an entity does not change the model, so
    // the edited entities are collected in a new array that replaces the old one after the loop.
    for (const QJsonValue& value : model.value(QStringLiteral("entities")).toArray()) {
        QJsonObject entity = value.toObject();
        entity.remove(QStringLiteral("class"));
        QJsonArray attributes;
        for (const QJsonValue& attribute : entity.value(QStringLiteral("attributes")).toArray())
            if (attribute.toObject().value(QStringLiteral("name")).toString() != QStringLiteral("pActive"))
                attributes.append(attribute);
        entity.insert(QStringLiteral("attributes"), attributes);
        entities.append(entity);
    }
    model.insert(QStringLiteral("entities"), entities);
    const QString bundle = QDir(folder).filePath(QStringLiteral("bundle-v%1").arg(version));
    // The folder and file keep the names they have in the resources, because the extension that
    // uses them replaces only the bundle path and inherits the rest.
    const QString archive = QDir(bundle).filePath(QStringLiteral("ORVCAccountingTemplateDataModel.momd"));
    EXPECT_TRUE(QDir().mkpath(archive));
    QFile file(QDir(archive).filePath(QStringLiteral("model.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(model).toJson());
    // The answer is the bundle folder, not the model folder inside it, since it is used as the
    // extension's bundlePath.
    return bundle;
}

// Differs from the current template extension only in its version and in where the model is found.
class MigrationOldTemplateExtension : public ORVCAccountingTemplateExtension {
public:
    MigrationOldTemplateExtension(QString bundle, qint64 version) : m_bundle(std::move(bundle)), m_version(version) {}
    // Version 0 stands for a store that recorded no template version.
    std::optional<qint64> extensionVersion() const override { return m_version ? std::optional(m_version) : std::nullopt; }
    QString bundlePath() const override { return m_bundle; }

private:
    QString m_bundle;
    qint64 m_version;
};

// One template as the old version stored it: amount and line amounts as given (empty: none).
struct MigrationStoredTemplate {
    const char* title;
    const char* amount;
    QStringList lines;
};

// Writes a document with the old template model holding the templates and answers its path.
QString migrationWriteOldDocument(const QTemporaryDir& folder, qint64 version, const QList<MigrationStoredTemplate>& templates)
{
    const QString package = folder.filePath(QStringLiteral("Old-v%1.tallora").arg(version));
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // The old extension has to be in place before the store is configured and its
    // managedObjectModel is read, as the entities used below come from its model.
    store->addDataStoreExtension(std::make_shared<MigrationOldTemplateExtension>(migrationWriteOldModel(folder.path(), version), version));
    orv::Error error;
    // No document is given to open, only a working folder, so the store starts out new. The
    // package is written later by saveAsURL.
    EXPECT_TRUE(store->configureWithURL({}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("w-old-%1").arg(version))), {}, &error))
        << error.debugDescription().toStdString();
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    EXPECT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    context->performAndWait([&] {
        // Creation times rise by 1 with each line across all templates, starting at 1001, so no
        // two lines share a time and their stored order can be recovered.
        double clock = 1000.0;
        for (const MigrationStoredTemplate& stored : templates) {
            // Plain objects filled by key accept what the test needs: templates whose lines do not
            // add up, and amounts that are left out.
            const auto made = context->insertNewObject(QStringLiteral("TransactionTemplate"));
            EXPECT_TRUE(made->setValueForKey(QString::fromUtf8(stored.title), QStringLiteral("pTitle")));
            EXPECT_TRUE(made->setValueForKey(QStringLiteral("T-%1").arg(stored.title), QStringLiteral("pUniqueID")));
            if (*stored.amount) {
                EXPECT_TRUE(made->setValueForKey(QVariant::fromValue(dec(stored.amount)), QStringLiteral("pAmount")));
            }
            for (const QString& amount : stored.lines) {
                const auto line = context->insertNewObject(QStringLiteral("LineItemTemplate"));
                EXPECT_TRUE(line->setValueForKey(QVariant::fromValue(orv::Date(clock += 1.0)), QStringLiteral("pCreationTime")));
                // Without a text the key is not set at all, so the migration meets a line with no
                // amount instead of one with 0.
                if (!amount.isEmpty()) {
                    EXPECT_TRUE(
                        line->setValueForKey(QVariant::fromValue(orv::Decimal::fromString(amount)), QStringLiteral("pTransactionAmount")));
                }
                EXPECT_TRUE(line->setObjectForKey(made, QStringLiteral("pTransactionTemplate")));
            }
        }
        EXPECT_TRUE(context->save(&error)) << error.debugDescription().toStdString();
    });
    // Records the extension versions in the document, taken from the defaults of the extensions
    // added above. This is how the old version number, or its absence for version 0, gets into the
    // package, so it must come before saveAsURL.
    EXPECT_TRUE(store->commitDataStoreAttributes(
        QVariantMap{{ORVCAccountingDataStoreAttributeExtensionVersionsKey,
                     store->dataStoreAttributeDefaults().value(ORVCAccountingDataStoreAttributeExtensionVersionsKey)}},
        &error));
    EXPECT_TRUE(store->saveAsURL(QUrl::fromLocalFile(package), &error)) << error.debugDescription().toStdString();
    store->discardConfiguration();
    return package;
}

// Opens the document with today's extensions (which migrates it) and reads every template as
// "title: amount | line amounts".
QStringList migrationOpenAndRead(const QTemporaryDir& folder, const QString& package, qint64 version)
{
    auto store = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    store->addDataStoreExtension(std::make_shared<ORVCAccountingTemplateExtension>());
    orv::Error error;
    // The package is the document to open this time, with a working folder apart from the one used
    // for writing.
    EXPECT_TRUE(store->configureWithURL(QUrl::fromLocalFile(package),
                                        QUrl::fromLocalFile(folder.filePath(QStringLiteral("w-new-%1").arg(version))), {}, &error))
        << error.debugDescription().toStdString();
    // The document was written without a passcode, so none is given. Unlocking comes after
    // configuring and before the store is opened.
    EXPECT_TRUE(store->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    auto coordinator = orv::PersistentStoreCoordinator::create(store->managedObjectModel());
    EXPECT_TRUE(store->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto context = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    context->setPersistentStoreCoordinator(coordinator);
    QStringList read;
    context->performAndWait([&] {
        // A failed fetch counts as an empty list, so it shows up as a plain mismatch in the
        // comparison.
        for (const auto& made : ORVCAccountingTransactionTemplate::orderedTransactionTemplatesInManagedObjectContext(*context).value_or(
                 QList<ORVCAccountingTransactionTemplateRef>{}))
            read.append(
                QStringLiteral("%1: %2 | %3").arg(made->title(), textOf(made->amount()), lineAmountsOf(*made).join(QLatin1Char(' '))));
    });
    store->discardConfiguration();
    return read;
}

} // namespace

TEST(ORVCAccountingTemplateMigration, OlderStoresAreBalancedAndTheirSignsTurned)
{
    const QList<MigrationStoredTemplate> stored{
        {"A balanced", "-100.00", {QStringLiteral("60.00"), QStringLiteral("40.00")}},
        {"B unbalanced", "100.00", {QStringLiteral("60.00"), QStringLiteral("40.00")}},
        {"C no amount", "", {QStringLiteral("-10.00"), QString()}},
        {"D no lines", "", {}},
    };
    struct VersionCase {
        qint64 version;
        QStringList expected;
    };
    const VersionCase cases[] = {
        // Before version 3 lines kept the template's sign: after balancing every line turns.
        {2,
         {QStringLiteral("A balanced: 100 | -60 -40"), QStringLiteral("B unbalanced: 100 | -60 -40"),
          QStringLiteral("C no amount: -10 | 10 0"), QStringLiteral("D no lines: 0 | 0")}},
        // No recorded version counts as version 0.
        {0,
         {QStringLiteral("A balanced: 100 | -60 -40"), QStringLiteral("B unbalanced: 100 | -60 -40"),
          QStringLiteral("C no amount: -10 | 10 0"), QStringLiteral("D no lines: 0 | 0")}},
        // From version 3 on only the balance and missing amounts are repaired.
        {3,
         {QStringLiteral("A balanced: -100 | 60 40"), QStringLiteral("B unbalanced: -100 | 60 40"),
          QStringLiteral("C no amount: 10 | -10 0"), QStringLiteral("D no lines: 0 | 0")}},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.version);
        // Each case gets its own folder, so packages and working folders of different versions
        // cannot mix.
        QTemporaryDir folder;
        const QString package = migrationWriteOldDocument(folder, c.version, stored);
        EXPECT_EQ(migrationOpenAndRead(folder, package, c.version), c.expected);
    }
}
