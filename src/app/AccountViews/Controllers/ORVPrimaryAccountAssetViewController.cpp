/*
 * Drives an account page showing an asset's value, the debt against it, the equity, a bar chart by
 * month and the account's line items. A refresh reads the account through a reading context, picks
 * one of three root layouts and, for the main one, starts a value history whose results return on
 * the main thread as final values and bar items. Those results carry a run number, and the page
 * drops any that differ from its current one. Charts on screen and in print copies ask one shared
 * source, which answers from m_chart. The balance sheet works in a separate writing context,
 * committed or discarded when the sheet ends.
 */
#include "AccountViews/Controllers/ORVPrimaryAccountAssetViewController.h"

#include "AccountViews/Controllers/ORVPrimaryAccountAdjustBalanceWindowController.h"
#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "AccountViews/ORVAccountViewsActions.h"
#include "AccountViews/Presenters/ORVAccountAmounts.h"
#include "AccountViews/Presenters/ORVAccountPageSheets.h"
#include "AccountViews/Presenters/ORVPrimaryAccountAssetFindings.h"
#include "AccountViews/Presenters/ORVPrimaryAccountAssetPageReads.h"
#include "AccountViews/Presenters/ORVPrimaryAccountSummaryReports.h"

#include "Reports/Public/ORVReportChartViews.h"
#include "Shell/Public/ORVApplication.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVMainThread.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVTransactionEntryEditing.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QEvent>

#include <mutex>

namespace {

namespace PageReads = ORVPrimaryAccountAssetPageReads;

// Names the page's class as translation context, the one tr() uses inside the class, so free
// functions and members share their translations.
QString assetPageText(const char* text)
{
    return QCoreApplication::translate("ORVPrimaryAccountAssetViewController", text);
}

// Ties the layout's placeholder to its chart: it is the lookup key in the primitive table and the
// identifier compared when a placeholder is configured or deconfigured.
const QString assetPageBarGraphID = QStringLiteral("bar-graph");
constexpr double assetPageBarInterspaceWidth = 8;
// presentError drops an error with this code without showing an alert.
constexpr qint64 assetPageUserCancelledCode = 3072;

// One value history run of the asset page: the months collected on the calculation thread under
// its own lock, the final values and the months handed to the main thread with the run's number.
class AssetPageRun : public ORVPrimaryAccountAssetOperationConsumer {
public:
    // The page is held weakly because a run can outlast it. The number is fixed here and goes back
    // with every result, which is how the page tells a current run from an old one.
    AssetPageRun(QPointer<ORVPrimaryAccountAssetViewController> page, quint64 number) : m_page(std::move(page)), m_number(number) {}
    // Appends in order of arrival. That order becomes the chart's group index, which
    // openMonthReport later uses to find the clicked period, so the items must not be rearranged
    // on the way.
    void realEstateOperationProcessAssetValue(ORVPrimaryAccountAssetOperation*, const orv::Decimal& assetValue,
                                              const std::optional<orv::Decimal>& liabilityValue, const orv::Date& fromDate,
                                              const orv::Date& toDate) override
    {
        std::lock_guard guard(m_mutex);
        m_inProgressBarItems.append({fromDate, toDate, assetValue, liabilityValue});
    }
    void realEstateOperationProcessFinalAssetValue(ORVPrimaryAccountAssetOperation*, const orv::Decimal& assetValue,
                                                   const std::optional<orv::Decimal>& finalLiabilityValue,
                                                   const std::optional<orv::Date>& balanceDate) override
    {
        // The arguments are captured as copies, since the references are no longer valid when the
        // main thread gets to the lambda. The page is tested there and not here, because it may go
        // away while the call waits.
        orvDispatchToMainThread([page = m_page, number = m_number, assetValue, finalLiabilityValue, balanceDate] {
            if (page)
                page->takeFinalValues(number, assetValue, finalLiabilityValue, balanceDate);
        });
    }
    // Also reports a run that did not finish: the items travel with finished set to false, and
    // takeBarItems then leaves the chart alone but still emits its signal.
    void realEstateOperationDidFinish(ORVPrimaryAccountAssetOperation*, bool finished) override
    {
        QList<ORVPrimaryAccountAssetBarItem> items;
        {
            // The lock covers just the copy and the clear. It is released before the dispatch, so
            // nothing is posted to the other thread while the lock is held.
            std::lock_guard guard(m_mutex);
            items = m_inProgressBarItems;
            m_inProgressBarItems.clear();
        }
        orvDispatchToMainThread([page = m_page, number = m_number, finished, items] {
            if (page)
                page->takeBarItems(number, finished, items);
        });
    }

private:
    QPointer<ORVPrimaryAccountAssetViewController> m_page;
    quint64 m_number;
    // Guards m_inProgressBarItems. The page pointer and the number need no lock, as they are not
    // changed after construction.
    std::mutex m_mutex;
    QList<ORVPrimaryAccountAssetBarItem> m_inProgressBarItems;
};

} // namespace

