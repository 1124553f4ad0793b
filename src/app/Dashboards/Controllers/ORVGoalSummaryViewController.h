#pragma once
// The goals page: the document's goals by rank and name, one stacked graph of their planned
// balances month by month, and each goal's Edit and Delete. Its screen is the layout
// "ORVGoalSummary" (root "main", the graph "overview-graph"). Every refresh (appearing, every
// document change) reads the goals anew through the page's values and drops the graph's values,
// which the graph reads again when it next draws. Deleting asks first and writes through the
// page's writes; its failure is shown on the page's window in words. New Goal and Edit start the
// goal setup assistant, and are on only while its resources ship. Main thread only.
#include "Dashboards/Presenters/ORVGoalSummaryValues.h"

#include "SourceList/Public/ORVLayoutViewController.h"

#include "platform/Error.h"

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

    // ---- Refresh ----
    void refreshDataForView() override;
    void refreshGraphs();

    // ---- The graph primitives ----
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // ---- Actions (the goal is a row of `goals`) ----
    // Asks "Are you sure…" over the page's window; Delete removes the goal, Cancel nothing.
    void deleteGoal(const QVariant& goal);
    // An error in words on the page's window.
    void presentError(const orv::Error& error);

signals:
    // A refresh took the document's goals.
    void goalsRefreshed();

protected:
    void viewWillAppear() override;
    void viewDidDisappear() override;

private:
    void addActions();
    void changed(const QStringList& keys);
    void updateSnapshotLines();

    ORVGoalSummaryValues m_values;
    std::shared_ptr<ORVGoalSummaryGraphAnswers> m_graphAnswers;
    QSet<ORVGoalOverviewGraphPrimitive*> m_graphPrimitives;
};
