/*
 * Keeps a completion list and the delegate in step with the text of one payee field. Typing and
 * picking a name from the list both end in textEdited, which refills the model, shows or hides the
 * popup and then reports the payee. The navigation keys arrive through the event filter and open
 * the list by openCompletions, which reports no payee.
 */
#include "OnlineBanking/Controllers/ORVPaymentPayeeEditorController.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

ORVPaymentPayeeEditorController::ORVPaymentPayeeEditorController(QObject* parent) : QObject(parent)
{
    m_model = new QStringListModel(this);
    m_completer = new QCompleter(m_model, this);
    // The list is this controller's own filtering of the whole text.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
}

ORVPaymentPayeeEditorController::~ORVPaymentPayeeEditorController()
{
    if (m_field)
        m_field->removeEventFilter(this);
}

void ORVPaymentPayeeEditorController::setPayeeTextField(QLineEdit* field)
{
    if (field == m_field)
        return;
    if (m_field) {
        m_field->removeEventFilter(this);
        disconnect(m_field, nullptr, this, nullptr);
        m_field->setCompleter(nullptr);
    }
    m_field = field;
    if (!m_field)
        return;
    m_field->installEventFilter(this);
    // The completer is not set on the line edit itself, so writing a chosen name into the field is
    // left to the handler below.
    m_completer->setWidget(m_field);
    connect(m_field, &QLineEdit::textEdited, this, &ORVPaymentPayeeEditorController::textEdited);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), m_field, [this](const QString& name) {
        if (!m_field)
            return;
        m_field->setText(name);
        // QLineEdit::setText does not emit textEdited, so a choice from the list has to be passed
        // on by hand.
        textEdited(name);
    });
}

void ORVPaymentPayeeEditorController::textEdited(const QString& text)
{
    m_model->setStringList(payeeNamesForPartialWord(text));
    if (m_field && m_field->hasFocus() && !text.isEmpty() && m_model->rowCount() > 0)
        m_completer->complete();
    else
        m_completer->popup()->hide();
    // The payee goes out before the text change, so a delegate handling the change already knows
    // the payee.
    if (m_delegate && m_field) {
        const auto payee = payeeForName(text);
        m_delegate->editorDidSelectObject(this, ORVPaymentPayeeInfo::payeeAsVariant(payee), m_field);
        m_delegate->controlTextDidChange(m_field);
    }
}

void ORVPaymentPayeeEditorController::openCompletions()
{
    if (!m_field)
        return;
    if (m_delegate && !m_delegate->editorShouldBeginEditing(this, m_field))
        return;
    m_field->selectAll();
    m_model->setStringList(payeeNamesForPartialWord(m_field->text()));
    m_completer->complete();
}

bool ORVPaymentPayeeEditorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    const ORVTextEditingCommand command = orvTextEditingCommandForKey(*key);
    switch (command) {
    case ORVTextEditingCommand::MoveUp:
    case ORVTextEditingCommand::MoveDown:
    case ORVTextEditingCommand::MoveToBeginningOfDocument:
    case ORVTextEditingCommand::MoveToEndOfDocument:
        // With the list already open the key is passed on, so the text is not selected and the
        // list not filled again.
        if (m_completer->popup()->isVisible())
            return false;
        openCompletions();
        // The key is consumed even when the delegate refused the list.
        return true;
    case ORVTextEditingCommand::None:
        return false;
    default:
        return m_delegate && m_delegate->controlDoCommand(m_field, command);
    }
}