// ---- The chart's data source and delegate ----

class ORVPrimaryAccountAssetViewController::ChartSource : public ORVBarChartViewDataSource, public ORVBarChartViewDelegate {
public:
    // The page is kept in a QPointer, which turns null when the page is destroyed. A chart that
    // still asks afterwards gets zero, false, an empty text or no value.
    explicit ChartSource(ORVPrimaryAccountAssetViewController* page) : m_page(page) {}

    qint64 numberOfBarGroups(ORVBarChartView*) override { return m_page ? m_page->m_chart.numberOfBarGroups() : 0; }
    qint64 numberOfBarsPerBarGroup(ORVBarChartView*) override { return 1; }
    // Two sections are declared for every bar, also for a period without a liability value, which
    // is optional in the bar item.
    qint64 numberOfSectionsForBar(ORVBarChartView*, qint64) override { return 2; }
    double valueForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64 section) override
    {
        return m_page ? m_page->m_chart.valueForBarGroup(group, section) : 0;
    }
    // The page's charts (the screen's and the print copy's); none for a chart of another owner.
    QColor colorForBarGroup(ORVBarChartView* view, qint64, qint64, qint64 section) override
    {
        if (!m_page || !ownChart(view))
            return {};
        return orvchart::namedColor(ORVPrimaryAccountAssetChartAnswers::colorNameForSection(section, m_page->isRealEstatePage()));
    }
    int barKindForBarGroup(ORVBarChartView*, qint64, qint64, qint64) override { return 0; }
    bool displayNetValueLine(ORVBarChartView*) override { return m_page && m_page->displayNetValueLine(); }
    QString xAxisLabelForBarGroup(ORVBarChartView*, qint64 group) override
    {
        return m_page ? m_page->m_chart.xAxisLabelForBarGroup(group) : QString();
    }
    std::optional<QSet<qint64>> indicesForBackgroundSectionsBreaks(ORVBarChartView* view) override
    {
        if (!m_page || !ownChart(view))
            return std::nullopt;
        return m_page->m_chart.indicesForBackgroundSectionsBreaks();
    }
    QString labelForBackgroundSectionIndex(ORVBarChartView* view, qint64 index) override
    {
        if (!m_page || !ownChart(view))
            return {};
        return m_page->m_chart.labelForBackgroundSectionIndex(index).value_or(QString());
    }
    std::optional<QString> tooltipForBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override
    {
        return m_page ? m_page->m_chart.tooltipForBarGroup(group) : std::nullopt;
    }
    void didClickBarGroup(ORVBarChartView*, qint64 group, qint64, qint64) override
    {
        // The result is dropped on purpose: a click on a group that has no report does nothing.
        if (m_page)
            (void)m_page->openMonthReport(group);
    }

private:
    // Callers must test m_page first, as it is used here without a check. A null view is refused
    // explicitly, since it would otherwise match a chart pointer that is null itself.
    bool ownChart(ORVBarChartView* view) const
    {
        if (view && view == m_page->m_barChartView)
            return true;
        for (const auto& print : std::as_const(m_page->m_printCharts))
            if (view && print == view)
                return true;
        return false;
    }
    QPointer<ORVPrimaryAccountAssetViewController> m_page;
};

// ---- Environment ----

orv::Date ORVPrimaryAccountAssetViewController::now()
{
    // The clock comes from the account page's environment, so both pages agree on the time. The
    // value history gets this same function, which keeps its dates in step with those of the
    // adjust sheet.
    return ORVPrimaryAccountViewController::environment().now();
}

ORVMSheetPresenter& ORVPrimaryAccountAssetViewController::sheetPresenter()
{
    return ORVPrimaryAccountViewController::environment().sheetPresenter();
}

orv::UserDefaults& ORVPrimaryAccountAssetViewController::userDefaults()
{
    return ORVPrimaryAccountViewController::environment().userDefaults();
}

// ---- Life ----

ORVPrimaryAccountAssetViewController::ORVPrimaryAccountAssetViewController(QObject* parent)
    : ORVPrimaryAccountAssetViewController(&ORVPrimaryAccountAssetSelectedLineItemsContext, parent)
{
}

ORVPrimaryAccountAssetViewController::ORVPrimaryAccountAssetViewController(void* selectionContext, QObject* parent)
    : ORVLayoutViewController(parent), m_register(std::make_unique<ORVPrimaryAccountAssetRegister>(this, selectionContext)),
      m_chartSource(std::make_shared<ChartSource>(this))
{
    // Gives the label a text for the time before the first run delivers; takeFinalValues replaces
    // it.
    m_knownValueLabelString = assetPageText("Value");
    registerCommands();
}

