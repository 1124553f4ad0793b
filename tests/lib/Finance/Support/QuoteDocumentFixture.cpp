/*
 * Brings up a fake quote service and a temporary document with currencies and an investment
 * account, then lets tests add securities, trades and prices and read the prices back. The
 * constructor commits its seed data, and each method that writes commits again, so an operation
 * started later finds saved records. Securities are passed between the methods by unique id and
 * looked up again inside the context's block. The static helpers need no document: they build UTC
 * dates and the history rows for the fake service. Whether the setup worked is kept for ready(),
 * which a test checks before using the context.
 */
#include "lib/Finance/Support/QuoteDocumentFixture.h"
#include "lib/Finance/Support/FinanceDocumentOpening.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "BankServices/Quotes/ORVCQuoteServiceRequestToken.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace orvtest {

QuoteDocumentFixture::QuoteDocumentFixture()
{
    // The request-token default is registered before the service starts and before the early
    // returns, so it is in place however the rest of the setup ends.
    ORVCQuoteServiceRequestToken::registerDefaults(orv::UserDefaults::standard());
    if (!quotes.start())
        return;
    const QList<ORVCAccountingDataStoreExtensionRef> extensions{std::make_shared<ORVCAccountingSecuritiesExtension>(),
                                                                std::make_shared<ORVCAccountingExchangeRateExtension>()};
    if (!openFinanceTestDocument(folder.path(), extensions, dataStore, coordinator, context))
        return;
    orv::Error error;
    bool made = false;
    // A return inside this block leaves only the block. When a currency or the transaction types
    // cannot be made, the flag stays false and the EXPECT after the block reports it.
    perform([&] {
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC"), QStringLiteral("en_US")));
        usd = context->insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"), QString());
        gbp = context->insertNewCurrency(QStringLiteral("GBP"), QStringLiteral("Pound Sterling"), false, QStringLiteral("£"), QString());
        eur = context->insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"), QString());
        if (!usd || !gbp || !eur
            || !ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(context->managedObjectContext()))
            return;
        // The account is made in usd, so the currencies come first. The commit is part of the
        // success condition: an account that exists but could not be saved leaves the fixture not
        // ready.
        brokerage = ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassInvestment, nullptr, QStringLiteral("Brokerage"),
                                                                       false, usd, QString(), context->managedObjectContext(), &error);
        made = brokerage && context->commitChanges(&error);
    });
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    m_ready = made;
}

QuoteDocumentFixture::~QuoteDocumentFixture()
{
    // The setup may have stopped before there was a context or a store, so both are tested. The
    // model objects go first and inside the block, then the context, then the store's
    // configuration.
    if (context)
        perform([&] {
            usd.reset();
            gbp.reset();
            eur.reset();
            brokerage.reset();
        });
    context.reset();
    if (dataStore)
        dataStore->discardConfiguration();
}

