/*
 * Exercises the loan store through a fresh LoanBook in each test: loan records are made or found
 * by account, collateral ties a liability account to an asset account, and both are read back
 * through the loan context extension. The first tests cover a single record with its stamps,
 * derived payment amount and stored values. The later ones change the surroundings, by deleting
 * accounts, changing their class or running the extension's migration, and check which records
 * survive. All work on the model happens inside the function handed to perform.
 */
#include "lib/Accounting/Investments/Loans/LoanStoreTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextDeletions.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"

using loanstoretest::LoanBook;

namespace {

ORVFAmount loanStoreAmount(const char* text)
{
    return orvfDecimalNumberWithString(QString::fromLatin1(text));
}

// Keeps the order in which the store returned the collaterals, so a comparison checks the sorting
// as well as the positions.
QList<qint64> loanStorePositions(const QList<ORVCAccountingLoanCollateralRef>& collaterals)
{
    QList<qint64> positions;
    for (const auto& collateral : collaterals)
        positions.append(collateral->liabilityPosition());
    return positions;
}

} // namespace

TEST(LoanStoreTests, NewLoanInformationHasAnIdAndCreationStamps)
{
    LoanBook book;
    // A failed ASSERT returns from this lambda and not from the test, so everything that depends
    // on it has to stay inside the lambda.
    book.perform([&] {
        const auto mortgage = book.account(ORVCAccountClassMortgage, "Mortgage");
        const auto info = book.loanFor(mortgage);
        ASSERT_TRUE(info);
        EXPECT_FALSE(info->uniqueID().isEmpty());
        EXPECT_EQ(info->accountingAccountID(), mortgage->uniqueId());
        ASSERT_TRUE(info->creationTime().has_value());
        // A new record starts with both stamps equal; a later difference then shows that a term
        // was changed.
        EXPECT_EQ(info->creationTime(), info->modificationDate());
        // With false as the last argument the lookup only finds. It must return the very record
        // made above, and for the car loan below, which has none yet, it returns nothing instead
        // of making one.
        EXPECT_EQ(book.loans().findLoanAccountInfo(mortgage->uniqueId(), QString(), false), info);
        EXPECT_EQ(book.loans().loanAccountInfoForUniqueID(info->uniqueID()), info);

        orv::Error error;
        const auto car = book.account(ORVCAccountClassMortgage, "Car loan");
        EXPECT_FALSE(book.loans().findLoanAccountInfo(car->uniqueId(), QString(), false));
        // An id given together with permission to create becomes the id of the new record, where
        // an empty id led to a generated one.
        const auto withID = book.loans().findLoanAccountInfo(car->uniqueId(), QStringLiteral("loan-car"), true, &error);
        ASSERT_TRUE(withID) << error.debugDescription().toStdString();
        EXPECT_EQ(withID->uniqueID(), QStringLiteral("loan-car"));
        EXPECT_EQ(book.loans().orderedLoanAccountInfo().size(), 2);
    });
}

// The minimum payment is derived as principal and interest plus escrow. Setting it works
// backwards: the escrow stays as it is and the rest is stored as principal and interest.
TEST(LoanStoreTests, MinimumPaymentAddsAndRemovesEscrow)
{
    LoanBook book;
    book.perform([&] {
        const auto info = book.loanFor(book.account(ORVCAccountClassMortgage, "Mortgage"));
        ASSERT_TRUE(info);
        orv::Error error;
        // Without principal and interest the sum is absent, not zero.
        EXPECT_FALSE(info->minimumPaymentAmount().has_value());
        ASSERT_TRUE(info->setPrincipalAndInterestAmount(loanStoreAmount("1000"), &error));
        EXPECT_EQ(info->minimumPaymentAmount(), loanStoreAmount("1000"));
        // No escrow is set yet, so the whole 1100 becomes principal and interest.
        ASSERT_TRUE(info->setMinimumPaymentAmount(loanStoreAmount("1100"), &error));
        EXPECT_EQ(info->principalAndInterestAmount(), loanStoreAmount("1100"));

        ASSERT_TRUE(info->setPrincipalAndInterestAmount(loanStoreAmount("1000"), &error));
        ASSERT_TRUE(info->setEscrowAmount(loanStoreAmount("250"), &error));
        // 1000 of principal and interest plus 250 of escrow gives 1250. Setting 1300 below takes
        // the 250 off again and leaves 1050.
        EXPECT_EQ(info->minimumPaymentAmount(), loanStoreAmount("1250"));
        // Access by key has to give the same derived amount as the getter.
        EXPECT_EQ(info->valueForKey(QStringLiteral("minimumPaymentAmount")).value<orv::Decimal>(), *loanStoreAmount("1250"));
        ASSERT_TRUE(info->setMinimumPaymentAmount(loanStoreAmount("1300"), &error));
        EXPECT_EQ(info->principalAndInterestAmount(), loanStoreAmount("1050"));
    });
}

