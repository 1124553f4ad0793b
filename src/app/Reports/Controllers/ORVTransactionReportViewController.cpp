/*
 * Runs one report calculation per refresh and shows, totals and exports what it yields. A refresh
 * starts a run object and hands it, as a weak consumer, to an operation; the run gathers sections
 * by account id and passes begin values, totals and finally the sorted sections to the page's take
 * methods in published blocks. The page stores these, announces the changed owner values and
 * reloads the tables, whose source answers by section index from the page's list. Page and source
 * share one reading context, made at the first refresh: before that the table has no line items
 * and an export writes nothing.
 */
#include "Reports/Controllers/ORVTransactionReportViewController.h"

#include "Reports/Presenters/ORVReportHeldObjects.h"
#include "Reports/Presenters/ORVReportPageReads.h"
#include "Reports/Presenters/ORVReportPageWrites.h"
#include "Reports/Presenters/ORVTransactionReportPageReads.h"

#include "SourceList/Public/ORVFeaturePresenterFactories.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"
#include "TransactionEntry/Public/ORVPageLineItemTableEditing.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCoreApplication>

#include <algorithm>

// ---- One run ----

// What one refresh collects: the sections by account id, filled on the calculation thread and
// published to the page (when the run is still its current one) once the operation finished.
struct ORVTransactionReportCollected {
    // Keyed by id rather than name, so two accounts with the same name stay separate sections. The
    // hash has no useful order; sorting waits until the run finishes.
    QHash<QString, ORVTransactionReportAccountContainer> containers;
};

// Turns the operation's callbacks into either collected data or blocks for the page. Callbacks
// must not touch `page` directly, only inside a published block.
class ORVTransactionReportRun : public ORVReportRunCollector<ORVTransactionReportCollected>, public ORVLineItemReportOperationConsumer {
public:
    // Set on the main thread when the run starts; read only in the published blocks, which run
    // there (never copied on the calculation thread).
    QPointer<ORVTransactionReportViewController> page;

    // The arguments are references, so the block captures copies that outlive this call.
    void lineItemReportOperationDidBegin(ORVLineItemReportOperation*, const std::optional<orv::Date>& startDate,
                                         const std::optional<orv::Date>& endDate,
                                         const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo) override
    {
        // The block runs on the main thread while the run is alive and current: `page` is read there.
        publish([this, startDate, endDate, currencyInfo] {
            if (page)
                page->takeBegin(startDate, endDate, currencyInfo);
        });
    }

    // Repeated calls for one account extend its section: ids [a, b] and later [c] under the same
    // account id leave [a, b, c]. The name given in the first call is kept.
    void lineItemReportOperationProcessAccount(ORVLineItemReportOperation*, const QString& accountName, const QString& accountID,
                                               const QList<orv::ManagedObjectID>& lineItemObjectIDs) override
    {
        collect([&](ORVTransactionReportCollected& collected) {
            auto found = collected.containers.find(accountID);
            if (found == collected.containers.end())
                found = collected.containers.insert(accountID, {accountName, accountID, {}});
            // Appending keeps the reported order, which the table source and the export take over
            // unchanged.
            found->lineItemObjectIDs += lineItemObjectIDs;
        });
    }

    void lineItemReportOperationProcessTotals(ORVLineItemReportOperation*, const ORVReportAmount& withdrawals,
                                              const ORVReportAmount& deposits) override
    {
        publish([this, withdrawals, deposits] {
            if (page)
                page->takeTotals(withdrawals, deposits);
        });
    }

    // An operation that ends unfinished publishes no sections, so the page goes on showing those
    // it already has.
    void lineItemReportOperationDidFinishProcessing(ORVLineItemReportOperation*, bool finished) override
    {
        if (!finished)
            return;
        QList<ORVTransactionReportAccountContainer> sections = take().containers.values();
        std::stable_sort(sections.begin(), sections.end(), [](const auto& left, const auto& right) {
            // Names that differ only in case compare as equal, so "Cash" and "cash" are ordered by
            // account id. Ids are unique as hash keys, which makes the section order the same for
            // the same data despite the hash's arbitrary order.
            const int byName = QString::compare(left.accountName, right.accountName, Qt::CaseInsensitive);
            return byName != 0 ? byName < 0 : left.accountID < right.accountID;
        });
        publish([this, sections] {
            if (page)
                page->takeSections(sections);
        });
    }
};

