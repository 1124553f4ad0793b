#pragma once
// The net worth report's export: three sections a person may include or leave out (the pie chart
// data, the bar chart data and the account data), written as comma-separated or tab-delimited
// rows from the values the page shows; nothing is computed anew.
#include "Reports/Presenters/ORVAccountValueReportValues.h"

#include <QStringList>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVFTabularDataWriter;

// What the page shows, as the export reads it.
struct ORVAccountValueReportExportValues {
    ORVAccountValueReportTables tables;
    QList<ORVAccountValueReportTimelineItem> timelineItems; // the report period's bars only
    bool calculateComparisonAmounts = false;
    QString shortDateRangeString;
    QString shortComparisonDateRangeString;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currency; // formats every amount
};

namespace ORVAccountValueReportExport {

inline const QString pieChartDataSection = QStringLiteral("pieChartData");
inline const QString barChartDataSection = QStringLiteral("barChartData");
inline const QString accountDataSection = QStringLiteral("accountData");

// The export types offered: comma-separated, then tab-delimited.
QList<qint64> supportedExportTypes();
// The three sections in their order, for either type.
QStringList sectionIDs();
// "Pie Chart Data", "Bar Chart Data", "Account Data"; empty for another id.
QString nameForSectionID(const QString& sectionID);
// Writes one section; after text already written, one empty line first. An unknown id writes
// nothing; a missing amount is an empty cell.
void writeSection(const QString& sectionID, const ORVAccountValueReportExportValues& values, ORVFTabularDataWriter& writer);

} // namespace ORVAccountValueReportExport
