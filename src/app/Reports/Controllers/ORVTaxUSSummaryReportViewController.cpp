/*
 * Shows a tax report split into a taxable and a non-taxable side. A refresh starts a spending run
 * and a securities run for each side; their callbacks arrive in no fixed order and fill the page's
 * members side by side. Category rows are kept as trees and flattened into the visible lists,
 * which sorting and expanding rebuild without a new run. Changes are announced by key, and the
 * values are read back through ownerBindings. Both sides share the currency and the set of
 * expanded account ids. Drill-downs derive their target from the clicked object, and export writes
 * from the stored trees and lists, not from the visible rows.
 */
#include "Reports/Controllers/ORVTaxUSSummaryReportViewController.h"

#include "Reports/Public/ORVReportCategoryExpansion.h"

#include "Reports/ORVReportsActions.h"
#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Presenters/ORVTaxUSSummaryReportPageReads.h"

#include "Shell/Public/ORVCalculationEnvironment.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScrollArea>

#include <algorithm>

namespace {

// The context string is part of the lookup: a text is found in the translations only under this
// exact name, so it has to stay in step with them if the class is renamed.
QString taxReportText(const char* text)
{
    return QCoreApplication::translate("ORVTaxUSSummaryReportViewController", text);
}

// The narrowest the page lays out: the gains tables' seven columns at their least (70, 70, 86, 86
// and three of 90 with gaps of 6, as the layout's "tax-gain-columns" gives them) inside the page's
// insets of 16 and 20. Narrower, the page scrolls sideways rather than drawing rows past its edge.
constexpr double taxReportMinimumWidth = 70 + 70 + 86 + 86 + 3 * 90 + 6 * 6 + 16 + 20;

// The ids tie fileExportSections to writeFileExportSection, which compares against them. They are
// not translated, unlike the titles shown next to them, so a section is recognised in any
// language.
const QString taxReportActivitySection = QStringLiteral("activityInAccounts");
const QString taxReportCapitalGainsSection = QStringLiteral("capitalGains");
const QString taxReportDividendsSection = QStringLiteral("dividendsInterest");

// Keeps "no list" apart from "empty list": a missing list becomes an invalid QVariant, a present
// but empty one a valid QVariant holding no objects.
template <typename List>
QVariant taxReportOptionalObjects(const std::optional<List>& list)
{
    return list ? QVariant(orv::variantListFromObjects(*list)) : QVariant();
}

// Missing values sort first.
void taxReportCollectDescendants(const ORVTaxUSCategoryRowRef& row, QList<ORVTaxUSCategoryRowRef>& into)
{
    // The contains test compares pointers. It drops a row reached twice and would also end the
    // recursion if a row were its own descendant. For the rows A and B, where A has the children B
    // and C, the result is A, B, C: B comes in through A and is skipped the second time.
    if (!row || into.contains(row))
        return;
    // Appended before its children are visited, so the test above already sees this row while its
    // subtree is walked.
    into.append(row);
    for (const auto& child : row->children)
        taxReportCollectDescendants(child, into);
}

} // namespace

// The Option/Alt state comes from a replaceable function, so the toggle logic doesn't depend on a
// real keyboard. queryKeyboardModifiers asks for the state at the moment of the call rather than
// the one stored with the last event.
ORVTaxUSSummaryReportViewController::ORVTaxUSSummaryReportViewController(QObject* parent)
    : ORVReportViewController(parent), m_optionKeySource([] { return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier); })
{
    namespace A = ORVReportsActions;
    // Each action only unpacks its command and passes on to a method that takes the plain row, tag
    // or key. Those methods can therefore be called without a command.
    addAction(A::toggleSortTaxableAccounts, [this](const ORVMRepresentedObjectCommand& command) { toggleSortTaxableAccounts(command); });
    addAction(A::toggleSortNonTaxableAccounts,
              [this](const ORVMRepresentedObjectCommand& command) { toggleSortNonTaxableAccounts(command); });
    addAction(A::toggleSubAccounts, [this](const ORVMRepresentedObjectCommand& command) { toggleSubAccounts(command); });
    addAction(A::showDestinationSpending, [this](const ORVMRepresentedObjectCommand& command) { showDestinationSpending(command); });
    addAction(A::showTagSpending, [this](const ORVMRepresentedObjectCommand& command) { showTagSpending(command); });
    addAction(A::selectedCapGainsRow, [this](const ORVMRepresentedObjectCommand& command) { selectedCapGainsRow(command); });
    addAction(A::selectedAccountIncome, [this](const ORVMRepresentedObjectCommand& command) { selectedAccountIncome(command); });
}

// The runs are retired in the destructor body, while the page's members still exist. The callbacks
// installed by a refresh also check a QPointer to the page before they touch it.
ORVTaxUSSummaryReportViewController::~ORVTaxUSSummaryReportViewController()
{
    m_taxableSpendingRun.retire();
    m_nonTaxableSpendingRun.retire();
    m_taxableSecurityRun.retire();
    m_nonTaxableSecurityRun.retire();
}

