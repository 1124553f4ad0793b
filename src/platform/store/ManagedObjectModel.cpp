#include "platform/store/ManagedObjectModel.h"

#include "platform/store/AttributeValues.h"
#include "platform/store/StoreConstants.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace orv {

namespace {

const QString kArchiveFileName = QStringLiteral("model.json");

Error modelError(const QString& description)
{
    return Error::make(ORVObjectStoreErrorDomain, ORVInvalidModelError, description);
}

// Names become SQL identifiers (always quoted) and key-path components; keep them plain: an ASCII
// letter, then ASCII letters, digits and underscores. (Checked by hand: every name of every model
// is checked at each open, where a regular expression's match was a tenth of building a model.)
bool isValidName(const QString& name)
{
    const auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    if (name.isEmpty() || !isLetter(name.front().unicode()))
        return false;
    return std::all_of(name.cbegin(), name.cend(), [&](QChar c) {
        const char16_t u = c.unicode();
        return isLetter(u) || (u >= u'0' && u <= u'9') || u == u'_';
    });
}

bool readAttribute(const QJsonObject& json, EntityDescription& entity, Error* error)
{
    const QString name = json.value(QStringLiteral("name")).toString();
    const auto type = attributeTypeFromName(json.value(QStringLiteral("type")).toString());
    if (!type)
        return setError(error, modelError(QStringLiteral("Attribute %1.%2 has an unknown type.").arg(entity.name(), name)));
    AttributeDescription attribute(name, *type);
    attribute.setOptional(json.value(QStringLiteral("optional")).toBool(true));
    attribute.setIndexed(json.value(QStringLiteral("indexed")).toBool(false));
    attribute.setFoldedIndexed(json.value(QStringLiteral("foldedIndex")).toBool(false));
    if (attribute.isFoldedIndexed() && *type != AttributeType::String)
        return setError(
            error, modelError(QStringLiteral("Attribute %1.%2 is no string and cannot have a folded index.").arg(entity.name(), name)));
    attribute.setValueTransformerName(json.value(QStringLiteral("transformer")).toString());
    attribute.setRenamingIdentifier(json.value(QStringLiteral("renamingIdentifier")).toString());
    attribute.setDefaultValue(attributeValueFromJson(*type, json.value(QStringLiteral("default"))));
    entity.addAttribute(attribute);
    return true;
}

bool readRelationship(const QJsonObject& json, EntityDescription& entity, Error* error)
{
    RelationshipDescription relationship(json.value(QStringLiteral("name")).toString(),
                                         json.value(QStringLiteral("destination")).toString(),
                                         json.value(QStringLiteral("toMany")).toBool(false));
    relationship.setInverseName(json.value(QStringLiteral("inverse")).toString());
    relationship.setOptional(json.value(QStringLiteral("optional")).toBool(true));
    relationship.setRenamingIdentifier(json.value(QStringLiteral("renamingIdentifier")).toString());
    relationship.setCounted(json.value(QStringLiteral("counted")).toBool(false));
    const QString ruleName = json.value(QStringLiteral("deleteRule")).toString(QStringLiteral("nullify"));
    const auto rule = deleteRuleFromName(ruleName);
    if (!rule)
        return setError(
            error,
            modelError(
                QStringLiteral("Relationship %1.%2 has an unknown delete rule \"%3\".").arg(entity.name(), relationship.name(), ruleName)));
    relationship.setDeleteRule(*rule);
    entity.addRelationship(relationship);
    return true;
}

QJsonObject entityToJson(const EntityDescription& entity)
{
    QJsonObject json{{QStringLiteral("name"), entity.name()}};
    if (!entity.managedObjectClassName().isEmpty())
        json.insert(QStringLiteral("class"), entity.managedObjectClassName());
    if (entity.isAbstract())
        json.insert(QStringLiteral("abstract"), true);
    if (!entity.parentEntityName().isEmpty())
        json.insert(QStringLiteral("parent"), entity.parentEntityName());
    if (!entity.renamingIdentifier().isEmpty())
        json.insert(QStringLiteral("renamingIdentifier"), entity.renamingIdentifier());
    QJsonArray attributes;
    for (const AttributeDescription& attribute : entity.ownAttributes()) {
        QJsonObject a{{QStringLiteral("name"), attribute.name()}, {QStringLiteral("type"), attributeTypeName(attribute.type())}};
        if (!attribute.isOptional())
            a.insert(QStringLiteral("optional"), false);
        if (attribute.isIndexed())
            a.insert(QStringLiteral("indexed"), true);
        if (attribute.isFoldedIndexed())
            a.insert(QStringLiteral("foldedIndex"), true);
        if (!attribute.valueTransformerName().isEmpty())
            a.insert(QStringLiteral("transformer"), attribute.valueTransformerName());
        if (attribute.defaultValue().isValid())
            a.insert(QStringLiteral("default"), attributeValueToJson(attribute.type(), attribute.defaultValue()));
        if (!attribute.renamingIdentifier().isEmpty())
            a.insert(QStringLiteral("renamingIdentifier"), attribute.renamingIdentifier());
        attributes.append(a);
    }
    QJsonArray relationships;
    for (const RelationshipDescription& relationship : entity.ownRelationships()) {
        QJsonObject r{{QStringLiteral("name"), relationship.name()},
                      {QStringLiteral("destination"), relationship.destinationEntityName()},
                      {QStringLiteral("deleteRule"), deleteRuleName(relationship.deleteRule())}};
        if (relationship.isToMany())
            r.insert(QStringLiteral("toMany"), true);
        if (!relationship.inverseName().isEmpty())
            r.insert(QStringLiteral("inverse"), relationship.inverseName());
        if (!relationship.isOptional())
            r.insert(QStringLiteral("optional"), false);
        if (!relationship.renamingIdentifier().isEmpty())
            r.insert(QStringLiteral("renamingIdentifier"), relationship.renamingIdentifier());
        if (relationship.isCounted())
            r.insert(QStringLiteral("counted"), true);
        relationships.append(r);
    }
    json.insert(QStringLiteral("attributes"), attributes);
    json.insert(QStringLiteral("relationships"), relationships);
    return json;
}

} // namespace

