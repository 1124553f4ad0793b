/*
 * Adapts the categorized transaction page to tags: the subtitle, the calculation and the category
 * drill-down come from the tag details reads, while the base page supplies the refresh and the
 * sections of rows. Once results are in, the two table flags are derived from those sections and
 * announced to the layout. Export walks the same sections, so the file follows what the page holds
 * at that moment.
 */
#include "SpendingReports/Controllers/ORVTagSpendingDetailsReportViewController.h"

#include "SpendingReports/Controllers/ORVSpendingReportPageSupport.h"
#include "SpendingReports/Presenters/ORVCategoryTransactionReportPageReads.h"
#include "SpendingReports/Presenters/ORVTagSpendingDetailsPageReads.h"

#include "Foundation/Export/ORVFTabularDataWriter.h"

#include <QCoreApplication>

namespace {

// A free function has no tr() of the class, so the translation context is named here by hand and
// has to stay equal to the one the translations are filed under.
QString tagDetailsPageText(const char* text)
{
    return QCoreApplication::translate("ORVTagSpendingDetailsReportViewController", text);
}

const QString tagDetailsSection = QStringLiteral("tagData");

} // namespace

ORVTagSpendingDetailsReportViewController::ORVTagSpendingDetailsReportViewController(QObject* parent)
    : ORVCategoryTransactionReportViewController(parent)
{
}

void ORVTagSpendingDetailsReportViewController::viewDidLoad()
{
    ORVCategoryTransactionReportViewController::viewDidLoad();
    // Not localised; the first refresh puts the report's name in its place.
    setReportTitle(QStringLiteral("Tag Details"));
}

std::optional<QString> ORVTagSpendingDetailsReportViewController::subtitleForDefinition(const ORVCAccountingReportDefinitionRef& definition)
{
    return ORVTagSpendingDetailsPageReads::subtitle(definition, mainQueueAccountingContext());
}

std::shared_ptr<orv::Operation>
ORVTagSpendingDetailsReportViewController::makeOperation(const ORVCAccountingReportDefinitionRef& definition,
                                                         const std::shared_ptr<ORVCategoryTransactionReportRun>& run)
{
    // The run is handed over weakly, so the operation does not keep it alive by itself.
    return ORVTagSpendingDetailsPageReads::makeOperation(definition, mainQueueAccountingContext(),
                                                         std::weak_ptr<ORVCategoryTransactionReportOperationConsumer>(run));
}

ORVCAccountingReportDefinitionRef ORVTagSpendingDetailsReportViewController::reportForSection(const Section& section)
{
    return ORVTagSpendingDetailsPageReads::reportForSection(reportDefinition(), section, startDate(), endDate(), calendar());
}

void ORVTagSpendingDetailsReportViewController::resultsTaken()
{
    // Empty sections are not kept on this page, so an empty list means the table has no rows. Both
    // flags are set before their keys are announced, because the bindings read the members.
    m_showIncomeSection = !incomeAccounts().isEmpty();
    m_showExpenseSection = !expenseAccounts().isEmpty();
    ownerValuesDidChange({QStringLiteral("showIncomeSection"), QStringLiteral("showExpenseSection")});
}

const ORVCLayoutOwnerBindings<ORVTagSpendingDetailsReportViewController>& ORVTagSpendingDetailsReportViewController::ownerBindings()
{
    using Page = ORVTagSpendingDetailsReportViewController;
    static const ORVCLayoutOwnerBindings<Page> bindings{
        ORVCategoryTransactionReportViewController::ownerBindings(),
        {
            {QStringLiteral("showIncomeSection"), [](const Page& page) { return page.m_showIncomeSection; }},
            {QStringLiteral("showExpenseSection"), [](const Page& page) { return page.m_showExpenseSection; }},
        }};
    return bindings;
}

QVariant ORVTagSpendingDetailsReportViewController::ownerValueForKey(const QString& key) const
{
    return ownerBindings().value(*this, key);
}

QList<ORVFileExportSections::Section> ORVTagSpendingDetailsReportViewController::fileExportSections() const
{
    return {{tagDetailsSection, tagDetailsPageText("Transaction Data")}};
}

void ORVTagSpendingDetailsReportViewController::writeRows(const SectionList& sections, ORVFTabularDataWriter& writer) const
{
    const auto formatter = ORVCategoryTransactionReportPageReads::amountFormatter(currency());
    for (const auto& section : sections)
        for (const auto& row : section->lineItemSummaries) {
            // The break comes before a row, not after it, so the first row closes the header line
            // and nothing trails the last one. A section of two items adds two breaks and two
            // rows; an empty list leaves the header alone.
            writer.writeNewRow(1);
            // A missing date or check number still writes an empty value, which keeps the later
            // columns under their headers.
            writer.writeColumnValue(row->date ? ORVSpendingReportPageSupport::dateText(*row->date) : QString(), 1);
            writer.writeColumnValue(row->checkNumber ? QString::number(*row->checkNumber) : QString(), 1);
            writer.writeColumnValue(row->title, 1);
            writer.writeColumnValue(row->note, 1);
            writer.writeColumnValue(row->primaryAccountName, 1);
            // The category is the name of the enclosing section, repeated on each of its rows.
            writer.writeColumnValue(section->name, 1);
            writer.writeColumnValue(orvCategoryTransactionReportAmountText(row->amount, formatter), 1);
        }
}

void ORVTagSpendingDetailsReportViewController::writeFileExportSection(const QString&, ORVFTabularDataWriter& writer) const
{
    // When the writer already holds text, a break of 2 sets this section off from it; otherwise
    // the header starts the output.
    if (writer.string())
        writer.writeNewRow(2);
    for (const char* header : {"Date", "Chk #", "Transaction Payee", "Note", "Account", "Category", "Amount"})
        writer.writeColumnValue(tagDetailsPageText(header), 1);
    // The expense rows, then the income rows (refunds and income tagged alike belong in the file).
    writeRows(expenseAccounts(), writer);
    writeRows(incomeAccounts(), writer);
}
