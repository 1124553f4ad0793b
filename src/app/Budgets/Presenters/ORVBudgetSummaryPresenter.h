#pragma once
// What a refresh of the budget page reads of the document, in the page's read-only main-queue
// context, as one value (the page's controller touches no managed object), and the one write the
// page makes itself: the rows' expansion, kept per budget in the document's store attributes.
#include "Budgets/Presenters/ORVBudgetLineItemLocation.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"
#include "Foundation/Recurrence/ORVFDateRecurrenceRule.h"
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
class ORVCAccountingReportDefinition;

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
    // The accounts the budget watches, as stored.
    QStringList sourceAccountIDs;
};

namespace ORVBudgetSummaryPresenter {

// Runs on the context's queue (the caller's when it is the main-queue context).
ORVBudgetSummarySnapshot readSnapshot(ORVCAccountingContext& context, const QString& budgetID, const QString& accountID);

// The transaction of a line item: its main line item and that one's account; none for an unknown
// line item or a transaction without a main line item with an account.
std::optional<ORVBudgetLineItemLocation> mainLineItemLocation(ORVCAccountingContext& context, const QString& lineItemID);

// The unique id of the transaction template of a schedule; none for an unknown schedule or one
// without a template.
std::optional<QString> scheduleTemplateID(ORVCAccountingContext& context, const QString& scheduleID);

// A transaction report over the period (fixed dates from the start and rule): the budget's source
// accounts as sources, the uncategorized income or expense side as destination.
std::shared_ptr<ORVCAccountingReportDefinition> uncategorizedTransactionReport(const QStringList& sourceAccountIDs,
                                                                               const orv::Date& startDate,
                                                                               const ORVFDateRecurrenceRule& rule, bool income);

// Stages the expansion under the budget's id in a writable context and commits it at once.
[[nodiscard]] bool saveExpansion(ORVCAccountingContext& writableContext, const QString& budgetID, const QSet<QString>& expandedIDs,
                                 orv::Error* error);

} // namespace ORVBudgetSummaryPresenter
