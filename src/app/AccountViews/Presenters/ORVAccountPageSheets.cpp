/*
 * Does the model side of the account pages' sheets: it drops a sheet's context, builds an
 * account's next statement and deletes attachment files. The new statement exists only in the
 * context passed in, so the caller either commits that context or hands it to
 * discardWritableContext. Attachment files are removed directly in the context's data store, which
 * discarding the context does not go through.
 */
#include "AccountViews/Presenters/ORVAccountPageSheets.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Attachments/ORVCAccountingDataStore_ORVCAccountingTransactionFileAttachment.h"
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"

#include <QObject>

namespace ORVAccountPageSheets {

void discardWritableContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (context)
        context->discardChangesAndDetachFromParent();
}

std::shared_ptr<ORVCAccountingStatement> insertNewStatement(ORVCAccountingContext& context, const QString& accountID, orv::Error* error,
                                                            std::optional<orv::Date> now)
{
    const auto account = context.primaryAccountForId(accountID);
    if (!account) {
        orv::setError(error,
                      orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4,
                                 {{orv::NSLocalizedDescriptionKey, QObject::tr("The account is not in this document.")}}));
        return nullptr;
    }
    const orv::Calendar calendar = context.contextCalendar();
    const auto statements = orderedStatements(*account);
    const auto last = statements.isEmpty() ? nullptr : statements.last();
    std::optional<orv::Date> start = last ? last->endDate() : std::nullopt;
    std::optional<orv::Decimal> beginning = last ? last->endingBalance() : std::nullopt;
    // Taken when the account has no statement, and also when the last one has no end date; its
    // ending balance is then replaced too. With `now` on 17 March the statement runs from 1 March
    // to 1 April.
    if (!start) {
        start = orvfDateByRoundingDateDownToCalendarUnit(calendar, now.value_or(orv::Date::now()), orv::CalendarUnitMonth);
        beginning = start ? std::optional(balanceByDate(*account, *start)) : std::nullopt;
    }
    const std::optional<orv::Date> end = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, start);
    auto statement =
        ORVCAccountingStatement::insertNewStatementForAccount(account, start, end, QString(), context.managedObjectContext(), error);
    if (!statement)
        return nullptr;
    // On failure here the statement has already been inserted, so after a null result the context
    // is to be dropped, not committed.
    if (!statement->setBeginningBalance(beginning, error)
        || !statement->setEndingBalance(end ? std::optional(balanceByDate(*account, *end)) : std::nullopt, error))
        return nullptr;
    return statement;
}

void removeDeletedAttachments(ORVCAccountingContext& context, const QList<ORVStatementEditorDeletedAttachment>& files)
{
    const auto store = context.dataStore();
    // A context without a data store has no files to remove.
    if (!store)
        return;
    for (const auto& file : files)
        removeTransactionAttachmentForID(*store, file.fileID, file.extension);
}

} // namespace ORVAccountPageSheets
