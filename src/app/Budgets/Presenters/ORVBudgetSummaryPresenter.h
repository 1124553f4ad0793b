#pragma once
// What a refresh of the budget page reads of the document, in the page's read-only main-queue
// context, as one value (the page's controller touches no managed object), and the one write the
// page makes itself: the rows' expansion, kept per budget in the document's store attributes.
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "platform/Calendar.h"
#include "platform/Error.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;

struct ORVBudgetSummarySnapshot {
    bool budgetFound = false;
    QString budgetName;
    // The category's full name in details mode, else the budget's name.
    QString detailsTitle;
    std::optional<ORVCAccountingFiscalBoundary> fiscalBoundary;
    bool hasEnvelopeBudget = false;
    bool hasGoals = false;
    // The currency every amount is computed and shown in (the document's display currency).
    std::shared_ptr<ORVCAccountingCurrency> displayCurrency;
    QString displayCurrencyID;
    // What the page keeps of it: the currency's description (code and formatters), a plain value.
    std::shared_ptr<ORVCAccountingCurrencyInfo> displayCurrencyInfo;
    // The context's calendar (its locale, time zone and first weekday).
    orv::Calendar calendar;
    // The ids kept under the budget's id; none when nothing was ever kept.
    std::optional<QSet<QString>> storedExpansion;
    // "EUR → USD" for every pair between the budget's and its sources' currencies and the display
    // currency without a stored rate: why a total may be unavailable.
    QStringList missingCurrencyPairs;
};

namespace ORVBudgetSummaryPresenter {

// Runs on the context's queue (the caller's when it is the main-queue context).
ORVBudgetSummarySnapshot readSnapshot(ORVCAccountingContext& context, const QString& budgetID, const QString& accountID);

// Stages the expansion under the budget's id in a writable context and commits it at once.
[[nodiscard]] bool saveExpansion(ORVCAccountingContext& writableContext, const QString& budgetID, const QSet<QString>& expandedIDs,
                                 orv::Error* error);

} // namespace ORVBudgetSummaryPresenter
