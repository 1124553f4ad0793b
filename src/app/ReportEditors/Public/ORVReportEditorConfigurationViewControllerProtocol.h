#pragma once
// The contract of a report editor's pane (the source accounts pane, the categories pane): a view
// controller editing one account configuration in place, named by an identifier its host gives
// it. `edited` turns true at the user's first change, and observers hear of every change of it;
// `applyEdits` writes what the pane's controls hold into its configuration (a pane may refuse,
// with the error in words). Panes that keep something to undo answer `cancelChanges`.
//
// The door (ORVReportEditorsModule) lends makers of the module's own account panes to other hosts.
#include "platform/Error.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportAccountConfiguration;
class ORVCAccountingReportTagConfiguration;
class ORVMViewController;

class ORVReportEditorConfigurationViewControllerProtocol {
public:
    using AccountConfigurationRef = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;
    using EditedObserver = std::function<void(bool edited)>;

    virtual ~ORVReportEditorConfigurationViewControllerProtocol();

    // The label of the pane's segment in a report editor.
    virtual QString displayTitle() const { return identifier(); }
    virtual QString identifier() const = 0;
    virtual void setIdentifier(const QString& identifier) = 0;
    // The pane's controller, whose view the host shows (loaded on first use).
    virtual ORVMViewController* paneViewController() = 0;
    // Whether the pane's view has been loaded (it has been shown).
    virtual bool isPaneViewLoaded() const = 0;
    virtual bool edited() const = 0;
    // The configuration the pane edits.
    virtual AccountConfigurationRef accountConfiguration() const = 0;
    virtual bool applyEdits(orv::Error* error) = 0;
    // Whether the pane answers cancelChanges.
    virtual bool answersCancelChanges() const { return false; }
    virtual void cancelChanges() {}

    // Observing `edited`: the observer hears each new value; the token stops it.
    qint64 addEditedObserver(EditedObserver observer);
    void removeEditedObserver(qint64 token);

protected:
    // What a pane calls after `edited` changed.
    void editedDidChange();

private:
    std::map<qint64, EditedObserver> m_editedObservers;
    qint64 m_nextEditedObserverToken = 1;
};

// A new source accounts pane over the configuration; with default-all its "default" choice means
// every source account, otherwise the context's default accounts for spending. The caller owns the
// pane's controller (it takes it as a child).
using ORVReportSourceAccountsEditorPaneMaker = std::function<ORVReportEditorConfigurationViewControllerProtocol*(
    const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& configuration, bool defaultAllSourceAccounts,
    const std::shared_ptr<ORVCAccountingContext>& context)>;
// A new categories pane over the configuration, and over the tag configuration when one is given.
using ORVReportDestinationAccountsEditorPaneMaker = std::function<ORVReportEditorConfigurationViewControllerProtocol*(
    const std::shared_ptr<ORVCAccountingReportAccountConfiguration>& configuration,
    const std::shared_ptr<ORVCAccountingReportTagConfiguration>& tagConfiguration, const std::shared_ptr<ORVCAccountingContext>& context)>;
