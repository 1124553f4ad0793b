#pragma once
// The category field's controller: the user types a category's full name (the names along the
// parent chain joined by ":") or a real account's name (shown as "•" and the name) into a text
// field; the controller offers completions, resolves the text to a category or account and tells
// its owner what the text now names. Typing a name and ":" lists that category's children.
// With `supportsCreation` on (the default) a typed name that names nothing offers the category
// sheet to create it; the created category fills the field.
//
// The same controller presents the category sheet: editing a category found by id or by full
// name, or creating the one a full name names. The sheet is made anew for each presentation as a
// window-modal sheet of the caller's window; its completion runs once on the main thread after
// the sheet has closed. The sheet changes objects of the context it is given and never commits:
// the caller commits. Main thread.

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingCategory;
class ORVCAccountingContext;
class ORVCategoryEditorModel;
class ORVCategoryEditorSheet;
class QCompleter;
class QDialog;
class QKeyEvent;
class QLineEdit;
class QStringListModel;
class QWidget;
namespace orv {
class Error;
}

class ORVCategoryEditorController : public QObject {
    Q_OBJECT
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;

    explicit ORVCategoryEditorController(QObject* parent = nullptr);
    ~ORVCategoryEditorController() override;

    using CategoryRef = std::shared_ptr<ORVCAccountingCategory>;
    // The sheet's answer: the category (null when none was found or inserted) and a flag (by id:
    // the changes were applied; by name: a category was inserted).
    using Completion = std::function<void(const CategoryRef& category, bool flag)>;

    // Whether a typed name that names nothing, or the sheet by name without a match, may create
    // a category. On by default.
    bool supportsCreation() const { return m_supportsCreation; }
    void setSupportsCreation(bool supportsCreation) { m_supportsCreation = supportsCreation; }

    // Categories the sheet's parent menu leaves out with everything below them (a filtered
    // category that is the current parent stays).
    const QSet<QString>& filteredParentCategoryIDs() const { return m_filteredParentCategoryIDs; }
    void setFilteredParentCategoryIDs(const QSet<QString>& ids) { m_filteredParentCategoryIDs = ids; }
    // A line the next sheet shows above its fields (what saving will do besides).
    void setExplanation(const QString& text) { m_explanation = text; }

    // Edits the category of that id. The flag is true when the user confirmed and the changes
    // were applied. An id no category has answers null and false at once and shows nothing.
    void presentEditorForCategoryWithID(const QString& uniqueId, const ContextRef& context, QWidget* window, Completion completion);
    // Edits the category of that full name or, when none has it and creation is on, prepares a
    // new one (empty name: a blank sheet): the levels of the path that exist give the parent and
    // the rest the name. The flag is true when the confirmed sheet inserted a category. A name of
    // a real account, or no match with creation off, answers null and false at once.
    void presentEditorForCategoryWithName(const QString& fullName, const ContextRef& context, QWidget* window, Completion completion);
    // The sheet while it is shown; null otherwise.
    ORVCategoryEditorSheet* categoryEditorWindow() const;

    ContextRef accountingContext() const { return m_context.lock(); }
    // A different context forgets the items offered; they are gathered again on next use.
    void setAccountingContext(const ContextRef& context);

    // The field this controller completes and fills; the controller follows its typing.
    QLineEdit* categoryTextField() const { return m_field; }
    void setCategoryTextField(QLineEdit* field);

    // The item the text names. Setting it shows its name in the field (unless the change comes
    // from the field's own editing).
    const AccountRef& selectedCategory() const { return m_selectedCategory; }
    void setSelectedCategory(const AccountRef& category);

    // The category or account the text names ("•" before an account's name, or the bare name of a
    // real account), ignoring case, accents and width; null for none.
    AccountRef accountForFullName(const QString& text);
    // The completions for the typed text, in the order offered.
    QStringList categoryNamesForPartialWord(const QString& partialWord);
    // "•" and the name for a real account, the full name for a category.
    static QString fullyQualifiedDisplayName(const ORVCAccountingAccountBase& account);
    // What the field shows for an account: a category's full name, a real account's name (the
    // list's mark before an account is the list's alone).
    static QString fieldText(const ORVCAccountingAccountBase& account);
    // Forgets the items offered (after categories were added or renamed).
    void invalidateOrderedCategoryAccounts() { m_itemsValid = false; }

    // The owner's say: whether the completion list may open now (none: yes), and what the text
    // resolved to when the field's editing ended or a completion was taken (null: nothing).
    void setShouldBeginEditing(std::function<bool()> shouldBegin) { m_shouldBeginEditing = std::move(shouldBegin); }
    void setDidSelectObject(std::function<void(const AccountRef&)> didSelect) { m_didSelectObject = std::move(didSelect); }
    // Whether the field may end editing now (none: yes); asked before the controller's own check
    // that the text names something.
    void setShouldEndEditing(std::function<bool()> shouldEnd) { m_shouldEndEditing = std::move(shouldEnd); }
    // The field's own events, handed on: each change of its text, the end of its editing, and a
    // key the controller did not take (true when the owner took it).
    void setTextDidChange(std::function<void(const QString&)> changed) { m_textDidChange = std::move(changed); }
    void setTextDidEndEditing(std::function<void()> ended) { m_textDidEndEditing = std::move(ended); }
    void setDoCommand(std::function<bool(QKeyEvent*)> command) { m_doCommand = std::move(command); }

    QCompleter* completer() const { return m_completer; }

    // Ends the field's editing as leaving it would, for an owner about to use what the field
    // names (a Done or a Save): true when the text is empty or names an item, which is then
    // taken. Text that names nothing answers false and keeps the field editing; with creation on
    // the sheet offers to make what it names (once: none while it is already up).
    bool endEditingForUse();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Item {
        AccountRef account;
        QString matchString;
        QString displayString;
    };
    const QList<Item>& orderedCategoryAccounts();
    void textEdited(const QString& text);
    void resolveText(const QString& text);
    void fieldEditingFinished();
    bool fieldMayEndEditing();
    void offerCreationOf(const QString& fullName);
    void presentSheet(const std::shared_ptr<ORVCategoryEditorModel>& model, QWidget* window,
                      std::function<void(int returnCode)> completion);
    static void presentModelError(QWidget* window, const orv::Error& error, std::function<void()> dismissed);

    std::weak_ptr<ORVCAccountingContext> m_context;
    QPointer<QLineEdit> m_field;
    AccountRef m_selectedCategory;
    QList<Item> m_items;
    bool m_itemsValid = false;
    bool m_editInProgress = false;
    QCompleter* m_completer = nullptr;
    QStringListModel* m_model = nullptr;
    std::function<bool()> m_shouldBeginEditing;
    std::function<void(const AccountRef&)> m_didSelectObject;
    std::function<bool()> m_shouldEndEditing;
    std::function<void(const QString&)> m_textDidChange;
    std::function<void()> m_textDidEndEditing;
    std::function<bool(QKeyEvent*)> m_doCommand;
    bool m_supportsCreation = true;
    bool m_creationInProgress = false;
    QSet<QString> m_filteredParentCategoryIDs;
    QString m_explanation;
    QPointer<QDialog> m_sheet;
};
