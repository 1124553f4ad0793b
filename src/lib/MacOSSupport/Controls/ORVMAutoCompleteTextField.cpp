/*
 * Runs inline completion as a loop between a line edit, a separate list window and a delegate. A
 * printable key typed at the end reaches complete(), which asks the delegate for entries,
 * remembers the typed text and its length, fills the list and puts the chosen entry into the field
 * through insertCompletion(). Arrows, accepting keys and clicks go through insertCompletion() too,
 * so the remembered length must be set before any of them runs. Losing the focus closes the list
 * and ends the editing state. The item delegate at the end places the same field in view cells and
 * passes its questions on to an owner.
 */
#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

namespace {
// A text for comparing without regard to case, accents or character width.
QString ORVMAutoCompleteTextFieldFolded(const QString& text)
{
    // Compatibility decomposition splits an accented letter into its base letter and combining
    // marks and turns wide forms into ordinary ones. Dropping the marks afterwards makes "É" and
    // "e" fold to the same text.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar character : decomposed) {
        if (!character.isMark())
            folded.append(character);
    }
    return folded.toCaseFolded();
}

constexpr int ORVMAutoCompleteTextFieldVisibleRows = 8;
} // namespace

// One linear pass in which both sides are folded before the prefix test, while length is measured
// on the entry as spelled.
qsizetype ORVMAutoComplete::preselectedIndex(const QStringList& entries, const QString& text)
{
    if (text.isEmpty())
        return -1;
    const QString typed = ORVMAutoCompleteTextFieldFolded(text);
    qsizetype best = -1;
    for (qsizetype index = 0; index < entries.size(); ++index) {
        if (!ORVMAutoCompleteTextFieldFolded(entries[index]).startsWith(typed))
            continue;
        // The strict comparison keeps the earlier of two equally short matches. For "ap" and the
        // entries Apricot, Apple, Apply, the best index goes from 0 to 1 (5 is less than 7) and
        // stays 1, as 5 is not less than 5.
        if (best < 0 || entries[index].size() < entries[best].size())
            best = index;
    }
    return best;
}

QIcon ORVMAutoComplete::chevronIcon(const QColor& color)
{
    QPixmap pixmap(14, 14);
    // A new pixmap has undefined contents, so it is cleared before the stroke is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath chevron;
    chevron.moveTo(3.5, 5.5);
    chevron.lineTo(7, 9);
    chevron.lineTo(10.5, 5.5);
    painter.drawPath(chevron);
    return QIcon(pixmap);
}

ORVMAutoCompleteList::ORVMAutoCompleteList(QWidget* field) : QListWidget(field), m_field(field)
{
    // The parent owns the list, but the Tool flag makes it a separate window, so it can reach
    // beyond the field's edges. A Popup window would grab the keyboard instead.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    // The field it belongs to keeps the keyboard and moves through the list with the arrows.
    setProperty("orvOutOfTabOrderByDesign", true);
    setUniformItemSizes(true);
}

// Expects at least one entry, because the height is measured from row 0; complete() closes the
// list rather than passing an empty one.
void ORVMAutoCompleteList::showEntries(const QStringList& entries, int row)
{
    clear();
    addItems(entries);
    // The font has to be in place before the row height is read below.
    setFont(m_field->font());
    setCurrentRow(row);
    if (row < 0)
        clearSelection();
    const int rowHeight = sizeHintForRow(0);
    const int rows = std::min<int>(int(entries.size()), ORVMAutoCompleteTextFieldVisibleRows);
    // The height fits up to eight rows plus the frame above and below. With 20 entries, rows of 18
    // and a frame of 1 it is 8 * 18 + 2 = 146, and the rest is reached by scrolling.
    resize(m_field->width(), rows * rowHeight + 2 * frameWidth());
    move(m_field->mapToGlobal(QPoint(0, m_field->height())));
    show();
    if (row >= 0)
        scrollToItem(item(row));
}

