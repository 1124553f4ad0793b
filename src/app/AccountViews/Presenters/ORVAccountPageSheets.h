#pragma once
// What the account pages need of the model to open their sheets and assistants: a writable context
// for a sheet (a child of the document's writable context in a document's window, else a root
// context of the page's environment), its commit after a successful end (through the document's
// write bracket, one undo step named for what the sheet did), a new statement for the statement
// sheet, and the removal of the files of transactions a saved statement sheet deleted. Main thread
// only.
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

// A sheet's writable context: from the document's door when the page is in a document's window,
// else what `outsideDocument` makes (a writable context of the page's environment, as a page in a
// window of an engine alone has). None when neither can be made.
std::shared_ptr<ORVCAccountingContext> makeSheetContext(ORVDocument* document,
                                                        const std::function<std::shared_ptr<ORVCAccountingContext>()>& outsideDocument);
// Commits a sheet's context: through the document's write bracket in a document's window (what it
// changed is one undo step named `actionName`), else on to the store. Null on success, else the
// reason in words.
[[nodiscard]] orv::Error commitSheetContext(ORVDocument* document, const std::shared_ptr<ORVCAccountingContext>& context,
                                            const QString& actionName);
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
