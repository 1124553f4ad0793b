#include "lib/Accounting/Investments/InvestmentTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "platform/Calendar.h"

namespace investmenttest {

namespace {

ORVCAccountingCurrencyRef investmentCurrency(Portfolio& book, const char* code, const char* name, const char* symbol)
{
    orv::Error error;
    auto currency = ORVCAccountingCurrency::insertNewCurrency(QString::fromUtf8(code), QString::fromUtf8(name), false,
                                                             QString::fromUtf8(symbol), QString(), book.moc(), &error);
    EXPECT_TRUE(currency) << error.debugDescription().toStdString();
    return currency;
}

ORVCAccountingAccountBaseRef investmentAccount(Portfolio& book, ORVCAccountClass accountClass, const char* name,
                                               const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                      QString(), book.moc(), &error);
    EXPECT_TRUE(account) << name << ": " << error.debugDescription().toStdString();
    return account;
}

} // namespace

Portfolio::Portfolio()
{
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    dataStore->addDataStoreExtension(std::make_shared<ORVCAccountingSecuritiesExtension>());
    dataStore->addDataStoreExtension(std::make_shared<ORVCAccountingExchangeRateExtension>());
    orv::Error error;
    EXPECT_TRUE(dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Book.tallora"))), QUrl(), {}, &error))
        << error.debugDescription().toStdString();
    if (dataStore->configuration() != 1) {
        EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    }
    const auto model = dataStore->managedObjectModel(&error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    coordinator = orv::PersistentStoreCoordinator::create(model);
    EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::PrivateQueue);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    context = ORVCAccountingContext::create(dataStore, managedObjectContext);
    for (const auto& extension : dataStore->orderedDataStoreExtensions())
        extension->addContextExtenstionToAccountingContext(context);
    // Day boundaries of the tests are UTC days.
    context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
    perform([&] {
        usd = investmentCurrency(*this, "USD", "US Dollar", "$");
        eur = investmentCurrency(*this, "EUR", "Euro", "€");
        brokerage = investmentAccount(*this, ORVCAccountClassInvestment, "Brokerage", usd);
        checking = investmentAccount(*this, ORVCAccountClassChecking, "Checking", usd);
        dividends = investmentAccount(*this, ORVCAccountClassIncomeCategory, "Dividends", nullptr);
        EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
    });
}

Portfolio::~Portfolio()
{
    perform([&] {
        usd = eur = nullptr;
        brokerage = checking = dividends = nullptr;
    });
    context.reset();
    dataStore->discardConfiguration();
}

ORVCAccountingSecurityRef Portfolio::security(const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), currency, false,
                                                          QString(), moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    return made;
}

ORVCAccountingSecurityLineItemRef Portfolio::dataOf(const ORVCAccountingLineItemRef& lineItem)
{
    return lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()) : nullptr;
}

ORVCAccountingLineItemRef Portfolio::book(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security,
                                          const Booking& booking)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    if (!transaction)
        return nullptr;
    orv::Error error;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(usd, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setDate(noon(booking.day), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, booking.baseType), &error))
        << error.debugDescription().toStdString();
    const auto lineItem = transaction->insertNewLineItem();
    lineItem->setAccount(account);
    const auto data = dataOf(lineItem->findSecurityLineItemCreate(true) ? lineItem : nullptr);
    EXPECT_TRUE(data);
    if (!data)
        return lineItem;
    data->setSecurity(security);
    if (booking.distribution)
        data->setDistributionType(booking.distribution);
    if (booking.income)
        data->setIncome(amount(booking.income));
    if (booking.shares || booking.price)
        data->setShares(amount(booking.shares), amount(booking.price), std::nullopt, amount(booking.commission), std::nullopt);
    EXPECT_TRUE(transaction->endEditing());
    data->updateFromTransaction();
    return lineItem;
}

} // namespace investmenttest
