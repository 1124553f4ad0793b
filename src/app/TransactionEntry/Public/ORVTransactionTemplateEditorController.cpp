/*
 * Watches a title field and keeps the selected template in step with its text. Keys and focus
 * changes arrive through the event filter, and text changes through textEdited, didCompleteWord or
 * a queued call after Escape; they meet in textDidChange and textDidEndEditing, which look up a
 * template and report a changed one to the delegate. Two flags carry the state between events:
 * m_editingBegan decides whether the delegate is asked before editing begins or ends, and
 * m_userEdited whether the end of editing looks up the text again. Matching itself is left to the
 * completion object.
 */
#include "TransactionEntry/Public/ORVTransactionTemplateEditorController.h"

#include "TransactionEntry/Presenters/ORVTransactionTemplateCompletion.h"

#include "Accounting/Templates/Model/ORVCAccountingTransactionTemplate.h"
#include "MacOSSupport/Support/ORVMSystemBeep.h"
#include "platform/KeyValueCoding.h"

#include <QFocusEvent>
#include <QKeyEvent>

ORVTransactionTemplateEditorController::ORVTransactionTemplateEditorController(QObject* parent)
    : QObject(parent), m_completion(std::make_unique<ORVTransactionTemplateCompletion>())
{
}

// The field may outlive the controller, so its delegate pointer and event filter are taken back
// first. The destructor is defined here because the completion type is incomplete in the header,
// and unique_ptr needs the full type to delete it.
ORVTransactionTemplateEditorController::~ORVTransactionTemplateEditorController()
{
    releaseField();
}

void ORVTransactionTemplateEditorController::setTemplateTextField(ORVMAutoCompleteTextField* field)
{
    if (field == m_field)
        return;
    // The old field is released before m_field changes, since releaseField works on m_field. The
    // selected template survives the switch, and the new field's text is not touched.
    releaseField();
    m_field = field;
    if (!field)
        return;
    field->delegate = this;
    field->installEventFilter(this);
    // QLineEdit emits textEdited for the user's changes but not for setText, so the title written
    // by setSelectedTransactionTemplate does not come back as typing.
    m_editedConnection = connect(field, &QLineEdit::textEdited, this, [this] { textDidChange(); });
}

void ORVTransactionTemplateEditorController::releaseField()
{
    // The pointer is null if the field was destroyed first; then just the connection and the flags
    // are left to reset. The delegate is cleared only while it is still this controller, so one
    // set by somebody else since then stays.
    if (m_field) {
        if (m_field->delegate == static_cast<ORVMAutoCompleteDelegate*>(this))
            m_field->delegate = nullptr;
        m_field->removeEventFilter(this);
    }
    disconnect(m_editedConnection);
    m_field = nullptr;
    m_userEdited = false;
    m_editingBegan = false;
}

void ORVTransactionTemplateEditorController::setAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context)
{
    m_completion->setAccountingContext(context);
}

std::shared_ptr<ORVCAccountingContext> ORVTransactionTemplateEditorController::accountingContext() const
{
    return m_completion->accountingContext();
}

// Like the other settings passed to the completion object, this leaves the selected template
// alone; the next lookup is the first to use the new list.
void ORVTransactionTemplateEditorController::setIgnoredAccounts(const QStringList& accountIDs)
{
    m_completion->setIgnoredAccounts(accountIDs);
}

QStringList ORVTransactionTemplateEditorController::ignoredAccounts() const
{
    return m_completion->ignoredAccounts();
}

void ORVTransactionTemplateEditorController::setIgnoreScheduledTransactionTemplates(bool ignore)
{
    m_completion->setIgnoreScheduledTransactionTemplates(ignore);
}

bool ORVTransactionTemplateEditorController::ignoreScheduledTransactionTemplates() const
{
    return m_completion->ignoreScheduledTransactionTemplates();
}

void ORVTransactionTemplateEditorController::setClock(std::function<orv::Date()> clock)
{
    m_completion->setClock(std::move(clock));
}

