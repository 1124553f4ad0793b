/*
 * Turns a budget's cash envelopes into editable rows and writes the typed cash back. setup() takes
 * ids, dates and the currency code once; later calls that touch the budget look it up again by
 * that id instead of holding the object. rowsOperation() fills three unsorted lists inside an
 * accounting operation, and rowsFromOperation() must wait for it to end before it sorts and heads
 * them and puts typed amounts back. doneWithEnvelopes() writes the difference between a row's
 * envelopeAmount and its originalEnvelopeAmount, so both have to survive from building to writing.
 * Budget access outside the operation runs in performBlockAndWait on the session's context.
 */
#include "Budgets/Presenters/ORVBudgetEnvelopePresenter.h"

#include "Budgets/Public/ORVBudgetAssistantSessionData.h"
#include "Reports/Public/ORVReportCurrencyConversion.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportGoal.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowEnvelope.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowLineItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingCashFlowTransaction.h"
#include "Accounting/Planning/Goals/ORVCAccountingGoal.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace Data = ORVBudgetAssistantSessionData;
namespace Envelopes = ORVBudgetEnvelopePresenter;

namespace {

// The context string is part of the translation key: with another one the lookup finds nothing and
// Qt returns the source text.
QString envelopeText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetCashFlowExpensesStep", text);
}

// Null when the context has no budget extension, the id is empty, or the object found is not an
// ORVCAccountingBudget, so callers test the result. It takes no block of its own and is called
// from inside the context's block or the operation.
ORVCAccountingBudgetRef envelopeBudget(ORVCAccountingContext& context, const QString& budgetID)
{
    const auto budgets = budgetContextExtension(context);
    return budgets && !budgetID.isEmpty() ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
}

// Null for an empty code, an unknown currency or one without a formatter; formattedAmount() and
// amountFromText() then fall back to plain decimal text.
std::shared_ptr<ORVFNumberFormatter> envelopeFormatter(const QString& code)
{
    const auto info = code.isEmpty() ? nullptr : ORVCAccountingCurrencyInfo::currencyForCode(code);
    return info ? info->formatter() : nullptr;
}

// Counts a missing amount as zero for sums and differences. Where missing and zero must stay
// apart, as in formattedAmount(), the optional itself is tested.
orv::Decimal envelopeValue(const std::optional<orv::Decimal>& amount)
{
    return amount.value_or(orv::Decimal());
}

// What the operation hands back: the lists it built, read on the main thread once it has ended.
struct EnvelopeLists {
    QList<ORVCashFlowInfo> goals, expenses, income;
};

// A goal's cash is the sum of its cash flow line items from setup.start to setup.monthEnd. Goals
// with no planned contribution still get a row, unlike accounts that expect nothing, and
// spentAmount stays unset.
void envelopeBuildGoalRows(const ORVCAccountingBudgetReport& report, const Envelopes::Setup& setup,
                           const std::shared_ptr<ORVCAccountingCurrency>& currency, const ORVCAccountingOperation& operation,
                           EnvelopeLists& lists)
{
    for (const auto& node : report.goalReports()) {
        if (!node || !node->goal())
            continue;
        orv::Decimal cash;
        for (const auto& line : node->cashFlowLineItemsFromStartDate(setup.start, setup.monthEnd)) {
            if (operation.isCancelled())
                break;
            cash = cash + envelopeValue(line->amount());
        }
        ORVCashFlowInfo row;
        row.goal = true;
        row.title = node->goal()->name();
        row.accountId = node->goal()->uniqueID();
        row.expectedAmount = node->totalPlannedContributionsFromStartDate(setup.start, setup.monthEnd, currency);
        // Both figures start equal so that an untouched goal yields no difference on writing. Line
        // items of 40 and 25 give 65 in each; typing 100 later gives a difference of 35.
        row.envelopeAmount = cash;
        row.originalEnvelopeAmount = cash;
        lists.goals.append(row);
    }
}

