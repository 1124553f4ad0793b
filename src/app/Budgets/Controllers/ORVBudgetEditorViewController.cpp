#include "Budgets/Controllers/ORVBudgetEditorViewController.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include <QColor>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

ORVBudgetEditorViewController::ORVBudgetEditorViewController(const QString& budgetID, const std::shared_ptr<ORVCAccountingContext>& context,
                                                             QObject* parent)
    : ORVViewController(parent), m_editing(budgetID, context)
{
    setObjectName(QStringLiteral("ORVBudgetEditorView"));
}

QWidget* ORVBudgetEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVBudgetEditorView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_nameField = new QLineEdit(view);
    m_nameField->setObjectName(QStringLiteral("budget-name"));
    m_nameField->setText(m_editing.name());
    m_nameField->setMinimumWidth(220);
    m_nameField->setMinimumHeight(m_nameField->sizeHint().height());
    m_nameField->setEnabled(m_editing.budget() != nullptr);
    form->addRow(tr("Name:"), m_nameField);
    column->addLayout(form);
    m_errorLabel = new QLabel(view);
    m_errorLabel->setObjectName(QStringLiteral("budget-error"));
    m_errorLabel->setWordWrap(true);
    QPalette warning = m_errorLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb4, 0x23, 0x18));
    m_errorLabel->setPalette(warning);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    // Only what the user types counts as an edit; the name is taken when Save is pressed.
    connect(m_nameField, &QLineEdit::textEdited, this, [this] { setEdited(true); });
    view->setMinimumHeight(view->sizeHint().height());
    view->resize(std::max(300, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

void ORVBudgetEditorViewController::setEdited(bool edited)
{
    if (m_edited == edited)
        return;
    m_edited = edited;
    if (m_popoverViewController)
        m_popoverViewController->setShowButtons(edited);
}

void ORVBudgetEditorViewController::showError(const QString& text)
{
    if (!m_errorLabel)
        return;
    m_errorLabel->setText(text);
    m_errorLabel->show();
    QWidget* content = view();
    QLayout* column = content->layout();
    const int needed = column && column->hasHeightForWidth() ? column->totalHeightForWidth(content->width()) : content->sizeHint().height();
    const int grow = needed - content->height();
    if (grow <= 0)
        return;
    content->setMinimumHeight(needed);
    content->resize(content->width(), needed);
    if (column)
        column->activate();
    if (m_popoverViewController && m_popoverViewController->isViewLoaded()) {
        QWidget* container = m_popoverViewController->view();
        container->resize(container->width(), container->height() + grow);
        m_popoverViewController->updateViewLayoutAnimated(false);
    }
}

QString ORVBudgetEditorViewController::errorText() const
{
    return m_errorLabel && !m_errorLabel->isHidden() ? m_errorLabel->text() : QString();
}

void ORVBudgetEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* controller)
{
    m_popoverViewController = controller;
    // Used as they stand.
    controller->setRightButtonTitle(QStringLiteral("Save"));
    controller->setLeftButtonTitle(QStringLiteral("Cancel"));
}

void ORVBudgetEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    m_popoverViewController = nullptr;
}

bool ORVBudgetEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button != ORVMPopoverViewControllerButtonRight)
        return true;
    // Ends the field's editing first: the name is what the field shows now.
    if (m_nameField && m_nameField->hasFocus())
        view()->setFocus();
    if (m_nameField && m_edited) {
        orv::Error refused;
        if (!m_editing.setName(m_nameField->text(), &refused)) {
            showError(refused.localizedDescription().isEmpty() ? tr("The budget could not be renamed.") : refused.localizedDescription());
            return false;
        }
    }
    const orv::Error error = m_editing.commit(ORVDocumentAccess(document()));
    if (error.isNull())
        return true;
    showError(tr("The budget could not be saved: %1").arg(error.localizedDescription()));
    return false;
}
