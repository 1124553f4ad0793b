/*
 * Turns hand-written XML into content-service objects and sets up a real, store-backed document
 * for tests to import into. The parsing helpers build on one another: a caller's element is
 * wrapped in its collection element, then in a successful answer, run through the bank-service
 * parser and cast to the wanted type. The document's constructor goes through its setup steps in
 * order and leaves ready() false as soon as one fails. Later work on the context runs through
 * perform, on the context's own queue.
 */
#include "lib/Finance/DirectAccess/DirectAccessImportSupport.h"

#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "platform/KeyValueCoding.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvtest {

// The fragment is put into an answer whose status code is 0. A parse error is recorded as a
// non-fatal failure, and the toMap calls turn a missing result into an empty map, so callers meet
// a missing key instead of a crash.
QVariantMap directAccessResult(const QByteArray& fragment)
{
    orv::Error error;
    const QVariant response = bankServiceResponseParser()->processXML(
        "<response><status><code>0</code></status><result>" + fragment + "</result></response>", &error);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    return response.toMap().value(QStringLiteral("result")).toMap();
}

namespace {

// Accepts both a list and a single object. An empty list gives an invalid QVariant.
QVariant directAccessFirstEntry(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList().isEmpty() ? QVariant() : value.toList().first();
    return value;
}

} // namespace

std::shared_ptr<ORVCContentServiceTransaction> directAccessTransaction(const QByteArray& element)
{
    const QVariantMap result = directAccessResult("<transactions>" + element + "</transactions>");
    // The cast gives null when the element was parsed into another type or into nothing, so tests
    // check the pointer before they use it.
    return std::dynamic_pointer_cast<ORVCContentServiceTransaction>(
        orv::objectFromVariant(directAccessFirstEntry(result.value(QStringLiteral("transactions")))));
}

std::shared_ptr<ORVCContentServiceAccount> directAccessAccount(const QByteArray& element)
{
    // The element is written item-accounts but read back as itemAccounts, the key under which the
    // parsed answer holds it.
    const QVariantMap result = directAccessResult("<item-accounts>" + element + "</item-accounts>");
    return std::dynamic_pointer_cast<ORVCContentServiceAccount>(
        orv::objectFromVariant(directAccessFirstEntry(result.value(QStringLiteral("itemAccounts")))));
}

QByteArray usdMoney(const char* amount)
{
    return "<amount>" + QByteArray(amount) + "</amount><currency-code>USD</currency-code>";
}

QByteArray bankTransactionBody(qint64 identifier, const QString& date, const QString& amount)
{
    // The sign picks the type and type-id, and stays in the amount as well: "-3" gives a debit of
    // type-id 20 with the amount -3.
    const bool debit = amount.startsWith(u'-');
    // Noon at offset zero matches the default hour of DirectAccessDocument::utc, so dates compare
    // equal. The remainder makes payees repeat: identifiers 1000 and 1037 both give "Payee 1".
    return "<identifier>" + QByteArray::number(identifier) + "</identifier><type>" + (debit ? "debit" : "credit") + "</type><type-id>"
        + (debit ? "20" : "1") + "</type-id><transaction-amount>" + usdMoney(amount.toUtf8().constData())
        + "</transaction-amount><post-date>" + date.toUtf8() + "T12:00:00.000-0000</post-date><status>POSTED</status>" + "<detail>Payee "
        + QByteArray::number(identifier % 37) + "</detail>";
}

DirectAccessDocument::DirectAccessDocument()
{
    // Kept in a list because the same extension objects are needed twice: by the data store now
    // and by the context once it exists.
    const QList<ORVCAccountingDataStoreExtensionRef> extensions{
        std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingExchangeRateExtension>(),
        std::make_shared<ORVCAccountingImportExtension>(), std::make_shared<ORVCAccountingLoanExtension>()};
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    for (const auto& extension : extensions)
        dataStore->addDataStoreExtension(extension);
    orv::Error error;
    // This return and the ones after it leave context null. Because perform dereferences context,
    // a test must check ready() before anything else.
    if (!dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Book.tallora"))), QUrl(), {}, &error))
        return;
    if (dataStore->configuration() != 1 && !dataStore->unlockWithPasscode(std::nullopt, &error))
        return;
    const auto model = dataStore->managedObjectModel(&error);
    if (!model)
        return;
    coordinator = orv::PersistentStoreCoordinator::create(model);
    if (!dataStore->openPersistentStore(coordinator, &error))
        return;
    // With a private queue, managed objects may be touched only inside perform, which blocks until
    // its work is done.
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    context = ORVCAccountingContext::create(dataStore, managedObjectContext);
    for (const auto& extension : extensions)
        extension->addContextExtenstionToAccountingContext(context);
    bool made = false;
    perform([&] {
        // A UTC calendar keeps day boundaries independent of the time zone of the machine that
        // runs the tests.
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
        usd = context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString());
        made = usd && ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context->managedObjectContext());
    });
    // True only when both the currency and the default transaction types were added.
    m_ready = made;
}

// The currency is let go on the context's queue while the context still exists, then the context,
// then the store's configuration. The null checks cover a constructor that returned early. The
// folder is declared first among the members, so it is destroyed last, after the store that has
// its file there.
DirectAccessDocument::~DirectAccessDocument()
{
    if (context)
        perform([&] { usd.reset(); });
    context.reset();
    if (dataStore)
        dataStore->discardConfiguration();
}

std::shared_ptr<ORVCAccountingPrimaryAccount> DirectAccessDocument::account(quint64 accountClass, const QString& name)
{
    std::shared_ptr<ORVCAccountingPrimaryAccount> made;
    perform([&] {
        orv::Error error;
        // The account is held in USD. A failure is recorded without stopping the test, and the
        // caller then gets null.
        made = context->insertNewPrimaryAccountOfClass(accountClass, name, usd, false, QString(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
    });
    return made;
}

ORVCAccountingImportBankServiceAccountInfoRef DirectAccessDocument::connect(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                                            qint64 serviceAccountId, qint64 itemId, qint64 contentServiceId)
{
    ORVCAccountingImportBankServiceAccountInfoRef info;
    perform([&] {
        orv::Error error;
        // The account's id is read inside the block too, since the account belongs to the
        // context's queue.
        info = importContextExtension(*context)->insertNewImportBankServiceInfoWithPrimaryAccountID(
            account->uniqueId(), serviceAccountId, itemId, contentServiceId, QString(), &error);
        EXPECT_TRUE(info) << error.debugDescription().toStdString();
    });
    return info;
}

ORVCAccountingImportBankServiceAccountInfoRef DirectAccessDocument::infoOf(const QString& accountID)
{
    ORVCAccountingImportBankServiceAccountInfoRef info;
    perform([&] { info = importContextExtension(*context)->importBankServiceInfoForPrimaryAccountID(accountID); });
    return info;
}

ORVCAccountingImportBankServiceAccountInfoRef DirectAccessDocument::infoOfServiceAccount(qint64 serviceAccountId)
{
    ORVCAccountingImportBankServiceAccountInfoRef info;
    perform([&] { info = importContextExtension(*context)->importBankServiceInfoForBankServiceAccountID(serviceAccountId); });
    return info;
}

qsizetype DirectAccessDocument::lineItemCount(const QString& accountID)
{
    // Stays -1 when no account has the id, which tells that case from an account without line
    // items, where the count is 0.
    qsizetype count = -1;
    perform([&] {
        if (const auto account = context->primaryAccountForId(accountID))
            count = account->lineItems().size();
    });
    return count;
}

orv::Date DirectAccessDocument::utc(int year, int month, int day, int hour)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()));
}

} // namespace orvtest