// Two spans meet in one row: the spent amount runs from setup.start, which can reach back to the
// start of the envelopes, while the expected amount runs from setup.effectiveDate. Both end at
// setup.monthEnd.
void envelopeBuildAccountRows(const ORVCAccountingBudgetReport& report, const Envelopes::Setup& setup,
                              const std::shared_ptr<ORVCAccountingCurrency>& currency, EnvelopeLists& lists)
{
    for (const auto& node : report.deepDestinationAccountReports()) {
        const auto& account = node ? node->account() : nullptr;
        // The id is the key by which typed amounts are matched after a reload and the envelope is
        // found on writing, so an account without one gets no row.
        if (!account || account->uniqueID().isEmpty())
            continue;
        const auto actual = node->totalActualAmountFromStartDate(setup.start, setup.monthEnd, currency);
        // The list an account lands in depends on how it reports from the start up to now, not up
        // to the month's end.
        const bool expense = node->shouldReportAsExpenseFromStartDate(setup.start, setup.now, currency);
        // Unscheduled and scheduled parts are added, a missing one as zero: 30 unscheduled and 120
        // scheduled expect 150.
        orv::Decimal expected =
            envelopeValue(node->totalExpectedUnscheduledAmountFromStartDate(setup.effectiveDate, setup.monthEnd, currency))
            + envelopeValue(node->totalExpectedScheduledAmountFromStartDate(setup.effectiveDate, setup.monthEnd, currency));
        ORVCashFlowInfo row;
        row.title = account->fullName();
        row.accountId = account->uniqueID();
        row.spentAmount = actual;
        // A category that expects nothing gets no envelope, whatever it spent.
        if (expected.isZero())
            continue;
        // Income arrives negative in the report's sign, so an expected -2000 becomes 2000. The
        // spent amount set above keeps the report's sign.
        if (!expense)
            expected = -expected;
        const orv::Decimal balance = envelopeValue(node->cashFlowBalanceByDate(setup.now, currency));
        row.expectedAmount = expected;
        // When editing, the shown amount starts at the balance and equals the original, so an
        // untouched row counts as unchanged. Otherwise the field starts at zero.
        row.envelopeAmount = setup.editingExistingCashFlow ? balance : orv::Decimal();
        row.originalEnvelopeAmount = balance;
        row.income = !expense;
        (expense ? lists.expenses : lists.income).append(row);
    }
}

// A heading carries neither id nor amounts, so it adds nothing to amountToDistribute(), and
// separatorRow keeps it out of the merging and the writing.
ORVCashFlowInfo envelopeHeading(const char* title)
{
    ORVCashFlowInfo row;
    row.separatorRow = true;
    row.title = envelopeText(title);
    return row;
}

// Titles that differ only in case, such as "Food" and "food", compare equal and keep the report's
// order because the sort is stable. Sort before headings are added, or they would be mixed in
// among the rows.
void envelopeSortByTitle(QList<ORVCashFlowInfo>& rows)
{
    std::stable_sort(rows.begin(), rows.end(), [](const ORVCashFlowInfo& left, const ORVCashFlowInfo& right) {
        return QString::compare(left.title, right.title, Qt::CaseInsensitive) < 0;
    });
}

// The envelope a row stands for, made when missing.
ORVCAccountingCashFlowEnvelopeRef envelopeForRow(ORVCAccountingCashFlowBudget& cashFlow, const ORVCashFlowInfo& row)
{
    // accountId holds a goal's id or an account's id, and only the goal flag tells which, so it
    // decides where the id is looked up.
    return row.goal ? cashFlow.findOrCreateCashFlowGoal(row.accountId, true) : cashFlow.findOrCreateCashFlowCategory(row.accountId, true);
}

} // namespace

// Lets a QVariant carry the lists from the operation's block to rowsFromOperation(). The macro
// specialises a Qt template and so has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(std::shared_ptr<EnvelopeLists>)

