/*
 * Shows a report's categories as sections of line item rows in an expense and an income table,
 * with totals, sorting, drill-downs and a two-section export. A refresh cancels the running
 * calculations, starts a run and queues an operation that feeds it; the run's callbacks hand the
 * currency and then the results to the page. The results are formatted and sorted in place inside
 * the shared section objects, so tables, owner values and export all read the same rows in the
 * same order. One data source object serves the tables and reads the page's current results on
 * each call, so a change appears once the tables reload.
 */
#include "SpendingReports/Controllers/ORVCategoryTransactionReportViewController.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/ORVSpendingReportsActions.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"

#include "SourceList/Public/ORVDisplayableItemRequests.h"
#include "SourceList/Public/ORVFeaturePresenterFactories.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"
#include "Foundation/Formatters/ORVFDateIntervalFormatter.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

#include <QCoreApplication>

namespace {

// Qt returns the source text itself when no translation is loaded for it, so the literals passed
// here are also the texts shown in that case.
QString categoryTransactionPageText(const char* text)
{
    return QCoreApplication::translate("ORVCategoryTransactionReportViewController", text);
}

// These ids name the export sections and are compared again when a section is written, so they
// stay untranslated; the visible titles are given in fileExportSections.
const QString categoryTransactionIncomeSection = QStringLiteral("incomeData");
const QString categoryTransactionExpenseSection = QStringLiteral("expenseData");
// The cells before a section total's amount.
constexpr qint64 categoryTransactionTotalLabelSpan = 7;

} // namespace

// ---- The tables' data source and delegate ----

// Both tables, on screen and on paper: the expense table shows the expense sections, any other
// table the income sections; a section's header and footer show the section, its rows the line
// item rows. Rows are not selectable; their controls are tracked.
class ORVCategoryTransactionReportTables : public ORVCLayoutTablePrimitiveDataSource, public ORVCLayoutTablePrimitiveDelegate {
public:
    explicit ORVCategoryTransactionReportTables(ORVCategoryTransactionReportViewController* page) : m_page(page) {}

    std::optional<qint64> numberOfSectionsInTablePrimitive(ORVCLayoutTablePrimitive* table) override { return sections(table).size(); }
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive* table, qint64 section) override
    {
        // A section index outside the list counts as a section with no rows.
        const auto found = sectionAt(table, section);
        return found ? found->lineItemSummaries.size() : 0;
    }
    QVariant tablePrimitiveRepresentedObjectForSectionHeader(ORVCLayoutTablePrimitive* table, quint64 section) override
    {
        // The cast makes an index too large for qint64 negative, and sectionAt turns that down
        // like any other index out of range.
        return orv::variantFromObject(sectionAt(table, qint64(section)));
    }
    QVariant tablePrimitiveRepresentedObjectForSectionFooter(ORVCLayoutTablePrimitive* table, quint64 section) override
    {
        return orv::variantFromObject(sectionAt(table, qint64(section)));
    }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive* table, const ORVCLayoutRowIndexPath& path) override
    {
        const auto found = sectionAt(table, qint64(path.section));
        const auto row = qint64(path.row);
        // The valid rows are 0 to size - 1: with three line items, row 2 is found and row 3 gives
        // an empty value. The signed copy of the row keeps this comparison free of mixed
        // signedness.
        if (!found || row < 0 || row >= found->lineItemSummaries.size())
            return {};
        return orv::variantFromObject(found->lineItemSummaries.at(row));
    }
    std::optional<bool> selectionShouldChangeInTablePrimitive(ORVCLayoutTablePrimitive*) override { return false; }
    std::optional<bool> tablePrimitiveShouldTrackPrimitive(ORVCLayoutTablePrimitive*, ORVCLayoutPrimitive*,
                                                           const ORVCLayoutRowIndexPath&) override
    {
        return true;
    }
    // A category without line items in the period is still a section (its header and zero total).
    std::optional<bool> tablePrimitiveShouldShowEmptySection(ORVCLayoutTablePrimitive*, qint64) override { return true; }

    const ORVCategoryTransactionReportViewController::SectionList& sections(ORVCLayoutTablePrimitive* table) const
    {
        // The method returns a reference, so the empty list has to outlive the call; a local list
        // would leave the caller with a dangling reference.
        static const ORVCategoryTransactionReportViewController::SectionList none;
        if (!m_page)
            return none;
        // The choice rests on the identifier and not on the stored tables, so a table the page
        // never stored still gets the right side. A null table falls to the income side.
        const bool expense = table && table->identifier() == ORVCategoryTransactionReportViewController::expenseTableIdentifier;
        return expense ? m_page->expenseAccounts() : m_page->incomeAccounts();
    }

