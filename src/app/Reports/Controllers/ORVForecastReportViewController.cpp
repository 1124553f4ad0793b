/*
 * Turns a balance forecast into a chart, a table of entries by account and an account summary. A
 * refresh makes a run current and queues an operation, whose callbacks gather accounts and days in
 * the run. When the operation has finished, the run hands the page one published value on the main
 * thread. The page stores that value first, because the label dates, the row objects, the total
 * texts, the chart and the export all read from it. One data source object serves the charts and
 * the tables, on screen and in print, and must have rebuilt its rows before a table reloads.
 */
#include "Reports/Controllers/ORVForecastReportViewController.h"

#include "Reports/ORVReportsActions.h"

#include "Reports/Presenters/ORVForecastReportPageReads.h"
#include "Reports/Presenters/ORVReportPageReads.h"
#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "MacOSSupport/Controls/ORVMLayoutButtonPrimitives.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/KeyValueCoding.h"

#include <QCoreApplication>

namespace {

// The translation context is spelled out because row classes and free functions use these texts
// too, and they have no tr() of the page.
QString forecastPageText(const char* text)
{
    return QCoreApplication::translate("ORVForecastReportViewController", text);
}

// These must match the identifiers in the layout: the chart's is looked up in the loaded primitive
// table, the tables' are compared with identifier(). With a chart identifier that does not match,
// no chart is made.
const QString forecastChartIdentifier = QStringLiteral("forecast-chart");
const QString forecastTransactionsTableIdentifier = QStringLiteral("transactions-table");
const QString forecastAccountsTableIdentifier = QStringLiteral("account-summary-table");

// One entry row of the entry table, as the row's layout binds it.
class ForecastEntryRow : public orv::KeyValueCoding {
public:
    // In the initializers the argument inside std::move is the parameter, which hides the member
    // of the same name. The parameters are moved from, so a body added here must read the members.
    ForecastEntryRow(ORVForecastOperationTransactionSummary entry, QString accountID, std::shared_ptr<ORVCAccountingCurrencyInfo> currency)
        : entry(std::move(entry)), accountID(std::move(accountID)), m_currency(std::move(currency))
    {
    }
    QString className() const override { return QStringLiteral("ORVForecastReportEntryRow"); }
    // Texts are formatted at each ask, in the currency the row was made with. An unknown key gives
    // an invalid variant.
    QVariant valueForKey(const QString& key) const override
    {
        if (key == QLatin1String("dateText"))
            return ORVForecastReportValues::shortDateText(entry.date);
        if (key == QLatin1String("title"))
            return entry.title;
        if (key == QLatin1String("amountText"))
            return ORVForecastReportValues::amountText(entry.amount, m_currency);
        if (key == QLatin1String("runningBalanceText"))
            return ORVForecastReportValues::amountText(entry.runningBalance, m_currency);
        if (key == QLatin1String("isPosted"))
            return entry.isPosted();
        // The exact opposite of isPosted, so a layout can bind either state without negating it.
        if (key == QLatin1String("isForecast"))
            return !entry.isPosted();
        return {};
    }

    // Public because the page's action takes the entry back from the row behind the pressed
    // button.
    const ORVForecastOperationTransactionSummary entry;
    const QString accountID;

private:
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
};

// One row of the account summary.
class ForecastAccountRow : public orv::KeyValueCoding {
public:
    // The account is copied, so a row that a table still holds stays readable after the page
    // replaces its published value.
    ForecastAccountRow(const ORVForecastReportAccountSummary& account, std::shared_ptr<ORVCAccountingCurrencyInfo> currency)
        : accountID(account.accountID), m_account(account), m_currency(std::move(currency))
    {
    }
    QString className() const override { return QStringLiteral("ORVForecastReportAccountRow"); }
    QVariant valueForKey(const QString& key) const override
    {
        // Availability belongs to the whole account: if it is unavailable, all four balance
        // columns say so, even where an amount is present. The account name is still shown.
        const auto text = [this](const std::optional<orv::Decimal>& amount) -> QVariant {
            if (!m_account.isAvailable())
                return forecastPageText("Unavailable");
            return ORVForecastReportValues::amountText(amount, m_currency);
        };
        if (key == QLatin1String("accountName"))
            return m_account.accountName;
        if (key == QLatin1String("openingBalanceText"))
            return text(m_account.openingBalance);
        if (key == QLatin1String("lowBalanceText"))
            return text(m_account.lowBalance);
        if (key == QLatin1String("highBalanceText"))
            return text(m_account.highBalance);
        if (key == QLatin1String("closingBalanceText"))
            return text(m_account.closingBalance);
        return {};
    }

