#pragma once
// The transaction table of a report page (the category details and payee details reports): a
// filter of the register model over the page's published sections (ORVReportLineItemAccountContainer),
// their line items read by identifier in the page's read-only context (those deleted since left
// out), section headers in upper case. When the page's sections come newest first in the
// register's order, the table reads only the rows it shows while it sorts by date, a page at a
// time, by their place in that order. Each edit gets a writable context of the document; a
// committed edit makes the report compute again before the table hears the outcome, a failed
// commit's reason is shown on the report's window. Main thread.
#include "SpendingReports/Presenters/ORVReportLineItemAccountContainer.h"

#include "Reports/Public/ORVReportSectionRows.h"

#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include "platform/Error.h"

#include <QPointer>

class ORVReportViewController;

// What the table reads of its page.
class ORVReportLineItemTableHost {
public:
    virtual ~ORVReportLineItemTableHost();
    virtual const QList<ORVReportLineItemAccountContainer>& lineItemContainers() const = 0;
    // The read-only main-queue context the rows are read in; none while the page has none.
    virtual const std::shared_ptr<ORVCAccountingContext>& accountingContext() const = 0;
    // Shows a failed commit's reason on the page's window.
    virtual void presentLineItemTableError(const orv::Error& error) = 0;
};

class ORVReportLineItemTableSource : public ORVLineItemTableModel {
public:
    // `sectionsInRegisterOrder`: the page gives each section newest first in the register's order.
    ORVReportLineItemTableSource(ORVReportViewController* report, ORVReportLineItemTableHost* host, bool sectionsInRegisterOrder);
    ~ORVReportLineItemTableSource() override;

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive* table) override;
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive* table,
                                                                                       qint64 section) override;
    bool lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive* table, qint64 section,
                                                                                          qint64 place) override;
    std::optional<qint64> lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive* table, qint64 section,
                                                                        const std::shared_ptr<ORVCAccountingLineItem>& lineItem) override;
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::shared_ptr<ORVCAccountingContext> readingContext() const override;
    // The published sections, read by place from now on (the pages read before are let go).
    void takeSections(const QList<ORVReportLineItemAccountContainer>& containers);
    // The rows of a section read by place (for the pages' tests and benchmarks); none outside.
    ORVReportSectionRows* sectionRows(qint64 section);
    ORVLineItemTableEditing* editing() const override;

private:
    const ORVReportLineItemAccountContainer* container(qint64 section) const;

    QPointer<ORVReportViewController> m_report;
    ORVReportLineItemTableHost* m_host;
    bool m_sectionsInRegisterOrder;
    std::unique_ptr<ORVLineItemTableEditing> m_editing;
    QList<ORVReportSectionRows> m_sectionRows; // by section
};
