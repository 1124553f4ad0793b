// The value history of the asset pages with a recording consumer: the 24 months before the end of
// the current month (also at midnight on the first of a month), the value and secured debt of each
// month, no loans, a loan in euros at the stored rate and without one, a collateral whose loan
// account is gone, the real-estate entries in collateral order, a cancellation during the months.
#include "app/AccountViews/AssetPageTestBook.h"

#include "AccountViews/Presenters/ORVPrimaryAccountAssetOperation.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"

#include <gtest/gtest.h>

#include <mutex>

using assetpagetest::AssetBook;

namespace {

// Records what either operation reports, in order.
class AssetHistoryRecorder : public ORVPrimaryAccountAssetOperationConsumer, public ORVPrimaryAccountRealEstateOperationConsumer {
public:
    // One shape serves both operations. The list of liabilities is filled only by the real-estate
    // report; an absent liability value means no figure could be given, which is not the same as
    // zero.
    struct Final {
        orv::Decimal assetValue;
        std::optional<orv::Decimal> liabilityValue;
        std::optional<orv::Date> balanceDate;
        QList<ORVPrimaryAccountRealEstateLiability> liabilities;
    };

    // The two interfaces differ only in the type of the operation pointer, so both overloads hand
    // over to the same private method and the tests can treat either operation alike.
    void realEstateOperationProcessAssetValue(ORVPrimaryAccountAssetOperation* operation, const orv::Decimal& assetValue,
                                              const std::optional<orv::Decimal>& liabilityValue, const orv::Date& from,
                                              const orv::Date& to) override
    {
        period(operation, assetValue, liabilityValue, from, to);
    }
    void realEstateOperationProcessAssetValue(ORVPrimaryAccountRealEstateOperation* operation, const orv::Decimal& assetValue,
                                              const std::optional<orv::Decimal>& liabilityValue, const orv::Date& from,
                                              const orv::Date& to) override
    {
        period(operation, assetValue, liabilityValue, from, to);
    }
    void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountAssetOperation*, const orv::Decimal& assetValue,
                                                   const std::optional<orv::Decimal>& liabilityValue,
                                                   const std::optional<orv::Date>& balanceDate) override
    {
        // Each report takes the mutex before it writes, so that calls, periods and finals stay in
        // step whichever thread delivers it. The tests read these lists without the lock and must
        // do so only once the operation has ended.
        std::lock_guard guard(mutex);
        calls << QStringLiteral("final");
        // The asset operation reports no loans one by one, so its list is always empty here.
        finals.append({assetValue, liabilityValue, balanceDate, {}});
    }
    void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountRealEstateOperation*, const orv::Decimal& assetValue,
                                                   const QList<ORVPrimaryAccountRealEstateLiability>& liabilities,
                                                   const std::optional<orv::Decimal>& liabilityValue,
                                                   const std::optional<orv::Date>& balanceDate) override
    {
        std::lock_guard guard(mutex);
        calls << QStringLiteral("final");
        finals.append({assetValue, liabilityValue, balanceDate, liabilities});
    }
    void realEstateOperationDidFinish(ORVPrimaryAccountAssetOperation*, bool finished) override { finish(finished); }
    void realEstateOperationDidFinish(ORVPrimaryAccountRealEstateOperation*, bool finished) override { finish(finished); }

    std::mutex mutex;
    // The order across all kinds of report, which the separate lists of periods and finals cannot
    // show.
    QStringList calls;
    QList<ORVPrimaryAccountAssetBarItem> periods;
    QList<Final> finals;
    // Counted from 1; zero means the operation is never cancelled.
    qsizetype cancelAtPeriod = 0;

