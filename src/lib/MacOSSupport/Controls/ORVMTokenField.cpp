/*
 * Keeps the field's content in one text document, where a token is a single object replacement
 * character whose format carries an identifier and a display string, and typed text is ordinary
 * characters. The identifier leads to the represented object in m_objects. Keys, pasted text and
 * chosen completions end in replaceWithToken(), which consults the delegate and writes through
 * insertToken(); reading goes the other way, by scanning positions with isTokenAt(). m_value stays
 * apart from the text while editing and takes the text's tokens when editing ends. The text layout
 * calls back into intrinsicSize() and drawObject() for the chips.
 */
#include "MacOSSupport/Controls/ORVMTokenField.h"

#include <QAbstractTextDocumentLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {
// The object type of token characters and the format property that names their object.
constexpr int ORVMTokenFieldObjectType = QTextFormat::UserObject + 7;
constexpr int ORVMTokenFieldObjectID = QTextFormat::UserProperty + 1;
// The display string is stored with the character, so measuring and drawing need no delegate call;
// a token keeps the text it had when it was inserted.
constexpr int ORVMTokenFieldDisplayString = QTextFormat::UserProperty + 2;
constexpr qreal ORVMTokenFieldChipPadding = 6;
constexpr qreal ORVMTokenFieldChipGap = 1;
constexpr int ORVMTokenFieldDocumentMargin = 2;

// Splits pasted or dropped text. A "\r\n" pair counts as two separators; once the first has made a
// token, the second finds an empty stretch and does nothing.
bool ORVMTokenFieldIsSeparator(QChar character)
{
    return character == QLatin1Char(',') || character == QLatin1Char('\n') || character == QLatin1Char('\r')
        || character == QChar::LineSeparator || character == QChar::ParagraphSeparator;
}
} // namespace

ORVMTokenField::ORVMTokenField(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setWordWrapMode(QTextOption::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(ORVMTokenFieldDocumentMargin);
    // The layout hands token characters to this object for measuring and painting. It finds the
    // interface through Q_INTERFACES in the class declaration, so that macro has to stay.
    document()->documentLayout()->registerHandler(ORVMTokenFieldObjectType, this);

    m_list = new ORVMAutoCompleteList(this);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { takeCompletion(m_list->row(item)); });
}

ORVMTokenField::~ORVMTokenField() = default;

// MARK: Value and tokens

void ORVMTokenField::setObjectValue(const QVariantList& objects)
{
    // Rebuilds the text even when the objects equal the current value, because typed text has to
    // go in that case too; the signal depends on `changed` alone and comes after the text is
    // rebuilt.
    closeCompletionList();
    const bool changed = objects != m_value;
    m_value = objects;
    // Entries are dropped here and nowhere else. A token the user deletes keeps its entry, so
    // undoing the deletion finds its object again.
    m_objects.clear();
    document()->setUndoRedoEnabled(false); // undo must not bring back tokens of the old value
    document()->clear();
    QTextCursor cursor(document());
    for (const QVariant& object : objects)
        insertToken(cursor, object);
    document()->setUndoRedoEnabled(true);
    setTextCursor(cursor);
    if (changed)
        emit objectValueChanged();
}

QVariantList ORVMTokenField::currentTokens() const
{
    return m_editing ? tokensOfText() : m_value;
}

QVariantList ORVMTokenField::tokensOfText() const
{
    QVariantList tokens;
    const int length = document()->characterCount() - 1; // without the closing paragraph separator
    for (int position = 0; position < length; ++position) {
        if (isTokenAt(position)) {
            const QVariant object = objectAt(position);
            // An identifier without an entry in m_objects gives a null variant, which is left out.
            if (!object.isNull())
                tokens.append(object);
        }
    }
    return tokens;
}

bool ORVMTokenField::isTokenAt(int position) const
{
    // Out-of-range positions, -1 included, answer false, so callers may probe next to either end
    // of the text.
    if (position < 0 || position >= document()->characterCount() - 1)
        return false;
    // Both tests are needed: the character alone could stand for another kind of embedded object,
    // and the format alone does not prove that a token character is there.
    if (document()->characterAt(position) != QChar::ObjectReplacementCharacter)
        return false;
    // The format of the character after the position, which a cursor there reports.
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().objectType() == ORVMTokenFieldObjectType;
}

QVariant ORVMTokenField::objectAt(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(position + 1);
    // For a character that is no token the property is missing and reads as 0. Identifiers start
    // at 1, so the lookup then gives a null variant instead of another token's object.
    return m_objects.value(cursor.charFormat().intProperty(ORVMTokenFieldObjectID));
}

