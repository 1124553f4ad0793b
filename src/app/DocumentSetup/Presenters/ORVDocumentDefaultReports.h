#pragma once
// The standard reports a new document gets when its setup assistant is asked to make them: the
// monthly income and expense and the net worth always, an investment summary when an active
// account holds securities and a debt report when one is a loan, a credit card or a line of
// credit. Built as saved-report definitions of the report model and saved in one operation.
#include "platform/Error.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingOperation;

namespace ORVDocumentDefaultReports {

enum class Kind {
    monthlyIncomeAndExpense,
    netWorth,
    investmentSummary,
    debtAndLoans
};

// The report's name as the user sees it (before the report model numbers a clash).
QString reportName(Kind kind);
// The reports the context's active accounts call for, in the order they are made, without those
// `made` already (the assistant can come by the offer again after the user adds accounts).
QList<Kind> kindsForAccounts(ORVCAccountingContext& context, const QList<Kind>& made = {});
// Builds and saves the reports the accounts call for that are not `made` yet (a clashing name
// numbered) with the currency of `displayCurrencyID`, then commits the context. All or nothing:
// at the first report that cannot be saved nothing is committed; no with that error, or the
// commit's, in words. `created` receives the kinds made.
[[nodiscard]] bool createReports(ORVCAccountingContext& context, const QString& displayCurrencyID, const QList<Kind>& made = {},
                                 QList<Kind>* created = nullptr, orv::Error* error = nullptr);
// The kinds as the operation's result carries them, and back.
QVariant kindsVariant(const QList<Kind>& kinds);
QList<Kind> kindsFromVariant(const QVariant& value);
// The accounting operation that runs createReports in its own context; its result is the kinds
// made (invalid when it failed), its error the first failure.
std::shared_ptr<ORVCAccountingOperation> makeOperation(const QString& displayCurrencyID, const QList<Kind>& made);

} // namespace ORVDocumentDefaultReports