// The base class goes first because the layout root and the view are used right after it; both are
// tested, so a page without them still gets its sort order and title.
void ORVTaxUSSummaryReportViewController::viewDidLoad()
{
    ORVReportViewController::viewDidLoad();
    if (layoutRootView())
        layoutRootView()->setMinimumLayoutWidth(taxReportMinimumWidth);
    // Goes with the minimum width above: 140 + 172 + 270 for the columns, 36 for the six gaps and
    // 36 for the insets make 654. In a narrower window the horizontal bar is what makes the rest
    // reachable.
    if (auto* area = qobject_cast<QScrollArea*>(view()))
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Both sides begin with the largest amounts on top: the second value is the ascending flag.
    // The key is compared as text with the names in insertSideBindings, so a misspelt one would
    // leave every header unmarked.
    m_taxableSort = {QStringLiteral("totalAmount"), false};
    m_nonTaxableSort = {QStringLiteral("totalAmount"), false};
    // A provisional title; a refresh that has a definition replaces it with the report's own name.
    setReportTitle(taxReportText("US Tax Summary"));
}

// ---- Refresh ----

void ORVTaxUSSummaryReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // Comes before the new runs are started, so that the cancelling can't touch the operations
    // added at the end of this method.
    cancelAllCalculationOperationsIncludeChildren(false);
    // Every refresh starts four runs; whatever the replaced ones still deliver reaches nothing.
    const QPointer<ORVTaxUSSummaryReportViewController> page(this);
    // This helper captures by reference because it is called only inside this method. The
    // callbacks it installs outlive the call, so they hold the guarded page pointer and the side
    // by value.
    const auto startSpending = [&](ORVReportCurrentRun<ORVTaxUSSummarySpendingRun>& current, bool taxable) {
        const auto run = current.start();
        // Both spending runs report here, so takeSpendingBegin can be called twice in one refresh;
        // each call assigns the period and currency again and notifies again.
        run->didBegin = [page](const orv::Date& start, const orv::Date& end, bool comparison,
                               const std::shared_ptr<ORVCAccountingCurrencyInfo>& info) {
            if (page)
                page->takeSpendingBegin(start, end, comparison, info);
        };
        // The side is fixed when the run is started. The rows themselves don't say which side they
        // belong to, and takeCategories relies on this flag to choose the members it fills.
        run->didFinish = [page, taxable](const RowList& rows) {
            if (page)
                page->takeCategories(taxable, rows);
        };
        return run;
    };
    const auto startSecurities = [&](ORVReportCurrentRun<ORVTaxUSSummarySecurityRun>& current, bool taxable) {
        const auto run = current.start();
        // Set on the run before it is handed to the operations, so the calculation finds the
        // page's calendar in place when it starts.
        run->calendar = calendar();
        run->didFinish = [page, taxable](const ORVTaxUSSecurityResults& results) {
            if (page)
                page->takeSecurities(taxable, results);
        };
        return run;
    };
    // All four runs have their callbacks before an operation is made or queued, so no result can
    // arrive at a run that has no receiver yet.
    const auto taxableSpending = startSpending(m_taxableSpendingRun, true);
    const auto nonTaxableSpending = startSpending(m_nonTaxableSpendingRun, false);
    const auto taxableSecurities = startSecurities(m_taxableSecurityRun, true);
    const auto nonTaxableSecurities = startSecurities(m_nonTaxableSecurityRun, false);

    // Without a definition the previous title stays.
    if (definition)
        setReportTitle(ORVReportPageReads::reportName(definition));
    // The runs are passed by position. The taxable and the non-taxable run of a kind have the same
    // type, so the compiler would not notice if they changed places, yet each would then fill the
    // other side's tables.
    const auto operations = ORVTaxUSSummaryReportPageReads::makeRefreshOperations(
        definition, mainQueueAccountingContext(), {taxableSpending, nonTaxableSpending, taxableSecurities, nonTaxableSecurities});
    for (const auto& operation : operations)
        addCalculationOperation(operation, {});
}

// Takes over what the amounts of the refresh are shown with. The currency has to be stored before
// rows are published, because takeCategories builds its formatter from m_currencyInfo at that
// moment.
void ORVTaxUSSummaryReportViewController::takeSpendingBegin(const orv::Date& startDate, const orv::Date& endDate, bool comparison,
                                                            const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    takeReportPeriod(startDate, endDate, comparison);
    m_currencyInfo = currencyInfo;
    // Only the keys whose values come from this call are announced; the amounts follow with the
    // results of the runs.
    ownerValuesDidChange({QStringLiteral("comparisonStartDate"), QStringLiteral("comparisonEndDate"),
                          QStringLiteral("shortComparisonDateRangeString"), QStringLiteral("currencyInfo")});
}

// Hands one formatter to a whole tree: the rows, their tag summaries and, by recursion, their
// children. Collapsed rows get it too, so opening a row later needs no further pass.
void ORVTaxUSSummaryReportViewController::applyFormatters(const RowList& rows)
{
    const auto formatter = ORVTaxUSSummaryReportPageReads::amountFormatter(m_currencyInfo);
    for (const auto& row : rows) {
        row->amountFormatter = formatter;
        // tagSummaries may hold no list; the empty default then makes the loop do nothing.
        for (const auto& tag : row->tagSummaries().value_or(QList<ORVCategorySpendingReportTagSummary::Ref>()))
            tag->amountFormatter = formatter;
        // An empty list of children ends the recursion. The formatter is made anew per level, from
        // the same currency each time.
        applyFormatters(row->children);
    }
}

