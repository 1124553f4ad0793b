#pragma once
// The one table of a settings page: the layout's table gets the page's data source and delegate
// as it is configured; the page keeps its own table (environment 0, not a print's); a refresh
// asked for before the layout attached the table is remembered and asked for again once it is
// there. Also the key-value notices a page sends for its own keys. Main thread only.
#include "platform/KeyValueCoding.h"

#include <QStringList>

#include <memory>

class ORVCLayoutPrimitive;
class ORVCLayoutTablePrimitive;
class ORVCLayoutTablePrimitiveDataSource;
class ORVCLayoutTablePrimitiveDelegate;

class ORVSettingsPageTable {
public:
    ORVSettingsPageTable() = default;
    ORVSettingsPageTable(std::shared_ptr<ORVCLayoutTablePrimitiveDataSource> dataSource,
                         std::shared_ptr<ORVCLayoutTablePrimitiveDelegate> delegate);
    // The answers a table configured from now on gets.
    void setSource(std::shared_ptr<ORVCLayoutTablePrimitiveDataSource> dataSource,
                   std::shared_ptr<ORVCLayoutTablePrimitiveDelegate> delegate);

    const std::shared_ptr<ORVCLayoutTablePrimitive>& primitive() const { return m_primitive; }
    // True when a shown page has no table yet: its refresh waits for the table.
    bool refreshWaitsForTable(bool viewLoaded);
    // Hands a table primitive the page's source; true when this attached the page's own table
    // and a refresh was waiting for it.
    [[nodiscard]] bool configure(ORVCLayoutPrimitive* primitive, qint64 environment);
    void deconfigure(ORVCLayoutPrimitive* primitive, qint64 environment);

private:
    std::shared_ptr<ORVCLayoutTablePrimitiveDataSource> m_dataSource;
    std::shared_ptr<ORVCLayoutTablePrimitiveDelegate> m_delegate;
    std::shared_ptr<ORVCLayoutTablePrimitive> m_primitive;
    bool m_refreshWaits = false;
};

// Tells the layout bound to `owner` that the page's values for these keys changed.
void orvSettingsPageKeysChanged(const orv::ObjectRef& owner, const QStringList& keys);
