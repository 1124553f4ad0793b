#pragma once
// What the investment summary page reads of the document and writes into it: the three
// calculations of a refresh over the report's investment accounts (read here on the main thread),
// the subtitle that names them, and the grouping the user chose, kept in the document's store
// attributes. Main thread.
#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrencyInfo;
class ORVCAccountingFiscalBoundary;
class ORVCAccountingReportDefinition;
class ORVCalculationEnvironment;
class ORVDocument;
class ORVPageWriteAccess;
class ORVFNumberFormatter;
class ORVInvestmentSummaryReportRun;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
}

namespace ORVInvestmentSummaryReportPageReads {

// The store attribute of the grouping.
inline const QString groupingOptionKey = QStringLiteral("ORVInvestmentSummaryReportGroupingOption");

struct Refresh {
    QString reportName;
    // The one investment account's name, else "<n> investment accounts".
    QString subtitle;
    // The document's fiscal year (the value chart's labels); the calendar year without a context.
    std::shared_ptr<const ORVCAccountingFiscalBoundary> fiscalBoundary;
    // Null without a portfolio definition or a context; each consumed by the run.
    std::shared_ptr<orv::Operation> accountValues;
    std::shared_ptr<orv::Operation> cashFlows;
    std::shared_ptr<orv::Operation> securities;
};

// The calculations over the definition's investment accounts (the source accounts for asset
// reporting that hold securities, in order), period (or every date) and currency (the document's
// display currency when it names none).
Refresh makeRefresh(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                    const std::shared_ptr<ORVInvestmentSummaryReportRun>& run);

// Writes the grouping into the document's store attributes: in a document's window through its
// write bracket, else in a writable context of the page's calculation environment. The error in
// words, null on success.
orv::Error storeGroupingOption(const ORVPageWriteAccess& access, qint64 option);
// The stored grouping; none when never stored.
std::optional<qint64> storedGroupingOption(ORVCAccountingContext& context);

// The currency's amount formatter; none without a currency.
std::shared_ptr<ORVFNumberFormatter> currencyFormatter(const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency);

} // namespace ORVInvestmentSummaryReportPageReads
