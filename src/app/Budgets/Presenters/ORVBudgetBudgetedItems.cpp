/*
 * Gathers the rows, totals and deletions for one side of the session's budget. Everything that
 * reads or changes the budget runs through withSessionBudget, which calls its lambda only when a
 * context, an effective date and a budget are found; each caller therefore collects into a
 * variable declared outside the lambda, and that variable keeps its empty start value otherwise.
 * rows() turns scheduled lines and budget items into finished texts but also keeps the model
 * objects in the rows, because deleteRows() later takes the same rows back and acts on those
 * objects. Its deletions do not update rows handed out earlier.
 */
#include "Budgets/Presenters/ORVBudgetBudgetedItems.h"

#include "Budgets/Presenters/ORVBudgetScheduledLines.h"
#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Templates/Extension/ORVCAccountingTemplateContextExtension.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>

namespace Data = ORVBudgetAssistantSessionData;

namespace {

// Callers pass the text with its place markers still in it and fill them afterwards, so a
// translation may put the markers in another order.
QString budgetedItemsText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetAssistant", text);
}

// The formatter needs a currency, known information for its code and a formatter in that
// information. If one of the three is missing, the plain decimal text is shown, so an amount never
// turns into an empty string for want of a currency.
QString budgetedItemsAmountText(const orv::Decimal& amount, const std::shared_ptr<ORVCAccountingCurrency>& currency)
{
    const auto info = currency ? ORVCAccountingCurrencyInfo::currencyForCode(currency->code()) : nullptr;
    const auto formatter = info ? info->formatter() : nullptr;
    return formatter ? formatter->stringFromNumber(amount) : amount.toString();
}

// "March 2026": the full month name and the four-digit year of the date in the calendar.
QString budgetedItemsMonthText(const orv::Calendar& calendar, const orv::Date& date)
{
    const int month = int(calendar.component(orv::CalendarUnitMonth, date));
    const qint64 year = calendar.component(orv::CalendarUnitYear, date);
    // The standalone month name is the form for a month without a day, which differs from the
    // ordinary one in some languages. The year is filled with zeros to four digits, so 987 becomes
    // "0987".
    return QStringLiteral("%1 %2").arg(QLocale().standaloneMonthName(month, QLocale::LongFormat)).arg(year, 4, 10, QLatin1Char('0'));
}

// Moves a date back to the first instant of its month, 15 March to 1 March; none when the calendar
// gives no range for the date.
std::optional<orv::Date> budgetedItemsMonthStart(const orv::Calendar& calendar, const orv::Date& date)
{
    const auto range = calendar.rangeOfUnit(orv::CalendarUnitMonth, date);
    return range ? std::optional<orv::Date>(range->start) : std::nullopt;
}

// Null in three cases the callers need not tell apart: the context has no budget extension, the id
// is empty, or what the id finds is not a budget of this class.
ORVCAccountingBudgetRef budgetedItemsBudget(ORVCAccountingContext& context, const QString& budgetID)
{
    const auto budgets = budgetContextExtension(context);
    return budgets && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
}

// Runs the work on the session's context with its budget and effective date, when it has both.
template <typename Work>
void withSessionBudget(ORVMAssistantSession& session, Work&& work)
{
    // The id and the date are read from the session before the block starts; inside the block only
    // the context and these local copies are used.
    const auto context = orvSessionAccountingContext(session);
    const QString budgetID = Data::budgetID(session);
    const auto effectiveDate = Data::effectiveDate(session);
    if (!context || !effectiveDate)
        return;
    // The call waits for the block to end. The lambdas depend on that, since they capture the
    // callers' local variables by reference and the callers return those variables right
    // afterwards.
    context->performBlockAndWait([&] {
        if (const auto budget = budgetedItemsBudget(*context, budgetID))
            work(*context, budget, *effectiveDate);
    });
}

// A zero amount counts as no amount, while a non-empty list of irregular amounts counts whatever
// its values are.
bool budgetedItemHasAmount(const ORVCAccountingBudgetItem& item)
{
    const auto amount = item.amount();
    const auto irregular = item.storedIrregularAmounts();
    return (amount && !amount->isZero()) || (irregular && !irregular->isEmpty());
}

