/*
 * Completes the projection's raw per-day figures and renders them as text. publish comes first: it
 * walks each account's days to set running, low, high and closing balances, merges the days into
 * one composite and sums the accounts into totals. The hover text and the export read what it
 * filled in and compute no balances of their own. An account that is not available gets no
 * computed balances, and the totals then carry the missing currency pairs instead of a sum.
 */
#include "Reports/Presenters/ORVForecastReportValues.h"

#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Public/ORVReportCalendar.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_DateSeries.h"
#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTimeZone>

#include <algorithm>

namespace {

QString forecastValuesText(const char* text)
{
    return QCoreApplication::translate("ORVForecastReportViewController", text);
}

// Addition where none counts as zero.
std::optional<orv::Decimal> forecastValuesSum(const std::optional<orv::Decimal>& a, const std::optional<orv::Decimal>& b)
{
    if (!a)
        return b;
    if (!b)
        return a;
    return *a + *b;
}

// A total over the accounts: unavailable as soon as one account is, with every missing pair.
struct ForecastValuesTotal {
    orv::Decimal sum;
    QStringList missing;

    void add(const ORVForecastReportAccountSummary& account, const std::optional<orv::Decimal>& value)
    {
        if (!account.isAvailable())
            missing += account.missingCurrencyPairs;
        else if (value)
            sum = sum + *value;
    }
    ORVReportAmount amount() const
    {
        if (missing.isEmpty())
            return {sum, {}};
        // Several accounts can lack the same pair, so the gathered list is sorted and
        // deduplicated: b, a and a become a, b.
        QStringList pairs = missing;
        pairs.sort();
        pairs.removeDuplicates();
        return {std::nullopt, pairs};
    }
};

// Carries the balance from day to day. Opening 100 with day amounts -30, none and 50 gives running
// balances 70, 70 and 120, so the low is 70 and the high and closing are 120. The opening balance
// itself is no candidate for low or high; they start from the end of the first day.
void forecastValuesPublishAccount(ORVForecastReportAccountSummary& account, ORVForecastReportAccountSummary& composite)
{
    account.allTransactionSummaries.clear();
    std::optional<orv::Decimal> running;
    for (qsizetype j = 0; j < account.balanceSummaries.size(); ++j) {
        ORVForecastReportBalanceSummary& day = account.balanceSummaries[j];
        // Adding zero turns a missing opening balance into 0, so running holds a value from the
        // first day on; the comparisons below dereference it on that basis.
        running = forecastValuesSum(j == 0 ? forecastValuesSum(account.openingBalance, orv::Decimal()) : running, day.amount);
        account.allTransactionSummaries += day.transactionSummaries;
        // Composite days are matched by position, not by date: the first account to reach position
        // j supplies the dates. The accounts therefore have to arrive with the same day cuts.
        if (composite.balanceSummaries.size() < j + 1)
            composite.balanceSummaries.append({day.startDate, day.endDate, std::nullopt, orv::Decimal(), {}});
        ORVForecastReportBalanceSummary& combined = composite.balanceSummaries[j];
        combined.transactionSummaries += day.transactionSummaries;
        // An unavailable account still contributes its entries to the composite, but no balance.
        if (!account.isAvailable()) {
            day.runningBalance.reset();
            continue;
        }
        day.runningBalance = running;
        combined.runningBalance = forecastValuesSum(combined.runningBalance, running);
        if (j == 0) {
            account.lowBalance = running;
            account.highBalance = running;
        } else {
            if (*running < *account.lowBalance)
                account.lowBalance = running;
            if (*running > *account.highBalance)
                account.highBalance = running;
        }
    }
    account.closingBalance =
        account.isAvailable() && !account.balanceSummaries.isEmpty() ? account.balanceSummaries.last().runningBalance : std::nullopt;
    if (!account.isAvailable()) {
        account.lowBalance.reset();
        account.highBalance.reset();
        return;
    }
    // This second pass balances entry by entry instead of day by day: from an opening 100, entries
    // of -30 and 50 get 70 and 120. An entry without an amount repeats the balance before it.
    std::optional<orv::Decimal> entryBalance = account.openingBalance;
    for (auto& entry : account.allTransactionSummaries) {
        entryBalance = forecastValuesSum(forecastValuesSum(entryBalance, orv::Decimal()), entry.amount);
        entry.runningBalance = entryBalance;
    }
    // The day lists carry the same entries with their running balances.
    qsizetype next = 0;
    // next walks the flat list in step with the days, which works because that list was built by
    // appending the day lists in this same order.
    for (auto& day : account.balanceSummaries)
        for (auto& entry : day.transactionSummaries)
            entry.runningBalance = account.allTransactionSummaries.at(next++).runningBalance;
}

// Writes the cells of one row and leaves the row open. Callers start a new row before each further
// one, so no empty row trails the text.
void forecastValuesRow(ORVFTabularDataWriter& writer, const QStringList& cells)
{
    for (const QString& cell : cells)
        writer.writeColumnValue(cell, 1);
}

} // namespace

