#include "Investments/Controllers/ORVSecurityEditorController.h"

#include "Investments/Presenters/ORVSecurityEditorMatches.h"

#include "platform/KeyValueCoding.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>

ORVSecurityEditorController::ORVSecurityEditorController(QObject* parent) : QObject(parent), m_model(new QStringListModel(this))
{
    m_completer = new QCompleter(m_model, this);
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setCaseSensitivity(Qt::CaseInsensitive);
    connect(m_completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        if (!m_field)
            return;
        m_field->setText(text);
        m_field->setModified(true);
        controlDidSetSelectedSecurity(securityForText(text));
    });
}

ORVSecurityEditorController::~ORVSecurityEditorController()
{
    setSecurityTextField(nullptr);
}

void ORVSecurityEditorController::setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    m_context = context;
}

void ORVSecurityEditorController::setSecurityTextField(QLineEdit* field)
{
    if (field == m_field)
        return;
    if (m_field) {
        disconnect(m_field, nullptr, this, nullptr);
        m_field->removeEventFilter(this);
        m_completer->setWidget(nullptr);
    }
    m_field = field;
    if (!field)
        return;
    field->setText(ORVSecurityEditorMatches::displayNameLong(m_selectedSecurity));
    m_completer->setWidget(field);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, &ORVSecurityEditorController::textEdited);
    connect(field, &QLineEdit::editingFinished, this, &ORVSecurityEditorController::editingEnded);
}

void ORVSecurityEditorController::setSelectedSecurity(const SecurityRef& security)
{
    if (!m_editInProgress && m_field && !m_field->isModified())
        m_field->setText(ORVSecurityEditorMatches::displayNameLong(security));
    m_selectedSecurity = security;
}

QStringList ORVSecurityEditorController::securityNamesForPartialWord(const QString& partialWord) const
{
    return ORVSecurityEditorMatches::namesForPartialWord(m_context.lock(), partialWord);
}

ORVSecurityEditorController::SecurityRef ORVSecurityEditorController::securityForText(const QString& text) const
{
    return ORVSecurityEditorMatches::securityForText(m_context.lock(), text, m_currencyID);
}

void ORVSecurityEditorController::textEdited(const QString& text)
{
    if (!m_field)
        return;
    if (m_delegate && !m_field->isModified() && !m_delegate->editorShouldBeginEditing(this, m_field))
        return;
    m_model->setStringList(securityNamesForPartialWord(text));
    if (!text.isEmpty() && m_model->rowCount() > 0)
        m_completer->complete();
    controlDidSetSelectedSecurity(securityForText(text));
}

void ORVSecurityEditorController::editingEnded()
{
    if (!m_field || !m_field->isModified())
        return;
    if (m_delegate && !m_delegate->editorShouldEndEditing(this, m_field))
        return;
    const auto security = securityForText(m_field->text());
    // Without creation, text that names no security is emptied and reported as none.
    m_field->setText(ORVSecurityEditorMatches::displayNameLong(security));
    controlDidSetSelectedSecurity(security);
}

void ORVSecurityEditorController::controlDidSetSelectedSecurity(const SecurityRef& security)
{
    const bool wasInProgress = m_editInProgress;
    m_editInProgress = true;
    m_selectedSecurity = security;
    if (m_delegate)
        m_delegate->editorDidSelectObject(this, ORVSecurityEditorMatches::securityObject(security), m_field);
    m_editInProgress = wasInProgress;
}

bool ORVSecurityEditorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const ORVTextEditingCommand command = orvTextEditingCommandForKey(*static_cast<QKeyEvent*>(event));
    switch (command) {
    case ORVTextEditingCommand::MoveUp:
    case ORVTextEditingCommand::MoveDown:
    case ORVTextEditingCommand::MoveToBeginningOfDocument:
    case ORVTextEditingCommand::MoveToEndOfDocument:
        // The whole list, when editing may begin; the key is taken either way.
        if (!m_completer->popup()->isVisible()) {
            if (!m_delegate || m_delegate->editorShouldBeginEditing(this, m_field)) {
                m_field->selectAll();
                m_model->setStringList(securityNamesForPartialWord(QString()));
                m_completer->complete();
            }
            return true;
        }
        return false;
    case ORVTextEditingCommand::InsertTab:
    case ORVTextEditingCommand::InsertBacktab:
    case ORVTextEditingCommand::InsertNewline:
        // Leaving the field closes the list first, so that its editing ends as the key moves on.
        if (m_completer->popup()->isVisible())
            m_completer->popup()->hide();
        return QObject::eventFilter(watched, event);
    default:
        return QObject::eventFilter(watched, event);
    }
}
