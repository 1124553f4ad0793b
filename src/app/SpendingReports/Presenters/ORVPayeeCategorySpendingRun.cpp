/*
 * Collects one calculation's callbacks into category and payee rows and turns them into the
 * results a page shows. A begin call finds or makes the category's row and marks it active, payee
 * calls file under the active row, and the end call clears it. Both periods write into the same
 * rows, so the report and comparison figures of one category end up side by side. The finish takes
 * the collected rows, forms the list and totals, and publishes them. The callbacks depend on
 * begin, payees and end arriving strictly in that order.
 */
#include "SpendingReports/Presenters/ORVPayeeCategorySpendingRun.h"

#include "SpendingReports/Presenters/ORVPayeeSpendingRun.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Turns the engine's sign into the report's: spending of 40 arrives as 40 and becomes -40. An
// unavailable amount has no value to negate and is returned as it is, so its list of pairs without
// a rate survives.
ORVReportAmount payeeCategoryRunNegated(const ORVReportAmount& amount)
{
    return amount.isAvailable() ? ORVReportAmount{amount.amount->negated(), {}} : amount;
}

// The translation context is fixed to this name, so texts are looked up under it and not under the
// run's own class. Qt returns the source text when no translation is found.
QString payeeCategoryRunText(const char* text)
{
    return QCoreApplication::translate("ORVPayeeCategorySpendingReportViewController", text);
}

} // namespace

// Works only on the rows it is given and sets their counts afresh. Payees with 2 and 3
// transactions give their category a count of 5.
ORVPayeeCategorySpendingResults ORVPayeeCategorySpendingRun::formResults(const QList<CategoryRef>& categories,
                                                                         bool calculateComparisonAmounts)
{
    ORVPayeeCategorySpendingResults results;
    for (const CategoryRef& category : categories) {
        if (!category)
            continue;
        const auto& payees = category->payeesInProgress();
        // A payee seen only in the comparison period has a count of 0, so it gets its category
        // listed only while the report compares.
        const bool listed = std::any_of(payees.begin(), payees.end(), [calculateComparisonAmounts](const auto& payee) {
            return payee->count != 0 || (calculateComparisonAmounts && payee->comparisonCount != 0);
        });
        // Zeroed before the listing test takes effect, so an unlisted category adds nothing to the
        // total counts below, although its amounts are still added.
        category->count = 0;
        category->comparisonCount = 0;
        if (listed) {
            category->addPayees(payees);
            for (const auto& payee : payees) {
                category->count += qint64(payee->count);
                category->comparisonCount += qint64(payee->comparisonCount);
            }
            results.categories.append(category);
        }
        results.totalAmount = results.totalAmount.adding(category->amount);
        results.comparisonTotalAmount = results.comparisonTotalAmount.adding(category->comparisonAmount);
        results.totalCount += category->count;
        results.comparisonTotalCount += category->comparisonCount;
    }
    return results;
}

void ORVPayeeCategorySpendingRun::payeeCategorySpendingOperationDidStart(ORVPayeeCategorySpendingSummaryOperation*,
                                                                         const orv::Date& startDate, const orv::Date& endDate,
                                                                         bool comparison,
                                                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // The values are captured by copy because the sink runs later on the main thread, when the
    // callback's reference arguments may be gone. The sink is tested first, as calling an empty
    // std::function throws.
    publish([this, startDate, endDate, comparison, currencyInfo] {
        if (didBegin)
            didBegin(startDate, endDate, comparison, currencyInfo);
    });
}

void ORVPayeeCategorySpendingRun::payeeCategorySpendingOperationBeginProcessingAccount(ORVPayeeCategorySpendingSummaryOperation*,
                                                                                       const QString& accountID, const QString& name,
                                                                                       const ORVReportAmount& amount, bool expense,
                                                                                       bool comparison)
{
    // Only a null id means uncategorised. The side picks the key, so uncategorised income and
    // expenses keep separate rows.
    const QString key = accountID.isNull() ? ORVPayeeCategorySpendingSummary::uncategorizedKey(expense) : accountID;
    const QString shownName =
        !name.isNull() ? name : (expense ? payeeCategoryRunText("Uncategorized Expenses") : payeeCategoryRunText("Uncategorized Income"));
    collect([&](ORVPayeeCategorySpendingCollected& collected) {
        // Indexing inserts a null entry for a new key, which the next test turns into a row. In
        // the comparison pass the key is already there for a category met before, so it is not
        // appended to the order a second time.
        CategoryRef& row = collected.byKey[key];
        if (!row) {
            row = std::make_shared<ORVPayeeCategorySpendingSummary>();
            collected.inOrder.append(row);
        }
        // Shown as the report shows amounts: spending negative, income positive.
        if (comparison)
            row->comparisonAmount = payeeCategoryRunNegated(amount);
        else
            row->amount = payeeCategoryRunNegated(amount);
        // Written on each begin, in either period, so a category first met in the comparison
        // period gets its key, name and side too.
        row->accountID = key;
        row->setName(shownName);
        row->debit = expense;
        collected.active = row;
    });
}

void ORVPayeeCategorySpendingRun::payeeCategorySpendingSummaryOperationProcessPayee(ORVPayeeCategorySpendingSummaryOperation*,
                                                                                    const ORVCAccountingPayeeMatch& payee,
                                                                                    const QString& title, const ORVReportAmount& amount,
                                                                                    qint64 count, bool comparison)
{
    collect([&](ORVPayeeCategorySpendingCollected& collected) {
        // Without a current category there is no row to file the payee under, so the call is
        // dropped.
        if (!collected.active)
            return;
        // The lambda builds a row with its specifier and title; the amounts and counts are set
        // below, outside it, so they are written for an existing row as well.
        const auto row = collected.active->payeeRow(orvPayeeSpendingRowKey(payee), [&] {
            auto made = std::make_shared<ORVPayeeSpendingReportSummary>();
            made->setPayeeSpecifier(payee);
            made->title = title;
            return made;
        });
        // Clamped before the cast: a count of -1 would otherwise become the largest quint64 value
        // and make the payee look active.
        const quint64 transactions = quint64(std::max<qint64>(count, 0));
        if (comparison) {
            row->comparisonAmount = payeeCategoryRunNegated(amount);
            row->comparisonCount = transactions;
        } else {
            row->amount = payeeCategoryRunNegated(amount);
            row->count = transactions;
        }
    });
}

void ORVPayeeCategorySpendingRun::payeeCategorySpendingOperationEndProcessingAccount(ORVPayeeCategorySpendingSummaryOperation*,
                                                                                     const QString&, const QString&, bool)
{
    // Releases only this reference; the row itself lives on in byKey and inOrder.
    collect([](ORVPayeeCategorySpendingCollected& collected) { collected.active.reset(); });
}

void ORVPayeeCategorySpendingRun::payeeCategorySpendingOperationDidFinishProcessing(ORVPayeeCategorySpendingSummaryOperation*,
                                                                                    bool finished)
{
    if (!finished)
        return;
    // The results are formed here, on the calculation thread, and only the finished value crosses
    // to the main thread. A cancelled run has returned before this point and publishes nothing.
    const ORVPayeeCategorySpendingResults results = formResults(take().inOrder, calculateComparisonAmounts);
    publish([this, results] {
        if (didFinish)
            didFinish(results);
    });
}