QString ORVMTokenField::describedText() const
{
    QString described;
    const int length = document()->characterCount() - 1;
    for (int position = 0; position < length; ++position) {
        if (isTokenAt(position)) {
            QTextCursor cursor(document());
            cursor.setPosition(position + 1);
            described += QLatin1Char('[') + cursor.charFormat().stringProperty(ORVMTokenFieldDisplayString) + QLatin1Char(']');
        } else {
            described += document()->characterAt(position);
        }
    }
    return described;
}

ORVMTokenField::Stretch ORVMTokenField::stretchAround(int position) const
{
    // `position` lies between characters, so the search looks at the character before it and the
    // one after it. In "[A]ca[B]" position 2 gives {1, 3}; in "[A][B]" position 1 lies between two
    // tokens and gives the empty {1, 1}.
    Stretch stretch{position, position};
    while (stretch.start > 0 && !isTokenAt(stretch.start - 1))
        --stretch.start;
    const int length = document()->characterCount() - 1;
    while (stretch.end < length && !isTokenAt(stretch.end))
        ++stretch.end;
    return stretch;
}

QString ORVMTokenField::textOf(Stretch stretch) const
{
    QTextCursor cursor(document());
    cursor.setPosition(stretch.start);
    cursor.setPosition(stretch.end, QTextCursor::KeepAnchor);
    return cursor.selectedText();
}

int ORVMTokenField::insertionEnd() const
{
    // With a selection, the stretch being edited is the one around the selection's end, wherever
    // the anchor is.
    return textCursor().selectionEnd();
}

int ORVMTokenField::tokensBefore(int position) const
{
    // The count doubles as the index a new token at `position` would get: in "[A]ca[B]" position 3
    // gives 1.
    int count = 0;
    for (int index = 0; index < position; ++index) {
        if (isTokenAt(index))
            ++count;
    }
    return count;
}

QString ORVMTokenField::displayString(const QVariant& object)
{
    return delegate ? delegate->displayStringForRepresentedObject(this, object) : object.toString();
}

void ORVMTokenField::insertToken(QTextCursor& cursor, const QVariant& object)
{
    // Equal objects get separate identifiers, so duplicates stay independent tokens.
    const int objectID = m_nextObjectID++;
    m_objects.insert(objectID, object);
    QTextCharFormat format;
    format.setObjectType(ORVMTokenFieldObjectType);
    format.setProperty(ORVMTokenFieldObjectID, objectID);
    format.setProperty(ORVMTokenFieldDisplayString, displayString(object));
    // Together with the font-high size from intrinsicSize(), this puts the chip's text on the same
    // baseline as the typed text beside it.
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    // Text typed after the token must not take over its format.
    cursor.setCharFormat(QTextCharFormat());
}

// Both refusals return before the document is touched. The result tells three cases apart: -1 for
// text left as typed, 0 for text removed without a token, and a positive count of tokens now
// standing at stretch.start.
int ORVMTokenField::replaceWithToken(Stretch stretch, const QString& editingString)
{
    const QString trimmed = editingString.trimmed();
    if (trimmed.isEmpty())
        return -1;
    const QVariant object = delegate ? delegate->representedObjectForEditingString(this, trimmed) : QVariant(trimmed);
    if (object.isNull())
        return -1;
    // The token index is taken while the old text is still in place. The answer may hold more or
    // fewer objects than the one offered.
    const QVariantList objects = delegate ? delegate->shouldAddObjects(this, {object}, tokensBefore(stretch.start)) : QVariantList{object};
    QTextCursor cursor(document());
    cursor.setPosition(stretch.start);
    cursor.setPosition(stretch.end, QTextCursor::KeepAnchor);
    // One edit block makes removing the text and inserting its tokens a single undo step.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    for (const QVariant& added : objects)
        insertToken(cursor, added);
    cursor.endEditBlock();
    // The insertion point moves behind the new tokens, so what is typed next starts a stretch of
    // its own.
    setTextCursor(cursor);
    return int(objects.size());
}

