#pragma once
// The inline editor of one transaction template, shown in its row of the template table: a top band
// with the type pop-up, the title, the category of a template with one split and that split's
// amounts; the split rows (with the blank placeholder row at the end) under a separator; a bottom
// band with the note, the template's totals while it is split, Cancel and Save. Return saves,
// Escape cancels; Tab wraps inside the editor. The view is made once and reused for every edit;
// its values are the presenter's. Drawn in the palette's highlight hue: dark when the window colour
// is dark.
#include "Schedules/Presenters/ORVTransactionTemplateEditorPresenter.h"

#include "TransactionEntry/Public/ORVTextEditingControllerDelegate.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

class ORVMTransactionTemplateEditorResponderSentinelView;
class ORVTransactionTemplateEditorView;
class ORVTransactionTemplateLineItemEditorView;

// What the editor asks and tells its owner (the template table); every question is optional.
class ORVTransactionTemplateEditorViewDelegate {
public:
    virtual ~ORVTransactionTemplateEditorViewDelegate() = default;
    virtual bool transactionTemplateEditorViewShouldCommitChanges(ORVTransactionTemplateEditorView*) { return true; }
    virtual void transactionTemplateEditorViewDidCommitChanges(ORVTransactionTemplateEditorView*) {}
    virtual bool transactionTemplateEditorViewShouldDiscardChanges(ORVTransactionTemplateEditorView*) { return true; }
    virtual void transactionTemplateEditorViewDidDiscardChanges(ORVTransactionTemplateEditorView*) {}
};

class ORVTransactionTemplateEditorView : public QWidget, public ORVTextEditingControllerDelegate {
    Q_OBJECT
public:
    static constexpr int bandHeight = 31;
    // Attaches completion to a category field (of a row, or of the title line for none) and gives
    // back what shows the row's account in the field again.
    using CategoryFieldDecorator = std::function<std::function<void()>(QLineEdit* field, const ORVTransactionTemplateSplitRowRef& row)>;

    explicit ORVTransactionTemplateEditorView(QWidget* parent = nullptr);
    ~ORVTransactionTemplateEditorView() override;

    ORVTransactionTemplateEditorViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVTransactionTemplateEditorViewDelegate* delegate) { m_delegate = delegate; }
    // The presenter outlives the view's use of it; the view follows its rows.
    ORVTransactionTemplateEditorPresenter* presenter() const { return m_presenter; }
    void setPresenter(ORVTransactionTemplateEditorPresenter* presenter);
    void setCategoryFieldDecorator(CategoryFieldDecorator decorator);

    // ---- Rows ----
    const QList<ORVTransactionTemplateLineItemEditorView*>& lineItemTemplateEditorViews() const { return m_rowViews; }
    bool showLineItemTitlesInline() const;
    // Follows the presenter's rows: a row view is kept for a row that stays.
    void updateLineItemTemplateEditorViews();
    // A row's field changed: the placeholder follows.
    void updateLineItemTemplateEditorView(ORVTransactionTemplateLineItemEditorView* row);
    void deleteLineItemTemplateEditorView(ORVTransactionTemplateLineItemEditorView* row);
    void insertNewLineItemTemplate();
    // Shows the stored values again (fields being typed into keep their text).
    void refreshValues(bool keepTyped = true);
    void showCategory(const ORVTransactionTemplateSplitRowRef& row);

    // ---- Focus ----
    bool selectInitialFieldForInsertion(bool insertion);
    bool selectFirstField();
    bool selectLastField();
    // The fields in Tab order, the type pop-up first and the note last.
    QList<QWidget*> keyViews() const;
    // Whether the keyboard focus is inside the editor.
    bool hasFocusInside() const;

    // ---- Commit and discard ----
    // Writes every field; false with the reason when one holds no amount.
    bool endEditingFields(QString* reason = nullptr);
    bool shouldCommitChanges(QString* reason = nullptr);
    void didCommitChanges();
    bool shouldDiscardChanges();
    void didDiscardChanges();
    bool commitEditing(QString* reason = nullptr);
    void discardEditing();
    void commitChanges() { (void)commitEditing(); }
    void cancelChanges() { discardEditing(); }
    // The reason the last save was refused, shown under the fields; empty clears it.
    void showMessage(const QString& message);

    // ---- Drawing ----
    struct BandColors {
        QColor band, middle, line;
    };
    // The colours of the bands for the palette: dark when the window colour's lightness is below 128.
    static BandColors bandColors(const QPalette& palette);

    QComboBox* transactionTypeField() const { return m_typeField; }
    QLineEdit* transactionTemplateTitleField() const { return m_titleField; }
    QLineEdit* transactionTemplateNoteField() const { return m_noteField; }
    QLineEdit* categoryField() const { return m_categoryField; }
    QLineEdit* topTransactionTemplateExpenseField() const { return m_topExpenseField; }
    QLineEdit* topTransactionTemplateIncomeField() const { return m_topIncomeField; }
    QLineEdit* bottomTransactionTemplateExpenseField() const { return m_bottomExpenseField; }
    QLineEdit* bottomTransactionTemplateIncomeField() const { return m_bottomIncomeField; }
    QFrame* lineItemTemplateSeperator() const { return m_separator; }
    QVBoxLayout* lineItemTemplateStackView() const { return m_stack; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* messageLabel() const { return m_messageLabel; }
    ORVMTransactionTemplateEditorResponderSentinelView* leadingSentinelView() const { return m_leadingSentinel; }
    ORVMTransactionTemplateEditorResponderSentinelView* trailingSentinelView() const { return m_trailingSentinel; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    void controlTextDidChange(QWidget* control) override;

signals:
    // The editor's height changed (rows came or went).
    void resizeRequested();
    // The view's frame changed (its host compares it with the frame it laid out).
    void frameDidChange();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadSubviews();
    void titleLineAmountEdited(QLineEdit* field);
    void updateTitleLine();

    ORVTransactionTemplateEditorViewDelegate* m_delegate = nullptr;
    ORVTransactionTemplateEditorPresenter* m_presenter = nullptr;
    CategoryFieldDecorator m_categoryDecorator;
    std::function<void()> m_titleCategoryRefresh;
    QList<ORVTransactionTemplateLineItemEditorView*> m_rowViews;
    QHash<ORVTransactionTemplateLineItemEditorView*, std::function<void()>> m_rowCategoryRefresh;
    ORVMTransactionTemplateEditorResponderSentinelView* m_leadingSentinel = nullptr;
    ORVMTransactionTemplateEditorResponderSentinelView* m_trailingSentinel = nullptr;
    QComboBox* m_typeField = nullptr;
    QLineEdit* m_titleField = nullptr;
    QLineEdit* m_categoryField = nullptr;
    QLineEdit* m_topExpenseField = nullptr;
    QLineEdit* m_topIncomeField = nullptr;
    QFrame* m_separator = nullptr;
    QVBoxLayout* m_stack = nullptr;
    QLineEdit* m_noteField = nullptr;
    QLineEdit* m_bottomExpenseField = nullptr;
    QLineEdit* m_bottomIncomeField = nullptr;
    QLabel* m_messageLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    bool m_refreshing = false;
};
