/*
 * Runs the goals page as a cycle: a refresh reloads the page's values from a reading context,
 * announces the keys the layout binds to and makes the graphs reload. The graphs ask a shared
 * answers object that refers to those values, so it is taken from them when they are deconfigured
 * or the page goes. Deleting and the assistant end later, in callbacks that hold the page weakly;
 * a successful delete and an ended assistant lead to a new refresh instead of patched rows. One
 * assistant runs at a time, with m_assistant as the mark.
 */
#include "Dashboards/Controllers/ORVGoalSummaryViewController.h"

#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVGoalSummaryAssistant.h"
#include "Dashboards/Presenters/ORVGoalSummaryWrites.h"
#include "Dashboards/Views/ORVGoalOverviewGraphPrimitive.h"

#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVSourceListPresenterFactories.h"

#include "MacOSSupport/Assistants/ORVMAssistantPresentation.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QPointer>
#include <QVariantMap>

// The graph's questions, answered from the page's values (held by the page, so a graph never
// outlives what it reads).
class ORVGoalSummaryGraphAnswers : public ORVGoalOverviewGraphViewDataSource {
public:
    // Keeps a reference, not a copy, so a graph sees the values of the latest refresh without
    // being given a new source.
    explicit ORVGoalSummaryGraphAnswers(ORVGoalSummaryValues& values) : m_values(values) {}
    qint64 numberOfGoals(ORVGoalOverviewGraphView*) override { return m_values.numberOfGoals(); }
    qint64 numberOfColumns(ORVGoalOverviewGraphView*) override { return m_values.numberOfColumns(); }
    double valueForGoal(ORVGoalOverviewGraphView*, qint64 goal, qint64 column) override { return m_values.valueForGoal(goal, column); }
    QString nameForGoal(ORVGoalOverviewGraphView*, qint64 goal) override { return m_values.nameForGoal(goal); }
    QString dateLabelForColumn(ORVGoalOverviewGraphView*, qint64 column) override { return m_values.dateLabelForColumn(column); }
    QString amountTextForGoal(ORVGoalOverviewGraphView*, qint64 goal, qint64 column) override
    {
        return m_values.amountTextForGoal(goal, column);
    }

private:
    ORVGoalSummaryValues& m_values;
};

namespace {

// Gives the goal row attached to the layout button that sent an action. Another kind of sender
// gives an invalid QVariant; its map is empty, so deleteGoal() and editGoal() find no uniqueID and
// do nothing.
QVariant goalSummaryRepresentedObject(QObject* sender)
{
    const auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
    return button && button->button ? button->button->representedObject() : QVariant();
}

} // namespace

// m_values is declared before m_graphAnswers, so it is built before the answers that refer to it.
// Keep that order in the class.
ORVGoalSummaryViewController::ORVGoalSummaryViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_graphAnswers(std::make_shared<ORVGoalSummaryGraphAnswers>(m_values))
{
    addActions();
}

ORVGoalSummaryViewController::~ORVGoalSummaryViewController()
{
    // The graphs keep no source that reads a page that is gone.
    for (ORVGoalOverviewGraphPrimitive* graph : std::as_const(m_graphPrimitives))
        graph->setDataSource(nullptr);
}

ORVDisplayableItem ORVGoalSummaryViewController::displayableItem() const
{
    return ORVGoalPresenterFactory::makeDisplayableItemForGoalSummary();
}

// The one test behind New Goal and Edit: the action validators, the layout's keys and
// runGoalAssistant() all ask it, so a button and its action agree.
bool ORVGoalSummaryViewController::shouldAllowInsert() const
{
    return canCreateGoals() && orvHasAssistantResourceNamed(QStringLiteral("goal-setup"));
}

const ORVCLayoutOwnerBindings<ORVGoalSummaryViewController>& ORVGoalSummaryViewController::ownerBindings()
{
    using Page = ORVGoalSummaryViewController;
    // Built once, on the first call, and shared by all pages; that is why each function takes the
    // page as an argument and captures nothing.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("goals"), [](const Page& page) { return page.goals(); }},
            {QStringLiteral("hasGoals"), [](const Page& page) { return !page.goals().isEmpty(); }},
            {QStringLiteral("canCreateGoals"), [](const Page& page) { return page.canCreateGoals(); }},
            {QStringLiteral("shouldAllowInsert"), [](const Page& page) { return page.shouldAllowInsert(); }},
            {QStringLiteral("canEditGoals"), [](const Page& page) { return page.shouldAllowInsert(); }},
        }};
    return bindings;
}

