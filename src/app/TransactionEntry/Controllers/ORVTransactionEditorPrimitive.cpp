/*
 * Hosts one editor view as a register row and carries a single edit from its beginning to its end.
 * A save or cancel signal from the view goes through finish to the completion given at the start;
 * whoever supplied it then calls finalizeEndEditing, which either tears the edit down or leaves it
 * open. A question about unsaved changes can wait in m_continuation during that round trip and is
 * answered from finalizeEndEditing. The view, the field controllers and the payee completion share
 * one presenter, whose state also decides isEditing.
 */
#include "TransactionEntry/Controllers/ORVTransactionEditorPrimitive.h"

#include "TransactionEntry/Controllers/ORVTransactionEditorFieldControllers.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPayeeCompletion.h"
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include "Layout/Geometry/ORVCLayoutGeometry.h"

#include <QLineEdit>
#include <QPushButton>

#include <utility>

ORVTransactionEditorPrimitive::ORVTransactionEditorPrimitive() : m_presenter(std::make_unique<ORVTransactionEditorPresenter>())
{
    setIdentifier(QStringLiteral("transaction-editor"));
    m_view = new ORVTransactionEditorView;
    m_view->setPresenter(m_presenter.get());
    QObject::connect(m_view, &ORVTransactionEditorView::saveRequested, m_view, [this] { finish(true); });
    QObject::connect(m_view, &ORVTransactionEditorView::cancelRequested, m_view, [this] { finish(false); });
    QObject::connect(m_view, &ORVTransactionEditorView::resizeRequested, m_view, [this] {
        // Marked before the handler runs, so a handler that measures the row at once finds the
        // flag already set.
        setNeedsResizing(true);
        if (m_resizeHandler)
            m_resizeHandler();
    });
    m_fieldControllers = std::make_unique<ORVTransactionEditorFieldControllers>(m_view, m_presenter.get());
    m_payeeCompletion = std::make_unique<ORVTransactionEditorPayeeCompletion>(m_view, m_presenter.get());
    setView(m_view);
}

ORVTransactionEditorPrimitive::~ORVTransactionEditorPrimitive()
{
    // The view may outlive this object in its host until the host lets it go: cut it loose.
    m_payeeCompletion.reset();
    // The helpers were built on the view and the presenter, so they go while both still exist.
    m_fieldControllers.reset();
    if (m_view) {
        // The lambdas connected in the constructor capture this and have the view as their
        // context, so they would stay connected for as long as the view lives. The presenter dies
        // with this object, hence the null presenter that follows.
        QObject::disconnect(m_view, nullptr, m_view, nullptr);
        m_view->setPresenter(nullptr);
    }
}

bool ORVTransactionEditorPrimitive::beginEditingTransactionWithLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem,
                                                                        bool existing, Completion completion)
{
    // On false nothing has changed: an open edit keeps its own completion, and the one passed in
    // is dropped without being called.
    if (!lineItem || isEditing())
        return false;
    m_presenter->beginEditing(lineItem, existing);
    m_payeeCompletion->beginEditing();
    m_completion = std::move(completion);
    m_fieldControllers->beginEditing();
    // The same pointer as in the constructor: what has changed since is the presenter's state, not
    // its address. finalizeEndEditing repeats the call for the same reason.
    m_view->setPresenter(m_presenter.get());
    return true;
}

void ORVTransactionEditorPrimitive::selectFirstFieldForEditingTransactionExisting(bool existing)
{
    m_view->selectFirstField(existing);
}

// Also answers a waiting window question, with true once the edit is over and false if it stays
// open. The continuation is moved out of the member before it is called, so it runs once and may
// itself ask a new question.
void ORVTransactionEditorPrimitive::finalizeEndEditing(bool endEditing)
{
    if (endEditing) {
        // Without a completion, finish ignores further signals from the view until the next edit
        // begins.
        m_completion = nullptr;
        m_payeeCompletion->endEditing();
        m_presenter->endEditing();
        m_fieldControllers->endEditing();
        m_view->setPresenter(m_presenter.get());
    }
    // else the edit stays open: the user may retry or cancel
    if (auto continuation = std::exchange(m_continuation, nullptr))
        continuation(endEditing);
}

bool ORVTransactionEditorPrimitive::isEditing() const
{
    return m_presenter->isEditing();
}

std::shared_ptr<ORVCAccountingTransactionEditor> ORVTransactionEditorPrimitive::transactionEditor() const
{
    return m_presenter->transactionEditor();
}

