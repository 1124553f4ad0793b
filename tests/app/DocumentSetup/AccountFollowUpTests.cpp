// What a new document's accounts still lack, on small documents of their own: the properties
// without an address, the mortgages and home-equity lines without the property that secures them,
// the property in the United States whose value can be estimated, and the link of a loan to its
// property.
#include "DocumentSetup/Presenters/ORVDocumentAccountFollowUps.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroup.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"

#include <gtest/gtest.h>

namespace {

// Google Test builds a new fixture object for each test, so a test starts with an empty document
// and no account of another test can reach its lists. The helpers commit before they return, so a
// test that calls them leaves no pending changes of theirs behind.
class AccountFollowUpTests : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, which is why the tests use
        // the context without checking it again.
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        ASSERT_TRUE(context);
    }

    // Inserts an account of the class and commits; its id.
    QString account(quint64 accountClass, const QString& name, bool hidden = false)
    {
        const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
        const auto made = context->insertNewPrimaryAccountOfClass(ORVCAccountClass(accountClass), name, usd, true, {});
        // The conditions run left to right and stop at the first that fails: the account must
        // exist before it can be hidden, and the flag is set before the commit so that both are
        // stored together. A failure gives an empty id, not a test failure.
        if (!made || (hidden && !made->setHidden(true)) || !context->commitChanges())
            return {};
        names.insert(made->uniqueId(), name);
        return made->uniqueId();
    }
    // Gives the property an address in the country and commits.
    bool address(const QString& propertyID, const QString& countryCode)
    {
        // False means that there was no import extension, no address record or no successful
        // commit, so callers assert on the result. The street is fixed because the tests vary just
        // the country and whether there is an address.
        const auto imports = importContextExtension(*context);
        const auto record = imports ? imports->findRealEstateAddressForAccountID(propertyID, true) : nullptr;
        if (!record)
            return false;
        record->setStreet(QStringLiteral("1 Main Street"));
        record->setCountryCode(countryCode);
        return context->commitChanges();
    }
    // Keeps the order of the ids, so a comparison with a list of names checks the sorting too. An
    // id that account() did not make comes through as itself and shows up in the failure text
    // instead of vanishing.
    QStringList namesOf(const QStringList& ids) const
    {
        QStringList found;
        for (const QString& id : ids)
            found << names.value(id, id);
        return found;
    }

    // Members are destroyed in reverse order, so the context is released before the document whose
    // engine made it. Keep the document declared first.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    QHash<QString, QString> names;
};

// "Main Street" goes in first and is expected last, so the order must come from the names and not
// from insertion. "Town Flat" drops out because of its address and "Checking" because its class is
// not the property class 2.
TEST_F(AccountFollowUpTests, PropertiesWithoutAnAddressAreListedByNameHiddenOnesToo)
{
    account(2, QStringLiteral("Main Street"));
    account(2, QStringLiteral("Lake House"));
    account(2, QStringLiteral("Beach Hut"), true);
    const QString addressed = account(2, QStringLiteral("Town Flat"));
    ASSERT_TRUE(address(addressed, QStringLiteral("US")));
    account(1001, QStringLiteral("Checking"));
    // The last is asked about first: "Main Street".
    EXPECT_EQ(namesOf(ORVDocumentAccountFollowUps::accountIDsMissingAddresses(*context)),
              (QStringList{QStringLiteral("Beach Hut"), QStringLiteral("Lake House"), QStringLiteral("Main Street")}));
}

// Of the five loan and card accounts two remain: the secured mortgage has its collateral, and
// classes 4000 and 5001 are not asked about. The equity line is hidden and still listed, and it
// comes before "Open Mortgage" although it was inserted later.
TEST_F(AccountFollowUpTests, OnlyMortgagesAndHomeEquityLinesWithoutCollateralAreListed)
{
    const QString home = account(2, QStringLiteral("Home"));
    const QString secured = account(4001, QStringLiteral("Secured Mortgage"));
    account(4001, QStringLiteral("Open Mortgage"));
    account(5003, QStringLiteral("Equity Line"), true);
    account(4000, QStringLiteral("Car Loan"));
    account(5001, QStringLiteral("Visa"));
    const auto loans = loanContextExtension(*context);
    ASSERT_TRUE(loans);
    // The collateral is inserted through the loan extension and not through linkLoanToProperty, so
    // a fault in linking can't upset this test of the list.
    ASSERT_TRUE(loans->findOrInsertLoanCollateral(secured, home, false));
    ASSERT_TRUE(context->commitChanges());
    EXPECT_EQ(namesOf(ORVDocumentAccountFollowUps::unlinkedLoanAccountIDs(*context)),
              (QStringList{QStringLiteral("Equity Line"), QStringLiteral("Open Mortgage")}));
}

