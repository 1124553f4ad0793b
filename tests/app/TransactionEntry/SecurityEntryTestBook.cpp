/*
 * Extends registertest::Book with accounts and securities, and books trades on them through the
 * model's own editing calls. The constructor makes the shared objects and saves them. After that
 * each trade() call wraps one new transaction in beginEditing and endEditing and answers its line
 * item, from which dataOf() reaches the security data. trade() does not call save() itself.
 * Problems are recorded with EXPECT, which does not stop the test, so a caller may still be handed
 * a null reference.
 */
#include "app/TransactionEntry/SecurityEntryTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"

#include <gtest/gtest.h>

namespace securitytest {

// The base book is constructed before this body runs, so usd and moc() can be used here.
Book::Book() : registertest::Book(true)
{
    brokerage = account(ORVCAccountClassInvestment, "Brokerage", usd);
    dividends = account(ORVCAccountClassIncomeCategory, "Dividends", nullptr);
    acme = security("Acme Corporation", "ACME");
    bond = security("Treasury Bond 2030", "TB30", ORVCAccountingSecurity::BondType);
    option = security("Acme Call", "ACMC", ORVCAccountingSecurity::StockOptionType);
    orv::Error error;
    EXPECT_TRUE(bond->setParValue(registertest::dec("1000"), &error)) << error.debugDescription().toStdString();
    // Saved, so that a test may roll its own changes back.
    EXPECT_TRUE(save());
}

// This body runs before the base destructor, so the references are dropped while the base book
// still exists.
Book::~Book()
{
    brokerage.reset();
    dividends.reset();
    acme.reset();
    bond.reset();
    option.reset();
}

// The type is set in a second step, after insertion. A failed insertion answers null; a refused
// type is recorded, but the security is still returned.
ORVCAccountingSecurityRef Book::security(const char* name, const char* symbol, qint64 type)
{
    orv::Error error;
    auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), usd, false,
                                                          QString(), moc(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    if (made) {
        EXPECT_TRUE(made->setSecurityType(type, &error)) << error.debugDescription().toStdString();
    }
    return made;
}

ORVCAccountingTransactionTypeRef Book::type(qint64 baseType) const
{
    return transactionTypeForBaseType(*context, baseType);
}

ORVCAccountingSecurityLineItemRef Book::dataOf(const ORVCAccountingLineItemRef& lineItem)
{
    // Answers null for a null line item and also when it carries no security data, since casting a
    // null pointer gives null.
    return lineItem ? std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem()) : nullptr;
}

ORVCAccountingLineItemRef Book::trade(const ORVCAccountingSecurityRef& security, const Trade& trade,
                                      const ORVCAccountingAccountBaseRef& account)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    if (!transaction)
        return nullptr;
    orv::Error error;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(usd, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setDate(registertest::day(trade.day), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setTransactionType(type(trade.baseType), &error)) << error.debugDescription().toStdString();
    const auto lineItem = transaction->insertNewLineItem();
    // A null account stands for the brokerage account, so most callers can leave it out.
    lineItem->setAccount(account ? account : brokerage);
    const auto data = lineItem->findSecurityLineItemCreate(true) ? dataOf(lineItem) : nullptr;
    EXPECT_TRUE(data);
    if (!data)
        return lineItem;
    data->setSecurity(security);
    // Keeps "not given" apart from zero: a null text becomes nullopt, while "0" becomes an amount
    // of zero.
    const auto amount = [](const char* text) -> ORVFAmount { return text ? ORVFAmount(registertest::dec(text)) : std::nullopt; };
    if (trade.distribution)
        data->setDistributionType(trade.distribution);
    if (trade.income)
        data->setIncome(amount(trade.income));
    // One of shares or price is enough, and the other is passed as nullopt. A trade with only
    // income "25" skips this call, and a commission given without shares or price is not passed
    // on.
    if (trade.shares || trade.price)
        data->setShares(amount(trade.shares), amount(trade.price), security ? ORVFAmount(security->perSharePriceMultipler()) : std::nullopt,
                        amount(trade.commission), std::nullopt);
    EXPECT_TRUE(transaction->endEditing());
    // Runs after the edit has been closed, whether or not endEditing() answered true.
    data->updateFromTransaction();
    return lineItem;
}

} // namespace securitytest
