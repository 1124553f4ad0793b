#pragma once
// The goals page: the document's goals by rank and name, one stacked graph of their planned
// balances month by month, and each goal's Edit and Delete. Its screen is the layout
// "ORVGoalSummary" (root "main", the graph "overview-graph"). Every refresh (appearing, every
// document change) reads the goals anew through the page's values and drops the graph's values,
// which the graph reads again when it next draws. Deleting asks first and writes through the
// page's writes; its failure is shown on the page's window in words. New Goal and Edit start the
// goal setup assistant over the page's window in a writable context of its own; a finished
// assistant is saved (a failure is shown on the page, the document as it was), a cancelled one
// leaves the document as it was. Both are on only while the assistant's resources ship. Main
// thread only.
#include "Dashboards/Presenters/ORVGoalSummaryValues.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include "platform/Error.h"

#include <QPointer>
#include <QSet>

#include <memory>

class ORVGoalOverviewGraphPrimitive;
class ORVGoalSummaryGraphAnswers;

class ORVGoalSummaryViewController : public ORVLayoutViewController, public ORVDisplayableItemContentViewController {
    Q_OBJECT
public:
    explicit ORVGoalSummaryViewController(QObject* parent = nullptr);
    ~ORVGoalSummaryViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVGoalSummary"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    // ---- Displayable item ----
    ORVDisplayableItem displayableItem() const override;
    void loadDataForDisplayableItem(const ORVDisplayableItem&) override {}
    bool selectInitialFirstResponder() override { return ORVLayoutViewController::selectInitialFirstResponder(); }

    // ---- What the page shows ----
    const QVariantList& goals() const { return m_values.goals(); }
    bool canCreateGoals() const { return m_values.canCreateGoals(); }
    // The page's New Goal: after the first refresh, with the goal setup assistant there.
    bool shouldAllowInsert() const;
    ORVGoalSummaryValues& values() { return m_values; }
    const QSet<ORVGoalOverviewGraphPrimitive*>& graphPrimitives() const { return m_graphPrimitives; }
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVGoalSummaryViewController>& ownerBindings();

    // ---- Refresh ----
    void refreshDataForView() override;
    void refreshGraphs();

    // ---- The graph primitives ----
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // ---- Actions (the goal is a row of `goals`) ----
    // Asks "Are you sure…" over the page's window; Delete removes the goal, Cancel nothing.
    void deleteGoal(const QVariant& goal);
    // Starts the goal setup assistant on the goal of the row (a goal removed meanwhile only
    // refreshes the page), or on a new goal. False when none started.
    bool editGoal(const QVariant& goal);
    bool makeNewGoal();
    // The running assistant; null while none runs.
    ORVMAssistantWindowController* goalAssistant() const { return m_assistant; }
    // An error in words on the page's window.
    void presentError(const orv::Error& error);

signals:
    // A refresh took the document's goals.
    void goalsRefreshed();
    // The goal setup assistant was shown, and it ended (after its context was saved or dropped).
    void goalAssistantStarted(ORVMAssistantWindowController* assistant);
    void goalAssistantEnded(int endCode);

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void addActions();
    void changed(const QStringList& keys);
    void updateSnapshotLines();
    bool runGoalAssistant(const QString& goalID);

    ORVGoalSummaryValues m_values;
    std::shared_ptr<ORVGoalSummaryGraphAnswers> m_graphAnswers;
    QSet<ORVGoalOverviewGraphPrimitive*> m_graphPrimitives;
    QPointer<ORVMAssistantWindowController> m_assistant;
};
