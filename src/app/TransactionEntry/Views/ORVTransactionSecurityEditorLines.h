#pragma once
// The security lines of the inline transaction editor, each placing its fields on the editor's
// column grid of its own width (fields 2 points down, 21 high, on a 25-point line): the security
// selection (with the information button and, for share adjustments, the two share amounts), the
// exchange (shares "at" price "+" commission "=" cost or income, the labels fitted between the
// fields), the moved value, the distribution pop-up, the income category's split and the sale's
// cost-basis method. The lines only show and lay out; the editor view fills them and reacts to
// their controls.

// The token field's popover needs the complete controller type.
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controls/ORVMAutoCompleteTokenField.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPair>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

class ORVTransactionSecuirtyPriceEditField;

class ORVTransactionSecurityLineView : public QWidget {
    Q_OBJECT
public:
    static constexpr int lineHeight = 25;
    static constexpr int fieldTop = 2;
    static constexpr int fieldHeight = 21;

    explicit ORVTransactionSecurityLineView(QWidget* parent = nullptr);
    void setLayoutWithExchangeRates(bool layoutWithExchangeRates);
    bool layoutWithExchangeRates() const { return m_layoutWithExchangeRates; }
    // The line's text fields, in Tab order (hidden ones included).
    virtual QList<QLineEdit*> fields() const { return {}; }
    QSize sizeHint() const override { return QSize(580, lineHeight); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    virtual void layoutFields() = 0;

private:
    bool m_layoutWithExchangeRates = false;
};

class ORVTransactionSecuritySelectionEditorView : public ORVTransactionSecurityLineView {
    Q_OBJECT
public:
    explicit ORVTransactionSecuritySelectionEditorView(QWidget* parent = nullptr);

    // Moves and splits show the shares taken out (decrease column) and put in (increase column).
    void setShowSecurityAdjustmentFields(bool show);
    bool showSecurityAdjustmentFields() const { return m_showAdjustmentFields; }
    QToolButton* infoButton() const { return m_info; }
    QLineEdit* securityField() const { return m_security; }
    QLineEdit* decreasedSecurityAmountField() const { return m_decreased; }
    QLineEdit* increasedSecurityAmountField() const { return m_increased; }
    QList<QLineEdit*> fields() const override { return {m_security, m_decreased, m_increased}; }
    // The security field takes the focus.
    bool selectFirstField();

protected:
    void layoutFields() override;

private:
    bool m_showAdjustmentFields = false;
    QPointer<QToolButton> m_info;
    QPointer<QLineEdit> m_security;
    QPointer<QLineEdit> m_decreased;
    QPointer<QLineEdit> m_increased;
};

class ORVTransactionSecurityExchangeEditorView : public ORVTransactionSecurityLineView {
    Q_OBJECT
public:
    explicit ORVTransactionSecurityExchangeEditorView(QWidget* parent = nullptr);

    QLineEdit* sharesField() const { return m_shares; }
    QLabel* atLabel() const { return m_at; }
    ORVTransactionSecuirtyPriceEditField* pricePerShareField() const { return m_price; }
    QLabel* plusLabel() const { return m_plus; }
    QLineEdit* commissionField() const { return m_commission; }
    QLabel* equalLabel() const { return m_equal; }
    QLineEdit* shareCostField() const { return m_cost; }
    QLineEdit* shareIncomeField() const { return m_income; }
    QList<QLineEdit*> fields() const override;
    // The amount fields (their changes ask the editor's cleared question first).
    QList<QLineEdit*> amountFields() const { return fields(); }

protected:
    void layoutFields() override;

private:
    QPointer<QLineEdit> m_shares;
    QPointer<QLabel> m_at;
    QPointer<ORVTransactionSecuirtyPriceEditField> m_price;
    QPointer<QLabel> m_plus;
    QPointer<QLineEdit> m_commission;
    QPointer<QLabel> m_equal;
    QPointer<QLineEdit> m_cost;
    QPointer<QLineEdit> m_income;
};

class ORVTransactionSecurityMoveValueEditorView : public ORVTransactionSecurityLineView {
    Q_OBJECT
public:
    explicit ORVTransactionSecurityMoveValueEditorView(QWidget* parent = nullptr);