Envelopes::Setup Envelopes::setup(ORVMAssistantSession& session, orv::Date now)
{
    // Callers must test found: the id and dates are filled in before the budget is looked up, so
    // they can be set even when found stays false.
    Setup made;
    const auto context = orvSessionAccountingContext(session);
    const auto effectiveDate = Data::effectiveDate(session);
    if (!context || !effectiveDate)
        return made;
    made.budgetID = Data::budgetID(session);
    made.now = now;
    made.effectiveDate = *effectiveDate;
    context->performBlockAndWait([&] {
        const auto budget = envelopeBudget(*context, made.budgetID);
        const auto currency = budget ? budget->currency() : nullptr;
        if (!currency)
            return;
        made.found = true;
        made.currencyCode = currency->code();
        // Adds a calendar month, not a fixed number of days: 15 March gives 15 April. If the
        // calendar yields no date, the span ends on the effective date.
        made.monthEnd =
            orvfDateByAddingInterval(context->contextCalendar(), 1, orv::CalendarUnitMonth, *effectiveDate).value_or(*effectiveDate);
        // Looking does not make an envelope budget: one is made only when Done writes.
        const auto cashFlow = budget->findOrCreateCashFlowBudget(false);
        // An envelope budget that is inserted but not yet saved still counts as new, which decides
        // both the starting amounts of the rows and the day the cash is written on.
        made.editingExistingCashFlow = cashFlow && !cashFlow->isInserted();
        made.start = (cashFlow ? cashFlow->cashFlowStartDate() : std::nullopt).value_or(*effectiveDate);
    });
    return made;
}

// The three figures are set together or not at all. Source accounts whose id no longer resolves
// are passed over and do not make the figures unavailable.
Envelopes::CashSummary Envelopes::cashSummary(ORVMAssistantSession& session, const Setup& setup)
{
    CashSummary summary;
    const auto context = orvSessionAccountingContext(session);
    if (!context || !setup.found)
        return summary;
    context->performBlockAndWait([&] {
        const auto budget = envelopeBudget(*context, setup.budgetID);
        const auto target = budget ? budget->currency() : nullptr;
        if (!target)
            return;
        // The list is shared with the rate handler and read back once the loop has ended.
        const auto missing = std::make_shared<QStringList>();
        const auto rate = ORVReportCurrencyConversion::exchangeRateHandler(missing);
        const auto day = orvfDateByRoundingDateDownToCalendarUnit(context->contextCalendar(), setup.now, orv::CalendarUnitDay);
        // The cutoff is the start of the following day, so the whole of today is covered: 10 March
        // 15:20 gives 11 March 00:00. The exchange rate is still asked for at setup.now.
        const orv::Date byDate = orvfDateByAddingInterval(context->contextCalendar(), 1, orv::CalendarUnitDay, day).value_or(setup.now);
        orv::Decimal cash, debt;
        bool available = true;
        for (const QString& id : budget->sourceAccountIDs()) {
            const auto account = context->primaryAccountForId(id);
            if (!account)
                continue;
            orv::Decimal balance = balanceByDate(*account, byDate);
            const auto from = account->currency();
            if (from && from->uniqueId() != target->uniqueId()) {
                const auto factor = rate(from, target, setup.now);
                if (!factor) {
                    // The loop goes on after a missing rate so that the remaining accounts still
                    // ask for theirs, and one pass meets every missing pair.
                    available = false;
                    continue;
                }
                // Each account is converted and rounded by the budget's rule before it is added,
                // so the totals are sums of rounded balances.
                balance = balance.multiplying(*factor, target ? budget->roundingBehavior().get() : nullptr);
            }
            (balance.isNegative() ? debt : cash) = (balance.isNegative() ? debt : cash) + balance;
        }
        // Copied before the early return, so the missing pairs are reported even when the figures
        // are not.
        summary.missingPairs = *missing;
        if (!available)
            return;
        summary.allCash = cash;
        summary.allDebt = debt;
        // Debt is a sum of negative balances, so adding it subtracts: 900 in cash and -250 in debt
        // leave 650.
        summary.totalCashAvailable = cash + debt;
    });
    return summary;
}