// Whether an unscheduled item belongs on the side, by the account it budgets.
bool budgetedItemOnSide(ORVCAccountingContext& context, const ORVCAccountingBudgetItem& item, bool isExpense)
{
    const auto irregular = item.storedIrregularAmounts();
    const bool hasIrregular = irregular && !irregular->isEmpty();
    const auto amount = item.amount();
    // Income is decided by exclusion: the item passes unless its account is an expense category,
    // so an account that is no category at all passes too, provided the item has an amount.
    if (!isExpense) {
        const auto category = context.categoryForId(item.accountID());
        return !(category && category->expense()) && budgetedItemHasAmount(item);
    }
    // The expense side needs the account itself, because the kind of account decides which test
    // follows.
    const auto account = context.accountBaseForId(item.accountID());
    if (!account)
        return false;
    // For a category the expense flag settles the side and the sign of the amount plays no part.
    if (const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(account))
        return category->expense() && budgetedItemHasAmount(item);
    // Other accounts have no expense flag, so the sign decides: -50 is an expense, 50 is not.
    // Irregular amounts are accepted without a look at their signs.
    return (amount && amount->sign() < 0) || hasIrregular;
}

// The kind stays at its default, which is the separator, so only the title has to be set. The
// title is translated here; callers pass the English words.
ORVBudgetBudgetedItems::Row budgetedItemsSeparator(const char* title)
{
    ORVBudgetBudgetedItems::Row row;
    row.title = budgetedItemsText(title);
    return row;
}

// A line is listed on a side by the way its money goes, so its own sign says nothing to the reader
// (a bill's category line is positive, a salary's negative). It is shown in the sign the side's budget
// items carry: what is spent negative, what is earned positive.
ORVBudgetBudgetedItems::Row budgetedItemsLineRow(const std::shared_ptr<ORVCAccountingLineItemTemplate>& line, bool isExpense)
{
    ORVBudgetBudgetedItems::Row row;
    row.kind = ORVBudgetBudgetedItems::Row::Kind::ScheduledLine;
    row.line = line;
    // The line may have no transaction template. The row is still made then, with an empty title
    // and account name and an amount without currency.
    const auto made = line->transactionTemplate();
    row.title = made ? made->title() : QString();
    // The decltype expression makes an empty list of the same type as the real one, so both
    // branches of the conditional agree and the isEmpty() test below covers the missing template
    // as well.
    const auto schedules = made ? made->orderedScheduledTemplateSelectors() : decltype(made->orderedScheduledTemplateSelectors()){};
    const auto postedIn = schedules.isEmpty() ? nullptr : schedules.last()->account();
    row.accountName = postedIn ? postedIn->fullName() : QString();
    // Taking the absolute value first makes the result independent of the line's own sign: a bill
    // line of 120 is shown as -120 and a salary line of -3000 as 3000. A line without an amount
    // leaves the text empty.
    if (const auto amount = line->transactionAmount())
        row.amountText = budgetedItemsAmountText(isExpense ? -amount->absolute() : amount->absolute(), made ? made->currency() : nullptr);
    return row;
}

// Computes every text while still inside the context's block, so the view can use the row outside
// it. An item whose account cannot be found gets an empty title and sorts ahead of the named ones
// in rows().
ORVBudgetBudgetedItems::Row budgetedItemsItemRow(ORVCAccountingContext& context, const ORVCAccountingBudgetItemRef& item)
{
    ORVBudgetBudgetedItems::Row row;
    row.kind = ORVBudgetBudgetedItems::Row::Kind::BudgetItem;
    row.item = item;
    const auto account = item->accountID().isEmpty() ? nullptr : context.accountBaseForId(item->accountID());
    row.title = account ? account->fullName() : QString();
    row.amountText = orvBudgetItemDisplayAmountDescription(*item);
    row.repeatText = orvBudgetItemRepeatDescription(*item);
    row.monthAmountText = orvBudgetItemMonthAmountDescription(*item);
    return row;
}

} // namespace

QString orvBudgetItemRepeatDescription(const ORVCAccountingBudgetItem& item)
{
    switch (item.amountInterval()) {
    case orv::CalendarUnitYear:
        return budgetedItemsText("per year");
    case orv::CalendarUnitMonth:
        return budgetedItemsText("per month");
    case orv::CalendarUnitQuarter:
        return budgetedItemsText("per quarter");
    case orv::CalendarUnitWeekOfYear:
        return budgetedItemsText("per week");
    default:
        return {};
    }
}

QString orvBudgetItemDisplayAmountDescription(const ORVCAccountingBudgetItem& item)
{
    // Tested first, since a single figure could not stand for amounts that differ from month to
    // month.
    if (item.isIrregular())
        return budgetedItemsText("Various");
    const auto budget = item.budget();
    // An item without an amount is shown as zero, not as an empty text.
    return budgetedItemsAmountText(item.amount().value_or(orv::Decimal()), budget ? budget->currency() : nullptr);
}