private:
    ORVCategoryTransactionReportViewController::SectionRef sectionAt(ORVCLayoutTablePrimitive* table, qint64 index) const
    {
        const auto& shown = sections(table);
        // With two sections, indexes 0 and 1 are found, while -1 and 2 give null; the callers test
        // for null before reading line items.
        return index >= 0 && index < shown.size() ? shown.at(index) : nullptr;
    }

    // Tables are given this object as a shared pointer, so it can outlive the page. The pointer
    // then reads as null and sections answers with the empty list.
    QPointer<ORVCategoryTransactionReportViewController> m_page;
};

// ---- The page ----

ORVCategoryTransactionReportViewController::ORVCategoryTransactionReportViewController(QObject* parent)
    : ORVSpendingReportPage(parent), m_tables(std::make_shared<ORVCategoryTransactionReportTables>(this))
{
    namespace A = ORVSpendingReportsActions;
    // The handlers only unpack the command. A missing identifier or object is turned away in the
    // methods they call, so no check is needed here.
    addAction(A::toggleSortTransactions, [this](const ORVMRepresentedObjectCommand& command) {
        toggleSortTransactions(ORVSpendingReportPageSupport::identifierOfCommand(command));
    });
    addAction(A::showCategoryDetails, [this](const ORVMRepresentedObjectCommand& command) {
        showCategoryDetails(ORVSpendingReportPageSupport::objectOfCommand<Section>(command));
    });
    addAction(A::showLineItemDetails, [this](const ORVMRepresentedObjectCommand& command) {
        showLineItemDetails(ORVSpendingReportPageSupport::objectOfCommand<Row>(command));
    });
}

ORVCategoryTransactionReportViewController::~ORVCategoryTransactionReportViewController()
{
    // The run is retired before the tables are detached, so that the run is dealt with while the
    // page's members are still intact.
    m_currentRun.retire();
    for (const auto* table : {&m_expenseTable, &m_incomeTable})
        if (*table) {
            (*table)->setDataSource(nullptr);
            (*table)->setDelegate(nullptr);
        }
}

void ORVCategoryTransactionReportViewController::viewDidLoad()
{
    ORVSpendingReportPage::viewDidLoad();
    m_sortDescriptors = initialSortDescriptors();
}

ORVCategoryTransactionReportViewController::SortDescriptors ORVCategoryTransactionReportViewController::initialSortDescriptors() const
{
    // The initial order has one descriptor, by date and ascending; it also decides which sort
    // marker the owner values report at first.
    return {{QStringLiteral("date"), true}};
}

ORVCLayoutTablePrimitive* ORVCategoryTransactionReportViewController::expenseCategoryTablePrimitive() const
{
    return m_expenseTable.get();
}

ORVCLayoutTablePrimitive* ORVCategoryTransactionReportViewController::incomeCategoryTablePrimitive() const
{
    return m_incomeTable.get();
}

// ---- Tables ----

void ORVCategoryTransactionReportViewController::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        if (environment == 1) {
            // These tables are wired but not stored, so reloadTables does not reach them; they
            // read the page's results when they ask the data source.
            table->setDataSource(m_tables);
            table->setDelegate(m_tables);
        } else {
            const QString id = table->identifier();
            // An identifier that is neither of the two gives null, and such a table is left
            // without a data source from this page.
            auto* stored = id == expenseTableIdentifier ? &m_expenseTable : id == incomeTableIdentifier ? &m_incomeTable : nullptr;
            // The first table with an identifier is kept, and a second one is ignored while the
            // first is stored. Storing it through shared_from_this makes the page a co-owner of
            // the table.
            if (stored && !*stored) {
                *stored = std::dynamic_pointer_cast<ORVCLayoutTablePrimitive>(table->shared_from_this());
                table->setDataSource(m_tables);
                table->setDelegate(m_tables);
            }
        }
    }
    ORVSpendingReportPage::configurePrimitive(primitive, environment);
}

void ORVCategoryTransactionReportViewController::deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    if (auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive)) {
        if (environment == 1) {
            // The table is detached only while it still uses this page's data source, so one that
            // has been given another keeps it.
            if (table->dataSource() == m_tables) {
                table->setDataSource(nullptr);
                table->setDelegate(nullptr);
            }
        } else {
            // The stored tables are matched by address, not identifier, so removing a second table
            // with the same identifier leaves the stored one alone. Once the slot is reset,
            // configurePrimitive can store a new table in it.
            for (auto* stored : {&m_expenseTable, &m_incomeTable})
                if (stored->get() == table) {
                    table->setDelegate(nullptr);
                    table->setDataSource(nullptr);
                    stored->reset();
                }
        }
    }
    ORVSpendingReportPage::deconfigurePrimitive(primitive, environment);
}