// The block holds its own copy of setup because it runs after this call has returned, and it looks
// the budget up in the context it is handed. Without a budget or currency it returns empty lists,
// not a null pointer.
std::shared_ptr<orv::Operation> Envelopes::rowsOperation(ORVMAssistantSession& session, const Setup& setup)
{
    auto operation = ORVCAccountingOperation::accountingOperationWithBlock(
        [setup](ORVCAccountingOperation& running, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error*) -> QVariant {
            auto lists = std::make_shared<EnvelopeLists>();
            const auto budget = envelopeBudget(*context, setup.budgetID);
            const auto currency = budget ? budget->currency() : nullptr;
            if (!currency)
                return QVariant::fromValue(lists);
            ORVCAccountingBudgetReport report(budget);
            // The row builders only query the report, so its data has to be loaded first.
            report.loadBudgetDataFromDate(setup.start, setup.monthEnd);
            envelopeBuildGoalRows(report, setup, currency, running, *lists);
            envelopeBuildAccountRows(report, setup, currency, *lists);
            return QVariant::fromValue(lists);
        });
    operation->setParentContext(orvSessionAccountingContext(session));
    return operation;
}

// A null operation, one of another kind, or one without a result gives empty lists. The Expenses
// and Income headings are there even then, while Goals gets its heading only when there are goals.
Envelopes::Rows Envelopes::rowsFromOperation(const std::shared_ptr<orv::Operation>& operation, const QList<ORVCashFlowInfo>& previous)
{
    Rows made;
    const auto accounting = std::dynamic_pointer_cast<ORVCAccountingOperation>(operation);
    const auto lists = accounting ? accounting->operationResult().value<std::shared_ptr<EnvelopeLists>>() : nullptr;
    // Sorting works on a copy, so the operation's result stays as it was and can be read again.
    EnvelopeLists found = lists ? *lists : EnvelopeLists();
    envelopeSortByTitle(found.goals);
    envelopeSortByTitle(found.expenses);
    envelopeSortByTitle(found.income);
    if (!found.goals.isEmpty())
        made.rows << envelopeHeading("Goals") << found.goals;
    made.rows << envelopeHeading("Expenses") << found.expenses << envelopeHeading("Income") << found.income;
    // What was typed before a reload comes back on its row.
    for (const ORVCashFlowInfo& typed : previous) {
        if (typed.separatorRow || !typed.envelopeAmount || typed.envelopeAmount->isZero())
            continue;
        // Only the typed amount is carried over. originalEnvelopeAmount keeps the freshly read
        // balance, so a later write measures against the reloaded figure. An amount whose id has
        // no row any more is dropped.
        for (ORVCashFlowInfo& row : made.rows)
            if (!row.separatorRow && row.accountId == typed.accountId)
                row.envelopeAmount = typed.envelopeAmount;
    }
    return made;
}

orv::Decimal Envelopes::amountToDistribute(const QList<ORVCashFlowInfo>& rows)
{
    orv::Decimal sum;
    for (const ORVCashFlowInfo& row : rows)
        sum = sum + envelopeValue(row.envelopeAmount);
    return sum;
}

// The month number comes from the context's calendar and its name from the user's locale. The
// standalone form is used because some languages inflect a month's name when it stands beside a
// day.
QString Envelopes::expectedLabelTitle(ORVMAssistantSession& session, const Setup& setup)
{
    const auto context = orvSessionAccountingContext(session);
    int month = 1;
    if (context)
        context->performBlockAndWait(
            [&] { month = int(context->contextCalendar().component(orv::CalendarUnitMonth, setup.effectiveDate)); });
    return envelopeText("Expected for %1").arg(QLocale().standaloneMonthName(month, QLocale::LongFormat));
}

