/*
 * Gives each category cell a line edit with a controller as its child, and on commit finds that
 * child again to turn the typed name into an account. The presenter takes the account first and
 * the table's cell is rewritten only when that succeeds, so a refused name changes neither.
 */
#include "Schedules/Views/ORVBudgetPlanLineItemTemplateCellView.h"

#include "Schedules/Presenters/ORVScheduleSetPresenter.h"

#include "Settings/Public/ORVCategoryEditorController.h"

#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QLineEdit>

ORVBudgetPlanLineItemTemplateCellView::ORVBudgetPlanLineItemTemplateCellView(ORVScheduleSetPresenter& model, QObject* parent)
    : QStyledItemDelegate(parent), m_model(model)
{
}

QWidget* ORVBudgetPlanLineItemTemplateCellView::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("lineCategory"));
    // One controller per cell editor, gone with it.
    auto* controller = new ORVCategoryEditorController(field);
    controller->setObjectName(QStringLiteral("lineCategoryController"));
    controller->setAccountingContext(m_model.accountingContext());
    controller->setCategoryTextField(field);
    return field;
}

void ORVBudgetPlanLineItemTemplateCellView::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (auto* field = qobject_cast<QLineEdit*>(editor))
        field->setText(index.data(Qt::EditRole).toString());
}

void ORVBudgetPlanLineItemTemplateCellView::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    auto* field = qobject_cast<QLineEdit*>(editor);
    // The controller is reached through its parent, so it must stay a child of the field; without
    // one the commit ends quietly.
    auto* controller = field ? field->findChild<ORVCategoryEditorController*>() : nullptr;
    if (!controller)
        return;
    const auto category = controller->accountForFullName(field->text());
    orv::Error error;
    // The order matters: an unresolved name stops here, before the presenter is asked and before
    // the pointer is dereferenced below.
    if (!category || !m_model.setLineCategory(index.row(), category, &error)) {
        ORVMBeep();
        return;
    }
    model->setData(index, ORVCategoryEditorController::fieldText(*category), Qt::EditRole);
}