TEST_F(AccountFollowUpTests, OnlyAnActivePropertyInTheUnitedStatesIsOfferedAnEstimate)
{
    // The second and third rows each differ from the first in one field, the hidden flag or the
    // country, so a wrong offer points to the condition that failed.
    const struct {
        const char* name;
        const char* country;
        bool hidden;
        bool offered;
    } cases[] = {
        {"Active US", "US", false, true},
        {"Hidden US", "US", true, false},
        {"Active CA", "CA", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case on a document of its own.
        ORVDocument fresh;
        orv::Error error;
        ASSERT_TRUE(fresh.initWithType(ORVDocumentTypeName, &error));
        // The fixture's own context is replaced, because account() and address() write through
        // that member and must reach the fresh document.
        context = fresh.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        // An account that is no property comes first, so the search has to pass over it.
        account(1001, QStringLiteral("Checking"));
        const QString property = account(2, QString::fromLatin1(c.name), c.hidden);
        ASSERT_TRUE(address(property, QString::fromLatin1(c.country)));
        const auto found = ORVDocumentAccountFollowUps::firstPropertyInTheUnitedStates(*context);
        EXPECT_EQ(found.has_value(), c.offered);
        if (c.offered && found) {
            // The value found is compared with the account's name, not with its id.
            EXPECT_EQ(*found, QString::fromLatin1(c.name));
        }
        // The member outlives the loop body, so it is released here, before the fresh document of
        // this round is destroyed.
        context.reset();
    }
}

TEST_F(AccountFollowUpTests, ALinkedLoanIsStoredWithItsPropertyAndLeavesTheUsersGroups)
{
    const QString home = account(2, QStringLiteral("Main Street"));
    const QString other = account(2, QStringLiteral("Lake House"));
    const QString mortgage = account(4001, QStringLiteral("Mortgage"));
    const auto groups = orvcGroupContextExtension(*context);
    ASSERT_TRUE(groups);
    const auto family = groups->insertNewGroupWithID(QStringLiteral("G-FAMILY"), QStringLiteral("Family"));
    ASSERT_TRUE(family);
    ASSERT_TRUE(family->insertGroupableObject(context->primaryAccountForId(mortgage), 0));
    ASSERT_TRUE(context->commitChanges());
    // Without this check the empty group list at the end would prove nothing: the mortgage must be
    // in a group before the link takes it out.
    ASSERT_FALSE(groups->groupsContainingObject(*context->primaryAccountForId(mortgage)).isEmpty());

    orv::Error error;
    ASSERT_TRUE(ORVDocumentAccountFollowUps::linkLoanToProperty(*context, mortgage, home, &error))
        << error.debugDescription().toStdString();
    EXPECT_FALSE(context->hasChanges()) << "committed at once";
    // A second link asks for no overwrite: the first property stays.
    ASSERT_TRUE(ORVDocumentAccountFollowUps::linkLoanToProperty(*context, mortgage, other, &error));

    // A second context, opened without write access, shows what reached the store and not just
    // what the first context holds in memory.
    const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    // The work runs on the reader's own queue. A fatal assertion in the block leaves just the
    // block, so the check after it still runs.
    reader->performBlockAndWait([&] {
        const auto collateral = loanContextExtension(*reader)->findLoanCollateralForLiabilityAccountID(mortgage);
        ASSERT_TRUE(collateral);
        EXPECT_EQ(collateral->assetAccountID(), home);
        const auto stored = reader->primaryAccountForId(mortgage);
        ASSERT_TRUE(stored);
        EXPECT_TRUE(orvcGroupContextExtension(*reader)->groupsContainingObject(*stored).isEmpty()) << "in no group of the user";
    });
    EXPECT_TRUE(ORVDocumentAccountFollowUps::unlinkedLoanAccountIDs(*context).isEmpty());
}

} // namespace
