#pragma once
// A managed-object model: the entities of one data-store extension, or the merge of several.
//
// Models are declared in a JSON resource (see docs/decisions/object-store.md for the format),
// finished once (which resolves parents, destinations and inverses and checks the whole), and
// then shared read-only. A model archive is a folder (conventionally "<store>.momd") that
// holds the model's own JSON beside the store, so a later version can tell what the store
// was written with.

#include "platform/Error.h"
#include "platform/ORVPlatformExport.h"
#include "platform/store/EntityDescription.h"

#include <QByteArray>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace orv {

class ManagedObjectModel;
using ManagedObjectModelRef = std::shared_ptr<const ManagedObjectModel>;

class ORV_PLATFORM_EXPORT ManagedObjectModel {
public:
    ManagedObjectModel() = default;
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    // Building: add entities, then finish. A finished model cannot change.
    void addEntity(const EntityDescription& entity);
    void setVersionIdentifiers(const QSet<QString>& identifiers) { m_versionIdentifiers = identifiers; }
    [[nodiscard]] bool finish(Error* error = nullptr);
    bool isFinished() const { return m_finished; }

    // Loading: from the JSON text of a model, a file or Qt resource holding it, or an archive folder.
    [[nodiscard]] static ManagedObjectModelRef fromJson(const QByteArray& json, Error* error = nullptr);
    [[nodiscard]] static ManagedObjectModelRef fromFile(const QString& path, Error* error = nullptr);
    [[nodiscard]] static ManagedObjectModelRef fromArchive(const QString& folderPath, Error* error = nullptr);
    // The merge of several finished models; entity names must not repeat.
    [[nodiscard]] static ManagedObjectModelRef merged(const QList<ManagedObjectModelRef>& models, Error* error = nullptr);

    QByteArray toJson() const;
    // Writes the model into the archive folder (created when missing), replacing an older archive.
    [[nodiscard]] bool archiveToFolder(const QString& folderPath, Error* error = nullptr) const;

    const EntityDescription* entityNamed(const QString& name) const;
    QList<const EntityDescription*> entities() const;
    const QSet<QString>& versionIdentifiers() const { return m_versionIdentifiers; }

    // Entity name → version hash (QByteArray), as kept in store metadata.
    QVariantMap entityVersionHashes() const;
    // True when the metadata's version hashes are exactly this model's.
    bool isConfigurationCompatibleWithStoreMetadata(const QVariantMap& metadata) const;

private:
    [[nodiscard]] bool resolveEntities(Error* error);
    [[nodiscard]] bool resolveRelationships(Error* error);

    std::vector<std::unique_ptr<EntityDescription>> m_entities;
    QHash<QString, EntityDescription*> m_entityByName;
    QSet<QString> m_versionIdentifiers;
    bool m_finished = false;
};

} // namespace orv