QString orvBudgetItemMonthAmountDescription(const ORVCAccountingBudgetItem& item)
{
    // The item's own calendar sets the month borders. An effective date of 15 March gives the span
    // from 1 March up to 1 April, so the whole month is counted and not just the part after the
    // date.
    const orv::Calendar calendar = item.calendar();
    const auto start = budgetedItemsMonthStart(calendar, item.effectiveDate());
    const auto end = start ? calendar.dateByAddingUnit(orv::CalendarUnitMonth, 1, *start) : std::nullopt;
    if (!end)
        return {};
    const auto budget = item.budget();
    const auto amount = item.budgetedAmountFromDate(*start, *end).value_or(orv::Decimal());
    // Both values go into one arg() call, which replaces the markers in a single pass; a percent
    // sign inside the amount text cannot be mistaken for the second marker.
    return budgetedItemsText("%1 for %2")
        .arg(budgetedItemsAmountText(amount, budget ? budget->currency() : nullptr), budgetedItemsMonthText(calendar, *start));
}

QList<ORVBudgetBudgetedItems::Row> ORVBudgetBudgetedItems::rows(ORVMAssistantSession& session, bool isExpense)
{
    QList<Row> made;
    withSessionBudget(session, [&](ORVCAccountingContext& context, const ORVCAccountingBudgetRef& budget, const orv::Date& date) {
        // Both headings are added as soon as there is a budget, even with nothing below them. A
        // wholly empty list therefore means that the budget, the context or the date was missing.
        made.append(budgetedItemsSeparator(isExpense ? "Bills" : "Scheduled Income"));
        for (const auto& line : orvScheduledTemplateLineItems(*budget, date, isExpense))
            made.append(budgetedItemsLineRow(line, isExpense));
        made.append(budgetedItemsSeparator(isExpense ? "Other Expenses" : "Other Income"));
        // Items of one effective date come in no fixed order; by name they keep their place.
        QList<Row> items;
        for (const auto& item : budget->orderedBudgetItemsForDate(date))
            if (item && budgetedItemOnSide(context, *item, isExpense))
                items.append(budgetedItemsItemRow(context, item));
        // Only the budget items are sorted. The scheduled lines above keep the order in which they
        // were delivered, and the second heading stays between the two groups because the items
        // are sorted in a list of their own.
        std::stable_sort(items.begin(), items.end(), [](const Row& a, const Row& b) { return a.title.localeAwareCompare(b.title) < 0; });
        made.append(items);
    });
    return made;
}

bool ORVBudgetBudgetedItems::sideHasItems(ORVMAssistantSession& session, bool isExpense)
{
    bool has = false;
    withSessionBudget(session, [&](ORVCAccountingContext&, const ORVCAccountingBudgetRef& budget, const orv::Date& date) {
        // One scheduled line is enough to answer. The return leaves only the lambda, and the
        // function then returns the flag set here.
        if (!orvScheduledTemplateLineItems(*budget, date, isExpense).isEmpty()) {
            has = true;
            return;
        }
        for (const auto& item : budget->orderedBudgetItemsForDate(date)) {
            const auto amount = item->amount();
            const auto irregular = item->storedIrregularAmounts();
            // Here the sign of the amount decides, not the account as in rows(): -1 for expense, 1
            // for income. An amount of zero matches neither, while irregular amounts count for
            // both sides.
            const int wanted = isExpense ? -1 : 1;
            if ((amount && amount->sign() == wanted) || (irregular && !irregular->isEmpty()))
                has = true;
        }
    });
    return has;
}

std::optional<orv::Decimal> ORVBudgetBudgetedItems::total(ORVMAssistantSession& session, bool isExpense)
{
    std::optional<orv::Decimal> sum;
    withSessionBudget(session, [&](ORVCAccountingContext& context, const ORVCAccountingBudgetRef& budget, const orv::Date& date) {
        // The span starts at the effective date itself and is not moved to the first of the month:
        // from 15 March it runs to 15 April.
        const auto end = context.contextCalendar().dateByAddingUnit(orv::CalendarUnitMonth, 1, date);
        if (!end)
            return;
        const auto currency = budget->currency();
        const ORVCAccountingBudgetReport report(budget);
        orv::Decimal running;
        // Expense amounts are added as the report gives them and income amounts with their sign
        // turned. An income node with -3000 scheduled and nothing unscheduled adds 3000 to the
        // total.
        for (const auto& node : report.deepDestinationAccountReports()) {
            const auto unscheduled = node->totalExpectedUnscheduledAmountFromStartDate(date, *end, currency);
            const auto scheduled = node->totalExpectedScheduledAmountFromStartDate(date, *end, currency);
            // An absent part counts as zero. Nodes with nothing expected are passed over before
            // they are asked for their side.
            const bool zero = (!unscheduled || unscheduled->isZero()) && (!scheduled || scheduled->isZero());
            if (zero || node->shouldReportAsExpenseFromStartDate(date, *end, currency) != isExpense)
                continue;
            // An absent part adds nothing.
            for (const auto& part : {scheduled, unscheduled})
                if (part)
                    running = running.adding(isExpense ? *part : part->negated());
        }
        // Assigned only once the span and the report were available, so a side with nothing
        // expected gives zero, while a missing budget gives no value at all.
        sum = running;
    });
    return sum;
}

