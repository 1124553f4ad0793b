#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptorInvocator.h"

#include "Accounting/SyncAdaptor/Adaptor/ORVCAccountingSyncDataSourceAdaptor.h"

namespace Handler = ORVCAccountingSyncHandler;

namespace {

using WeakAdaptor = std::weak_ptr<ORVCAccountingSyncDataSourceAdaptor>;

ORVCAccountingSyncDataSourceAdaptorInvocator::FetchIDsBlock invocatorFetchIDsBlock(const WeakAdaptor& weak, Handler::FetchIDs method)
{
    if (!method)
        return {};
    return [weak, method](const auto& document, const auto& date, ORVCAccountingContext& context,
                          orv::Error* error) -> std::optional<QStringList> {
        const auto adaptor = weak.lock();
        if (!adaptor)
            return std::nullopt;
        return ((*adaptor).*method)(document, date, context, error);
    };
}

} // namespace

ORVCAccountingSyncDataSourceAdaptorInvocator::ORVCAccountingSyncDataSourceAdaptorInvocator(
    const QString& entityType, const std::shared_ptr<ORVCAccountingSyncDataSourceAdaptor>& target, const Handler::Table& table)
    : m_entityType(entityType)
{
    const WeakAdaptor weak = target;
    if (const auto isMapped = Handler::find<Handler::IsMapped>(table, Handler::isMappedName(entityType)); isMapped && target)
        m_mapped = ((*target).*isMapped)();

    m_fetchAdded = invocatorFetchIDsBlock(weak, Handler::find<Handler::FetchIDs>(table, Handler::fetchAddedName(entityType)));
    m_fetchModified = invocatorFetchIDsBlock(weak, Handler::find<Handler::FetchIDs>(table, Handler::fetchModifiedName(entityType)));

    if (m_mapped) {
        if (const auto method = Handler::find<Handler::FetchMappedRecords>(table, Handler::fetchMappedRecordsName(entityType)))
            m_fetchRecords = [weak, method](const QStringList*, const ORVCAccountingSyncIDMap* map, const Document& document,
                                            ORVCAccountingContext& context, orv::Error* error) -> std::optional<EntityMap> {
                const auto adaptor = weak.lock();
                if (!adaptor)
                    return std::nullopt;
                return ((*adaptor).*method)(map ? *map : ORVCAccountingSyncIDMap(), document, context, error);
            };
        if (const auto method = Handler::find<Handler::UpdateMapped>(table, Handler::updateMappedName(entityType)))
            m_update = [weak, method](const Entities& entities, const ORVCAccountingSyncIDMap* map, const Document& document, bool create,
                                      const orv::Date& date, ORVCAccountingContext& context, Entities* updated, QStringList* postProcess,
                                      orv::Error* error) {
                const auto adaptor = weak.lock();
                return adaptor
                    && ((*adaptor).*method)(entities, map ? *map : ORVCAccountingSyncIDMap(), document, create, date, context, updated,
                                            postProcess, error);
            };
        if (const auto method = Handler::find<Handler::ReprocessMapped>(table, Handler::reprocessMappedName(entityType)))
            m_reprocess = [weak, method](const Entities& entities, const ORVCAccountingSyncIDMap* map, quint64 from, quint64 to,
                                         const Document& document, const OptionalDate& date, ORVCAccountingContext& context,
                                         orv::Error* error) {
                const auto adaptor = weak.lock();
                return adaptor
                    && ((*adaptor).*method)(entities, map ? *map : ORVCAccountingSyncIDMap(), from, to, document, date, context, error);
            };
    } else {
        if (const auto method = Handler::find<Handler::FetchRecords>(table, Handler::fetchRecordsName(entityType)))
            m_fetchRecords = [weak, method](const QStringList* ids, const ORVCAccountingSyncIDMap*, const Document& document,
                                            ORVCAccountingContext& context, orv::Error* error) -> std::optional<EntityMap> {
                const auto adaptor = weak.lock();
                if (!adaptor)
                    return std::nullopt;
                return ((*adaptor).*method)(ids ? *ids : QStringList(), document, context, error);
            };
        if (const auto method = Handler::find<Handler::Update>(table, Handler::updateName(entityType)))
            m_update = [weak, method](const Entities& entities, const ORVCAccountingSyncIDMap*, const Document& document, bool create,
                                      const orv::Date& date, ORVCAccountingContext& context, Entities* updated, QStringList* postProcess,
                                      orv::Error* error) {
                const auto adaptor = weak.lock();
                return adaptor && ((*adaptor).*method)(entities, document, create, date, context, updated, postProcess, error);
            };
        if (const auto method = Handler::find<Handler::Reprocess>(table, Handler::reprocessName(entityType)))
            m_reprocess = [weak, method](const Entities& entities, const ORVCAccountingSyncIDMap*, quint64 from, quint64 to,
                                         const Document& document, const OptionalDate& date, ORVCAccountingContext& context,
                                         orv::Error* error) {
                const auto adaptor = weak.lock();
                return adaptor && ((*adaptor).*method)(entities, from, to, document, date, context, error);
            };
    }
    if (const auto method = Handler::find<Handler::NeedsReprocess>(table, Handler::needsReprocessName(entityType)))
        m_needsReprocess = [weak, method](quint64 from, quint64 to, const Document& document, ORVCAccountingContext& context) {
            const auto adaptor = weak.lock();
            return adaptor && ((*adaptor).*method)(from, to, document, context);
        };
    if (const auto method = Handler::find<Handler::Delete>(table, Handler::deleteName(entityType)))
        m_delete = [weak, method](const QStringList& ids, const Document& document, const orv::Date& date, ORVCAccountingContext& context,
                                  QStringList* rejected, orv::Error* error) {
            const auto adaptor = weak.lock();
            return adaptor && ((*adaptor).*method)(ids, document, date, context, rejected, error);
        };
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptorInvocator::fetchSyncEntityIDsAddedAfterDate(const Document& document,
                                                                                                          const OptionalDate& date,
                                                                                                          ORVCAccountingContext& context,
                                                                                                          orv::Error* error) const
{
    return m_fetchAdded ? m_fetchAdded(document, date, context, error) : std::nullopt;
}

std::optional<QStringList> ORVCAccountingSyncDataSourceAdaptorInvocator::fetchSyncEntityIDsModifiedAfterDate(const Document& document,
                                                                                                             const OptionalDate& date,
                                                                                                             ORVCAccountingContext& context,
                                                                                                             orv::Error* error) const
{
    return m_fetchModified ? m_fetchModified(document, date, context, error) : std::nullopt;
}

std::optional<ORVCAccountingSyncDataSourceAdaptorInvocator::EntityMap>
ORVCAccountingSyncDataSourceAdaptorInvocator::fetchSyncEntitiesWithIDs(const QStringList& entityIDs, const Document& document,
                                                                       ORVCAccountingContext& context, orv::Error* error) const
{
    return m_fetchRecords ? m_fetchRecords(&entityIDs, nullptr, document, context, error) : std::nullopt;
}

std::optional<ORVCAccountingSyncDataSourceAdaptorInvocator::EntityMap>
ORVCAccountingSyncDataSourceAdaptorInvocator::fetchSyncEntitiesWithMappedIDs(const ORVCAccountingSyncIDMap& map, const Document& document,
                                                                             ORVCAccountingContext& context, orv::Error* error) const
{
    return m_fetchRecords ? m_fetchRecords(nullptr, &map, document, context, error) : std::nullopt;
}

bool ORVCAccountingSyncDataSourceAdaptorInvocator::updateModelWithSyncEntities(const Entities& entities, const Document& document,
                                                                               bool create, const orv::Date& effectiveSyncDate,
                                                                               ORVCAccountingContext& context, Entities* updated,
                                                                               QStringList* postProcessIDs, orv::Error* error) const
{
    return m_update && m_update(entities, nullptr, document, create, effectiveSyncDate, context, updated, postProcessIDs, error);
}

bool ORVCAccountingSyncDataSourceAdaptorInvocator::updateModelWithSyncEntitiesUsingMap(
    const Entities& entities, const ORVCAccountingSyncIDMap& map, const Document& document, bool create, const orv::Date& effectiveSyncDate,
    ORVCAccountingContext& context, Entities* updated, QStringList* postProcessIDs, orv::Error* error) const
{
    return m_update && m_update(entities, &map, document, create, effectiveSyncDate, context, updated, postProcessIDs, error);
}

bool ORVCAccountingSyncDataSourceAdaptorInvocator::needsToReprocessModelWithSyncEntitiesFromVersion(quint64 fromVersion, quint64 toVersion,
                                                                                                    const Document& document,
                                                                                                    ORVCAccountingContext& context) const
{
    return m_needsReprocess && m_needsReprocess(fromVersion, toVersion, document, context);
}

bool ORVCAccountingSyncDataSourceAdaptorInvocator::reprocessModelWithSyncEntities(const Entities& entities, quint64 fromVersion,
                                                                                  quint64 toVersion, const Document& document,
                                                                                  const OptionalDate& effectiveSyncDate,
                                                                                  ORVCAccountingContext& context, orv::Error* error) const
{
    return !m_reprocess || m_reprocess(entities, nullptr, fromVersion, toVersion, document, effectiveSyncDate, context, error);
}

bool ORVCAccountingSyncDataSourceAdaptorInvocator::reprocessModelWithSyncEntitiesUsingMap(
    const Entities& entities, quint64 fromVersion, quint64 toVersion, const ORVCAccountingSyncIDMap& map, const Document& document,
    const OptionalDate& effectiveSyncDate, ORVCAccountingContext& context, orv::Error* error) const
{
    return !m_reprocess || m_reprocess(entities, &map, fromVersion, toVersion, document, effectiveSyncDate, context, error);
}

bool ORVCAccountingSyncDataSourceAdaptorInvocator::deleteModelForSyncEntityIDs(const QStringList& entityIDs, const Document& document,
                                                                               const orv::Date& effectiveSyncDate,
                                                                               ORVCAccountingContext& context, QStringList* rejectedIDs,
                                                                               orv::Error* error) const
{
    return m_delete && m_delete(entityIDs, document, effectiveSyncDate, context, rejectedIDs, error);
}
