/*
 * Carries out the edits a register table asks for. An edit takes a writing context from
 * contextForEditing, the register writes change it, and commitContext hands it to the page's write
 * access; until then nothing has left the context. Deletion takes another path: two replaceable
 * callbacks, first the question and then the document's deletion. The page is held weakly, so
 * these paths test for it before use, and errors go to the presenter given at construction.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountTableAnswers.h"

#include "AccountViews/Presenters/ORVPrimaryAccountRegisterWrites.h"

#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVViewController.h"

#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

namespace {

// A deletion error with this code is a cancel: requestDeletion answers false for it but shows
// nothing.
constexpr qint64 tableAnswersUserCancelledCode = 3072;

} // namespace

ORVPrimaryAccountTableAnswers::ORVPrimaryAccountTableAnswers(ORVViewController* page, ErrorPresenter presentError)
    : m_page(page), m_presentError(std::move(presentError))
{
    m_deleteConfirmation = [](QWidget* window, const QSet<QString>& lineItemIDs, const std::shared_ptr<ORVCAccountingContext>& context,
                              std::function<void(bool, bool)> answer) {
        ORVDocument::beginTransactionDeleteConfirmationSheet(window, lineItemIDs, -1, context, std::move(answer));
    };
    // Holds its own weak pointer to the page instead of this object, because requestDeletion
    // copies the deleter into callbacks that may run after this object is gone.
    m_deleter = [page = QPointer<ORVViewController>(page)](const QSet<QString>& lineItemIDs, qint64 mode, QWidget* window,
                                                           std::function<void(const orv::Error&)> done) {
        ORVDocument* document = page ? page->document() : nullptr;
        // The callback is answered even here, since the table waits for an outcome of its
        // deletion.
        if (!document) {
            done(orv::Error(QStringLiteral("NSCocoaErrorDomain"), 4,
                            {{orv::NSLocalizedDescriptionKey, QStringLiteral("The register has no document.")}}));
            return;
        }
        document->deleteLineItems(lineItemIDs, mode, false, window, std::move(done));
    };
}

std::shared_ptr<ORVCAccountingContext> ORVPrimaryAccountTableAnswers::contextForEditing() const
{
    // Through the page's write access: in a document's window the edit is one undo step of the
    // document. Every caller is a person's edit, so a document that refuses it (read-only, or
    // closing) says why on the page's window instead of the edit doing nothing.
    if (!m_page)
        return nullptr;
    orv::Error refused;
    auto context = m_page->writeAccess().makeWritingContext(&refused);
    if (!context && m_presentError)
        m_presentError(refused);
    return context;
}

orv::Error ORVPrimaryAccountTableAnswers::commitContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                        const QString& actionName) const
{
    // A null error means success to the callers, so a page that is gone has to return a real
    // refusal.
    if (!m_page)
        return ORVDocumentAccess::refusal();
    return m_page->writeAccess().commit(context,
                                        actionName.isEmpty() ? QCoreApplication::translate("text", "Edit Transaction") : actionName);
}

void ORVPrimaryAccountTableAnswers::finishEditing(const std::shared_ptr<ORVCAccountingContext>& context, bool commit,
                                                  const std::function<void()>& committed, const Completion& completion,
                                                  const QString& actionName)
{
    // True means the completion has been dealt with; going on would answer it a second time.
    if (answeredWithoutCommit(context, commit, completion))
        return;
    const auto tell = [completion](bool outcome) {
        if (completion)
            completion(outcome);
    };
    const orv::Error error = commitContext(context, actionName);
    const bool success = error.isNull();
    if (!success && m_presentError)
        m_presentError(error); // the reason, in words, on the page's window
    // Runs before the page is marked and refreshed, so the refresh sees whatever the callback has
    // set up.
    if (success && committed)
        committed();
    // Tested after the callbacks, which may have closed the page; the completion is then answered
    // directly because no refresh can do it.
    if (!m_page) {
        tell(success);
        return;
    }
    if (success)
        m_page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    // A failed commit also waits for this refresh. The refresh's own result is ignored: the
    // completion hears what the commit did.
    m_page->refreshDataForViewIfNeeded([tell, success](bool) { tell(success); });
}

void ORVPrimaryAccountTableAnswers::requestDeletion(const QList<std::shared_ptr<ORVCAccountingLineItem>>& lineItems,
                                                    const std::shared_ptr<ORVCAccountingContext>& readContext, const Completion& completion)
{
    requestDeletion(ORVPrimaryAccountRegisterWrites::lineItemIDs(lineItems, readContext), readContext, completion);
}

std::shared_ptr<ORVCAccountingLineItem> ORVPrimaryAccountTableAnswers::lineItemWithID(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                      const QString& id)
{
    return ORVPrimaryAccountRegisterWrites::lineItemWithID(context, id);
}

void ORVPrimaryAccountTableAnswers::requestDeletion(const QSet<QString>& lineItemIDs,
                                                    const std::shared_ptr<ORVCAccountingContext>& readContext, const Completion& completion)
{
    const auto tell = [completion](bool outcome) {
        if (completion)
            completion(outcome);
    };
    // Nothing to delete, or no callback to ask or delete with, counts as a deletion that did not
    // happen.
    if (lineItemIDs.isEmpty() || !m_deleteConfirmation || !m_deleter) {
        tell(false);
        return;
    }
    // A document that cannot be written is not asked which deletion it would make: it says why.
    if (m_page && !m_page->writeAccess().canWrite()) {
        if (m_presentError)
            m_presentError(ORVDocumentAccess::refusal());
        tell(false);
        return;
    }
    QWidget* window = m_page && m_page->isViewLoaded() ? m_page->view()->window() : nullptr;
    // The callbacks below capture copies and not this object, because the question and the
    // deletion may be answered after it is destroyed.
    const Deleter deleter = m_deleter;
    const ErrorPresenter presentError = m_presentError;
    m_deleteConfirmation(window, lineItemIDs, readContext, [=](bool cancelled, bool wholeTransactions) {
        if (cancelled) {
            tell(false);
            return;
        }
        // The answer picks the mode: with wholeTransactions true the deleter gets 1, otherwise 0
        // for just the line items.
        deleter(lineItemIDs, wholeTransactions ? 1 : 0, window, [=](const orv::Error& error) {
            if (!error.isNull() && error.code() != tableAnswersUserCancelledCode && presentError)
                presentError(error);
            tell(error.isNull());
        });
    });
}

bool ORVPrimaryAccountTableAnswers::commit(const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName)
{
    const orv::Error error = commitContext(context, actionName);
    if (!error.isNull() && m_presentError)
        m_presentError(error);
    // Only marks the page. Unlike finishEditing, this does not run the refresh, and the caller has
    // its answer at once.
    if (error.isNull() && m_page)
        m_page->setNeedsRefreshDataForViewIncludeChildren(true, true);
    return error.isNull();
}

bool ORVPrimaryAccountTableAnswers::reorder(const QStringList& movedIDs, const QString& anchorID, bool before, bool sortedAscending)
{
    const auto context = contextForEditing();
    // An anchor among the moved items leaves no fixed place to move to: moving A and B before B is
    // refused. The context is asked for first, so a document that refuses edits says so even then.
    if (!context || movedIDs.isEmpty() || movedIDs.contains(anchorID))
        return false;
    const bool moved = ORVPrimaryAccountRegisterWrites::reorder(*context, movedIDs, anchorID, before, sortedAscending);
    // A move that changed nothing is not committed, so it leaves no empty undo step.
    return moved && commit(context);
}

bool ORVPrimaryAccountTableAnswers::merge(const QString& targetID, const QString& sourceID)
{
    const auto context = contextForEditing();
    // Merging deletes the source, so an item merged into itself would be lost.
    if (!context || targetID == sourceID)
        return false;
    orv::Error error;
    const bool merged = ORVPrimaryAccountRegisterWrites::merge(*context, targetID, sourceID, &error);
    // The context is dropped uncommitted here, and with it whatever a failed merge had already
    // changed in it.
    if (!merged) {
        if (!error.isNull() && m_presentError)
            m_presentError(error);
        return false;
    }
    return commit(context);
}
