#pragma once
// The transaction table of a report page, on screen and in the print copies. The first table the
// screen's layout configures is the page's own: it reads the page's data source until it is
// deconfigured. A printed table reads the same data source in the screen table's order. Main thread.
#include <QHash>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class ORVCLayoutPrimitive;
class ORVLineItemTableModel;
class ORVLineItemTablePrimitive;

class ORVReportLineItemTables {
public:
    explicit ORVReportLineItemTables(std::shared_ptr<ORVLineItemTableModel> dataSource);
    // The screen's table no longer reads the page's data source.
    ~ORVReportLineItemTables();
    ORVReportLineItemTables(const ORVReportLineItemTables&) = delete;
    ORVReportLineItemTables& operator=(const ORVReportLineItemTables&) = delete;

    // The layout configures (adopts) or deconfigures (lets go of) a primitive; anything but a
    // transaction table is passed over. Environment 1 is the print copy's.
    void configure(ORVCLayoutPrimitive* primitive, qint64 environment);
    void deconfigure(ORVCLayoutPrimitive* primitive, qint64 environment);
    // The table of the given identifier among a layout's primitives, adopted as `configure` does.
    void adoptFromPrimitives(const std::optional<QHash<QString, QVariant>>& primitives, const QString& tableIdentifier, qint64 environment);
    // The screen's table (none until the layout configures it).
    const std::shared_ptr<ORVLineItemTablePrimitive>& screenTable() const { return m_screenTable; }
    // The screen's table reads all its sections again.
    void reloadAllSections();

private:
    std::shared_ptr<ORVLineItemTableModel> m_dataSource;
    std::shared_ptr<ORVLineItemTablePrimitive> m_screenTable;
};