    QLabel* valueLabel() const { return m_label; }
    QLineEdit* valueOutField() const { return m_out; }
    QLineEdit* valueInField() const { return m_in; }
    QList<QLineEdit*> fields() const override { return {m_out, m_in}; }

protected:
    void layoutFields() override;

private:
    QPointer<QLabel> m_label;
    QPointer<QLineEdit> m_out;
    QPointer<QLineEdit> m_in;
};

class ORVTransactionSecurityDistributionEditorView : public ORVTransactionSecurityLineView {
    Q_OBJECT
public:
    explicit ORVTransactionSecurityDistributionEditorView(QWidget* parent = nullptr);

    QComboBox* distributionSelectionPopUpButton() const { return m_popUp; }
    // One item per choice (its code as the item's data), the current code selected.
    void updateDistributionPopUpButton(const QList<QPair<qint64, QString>>& choices, qint64 current);
    qint64 selectedDistributionType() const;

protected:
    void layoutFields() override;

private:
    QPointer<QLabel> m_label;
    QPointer<QComboBox> m_popUp;
};

class ORVTransactionSecurityIncomeCategoryEditorView : public ORVTransactionSecurityLineView {
    Q_OBJECT
public:
    explicit ORVTransactionSecurityIncomeCategoryEditorView(QWidget* parent = nullptr);

    QLineEdit* categoryField() const { return m_category; }
    QLineEdit* memoField() const { return m_memo; }
    ORVMAutoCompleteTokenField* tagField() const { return m_tags; }
    QLineEdit* decreasedBalanceAmountField() const { return m_decrease; }
    QLineEdit* increasedBalanceAmountField() const { return m_increase; }
    QLineEdit* exchangeRateField() const { return m_exchangeRate; }
    QLineEdit* transactionAmountField() const { return m_transactionAmount; }
    QToolButton* fixUpButton() const { return m_fixUp; }
    QList<QLineEdit*> fields() const override { return {m_category, m_memo, m_decrease, m_increase, m_exchangeRate}; }
    QList<QLineEdit*> amountFields() const { return {m_decrease, m_increase, m_exchangeRate}; }
    void setFixUp(bool fixUp);
    bool isFixUp() const { return m_fixUpShown; }
    // Without exchange-rate columns both the rate and the transaction amount are hidden; with
    // them the rate shows only when the split can vary it.
    void setCanVaryExchangeRate(bool canVary);
    void updateExchangeRateVisibility();
    bool selectFirstField();

protected:
    void layoutFields() override;

private:
    bool m_canVaryExchangeRate = false;
    bool m_fixUpShown = false;
    QPointer<QLineEdit> m_category;
    QPointer<QLineEdit> m_memo;
    QPointer<ORVMAutoCompleteTokenField> m_tags;
    QPointer<QLineEdit> m_decrease;
    QPointer<QLineEdit> m_increase;
    QPointer<QLineEdit> m_exchangeRate;
    QPointer<QLineEdit> m_transactionAmount;
    QPointer<QToolButton> m_fixUp;
};

class ORVTransactionSecurityCostBasisMethodEditorView : public ORVTransactionSecurityLineView {
    Q_OBJECT
public:
    explicit ORVTransactionSecurityCostBasisMethodEditorView(QWidget* parent = nullptr);

    QComboBox* costBasisMethodPopUpButton() const { return m_popUp; }
    // Opens the sale lot allocation.
    QPushButton* lotsButton() const { return m_lots; }
    void updateCostBasisMethodPopUpButton(const QList<QPair<qint64, QString>>& choices, qint64 current);

protected:
    void layoutFields() override;

private:
    QPointer<QLabel> m_label;
    QPointer<QComboBox> m_popUp;
    QPointer<QPushButton> m_lots;
};
