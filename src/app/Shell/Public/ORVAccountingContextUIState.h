#pragma once
// Per-document settings of the user interface that travel with the document: they live among the
// store attributes of an accounting context rather than in the user's settings. Getters read the
// context's staged attributes; setters stage changes, which reach the document when the context
// commits its changes or attributes.
//
// Every function is called on the context's queue (inside its performBlock calls), like every model
// access. The display-currency, active-budget and securities setters post
// ORVCAccountingContextAttributesDidChangeNotification (sender the context) on the main thread,
// always after they returned.
#include "Accounting/Core/Model/Accounts/ORVCAccountingFiscalBoundary.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingBudget;
class ORVCAccountingContext;
class ORVCAccountingCurrency;
namespace orv {
class Date;
}

// The attribute keys.
inline const QString ORVFiscalBoundaryAttributeKey = QStringLiteral("ORVFiscalBoundaryKey");
inline const QString ORVDisplayCurrencyCodeAttributeKey = QStringLiteral("displayCurrencyCode");
inline const QString ORVActiveBudgetIDAttributeKey = QStringLiteral("activeBudgetID");
inline const QString ORVShowsAllSecuritiesAttributeKey = QStringLiteral("showsAllSecurities");
inline const QString ORVLastSuccessfulAccountRefreshAttributeKey = QStringLiteral("lastSuccessfulAccountRefresh");

namespace ORVAccountingContextUIState {

// The fiscal year's start; 1 January when none is stored. A boundary stored under the older keys
// ("yearStartMonth", "monthStartDay") is read in preference and staged back in the current form.
ORVCAccountingFiscalBoundary fiscalBoundary(ORVCAccountingContext& context);
// Whether the document stores a boundary (in the current form or under the older keys).
bool hasStoredFiscalBoundary(ORVCAccountingContext& context);
// Stages the boundary; posts nothing.
void setFiscalBoundary(ORVCAccountingContext& context, const ORVCAccountingFiscalBoundary& boundary);

// The stored currency when it exists, else the currency of the locale's currency code when the
// document has it, else the first active currency; none in a document without currencies.
std::shared_ptr<ORVCAccountingCurrency> displayCurrency(ORVCAccountingContext& context);
// Stages the currency's code (none removes the key) and posts the notice; the same currency again
// changes nothing and posts nothing.
void setDisplayCurrency(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingCurrency>& currency);
// The ISO code of the user's locale, or of the named one ("USD" when the locale names none).
QString localeCurrencyCode(const QString& localeId = {});

// The stored budget when it exists, else the first of the ordered budgets; none without budgets.
std::shared_ptr<ORVCAccountingBudget> activeBudget(ORVCAccountingContext& context);
void setActiveBudget(ORVCAccountingContext& context, const std::shared_ptr<ORVCAccountingBudget>& budget);

// Yes when nothing is stored.
bool showsAllSecurities(ORVCAccountingContext& context);
// Always stages the value and posts the notice.
void setShowsAllSecurities(ORVCAccountingContext& context, bool showsAll);

std::optional<orv::Date> lastSuccessfulAccountRefreshDate(ORVCAccountingContext& context);
// Stages the date, or the removal of the key; posts nothing.
void setLastSuccessfulAccountRefreshDate(ORVCAccountingContext& context, const std::optional<orv::Date>& date);

} // namespace ORVAccountingContextUIState