private:
    // Taking the common base class is enough, as cancel() is all that is needed from the
    // operation.
    void period(ORVCAccountingOperation* operation, const orv::Decimal& assetValue, const std::optional<orv::Decimal>& liabilityValue,
                const orv::Date& from, const orv::Date& to)
    {
        std::lock_guard guard(mutex);
        calls << QStringLiteral("period");
        periods.append({from, to, assetValue, liabilityValue});
        // The period is recorded before the check, so a value of 3 leaves three periods in the
        // list. The mutex is held during cancel() and is not recursive, so cancel() must not
        // report back to this recorder on the same thread before it returns.
        if (cancelAtPeriod && periods.size() == cancelAtPeriod)
            operation->cancel();
    }
    void finish(bool finished)
    {
        std::lock_guard guard(mutex);
        calls << (finished ? QStringLiteral("finish YES") : QStringLiteral("finish NO"));
    }
};

QVariant assetHistoryRun(AssetBook& fixture, const std::shared_ptr<ORVPrimaryAccountValueHistoryOperation>& operation, const orv::Date& now)
{
    // The clock is fixed before the start so that the months do not depend on the day the tests
    // run. The date is captured by value, since the operation may keep the function longer than
    // the reference lives.
    operation->setClock([now] { return now; });
    // The operation reads through a new context and so sees saved data only. Tests that add
    // accounts, loans or rates have to save before they run it.
    operation->setParentContext(
        fixture.book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
    // The result is read on the next line without waiting, so start() has to do all the work
    // before it returns.
    operation->start();
    return operation->operationResult();
}

std::shared_ptr<AssetHistoryRecorder> assetHistoryRecord(AssetBook& fixture, const QString& accountID, const orv::Date& now,
                                                         bool realEstate = false, qsizetype cancelAtPeriod = 0, QVariant* result = nullptr)
{
    const auto recorder = std::make_shared<AssetHistoryRecorder>();
    // Set before the operation runs, because the first periods arrive during the start.
    recorder->cancelAtPeriod = cancelAtPeriod;
    std::shared_ptr<ORVPrimaryAccountValueHistoryOperation> operation;
    if (realEstate)
        operation = std::make_shared<ORVPrimaryAccountRealEstateOperation>(accountID, recorder);
    else
        operation = std::make_shared<ORVPrimaryAccountAssetOperation>(accountID, recorder);
    const QVariant answer = assetHistoryRun(fixture, operation, now);
    // Most tests look only at the recorder, so the operation's own result is handed out only when
    // asked for.
    if (result)
        *result = answer;
    return recorder;
}

// Returned as an optional to compare directly with a liability value. An expected "0" then fails
// against a missing figure, so zero and unknown cannot be confused.
std::optional<orv::Decimal> assetHistoryAmount(const char* text)
{
    return assetpagetest::dec(text);
}

} // namespace

TEST(AssetValueHistoryOperation, TheTwentyFourMonthsBeforeTheEndOfThisMonth)
{
    AssetBook fixture;
    struct Case {
        const char* name;
        orv::Date now;
        orv::Date firstStart;
        orv::Date lastEnd;
    };
    // Traced for 15 March 2026: the current month ends on 1 April 2026, and 24 months back from
    // there is 1 April 2024. At midnight on 1 March the range ends at that very instant and starts
    // on 1 March 2024; one minute later both ends move on by a month.
    const QList<Case> cases = {
        {"15 March: April two years back to 1 April", assetpagetest::local(2026, 3, 15, 10), assetpagetest::local(2024, 4, 1),
         assetpagetest::local(2026, 4, 1)},
        {"midnight on 1 March: the month just begun is not among them", assetpagetest::local(2026, 3, 1), assetpagetest::local(2024, 3, 1),
         assetpagetest::local(2026, 3, 1)},
        {"a minute later it is", assetpagetest::local(2026, 3, 1, 0, 1), assetpagetest::local(2024, 4, 1),
         assetpagetest::local(2026, 4, 1)},
    };
    for (const Case& entry : cases) {
        QVariant result;
        const auto recorder = assetHistoryRecord(fixture, fixture.carID, entry.now, false, 0, &result);
        EXPECT_EQ(result, QVariant(true)) << entry.name;
        // An ASSERT, because first() and last() below need a list that is not empty.
        ASSERT_EQ(recorder->periods.size(), 24) << entry.name;
        EXPECT_EQ(recorder->periods.first().startDate, entry.firstStart) << entry.name;
        EXPECT_EQ(recorder->periods.last().endDate, entry.lastEnd) << entry.name;
        // Each month starts at the instant the one before it ends, so there is no gap and no
        // overlap. The loop starts at 1 as the first month has none before it.
        for (qsizetype index = 1; index < recorder->periods.size(); ++index)
            EXPECT_EQ(recorder->periods.at(index).startDate, recorder->periods.at(index - 1).endDate) << entry.name << " month " << index;
        // The first 24 calls are the periods. After them the current values come once, and the
        // finish report is last.
        EXPECT_EQ(recorder->calls.mid(24), (QStringList{"final", "finish YES"})) << entry.name;
    }
}