    const QString accountID;

private:
    ORVForecastReportAccountSummary m_account;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currency;
};

// The sender is the widget, while the row object hangs on the button primitive behind it. A null
// sender, a widget of another type or one without its button gives an empty variant.
QVariant forecastPageSenderObject(QObject* sender)
{
    auto* button = dynamic_cast<ORVMLayoutButtonWidget*>(sender);
    return button && button->button ? button->button->representedObject() : QVariant();
}

} // namespace

// ---- The chart's and tables' data source ----

class ORVForecastReportSources : public ORVForecastBalanceChartViewDataSource,
                                 public ORVCLayoutTablePrimitiveDataSource,
                                 public ORVCLayoutTablePrimitiveDelegate {
public:
    // The page shares ownership of this object, so another holder can keep it longer than the page
    // lives. The back reference is therefore a QPointer, and the chart methods answer with no days
    // and empty labels once the page is gone.
    explicit ORVForecastReportSources(ORVForecastReportViewController* page) : m_page(page) {}

    // Rows made once per publication, so the layout keeps the same objects between asks.
    void rebuildRows(const ORVForecastReportPublished& published, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency)
    {
        // Both lists follow the order of accountSummaries, so section n, summary row n and account
        // n belong together. An account without entries still gets its empty section: accounts
        // with 3, 0 and 2 entries give sections of 3, 0 and 2 rows, and three summary rows.
        // Skipping the empty one would put the next headers over the wrong rows.
        m_entryRows.clear();
        m_accountRows.clear();
        for (const auto& account : published.accountSummaries) {
            QList<std::shared_ptr<ForecastEntryRow>> rows;
            for (const auto& entry : account.allTransactionSummaries)
                rows.append(std::make_shared<ForecastEntryRow>(entry, account.accountID, currency));
            m_entryRows.append(rows);
            m_accountRows.append(std::make_shared<ForecastAccountRow>(account, currency));
        }
    }

    // ---- Chart ----
    qint64 seriesCountForForecastBalanceChartView(ORVForecastBalanceChartView*) override { return 1; }
    qint64 dataPointCountForSeries(ORVForecastBalanceChartView*, qint64) override { return days().size(); }
    // The x value is the day's index, not its date, so the reported days stand at equal distances.
    // The loop stops at the smaller of count and the days held: a count of 5 with 3 days gives
    // points at 0, 1 and 2. A day without a running balance is drawn at zero.
    QList<QPointF> dataForSeries(ORVForecastBalanceChartView*, qint64, qint64 count) override
    {
        QList<QPointF> points;
        const auto& shown = days();
        for (qint64 i = 0; i < count && i < shown.size(); ++i) {
            // Drawn at single precision, as the chart's points are.
            const float balance = static_cast<float>(shown.at(i).runningBalance.value_or(orv::Decimal()).toDouble());
            points.append(QPointF(double(i), double(balance)));
        }
        return points;
    }
    QString labelDetailsForSeries(ORVForecastBalanceChartView*, qint64, qint64 dataPoint) override
    {
        return m_page ? ORVForecastReportValues::hoverText(m_page->compositeForecastSummary(), dataPoint, m_page->currency()) : QString();
    }
    qint64 numberOfXAxisLabels(ORVForecastBalanceChartView*) override { return m_page ? m_page->graphXAxisLabels().size() : 0; }
    QString xAxisLabelForLocation(ORVForecastBalanceChartView*, qint64 location, double* positionFraction) override
    {
        // The start is the same chartStartDate() from which takePublished works out the label
        // dates, so positions and dates refer to one span. If the start, the end or the location
        // is missing or out of range, the text is empty and positionFraction is left unwritten.
        const std::optional<orv::Date> start = m_page ? m_page->chartStartDate() : std::nullopt;
        if (!start || location < 0 || location >= m_page->graphXAxisLabels().size() || !m_page->endDate())
            return QString();
        return ORVForecastReportValues::xAxisLabel(m_page->labelCalendar(), *start, *m_page->endDate(),
                                                   m_page->graphXAxisLabels().at(location), positionFraction);
    }

    // ---- Tables: the entries by account, or the account summary ----
    std::optional<qint64> numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive* table) override
    {
        // The entry table has one section per account, the summary a single one.
        return isAccountsTable(table) ? 1 : m_entryRows.size();
    }
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive* table, qint64 section) override
    {
        if (isAccountsTable(table))
            return section == 0 ? m_accountRows.size() : 0;
        return section >= 0 && section < m_entryRows.size() ? m_entryRows.at(section).size() : 0;
    }
    // A path beyond the current rows, such as one remembered from a publication with more
    // accounts, gets an empty variant instead of reading outside the lists. For the account
    // summary the section is not looked at, as it has just one.
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path) override
    {
        const auto section = qint64(path.section);
        const auto row = qint64(path.row);
        if (isAccountsTable(table))
            return row >= 0 && row < m_accountRows.size() ? orv::variantFromObject(m_accountRows.at(row)) : QVariant();
        if (section < 0 || section >= m_entryRows.size() || row < 0 || row >= m_entryRows.at(section).size())
            return {};
        return orv::variantFromObject(m_entryRows.at(section).at(row));
    }
    // The name comes from the page's published accounts, not from the row objects, and relies on
    // both having the same order. The account summary has no header.
    QVariant tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive* table, quint64 section) override
    {
        if (isAccountsTable(table) || !m_page || section >= quint64(m_page->accountSummaries().size()))
            return {};
        return m_page->accountSummaries().at(qsizetype(section)).accountNameForHeader;
    }
    QVariant tablePrimitiveRepresentedObjectForSectionFooter(ORVCLayoutTablePrimitive* table, quint64 section) override
    {
        // The footer gets the same account name as the header, so a layout can name the account
        // beside its closing line.
        return tablePrimitiveRepresentedObjectForSectionHeader(table, section);
    }
    // Selection changes are refused while tracking is allowed. The drill-downs do not depend on a
    // selection: the page's actions read the row from the pressed button.
    std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override { return false; }
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive*,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        return true;
    }

