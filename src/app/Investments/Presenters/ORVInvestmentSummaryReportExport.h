#pragma once
// The investment summary's export, written as comma-separated or tab-delimited rows from what the
// page shows: "barChart" ("Bar Chart Data"), one row per bar of the value chart, and "securities"
// ("Securities"), the shown groups in their shown order, each followed by all its security rows
// (expanded or not). "horizontalBarChart" ("Horizontal Bar Chart Data"), the close values by type
// and by risk with their shares, is written when asked but not offered. Dates in short style,
// amounts with the run currency's formatter, share counts with its security formatter; an absent
// number is an empty cell. Nothing is computed anew but the charts' shares.
#include "Investments/Presenters/ORVInvestmentSummaryReportRows.h"

#include <QStringList>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVFTabularDataWriter;

namespace ORVInvestmentSummaryReportExport {

inline const QString barChartSection = QStringLiteral("barChart");
inline const QString securitiesSection = QStringLiteral("securities");
inline const QString horizontalBarChartSection = QStringLiteral("horizontalBarChart");

struct Shown {
    QList<ORVInvestmentSummaryAccountValueReportTimelineItem::Ref> timelineItems;
    QList<ORVInvestmentSummaryReportROIContainer::Ref> roiContainers;
    QList<ORVInvestmentSummaryReportROIContainer::Ref> typeContainersForChart;
    QList<ORVInvestmentSummaryReportROIContainer::Ref> riskContainersForChart;
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
};

// Comma-separated, then tab-delimited.
QList<qint64> supportedExportTypes();
// The sections offered, for either type: "barChart", "securities".
QStringList sectionIDs();
// "Bar Chart Data", "Securities", "Horizontal Bar Chart Data"; empty for another id.
QString nameForSectionID(const QString& sectionID);
// Writes the section; after text already written, one empty row first. Another id writes nothing.
void writeSection(const QString& sectionID, const Shown& shown, ORVFTabularDataWriter& writer);

} // namespace ORVInvestmentSummaryReportExport
