/*
 * Lends one data source and delegate pair to the table primitives that pass through configure, and
 * takes it back in deconfigure. The refresh flag links two calls: refreshWaitsForTable sets it
 * while no table is attached, and the configure call that attaches one returns it and clears it,
 * so a wait is reported once.
 */
#include "Settings/Controllers/ORVSettingsPageTable.h"

#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

#include <utility>

ORVSettingsPageTable::ORVSettingsPageTable(std::shared_ptr<ORVCLayoutTablePrimitiveDataSource> dataSource,
                                           std::shared_ptr<ORVCLayoutTablePrimitiveDelegate> delegate)
    : m_dataSource(std::move(dataSource)), m_delegate(std::move(delegate))
{
}

void ORVSettingsPageTable::setSource(std::shared_ptr<ORVCLayoutTablePrimitiveDataSource> dataSource,
                                     std::shared_ptr<ORVCLayoutTablePrimitiveDelegate> delegate)
{
    m_dataSource = std::move(dataSource);
    m_delegate = std::move(delegate);
}

bool ORVSettingsPageTable::refreshWaitsForTable(bool viewLoaded)
{
    if (!viewLoaded || m_primitive)
        return false;
    m_refreshWaits = true;
    return true;
}

bool ORVSettingsPageTable::configure(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive);
    if (!table)
        return false;
    table->setDataSource(m_dataSource);
    table->setDelegate(m_delegate);
    // A table of another environment has its source by now but is not kept, so a waiting refresh
    // stays pending for the environment 0 table.
    if (environment != 0)
        return false;
    m_primitive = std::static_pointer_cast<ORVCLayoutTablePrimitive>(table->sharedPrimitive());
    return std::exchange(m_refreshWaits, false);
}

void ORVSettingsPageTable::deconfigure(ORVCLayoutPrimitive* primitive, qint64 environment)
{
    auto* table = dynamic_cast<ORVCLayoutTablePrimitive*>(primitive);
    if (!table)
        return;
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    // Comparing pointers keeps the page's current table when a different one is deconfigured, for
    // example an old table that goes after its replacement was configured.
    if (environment == 0 && m_primitive.get() == table)
        m_primitive = nullptr;
}

void orvSettingsPageKeysChanged(const orv::ObjectRef& owner, const QStringList& keys)
{
    if (!owner)
        return;
    for (const QString& key : keys) {
        owner->willChangeValueForKey(key);
        owner->didChangeValueForKey(key);
    }
}