namespace {

QString transactionReportText(const char* text)
{
    return QCoreApplication::translate("ORVTransactionReportViewController", text);
}

} // namespace

// The table source must exist before the tables that are built on it, so the class has to declare
// m_tableSource ahead of m_lineItemTables: members are initialised in declaration order.
ORVTransactionReportViewController::ORVTransactionReportViewController(QObject* parent)
    : ORVReportViewController(parent), m_tableSource(std::make_shared<ORVTransactionReportTableSource>(this)),
      m_lineItemTables(m_tableSource)
{
}

ORVTransactionReportViewController::~ORVTransactionReportViewController()
{
    // Retired in the destructor body, while the members that the run's blocks write to still
    // exist.
    m_currentRun.retire();
}

void ORVTransactionReportViewController::viewDidLoad()
{
    ORVReportViewController::viewDidLoad();
    // Assumes a date range until takeBegin learns from a run whether there is a start date.
    m_reportOnSpecificDateRange = true;
}

// ---- Refresh ----

void ORVTransactionReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // Earlier calculations are cancelled first, even if the new definition then yields no
    // operation.
    cancelAllCalculationOperationsIncludeChildren(false);
    setReportTitle(definition ? ORVReportPresenterFactory::titleForReportDefinition(definition) : QString());
    // Made once and reused by later refreshes; the table source and the export test it for null.
    if (!m_accountingContext)
        m_accountingContext = writeAccess().makeReadingContext();
    const auto run = m_currentRun.start();
    // Must be set before the operation is queued, because the published blocks do nothing while
    // `page` is null.
    run->page = this;
    // The operation gets only a weak pointer, so it does not keep a replaced run alive.
    const auto operation =
        ORVTransactionReportPageReads::makeRun(definition, m_accountingContext, std::weak_ptr<ORVLineItemReportOperationConsumer>(run));
    // With no operation nothing gets published: the title is already the new one, while totals and
    // sections stay as they were.
    if (!operation)
        return;
    // Held before the operation is queued, so the accounts and currencies are in place when its
    // sections arrive.
    m_heldObjects = ORVReportHeldObjects::readAccountsAndCurrencies(m_accountingContext);
    addCalculationOperation(operation, {});
}

void ORVTransactionReportViewController::takeBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                                                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo)
{
    // Only the start date decides: a period with just an end date counts as not specific.
    m_reportOnSpecificDateRange = startDate.has_value();
    m_currencyInfo = currencyInfo;
    setReportPeriod(startDate, endDate);
    // The total texts are announced although no amount changed here, because they are formatted
    // with the currency just stored.
    ownerValuesDidChange({QStringLiteral("reportOnSpecificDateRange"), QStringLiteral("currencyInfo"),
                          QStringLiteral("totalWithdrawalsText"), QStringLiteral("totalDepositsText"), QStringLiteral("totalText")});
}

void ORVTransactionReportViewController::takeTotals(const ORVReportAmount& withdrawals, const ORVReportAmount& deposits)
{
    m_totalWithdrawals = withdrawals;
    m_totalDeposits = deposits;
    // The net is a plain sum, so it relies on withdrawals carrying a negative sign: deposits of
    // 500 and withdrawals of -200 give 300.
    m_total = deposits.adding(withdrawals);
    ownerValuesDidChange({QStringLiteral("totalWithdrawalsText"), QStringLiteral("totalDepositsText"), QStringLiteral("totalText"),
                          QStringLiteral("totalsFootnote")});
}

void ORVTransactionReportViewController::takeSections(const QList<ORVTransactionReportAccountContainer>& containers)
{
    // The page's list and the source's rows are both replaced before the reload, since the table
    // takes its counts from the first and its rows by place from the second, using the same
    // section index. The signal comes last, so listeners find everything updated.
    m_lineItemContainers = containers;
    m_tableSource->takeSections(containers);
    m_lineItemTables.reloadAllSections();
    emit sectionsPublished();
}

// ---- Texts ----

