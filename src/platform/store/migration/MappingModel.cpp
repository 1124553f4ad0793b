/*
 * Builds mapping models from JSON, from a file, by merging others or through
 * MappingModelInference, and looks up the mappings inside one. Reading runs in one direction:
 * fromFile hands its bytes to fromJson, which reads each entity mapping, which in turn reads its
 * attribute and relationship mappings. The first error ends the reading with null, so a caller
 * does not get a half-read model. Only the form of the JSON is checked here; whether the named
 * entities, version hashes and policies fit is checked by MigrationManager before a run.
 */
#include "platform/store/migration/MappingModel.h"

#include "platform/store/StoreConstants.h"
#include "platform/store/migration/MappingModelInference.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orv {

namespace {

// One table serves both directions, so a type added here can be written and read at once. A type
// missing from it is written as an empty name and refused when read.
const QList<QPair<EntityMappingType, QString>>& typeNames()
{
    static const QList<QPair<EntityMappingType, QString>> names{
        {EntityMappingType::Undefined, QStringLiteral("undefined")},
        {EntityMappingType::Custom, QStringLiteral("custom")},
        {EntityMappingType::Add, QStringLiteral("add")},
        {EntityMappingType::Remove, QStringLiteral("remove")},
        {EntityMappingType::Copy, QStringLiteral("copy")},
        {EntityMappingType::Transform, QStringLiteral("transform")},
    };
    return names;
}

Error mappingFileError(const QString& description)
{
    return Error::make(NSCocoaErrorDomain, NSFileReadCorruptFileError, description);
}

// Appends in array order and stops at the first nameless entry. Earlier entries may then already
// be in the list, so the caller reads into local lists and drops them on failure.
bool readPropertyMappings(const QJsonArray& array, QList<PropertyMapping>& mappings, const QString& entityMapping, Error* error)
{
    for (const QJsonValue& value : array) {
        // An array element that is not an object becomes an empty object here, so it fails as a
        // mapping without a name.
        const QJsonObject json = value.toObject();
        const QString name = json.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            return setError(error, mappingFileError(QStringLiteral("A property mapping of %1 has no name.").arg(entityMapping)));
        ValueExpression expression;
        // keyPath wins when both keys are present. With neither, the expression stays
        // default-constructed, the same form inference gives a property that has no source. Since
        // contains is asked, "constant": null still counts as a constant.
        if (json.contains(QStringLiteral("keyPath")))
            expression = ValueExpression::sourceKeyPath(json.value(QStringLiteral("keyPath")).toString(),
                                                        json.value(QStringLiteral("entityMapping")).toString());
        else if (json.contains(QStringLiteral("constant")))
            expression = ValueExpression::constant(json.value(QStringLiteral("constant")).toVariant());
        PropertyMapping mapping(name, expression);
        mapping.setUserInfo(json.value(QStringLiteral("userInfo")).toObject().toVariantMap());
        mappings.append(mapping);
    }
    return true;
}

bool readEntityMapping(const QJsonObject& json, EntityMapping& mapping, Error* error)
{
    mapping.setName(json.value(QStringLiteral("name")).toString());
    if (mapping.name().isEmpty())
        return setError(error, mappingFileError(QStringLiteral("An entity mapping has no name.")));
    // A missing or empty "type" matches no table entry, so it is an error and not a default.
    const auto type = entityMappingTypeFromName(json.value(QStringLiteral("type")).toString());
    if (!type)
        return setError(error, mappingFileError(QStringLiteral("The entity mapping %1 has an unknown type.").arg(mapping.name())));
    mapping.setMappingType(*type);
    mapping.setSourceEntityName(json.value(QStringLiteral("sourceEntity")).toString());
    // A missing hash decodes to an empty one, which checkMappingModel takes as "any version of
    // this entity".
    mapping.setSourceEntityVersionHash(QByteArray::fromBase64(json.value(QStringLiteral("sourceEntityVersionHash")).toString().toLatin1()));
    mapping.setDestinationEntityName(json.value(QStringLiteral("destinationEntity")).toString());
    mapping.setDestinationEntityVersionHash(
        QByteArray::fromBase64(json.value(QStringLiteral("destinationEntityVersionHash")).toString().toLatin1()));
    mapping.setEntityMigrationPolicyClassName(json.value(QStringLiteral("policy")).toString());
    mapping.setUserInfo(json.value(QStringLiteral("userInfo")).toObject().toVariantMap());
    QList<PropertyMapping> attributes;
    QList<PropertyMapping> relationships;
    if (!readPropertyMappings(json.value(QStringLiteral("attributeMappings")).toArray(), attributes, mapping.name(), error)
        || !readPropertyMappings(json.value(QStringLiteral("relationshipMappings")).toArray(), relationships, mapping.name(), error))
        return false;
    mapping.setAttributeMappings(attributes);
    mapping.setRelationshipMappings(relationships);
    return true;
}

} // namespace

