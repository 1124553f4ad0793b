#pragma once
// What the account page needs of the model to open its sheets: a writable context for a sheet
// (a new root context of the document's engine, or a child of the page's context when it has no
// engine), its commit after a successful end, a new statement for the statement sheet, and the
// removal of the files of transactions a saved statement sheet deleted. Main thread only.
#include "AccountViews/Presenters/ORVStatementEditorSession.h"

#include "platform/Date.h"
#include "platform/Error.h"

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingStatement;

namespace ORVAccountPageSheets {

// A writable main-queue context for a sheet or popover; none with the reason.
std::shared_ptr<ORVCAccountingContext> makeWritableContext(const std::shared_ptr<ORVCAccountingContext>& pageContext,
                                                           orv::Error* error = nullptr);
// Commits the context, and its parent (the page's context) into the document when it is a child.
[[nodiscard]] bool commitWritableContext(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error = nullptr);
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