void ORVCategoryTransactionReportViewController::reloadTables()
{
    // The braces copy the shared pointers, so a table stays alive during its reload even if
    // deconfigurePrimitive empties the member meanwhile.
    for (const auto& table : {m_expenseTable, m_incomeTable})
        if (table)
            table->reloadData();
}

// ---- Refresh ----

std::optional<QString>
ORVCategoryTransactionReportViewController::subtitleForDefinition(const ORVCAccountingReportDefinitionRef& definition)
{
    return ORVCategoryTransactionReportPageReads::subtitle(ORVCategoryTransactionReportPageReads::configurationOfDefinition(definition),
                                                           mainQueueAccountingContext());
}

std::shared_ptr<orv::Operation>
ORVCategoryTransactionReportViewController::makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                                          const std::shared_ptr<ORVCategoryTransactionReportRun>& run)
{
    // The operation is handed a weak reference to the run, so passing it along does not by itself
    // keep an outdated run alive.
    return ORVCategoryTransactionReportPageReads::makeOperation(
        ORVCategoryTransactionReportPageReads::configurationOfDefinition(definition), mainQueueAccountingContext(),
        std::weak_ptr<ORVCategoryTransactionReportOperationConsumer>(run));
}

void ORVCategoryTransactionReportViewController::refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition)
{
    // Older calculations are cancelled before the new run starts, so they do not go on working for
    // a definition that is being replaced.
    cancelAllCalculationOperationsIncludeChildren(false);
    setReportTitle(ORVCategoryTransactionReportPageReads::reportName(definition));
    if (const auto subtitle = subtitleForDefinition(definition))
        setReportSubtitle(*subtitle);
    const auto run = m_currentRun.start();
    // The setting and both callbacks are put on the run before the operation is queued, since the
    // calculation may begin as soon as it is added.
    run->keepsEmptySections = keepsEmptySections();
    // The callbacks can fire after the page has been destroyed; the guarded pointer turns such a
    // late call into a no-op, where a captured this would dangle.
    const QPointer<ORVCategoryTransactionReportViewController> page(this);
    run->didBegin = [page](const orv::Date& start, const orv::Date& end, const std::shared_ptr<ORVCAccountingCurrencyInfo>& currency) {
        if (page)
            page->takeRunBegin(start, end, false, currency);
    };
    run->didFinish = [page](const ORVCategoryTransactionReportResults& results) {
        if (page)
            page->takeResults(results);
    };
    const auto operation = makeOperation(definition, run);
    // With no operation nothing is queued, and the title and subtitle set above already belong to
    // the new definition.
    if (!operation)
        return;
    // The completion handler is empty because the results reach the page through the run's
    // didFinish.
    addCalculationOperation(operation, [](ORVViewController*, const OperationPtr&, bool) {});
}

void ORVCategoryTransactionReportViewController::applyFormatter()
{
    // One formatter is shared by the sections and their rows. It is built from m_currency as it is
    // now, so this has to run again when results arrive with another currency.
    const auto formatter = ORVCategoryTransactionReportPageReads::amountFormatter(m_currency);
    for (const auto* side : {&m_results.expenseAccounts, &m_results.incomeAccounts})
        for (const auto& section : *side) {
            // The list is const but its elements are shared pointers, so this changes the section
            // objects that the tables show.
            section->amountFormatter = formatter;
            for (const auto& row : section->lineItemSummaries)
                row->amountFormatter = formatter;
        }
}

void ORVCategoryTransactionReportViewController::takeResults(const ORVCategoryTransactionReportResults& results)
{
    // The order matters: formatting and sorting work on m_results, so it is stored first. Owner
    // values and tables are updated when the rows are final, and the signal comes last, so its
    // listeners find the page complete.
    m_results = results;
    applyFormatter();
    sortRowsOfSections();
    resultsTaken();
    ownerValuesDidChange({QStringLiteral("expensesTotalText"), QStringLiteral("incomeTotalText"), QStringLiteral("netAmountText"),
                          QStringLiteral("hasExpenses"), QStringLiteral("hasIncome"), QStringLiteral("unavailableReason"),
                          QStringLiteral("hasUnavailableAmounts")});
    reloadTables();
    emit resultsPublished();
}

// ---- Texts ----

QString ORVCategoryTransactionReportViewController::textForTotal(const ORVReportAmount& total) const
{
    // The formatter is made from the current currency on each call, so the total texts follow a
    // currency change without a cached formatter to renew.
    return orvCategoryTransactionReportAmountText(total, ORVCategoryTransactionReportPageReads::amountFormatter(m_currency));
}