TEST(AssetValueHistoryOperation, ValueAndSecuredDebtOfEachMonthAndNow)
{
    AssetBook fixture;
    const auto recorder = assetHistoryRecord(fixture, fixture.carID, assetpagetest::local(2026, 3, 15, 10));
    ASSERT_EQ(recorder->periods.size(), 24);
    struct Expected {
        orv::Date end;
        const char* value;
        const char* debt;
    };
    // Bought and borrowed on 10 May 2025, written down on 10 January, paid down on 10 February.
    const QList<Expected> months = {
        {assetpagetest::local(2025, 5, 1), "0", "0"},          {assetpagetest::local(2025, 6, 1), "20000", "-15000"},
        {assetpagetest::local(2026, 1, 1), "20000", "-15000"}, {assetpagetest::local(2026, 2, 1), "18000", "-15000"},
        {assetpagetest::local(2026, 3, 1), "18000", "-12000"}, {assetpagetest::local(2026, 4, 1), "18000", "-12000"},
    };
    for (const Expected& month : months) {
        // Months are found by their end date and not by index, so the table above can list just
        // the months where something changes.
        const auto found = std::find_if(recorder->periods.begin(), recorder->periods.end(),
                                        [&](const ORVPrimaryAccountAssetBarItem& item) { return item.endDate == month.end; });
        // Checked before the iterator is used, as a missing month would otherwise be read past the
        // end of the list.
        ASSERT_NE(found, recorder->periods.end()) << month.end.toQDateTime().toString().toStdString();
        EXPECT_EQ(found->assetValue, assetpagetest::dec(month.value)) << month.end.toQDateTime().toString().toStdString();
        EXPECT_EQ(found->liabilityValue, assetHistoryAmount(month.debt)) << month.end.toQDateTime().toString().toStdString();
    }
    ASSERT_EQ(recorder->finals.size(), 1);
    EXPECT_EQ(recorder->finals.first().assetValue, assetpagetest::dec("18000"));
    EXPECT_EQ(recorder->finals.first().liabilityValue, assetHistoryAmount("-12000"));
    // The loan was paid down later, on 10 February, so the date is taken from the asset's own
    // transactions and not from those of its loans.
    EXPECT_EQ(recorder->finals.first().balanceDate, assetpagetest::local(2026, 1, 10, 12)) << "the newest transaction's date";
}

TEST(AssetValueHistoryOperation, WithoutLoansTheDebtIsZeroAndTheListEmpty)
{
    AssetBook fixture;
    // Both operations must agree on an asset without loans, so the same checks run for each.
    for (const bool realEstate : {false, true}) {
        const auto recorder = assetHistoryRecord(fixture, fixture.collectibleID, assetpagetest::local(2026, 3, 15, 10), realEstate);
        ASSERT_EQ(recorder->periods.size(), 24);
        // Without loans the debt is known to be zero, so a figure must be present in each month.
        for (const auto& item : std::as_const(recorder->periods))
            EXPECT_EQ(item.liabilityValue, assetHistoryAmount("0"));
        ASSERT_EQ(recorder->finals.size(), 1);
        EXPECT_EQ(recorder->finals.first().assetValue, assetpagetest::dec("500"));
        EXPECT_EQ(recorder->finals.first().liabilityValue, assetHistoryAmount("0"));
        EXPECT_TRUE(recorder->finals.first().liabilities.isEmpty());
    }
    // An account without transactions: zeros everywhere and no date.
    const auto empty = fixture.account(ORVCAccountClassArtwork, "Painting", fixture.book.usd);
    ASSERT_TRUE(fixture.book.save());
    // The account was saved just above. A missing account ends without any final report, while an
    // empty one still gets its final with zeros.
    const auto recorder = assetHistoryRecord(fixture, fixture.idOf(empty), assetpagetest::local(2026, 3, 15, 10));
    ASSERT_EQ(recorder->finals.size(), 1);
    EXPECT_EQ(recorder->finals.first().assetValue, assetpagetest::dec("0"));
    EXPECT_FALSE(recorder->finals.first().balanceDate);
}

