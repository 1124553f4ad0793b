/*
 * Edits one category's budget item in a writing context of its own, apart from the page until it
 * is committed. begin() is the way in: it finds the budget and the account, starts the editor and
 * returns an object only if all of that worked. The getters and setters then pass through to the
 * editor, translating between the form's frequency choices and the editor's interval plus
 * irregular flag. The edit ends with commit(), which writes and then commits the context, or with
 * discard().
 */
#include "Budgets/Presenters/ORVBudgetItemEditing.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItem.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"
#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "platform/format/DateFormatter.h"

#include <QCoreApplication>

namespace {

QString itemEditingText(const char* text)
{
    return QCoreApplication::translate("ORVBudgetItemEditing", text);
}

orv::Error itemEditingError(const char* words)
{
    return orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError, itemEditingText(words));
}

// Takes both locale and calendar from the given calendar, so month names and dates follow the
// document's context and not the system's settings.
orv::DateFormatter calendarFormatter(const orv::Calendar& calendar)
{
    orv::DateFormatter formatter;
    formatter.setLocaleId(calendar.localeId());
    formatter.setCalendar(calendar);
    return formatter;
}

} // namespace

ORVBudgetItemEditing::ORVBudgetItemEditing(const ORVPageWriteAccess& writeAccess) : m_writeAccess(writeAccess) {}

ORVBudgetItemEditing::~ORVBudgetItemEditing() = default;

// Returns null with the error set when no writing context can be made or the budget or account is
// missing. The other methods use m_context and m_editor without testing them, so they rely on a
// successful begin().
std::unique_ptr<ORVBudgetItemEditing> ORVBudgetItemEditing::begin(ORVDocument* document, ORVCalculationEnvironment* environment,
                                                                  const QString& budgetID, const QString& accountID,
                                                                  const orv::Date& startDate, orv::Error* error)
{
    std::unique_ptr<ORVBudgetItemEditing> editing(new ORVBudgetItemEditing(ORVPageWriteAccess(document, environment)));
    editing->m_context = editing->m_writeAccess.makeWritingContext(error);
    if (!editing->m_context)
        return nullptr;
    bool found = false;
    editing->m_context->performBlockAndWait([&] {
        ORVCAccountingContext& context = *editing->m_context;
        const auto budgets = budgetContextExtension(context);
        const auto budget = budgets ? std::dynamic_pointer_cast<ORVCAccountingBudget>(budgets->budgetForId(budgetID)) : nullptr;
        const auto account = accountID.isEmpty() ? nullptr : context.accountBaseForId(accountID);
        if (!budget || !account) {
            // A missing budget is reported first: the category is named only when the budget was
            // found.
            orv::setError(
                error,
                itemEditingError(budget ? "The category is no longer in the document." : "The budget is no longer in the document."));
            return;
        }
        editing->m_editor = std::make_unique<ORVCAccountingBudgetItemEditor>(editing->m_context);
        editing->m_editor->beginEditingItemForAccountBase(account, startDate, budget);
        editing->m_accountName = account->fullName().isEmpty() ? account->name() : account->fullName();
        const auto currency = budget->currency();
        const auto info = currency ? currency->currencyInfo() : nullptr;
        editing->m_formatter = info ? info->formatter() : nullptr;
        found = true;
    });
    // On failure the half-built object is destroyed here, together with its hold on the writing
    // context.
    return found ? std::move(editing) : nullptr;
}

// Irregular items also use the monthly interval, so the flag has to be tested before the interval,
// or they would read as Monthly. An interval not listed here reads as Monthly too.
int ORVBudgetItemEditing::frequency() const
{
    const unsigned interval = m_editor->repeatInterval();
    if (m_editor->isIrregular()) {
        ORVFSoftAssert(interval == ORVCAccountingBudgetIntervalMonth, "We should always have a monthly irregualr interval");
        return Irregular;
    }
    switch (interval) {
    case ORVCAccountingBudgetIntervalWeek:
    case 4096: // the week of the month, which older stores hold
        return Weekly;
    case ORVCAccountingBudgetIntervalQuarter:
        return Quarterly;
    case ORVCAccountingBudgetIntervalYear:
        return Yearly;
    default:
        return Monthly;
    }
}