// The calculation is cancelled first, as nobody is left to take its result. The register holds a
// pointer to the page, so it is destroyed here, while the page's other members still exist, and
// not at some point during their destruction.
ORVPrimaryAccountAssetViewController::~ORVPrimaryAccountAssetViewController()
{
    PageReads::cancel(m_currentOperation);
    m_register.reset();
}

void ORVPrimaryAccountAssetViewController::registerCommands()
{
    namespace A = ORVAccountViewsActions;
    // Commands need a reading context and the main layout. They are therefore off while the
    // account is missing or of another class, and after the context was dropped until a refresh
    // makes a new one.
    const auto onPage = [this](const ORVMValidationItem&) { return m_mainContext && m_shownRoot == ORVPrimaryAccountRoot::Main; };
    // Also disabled while an adjust sheet is open, matching the check in beginAdjustSheet.
    addAction(
        A::adjustAccountBalance, [this](QObject*) { (void)adjustAccountBalance(); },
        [this, onPage](const ORVMValidationItem& item) { return onPage(item) && !m_adjustBalanceWindowController; });
    addAction(
        A::insertNewTransaction, [this](QObject*) { (void)insertNewTransaction(); }, onPage);
    // Two actions lead to the same method, so either menu item or shortcut inserts a transaction
    // under the same conditions.
    addAction(
        A::newTransaction, [this](QObject*) { (void)insertNewTransaction(); }, onPage);
}

void ORVPrimaryAccountAssetViewController::viewDidLoad()
{
    ORVLayoutViewController::viewDidLoad();
    if (layoutRootView())
        layoutRootView()->installEventFilter(this); // the snapshot lines follow what is drawn
}

bool ORVPrimaryAccountAssetViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The lines include the register rows in view, which change by scrolling without any refresh,
    // so a paint is the moment to collect them. The event is then passed on to the base class.
    if (watched == layoutRootView() && event->type() == QEvent::Paint)
        updateSnapshotLines();
    return ORVLayoutViewController::eventFilter(watched, event);
}

void ORVPrimaryAccountAssetViewController::viewWillAppear()
{
    ORVLayoutViewController::viewWillAppear();
    // Without an account there is nothing to read, and the present context stays. It also stays
    // when no fresh one can be made.
    if (!accountID().isEmpty()) {
        // A fresh context: whatever changed while the page was away is read anew.
        if (auto fresh = writeAccess().makeReadingContext()) {
            m_mainContext = std::move(fresh);
            m_accountName = PageReads::accountName(m_mainContext, accountID());
            // The name is announced at once, so a renamed account shows correctly before the
            // refresh requested below has run.
            announce({QStringLiteral("accountName")});
        }
    }
    setNeedsRefreshDataForViewIncludeChildren(true, true);
}

void ORVPrimaryAccountAssetViewController::viewDidDisappear()
{
    ORVLayoutViewController::viewDidDisappear();
    // A hidden page needs no figures. Nothing is lost for good, because viewWillAppear requests a
    // refresh that starts a new run.
    cancelAllCalculationOperationsIncludeChildren(true);
}

void ORVPrimaryAccountAssetViewController::representedObjectDidChange()
{
    ORVLayoutViewController::representedObjectDidChange();
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// ---- Layout ----

void ORVPrimaryAccountAssetViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoad(primitives);
    if (!primitives)
        return;
    // An identifier that is absent, or an object of another type, gives null. setShownRoot skips a
    // null primitive, so a layout without one of the roots is tolerated.
    const auto primitive = [&primitives](const QString& identifier) {
        return std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(primitives->value(identifier)));
    };
    m_mainPrimitive = primitive(QStringLiteral("main"));
    m_accountMissingPrimitive = primitive(QStringLiteral("account-missing"));
    m_accountClassChangedPrimitive = primitive(QStringLiteral("account-class-changed"));
    if (const auto placeholder = std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(primitive(assetPageBarGraphID))) {
        auto* chart = new ORVBarChartView;
        chart->setIdentifier(assetPageBarGraphID);
        chart->setRespondsToMouseEvents(true);
        attachChart(chart);
        placeholder->setView(chart);
        m_barChartView = chart;
    }
    // A refresh can pick a root before its primitive is loaded; setShownRoot then merely records
    // the choice. It is applied here, now that the primitive exists.
    if (m_shownRoot != ORVPrimaryAccountRoot::Main)
        setShownRoot(m_shownRoot);
}

void ORVPrimaryAccountAssetViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    ORVLayoutViewController::primitivesDidLoadForPrint(primitives);
    if (!primitives)
        return;
    // The print copy draws a chart of its own over the same answers; the screen chart stays the page's.
    const auto placeholder =
        std::dynamic_pointer_cast<ORVMLayoutPlaceholderPrimitive>(orv::objectFromVariant(primitives->value(assetPageBarGraphID)));
    if (!placeholder)
        return;
    auto* chart = new ORVBarChartView;
    chart->setIdentifier(assetPageBarGraphID);
    // Paper takes no clicks, so the print chart ignores the mouse, unlike the one on screen.
    chart->setRespondsToMouseEvents(false);
    attachChart(chart);
    placeholder->setView(chart);
    // Entries whose charts were destroyed have become null. Removing them here keeps the list from
    // growing with every print.
    m_printCharts.removeAll(nullptr);
    m_printCharts.append(chart);
}

// One object serves as data source and delegate for screen and print charts alike.
// deconfigurePrimitive recognizes a chart attached here by comparing its source with
// m_chartSource.
void ORVPrimaryAccountAssetViewController::attachChart(ORVBarChartView* chart)
{
    chart->setDataSource(m_chartSource);
    chart->setDelegate(m_chartSource);
    chart->setLimitDynamicBarWidthResizing(true);
    chart->setBarInterspaceWidth(assetPageBarInterspaceWidth);
}

void ORVPrimaryAccountAssetViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    // Line item tables belong to the register and the chart's placeholder to the page. Other
    // primitives go straight to the base class, which is called in every case and comes last, when
    // table and chart are already set up.
    if (auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive)) {
        m_register->configureTable(table, environment);
    } else if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
               placeholder && placeholder->identifier() == assetPageBarGraphID) {
        auto* chart = qobject_cast<ORVBarChartView*>(placeholder->view());
        // Only environment 0 gets the screen chart back when its placeholder has lost the view.
        // The chart is reused and not built again, so m_barChartView stays the one the page
        // updates.
        if (environment == 0 && !chart && m_barChartView) {
            placeholder->setView(m_barChartView);
            chart = m_barChartView;
        }
        // A chart without a source was detached by an earlier deconfigure or never attached; one
        // that has a source keeps it.
        if (chart && !chart->dataSource())
            attachChart(chart);
    }
    ORVLayoutViewController::configurePrimitive(primitive, environment);
}

void ORVPrimaryAccountAssetViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive)) {
        m_register->deconfigureTable(table, environment);
    } else if (auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
               placeholder && placeholder->identifier() == assetPageBarGraphID) {
        auto* chart = qobject_cast<ORVBarChartView*>(placeholder->view());
        // A chart with a different source was not attached by this page and is left as it is.
        if (chart && chart->dataSource() == m_chartSource) {
            // The screen chart keeps its source unless the environment is 1, so it can go on
            // drawing after its placeholder is deconfigured. Any other chart lets go of the page
            // in every environment.
            if (environment == 1 || chart != m_barChartView) {
                chart->setDataSource(nullptr);
                chart->setDelegate(nullptr);
            }
        }
    }
    ORVLayoutViewController::deconfigurePrimitive(primitive, environment);
}

// The choice is stored even when its primitive is not loaded yet, because commands, the snapshot
// and primitivesDidLoad all go by m_shownRoot.
void ORVPrimaryAccountAssetViewController::setShownRoot(ORVPrimaryAccountRoot root)
{
    m_shownRoot = root;
    ORVCLayoutPrimitivePtr primitive = m_mainPrimitive;
    if (root == ORVPrimaryAccountRoot::AccountMissing)
        primitive = m_accountMissingPrimitive;
    else if (root == ORVPrimaryAccountRoot::AccountClassChanged)
        primitive = m_accountClassChangedPrimitive;
    // A root already in place is not set again, so repeated refreshes do not swap the layout. The
    // represented object is handed over first, so the new root has its item when it becomes the
    // root.
    if (primitive && heldRootPrimitive() != primitive) {
        primitive->setRepresentedObject(representedObject());
        setRootPrimitive(primitive);
    }
}

// The keys announced after a refresh and after new final values. The selection total is absent
// because setSelectedLineItemsTotalDescription announces its own keys when that text changes.
QStringList ORVPrimaryAccountAssetViewController::valueKeys() const
{
    return {QStringLiteral("accountName"),           QStringLiteral("accountNote"),
            QStringLiteral("hasAccountNote"),        QStringLiteral("assetValue"),
            QStringLiteral("liabilityValue"),        QStringLiteral("equityValue"),
            QStringLiteral("knownValueLabelString"), QStringLiteral("canRecordValueChange")};
}

