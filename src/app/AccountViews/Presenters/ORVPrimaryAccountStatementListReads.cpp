/*
 * Turns an account's statements into ready-made display values and answers smaller questions about
 * a statement's line items and a selection. Each read fills a local result inside a block on the
 * context and returns it after the block has finished, so callers get texts and counts they can
 * show without going back to the queue. The model objects handed out along with them still belong
 * to their context.
 */
#include "AccountViews/Presenters/ORVPrimaryAccountStatementListReads.h"

#include "AccountViews/Presenters/ORVAccountAmounts.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

#include <QCoreApplication>

namespace ORVPrimaryAccountStatementListReads {

namespace {
// Reads the model throughout, so it has to run inside a block on the statement's context, and the
// statement must not be null.
Statement statementAsShown(const std::shared_ptr<ORVCAccountingStatement>& statement)
{
    Statement shown;
    shown.statement = statement;
    shown.uniqueID = statement->uniqueID();
    shown.reconciledCount = statement->orderedReconciledLineItems().size();
    shown.periodText = statement->dateRangeString();
    const auto account = statement->account();
    // One formatter, taken from the statement's account, serves all the amounts, so they share the
    // same currency style.
    const auto formatter = orvAccountAmountFormatter(account.get());
    // Both amounts go into a single arg call, which replaces the markers in one pass, so nothing
    // inside a formatted amount can be taken for a marker. A balance that is not set is shown as a
    // default Decimal.
    shown.balancesText = QCoreApplication::translate("ORVPrimaryAccountViewControllerStatementListAspect", "%1 to %2")
                             .arg(orvAccountAmountText(formatter, statement->beginningBalance().value_or(orv::Decimal())),
                                  orvAccountAmountText(formatter, statement->endingBalance().value_or(orv::Decimal())));
    // A statement saved without balancing says so, with what is missing.
    if (const orv::Decimal missing = statement->difference(); !missing.isZero())
        shown.balancesText += QCoreApplication::translate("ORVPrimaryAccountViewControllerStatementListAspect", " · unfinished, %1 missing")
                                  .arg(orvAccountAmountText(formatter, missing));
    return shown;
}
} // namespace

// A missing context and an unknown account both give an empty list, which a caller cannot tell
// from an account without statements.
QList<Statement> readStatements(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID)
{
    QList<Statement> read;
    if (!context)
        return read;
    context->performBlockAndWait([&] {
        const auto account = context->primaryAccountForId(accountID);
        if (!account)
            return;
        const auto statements = orderedStatements(*account);
        // orderedStatements gives the oldest first, so walking it backwards puts the newest at the
        // top without sorting again.
        for (auto statement = statements.rbegin(); statement != statements.rend(); ++statement)
            read.append(statementAsShown(*statement));
    });
    return read;
}

// The list is copied out, but its items remain model objects, and reading them further belongs on
// the context's queue.
QList<std::shared_ptr<ORVCAccountingLineItem>> reconciledLineItems(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                   const std::shared_ptr<ORVCAccountingStatement>& statement)
{
    QList<std::shared_ptr<ORVCAccountingLineItem>> lineItems;
    if (!context || !statement)
        return lineItems;
    context->performBlockAndWait([&] { lineItems = statement->orderedReconciledLineItems(); });
    return lineItems;
}

// The selected items are read inside the block together with the account, so they should come from
// this same context.
QString selectionTotalText(const std::shared_ptr<ORVCAccountingContext>& context, const QString& accountID,
                           const QList<std::shared_ptr<ORVCAccountingLineItem>>& selection)
{
    QString description;
    if (!context)
        return description;
    context->performBlockAndWait([&] {
        if (const auto account = context->primaryAccountForId(accountID))
            description = orvSelectedLineItemsTotalText(selection, *account, std::nullopt);
    });
    return description;
}

// Does not touch the model's values, only wraps the pointer, so it needs no context. The invalid
// variant lets a binding tell "no statement" from a statement with empty fields.
QVariant statementObject(const std::shared_ptr<ORVCAccountingStatement>& statement)
{
    return statement ? orv::variantFromObject(statement) : QVariant();
}

} // namespace ORVPrimaryAccountStatementListReads