bool ORVMTokenField::tokenizeTypedText()
{
    closeCompletionList();
    const Stretch stretch = stretchAround(insertionEnd());
    const QString typed = textOf(stretch);
    if (typed.trimmed().isEmpty()) {
        if (!typed.isEmpty()) { // only spaces: they go, and no token comes of them
            QTextCursor cursor(document());
            cursor.setPosition(stretch.start);
            cursor.setPosition(stretch.end, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        return false;
    }
    // A count of 0 is reported as false as well, although the typed text is gone by then.
    return replaceWithToken(stretch, typed) > 0;
}

void ORVMTokenField::tokenizeAllTypedText()
{
    int position = 0;
    // The length is read again on each pass because replacing text changes it. Take "ab[X]c" with
    // both texts accepted: {0, 2} becomes one token and position moves to 1, X is stepped over,
    // {2, 3} becomes a token, and position 3 ends the loop.
    while (position < document()->characterCount() - 1) {
        if (isTokenAt(position)) {
            ++position;
            continue;
        }
        const Stretch stretch = stretchAround(position);
        const QString typed = textOf(stretch);
        const int made = replaceWithToken(stretch, typed);
        // Progress is certain in each case: a stretch found here holds at least one character, so
        // its end lies further on, and a replaced stretch has left the document.
        position = made < 0 ? stretch.end : stretch.start + made; // refused text stays as typed
    }
}

void ORVMTokenField::commitValue()
{
    const QVariantList tokens = tokensOfText();
    // Editing that ends with the same tokens emits nothing. Text the delegate refused may remain
    // in the document but is not part of the comparison or the value.
    if (tokens == m_value)
        return;
    m_value = tokens;
    emit objectValueChanged();
}

// MARK: Untokenized text

void ORVMTokenField::selectUntokenizedText()
{
    if (!m_editing)
        return;
    const int length = document()->characterCount() - 1;
    for (int position = 0; position < length; ++position) {
        if (isTokenAt(position))
            continue;
        const Stretch stretch = stretchAround(position);
        QTextCursor cursor(document());
        cursor.setPosition(stretch.start);
        // The cursor ends at the stretch's end, so a following tokenizeTypedText() or complete()
        // works on the selected stretch.
        cursor.setPosition(stretch.end, QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        return;
    }
}

bool ORVMTokenField::hasUntokenizedText() const
{
    if (!m_editing)
        return false;
    const int length = document()->characterCount() - 1;
    for (int position = 0; position < length; ++position) {
        // Spaces count as untokenized text here, whereas tokenizeTypedText() removes a stretch
        // made of nothing else.
        if (!isTokenAt(position))
            return true;
    }
    return false;
}

// MARK: Completion

bool ORVMTokenField::isCompletionListVisible() const
{
    return m_list->isVisible();
}

QStringList ORVMTokenField::completionEntries() const
{
    return m_list->entries();
}

int ORVMTokenField::completionRow() const
{
    return m_list->currentRow();
}

void ORVMTokenField::closeCompletionList()
{
    m_list->hide();
}

void ORVMTokenField::complete()
{
    const int end = insertionEnd();
    const Stretch stretch = stretchAround(end);
    // The delegate sees just the text up to the insertion point, though taking an entry replaces
    // the rest of the stretch too.
    const QString substring = textOf({stretch.start, end});
    qsizetype proposed = -1;
    const QStringList entries = delegate ? delegate->completions(this, substring, tokensBefore(stretch.start), &proposed) : QStringList();
    if (entries.isEmpty()) {
        closeCompletionList();
        return;
    }
    // A proposal outside the list counts as none: 7 with three entries becomes -1, and the best
    // match for the typed text is looked up instead. With noPreselection that lookup is skipped
    // and no row is highlighted.
    qsizetype row = proposed >= 0 && proposed < entries.size() ? proposed : -1;
    if (row < 0 && proposed != ORVMAutoComplete::noPreselection)
        row = ORVMAutoComplete::preselectedIndex(entries, substring.trimmed());
    m_list->showEntries(entries, int(row));
}

void ORVMTokenField::takeCompletion(int row)
{
    // The entry is read before the list closes. It then passes through replaceWithToken() like
    // typed text, so the delegate can still refuse or change it.
    const QString entry = m_list->entry(row);
    closeCompletionList();
    if (entry.isEmpty())
        return;
    // The entry stands for the whole stretch of typed text the list completed.
    const int end = insertionEnd();
    const Stretch stretch = stretchAround(end);
    replaceWithToken({stretch.start, std::max(end, stretch.end)}, entry);
}

// MARK: Events

namespace {
bool ORVMTokenFieldIsKeyCommand(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Plain Home and End stay ordinary cursor movement; they count as commands just with Ctrl
        // held.
        return event.modifiers() & Qt::ControlModifier;
    default:
        return false;
    }
}
} // namespace

bool ORVMTokenField::event(QEvent* event)
{
    // The delegate hears the key commands first (Tab included, before it moves the focus).
    if (event->type() == QEvent::KeyPress && delegate && !isCompletionListVisible()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ORVMTokenFieldIsKeyCommand(*key) && delegate->handleKeyCommand(this, key)) {
            event->accept();
            return true;
        }
    }
    // Tab normally moves the focus before the field sees it; with the list open it takes the entry.
    if (event->type() == QEvent::KeyPress && isCompletionListVisible() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        // Calling the handler directly goes round the base class's focus change; an accepted event
        // ends here, so the focus stays in the field.
        keyPressEvent(static_cast<QKeyEvent*>(event));
        if (event->isAccepted())
            return true;
    }
    return QTextEdit::event(event);
}

void ORVMTokenField::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (isCompletionListVisible()) {
        const int row = m_list->currentRow();
        switch (key) {
        case Qt::Key_Up:
            // Without a highlight (row -1) both Up and Down go to row 0. Past either end the row
            // is handed on as it is, -1 or the number of entries, and highlightRow() deals with
            // it.
            m_list->highlightRow(row < 0 ? 0 : row - 1);
            event->accept();
            return;
        case Qt::Key_Down:
            m_list->highlightRow(row + 1);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            if (row >= 0) {
                takeCompletion(row);
                event->accept();
                return;
            }
            // Nothing is highlighted, so the key goes on to the handling below; Return then makes
            // a token of the text as typed.
            closeCompletionList();
            break;
        case Qt::Key_Escape:
            closeCompletionList();
            event->accept();
            return;
        default:
            break;
        }
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The field is one line: Return makes a token, or tells the owner when there is nothing to.
        const bool hadTypedText = !textOf(stretchAround(insertionEnd())).trimmed().isEmpty();
        // hadTypedText is read before this call because the call may remove the text. Return on
        // text that was refused or dropped therefore does not emit returnPressed().
        if (!tokenizeTypedText() && !hadTypedText)
            emit returnPressed();
        event->accept();
        return;
    }
    // The comma is swallowed even when no token comes of it, so it does not enter the text. Typed
    // inside a stretch, it turns the whole stretch into a token, including what follows the
    // insertion point.
    if (event->text() == QLatin1String(",")) {
        tokenizeTypedText();
        event->accept();
        return;
    }
    const int end = insertionEnd();
    // Has to be read before the base class handles the key, as the insertion point and the stretch
    // may both move.
    const bool endedAtStretchEnd = stretchAround(end).end == end;
    const QString before = document()->toRawText();
    QTextEdit::keyPressEvent(event);
    const bool changed = document()->toRawText() != before;
    const bool deleting = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    // Comparing the raw text tells real edits from cursor movement, and isPrint() keeps out
    // shortcuts whose key text is a control character.
    const bool inserted = changed && !deleting && !event->text().isEmpty() && event->text().at(0).isPrint();
    if (inserted && endedAtStretchEnd && m_editing)
        complete();
    else if (changed)
        closeCompletionList(); // deleting, or typing in the middle
}