// Callers store the new values before calling this. All will-change calls come before the first
// did-change call, which makes the keys one joint change. Without an owner nothing is announced.
void ORVPrimaryAccountAssetViewController::announce(const QStringList& keys)
{
    if (const orv::ObjectRef owner = primitiveOwnerForPrint()) {
        for (const QString& key : keys)
            owner->willChangeValueForKey(key);
        for (const QString& key : keys)
            owner->didChangeValueForKey(key);
    }
}

// Uses the currency stored by the last refresh of the main layout, so asset, debt and equity are
// formatted alike. A missing amount is passed on as missing and not as zero.
QString ORVPrimaryAccountAssetViewController::amountText(const std::optional<orv::Decimal>& amount) const
{
    return orvAccountAmountText(PageReads::formatter(m_currency), amount);
}

const ORVCLayoutOwnerBindings<ORVPrimaryAccountAssetViewController>& ORVPrimaryAccountAssetViewController::ownerBindings()
{
    using Page = ORVPrimaryAccountAssetViewController;
    // Built once, on the first call, and shared by all instances. That works because the lambdas
    // capture nothing and get the page as an argument, so each value is computed when it is read.
    // The base class's bindings are passed in first.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVLayoutViewController::ownerBindings(),
        {
            {QStringLiteral("accountName"), [](const Page& page) { return page.m_accountName; }},
            {QStringLiteral("accountNote"), [](const Page& page) { return page.m_accountNote; }},
            {QStringLiteral("hasAccountNote"), [](const Page& page) { return !page.m_accountNote.isEmpty(); }},
            {QStringLiteral("assetValue"), [](const Page& page) { return page.amountText(page.m_assetValue); }},
            {QStringLiteral("liabilityValue"), [](const Page& page) { return page.amountText(page.m_liabilityValue); }},
            {QStringLiteral("equityValue"), [](const Page& page) { return page.amountText(page.m_equityValue); }},
            {QStringLiteral("knownValueLabelString"), [](const Page& page) { return page.m_knownValueLabelString; }},
            {QStringLiteral("canRecordValueChange"), [](const Page& page) { return page.canRecordValueChange(); }},
            {QStringLiteral("showSelectedLineItemTotal"), [](const Page& page) { return page.showSelectedLineItemTotal(); }},
            {QStringLiteral("selectedLineItemsTotalDescription"),
             [](const Page& page) { return page.m_selectedLineItemsTotalDescription; }},
            {QStringLiteral("hasSelectedLineItemsTotal"),
             [](const Page& page) { return !page.m_selectedLineItemsTotalDescription.isEmpty(); }},
        }};
    return bindings;
}

QVariant ORVPrimaryAccountAssetViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Item ----

QString ORVPrimaryAccountAssetViewController::accountID() const
{
    return representedObject().value<ORVDisplayableItem>().identifier();
}

void ORVPrimaryAccountAssetViewController::loadDataForDisplayableItem(const ORVDisplayableItem& item)
{
    const ORVDisplayableItem previous = representedObject().value<ORVDisplayableItem>();
    // Setting the represented object triggers representedObjectDidChange, so an equal item is not
    // set again. Its selection and sorting are still applied below.
    if (previous.isNull() || !(previous == item))
        setRepresentedObject(QVariant::fromValue(item));
    const QVariantMap properties = item.properties().value_or(QVariantMap());
    // The page's own keys; an item made for the account page carries them in its register's part.
    QVariant selected = properties.value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey);
    QVariant sorting = properties.value(ORVPrimaryAccountDisplayableItemSortingSateLineItemsKey);
    const QVariantMap registerPart = properties.value(ORVPrimaryAccountDisplayableItemAspectTransactionListPropertiesKey).toMap();
    // Only an absent key falls back to the register's part. An empty list under the page's own key
    // is a valid variant, so it wins and means that nothing is selected.
    if (!selected.isValid())
        selected = registerPart.value(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey);
    if (!sorting.isValid())
        sorting = registerPart.value(ORVPrimaryAccountDisplayableItemSortingSateLineItemsKey);
    // Both list types are accepted, because a string list may arrive as a list of variants;
    // toStringList reads either. With any other type the register keeps its earlier selection.
    if (selected.typeId() == QMetaType::QStringList || selected.typeId() == QMetaType::QVariantList)
        m_register->setLineItemIDsToSelect(selected.toStringList());
    if (sorting.typeId() == QMetaType::QVariantMap) {
        // The register keeps the state for a table that is configured later; a table that already
        // exists gets it directly as well.
        m_register->setLineItemSortingState(sorting.toMap());
        if (const auto table = m_register->lineItemTablePrimitive())
            table->setSortingState(sorting.toMap());
    }
    setNeedsRefreshDataForViewIncludeChildren(false, true);
}