QString entityMappingTypeName(EntityMappingType type)
{
    for (const auto& [value, name] : typeNames())
        if (value == type)
            return name;
    return {};
}

// The match is exact: "copy" gives Copy, while "Copy" gives nullopt.
std::optional<EntityMappingType> entityMappingTypeFromName(const QString& name)
{
    for (const auto& [value, typeName] : typeNames())
        if (typeName == name)
            return value;
    return std::nullopt;
}

// The pointer leads into m_entityMappings, so it holds only until the list is changed or the model
// goes away. If a name occurs twice, the first mapping is returned.
const EntityMapping* MappingModel::entityMappingNamed(const QString& name) const
{
    for (const EntityMapping& mapping : m_entityMappings)
        if (mapping.name() == name)
            return &mapping;
    return nullptr;
}

std::shared_ptr<MappingModel> MappingModel::inferredMappingModel(const ManagedObjectModel& source, const ManagedObjectModel& destination,
                                                                 Error* error)
{
    return MappingModelInference::infer(source, destination, error);
}

// Null models are skipped, and an empty list gives an empty model, not null. The names of all
// models share one set, so a repeat inside a single model is refused as well.
std::shared_ptr<MappingModel> MappingModel::merged(const QList<MappingModelRef>& models, Error* error)
{
    auto result = std::make_shared<MappingModel>();
    QSet<QString> names;
    for (const MappingModelRef& model : models) {
        if (!model)
            continue;
        for (const EntityMapping& mapping : model->entityMappings()) {
            if (names.contains(mapping.name())) {
                setError(error,
                         Error::make(NSCocoaErrorDomain, NSMigrationMissingMappingModelError,
                                     QStringLiteral("The entity mapping %1 appears in two mapping models.").arg(mapping.name())));
                return nullptr;
            }
            names.insert(mapping.name());
            result->addEntityMapping(mapping);
        }
    }
    return result;
}

std::shared_ptr<MappingModel> MappingModel::fromJson(const QByteArray& json, Error* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Text that does not parse gives a null document, and a top-level array is no object either,
    // so both end here.
    if (!document.isObject()) {
        setError(error, mappingFileError(QStringLiteral("The mapping model could not be read: %1.").arg(parseError.errorString())));
        return nullptr;
    }
    auto model = std::make_shared<MappingModel>();
    // A missing "entityMappings" key reads as an empty array and gives a model without mappings,
    // not an error.
    for (const QJsonValue& value : document.object().value(QStringLiteral("entityMappings")).toArray()) {
        EntityMapping mapping;
        if (!readEntityMapping(value.toObject(), mapping, error))
            return nullptr;
        model->addEntityMapping(mapping);
    }
    return model;
}

std::shared_ptr<MappingModel> MappingModel::fromFile(const QString& path, Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error,
                 Error::make(NSCocoaErrorDomain, NSFileReadNoSuchFileError,
                             QStringLiteral("The mapping model %1 could not be opened.").arg(path)));
        return nullptr;
    }
    return fromJson(file.readAll(), error);
}

} // namespace orv
