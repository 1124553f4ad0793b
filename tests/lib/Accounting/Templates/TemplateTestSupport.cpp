/*
 * Builds the book the template tests work in and the templates and transactions they ask for. The
 * constructor fetches the template context extension first and then fills the accounts, currencies
 * and transaction types that the factory methods fall back on. Those methods open an edit, add the
 * lines and close the edit, so that totals are settled once all the lines are there. Failures are
 * reported through EXPECT, and a factory returns null when the object itself could not be made.
 */
#include "lib/Accounting/Templates/TemplateTestSupport.h"

namespace templatetest {

// The context keeps its default calendar here: template tests use dates of their own making.
TemplateBook::TemplateBook() : Book({std::make_shared<ORVCAccountingTemplateExtension>()}, QString())
{
    extension = templateContextExtension(*context);
    EXPECT_TRUE(extension);
    perform([&] {
        a.usd = usd;
        a.eur = currency("EUR", "Euro", "€");
        a.checking = accountIn(ORVCAccountClassChecking, "Checking", a.usd);
        a.savings = accountIn(ORVCAccountClassSavings, "Savings", a.usd);
        // Both categories are made without a currency, unlike the checking and savings accounts
        // above.
        a.groceries = accountIn(ORVCAccountClassExpenseCategory, "Groceries", nullptr);
        a.salary = accountIn(ORVCAccountClassIncomeCategory, "Salary", nullptr);
        a.deposit = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeDeposit);
        a.withdrawal = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeWithdrawal);
        a.transfer = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeTransfer);
        a.check = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeCheck);
        a.buy = transactionTypeForBaseType(*context, ORVCAccountingBaseTypeBuy);
    });
}

TemplateBook::~TemplateBook()
{
    // The destructor's body runs before the members and the base Book go away, so the references
    // to model objects are dropped inside perform while the context still exists.
    perform([&] { a = transactiontest::Accounts(); });
}

ORVCAccountingTransactionTemplateRef TemplateBook::makeTemplate(const QString& title, const QStringList& lineAmounts,
                                                                const QList<ORVCAccountingAccountBaseRef>& accounts,
                                                                const ORVCAccountingTransactionTypeRef& type)
{
    orv::Error error;
    auto made = extension->insertNewTransactionTemplateWithTitle(title, type ? type : a.withdrawal, a.usd, QString(), &error);
    EXPECT_TRUE(made) << error.debugDescription().toStdString();
    if (!made)
        return nullptr;
    made->beginEditing();
    // A new template may already have lines of its own. They are deleted so that the result holds
    // exactly the lines in lineAmounts.
    for (const auto& line : made->orderedLineItems())
        EXPECT_TRUE(made->deleteLineItemTemplate(line, &error));
    for (qsizetype index = 0; index < lineAmounts.size(); ++index) {
        QString text = lineAmounts.at(index);
        // For example, "!-5.00" gives a fixed line of -5.00, while "-5.00" gives a line that is
        // not fixed. The mark has to go before the text is read as a decimal.
        const bool fixed = text.startsWith(QLatin1Char('!'));
        if (fixed)
            text.remove(0, 1);
        const auto line = made->insertNewLineItemTemplate();
        EXPECT_TRUE(line);
        EXPECT_TRUE(line->setTransactionAmount(orv::Decimal::fromString(text), &error));
        EXPECT_TRUE(line->setFixedAmount(fixed, &error));
        // QList::value returns a null reference past the end, so with two amounts and one account
        // the second line has no account.
        EXPECT_TRUE(line->setAccount(accounts.value(index), &error));
    }
    // The template's amount is worked out here, after the last line is in, rather than after each
    // insertion.
    made->endEditingAndRecalculateTransactionAmount(true);
    return made;
}

ORVCAccountingTransactionRef TemplateBook::transactionIn(const QList<ORVCAccountingAccountBaseRef>& accounts,
                                                         const QList<orv::Decimal>& amounts, const ORVCAccountingTransactionTypeRef& type)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
    EXPECT_TRUE(transaction);
    if (!transaction)
        return nullptr;
    orv::Error error;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(a.usd, &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setDate(orv::Date(800000000.0), &error)) << error.debugDescription().toStdString();
    EXPECT_TRUE(transaction->setTransactionType(type ? type : a.withdrawal, &error)) << error.debugDescription().toStdString();
    // The accounts decide how many line items there are. An amount missing from the list becomes a
    // default-constructed decimal, and surplus amounts are ignored.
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

ORVCAccountingAccountBaseRef TemplateBook::insertCategory(const QString& name, const ORVCAccountingAccountBaseRef& parent)
{
    // The temporary UTF-8 bytes live until the end of the full expression, so the pointer stays
    // valid for the whole call.
    return accountIn(ORVCAccountClassExpenseCategory, name.toUtf8().constData(), nullptr, parent);
}

QStringList lineAmountsOf(const ORVCAccountingTransactionTemplate& transactionTemplate)
{
    QStringList amounts;
    for (const auto& line : transactionTemplate.orderedLineItems())
        amounts.append(textOf(line->transactionAmount()));
    return amounts;
}

QString textOf(const std::optional<orv::Decimal>& amount)
{
    // A missing amount reads "nil", which keeps it apart from an amount of zero in a comparison.
    return amount ? amount->toString() : QStringLiteral("nil");
}

} // namespace templatetest
