#pragma once
// The lines of the inline transaction editor, each placing its fields on the shared column grid
// of its own width: the title line (payee, the account's amounts or, as the heading line, their
// column titles, and the fix-up button) and one split row (delete button, category, memo, fix-up
// button, amounts, exchange rate and the amount in the transaction's currency). The lines only
// show and lay out; the editor view fills them and reacts to their controls.

#include "MacOSSupport/Controls/ORVMAutoCompleteTextField.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTokenField.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

// A field of the editor: a line edit that answers the editor's questions about it.
QLineEdit* ORVTransactionEditorMakeField(QWidget* parent, const QString& objectName, const QString& placeholder, Qt::Alignment alignment);

// The title over one of the amount columns ("Payment", "Deposit", "Rate", "Amount"): a little
// smaller than the fields' text, aligned right over the amounts.
QLabel* ORVTransactionEditorColumnTitle(QWidget* parent, const QString& text);

class ORVTransactionTitleLineItemEditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 25;

    explicit ORVTransactionTitleLineItemEditorView(QWidget* parent = nullptr);

    // The heading line shows the amount columns' titles in place of the amount fields.
    void setShowTitles(bool showTitles);
    // The amount columns' words when the titles are inline.
    void setAmountTitles(const QString& decrease, const QString& increase);
    bool showTitles() const { return m_showTitles; }
    void setLayoutWithExchangeRates(bool layoutWithExchangeRates);
    void setExchangeRateEditable(bool editable);
    void setFixUp(bool fixUp);

    // The payee: a field that completes from the memorized transactions' titles.
    ORVMAutoCompleteTextField* titleField() const { return m_title; }
    QLineEdit* decreaseField() const { return m_decrease; }
    QLineEdit* increaseField() const { return m_increase; }
    QLineEdit* exchangeRateField() const { return m_exchangeRate; }
    QLineEdit* transactionAmountField() const { return m_transactionAmount; }
    QToolButton* fixUpButton() const { return m_fixUp; }
    // Lists where the line item was imported from; shown only for imported line items.
    QToolButton* importSourcesButton() const { return m_importSources; }
    void setShowImportSourcesButton(bool show);
    QList<QLineEdit*> amountFields() const { return {m_decrease, m_increase, m_exchangeRate}; }

    QSize sizeHint() const override { return QSize(580, lineHeight); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateFieldVisibility();
    void layoutFields();

    QPointer<ORVMAutoCompleteTextField> m_title;
    QPointer<QLineEdit> m_decrease;
    QPointer<QLineEdit> m_increase;
    QPointer<QLineEdit> m_exchangeRate;
    QPointer<QLineEdit> m_transactionAmount;
    QPointer<QLabel> m_decreaseHeader;
    QPointer<QLabel> m_increaseHeader;
    QPointer<QLabel> m_exchangeRateHeader;
    QPointer<QLabel> m_transactionAmountHeader;
    QPointer<QToolButton> m_fixUp;
    QPointer<QToolButton> m_importSources;
    bool m_showTitles = false;
    bool m_layoutWithExchangeRates = false;
    bool m_exchangeRateEditable = false;
};

class ORVTransactionLineItemEditorView : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 25;
    enum EditorType {
        Regular = 0,
        Placeholder = 1
    };

    explicit ORVTransactionLineItemEditorView(QWidget* parent = nullptr);

    // The split this row shows (the presenter's key for it).
    quintptr key() const { return m_key; }
    void setKey(quintptr key) { m_key = key; }
    EditorType editorType() const { return m_editorType; }
    void setEditorType(EditorType type);
    void setShowActionButton(bool show);
    bool showsActionButton() const { return !m_action->isHidden(); }
    void setLayoutWithExchangeRates(bool layoutWithExchangeRates);
    void setExchangeRateEditable(bool editable);
    void setFixUp(bool fixUp);
    void setShowFixUpButton(bool show);

    QToolButton* actionButton() const { return m_action; }
    QToolButton* fixUpButton() const { return m_fixUp; }
    QLineEdit* categoryField() const { return m_category; }
    QLineEdit* memoField() const { return m_memo; }
    ORVMAutoCompleteTokenField* tagField() const { return m_tags; }
    QLineEdit* decreaseField() const { return m_decrease; }
    QLineEdit* increaseField() const { return m_increase; }
    QLineEdit* exchangeRateField() const { return m_exchangeRate; }
    QLineEdit* transactionAmountField() const { return m_transactionAmount; }
    QList<QLineEdit*> fields() const { return {m_category, m_memo, m_decrease, m_increase, m_exchangeRate}; }
    QList<QLineEdit*> amountFields() const { return {m_decrease, m_increase, m_exchangeRate}; }
    // Any typed text in the row's fields (a tag being typed counts).
    bool hasTypedText() const;
    // Any text in the category, memo, tag or amount fields, typed or shown.
    bool showsText() const;

    QSize sizeHint() const override { return QSize(580, lineHeight); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateExchangeRateVisibility();
    void layoutFields();

    quintptr m_key = 0;
    EditorType m_editorType = Regular;
    bool m_layoutWithExchangeRates = false;
    bool m_exchangeRateEditable = false;
    QPointer<QToolButton> m_action;
    QPointer<QToolButton> m_fixUp;
    QPointer<QLineEdit> m_category;
    QPointer<QLineEdit> m_memo;
    QPointer<ORVMAutoCompleteTokenField> m_tags;
    QPointer<QLineEdit> m_decrease;
    QPointer<QLineEdit> m_increase;
    QPointer<QLineEdit> m_exchangeRate;
    QPointer<QLineEdit> m_transactionAmount;
};
