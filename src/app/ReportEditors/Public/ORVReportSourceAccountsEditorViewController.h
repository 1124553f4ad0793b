#pragma once
// The report editor's "Accounts" pane: which accounts a report draws its transactions from. An
// option pop-up chooses the report's default accounts, the accounts ticked in a list, or rules
// (account types, currencies, liabilities only, matched all or any); only the chosen way's
// section shows. The list marks accounts outside the default set; the two rule lists open behind
// disclosure buttons. The overview's configuration popover hosts the pane too.
//
// Nothing reaches the configuration before `applyEdits`, which writes into the very object the
// pane was made with (see ORVReportSourceAccountsEditorPresenter for what it keeps). The pane marks
// itself edited when its view loads and at every change after that. Main thread.
#include "ReportEditors/Public/ORVReportEditorPaneViewController.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

class ORVReportSourceAccountsEditorPresenter;
class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

class ORVReportSourceAccountsEditorViewController : public ORVReportEditorPaneViewController {
    Q_OBJECT
public:
    ORVReportSourceAccountsEditorViewController(const AccountConfigurationRef& configuration, bool defaultAllSourceAccounts,
                                                const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);
    ~ORVReportSourceAccountsEditorViewController() override;

    // ---- The pane interface ----
    QString displayTitle() const override;
    AccountConfigurationRef accountConfiguration() const override;
    // Writes the choice (only once the view has loaded) and never refuses.
    bool applyEdits(orv::Error* error) override;

    ORVReportSourceAccountsEditorPresenter* presenter() const { return m_presenter; }
    bool defaultAllSourceAccounts() const;
    int inclusionOption() const;

    // ---- What the view holds (null before it loads) ----
    QComboBox* inclusionOptionPopUp() const { return m_inclusionPopUp; }
    QWidget* defaultAccountsView() const { return m_defaultAccountsView; }
    QWidget* accountSelectionView() const { return m_accountSelectionView; }
    QWidget* predicateStackView() const { return m_predicateStackView; }
    QListView* accountsListView() const { return m_accountsList; }
    QPushButton* selectAllButton() const { return m_selectAllButton; }
    QLabel* numberOfSelectedItemsLabel() const { return m_numberOfSelectedItemsLabel; }
    QComboBox* matchPopUp() const { return m_matchPopUp; }
    QToolButton* accountTypeDisclosureButton() const { return m_accountTypeDisclosure; }
    QToolButton* currencyDisclosureButton() const { return m_currencyDisclosure; }
    QListView* accountTypesView() const { return m_accountTypesList; }
    QListView* currenciesView() const { return m_currenciesList; }
    QLabel* accountTypeSelectionLabel() const { return m_accountTypeSelectionLabel; }
    QLabel* currencySelectionLabel() const { return m_currencySelectionLabel; }
    QCheckBox* liabilityAccountsBox() const { return m_liabilityAccountsBox; }

    // The actions of the controls.
    void inclusionOptionChanged();
    void toggleAllSelected();
    // An edit: `edited` is on, and the rule descriptions follow the controls.
    void markEdited() override;
    void accountTypeRuleDisclosureChanged();
    void currencyRuleDisclosureChanged();

    void refreshNumberOfSelectedItemsString();
    void refreshAccountTypeSelectionDescription();
    void refreshCurrencySelectionDescription();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QWidget* makeRuleSection(QWidget* parent);

    ORVReportSourceAccountsEditorPresenter* m_presenter = nullptr;

    QComboBox* m_inclusionPopUp = nullptr;
    QStackedWidget* m_sections = nullptr;
    QWidget* m_defaultAccountsView = nullptr;
    QLabel* m_defaultAccountsLabel = nullptr;
    QWidget* m_accountSelectionView = nullptr;
    QListView* m_accountsList = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QLabel* m_numberOfSelectedItemsLabel = nullptr;
    QWidget* m_predicateStackView = nullptr;
    QComboBox* m_matchPopUp = nullptr;
    QToolButton* m_accountTypeDisclosure = nullptr;
    QLabel* m_accountTypeSelectionLabel = nullptr;
    QListView* m_accountTypesList = nullptr;
    QToolButton* m_currencyDisclosure = nullptr;
    QLabel* m_currencySelectionLabel = nullptr;
    QListView* m_currenciesList = nullptr;
    QCheckBox* m_liabilityAccountsBox = nullptr;
};