private:
    // Returns a reference to avoid copying the days at each ask, which is why the empty case needs
    // a static list: a temporary would be gone on return. The reference points into the page's
    // published value, so do not keep it past the next publication.
    const QList<ORVForecastReportBalanceSummary>& days() const
    {
        static const QList<ORVForecastReportBalanceSummary> none;
        return m_page ? m_page->compositeForecastSummary().balanceSummaries : none;
    }
    // Whatever is not the account summary, a null table included, is treated as the entry table.
    static bool isAccountsTable(ORVCLayoutTablePrimitive* table) { return table && table->identifier() == forecastAccountsTableIdentifier; }

    QPointer<ORVForecastReportViewController> m_page;
    QList<QList<std::shared_ptr<ForecastEntryRow>>> m_entryRows;
    QList<std::shared_ptr<ForecastAccountRow>> m_accountRows;
};

// ---- One run ----

// What one refresh collects on the calculation thread: the accounts in the order the operation
// announced them, with their days.
struct ORVForecastReportCollected {
    // QHash iterates in no defined order, so this list carries the order of the accounts. Each ID
    // is added together with its hash entry and stands here once.
    QStringList order;
    QHash<QString, ORVForecastReportAccountSummary> accounts;
};

// The callbacks change the gathered state through collect() alone and touch the page only inside
// publish() blocks, since the page belongs to the main thread. An account has to be announced
// before its days or missing rates arrive; those for an unknown ID are dropped.
class ORVForecastReportRun : public ORVReportRunCollector<ORVForecastReportCollected>, public ORVForecastReportOperationConsumer {
public:
    // Set on the main thread when the run starts; read only in published blocks.
    QPointer<ORVForecastReportViewController> page;

