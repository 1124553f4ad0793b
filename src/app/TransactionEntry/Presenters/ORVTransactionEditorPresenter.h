#pragma once
// The inline editor's access to the transaction being edited: plain values (date, number, type,
// currency, payee, note, and per split row its category, memo and amounts) read from and written
// through the model's transaction editor, so that the editor's widgets never touch the accounting
// model. Split rows are addressed by position in the model's ordered splits; each row also has a
// key (the identity of its line editor) so that a view can keep a row's widgets for the same line.
// Category text is resolved to a category by its full name ("Parent:Child") or to a real account
// by name ("•" in front is allowed). Main thread; the edited objects live in the register's
// main-queue editing context.

#include "TransactionEntry/Presenters/ORVTransactionFileAttachmentEditor.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCAccountingLineItem;
class ORVCAccountingLineItemEditor;
class ORVCAccountingTransactionEditor;
class ORVCAccountingTransactionTemplate;

// A question the editor must ask before a field may change: the words of the alert and what each
// answer does (through ORVTransactionEditorPresenter::answerGuardQuestion).
struct ORVTransactionEditorGuardQuestion {
    enum class Kind {
        Transfer,
        ClearedAmount
    };
    Kind kind = Kind::Transfer;
    QString messageText;
    QString informativeText;
    QStringList buttons; // the last is always "Cancel"
    // The line items the answer applies to (unique ids).
    QString lineItemID;
    QString otherLineItemID;
};

class ORVTransactionEditorPresenter {
public:
    using SplitKey = quintptr;
    // The primary (title) line in guard questions; split rows are 0, 1, …
    static constexpr int primaryLine = -1;
    // The income category's split of a security income transaction: the split-row calls take it
    // as a line of its own (it is not one of the split rows).
    static constexpr int incomeCategoryLine = -2;

    ORVTransactionEditorPresenter();
    ~ORVTransactionEditorPresenter();

    // Starts editing the transaction of `lineItem` as seen from its account; a new transaction
    // lets the payee fill the rest. Ends any earlier edit. A split transaction whose last split
    // holds a value gets an empty placeholder split.
    void beginEditing(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, bool existing);
    void endEditing();
    bool isEditing() const { return m_transactionEditor != nullptr; }
    bool editingNewTransaction() const { return m_editingNewTransaction; }
    const std::shared_ptr<ORVCAccountingTransactionEditor>& transactionEditor() const { return m_transactionEditor; }
    std::shared_ptr<ORVCAccountingContext> accountingContext() const;

    QString accountName() const;
    // The amount columns' words, as the account's register heads them: "Charge" and "Payment" for
    // a credit card, "Payment" and "Deposit" otherwise.
    QString decreaseColumnTitle() const;
    QString increaseColumnTitle() const;
    // False when the transaction has more than one split (the single-row fields do not apply).
    bool isSingleSplit() const;
    bool isSplit() const { return splitCount() > 1; }

