/*
 * Sets up a complete accounting data store in a folder of its own, fills it with currencies,
 * accounts, categories and transaction types, and books transactions into it for the register
 * tests. Construction runs in dependency order: data store, model, coordinator, context, then the
 * objects living in that context. The booking methods insert into the same managed object context
 * and hand back the line item that a register of the account would show. Failed steps are reported
 * through EXPECT, so they mark the test as failed without stopping it.
 */
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/ORVCAccountingCoreExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateExtension.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

namespace registertest {

// Days count from 1 and hours are added on top: day(25) is 794016000 + 24 * 86400 = 796089600
// seconds. The day isn't range checked, so day(32) simply runs on into April 1.
orv::Date day(int n, double hours)
{
    // 2026-03-01T00:00:00Z is 794016000 s after the reference date.
    return orv::Date(794016000.0 + (n - 1) * 86400.0 + hours * 3600.0);
}

Book::Book(bool securities)
{
    // With the templates, so that a save memorizes the transaction as the program's documents do.
    const auto templateDataStoreExtension = std::make_shared<ORVCAccountingTemplateExtension>();
    // Stays null without securities, which is why both later uses are guarded.
    const auto securitiesDataStoreExtension = securities ? std::make_shared<ORVCAccountingSecuritiesExtension>() : nullptr;
    dataStore = ORVCAccountingDataStore::create(std::make_shared<ORVCAccountingCoreExtension>());
    // Extensions join the data store before it is configured and before its model is asked for
    // below.
    dataStore->addDataStoreExtension(templateDataStoreExtension);
    if (securitiesDataStoreExtension)
        dataStore->addDataStoreExtension(securitiesDataStoreExtension);
    orv::Error error;
    EXPECT_TRUE(dataStore->configureWithURL(QUrl::fromLocalFile(folder.filePath(QStringLiteral("Register.tallora"))), QUrl(), {}, &error))
        << error.debugDescription().toStdString();
    if (dataStore->configuration() != 1) {
        EXPECT_TRUE(dataStore->unlockWithPasscode(std::nullopt, &error)) << error.debugDescription().toStdString();
    }
    const auto model = dataStore->managedObjectModel(&error);
    EXPECT_TRUE(model) << error.debugDescription().toStdString();
    coordinator = orv::PersistentStoreCoordinator::create(model);
    EXPECT_TRUE(dataStore->openPersistentStore(coordinator, &error)) << error.debugDescription().toStdString();
    auto managedObjectContext = orv::ManagedObjectContext::create(orv::ConcurrencyType::MainQueue);
    managedObjectContext->setPersistentStoreCoordinator(coordinator);
    context = ORVCAccountingContext::create(dataStore, managedObjectContext);
    // Each extension is attached twice: to the data store earlier, and here to the context, which
    // couldn't exist until the store was open.
    templateDataStoreExtension->addContextExtenstionToAccountingContext(context);
    if (securitiesDataStoreExtension)
        securitiesDataStoreExtension->addContextExtenstionToAccountingContext(context);
    usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                    QString(), moc(), &error);
    eur = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"), QString(),
                                                    moc(), &error);
    EXPECT_TRUE(usd && eur) << error.debugDescription().toStdString();
    // The default types have to be inserted before the lookups by base type at the end of this
    // constructor can find them.
    EXPECT_TRUE(ORVCAccountingTransactionType::addDefaultTransactionTypesToManagedObjectContext(moc()));
    checking = account(ORVCAccountClassChecking, "Everyday Checking", usd);
    savings = account(ORVCAccountClassSavings, "Rainy Day Savings", usd);
    euroAccount = account(ORVCAccountClassChecking, "Euro Checking", eur);
    card = account(ORVCAccountClassCreditCard, "Visa Rewards", usd);
    // Categories are made with a null currency, unlike the accounts above.
    groceries = account(ORVCAccountClassExpenseCategory, "Groceries", nullptr);
    rent = account(ORVCAccountClassExpenseCategory, "Rent", nullptr);
    dining = account(ORVCAccountClassExpenseCategory, "Dining", nullptr);
    salary = account(ORVCAccountClassIncomeCategory, "Salary", nullptr);
    deposit = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDeposit);
    withdrawal = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
    transfer = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeTransfer);
    buy = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeBuy);
}

