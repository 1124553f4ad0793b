#pragma once
// The overview's "Configure" popover: the net-worth accounts, the spending accounts and the
// spending categories, one pane each behind a segmented control (a tab bar over a stack). The
// panes are the report editors' account panes (through the makers the ReportEditors door lends),
// each editing one configuration of the settings copy it was given, and they list accounts from
// the popover's own writable context.
//
// Save and Cancel appear at the first edit of a pane that was shown (a pane is observed from the
// moment its segment is first chosen, the first one from the start). Save commits the panes that
// were shown, in segment order, and stops at the first that refuses: its error is shown here and
// the popover stays open with nothing stored. When all committed their configurations go into the
// settings copy and the delegate is told, which stores them; panes never shown keep what is
// stored. Cancel, Escape and a click outside write nothing. Main thread.
#include "Shell/Public/ORVViewController.h"

#include "MacOSSupport/Popovers/ORVMPopoverViewController.h"

#include <QPointer>
#include <QTabBar>

#include <map>
#include <memory>

class ORVCAccountingContext;
class ORVOverviewSummaryConfigurationViewController;
class ORVOverviewSummarySettings;
class ORVReportEditorConfigurationViewControllerProtocol;
class QLabel;
class QStackedWidget;

class ORVOverviewSummaryConfigurationViewControllerDelegate {
public:
    virtual ~ORVOverviewSummaryConfigurationViewControllerDelegate();
    virtual void summaryConfigurationViewControllerDidSave(ORVOverviewSummaryConfigurationViewController* controller) = 0;
};

class ORVOverviewSummaryConfigurationViewController : public ORVViewController, public ORVMPopoverViewControllerDelegate {
    Q_OBJECT
public:
    // The panes' identifiers, in segment order.
    static inline const QString netWorthSourceIdentifier = QStringLiteral("net-worth-source");
    static inline const QString spendingSourceIdentifier = QStringLiteral("spending-source");
    static inline const QString spendingDestinationIdentifier = QStringLiteral("spending-destination");

    // Keeps the context (for as long as this controller lives) and the settings copy it edits.
    ORVOverviewSummaryConfigurationViewController(const std::shared_ptr<ORVCAccountingContext>& context,
                                                  const std::shared_ptr<ORVOverviewSummarySettings>& summarySettings,
                                                  QObject* parent = nullptr);
    ~ORVOverviewSummaryConfigurationViewController() override;

    // Whether the ReportEditors door lends both pane makers (the popover is offered only then).
    static bool panesAvailable();

    // Not owned.
    ORVOverviewSummaryConfigurationViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ORVOverviewSummaryConfigurationViewControllerDelegate* delegate) { m_delegate = delegate; }
    const std::shared_ptr<ORVOverviewSummarySettings>& summarySettings() const { return m_summarySettings; }
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }

    // The panes in segment order (made when the view loads).
    const QList<ORVReportEditorConfigurationViewControllerProtocol*>& reportConfigurationViewControllers() const { return m_panes; }
    bool isObserving(const ORVReportEditorConfigurationViewControllerProtocol* pane) const;
    QTabBar* segmentedControl() const { return m_segmentedControl; }
    ORVMPopoverViewController* popoverViewController() const { return m_popoverViewController; }
    // The last refusal shown ("" when none).
    QString errorText() const;

    // Shows the pane of the segment and observes it from then on.
    void selectSegment(int index);
    void showConfirmationButtons();
    // Commits the shown panes into the settings copy; false (and the refusing pane's error) at the
    // first that refuses, the copy then unchanged.
    bool applyEdits(orv::Error* error);
    void cancelChanges();

    // ---- The popover's content callbacks ----
    void popoverViewControllerWillShow(ORVMPopoverViewController* popover) override;
    void popoverViewControllerWillClose(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerShouldDismissPopover(ORVMPopoverViewController* popover) override;
    bool popoverViewControllerHandleActionForButton(ORVMPopoverViewController* popover, qint64 button) override;

protected:
    QWidget* loadView() override;
    void viewDidLoad() override;

private:
    void observe(ORVReportEditorConfigurationViewControllerProtocol* pane);
    void fitShownPane();
    void showError(const QString& text);

    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    std::shared_ptr<ORVOverviewSummarySettings> m_summarySettings;
    ORVOverviewSummaryConfigurationViewControllerDelegate* m_delegate = nullptr;
    QList<ORVReportEditorConfigurationViewControllerProtocol*> m_panes;
    // The observed panes and their observers' tokens.
    std::map<ORVReportEditorConfigurationViewControllerProtocol*, qint64> m_observedViewControllers;
    QPointer<ORVMPopoverViewController> m_popoverViewController;
    QPointer<QTabBar> m_segmentedControl;
    QPointer<QStackedWidget> m_contentBox;
    QPointer<QLabel> m_errorLabel;
};
