#pragma once
// The security details report's export: one section, "securitySummary" ("Account Summaries"),
// written as comma-separated or tab-delimited rows from the rows the page shows: the securities
// with their quotes, then every account of every security, each followed by its activities and
// its lots with their sales. Amounts go through the run currency's formatter; nothing is
// computed anew.
#include "Investments/Presenters/ORVInvestmentSecurityDetailRows.h"

#include <QStringList>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVFTabularDataWriter;

namespace ORVInvestmentSecurityDetailReportExport {

inline const QString securitySummarySection = QStringLiteral("securitySummary");

// Comma-separated, then tab-delimited.
QList<qint64> supportedExportTypes();
QStringList sectionIDs();
// "Account Summaries"; empty for another id.
QString nameForSectionID(const QString& sectionID);
// Writes the section; after text already written, one empty line first. Another id writes nothing;
// a missing value is an empty cell.
void writeSection(const QString& sectionID, const QList<ORVInvestmentSecurityContainer::Ref>& containers,
                  const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo, ORVFTabularDataWriter& writer);

} // namespace ORVInvestmentSecurityDetailReportExport
