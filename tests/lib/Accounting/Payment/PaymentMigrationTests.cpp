// Documents written with an older payment model: a stored document whose payment model is at
// version 1 opens at version 2 with every payment entity empty and its accounting data as it was;
// a version-2 document keeps its payment objects.
//
// The stored document (tests/fixtures/Accounting/Payment/PaymentModelVersion1.tallora) is what
// paymentMigrationWriteDocument writes with the version-1 extension below; see the README beside it.

#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "Accounting/Core/DataStore/ORVCAccountingDataStoreConstants.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using paymentstoretest::ReopenedPaymentStore;

namespace {

// Both the counts read from a document and the expected counts walk this list, so the two can be
// compared as whole lists.
const QStringList paymentMigrationEntities = {
    QStringLiteral("OFXPaymentService"),
    QStringLiteral("OFXPaymentAccountInfo"),
    QStringLiteral("PayeeInfo"),
    QStringLiteral("Payee"),
    QStringLiteral("PayeeAccountDescriptor"),
    QStringLiteral("OFXPayee"),
    QStringLiteral("OFXPayment"),
    QStringLiteral("OFXPaymentSchedule"),
};

// The payment model in an earlier shape, recorded as version 1: today's eight entities without the
// attributes added since (a payment's last status check, an account's schedule token) and without
// classes, as an old model is read.
QString paymentMigrationWriteVersionOneModel(const QString& folder)
{
    // The old model is derived from the current one in the resources, so entities and
    // relationships stay in step with it and the differences are just those made below.
    QFile current(QStringLiteral(":/ORVAccounting/Payment/ORVCAccountingPaymentDataModel.momd/model.json"));
    EXPECT_TRUE(current.open(QIODevice::ReadOnly));
    QJsonObject model = QJsonDocument::fromJson(current.readAll()).object();
    // The version recorded in the model has to agree with the 1 that the version-one extension
    // below reports.
    model.insert(QStringLiteral("versionIdentifiers"), QJsonArray{QStringLiteral("1")});
    const QStringList dropped = {QStringLiteral("pLastStatusCheckDate"), QStringLiteral("pPaymentScheduleSyncToken")};
    QJsonArray entities;
    // Qt's JSON values are copies, so changing an entity does not change the model. Each entity is
    // edited, collected in a new array, and the array is put back after the loop.
    for (const QJsonValue& value : model.value(QStringLiteral("entities")).toArray()) {
        QJsonObject entity = value.toObject();
        entity.remove(QStringLiteral("class"));
        QJsonArray attributes;
        for (const QJsonValue& attribute : entity.value(QStringLiteral("attributes")).toArray())
            if (!dropped.contains(attribute.toObject().value(QStringLiteral("name")).toString()))
                attributes.append(attribute);
        entity.insert(QStringLiteral("attributes"), attributes);
        entities.append(entity);
    }
    model.insert(QStringLiteral("entities"), entities);
    // The model goes into a folder named like the current one, because the extension inherits its
    // model file name and just the bundle around it differs.
    const QString archive = QDir(folder).filePath(QStringLiteral("bundle-v1/ORVCAccountingPaymentDataModel.momd"));
    EXPECT_TRUE(QDir().mkpath(archive));
    QFile file(QDir(archive).filePath(QStringLiteral("model.json")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when the function returns, and only then is the text sure to be on disk.
    // Nothing may read the model before that.
    file.write(QJsonDocument(model).toJson());
    // The result is the folder that holds the model, not the model file, since it serves as the
    // extension's bundle path.
    return QDir(folder).filePath(QStringLiteral("bundle-v1"));
}

// Passes for the payment extension at version 1. Just the version and the bundle path are
// replaced; identifier, store file and configuration name are inherited, so the document it writes
// names its payment store as the current extension does.
class PaymentMigrationVersionOneExtension : public ORVCAccountingPaymentExtension {
public:
    explicit PaymentMigrationVersionOneExtension(QString bundle) : m_bundle(std::move(bundle)) {}
    std::optional<qint64> extensionVersion() const override { return 1; }
    QString bundlePath() const override { return m_bundle; }

private:
    QString m_bundle;
};

// Works with entity and attribute names instead of the payment classes, because the version-1
// model has its class names removed and the same writer has to serve both versions.
orv::ManagedObjectRef paymentMigrationInsert(booktest::Book& book, const QString& entity, const QVariantMap& values)
{
    auto object = book.moc()->insertNewObject(entity);
    EXPECT_TRUE(object) << entity.toStdString();
    for (auto it = values.begin(); it != values.end(); ++it)
        EXPECT_TRUE(object->setValueForKey(it.value(), it.key())) << it.key().toStdString();
    return object;
}

// Sets a relationship that leads to one object. The key and the error text go into the failure
// message, since the many links made below would otherwise be hard to tell apart.
void paymentMigrationLink(const orv::ManagedObjectRef& object, const QString& key, const orv::ManagedObjectRef& target)
{
    orv::Error error;
    EXPECT_TRUE(object->setObjectForKey(target, key, &error)) << key.toStdString() << ": " << error.debugDescription().toStdString();
}

// A document with an account "Checking" and one object of each payment entity, all linked, written
// with the payment extension given; the package is copied to the path.
void paymentMigrationWriteDocument(const ORVCAccountingDataStoreExtensionRef& payments, const QString& package)
{
    // The extension passed in decides which payment model the document gets. All else is written
    // alike, so the two versions differ in nothing but that.
    booktest::Book book({std::make_shared<ORVCAccountingImportExtension>(), payments});
    book.perform([&] {
        const auto account = book.account(ORVCAccountClassChecking, "Checking");
        ASSERT_TRUE(account);
        // The unique id is stored in the payment account below, which ties it to "Checking"
        // without a relationship between the two stores' objects.
        const QString accountId = account->valueForKey(QStringLiteral("pUniqueID")).toString();
        const auto service = paymentMigrationInsert(book, QStringLiteral("OFXPaymentService"),
                                                    {{QStringLiteral("pPaymentServiceId"), QStringLiteral("SVC-1")},
                                                     {QStringLiteral("pSourceId"), QStringLiteral("src")},
                                                     {QStringLiteral("pName"), QStringLiteral("First Bank")}});
        const auto paymentAccount =
            paymentMigrationInsert(book, QStringLiteral("OFXPaymentAccountInfo"),
                                   {{QStringLiteral("pAccountingAccountId"), accountId}, {QStringLiteral("pAccountStatus"), qint64(1)}});
        const auto info = paymentMigrationInsert(
            book, QStringLiteral("PayeeInfo"),
            {{QStringLiteral("pName"), QStringLiteral("City Power")}, {QStringLiteral("pCity"), QStringLiteral("Springfield")}});
        // The payee has no attributes of its own here; the name comes from the information linked
        // to it further down.
        const auto payee = paymentMigrationInsert(book, QStringLiteral("Payee"), {});
        const auto descriptor =
            paymentMigrationInsert(book, QStringLiteral("PayeeAccountDescriptor"), {{QStringLiteral("pAccountId"), QStringLiteral("77")}});
        const auto entry =
            paymentMigrationInsert(book, QStringLiteral("OFXPayee"), {{QStringLiteral("pPayeeListId"), QStringLiteral("L-1")}});
        const auto payment = paymentMigrationInsert(book, QStringLiteral("OFXPayment"),
                                                    {{QStringLiteral("pPaymentId"), QStringLiteral("P-1")},
                                                     {QStringLiteral("pMemo"), QStringLiteral("March")},
                                                     {QStringLiteral("pStatus"), qint64(2)}});
        const auto schedule = paymentMigrationInsert(
            book, QStringLiteral("OFXPaymentSchedule"),
            {{QStringLiteral("pPaymentScheduleId"), QStringLiteral("S-1")}, {QStringLiteral("pTotalPayments"), qint64(12)}});
        // These four belong to the service directly. The payee, its information and its account
        // descriptor are not linked to it.
        for (const auto& owned : {paymentAccount, entry, payment, schedule})
            paymentMigrationLink(owned, QStringLiteral("pPaymentService"), service);
        paymentMigrationLink(payee, QStringLiteral("pPayeeInfo"), info);
        paymentMigrationLink(descriptor, QStringLiteral("pPayee"), payee);
        paymentMigrationLink(entry, QStringLiteral("pPayee"), payee);
        for (const auto& paid : {payment, schedule}) {
            // The key pPayee leads to different entities: from a payment or schedule to the
            // OFXPayee entry, from the entry or the descriptor to the Payee.
            paymentMigrationLink(paid, QStringLiteral("pPayee"), entry);
            paymentMigrationLink(paid, QStringLiteral("pPayerBankAccount"), paymentAccount);
        }
        orv::Error error;
        // The changes have to be committed before the package is copied, or the copy would lack
        // the objects.
        EXPECT_TRUE(book.context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
    // The copy is taken while the book is still in scope, as its document is the source.
    paymentstoretest::copyPackage(book.dataStore->documentURL().toLocalFile(), package);
}

// Holds plain strings and no managed objects, so it can be used after the opened document is gone.
struct PaymentMigrationRead {
    QStringList entityCounts; // "entity n", in the order of paymentMigrationEntities
    QStringList accounts; // names of the accounts
    QString paymentMemo; // of the payment "P-1", when it is there
};

PaymentMigrationRead paymentMigrationOpenAndRead(const QString& package)
{
    // An older document is brought to the current model while it opens, so the fetches below
    // already see the result.
    ReopenedPaymentStore opened(package);
    PaymentMigrationRead read;
    opened.perform([&] {
        for (const QString& entity : paymentMigrationEntities) {
            const auto objects = opened.moc->executeFetchRequest(orv::FetchRequest(entity));
            // A failed fetch is written as -1, for example "OFXPayment -1", so it cannot be taken
            // for an entity that is empty.
            read.entityCounts.append(QStringLiteral("%1 %2").arg(entity).arg(objects ? objects->size() : -1));
        }
        const auto accounts = opened.moc->executeFetchRequest(orv::FetchRequest(QStringLiteral("Account")));
        // If the fetch fails the list stays empty, and the tests then fail because they look for
        // "Checking" in it.
        for (const auto& account : accounts ? *accounts : QList<orv::ManagedObjectRef>())
            read.accounts.append(account->valueForKey(QStringLiteral("pName")).toString());
        // The payment class can be used here, unlike in the writer, because the opened document
        // has the current model. Without such a payment the memo stays a null string.
        if (const auto payment = ORVCAccountingOFXPayment::fetchPaymentForPaymentId(QStringLiteral("P-1"), *opened.moc))
            read.paymentMemo = payment->memo();
    });
    return read;
}

// Builds the expected list in the reader's format: for 1 it starts with "OFXPaymentService 1" and
// goes on through all eight entities.
QStringList paymentMigrationCounts(int each)
{
    QStringList counts;
    for (const QString& entity : paymentMigrationEntities)
        counts.append(QStringLiteral("%1 %2").arg(entity).arg(each));
    return counts;
}

} // namespace

TEST(PaymentMigration, AStoredVersionOneDocumentOpensWithThePaymentEntitiesEmpty)
{
    const QString stored = orvtest::fixturePath(QStringLiteral("Accounting/Payment/PaymentModelVersion1.tallora"));
    // A missing file ends the test here with its path, instead of as an open error further on.
    ASSERT_TRUE(QFileInfo::exists(stored)) << stored.toStdString();
    const auto read = paymentMigrationOpenAndRead(stored);
    EXPECT_EQ(read.entityCounts, paymentMigrationCounts(0));
    EXPECT_TRUE(read.accounts.contains(QStringLiteral("Checking"))) << read.accounts.join(u',').toStdString();
    // Null means that no payment P-1 was found, or one without a memo; the zero counts above
    // settle which.
    EXPECT_TRUE(read.paymentMemo.isNull());
}

TEST(PaymentMigration, AVersionOneDocumentWrittenNowMigratesAlikeAndAVersionTwoDocumentKeepsItsObjects)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // One row per written document: the extension to write with, the number of objects expected in
    // each entity after reopening, and the memo expected of payment P-1.
    struct Case {
        const char* name;
        ORVCAccountingDataStoreExtensionRef extension;
        int objectsEach;
        QString memo;
    };
    // The version-1 extension points into the temporary folder, so the folder has to outlive the
    // cases. Version 1 must come back with 0 objects per entity and no memo, version 2 with the
    // one object written and "March".
    const QList<Case> cases = {
        {"version 1", std::make_shared<PaymentMigrationVersionOneExtension>(paymentMigrationWriteVersionOneModel(folder.path())), 0,
         QString()},
        {"version 2", std::make_shared<ORVCAccountingPaymentExtension>(), 1, QStringLiteral("March")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case name becomes the file name: "version 1" gives version-1.tallora, so the two
        // documents do not overwrite each other.
        const QString package = folder.filePath(QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".tallora"));
        paymentMigrationWriteDocument(c.extension, package);
        // Both documents go through the same reader, so a difference in the result comes from the
        // version they were written with.
        const auto read = paymentMigrationOpenAndRead(package);
        EXPECT_EQ(read.entityCounts, paymentMigrationCounts(c.objectsEach));
        // The account must survive in both cases, which shows that emptying the payment entities
        // leaves the accounting data alone.
        EXPECT_TRUE(read.accounts.contains(QStringLiteral("Checking"))) << read.accounts.join(u',').toStdString();
        EXPECT_EQ(read.paymentMemo, c.memo);
        // The stored document of the first test is this writer's version-1 output, kept.
        if (c.objectsEach == 0 && qEnvironmentVariableIsSet("ORV_PAYMENT_V1_FIXTURE_OUT"))
            paymentstoretest::copyPackage(package, qEnvironmentVariable("ORV_PAYMENT_V1_FIXTURE_OUT"));
    }
}
