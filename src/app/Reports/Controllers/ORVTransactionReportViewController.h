#pragma once
// The transaction report: for one period (or all time) the transactions a transaction report
// configuration admits, in sections by the account of each transaction's reported line item
// (sorted by account name, ignoring case), in the register's line-item table, with the totals of
// withdrawals and deposits and their net. Rows open and are edited in place; after a saved edit
// the report computes again. Each refresh is one run of ORVLineItemReportOperation with its own
// collector: begin values and totals arrive as the run reports them, the sections only when it
// finished, and nothing of a run that was replaced. The layout "ORVTransactionReport" (root
// "main") is shown and printed. Export writes one section, "transactions": per section its account
// name, the register's header row and the register's rows of its line items.
#include "Reports/Presenters/ORVLineItemReportConsumer.h"
#include "Reports/Public/ORVReportAmount.h"
#include "Reports/Public/ORVReportLineItemTables.h"
#include "Reports/Public/ORVReportRunCollector.h"
#include "Reports/Public/ORVReportSectionRows.h"
#include "Reports/Public/ORVReportViewController.h"

#include "platform/store/ManagedObjectID.h"

#include <QHash>

#include "ImportExport/Public/ORVFileExportSectionNames.h"
#include "SourceList/Public/ORVFileExportControllerDelegate.h"
#include "TransactionEntry/Public/ORVLineItemTableModel.h"

#include <QPointer>

namespace orv {
class ManagedObject;
using ManagedObjectRef = std::shared_ptr<ManagedObject>;
} // namespace orv

class ORVCAccountingCurrencyInfo;
class ORVLineItemTablePrimitive;
class ORVTransactionReportRun;
class ORVTransactionReportTableSource;
class ORVTransactionReportViewController;

// One section of the report.
struct ORVTransactionReportAccountContainer {
    QString accountName;
    QString accountID;
    // Newest transaction first, as the operation reported them.
    QList<orv::ManagedObjectID> lineItemObjectIDs;
};

class ORVTransactionReportViewController : public ORVReportViewController,
                                           public ORVFileExportControllerDelegate,
                                           public ORVFileExportSectionNames {
    Q_OBJECT
public:
    explicit ORVTransactionReportViewController(QObject* parent = nullptr);
    ~ORVTransactionReportViewController() override;

    QString primtiveFileName() const override { return QStringLiteral("ORVTransactionReport"); }
    QString rootPrimtiveIdentifier() const override { return QStringLiteral("main"); }

    void refreshDataForReportRootConfiguration(const ORVCAccountingReportDefinitionRef& definition) override;
    ORVReportEditorViewController* makeReportEditorViewController() override;

    // ---- What the report shows ----
    bool reportOnSpecificDateRange() const { return m_reportOnSpecificDateRange; }
    const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo() const { return m_currencyInfo; }
    const ORVReportAmount& totalWithdrawals() const { return m_totalWithdrawals; }
    const ORVReportAmount& totalDeposits() const { return m_totalDeposits; }
    const ORVReportAmount& total() const { return m_total; }
    const QList<ORVTransactionReportAccountContainer>& lineItemContainers() const { return m_lineItemContainers; }
    // The on-screen table (none until the layout is configured).
    const std::shared_ptr<ORVLineItemTablePrimitive>& lineItemPrimitive() const { return m_lineItemTables.screenTable(); }
    // The table's data source (the report's sections, editing through the report).
    const std::shared_ptr<ORVTransactionReportTableSource>& tableSource() const { return m_tableSource; }
    // The main-queue, read-only context in which the shown line items are read; made at the first
    // refresh and kept as long as the page.
    const std::shared_ptr<ORVCAccountingContext>& accountingContext() const { return m_accountingContext; }
    // An amount as the totals show it: in the report currency, or "Unavailable".
    QString textForAmount(const ORVReportAmount& amount) const;
    QVariant ownerValueForKey(const QString& key) const override;
    static const ORVCLayoutOwnerBindings<ORVTransactionReportViewController>& ownerBindings();

    // ---- Export (CSV and tab-delimited, one section) ----
    QList<qint64> fileExportControllerSupportedExportTypes(QObject* controller) const override;
    QVariantList fileExportControllerSectionIDsForType(QObject* controller, qint64 exportType) const override;
    QString fileExportControllerNameForSectionID(QObject* controller, const QVariant& sectionID) const override;
    // Whatever the section and type: per published section its account name alone on a row, then
    // the header row and the rows of its line items (read by identifier in the report's context).
    void fileExportControllerWriteSection(QObject* controller, const QVariant& sectionID, qint64 exportType,
                                          ORVFTabularDataWriter& writer) const override;

    // ---- Layout configuration ----
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

signals:
    // Sections were published (after a run finished).
    void sectionsPublished();

protected:
    void viewDidLoad() override;

private:
    friend class ORVTransactionReportRun;
    friend class ORVTransactionReportTableSource;
    void takeBegin(const std::optional<orv::Date>& startDate, const std::optional<orv::Date>& endDate,
                   const std::shared_ptr<ORVCAccountingCurrencyInfo>& currencyInfo);
    void takeTotals(const ORVReportAmount& withdrawals, const ORVReportAmount& deposits);
    void takeSections(const QList<ORVTransactionReportAccountContainer>& containers);

    bool m_reportOnSpecificDateRange = true;
    std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
    ORVReportAmount m_totalWithdrawals;
    ORVReportAmount m_totalDeposits;
    ORVReportAmount m_total;
    QList<ORVTransactionReportAccountContainer> m_lineItemContainers;
    std::shared_ptr<ORVTransactionReportTableSource> m_tableSource;
    ORVReportLineItemTables m_lineItemTables;
    std::shared_ptr<ORVCAccountingContext> m_accountingContext;
    // The document's accounts and currencies, held in that context while rows are shown.
    QList<orv::ManagedObjectRef> m_heldObjects;
    ORVReportCurrentRun<ORVTransactionReportRun> m_currentRun;
};