QStringList ORVMAutoCompleteList::entries() const
{
    QStringList entries;
    for (int row = 0; row < count(); ++row)
        entries.append(item(row)->text());
    return entries;
}

QString ORVMAutoCompleteList::entry(int row) const
{
    return row >= 0 && row < count() ? item(row)->text() : QString();
}

// The refusal of rows out of range is what stops the arrow keys at both ends of the list. Setting
// the row does not emit itemClicked, so highlighting never counts as a click.
bool ORVMAutoCompleteList::highlightRow(int row)
{
    if (row < 0 || row >= count())
        return false;
    setCurrentRow(row);
    return true;
}

ORVMAutoCompleteChevronButton::ORVMAutoCompleteChevronButton(QWidget* parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus); // pressing it leaves the keyboard with the field
    // Without a cursor of its own the button would show its parent's, which over a text field may
    // be the text cursor.
    setCursor(Qt::ArrowCursor);
    // Hover makes the button repaint when the mouse enters or leaves, which keeps the border in
    // step with underMouse().
    setAttribute(Qt::WA_Hover);
    setIcon(ORVMAutoComplete::chevronIcon(palette().color(QPalette::Text)));
}

void ORVMAutoCompleteChevronButton::setBordered(bool bordered)
{
    m_bordered = bordered;
    update();
}

void ORVMAutoCompleteChevronButton::setShowsBorderOnlyWhileMouseInside(bool onlyInside)
{
    m_borderOnlyWhileMouseInside = onlyInside;
    update();
}

bool ORVMAutoCompleteChevronButton::isBorderShown() const
{
    // Switching the border off wins over everything else. The pressed state keeps it visible when
    // the mouse is dragged off the button.
    return m_bordered && (!m_borderOnlyWhileMouseInside || underMouse() || isDown());
}

QSize ORVMAutoCompleteChevronButton::sizeHint() const
{
    return {18, 18};
}

void ORVMAutoCompleteChevronButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);
    // An auto-raised tool button draws its panel only for the states kept here.
    option.state |= QStyle::State_AutoRaise;
    if (isBorderShown())
        option.state |= QStyle::State_Raised;
    else
        option.state &= ~(QStyle::State_Raised | QStyle::State_Sunken | QStyle::State_On | QStyle::State_MouseOver);
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}

// Compares the two texts position by position and stops at the first difference, so the result is
// exactly as long as `word`. For "Apple" and typed "apx" two characters agree, giving "ap" + "ple"
// = "apple".
QString ORVMAutoComplete::keepingTypedCase(const QString& word, const QString& typed)
{
    qsizetype common = 0;
    while (common < word.size() && common < typed.size()
           && ORVMAutoCompleteTextFieldFolded(word.at(common)) == ORVMAutoCompleteTextFieldFolded(typed.at(common)))
        ++common;
    return typed.left(common) + word.mid(common);
}