    void forecastReportOperationBeginProcessing(ORVForecastReportOperation*, orv::Date startDate, orv::Date endDate) override
    {
        // The dates are captured by value because the block runs later. The page may have been
        // destroyed by then, hence the check inside the block and not before it.
        publish([this, startDate, endDate] {
            if (page)
                page->takeBegin(startDate, endDate);
        });
    }
    void forecastReportOperationBeginProcessingAccount(ORVForecastReportOperation*, const QString& name, const QString& accountID,
                                                       const std::optional<orv::Decimal>& openingBalance) override
    {
        collect([&](ORVForecastReportCollected& collected) {
            // A repeated announcement is ignored. Replacing the entry would lose the days already
            // gathered and list the account twice.
            if (collected.accounts.contains(accountID))
                return;
            ORVForecastReportAccountSummary account;
            account.accountName = name;
            account.accountNameForHeader = name;
            account.accountID = accountID;
            account.openingBalance = openingBalance;
            collected.order.append(accountID);
            collected.accounts.insert(accountID, account);
        });
    }
    void forecastReportOperationProcessBalanceChange(ORVForecastReportOperation*, const std::optional<orv::Decimal>& change,
                                                     orv::Date startDate, orv::Date endDate,
                                                     const QList<ORVForecastOperationTransactionSummary>& entries,
                                                     const QString& accountID) override
    {
        collect([&](ORVForecastReportCollected& collected) {
            const auto found = collected.accounts.find(accountID);
            if (found == collected.accounts.end())
                return;
            // Days are kept in the order of the calls and are not sorted, so the operation has to
            // report them by date.
            found->balanceSummaries.append({startDate, endDate, forecastRunSum(change), std::nullopt, entries});
        });
    }
    void forecastReportOperationMissingExchangeRates(ORVForecastReportOperation*, const QString& accountID,
                                                     const QStringList& pairs) override
    {
        collect([&](ORVForecastReportCollected& collected) {
            const auto found = collected.accounts.find(accountID);
            if (found == collected.accounts.end())
                return;
            // The same pair can be reported for several days. Pairs A, then A and B, leave A and
            // B.
            found->missingCurrencyPairs += pairs;
            found->missingCurrencyPairs.removeDuplicates();
        });
    }
    void forecastReportOperationDidFinishProcessing(ORVForecastReportOperation*, bool finished) override
    {
        // A cancelled run publishes nothing: the page keeps what it shows.
        if (!finished)
            return;
        // The gathered state is taken once, put into announcement order and turned into the
        // published value before the block is handed over. The main thread then only has to store
        // and show it, and the block carries its own copy.
        ORVForecastReportCollected collected = take();
        QList<ORVForecastReportAccountSummary> accounts;
        for (const QString& accountID : collected.order)
            accounts.append(collected.accounts.value(accountID));
        const ORVForecastReportPublished published = ORVForecastReportValues::publish(accounts);
        publish([this, published] {
            if (page)
                page->takePublished(published);
        });
    }

private:
    // A change of none counts as zero.
    static orv::Decimal forecastRunSum(const std::optional<orv::Decimal>& change) { return change.value_or(orv::Decimal()); }
};

// ---- The page ----

ORVForecastReportViewController::ORVForecastReportViewController(QObject* parent)
    : ORVReportViewController(parent), m_sources(std::make_shared<ORVForecastReportSources>(this))
{
    // The cast ignores a button whose object is not an entry row. The local shared pointer keeps
    // the row, and so the entry passed by reference, alive during the call even if a publication
    // replaces the rows meanwhile.
    addAction(ORVReportsActions::showLineItemDetails, [this](QObject* sender) {
        if (const auto row = std::dynamic_pointer_cast<ForecastEntryRow>(orv::objectFromVariant(forecastPageSenderObject(sender))))
            showLineItemDetails(row->entry);
    });
    addAction(ORVReportsActions::showAccountDetails, [this](QObject* sender) {
        if (const auto row = std::dynamic_pointer_cast<ForecastAccountRow>(orv::objectFromVariant(forecastPageSenderObject(sender))))
            showAccountDetails(row->accountID);
    });
}

ORVForecastReportViewController::~ORVForecastReportViewController()
{
    // The run is retired before anything else goes away. The stored tables are shared with the
    // layout and can outlive the page, so they must let go of its data source and delegate.
    m_currentRun.retire();
    for (const auto& table : {m_transactionsTable, m_accountsTable})
        if (table) {
            table->setDataSource(nullptr);
            table->setDelegate(nullptr);
        }
}

std::shared_ptr<ORVForecastBalanceChartViewDataSource> ORVForecastReportViewController::chartDataSource() const
{
    return m_sources;
}

