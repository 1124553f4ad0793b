#pragma once
// How an account's register answers its table: each edit in a writable context of its own, from
// the document's door (a child of the document's writable context, committed through the write
// bracket, so that the edit is one undo step of the document), or a root context of the window's
// engine for a page outside a document's window; a committed edit marks the page for a refresh
// that runs before the table hears the outcome, a failed commit's reason is shown on the page's
// window. Deletions ask the document's transaction delete confirmation
// first (Cancel answers the table no) and then have the document delete with the chosen mode and
// no second question. A reorder within a day and a merge of an imported line item into another
// are one commit each, the reorder with the account's running balances held for the whole move;
// a failed commit is shown on the page's window and answered no. The account pages share it.
// Main thread only.
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "platform/Error.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVViewController;
class QWidget;

class ORVPrimaryAccountTableAnswers : public ORVLineItemTableEditing {
public:
    using Completion = std::function<void(bool success)>;
    using ErrorPresenter = std::function<void(const orv::Error& error)>;
    // The document's transaction delete confirmation: (cancelled, delete whole transactions).
    using DeleteConfirmation =
        std::function<void(QWidget* window, const QSet<QString>& lineItemIDs, const std::shared_ptr<ORVCAccountingContext>& context,
                           std::function<void(bool cancelled, bool wholeTransactions)> answer)>;
    // The document's deletion with a mode (0 line items, 1 whole transactions) and no question.
    using Deleter = std::function<void(const QSet<QString>& lineItemIDs, qint64 mode, QWidget* window,
                                       std::function<void(const orv::Error& error)> done)>;

    ORVPrimaryAccountTableAnswers(ORVViewController* page, ErrorPresenter presentError);

    void setAccountID(const QString& accountID) { m_accountID = accountID; }
    const QString& accountID() const { return m_accountID; }
    // Default: the shell's confirmation and the page's document; tests set their own.
    void setDeleteConfirmation(DeleteConfirmation confirmation) { m_deleteConfirmation = std::move(confirmation); }
    void setDeleter(Deleter deleter) { m_deleter = std::move(deleter); }

    // A new writable main-queue context for one edit; none without a document or environment, or
    // when the document cannot be written, and then the refusal is shown on the page's window.
    std::shared_ptr<ORVCAccountingContext> contextForEditing() const override;
    // Without commit the completion hears yes at once. With commit the context commits; after a
    // success `committed` runs and the page is marked for a refresh with its children, after a
    // failure its reason is shown; then the page's pending refresh runs and the completion hears
    // the commit's outcome.
    // The commit is one step of the document's undo manager named `actionName` ("Edit Transaction"
    // when none is given).
    void finishEditing(const std::shared_ptr<ORVCAccountingContext>& context, bool commit, const std::function<void()>& committed,
                       const Completion& completion, const QString& actionName = {}) override;
    // Confirmation first; Cancel answers no; a choice deletes with that mode; the completion hears
    // whether the deletion worked (its error is shown, a user cancel never is).
    void requestDeletion(const QSet<QString>& lineItemIDs, const std::shared_ptr<ORVCAccountingContext>& readContext,
                         const Completion& completion);
    // The same for the table's line items (their ids read on the context's queue).
    void requestDeletion(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                         const std::shared_ptr<ORVCAccountingContext>& readContext, const Completion& completion);
    // Moves the line items before or after the anchor within its day, in one commit with the
    // account's running balances held (the table sorted descending inverts "before"). Moved items
    // go in the given order before the anchor and in reverse order after it. False (error shown
    // when it was the commit) when nothing could be moved.
    bool reorder(const QStringList& movedIDs, const QString& anchorID, bool before, bool sortedAscending);
    // Merges the source line item into the target (its import sources moved, the source deleted),
    // raises the target's sources of match type 0 and 1 to 2 and commits. False with the error shown.
    bool merge(const QString& targetID, const QString& sourceID);

    // The line item with the id in the context, looked up on its queue; nothing without a context.
    static std::shared_ptr<ORVCAccountingLineItem> lineItemWithID(const std::shared_ptr<ORVCAccountingContext>& context, const QString& id);

    // Commits a context of `contextForEditing` as one undo step named `actionName` ("Edit
    // Transaction" when none is given); a success marks the page for a refresh with its children,
    // a failure's reason is shown on the page's window. Whether it was committed.
    bool commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName = {});

private:
    // The context of `contextForEditing` committed on to the store; null on success, else the
    // reason in words.
    orv::Error commitContext(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName = {}) const;

    QPointer<ORVViewController> m_page;
    ErrorPresenter m_presentError;
    QString m_accountID;
    DeleteConfirmation m_deleteConfirmation;
    Deleter m_deleter;
};