// Publishes one side's rows. The steps build on each other: reopen the rows, give them their
// formatter, then flatten them into the visible list, and only then notify, so a reader of the
// keys never meets a half-prepared tree.
void ORVTaxUSSummaryReportViewController::takeCategories(bool taxable, const RowList& topLevelRows)
{
    // The open state is remembered on the page by account id, not only in the rows, so rows
    // delivered by a later run can be shown opened again. This has to precede the flattening
    // below, which lays out the rows as they stand.
    ORVReportCategoryExpansion::restoreOpened(m_expandedAccountIDs, topLevelRows);
    applyFormatters(topLevelRows);
    auto& topLevel = taxable ? m_topLevelTaxableAccounts : m_topLevelNonTaxableAccounts;
    auto& visible = taxable ? m_visibleTaxAccounts : m_visibleNonTaxAccounts;
    // An empty result is stored as "no list". The toggle code relies on it: it rebuilds a side
    // only if its top-level list is present.
    topLevel = topLevelRows.isEmpty() ? std::nullopt : std::optional<RowList>(topLevelRows);
    // Sorting works on the flattened copy of the list; the top-level list keeps the order in which
    // the run delivered it, which is also the order of the export.
    const RowList flattened = sortAndExpandAccounts(topLevelRows, taxable, 0);
    visible = flattened.isEmpty() ? std::nullopt : std::optional<RowList>(flattened);
    // The keys of both sides are announced although only one side changed; the other side's keys
    // simply yield their old values.
    ownerValuesDidChange({QStringLiteral("visibleTaxAccounts"), QStringLiteral("visibleNonTaxAccounts"),
                          QStringLiteral("topLevelTaxableAccounts"), QStringLiteral("topLevelNonTaxableAccounts"),
                          QStringLiteral("taxableCategoryTotalText"), QStringLiteral("nonTaxableCategoryTotalText"),
                          QStringLiteral("hasTaxableAccounts"), QStringLiteral("hasNonTaxableAccounts"),
                          QStringLiteral("taxableCategoryUnavailableReason"), QStringLiteral("nonTaxableCategoryUnavailableReason"),
                          QStringLiteral("hasUnavailableTaxableCategoryTotal"), QStringLiteral("hasUnavailableNonTaxableCategoryTotal")});
    // Emitted last, so a receiver can already read the new rows and totals from the page.
    emit categoriesPublished(taxable);
}

// Publishes one side's gains and income. The formatters are put into the shared objects before the
// lists are stored and announced, because the tables read their texts from those objects.
void ORVTaxUSSummaryReportViewController::takeSecurities(bool taxable, const ORVTaxUSSecurityResults& results)
{
    // The calculations run side by side: a security run may finish before the spending runs of its
    // refresh have told the report currency, so it brings its own.
    if (results.currencyInfo && results.currencyInfo != m_currencyInfo) {
        // Pointers are compared, so the key is announced only when a different currency object
        // arrives, and a run that brings none leaves the known one in place.
        m_currencyInfo = results.currencyInfo;
        ownerValuesDidChange({QStringLiteral("currencyInfo")});
    }
    // Made after the currency was taken over. Built earlier, the formatters could still stem from
    // the previous report's currency, or from none.
    const auto formatter = ORVTaxUSSummaryReportPageReads::amountFormatter(m_currencyInfo);
    const auto sharesFormatter = ORVTaxUSSummaryReportPageReads::sharesFormatter(m_currencyInfo);
    // Short and long containers are treated alike. The lists hold pointers, so setting a formatter
    // here changes the same objects that are stored below.
    for (const auto& containers : {results.shortGainContainers, results.longGainContainers})
        for (const auto& container : containers) {
            container->amountFormatter = formatter;
            // Items need a second formatter because they also show a number of shares, which is
            // not an amount of money.
            for (const auto& item : container->inProgressCapitalGainsSummaryItems) {
                item->amountFormatter = formatter;
                item->sharesFormatter = sharesFormatter;
            }
        }
    for (const auto& summary : results.incomeSummaries)
        summary->amountFormatter = formatter;
    // Turns an empty list into "no list", so that the bindings yield an invalid QVariant for a
    // table without rows.
    const auto optionalList = [](const auto& list) { return list.isEmpty() ? std::nullopt : std::optional(list); };
    (taxable ? m_taxableShortGains : m_nonTaxableShortGains) = optionalList(results.shortGainContainers);
    (taxable ? m_taxableLongGains : m_nonTaxableLongGains) = optionalList(results.longGainContainers);
    (taxable ? m_taxableIncomeSummaries : m_nonTaxableIncomeSummaries) = optionalList(results.incomeSummaries);
    (taxable ? m_taxableIncomeTotal : m_nonTaxableIncomeTotal) = results.incomeTotal;
    // As with the categories, both sides are announced and the signal follows once everything is
    // stored.
    ownerValuesDidChange({QStringLiteral("taxableShortGainsSecurityContainers"), QStringLiteral("taxableLongGainsSecurityContainers"),
                          QStringLiteral("nonTaxableShortGainsSecurityContainers"), QStringLiteral("nonTaxableLongGainsSecurityContainers"),
                          QStringLiteral("taxableIncomeSummaries"), QStringLiteral("nonTaxableIncomeSummaries"),
                          QStringLiteral("taxableIncomeTotalText"), QStringLiteral("nonTaxableIncomeTotalText"),
                          QStringLiteral("taxableShortGainTotalText"), QStringLiteral("taxableLongGainTotalText"),
                          QStringLiteral("nonTaxableShortGainTotalText"), QStringLiteral("nonTaxableLongGainTotalText")});
    emit securitiesPublished(taxable);
}