void ManagedObjectModel::addEntity(const EntityDescription& entity)
{
    Q_ASSERT(!m_finished);
    m_entities.push_back(std::make_unique<EntityDescription>(entity));
}

bool ManagedObjectModel::finish(Error* error)
{
    Q_ASSERT(!m_finished);
    if (!resolveEntities(error) || !resolveRelationships(error))
        return false;
    for (auto& entity : m_entities)
        entity->resolveLayout();
    for (auto& entity : m_entities)
        entity->bindClass();
    m_finished = true;
    return true;
}

bool ManagedObjectModel::resolveEntities(Error* error)
{
    m_entityByName.clear();
    for (auto& entity : m_entities) {
        if (!isValidName(entity->name()))
            return setError(error, modelError(QStringLiteral("\"%1\" is not a valid entity name.").arg(entity->name())));
        if (m_entityByName.contains(entity->name()))
            return setError(error, modelError(QStringLiteral("The entity %1 is declared twice.").arg(entity->name())));
        m_entityByName.insert(entity->name(), entity.get());
        entity->m_subentities.clear();
        entity->m_superentity = nullptr;
    }
    for (auto& entity : m_entities) {
        if (entity->parentEntityName().isEmpty())
            continue;
        EntityDescription* parent = m_entityByName.value(entity->parentEntityName());
        if (!parent)
            return setError(
                error, modelError(QStringLiteral("The parent %1 of %2 does not exist.").arg(entity->parentEntityName(), entity->name())));
        entity->m_superentity = parent;
        parent->m_subentities.append(entity.get());
    }
    // Cycles, and property names that repeat along a chain or clash inside one table.
    for (auto& entity : m_entities) {
        QSet<QString> names;
        int depth = 0;
        for (const EntityDescription* level = entity.get(); level; level = level->m_superentity) {
            if (++depth > int(m_entities.size()))
                return setError(error, modelError(QStringLiteral("The parents of %1 form a cycle.").arg(entity->name())));
            QStringList levelNames;
            for (const auto& attribute : level->ownAttributes())
                levelNames.append(attribute.name());
            for (const auto& relationship : level->ownRelationships())
                levelNames.append(relationship.name());
            for (const QString& name : levelNames) {
                if (!isValidName(name) || names.contains(name))
                    return setError(error,
                                    modelError(QStringLiteral("The property %1.%2 is invalid or repeated.").arg(entity->name(), name)));
                names.insert(name);
            }
        }
    }
    return true;
}

