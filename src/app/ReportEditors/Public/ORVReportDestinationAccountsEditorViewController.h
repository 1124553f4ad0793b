#pragma once
// The report editor's "Tags & Categories" pane: where a report's money goes. From the top: the
// tags to limit the report to (when `showTags` is set), whether uncategorised income and expenses
// count, an option pop-up (the default destinations, only the ticked entries, everything but the
// ticked entries, or rules), then the tri-state tree of expense categories, income categories and
// the accounts to report transfers to, or the rules "expense categories only" and "taxable
// categories only". A tick on a category ticks its subcategories (Alt-click ticks it alone); a
// partly ticked category shows a mixed box and the subcategories of a ticked one are disabled.
// The overview's configuration popover hosts it without tags.
//
// Nothing reaches the configurations before `applyEdits`, which writes into the very objects
// the pane was made with (see ORVReportDestinationAccountsEditorPresenter). The pane marks itself
// edited when its view loads and at every change after that. Main thread.
#include "ReportEditors/Public/ORVReportEditorPaneViewController.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

class ORVReportDestinationAccountsEditorPresenter;
class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QTreeView;

class ORVReportDestinationAccountsEditorViewController : public ORVReportEditorPaneViewController {
    Q_OBJECT
public:
    ORVReportDestinationAccountsEditorViewController(const AccountConfigurationRef& configuration,
                                                     const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tagConfiguration,
                                                     const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);
    ~ORVReportDestinationAccountsEditorViewController() override;

    // Set before the view loads.
    bool showTags() const { return m_showTags; }
    void setShowTags(bool showTags) { m_showTags = showTags; }

    // ---- The pane interface ----
    QString displayTitle() const override;
    AccountConfigurationRef accountConfiguration() const override;
    // Writes the choice (only once the view has loaded) and never refuses.
    bool applyEdits(orv::Error* error) override;

    ORVReportDestinationAccountsEditorPresenter* presenter() const { return m_presenter; }
    int inclusionOption() const;

    // ---- What the view holds (null before it loads) ----
    QWidget* tagSelectionView() const { return m_tagSelectionView; }
    QListView* tagsListView() const { return m_tagsList; }
    QPushButton* selectAllTagsButton() const { return m_selectAllTagsButton; }
    QLabel* numberOfSelectedTagsLabel() const { return m_numberOfSelectedTagsLabel; }
    QCheckBox* includeUncategorizedIncomeBox() const { return m_uncategorizedIncomeBox; }
    QCheckBox* includeUncategorizedExpenseBox() const { return m_uncategorizedExpenseBox; }
    QComboBox* inclusionOptionPopUp() const { return m_inclusionPopUp; }
    QWidget* defaultAccountsView() const { return m_defaultAccountsView; }
    QWidget* categorySelectionView() const { return m_categorySelectionView; }
    QWidget* predicateOptionsView() const { return m_predicateOptionsView; }
    QTreeView* outlineView() const { return m_outlineView; }
    QPushButton* selectAllButton() const { return m_selectAllButton; }
    QLabel* numberOfSelectedCategoriesLabel() const { return m_numberOfSelectedCategoriesLabel; }
    QComboBox* matchPopUp() const { return m_matchPopUp; }
    QCheckBox* limitToExpenseCategoriesBox() const { return m_expenseCategoriesBox; }
    QCheckBox* limitToTaxableCategoriesBox() const { return m_taxableCategoriesBox; }

    // The actions of the controls.
    void selectionChanged();
    void tagSelectionChanged();
    void inclusionOptionChanged();
    void toggleAllSelected();
    void toggleAllTagsSelected();

    void refreshNumberOfSelectedItemsString();
    void refreshNumberOfSelectedTagsString();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    QWidget* makeTagSection(QWidget* parent);
    QWidget* makeUncategorizedSection(QWidget* parent);
    QWidget* makeCategorySection(QWidget* parent);
    QWidget* makeRuleSection(QWidget* parent);
    void connectControls();

    ORVReportDestinationAccountsEditorPresenter* m_presenter = nullptr;
    bool m_showTags = false;

    QWidget* m_tagSelectionView = nullptr;
    QListView* m_tagsList = nullptr;
    QPushButton* m_selectAllTagsButton = nullptr;
    QLabel* m_numberOfSelectedTagsLabel = nullptr;
    QCheckBox* m_uncategorizedIncomeBox = nullptr;
    QCheckBox* m_uncategorizedExpenseBox = nullptr;
    QComboBox* m_inclusionPopUp = nullptr;
    QStackedWidget* m_sections = nullptr;
    QWidget* m_defaultAccountsView = nullptr;
    QWidget* m_categorySelectionView = nullptr;
    QTreeView* m_outlineView = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QLabel* m_numberOfSelectedCategoriesLabel = nullptr;
    QWidget* m_predicateOptionsView = nullptr;
    QComboBox* m_matchPopUp = nullptr;
    QCheckBox* m_expenseCategoriesBox = nullptr;
    QCheckBox* m_taxableCategoriesBox = nullptr;
};