// ---- Texts ----

QString ORVTaxUSSummaryReportViewController::amountText(const std::optional<orv::Decimal>& amount) const
{
    // The formatter is built from the current currency at each call, so a text read after a change
    // of currency is already in the new one.
    return orvCategorySpendingReportAmountText(amount, ORVTaxUSSummaryReportPageReads::amountFormatter(m_currencyInfo));
}

// Adds up the top-level rows only, as the report total of each. Descendants are not visited, which
// would count them again where a parent's total includes them.
ORVReportAmount ORVTaxUSSummaryReportViewController::categoryTotal(bool taxable) const
{
    // Starts from an available amount without reasons. Whether the sum is available is left to
    // adding, so the callers ask the result and not the single rows.
    ORVReportAmount total{orv::Decimal(), {}};
    for (const auto& row : (taxable ? m_topLevelTaxableAccounts : m_topLevelNonTaxableAccounts).value_or(RowList()))
        total = total.adding(row->reportTotal(false));
    return total;
}

// The text of a gain total over a side's security containers, short or long.
QString ORVTaxUSSummaryReportViewController::gainTotalText(const std::optional<ContainerList>& containers, bool shortGains) const
{
    // A side without containers is not an error: the loop is skipped and the starting value is
    // formatted.
    orv::Decimal total;
    for (const auto& container : containers.value_or(ContainerList()))
        total = total.adding(shortGains ? container->totalShortGain : container->totalLongGain);
    return amountText(total);
}

// The keys of the taxable and the non-taxable side ("taxableCategoryTotalText",
// "nonTaxableSortedByName", ...).
void ORVTaxUSSummaryReportViewController::insertSideBindings(ORVCLayoutOwnerBindings<ORVTaxUSSummaryReportViewController>& bindings)
{
    using Page = ORVTaxUSSummaryReportViewController;
    // Builds the same keys for both sides. Two spellings are needed because the side begins some
    // keys and stands inside others: "taxable" gives "taxableCategoryTotalText", "Taxable" gives
    // "hasUnavailableTaxableCategoryTotal".
    for (const bool taxable : {true, false}) {
        const QString side = taxable ? QStringLiteral("taxable") : QStringLiteral("nonTaxable");
        const QString Side = taxable ? QStringLiteral("Taxable") : QStringLiteral("NonTaxable");
        // The lambda keeps just the flag and gets the page when it is asked, so a single table of
        // bindings serves every instance of the page.
        bindings.insert(side + QStringLiteral("CategoryTotalText"), [taxable](const Page& page) {
            const ORVReportAmount total = page.categoryTotal(taxable);
            return total.isAvailable() ? page.amountText(total.amount) : orvCategorySpendingReportUnavailableText();
        });
        // No reason is given as an invalid QVariant rather than an empty string, so a binding can
        // tell that there is nothing to explain.
        bindings.insert(side + QStringLiteral("CategoryUnavailableReason"), [taxable](const Page& page) {
            const QString reason = page.categoryTotal(taxable).unavailableReason();
            return reason.isEmpty() ? QVariant() : QVariant(reason);
        });
        bindings.insert(QStringLiteral("hasUnavailable") + Side + QStringLiteral("CategoryTotal"),
                        [taxable](const Page& page) { return !page.categoryTotal(taxable).isAvailable(); });
        // A pointer to the member, not a copy of the descriptor: the value is looked up in the
        // page on each read and so follows later sorting.
        const SortDescriptor Page::*sort = taxable ? &Page::m_taxableSort : &Page::m_nonTaxableSort;
        // At most one of the three is true per side. With the initial key "totalAmount",
        // SortedByAmount is true and the other two are false. The captured sortKey points to a
        // string literal, which lives as long as the program, so the stored lambdas may keep the
        // bare pointer.
        for (const auto& [suffix, sortKey] : {std::pair{"SortedByName", "name"}, std::pair{"SortedByAmount", "totalAmount"},
                                              std::pair{"SortedByComparisonAmount", "comparisonTotalAmount"}})
            bindings.insert(side + QLatin1String(suffix),
                            [sort, sortKey](const Page& page) { return (page.*sort).key == QLatin1String(sortKey); });
        bindings.insert(side + QStringLiteral("SortedAscending"), [sort](const Page& page) { return (page.*sort).ascending; });
    }
}

