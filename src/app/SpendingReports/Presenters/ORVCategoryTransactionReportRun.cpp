/*
 * Collects the calculation's callbacks into sections keyed by account and turns them into sorted,
 * totalled results. The start callback passes the period and currency to didBegin; each
 * destination callback then creates or updates a section, and line items look their section up by
 * the same key, so a destination has to be announced before its line items. The finish callback
 * takes the collected sections, forms both sides and passes them to didFinish. Amounts change sign
 * as they are stored, so the totals need no further negation.
 */
#include "SpendingReports/Presenters/ORVCategoryTransactionReportRun.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/Decimal.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

// Flips the calculation's sign for display: 25 spent arrives as 25 and is stored as -25. A missing
// amount is returned unchanged, so it stays unavailable instead of turning into zero.
ORVReportAmount categoryTransactionNegated(const ORVReportAmount& amount)
{
    if (!amount.amount)
        return amount;
    return {amount.amount->negated(), {}};
}

bool categoryTransactionSectionBefore(const ORVCategoryTransactionReportRun::SectionRef& left,
                                      const ORVCategoryTransactionReportRun::SectionRef& right)
{
    const int ignoringCase = left->name.compare(right->name, Qt::CaseInsensitive);
    if (ignoringCase != 0)
        return ignoringCase < 0;
    // Names that differ only in case need this second comparison to get a fixed order, since the
    // hash they come from has none: "Food" goes before "food".
    return left->name < right->name;
}

} // namespace

QString ORVCategoryTransactionReportRun::sectionKey(const QString& accountID, bool expense)
{
    // The test is for null, not empty. Each side has its own fallback key, so uncategorised
    // expenses and income never share a section.
    if (!accountID.isNull())
        return accountID;
    return expense ? ORVCategoryTransactionReportUncategorizedExpenseKey : ORVCategoryTransactionReportUncategorizedIncomeKey;
}

QString ORVCategoryTransactionReportRun::sectionName(const QString& name, bool expense)
{
    if (!name.isNull())
        return name;
    return expense ? QCoreApplication::translate("ORVCategoryTransactionReportRun", "Uncategorized Expenses")
                   : QCoreApplication::translate("ORVCategoryTransactionReportRun", "Uncategorized Income");
}

// A skipped section is left out of the total as well as the list. With expense sections of -30 and
// -12, the second without rows, expensesTotal is -42 when empty sections are kept and -30 when
// they are not. A side without sections keeps its starting total of zero.
ORVCategoryTransactionReportResults ORVCategoryTransactionReportRun::formResults(const Sections& sections, bool keepsEmptySections)
{
    ORVCategoryTransactionReportResults results;
    for (const auto& section : sections) {
        if (!section || (!keepsEmptySections && section->lineItemSummaries.isEmpty()))
            continue;
        auto& side = section->expense ? results.expenseAccounts : results.incomeAccounts;
        auto& total = section->expense ? results.expensesTotal : results.incomeTotal;
        side.append(section);
        total = total.adding(section->amount);
    }
    std::sort(results.expenseAccounts.begin(), results.expenseAccounts.end(), categoryTransactionSectionBefore);
    std::sort(results.incomeAccounts.begin(), results.incomeAccounts.end(), categoryTransactionSectionBefore);
    return results;
}

void ORVCategoryTransactionReportRun::transactionReportOperationWillProcessData(
    ORVCategoryTransactionReportOperation*, const orv::Date& startDate, const orv::Date& endDate,
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // The period and currency are captured by value because the closure may run after this
    // callback's arguments are gone.
    publish([this, startDate, endDate, currencyInfo] {
        if (didBegin)
            didBegin(startDate, endDate, currencyInfo);
    });
}

void ORVCategoryTransactionReportRun::transactionReportOperationBeginProcessDestinationAccount(ORVCategoryTransactionReportOperation*,
                                                                                               const QString& accountID,
                                                                                               const QString& name,
                                                                                               const ORVReportAmount& amount, bool expense)
{
    const QString key = sectionKey(accountID, expense);
    collect([&](Sections& sections) {
        // Indexing inserts a null entry for a new key, which is filled at once. If the key is
        // announced again, its amount and name are replaced but the rows already collected stay.
        SectionRef& section = sections[key];
        if (!section)
            section = std::make_shared<ORVCategoryTransactionReportDestinationAccountSummary>();
        section->amount = categoryTransactionNegated(amount);
        // The key is stored, not the incoming id, which is null for uncategorised nodes;
        // isUncategorized() relies on this.
        section->accountID = key;
        section->name = sectionName(name, expense);
        section->expense = expense;
    });
}

void ORVCategoryTransactionReportRun::transactionReportOperationProcessLineItem(ORVCategoryTransactionReportOperation*,
                                                                                const ORVCategoryTransactionReportLineItemValues& lineItem)
{
    const QString key = sectionKey(lineItem.destinationAccountID, lineItem.expenseAccount);
    collect([&](Sections& sections) {
        // value() does not insert, so an unknown key leaves no null section behind and its line
        // item is dropped after the assertion. The copied pointer still refers to the stored
        // section, so the row added below lands there.
        const SectionRef spendingSummary = sections.value(key);
        ORVFSoftAssert(spendingSummary != nullptr, "We would expect to have an account here");
        if (!spendingSummary)
            return;
        auto row = std::make_shared<ORVCategoryTransactionReportLineItemSummary>();
        row->date = lineItem.date;
        row->title = lineItem.title;
        // An empty note counts as none.
        row->note = lineItem.note.isEmpty() ? QString() : lineItem.note;
        row->lineItemNote = lineItem.memo;
        row->amount = categoryTransactionNegated(lineItem.amount);
        row->primaryAccountName = lineItem.mainLineItemAccountName;
        row->lineItemID = lineItem.lineItemID;
        row->mainlineItemID = lineItem.mainLineItemID;
        row->primaryAccountID = lineItem.mainLineItemAccountID;
        row->checkNumber = lineItem.number;
        spendingSummary->addLineItemSummary(row);
    });
}

// Nothing needs closing here, because line items find their section by key and not through a
// current section.
void ORVCategoryTransactionReportRun::transactionReportOperationEndProcessDestinationAccount(ORVCategoryTransactionReportOperation*,
                                                                                             const QString&)
{
}

void ORVCategoryTransactionReportRun::transactionReportOperationDidFinishProcessing(ORVCategoryTransactionReportOperation*, bool finished)
{
    // A cancelled run leaves what the page shows.
    if (!finished)
        return;
    // Sorting and adding up happen before publishing, so the sink receives complete results, held
    // by value in the closure.
    const auto results = formResults(take(), keepsEmptySections);
    publish([this, results] {
        if (didFinish)
            didFinish(results);
    });
}