QString ORVTransactionReportViewController::textForAmount(const ORVReportAmount& amount) const
{
    if (!amount.isAvailable())
        return transactionReportText("Unavailable");
    return ORVReportPageReads::amountText(amount.amount, m_currencyInfo);
}

const ORVCLayoutOwnerBindings<ORVTransactionReportViewController>& ORVTransactionReportViewController::ownerBindings()
{
    using Page = ORVTransactionReportViewController;
    // Built once and shared by all pages, which is why each binding receives the page as an
    // argument instead of capturing one.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVReportViewController::ownerBindings(),
        {
            {QStringLiteral("reportOnSpecificDateRange"), [](const Page& page) { return page.m_reportOnSpecificDateRange; }},
            {QStringLiteral("totalWithdrawalsText"), [](const Page& page) { return page.textForAmount(page.m_totalWithdrawals); }},
            {QStringLiteral("totalDepositsText"), [](const Page& page) { return page.textForAmount(page.m_totalDeposits); }},
            {QStringLiteral("totalText"), [](const Page& page) { return page.textForAmount(page.m_total); }},
            // Why a total is unavailable: the currency pairs without a rate.
            {QStringLiteral("totalsFootnote"),
             [](const Page& page) {
                 // The reason is taken from the net, which combines both totals. Without a reason
                 // the value is an invalid QVariant, not an empty string.
                 const QString reason = page.m_total.unavailableReason();
                 return reason.isEmpty() ? QVariant() : QVariant(reason);
             }},
        }};
    return bindings;
}

QVariant ORVTransactionReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Export ----

namespace {
const QString transactionReportExportSection = QStringLiteral("transactions");
} // namespace

QList<qint64> ORVTransactionReportViewController::fileExportControllerSupportedExportTypes(QObject*) const
{
    return {ORVFileExportTypeCommaSeparated, ORVFileExportTypeTabDelimited};
}

QVariantList ORVTransactionReportViewController::fileExportControllerSectionIDsForType(QObject*, qint64) const
{
    return {transactionReportExportSection};
}

QString ORVTransactionReportViewController::fileExportControllerNameForSectionID(QObject*, const QVariant& sectionID) const
{
    // An id other than the one handed out above gets an empty name.
    return sectionID.toString() == transactionReportExportSection ? transactionReportText("Transactions") : QString();
}

void ORVTransactionReportViewController::fileExportControllerWriteSection(QObject*, const QVariant&, qint64,
                                                                          ORVFTabularDataWriter& writer) const
{
    // Before the first refresh there is no context to read line items in, so not even the totals
    // are written.
    if (!m_accountingContext)
        return;
    for (const ORVTransactionReportAccountContainer& container : m_lineItemContainers) {
        writer.writeColumnValue(container.accountName, 1);
        writer.writeNewRow(1);
        ORVReportHeldObjects::writeLineItemsWithIDs(m_accountingContext, container.lineItemObjectIDs, writer);
    }
    // The page's three totals, in the report's currency, under the Amount column: an unavailable
    // one (no exchange rate) is left empty rather than written as a figure it is not.
    ORVReportHeldObjects::writeTotalRows({{transactionReportText("Withdrawals"), m_totalWithdrawals.amount},
                                          {transactionReportText("Deposits"), m_totalDeposits.amount},
                                          {transactionReportText("Net Total"), m_total.amount}},
                                         m_currencyInfo, writer);
}

// ---- Editor ----

ORVReportEditorViewController* ORVTransactionReportViewController::makeReportEditorViewController()
{
    return makeFactoryReportEditorViewController();
}

// ---- Layout configuration ----

void ORVTransactionReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    m_lineItemTables.configure(primitive, environment);
    ORVReportViewController::configurePrimitive(primitive, environment);
}

void ORVTransactionReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    m_lineItemTables.deconfigure(primitive, environment);
    ORVReportViewController::deconfigurePrimitive(primitive, environment);
}

// ---- The table's data source ----

const ORVTransactionReportAccountContainer* ORVTransactionReportTableSource::container(qint64 section) const
{
    // The pointer leads into the page's own list and is valid only until the next sections are
    // published; callers use it at once and do not store it.
    if (!m_report || section < 0 || section >= m_report->m_lineItemContainers.size())
        return nullptr;
    return &m_report->m_lineItemContainers.at(section);
}