const ORVCLayoutOwnerBindings<ORVTaxUSSummaryReportViewController>& ORVTaxUSSummaryReportViewController::ownerBindings()
{
    using Page = ORVTaxUSSummaryReportViewController;
    const auto optionalDate = [](const std::optional<orv::Date>& date) { return date ? QVariant::fromValue(*date) : QVariant(); };
    // Built once, on the first call, and shared by all instances from then on. Nothing belonging
    // to a particular page may be captured in it.
    static const ORVCLayoutOwnerBindings<Page> bindings = [&optionalDate] {
        ORVCLayoutOwnerBindings<Page> made{
            ORVReportViewController::ownerBindings(),
            {
                {QStringLiteral("calculateComparisonAmounts"), [](const Page& page) { return page.m_calculateComparisonAmounts; }},
                {QStringLiteral("visibleTaxAccounts"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_visibleTaxAccounts); }},
                {QStringLiteral("visibleNonTaxAccounts"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_visibleNonTaxAccounts); }},
                {QStringLiteral("topLevelTaxableAccounts"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_topLevelTaxableAccounts); }},
                {QStringLiteral("topLevelNonTaxableAccounts"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_topLevelNonTaxableAccounts); }},
                // A side sorted while it had no rows holds an empty list: still nothing to show.
                {QStringLiteral("hasTaxableAccounts"),
                 [](const Page& page) { return page.m_visibleTaxAccounts && !page.m_visibleTaxAccounts->isEmpty(); }},
                {QStringLiteral("hasNonTaxableAccounts"),
                 [](const Page& page) { return page.m_visibleNonTaxAccounts && !page.m_visibleNonTaxAccounts->isEmpty(); }},
                {QStringLiteral("taxableShortGainsSecurityContainers"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_taxableShortGains); }},
                {QStringLiteral("taxableLongGainsSecurityContainers"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_taxableLongGains); }},
                {QStringLiteral("nonTaxableShortGainsSecurityContainers"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_nonTaxableShortGains); }},
                {QStringLiteral("nonTaxableLongGainsSecurityContainers"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_nonTaxableLongGains); }},
                {QStringLiteral("taxableShortGainTotalText"),
                 [](const Page& page) { return page.gainTotalText(page.m_taxableShortGains, true); }},
                {QStringLiteral("taxableLongGainTotalText"),
                 [](const Page& page) { return page.gainTotalText(page.m_taxableLongGains, false); }},
                {QStringLiteral("nonTaxableShortGainTotalText"),
                 [](const Page& page) { return page.gainTotalText(page.m_nonTaxableShortGains, true); }},
                {QStringLiteral("nonTaxableLongGainTotalText"),
                 [](const Page& page) { return page.gainTotalText(page.m_nonTaxableLongGains, false); }},
                {QStringLiteral("taxableIncomeSummaries"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_taxableIncomeSummaries); }},
                {QStringLiteral("nonTaxableIncomeSummaries"),
                 [](const Page& page) { return taxReportOptionalObjects(page.m_nonTaxableIncomeSummaries); }},
                {QStringLiteral("taxableIncomeTotal"), [](const Page& page) { return QVariant::fromValue(page.m_taxableIncomeTotal); }},
                {QStringLiteral("nonTaxableIncomeTotal"),
                 [](const Page& page) { return QVariant::fromValue(page.m_nonTaxableIncomeTotal); }},
                {QStringLiteral("taxableIncomeTotalText"), [](const Page& page) { return page.amountText(page.m_taxableIncomeTotal); }},
                {QStringLiteral("nonTaxableIncomeTotalText"),
                 [](const Page& page) { return page.amountText(page.m_nonTaxableIncomeTotal); }},
            }};
        // The side keys are added after the fixed ones and before the table is returned, since the
        // finished table is const.
        insertSideBindings(made);
        return made;
    }();
    return bindings;
}

QVariant ORVTaxUSSummaryReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Sorting and expanding ----

ORVTaxUSSummaryReportViewController::RowList ORVTaxUSSummaryReportViewController::sortAndExpandAccounts(const RowList& rows, bool taxable,
                                                                                                        quint64 depth) const
{
    // The sort order belongs to the side, the open state to the rows. Callers on this page pass
    // depth 0 because they start from the top-level rows.
    const SortDescriptor& sort = taxable ? m_taxableSort : m_nonTaxableSort;
    return orvCategorySpendingReportVisibleRows(rows, sort.key, sort.ascending, depth);
}

// Call this after a change to a side's sort order or to the open state of its rows. It works from
// the stored trees, so no calculation is started, and it announces the has-rows key too, which is
// derived from the visible list.
void ORVTaxUSSummaryReportViewController::rebuildVisibleRows(bool taxable)
{
    if (taxable)
        m_visibleTaxAccounts = sortAndExpandAccounts(m_topLevelTaxableAccounts.value_or(RowList()), true, 0);
    else
        m_visibleNonTaxAccounts = sortAndExpandAccounts(m_topLevelNonTaxableAccounts.value_or(RowList()), false, 0);
    ownerValuesDidChange({taxable ? QStringLiteral("visibleTaxAccounts") : QStringLiteral("visibleNonTaxAccounts"),
                          taxable ? QStringLiteral("hasTaxableAccounts") : QStringLiteral("hasNonTaxableAccounts")});
}

namespace {

// The row a row's control sends.
template <typename T>
std::shared_ptr<T> taxReportObjectOfCommand(const ORVMRepresentedObjectCommand& command)
{
    // The cast gives null when the command carries no object or one of another type. The methods
    // that receive the result therefore test for null before they read from it.
    return std::dynamic_pointer_cast<T>(orv::objectFromVariant(command.representedObject));
}

// The sort key a column header sends.
QString taxReportIdentifierOfCommand(const ORVMRepresentedObjectCommand& command)
{
    return command.identifier;
}

} // namespace

void ORVTaxUSSummaryReportViewController::toggleSortTaxableAccounts(const ORVMRepresentedObjectCommand& command)
{
    toggleSortAccounts(true, taxReportIdentifierOfCommand(command));
}

void ORVTaxUSSummaryReportViewController::toggleSortNonTaxableAccounts(const ORVMRepresentedObjectCommand& command)
{
    toggleSortAccounts(false, taxReportIdentifierOfCommand(command));
}