// Label dates and label texts both use this calendar. If they used different ones, a label could
// name another day than the one it stands at.
orv::Calendar ORVForecastReportViewController::labelCalendar()
{
    return m_reportCalendar ? *m_reportCalendar : calendar();
}

// ---- Refresh ----

void ORVForecastReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // The previous calculation is cancelled before a new run replaces it. The order below matters
    // too: the run needs its page before the operation is queued, because callbacks can begin on
    // the calculation thread as soon as it is.
    cancelAllCalculationOperationsIncludeChildren(false);
    const auto run = m_currentRun.start();
    run->page = this;
    setReportTitle(ORVReportPageReads::reportName(definition));
    // The operation gets a weak pointer and so does not own the run. Once this method has
    // returned, it is m_currentRun that has to keep the run alive.
    const auto started = ORVForecastReportPageReads::makeRun(definition, mainQueueAccountingContext(), m_reportCalendar,
                                                             std::weak_ptr<ORVForecastReportOperationConsumer>(run));
    // Without an operation the page keeps its last rows, chart and currency, although the title is
    // already the new one.
    if (!started)
        return;
    // Set before queuing, because takePublished passes this currency to the row objects.
    m_currency = started->currency;
    addCalculationOperation(started->operation, {});
}

// Gives the labels a first set of dates for the whole period while the days are not yet known.
// takePublished works them out again from the first reported day.
void ORVForecastReportViewController::takeBegin(const orv::Date& startDate, const orv::Date& endDate)
{
    setReportPeriod(startDate, endDate);
    m_graphXAxisLabels = ORVForecastReportValues::xAxisLabelDates(labelCalendar(), startDate, endDate);
}

// Falls back to the start of the report period while no days have been published.
std::optional<orv::Date> ORVForecastReportViewController::chartStartDate() const
{
    const auto& days = m_published.compositeForecastSummary.balanceSummaries;
    return days.isEmpty() ? startDate() : std::optional<orv::Date>(days.first().startDate);
}

void ORVForecastReportViewController::takePublished(const ORVForecastReportPublished& published)
{
    // Must come first, because chartStartDate() on the next lines reads the new days. If the
    // period begins on March 1 and the first reported day is March 5, the labels run from March 5.
    m_published = published;
    // The chart draws the reported days across its width: the labels run from the first of them.
    if (const auto start = chartStartDate(); start && endDate())
        m_graphXAxisLabels = ORVForecastReportValues::xAxisLabelDates(labelCalendar(), *start, *endDate());
    // Has to precede reloadData() below, which makes the tables ask for row objects; in the other
    // order they would show the rows of the previous publication.
    m_sources->rebuildRows(m_published, m_currency);
    // These are the keys in ownerBindings() whose values come from m_published. A binding added
    // there for another published value must be named here as well, or the layout keeps showing
    // its old value.
    ownerValuesDidChange({QStringLiteral("showTotalRow"), QStringLiteral("totalLowBalanceText"), QStringLiteral("totalHighBalanceText"),
                          QStringLiteral("totalOpeningBalanceText"), QStringLiteral("totalClosingBalanceText"),
                          QStringLiteral("totalsFootnote")});
    if (m_forecastChartView)
        m_forecastChartView->update();
    for (const auto& table : {m_accountsTable, m_transactionsTable})
        if (table) {
            table->reloadData();
        }
    // Emitted last, so a listener finds the rows, labels and totals already up to date.
    emit forecastPublished();
}

// ---- Texts ----

QString ORVForecastReportViewController::textForTotal(const ORVReportAmount& amount) const
{
    if (!amount.isAvailable())
        return forecastPageText("Unavailable");
    return ORVForecastReportValues::amountText(amount.amount, m_currency);
}