QString ORVBudgetBudgetedItems::totalDescription(ORVMAssistantSession& session, const std::optional<orv::Decimal>& total)
{
    if (!total)
        return {};
    QString description;
    withSessionBudget(session, [&](ORVCAccountingContext& context, const ORVCAccountingBudgetRef& budget, const orv::Date& date) {
        const orv::Calendar calendar = context.contextCalendar();
        // Month and year come from the context's calendar, the one total() uses for its span, so
        // the label names the month in which that span begins.
        const int month = int(calendar.component(orv::CalendarUnitMonth, date));
        const qint64 year = calendar.component(orv::CalendarUnitYear, date);
        description = budgetedItemsText("Expected for %1 %2: %3")
                          .arg(QLocale().monthName(month, QLocale::LongFormat))
                          .arg(year, 4, 10, QLatin1Char('0'))
                          .arg(budgetedItemsAmountText(*total, budget->currency()));
    });
    return description;
}

QStringList ORVBudgetBudgetedItems::destinationIdsForTotal(ORVMAssistantSession& session, bool isExpense)
{
    QStringList ids;
    withSessionBudget(session, [&](ORVCAccountingContext& context, const ORVCAccountingBudgetRef& budget, const orv::Date&) {
        for (const auto& account : context.accountBasesForIDs(budget->destinationAccountIDs())) {
            if (!account)
                continue;
            const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(account);
            // Balance sheet accounts are listed for both sides, since they have no expense flag to
            // compare. Categories are listed for just one, and an account of any other kind for
            // neither.
            if (account->accountKind() == ORVCAccountKindBalanceSheet
                || (account->accountKind() == ORVCAccountKindCategory && category && category->expense() == isExpense))
                ids.append(account->uniqueID());
        }
    });
    return ids;
}

void ORVBudgetBudgetedItems::clearItemEditor(ORVMAssistantSession& session)
{
    Data::setBudgetItemEditor(session, nullptr);
}

orv::Error ORVBudgetBudgetedItems::deleteRows(ORVMAssistantSession& session, const QList<Row>& rows)
{
    orv::Error first;
    // Keeps the first failure and ignores later ones. A call that fails without filling in its
    // error gets the given words instead, so a failed row can never leave the answer null.
    const auto remember = [&](const orv::Error& failure, const char* words) {
        if (first.isNull())
            first = failure.isNull() ? orv::Error::make(QStringLiteral("ORVBudgetAssistant"), 1, budgetedItemsText(words)) : failure;
    };
    withSessionBudget(session, [&](ORVCAccountingContext& context, const ORVCAccountingBudgetRef& budget, const orv::Date& date) {
        const auto templates = templateContextExtension(context);
        for (const Row& row : rows) {
            // Made anew for each row, so that an error from one row is not reported as the failure
            // of another.
            orv::Error failure;
            if (row.kind == Row::Kind::ScheduledLine && row.line) {
                const auto made = row.line->transactionTemplate();
                // A template listed twice is gone after its first row.
                if (!made || made->isDeleted())
                    continue;
                // A context without the template extension counts as a failure too. The error is
                // still null then, and the words given here are used.
                if (!templates || !templates->deleteTransactionTemplate(made, &failure))
                    remember(failure, "The scheduled transaction could not be deleted.");
            } else if (row.kind == Row::Kind::BudgetItem && row.item) {
                // The item is not removed but given a zero amount from the effective date, which
                // leaves earlier dates as they were. A zero amount without irregular ones no
                // longer passes budgetedItemHasAmount.
                if (!budget->setBudgetItemWithAccountID(row.item->accountID(), orv::Decimal(), std::nullopt, orv::CalendarUnitMonth, date,
                                                        std::nullopt, &failure))
                    remember(failure, "The budget item could not be removed.");
            }
        }
    });
    // A null error means that no row failed, which is also the answer when no budget was found and
    // nothing was done.
    return first;
}
