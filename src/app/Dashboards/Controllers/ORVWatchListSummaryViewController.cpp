/*
 * Runs a page of security holdings for one chosen day, grouped by account, type or risk. A refresh
 * reads a snapshot, settles the day, titles and grouping, then queues a calculation whose run has
 * the page as its publisher. The publish methods fill the fields, and changed() announces the keys
 * whose values the layout reads through ownerBindings(). Sorting, regrouping and expanding rework
 * the lists already published, while a new day leads to another refresh. Pages share one set of
 * services, and setEnvironment() has to run before a page is made for that page to use its clock.
 */
#include "Dashboards/Controllers/ORVWatchListSummaryViewController.h"

#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVOverviewSummaryRefresh.h"

#include "Reports/Public/ORVReportItemsPickerViewController.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Actions/ORVMCommand.h"
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Popovers/ORVMPopover.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/format/NumberFormatter.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCoreApplication>
#include <QLocale>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>

namespace {

QString watchListPageText(const char* text)
{
    // The context is spelled out because this is a free function with no tr() of its own.
    // Translations are looked up under this exact string, so changing it would lose them.
    return QCoreApplication::translate("ORVWatchListSummaryViewController", text);
}

// What the door lends every page made from then on.
struct WatchListPageServices {
    // Copied into each page by the constructor, so a later setEnvironment() does not change the
    // clock of a page that already exists. The other two are looked up here each time they are
    // used.
    std::function<orv::Date()> clock;
    std::function<Qt::KeyboardModifiers()> modifiers;
    // Borrowed, not owned. While it is null, the rows are observed through the default center.
    orv::NotificationCenter* notificationCenter = nullptr;
};

WatchListPageServices& watchListPageServices()
{
    // One instance for the whole process, created on first use and handed out by reference, so
    // that setEnvironment() writes to the same object the pages read.
    static WatchListPageServices services;
    return services;
}

QVariant watchListPageList(const auto& rows)
{
    return orv::variantListFromObjects(rows);
}

// The sort keys of the columns, with the flags the layout reads.
const QList<std::pair<QString, QString>>& watchListSortFlags()
{
    // Both ownerBindings() and changed() walk this list, so a flag or heading that is bound here
    // is also announced. A new column needs an entry here and a title in watchListHeadingTitle(),
    // or it would be headed "IRR".
    static const QList<std::pair<QString, QString>> flags = {
        {QStringLiteral("sortedByName"), QStringLiteral("name")},
        {QStringLiteral("sortedByCurrentPrice"), QStringLiteral("currentPrice")},
        {QStringLiteral("sortedByPriceChange"), QStringLiteral("priceChange")},
        {QStringLiteral("sortedByShares"), QStringLiteral("shares")},
        {QStringLiteral("sortedByCostBasis"), QStringLiteral("costBasis")},
        {QStringLiteral("sortedByValue"), QStringLiteral("value")},
        {QStringLiteral("sortedByTotalGain"), QStringLiteral("totalGain")},
        {QStringLiteral("sortedByIRR"), QStringLiteral("irr")},
    };
    return flags;
}

// The price change column has no fixed title: it takes the page's own, which refreshDataForView()
// switches with the chosen day. Any key not tested here falls through to "IRR".
QString watchListHeadingTitle(const QString& key, const QString& recentChangeTitle)
{
    if (key == QLatin1String("name"))
        return watchListPageText("Name");
    if (key == QLatin1String("currentPrice"))
        return watchListPageText("Price");
    if (key == QLatin1String("priceChange"))
        return recentChangeTitle;
    if (key == QLatin1String("shares"))
        return watchListPageText("Shares");
    if (key == QLatin1String("costBasis"))
        return watchListPageText("Cost Basis");
    if (key == QLatin1String("value"))
        return watchListPageText("Value");
    if (key == QLatin1String("totalGain"))
        return watchListPageText("Gain");
    return watchListPageText("IRR");
}

// The insets and the table's columns.
constexpr int watchListPageMinimumWidth = 820;

} // namespace

// The clock is copied in the initializer list because now() in the body already needs it. The
// date, title and sort order set here are set again on each appearance.
ORVWatchListSummaryViewController::ORVWatchListSummaryViewController(QObject* parent)
    : ORVLayoutViewController(parent), m_clock(watchListPageServices().clock)
{
    date = now();
    recentChangeTitle = watchListPageText("Today's Change");
    sortDescriptors = {{QStringLiteral("name"), true}};
    refreshGroupingTitle();
    addActions();
}

ORVWatchListSummaryViewController::~ORVWatchListSummaryViewController()
{
    // The run was given this page as its publisher, so it is retired first, before the rows are
    // released and the popovers closed.
    m_run.retire();
    stopObservingRows();
    for (ORVMPopover* popover : {m_groupingPopover.data(), m_datePickerPopover.data()})
        if (popover)
            popover->close();
}

