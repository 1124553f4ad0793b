#pragma once
// What the inline template editor shows and how its split rows follow the model's template editor:
// one row per line editor in the editor's order (a row stays the same object while its line
// editor stays), a blank placeholder row kept at the end while the template is split, rows
// deleted with the focus moved to the row taking their place, and the empty rows stripped when
// the user commits. The view holds texts only; every value is read and written here, on the main
// thread, where the edit's context lives.
#include "platform/KeyValueObserving.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingContext;
class ORVCAccountingLineItemTemplateEditor;
class ORVCAccountingTransactionTemplate;
class ORVCAccountingTransactionTemplateEditor;
class ORVFNumberFormatter;

// Kinds of split rows.
enum ORVTransactionTemplateSplitRowType : qint64 {
    ORVTransactionTemplateSplitRowNormal = 0,
    ORVTransactionTemplateSplitRowPlaceholder = 1,
};

// One split row of the editor: its line editor and its kind.
class ORVTransactionTemplateSplitRow {
public:
    explicit ORVTransactionTemplateSplitRow(std::shared_ptr<ORVCAccountingLineItemTemplateEditor> editor)
        : m_lineItemTemplateEditor(std::move(editor))
    {
    }
    const std::shared_ptr<ORVCAccountingLineItemTemplateEditor>& lineItemTemplateEditor() const { return m_lineItemTemplateEditor; }
    qint64 editorType() const { return m_editorType; }
    // 0 and 1 change the row; any other value is only stored.
    void setEditorType(qint64 type) { m_editorType = type; }

private:
    std::shared_ptr<ORVCAccountingLineItemTemplateEditor> m_lineItemTemplateEditor;
    qint64 m_editorType = ORVTransactionTemplateSplitRowNormal;
};
using ORVTransactionTemplateSplitRowRef = std::shared_ptr<ORVTransactionTemplateSplitRow>;

class ORVTransactionTemplateEditorPresenter : public orv::KeyValueObserver {
public:
    using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;
    using EditorRef = std::shared_ptr<ORVCAccountingTransactionTemplateEditor>;
    using RowRef = ORVTransactionTemplateSplitRowRef;
    // The amount fields of the title line (top) and of the totals line (bottom), and of a row.
    enum class AmountSide {
        Expense,
        Income
    };

    ORVTransactionTemplateEditorPresenter();
    ~ORVTransactionTemplateEditorPresenter() override;
    ORVTransactionTemplateEditorPresenter(const ORVTransactionTemplateEditorPresenter&) = delete;
    ORVTransactionTemplateEditorPresenter& operator=(const ORVTransactionTemplateEditorPresenter&) = delete;

    // ---- The edit ----
    const EditorRef& transactionTemplateEditor() const { return m_editor; }
    // A different editor rebuilds the rows (and adds the placeholder to a filled split); the same
    // one changes nothing; none clears them.
    void setTransactionTemplateEditor(const EditorRef& editor);
    std::shared_ptr<ORVCAccountingContext> context() const;
    std::shared_ptr<ORVCAccountingTransactionTemplate> transactionTemplate() const;
    // Whether rows are added and removed by themselves (every context extension lets the template be edited).
    bool canEditTransactionTemplate() const { return m_canEditTransactionTemplate; }
    // Told after the rows were rebuilt and after any value changed outside the fields.
    void setRowsChangedHandler(std::function<void()> handler) { m_rowsChanged = std::move(handler); }
    void setValuesChangedHandler(std::function<void()> handler) { m_valuesChanged = std::move(handler); }

    // ---- Rows ----
    const QList<RowRef>& rows() const { return m_rows; }
    // A template with fewer than two splits shows no rows: its one split is edited on the title line.
    bool showLineItemTitlesInline() const { return m_rows.size() < 2; }
    // How many times the rows were rebuilt (for tests of what rebuilds them).
    qint64 rebuildCount() const { return m_rebuildCount; }
    RowRef rowForLineItemTemplateEditor(const std::shared_ptr<ORVCAccountingLineItemTemplateEditor>& editor) const;
    // A memo, an account or an amount other than zero.
    static bool rowHasValue(const RowRef& row);
    // After one of a row's fields changed: a filled last row gets a new placeholder after it; an
    // emptied second-to-last row takes the place of the trailing placeholder (more than two rows).
    void rowValueChanged(const RowRef& row);
    // Deletes the row's split; the answer is the row that should take the focus (when the focus was
    // in the deleted row), never past the second-to-last row.
    std::optional<qsizetype> deleteRow(const RowRef& row, bool rowHasFocus);
    // A new split at the end; its row.
    RowRef insertNewRow();
    // Before the commit: the split of every empty row and of the placeholder goes, but the template
    // keeps at least its first split (with a zero amount), which its row and texts read.
    void stripEmptyRowsForCommit();

    // ---- Title line ----
    QStringList transactionTypeNames() const;
    int transactionTypeIndex() const;
    void setTransactionTypeIndex(int index);
    QString title() const;
    void setTitle(const QString& title);
    QString note() const;
    void setNote(const QString& note);
    // The name the commit question gives the edit: the title, or "this payee" without one.
    QString titleForCommitQuestion() const;
    // The amount of the template (top fields) in the template's formatter; "" for none.
    QString amountText(AmountSide side) const;
    // False, with the reason, for text that is no amount; an empty text clears the side.
    bool setAmountText(AmountSide side, const QString& text, QString* reason);
    // The account of the first split (the title line's category of a template with one split).
    AccountRef firstLineAccount() const;
    // Sets it unless it is that account already.
    void setFirstLineAccount(const AccountRef& account);

    // ---- A row's values ----
    QString memo(const RowRef& row) const;
    void setMemo(const RowRef& row, const QString& memo);
    AccountRef account(const RowRef& row) const;
    // Sets it unless it is that account already.
    void setAccount(const RowRef& row, const AccountRef& account);
    QString amountText(const RowRef& row, AmountSide side) const;
    bool setAmountText(const RowRef& row, AmountSide side, const QString& text, QString* reason);
    bool fixedAmount(const RowRef& row) const;
    void setFixedAmount(const RowRef& row, bool fixed);

    // The template's amount formatter (its currency's, else the display currency's).
    std::shared_ptr<ORVFNumberFormatter> formatter() const;
    // Reads an amount as the fields do; none for empty text; false with the reason for no amount.
    bool readAmount(const QString& text, std::optional<QString>* canonical, QString* reason) const;

    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

private:
    void updateRows();
    void stopObserving();
    void valuesChanged();

    EditorRef m_editor;
    QList<RowRef> m_rows;
    std::shared_ptr<ORVCAccountingLineItemTemplateEditor> m_firstLineItemTemplateEditor;
    std::shared_ptr<ORVFNumberFormatter> m_formatter;
    bool m_canEditTransactionTemplate = true;
    qint64 m_rebuildCount = 0;
    std::function<void()> m_rowsChanged;
    std::function<void()> m_valuesChanged;
};