bool ORVTransactionEditorPrimitive::commitEditingNow()
{
    return isEditing() && m_view->commitEditing();
}

ORVMAlert ORVTransactionEditorPrimitive::alertForCommittingEditing() const
{
    ORVMAlert alert;
    alert.style = ORVMAlert::Style::Warning;
    alert.messageText = QObject::tr("Do you want to save your changes before continuing?");
    alert.informativeText = QObject::tr("If not, we'll discard your edit to %1").arg(m_presenter->titleForSaveAlert());
    // The order is a contract: keyEquivalents pairs with it by index, and
    // commitEditingWithCompletion reads the first button as Save, the second as Discard and any
    // other code as Cancel.
    alert.buttons = {QObject::tr("Save"), QObject::tr("Discard"), QObject::tr("Cancel")};
    alert.keyEquivalents = {QKeySequence(Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_D), QKeySequence(Qt::Key_Escape)};
    return alert;
}

bool ORVTransactionEditorPrimitive::commitEditing()
{
    if (!isEditing())
        return true;
    // Never a nested event loop: the question is shown and the caller asks again later.
    commitEditingWithCompletion({});
    return false;
}

void ORVTransactionEditorPrimitive::commitEditingWithCompletion(std::function<void(bool proceed)> proceed)
{
    if (!isEditing()) {
        if (proceed)
            proceed(true);
        return;
    }
    if (!m_view->window() || !m_view->isVisible()) {
        // Not in a window: nothing to ask; the edit is dropped on the next turn.
        QMetaObject::invokeMethod(
            m_view,
            [this, proceed] {
                // If the edit has ended before this turn comes, discardEditing does nothing, and
                // proceed still hears true.
                discardEditing();
                if (proceed)
                    proceed(true);
            },
            Qt::QueuedConnection);
        return;
    }
    ORVMSheetPresenter::shared().presentAlert(m_view->window(), alertForCommittingEditing(), [this, proceed](int returnCode) {
        const auto answerNow = [proceed](bool answer) {
            if (proceed)
                proceed(answer);
        };
        switch (returnCode) {
        case NSAlertFirstButtonReturn: // Save
            // Parked before the commit, because the save may reach finalizeEndEditing while
            // commitEditingNow is still running, and the answer is given there. When a field
            // refuses its text no such call follows, so the question is taken back and answered
            // false here.
            m_continuation = proceed;
            if (!commitEditingNow()) {
                m_continuation = nullptr;
                answerNow(false);
            }
            break;
        case NSAlertSecondButtonReturn: // Discard
            // No direct answer here: the discard comes back through finish(false), and
            // finalizeEndEditing answers.
            m_continuation = proceed;
            discardEditing();
            break;
        default: // Cancel
            answerNow(false);
            break;
        }
    });
}

void ORVTransactionEditorPrimitive::showError(const QString& message)
{
    m_view->showMessage(message);
}

void ORVTransactionEditorPrimitive::discardEditing()
{
    // Through the view, which abandons typed text and forgets a file dropped for this edit.
    if (isEditing())
        m_view->discardEditing();
}

// Has to come before finalizeEndEditing(true): once the edit is over, the call does nothing.
void ORVTransactionEditorPrimitive::attachmentsSaved(bool saved)
{
    if (isEditing())
        m_presenter->attachmentEditor().finishCommit(saved);
}

void ORVTransactionEditorPrimitive::finish(bool commit)
{
    // One answer at a time: a completion that ends the edit must not be re-entered.
    if (m_finishing || !m_completion)
        return;
    m_finishing = true;
    // The completion may call finalizeEndEditing, which clears m_completion; the local copy keeps
    // the running function alive until it returns.
    const Completion completion = m_completion;
    completion(commit);
    m_finishing = false;
}

// A positive constraint width is taken as it is; minimumEditorWidth stands in when none is given.
// With a width of 700 and a size hint 120 high, the size is 700 by 120, the bottom baseline 120
// and the centre (350, 60).
void ORVTransactionEditorPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const QSize wanted = m_view->sizeHint();
    // As wide as the row: the register does not scroll sideways, so the editor never overhangs it.
    const double width = constraint.width() > 0 ? constraint.width() : double(ORVTransactionEditorView::minimumEditorWidth);
    const double height = wanted.height();
    metrics.size = QSizeF(width, height);
    metrics.topBaseline = 0;
    metrics.bottomBaseline = height;
    metrics.weightedHorizontalCenter = width / 2;
    metrics.weightedVerticalCenter = height / 2;
}