namespace ORVForecastReportValues {

// Each total sums the accounts' own extremes, which may fall on different days: lows of 10 on
// Monday and 20 on Friday total 30, even if the combined balance never drops that far. An account
// has to be completed before it is added, since the totals read the balances set there.
ORVForecastReportPublished publish(QList<ORVForecastReportAccountSummary> accounts)
{
    ORVForecastReportPublished published;
    ForecastValuesTotal low, high, closing, opening;
    for (auto& account : accounts) {
        forecastValuesPublishAccount(account, published.compositeForecastSummary);
        low.add(account, account.lowBalance);
        high.add(account, account.highBalance);
        closing.add(account, account.closingBalance);
        opening.add(account, account.openingBalance);
    }
    published.totalLowBalance = low.amount();
    published.totalHighBalance = high.amount();
    published.totalClosingBalance = closing.amount();
    published.totalOpeningBalance = opening.amount();
    published.showTotalRow = accounts.size() > 1;
    published.accountSummaries = std::move(accounts);
    return published;
}

QString amountText(const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    return ORVReportPageReads::amountText(amount, currency);
}

QString shortDateText(const orv::Date& date)
{
    return ORVFDateFormatter::localizedStringFromDate(date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

QString hoverText(const ORVForecastReportAccountSummary& composite, qint64 index,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
{
    const auto& days = composite.balanceSummaries;
    if (index < 0 || index >= days.size())
        return QString();
    const ORVForecastReportBalanceSummary& day = days.at(index);
    QStringList lines{shortDateText(day.startDate)};

    QString note;
    if (day.transactionSummaries.isEmpty()) {
        if (index <= 1) {
            note = forecastValuesText("starting balance");
        } else {
            // Walks back to the latest earlier day with entries, stopping at position 1. Hovering
            // 5 with the last entries on 3 names day 3; with none on 2 to 4 it names day 1.
            qint64 since = index - 1;
            while (since > 1 && days.at(since).transactionSummaries.isEmpty())
                --since;
            note = forecastValuesText("Unchanged since %1").arg(shortDateText(days.at(since).startDate));
        }
    }

    int deposits = 0;
    int withdrawals = 0;
    orv::Decimal depositSum;
    orv::Decimal withdrawalSum;
    for (const auto& entry : day.transactionSummaries) {
        // Entries with no amount or a zero amount count as neither. A day holding only such
        // entries shows just its date and balance, since the note is reserved for days without
        // entries.
        if (!entry.amount || entry.amount->isZero())
            continue;
        if (entry.amount->isNegative()) {
            ++withdrawals;
            withdrawalSum = withdrawalSum + *entry.amount;
        } else {
            ++deposits;
            depositSum = depositSum + *entry.amount;
        }
    }
    if (deposits > 0)
        lines << QStringLiteral("%1 %2  %3")
                     .arg(deposits)
                     .arg(deposits == 1 ? forecastValuesText("deposit") : forecastValuesText("deposits"), amountText(depositSum, currency));
    if (withdrawals > 0)
        lines << QStringLiteral("%1 %2  %3")
                     .arg(withdrawals)
                     .arg(withdrawals == 1 ? forecastValuesText("withdrawal") : forecastValuesText("withdrawals"),
                          amountText(withdrawalSum, currency));
    lines << QStringLiteral("%1 %2").arg(forecastValuesText("Balance:"), amountText(day.runningBalance, currency));
    if (!note.isEmpty() && deposits == 0 && withdrawals == 0)
        lines << note;
    return lines.join(QLatin1Char('\n'));
}

QList<orv::Date> xAxisLabelDates(const orv::Calendar& calendar, const orv::Date& startDate, const orv::Date& endDate)
{
    const orv::CalendarUnit unit = bestDisplayUnitBetweenStartDate(calendar, startDate, endDate);
    orv::Date anchor = startDate;
    // Months and years are anchored on a unit boundary, so labels do not repeat the start date's
    // day of the month; other units count from the start date, which also serves when rounding
    // gives nothing.
    if (unit == orv::CalendarUnitMonth || unit == orv::CalendarUnitYear)
        anchor = orvfDateByRoundingDateUpToCalendarUnit(calendar, startDate, unit, 1, 1).value_or(startDate);
    QList<orv::Date> dates =
        orvfDatesOfEventsRepeatingWithUnit(calendar, unit, 1, anchor, startDate, endDate, false).value_or(QList<orv::Date>());
    std::sort(dates.begin(), dates.end());
    return dates;
}

// Needs the same calendar and range as xAxisLabelDates: both derive the unit from them, and the
// format chosen here has to suit the spacing chosen there.
QString xAxisLabel(const orv::Calendar& calendar, const orv::Date& startDate, const orv::Date& endDate, const orv::Date& label,
                   double* positionFraction)
{
    const double span = endDate.timeIntervalSince(startDate);
    // The fraction is not clamped: a label 4 days into a 10-day range gives 0.4, and one outside
    // the range falls below 0 or above 1. An empty or reversed range gives 0.
    if (positionFraction)
        *positionFraction = span > 0 ? label.timeIntervalSince(startDate) / span : 0;
    // The label's day is read in the calendar's zone, because midnight there can still be the
    // previous day in the system's zone. The system zone serves only when the identifier is not
    // valid.
    const QTimeZone zone(calendar.timeZoneId().toUtf8());
    const QDateTime local = label.toQDateTime().toTimeZone(zone.isValid() ? zone : QTimeZone::systemTimeZone());
    const QLocale locale = calendar.localeId().isEmpty() ? QLocale() : QLocale(calendar.localeId());
    switch (bestDisplayUnitBetweenStartDate(calendar, startDate, endDate)) {
    case orv::CalendarUnitYear:
        return locale.toString(local.date(), QStringLiteral("yyyy"));
    case orv::CalendarUnitMonth:
        return locale.toString(local.date(), QStringLiteral("MMM d"));
    case orv::CalendarUnitDay:
        return locale.toString(local.date(), QStringLiteral("d"));
    default:
        return shortDateText(label);
    }
}

QStringList sectionIDs()
{
    return {lineChartSection, accountsSection, transactionsSection};
}

QString nameForSectionID(const QString& sectionID)
{
    if (sectionID == lineChartSection)
        return forecastValuesText("Forecast Graph");
    if (sectionID == accountsSection)
        return forecastValuesText("Account Summary");
    if (sectionID == transactionsSection)
        return forecastValuesText("Transactions");
    return QString();
}

void writeSection(const QString& sectionID, const ORVForecastReportPublished& published,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, ORVFTabularDataWriter& writer)
{
    // An unknown ID writes nothing, not even the separating line, so the final else below can only
    // mean the transactions section.
    if (!sectionIDs().contains(sectionID))
        return;
    // One empty line between sections.
    if (writer.string().has_value() && !writer.string()->isEmpty())
        writer.writeNewRow(2);
    const auto amount = [&](const std::optional<orv::Decimal>& value) { return amountText(value, currency); };
    if (sectionID == lineChartSection) {
        forecastValuesRow(writer, {forecastValuesText("Date"), forecastValuesText("Balance")});
        for (const auto& day : published.compositeForecastSummary.balanceSummaries) {
            writer.writeNewRow(1);
            forecastValuesRow(writer, {shortDateText(day.startDate), amount(day.runningBalance)});
        }
    } else if (sectionID == accountsSection) {
        forecastValuesRow(writer,
                          {forecastValuesText("Account"), forecastValuesText("Start Balance"), forecastValuesText("Low Balance"),
                           forecastValuesText("High Balance"), forecastValuesText("End Balance")});
        for (const auto& account : published.accountSummaries) {
            writer.writeNewRow(1);
            forecastValuesRow(writer,
                              {account.accountName, amount(account.openingBalance), amount(account.lowBalance), amount(account.highBalance),
                               amount(account.closingBalance)});
        }
    } else {
        bool first = true;
        for (const auto& account : published.accountSummaries) {
            // The section's first row follows the separating line (or starts the text).
            if (!first)
                writer.writeNewRow(1);
            first = false;
            // The name takes 4 columns, as many as each entry row under it has cells.
            writer.writeColumnValue(account.accountName, 4);
            for (const auto& entry : account.allTransactionSummaries) {
                writer.writeNewRow(1);
                forecastValuesRow(writer, {shortDateText(entry.date), entry.title, amount(entry.amount), amount(entry.runningBalance)});
            }
        }
    }
}

} // namespace ORVForecastReportValues