// A click on another column sorts by it ascending; a click on the current column turns the
// direction round. From the initial "totalAmount" descending, "name" gives name ascending, "name"
// again gives name descending, and "totalAmount" then gives totalAmount ascending.
void ORVTaxUSSummaryReportViewController::toggleSortAccounts(bool taxable, const QString& key)
{
    SortDescriptor& sort = taxable ? m_taxableSort : m_nonTaxableSort;
    // Worked out before the assignment below: sort refers to the member itself, so afterwards its
    // old key would be gone and each click would look like one on the current column.
    const bool ascending = key != sort.key ? true : !sort.ascending;
    sort = {key, ascending};
    rebuildVisibleRows(taxable);
    const QString side = taxable ? QStringLiteral("taxable") : QStringLiteral("nonTaxable");
    // The flags of all columns are announced, because the column that loses the sorting has to be
    // redrawn as well as the one that gains it.
    ownerValuesDidChange({side + QStringLiteral("SortedByName"), side + QStringLiteral("SortedByAmount"),
                          side + QStringLiteral("SortedByComparisonAmount"), side + QStringLiteral("SortedAscending")});
}

ORVTaxUSSummaryReportViewController::RowRef
ORVTaxUSSummaryReportViewController::rowOfCommand(const ORVMRepresentedObjectCommand& command) const
{
    return taxReportObjectOfCommand<Row>(command);
}

void ORVTaxUSSummaryReportViewController::toggleSubAccounts(const ORVMRepresentedObjectCommand& command)
{
    // An empty function counts as "key not held".
    toggleSubAccountsOfRow(rowOfCommand(command), m_optionKeySource && m_optionKeySource());
}

// Changes the open state of a row, and through ORVReportCategoryExpansion possibly of more rows,
// then rebuilds the tables. The remembered ids are updated in the same call, so the state survives
// the next refresh.
void ORVTaxUSSummaryReportViewController::toggleSubAccountsOfRow(const RowRef& row, bool optionKey)
{
    if (!row)
        return;
    // The four keys change together because the disclosure sign and the displayed amount depend on
    // whether the children are shown. All "will change" calls come before the assignment and all
    // "did change" calls after it, so observers can see the old value and the new one.
    const auto show = [](const RowRef& shown, bool opened) {
        const QStringList changing = {QStringLiteral("showChildren"), QStringLiteral("disclosureText"), QStringLiteral("displayAmount"),
                                      QStringLiteral("displayAmountText")};
        for (const auto& key : changing)
            shown->willChangeValueForKey(key);
        shown->showChildren = opened;
        for (const auto& key : changing)
            shown->didChangeValueForKey(key);
    };
    // The rows of both sides are passed since the set of expanded ids is common to both, and the
    // same category can have a row in each.
    const RowList topLevel = m_topLevelTaxableAccounts.value_or(RowList()) + m_topLevelNonTaxableAccounts.value_or(RowList());
    // When toggle answers false, the visible lists are left as they are.
    if (!ORVReportCategoryExpansion::toggle(m_expandedAccountIDs, row, row->showChildren, optionKey, topLevel, show))
        return;
    // A side whose rows have not arrived, or that has none, is left out: rebuilding it would
    // replace "no list" by an empty one.
    if (m_topLevelTaxableAccounts)
        rebuildVisibleRows(true);
    if (m_topLevelNonTaxableAccounts)
        rebuildVisibleRows(false);
}

// Matches by pointer or by account id and searches the whole subtree. Rows without an id match by
// pointer only; otherwise two different uncategorised rows would count as the same account.
bool ORVTaxUSSummaryReportViewController::accountSummaryOrChildrenOfAccountSummaryContainsAccount(const RowRef& row, const RowRef& wanted)
{
    if (!row || !wanted)
        return false;
    if (row == wanted || (!row->accountID.isNull() && row->accountID == wanted->accountID))
        return true;
    return std::any_of(row->children.begin(), row->children.end(),
                       [&wanted](const RowRef& child) { return accountSummaryOrChildrenOfAccountSummaryContainsAccount(child, wanted); });
}

namespace {

// Compares pointers only, unlike accountSummaryOrChildrenOfAccountSummaryContainsAccount. A match
// by id would also find the other side's row of the same category.
bool taxReportTreeHoldsRow(const ORVTaxUSCategoryRowRef& tree, const ORVTaxUSCategoryRowRef& row)
{
    return tree && (tree == row || std::any_of(tree->children.begin(), tree->children.end(), [&row](const ORVTaxUSCategoryRowRef& child) {
                        return taxReportTreeHoldsRow(child, row);
                    }));
}

} // namespace

bool ORVTaxUSSummaryReportViewController::isOnTaxableSide(const RowRef& row) const
{
    // The table that shows the row decides: the same category is a row of each side, and an
    // uncategorised row has no id to match by.
    const RowList taxableTop = m_topLevelTaxableAccounts.value_or(RowList());
    // A row found in no taxable tree counts as non-taxable, and so does one kept from before a
    // refresh if its object is no longer in the trees.
    return std::any_of(taxableTop.begin(), taxableTop.end(), [&row](const RowRef& top) { return taxReportTreeHoldsRow(top, row); });
}

// ---- Drill-downs ----

void ORVTaxUSSummaryReportViewController::showDestinationSpending(const ORVMRepresentedObjectCommand& command)
{
    navigateToDestinationAccountSummary(rowOfCommand(command));
}