QVariant ORVGoalSummaryViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

void ORVGoalSummaryViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    // The goals may have changed while the page was hidden, so appearing asks for a new read.
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVGoalSummaryViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    cancelAllCalculationOperationsIncludeChildren(true);
}

void ORVGoalSummaryViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // The values come first, because the announcement and the graphs read from them. The signal
    // comes last, so its listeners find rows, snapshot lines and graphs already told of the new
    // state.
    m_values.refresh(writeAccess().makeReadingContext());
    // These are the keys this class adds in ownerBindings(). A binding added there has to be
    // announced here too, or its views keep the old value.
    changed({QStringLiteral("goals"), QStringLiteral("hasGoals"), QStringLiteral("canCreateGoals"), QStringLiteral("shouldAllowInsert"),
             QStringLiteral("canEditGoals")});
    refreshGraphs();
    emit goalsRefreshed();
}

void ORVGoalSummaryViewController::refreshGraphs()
{
    for (ORVGoalOverviewGraphPrimitive* graph : std::as_const(m_graphPrimitives))
        graph->reloadData();
}

void ORVGoalSummaryViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* graph = dynamic_cast<ORVGoalOverviewGraphPrimitive*>(primitive);
    if (!graph || primitive->identifier() != QLatin1String("overview-graph")) {
        ORVLayoutViewController::configurePrimitive(primitive, environment);
        return;
    }
    graph->setDataSource(m_graphAnswers);
    // The set holds bare pointers that refreshGraphs() and the destructor follow, so a graph must
    // leave it through deconfigurePrimitive() before it is deleted.
    m_graphPrimitives.insert(graph);
}

void ORVGoalSummaryViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* graph = dynamic_cast<ORVGoalOverviewGraphPrimitive*>(primitive);
    // The same test as in configurePrimitive(), so that a graph taken in there is also let go here
    // and does not end up with the base class.
    if (!graph || primitive->identifier() != QLatin1String("overview-graph")) {
        ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
        return;
    }
    graph->setDataSource(nullptr);
    m_graphPrimitives.remove(graph);
}

void ORVGoalSummaryViewController::deleteGoal(const QVariant& goal)
{
    // The ID finds the goal; the name only words the question. A row without an ID asks nothing.
    const QVariantMap row = goal.toMap();
    const QString uniqueID = row.value(QStringLiteral("uniqueID")).toString();
    if (uniqueID.isEmpty())
        return;
    ORVMAlert alert = ORVMAlert::make(ORVGoalSummaryWrites::deleteQuestion(row.value(QStringLiteral("name")).toString()),
                                      ORVGoalSummaryWrites::deleteButtons());
    alert.style = ORVMAlert::Style::Warning;
    alert.informativeText = ORVGoalSummaryWrites::deleteInformativeText();
    // The answer comes after this function has returned. The callback therefore keeps the ID
    // rather than the row, which a refresh may replace, and a weak pointer to the page, which may
    // be gone.
    const QPointer<ORVGoalSummaryViewController> self(this);
    ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, alert, [self, uniqueID](int response) {
        // Only the first button deletes, so the order of deleteButtons() matters here.
        if (!self || response != NSAlertFirstButtonReturn)
            return;
        const orv::Error failure = ORVGoalSummaryWrites::deleteGoal(self->writeAccess(), uniqueID);
        if (failure)
            self->presentError(failure);
        else
            self->setNeedsRefreshDataForViewIncludeChildren(true, true);
    });
}

bool ORVGoalSummaryViewController::editGoal(const QVariant& goal)
{
    const QString uniqueID = goal.toMap().value(QStringLiteral("uniqueID")).toString();
    // An empty ID must stop here: runGoalAssistant() takes it to mean a new goal, so Edit on a row
    // without an ID would otherwise start one.
    return !uniqueID.isEmpty() && runGoalAssistant(uniqueID);
}

bool ORVGoalSummaryViewController::makeNewGoal()
{
    return runGoalAssistant(QString());
}

