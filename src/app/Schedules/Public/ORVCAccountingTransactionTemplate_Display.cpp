/*
 * Derives what a scheduled list needs to show about a template: the kind of its cash flow, a short
 * text for how often it repeats, and the formatter for its amounts. The three functions keep no
 * state and don't call one another; each reads the template afresh and, where it needs accounts, a
 * calendar or the display currency, the accounting context. The editor presenter takes its
 * formatter from here.
 */
#include "Schedules/Public/ORVCAccountingTransactionTemplate_Display.h"

#include "Schedules/Presenters/ORVSchedulesLocalizedString.h"

#include "Accounting/Core/Contexts/NSManagedObject_ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Templates/Model/ORVCAccountingLineItemTemplate.h"
#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "Accounting/Templates/Selectors/ORVCAccountingScheduledTemplateSelector.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "platform/Calendar.h"
#include "platform/CalendarUnit.h"

#include <QSet>

qint32 cashFlowTypeForAccount(const ORVCAccountingTransactionTemplate& transactionTemplate, const ORVCAccountingAccountBase& account,
                              ORVCAccountingContext& context)
{
    const auto lines = transactionTemplate.orderedLineItems();
    const std::optional<orv::Decimal> amount = transactionTemplate.amount();
    QList<std::shared_ptr<ORVCAccountingAccountBase>> accounts;
    for (const auto& line : lines) {
        const auto other = line ? context.accountBaseForId(line->accountID()) : nullptr;
        // The first line whose account is missing or not a balance-sheet one settles the answer by
        // the sign of the template's whole amount: -20 is an expense, while 20, zero or no amount
        // is income. The lines after it are not looked at.
        if (!other || other->accountKind() != ORVCAccountKindBalanceSheet)
            return amount && amount->sign() < 0 ? ORVScheduledCashFlowExpense : ORVScheduledCashFlowIncome;
        accounts.append(other);
    }
    // Only balance-sheet accounts are left here, so the answer is a transfer with one exception:
    // the given account is a liability, some line's account is not, and the amount is above zero.
    // A template without lines also ends as a transfer.
    for (const auto& other : accounts) {
        if (other->liability() != account.liability()) {
            if (account.liability())
                return amount && amount->sign() > 0 ? ORVScheduledCashFlowExpense : ORVScheduledCashFlowTransfer;
            return ORVScheduledCashFlowTransfer;
        }
    }
    return ORVScheduledCashFlowTransfer;
}

namespace {

QString repeatIntervalWord(qint64 interval, qint64 multiplier)
{
    // Anything below 2 takes the singular, so 1 gives "month" and 3 gives "months".
    const bool singular = multiplier < 2;
    switch (interval) {
    case orv::CalendarUnitYear:
        return singular ? ORVSchedulesLocalizedString("year") : ORVSchedulesLocalizedString("years");
    case orv::CalendarUnitQuarter:
        return singular ? ORVSchedulesLocalizedString("quarter") : ORVSchedulesLocalizedString("quarters");
    case orv::CalendarUnitWeekOfYear:
        return singular ? ORVSchedulesLocalizedString("week") : ORVSchedulesLocalizedString("weeks");
    default: // month, and the intervals no schedule editor stores
        return singular ? ORVSchedulesLocalizedString("month") : ORVSchedulesLocalizedString("months");
    }
}

} // namespace

QString scheduleRepeatDescription(const ORVCAccountingTransactionTemplate& transactionTemplate)
{
    const auto schedules = transactionTemplate.orderedScheduledTemplateSelectors();
    if (schedules.size() == 1 && schedules.first()) {
        const auto& schedule = *schedules.first();
        const qint64 multiplier = schedule.repeatMultiplier();
        const QString word = repeatIntervalWord(schedule.repeatInterval(), multiplier);
        // A multiplier of 1 with months reads "per month", and 3 reads "every 3 months". The marks
        // in the translated text are replaced by hand, because QString::arg fills only numbered
        // marks such as %1.
        if (multiplier == 1)
            return ORVSchedulesLocalizedString("per %@").replace(QStringLiteral("%@"), word);
        return ORVSchedulesLocalizedString("every %ld %@")
            .replace(QStringLiteral("%ld"), QString::number(multiplier))
            .replace(QStringLiteral("%@"), word);
    }
    if (schedules.size() == 2 && schedules[0] && schedules[1]) {
        const auto context = accountingContext(transactionTemplate);
        const auto first = schedules[0]->startDate();
        const auto second = schedules[1]->startDate();
        if (context && first && second && schedules[0]->repeatInterval() == orv::CalendarUnitMonth
            && schedules[1]->repeatInterval() == orv::CalendarUnitMonth) {
            const orv::Calendar calendar = context->contextCalendar();
            // A set makes the order of the two schedules irrelevant: days 15 and 1 match as well
            // as 1 and 15, while two schedules on the same day leave a single entry and fall
            // through to the general text.
            const QSet<qint64> days{calendar.component(orv::CalendarUnitDay, *first), calendar.component(orv::CalendarUnitDay, *second)};
            if (days == QSet<qint64>{1, 15})
                return ORVSchedulesLocalizedString("1st & 15th");
        }
    }
    return ORVSchedulesLocalizedString("complex sch.");
}

std::shared_ptr<ORVFNumberFormatter> currencyFormatter(const ORVCAccountingTransactionTemplate& transactionTemplate,
                                                       ORVCAccountingContext& context)
{
    const auto formatterOf = [](const std::shared_ptr<ORVCAccountingCurrency>& currency) -> std::shared_ptr<ORVFNumberFormatter> {
        const auto info = currency ? currency->currencyInfo() : nullptr;
        return info ? info->formatter() : nullptr;
    };
    // The display currency steps in when the template has no currency, or when that currency has
    // no info or no formatter. The result can still be null; the editor presenter then shows
    // amounts through Decimal's own text.
    if (auto formatter = formatterOf(transactionTemplate.currency()))
        return formatter;
    return formatterOf(ORVAccountingContextUIState::displayCurrency(context));
}