// The modification date follows changes to the loan's terms, such as the interest rate, and
// ignores the fields set in the first group below.
TEST(LoanStoreTests, OnlyTermsMarkTheRecordModified)
{
    LoanBook book;
    book.perform([&] {
        const auto info = book.loanFor(book.account(ORVCAccountClassMortgage, "Mortgage"));
        ASSERT_TRUE(info);
        orv::Error error;
        const orv::Date old = book.day("2001-01-01");
        // The floor can only move the dates back. The first call lowers today's stamp to 2001 and
        // reports a change; 2002 is later than that, and an absent date gives nothing to compare,
        // so both are refused.
        EXPECT_TRUE(info->floorModifiedDateTo(old));
        EXPECT_FALSE(info->floorModifiedDateTo(book.day("2002-01-01")));
        EXPECT_FALSE(info->floorModifiedDateTo(std::nullopt));
        // The creation time was lowered together with the modification date, so a record is not
        // created after it was modified.
        EXPECT_EQ(info->creationTime(), old);

        // The dates now stand at 2001, so a setter that stamped the record would show up as a much
        // later modification date. These four must leave it alone while still storing their
        // values.
        ASSERT_TRUE(info->setInterestRoundingMode(2, &error));
        ASSERT_TRUE(info->setEscrowAmount(loanStoreAmount("10"), &error));
        ASSERT_TRUE(info->setNextPaymentDate(book.day("2026-04-01"), &error));
        ASSERT_TRUE(info->setTotalNumberOfPayments(12, &error));
        EXPECT_EQ(info->modificationDate(), old);
        EXPECT_EQ(info->interestRoundingMode(), 2u);
        // The payoff count answers the total set above, and the reference date answers the next
        // payment date.
        EXPECT_EQ(info->numberOfPaymentsForPayoff(), 12);
        EXPECT_EQ(info->referenceDate(), book.day("2026-04-01"));

        // The rate is a term, so this setter stamps the record with a date after 2001. The
        // creation time must not move with it.
        ASSERT_TRUE(info->setInterestRate(loanStoreAmount("0.05"), &error));
        ASSERT_TRUE(info->modificationDate().has_value());
        EXPECT_GT(*info->modificationDate(), old);
        EXPECT_EQ(info->creationTime(), old);
    });
}