bool ORVGoalSummaryViewController::runGoalAssistant(const QString& goalID)
{
    // A second start is refused while m_assistant is set. As a QPointer it also turns null if the
    // window controller is deleted elsewhere.
    if (!shouldAllowInsert() || m_assistant)
        return false;
    orv::Error error;
    std::optional<ORVGoalSummaryAssistant> run = ORVGoalSummaryAssistant::begin(document(), calculationEnvironment(), goalID, &error);
    if (!run) {
        // A goal deleted since the page looked is only gone from the page.
        if (error.isNull())
            setNeedsRefreshDataForViewIncludeChildren(true, true);
        else
            presentError(error);
        return false;
    }
    // The controller has no parent here; the callback below deletes it, and so has to do that
    // whether or not the page still exists.
    auto* assistant = new ORVMAssistantWindowController(run->session());
    m_assistant = assistant;
    const QPointer<ORVGoalSummaryViewController> self(this);
    // The copy of the run in `started` keeps it at hand after this function returns. It is ended
    // before the page is checked, so a finished goal is still saved when the page has closed
    // meanwhile.
    const auto ended = [self, assistant, started = *run](int endCode) {
        const orv::Error failure = started.end(endCode == ORVMAssistantSessionEndCodeFinished);
        assistant->deleteLater();
        if (!self)
            return;
        // Cleared by hand because deleteLater() leaves the pointer set until the event loop runs.
        // Otherwise a listener of goalAssistantEnded that starts another goal would be refused by
        // the check at the top.
        self->m_assistant = nullptr;
        if (!failure.isNull())
            self->presentError(failure);
        self->setNeedsRefreshDataForViewIncludeChildren(true, true);
        emit self->goalAssistantEnded(endCode);
    };
    // The document-modal presentation is tried first; when it declines, the assistant opens as a
    // sheet instead. Both get the same callback, so the end is handled alike.
    QWidget* from = isViewLoaded() ? view() : nullptr;
    if (!orvmPresentDocumentModalAssistant(from, assistant, ended))
        assistant->beginSheetForWindow(from ? from->window() : nullptr, ended);
    emit goalAssistantStarted(assistant);
    return true;
}

void ORVGoalSummaryViewController::presentError(const orv::Error& error)
{
    if (error.isNull())
        return;
    const ORVMAlert alert = ORVMAlert::forError(error);
    ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, alert, {});
}

void ORVGoalSummaryViewController::addActions()
{
    // Delete has no validator, since it does not need the assistant's resources.
    addAction(ORVDashboardsActions::deleteGoal, [this](QObject* sender) { deleteGoal(goalSummaryRepresentedObject(sender)); });
    // The goal setup assistant starts these; without its resources they stay off.
    const auto withAssistant = [this](const ORVMValidationItem&) { return shouldAllowInsert(); };
    addAction(
        ORVDashboardsActions::editGoal, [this](QObject* sender) { editGoal(goalSummaryRepresentedObject(sender)); }, withAssistant);
    addAction(
        ORVDashboardsActions::makeNewDebugGoal, [this](QObject*) { makeNewGoal(); }, withAssistant);
}

void ORVGoalSummaryViewController::changed(const QStringList& keys)
{
    // The snapshot lines are set first, so whoever reacts to the announced keys finds them up to
    // date.
    updateSnapshotLines();
    ownerValuesChangedForKeys(keys);
}

void ORVGoalSummaryViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("goals: %1").arg(goals().size())};
    for (const QVariant& goal : goals())
        lines << QStringLiteral("goal: %1").arg(goal.toMap().value(QStringLiteral("name")).toString());
    // What the graph says of each goal at its first and last column.
    const qint64 columns = m_values.numberOfColumns();
    // With two goals and 12 columns this adds two lines, each with columns 0 and 11. Without
    // columns the loop does not run, as the last column would be -1.
    for (qint64 goal = 0; goal < m_values.numberOfGoals() && columns > 0; ++goal)
        lines << QStringLiteral("graph: %1: %2 %3 … %4 %5")
                     .arg(m_values.nameForGoal(goal), m_values.dateLabelForColumn(0), m_values.amountTextForGoal(goal, 0),
                          m_values.dateLabelForColumn(columns - 1), m_values.amountTextForGoal(goal, columns - 1));
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}