Book::~Book()
{
    // Members would otherwise be released only after this body has run, that is, after
    // discardConfiguration(). The resets let go of the model objects first, then of the context,
    // and the data store drops its configuration last. Line items a test keeps in locals declared
    // after its Book are already gone by then.
    checking.reset();
    savings.reset();
    euroAccount.reset();
    card.reset();
    groceries.reset();
    rent.reset();
    dining.reset();
    salary.reset();
    deposit.reset();
    withdrawal.reset();
    transfer.reset();
    buy.reset();
    usd.reset();
    eur.reset();
    context.reset();
    dataStore->discardConfiguration();
}

// Inserts one account or category; on failure the test is marked failed under the account's name
// and the insertion's result is returned as it is.
ORVCAccountingAccountBaseRef Book::account(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
{
    orv::Error error;
    auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                   QString(), moc(), &error);
    EXPECT_TRUE(made) << name << ": " << error.debugDescription().toStdString();
    return made;
}

// Amounts are given as seen from the account: each other line takes its amount negated and the
// account's own line takes the sum, so the lines balance. With {"-4", "-6"} the others get 4 and 6
// and the own line gets -10. Returns the own line, or null when no transaction could be inserted.
ORVCAccountingLineItemRef Book::book(const ORVCAccountingAccountBaseRef& account, const QList<ORVCAccountingAccountBaseRef>& others,
                                     const QList<const char*>& otherAmounts, const orv::Date& date, const QString& title,
                                     const ORVCAccountingTransactionTypeRef& type, const ORVCAccountingCurrencyRef& currency)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    if (!transaction)
        return nullptr;
    orv::Error error;
    transaction->beginEditing();
    // An explicit currency wins, then the account's own, then US dollars for an account that has
    // none.
    EXPECT_TRUE(transaction->setCurrency(currency ? currency : (account->currency() ? account->currency() : usd), &error));
    EXPECT_TRUE(transaction->setDate(date, &error));
    EXPECT_TRUE(transaction->setTitle(title, &error));
    // Without a type this is a withdrawal whatever the sign of the amounts; only the overload for
    // a single other account picks by sign.
    EXPECT_TRUE(transaction->setTransactionType(type ? type : withdrawal, &error));
    // The own line is inserted ahead of the others, though its amount is known only after the
    // loop.
    const auto own = transaction->insertNewLineItem();
    own->setAccount(account);
    orv::Decimal total;
    QList<ORVCAccountingLineItemRef> items;
    for (qsizetype index = 0; index < others.size(); ++index) {
        const auto item = transaction->insertNewLineItem();
        item->setAccount(others.at(index));
        // Missing amounts count as zero, and amounts beyond the last other account are ignored.
        const orv::Decimal amount = dec(otherAmounts.value(index, "0"));
        total = total.adding(amount);
        EXPECT_TRUE(item->setTransactionAmount(amount.negated(), &error)) << error.debugDescription().toStdString();
        items.append(item);
    }
    EXPECT_TRUE(own->setTransactionAmount(total, &error)) << error.debugDescription().toStdString();
    transaction->clearEditingHistory();
    EXPECT_TRUE(transaction->endEditing());
    return own;
}

ORVCAccountingLineItemRef Book::book(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingAccountBaseRef& other,
                                     const char* amount, const orv::Date& date, const QString& title)
{
    // Only a leading minus makes a withdrawal: "-10" is one, while "10" and "0" are deposits.
    return book(account, QList<ORVCAccountingAccountBaseRef>{other}, QList<const char*>{amount}, date, title,
                QString::fromUtf8(amount).startsWith(QLatin1Char('-')) ? withdrawal : deposit);
}

// Books a buy with a single line and no counterpart, its figures carried by the security line item
// attached to that line.
ORVCAccountingLineItemRef Book::bookShares(const ORVCAccountingAccountBaseRef& account, const orv::Date& date, const QString& title)
{
    orv::Error error;
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(usd, &error));
    EXPECT_TRUE(transaction->setDate(date, &error));
    EXPECT_TRUE(transaction->setTitle(title, &error));
    EXPECT_TRUE(transaction->setTransactionType(buy, &error));
    const auto lineItem = transaction->insertNewLineItem();
    lineItem->setAccount(account);
    const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true));
    EXPECT_TRUE(data);
    if (data)
        data->setShares(dec("10"), dec("1"), std::nullopt, dec("0"), std::nullopt);
    EXPECT_TRUE(transaction->endEditing());
    // Asked again after editing has ended, so the security data must still be attached by then.
    EXPECT_TRUE(lineItem->securityLineItem());
    return lineItem;
}

// A failed save also marks the test as failed, so a caller may ignore the result.
bool Book::save()
{
    orv::Error error;
    const bool saved = moc()->save(&error);
    EXPECT_TRUE(saved) << error.debugDescription().toStdString();
    return saved;
}

} // namespace registertest
