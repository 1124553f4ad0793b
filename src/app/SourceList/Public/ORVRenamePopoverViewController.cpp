/*
 * Runs a one-field name editor inside a popover. loadView builds the field and a hidden error
 * label, and the first typed change sets the edited flag, which brings up the popover's buttons.
 * The right button hands the text to takeName through commitEditing and then calls writeName; a
 * failure in either step goes to showError and keeps the popover open. The popover pointer is set
 * only between the will-show and will-close calls, so other methods test it before use.
 */
#include "SourceList/Public/ORVRenamePopoverViewController.h"

#include <QColor>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

ORVRenamePopoverViewController::ORVRenamePopoverViewController(Texts texts, bool takesNameWhenEditingEnds, QObject* parent)
    : ORVViewController(parent), m_texts(std::move(texts)), m_takesNameWhenEditingEnds(takesNameWhenEditingEnds)
{
    setObjectName(m_texts.viewName);
}

QWidget* ORVRenamePopoverViewController::loadView()
{
    auto* view = new QWidget;
    view->setObjectName(m_texts.viewName);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
    m_nameField = new QLineEdit(view);
    m_nameField->setObjectName(m_texts.fieldName);
    m_nameField->setText(currentName());
    m_nameField->setMinimumWidth(220);
    m_nameField->setMinimumHeight(m_nameField->sizeHint().height());
    m_nameField->setEnabled(canRename());
    form->addRow(tr("Name:"), m_nameField);
    column->addLayout(form);
    m_errorLabel = new QLabel(view);
    m_errorLabel->setObjectName(m_texts.errorName);
    m_errorLabel->setWordWrap(true);
    QPalette warning = m_errorLabel->palette();
    warning.setColor(QPalette::WindowText, QColor(0xb4, 0x23, 0x18));
    m_errorLabel->setPalette(warning);
    // Hidden before the view is measured below, so the label adds nothing to the first height.
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    // Only what the user types counts as an edit.
    connect(m_nameField, &QLineEdit::textEdited, this, [this] { setEdited(true); });
    // editingFinished comes on Return and on loss of focus. The result can be dropped because
    // commitEditing has already shown the reason, and an untouched field takes nothing.
    if (m_takesNameWhenEditingEnds)
        connect(m_nameField, &QLineEdit::editingFinished, this, [this] { (void)commitEditing(); });
    // Sized to its field, not to a default window; an error makes room for itself when it shows.
    view->setMinimumHeight(view->sizeHint().height());
    // A size hint 280 wide gives 300; one 340 wide stays 340.
    view->resize(std::max(300, view->sizeHint().width()), view->sizeHint().height());
    return view;
}

void ORVRenamePopoverViewController::setEdited(bool edited)
{
    // Without this return, each keystroke would set the popover's buttons again.
    if (m_edited == edited)
        return;
    m_edited = edited;
    if (m_popoverViewController)
        m_popoverViewController->setShowButtons(edited);
}

bool ORVRenamePopoverViewController::commitEditing()
{
    // An untouched field counts as success, so Save then goes on to writeName without calling
    // takeName. The edited flag stays set after a commit, so a later commit passes the text to
    // takeName again.
    if (!m_nameField || !m_edited)
        return true;
    orv::Error refused;
    if (takeName(m_nameField->text(), &refused))
        return true;
    showError(refused.localizedDescription().isEmpty() ? m_texts.renameRefused : refused.localizedDescription());
    return false;
}

void ORVRenamePopoverViewController::showError(const QString& text)
{
    if (!m_errorLabel)
        return;
    m_errorLabel->setText(text);
    m_errorLabel->show();
    QWidget* content = view();
    QLayout* column = content->layout();
    // The label wraps, so the height depends on the width; the plain size hint serves only when
    // the layout has no such dependency. With 84 needed and a height of 60, the editor and the
    // popover's container both grow by 24.
    const int needed = column && column->hasHeightForWidth() ? column->totalHeightForWidth(content->width()) : content->sizeHint().height();
    const int grow = needed - content->height();
    if (grow <= 0)
        return;
    // The minimum rises as well, so that a layout around the editor does not squeeze it back.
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

QString ORVRenamePopoverViewController::errorText() const
{
    // Tests the label's own hidden flag, not whether it is on screen, so the text is reported even
    // while the popover is not visible.
    return m_errorLabel && !m_errorLabel->isHidden() ? m_errorLabel->text() : QString();
}

void ORVRenamePopoverViewController::popoverViewControllerWillShow(ORVMPopoverViewController* controller)
{
    m_popoverViewController = controller;
    controller->setRightButtonTitle(tr("Save"));
    controller->setLeftButtonTitle(tr("Cancel"));
}

void ORVRenamePopoverViewController::popoverViewControllerWillClose(ORVMPopoverViewController*)
{
    m_popoverViewController = nullptr;
}

bool ORVRenamePopoverViewController::popoverViewControllerHandleActionForButton(ORVMPopoverViewController*, qint64 button)
{
    if (button != ORVMPopoverViewControllerButtonRight)
        return true;
    // Ends the field's editing first: the name is what the field shows now.
    if (m_nameField && m_nameField->hasFocus())
        view()->setFocus();
    if (!commitEditing())
        return false;
    // The name has been taken by now. If writing fails, it stays taken and only the popover's
    // closing is held back.
    const orv::Error error = writeName();
    if (error.isNull())
        return true;
    showError(m_texts.saveFailed.arg(error.localizedDescription()));
    return false;
}
