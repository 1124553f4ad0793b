/*
 * Feeds a report page's transaction table from the sections the page publishes, with one of two
 * ways to read the rows. By default a section's line items are fetched together from their
 * identifiers; when the page gives its sections in register order, single rows are read by their
 * place instead. The section list and the reading context stay with the host, while the rows read
 * by place are kept here and are renewed by takeSections. Both must describe the same sections, so
 * takeSections has to follow each change of the host's list.
 */
#include "SpendingReports/Controllers/ORVReportLineItemTableSource.h"

#include "SpendingReports/Presenters/ORVCategorySpendingDetailsPageReads.h"

#include "Reports/Public/ORVReportViewController.h"
#include "TransactionEntry/Public/ORVPageLineItemTableEditing.h"

ORVReportLineItemTableHost::~ORVReportLineItemTableHost() = default;

// ---- The rows ----

ORVReportLineItemTableSource::ORVReportLineItemTableSource(ORVReportViewController* report, ORVReportLineItemTableHost* host,
                                                           bool sectionsInRegisterOrder)
    : m_report(report), m_host(host), m_sectionsInRegisterOrder(sectionsInRegisterOrder),
      m_editing(std::make_unique<ORVPageLineItemTableEditing>(
          report,
          // Through the page's write access: in a document's window the edit is one undo step.
          [report] { return report->writeAccess().makeWritingContext(); },
          [report](const std::shared_ptr<ORVCAccountingContext>& context, const QString& actionName) {
              return report->writeAccess().commit(context, actionName);
          },
          // The table drops its edit: the user hears why the change did not stay.
          [host](const orv::Error& error) { host->presentLineItemTableError(error); }))
{
}

ORVReportLineItemTableSource::~ORVReportLineItemTableSource() = default;

// The guarded report pointer is tested before the host is used, because the host is a plain
// pointer that cannot tell whether its page still exists. With three sections, 0 to 2 give a
// container, while -1 and 3 give null. The result points into the host's list, so it must not be
// kept after the page publishes new sections.
const ORVReportLineItemAccountContainer* ORVReportLineItemTableSource::container(qint64 section) const
{
    if (!m_report || section < 0 || section >= m_host->lineItemContainers().size())
        return nullptr;
    return &m_host->lineItemContainers().at(section);
}

qint64 ORVReportLineItemTableSource::numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive*)
{
    return m_report ? m_host->lineItemContainers().size() : 0;
}

qint64 ORVReportLineItemTableSource::lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive*, qint64 section)
{
    // Counted from the identifiers, without reading the section: the table asks for the count
    // of a section before it reads any of its rows, and again while it lays them out.
    const ORVReportLineItemAccountContainer* shown = container(section);
    return shown ? shown->lineItemObjectIDs.size() : 0;
}

void ORVReportLineItemTableSource::takeSections(const QList<ORVReportLineItemAccountContainer>& containers)
{
    // Dropping the old entries also discards the rows they had read, which belong to the previous
    // results. The new ones are appended in the host's order, so that one section number means the
    // same account in both lists.
    m_sectionRows.clear();
    m_sectionRows.reserve(containers.size());
    for (const ORVReportLineItemAccountContainer& shown : containers)
        m_sectionRows.append(ORVReportSectionRows(shown.lineItemObjectIDs));
}

// The pointer leads into m_sectionRows and becomes invalid with the next takeSections.
ORVReportSectionRows* ORVReportLineItemTableSource::sectionRows(qint64 section)
{
    return section >= 0 && section < m_sectionRows.size() ? &m_sectionRows[section] : nullptr;
}

bool ORVReportLineItemTableSource::lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive*, qint64 section)
{
    // All three are needed: a place has a meaning only in a section that follows the register's
    // order, a row can be read only in a context, and the section must have been taken by
    // takeSections.
    return m_sectionsInRegisterOrder && readingContext() && sectionRows(section);
}

std::shared_ptr<ORVCAccountingLineItem>
ORVReportLineItemTableSource::lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive*, qint64 section, qint64 place)
{
    const auto context = readingContext();
    ORVReportSectionRows* rows = sectionRows(section);
    return context && rows ? rows->lineItemAtPlace(*context, place) : nullptr;
}

std::optional<qint64>
ORVReportLineItemTableSource::lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive*, qint64 section,
                                                                            const std::shared_ptr<ORVCAccountingLineItem>& lineItem)
{
    const ORVReportSectionRows* rows = sectionRows(section);
    // Finding a place needs no reading context, unlike reading a row. The test below asks whether
    // there is a place, not whether it is nonzero, so the first row is answered as place 0 and an
    // unknown section as no value.
    const std::optional<qsizetype> place = rows ? rows->placeOf(lineItem) : std::nullopt;
    return place ? std::optional<qint64>(*place) : std::nullopt;
}

std::optional<ORVLineItemTableLineItems> ORVReportLineItemTableSource::lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive*,
                                                                                                                 qint64 section)
{
    const ORVReportLineItemAccountContainer* shown = container(section);
    const auto context = readingContext();
    // An unknown section or a page without a context answers with an empty list, not with an empty
    // optional.
    if (!shown || !context)
        return ORVLineItemTableLineItems();
    return ORVCategorySpendingDetailsPageReads::lineItemsWithIDs(context, shown->lineItemObjectIDs);
}

QVariant ORVReportLineItemTableSource::lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive*, qint64 section)
{
    const ORVReportLineItemAccountContainer* shown = container(section);
    // Upper case is applied for display only, so "Savings" appears as "SAVINGS" while the
    // container keeps the name as it was. An unknown section gives an invalid variant.
    return shown ? QVariant(shown->accountName.toUpper()) : QVariant();
}

std::shared_ptr<ORVCAccountingContext> ORVReportLineItemTableSource::readingContext() const
{
    return m_report ? m_host->accountingContext() : nullptr;
}

ORVLineItemTableEditing* ORVReportLineItemTableSource::editing() const
{
    // The editing object's callbacks hold the report and the host as plain pointers, so it is no
    // longer handed out once the report is gone.
    return m_report ? m_editing.get() : nullptr;
}