qint64 ORVTransactionReportTableSource::numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*)
{
    return m_report ? m_report->m_lineItemContainers.size() : 0;
}

qint64 ORVTransactionReportTableSource::lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section)
{
    const ORVTransactionReportAccountContainer* shown = container(section);
    return shown ? shown->lineItemObjectIDs.size() : 0;
}

std::optional<ORVLineItemTableLineItems>
ORVTransactionReportTableSource::lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*, qint64 section)
{
    const ORVTransactionReportAccountContainer* shown = container(section);
    const auto context = m_report ? m_report->m_accountingContext : nullptr;
    // An empty list is returned here, not an empty optional.
    if (!shown || !context)
        return ORVLineItemTableLineItems();
    // Read together: the faults of one section load in a few reads when the first is used.
    return ORVReportHeldObjects::lineItemsWithIDs(context, shown->lineItemObjectIDs);
}

void ORVTransactionReportTableSource::takeSections(const QList<ORVTransactionReportAccountContainer>& containers)
{
    // One entry per container in the same order, so a section index means the same account in both
    // lists.
    m_sectionRows.clear();
    for (const ORVTransactionReportAccountContainer& shown : containers)
        m_sectionRows.append(ORVReportSectionRows(shown.lineItemObjectIDs));
}

const ORVReportSectionRows* ORVTransactionReportTableSource::sectionRows(qint64 section) const
{
    return section >= 0 && section < m_sectionRows.size() ? &m_sectionRows.at(section) : nullptr;
}

bool ORVTransactionReportTableSource::lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive*, qint64 section)
{
    // Tests the same conditions as the read by place below, so a section that is announced as
    // readable by place does not fail there for lack of a context or rows.
    return m_report && m_report->m_accountingContext && sectionRows(section);
}

std::shared_ptr<ORVCAccountingLineItem>
ORVTransactionReportTableSource::lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive*, qint64 section, qint64 place)
{
    const auto context = m_report ? m_report->m_accountingContext : nullptr;
    // The range check has to come before the indexing, as QList does not recover from an invalid
    // index.
    if (!context || !sectionRows(section))
        return nullptr;
    return m_sectionRows[section].lineItemAtPlace(*context, place);
}

std::optional<qint64>
ORVTransactionReportTableSource::lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive*, qint64 section,
                                                                               const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const ORVReportSectionRows* rows = sectionRows(section);
    const std::optional<qsizetype> place = rows ? rows->placeOf(lineItem) : std::nullopt;
    // Tests whether a place was found, not its value: place 0, the first row, is a valid answer.
    return place ? std::optional<qint64>(*place) : std::nullopt;
}

std::shared_ptr<ORVCAccountingContext> ORVTransactionReportTableSource::readingContext() const
{
    return m_report ? m_report->m_accountingContext : nullptr;
}

QVariant ORVTransactionReportTableSource::lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*,
                                                                                                  qint64 section)
{
    const ORVTransactionReportAccountContainer* shown = container(section);
    // Upper case is for the header only; sorting and export use the name as stored.
    return shown ? QVariant(shown->accountName.toUpper()) : QVariant();
}

// The callbacks build a new ORVReportPageWrites for each context and each commit, so they use the
// document and environment the page has at that moment.
ORVTransactionReportTableSource::ORVTransactionReportTableSource(ORVTransactionReportViewController* report)
    : m_report(report),
      m_editing(std::make_unique<ORVPageLineItemTableEditing>(
          report, [report] { return ORVReportPageWrites(report->document(), report->calculationEnvironment()).makeWritingContext(); },
          [report](const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) {
              return ORVReportPageWrites(report->document(), report->calculationEnvironment()).commit(context, actionName);
          },
          [report](const orv::Error& error) { report->presentError(error); })) // the reason, in words, on the report's window
{
}

ORVTransactionReportTableSource::~ORVTransactionReportTableSource() = default;

ORVLineItemTableEditing* ORVTransactionReportTableSource::editing() const
{
    // Withheld once the page is gone, because the editing callbacks use the plain page pointer
    // captured in the constructor.
    return m_report ? m_editing.get() : nullptr;
}