ORVMAutoCompleteTextField::ORVMAutoCompleteTextField(QWidget* parent) : QLineEdit(parent)
{
    m_list = new ORVMAutoCompleteList(this);
    // A click is final but counts as Movement::Other, so unlike Return it keeps the capitalisation
    // already in the field.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        insertCompletion(item->text(), ORVMAutoComplete::Movement::Other, true);
        closeList();
    });

    m_chevron = addAction(ORVMAutoComplete::chevronIcon(palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    m_chevron->setVisible(false); // only while the field is edited
    connect(m_chevron, &QAction::triggered, this, &ORVMAutoCompleteTextField::toggleCompletion);
    // textEdited is emitted for the user's changes and not for setText(), so inserting a
    // completion does not mark the field as edited.
    connect(this, &QLineEdit::textEdited, this, [this] { m_editing = true; });
}

ORVMAutoCompleteTextField::~ORVMAutoCompleteTextField() = default;

bool ORVMAutoCompleteTextField::isCompletionListVisible() const
{
    return m_list->isVisible();
}

QStringList ORVMAutoCompleteTextField::completionEntries() const
{
    // Closing only hides the list, so this still returns the last entries shown after it has
    // closed.
    return m_list->entries();
}

int ORVMAutoCompleteTextField::completionRow() const
{
    return m_list->currentRow();
}

// Works in a fixed order: ask the delegate, settle the row, remember the typed text, show the
// list, and only then change the field. With no delegate or no entries an open list is closed and
// the text stays as it is.
void ORVMAutoCompleteTextField::complete()
{
    // Everything before the insertion point is the partial word, not only its last word.
    const qsizetype start = hasSelectedText() ? selectionStart() : cursorPosition();
    const QString partial = text().left(start);
    qsizetype proposed = -1;
    const QStringList entries = delegate ? delegate->completions(this, partial, &proposed) : QStringList();
    if (entries.isEmpty()) {
        closeList();
        return;
    }
    // A proposal outside the entries, such as 9 for three entries, is treated like -1 and leaves
    // the choice to the field.
    qsizetype row = proposed >= 0 && proposed < entries.size() ? proposed : -1;
    if (row < 0 && proposed != ORVMAutoComplete::noPreselection)
        row = ORVMAutoComplete::preselectedIndex(entries, text());
    // Both values must be stored before insertCompletion() replaces the text: the length places
    // the selection, the text is what Escape restores.
    m_partialLength = start;
    m_partialText = text();
    // False when a non-empty text is fully selected, as after the chevron: the start is then 0, so
    // the matching row is highlighted but the field's text is left alone.
    const bool typingAtEnd = start == text().size();
    m_list->showEntries(entries, int(row));
    if (row >= 0 && typingAtEnd)
        insertCompletion(entries[row], ORVMAutoComplete::Movement::Other, false);
}

void ORVMAutoCompleteTextField::toggleCompletion()
{
    if (isCompletionListVisible()) {
        closeList();
        return;
    }
    // The work waits until the click that triggered it has been handled, and the guarded pointer
    // covers a field deleted in between.
    QPointer<ORVMAutoCompleteTextField> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self)
                return;
            // With everything selected the partial word is empty: the list offers every entry.
            self->selectAll();
            self->complete();
        },
        Qt::QueuedConnection);
}

void ORVMAutoCompleteTextField::closeList()
{
    m_list->hide();
}

void ORVMAutoCompleteTextField::highlightRow(int row)
{
    if (m_list->highlightRow(row))
        insertCompletion(m_list->entry(row), ORVMAutoComplete::Movement::Other, false);
}

// Replaces the whole text, not just the part after the insertion point. A tentative insertion
// leaves the completed part selected; a final one leaves the cursor at the end. The delegate is
// told last, when the field already shows the word.
void ORVMAutoCompleteTextField::insertCompletion(const QString& entry, ORVMAutoComplete::Movement movement, bool isFinal)
{
    using ORVMAutoComplete::Movement;
    QString word = delegate ? delegate->replacementWordForCompletedWord(this, entry) : entry;
    // Accepting with Return, Tab or the right arrow takes the entry as it is spelled.
    if (movement != Movement::Return && movement != Movement::Tab && movement != Movement::Right)
        word = ORVMAutoComplete::keepingTypedCase(word, text());
    setText(word);
    // The word may be shorter than the typed part, so the start is clamped to its length. With 2
    // typed characters and "apple" the selection starts at 2 and covers 3.
    const qsizetype start = std::min(m_partialLength, word.size());
    if (isFinal)
        setCursorPosition(int(word.size()));
    else
        setSelection(int(start), int(word.size() - start)); // typing on replaces the completed part
    if (delegate)
        delegate->didCompleteWord(this, word, m_partialLength, movement, isFinal);
}

bool ORVMAutoCompleteTextField::event(QEvent* event)
{
    // Tab normally moves the focus before the field sees it; with the list open it takes the entry.
    if (event->type() == QEvent::KeyPress && isCompletionListVisible() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
        keyPressEvent(static_cast<QKeyEvent*>(event));
        // With no row highlighted the key only closed the list; if it is left unaccepted, the base
        // class gets it and can move the focus.
        if (event->isAccepted())
            return true;
    }
    return QLineEdit::event(event);
}

