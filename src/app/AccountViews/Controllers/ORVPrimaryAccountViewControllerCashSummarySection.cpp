/*
 * Runs the cash summary of an account page: it loads the layout, puts chart views in its
 * placeholders and turns each refresh into a numbered calculation run. The run's handlers post to
 * the main thread, where results land in m_answers and m_accountData, and the charts pull from
 * m_answers through ChartSources when they repaint. Clicks travel the other way, from a chart or a
 * button action to a report or a settings popover. A changed setting is put in m_periods, written
 * to the document, and read back by the refresh that follows. Handlers of an older run find that
 * m_runNumber has moved on and change nothing.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountViewControllerCashSummarySection.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/Controllers/ORVSpendingSummaryConfigurationViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "AccountViews/Presenters/ORVPrimaryAccountCashSummaryReads.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReports.h"

#include "Reports/Public/ORVReportChartViews.h"
#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Shell/Public/ORVMainThread.h"
#include "Shell/Public/ORVPersistedReportSettings.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"

#include <QCoreApplication>

namespace {

// The identifiers serve twice: aspectPrimitive looks the placeholders up by them, and
// configurePrimitive picks the kind of chart from them. They must match the identifiers in the
// layout files, or the placeholder stays without a chart.
const QString cashSummaryBarGraphID = QStringLiteral("bar-graph");
const QString cashSummarySpendingGraphID = QStringLiteral("horizontal-bar-graph");
const QString cashSummaryTagGraphID = QStringLiteral("tag-horizontal-bar-graph");
// The goal drawn behind the month bars.
const QColor cashSummaryGoalColor = QColor::fromRgbF(245.0 / 255.0, 1.0, 190.0 / 255.0, 1.0);
constexpr double cashSummaryBarInterspaceWidth = 18;

// An empty name and a name without a registered colour both end in grey, so a section or bar still
// gets a colour to draw with.
QColor cashSummaryColor(const QString& name)
{
    const QColor grey(Qt::gray);
    return name.isEmpty() ? grey : ORVMAssets::colorNamed(name).value_or(grey);
}

// Popovers take the room their content needs, no more (a list's own hint is far taller).
QSize cashSummaryPopoverSize(QWidget* content)
{
    // Only the width has a floor: a hint of 120 by 90 gives 180 by 90, while 240 by 90 is kept as
    // it is.
    const QSize needed = content->minimumSizeHint();
    return QSize(std::max(needed.width(), 180), needed.height());
}

} // namespace

// The charts' data source: the answers of the aspect's last finished run.
class ORVPrimaryAccountViewControllerCashSummaryAspect::ChartSources : public ORVBarChartViewDataSource,
                                                                       public ORVBarChartViewDelegate,
                                                                       public ORVHorizontalBarChartViewDataSource {
public:
    // Holds a plain pointer back to the aspect, so the sources may be asked for data only while
    // the aspect lives. The constructor just stores it, which matters because the aspect is still
    // being built when it passes itself in.
    explicit ChartSources(ORVPrimaryAccountViewControllerCashSummaryAspect* aspect) : m_aspect(aspect) {}

    // Read afresh on each call instead of being copied, so a repaint after takeResults shows the
    // new answers without touching the data source.
    const ORVPrimaryAccountCashSummaryChartAnswers& answers() const { return m_aspect->m_answers; }
    // The two spending charts share this source and are told apart by view alone. Whatever is not
    // the category chart counts as the tag chart, so m_horizontalBarChartView has to be set while
    // that chart can ask for data.
    ORVPrimaryAccountSpendingChart chartOf(ORVHorizontalBarChartView* view) const
    {
        return view == m_aspect->m_horizontalBarChartView ? ORVPrimaryAccountSpendingChart::Categories
                                                          : ORVPrimaryAccountSpendingChart::Tags;
    }

    // ---- Month chart ----
    qint64 numberOfBarGroups(ORVBarChartView*) override { return answers().numberOfBarGroups(); }
    // Each month is one bar made of stacked sections, which is why the bar argument is ignored
    // below and values and colours depend on the section.
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return 1; }
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64) override { return answers().numberOfSections(); }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64 section) override
    {
        return answers().valueForBarGroup(group, section);
    }
    QColor colorForBarGroup(ORVBarChartView*, qint64, qint64, qint64 section) override
    {
        return cashSummaryColor(answers().colorNameForSection(section));
    }
    QString xAxisLabelForBarGroup(ORVBarChartView*, qint64 group) override { return answers().xAxisLabelForBarGroup(group); }
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
    std::optional<QString> tooltipForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override
    {
        return answers().tooltipForBarGroup(group);
    }
    std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(ORVBarChartView*) override
    {
        return answers().indicesForBackgroundSectionsBreaks();
    }
    QString labelForBackgroundSectionIndex(ORVBarChartView*, qint64 index) override
    {
        return answers().labelForBackgroundSectionIndex(index);
    }
    bool providesBackgroundGraph(ORVBarChartView*) override { return true; }
    // The goal belongs to the month as a whole, so it is looked up by group. An empty optional
    // from the answers is passed on to the chart unchanged.
    std::optional<double> backgroundGraphValueForBarGroup(ORVBarChartView*, qint64 group, qint64) override
    {
        return answers().backgroundGraphValueForBarGroup(group);
    }
    std::optional<QColor> backgroundGraphColor(ORVBarChartView*) override { return cashSummaryGoalColor; }
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override { m_aspect->openMonthReport(group); }

    // ---- Spending charts ----
    qint64 numberOfBars(ORVHorizontalBarChartView* view) override { return answers().numberOfBars(chartOf(view)); }
    // The bar index is a row of the chart's own list: bar 2 of the category chart and bar 2 of the
    // tag chart are unrelated rows, hence chartOf in each of these calls.
    double valueForBar(ORVHorizontalBarChartView* view, qint64 bar) override { return answers().valueForBar(chartOf(view), bar); }
    QColor colorForBar(ORVHorizontalBarChartView* view, qint64) override
    {
        return cashSummaryColor(ORVPrimaryAccountCashSummaryChartAnswers::colorNameForSpendingChart(chartOf(view)));
    }
    std::optional<QString> labelForBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        return answers().labelForBar(chartOf(view), bar);
    }
    std::optional<QString> detailLabelForBar(ORVHorizontalBarChartView* view, qint64 bar) override
    {
        return answers().detailLabelForBar(chartOf(view), bar);
    }
    bool handlesBarClicks() const override { return true; }
    void didClickBar(ORVHorizontalBarChartView* view, qint64 bar) override { m_aspect->openSpendingDetails(chartOf(view), bar); }

private:
    ORVPrimaryAccountViewControllerCashSummaryAspect* m_aspect;
};

// Only the parts that last as long as the aspect are made here; the layout and the charts wait for
// aspectPrimitive, the data for the first refresh. m_accountData and m_sources are not replaced
// later, so layout bindings and charts can keep referring to them.
ORVPrimaryAccountViewControllerCashSummaryAspect::ORVPrimaryAccountViewControllerCashSummaryAspect(
    ORVPrimaryAccountCashSummaryChartKind kind, QObject* parent)
    : ORVPrimaryAccountViewControllerSummaryAspect(parent), m_answers(kind),
      m_accountData(std::make_shared<ORVPrimaryAccountCashSummaryAccountData>()), m_sources(std::make_shared<ChartSources>(this))
{
    namespace A = ORVAccountViewsActions;
    addAction(A::showCategorySpendingDetails, [this](QObject*) { showCategorySpendingDetails(); });
    addAction(A::showTagSpendingDetails, [this](QObject*) { showTagSpendingDetails(); });
    // The sender becomes the popover's anchor. A sender that is not a widget casts to null, and
    // the configure methods then open nothing.
    addAction(A::configureUpcomingReminders, [this](QObject* sender) { configureUpcomingReminders(qobject_cast<QWidget*>(sender)); });
    addAction(A::configureTagSpending, [this](QObject* sender) { configureTagSpending(qobject_cast<QWidget*>(sender)); });
    addAction(A::configureSpending, [this](QObject* sender) { configureSpending(qobject_cast<QWidget*>(sender)); });
}

// Handlers already queued for the main thread are harmless after this, since they test a QPointer
// to the aspect first. Closing the popovers goes through closePopovers, which detaches the
// delegate so that no save is started from a half-destroyed aspect.
ORVPrimaryAccountViewControllerCashSummaryAspect::~ORVPrimaryAccountViewControllerCashSummaryAspect()
{
    cancelCurrentRun();
    closePopovers();
}

QString ORVPrimaryAccountViewControllerCashSummaryAspect::aspectPrimitiveFileName(ORVPrimaryAccountCashSummaryChartKind kind)
{
    return kind == ORVPrimaryAccountCashSummaryChartKind::Bank ? QStringLiteral("ORVPrimaryAccountBankSummarySection")
                                                               : QStringLiteral("ORVPrimaryAccountCreditCardSummarySection");
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::registerColors()
{
    ORVMAssets::registerColorUnlessNamed(QStringLiteral("chart-generic-value2-color"), QColor::fromRgb(0x6f9fc8));
}

// Loads the layout on first use and hands out the same primitive afterwards. Null is returned when
// the file can't be found or parsed.
std::shared_ptr<ORVCLayoutPrimitive> ORVPrimaryAccountViewControllerCashSummaryAspect::aspectPrimitive()
{
    if (!m_primitiveLoaded) {
        const QString path = ORVLayoutViewController::layoutFilePath(aspectPrimitiveFileName(kind()));
        ORVCLayoutXMLBuilder builder;
        orv::Error error;
        const auto parsed = path.isEmpty() ? std::nullopt : builder.parseContentsOfFile(path, &error);
        if (parsed) {
            // Set only after a successful parse, so a failed load is tried again at the next call.
            // A file that parses but has no usable "main" object is not read again and keeps
            // giving null.
            m_primitiveLoaded = true;
            m_aspectPrimitive =
                std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(parsed->value(QStringLiteral("main"))));
            if (m_aspectPrimitive) {
                // The layout is bound to the model object once. Refreshes change the values inside
                // that object and must not swap it for another, or the layout would go on showing
                // the old one.
                m_aspectPrimitive->setRepresentedObject(orv::variantFromObject(m_accountData));
                // Placeholders are not configured by their owner: the summary puts its charts in them.
                configurePrimitive(m_aspectPrimitive->primitiveWithIdentifier(cashSummaryBarGraphID), 0);
                configurePrimitive(m_aspectPrimitive->primitiveWithIdentifier(cashSummarySpendingGraphID), 0);
                configurePrimitive(m_aspectPrimitive->primitiveWithIdentifier(cashSummaryTagGraphID), 0);
            }
        }
    }
    return m_aspectPrimitive;
}

// Creates the chart for one of the three known placeholders. A null primitive, one that is not a
// placeholder, or an unknown identifier is passed over, so callers need not check what a lookup
// gave them.
void ORVPrimaryAccountViewControllerCashSummaryAspect::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder)
        return;
    const QString id = placeholder->identifier();
    if (id == cashSummaryBarGraphID) {
        auto* chart = new ORVBarChartView;
        chart->setIdentifier(id);
        chart->setDataSource(m_sources);
        chart->setDelegate(m_sources);
        chart->setLimitDynamicBarWidthResizing(true);
        chart->setBarInterspaceWidth(cashSummaryBarInterspaceWidth);
        placeholder->setView(chart);
        // Kept in a QPointer, which turns null by itself if the view is destroyed by whoever holds
        // the placeholder's content.
        m_barChartView = chart;
    } else if (id == cashSummarySpendingGraphID || id == cashSummaryTagGraphID) {
        auto* chart = new ORVHorizontalBarChartView;
        chart->setIdentifier(id);
        (id == cashSummarySpendingGraphID ? m_horizontalBarChartView : m_tagSpendingHorizontalBarChartView) = chart;
        // Attached after the member above is set: a chart that asks for data at once is then
        // already recognised by chartOf. In the other order the category chart would be answered
        // with the tag rows.
        chart->setDataSource(m_sources);
        placeholder->setView(chart);
    }
}

// Undoes configurePrimitive for environment 0 by finding which chart the placeholder shows, then
// cutting its link to the sources and forgetting it.
void ORVPrimaryAccountViewControllerCashSummaryAspect::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    if (!placeholder || environment != 0)
        return;
    QWidget* view = placeholder->view();
    // The test for a null view is needed as well as the comparison: an empty placeholder would
    // equal a chart pointer that is already null, and the calls below would go through that null
    // pointer.
    if (view && view == m_barChartView) {
        // The chart is detached before the member is cleared, because the calls are made through
        // that member.
        m_barChartView->setDataSource(nullptr);
        m_barChartView->setDelegate(nullptr);
        m_barChartView = nullptr;
    } else if (view && view == m_horizontalBarChartView) {
        m_horizontalBarChartView->setDataSource(nullptr);
        m_horizontalBarChartView = nullptr;
    } else if (view && view == m_tagSpendingHorizontalBarChartView) {
        m_tagSpendingHorizontalBarChartView->setDataSource(nullptr);
        m_tagSpendingHorizontalBarChartView = nullptr;
    }
}

// Reads the account's settings, gives the models what is known at once, then starts the run that
// computes the rest. Until that run delivers, m_answers still holds the previous results, already
// paired with the new currency and calendar.
void ORVPrimaryAccountViewControllerCashSummaryAspect::refreshDataWithAccountingContext(
    const std::shared_ptr<ORVCAccountingContext>& context)
{
    auto* page = cancelRunAndPageToRefresh(context);
    if (!page)
        return;
    const QString accountID = page->accountID();
    const orv::Date now = ORVPrimaryAccountViewController::now();
    // Must come before the descriptions and cutoff dates below: the stored periods are put into
    // m_periods here, and both are derived from them.
    const auto read = ORVPrimaryAccountCashSummaryReads::read(context, accountID, m_periods);
    const orv::Calendar& calendar = read.calendar;
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency = read.currency;
    const qint64 fiscalDay = read.fiscalDay;
    m_accountName = read.accountName;
    m_accountData->setPeriodDescriptions(m_periods.spendingIntervalDescription(),
                                         ORVPrimaryAccountSummaryPeriods::intervalDescription(m_periods.remindersRule),
                                         ORVPrimaryAccountSummaryPeriods::intervalDescription(m_periods.tagsRule));
    m_answers.setCurrency(currency);
    m_answers.setCalendar(calendar);
    m_answers.setFiscalMonthStartDay(fiscalDay);
    m_accountData->setCurrency(currency);

    // The calendar splits the day for the two directions of time. At 15:30 on 14 May, today is 14
    // May 00:00 and tomorrow 15 May 00:00; spending and tags look back from the first, scheduled
    // transactions ahead from the second. If a date can't be rounded, the present moment stands
    // in.
    const orv::Date today = orvfDateByRoundingDateDownToCalendarUnit(calendar, now, orv::CalendarUnitDay).value_or(now);
    const orv::Date tomorrow = orvfDateByRoundingDateUpToCalendarUnit(calendar, now, orv::CalendarUnitDay).value_or(now);
    const orv::Date spendingCutoff = m_periods.spendingCutoffDateForBaseDate(today, calendar);
    const orv::Date remindersCutoff = m_periods.remindersCutoffDateForBaseDate(tomorrow, calendar);
    const orv::Date tagsCutoff = m_periods.tagSpendingCutoffDateForBaseDate(today, calendar);

    // The run's collector calls these on the calculation thread; they queue to the main thread,
    // where only the run still current is taken.
    const quint64 run = ++m_runNumber;
    // The aspect can be destroyed between posting and delivery, so the closures carry a QPointer
    // and test it on the main thread, right before use.
    QPointer<ORVPrimaryAccountViewControllerCashSummaryAspect> self(this);
    ORVPrimaryAccountCashSummaryRun::Handlers handlers;
    // The number captured here decides whether the totals count. If run 4 has queued its totals
    // and a refresh starts run 5, the closure compares 4 with 5 and drops them. The totals are
    // captured by value because the reference ends with the handler call.
    handlers.bankTotals = [self, run](const ORVPrimaryAccountBankSummaryTotals& totals) {
        orvDispatchToMainThread([self, run, totals] {
            if (self && self->isCurrent(run))
                self->m_accountData->setBankTotals(totals);
        });
    };
    handlers.creditCardTotals = [self, run](const ORVPrimaryAccountCreditCardSummaryTotals& totals) {
        orvDispatchToMainThread([self, run, totals] {
            if (self && self->isCurrent(run))
                self->m_accountData->setCreditCardTotals(totals);
        });
    };
    // Posted without a check of the run number, as takeResults makes that check together with the
    // one for cancellation.
    handlers.finished = [self, run](bool finished, const ORVPrimaryAccountCashSummaryResults& results) {
        orvDispatchToMainThread([self, run, finished, results] {
            if (self)
                self->takeResults(run, finished, results);
        });
    };
    // This member is what keeps the collector alive, given that the operation refers to it weakly.
    // Assigning it releases the aspect's hold on the previous collector, and it has to be done
    // before makeRun takes the new one.
    m_currentRun = std::make_shared<ORVPrimaryAccountCashSummaryRun>(std::move(handlers));
    // The page starts the operation; the aspect supplies the cutoffs, the excluded categories and
    // the same `now` the cutoffs were derived from, so the whole run works from one moment even if
    // midnight passes meanwhile.
    startRun(*page,
             ORVPrimaryAccountCashSummaryReads::makeRun(kind() == ORVPrimaryAccountCashSummaryChartKind::Bank, accountID,
                                                        {remindersCutoff, m_periods.excludedSpendingAccountIDs, spendingCutoff, tagsCutoff},
                                                        m_currentRun, m_currentRun, now));
}

// Takes the final results on the main thread. Both conditions are needed: a run can end normally
// and still be outdated because a newer refresh has begun.
void ORVPrimaryAccountViewControllerCashSummaryAspect::takeResults(quint64 run, bool finished,
                                                                   const ORVPrimaryAccountCashSummaryResults& results)
{
    // A cancelled run keeps what the page shows.
    if (!finished || !isCurrent(run))
        return;
    ++m_finishedRuns;
    // The answers are replaced before redrawCharts, since the charts hold no results of their own
    // and read these when they paint. The scheduled transactions go to the bound model instead.
    m_answers.setResults(results);
    m_accountData->setUpcomingReminders(results.upcomingReminders);
    redrawCharts();
}

// Asks for a repaint of the charts that exist. A chart is null before the layout is loaded, after
// deconfigurePrimitive, or once its view is destroyed.
void ORVPrimaryAccountViewControllerCashSummaryAspect::redrawCharts()
{
    for (QWidget* chart : {static_cast<QWidget*>(m_barChartView.data()), static_cast<QWidget*>(m_horizontalBarChartView.data()),
                           static_cast<QWidget*>(m_tagSpendingHorizontalBarChartView.data())})
        if (chart)
            chart->update();
}

QStringList ORVPrimaryAccountViewControllerCashSummaryAspect::snapshotLines()
{
    QStringList lines{
        QStringLiteral("summary: %1")
            .arg(kind() == ORVPrimaryAccountCashSummaryChartKind::Bank ? QStringLiteral("bank") : QStringLiteral("credit card"))};
    lines += m_accountData->snapshotLines();
    return lines;
}

// ---- Drill-downs ----

void ORVPrimaryAccountViewControllerCashSummaryAspect::openReport(const ORVCAccountingReportDefinitionRef& definition)
{
    // The common end of the drill-downs. Without a definition or a page nothing opens, and
    // m_lastOpenedReport keeps the report before it.
    auto* page = accountViewController();
    if (!definition || !page)
        return;
    m_lastOpenedReport = definition;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
        ORVDisplayableItemRequests::chainFrom(page), ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::openMonthReport(qint64 group)
{
    // A group for which the answers have no end date opens nothing. The month's end date is what
    // tells the report which month was clicked.
    const auto end = m_answers.endDateForBarGroup(group);
    if (end && accountViewController())
        openReport(ORVPrimaryAccountSummaryReports::monthSpendingReport(accountViewController()->accountID(), *end));
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::openSpendingDetails(ORVPrimaryAccountSpendingChart chart, qint64 bar)
{
    // The index is checked against the rows held now, which may be fewer than when the chart was
    // painted. With 5 rows, bars 0 to 4 open a report and bar 5 is ignored.
    const auto& rows = m_answers.rows(chart);
    if (bar < 0 || bar >= rows.size() || !accountViewController())
        return;
    const QString accountID = accountViewController()->accountID();
    // Each chart passes the period rule it was computed with, so the report covers the same kind
    // of span as the row clicked: spendingRule for categories, tagsRule for tags.
    openReport(chart == ORVPrimaryAccountSpendingChart::Categories
                   ? ORVPrimaryAccountSummaryReports::categoryDetailsReport(accountID, rows.at(bar).identifier, m_periods.spendingRule)
                   : ORVPrimaryAccountSummaryReports::tagDetailsReport(accountID, rows.at(bar).identifier, m_periods.tagsRule));
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::showCategorySpendingDetails()
{
    // The account name is the one read at the last refresh and is empty before the first.
    if (accountViewController())
        openReport(ORVPrimaryAccountSummaryReports::categorySpendingReport(accountViewController()->accountID(), m_accountName,
                                                                           m_periods.spendingRule));
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::showTagSpendingDetails()
{
    if (accountViewController())
        openReport(ORVPrimaryAccountSummaryReports::tagSpendingReport(accountViewController()->accountID(), m_periods.tagsRule));
}

// ---- Settings popovers ----

QWidget* ORVPrimaryAccountViewControllerCashSummaryAspect::buttonWidget(const QString& identifier) const
{
    // Looks in the layout already loaded and does not load it, so the result is null until
    // aspectPrimitive has succeeded, and also when the identifier belongs to something other than
    // a button.
    auto* button =
        m_aspectPrimitive ? dynamic_cast<ORVMLayoutButtonPrimitive*>(m_aspectPrimitive->primitiveWithIdentifier(identifier)) : nullptr;
    return button ? static_cast<QWidget*>(button->buttonWidget()) : nullptr;
}

// Gives null for a null popover and for one whose content is another controller, such as the
// spending popover.
ORVReportItemsPickerViewController* ORVPrimaryAccountViewControllerCashSummaryAspect::periodPicker(ORVMPopover* popover) const
{
    return popover ? qobject_cast<ORVReportItemsPickerViewController*>(popover->contentViewController()) : nullptr;
}

ORVSpendingSummaryConfigurationViewController* ORVPrimaryAccountViewControllerCashSummaryAspect::spendingConfigurationController() const
{
    return m_spendingConfigurationPopover
        ? qobject_cast<ORVSpendingSummaryConfigurationViewController*>(m_spendingConfigurationPopover->contentViewController())
        : nullptr;
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::configureUpcomingReminders(QWidget* anchor)
{
    showPeriodPopover(ORVPrimaryAccountSummaryPeriods::Period::Reminders, anchor);
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::configureTagSpending(QWidget* anchor)
{
    showPeriodPopover(ORVPrimaryAccountSummaryPeriods::Period::Tags, anchor);
}

// Shared by the two period buttons. Whatever popover the button had open is closed first, even
// when there is no anchor to show a new one at.
void ORVPrimaryAccountViewControllerCashSummaryAspect::showPeriodPopover(ORVPrimaryAccountSummaryPeriods::Period period, QWidget* anchor)
{
    // A reference to the member itself, so that clearing and assigning `held` below updates the
    // popover of the right period.
    QPointer<ORVMPopover>& held =
        period == ORVPrimaryAccountSummaryPeriods::Period::Reminders ? m_remindersPopover : m_tagsConfigurationPopover;
    if (held) {
        held->close();
        held->deleteLater();
        held = nullptr;
    }
    if (!anchor)
        return;
    auto* popover = new ORVMPopover(this);
    popover->setBehavior(ORVMPopover::Behavior::Transient);
    auto* picker = new ORVReportItemsPickerViewController(ORVPrimaryAccountSummaryPeriods::choiceTitles(), {}, popover);
    picker->setPickerTitle(QCoreApplication::translate("ORVPrimaryAccountSummary", "Timeframe"));
    // The stored period is preselected before the completion is set, so this selection can't be
    // taken for a choice by the user.
    picker->setSelectedItemIndex(ORVPrimaryAccountSummaryPeriods::choiceForRule(m_periods.rule(period)));
    QPointer<ORVPrimaryAccountViewControllerCashSummaryAspect> self(this);
    picker->setCompletion([self, period](qint64 row) {
        // Taken after the list has finished its selection change.
        QMetaObject::invokeMethod(
            self,
            [self, period, row] {
                if (self)
                    self->periodChosen(period, row);
            },
            Qt::QueuedConnection);
    });
    picker->view();
    popover->setContentViewController(picker);
    popover->setContentSize(cashSummaryPopoverSize(picker->view()));
    held = popover;
    popover->showRelativeToRect(anchor->rect(), anchor, Qt::RightEdge);
}

// Applies a choice from the picker, where one click is the whole edit. These popovers have no
// delegate, so closing one stores nothing and the save is made explicitly at the end, after the
// popover is gone.
void ORVPrimaryAccountViewControllerCashSummaryAspect::periodChosen(ORVPrimaryAccountSummaryPeriods::Period period, qint64 index)
{
    QPointer<ORVMPopover>& held =
        period == ORVPrimaryAccountSummaryPeriods::Period::Reminders ? m_remindersPopover : m_tagsConfigurationPopover;
    m_periods.setRuleForChoice(period, index);
    if (held) {
        held->close();
        held->deleteLater();
        held = nullptr;
    }
    saveSettingsAndRefresh();
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::configureSpending(QWidget* anchor)
{
    if (m_spendingConfigurationPopover) {
        m_spendingConfigurationPopover->setDelegate(nullptr); // replaced, not closed by the user
        m_spendingConfigurationPopover->close();
        m_spendingConfigurationPopover->deleteLater();
        m_spendingConfigurationPopover = nullptr;
    }
    // The category list is read from the page's main context, so without a page or context no
    // popover can be filled. The one that was open has been closed by then.
    auto* page = accountViewController();
    const auto context = page ? page->mainContext() : nullptr;
    if (!anchor || !context)
        return;
    QList<ORVSpendingSummaryConfigurationViewController::Account> categories;
    for (const auto& [fullName, uniqueID] : ORVPrimaryAccountCashSummaryReads::categories(context))
        categories.append({fullName, uniqueID});
    auto* popover = new ORVMPopover(this);
    popover->setBehavior(ORVMPopover::Behavior::Transient);
    // The spending popover has several settings and no completion: its closing is the moment to
    // save, and the delegate call popoverShouldClose is where that is noticed.
    popover->setDelegate(this);
    auto* controller = new ORVSpendingSummaryConfigurationViewController(categories, m_periods.excludedSpendingAccountIDs,
                                                                         m_periods.spendingRule, popover);
    controller->view();
    popover->setContentViewController(controller);
    popover->setContentSize(cashSummaryPopoverSize(controller->view()));
    // Set before the popover is shown, because popoverShouldClose compares against this member and
    // would let an unrecognised popover close without storing its choices.
    m_spendingConfigurationPopover = popover;
    popover->showRelativeToRect(anchor->rect(), anchor, Qt::LeftEdge);
}

bool ORVPrimaryAccountViewControllerCashSummaryAspect::popoverShouldClose(ORVMPopover* popover)
{
    if (popover != m_spendingConfigurationPopover)
        return true;
    // The choices are collected now, while the popover still holds its controller; only the write
    // to the document waits for the queued call.
    if (auto* controller = spendingConfigurationController()) {
        m_periods.excludedSpendingAccountIDs = controller->excludedAccountIDs();
        const auto rule = controller->reccurenceRule();
        // The chosen rule is first mapped to its entry in the list of periods, then stored
        // exactly, as a rule between the listed ones would lose its own interval in the mapping.
        // Without a rule the index passed is -1 and no exact rule follows.
        m_periods.setRuleForChoice(ORVPrimaryAccountSummaryPeriods::Period::Spending,
                                   rule ? ORVPrimaryAccountSummaryPeriods::choiceForRule(*rule) : -1);
        if (rule)
            m_periods.spendingRule = *rule; // kept as chosen, of any interval
    }
    // Written once the popover has closed: the refresh that follows must not find it open.
    QPointer<ORVPrimaryAccountViewControllerCashSummaryAspect> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->saveSettingsAndRefresh();
        },
        Qt::QueuedConnection);
    return true;
}

// Stages m_periods in a context made for this change, then commits it. A failure at either step
// discards that context and shows the error.
void ORVPrimaryAccountViewControllerCashSummaryAspect::saveSettingsAndRefresh()
{
    auto* page = accountViewController();
    if (!page)
        return;
    // Through the document's write bracket; the refresh that follows shows what is stored, also
    // after a refusal (a document that refuses the context has had it shown already).
    const auto context = page->makeSheetContext();
    orv::Error error;
    if (context && !m_periods.stageForAccount(*context, page->accountID(), &error)) {
        ORVAccountPageSheets::discardWritableContext(context);
        // A refused stage may leave the error empty; a general message is made up here so that the
        // user is told something in that case too.
        if (error.isNull())
            error = orv::Error::make(orv::NSCocoaErrorDomain, 4,
                                     QCoreApplication::translate("ORVPrimaryAccountSummary", "The summary's settings could not be saved."));
        page->presentError(error);
    } else if (context
               && !ORVPrimaryAccountViewController::commitSheetContext(
                   page, context, QCoreApplication::translate("ORVPrimaryAccountSummary", "Change Summary Settings"), &error)) {
        ORVAccountPageSheets::discardWritableContext(context);
        page->presentError(error);
    }
    // Reached after success, failure and also when no context could be made. The refresh loads the
    // stored settings into m_periods again, so a choice that was not saved disappears from the
    // page as well.
    page->setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVPrimaryAccountViewControllerCashSummaryAspect::closePopovers()
{
    for (ORVMPopover* popover : {m_remindersPopover.data(), m_tagsConfigurationPopover.data(), m_spendingConfigurationPopover.data()})
        if (popover) {
            // The delegate goes first: otherwise closing the spending popover could reach
            // popoverShouldClose, which would take over its choices and queue a save. Here unsaved
            // choices are dropped.
            popover->setDelegate(nullptr);
            popover->close();
        }
}
