#pragma once
// The report editor's "Transactions" pane: narrows the transactions a report lists by one or two
// amount bounds, by transaction types, by a text in the note or in a memo (all or any of the
// conditions) and by reconcile status. Five sections open behind checkable header buttons; each
// header shows what its section holds.
//
// The amount rule reaches the configuration as the user edits it (so the editor's Cancel drops it
// with the editor's copy); the rest only at `applyEdits`, and only once the view has loaded.
// A text in an amount field that is no amount is refused in words and the field shows its previous
// amount again. Main thread.
#include "ReportEditors/Public/ORVReportEditorPaneViewController.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

class ORVCAccountingReportTransactionRulePredicateConfiguration;
class ORVReportTransactionConfigurationEditorPresenter;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QToolButton;

class ORVReportTransactionConfigurationEditorViewController : public ORVReportEditorPaneViewController {
    Q_OBJECT
public:
    ORVReportTransactionConfigurationEditorViewController(
        const std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration>& configuration,
        const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);
    ~ORVReportTransactionConfigurationEditorViewController() override;

    // ---- The pane interface ----
    QString displayTitle() const override;
    bool applyEdits(orv::Error* error) override;

    ORVReportTransactionConfigurationEditorPresenter* presenter() const { return m_presenter; }

    // ---- What the view holds (null before it loads) ----
    QToolButton* amountDisclosureButton() const { return m_disclosures[Amount]; }
    QToolButton* transactionTypeDisclosureButton() const { return m_disclosures[Types]; }
    QToolButton* transactionNoteDisclosureButton() const { return m_disclosures[Note]; }
    QToolButton* lineItemMemoDisclosureButton() const { return m_disclosures[Memo]; }
    QToolButton* lineItemReconciledDisclosureButton() const { return m_disclosures[Reconciled]; }
    QWidget* amountView() const { return m_sections[Amount]; }
    QWidget* transactionTypesView() const { return m_sections[Types]; }
    QWidget* transactionNoteView() const { return m_sections[Note]; }
    QWidget* lineItemMemoView() const { return m_sections[Memo]; }
    QWidget* lineItemReconciledView() const { return m_sections[Reconciled]; }
    QComboBox* minComparitorPopUpButton() const { return m_minComparitor; }
    QComboBox* maxComparitorPopUpButton() const { return m_maxComparitor; }
    QLineEdit* minAmountField() const { return m_minAmountField; }
    QLineEdit* maxAmountField() const { return m_maxAmountField; }
    QLabel* amountPredicateLabel() const { return m_descriptions[Amount]; }
    QLabel* amountErrorLabel() const { return m_amountError; }
    QListView* transactionTypesList() const { return m_typesList; }
    QLabel* transactionTypePredicateLabel() const { return m_descriptions[Types]; }
    QLineEdit* transactionNoteField() const { return m_noteField; }
    QLineEdit* lineItemMemoField() const { return m_memoField; }
    QComboBox* matchPopUp() const { return m_matchPopUp; }
    QComboBox* reconcileStatusPopUp() const { return m_reconcilePopUp; }
    QLabel* reconcileStatusLabel() const { return m_descriptions[Reconciled]; }

    // Whether the second pop-up shows the item of the operator.
    bool secondComparitorOffered(int comparitor) const;

    // The actions of the controls.
    void amountComparitorPopUpChanged();
    // An amount field's editing ended: its text is read (or refused) and the amount logic runs.
    void amountFieldEditingEnded(QLineEdit* field);
    // An edit: `edited` is on, and the rule descriptions follow the controls.
    void markEdited() override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    enum Section {
        Amount,
        Types,
        Note,
        Memo,
        Reconciled,
        SectionCount
    };

    QWidget* makeAmountSection(QWidget* parent);
    QWidget* makeTypesSection(QWidget* parent);
    QWidget* makeTextSection(QLineEdit*& field, const QString& name, const QString& placeholder, QWidget* parent);
    QWidget* makeReconciledSection(QWidget* parent);
    void showAmountRows();
    void refreshDescriptions();

    ORVReportTransactionConfigurationEditorPresenter* m_presenter = nullptr;

    QToolButton* m_disclosures[SectionCount] = {};
    QLabel* m_descriptions[SectionCount] = {};
    QWidget* m_sections[SectionCount] = {};
    QComboBox* m_minComparitor = nullptr;
    QComboBox* m_maxComparitor = nullptr;
    QLineEdit* m_minAmountField = nullptr;
    QLineEdit* m_maxAmountField = nullptr;
    QLabel* m_amountError = nullptr;
    QListView* m_typesList = nullptr;
    QLineEdit* m_noteField = nullptr;
    QLineEdit* m_memoField = nullptr;
    QComboBox* m_matchPopUp = nullptr;
    QComboBox* m_reconcilePopUp = nullptr;
};
