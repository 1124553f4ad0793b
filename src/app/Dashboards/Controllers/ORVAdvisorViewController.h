#pragma once
// The advisor page: short panels of what is worth doing with the document, one stack of panels a
// track, the most recently acted-on track first. Its screen is the layout "advisor" (root "main"):
// the panels go into "primary-recommendations-container", each a copy of the template
// "primary-recommendation-primitive" holding the recommendation's content in
// "recommendation-content" and its buttons, "Not Now" last, in "recommendation-buttons"; the
// panel's represented object is its result.
//
// Every refresh recalculates on the page's own queue (an older run still going is cancelled and
// its answer dropped) and rebuilds the panels on the main thread. The buttons open a report, a
// register or the budget in the pane with the advisor's title, message and "Done" (and "Cancel"),
// start the account or budget setup assistant, or answer "Not Now"; a completed action stamps its
// recommendation's date. "Reset Advisor" clears every answer after asking. The answers are stored
// in the document as they are given and when the page disappears. Main thread only.
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVAdvisorPage.h"
#include "Dashboards/Presenters/ORVAdvisorSetupAssistant.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include <QPointer>

class ORVCLayoutContainerPrimitive;
class ORVDisplayableItemPresenterContainerModalController;
class ORVMAssistantWindowController;
class ORVMCommand;
struct ORVMRepresentedObjectCommand;
class ORVMPopover;
class QPushButton;

class ORVAdvisorViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    explicit ORVAdvisorViewController(QObject* parent = nullptr);
    ~ORVAdvisorViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("advisor"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }
    // Files other than the program's own, before the view loads (the tests' own).
    void setResourcePaths(const QString& recommendationsPath, const QString& tracksPath);
    // The advisor's "now" (the system clock unless set); kept for an advisor made later.
    void setClock(ORVAdvisor::Clock clock);

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem&) override;
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- What the page holds ----
    const ORVAdvisorPageRef& page() const { return m_page; }
    ORVAdvisorRef advisor() const { return m_page ? m_page->advisor() : nullptr; }
    ORVCLayoutContainerPrimitive* recommendationsContainer() const;
    // The popover of accounts of the last "Add Transaction"; null once closed.
    ORVMPopover* accountPopover() const { return m_accountPopover; }
    QList<QPushButton*> accountPopoverButtons() const;

    // ---- Refresh ----
    void refreshDataForView() override;
    void calculationEnvironmentWillBecomeInvalid() override;
    // Busy while the page's own queue calculates the panels, as while a refresh is due.
    bool hasWorkInFlight() const override { return ORVLayoutViewController::hasWorkInFlight() || (m_page && m_page->isCalculating()); }
    void configurePrimitive(ORVCLayoutPrimitive*, qint64) override {}
    void deconfigurePrimitive(ORVCLayoutPrimitive*, qint64) override {}
    void primitivesDidLoad(const std::optional<PrimitiveTable>& primitives) override;

    // ---- Actions (the command's represented object is the panel's result) ----
    // The result the command's represented object is; none otherwise.
    static ORVAdvisorRecommendationResult::Ref resultForSender(const ORVMRepresentedObjectCommand& command);
    void resetAdvisor();
    void ignoreRecommendation(const ORVMRepresentedObjectCommand& command);
    void reviewSpending(const ORVMRepresentedObjectCommand& command);
    void addSpendingAccount(const ORVMRepresentedObjectCommand& command);
    // The popover stands beside the command's control (the page when there is none).
    void addNewTransaction(const ORVMRepresentedObjectCommand& row, const ORVMCommand& command);
    void addNewTransactionToSelectedAccount(const ORVDashboardsActions::AddNewTransactionToSelectedAccountCommand& chosen);
    void categorizeTransactions(const ORVMRepresentedObjectCommand& command);
    void addBudget(const ORVMRepresentedObjectCommand& command);
    void editBudget(const ORVMRepresentedObjectCommand& command);

signals:
    // The panels of a run were built.
    void panelsRebuilt();
    // A modal presentation was asked of the pane (its controller lives until it ends).
    void modalPresentationRequested(ORVDisplayableItemPresenterContainerModalController* modal);
    // The setup assistant was shown, and it ended (after its context was saved or dropped).
    void setupAssistantStarted(ORVMAssistantWindowController* assistant);
    void setupAssistantEnded(int endCode);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    // The advisor's "now": its clock when set, else the system's.
    orv::Date advisorNow() const { return m_clock ? m_clock() : orv::Date::now(); }
    void addActions();
    void rebuildPanels(const ORVAdvisorResultsByTrack& results);
    void emptyContainer();
    ORVCLayoutPrimitivePtr makePanel(const ORVAdvisorRecommendationResult::Ref& result);
    void presentModally(const ORVDisplayableItem& item, const QString& title, const QString& message, const QStringList& buttons,
                        std::function<void(qint64)> completion);
    void runSetupAssistant(ORVAdvisorSetupAssistant::Kind kind, const ORVAdvisorRecommendationRef& recommendation);
    void presentError(const orv::Error& error);
    // A completed action stamps its date; every answer is stored at once (and again, when changed,
    // as the page disappears).
    void noteEvent(const ORVAdvisorRecommendationRef& recommendation);
    void storeAnswers();
    void updateSnapshotLines();
    QWidget* windowForSheets() const;
    ORVAdvisorRecommendationRef recommendationForID(const QString& identifier) const;

    QString m_recommendationsPath;
    QString m_tracksPath;
    ORVAdvisor::Clock m_clock;
    ORVAdvisorPageRef m_page;
    std::weak_ptr<ORVCLayoutPrimitive> m_container;
    ORVCLayoutPrimitivePtr m_template;
    QPointer<ORVMPopover> m_accountPopover;
    QPointer<ORVMAssistantWindowController> m_assistant;
};