bool ManagedObjectModel::resolveRelationships(Error* error)
{
    for (auto& entity : m_entities) {
        for (RelationshipDescription& relationship : entity->ownRelationships()) {
            const EntityDescription* destination = m_entityByName.value(relationship.destinationEntityName());
            if (!destination)
                return setError(error,
                                modelError(QStringLiteral("The destination %1 of %2.%3 does not exist.")
                                               .arg(relationship.destinationEntityName(), entity->name(), relationship.name())));
            const RelationshipDescription* inverse = nullptr;
            if (!relationship.inverseName().isEmpty()) {
                for (const EntityDescription* level = destination; level && !inverse; level = level->m_superentity)
                    for (const RelationshipDescription& candidate : level->ownRelationships())
                        if (candidate.name() == relationship.inverseName())
                            inverse = &candidate;
                if (!inverse || inverse->inverseName() != relationship.name()
                    || !entity->isKindOfEntity(m_entityByName.value(inverse->destinationEntityName())))
                    return setError(error,
                                    modelError(QStringLiteral("The inverse %1 of %2.%3 does not lead back.")
                                                   .arg(relationship.inverseName(), entity->name(), relationship.name())));
            }
            if (relationship.isCounted() && (!relationship.isToMany() || !inverse || inverse->isToMany()))
                return setError(error,
                                modelError(QStringLiteral("%1.%2 is counted but is no to-many with a to-one inverse.")
                                               .arg(entity->name(), relationship.name())));
            relationship.resolve(destination, inverse);
        }
    }
    return true;
}

ManagedObjectModelRef ManagedObjectModel::fromJson(const QByteArray& json, Error* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (!document.isObject()) {
        setError(error,
                 Error::make(NSCocoaErrorDomain, NSFileReadCorruptFileError,
                             QStringLiteral("The model could not be read: %1.").arg(parseError.errorString())));
        return nullptr;
    }
    auto model = std::make_shared<ManagedObjectModel>();
    const QJsonObject root = document.object();
    QSet<QString> identifiers;
    for (const QJsonValue& identifier : root.value(QStringLiteral("versionIdentifiers")).toArray())
        identifiers.insert(identifier.toString());
    model->setVersionIdentifiers(identifiers);
    for (const QJsonValue& value : root.value(QStringLiteral("entities")).toArray()) {
        const QJsonObject json = value.toObject();
        EntityDescription entity(json.value(QStringLiteral("name")).toString());
        entity.setManagedObjectClassName(json.value(QStringLiteral("class")).toString());
        entity.setAbstract(json.value(QStringLiteral("abstract")).toBool(false));
        entity.setParentEntityName(json.value(QStringLiteral("parent")).toString());
        entity.setRenamingIdentifier(json.value(QStringLiteral("renamingIdentifier")).toString());
        for (const QJsonValue& attribute : json.value(QStringLiteral("attributes")).toArray())
            if (!readAttribute(attribute.toObject(), entity, error))
                return nullptr;
        for (const QJsonValue& relationship : json.value(QStringLiteral("relationships")).toArray())
            if (!readRelationship(relationship.toObject(), entity, error))
                return nullptr;
        model->addEntity(entity);
    }
    if (!model->finish(error))
        return nullptr;
    return model;
}