TEST(LoanStoreTests, PaymentIntervalAndFeesRoundTripThroughTheStore)
{
    LoanBook book;
    book.perform([&] {
        const auto info = book.loanFor(book.account(ORVCAccountClassMortgage, "Mortgage"));
        ASSERT_TRUE(info);
        orv::Error error;
        EXPECT_FALSE(info->paymentInterval().has_value());
        EXPECT_TRUE(info->feeDetails().isEmpty());
        const ORVFDateRecurrenceRule monthly = scheduleForMonthlyPayments(15);
        ASSERT_TRUE(info->setPaymentInterval(monthly, &error)) << error.debugDescription().toStdString();
        // The list mixes the awkward cases: three decimal places, a fee without a category, a
        // negative amount and a fee without an amount. An absent amount has to come back absent
        // and not as zero.
        const ORVCAccountingLoanFeeList fees = {{QStringLiteral("fee-service"), loanStoreAmount("12.345")},
                                                {QString(), loanStoreAmount("-0.10")},
                                                {QStringLiteral("fee-unpriced"), std::nullopt}};
        ASSERT_TRUE(info->setFeeDetails(fees, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
        // Saving and then refreshing the record comes before the comparisons, so that they test
        // the stored form and not just what the setters left in memory.
        book.moc()->refreshObject(info, false);
        ASSERT_TRUE(info->paymentInterval().has_value());
        EXPECT_TRUE(*info->paymentInterval() == monthly);
        EXPECT_EQ(info->feeDetails(), fees);
        // An absent interval clears the stored one.
        ASSERT_TRUE(info->setPaymentInterval(std::nullopt, &error));
        EXPECT_FALSE(info->paymentInterval().has_value());
    });
}

// A liability account has at most one collateral, while an asset account can secure several loans.
// The position tells in which order the loans were attached to the asset.
TEST(LoanStoreTests, CollateralPositionsFollowInsertionAndSurviveOverwrite)
{
    LoanBook book;
    book.perform([&] {
        const auto house = book.account(ORVCAccountClassRealEstate, "House");
        const auto cabin = book.account(ORVCAccountClassRealEstate, "Cabin");
        const QString first = book.account(ORVCAccountClassMortgage, "First")->uniqueId();
        const QString second = book.account(ORVCAccountClassHomeEquityLineOfCredit, "Second")->uniqueId();
        const QString third = book.account(ORVCAccountClassMortgage, "Third")->uniqueId();
        orv::Error error;
        // Each new collateral takes the next position on the house, counted from 0.
        for (const QString& loan : {first, second, third})
            ASSERT_TRUE(book.loans().findOrInsertLoanCollateral(loan, house->uniqueId(), false, &error))
                << error.debugDescription().toStdString();
        EXPECT_EQ(loanStorePositions(book.loans().findLoanCollateralsForAssetAccountID(house->uniqueId())), QList<qint64>({0, 1, 2}));

        orv::Error refused;
        // The second loan is already secured by the house and overwriting is not allowed. The call
        // still returns the existing collateral, unchanged, and reports the conflict through the
        // error, so a caller that tests the result alone would miss it.
        const auto kept = book.loans().findOrInsertLoanCollateral(second, cabin->uniqueId(), false, &refused);
        ASSERT_TRUE(kept);
        EXPECT_EQ(refused.domain(), kORVAccountModelErrorsDomain);
        EXPECT_EQ(refused.code(), ORVCAccountingLoanCollateralExistsError);
        EXPECT_EQ(kept->assetAccountID(), house->uniqueId());

        // With overwriting allowed the same record is pointed at the cabin instead of being
        // replaced, and it keeps position 1 although the cabin had no loans before.
        const auto moved = book.loans().findOrInsertLoanCollateral(second, cabin->uniqueId(), true, &error);
        ASSERT_TRUE(moved);
        EXPECT_EQ(moved, kept);
        EXPECT_EQ(moved->assetAccountID(), cabin->uniqueId());
        EXPECT_EQ(moved->liabilityPosition(), 1);
        EXPECT_EQ(book.loans().findLoanCollateralForLiabilityAccountID(second), moved);
        // The remaining loans are not renumbered: the house keeps 0 and 2, with a gap where the
        // moved loan was.
        EXPECT_EQ(loanStorePositions(book.loans().findLoanCollateralsForAssetAccountID(house->uniqueId())), QList<qint64>({0, 2}));
    });
}

// Three deletions in turn cover the three roles an account can have: the loan itself, an account
// the loan refers to, and the asset that secures it.
TEST(LoanStoreTests, DeletingAnAccountRemovesItsLoanAndCollateralAndClearsReferences)
{
    LoanBook book;
    book.perform([&] {
        const auto house = book.account(ORVCAccountClassRealEstate, "House");
        const auto mortgage = book.account(ORVCAccountClassMortgage, "Mortgage");
        const auto other = book.account(ORVCAccountClassMortgage, "Other");
        const auto checking = book.account(ORVCAccountClassChecking, "Checking");
        orv::Error error;
        const auto doomed = book.loanFor(mortgage);
        const auto survivor = book.loanFor(other);
        ASSERT_TRUE(doomed && survivor);
        const QString checkingID = checking->uniqueId();
        // The checking account is used in three places, as interest category, payment account and
        // category of one fee, so that its deletion has to clear each of them.
        ASSERT_TRUE(survivor->setInterestCategoryID(checkingID, &error));
        ASSERT_TRUE(survivor->setPaymentAccountID(checkingID, &error));
        ASSERT_TRUE(
            survivor->setFeeDetails({{checkingID, loanStoreAmount("5")}, {QStringLiteral("fee-kept"), loanStoreAmount("1")}}, &error));
        ASSERT_TRUE(book.loans().findOrInsertLoanCollateral(mortgage->uniqueId(), house->uniqueId(), false, &error));
        ASSERT_TRUE(book.loans().findOrInsertLoanCollateral(other->uniqueId(), house->uniqueId(), false, &error));

        // Deleting the loan's account takes its loan information and its collateral along. The
        // house keeps the one collateral of the other loan.
        ASSERT_TRUE(orvcDeletePrimaryAccount(*book.context, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(mortgage), &error));
        EXPECT_TRUE(doomed->isDeleted());
        EXPECT_FALSE(book.loans().findLoanCollateralForLiabilityAccountID(mortgage->uniqueId()));
        EXPECT_EQ(book.loans().findLoanCollateralsForAssetAccountID(house->uniqueId()).size(), 1);

        // Here the loan survives and only its references are emptied. The fee of 5 stays in the
        // list without a category, and the fee with another category is untouched.
        ASSERT_TRUE(orvcDeletePrimaryAccount(*book.context, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking), &error));
        EXPECT_TRUE(survivor->interestCategoryID().isEmpty());
        EXPECT_TRUE(survivor->paymentAccountID().isEmpty());
        const ORVCAccountingLoanFeeList fees = survivor->feeDetails();
        ASSERT_EQ(fees.size(), 2);
        EXPECT_TRUE(fees[0].categoryID.isEmpty());
        EXPECT_EQ(fees[0].amount, loanStoreAmount("5"));
        EXPECT_EQ(fees[1].categoryID, QStringLiteral("fee-kept"));

        // Deleting the asset removes the collateral that the other loan still had on it.
        ASSERT_TRUE(orvcDeletePrimaryAccount(*book.context, std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(house), &error));
        EXPECT_FALSE(book.loans().findLoanCollateralForLiabilityAccountID(other->uniqueId()));
    });
}

TEST(LoanStoreTests, ChangingAccountClassDropsCollateral)
{
    LoanBook book;
    book.perform([&] {
        const auto house = book.account(ORVCAccountClassRealEstate, "House");
        const auto mortgage = book.account(ORVCAccountClassMortgage, "Mortgage");
        const auto heloc = book.account(ORVCAccountClassHomeEquityLineOfCredit, "Line");
        orv::Error error;
        ASSERT_TRUE(book.loans().findOrInsertLoanCollateral(mortgage->uniqueId(), house->uniqueId(), false, &error));
        ASSERT_TRUE(book.loans().findOrInsertLoanCollateral(heloc->uniqueId(), house->uniqueId(), false, &error));

        // A new class on the liability side drops that loan's own collateral and leaves the credit
        // line's in place.
        ASSERT_TRUE(mortgage->changeAccountClassTo(ORVCAccountClassAutoLoan, &error)) << error.debugDescription().toStdString();
        EXPECT_FALSE(book.loans().findLoanCollateralForLiabilityAccountID(mortgage->uniqueId()));
        EXPECT_TRUE(book.loans().findLoanCollateralForLiabilityAccountID(heloc->uniqueId()));

        // A new class on the asset side drops whatever collateral is still attached to the asset.
        ASSERT_TRUE(house->changeAccountClassTo(ORVCAccountClassAutomobile, &error)) << error.debugDescription().toStdString();
        EXPECT_TRUE(book.loans().findLoanCollateralsForAssetAccountID(house->uniqueId()).isEmpty());
    });
}

// Coming from version 1, the migration deletes loan records without a unique id; coming from
// version 2 it keeps them.
TEST(LoanStoreTests, MigrationFromVersionOneDropsLoansWithoutUniqueID)
{
    for (const qint64 previousVersion : {1, 2}) {
        SCOPED_TRACE(previousVersion);
        // Each version needs its own book, since the migration deletes records.
        LoanBook book;
        book.perform([&] {
            const auto kept = book.loanFor(book.account(ORVCAccountClassMortgage, "Kept"));
            const auto anonymous = book.loanFor(book.account(ORVCAccountClassMortgage, "Anonymous"));
            ASSERT_TRUE(kept && anonymous);
            orv::Error error;
            // The id is cleared by key, and saved before the migration runs, to get a stored
            // record such as version 1 could hold.
            ASSERT_TRUE(anonymous->setValueForKey(QVariant(), QStringLiteral("pUniqueID"), &error));
            ASSERT_TRUE(book.moc()->save(&error)) << error.debugDescription().toStdString();
            ASSERT_TRUE(book.loanExtension->updateEntitiesInManagedObjectContext(book.moc(), QUrl(), previousVersion, &error))
                << error.debugDescription().toStdString();
            // Two loans were made: from version 1 only the one with an id is left, from version 2
            // both are.
            EXPECT_EQ(book.loans().orderedLoanAccountInfo().size(), previousVersion == 1 ? 1 : 2);
            EXPECT_FALSE(kept->isDeleted());
        });
    }
}