QString Envelopes::formattedAmount(const Setup& setup, const std::optional<orv::Decimal>& amount)
{
    if (!amount)
        return {};
    const auto formatter = envelopeFormatter(setup.currencyCode);
    return formatter ? formatter->stringFromNumber(*amount) : amount->toString();
}

// Empty text gives no amount, which doneWithEnvelopes() skips, whereas a typed zero is a real
// amount. Text the currency formatter refuses gets a second try as a plain decimal, where NaN
// marks failure.
std::optional<orv::Decimal> Envelopes::amountFromText(const Setup& setup, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QVariant read;
    if (const auto formatter = envelopeFormatter(setup.currencyCode);
        formatter && formatter->getObjectValue(&read, trimmed) && read.canConvert<orv::Decimal>())
        return read.value<orv::Decimal>();
    const orv::Decimal plain = orv::Decimal::fromString(trimmed);
    return plain.isNaN() ? std::nullopt : std::optional<orv::Decimal>(plain);
}

bool Envelopes::doneWithEnvelopes(ORVMAssistantSession& session, const Setup& setup, const Rows& rows, bool deleteCashFlow,
                                  orv::Error* error)
{
    const auto context = orvSessionAccountingContext(session);
    if (!context || !setup.found) {
        orv::setError(error, orv::Error::make(QStringLiteral("ORVBudgetAssistant"), 4, envelopeText("The budget is no longer there.")));
        return false;
    }
    bool written = true;
    context->performBlockAndWait([&] {
        const auto budget = envelopeBudget(*context, setup.budgetID);
        if (!budget)
            return;
        // Removal leaves before anything is created, and having no envelope budget to remove
        // counts as success.
        if (deleteCashFlow) {
            const auto cashFlow = budget->findOrCreateCashFlowBudget(false);
            if (cashFlow)
                written = budgetContextExtension(*context)->deleteCashFlowBudget(cashFlow, error);
            return;
        }
        const auto cashFlow = budget->findOrCreateCashFlowBudget(true);
        if (!cashFlow)
            return;
        const orv::Calendar calendar = context->contextCalendar();
        // Rounding to the start of the day gives repeated writes on one day the same date, and so
        // the same transaction to look for.
        const orv::Date day = calendar.startOfDay(setup.editingExistingCashFlow ? setup.now : setup.effectiveDate);
        ORVCAccountingCashFlowTransactionRef transaction;
        // The transaction is fetched or made for the first row that needs it and then shared by
        // the rest, so a run with nothing to write leaves no empty transaction behind.
        const auto dayTransaction = [&] {
            if (!transaction)
                transaction = cashFlow->cashFlowTransactionOnDate(day, true);
            return transaction;
        };
        // Only what the user typed is written: no cash for categories that expect nothing, and no
        // spending added to a typed amount. An envelope's balance is then its recorded cash minus
        // what was spent since envelopes started, never a figure worked back from the spending.
        for (const ORVCashFlowInfo& row : rows.rows) {
            if (row.separatorRow || !row.envelopeAmount)
                continue;
            // When editing, only changed rows go further. For a new envelope budget every row with
            // an amount does, changed or not.
            const bool changed = row.originalEnvelopeAmount && *row.envelopeAmount != *row.originalEnvelopeAmount;
            if (!changed && setup.editingExistingCashFlow)
                continue;
            const auto envelope = envelopeForRow(*cashFlow, row);
            // The order matters: a row without an envelope must not create the transaction, and
            // dayTransaction() has to run before transaction is used.
            const auto line = envelope && dayTransaction() ? transaction->findCashFlowLineItemForCashFlowCategory(envelope, true) : nullptr;
            if (!line)
                continue;
            // The difference is added to what the day's line already holds, so earlier cash of the
            // same day is kept. With an original of 50, a typed 80 and 20 on the line, the
            // difference is 30 and the line becomes 50.
            const orv::Decimal delta = *row.envelopeAmount - envelopeValue(row.originalEnvelopeAmount);
            line->setAmount(envelopeValue(line->amount()) + delta);
        }
    });
    return written;
}