void ORVTaxUSSummaryReportViewController::navigateToDestinationAccountSummary(const RowRef& row)
{
    if (!row)
        return;
    // The side of the table that shows the row (an uncategorised row has no id to match by).
    const bool taxable = isOnTaxableSide(row);
    // A row without an id can't be named as a destination, so it is expressed by a flag chosen by
    // its kind. An uncategorised expense row gives income false and expense true; a row with an id
    // gives false for both.
    const bool uncategorized = row->accountID.isNull();
    navigateToDestinationAccountSummaries({row}, uncategorized && !row->expense, uncategorized && row->expense, taxable, true);
}

// Opens a spending report over the given rows and everything below them, limited to the accounts
// of one side.
void ORVTaxUSSummaryReportViewController::navigateToDestinationAccountSummaries(const RowList& rows, bool includeUncategorizedIncome,
                                                                                bool includeUncategorizedExpense,
                                                                                bool taxableSourceAccounts, bool detailsReport)
{
    // A reading context of its own is preferred; the main queue's context is the fallback when
    // none can be made.
    auto context = writeAccess().makeReadingContext();
    if (!context)
        context = mainQueueAccountingContext();
    // Subcategories are gathered from the trees and not from the visible rows, so a collapsed
    // category leads to the same report as an opened one.
    RowList covered;
    for (const auto& row : rows)
        taxReportCollectDescendants(row, covered);
    // A set, because two given rows may carry the same id. Rows without one are left out here and
    // are represented by the two uncategorised flags instead.
    QSet<QString> destinationIDs;
    for (const auto& row : covered)
        if (!row->accountID.isNull())
            destinationIDs.insert(row->accountID);
    const auto report =
        ORVTaxUSSummaryReportPageReads::destinationSpendingReport(reportDefinition(), context, destinationIDs, includeUncategorizedIncome,
                                                                  includeUncategorizedExpense, taxableSourceAccounts, detailsReport);
    openReport(report);
}

void ORVTaxUSSummaryReportViewController::showTagSpending(const ORVMRepresentedObjectCommand& command)
{
    showTagSpendingForTag(taxReportObjectOfCommand<ORVCategorySpendingReportTagSummary>(command));
}

void ORVTaxUSSummaryReportViewController::showTagSpendingForTag(const ORVCategorySpendingReportTagSummary::Ref& tag)
{
    // All source accounts, taxable or not.
    const auto report = tag ? ORVTaxUSSummaryReportPageReads::tagSpendingReport(reportDefinition(), tag->tagIDs) : nullptr;
    openReport(report);
}

void ORVTaxUSSummaryReportViewController::selectedCapGainsRow(const ORVMRepresentedObjectCommand& command)
{
    showSale(taxReportObjectOfCommand<ORVTaxUSCapitalGainsSummaryItem>(command));
}

// Goes to the register entry of a sale. The item holds just the id of its line item, so the entry
// is looked up at the time of the click and may have been deleted since the report was calculated.
void ORVTaxUSSummaryReportViewController::showSale(const ORVTaxUSCapitalGainsSummaryItem::Ref& item)
{
    const auto context = mainQueueAccountingContext();
    if (!item || !context)
        return;
    const ORVDisplayableItem target = ORVReportPageReads::registerItemForTransactionOfLineItem(context, item->lineItemID);
    // A sale whose line item is gone opens nothing.
    if (target.isNull())
        return;
    // The request starts at this page and goes along its chain, so the page needs no knowledge of
    // who carries out the navigation.
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), target);
}

void ORVTaxUSSummaryReportViewController::selectedAccountIncome(const ORVMRepresentedObjectCommand& command)
{
    showAccountIncome(taxReportObjectOfCommand<ORVTaxUSAccountIncomeSummary>(command));
}

// Unlike the category drill-down this needs no side: the account id alone fixes the source.
void ORVTaxUSSummaryReportViewController::showAccountIncome(const ORVTaxUSAccountIncomeSummary::Ref& summary)
{
    const auto report = summary ? ORVTaxUSSummaryReportPageReads::accountIncomeReport(reportDefinition(), summary->accountID) : nullptr;
    openReport(report);
}

// ---- Editor ----

ORVReportEditorViewController* ORVTaxUSSummaryReportViewController::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVTaxUSSummaryReportViewController::fileExportSections() const
{
    // The order here is the order in which the sections are offered. Each id must have its branch
    // in writeFileExportSection, which writes nothing for an id it doesn't know.
    return {{taxReportActivitySection, taxReportText("Income/Expenses")},
            {taxReportCapitalGainsSection, taxReportText("Capital Gains")},
            {taxReportDividendsSection, taxReportText("Dividends and Interest")}};
}

// Writes a row and then its subtree, parents before children. It leaves the last row open: the
// caller starts a new row before the call, and the loop does so before each child.
void ORVTaxUSSummaryReportViewController::writeTableDataForAccountSummary(const RowRef& row, const RowRef& parent, bool taxableAccount,
                                                                          ORVFTabularDataWriter& writer) const
{
    // Only the direct parent is put in front. For A with the child B and its child C, the names
    // written are "A", "A:B" and "B:C".
    writer.writeColumnValue(parent ? QStringLiteral("%1:%2").arg(parent->name, row->name) : row->name, 1);
    if (m_calculateComparisonAmounts)
        writer.writeColumnValue(amountText(row->comparisonAmount), 1);
    writer.writeColumnValue(amountText(row->amount), 1);
    writer.writeColumnValue(taxableAccount ? taxReportText("Taxable") : taxReportText("Non-taxable"), 1);
    for (const auto& child : row->children) {
        writer.writeNewRow(1);
        writeTableDataForAccountSummary(child, row, taxableAccount, writer);
    }
}

