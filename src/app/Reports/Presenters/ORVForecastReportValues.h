#pragma once
// What the forecast page shows of one run: the accounts with their days as the operation reported
// them, turned into running balances (per day and per entry), lows, highs, closing balances, the
// four totals and the combined series the chart draws (one day per reported day, the sum of every
// account's balance). Also the chart's hover text and axis labels and the three export sections,
// all read from these values; nothing is computed anew.
//
// The report currency rule holds: an account of which some amount had no exchange rate into the
// report currency is unavailable. Its days are listed, but its balances are none, it stays out of
// the combined series, and the totals it would join are unavailable with the missing pairs named.
#include "Reports/Presenters/ORVForecastReportEntries.h"
#include "Reports/Public/ORVReportAmount.h"

#include "platform/Calendar.h"
#include "platform/CalendarUnit.h"

#include <QStringList>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVFTabularDataWriter;

// One reported day of one account, or of all accounts together.
struct ORVForecastReportBalanceSummary {
    orv::Date startDate;
    orv::Date endDate; // exclusive
    // The day's change in the report currency (none in the combined series).
    std::optional<orv::Decimal> amount;
    // The balance at the end of the day.
    std::optional<orv::Decimal> runningBalance;
    QList<ORVForecastOperationTransactionSummary> transactionSummaries;
};

// One account of the report (also the combined series, which has no name, id or balances).
struct ORVForecastReportAccountSummary {
    QString accountName;
    QString accountNameForHeader;
    QString accountID;
    std::optional<orv::Decimal> openingBalance;
    std::optional<orv::Decimal> closingBalance;
    std::optional<orv::Decimal> highBalance;
    std::optional<orv::Decimal> lowBalance;
    QList<ORVForecastReportBalanceSummary> balanceSummaries;
    // Every entry of every day, in day order and within a day in entry order, with its running
    // balance once published.
    QList<ORVForecastOperationTransactionSummary> allTransactionSummaries;
    // "EUR → USD" for every currency pair of this account without a rate; empty when available.
    QStringList missingCurrencyPairs;

    bool isAvailable() const { return missingCurrencyPairs.isEmpty(); }
};

struct ORVForecastReportPublished {
    QList<ORVForecastReportAccountSummary> accountSummaries;
    ORVForecastReportAccountSummary compositeForecastSummary;
    ORVReportAmount totalLowBalance;
    ORVReportAmount totalHighBalance;
    ORVReportAmount totalOpeningBalance;
    ORVReportAmount totalClosingBalance;
    bool showTotalRow = false;
};

namespace ORVForecastReportValues {

// Running balances, lows, highs, closing balances, totals and the combined series of the accounts
// in the order given (days matched by index across accounts).
ORVForecastReportPublished publish(QList<ORVForecastReportAccountSummary> accounts);

// How a page formats: amounts through the report currency's formatter, dates in the short style.
QString amountText(const std::optional<orv::Decimal>& amount, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);
QString shortDateText(const orv::Date& date);

// The chart's hover text of day `index` of the combined series, one line per row: the date, the
// day's deposits and withdrawals (count and sum), the balance, and for a day without entries
// "starting balance" (days 0 and 1) or "Unchanged since" the last earlier day with entries.
QString hoverText(const ORVForecastReportAccountSummary& composite, qint64 index,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

// The x-axis label dates of a period: day under 32 days, month up to 730 days, else year; months
// and years start on a unit start.
QList<orv::Date> xAxisLabelDates(const orv::Calendar& calendar, const orv::Date& startDate, const orv::Date& endDate);
// One label's text ("d", "MMM d" or the year, by the period's unit) and its position as a fraction
// of the period.
QString xAxisLabel(const orv::Calendar& calendar, const orv::Date& startDate, const orv::Date& endDate, const orv::Date& label,
                   double* positionFraction);

// Export: "lineChart", "accounts", "transactions".
inline const QString lineChartSection = QStringLiteral("lineChart");
inline const QString accountsSection = QStringLiteral("accounts");
inline const QString transactionsSection = QStringLiteral("transactions");
QStringList sectionIDs();
// "Forecast Graph", "Account Summary", "Transactions"; empty for another id.
QString nameForSectionID(const QString& sectionID);
// One section; after text already written, an empty line first. An unknown id writes nothing.
void writeSection(const QString& sectionID, const ORVForecastReportPublished& published,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency, ORVFTabularDataWriter& writer);

} // namespace ORVForecastReportValues