QString QuoteDocumentFixture::security(const QString& name, const QString& symbol, const ORVCAccountingCurrencyRef& currency, qint64 type)
{
    QString uniqueID;
    // A failing ASSERT returns from the block, not from the method. The id is copied only after
    // the type is set and the commit has succeeded, so a caller gets a null string in each failing
    // case.
    perform([&] {
        orv::Error error;
        const auto made = insertNewSecurity(*context, name, symbol, QString(), currency, false, QString(), &error);
        ASSERT_TRUE(made) << error.debugDescription().toStdString();
        ASSERT_TRUE(made->setSecurityType(type, &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        uniqueID = made->uniqueID();
    });
    return uniqueID;
}

ORVCAccountingSecurityRef QuoteDocumentFixture::securityForID(const QString& uniqueID)
{
    ORVCAccountingSecurityRef found;
    perform([&] { found = securityForId(*context, uniqueID); });
    return found;
}

void QuoteDocumentFixture::trade(const QString& securityID, orv::Date date, const char* shares)
{
    perform([&] {
        const auto moc = context->managedObjectContext();
        orv::Error error;
        // The sign of the text picks the transaction type: "-10" is a sale and uses base type 101,
        // "10" is a buy and uses 100. The share count keeps its sign when it is stored.
        const bool sale = QByteArray(shares).startsWith('-');
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc));
        ASSERT_TRUE(transaction);
        // Currency, date, type and line item are all set between beginEditing and endEditing, so
        // the transaction is closed as one edit. Only then is the security line item updated from
        // it and the whole committed.
        transaction->beginEditing();
        ASSERT_TRUE(transaction->setCurrency(usd, &error));
        ASSERT_TRUE(transaction->setDate(date, &error));
        ASSERT_TRUE(transaction->setTransactionType(
            ORVCAccountingTransactionType::transactionTypeForBaseType(sale ? 101 : 100, QString(), *moc), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(brokerage);
        ASSERT_TRUE(lineItem->findSecurityLineItemCreate(true));
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem());
        ASSERT_TRUE(data);
        // The security is looked up by id inside the block, so it belongs to the same context as
        // the line item. Each trade has the price 5, whatever the date.
        data->setSecurity(securityForId(*context, securityID));
        data->setShares(orv::Decimal::fromString(QString::fromLatin1(shares)), orv::Decimal(5), std::nullopt, orv::Decimal(0),
                        std::nullopt);
        ASSERT_TRUE(transaction->endEditing());
        data->updateFromTransaction();
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

void QuoteDocumentFixture::storePrice(const QString& securityID, orv::Date date, const char* close, qint64 source)
{
    perform([&] {
        // Passing true has the price history made for a security that has none yet. The read
        // methods below pass false and treat a null history as no prices, so that asking leaves
        // the document as it was.
        const auto history =
            ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context)->findSecurityPriceItemForId(securityID, true);
        ASSERT_TRUE(history);
        // Only the close is given; the other values are passed as ORVCAccountingPriceUnchanged.
        // The close comes as text, so the decimal is parsed from its digits and not from a rounded
        // double.
        history->setSecurityPrice(source, ORVCAccountingPriceUnchanged, orv::Decimal::fromString(QString::fromLatin1(close)),
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged,
                                  ORVCAccountingPriceUnchanged, ORVCAccountingPriceUnchanged, date);
        orv::Error error;
        ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
    });
}

ORVCAccountingSecurityPriceRef QuoteDocumentFixture::storedPrice(const QString& securityID, orv::Date date)
{
    ORVCAccountingSecurityPriceRef price;
    perform([&] {
        const auto history =
            ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context)->findSecurityPriceItemForId(securityID, false);
        price = history ? history->securityPriceForDate(date, true) : nullptr;
    });
    return price;
}

qsizetype QuoteDocumentFixture::storedPriceCount(const QString& securityID)
{
    qsizetype count = 0;
    perform([&] {
        const auto history =
            ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*context)->findSecurityPriceItemForId(securityID, false);
        // A security without a history counts as zero, the same as one whose history is empty.
        count = history ? history->securityPrices().size() : 0;
    });
    return count;
}

void QuoteDocumentFixture::run(const std::shared_ptr<ORVCAccountingOperation>& operation)
{
    // The parent context is set before start(), because the operation works against it from its
    // first step.
    operation->setParentContext(context);
    operation->start();
}

orv::Date QuoteDocumentFixture::utc(int year, int month, int day, int hour)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(hour, 0), QTimeZone::utc()));
}

QVariantMap QuoteDocumentFixture::historyDay(orv::Date day, double close)
{
    // The format keeps the day and drops the time, so the hour of the date does not show in the
    // row.
    return {{QStringLiteral("trading-date"), day.toQDateTime().toString(QStringLiteral("yyyy-MM-dd"))},
            {QStringLiteral("close-price"), close}};
}

QList<QVariantMap> QuoteDocumentFixture::historyDays(orv::Date from, orv::Date to, double firstClose, int step)
{
    QList<QVariantMap> days;
    double close = firstClose;
    // The end is included when both dates have the same hour. From 1 March to 7 March with step 3
    // and a first close of 10, the rows are 1, 4 and 7 March at 10, 10.01 and 10.02. A start after
    // the end gives an empty list, and step has to be positive for the loop to end.
    for (orv::Date day = from; day <= to; day = day.addingTimeInterval(86400.0 * step)) {
        days.append(historyDay(day, close));
        close += 0.01;
    }
    return days;
}

} // namespace orvtest