    // ---- Header: date, number, type, currency, running balance ----
    QString dateText() const;
    [[nodiscard]] bool setDateText(const QString& text, QString* message);
    QString numberText() const;
    [[nodiscard]] bool setNumberText(const QString& text, QString* message);
    // The types the account's class may use, by name, and the edited transaction's among them.
    QStringList transactionTypeNames() const;
    int transactionTypeIndex() const;
    void setTransactionTypeIndex(int index);
    // The type with that unique id, when the account's class may use it; false otherwise.
    bool setTransactionTypeID(const QString& typeID);
    // The context's active currencies (code and name); the pop-up shows only with two or more.
    QStringList currencyNames() const;
    int currencyIndex() const;
    void setCurrencyIndex(int index);
    bool showsCurrencyPopup() const { return currencyNames().size() >= 2; }
    // The account's balance after this transaction, in words ("Balance 1,234.50"); empty for a new one.
    QString runningBalanceText() const;
    // Exchange-rate columns: the transaction's rate can be edited or a split can vary its rate.
    bool layoutWithExchangeRates() const;
    // The edited line item of the register's account (its import sources are listed from it).
    std::shared_ptr<ORVCAccountingLineItem> primaryAccountLineItem() const;
    // The line item came in through an import (it has sources to list).
    bool hasImportSources() const;
    // The import rule check box: offered for imported cash transactions; saving with it on makes
    // (or keeps) the payee's import rule for the line item's sources, off removes it.
    bool canCreateImportRule() const;
    bool createImportRule() const;
    void setCreateImportRule(bool create);
    // The cleared flag of the edited line item, as the register's toggle command sees it.
    bool isCleared() const;
    bool isReconciled() const;
    // Flips the cleared flag (nothing for a reconciled line item); the amounts may then change
    // without the cleared question.
    void toggleCleared();
    // Whether the type needs a security (the security command applies only then).
    bool requiresSecurity() const;
    // The security with that unique id becomes the transaction's; false when the type needs none
    // or there is no such security.
    bool setSecurityID(const QString& securityID);

    // ---- Attachment ----
    // The pending change of the transaction's file, written into the transaction at commit.
    ORVTransactionFileAttachmentEditor& attachmentEditor() { return m_attachmentEditor; }
    // The pending or stored file, and the name to show with it (empty when none).
    QUrl attachmentFileURL() const;
    QString attachmentName() const;
    // The file name an export proposes (the attachment's name and extension), empty without one.
    QString attachmentExportName() const;
    // Copies the pending or stored file to `path`: written beside it first and put in its place
    // only when complete, so a failed copy leaves a file already there untouched. False with the
    // reason in words.
    [[nodiscard]] bool exportAttachment(const QString& path, QString* message) const;

    // ---- Title line ----
    QString title() const;
    void setTitle(const QString& title);
    // The memorized transaction the payee stands for fills the edit; false when it already was.
    bool selectTemplate(const std::shared_ptr<ORVCAccountingTransactionTemplate>& transactionTemplate);
    // The same for the object a payee completion offers (a memorized transaction in a variant);
    // anything else selects nothing.
    bool selectTemplateObject(const QVariant& completionObject);
    QString note() const;
    void setNote(const QString& note);
    // Amounts as the register shows them: the payment (decrease) and deposit (increase) side,
    // empty for zero. Invalid text is refused with a message; empty text is zero.
    QString decreaseText() const;
    QString increaseText() const;
    [[nodiscard]] bool setDecreaseText(const QString& text, QString* message);
    [[nodiscard]] bool setIncreaseText(const QString& text, QString* message);
    QString exchangeRateText() const;
    QString transactionAmountText() const;
    [[nodiscard]] bool setExchangeRateText(const QString& text, QString* message);
    bool canEditExchangeRate() const;
    bool primaryIsFixUp() const;
    void makePrimaryFixUp();
    // Before an amount of the title line is typed: the fix-up role moves to the last split.
    void willEditPrimaryAmount();

    // ---- The single split (unsplit transactions) ----
    // The category (or transfer account, "•Name") of the single split: empty when none.
    QString categoryText() const;
    // Empty text clears the category; unknown text is refused with a message in words.
    [[nodiscard]] bool setCategoryText(const QString& text, QString* message);
    QString memo() const;
    void setMemo(const QString& memo);