TEST(AssetValueHistoryOperation, ALoanInEurosConvertsAtTheStoredRateAndWithoutOneHasNoFigure)
{
    AssetBook fixture;
    auto& b = fixture.book;
    const auto euroLoan = fixture.account(ORVCAccountClassAutoLoan, "Euro Loan", b.eur);
    // Both sides of this transfer are in euros, so no rate is needed to enter it. Only adding the
    // loan to a debt in dollars needs one.
    fixture.transfer(euroLoan, b.euros, "-1000", assetpagetest::local(2025, 12, 5, 12), QStringLiteral("Euro loan paid out"));
    // Secured after the car loan, which makes it the second entry in the lists checked below.
    fixture.secure(fixture.idOf(euroLoan), fixture.carID);
    ASSERT_TRUE(b.save());

    // Without a rate: no figure for the months the euro loan was owed (never euros added to
    // dollars), nor now; before it nothing was owed in euros.
    const auto unconverted = assetHistoryRecord(fixture, fixture.carID, assetpagetest::local(2026, 3, 15, 10), true);
    ASSERT_EQ(unconverted->periods.size(), 24);
    for (const auto& item : std::as_const(unconverted->periods)) {
        // The loan was paid out on 5 December. The month that ends on 1 December still has its
        // figure, and the one that ends on 1 January 2026 is the first without.
        if (item.endDate <= assetpagetest::local(2025, 12, 1))
            EXPECT_TRUE(item.liabilityValue) << item.endDate.toQDateTime().toString().toStdString();
        else
            EXPECT_FALSE(item.liabilityValue) << item.endDate.toQDateTime().toString().toStdString();
    }
    ASSERT_EQ(unconverted->finals.size(), 1);
    // One loan that cannot be converted removes the whole total. Showing the car loan's -12,000
    // alone would understate the debt.
    EXPECT_FALSE(unconverted->finals.first().liabilityValue);
    ASSERT_EQ(unconverted->finals.first().liabilities.size(), 2);
    // The entries of the single loans do not suffer from this: the car loan keeps its balance, and
    // only the euro loan is without one.
    EXPECT_EQ(unconverted->finals.first().liabilities.at(0).balance, assetHistoryAmount("-12000"));
    EXPECT_FALSE(unconverted->finals.first().liabilities.at(1).balance);
    // An unknown balance leaves its key out of the dictionary altogether, so readers have to test
    // for the key and not for zero.
    EXPECT_FALSE(unconverted->finals.first().liabilities.at(1).dictionary().contains(QStringLiteral("balance")));

    fixture.setRate("1.1", b.eurID, b.usdID);
    ASSERT_TRUE(b.save());
    // A new run is needed, as the recorder above keeps what was reported before the rate existed.
    const auto converted = assetHistoryRecord(fixture, fixture.carID, assetpagetest::local(2026, 3, 15, 10), true);
    ASSERT_EQ(converted->periods.size(), 24);
    // The iterator is used unchecked below, so only ends that lie among the 24 months may be asked
    // for.
    const auto month = [&](const orv::Date& end) {
        return std::find_if(converted->periods.begin(), converted->periods.end(), [&](const auto& item) { return item.endDate == end; });
    };
    EXPECT_EQ(month(assetpagetest::local(2025, 12, 1))->liabilityValue, assetHistoryAmount("-15000")) << "before the euro loan";
    // -15,000 for the car loan and -1,000 euros at 1.1, which is -1,100, make -16,100. After the
    // payment of February it is -12,000 and -1,100, so -13,100. The single stored rate serves the
    // past months as well as the present.
    EXPECT_EQ(month(assetpagetest::local(2026, 1, 1))->liabilityValue, assetHistoryAmount("-16100")) << "1,000 euros at 1.1";
    EXPECT_EQ(month(assetpagetest::local(2026, 4, 1))->liabilityValue, assetHistoryAmount("-13100"));
    ASSERT_EQ(converted->finals.size(), 1);
    const auto& final = converted->finals.first();
    EXPECT_EQ(final.liabilityValue, assetHistoryAmount("-13100"));
    ASSERT_EQ(final.liabilities.size(), 2) << "in collateral order";
    // The whole map is compared, so a further key in the entry would fail here too.
    EXPECT_EQ(final.liabilities.at(0).dictionary(),
              (QVariantMap{{QStringLiteral("name"), QStringLiteral("Car Loan")},
                           {QStringLiteral("id"), fixture.carLoanID},
                           {QStringLiteral("balance"), QVariant::fromValue(assetpagetest::dec("-12000"))}}));
    EXPECT_EQ(final.liabilities.at(1).name, QStringLiteral("Euro Loan"));
    EXPECT_EQ(final.liabilities.at(1).balance, assetHistoryAmount("-1100"));
}