// Builds the item from which this page can be restored, with the selection and sorting of the
// moment. The keys written are the page's own, which loadDataForDisplayableItem looks up first.
ORVDisplayableItem ORVPrimaryAccountAssetViewController::displayableItem() const
{
    auto* self = const_cast<ORVPrimaryAccountAssetViewController*>(this);
    const std::optional<QStringList> selection = self->m_register->takeTableState();
    const std::optional<QVariantMap> sorting = m_register->lineItemSortingState();
    ORVDisplayableItem item = PageReads::rememberedItem(self->document(), m_mainContext, accountID(), selection);
    // Falls back to the item the page was given. If that is null too, a null item is returned
    // without properties.
    if (item.isNull())
        item = representedObject().value<ORVDisplayableItem>();
    if (item.isNull())
        return item;
    QVariantMap properties;
    if (sorting)
        properties.insert(ORVPrimaryAccountDisplayableItemSortingSateLineItemsKey, *sorting);
    if (selection)
        properties.insert(ORVPrimaryAccountDisplayableItemSelectedLineItemsKey, *selection);
    item.setProperties(properties);
    return item;
}

// ---- Refresh ----

bool ORVPrimaryAccountAssetViewController::accountBelongsOnPage(quint64 subType, quint64 accountClass) const
{
    return PageReads::belongsOnAssetPage(subType, accountClass);
}

// Does nothing here. refreshDataForView passes it to readAccount as a callback with the context
// and the account's id, the place to read more than readAccount returns.
void ORVPrimaryAccountAssetViewController::readAccountDetails(ORVCAccountingContext&, const QString&) {}

// Reads the account, chooses the root, then stops the old value history before starting the next
// and reloading the line items. The figures arrive later through takeFinalValues and takeBarItems,
// so pageRefreshed means that the account was read, not that the values are there;
// valueHistoryDelivered tells when the run has ended.
void ORVPrimaryAccountAssetViewController::refreshDataForView()
{
    ORVLayoutViewController::refreshDataForView();
    // The context is gone after calculationEnvironmentWillBecomeInvalid, so it is made again on
    // demand. If that fails, the page stays as it is and pageRefreshed is not emitted.
    if (!m_mainContext) {
        m_mainContext = writeAccess().makeReadingContext();
        if (!m_mainContext)
            return;
    }
    const QString id = accountID();
    const PageReads::Account account = PageReads::readAccount(
        m_mainContext, id, [this](quint64 subType, quint64 accountClass) { return accountBelongsOnPage(subType, accountClass); },
        [this, &id](ORVCAccountingContext& context) { readAccountDetails(context, id); });
    ORVPrimaryAccountRoot root = ORVPrimaryAccountRoot::Main;
    if (account.state == PageReads::AccountState::Missing)
        root = ORVPrimaryAccountRoot::AccountMissing;
    else if (account.state == PageReads::AccountState::WrongKind)
        root = ORVPrimaryAccountRoot::AccountClassChanged;
    // For the other two roots these fields keep the values of the last good read; they are not
    // shown there.
    if (root == ORVPrimaryAccountRoot::Main) {
        m_accountName = account.name;
        m_accountNote = account.note;
        m_currency = account.currency;
        m_chart.hasContext = true;
        m_chart.fiscalDay = account.fiscalDay;
        m_chart.calendar = account.calendar;
        m_chart.formatter = account.formatter;
    }
    // Checked at every refresh: an account that is back, or whose class belongs here again, shows
    // the page again.
    setShownRoot(root);
    // Without a main layout there are no figures to compute, so the running history is cancelled.
    // The refresh still counts as done and is reported.
    if (root != ORVPrimaryAccountRoot::Main) {
        PageReads::cancel(m_currentOperation);
        updateSnapshotLines();
        emit pageRefreshed();
        return;
    }
    announce(valueKeys());
    PageReads::cancel(m_currentOperation);
    // The number goes up before the run starts. If run 4 is still delivering when this makes it 5,
    // its results carry 4 and are dropped, even those already waiting for the main thread when it
    // was cancelled.
    startValueHistory(++m_runNumber);
    reloadLineItems();
    didRefreshData();
    updateSnapshotLines();
    emit pageRefreshed();
}

void ORVPrimaryAccountAssetViewController::startValueHistory(quint64 run)
{
    const auto consumer = std::make_shared<AssetPageRun>(QPointer<ORVPrimaryAccountAssetViewController>(this), run);
    const auto operation = PageReads::makeAssetValueHistory(accountID(), consumer, &ORVPrimaryAccountAssetViewController::now);
    // The page keeps a share of both objects: the consumer so that it lives through the run, the
    // operation so that a later refresh or the destructor can cancel it. Both are stored before
    // the operation is queued.
    m_currentConsumer = consumer;
    m_currentOperation = operation;
    addCalculationOperation(PageReads::asOperation(operation));
}