void ORVMAutoCompleteTextField::keyPressEvent(QKeyEvent* event)
{
    using ORVMAutoComplete::Movement;
    const int key = event->key();
    if (isCompletionListVisible()) {
        const int row = m_list->currentRow();
        switch (key) {
        case Qt::Key_Up:
            // With nothing highlighted, Up and Down both go to the first row. On the first row Up
            // asks for -1, which is refused, so nothing changes.
            highlightRow(row < 0 ? 0 : row - 1);
            event->accept();
            return;
        case Qt::Key_Down:
            highlightRow(row + 1);
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Right:
            closeList();
            if (row >= 0) {
                const Movement movement = key == Qt::Key_Tab ? Movement::Tab : key == Qt::Key_Right ? Movement::Right : Movement::Return;
                insertCompletion(m_list->entry(row), movement, true);
                event->accept(); // the key accepted the entry; it does nothing else
                return;
            }
            // Nothing was highlighted, so the key goes on to the line edit and has its ordinary
            // effect.
            break;
        case Qt::Key_Escape:
            closeList();
            setText(m_partialText);
            event->accept();
            return;
        default:
            break;
        }
    }
    // Measured before the key is handled, and from the end of a selection, so typing over a
    // proposed ending counts as typing at the end. In "apple" with "le" selected the end is 5, the
    // text's size; typing "l" gives "appl" and completes again.
    const qsizetype end = hasSelectedText() ? selectionEnd() : cursorPosition();
    const bool endedAtEnd = end == text().size();
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    const bool deleting = key == Qt::Key_Backspace || key == Qt::Key_Delete;
    const bool inserted = !deleting && text() != before && !event->text().isEmpty() && event->text().at(0).isPrint();
    // m_editing is read after the base class handled the key, because that call emits textEdited
    // and sets it for the first character typed.
    if (inserted && endedAtEnd && m_editing)
        complete();
    else if (text() != before)
        closeList(); // deleting, or typing in the middle
}

void ORVMAutoCompleteTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_chevron->setVisible(true);
}

void ORVMAutoCompleteTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    closeList();
    m_chevron->setVisible(false);
    // The next focus starts unedited until the user changes the text again.
    m_editing = false;
}

ORVMAutoCompleteItemDelegate::ORVMAutoCompleteItemDelegate(QAbstractItemView* view, ORVMAutoCompleteItemViewDelegate* owner)
    : QStyledItemDelegate(view), m_view(view), m_owner(owner)
{
}

QWidget* ORVMAutoCompleteItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* field = new ORVMAutoCompleteTextField(parent);
    field->setFrame(false);
    // The field holds a plain pointer to this delegate, so the delegate must outlive the editor.
    // The cast is needed because createEditor() is const while the completion hooks are not.
    field->delegate = const_cast<ORVMAutoCompleteItemDelegate*>(this);
    return field;
}

bool ORVMAutoCompleteItemDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* field = dynamic_cast<ORVMAutoCompleteTextField*>(object);
    if (field && event->type() == QEvent::KeyPress && field->isCompletionListVisible()) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
        case Qt::Key_Escape:
            // Returning false lets the key travel on to the field. The base filter would take it
            // first and commit or close the editor.
            return false; // the field's list takes them
        default:
            break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

QStringList ORVMAutoCompleteItemDelegate::completions(ORVMAutoCompleteTextField* field, const QString& partial, qsizetype* selectedIndex)
{
    // Without an owner the empty result makes the field close its list, so the cell edits like a
    // plain text field.
    return m_owner ? m_owner->completions(m_view, field, partial, selectedIndex) : QStringList();
}

void ORVMAutoCompleteItemDelegate::didCompleteWord(ORVMAutoCompleteTextField* field, const QString& word, qsizetype partialLength,
                                                   ORVMAutoComplete::Movement movement, bool isFinal)
{
    if (m_owner)
        m_owner->didCompleteWord(m_view, field, word, partialLength, movement, isFinal);
}
