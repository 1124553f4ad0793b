/*
 * Reads and edits the budget item held by an assistant session, going through the session's editor
 * and, for most calls, through the editor's accounting context. Without an editor the readers fall
 * back to defaults and the setters do nothing. The estimate travels in stages: a request of plain
 * values is taken from the session, an operation computes the total from it in a context of its
 * own, and the result is read back and put into a sentence. Finishing also has two stages:
 * prepareCommit checks the choice and may adjust the amount, then commitEditing saves.
 */
#include "Budgets/Presenters/ORVBudgetUnscheduledDetail.h"

#include "Budgets/Public/ORVBudgetAssistantSessionData.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReport.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetReportDestinationAccount.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QLocale>

namespace Data = ORVBudgetAssistantSessionData;
namespace Detail = ORVBudgetUnscheduledDetail;

namespace {

// Bounds both the tags accepted by setIrregularAmount and the number of month labels.
constexpr int unscheduledDetailMonthCount = 12;

QString unscheduledDetailText(const char* text)
{
    // The first argument is the translation context. It has to match the one in the translation
    // files, or the texts appear untranslated.
    return QCoreApplication::translate("ORVBudgetUnscheduledDetailStep", text);
}

// Runs the work on the editor's context with the editor, when the session holds one.
template <typename Work>
void withEditor(const ORVMAssistantSession& session, Work&& work)
{
    // The work runs before this function returns, which is why callers can capture local variables
    // by reference and read them afterwards. If the editor or its context is missing the work is
    // skipped silently, so whatever the caller put in those variables beforehand is its answer for
    // that case.
    const auto editor = Data::budgetItemEditor(session);
    const auto context = editor ? editor->accountingContext() : nullptr;
    if (context)
        context->performBlockAndWait([&] { work(*editor, *context); });
}

// Null when the budget, its currency or the currency's info is missing, so callers need another
// way to write or read the number. Both callers use it inside withEditor, on the editor's context.
std::shared_ptr<ORVFNumberFormatter> unscheduledDetailFormatter(const ORVCAccountingBudgetItemEditor& editor)
{
    const auto currency = editor.budget() ? editor.budget()->currency() : nullptr;
    const auto info = currency ? ORVCAccountingCurrencyInfo::currencyForCode(currency->code()) : nullptr;
    return info ? info->formatter() : nullptr;
}

} // namespace

bool Detail::isExpenseSession(const ORVMAssistantSession& session)
{
    return Data::isExpense(session);
}

std::shared_ptr<ORVCAccountingContext> Detail::accountingContext(const ORVMAssistantSession& session)
{
    const auto editor = Data::budgetItemEditor(session);
    return editor ? editor->accountingContext() : nullptr;
}

int Detail::frequency(const ORVMAssistantSession& session)
{
    // The answer when the session holds no editor, and also for an interval that has no choice of
    // its own.
    int shown = monthly;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        // Twelve amounts are always monthly; an editor that says otherwise still shows them.
        if (editor.isIrregular()) {
            shown = irregularMonthly;
            return;
        }
        switch (editor.repeatInterval()) {
        // Two stored weekly intervals share one choice. Only ORVCAccountingBudgetIntervalWeek is
        // ever written back by setFrequency.
        case ORVCAccountingBudgetIntervalWeek:
        case ORVCAccountingBudgetIntervalOldWeek:
            shown = weekly;
            break;
        case ORVCAccountingBudgetIntervalQuarter:
            shown = quarterly;
            break;
        case ORVCAccountingBudgetIntervalYear:
            shown = yearly;
            break;
        default:
            shown = monthly;
        }
    });
    return shown;
}

void Detail::setFrequency(ORVMAssistantSession& session, int value)
{
    // Choosing what is already shown must not touch the editor. An item stored with
    // ORVCAccountingBudgetIntervalOldWeek shows as weekly, and choosing weekly again leaves that
    // interval as it is.
    if (value == frequency(session))
        return;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        switch (value) {
        case irregularMonthly:
            // The interval becomes monthly before the irregular flag goes on, and the other cases
            // take the flag off before they change the interval. Neither sequence sets up twelve
            // amounts with an interval other than a month on the way.
            editor.setRepeatInterval(ORVCAccountingBudgetIntervalMonth);
            editor.setIrregular(true);
            break;
        case weekly:
            editor.setIrregular(false);
            editor.setRepeatInterval(ORVCAccountingBudgetIntervalWeek);
            break;
        case monthly:
            editor.setIrregular(false);
            editor.setRepeatInterval(ORVCAccountingBudgetIntervalMonth);
            break;
        case quarterly:
            editor.setIrregular(false);
            editor.setRepeatInterval(ORVCAccountingBudgetIntervalQuarter);
            break;
        case yearly:
            editor.setIrregular(false);
            editor.setRepeatInterval(ORVCAccountingBudgetIntervalYear);
            break;
        default:
            break;
        }
    });
}

