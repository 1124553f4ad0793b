/*
 * Runs one table edit from opening to outcome: contextForEditing hands out the writing context,
 * and finishEditing later commits it, marks the page for refresh and answers the completion from
 * the refresh's callback. The page is held weakly, so both ends test it before calling the stored
 * functions.
 */
#include "TransactionEntry/Public/ORVPageLineItemTableEditing.h"

#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVViewController.h"

#include <QCoreApplication>

ORVPageLineItemTableEditing::ORVPageLineItemTableEditing(ORVViewController* page, ContextMaker makeContext, Committer commit,
                                                         ErrorPresenter presentError)
    : m_page(page), m_makeContext(std::move(makeContext)), m_commit(std::move(commit)), m_presentError(std::move(presentError))
{
}

std::shared_ptr<ORVCAccountingContext> ORVPageLineItemTableEditing::contextForEditing() const
{
    auto context = m_page && m_makeContext ? m_makeContext() : nullptr;
    // Every caller is a person's edit: a document that cannot be written (read-only, or closing)
    // says so instead of the edit doing nothing.
    if (!context && m_page && m_presentError)
        m_presentError(ORVDocumentAccess::refusal());
    return context;
}

void ORVPageLineItemTableEditing::finishEditing(const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                const std::function<void()>& committed, const std::function<void(bool)>& completion,
                                                const QString& actionName)
{
    if (answeredWithoutCommit(context, commit, completion))
        return;
    // Holds its own copy of the completion, because the refresh may call back after this function
    // and its reference parameters are gone.
    const auto tell = [completion](bool outcome) {
        if (completion)
            completion(outcome);
    };
    const QPointer<ORVViewController> page = m_page;
    if (!page || !m_commit) {
        tell(false);
        return;
    }
    const orv::Error error = m_commit(context, actionName.isEmpty() ? QCoreApplication::translate("text", "Edit Transaction") : actionName);
    const bool success = error.isNull();
    if (success) {
        // Runs before the refresh is requested, so what the caller does here is already in place
        // when the page reads its data again.
        if (committed)
            committed();
        page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    } else if (m_presentError) {
        m_presentError(error);
    }
    // A failed commit passes through here too; the completion hears the commit's result, not the
    // refresh's own flag.
    page->refreshDataForViewIfNeeded([tell, success](bool) { tell(success); });
}
