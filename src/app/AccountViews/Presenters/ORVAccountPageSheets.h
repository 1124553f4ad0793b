#pragma once
// What the account pages need of the model to open their sheets and assistants (whose contexts come
// from the page's write access, ORVPageWriteAccess, and are committed through it): the release of a
// sheet's dropped context, a new statement for the statement sheet, and the removal of the files of
// transactions a saved statement sheet deleted. Main thread only.
#include "AccountViews/Presenters/ORVStatementEditorSession.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingStatement;
class ORVDocument;

namespace ORVAccountPageSheets {

// Lets go of a context whose changes are dropped.
void discardWritableContext(const std::shared_ptr<ORVCAccountingContext>& context);

// The next statement of the account: from the last statement's end (its ending balance as the
// beginning one), else from the start of the month of `now` (the balance then; the system clock
// when none is given); a month long, its ending balance the account's balance at its end. None
// with the reason.
std::shared_ptr<ORVCAccountingStatement> insertNewStatement(ORVCAccountingContext& context, const QString& accountID,
                                                            orv::Error* error = nullptr, std::optional<orv::Date> now = std::nullopt);

// Removes the stored files of transactions a saved statement sheet deleted (after the commit).
void removeDeletedAttachments(ORVCAccountingContext& context, const QList<ORVStatementEditorDeletedAttachment>& files);

} // namespace ORVAccountPageSheets