bool Detail::isIrregularMonthlyVisible(const ORVMAssistantSession& session)
{
    bool visible = false;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        // Stricter than frequency, which looks at the flag alone: an irregular editor with a
        // yearly interval is reported there as irregularMonthly but gives false here.
        visible = editor.isIrregular() && editor.repeatInterval() == ORVCAccountingBudgetIntervalMonth;
    });
    return visible;
}

Detail::AccountRef Detail::account(const ORVMAssistantSession& session)
{
    const auto editor = Data::budgetItemEditor(session);
    return editor ? editor->accountBase() : nullptr;
}

void Detail::setAccount(ORVMAssistantSession& session, const AccountRef& chosen)
{
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) { editor.setAccountBase(chosen); });
}

QString Detail::accountName(const ORVMAssistantSession& session)
{
    QString name;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        // The name stays empty both without an editor and while no account is chosen.
        if (editor.accountBase())
            name = editor.accountBase()->fullName();
    });
    return name;
}

orv::Decimal Detail::amount(const ORVMAssistantSession& session)
{
    // Without an editor the caller gets the default value, which cannot be told from an amount
    // that was never entered.
    orv::Decimal value;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) { value = editor.amount(); });
    return value;
}

void Detail::setAmount(ORVMAssistantSession& session, const std::optional<orv::Decimal>& value)
{
    // An absent value is handed on as absent rather than turned into zero; what it means is left
    // to the editor.
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) { editor.setAmount(value); });
}

QList<orv::Decimal> Detail::irregularAmounts(const ORVMAssistantSession& session)
{
    QList<orv::Decimal> amounts;
    // The list comes as the editor holds it and is not filled up here, so a caller must not count
    // on twelve entries.
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) { amounts = editor.irregularAmounts(); });
    return amounts;
}

bool Detail::setIrregularAmount(ORVMAssistantSession& session, int tag, const std::optional<orv::Decimal>& value)
{
    // Only the twelve fields: a larger tag would grow the list past the year.
    if (tag < 1 || tag > unscheduledDetailMonthCount)
        return false;
    bool changed = false;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        // The whole list is copied, changed and set again. Tags count from 1: with two amounts
        // stored and tag 5, three default amounts are appended and the value goes to index 4. An
        // absent value is stored as the default amount, so clearing a field does not shift the
        // later months.
        QList<orv::Decimal> amounts = editor.irregularAmounts();
        while (amounts.size() < tag)
            amounts.append(orv::Decimal());
        amounts[tag - 1] = value.value_or(orv::Decimal());
        editor.setIrregularAmounts(amounts);
        // Reports that an editor was there to take the value, not that the value differs from the
        // old one.
        changed = true;
    });
    return changed;
}

QStringList Detail::monthLabels(const ORVMAssistantSession& session)
{
    QStringList labels;
    const auto context = accountingContext(session);
    // The default locale stays in use when there is no context or when its calendar names no
    // locale.
    QLocale locale;
    if (context)
        context->performBlockAndWait([&] {
            // The calendar is read on the context's own queue; only the resulting locale is
            // carried out of the block.
            if (const QString id = context->contextCalendar().localeId(); !id.isEmpty())
                locale = QLocale(id);
        });
    for (int month = 1; month <= unscheduledDetailMonthCount; ++month)
        labels << locale.standaloneMonthName(month, QLocale::ShortFormat);
    return labels;
}

QString Detail::formattedAmount(const ORVMAssistantSession& session, const orv::Decimal& value)
{
    // The plain form is kept when no currency formatter can be found, so an amount always has some
    // text.
    QString text = value.toString();
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        if (const auto formatter = unscheduledDetailFormatter(editor))
            text = formatter->stringFromNumber(value);
    });
    return text;
}

