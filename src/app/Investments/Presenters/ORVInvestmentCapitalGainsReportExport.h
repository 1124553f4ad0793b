#pragma once
// The capital gains and income report's export: one section, "capGainsData" ("Capital Gains"),
// written as comma-separated or tab-delimited rows from the published accounts: per account its
// name, then for each of its securities the income block (heading, name and symbol, column
// headings, one row per income), then for each again the capital gains block (one row per sale
// or gain passed through). Every block appears for every listed security, also when it has no
// rows; no totals are written. Amounts go through the run currency's formatter, dates are short
// dates.
#include "Investments/Presenters/ORVInvestmentCapitalGainsReportRows.h"

#include <QStringList>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVFTabularDataWriter;

namespace ORVInvestmentCapitalGainsReportExport {

inline const QString capGainsDataSection = QStringLiteral("capGainsData");

// Comma-separated, then tab-delimited.
QList<qint64> supportedExportTypes();
QStringList sectionIDs();
// "Capital Gains"; empty for another id.
QString nameForSectionID(const QString& sectionID);
// Writes the section: every row, the first as well, begins with a line end (one more first when
// the writer already holds text). Another id writes nothing; a missing value is an empty cell.
void writeSection(const QString& sectionID, const QList<ORVInvestmentCapGainsReportAccountContainer::Ref>& accounts,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo, ORVFTabularDataWriter& writer);

} // namespace ORVInvestmentCapitalGainsReportExport
