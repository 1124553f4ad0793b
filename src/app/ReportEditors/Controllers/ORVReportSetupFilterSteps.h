#pragma once
// The report-setup assistant's questions that narrow what a report counts: the categories and
// transfer accounts, the uncategorised transactions, the tags and a transaction report's
// transaction options. Each step builds its own small view; its rows are made once per step and
// kept while the user goes back and forth; the presenters decide what is written.
#include "ReportEditors/Presenters/ORVReportDestinationAccountsTreeModel.h"
#include "ReportEditors/Presenters/ORVReportSetupCategories.h"
#include "ReportEditors/Presenters/ORVReportSetupTransactionOptions.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QTreeView>

// The categories and transfer accounts: the categories pane's tri-state tree under its three
// group rows, every node starting unticked, a box that ticks or clears every top-level node, and
// the count. Continue writes the ticked nodes (none: the default destinations) and goes on with
// "success".
class ORVReportDestinationAccountsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportDestinationAccountsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVReportDestinationAccountsStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void updateScreen() override;

    ORVReportDestinationAccountsTreeModel* treeModel() const { return m_tree; }
    bool allSelected() const { return m_allSelected; }
    QString selectionMessage() const;
    void toggleAll();
    void processDestinationAccountsAndContinueForward();

    QTreeView* outlineView() const { return m_outline; }
    QCheckBox* checkAllBox() const { return m_checkAll; }
    QLabel* selectionLabel() const { return m_countLabel; }

private:
    void refreshSelectionMessage();
    void spanGroupRows();

    ORVReportDestinationAccountsTreeModel* m_tree = nullptr;
    bool m_rowsMade = false;
    bool m_allSelected = false;
    QPointer<QTreeView> m_outline;
    QPointer<QCheckBox> m_checkAll;
    QPointer<QLabel> m_countLabel;
};

// Whether transactions without a category count as income and as expenses; both on for a new
// step, written into the destinations whenever the step is left.
class ORVReportUncategorizedStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportUncategorizedStep(const QVariantMap& params) : ORVMAssistantStep(params) {}
    QString className() const override { return QStringLiteral("ORVReportUncategorizedStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void updateScreen() override;
    void willLeaveStep() override;

    bool includeUncategorizedIncome() const { return m_includeIncome; }
    bool includeUncategorizedExpenses() const { return m_includeExpenses; }
    QCheckBox* incomeBox() const { return m_incomeBox; }
    QCheckBox* expensesBox() const { return m_expensesBox; }

private:
    bool m_includeIncome = true;
    bool m_includeExpenses = true;
    QPointer<QCheckBox> m_incomeBox;
    QPointer<QCheckBox> m_expensesBox;
};

// The tags: one unticked row per tag, a box that ticks or clears them all, and the count.
// Continue writes the ticked tags (none: no tag restriction) and goes on with "success".
class ORVReportTagStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    explicit ORVReportTagStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVReportTagStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void updateScreen() override;

    ORVReportSetupCategories::TagsModel* tagsModel() const { return m_model; }
    bool allSelected() const { return m_allSelected; }
    QString selectionMessage() const;
    void toggleAll();
    void processTagsAndContinueForward();

    QListView* tagsList() const { return m_list; }
    QCheckBox* checkAllBox() const { return m_checkAll; }
    QLabel* selectionLabel() const { return m_countLabel; }

private:
    void refreshSelectionMessage();

    ORVReportSetupCategories::TagsModel* m_model = nullptr;
    bool m_rowsMade = false;
    bool m_allSelected = false;
    QPointer<QListView> m_list;
    QPointer<QCheckBox> m_checkAll;
    QPointer<QLabel> m_countLabel;
};

// A transaction report's transaction types (starting unticked), the two amount rows (described
// at every keystroke) and the reconcile status, read from the working data's rule at every
// refresh and written into it when the step is left.
class ORVReportTransactionOptionsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    using TypesModel = ORVReportTransactionConfigurationEditorPresenter::TransactionTypesModel;

    explicit ORVReportTransactionOptionsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVReportTransactionOptionsStep"); }

    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void updateScreen() override;
    void willLeaveStep() override;

    const ORVReportSetupTransactionOptions& options() const { return m_options; }
    TypesModel* typesModel() const { return m_types; }
    QString amountPredicateDescription() const { return m_options.amountPredicateDescription(); }

    QListView* typesList() const { return m_typesList; }
    QComboBox* minComparitorPopUp() const { return m_minComparitor; }
    QComboBox* maxComparitorPopUp() const { return m_maxComparitor; }
    QLineEdit* minAmountField() const { return m_minAmountField; }
    QLineEdit* maxAmountField() const { return m_maxAmountField; }
    QLabel* descriptionLabel() const { return m_description; }
    QComboBox* reconcileStatusPopUp() const { return m_reconcileStatus; }

private:
    QWidget* makeAmountRows(QWidget* parent);
    void amountComparitorPopUpChanged();
    void amountTextChanged(QLineEdit* field);
    void showAmountRows(bool withTexts);

    ORVReportSetupTransactionOptions m_options;
    TypesModel* m_types = nullptr;
    bool m_rowsMade = false;
    QPointer<QListView> m_typesList;
    QPointer<QComboBox> m_minComparitor;
    QPointer<QComboBox> m_maxComparitor;
    QPointer<QLineEdit> m_minAmountField;
    QPointer<QLineEdit> m_maxAmountField;
    QPointer<QLabel> m_description;
    QPointer<QLabel> m_amountError;
    QPointer<QComboBox> m_reconcileStatus;
};