TEST(AssetValueHistoryOperation, ACollateralWhoseLoanAccountIsGoneIsPassedOver)
{
    AssetBook fixture;
    // The id matches no account, so the collateral exists but leads nowhere.
    fixture.secure(QStringLiteral("no-such-loan"), fixture.carID);
    ASSERT_TRUE(fixture.book.save());
    const auto recorder = assetHistoryRecord(fixture, fixture.carID, assetpagetest::local(2026, 3, 15, 10), true);
    ASSERT_EQ(recorder->finals.size(), 1);
    ASSERT_EQ(recorder->finals.first().liabilities.size(), 1);
    EXPECT_EQ(recorder->finals.first().liabilities.first().id, fixture.carLoanID);
    // Unlike a loan without a rate, a loan that is gone does not take the total away: it is left
    // out, and the car loan alone gives the figure.
    EXPECT_EQ(recorder->finals.first().liabilityValue, assetHistoryAmount("-12000"));
}

TEST(AssetValueHistoryOperation, CancellingDuringTheMonthsStillSendsTheFinalAndTheFinishReports)
{
    AssetBook fixture;
    for (const bool realEstate : {false, true}) {
        QVariant result;
        // The 3 makes the recorder cancel from inside the third period's report, while the
        // operation is still going through the months.
        const auto recorder = assetHistoryRecord(fixture, fixture.carID, assetpagetest::local(2026, 3, 15, 10), realEstate, 3, &result);
        // No fourth period follows, so the cancellation takes effect before the next month is
        // reported. A consumer still gets its final values and one finish report, which now says
        // NO, and the operation's result is false as well.
        EXPECT_EQ(recorder->calls, (QStringList{"period", "period", "period", "final", "finish NO"}));
        EXPECT_EQ(result, QVariant(false));
        ASSERT_EQ(recorder->finals.size(), 1);
        // The final value is the same 18,000 as in a full run, though the months were cut off in
        // 2024, before the car was bought. It cannot have been taken from the last month reported.
        EXPECT_EQ(recorder->finals.first().assetValue, assetpagetest::dec("18000")) << "the current values are whole";
    }
}

TEST(AssetValueHistoryOperation, AMissingAccountEndsAtOnce)
{
    AssetBook fixture;
    const auto recorder = assetHistoryRecord(fixture, QStringLiteral("no-such-account"), assetpagetest::local(2026, 3, 15, 10));
    // Neither a period nor a final is sent, yet the finish report says YES: a missing account
    // counts as finished, not as cancelled. A consumer must therefore be able to finish without
    // ever having received values.
    EXPECT_EQ(recorder->calls, QStringList{"finish YES"});
}
