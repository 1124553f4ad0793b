#pragma once
// The payee reports' "Payee" pane: a table of payee names the report covers, edited in place, with
// Add (a new empty row, selected and opened for typing) and Remove (the selected rows). The
// configuration changes only at `applyEdits`, and only once the view has loaded (see
// ORVReportPayeeConfigurationEditorPresenter for what the commit keeps). Main thread.
#include "ReportEditors/Public/ORVReportEditorPaneViewController.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

class ORVCAccountingReportPayeeSpendingConfiguration;
class ORVReportPayeeConfigurationEditorPresenter;
class QPushButton;
class QTableView;

class ORVReportPayeeConfigurationEditorViewController : public ORVReportEditorPaneViewController {
    Q_OBJECT
public:
    explicit ORVReportPayeeConfigurationEditorViewController(
        const std::shared_ptr<ORVCAccountingReportPayeeSpendingConfiguration>& configuration, QObject* parent = nullptr);
    ~ORVReportPayeeConfigurationEditorViewController() override;

    // ---- The pane interface ----
    QString displayTitle() const override;
    bool applyEdits(orv::Error* error) override;

    ORVReportPayeeConfigurationEditorPresenter* presenter() const { return m_presenter; }

    // ---- What the view holds (null before it loads) ----
    QWidget* payeeSpecifiersView() const { return m_payeeSpecifiersView; }
    QTableView* tableView() const { return m_tableView; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeButton() const { return m_removeButton; }

    // The actions of the buttons.
    void addPayee();
    void removePayee();

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    ORVReportPayeeConfigurationEditorPresenter* m_presenter = nullptr;
    QWidget* m_payeeSpecifiersView = nullptr;
    QTableView* m_tableView = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_removeButton = nullptr;
};