const ORVCLayoutOwnerBindings<ORVForecastReportViewController>& ORVForecastReportViewController::ownerBindings()
{
    using Page = ORVForecastReportViewController;
    // Built once and shared by all pages of this class, so the functions take the page as an
    // argument and must not capture one. They read it at each ask, which keeps the values current.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVReportViewController::ownerBindings(),
        {
            {QStringLiteral("showTotalRow"), [](const Page& page) { return page.m_published.showTotalRow; }},
            {QStringLiteral("totalLowBalanceText"), [](const Page& page) { return page.textForTotal(page.m_published.totalLowBalance); }},
            {QStringLiteral("totalHighBalanceText"), [](const Page& page) { return page.textForTotal(page.m_published.totalHighBalance); }},
            {QStringLiteral("totalOpeningBalanceText"),
             [](const Page& page) { return page.textForTotal(page.m_published.totalOpeningBalance); }},
            {QStringLiteral("totalClosingBalanceText"),
             [](const Page& page) { return page.textForTotal(page.m_published.totalClosingBalance); }},
            {QStringLiteral("totalsFootnote"),
             [](const Page& page) {
                 // The footnote gives the reason of the closing total alone. An empty reason
                 // becomes an invalid variant, not an empty string, so the layout can tell that
                 // there is no footnote.
                 const QString reason = page.m_published.totalClosingBalance.unavailableReason();
                 return reason.isEmpty() ? QVariant() : QVariant(reason);
             }},
            // This report has no comparison period.
            {QStringLiteral("shortComparisonDateRangeString"), [](const Page&) { return QVariant(); }},
            {QStringLiteral("calculateComparisonAmounts"), [](const Page&) { return false; }},
        }};
    return bindings;
}

QVariant ORVForecastReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Drill-downs ----

void ORVForecastReportViewController::navigateForwardToItem(const ORVDisplayableItem& item)
{
    // The signal goes out first, so listeners hear of the navigation whatever the chain does with
    // the request.
    emit navigationRequested(item);
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}

void ORVForecastReportViewController::showLineItemDetails(const ORVForecastOperationTransactionSummary& entry)
{
    // The entry arrives without its account, so the account is found by comparing five fields with
    // the published entries. Equal entries in two accounts resolve to the first. An entry from a
    // row older than the current publication may match nothing, and then nothing opens.
    const auto holds = [&entry](const ORVForecastReportAccountSummary& account) {
        for (const auto& shown : account.allTransactionSummaries)
            if (shown.date == entry.date && shown.title == entry.title && shown.amount == entry.amount
                && shown.lineItemID == entry.lineItemID && shown.scheduleID == entry.scheduleID)
                return true;
        return false;
    };
    // Points into m_published, so it must not be kept beyond this call: the next publication
    // replaces the list.
    const ORVForecastReportAccountSummary* owner = nullptr;
    for (const auto& account : m_published.accountSummaries)
        if (holds(account)) {
            owner = &account;
            break;
        }
    if (!owner)
        return;
    // A posted entry has a line item, so the register opens with it selected. A forecast entry has
    // nothing in the register yet, and the alert explains that instead.
    if (entry.isPosted()) {
        const auto context = mainQueueAccountingContext();
        if (!context)
            return;
        navigateForwardToItem(ORVReportPageReads::registerItemForAccount(context, owner->accountID, QStringList{entry.lineItemID}));
        return;
    }
    ORVMAlert alert = ORVMAlert::make(forecastPageText("Forecasted Transaction"));
    alert.style = ORVMAlert::Style::Warning;
    alert.informativeText =
        forecastPageText("This transaction was created from a scheduled transaction and has not yet been posted to your account.");
    // The alert is answered later, when the page may already be closed, so the callback holds a
    // QPointer and checks it.
    QPointer<ORVForecastReportViewController> page(this);
    ORVMSheetPresenter::shared().presentAlert(presentationWindow(), alert, [page](int) {
        if (page)
            page->clearEntrySelection();
    });
}

void ORVForecastReportViewController::clearEntrySelection()
{
    if (m_transactionsTable)
        m_transactionsTable->setSelectedRowIndexes({});
}

void ORVForecastReportViewController::showAccountDetails(const QString& accountID)
{
    const auto details = ORVForecastReportPageReads::accountDetails(reportDefinition(), accountID);
    if (!details)
        return;
    // Opening the narrowed report needs no accounting context, so this case is settled before one
    // is asked for. The register does need one, and without it nothing opens.
    if (!details->opensRegister) {
        navigateForwardToItem(ORVReportPresenterFactory::makeDisplayableItemForReportConfiguration(details->narrowed));
        return;
    }
    if (const auto context = mainQueueAccountingContext())
        navigateForwardToItem(ORVReportPageReads::registerItemForAccount(context, accountID));
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVForecastReportViewController::fileExportSections() const
{
    // The IDs listed here are the ones that come back to writeFileExportSection, so both must use
    // the same set.
    QList<Section> sections;
    for (const QString& id : ORVForecastReportValues::sectionIDs())
        sections.append({id, ORVForecastReportValues::nameForSectionID(id)});
    return sections;
}

void ORVForecastReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // Writes the last published value, so an export made during a refresh has the figures still on
    // screen, not partly gathered ones.
    ORVForecastReportValues::writeSection(section, m_published, m_currency, writer);
}