const ORVCLayoutOwnerBindings<ORVCategoryTransactionReportViewController>& ORVCategoryTransactionReportViewController::ownerBindings()
{
    using Page = ORVCategoryTransactionReportViewController;
    // Only the first descriptor decides which column is marked. If its key is "checkNumber",
    // transactionsSortedByTitle is true, as it is for "title", and the other column markers are
    // false. The keys are copied into a QStringList because the returned function outlives the
    // initializer list.
    const auto sortedBy = [](std::initializer_list<const char*> keys) {
        return [keys = QStringList(keys.begin(), keys.end())](const Page& page) {
            return !page.m_sortDescriptors.isEmpty() && keys.contains(page.m_sortDescriptors.first().key);
        };
    };
    // The table is built on the first call and shared by all pages of this class, which is why the
    // functions take the page as an argument and capture none.
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVSpendingReportPage::ownerBindings(),
        {
            {QStringLiteral("expensesTotalText"), [](const Page& page) { return page.textForTotal(page.expensesTotal()); }},
            {QStringLiteral("incomeTotalText"), [](const Page& page) { return page.textForTotal(page.incomeTotal()); }},
            {QStringLiteral("netAmountText"), [](const Page& page) { return page.textForTotal(page.netAmount()); }},
            {QStringLiteral("hasExpenses"), [](const Page& page) { return !page.expenseAccounts().isEmpty(); }},
            {QStringLiteral("hasIncome"), [](const Page& page) { return !page.incomeAccounts().isEmpty(); }},
            {QStringLiteral("hasUnavailableAmounts"), [](const Page& page) { return !page.netAmount().isAvailable(); }},
            {QStringLiteral("unavailableReason"),
             [](const Page& page) {
                 // An empty reason becomes an invalid QVariant, so the layout can tell "no reason"
                 // from a text.
                 const QString reason = page.netAmount().unavailableReason();
                 return reason.isEmpty() ? QVariant() : QVariant(reason);
             }},
            {QStringLiteral("transactionsSortedByDate"), sortedBy({"date"})},
            {QStringLiteral("transactionsSortedByTitle"), sortedBy({"title", "checkNumber"})},
            {QStringLiteral("transactionsSortedByPrimaryAccountName"), sortedBy({"primaryAccountName"})},
            {QStringLiteral("transactionsSortedByAmount"), sortedBy({"amount"})},
            {QStringLiteral("transactionsSortedAscending"),
             [](const Page& page) { return !page.m_sortDescriptors.isEmpty() && page.m_sortDescriptors.first().ascending; }},
        }};
    return bindings;
}

QVariant ORVCategoryTransactionReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

// ---- Sorting ----

void ORVCategoryTransactionReportViewController::sortRowsOfSections()
{
    // Rows are ordered within their own section; the sections keep the order in which the results
    // delivered them.
    for (const auto* side : {&m_results.expenseAccounts, &m_results.incomeAccounts})
        for (const auto& section : *side)
            ORVCategoryTransactionRowOrder::sortRows(section->lineItemSummaries, m_sortDescriptors);
}

void ORVCategoryTransactionReportViewController::setSortDescriptors(const SortDescriptors& descriptors)
{
    // Sorting needs no new calculation: the rows at hand are reordered in place, then the sort
    // markers and the tables are told. The descriptors are stored first because both the sort and
    // the markers read them.
    m_sortDescriptors = descriptors;
    sortRowsOfSections();
    ownerValuesDidChange({QStringLiteral("transactionsSortedByDate"), QStringLiteral("transactionsSortedByTitle"),
                          QStringLiteral("transactionsSortedByPrimaryAccountName"), QStringLiteral("transactionsSortedByAmount"),
                          QStringLiteral("transactionsSortedAscending")});
    reloadTables();
}

void ORVCategoryTransactionReportViewController::toggleSortTransactions(const QString& identifier)
{
    // An empty identifier names no column, so the current order stays.
    if (identifier.isEmpty())
        return;
    setSortDescriptors(ORVCategoryTransactionRowOrder::toggled(m_sortDescriptors, identifier));
}

// ---- Drill-downs ----

ORVCAccountingReportDefinitionRef ORVCategoryTransactionReportViewController::reportForSection(const Section& section)
{
    // The narrower report is derived from the page's definition at the time of the click, combined
    // with the chosen section.
    return ORVCategoryTransactionReportPageReads::reportForSection(
        ORVCategoryTransactionReportPageReads::configurationOfDefinition(reportDefinition()), section);
}

