#pragma once
// The category field's controller: the user types a category's full name (the names along the
// parent chain joined by ":") or a real account's name (shown as "•" and the name) into a text
// field; the controller offers completions, resolves the text to a category or account and tells
// its owner what the text now names. Typing a name and ":" lists that category's children.
// Creating a missing category from the field needs the category sheet, which this module does
// not have yet: `supportsCreation` stays off until it does. Main thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class QCompleter;
class QLineEdit;
class QStringListModel;

class ORVCategoryEditorController : public QObject {
    Q_OBJECT
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using ContextRef = std::shared_ptr<ORVCAccountingContext>;

    explicit ORVCategoryEditorController(QObject* parent = nullptr);
    ~ORVCategoryEditorController() override;

    bool supportsCreation() const { return false; }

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

    QCompleter* completer() const { return m_completer; }

private:
    struct Item {
        AccountRef account;
        QString matchString;
        QString displayString;
    };
    const QList<Item>& orderedCategoryAccounts();
    void textEdited(const QString& text);
    void resolveText(const QString& text);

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
};
