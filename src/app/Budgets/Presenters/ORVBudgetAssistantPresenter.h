#pragma once
// What the budget assistant's steps and actions read and write of the session's budget, in the
// session's accounting context.
#include "Budgets/Presenters/ORVAccountSelectionNode.h"
#include "Budgets/Presenters/ORVBudgetCategoryNode.h"

#include "platform/Error.h"

#include <QList>
#include <QString>

#include <utility>

class ORVMAssistantSession;

namespace ORVBudgetAssistantPresenter {

// "next" for an existing budget, "intro" for one the session made.
QString firstTransition(const ORVMAssistantSession& session);
// "edit-cash-flow" for an existing budget that has an envelope budget, else "next".
QString cashFlowTransition(const ORVMAssistantSession& session);

// What the name and currency step shows, read from the session's budget.
struct GeneralSettings {
    bool found = false; // the session's budget exists
    QString name;
    // The document's currencies that have currency information, sorted by name: ISO code and
    // display name.
    QList<std::pair<QString, QString>> currencies;
    QString selectedCurrencyCode; // the budget's
    bool allowCurrencySelection = false; // only a new budget chooses its currency
    QString infoLabelText;
    // The fixed currency's notice, with two or more currencies on an existing budget; else empty.
    QString currencyDescription;
    // The notice of the date the revision applies from, for an existing budget; else empty.
    QString effectiveDateDescription;
    // The step's title when the currency is chosen too; empty keeps the screen's own.
    QString title;

    bool isMultiCurrency() const { return currencies.size() > 1; }
    bool showsCurrencyPopUp() const { return allowCurrencySelection && isMultiCurrency(); }
};
GeneralSettings generalSettings(ORVMAssistantSession& session);

// The model's refusal of the name, in words; no error for a name the budget may take.
orv::Error nameRefusal(const ORVMAssistantSession& session, const QString& name);
// Writes the name and, for a new budget, the currency of the code (only one the document has)
// into the session's budget. The name is checked first; a refused one writes nothing.
bool writeGeneralSettings(ORVMAssistantSession& session, const QString& name, const QString& currencyCode, orv::Error* error);

// Whose money the budget tracks: 0 the default source accounts, 1 only the ticked ones, 2 all but
// the ticked ones.
struct SourceSelection {
    int selectionType = 0;
    QList<ORVAccountSelectionNode> nodes; // sorted by title, ticks restored
};
// The rows: hidden accounts either list names, then the active source accounts, sorted by name
// with a plain comparison. A budget holding both lists loses its exclude list here.
SourceSelection sourceSelection(ORVMAssistantSession& session);
// Writes the choice: type 1 the ticked accounts (that still exist) as the included set, type 2 as
// the excluded set, type 0 neither.
bool writeSourceSelection(ORVMAssistantSession& session, int selectionType, const QList<ORVAccountSelectionNode>& nodes);

// What the budget plans: 0 the default destinations, 1 only the ticked rows, 2 all but the ticked
// rows. Fills the empty tree with the group rows "Expense Categories" and "Income Categories"
// (always) and "Accounts" (only with rows), the active top-level categories and the active source
// accounts that are not the budget's own sources; the ticks of the chosen type are restored
// without pushing down. Answers the type (0 without a budget).
int fillDestinationTree(ORVMAssistantSession& session, ORVCategorySelectionTreeModel& tree);
// Writes the choice: the accounts of the fully ticked rows (a mixed parent does not count, a ticked
// sub-category counts by itself) become the included set for type 1, the excluded set for type 2;
// the other list, and for type 0 both, are cleared.
bool writeDestinationSelection(ORVMAssistantSession& session, int selectionType, const ORVCategorySelectionTreeModel& tree);

} // namespace ORVBudgetAssistantPresenter
