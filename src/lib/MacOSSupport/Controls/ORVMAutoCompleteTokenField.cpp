#include "MacOSSupport/Controls/ORVMAutoCompleteTokenField.h"

#include <QAction>
#include <QKeyEvent>
#include <QPointer>

ORVMAutoCompleteTokenField::ORVMAutoCompleteTokenField(QWidget* parent) : ORVMTokenField(parent)
{
    m_chevron = new QAction(ORVMAutoComplete::chevronIcon(palette().color(QPalette::Text)), tr("Show Completions"), this);
    connect(m_chevron, &QAction::triggered, this, &ORVMAutoCompleteTokenField::toggleCompletion);
    m_button = new ORVMAutoCompleteChevronButton(this);
    m_button->setDefaultAction(m_chevron);
    // The keyboard opens the list from the field itself (Alt+Down), so the button is no Tab stop.
    m_button->setProperty("orvOutOfTabOrderByDesign", true);
    m_button->hide(); // only while the field is edited
    // The strip kept for the button is the field's own background, not its parent's.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    // The text never runs under the button.
    setViewportMargins(0, 0, m_button->sizeHint().width(), 0);
    placeButton();
}

ORVMAutoCompleteTokenField::~ORVMAutoCompleteTokenField() = default;

void ORVMAutoCompleteTokenField::toggleCompletion()
{
    if (isCompletionListVisible()) {
        closeCompletionList();
        return;
    }
    QPointer<ORVMAutoCompleteTokenField> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->performAutoComplete();
        },
        Qt::QueuedConnection);
}

void ORVMAutoCompleteTokenField::keyPressEvent(QKeyEvent* event)
{
    // Alt+Down shows every completion, as the chevron does (and as a pop-up's list opens).
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier && !isCompletionListVisible()) {
        toggleCompletion();
        event->accept();
        return;
    }
    ORVMTokenField::keyPressEvent(event);
}

void ORVMAutoCompleteTokenField::performAutoComplete()
{
    m_button->setBordered(false);
    m_button->setShowsBorderOnlyWhileMouseInside(false);
    m_chevron->setEnabled(false);
    selectUntokenizedText();
    complete();
    m_button->setBordered(true);
    m_button->setShowsBorderOnlyWhileMouseInside(true);
    QPointer<ORVMAutoCompleteTokenField> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->m_chevron->setEnabled(true);
        },
        Qt::QueuedConnection);
}

void ORVMAutoCompleteTokenField::editingBegan()
{
    ORVMTokenField::editingBegan();
    placeButton();
    m_button->show();
}

void ORVMAutoCompleteTokenField::editingEnded()
{
    m_button->hide();
    m_button->setDown(false);
    ORVMTokenField::editingEnded();
}

void ORVMAutoCompleteTokenField::resizeEvent(QResizeEvent* event)
{
    ORVMTokenField::resizeEvent(event);
    placeButton();
}

void ORVMAutoCompleteTokenField::placeButton()
{
    const QSize size = m_button->sizeHint();
    const QRect inside = contentsRect();
    m_button->setGeometry(inside.right() - size.width() + 1, inside.top() + (inside.height() - size.height()) / 2, size.width(),
                          size.height());
}
