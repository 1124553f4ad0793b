#pragma once
// The category cell of the line items table: its editor is a text field completed and resolved by
// a category field controller of its own, in the lines' accounting context. What the text names
// becomes the row's line's account through the model; text that names nothing leaves the line as
// it was and beeps.
#include <QStyledItemDelegate>

class ORVScheduleSetPresenter;

class ORVBudgetPlanLineItemTemplateCellView : public QStyledItemDelegate {
    Q_OBJECT
public:
    ORVBudgetPlanLineItemTemplateCellView(ORVScheduleSetPresenter& model, QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    ORVScheduleSetPresenter& m_model;
};