// The two lambdas hold their own copy of the environment, so they stay usable after the caller's
// reference is gone. The notification center is kept as a plain pointer and must outlive the pages
// that observe through it.
void ORVWatchListSummaryViewController::setEnvironment(const ORVApplicationEnvironment& environment)
{
    auto& services = watchListPageServices();
    services.clock = [source = environment] { return source.now(); };
    services.modifiers = [source = environment] { return source.keyboardModifiers(); };
    services.notificationCenter = &environment.notificationCenter();
}

orv::Date ORVWatchListSummaryViewController::now() const
{
    // Without a lent clock the system time is used. Everything on the page that asks for the
    // current moment goes through here, so a lent clock governs "Today", the limit of the date
    // picker and the time passed along with a typed price.
    return m_clock ? m_clock() : orv::Date::now();
}

ORVDisplayableItem ORVWatchListSummaryViewController::displayableItem() const
{
    return ORVWatchListPresenterFactory::makeDisplayableItemForWatchListSummary();
}

// The item itself is not read: the page has the same content whichever item leads to it, so a
// refresh is all that is requested.
void ORVWatchListSummaryViewController::loadDataForDisplayableItem(const ORVDisplayableItem&)
{
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

void ORVWatchListSummaryViewController::viewDidLoad()
{
    ORVLayoutViewController::viewDidLoad();
    // The columns need their width: a narrower window scrolls sideways rather than cutting them.
    if (layoutRootView())
        layoutRootView()->setMinimumLayoutWidth(watchListPageMinimumWidth);
    // Takes effect only if the page's view is itself a scroll area; with another kind of view the
    // cast gives null and nothing is changed.
    if (auto* area = qobject_cast<QScrollArea*>(view()))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void ORVWatchListSummaryViewController::addActions()
{
    namespace A = ORVDashboardsActions;
    // The lent modifiers are looked up when the command arrives, not when the action is added, so
    // pages made before setEnvironment() use them too. Without them the application's keyboard
    // state is read.
    addAction(A::toggleSecurities, [this](const ORVMRepresentedObjectCommand& row) {
        const auto& modifiers = watchListPageServices().modifiers;
        toggleSecurities(row.representedObject, modifiers ? modifiers() : QGuiApplication::keyboardModifiers());
    });
    addAction(A::toggleSortSecurities, [this](const ORVMRepresentedObjectCommand& header) { toggleSortByKey(header.identifier); });
    addAction(A::changeGrouping, [this](const ORVMCommand& command) { showGroupingPicker(command.sourceWidget()); });
    addAction(A::showDatePicker, [this](const ORVMCommand& command) { showDatePicker(command.sourceWidget()); });
    addAction(A::decrementDate, [this](const ORVMCommand&) { decrementDate(); });
    addAction(A::incrementDate, [this](const ORVMCommand&) { incrementDate(); });
    addAction(A::showSecurityDetails, [this](const ORVMRepresentedObjectCommand& row) { showSecurityDetails(row.representedObject); });
    addAction(A::showAccountDetails, [this](const ORVMRepresentedObjectCommand& row) { showAccountDetails(row.representedObject); });
}

void ORVWatchListSummaryViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    // Every appearance returns to today and to sorting by name.
    date = now();
    // While this is on, refreshDataForView() may move the date forward to the current day.
    // Stepping a day or picking one turns it off, and it stays off until the next appearance, even
    // if the user steps back to today.
    dynamicallyChangeDate = true;
    recentChangeTitle = watchListPageText("Today's Change");
    sortDescriptors = {{QStringLiteral("name"), true}};
    changed({QStringLiteral("date"), QStringLiteral("recentChangeTitle"), QStringLiteral("sortDescriptors")});
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVWatchListSummaryViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    const auto run = m_run.start();
    // Everything that depends on stored data is read here in one go. Without a context the refresh
    // ends below, before the fields are touched and before running calculations are cancelled, so
    // the page keeps showing what it had.
    const ORVWatchListSummarySnapshot snapshot = ORVWatchListSummaryRefresh::read(calculationEnvironment());
    if (!snapshot.context)
        return;
    // Has to be set before the day comparisons below, and is kept because the day steps, the date
    // label and the storing of typed prices use it between refreshes.
    m_calendar = snapshot.calendar;
    const orv::Date moment = now();
    // Example: a page that appeared on Monday and is refreshed on Tuesday moves to Tuesday if the
    // user has chosen no day. With a chosen day the date is left alone.
    if (dynamicallyChangeDate && orvfDateOnSameDayAsDate(m_calendar, date, moment) != 0)
        date = moment;
    // Rounded only after the date has been settled above, since this is the day handed to the
    // calculation. If the calendar cannot round, the unrounded date is used.
    const orv::Date dayStart = orvfDateByRoundingDateDownToCalendarUnit(m_calendar, date, orv::CalendarUnitDay).value_or(date);
    const orv::Date todayStart = orvfDateByRoundingDateDownToCalendarUnit(m_calendar, moment, orv::CalendarUnitDay).value_or(moment);
    // Comparing the starts of both days leaves the hours out of it. A date of the 14th at 12:00
    // seen on the 16th at 09:00 is two days apart and gives "Daily Change"; the 16th at 23:00
    // would give 0 and "Today's Change".
    recentChangeTitle = orvfIntervalInCalendarUnit(m_calendar, orv::CalendarUnitDay, dayStart, todayStart) == 0
        ? watchListPageText("Today's Change")
        : watchListPageText("Daily Change");
    // The stored expansion and grouping are taken over only once, while the set has no value yet.
    // Later refreshes keep what the user has chosen on this page, even if storing that choice
    // failed.
    if (!expandedContainerIDs) {
        const QStringList stored = snapshot.expandedContainerIDs.value_or(QStringList());
        expandedContainerIDs = QSet<QString>(stored.cbegin(), stored.cend());
        groupByOption = snapshot.groupingOption.value_or(0);
    }
    groupedByAccount = groupByOption == 0;
    refreshGroupingTitle();
    m_amountFormatter = snapshot.amountFormatter;
    m_currencyID = snapshot.displayCurrencyID;
    changed({QStringLiteral("date"), QStringLiteral("recentChangeTitle"), QStringLiteral("groupedByAccount")});
    // Earlier calculations are cancelled before the new one is added, so that work for a previous
    // day or grouping does not go on beside it.
    cancelAllCalculationOperationsIncludeChildren(true);
    run->setPublisher(this);
    // The run receives its publisher and inputs before the operation that uses it is queued.
    // Dereferencing the expanded set is sound here because the block above has given it a value.
    run->setInputs(
        {sortDescriptors, *expandedContainerIDs, showHistoricalPositions, m_amountFormatter, watchListPageServices().notificationCenter});
    addCalculationOperation(ORVWatchListSummaryRefresh::makeOperation(snapshot, dayStart, run));
}

// ---- Results ----

void ORVWatchListSummaryViewController::publishCurrency(const std::shared_ptr<ORVCAccountingCurrencyInfo>& info)
{
    // Stored without announcing a key, since none of the owner bindings reads it.
    currency = info;
}

void ORVWatchListSummaryViewController::publishTotalIRR(const std::optional<orv::Decimal>& irr)
{
    // Arrives separately from the other totals, so it announces its own key; changed() adds
    // "totalIRRText", which is the name the layout has bound.
    totalIRR = irr;
    changed({QStringLiteral("totalIRR")});
}

void ORVWatchListSummaryViewController::publishResults(const ORVWatchListSummaryResults& results)
{
    totalGain = results.totalGain;
    totalValue = results.totalValue;
    totalRecentGain = results.totalRecentGain;
    totalRecentFractionalGain = results.totalRecentFractionalGain;
    fractionalGain = results.fractionalGain;
    // An empty description means no rate is missing: "hasUnavailableRates" is derived from it, and
    // the snapshot note is left out.
    unavailableRatesDescription = ORVOverviewSummaryRefresh::unavailableReason(results.missingCurrencyPairs);
    // The old rows stop being observed before their lists are replaced, because the observations
    // are keyed to the row objects and replacing the lists may release them.
    stopObservingRows();
    accountContainers = results.accountContainers;
    securityRiskContainers = results.securityRiskContainers;
    securityTypeContainers = results.securityTypeContainers;
    // With option 0 the page shows the account containers, so this list is left as it was.
    // chooseGrouping() assigns it afresh when the user switches to type or risk.
    if (groupByOption == 2)
        displaySecurityContainers = securityRiskContainers;
    else if (groupByOption == 1)
        displaySecurityContainers = securityTypeContainers;
    observeShownRows();
    changed({QStringLiteral("accountContainers"), QStringLiteral("displaySecurityContainers"), QStringLiteral("totalValue"),
             QStringLiteral("totalGain"), QStringLiteral("fractionalGain"), QStringLiteral("totalRecentGain"),
             QStringLiteral("totalRecentFractionalGain"), QStringLiteral("hasNonZeroGain"), QStringLiteral("gainIsPositive"),
             QStringLiteral("hasHoldings"), QStringLiteral("unavailableRatesDescription"), QStringLiteral("hasUnavailableRates")});
    // Emitted last, so that listeners find the fields, the observed rows and the snapshot lines
    // already up to date.
    emit resultsPublished();
}

// Hooks up the rows just published, so stopObservingRows() must have run first or the tokens of
// earlier rows would pile up. Each row gets a callback for a refused price and an observer that
// stores a price typed into it.
void ORVWatchListSummaryViewController::observeShownRows()
{
    orv::NotificationCenter* center = watchListPageServices().notificationCenter;
    orv::NotificationCenter& observed = center ? *center : orv::NotificationCenter::defaultCenter();
    // The callbacks are held by the rows and the center, which may outlast the page, so they check
    // a guarded pointer instead of relying on "this".
    const QPointer<ORVWatchListSummaryViewController> self(this);
    const auto observe = [&](const ORVPortfolioSecuritySummaryRef& row) {
        row->refusedTypedPrice = [self] {
            if (self)
                self->m_beep ? self->m_beep() : QApplication::beep();
        };
        // A weak reference, so that the observation does not keep a row alive after the lists have
        // been replaced. A row that is gone by the time the deferred call runs is skipped.
        const std::weak_ptr<ORVPortfolioSecuritySummary> weakRow = row;
        m_rowObservations.append(observed.addObserver(
            ORVPortfolioSecurityPriceDidChangeNotification, row.get(),
            [self, weakRow](const orv::Notification&) {
                // On the main queue, after the edit's own notices.
                QTimer::singleShot(0, self, [self, weakRow] {
                    if (const auto shown = weakRow.lock(); shown && self)
                        self->storePriceOfRow(*shown);
                });
            },
            this));
    };
    for (const auto& group : std::as_const(securityTypeContainers))
        for (const auto& row : group->securitySummaries())
            observe(row);
    for (const auto& group : std::as_const(accountContainers))
        for (const auto& row : group->securitySummaries())
            observe(row);
}

// Every observation of the page ends here, and the token list is emptied with it, so calling this
// twice in a row does no harm.
void ORVWatchListSummaryViewController::stopObservingRows()
{
    orv::NotificationCenter* center = watchListPageServices().notificationCenter;
    orv::NotificationCenter& observed = center ? *center : orv::NotificationCenter::defaultCenter();
    for (const auto& token : std::as_const(m_rowObservations))
        observed.removeObserver(token);
    m_rowObservations.clear();
}

// ---- Values for the layout ----

QString ORVWatchListSummaryViewController::shortDateRangeString() const
{
    const orv::Date moment = now();
    // If the calendar cannot step back, this equals now. The "Today" test has then already failed
    // for that day, so "Yesterday" cannot appear by mistake and the date itself is shown.
    const orv::Date yesterday = orvfDateByAddingInterval(m_calendar, -1, orv::CalendarUnitDay, moment).value_or(moment);
    if (orvfDateOnSameDayAsDate(m_calendar, date, moment) == 0)
        return watchListPageText("Today");
    if (orvfDateOnSameDayAsDate(m_calendar, date, yesterday) == 0)
        return watchListPageText("Yesterday");
    return ORVFDateFormatter::localizedStringFromDate(date, ORVFDateFormatter::Style::Short, ORVFDateFormatter::Style::None);
}

QString ORVWatchListSummaryViewController::dayOfTheWeek() const
{
    // The weekday is taken in the local time zone and named in the default locale. Qt counts days
    // from 1 for Monday, which is what both calls use.
    return QLocale().dayName(date.toQDateTime().toLocalTime().date().dayOfWeek(), QLocale::LongFormat);
}

// A missing amount gives a dash, so it can be told apart from a real zero. While no formatter has
// come from a refresh, the plain decimal text is used.
QString ORVWatchListSummaryViewController::amountText(const Amount& amount) const
{
    if (!amount)
        return QStringLiteral("—");
    return m_amountFormatter ? m_amountFormatter->stringFromNumber(*amount) : amount->toString();
}

// The table is built once and shared by all pages: its entries capture no page but receive the one
// being asked. It starts from the base class's bindings, so their keys keep working. A key added
// here must also be announced through changed() when its value changes, or the layout goes on
// showing the old one.
const ORVCLayoutOwnerBindings<ORVWatchListSummaryViewController>& ORVWatchListSummaryViewController::ownerBindings()
{
    using Page = ORVWatchListSummaryViewController;
    const auto percent = [](const Amount& value, const std::shared_ptr<orv::NumberFormatter>& formatter) {
        return value ? formatter->stringFromNumber(*value) : QStringLiteral("—");
    };
    // This lambda runs at once, so it may refer to the local "percent"; the entries it stores
    // outlive the call and therefore copy it.
    static const ORVCLayoutOwnerBindings<Page> bindings = [&percent] {
        ORVCLayoutOwnerBindings<Page> made{
            ORVLayoutViewController::ownerBindings(),
            {
                {QStringLiteral("totalIRRText"),
                 [percent](const Page& page) { return percent(page.totalIRR, ORVPortfolioFormatters::percentFormatter()); }},
                {QStringLiteral("fractionalGainText"),
                 [percent](const Page& page) {
                     return percent(page.fractionalGain, ORVPortfolioFormatters::lowPrecissionPercentFormatter());
                 }},
                {QStringLiteral("totalRecentFractionalGainText"),
                 [percent](const Page& page) {
                     return percent(page.totalRecentFractionalGain, ORVPortfolioFormatters::lowPrecissionPercentFormatter());
                 }},
                {QStringLiteral("sortedAscending"),
                 [](const Page& page) { return !page.sortDescriptors.isEmpty() && page.sortDescriptors.first().ascending; }},
                {QStringLiteral("shortDateRangeString"), [](const Page& page) { return page.shortDateRangeString(); }},
                {QStringLiteral("dayOfTheWeek"), [](const Page& page) { return page.dayOfTheWeek(); }},
                {QStringLiteral("recentChangeTitle"), [](const Page& page) { return page.recentChangeTitle; }},
                {QStringLiteral("groupedByAccount"), [](const Page& page) { return page.groupedByAccount; }},
                {QStringLiteral("groupByOption"), [](const Page& page) { return page.groupByOption; }},
                {QStringLiteral("changeDataSetButtonTitle"), [](const Page& page) { return page.changeDataSetButtonTitle; }},
                {QStringLiteral("accountContainers"), [](const Page& page) { return watchListPageList(page.accountContainers); }},
                {QStringLiteral("displaySecurityContainers"),
                 [](const Page& page) { return watchListPageList(page.displaySecurityContainers); }},
                {QStringLiteral("hasNonZeroGain"), [](const Page& page) { return page.hasNonZeroGain(); }},
                {QStringLiteral("gainIsPositive"), [](const Page& page) { return page.gainIsPositive(); }},
                {QStringLiteral("hasHoldings"),
                 [](const Page& page) {
                     // Looks at the list that is on show, so the answer can change with the
                     // grouping as well as with new results. That is why changed() announces this
                     // key every time.
                     return page.groupedByAccount ? !page.accountContainers.isEmpty() : !page.displaySecurityContainers.isEmpty();
                 }},
                {QStringLiteral("unavailableRatesDescription"), [](const Page& page) { return page.unavailableRatesDescription; }},
                {QStringLiteral("hasUnavailableRates"), [](const Page& page) { return !page.unavailableRatesDescription.isEmpty(); }},
            }};
        // Each column's flag ("sortedByName") and heading ("nameHeading", with the sort's arrow).
        for (const auto& [flag, sortKey] : watchListSortFlags()) {
            // Only the first descriptor decides which column counts as sorted; any that follow do
            // not light up a flag or an arrow.
            made.insert(flag, [sortKey](const Page& page) {
                return !page.sortDescriptors.isEmpty() && page.sortDescriptors.first().key == sortKey;
            });
            // The key is the sort key plus "Heading". With a descending sort by value,
            // "valueHeading" reads "Value ▼" while "sharesHeading" stays "Shares".
            made.insert(sortKey + QStringLiteral("Heading"), [sortKey](const Page& page) {
                const bool sorted = !page.sortDescriptors.isEmpty() && page.sortDescriptors.first().key == sortKey;
                const QString arrow = !sorted                ? QString()
                    : page.sortDescriptors.first().ascending ? QStringLiteral(" ▲")
                                                             : QStringLiteral(" ▼");
                return QString(watchListHeadingTitle(sortKey, page.recentChangeTitle) + arrow);
            });
        }
        // The totals, and each as "<total>Text" in the display currency's format ("—" for none).
        for (const auto& [key, member] :
             {std::pair{QStringLiteral("totalValue"), &Page::totalValue}, std::pair{QStringLiteral("totalGain"), &Page::totalGain},
              std::pair{QStringLiteral("totalRecentGain"), &Page::totalRecentGain}}) {
            // A total without a value becomes an invalid QVariant, not zero. The pointer to member
            // lets one pair of lambdas serve all three totals, each reading the current value from
            // the page it is given.
            made.insert(
                key, [member](const Page& page) { return (page.*member).has_value() ? QVariant::fromValue(*(page.*member)) : QVariant(); });
            made.insert(key + QStringLiteral("Text"), [member](const Page& page) { return page.amountText(page.*member); });
        }
        return made;
    }();
    return bindings;
}

QVariant ORVWatchListSummaryViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// Call this after the fields have their new values, because the snapshot lines are rebuilt from
// them at the end. Each key is announced with its text twin: "totalGain" also announces
// "totalGainText".
void ORVWatchListSummaryViewController::changed(const QStringList& keys)
{
    QStringList announced;
    for (const QString& key : keys)
        announced << key << key + QStringLiteral("Text");
    // These values and the column flags and headings below derive from several fields, or from the
    // current time, so they are announced on every change and callers need not list them. A new
    // title for the price change column, for instance, reaches its heading this way.
    announced << QStringLiteral("shortDateRangeString") << QStringLiteral("dayOfTheWeek") << QStringLiteral("hasHoldings")
              << QStringLiteral("sortedAscending") << QStringLiteral("changeDataSetButtonTitle");
    for (const auto& [flag, sortKey] : watchListSortFlags())
        announced << flag << sortKey + QStringLiteral("Heading");
    ownerValuesChangedForKeys(announced);
    updateSnapshotLines();
}

// Writes what the page shows as plain text lines into a property of the view. It follows the same
// choice of list as the page, so only the groups of the current grouping appear, each followed by
// its rows, whether or not the group is expanded.
void ORVWatchListSummaryViewController::updateSnapshotLines()
{
    // Results can be published before the view is loaded; there is then nothing to carry the
    // property.
    if (!isViewLoaded())
        return;
    QStringList lines{QStringLiteral("summary: watch list"), QStringLiteral("day: %1 %2").arg(shortDateRangeString(), dayOfTheWeek()),
                      QStringLiteral("grouping: %1").arg(changeDataSetButtonTitle),
                      QStringLiteral("total value: %1").arg(amountText(totalValue)),
                      QStringLiteral("total gain: %1").arg(amountText(totalGain))};
    const auto rowLine = [this](const ORVPortfolioSecuritySummary& row) {
        // All values go into a single arg() call, which replaces the markers in one pass. Chained
        // calls would treat a "%2" inside a security's name as a marker.
        return QStringLiteral("  holding: %1 shares %2 value %3")
            .arg(row.displayName(), row.valueForKey(QStringLiteral("sharesText")).toString(), amountText(row.value));
    };
    if (groupedByAccount) {
        for (const auto& group : std::as_const(accountContainers)) {
            lines << QStringLiteral("account: %1 %2").arg(group->name, amountText(group->value));
            for (const auto& row : group->securitySummaries())
                lines << rowLine(*row);
        }
    } else {
        for (const auto& group : std::as_const(displaySecurityContainers)) {
            lines << QStringLiteral("group: %1 %2").arg(group->name, amountText(group->value));
            for (const auto& row : group->securitySummaries())
                lines << rowLine(*row);
        }
    }
    if (!unavailableRatesDescription.isEmpty())
        lines << QStringLiteral("note: %1").arg(unavailableRatesDescription);
    view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}

// ---- Grouping ----

void ORVWatchListSummaryViewController::refreshGroupingTitle()
{
    // The position in this array is the grouping option: 0 for account, 1 for type, 2 for risk. An
    // option outside that range would read past the array, so the check keeps the earlier title
    // instead.
    const char* titles[] = {"Grouped by Account", "Grouped by Type", "Grouped by Risk"};
    if (groupByOption >= 0 && groupByOption <= 2)
        changeDataSetButtonTitle = watchListPageText(titles[groupByOption]);
}

void ORVWatchListSummaryViewController::showGroupingPicker(QWidget* anchor)
{
    // A picker that is still open is closed first, so at most one belongs to the page. Without an
    // anchor the method does no more than that.
    if (m_groupingPopover)
        m_groupingPopover->close();
    m_groupingPopover = nullptr;
    if (!anchor)
        return;
    // The order must match the options, because the chosen row number is passed on as the option
    // itself: row 2, "Risk", becomes option 2. A negative row is ignored.
    const QStringList titles = {watchListPageText("Account"), watchListPageText("Type"), watchListPageText("Risk")};
    const QPointer<ORVWatchListSummaryViewController> self(this);
    m_groupingPopover = ORVReportItemsPickerViewController::showInPopover(this, anchor, titles, watchListPageText("Group By"),
                                                                          Qt::BottomEdge, 200, groupByOption, [self](qint64 row) {
                                                                              if (row >= 0)
                                                                                  self->chooseGrouping(row);
                                                                          });
}

// Switches at once without a new calculation, because each published result brings the account,
// type and risk lists together.
void ORVWatchListSummaryViewController::chooseGrouping(qint64 option)
{
    groupByOption = option;
    if (option == 2)
        displaySecurityContainers = securityRiskContainers;
    else if (option == 1)
        displaySecurityContainers = securityTypeContainers;
    groupedByAccount = option == 0;
    refreshGroupingTitle();
    if (m_groupingPopover)
        m_groupingPopover->close();
    m_groupingPopover = nullptr;
    changed({QStringLiteral("groupByOption"), QStringLiteral("groupedByAccount"), QStringLiteral("displaySecurityContainers")});
    // Stored after the page has switched, so if writing fails the user gets an alert and still
    // sees the chosen grouping.
    presentError(ORVWatchListSummaryRefresh::storeGroupingOption(writeAccess(), option));
}

// ---- Sorting ----

void ORVWatchListSummaryViewController::toggleSortByKey(const QString& key)
{
    if (key.isEmpty())
        return;
    // The descriptors are toggled first, since all the sorting below uses the new order. Both
    // levels are sorted: the groups among themselves and the rows within each group.
    sortDescriptors = ORVPortfolioSort::toggled(sortDescriptors, key);
    accountContainers = ORVPortfolioSort::sorted(accountContainers, sortDescriptors);
    for (const auto& group : std::as_const(accountContainers))
        group->setSecuritySummaries(ORVPortfolioSort::sorted(group->securitySummaries(), sortDescriptors));
    // Type and risk lists are both sorted, not just the one on show, so that a later switch of
    // grouping finds the same order.
    for (auto* list : {&securityTypeContainers, &securityRiskContainers}) {
        *list = ORVPortfolioSort::sorted(*list, sortDescriptors);
        for (const auto& group : std::as_const(*list))
            group->setSecuritySummaries(ORVPortfolioSort::sorted(group->securitySummaries(), sortDescriptors));
    }
    // Sorting put new lists into the two fields, while the shown list still has the old order, so
    // it has to be assigned again.
    if (groupByOption == 2)
        displaySecurityContainers = securityRiskContainers;
    else if (groupByOption == 1)
        displaySecurityContainers = securityTypeContainers;
    changed({QStringLiteral("sortDescriptors"), QStringLiteral("accountContainers"), QStringLiteral("displaySecurityContainers")});
}

// ---- Expanding ----

void ORVWatchListSummaryViewController::toggleSecurities(const QVariant& groupValue, Qt::KeyboardModifiers modifiers)
{
    if (!expandedContainerIDs)
        expandedContainerIDs.emplace();
    const bool all = modifiers.testFlag(Qt::AltModifier);
    const auto object = orv::objectFromVariant(groupValue);
    if (const auto account = std::dynamic_pointer_cast<ORVPortfolioAccountContainerItem>(object)) {
        // Decided once from the clicked group and then applied to all. If the clicked account is
        // closed and another is open, Alt opens both instead of swapping them; applying it again
        // to the clicked one changes nothing.
        const bool show = !account->showChildren();
        const auto apply = [&](ORVPortfolioAccountContainerItem& group) {
            group.setShowChildren(show);
            show ? (void)expandedContainerIDs->insert(group.accountID) : (void)expandedContainerIDs->remove(group.accountID);
        };
        apply(*account);
        if (all)
            for (const auto& other : std::as_const(accountContainers))
                apply(*other);
    } else if (const auto group = std::dynamic_pointer_cast<ORVPortfolioCompositedSecurityContainer>(object)) {
        const bool show = !group->showChildren();
        const auto apply = [&](ORVPortfolioCompositedSecurityContainer& each) {
            each.setShowChildren(show);
            show ? (void)expandedContainerIDs->insert(each.identifier()) : (void)expandedContainerIDs->remove(each.identifier());
        };
        apply(*group);
        // A nonzero risk type marks a group of the risk list, any other belongs to the type list.
        // With Alt only that list is changed; the other keeps its state.
        const auto& list = group->securityRiskType != 0 ? securityRiskContainers : securityTypeContainers;
        if (all)
            for (const auto& other : list)
                apply(*other);
    }
    // The lists are laid out again with their groups' new states (the rows keep their places).
    changed({QStringLiteral("accountContainers"), QStringLiteral("displaySecurityContainers")});
    storeExpandedContainerIDs();
}

void ORVWatchListSummaryViewController::storeExpandedContainerIDs()
{
    QStringList ids = expandedContainerIDs ? QStringList(expandedContainerIDs->cbegin(), expandedContainerIDs->cend()) : QStringList();
    // A QSet has no fixed order, so sorting makes the same set of groups give the same stored list
    // each time.
    ids.sort();
    presentError(ORVWatchListSummaryRefresh::storeExpandedContainerIDs(writeAccess(), ids));
}

// ---- The day ----

void ORVWatchListSummaryViewController::decrementDate()
{
    // A day chosen by stepping must survive the refresh below, which would otherwise move the date
    // back to the current day.
    dynamicallyChangeDate = false;
    date = orvfDateByAddingInterval(m_calendar, -1, orv::CalendarUnitDay, date).value_or(date);
    changed({QStringLiteral("date")});
    refreshDataForView();
}

void ORVWatchListSummaryViewController::incrementDate()
{
    dynamicallyChangeDate = false;
    // If the calendar cannot step, the date stays as it is and the refresh simply runs for the
    // same day again.
    const orv::Date next = orvfDateByAddingInterval(m_calendar, 1, orv::CalendarUnitDay, date).value_or(date);
    const orv::Date moment = now();
    // Days after today cannot be reached; a step back to today lands on now itself.
    if (orvfDateOnSameDayAsDate(m_calendar, next, moment) > 0 || (orvfDateOnSameDayAsDate(m_calendar, date, moment) == 0)) {
        m_beep ? m_beep() : QApplication::beep();
        return;
    }
    // Example at 10:00 today: from yesterday 15:00 the next step is today 15:00, which is still
    // ahead, so the date becomes 10:00 now. From two days ago 15:00 it becomes yesterday 15:00
    // unchanged.
    date = next < moment ? next : moment;
    changed({QStringLiteral("date")});
    refreshDataForView();
}

// Builds a new picker each time, so its limit and selection follow the current moment and date. As
// with the grouping picker, an open one is closed first.
void ORVWatchListSummaryViewController::showDatePicker(QWidget* anchor)
{
    if (m_datePickerPopover)
        m_datePickerPopover->close();
    m_datePickerPopover = nullptr;
    if (!anchor)
        return;
    auto* popover = new ORVMPopover(this);
    popover->setBehavior(ORVMPopover::Behavior::Transient);
    auto* content = new ORVMViewController(popover);
    auto* picker = new QCalendarWidget;
    picker->setObjectName(QStringLiteral("watch-list-date-picker"));
    picker->setGridVisible(false);
    picker->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The picker stops at today, as the next-day step does.
    picker->setMaximumDate(now().toQDateTime().toLocalTime().date());
    picker->setSelectedDate(date.toQDateTime().toLocalTime().date());
    content->setView(picker);
    // Picking a day runs datePickerChanged(), which also closes the popover. With the page as
    // context object, the connection ends when the page is destroyed.
    connect(picker, &QCalendarWidget::clicked, this, [this](const QDate& day) { datePickerChanged(day); });
    popover->setContentViewController(content);
    popover->setContentSize(picker->sizeHint().expandedTo(QSize(240, 180)));
    // The popover deletes itself once it closes, and the content controller goes with it as its
    // child. Deletion is deferred because closing can start from a click inside the picker, whose
    // signal is still being handled.
    connect(popover, &ORVMPopover::willClose, popover, &QObject::deleteLater);
    popover->showRelativeToRect(anchor->rect(), anchor, Qt::BottomEdge);
    m_datePickerPopover = popover;
}

// Gives the calendar only while a popover with content is open, otherwise null.
QCalendarWidget* ORVWatchListSummaryViewController::datePicker() const
{
    return m_datePickerPopover && m_datePickerPopover->contentViewController()
        ? qobject_cast<QCalendarWidget*>(m_datePickerPopover->contentViewController()->view())
        : nullptr;
}

void ORVWatchListSummaryViewController::datePickerChanged(const QDate& day)
{
    const QDate today = now().toQDateTime().toLocalTime().date();
    dynamicallyChangeDate = false;
    // The day is limited to today here as well, so the rule does not depend on the picker's own
    // maximum. Noon local time stands for the whole day: the refresh rounds it down to the start
    // of the day, so the hour does not affect the calculation.
    date = orv::Date::fromQDateTime(QDateTime(std::min(day, today), QTime(12, 0)));
    changed({QStringLiteral("date")});
    setNeedsRefreshDataForViewIncludeChildren(false, true);
    if (m_datePickerPopover)
        m_datePickerPopover->close();
    m_datePickerPopover = nullptr;
}

// ---- Prices and details ----

void ORVWatchListSummaryViewController::storePriceOfRow(const ORVPortfolioSecuritySummary& row)
{
    const auto price = row.currentPrice();
    if (!price)
        return;
    // The price is filed under the day the page shows, not the day it was typed. With the page on
    // the 14th at 12:00 and typing done on the 16th, the day passed is the start of the 14th, and
    // the current moment goes along separately.
    const orv::Date day = orvfDateByRoundingDateDownToCalendarUnit(m_calendar, date, orv::CalendarUnitDay).value_or(date);
    presentError(ORVWatchListSummaryRefresh::storeTypedPrice(writeAccess(), row.securityID, *price, day, now()));
}

void ORVWatchListSummaryViewController::showSecurityDetails(const QVariant& rowValue)
{
    // The value comes from the layout as a variant; anything that does not hold a security row
    // ends the method here.
    const auto row = std::dynamic_pointer_cast<ORVPortfolioSecuritySummary>(orv::objectFromVariant(rowValue));
    if (!row)
        return;
    // The row holds its account weakly, so it may be gone or never set. The details are then asked
    // for with an empty account identifier instead of being refused.
    const auto account = row->accountContainer.lock();
    const ORVDisplayableItem item =
        ORVWatchListSummaryRefresh::securityDetailsItem(row->securityID, account ? account->accountID : QString(), m_currencyID);
    if (!item.isNull())
        ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}

void ORVWatchListSummaryViewController::showAccountDetails(const QVariant& groupValue)
{
    const auto group = std::dynamic_pointer_cast<ORVPortfolioAccountContainerItem>(orv::objectFromVariant(groupValue));
    if (!group)
        return;
    // The account is looked up by identifier through the document. A null item means there is
    // nowhere to go, and the page stays where it is.
    const ORVDisplayableItem item = ORVWatchListSummaryRefresh::accountItem(document(), calculationEnvironment(), group->accountID);
    if (!item.isNull())
        ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}

void ORVWatchListSummaryViewController::presentError(const orv::Error& error)
{
    // A null error means success, which lets callers pass the result of a store call straight in.
    if (error.isNull())
        return;
    // The window is asked for only when the view is loaded; otherwise the alert is presented
    // without a parent window.
    ORVMSheetPresenter::shared().presentAlert(isViewLoaded() ? view()->window() : nullptr, ORVMAlert::forError(error), {});
}
