/*
 * Keeps a token field and a list of tags in step, acting as the field's delegate for completion,
 * display, adding and keys. Tags from outside enter through setTags and are written to the field;
 * edits in the field go through internallySetTags, which stores them and tells the delegate while
 * a flag blocks writing back. Typed words are resolved to tags when tokens are added and again
 * when editing ends. One field is attached at a time, and releaseField undoes the attachment.
 */
#include "TransactionEntry/Controllers/ORVTagEditorController.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QKeyEvent>
#include <QTextCursor>

namespace {
// Removes every hash, not just a leading one: "#a#b" becomes "ab".
QString ORVTagEditorControllerWithoutHashes(QString text)
{
    return text.remove(QLatin1Char('#'));
}
} // namespace

ORVTagEditorController::ORVTagEditorController(QObject* parent) : QObject(parent) {}

ORVTagEditorController::~ORVTagEditorController()
{
    releaseField();
}

void ORVTagEditorController::setTagTokenField(ORVMTokenField* field)
{
    // Setting the same field again must not connect its signals twice.
    if (field == m_field)
        return;
    releaseField();
    m_field = field;
    if (!field)
        return;
    field->delegate = this;
    m_connections.append(connect(field, &ORVMTokenField::editingFinished, this, [this] { fieldDidEndEditing(); }));
    m_connections.append(connect(field, &QTextEdit::textChanged, this, [this] { fieldTextDidChange(); }));
}

void ORVTagEditorController::releaseField()
{
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    // The delegate is cleared only while it is still this object; another one may have been set on
    // the field meanwhile.
    if (m_field && m_field->delegate == static_cast<ORVMTokenFieldDelegate*>(this))
        m_field->delegate = nullptr;
    m_field = nullptr;
}

void ORVTagEditorController::setTags(const QVariantList& tags)
{
    if (tags == m_currentTags)
        return;
    m_currentTags = tags;
    // During an edit that started in the field, the field already has or is about to get the tags,
    // so writing them back would disturb it.
    if (!m_fieldCurrentlyEditing && m_field)
        m_field->setObjectValue(tags);
}

void ORVTagEditorController::internallySetTags(const QVariantList& tags, QWidget* control)
{
    // Raised before setTags so that the list is stored without touching the field. It stays up
    // through the delegate call, so a delegate that answers with setTags does not rewrite the
    // field either.
    m_fieldCurrentlyEditing = true;
    setTags(tags);
    if (m_delegate)
        m_delegate->editorDidSelectObject(this, tags, control);
    m_fieldCurrentlyEditing = false;
}

// MARK: Tokens

QStringList ORVTagEditorController::completions(ORVMTokenField* field, const QString& substring, qsizetype, qsizetype* selectedIndex)
{
    // The typed text may carry the "#" the tokens show; tag names never do.
    const QString partialName = ORVTagEditorControllerWithoutHashes(substring).trimmed();
    QVariantList candidates = m_tags.tagsForPartialName(partialName);
    const QVariantList present = field->currentTokens();
    // Tags already in the field are not offered again.
    candidates.removeIf([&present](const QVariant& tag) { return present.contains(tag); });
    if (selectedIndex && !candidates.isEmpty()) {
        if (partialName.isEmpty()) {
            *selectedIndex = 0;
        } else {
            // The best match is preselected only if it is still on offer. If "fo" matches Food and
            // Fortune and Food is already a token, only Fortune is listed and nothing is
            // preselected.
            const QVariantList matching = m_tags.tagsForPartialName(partialName);
            const qsizetype index = matching.isEmpty() ? -1 : candidates.indexOf(matching.first());
            *selectedIndex = index >= 0 ? index : ORVMAutoComplete::noPreselection;
        }
    }
    QStringList names;
    for (const QVariant& tag : std::as_const(candidates))
        names.append(ORVTagCompletion::nameOfTag(tag).value_or(QString()));
    return names;
}

QVariant ORVTagEditorController::representedObjectForEditingString(ORVMTokenField*, const QString& editingString)
{
    // Passing false only looks the name up; shouldAddObjects passes true, where an unknown word
    // may become a tag.
    const QVariant existing = m_tags.tagForName(ORVTagEditorControllerWithoutHashes(editingString), false);
    // A word that is no tag yet stays a word until it is added.
    return existing.isValid() ? existing : QVariant(editingString);
}

QString ORVTagEditorController::displayStringForRepresentedObject(ORVMTokenField*, const QVariant& object)
{
    const auto name = ORVTagCompletion::nameOfTag(object);
    // A tag named Food shows as "#Food"; a word that is no tag shows unchanged.
    return name ? QStringLiteral("#%1").arg(*name) : object.toString();
}

