// The class step's model: the rows of a new document's accounts with the classes of their kinds,
// and the changes applied all or nothing, on a small document of its own.
#include "DocumentSetup/Presenters/ORVDocumentAccountClasses.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"

#include <gtest/gtest.h>

namespace {

// Tests change accounts through one main-queue context and check the outcome in two places: in
// that context and, through storedClass(), in the store. This tells a change that is merely
// pending from one that was committed.
class AccountClassesTests : public testing::Test {
protected:
    void SetUp() override
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        ASSERT_TRUE(context);
    }

    // Inserts an account of the class and commits; its id.
    QString account(quint64 accountClass, const QString& name, bool hidden = false)
    {
        QString id;
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto made = context->insertNewPrimaryAccountOfClass(ORVCAccountClass(accountClass), name, usd, true, {});
        // Each step runs only if the one before it worked, so an account that could not be hidden
        // is not committed by this call. A failure anywhere gives an empty id, which the tests can
        // assert on.
        if (made && (!hidden || made->setHidden(true)) && context->commitChanges())
            id = made->uniqueId();
        return id;
    }

    // The class the store holds for the account, read in a fresh context.
    quint64 storedClass(const QString& id)
    {
        const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        // Stays 0 when the account is not found, so a comparison with a real class code then
        // fails.
        quint64 found = 0;
        // A private-queue context may be used only on its own queue; waiting for the block makes
        // the result ready for the return.
        reader->performBlockAndWait([&] {
            if (const auto stored = reader->primaryAccountForId(id))
                found = quint64(stored->accountClass());
        });
        return found;
    }

    // Declared before the context so that it is destroyed after it, as members go in reverse
    // order.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
};

// A freshly loaded row has the same current and original class, which is what marks it as
// unchanged. The choices come from the row's subtype and run in the order of their codes, 1000 to
// 1005.
TEST_F(AccountClassesTests, ACheckingAccountOffersTheBankingClassesWithCheckingSelected)
{
    ASSERT_FALSE(account(1001, QStringLiteral("Everyday")).isEmpty());
    const QList<ORVPrimaryAccountWrapper> rows = ORVDocumentAccountClasses::wrappers(*context);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].name, QStringLiteral("Everyday"));
    EXPECT_EQ(rows[0].accountClass, 1001u);
    EXPECT_EQ(rows[0].originalAccountClass, 1001u);
    QStringList names;
    QList<quint64> codes;
    // Each pair is split into two lists, so the names and the codes are both compared in their
    // order.
    for (const auto& [code, name] : ORVDocumentAccountClasses::classChoices(rows[0].accountSubType)) {
        codes << code;
        names << name;
    }
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Cash"), QStringLiteral("Checking"), QStringLiteral("Savings"), QStringLiteral("Money Market"),
                           QStringLiteral("Certificate of Deposit"), QStringLiteral("Health Savings Account")}));
    EXPECT_EQ(codes, (QList<quint64>{1000, 1001, 1002, 1003, 1004, 1005}));
}

// The accounts are inserted in the reverse of the expected order. A plain comparison of character
// codes would put "Z" before "a", so the result also shows that the sorting ignores case.
TEST_F(AccountClassesTests, RowsAreTheActiveAccountsByNameWithoutTheHiddenOnes)
{
    ASSERT_FALSE(account(1001, QStringLiteral("Zeta Checking")).isEmpty());
    ASSERT_FALSE(account(1002, QStringLiteral("alpha savings")).isEmpty());
    ASSERT_FALSE(account(1001, QStringLiteral("Closed"), true).isEmpty());
    QStringList names;
    for (const ORVPrimaryAccountWrapper& row : ORVDocumentAccountClasses::wrappers(*context))
        names << row.name;
    EXPECT_EQ(names, (QStringList{QStringLiteral("alpha savings"), QStringLiteral("Zeta Checking")}));
}

TEST_F(AccountClassesTests, NoAccountsGiveNoRowsAndNothingToApply)
{
    EXPECT_TRUE(ORVDocumentAccountClasses::wrappers(*context).isEmpty());
    // An empty list counts as success, not as an error.
    EXPECT_TRUE(ORVDocumentAccountClasses::apply(*context, {}));
}

TEST_F(AccountClassesTests, AChangedRowIsStoredAndUnchangedRowsCommitNothing)
{
    const QString id = account(1001, QStringLiteral("Everyday"));
    QList<ORVPrimaryAccountWrapper> rows = ORVDocumentAccountClasses::wrappers(*context);
    ASSERT_EQ(rows.size(), 1);
    // Rows applied just as they were loaded succeed and leave no pending change behind.
    EXPECT_TRUE(ORVDocumentAccountClasses::apply(*context, rows));
    EXPECT_FALSE(context->hasChanges());
    rows[0].accountClass = 1003; // Money Market
    orv::Error error;
    ASSERT_TRUE(ORVDocumentAccountClasses::apply(*context, rows, &error)) << error.localizedDescription().toStdString();
    // The test makes no commit after apply(), so finding the new class in the store shows that
    // apply() commits by itself.
    EXPECT_EQ(storedClass(id), 1003u);
}

// The acceptable change stands in the first row and the refused one in the second. Had the rows
// been applied one by one without undoing, the first account would be left as 1003.
TEST_F(AccountClassesTests, ARefusedRowLeavesEveryRowOfTheRunAsLoaded)
{
    const QString first = account(1001, QStringLiteral("A Checking"));
    const QString second = account(1002, QStringLiteral("B Savings"));
    QList<ORVPrimaryAccountWrapper> rows = ORVDocumentAccountClasses::wrappers(*context);
    ASSERT_EQ(rows.size(), 2);
    rows[0].accountClass = 1003; // allowed
    rows[1].accountClass = 5001; // a credit card: another kind of account
    orv::Error error;
    EXPECT_FALSE(ORVDocumentAccountClasses::apply(*context, rows, &error));
    // The refusal must come with an error that has text to show to the user.
    EXPECT_FALSE(error.isNull());
    EXPECT_FALSE(error.localizedDescription().isEmpty());
    // Reads the working context before anything else is committed, so a class left there as a
    // pending change would be seen.
    EXPECT_EQ(quint64(context->primaryAccountForId(first)->accountClass()), 1001u) << "nothing of the run stays in the context";
    EXPECT_EQ(quint64(context->primaryAccountForId(second)->accountClass()), 1002u);
    // What the document controller would commit when the assistant ends stores neither change.
    ASSERT_TRUE(context->commitChanges());
    // Checked after a further commit, because a change still waiting in the context would reach
    // the store at that point.
    EXPECT_EQ(storedClass(first), 1001u);
    EXPECT_EQ(storedClass(second), 1002u);
}

} // namespace
