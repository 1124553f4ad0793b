#pragma once
// A text field that offers completions while the user types at the end of its text. The entries
// come from the field's delegate; the list opens with the best entry preselected (the shortest
// entry that starts with the field's text, whatever its case and accents) and that entry is shown
// in the field with its completed part selected, so typing on replaces it. While the list is open
// the part the user typed keeps the user's capitalisation; Return, Tab or the right arrow take the
// entry as it is spelled, Escape puts the typed text back. Typing in the middle of the text or
// deleting never opens the list. A chevron at the right end, shown while the field is edited,
// opens the list with every entry (or closes an open list).
//
// The list is a window of its own that never takes the focus, so the keyboard stays with the field
// and nothing runs a nested event loop.

#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QToolButton>

class ORVMAutoCompleteTextField;

namespace ORVMAutoComplete {
// How a completion was chosen.
enum class Movement {
    Other,
    Return,
    Tab,
    Right,
    Cancel
};

// A delegate's answer for the index to preselect that keeps every entry unhighlighted (the
// field's own shortest-match preselection is not tried). -1 leaves the choice to the field.
inline constexpr qsizetype noPreselection = -2;

// The index of the entry to preselect for `text`: the shortest entry that starts with it, compared
// without regard to case or accents; the first of equally short ones; -1 for none or an empty text.
ORV_MACOS_SUPPORT_TESTS_EXPORT qsizetype preselectedIndex(const QStringList& entries, const QString& text);
// `word` with its start in the typed capitalisation: the common prefix of `typed` and `word`
// (compared without regard to case, accents or character width) is taken from `typed`.
ORV_MACOS_SUPPORT_TESTS_EXPORT QString keepingTypedCase(const QString& word, const QString& typed);
// The chevron of the fields' completion buttons, drawn in `color`.
QIcon chevronIcon(const QColor& color);
} // namespace ORVMAutoComplete

// The completion list of the auto-complete fields: a window of its own below its field that never
// takes the focus, so keys stay with the field. The field drives it (highlighting, choosing);
// a click on an entry comes out as the list's `itemClicked`.
class ORVMAutoCompleteList : public QListWidget {
public:
    explicit ORVMAutoCompleteList(QWidget* field);

    // Fills the list, highlights `row` (-1 for none) and shows it below the field, as wide as it.
    void showEntries(const QStringList& entries, int row);
    QStringList entries() const;
    // The text of `row`; empty for a row out of range.
    QString entry(int row) const;
    // Highlights `row` when it is in range; false otherwise.
    bool highlightRow(int row);

private:
    QWidget* m_field;
};

// The chevron button of the auto-complete fields: a flat button whose border shows only while the
// mouse is over it. The border can be switched off altogether for a moment (while the button's
// press is being answered), as the fields do.
class ORVMAutoCompleteChevronButton : public QToolButton {
public:
    explicit ORVMAutoCompleteChevronButton(QWidget* parent = nullptr);

    void setBordered(bool bordered);
    bool isBordered() const { return m_bordered; }
    // True: the border shows only while the mouse is over the button.
    void setShowsBorderOnlyWhileMouseInside(bool onlyInside);
    bool showsBorderOnlyWhileMouseInside() const { return m_borderOnlyWhileMouseInside; }
    // Whether the border is drawn now.
    bool isBorderShown() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bordered = true;
    bool m_borderOnlyWhileMouseInside = true;
};

// What the field asks of its owner. Only `completions` is required.
class ORVMAutoCompleteDelegate {
public:
    virtual ~ORVMAutoCompleteDelegate() = default;
    // The entries for the text before the insertion point; the delegate may propose an index to
    // preselect (it starts at -1: the field chooses), or refuse any (`noPreselection`).
    virtual QStringList completions(ORVMAutoCompleteTextField* field, const QString& partial, qsizetype* selectedIndex) = 0;
    // The word to insert for the chosen entry.
    virtual QString replacementWordForCompletedWord(ORVMAutoCompleteTextField*, const QString& word) { return word; }
    // After a completion was put into the field (tentatively unless final).
    virtual void didCompleteWord(ORVMAutoCompleteTextField*, const QString& /*word*/, qsizetype /*partialLength*/,
                                 ORVMAutoComplete::Movement, bool /*isFinal*/)
    {
    }
};

class ORV_MACOS_SUPPORT_EXPORT ORVMAutoCompleteTextField : public QLineEdit {
public:
    explicit ORVMAutoCompleteTextField(QWidget* parent = nullptr);
    ~ORVMAutoCompleteTextField() override;

    // Not owned; the field forgets a delegate that is deleted only if it tells the field.
    ORVMAutoCompleteDelegate* delegate = nullptr;

    // Whether the user changed the text since the field took the focus.
    bool isEditing() const { return m_editing; }
    // Asks the delegate for the entries of the text before the insertion point and opens the list.
    void complete();
    // The chevron: closes an open list, else (on the next turn of the event loop) selects all the
    // text and opens the list with every entry.
    void toggleCompletion();

    bool isCompletionListVisible() const;
    QStringList completionEntries() const;
    // The preselected or highlighted entry's row; -1 for none.
    int completionRow() const;
    QAction* chevronAction() const { return m_chevron; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void closeList();
    void highlightRow(int row);
    void insertCompletion(const QString& entry, ORVMAutoComplete::Movement movement, bool isFinal);

    ORVMAutoCompleteList* m_list = nullptr;
    QAction* m_chevron = nullptr;
    // The length of the text the open list completes (the text before the insertion point), and
    // that text, given back on Escape.
    qsizetype m_partialLength = 0;
    QString m_partialText;
    bool m_editing = false;
};

// What an item view whose cells are edited with auto-complete text fields asks of its owner: the
// fields' completion hooks, with the view as first argument. The word is never rewritten in a
// cell.
class ORVMAutoCompleteItemViewDelegate {
public:
    virtual ~ORVMAutoCompleteItemViewDelegate() = default;
    virtual QStringList completions(QAbstractItemView* view, ORVMAutoCompleteTextField* field, const QString& partial,
                                    qsizetype* selectedIndex) = 0;
    virtual void didCompleteWord(QAbstractItemView*, ORVMAutoCompleteTextField*, const QString& /*word*/, qsizetype /*partialLength*/,
                                 ORVMAutoComplete::Movement, bool /*isFinal*/)
    {
    }
};

// The item delegate that edits a view's text cells with auto-complete text fields and forwards
// their hooks to the view's owner. While a field's list is open, Return, Tab and Escape belong to
// the list (they take the entry or close the list) instead of ending the cell's editing.
class ORV_MACOS_SUPPORT_TESTS_EXPORT ORVMAutoCompleteItemDelegate : public QStyledItemDelegate, private ORVMAutoCompleteDelegate {
public:
    // `owner` is not owned and must outlive the delegate's editors.
    ORVMAutoCompleteItemDelegate(QAbstractItemView* view, ORVMAutoCompleteItemViewDelegate* owner);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QStringList completions(ORVMAutoCompleteTextField* field, const QString& partial, qsizetype* selectedIndex) override;
    void didCompleteWord(ORVMAutoCompleteTextField* field, const QString& word, qsizetype partialLength,
                         ORVMAutoComplete::Movement movement, bool isFinal) override;

    QAbstractItemView* m_view;
    ORVMAutoCompleteItemViewDelegate* m_owner;
};