ManagedObjectModelRef ManagedObjectModel::fromFile(const QString& path, Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(
            error,
            Error::make(NSCocoaErrorDomain, NSFileReadNoSuchFileError, QStringLiteral("The model file %1 could not be opened.").arg(path)));
        return nullptr;
    }
    return fromJson(file.readAll(), error);
}

ManagedObjectModelRef ManagedObjectModel::fromArchive(const QString& folderPath, Error* error)
{
    return fromFile(QDir(folderPath).filePath(kArchiveFileName), error);
}

ManagedObjectModelRef ManagedObjectModel::merged(const QList<ManagedObjectModelRef>& models, Error* error)
{
    auto result = std::make_shared<ManagedObjectModel>();
    QSet<QString> identifiers;
    for (const ManagedObjectModelRef& model : models) {
        if (!model)
            continue;
        identifiers.unite(model->versionIdentifiers());
        for (const auto& entity : model->m_entities) {
            EntityDescription copy(entity->name());
            copy.setManagedObjectClassName(entity->managedObjectClassName());
            copy.setAbstract(entity->isAbstract());
            copy.setParentEntityName(entity->parentEntityName());
            copy.setRenamingIdentifier(entity->renamingIdentifier());
            for (const auto& attribute : entity->ownAttributes())
                copy.addAttribute(attribute);
            for (const auto& relationship : entity->ownRelationships())
                copy.addRelationship(relationship);
            result->addEntity(copy);
        }
    }
    result->setVersionIdentifiers(identifiers);
    if (!result->finish(error))
        return nullptr;
    return result;
}

QByteArray ManagedObjectModel::toJson() const
{
    QJsonArray entities;
    for (const auto& entity : m_entities)
        entities.append(entityToJson(*entity));
    QStringList identifiers(m_versionIdentifiers.begin(), m_versionIdentifiers.end());
    identifiers.sort();
    QJsonObject hashes;
    for (const auto& entity : m_entities)
        hashes.insert(entity->name(), QString::fromLatin1(entity->versionHash().toBase64()));
    const QJsonObject root{{QStringLiteral("versionIdentifiers"), QJsonArray::fromStringList(identifiers)},
                           {QStringLiteral("entities"), entities},
                           {QStringLiteral("entityVersionHashes"), hashes}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool ManagedObjectModel::archiveToFolder(const QString& folderPath, Error* error) const
{
    if (!QDir().mkpath(folderPath))
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSFileWriteUnknownError,
                                    QStringLiteral("The model folder %1 could not be created.").arg(folderPath)));
    QSaveFile file(QDir(folderPath).filePath(kArchiveFileName));
    if (!file.open(QIODevice::WriteOnly) || file.write(toJson()) < 0 || !file.commit())
        return setError(error,
                        Error::make(NSCocoaErrorDomain, NSFileWriteUnknownError,
                                    QStringLiteral("The model could not be written into %1.").arg(folderPath)));
    return true;
}

const EntityDescription* ManagedObjectModel::entityNamed(const QString& name) const
{
    return m_entityByName.value(name);
}

QList<const EntityDescription*> ManagedObjectModel::entities() const
{
    QList<const EntityDescription*> result;
    for (const auto& entity : m_entities)
        result.append(entity.get());
    return result;
}

QVariantMap ManagedObjectModel::entityVersionHashes() const
{
    QVariantMap hashes;
    for (const auto& entity : m_entities)
        hashes.insert(entity->name(), entity->versionHash());
    return hashes;
}

bool ManagedObjectModel::isConfigurationCompatibleWithStoreMetadata(const QVariantMap& metadata) const
{
    const QVariantMap stored = metadata.value(NSStoreModelVersionHashesKey).toMap();
    if (stored.size() != qsizetype(m_entities.size()))
        return false;
    for (const auto& entity : m_entities)
        if (stored.value(entity->name()).toByteArray() != entity->versionHash())
            return false;
    return true;
}

} // namespace orv
