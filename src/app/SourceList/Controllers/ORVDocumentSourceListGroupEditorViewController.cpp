#include "SourceList/Controllers/ORVDocumentSourceListGroupEditorViewController.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

ORVDocumentSourceListGroupEditorViewController::ORVDocumentSourceListGroupEditorViewController(
    const QString& groupID, const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent)
    : ORVViewController(parent), m_editing(groupID, context)
{
    setObjectName(QStringLiteral("ORVDocumentSourceListGroupEditorView"));
}

QWidget* ORVDocumentSourceListGroupEditorViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(QStringLiteral("ORVDocumentSourceListGroupEditorView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_nameField = new QLineEdit(view);
    m_nameField->setObjectName(QStringLiteral("group-name"));
    m_nameField->setText(m_editing.name());
    m_nameField->setMinimumWidth(220);
    m_nameField->setEnabled(m_editing.accountingGroup() != nullptr);
    form->addRow(tr("Name:"), m_nameField);
    column->addLayout(form);
    m_errorLabel = new QLabel(view);
    m_errorLabel->setObjectName(QStringLiteral("group-error"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setForegroundRole(QPalette::BrightText);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    // Only what the user types counts as an edit; the field writes the group when its editing ends.
    connect(m_nameField, &QLineEdit::textEdited, this, [this] { setEdited(true); });
    connect(m_nameField, &QLineEdit::editingFinished, this, [this] { (void)commitEditing(); });
    // Sized to its field, not to a default window; an error makes room for itself when it shows.
    view->resize(std::max(300, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

void ORVDocumentSourceListGroupEditorViewController::setEdited(bool edited)
{
    if (m_edited == edited)
        return;
    m_edited = edited;
    if (m_popoverViewController)
        m_popoverViewController->setShowButtons(edited);
}

bool ORVDocumentSourceListGroupEditorViewController::commitEditing()
{
    if (!m_nameField || !m_edited)
        return true;
    orv::Error error;
    if (m_editing.setName(m_nameField->text(), &error))
        return true;
    showError(error.localizedDescription().isEmpty() ? tr("The group could not be renamed.") : error.localizedDescription());
    return false;
}

void ORVDocumentSourceListGroupEditorViewController::showError(const QString& text)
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
    content->resize(content->width(), needed);
    if (m_popoverViewController && m_popoverViewController->isViewLoaded()) {
        QWidget* container = m_popoverViewController->view();
        container->resize(container->width(), container->height() + grow);
        m_popoverViewController->updateViewLayoutAnimated(false);
    }
}

QString ORVDocumentSourceListGroupEditorViewController::errorText() const
{
    return m_errorLabel && !m_errorLabel->isHidden() ? m_errorLabel->text() : QString();
}

void ORVDocumentSourceListGroupEditorViewController::popoverViewControllerWillShow(ORVMPopoverViewController* controller)
{
    m_popoverViewController = controller;
    controller->setRightButtonTitle(tr("Save"));
    controller->setLeftButtonTitle(tr("Cancel"));
}

void ORVDocumentSourceListGroupEditorViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    m_popoverViewController = nullptr;
}

bool ORVDocumentSourceListGroupEditorViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button != ORVMPopoverViewControllerButtonRight)
        return true;
    if (!commitEditing())
        return false;
    const orv::Error error = m_editing.commit(ORVDocumentAccess(document()));
    if (error.isNull())
        return true;
    showError(tr("The group could not be saved: %1").arg(error.localizedDescription()));
    return false;
}