std::optional<orv::Decimal> Detail::amountFromText(const ORVMAssistantSession& session, const QString& text)
{
    const QString trimmed = text.trimmed();
    // Empty text and unreadable text both come back as none; a caller that treats them differently
    // has to look at the text itself.
    if (trimmed.isEmpty())
        return std::nullopt;
    std::optional<orv::Decimal> value;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        QVariant read;
        // The currency's own format is tried first, so that text written by formattedAmount has
        // the best chance of being read back. Only if that fails is the text read as a plain
        // number below, where NaN marks text that is not one.
        if (const auto formatter = unscheduledDetailFormatter(editor);
            formatter && formatter->getObjectValue(&read, trimmed) && read.canConvert<orv::Decimal>())
            value = read.value<orv::Decimal>();
    });
    if (!value) {
        const orv::Decimal plain = orv::Decimal::fromString(trimmed);
        if (!plain.isNaN())
            value = plain;
    }
    return value;
}

// ---- The estimate ----

std::optional<Detail::EstimateRequest> Detail::estimateRequest(const ORVMAssistantSession& session)
{
    std::optional<EstimateRequest> request;
    // The estimate covers the period that ends at this date, so without it there is nothing to
    // measure.
    const auto effectiveDate = Data::effectiveDate(session);
    if (!effectiveDate)
        return request;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext& context) {
        const auto& chosen = editor.accountBase();
        const auto& budget = editor.budget();
        const auto currency = budget ? budget->currency() : nullptr;
        if (!chosen || !currency)
            return;
        // The month stands for the intervals not named in the switch. Unit and word must change
        // together, since the word tells the user which period the figure covers.
        orv::CalendarUnit unit = orv::CalendarUnitMonth;
        QString word = unscheduledDetailText("month");
        switch (editor.repeatInterval()) {
        case ORVCAccountingBudgetIntervalYear:
            unit = orv::CalendarUnitYear;
            word = unscheduledDetailText("year");
            break;
        case ORVCAccountingBudgetIntervalQuarter:
            unit = orv::CalendarUnitQuarter;
            word = unscheduledDetailText("quarter");
            break;
        case ORVCAccountingBudgetIntervalWeek:
            unit = orv::CalendarUnitWeekOfYear;
            word = unscheduledDetailText("week");
            break;
        default:
            break;
        }
        // One whole unit back from the effective date, not the previous calendar period: with a
        // quarterly interval, 15 April gives a start of 15 January.
        const auto start = orvfDateByAddingInterval(context.contextCalendar(), -1, unit, *effectiveDate);
        if (!start)
            return;
        // Only ids, names, a currency code and dates go into the request, no account or budget
        // objects, because the operation looks its objects up again in another context.
        request = EstimateRequest{
            budget->sourceAccountIDs(), chosen->uniqueID(), chosen->fullName(), currency->code(), *start, *effectiveDate, word};
    });
    return request;
}

std::shared_ptr<orv::Operation> Detail::estimateOperation(const EstimateRequest& request)
{
    // The request is captured by copy, so the session may change or go away while the operation is
    // pending. The block uses only the context it is handed, not the editor's.
    return ORVCAccountingOperation::accountingOperationWithBlock(
        [request](ORVCAccountingOperation&, const std::shared_ptr<ORVCAccountingContext>& context, orv::Error*) -> QVariant {
            const auto chosen = context->accountBaseForId(request.accountID);
            const auto currency = context->currencyForCurrencyCode(request.currencyCode, false);
            // The account or currency may not be found in this context. The invalid result then
            // becomes none in estimatedAmount.
            if (!chosen || !currency)
                return {};
            ORVCAccountingBudgetReport report(context, nullptr, context->accountBasesForIDs(request.sourceAccountIDs), {chosen});
            report.loadBudgetDataFromDate(request.start, request.end);
            const auto& nodes = report.destinationAccountReports();
            // The emptiness check has to come first, because last() must not be called on an empty
            // list.
            const auto total =
                nodes.isEmpty() ? std::nullopt : nodes.last()->totalActualAmountFromStartDate(request.start, request.end, currency);
            return total ? QVariant::fromValue(*total) : QVariant();
        });
}

