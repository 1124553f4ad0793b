#pragma once
// What the securities page knows of the document, as values: the list operation (the rows built
// on the calculation queue in a read-only context of its own, published by the page on the main
// thread), the price history operation (the selected security's prices as chart points, read
// likewise), the "Hide unheld" setting (the inverse of the document's "showsAllSecurities", absent
// meaning shown) with its write through the write bracket, the price fields' formatter and the
// main-queue context the day form's editor looks prices up in. No managed object leaves here.
#include "Investments/Presenters/ORVSecurityListViewInfo.h"
#include "Investments/Presenters/ORVSecurityPriceChartDataPoint.h"

#include "platform/Error.h"

#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingSecurity;
class ORVCalculationEnvironment;
class ORVDocument;
class ORVDocumentAccess;
class ORVFNumberFormatter;
namespace orv {
class Operation;
}

namespace ORVSecuritySettingsPresenter {

using OperationPtr = std::shared_ptr<orv::Operation>;

// What the list operation leaves for its completion.
struct ListResult {
    QList<ORVSecurityListViewInfoRef> rows;
};
// What the history operation leaves: the points, or the failed fetch's error (the chart then keeps
// what it had).
struct HistoryResult {
    QList<ORVSecurityPriceChartDataPoint> points;
    bool failed = false;
    orv::Error error;
};

// The operation "ORVSecuritySettingsViewController.refreshDataForView": the rows of every security
// narrowed by the search text (a bound argument of the filter) and the held test, by symbol; into
// `result`. Null without an environment that can make a context.
OperationPtr makeListOperation(ORVCalculationEnvironment* environment, const QString& searchString, bool hidesUnheldSecurities,
                               const std::shared_ptr<ListResult>& result);
// The operation "ORVSecurityPriceHistoryViewController.refreshDataForView": the security's stored
// prices, oldest first, in display prices; a failed fetch is logged. Null as above.
OperationPtr makeHistoryOperation(ORVCalculationEnvironment* environment, const QString& securityID,
                                  const std::shared_ptr<HistoryResult>& result);

// The inverse of the document's "showsAllSecurities" (absent: shown, so false); false when the
// document cannot be read.
bool hidesUnheldSecurities(const ORVDocumentAccess& access);
// Stores "showsAllSecurities" = not `hides` through the write bracket; the error in words.
[[nodiscard]] orv::Error setHidesUnheldSecurities(const ORVDocumentAccess& access, bool hides);

// A copy of the security currency's security formatter with four fraction digits; null for an
// unknown security.
std::shared_ptr<ORVFNumberFormatter> priceFormatter(const ORVDocumentAccess& access, const QString& securityID);

// The document engine's main-queue context (the one the document's reads use); null when closed.
std::shared_ptr<ORVCAccountingContext> mainQueueContext(ORVDocument* document);

// The unique id of a security the sheet answered with; empty for none.
QString uniqueIDOfSecurity(const std::shared_ptr<ORVCAccountingSecurity>& security);

} // namespace ORVSecuritySettingsPresenter