QList<ORVTransactionTemplateEditorController::TemplateRef> ORVTransactionTemplateEditorController::orderedTransactionTemplates()
{
    return m_completion->orderedTransactionTemplates();
}

ORVTransactionTemplateEditorController::TemplateRef
ORVTransactionTemplateEditorController::transactionTemplateForTitle(const QString& title, bool partialMatch)
{
    return m_completion->transactionTemplateForTitle(title, partialMatch);
}

QStringList ORVTransactionTemplateEditorController::transactionTemplateTitlesForPartialString(const QString& partial)
{
    return m_completion->transactionTemplateTitlesForPartialString(partial);
}

void ORVTransactionTemplateEditorController::setSelectedTransactionTemplate(const TemplateRef& transactionTemplate)
{
    // Selecting the same template again leaves the text as it is, even if the user has changed it
    // meanwhile.
    if (transactionTemplate == m_selected)
        return;
    m_selected = transactionTemplate;
    if (!m_fieldCurrentlyEditing && m_field)
        m_field->setText(transactionTemplate ? transactionTemplate->title() : QString());
}

void ORVTransactionTemplateEditorController::internallySetSelectedTransactionTemplate(const TemplateRef& transactionTemplate)
{
    if (transactionTemplate == m_selected)
        return;
    // The flag stays set during the delegate's callback too. If the delegate calls
    // setSelectedTransactionTemplate from there, the template is stored but the text under the
    // user's cursor is not replaced.
    m_fieldCurrentlyEditing = true;
    setSelectedTransactionTemplate(transactionTemplate);
    if (m_delegate)
        m_delegate->editorDidSelectObject(this, orv::variantFromObject(transactionTemplate), m_field);
    m_fieldCurrentlyEditing = false;
}

// MARK: The field

QStringList ORVTransactionTemplateEditorController::completions(ORVMAutoCompleteTextField* field, const QString& partial,
                                                                qsizetype* selectedIndex)
{
    const QStringList titles = transactionTemplateTitlesForPartialString(partial);
    // With the titles Bakery and Cinema and an empty partial word, a field holding Cinema
    // preselects index 1, while a field holding Cin finds no equal title and preselects nothing.
    // An empty list leaves the caller's index untouched.
    if (selectedIndex && !titles.isEmpty()) {
        // Typed letters preselect the first title; the whole list preselects the field's text.
        const qsizetype index = partial.isEmpty() ? titles.indexOf(field->text()) : 0;
        *selectedIndex = index >= 0 ? index : ORVMAutoComplete::noPreselection;
    }
    return titles;
}

void ORVTransactionTemplateEditorController::didCompleteWord(ORVMAutoCompleteTextField*, const QString&, qsizetype,
                                                             ORVMAutoComplete::Movement, bool)
{
    // A completion put into the field is a change of its text, as typing is.
    textDidChange();
}

// Returning true swallows the event and false lets the field handle it as well. Focus events are
// always passed on, because the field needs them for its own state.
bool ORVTransactionTemplateEditorController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_field)
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress)
        return keyPressed(static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Another window or a menu taking the focus for a while ends nothing.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (m_editingBegan && m_delegate && !m_delegate->editorShouldEndEditing(this, m_field)) {
            // Qt cannot refuse a focus change: the field takes the focus back on the next turn.
            QPointer<ORVMAutoCompleteTextField> field = m_field;
            // The call is queued because the focus change is still under way. The guarded pointer
            // covers a field deleted before the call runs, and the flags stay set, so the delegate
            // is asked again at the next attempt to leave.
            QMetaObject::invokeMethod(
                this,
                [field] {
                    if (field)
                        field->setFocus(Qt::OtherFocusReason);
                },
                Qt::QueuedConnection);
            return false;
        }
        textDidEndEditing();
    }
    return false;
}

