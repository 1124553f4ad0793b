#pragma once
// A report editor's pane that is its own view controller: it answers the pane interface with
// itself and its view, keeps the identifier its host gives it, and turns `edited` on at the user's
// first change. Subclasses build the view, name the pane and write their controls at `applyEdits`.
#include "ReportEditors/Public/ORVReportEditorConfigurationViewControllerProtocol.h"

#include "MacOSSupport/Controllers/ORVMViewController.h"

class ORVReportEditorPaneViewController : public ORVMViewController, public ORVReportEditorConfigurationViewControllerProtocol {
    Q_OBJECT
public:
    explicit ORVReportEditorPaneViewController(QObject* parent = nullptr, QString identifier = QString());
    ~ORVReportEditorPaneViewController() override;

    QString identifier() const override { return m_identifier; }
    void setIdentifier(const QString& identifier) override { m_identifier = identifier; }
    ORVMViewController* paneViewController() override { return this; }
    bool isPaneViewLoaded() const override { return isViewLoaded(); }
    bool edited() const override { return m_edited; }
    // None, unless the pane edits an account configuration.
    AccountConfigurationRef accountConfiguration() const override { return nullptr; }
    // The user changed something: `edited` is on and its observers hear of it (a pane that shows
    // what its controls add up to refreshes that too).
    virtual void markEdited();

private:
    QString m_identifier;
    bool m_edited = false;
};
