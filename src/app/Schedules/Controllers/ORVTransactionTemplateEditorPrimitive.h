#pragma once
// The row of the template table that edits a template in place: a layout primitive hosting the
// one template editor view, reused for every edit (only its template editor changes). It is as
// wide as the row and as tall as the view asks, never taller than it is offered; a change of the
// view's frame marks it for measuring. It attaches the category fields' completion to the view's
// fields, in the edit's context.
#include "Schedules/Presenters/ORVTransactionTemplateEditorPresenter.h"

#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>

class ORVCategoryEditorController;
class QLineEdit;
class ORVTransactionTemplateEditorView;

class ORVTransactionTemplateEditorPrimitive : public ORVMLayoutPlaceholderPrimitive {
public:
    static constexpr double baseline = 26;

    ORVTransactionTemplateEditorPrimitive();
    ~ORVTransactionTemplateEditorPrimitive() override;
    QString className() const override { return QStringLiteral("ORVTransactionTemplateEditorPrimitive"); }

    ORVTransactionTemplateEditorView* editorView() const { return m_view; }
    ORVTransactionTemplateEditorPresenter* presenter() const { return m_presenter.get(); }
    // Shows the template editor (none clears the rows); the category fields complete in its context.
    void setTransactionTemplateEditor(const ORVTransactionTemplateEditorPresenter::EditorRef& editor);
    // Told when the editor's height changed (the table measures the row again).
    void setResizeHandler(std::function<void()> handler) { m_resizeHandler = std::move(handler); }
    // The category completions made for the fields (for tests).
    QList<ORVCategoryEditorController*> categoryControllers() const;

    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constrainingContentSize) override;

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<ORVTransactionTemplateEditorPrimitive>(); }

private:
    void editorViewFrameDidChange();
    std::function<void()> attachCategoryController(QLineEdit* field, const ORVTransactionTemplateSplitRowRef& row);

    std::unique_ptr<ORVTransactionTemplateEditorPresenter> m_presenter;
    ORVTransactionTemplateEditorView* m_view = nullptr; // owned by the placeholder
    QList<QPointer<ORVCategoryEditorController>> m_categoryControllers;
    std::function<void()> m_resizeHandler;
};