// Returns true only when something was changed. The comparison uses the translated value, so an
// item stored with interval 4096 already reads as Weekly, and choosing Weekly leaves its interval
// alone.
bool ORVBudgetItemEditing::setFrequency(int frequency)
{
    if (frequency == this->frequency())
        return false;
    switch (frequency) {
    case Irregular:
        // Irregular amounts are kept per month, so the interval is set to a month along with the
        // flag; frequency() asserts this pairing.
        m_editor->setRepeatInterval(ORVCAccountingBudgetIntervalMonth);
        m_editor->setIrregular(true);
        return true;
    // The regular choices clear the irregular flag as well, since frequency() would otherwise go
    // on answering Irregular whatever the interval.
    case Weekly:
        m_editor->setIrregular(false);
        m_editor->setRepeatInterval(ORVCAccountingBudgetIntervalWeek);
        return true;
    case Monthly:
        m_editor->setIrregular(false);
        m_editor->setRepeatInterval(ORVCAccountingBudgetIntervalMonth);
        return true;
    case Quarterly:
        m_editor->setIrregular(false);
        m_editor->setRepeatInterval(ORVCAccountingBudgetIntervalQuarter);
        return true;
    case Yearly:
        m_editor->setIrregular(false);
        m_editor->setRepeatInterval(ORVCAccountingBudgetIntervalYear);
        return true;
    default:
        return false;
    }
}

bool ORVBudgetItemEditing::isIrregularMonthlyVisible() const
{
    return m_editor->isIrregular() && m_editor->repeatInterval() == ORVCAccountingBudgetIntervalMonth;
}

orv::Decimal ORVBudgetItemEditing::amount() const
{
    return m_editor->amount();
}

void ORVBudgetItemEditing::setAmount(const std::optional<orv::Decimal>& amount)
{
    m_editor->setAmount(amount);
}

QList<orv::Decimal> ORVBudgetItemEditing::irregularAmounts() const
{
    return m_editor->irregularAmounts();
}

bool ORVBudgetItemEditing::setIrregularAmountForTag(int tag, const std::optional<orv::Decimal>& amount)
{
    // Only the twelve monthly fields: any other tag would index before January or past December.
    if (tag < firstMonthTag || tag > lastMonthTag)
        return false;
    const qsizetype month = tag - firstMonthTag;
    QList<orv::Decimal> amounts = m_editor->irregularAmounts();
    // The list may be shorter than the month asked for, so it is filled with zeros first. For the
    // tag firstMonthTag + 2 and a list of one amount, month is 2, two zeros are added and index 2
    // becomes valid.
    while (amounts.size() <= month)
        amounts.append(orv::Decimal());
    amounts[month] = amount.value_or(orv::Decimal());
    // The changes were made to a copy, so the whole list has to be handed back to take effect. A
    // missing amount has been stored as zero.
    m_editor->setIrregularAmounts(amounts);
    return true;
}

QStringList ORVBudgetItemEditing::monthLabels() const
{
    QStringList labels;
    m_context->performBlockAndWait([&] {
        const orv::DateFormatter formatter = calendarFormatter(m_context->contextCalendar());
        labels = formatter.shortMonthSymbols();
    });
    return labels;
}

// Empty when the editor has no effective start date, so no sentence with a gap in it is produced.
QString ORVBudgetItemEditing::effectiveDateDescription() const
{
    const auto start = m_editor->effectiveStartDate();
    if (!start)
        return QString();
    QString date;
    m_context->performBlockAndWait([&] {
        orv::DateFormatter formatter = calendarFormatter(m_context->contextCalendar());
        formatter.setDateStyle(orv::DateFormatter::Style::Short);
        formatter.setTimeStyle(orv::DateFormatter::Style::None);
        date = formatter.stringFromDate(*start);
    });
    return itemEditingText("Changes will be effective from %1 forward.").arg(date);
}

// Two steps in a fixed order: the editor writes the item into the writing context, then the write
// access commits that context under the given action name. If the first fails, the second is not
// tried, and a general message stands in when the editor gave no error.
orv::Error ORVBudgetItemEditing::commit()
{
    orv::Error error;
    bool written = false;
    m_context->performBlockAndWait([&] { written = m_editor->commitEditing(&error); });
    if (!written)
        return ORVDocumentAccess::worded(error.isNull() ? itemEditingError("The budget item could not be written.") : error);
    return m_writeAccess.commit(m_context, itemEditingText("Edit Budget Item"));
}

// Drops the writing context's pending changes without going through the write access, so nothing
// is committed to the document.
void ORVBudgetItemEditing::discard()
{
    m_context->performBlockAndWait([this] { m_context->discardChanges(); });
}
