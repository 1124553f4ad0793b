#pragma once
// What the statement list of an account page reads of the model: the account's statements newest
// first with what a section's header shows of each, a statement's reconciled line items, and the
// count and total text of a selection. Main thread; each read waits for the context's queue and
// answers nothing without a context.
#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingStatement;

namespace ORVPrimaryAccountStatementListReads {

// One statement as its section shows it.
struct Statement {
    std::shared_ptr<ORVCAccountingStatement> statement;
    QString uniqueID;
    qint64 reconciledCount = 0;
    // The period as the statement sheet shows it (the stored end less a day).
    QString periodText;
    // "<beginning balance> to <ending balance>" in the account's currency; a statement that does not
    // balance adds " · unfinished, <missing amount> missing".
    QString balancesText;
};
// The account's statements, newest first; none without the account.
QList<Statement> readStatements(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID);

// The statement's reconciled line items in their order.
QList<std::shared_ptr<ORVCAccountingLineItem>> reconciledLineItems(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                   const std::shared_ptr<ORVCAccountingStatement>& statement);

// "N selected: total" for the line items in the account's currency; empty without the account.
QString selectionTotalText(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                           const QList<std::shared_ptr<ORVCAccountingLineItem>>& selection);

// The statement as a key-value object for the layout's bindings (invalid without one).
QVariant statementObject(const std::shared_ptr<ORVCAccountingStatement>& statement);

} // namespace ORVPrimaryAccountStatementListReads