void ORVCategoryTransactionReportViewController::showCategoryDetails(const SectionRef& section)
{
    if (!section)
        return;
    const auto definition = reportForSection(*section);
    openReport(definition);
}

void ORVCategoryTransactionReportViewController::showLineItemDetails(const RowRef& row)
{
    if (!row)
        return;
    // The row is turned into a register item at the time of the click, through the main queue's
    // context, so an account removed since the calculation is noticed here.
    const ORVDisplayableItem item = ORVCategoryTransactionReportPageReads::registerItemForRow(mainQueueAccountingContext(), *row);
    // The account is gone: nothing to open.
    if (item.isNull())
        return;
    ORVDisplayableItemRequests::navigateForwardToDisplayableItem(ORVDisplayableItemRequests::chainFrom(this), item);
}

// ---- Export ----

QList<ORVFileExportSections::Section> ORVCategoryTransactionReportViewController::fileExportSections() const
{
    // Income comes before expense here, and each entry pairs the fixed id with its translated
    // title.
    return {{categoryTransactionIncomeSection, categoryTransactionPageText("Income Data")},
            {categoryTransactionExpenseSection, categoryTransactionPageText("Expense Data")}};
}

void ORVCategoryTransactionReportViewController::writeHeaderRow(bool expense, ORVFTabularDataWriter& writer) const
{
    // The eight headers must stay in the order of the cells in writeSections. Only the third, the
    // payee, differs between the sides.
    for (const char* header : {"Date", "Chk #"})
        writer.writeColumnValue(categoryTransactionPageText(header), 1);
    writer.writeColumnValue(expense ? categoryTransactionPageText("Transaction Payee (Expense)")
                                    : categoryTransactionPageText("Transaction Payee (Income)"),
                            1);
    for (const char* header : {"Note", "Memo", "Category", "Account", "Amount"})
        writer.writeColumnValue(categoryTransactionPageText(header), 1);
}

void ORVCategoryTransactionReportViewController::writeSections(const SectionList& sections, ORVFTabularDataWriter& writer) const
{
    // The amounts use this formatter and not the ones stored on the rows, so a section's rows and
    // its total are written alike.
    const auto formatter = ORVCategoryTransactionReportPageReads::amountFormatter(m_currency);
    for (const auto& section : sections) {
        // An empty section has no block.
        if (!section || section->lineItemSummaries.isEmpty())
            continue;
        // A block has a begin line, a line per row and a total line, so a section with three line
        // items takes five lines. The new row is opened before each line, because the header or
        // the previous block has left the writer at the end of a line.
        writer.writeNewRow(1);
        writer.writeColumnValue(categoryTransactionPageText("%1 (Begin)").arg(section->name), 1);
        for (const auto& row : section->lineItemSummaries) {
            writer.writeNewRow(1);
            // A missing date or check number is still written as an empty cell; leaving it out
            // would shift the later cells under the wrong headers.
            writer.writeColumnValue(row->date ? ORVSpendingReportPageSupport::dateText(*row->date) : QString(), 1);
            writer.writeColumnValue(row->checkNumber ? QString::number(*row->checkNumber) : QString(), 1);
            writer.writeColumnValue(row->title, 1);
            writer.writeColumnValue(row->note, 1);
            // This cell stands under "Memo", while the transaction's own note before it stands
            // under "Note".
            writer.writeColumnValue(row->lineItemNote, 1);
            writer.writeColumnValue(section->name, 1);
            writer.writeColumnValue(row->primaryAccountName, 1);
            writer.writeColumnValue(orvCategoryTransactionReportAmountText(row->amount, formatter), 1);
        }
        writer.writeNewRow(1);
        // The label spans the seven columns from Date to Account, which puts the total in the
        // eighth, under Amount. A column added before Amount needs a larger span.
        writer.writeColumnValue(categoryTransactionPageText("%1 Total").arg(section->name), categoryTransactionTotalLabelSpan);
        writer.writeColumnValue(orvCategoryTransactionReportAmountText(section->amount, formatter), 1);
    }
}

void ORVCategoryTransactionReportViewController::writeFileExportSection(const QString& section, ORVFTabularDataWriter& writer) const
{
    // A blank line between sections.
    if (writer.string())
        writer.writeNewRow(2);
    // Any id other than the expense one writes the income data.
    const bool expense = section == categoryTransactionExpenseSection;
    writeHeaderRow(expense, writer);
    // The lists are the ones the tables show, so the exported rows follow the sort order chosen on
    // the page.
    writeSections(expense ? expenseAccounts() : incomeAccounts(), writer);
}