void ORVPrimaryAccountAssetViewController::takeFinalValues(quint64 run, const orv::Decimal& assetValue,
                                                           const std::optional<orv::Decimal>& liabilityValue,
                                                           const std::optional<orv::Date>& balanceDate)
{
    // Results of a replaced run may belong to another account or an older state of this one, so
    // they must not reach the page.
    if (run != m_runNumber)
        return;
    m_assetValue = assetValue;
    m_liabilityValue = liabilityValue;
    // Without transactions there is no date of the value.
    m_knownValueLabelString = balanceDate ? assetPageText("Value on %1")
                                                .arg(ORVFDateFormatter::localizedStringFromDate(
                                                    *balanceDate, orv::DateFormatter::Style::Short, orv::DateFormatter::Style::None))
                                          : assetPageText("Value");
    // The debt is added, so it lowers the equity by arriving as a negative number: 300000 and
    // -180000 give 120000. Without a debt value the equity is empty too, and does not take on the
    // asset value.
    m_equityValue = liabilityValue ? std::optional<orv::Decimal>(PageReads::sum(assetValue, *liabilityValue, m_currency)) : std::nullopt;
    // Runs before the announcement, so whatever it changes is in place when the bindings are read.
    finalValuesDidChange();
    announce(valueKeys());
    updateSnapshotLines();
}

void ORVPrimaryAccountAssetViewController::takeBarItems(quint64 run, bool finished, const QList<ORVPrimaryAccountAssetBarItem>& items)
{
    if (run != m_runNumber)
        return;
    // A cancelled run never replaces the months shown.
    if (finished) {
        m_chart.barItems = items;
        if (m_barChartView)
            m_barChartView->update();
        updateSnapshotLines();
    }
    // Emitted for a cancelled run as well, with false, so a listener waiting for the current run
    // is not left hanging.
    emit valueHistoryDelivered(finished);
}

void ORVPrimaryAccountAssetViewController::calculationEnvironmentWillBecomeInvalid()
{
    ORVLayoutViewController::calculationEnvironmentWillBecomeInvalid();
    // Dropping the context turns the page's commands off through their conditions. The next
    // refreshDataForView makes a new one.
    m_mainContext.reset();
}

void ORVPrimaryAccountAssetViewController::setSelectedLineItemsTotalDescription(const QString& description)
{
    // An unchanged text is not announced again. A changed one touches two keys, because
    // hasSelectedLineItemsTotal is derived from whether this text is empty.
    if (description == m_selectedLineItemsTotalDescription)
        return;
    m_selectedLineItemsTotalDescription = description;
    announce({QStringLiteral("selectedLineItemsTotalDescription"), QStringLiteral("hasSelectedLineItemsTotal")});
}

// ---- The chart and the register ----

bool ORVPrimaryAccountAssetViewController::openMonthReport(qint64 group)
{
    // The group comes from a chart and must fit the present items: with 12 months, 0 to 11 pass
    // while -1 and 12 return false.
    if (group < 0 || group >= m_chart.barItems.size())
        return false;
    // The end date of the clicked bar's period selects the report's month. No definition means
    // there is nothing to open, and the page stays where it is.
    const auto definition = ORVPrimaryAccountSummaryReports::monthSpendingReport(accountID(), m_chart.barItems.at(group).endDate);
    if (!definition)
        return false;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(
        ORVDisplayableItemRequests::chainFrom(this), ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(definition));
    return true;
}

void ORVPrimaryAccountAssetViewController::reloadLineItems()
{
    m_register->reloadLineItems();
}

// ---- Commands ----

bool ORVPrimaryAccountAssetViewController::insertNewTransaction()
{
    const auto table = m_register->lineItemTablePrimitive();
    // Repeats the commands' conditions for direct callers, and also refuses while an entry is
    // being edited, so a second one is not started over it.
    if (!table || !m_mainContext || m_shownRoot != ORVPrimaryAccountRoot::Main || ORVTransactionEntryEditing::isEditing(*table))
        return false;
    // Pending layout is applied first, so the table is up to date when the new entry is inserted.
    if (layoutRootView())
        layoutRootView()->updatePrimitiveLayoutIfNeeded();
    return ORVTransactionEntryEditing::insertNewTransaction(*table, accountID());
}

QWidget* ORVPrimaryAccountAssetViewController::presentationWindow() const
{
    // Null until the view is loaded. The cast is needed because view() is not callable on a const
    // page.
    return isViewLoaded() ? const_cast<ORVPrimaryAccountAssetViewController*>(this)->view()->window() : nullptr;
}