// ---- Editor ----

ORVReportEditorViewController* ORVForecastReportViewController::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

// ---- Layout ----

namespace {

// Gives null if there is no table, no entry for the chart or an object of another type; the
// callers then go on without a chart. The raw pointer is meant for use during the load call only.
ORVMLayoutPlaceholderPrimitive* forecastPagePlaceholder(const std::optional<ORVLayoutViewController::PrimitiveTable>& primitives)
{
    if (!primitives)
        return nullptr;
    return dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(orv::objectFromVariant(primitives->value(forecastChartIdentifier)).get());
}

} // namespace

void ORVForecastReportViewController::primitivesDidLoad(const std::optional<PrimitiveTable>& primitives)
{
    if (auto* placeholder = forecastPagePlaceholder(primitives)) {
        auto* chart = new ORVForecastBalanceChartView;
        chart->setDataSource(m_sources);
        placeholder->setView(chart);
        // Remembered for the repaint in takePublished and for the selection that a printed copy
        // takes over.
        m_forecastChartView = chart;
    }
    ORVReportViewController::primitivesDidLoad(primitives);
}

void ORVForecastReportViewController::primitivesDidLoadForPrint(const std::optional<PrimitiveTable>& primitives)
{
    // The printed copy draws a chart of its own, with the screen's selection.
    if (auto* placeholder = forecastPagePlaceholder(primitives)) {
        // Kept in a local variable only. Storing it in m_forecastChartView would send later
        // repaints to the printed chart instead of the one on screen.
        auto* chart = new ORVForecastBalanceChartView;
        chart->setDataSource(m_sources);
        if (m_forecastChartView)
            chart->setSelectedIndex(m_forecastChartView->selectedIndex());
        placeholder->setView(chart);
    }
    ORVReportViewController::primitivesDidLoadForPrint(primitives);
}

void ORVForecastReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        // The layout owns the table, so the page shares that ownership instead of making its own
        // from the raw pointer. This requires that a shared pointer already holds the table, in
        // either environment, since the line runs before the environment is checked.
        const auto shared = std::dynamic_pointer_cast<ORVCLayoutTablePrimitive>(table->shared_from_this());
        const bool accounts = table->identifier() == forecastAccountsTableIdentifier;
        // A reference, so the assignment below reaches the member. Tables with a foreign
        // identifier also end up at m_transactionsTable here, which is why the identifier is
        // checked again before anything is stored.
        auto& stored = accounts ? m_accountsTable : m_transactionsTable;
        // In environment 1 a table gets its source and delegate but is not remembered, so it is
        // not reloaded by takePublished. Otherwise the first matching table is stored, and later
        // ones are left alone until that one is deconfigured.
        if (environment == 1) {
            table->setDataSource(m_sources);
            table->setDelegate(m_sources);
        } else if (!stored && shared && (accounts || table->identifier() == forecastTransactionsTableIdentifier)) {
            stored = shared;
            stored->setDataSource(m_sources);
            stored->setDelegate(m_sources);
        }
    }
    ORVReportViewController::configurePrimitive(primitive, environment);
}

void ORVForecastReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        if (environment == 1) {
            // Tables of environment 1 were not stored, so their data source tells whether this
            // page configured them. One that has another source by now keeps it.
            if (table->dataSource() == m_sources) {
                table->setDataSource(nullptr);
                table->setDelegate(nullptr);
            }
        } else {
            // Pointers to the members are used so that reset() empties the member itself. That
            // frees the place for configurePrimitive to store the table of the next layout. A
            // table the page never stored matches neither and is left untouched.
            for (auto* stored : {&m_transactionsTable, &m_accountsTable})
                if (stored->get() == table) {
                    table->setDelegate(nullptr);
                    table->setDataSource(nullptr);
                    stored->reset();
                }
        }
    }
    ORVReportViewController::deconfigurePrimitive(primitive, environment);
}
