/*
 * Builds the fixture that the transaction tests book against. The constructor fills one shared
 * Accounts value with currencies, accounts, categories and transaction types, and transaction()
 * then combines these into a transaction with line items. amountsOf turns the line items back into
 * short strings, so a test can compare a whole transaction with one list. The managed objects are
 * made and released through perform, the base book's way onto the context's queue.
 */
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

namespace transactiontest {

// The context keeps its default calendar: the transaction tests pass dates of their own making.
Book::Book() : booktest::Book({}, QString())
{
    perform([&] {
        // The dollar comes from the base book; only the euro and the pound are made here. The two
        // categories further down get no currency.
        a.usd = usd;
        a.eur = currency("EUR", "Euro", "€");
        a.gbp = currency("GBP", "Pound", "£");
        a.checking = accountIn(ORVCAccountClassChecking, "Checking", a.usd);
        a.savings = accountIn(ORVCAccountClassSavings, "Savings", a.usd);
        a.euroAccount = accountIn(ORVCAccountClassChecking, "Euro Checking", a.eur);
        a.poundAccount = accountIn(ORVCAccountClassSavings, "Pound Savings", a.gbp);
        a.groceries = accountIn(ORVCAccountClassExpenseCategory, "Groceries", nullptr);
        a.salary = accountIn(ORVCAccountClassIncomeCategory, "Salary", nullptr);
        a.deposit = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDeposit);
        a.withdrawal = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
        a.transfer = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeTransfer);
        a.check = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeCheck);
        a.buy = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeBuy);
    });
}

Book::~Book()
{
    // This body runs before the base book is torn down, so the references are dropped while the
    // context still exists, and from inside its queue.
    perform([&] { a = Accounts(); });
}

ORVCAccountingTransactionRef Book::transaction(const ORVCAccountingCurrencyRef& currency,
                                               const QList<ORVCAccountingAccountBaseRef>& accounts, const QList<orv::Decimal>& amounts,
                                               const ORVCAccountingTransactionTypeRef& type)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    // EXPECT only records the failure and goes on, so this check is what keeps a failed insert or
    // cast from being dereferenced below.
    if (!transaction)
        return nullptr;
    orv::Error error;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(currency, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setDate(orv::Date(800000000.0), &error)) << error.debugDescription().toStdString();
    // Without a type of its own the transaction becomes a withdrawal, whatever the signs of its
    // amounts.
    EXPECT_TRUE(transaction->setTransactionType(type ? type : a.withdrawal, &error)) << error.debugDescription().toStdString();
    for (qsizetype index = 0; index < accounts.size(); ++index) {
        const auto item = transaction->insertNewLineItem();
        EXPECT_TRUE(item);
        item->setAccount(accounts.at(index));
        // The accounts decide how many line items there are. A shorter amounts list gives the
        // remaining items a default Decimal instead of reading past its end.
        EXPECT_TRUE(item->setTransactionAmount(amounts.value(index), &error)) << error.debugDescription().toStdString();
    }
    transaction->clearEditingHistory();
    EXPECT_TRUE(transaction->endEditing());
    return transaction;
}

QStringList amountsOf(const ORVCAccountingTransaction& transaction)
{
    QStringList amounts;
    // An item without an exchange rate prints the rate one, so the text does not tell an unset
    // rate from a real rate of one.
    for (const auto& item : transaction.orderedLineItems())
        amounts.append(QStringLiteral("%1@%2").arg(item->transactionAmount().value_or(orv::Decimal()).toString(),
                                                   item->exchangeRate().value_or(orv::Decimal::one()).toString()));
    return amounts;
}

} // namespace transactiontest