void ORVMTokenField::focusInEvent(QFocusEvent* event)
{
    QTextEdit::focusInEvent(event);
    // The flag is still set when focus returns after a window switch or a popup, so editingBegan()
    // runs once per editing session.
    if (!m_editing) {
        m_editing = true;
        editingBegan();
    }
}

void ORVMTokenField::focusOutEvent(QFocusEvent* event)
{
    QTextEdit::focusOutEvent(event);
    closeCompletionList();
    // Another window becoming active (or a menu opening) interrupts editing without ending it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    if (m_editing) {
        // Cleared first, so during the delegate calls that follow currentTokens() still answers
        // the old value, and when objectValueChanged() is emitted it answers the new one.
        m_editing = false;
        editingEnded();
        emit editingFinished();
    }
}

void ORVMTokenField::editingBegan() {}

void ORVMTokenField::editingEnded()
{
    // Tokens must be made before the commit, or text still typed would be missing from the value.
    // An override that does not call this version leaves the value uncommitted.
    tokenizeAllTypedText();
    commitValue();
}

void ORVMTokenField::changeEvent(QEvent* event)
{
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        document()->markContentsDirty(0, document()->characterCount()); // chips are measured in the font
}

// MARK: Pasteboard

bool ORVMTokenField::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

void ORVMTokenField::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText())
        insertTypedText(source->text());
}

void ORVMTokenField::insertTypedText(const QString& text)
{
    // Separators in the text make tokens of what comes before them, as typing them would.
    QString chunk;
    auto insertChunk = [this, &chunk] {
        // This character marks tokens in the document, so foreign ones are stripped. The cursor is
        // fetched anew for each chunk because tokenizing moves it.
        chunk.remove(QChar::ObjectReplacementCharacter);
        textCursor().insertText(chunk, QTextCharFormat());
        chunk.clear();
    };
    // Without a delegate, "a,b\nc" put into an empty field gives the tokens a and b, with c left
    // as typed text.
    for (const QChar character : text) {
        if (ORVMTokenFieldIsSeparator(character)) {
            insertChunk();
            tokenizeTypedText();
        } else {
            chunk.append(character);
        }
    }
    insertChunk();
}