std::optional<orv::Decimal> Detail::estimatedAmount(const std::shared_ptr<orv::Operation>& operation)
{
    // An operation of another kind gives a null pointer here and so no amount, rather than a
    // misread result.
    const auto accounting = std::dynamic_pointer_cast<ORVCAccountingOperation>(operation);
    const QVariant result = accounting ? accounting->operationResult() : QVariant();
    return result.canConvert<orv::Decimal>() && result.isValid() ? std::optional<orv::Decimal>(result.value<orv::Decimal>()) : std::nullopt;
}

QString Detail::estimateSentence(const ORVMAssistantSession& session, const EstimateRequest& request,
                                 const std::optional<orv::Decimal>& total)
{
    const orv::Decimal figure = total.value_or(orv::Decimal());
    // No result and a total of zero lead to the same sentence, so a failed lookup also reads as no
    // activity.
    if (figure.isZero())
        return unscheduledDetailText("There was no activity in %1 during the previous %2.").arg(request.accountName, request.periodWord);
    const QString verb = figure.sign() > 0 ? unscheduledDetailText("spent") : unscheduledDetailText("earned");
    // One call with all the arguments replaces the markers in a single pass. With chained calls,
    // an account name containing something like %4 would itself be filled in.
    return unscheduledDetailText("You %1 %2 in %3 previous %4.")
        .arg(verb, formattedAmount(session, figure), request.accountName, request.periodWord);
}

// ---- Done ----

Detail::CommitCheck Detail::prepareCommit(ORVMAssistantSession& session)
{
    const bool expenseSession = Data::isExpense(session);
    // Also the answer when the session has no editor, since the block that would change it does
    // not run.
    CommitCheck check = CommitCheck::NoAccount;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        const auto& chosen = editor.accountBase();
        if (!chosen)
            return;
        check = CommitCheck::Ready;
        // A primary account leaves before the category checks below, so it is never rejected for
        // its direction. The sign is turned only when positive, which makes a repeated check
        // harmless: 200 becomes -200 and stays -200 the next time.
        if (std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(chosen)) {
            // Money set aside into a real account is spent from the budget's point of view.
            if (expenseSession && editor.amount().sign() > 0)
                editor.setAmount(-editor.amount());
            return;
        }
        // The category has to match the direction of the session. The two mismatches are told
        // apart so the caller can say which kind was chosen, and in neither case is the editor
        // changed.
        if (expenseSession && !editor.expense())
            check = CommitCheck::IncomeCategoryChosen;
        else if (!expenseSession && editor.expense())
            check = CommitCheck::ExpenseCategoryChosen;
    });
    return check;
}

bool Detail::commitEditing(ORVMAssistantSession& session, orv::Error* error)
{
    bool committed = false;
    // Separates a missing editor from a commit that failed. Both return false, but only the first
    // gets its error here; for the second the editor was given the error pointer itself.
    bool found = false;
    withEditor(session, [&](ORVCAccountingBudgetItemEditor& editor, ORVCAccountingContext&) {
        found = true;
        committed = editor.commitEditing(error);
    });
    if (!found)
        orv::setError(
            error, orv::Error::make(QStringLiteral("ORVBudgetAssistant"), 3, unscheduledDetailText("The budget item is no longer there.")));
    return committed;
}

QList<Detail::AccountRef> Detail::categoriesAvailableForBudget(const ORVCAccountingBudget& budget, orv::Date date, bool expenses, bool)
{
    QList<AccountRef> available;
    // The leading :: picks the global function for managed objects; without it the name would
    // resolve to this namespace's own accountingContext, which takes a session.
    const auto context = ::accountingContext(static_cast<const orv::ManagedObject&>(budget));
    if (!context)
        return available;
    for (const auto& account : context->accountBasesForIDs(budget.destinationAccountIDs())) {
        const auto category = std::dynamic_pointer_cast<ORVCAccountingCategory>(account);
        // Categories that already have an item in the budget at this date are left out, so the
        // same one is not offered twice, and only those of the requested direction remain.
        if (category && !budget.budgetItemWithAccount(category->uniqueID(), date, false) && category->expense() == expenses)
            available.append(category);
    }
    const QStringList sources = budget.sourceAccountIDs();
    // Accounts follow the categories, whatever the direction asked for. Those the budget already
    // draws on are left out, as money moved between two of its own sources would not leave the
    // budget.
    for (const auto& account : context->orderedActiveSourceAccounts())
        if (!sources.contains(account->uniqueID()))
            available.append(account);
    return available;
}