namespace {
bool ORVTransactionTemplateEditorControllerChangesText(const QKeyEvent& event)
{
    // These two keys come first because their text is not printable and because they also delete
    // when combined with a modifier, as Ctrl+Backspace does.
    if (event.key() == Qt::Key_Backspace || event.key() == Qt::Key_Delete)
        return true;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    return !event.text().isEmpty() && event.text().at(0).isPrint();
}
} // namespace

bool ORVTransactionTemplateEditorController::keyPressed(QKeyEvent* event)
{
    // This check must precede the commands below: otherwise Up and Down would open the list again
    // and Return would end editing instead of reaching the list.
    if (m_field->isCompletionListVisible()) {
        // Escape puts the typed text back in place of the completion: once the field has done
        // so, that text is a change like any other.
        if (event->key() == Qt::Key_Escape)
            QMetaObject::invokeMethod(
                this, [this] { textDidChange(); }, Qt::QueuedConnection);
        return false; // the open list's keys
    }
    const ORVTextEditingCommand command = orvTextEditingCommandForKey(*event);
    switch (command) {
    case ORVTextEditingCommand::MoveUp:
    case ORVTextEditingCommand::MoveDown:
    case ORVTextEditingCommand::MoveToBeginningOfDocument:
    case ORVTextEditingCommand::MoveToEndOfDocument:
        if (!m_delegate || m_delegate->editorShouldBeginEditing(this, m_field)) {
            // With all the text selected the partial word is empty: the list shows every title.
            m_field->selectAll();
            m_field->complete();
            return true;
        }
        // Reached only when a delegate exists and has refused, so the pointer needs no check here.
        return m_delegate->controlDoCommand(m_field, command);
    case ORVTextEditingCommand::InsertNewline:
    case ORVTextEditingCommand::InsertTab:
    case ORVTextEditingCommand::InsertBacktab:
        // A refusal swallows the key, so Tab does not move the focus and the edit stays open.
        if (m_editingBegan && m_delegate && !m_delegate->editorShouldEndEditing(this, m_field)) {
            ORVMBeep();
            return true;
        }
        if (m_delegate && m_delegate->controlDoCommand(m_field, command))
            return true;
        if (command == ORVTextEditingCommand::InsertNewline)
            textDidEndEditing(); // Return ends editing; the field keeps the focus
        // Tab and Backtab go on to the field; when they move the focus, the FocusOut event asks
        // the delegate once more and ends the editing.
        return false;
    case ORVTextEditingCommand::Cancel:
        return m_delegate && m_delegate->controlDoCommand(m_field, command);
    case ORVTextEditingCommand::None:
        break;
    }
    // Only the first changing key asks for permission: of the letters a, b and c typed in a row,
    // just the a does. Swallowing a refused key here keeps the text from changing at all.
    if (!m_editingBegan && ORVTransactionTemplateEditorControllerChangesText(*event)) {
        if (m_delegate && !m_delegate->editorShouldBeginEditing(this, m_field))
            return true; // the field stays as it is
        m_editingBegan = true;
    }
    return false;
}

void ORVTransactionTemplateEditorController::textDidChange()
{
    // The call queued after Escape may arrive when the field has already been released.
    if (!m_field)
        return;
    m_userEdited = true;
    // Set here as well, since a completion or a paste changes the text without passing the key
    // check in keyPressed.
    m_editingBegan = true;
    internallySetSelectedTransactionTemplate(transactionTemplateForTitle(m_field->text(), true));
}

void ORVTransactionTemplateEditorController::textDidEndEditing()
{
    m_editingBegan = false;
    // Text the user did not edit is not looked up, so a template set from outside is kept when the
    // focus merely passes through the field.
    if (!m_userEdited || !m_field)
        return;
    m_userEdited = false;
    // While typing, Bak may stand for a template titled Bakery. Once editing ends, a full match is
    // required, so without a template titled Bak the selection becomes empty and the delegate is
    // told.
    internallySetSelectedTransactionTemplate(transactionTemplateForTitle(m_field->text(), false));
}
