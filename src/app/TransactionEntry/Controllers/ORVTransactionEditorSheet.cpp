/*
 * Shows one transaction editor in a sheet and keeps it up until the opener calls endEditing. Save
 * and cancel signals reach finish, which tells the completion; a reject during an edit takes the
 * same way through the view instead of closing the dialog. The view and its two helpers work on
 * the sheet's one presenter, whose state decides isEditing.
 */
#include "TransactionEntry/Controllers/ORVTransactionEditorSheet.h"

#include "TransactionEntry/Controllers/ORVTransactionEditorFieldControllers.h"
#include "TransactionEntry/Controllers/ORVTransactionEditorPayeeCompletion.h"
#include "TransactionEntry/Presenters/ORVTransactionEditorPresenter.h"
#include "TransactionEntry/Views/ORVTransactionEditorView.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

ORVTransactionEditorSheet::ORVTransactionEditorSheet(QWidget* parent)
    : QDialog(parent, Qt::Sheet), m_presenter(std::make_unique<ORVTransactionEditorPresenter>())
{
    setObjectName(QStringLiteral("transaction-editor-sheet"));
    setWindowTitle(tr("Edit Transaction"));
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("transaction-editor-scroll"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    // There is no sideways scrolling, so fitToEditor has to keep the sheet at least
    // minimumEditorWidth wide.
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_view = new ORVTransactionEditorView;
    m_view->setPresenter(m_presenter.get());
    // The scroll area takes ownership of the view, which is therefore deleted with the dialog's
    // children, after the members of this class are gone.
    m_scrollArea->setWidget(m_view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    m_fieldControllers = std::make_unique<ORVTransactionEditorFieldControllers>(m_view, m_presenter.get());
    m_payeeCompletion = std::make_unique<ORVTransactionEditorPayeeCompletion>(m_view, m_presenter.get());
    connect(m_view, &ORVTransactionEditorView::saveRequested, this, [this] { finish(true); });
    connect(m_view, &ORVTransactionEditorView::cancelRequested, this, [this] { finish(false); });
    // The sheet grows with the rows up to most of its window; past that its content scrolls.
    connect(m_view, &ORVTransactionEditorView::resizeRequested, this, &ORVTransactionEditorSheet::fitToEditor);
}

ORVTransactionEditorSheet::~ORVTransactionEditorSheet()
{
    // Cut first, so that a signal raised while the helpers go cannot reach finish or fitToEditor.
    disconnect(m_view, nullptr, this, nullptr);
    m_payeeCompletion.reset();
    m_fieldControllers.reset();
    m_view->setPresenter(nullptr);
}

bool ORVTransactionEditorSheet::beginEditingTransactionWithLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool existing,
                                                                    QWidget* window, Completion completion)
{
    if (!lineItem || isEditing())
        return false;
    m_presenter->beginEditing(lineItem, existing);
    m_payeeCompletion->beginEditing();
    m_completion = std::move(completion);
    m_fieldControllers->beginEditing();
    m_view->setPresenter(m_presenter.get());
    // The flags are passed on because setParent with a parent alone would turn the dialog into a
    // plain child widget. Reparenting also hides a widget, so it comes before open.
    if (window && parentWidget() != window)
        setParent(window, windowFlags() | Qt::Sheet);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    // Needs the new parent, whose window sets the limits, and runs before open so that the sheet
    // appears at its size.
    fitToEditor();
    // Returns at once without an event loop of its own; the outcome arrives through the
    // completion.
    open();
    m_view->selectFirstField(existing);
    return true;
}

void ORVTransactionEditorSheet::fitToEditor()
{
    // Never narrower than the editor asks; as tall as its rows up to most of the window.
    const QSize wanted = m_view->sizeHint();
    // The scroll area resizes the view to its viewport but not below its minimum, so a sheet
    // shorter than the rows scrolls instead of squashing them.
    m_view->setMinimumHeight(wanted.height());
    const QWidget* window = parentWidget() ? parentWidget()->window() : nullptr;
    // In a window 1000 wide and 700 high the limit is 560: rows of 400 give a sheet 400 high, rows
    // of 900 give 560 and scroll. The width is 900, the smaller of 960 and 900, unless
    // minimumEditorWidth is larger. Without a window the size hint decides.
    const int maxHeight = window ? std::max(200, window->height() * 4 / 5) : wanted.height();
    const int width =
        std::max(int(ORVTransactionEditorView::minimumEditorWidth), window ? std::min(window->width() - 40, 900) : wanted.width());
    resize(width, std::min(wanted.height(), maxHeight));
}

void ORVTransactionEditorSheet::endEditing()
{
    m_completion = nullptr;
    m_payeeCompletion->endEditing();
    m_presenter->endEditing();
    m_fieldControllers->endEditing();
    m_view->setPresenter(m_presenter.get());
    // Accepted is the result after a cancel too, so the dialog's result code does not tell whether
    // the edit was saved; the completion does.
    if (isVisible())
        QDialog::done(QDialog::Accepted);
}

// Has to come before endEditing, after which there is no open edit and the call does nothing.
void ORVTransactionEditorSheet::attachmentsSaved(bool saved)
{
    if (isEditing())
        m_presenter->attachmentEditor().finishCommit(saved);
}

bool ORVTransactionEditorSheet::isEditing() const
{
    return m_presenter->isEditing();
}

std::shared_ptr<ORVCAccountingTransactionEditor> ORVTransactionEditorSheet::transactionEditor() const
{
    return m_presenter->transactionEditor();
}

void ORVTransactionEditorSheet::reject()
{
    // Escape outside the fields, or the window closing the sheet: the edit is abandoned; the
    // sheet closes once the opener has ended it.
    if (isEditing())
        m_view->discardEditing();
    else
        QDialog::reject();
}

void ORVTransactionEditorSheet::finish(bool commit)
{
    // The completion is empty before the first edit and after endEditing, so late signals are
    // ignored; m_finishing stops a nested call.
    if (m_finishing || !m_completion)
        return;
    m_finishing = true;
    // A copy, since the completion may call endEditing, which clears the member while the function
    // is still running.
    const Completion completion = m_completion;
    completion(commit);
    m_finishing = false;
}