void ORVPrimaryAccountAssetViewController::presentError(const orv::Error& error)
{
    // A null error and a cancelled action are not worth an alert, so callers may pass on whatever
    // error they got.
    if (error.isNull() || error.code() == assetPageUserCancelledCode)
        return;
    const ORVMAlert alert = ORVMAlert::forError(error);
    sheetPresenter().presentAlert(presentationWindow(), alert, {});
}

// Returns null when no writing context is granted. The reason has been presented by then, so the
// caller just gives up without a message of its own.
std::shared_ptr<ORVCAccountingContext> ORVPrimaryAccountAssetViewController::makeSheetContext()
{
    orv::Error refused;
    auto context = writeAccess().makeWritingContext(&refused);
    if (!context)
        presentError(refused);
    return context;
}

bool ORVPrimaryAccountAssetViewController::adjustAccountBalance()
{
    // Opens the sheet without a preset value, dated by the environment's clock.
    return beginAdjustSheet(std::nullopt, now());
}

bool ORVPrimaryAccountAssetViewController::beginAdjustSheet(const std::optional<orv::Decimal>& value, const orv::Date& onDate)
{
    // One sheet at a time: the pointer stays set from here until the sheet's handler has run.
    if (m_adjustBalanceWindowController || !isViewLoaded() || m_shownRoot != ORVPrimaryAccountRoot::Main)
        return false;
    const auto context = makeSheetContext();
    if (!context)
        return false;
    auto* sheet = new ORVPrimaryAccountAdjustRealEstateBalanceWindowController(accountID(), value, onDate, context, presentationWindow());
    m_adjustBalanceWindowController = sheet;
    // The sheet may end after the page is gone, so the page is captured weakly. Write access and
    // context are captured by value, which lets the commit or discard go through without it.
    QPointer<ORVPrimaryAccountAssetViewController> self(this);
    const ORVPageWriteAccess access = writeAccess();
    sheet->beginSheetModalForWindow(presentationWindow(), [self, access, sheet, context](int code) {
        // Code 1 commits; every other code discards the edits. A failed commit shows its error and
        // requests no refresh, since there is no new balance to read.
        if (code == 1) {
            if (const orv::Error failure = access.commit(context, tr("Adjust Balance")); !failure.isNull()) {
                if (self)
                    self->presentError(failure);
            } else if (self) {
                self->setNeedsRefreshDataForViewIncludeChildren(true, true);
            }
        } else {
            ORVAccountPageSheets::discardWritableContext(context);
        }
        // Cleared only if it still points to this sheet, which enables the adjust command again.
        if (self && self->m_adjustBalanceWindowController == sheet)
            self->m_adjustBalanceWindowController = nullptr;
        // Deletion is put off to the event loop, because this handler can be running inside a call
        // made by the sheet itself.
        sheet->deleteLater();
    });
    return true;
}

// ---- Window snapshot ----

void ORVPrimaryAccountAssetViewController::appendSnapshotLines(QStringList& lines) const
{
    // Both texts go into one arg call, which replaces the markers in a single pass. With two
    // chained calls, a percent marker inside the first text would be filled by the second.
    lines << QStringLiteral("label: %1 %2").arg(m_knownValueLabelString, amountText(m_assetValue));
    lines << QStringLiteral("label: Secured debt %1").arg(amountText(m_liabilityValue));
    lines << QStringLiteral("label: Equity %1").arg(amountText(m_equityValue));
    // Counts the bar items, one per period: 12 items give "chart: 12 months".
    lines << QStringLiteral("chart: %1 months").arg(m_chart.barItems.size());
}

// Describes what the page shows as plain text lines and stores them as a property of the view, so
// without a loaded view there is nowhere to put them.
void ORVPrimaryAccountAssetViewController::updateSnapshotLines()
{
    if (!isViewLoaded())
        return;
    QStringList lines;
    if (m_shownRoot == ORVPrimaryAccountRoot::Main) {
        lines << QStringLiteral("label: %1").arg(m_accountName);
        if (!m_accountNote.isEmpty())
            lines << QStringLiteral("label: %1").arg(m_accountNote);
        appendSnapshotLines(lines);
        // Only the rows in view are listed. Without a table the list simply ends after the
        // figures.
        if (const auto table = m_register->lineItemTablePrimitive()) {
            for (const QString& row : table->rowTextsInView())
                lines << QStringLiteral("register row: %1").arg(row);
        }
    } else {
        lines << QStringLiteral("label: %1")
                     .arg(m_shownRoot == ORVPrimaryAccountRoot::AccountMissing ? QStringLiteral("account missing")
                                                                               : QStringLiteral("account class changed"));
    }
    // The whole list is replaced each time, so no line of an earlier root or account remains.
    const_cast<ORVPrimaryAccountAssetViewController*>(this)->view()->setProperty(ORVWindowSnapshotLinesProperty, lines);
}
