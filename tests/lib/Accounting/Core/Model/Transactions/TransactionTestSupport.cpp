#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

namespace transactiontest {

namespace {

ORVCAccountingCurrencyRef supportCurrency(Book& book, const char* code, const char* name, const char* symbol)
{
    orv::Error error;
    auto currency = ORVCAccountingCurrency::insertNewCurrency(QString::fromUtf8(code), QString::fromUtf8(name), false,
                                                             QString::fromUtf8(symbol), QString(), book.moc(), &error);
    EXPECT_TRUE(currency) << error.debugDescription().toStdString();
    return currency;
}

ORVCAccountingAccountBaseRef supportAccount(Book& book, ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto account = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                      QString(), book.moc(), &error);
    EXPECT_TRUE(account) << name << ": " << error.debugDescription().toStdString();
    return account;
}

} // namespace

Book::Book()
{
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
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
    perform([&] {
        a.usd = supportCurrency(*this, "USD", "US Dollar", "$");
        a.eur = supportCurrency(*this, "EUR", "Euro", "€");
        a.gbp = supportCurrency(*this, "GBP", "Pound", "£");
        a.checking = supportAccount(*this, ORVCAccountClassChecking, "Checking", a.usd);
        a.savings = supportAccount(*this, ORVCAccountClassSavings, "Savings", a.usd);
        a.euroAccount = supportAccount(*this, ORVCAccountClassChecking, "Euro Checking", a.eur);
        a.poundAccount = supportAccount(*this, ORVCAccountClassSavings, "Pound Savings", a.gbp);
        a.groceries = supportAccount(*this, ORVCAccountClassExpenseCategory, "Groceries", nullptr);
        a.salary = supportAccount(*this, ORVCAccountClassIncomeCategory, "Salary", nullptr);
        EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
        a.deposit = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDeposit);
        a.withdrawal = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
        a.transfer = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeTransfer);
        a.check = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeCheck);
        a.buy = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeBuy);
    });
}

Book::~Book()
{
    perform([&] { a = Accounts(); });
    context.reset();
    dataStore->discardConfiguration();
}

ORVCAccountingTransactionRef Book::transaction(const ORVCAccountingCurrencyRef& currency, const QList<ORVCAccountingAccountBaseRef>& accounts,
                                               const QList<orv::Decimal>& amounts, const ORVCAccountingTransactionTypeRef& type)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    if (!transaction)
        return nullptr;
    orv::Error error;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(currency, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setDate(orv::Date(800000000.0), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setTransactionType(type ? type : a.withdrawal, &error)) << error.debugDescription().toStdString();
    for (qsizetype index = 0; index < accounts.size(); ++index) {
        const auto item = transaction->insertNewLineItem();
        EXPECT_TRUE(item);
        item->setAccount(accounts.at(index));
        EXPECT_TRUE(item->setTransactionAmount(amounts.value(index), &error)) << error.debugDescription().toStdString();
    }
    transaction->clearEditingHistory();
    EXPECT_TRUE(transaction->endEditing());
    return transaction;
}

QStringList amountsOf(const ORVCAccountingTransaction& transaction)
{
    QStringList amounts;
    for (const auto& item : transaction.orderedLineItems())
        amounts.append(QStringLiteral("%1@%2").arg(item->transactionAmount().value_or(orv::Decimal()).toString(),
                                                   item->exchangeRate().value_or(orv::Decimal::one()).toString()));
    return amounts;
}

} // namespace transactiontest
