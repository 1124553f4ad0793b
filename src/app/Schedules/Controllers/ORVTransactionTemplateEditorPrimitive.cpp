/*
 * Ties one presenter and one view together for the life of the object and feeds both whenever
 * another template editor is set. A category choice travels from a field's completion into the
 * presenter and on to the line item views showing that split; the closure returned for each field
 * carries values the other way. Size changes from the view end in setNeedsResizing, and
 * calculateContentSizeMetrics answers with the size.
 */
#include "Schedules/Controllers/ORVTransactionTemplateEditorPrimitive.h"

#include "Schedules/Views/ORVTransactionTemplateEditorView.h"
#include "Schedules/Views/ORVTransactionTemplateLineItemEditorView.h"

#include "Settings/Public/ORVCategoryEditorController.h"

#include <QLineEdit>

#include <algorithm>

ORVTransactionTemplateEditorPrimitive::ORVTransactionTemplateEditorPrimitive()
    : m_presenter(std::make_unique<ORVTransactionTemplateEditorPresenter>())
{
    setIdentifier(QStringLiteral("transaction-template-editor"));
    m_view = new ORVTransactionTemplateEditorView;
    // Set before the presenter, so any field the view makes on receiving it already finds the
    // decorator.
    m_view->setCategoryFieldDecorator(
        [this](QLineEdit* field, const ORVTransactionTemplateSplitRowRef& row) { return attachCategoryController(field, row); });
    m_view->setPresenter(m_presenter.get());
    QObject::connect(m_view, &ORVTransactionTemplateEditorView::resizeRequested, m_view, [this] {
        setNeedsResizing(true);
        if (m_resizeHandler)
            m_resizeHandler();
    });
    QObject::connect(m_view, &ORVTransactionTemplateEditorView::frameDidChange, m_view, [this] { editorViewFrameDidChange(); });
    setView(m_view);
}

ORVTransactionTemplateEditorPrimitive::~ORVTransactionTemplateEditorPrimitive()
{
    // The view may outlive this object in its host until the host lets it go: cut it loose.
    if (m_view) {
        // The connected lambdas capture this but have the view as sender and context, so they
        // would otherwise last as long as the view.
        QObject::disconnect(m_view, nullptr, m_view, nullptr);
        m_view->setCategoryFieldDecorator({});
        m_view->setPresenter(nullptr);
        m_view->setDelegate(nullptr);
    }
    // Completions belong to their fields and can outlive the presenter, to which their handlers
    // hold a plain pointer.
    for (const auto& controller : std::as_const(m_categoryControllers))
        if (controller)
            controller->setDidSelectObject({});
}

void ORVTransactionTemplateEditorPrimitive::setTransactionTemplateEditor(const ORVTransactionTemplateEditorPresenter::EditorRef& editor)
{
    // Setting the same editor again refreshes nothing.
    if (editor == m_presenter->transactionTemplateEditor())
        return;
    m_presenter->setTransactionTemplateEditor(editor);
    const auto context = m_presenter->context();
    // Entries turn null when their field is destroyed; dropping them first lets the loop
    // dereference without a check.
    m_categoryControllers.removeAll(nullptr);
    for (const auto& controller : std::as_const(m_categoryControllers))
        controller->setAccountingContext(context);
    m_view->refreshValues(false);
}

std::function<void()> ORVTransactionTemplateEditorPrimitive::attachCategoryController(QLineEdit* field,
                                                                                      const ORVTransactionTemplateSplitRowRef& row)
{
    // The field is the parent, so the completion is deleted with it.
    auto* completion = new ORVCategoryEditorController(field);
    completion->setObjectName(QStringLiteral("category-completion"));
    completion->setAccountingContext(m_presenter->context());
    completion->setCategoryTextField(field);
    m_categoryControllers.removeAll(nullptr);
    m_categoryControllers.append(completion);
    ORVTransactionTemplateEditorPresenter* presenter = m_presenter.get();
    ORVTransactionTemplateEditorView* view = m_view;
    // A row's field edits its split; the title line's field the first split.
    completion->setDidSelectObject([presenter, view, row](const ORVCategoryEditorController::AccountRef& account) {
        // Resolved at each choice, not when attached: the title field follows whichever split is
        // first by then, and without rows the choice is dropped.
        const auto target = row ? row : (presenter->rows().isEmpty() ? nullptr : presenter->rows().first());
        if (!target)
            return;
        presenter->setAccount(target, account);
        // A choice in the title line thus also shows in the first split's own view.
        for (auto* shown : view->lineItemTemplateEditorViews())
            if (shown->row() == target)
                view->updateLineItemTemplateEditorView(shown);
    });
    const QPointer<ORVCategoryEditorController> alive(completion);
    return [alive, presenter, row] {
        if (!alive)
            return;
        alive->setAccountingContext(presenter->context());
        alive->setSelectedCategory(row ? presenter->account(row) : presenter->firstLineAccount());
    };
}

QList<ORVCategoryEditorController*> ORVTransactionTemplateEditorPrimitive::categoryControllers() const
{
    QList<ORVCategoryEditorController*> made;
    for (const auto& controller : m_categoryControllers)
        if (controller)
            made.append(controller);
    return made;
}

void ORVTransactionTemplateEditorPrimitive::editorViewFrameDidChange()
{
    // A view that already has the frame's size asks for no new measuring.
    if (m_view && frame().size() != QSizeF(m_view->size()))
        setNeedsResizing(true);
}

void ORVTransactionTemplateEditorPrimitive::calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint)
{
    const double fitting = m_view->sizeHint().height();
    // As wide as the row; no taller than offered (an unbounded offer takes the fitting height).
    const double width = constraint.width() > 0 ? constraint.width() : double(m_view->sizeHint().width());
    // With a fitting height of 120, an offer of 80 gives 80, while 200 or 0 gives 120.
    const double height = constraint.height() > 0 ? std::min(constraint.height(), fitting) : fitting;
    metrics.size = QSizeF(width, height);
    metrics.topBaseline = baseline;
    metrics.bottomBaseline = baseline;
    metrics.weightedHorizontalCenter = width / 2;
    metrics.weightedVerticalCenter = height / 2;
}