QMimeData* ORVMTokenField::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    QStringList parts;
    QString typed;
    // Typed text between tokens becomes a part of its own, trimmed, so "[Cash]ca" leaves as "Cash,
    // ca" if Cash is the token's editing string. The commas act as separators when that text is
    // pasted back.
    for (int position = cursor.selectionStart(); position < cursor.selectionEnd(); ++position) {
        if (isTokenAt(position)) {
            if (!typed.trimmed().isEmpty())
                parts.append(typed.trimmed());
            typed.clear();
            const QVariant object = objectAt(position);
            parts.append(delegate ? delegate->editingStringForRepresentedObject(const_cast<ORVMTokenField*>(this), object)
                                  : object.toString());
        } else {
            typed += document()->characterAt(position);
        }
    }
    if (!typed.trimmed().isEmpty())
        parts.append(typed.trimmed());
    auto* data = new QMimeData;
    data->setText(parts.join(QStringLiteral(", ")));
    return data;
}

// MARK: Drawing

QSize ORVMTokenField::sizeHint() const
{
    const QFontMetrics metrics(font());
    // One line of text plus margins and frame: a font height of 16 and a frame of 1 give 16 + 4 +
    // 2 + 2 = 24.
    const int height = metrics.height() + 2 * ORVMTokenFieldDocumentMargin + 2 * frameWidth() + 2;
    const QMargins margins = viewportMargins();
    return {metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 2 * frameWidth() + margins.left() + margins.right(), height};
}

QSize ORVMTokenField::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return {4 * QFontMetrics(font()).horizontalAdvance(QLatin1Char('x')), hint.height()};
}

QSizeF ORVMTokenField::intrinsicSize(QTextDocument* document, int, const QTextFormat& format)
{
    // Font, padding and gap must match drawObject(), or the text would not fit its chip. A text 40
    // wide gives 40 + 12 + 2 = 54; the height is the font's own, so a chip adds nothing to the
    // line's height.
    const QFontMetricsF metrics(document->defaultFont());
    const qreal textWidth = metrics.horizontalAdvance(format.stringProperty(ORVMTokenFieldDisplayString));
    return {textWidth + 2 * ORVMTokenFieldChipPadding + 2 * ORVMTokenFieldChipGap, metrics.height()};
}

void ORVMTokenField::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int positionInDocument,
                                const QTextFormat& format)
{
    const QTextCursor cursor = textCursor();
    const bool selected = positionInDocument >= cursor.selectionStart() && positionInDocument < cursor.selectionEnd();
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const QColor accent = palette().color(group, QPalette::Highlight);
    QColor fill = selected ? accent : palette().color(group, QPalette::Base);
    // An unselected chip is four parts background to one part highlight colour: a channel at 1.0
    // in the base and 0.0 in the highlight becomes 0.8.
    if (!selected)
        fill = QColor::fromRgbF(fill.redF() * 0.8 + accent.redF() * 0.2, fill.greenF() * 0.8 + accent.greenF() * 0.2,
                                fill.blueF() * 0.8 + accent.blueF() * 0.2);
    const QColor textColor = palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text);

    // The extra half pixel centres the one-pixel outline on whole pixels inside the rectangle.
    const QRectF chip = rect.adjusted(ORVMTokenFieldChipGap + 0.5, 0.5, -ORVMTokenFieldChipGap - 0.5, -0.5);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(isEnabled() ? accent : palette().color(QPalette::Disabled, QPalette::Mid), 1));
    painter->setBrush(fill);
    const qreal radius = std::min<qreal>(chip.height() / 2, 6);
    painter->drawRoundedRect(chip, radius, radius);
    painter->setFont(document->defaultFont());
    painter->setPen(textColor);
    const QFontMetricsF metrics(document->defaultFont());
    // chip.left() is already 1.5 inside the rectangle, so adding 6 and taking off 0.5 starts the
    // text at 7, the gap plus the padding that intrinsicSize() reserved on each side.
    const QPointF baseline(chip.left() + ORVMTokenFieldChipPadding - 0.5, rect.top() + metrics.ascent());
    painter->drawText(baseline, format.stringProperty(ORVMTokenFieldDisplayString));
    painter->restore();
}