// The transaction report's rows: a filter of the register model, the published sections, their
// line items read by identifier in the report's context. Edits go in a writable context of the
// window's engine whose commit makes the report compute again; a failed commit's reason is shown.
// Main thread.
class ORVTransactionReportTableSource : public ORVLineItemTableModel {
public:
    explicit ORVTransactionReportTableSource(ORVTransactionReportViewController* report);
    ~ORVTransactionReportTableSource() override;

    qint64 numberOfSectionsForLineItemTablePrimitive(ORVLineItemTablePrimitive* table) override;
    qint64 lineItemTablePrimitiveNumberOfLineItemsInSection(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::optional<ORVLineItemTableLineItems> lineItemTablePrimitiveLineItemsForSection(ORVLineItemTablePrimitive* table,
                                                                                       qint64 section) override;
    QVariant lineItemTablePrimitiveRepresentedObjectForSectionHeader(ORVLineItemTablePrimitive* table, qint64 section) override;
    // While the table sorts by date it asks only for the rows it shows, a page of them read at a time.
    bool lineItemTablePrimitiveReadsSectionByPlace(ORVLineItemTablePrimitive* table, qint64 section) override;
    std::shared_ptr<ORVCAccountingLineItem> lineItemTablePrimitiveLineItemAtRegisterPlace(ORVLineItemTablePrimitive* table, qint64 section,
                                                                                          qint64 place) override;
    std::optional<qint64> lineItemTablePrimitiveRegisterPlaceOfLineItem(ORVLineItemTablePrimitive* table, qint64 section,
                                                                        const std::shared_ptr<ORVCAccountingLineItem>& lineItem) override;
    // The rows read by place of a published section (for the page's tests).
    const ORVReportSectionRows* sectionRows(qint64 section) const;

    std::shared_ptr<ORVCAccountingContext> readingContext() const override;
    ORVLineItemTableEditing* editing() const override;

private:
    friend class ORVTransactionReportViewController;
    const ORVTransactionReportAccountContainer* container(qint64 section) const;
    // Forgets the rows read of the sections shown before (the page publishes new ones).
    void takeSections(const QList<ORVTransactionReportAccountContainer>& containers);

    QPointer<ORVTransactionReportViewController> m_report;
    QList<ORVReportSectionRows> m_sectionRows; // by section
    std::unique_ptr<ORVLineItemTableEditing> m_editing;
};
