#pragma once
// The investment reports' "Securities" pane: every security of the document with a check box, a
// field that filters the list by name or symbol, Select All and the count of ticked securities.
// None ticked means every security. The configuration changes only at `applyEdits`, and only
// once the view has loaded. Main thread.
#include "ReportEditors/Public/ORVReportEditorPaneViewController.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

class ORVCAccountingReportSecurityConfiguration;
class ORVReportSecurityConfigurationEditorPresenter;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

class ORVReportSecurityConfigurationEditorViewController : public ORVReportEditorPaneViewController {
    Q_OBJECT
public:
    ORVReportSecurityConfigurationEditorViewController(const std::shared_ptr<ORVCAccountingReportSecurityConfiguration>& configuration,
                                                       const std::shared_ptr<ORVCAccountingContext>& context, QObject* parent = nullptr);
    ~ORVReportSecurityConfigurationEditorViewController() override;

    // ---- The pane interface ----
    QString displayTitle() const override;
    bool applyEdits(orv::Error* error) override;

    ORVReportSecurityConfigurationEditorPresenter* presenter() const { return m_presenter; }

    // ---- What the view holds (null before it loads) ----
    QWidget* securitiesView() const { return m_securitiesView; }
    QLineEdit* searchField() const { return m_searchField; }
    QListView* securitiesList() const { return m_list; }
    QPushButton* selectAllButton() const { return m_selectAllButton; }
    QLabel* numberOfSelectedItemsLabel() const { return m_countLabel; }

    // The action of the select-all button.
    void toggleAllSelected();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void refreshNumberOfSelectedItemsString();

    ORVReportSecurityConfigurationEditorPresenter* m_presenter = nullptr;
    QWidget* m_securitiesView = nullptr;
    QLineEdit* m_searchField = nullptr;
    QListView* m_list = nullptr;
    QPushButton* m_selectAllButton = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_emptyLabel = nullptr;
};
