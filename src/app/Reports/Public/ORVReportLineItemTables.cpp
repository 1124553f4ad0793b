/*
 * Gives the same data source to a page's screen table and to its print tables. The screen table is
 * held from configure until deconfigure or destruction, and either end clears its data source.
 * Print tables are not held, so deconfigure knows them by the data source they read.
 */
#include "Reports/Public/ORVReportLineItemTables.h"

#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "platform/KeyValueCoding.h"

ORVReportLineItemTables::ORVReportLineItemTables(std::shared_ptr<ORVLineItemTableModel> dataSource) : m_dataSource(std::move(dataSource)) {}

ORVReportLineItemTables::~ORVReportLineItemTables()
{
    // The table is shared and can outlive this object, so it is detached from the data source
    // here.
    if (m_screenTable)
        m_screenTable->setDataSource(nullptr);
}

void ORVReportLineItemTables::configure(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    if (!table)
        return;
    if (environment == 1) {
        // The printed table shows the rows in the screen's order.
        if (m_screenTable)
            table->setSortDescriptors(m_screenTable->sortDescriptors());
        table->setDataSource(m_dataSource);
    } else if (!m_screenTable) {
        // shared_from_this needs a table already owned by a shared_ptr. While one screen table is
        // held, further ones are passed over.
        m_screenTable = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(table->shared_from_this());
        if (m_screenTable)
            m_screenTable->setDataSource(m_dataSource);
    }
}

void ORVReportLineItemTables::deconfigure(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVLineItemTablePrimitive*>(primitive);
    if (!table)
        return;
    if (environment == 1) {
        // A print table that reads some other data source by now keeps it.
        if (table->dataSource() == m_dataSource.get())
            table->setDataSource(nullptr);
    } else if (m_screenTable.get() == table) {
        m_screenTable->setDataSource(nullptr);
        m_screenTable.reset();
    }
}

void ORVReportLineItemTables::adoptFromPrimitives(const std::optional<QHash<QString, QVariant>>& primitives, const QString& tableIdentifier,
                                                  qint64 environment)
{
    if (!primitives)
        return;
    if (const auto table = std::dynamic_pointer_cast<ORVLineItemTablePrimitive>(orv::objectFromVariant(primitives->value(tableIdentifier))))
        configure(table.get(), environment);
}

void ORVReportLineItemTables::reloadAllSections()
{
    if (m_screenTable)
        m_screenTable->reloadAllSections();
}
