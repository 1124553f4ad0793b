#pragma once
// A one-line editor of tokens: its text holds tokens (represented objects, drawn as rounded chips)
// and text the user typed that is not a token yet. A comma or Return turns the typed text around
// the insertion point into a token, as does choosing an entry of the completion list; the delegate
// turns typed text into a represented object and gives the text a token shows. Backspace deletes
// a token as one character.
//
// While the user types at the end of a stretch of typed text, the field asks its delegate for
// completions of that stretch and opens the completion list (shared with the auto-complete text
// field) with the best entry highlighted; Up and Down move the highlight, Return or Tab take it,
// Escape closes the list. The typed text itself is left as typed until an entry is taken.
//
// The value (`objectValue`) is the list of represented objects. It changes when editing ends
// (the focus leaves the field; the window losing its activation does not end editing): typed text
// left then is turned into tokens, and the value becomes the tokens of the text.

#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"

#include <QHash>
#include <QTextEdit>
#include <QTextObjectInterface>
#include <QVariantList>

class ORVMTokenField;

// What the token field asks of its owner.
class ORVMTokenFieldDelegate {
public:
    virtual ~ORVMTokenFieldDelegate() = default;
    // The completion entries for `substring`, the typed text of the token being edited, which
    // would become the token at `tokenIndex` (the number of tokens before it). The delegate may
    // propose an entry to highlight (`selectedIndex` starts at -1, none).
    virtual QStringList completions(ORVMTokenField*, const QString& /*substring*/, qsizetype /*tokenIndex*/, qsizetype* /*selectedIndex*/)
    {
        return {};
    }
    // The represented object for typed text (already trimmed, never empty). A null answer refuses
    // the token: the text stays as typed.
    virtual QVariant representedObjectForEditingString(ORVMTokenField*, const QString& editingString) { return editingString; }
    // The text a token shows for its represented object.
    virtual QString displayStringForRepresentedObject(ORVMTokenField*, const QVariant& object) { return object.toString(); }
    // The text a token stands for when it leaves the field as text (copied or dragged), which
    // typed back makes the same token; the display string when not given.
    virtual QString editingStringForRepresentedObject(ORVMTokenField* field, const QVariant& object)
    {
        return displayStringForRepresentedObject(field, object);
    }
    // The objects about to become tokens at `tokenIndex` (the number of tokens before them); the
    // answer is what is added: all of them, a subset, or nothing (the typed text then goes).
    virtual QVariantList shouldAddObjects(ORVMTokenField*, const QVariantList& objects, qsizetype /*tokenIndex*/) { return objects; }
    // A key command (Up, Down, Ctrl+Home, Ctrl+End, Tab, Shift+Tab) offered to the delegate before
    // the field acts on it, while the completion list is closed; true when the delegate took it.
    virtual bool handleKeyCommand(ORVMTokenField*, QKeyEvent*) { return false; }
};

class ORV_MACOS_SUPPORT_EXPORT ORVMTokenField : public QTextEdit, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
    Q_PROPERTY(QVariantList objectValue READ objectValue WRITE setObjectValue NOTIFY objectValueChanged USER true)

public:
    explicit ORVMTokenField(QWidget* parent = nullptr);
    ~ORVMTokenField() override;

    // Not owned.
    ORVMTokenFieldDelegate* delegate = nullptr;

    QVariantList objectValue() const { return m_value; }
    // Shows the objects as tokens and drops any typed text.
    void setObjectValue(const QVariantList& objects);

    // Whether the field is being edited: from taking the focus until the focus leaves it.
    bool isEditing() const { return m_editing; }

    // The represented objects of the tokens in text order: of the text being edited while
    // editing, else of the value.
    QVariantList currentTokens() const;
    // While editing, selects the first stretch of text that is not a token; without one, or when
    // not editing, the selection stays.
    void selectUntokenizedText();
    // Whether the field is being edited and its text has a stretch that is not a token.
    bool hasUntokenizedText() const;

    // Turns the typed text around the insertion point into a token through the delegate; false
    // when there is none or the delegate refuses it.
    bool tokenizeTypedText();
    // Asks the delegate for completions of the typed text around the insertion point and opens the
    // list; an empty answer closes it.
    void complete();

    bool isCompletionListVisible() const;
    QStringList completionEntries() const;
    // The highlighted entry's row; -1 for none.
    int completionRow() const;
    void closeCompletionList();

    // The text of the editor with every token as its display text in brackets, e.g. "[Cash][Car]ca".
    QString describedText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Drawing the tokens (the text layout's handler of token characters).
    QSizeF intrinsicSize(QTextDocument* document, int positionInDocument, const QTextFormat& format) override;
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument* document, int positionInDocument,
                    const QTextFormat& format) override;

signals:
    void objectValueChanged();
    // Editing ended (after the typed text left became tokens and the value took them).
    void editingFinished();
    // Return was pressed with no typed text to turn into a token.
    void returnPressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

    // Editing began or ended; subclasses add their own behaviour around the field's.
    virtual void editingBegan();
    virtual void editingEnded();

private:
    struct Stretch {
        int start = 0;
        int end = 0;
    };
    bool isTokenAt(int position) const;
    QVariant objectAt(int position) const;
    // The stretch of typed text that holds `position` (it may be empty); tokens bound stretches.
    Stretch stretchAround(int position) const;
    QString textOf(Stretch stretch) const;
    // The position just after the insertion point or selection.
    int insertionEnd() const;
    int tokensBefore(int position) const;
    QVariantList tokensOfText() const;
    // Replaces the stretch with the tokens the delegate makes of `editingString` and answers how
    // many; -1 when it gives no object (the text stays as typed). An empty should-add answer
    // drops the text.
    int replaceWithToken(Stretch stretch, const QString& editingString);
    void insertToken(QTextCursor& cursor, const QVariant& object);
    void tokenizeAllTypedText();
    void insertTypedText(const QString& text);
    void takeCompletion(int row);
    QString displayString(const QVariant& object);
    void commitValue();

    ORVMAutoCompleteList* m_list = nullptr;
    QVariantList m_value;
    // Represented objects of the tokens by the identifier their characters carry.
    QHash<int, QVariant> m_objects;
    int m_nextObjectID = 1;
    bool m_editing = false;
};
