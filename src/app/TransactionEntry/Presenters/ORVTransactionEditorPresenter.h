#pragma once
// The inline editor's access to the transaction being edited: plain values (payee, the single
// split's category, memo and amounts) read from and written through the model's transaction
// editor, so that the editor's widgets never touch the accounting model. Category text is
// resolved to a category by its full name ("Parent:Child") or to a real account by name.
// Main thread; the edited objects live in the register's main-queue editing context.

#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingLineItem;
class ORVCAccountingLineItemEditor;
class ORVCAccountingTransactionEditor;

class ORVTransactionEditorPresenter {
public:
    ORVTransactionEditorPresenter();
    ~ORVTransactionEditorPresenter();

    // Starts editing the transaction of `lineItem` as seen from its account; a new transaction
    // lets the payee fill the rest. Ends any earlier edit.
    void beginEditing(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool existing);
    void endEditing();
    bool isEditing() const { return m_transactionEditor != nullptr; }
    bool editingNewTransaction() const { return m_editingNewTransaction; }
    const std::shared_ptr<ORVCAccountingTransactionEditor>& transactionEditor() const { return m_transactionEditor; }

    QString accountName() const;
    // False when the transaction has more than one split (the single-row fields do not apply).
    bool isSingleSplit() const;

    QString title() const;
    void setTitle(const QString& title);
    // The category (or transfer account) of the single split: its full name, empty when none.
    QString categoryText() const;
    // Empty text clears the category; unknown text is refused with a message in words.
    [[nodiscard]] bool setCategoryText(const QString& text, QString* message);
    QString memo() const;
    void setMemo(const QString& memo);
    // Amounts as the register shows them: the payment (decrease) and deposit (increase) side,
    // empty for zero. Invalid text is refused with a message; empty text is zero.
    QString decreaseText() const;
    QString increaseText() const;
    [[nodiscard]] bool setDecreaseText(const QString& text, QString* message);
    [[nodiscard]] bool setIncreaseText(const QString& text, QString* message);

    // Parses an amount typed by the user ("1,234.50", "-3", "12"); nothing for text that is not one.
    static std::optional<QString> normalizedAmountText(const QString& text);

private:
    std::shared_ptr<ORVCAccountingLineItemEditor> singleSplit() const;
    [[nodiscard]] bool setAmountText(const QString& text, bool decrease, QString* message);

    std::shared_ptr<ORVCAccountingTransactionEditor> m_transactionEditor;
    bool m_editingNewTransaction = false;
};
