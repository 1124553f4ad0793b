#pragma once
// The steps of the loan details assistant ("loan-details"), made by class name from its process:
// the terms step with its frequency menu, the payment step offering the accounts that may pay the
// loan and the category step offering the categories and accounts for interest and fees, on a
// common step that every other screen of the assistant uses too. They edit the session's loan
// configuration editor; none of them writes the loan. Main thread.
#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>
#include <QStringList>
#include <QTableView>
#include <QVariantList>

#include <memory>
#include <optional>

// A screen of the loan assistant: "loanConfiguration" answers the session's editor, whose values
// the screen's fields bind to, and the screen's amount, rate and count fields get the editor's
// formatters when it loads (by the start of their identifiers: "loan-amount", "loan-rate",
// "loan-count").
class ORVLoanDetailsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVLoanDetailsStep(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ORVLoanDetailsStep"); }
    QVariant valueForKey(const QString& key) const override;
    void didLoadScreen() override;
};

class ORVLoanTermsStep : public ORVLoanDetailsStep {
    Q_OBJECT
public:
    explicit ORVLoanTermsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVLoanTermsStep"); }
    // "frequencyMenuTitles" and "selectedFrequencyIndex", as the screen binds them.
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;

    QStringList frequencyMenuTitles() const;
    qint64 selectedFrequencyIndex() const { return m_selectedFrequencyIndex; }
    void setSelectedFrequencyIndex(qint64 index);
    // The screen's editors commit first; a refusal keeps the step where it is. Then "advanced"
    // or "next".
    void advance();
    // The frequencies and the menu choice as the screen opens them (stored without notices).
    void normaliseTerms();

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;

private:
    qint64 m_selectedFrequencyIndex = -1;
};

class ORVLoanRecurringTransactionStep : public ORVLoanDetailsStep {
    Q_OBJECT
public:
    explicit ORVLoanRecurringTransactionStep(const QVariantMap& params) : ORVLoanDetailsStep(params) {}
    QString className() const override { return QStringLiteral("ORVLoanRecurringTransactionStep"); }
    // "paymentAccounts": the layout's objects of the accounts that may pay the loan;
    // "paymentAccountTitles" and "selectedPaymentAccountIndex": the screen's menu of them ("None"
    // first), whose choice is the configuration's paying account.
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QVariantList paymentAccounts() const;
};

// The category screen: the interest category's menu and the table of the loan's other items
// (the fees of every payment), which the screen's placeholder "otherItemsTable" holds. Each fee is
// booked to one of the same categories and accounts the interest menu offers.
class ORVLoanCategoryStep : public ORVLoanDetailsStep {
    Q_OBJECT
public:
    static inline const QString otherItemsTableIdentifier = QStringLiteral("otherItemsTable");

    explicit ORVLoanCategoryStep(const QVariantMap& params);
    ~ORVLoanCategoryStep() override;
    QString className() const override { return QStringLiteral("ORVLoanCategoryStep"); }
    // "categories": worked out on first use and kept; "categoryTitles" and
    // "selectedInterestCategoryIndex": the screen's menu of them ("None" first), whose choice is
    // the configuration's interest category.
    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    const QVariantList& categories() const;

    // The screen's table of other items; null until the screen connects it, and once it is gone.
    QTableView* otherItemsTable() const { return m_otherItemsTable; }
    void setOtherItemsTable(QTableView* table) { m_otherItemsTable = table; }
    // Every column of the table whose identifier (the header's identifier role) is "amount" gets
    // the configuration's currency formatter in its cell; the other columns keep theirs.
    void giveAmountColumnsTheCurrencyFormatter();

    // The screen's placeholder "otherItemsTable" gets the table of the fees and its buttons.
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 phase) override;
    void didLoadScreen() override;

private:
    class OtherItemsEditor;

    void showRefusal(const orv::Error& error);
    // While a cell of the table is being edited, the table is the step's editor: leaving the
    // step takes the cell's value first, and a value the cell refuses keeps the step here.
    void otherItemsEditingBegan();
    void otherItemsEditingEnded();

    mutable std::optional<QVariantList> m_categories;
    QPointer<QTableView> m_otherItemsTable;
    std::unique_ptr<OtherItemsEditor> m_otherItemsEditor;
    bool m_otherItemsEditing = false;
};

// Registers the step classes and the assistant's shared actions (the three tests and the
// store action).
void orvRegisterLoanDetailsAssistant();