// Writes one sale as ten values, in the order of the ten headings in writeFileExportSection; a
// column added in one place has to be added in the other. Ending the row is left to the caller.
void ORVTaxUSSummaryReportViewController::writeTableDataForCapitalGainsSummaryItem(const ORVTaxUSCapitalGainsSummaryItem& item,
                                                                                   const QString& securitySymbol,
                                                                                   const QString& securityName, bool inTaxAccount,
                                                                                   bool shortGain, ORVFTabularDataWriter& writer) const
{
    writer.writeColumnValue(securitySymbol, 1);
    writer.writeColumnValue(securityName, 1);
    // Shares go through their own formatter, while the three money columns below use amountText.
    writer.writeColumnValue(
        orvCategorySpendingReportAmountText(item.shares, ORVTaxUSSummaryReportPageReads::sharesFormatter(m_currencyInfo)), 1);
    writer.writeColumnValue(orvTaxUSShortDateText(item.purchaseDate), 1);
    writer.writeColumnValue(orvTaxUSShortDateText(item.saleDate), 1);
    writer.writeColumnValue(amountText(item.proceeds), 1);
    writer.writeColumnValue(amountText(item.costBasis), 1);
    writer.writeColumnValue(amountText(item.netGain), 1);
    writer.writeColumnValue(shortGain ? taxReportText("Short") : taxReportText("Long"), 1);
    writer.writeColumnValue(inTaxAccount ? taxReportText("Taxable") : taxReportText("Non-taxable"), 1);
}

void ORVTaxUSSummaryReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    if (section == taxReportActivitySection) {
        // The method is const, but shortDateRangeString is called on a non-const page; the cast is
        // used for that call alone.
        auto* self = const_cast<ORVTaxUSSummaryReportViewController*>(this);
        writer.writeColumnValue(taxReportText("Category/Account"), 1);
        writer.writeColumnValue(self->shortDateRangeString(), 1);
        writer.writeColumnValue(taxReportText("Taxable Account"), 1);
        // The collection order, not the table's; every descendant, expanded or not.
        for (const auto& [rows, taxable] : {std::pair{m_topLevelTaxableAccounts, true}, std::pair{m_topLevelNonTaxableAccounts, false}})
            for (const auto& row : rows.value_or(RowList())) {
                // The new row is started before each top-level row, which ends the heading line or
                // the row written last.
                writer.writeNewRow(1);
                writeTableDataForAccountSummary(row, nullptr, taxable, writer);
            }
        // Ends the row that is still open: the last category, or the headings when neither side
        // has rows.
        writer.writeNewRow(1);
        return;
    }
    if (section == taxReportCapitalGainsSection) {
        for (const char* header :
             {"Symbol", "Sec. Name", "Shares", "Acquired", "Sold", "Proceeds", "Cost Basis", "Net Gain", "Gain Type", "Taxable Account"})
            writer.writeColumnValue(taxReportText(header), 1);
        writer.writeNewRow(1);
        // Fixes the order of the export: short gains first, taxable before non-taxable, then the
        // long gains likewise. The entries refer to the page's lists instead of copying them,
        // which is enough since they are used only within this call.
        const struct {
            const std::optional<ContainerList>& containers;
            bool taxable;
            bool shortGain;
        } lists[] = {{m_taxableShortGains, true, true},
                     {m_nonTaxableShortGains, false, true},
                     {m_taxableLongGains, true, false},
                     {m_nonTaxableLongGains, false, false}};
        for (const auto& list : lists)
            for (const auto& container : list.containers.value_or(ContainerList()))
                for (const auto& item : list.shortGain ? container->shortCapitalGainSummaryItems : container->longCapitalGainSummaryItems) {
                    // Symbol and name are passed along because they are taken from the security's
                    // container and not from the sale.
                    writeTableDataForCapitalGainsSummaryItem(*item, container->symbol, container->name, list.taxable, list.shortGain,
                                                             writer);
                    // Here the row is ended after each sale, the reverse of the category section,
                    // so no closing call is needed after the loops.
                    writer.writeNewRow(1);
                }
        return;
    }
    if (section == taxReportDividendsSection) {
        for (const char* header : {"Account", "Brokerage", "Amount", "Taxable Account"})
            writer.writeColumnValue(taxReportText(header), 1);
        writer.writeNewRow(1);
        // The four values below follow the four headings above, and the taxable accounts come
        // first. A side without income adds no rows, so the headings can stand alone.
        for (const auto& [summaries, taxable] : {std::pair{m_taxableIncomeSummaries, true}, std::pair{m_nonTaxableIncomeSummaries, false}})
            for (const auto& summary : summaries.value_or(IncomeList())) {
                writer.writeColumnValue(summary->name, 1);
                writer.writeColumnValue(summary->bankName, 1);
                writer.writeColumnValue(amountText(summary->incomeTotal), 1);
                writer.writeColumnValue(taxable ? taxReportText("Taxable") : taxReportText("Non-taxable"), 1);
                writer.writeNewRow(1);
            }
    }
}