QString ORVTagEditorController::editingStringForRepresentedObject(ORVMTokenField*, const QVariant& object)
{
    return ORVTagCompletion::nameOfTag(object).value_or(object.toString());
}

// Returns the tags the field may add. One word that gives no tag refuses the whole batch, and
// m_currentTags then stays as it was.
QVariantList ORVTagEditorController::shouldAddObjects(ORVMTokenField* field, const QVariantList& objects, qsizetype tokenIndex)
{
    QVariantList working = field->currentTokens();
    QVariantList added;
    // An index outside the list is pulled in: with three tokens, -1 becomes 0 and 9 becomes 3.
    qsizetype index = std::clamp<qsizetype>(tokenIndex, 0, working.size());
    for (const QVariant& object : objects) {
        QVariant tag = object;
        if (!ORVTagCompletion::isTag(tag)) {
            const QString name = ORVTagEditorControllerWithoutHashes(object.toString());
            orv::Error error;
            tag = m_tags.tagForName(name, true, &error);
            if (!tag.isValid()) {
                // "#" alone names nothing and says nothing; a refusal of the model is shown.
                if (!name.trimmed().isEmpty() && !error.domain().isEmpty())
                    showError(error);
                return {};
            }
        }
        if (working.contains(tag))
            continue; // each tag once
        added.append(tag);
        // Advancing the index keeps the given order. Adding B and A at index 1 to the tokens A, C
        // gives A, B, C, and only B is returned.
        working.insert(index++, tag);
    }
    // Passes the complete list, not just the additions; the field itself still shows the old
    // tokens at this point.
    if (!added.isEmpty())
        internallySetTags(working, field);
    return added;
}

void ORVTagEditorController::showError(const orv::Error& error)
{
    const ORVMAlert alert = ORVMAlert::forError(error);
    ORVMSheetPresenter::shared().presentAlert(m_field ? m_field->window() : nullptr, alert, {});
}

// MARK: Keys and editing

bool ORVTagEditorController::handleKeyCommand(ORVMTokenField* field, QKeyEvent* event)
{
    const ORVTextEditingCommand command = orvTextEditingCommandForKey(*event);
    switch (command) {
    case ORVTextEditingCommand::MoveUp:
    case ORVTextEditingCommand::MoveDown:
    case ORVTextEditingCommand::MoveToBeginningOfDocument:
    case ORVTextEditingCommand::MoveToEndOfDocument:
        // The delegate can veto the completion list, and having no delegate counts as consent. The
        // key is consumed either way.
        if (!m_delegate || m_delegate->editorShouldBeginEditing(this, field)) {
            field->selectUntokenizedText();
            field->complete();
        }
        return true;
    case ORVTextEditingCommand::InsertTab:
        if (field->hasUntokenizedText()) {
            // As typing a comma after the typed text: it becomes a token and the focus stays.
            field->selectUntokenizedText();
            QTextCursor cursor = field->textCursor();
            // Drops the selection and leaves the caret behind the typed text, where a comma would
            // have been typed.
            cursor.setPosition(cursor.selectionEnd());
            field->setTextCursor(cursor);
            field->tokenizeTypedText();
            return true;
        }
        // With no typed text left, Tab goes on to the delegate like the other commands.
        break;
    default:
        break;
    }
    return m_delegate && m_delegate->controlDoCommand(field, command);
}

void ORVTagEditorController::fieldTextDidChange()
{
    // Reports only changes during editing, and not those that happen while internallySetTags runs.
    if (m_delegate && m_field && m_field->isEditing() && !m_fieldCurrentlyEditing)
        m_delegate->controlTextDidChange(m_field);
}

void ORVTagEditorController::fieldDidEndEditing()
{
    if (!m_field)
        return;
    QVariantList tags;
    for (const QVariant& object : m_field->objectValue()) {
        QVariant tag = object;
        // Words left untokenized get a last chance to become tags; those that give none are
        // dropped, and so are duplicates.
        if (!ORVTagCompletion::isTag(tag))
            tag = m_tags.tagForName(ORVTagEditorControllerWithoutHashes(object.toString()), true);
        if (tag.isValid() && !tags.contains(tag))
            tags.append(tag);
    }
    // The delegate called below may destroy the field or attach another, so the rest works on a
    // guarded pointer to this one.
    QPointer<ORVMTokenField> field = m_field;
    if (tags != m_currentTags)
        internallySetTags(tags, field);
    if (field)
        field->setObjectValue(tags);
    // Comes last, so the delegate has already heard of any new tags when it learns that editing
    // ended.
    if (m_delegate && field)
        m_delegate->controlTextDidEndEditing(field);
}