    // ---- Split rows (and incomeCategoryLine) ----
    // Whether the transaction has an income category's split.
    bool hasIncomeCategoryLine() const;
    int splitCount() const;
    QList<SplitKey> splitKeys() const;
    int indexOfSplitKey(SplitKey key) const;
    QString splitCategoryText(int index) const;
    [[nodiscard]] bool setSplitCategoryText(int index, const QString& text, QString* message);
    QString splitMemo(int index) const;
    void setSplitMemo(int index, const QString& memo);
    QString splitDecreaseText(int index) const;
    QString splitIncreaseText(int index) const;
    [[nodiscard]] bool setSplitDecreaseText(int index, const QString& text, QString* message);
    [[nodiscard]] bool setSplitIncreaseText(int index, const QString& text, QString* message);
    QString splitExchangeRateText(int index) const;
    QString splitTransactionAmountText(int index) const;
    [[nodiscard]] bool setSplitExchangeRateText(int index, const QString& text, QString* message);
    bool splitCanVaryExchangeRate(int index) const;
    // The split's tags (each a QVariant of a tag, as the tag field's controller hands them out).
    QVariantList splitTags(int index) const;
    void setSplitTags(int index, const QVariantList& tags);
    // A tag, a memo, an account, a non-zero amount or a rate other than 1.
    bool splitHasValue(int index) const;
    bool splitIsFixUp(int index) const;
    void makeSplitFixUp(int index);
    // Adds an empty split at the end; answers its position (-1 when none was added).
    int insertNewLineItem();
    void deleteSplit(int index);
    // A row gained or lost its content while typed into: the last row gaining content adds a new
    // placeholder, the row before the placeholder losing it removes the placeholder.
    void splitDidChangeTextHasData(int index, bool hasData);
    // Before an amount of a split row is typed: the fix-up role moves to the last split, adding a
    // placeholder first when this row is the last.
    void willEditSplitAmount(int index);

    // ---- Guards ----
    // Nothing when the account of that split may change now; else the transfer question.
    std::optional<ORVTransactionEditorGuardQuestion> accountGuardQuestion(int index);
    // Nothing when an amount of that line (a split, or primaryLine) may change now; else the
    // cleared or reconciled question.
    std::optional<ORVTransactionEditorGuardQuestion> amountGuardQuestion(int line);
    // Applies the answer (index into the question's buttons); true when the edit may go on.
    bool answerGuardQuestion(const ORVTransactionEditorGuardQuestion& question, int answer);

    // ---- Commit ----
    // Deletes the empty placeholder, and every empty split when `allEmpty`.
    void deleteEmptyLineItems(bool allEmpty);
    // Writes the attachment's pending change into the transaction; false with the reason when
    // the file could not be copied in.
    [[nodiscard]] bool commitAttachment(QString* message);
    // After a commit of the fields: the memorized transaction and price history follow the edit.
    void updateMemorizedTransaction();
    // The save-changes alert's name for the edit: the title, or "this transaction".
    QString titleForSaveAlert() const;

    // Parses an amount typed by the user ("1,234.50", "-3", "12"); nothing for text that is not one.
    static std::optional<QString> normalizedAmountText(const QString& text);

private:
    bool editsCreditCard() const;
    struct PreEditState {
        bool ignoreAccountChange = false;
        bool ignoreAmountChange = false;
    };
    std::shared_ptr<ORVCAccountingLineItemEditor> singleSplit() const;
    std::shared_ptr<ORVCAccountingLineItemEditor> split(int index) const;
    // The split to write to; the income split of a new security income transaction is made here.
    std::shared_ptr<ORVCAccountingLineItemEditor> writableSplit(int index);
    [[nodiscard]] bool setAmountText(const QString& text, bool decrease, QString* message);
    [[nodiscard]] bool setSplitAmountText(int index, const QString& text, bool decrease, QString* message);
    // The typed text as an amount (empty when cleared) or a non-zero rate; nothing, with the
    // message set, when it is not one.
    static std::optional<QString> typedAmount(const QString& text, QString* message);
    static std::optional<QString> typedExchangeRate(const QString& text, QString* message);
    void resetFixupLineItem();
    void buildPreEditStates();

    std::shared_ptr<ORVCAccountingTransactionEditor> m_transactionEditor;
    QHash<QString, PreEditState> m_preEditStates;
    ORVTransactionFileAttachmentEditor m_attachmentEditor;
    bool m_editingNewTransaction = false;
};
