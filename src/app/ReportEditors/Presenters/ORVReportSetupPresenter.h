#pragma once
// What the report-setup assistant decides without widgets: the kinds of report it offers, which
// questions a kind asks, the currencies the name step offers and the report definition the
// answers make.
#include "ReportEditors/Presenters/ORVReportConfigurationSessionData.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <memory>

class ORVCAccountingReportDefinition;
class ORVMAssistantSession;

// One kind of report the type step offers.
struct ORVAvailableReportType {
    QString reportTitle;
    // The report type of `reportDefinition`.
    QString reportType;
    QIcon reportIcon;
    QString reportDescription;
    // Lines that each begin with a bullet and a space, joined by newlines.
    QString featuresList;
    // A new definition whose only set field is the report type.
    std::shared_ptr<ORVCAccountingReportDefinition> reportDefinition;
};

namespace ORVReportSetupPresenter {

// The icon kind of the type list.
inline constexpr qint64 reportTypeIconKind = 24;

// The eleven kinds, in the order the list shows them.
QList<ORVAvailableReportType> availableReportTypes();
// The name a chosen row proposes: "<title> Report".
QString proposedReportTitle(const ORVAvailableReportType& row);
// The type Continue stores: the payee row with "Group by category" ticked is the payee-by-category
// report; every other row is its own type.
QString chosenReportType(const QString& rowType, bool supplementalOptionChosen);
// Whether the row offers the supplemental option ("Group by category").
bool offersSupplementalOption(const QString& rowType);
QString supplementalOptionTitle();

// The transitions of the assistant's checks for a report type (null: none chosen).
QString dateRangeComparisonTransition(const QString& reportType);
QString destinationAccountsTransition(const QString& reportType);
QString transactionOptionsTransition(const QString& reportType);

// The definition the answers make, or null for a type the assistant does not make. Its
// configuration holds copies of the answers' configurations, in the chosen currency (none: the
// document's); its name is the title, "Untitled" when the title is missing or only white space.
std::shared_ptr<ORVCAccountingReportDefinition> createReportDefinition(const ORVReportConfigurationSessionData& data);

// The name step's currencies: the document's active ones in their order and the display
// currency's code.
struct CurrencyRow {
    QString title;
    QString currencyID;
    QString code;
    std::shared_ptr<ORVCAccountingCurrencyInfo> info;
};
struct CurrencyChoice {
    QList<CurrencyRow> currencies;
    QString displayCurrencyCode;
    // "Use document currency (<code>)".
    QString displayCurrencyDescription() const;
    bool showsCurrencyOptions() const { return currencies.size() > 1; }
    // The row of the info's currency; -1 when none.
    int indexOfCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& info) const;
    // The row the pop-up shows: the stored currency's, else the display currency's (shown, not
    // stored, while the box is ticked); -1 when neither is a row.
    int shownCurrencyIndex(const std::shared_ptr<ORVCAccountingCurrencyInfo>& stored) const;
};
// Read through the session's accounting context; empty without one.
CurrencyChoice currencyChoice(const ORVMAssistantSession& session);

} // namespace ORVReportSetupPresenter
