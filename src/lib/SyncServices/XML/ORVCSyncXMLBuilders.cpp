/*
 * Turns the start and end of each XML element into entities, records, collections and field
 * values. On start, a builder asks the enclosing builder for the description of its name; on end,
 * it hands its value to that same builder, so values travel outward. Records and collections are
 * created at their start so that their children can fill them. Fields and records have a missing
 * description learned at the start, collections only at the end, once their items are known. A
 * refusal by the learning bounds becomes an error, while many other mismatches only drop the
 * value.
 */
#include "SyncServices/XML/ORVCSyncXMLBuilders.h"

#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/Records/ORVCSyncLearningBounds.h"
#include "SyncServices/Records/ORVCSyncRecord.h"
#include "SyncServices/Records/ORVCSyncRecordDescription.h"
#include "SyncServices/Records/ORVCSyncSoftCheck.h"
#include "SyncServices/XML/ORVCSyncXMLParser.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

namespace {
orv::Error learningRefusedError(const QString& name)
{
    // At most 64 characters of the name enter the message, because the name may have been refused
    // for its very length.
    return ORVCSyncXMLParser::refusedRecordError(
        QStringLiteral("The record would teach more names than this program keeps, or a name that is too long: %1").arg(name.left(64)));
}
} // namespace

ORVCSyncXMLObjectBuilder* orvcSyncXMLParentBuilder(const ORVFXMLParserFragmentHandlerBase& handler)
{
    // Null when there is no enclosing element or when its builder does not implement the
    // interface, so callers have to check. The pointer does not own the builder.
    return dynamic_cast<ORVCSyncXMLObjectBuilder*>(handler.parent().get());
}

// ORVCSyncXMLObjectTarget

ORVCSyncPropertyDescriptionRef ORVCSyncXMLObjectTarget::descriptionFor(const QString& name) const
{
    // Null means either that the class does not know the name or that no object is set. In the
    // second case learn() gives the caller's own description back and store() drops the value, so
    // the content of an unbuildable element is still read through.
    return m_object ? m_object->descriptionForProperty(name) : nullptr;
}

ORVCSyncPropertyDescriptionRef ORVCSyncXMLObjectTarget::learn(const ORVCSyncPropertyDescriptionRef& description, const QString& name) const
{
    // Without an object the element's content is read without effect.
    if (!m_object)
        return description;
    // The answer may differ from the description passed in, or be null, so callers must go on with
    // the returned one.
    return m_object->syncClass().learnDescription(description, name);
}

void ORVCSyncXMLObjectTarget::store(const QVariant& value, const QString& name) const
{
    if (m_object)
        m_object->data().insert(name, value);
}

// ORVCSyncXMLEnitityBuilder

QVariant ORVCSyncXMLEnitityBuilder::makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes& attributes)
{
    // Without a class for the type name nothing is built: the result is an invalid QVariant and
    // m_target stays empty.
    const ORVCSyncClass* entityClass = ORVCSyncEntity::classForTypeName(ORVCSyncXMLParser::propertyTypeNameFromAttributes(attributes));
    if (!entityClass)
        return {};
    QString uniqueID = ORVCSyncXMLParser::uniqueIDFromAttributes(attributes);
    // uniqueIDFromAttributes gives a null string when the attribute is missing, and only then is
    // an ID generated. The test is isNull, not isEmpty, so an empty but non-null ID is kept.
    if (uniqueID.isNull())
        uniqueID = orvfGenerateUniqueId();
    const ORVCSyncObjectRef entity = entityClass->makeObject(uniqueID);
    // The class found may make some other kind of sync object; that is turned down here because
    // the root handed to the parser has to be an entity.
    if (!std::dynamic_pointer_cast<ORVCSyncEntity>(entity))
        return {};
    // Has to be set before the child elements start, since they look up descriptions and store
    // values through m_target.
    m_target.setObject(entity);
    return ORVCSyncValue::fromObject(entity);
}

bool ORVCSyncXMLEnitityBuilder::finalizeBuiltObject(const QVariant& builtObject, const QString&)
{
    // This is how the finished entity leaves the builder: the parser keeps it as its root entity,
    // which syncEntityFromData returns. Under a parser of another type the entity is not passed
    // on.
    if (auto* syncParser = dynamic_cast<ORVCSyncXMLParser*>(parser()))
        syncParser->setRootEntity(std::dynamic_pointer_cast<ORVCSyncEntity>(ORVCSyncValue::object(builtObject)));
    return true;
}

ORVCSyncPropertyDescriptionRef ORVCSyncXMLEnitityBuilder::descriptionForPropertyNamed(const QString& name)
{
    return m_target.descriptionFor(name);
}

ORVCSyncPropertyDescriptionRef ORVCSyncXMLEnitityBuilder::setDescriptionForPropertyNamed(const ORVCSyncPropertyDescriptionRef& description,
                                                                                         const QString& name)
{
    return m_target.learn(description, name);
}

void ORVCSyncXMLEnitityBuilder::setValueForPropertyNamed(const QVariant& value, const QString& name)
{
    m_target.store(value, name);
}

QString ORVCSyncXMLEnitityBuilder::builtObjectClassName() const
{
    return m_target.object() ? m_target.object()->syncClass().className() : QString();
}

// ORVCSyncXMLFieldBuilder

orv::Error ORVCSyncXMLFieldBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVFXMLParserContentHandler::startElement(elementName, attributes))
        return error;
    // Name and null flag are kept as members because endElement needs them and no longer sees the
    // attributes.
    m_fieldName = ORVCSyncXMLParser::propertyNameFromAttributes(attributes);
    m_hasNullValue = ORVCSyncXMLParser::hasNullValueInAttributes(attributes);
    // A field without a name is an error, whereas a record or collection without one is read
    // without effect.
    if (m_fieldName.isEmpty())
        return ORVFXMLParser::fragmentError();
    ORVCSyncXMLObjectBuilder* parentBuilder = orvcSyncXMLParentBuilder(*this);
    const QString typeName = ORVCSyncXMLParser::propertyTypeNameFromAttributes(attributes);
    // A type attribute takes precedence: when it is present, the enumeration attribute is not
    // looked at. With no parent builder the field is accepted, but m_fieldDescription stays null
    // and endElement stores nothing.
    if (!typeName.isEmpty())
        return parentBuilder ? startTypedField(*parentBuilder, typeName) : orv::Error();
    const QString enumerationName = ORVCSyncXMLParser::propertyEnumerationTypeNameFromAttributes(attributes);
    // A field that names neither a type nor an enumeration cannot be interpreted, so it ends in an
    // error.
    if (enumerationName.isEmpty())
        return ORVFXMLParser::fragmentError();
    return parentBuilder ? startEnumerationField(*parentBuilder, enumerationName) : orv::Error();
}

orv::Error ORVCSyncXMLFieldBuilder::startTypedField(ORVCSyncXMLObjectBuilder& parent, const QString& typeName)
{
    // A known name keeps its description and the written type is only checked against it; learning
    // happens just for a new name.
    ORVCSyncPropertyDescriptionRef description = parent.descriptionForPropertyNamed(m_fieldName);
    if (!description) {
        const qint32 type = ORVCSyncFieldDescription::fieldTypeForFieldTypeName(typeName);
        ORVCSyncPropertyDescriptionRef learned;
        // "enumeration" is never a written type (enumeration fields name their map instead); one
        // that arrives is kept as an unknown type so that it writes back as it came.
        if (type == ORVCSyncFieldTypeUnknown || type == ORVCSyncFieldTypeEnumeration)
            learned = ORVCSyncFieldDescription::makeWithUnknownFieldTypeName(m_fieldName, typeName);
        else
            learned = std::make_shared<ORVCSyncFieldDescription>(m_fieldName, type, true);
        description = parent.setDescriptionForPropertyNamed(learned, m_fieldName);
        if (!description)
            return learningRefusedError(m_fieldName);
    }
    // This check also covers a description learned a moment ago, because another reader may have
    // learned the same name first with a different type. A mismatch is an error: a field described
    // as type A but written as type B stops here, unlike a mismatched enumeration field.
    auto field = std::dynamic_pointer_cast<const ORVCSyncFieldDescription>(description);
    if (!field || field->fieldTypeName() != typeName)
        return ORVFXMLParser::fragmentError();
    m_fieldDescription = field;
    return {};
}

orv::Error ORVCSyncXMLFieldBuilder::startEnumerationField(ORVCSyncXMLObjectBuilder& parent, const QString& enumerationName)
{
    // On a mismatch m_fieldDescription stays null, which makes endElement return before storing
    // anything; no error is raised.
    if (const ORVCSyncPropertyDescriptionRef description = parent.descriptionForPropertyNamed(m_fieldName)) {
        auto field = std::dynamic_pointer_cast<const ORVCSyncFieldDescription>(description);
        // Another field of that name: the element is skipped.
        if (field && field->type() == ORVCSyncFieldTypeEnumeration && field->enumeration()
            && field->enumeration()->name() == enumerationName)
            m_fieldDescription = field;
        return {};
    }
    // The map comes first because the field description is built around it. Both steps can be
    // refused by the bounds, and the error then names the enumeration or the field accordingly.
    const ORVCSyncEnumerationMapRef enumeration = ORVCSyncEnumerationMap::findOrLearnEnumeration(enumerationName);
    if (!enumeration)
        return learningRefusedError(enumerationName);
    const ORVCSyncPropertyDescriptionRef learned =
        parent.setDescriptionForPropertyNamed(std::make_shared<ORVCSyncFieldDescription>(m_fieldName, enumeration, true), m_fieldName);
    if (!learned)
        return learningRefusedError(m_fieldName);
    // The description in use may be one that another reader learned first, so type and enumeration
    // name are compared again before it is adopted.
    auto field = std::dynamic_pointer_cast<const ORVCSyncFieldDescription>(learned);
    if (field && field->type() == ORVCSyncFieldTypeEnumeration && field->enumeration() && field->enumeration()->name() == enumerationName)
        m_fieldDescription = field;
    return {};
}

orv::Error ORVCSyncXMLFieldBuilder::endElement(const QString& elementName)
{
    // The text is copied out before the base class ends the element, so the conversion below does
    // not depend on content() still holding it.
    const QString text = content();
    if (orv::Error error = ORVFXMLParserContentHandler::endElement(elementName))
        return error;
    ORVCSyncXMLObjectBuilder* parentBuilder = orvcSyncXMLParentBuilder(*this);
    if (!m_fieldDescription || !parentBuilder)
        return {};
    QVariant value;
    // The null flag wins over any text in the element. Otherwise the description decides whether
    // the text is kept as it came or converted.
    if (m_hasNullValue)
        value = ORVCSyncValue::null();
    else if (m_fieldDescription->storeRawValue())
        value = text;
    else
        value = m_fieldDescription->valueFromString(text);
    // A conversion that yields an invalid value raises no error; the field is simply left out of
    // the parent.
    if (value.isValid())
        parentBuilder->setValueForPropertyNamed(value, m_fieldName);
    return {};
}

// ORVCSyncXMLRecordBuilder

orv::Error ORVCSyncXMLRecordBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVFXMLParserFragmentHandlerBase::startElement(elementName, attributes))
        return error;
    m_fieldName = ORVCSyncXMLParser::propertyNameFromAttributes(attributes);
    const QString typeName = ORVCSyncXMLParser::propertyTypeNameFromAttributes(attributes);
    ORVCSyncXMLObjectBuilder* parentBuilder = orvcSyncXMLParentBuilder(*this);
    // Here m_target has no object and m_builtObject stays invalid, so child values go nowhere and
    // endElement stores nothing.
    if (m_fieldName.isEmpty() || typeName.isEmpty() || !parentBuilder)
        return {}; // read without effect
    // written is the class named by the document and is null for an unknown type; chosen is the
    // class that will be instantiated.
    const ORVCSyncClass* written = ORVCSyncRecord::classForTypeName(typeName);
    const ORVCSyncClass* chosen = nullptr;
    const ORVCSyncPropertyDescriptionRef description = parentBuilder->descriptionForPropertyNamed(m_fieldName);
    if (const auto recordDescription = std::dynamic_pointer_cast<const ORVCSyncRecordDescription>(description)) {
        const ORVCSyncClass* declared = ORVCSyncRecord::classForTypeName(recordDescription->recordTypeName());
        // Equal classes or an ancestor relation in either direction count as related. Two unknown
        // types compare equal as null pointers, which leaves chosen null and leads to the
        // placeholder step below.
        const bool related =
            written == declared || (written && declared && (written->isSubclassOf(*declared) || declared->isSubclassOf(*written)));
        if (related) {
            // The declared class is built even when the document names a relative: a field
            // declared as Base but written as Derived becomes a Base record.
            chosen = declared;
        } else {
            ORVFLog("SYNC type mismatch for field \"%1\" on class \"%2\", got record type \"%3\" wanted type \"%4\"", m_fieldName,
                    parentBuilder->builtObjectClassName(), recordDescription->recordTypeName(), typeName);
            // An inferred description gives way to the type in the document, while one that is not
            // inferred keeps its declared class.
            chosen = recordDescription->inferred() ? written : declared;
        }
    } else if (description) {
        // The name belongs to something other than a record. The record is still built so that its
        // children can be read, but endElement throws it away.
        m_fatalTypeMismatch = true;
    } else {
        // Only a refusal matters here; the description that comes back is not compared. This runs
        // before the null check, so a null record teaches its field name too.
        if (!parentBuilder->setDescriptionForPropertyNamed(std::make_shared<ORVCSyncRecordDescription>(m_fieldName, typeName, true),
                                                           m_fieldName))
            return learningRefusedError(m_fieldName);
        chosen = written;
    }
    if (ORVCSyncXMLParser::hasNullValueInAttributes(attributes)) {
        // No object is set for a null record, so any child elements have no effect.
        m_builtObject = ORVCSyncValue::null();
        return {};
    }
    // Covers a mismatch where the preferred class is unknown, for example a declared type that has
    // no class here.
    if (!chosen)
        chosen = written;
    // The document's type is unknown, so a placeholder class is made for it and its content can
    // still be kept.
    if (!chosen) {
        bool refusedByBounds = false;
        chosen = ORVCSyncRecord::makePlaceholderRecordClassForTypeName(typeName, &refusedByBounds);
        if (!chosen)
            chosen = ORVCSyncRecord::classForTypeName(typeName); // made meanwhile by another reader
        if (!chosen && refusedByBounds)
            return learningRefusedError(typeName);
    }
    // If no class was obtained and the bounds did not refuse it, m_builtObject stays invalid and
    // the record is left out without an error.
    if (chosen) {
        const ORVCSyncObjectRef record = chosen->makeObject();
        // Both members refer to the same record: children fill it through m_target, and endElement
        // hands it over as m_builtObject.
        m_target.setObject(record);
        m_builtObject = ORVCSyncValue::fromObject(record);
    }
    return {};
}

orv::Error ORVCSyncXMLRecordBuilder::endElement(const QString& elementName)
{
    if (orv::Error error = ORVFXMLParserFragmentHandlerBase::endElement(elementName))
        return error;
    if (m_fatalTypeMismatch || !m_builtObject.isValid())
        return {};
    if (ORVCSyncXMLObjectBuilder* parentBuilder = orvcSyncXMLParentBuilder(*this))
        parentBuilder->setValueForPropertyNamed(m_builtObject, m_fieldName);
    return {};
}

ORVCSyncPropertyDescriptionRef ORVCSyncXMLRecordBuilder::descriptionForPropertyNamed(const QString& name)
{
    return m_target.descriptionFor(name);
}

ORVCSyncPropertyDescriptionRef ORVCSyncXMLRecordBuilder::setDescriptionForPropertyNamed(const ORVCSyncPropertyDescriptionRef& description,
                                                                                        const QString& name)
{
    return m_target.learn(description, name);
}

void ORVCSyncXMLRecordBuilder::setValueForPropertyNamed(const QVariant& value, const QString& name)
{
    m_target.store(value, name);
}

QString ORVCSyncXMLRecordBuilder::builtObjectClassName() const
{
    return m_target.object() ? m_target.object()->syncClass().className() : QString();
}

// ORVCSyncXMLCollectionBuilder

orv::Error ORVCSyncXMLCollectionBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVFXMLParserFragmentHandlerBase::startElement(elementName, attributes))
        return error;
    m_fieldName = ORVCSyncXMLParser::propertyNameFromAttributes(attributes);
    const QString typeName = ORVCSyncXMLParser::propertyTypeNameFromAttributes(attributes);
    ORVCSyncXMLObjectBuilder* parentBuilder = orvcSyncXMLParentBuilder(*this);
    if (m_fieldName.isEmpty() || typeName.isEmpty() || !parentBuilder)
        return {}; // read without effect
    const ORVCSyncPropertyDescriptionRef description = parentBuilder->descriptionForPropertyNamed(m_fieldName);
    if (const auto collection = std::dynamic_pointer_cast<const ORVCSyncCollectionDescription>(description)) {
        // Set even when the type names differ, so that the children still find item descriptions
        // while the collection is read.
        m_collectionDescription = collection;
        if (collection->collectionTypeName() != typeName) {
            ORVFLog("SYNC type mismatch for collection \"%1\" on class \"%2\", got collection type \"%3\" wanted type \"%4\"", m_fieldName,
                    parentBuilder->builtObjectClassName(), collection->collectionTypeName(), typeName);
            m_fatalTypeMismatch = true;
        }
    } else {
        // A description of another kind makes the mismatch fatal; no description at all just means
        // a new name. Either way a fresh description is made for the children to learn into, and
        // it is not given to the parent yet.
        m_fatalTypeMismatch = description != nullptr;
        const qint32 type = ORVCSyncCollectionDescription::collectionTypeForCollectionTypeName(typeName);
        if (type == ORVCSyncCollectionTypeUnknown)
            m_collectionDescription = ORVCSyncCollectionDescription::makeWithUnknownCollectionTypeName(m_fieldName, typeName);
        else
            m_collectionDescription =
                std::make_shared<ORVCSyncCollectionDescription>(m_fieldName, type, ORVCSyncCollectionDescription::ItemDescriptions{}, true);
    }
    if (ORVCSyncXMLParser::hasNullValueInAttributes(attributes)) {
        m_builtObject = ORVCSyncValue::null();
        return {};
    }
    // Both branches above have set m_collectionDescription, so it is not null here.
    switch (m_collectionDescription->type()) {
    case ORVCSyncCollectionTypeArray:
        m_builtObject = QVariantList{};
        break;
    case ORVCSyncCollectionTypeSet:
        m_builtObject = QVariant::fromValue(ORVCSyncSet{});
        break;
    case ORVCSyncCollectionTypeDictionary:
        m_builtObject = QVariant::fromValue(ORVCSyncDictionary{});
        break;
    // A collection of unknown type has no container. Its children are read and their item
    // descriptions learned, but with m_builtObject invalid endElement returns early.
    default:
        break;
    }
    return {};
}

orv::Error ORVCSyncXMLCollectionBuilder::endElement(const QString& elementName)
{
    if (orv::Error error = ORVFXMLParserFragmentHandlerBase::endElement(elementName))
        return error;
    if (m_fatalTypeMismatch || !m_builtObject.isValid())
        return {};
    ORVCSyncXMLObjectBuilder* parentBuilder = orvcSyncXMLParentBuilder(*this);
    if (!parentBuilder)
        return {};
    // Learning waits until the end so that the description already carries the item descriptions
    // its children added.
    if (!parentBuilder->descriptionForPropertyNamed(m_fieldName)) {
        const ORVCSyncPropertyDescriptionRef learned = parentBuilder->setDescriptionForPropertyNamed(m_collectionDescription, m_fieldName);
        if (!learned)
            return learningRefusedError(m_fieldName);
        // Compared by pointer, not by content: a different object with equal content counts as
        // another description.
        if (learned != m_collectionDescription)
            return {}; // another reader learned this name meanwhile; this value does not fit it
    }
    parentBuilder->setValueForPropertyNamed(m_builtObject, m_fieldName);
    return {};
}

ORVCSyncPropertyDescriptionRef ORVCSyncXMLCollectionBuilder::descriptionForPropertyNamed(const QString& name)
{
    // Names here are item roles, such as the key or the element of a dictionary, not field names
    // of an object.
    return m_collectionDescription ? m_collectionDescription->propertyDescriptionForItemName(name) : nullptr;
}

ORVCSyncPropertyDescriptionRef
ORVCSyncXMLCollectionBuilder::setDescriptionForPropertyNamed(const ORVCSyncPropertyDescriptionRef& description, const QString& name)
{
    if (!m_collectionDescription)
        return description;
    // Nothing is added to a description that is not inferred. The child gets its own description
    // back and reads on, but setValueForPropertyNamed then drops the value, since the item name is
    // still undescribed.
    if (!m_collectionDescription->inferred()) {
        orvcSyncSoftCheckFailed("self.collectionDescription.inferred",
                                QStringLiteral("This should only be called for inferred collection types"));
        return description;
    }
    // Looked up before tryLearn, so that the second and later items of a collection are not put to
    // the learning bounds again.
    if (const ORVCSyncPropertyDescriptionRef existing = m_collectionDescription->propertyDescriptionForItemName(name))
        return existing;
    if (!ORVCSyncLearningBounds::tryLearn(ORVCSyncLearningBounds::Kind::FieldDescription, name))
        return nullptr;
    // The description is changed in place. If it came from the parent, the new item is visible at
    // once to everything that shares it, without waiting for endElement.
    m_collectionDescription->setInferedCollectionPropertyDescription(description, name);
    return description;
}

void ORVCSyncXMLCollectionBuilder::setValueForPropertyNamed(const QVariant& value, const QString& name)
{
    // Values whose item name has no description are dropped without an error.
    if (!m_collectionDescription || !m_collectionDescription->propertyDescriptionForItemName(name))
        return;
    // The containers are changed in place: a copy per element would make reading quadratic.
    if (ORVCSyncValue::isArray(m_builtObject)) {
        // The casts here rely on the type test in front of them; startElement created the
        // container with exactly these types.
        static_cast<QVariantList*>(m_builtObject.data())->append(value);
    } else if (ORVCSyncValue::isSet(m_builtObject)) {
        static_cast<ORVCSyncSet*>(m_builtObject.data())->insert(value);
    } else if (ORVCSyncValue::isDictionary(m_builtObject)) {
        // Keys and values come in pairs: the key first, then its value.
        if (name == ORVCSyncCollectionDescriptionKeyDescriptionName) {
            // A second key replaces one still waiting: key a, key b, element x stores only b with
            // x. An element that arrives with no key waiting is dropped.
            m_pendingKey = value;
        } else if (name == ORVCSyncCollectionDescriptionElementDescriptionName && m_pendingKey) {
            static_cast<ORVCSyncDictionary*>(m_builtObject.data())->insert(*m_pendingKey, value);
            m_pendingKey.reset();
        }
    }
}

QString ORVCSyncXMLCollectionBuilder::builtObjectClassName() const
{
    // A collection has no class of its own, so messages name the nearest enclosing object; nested
    // collections pass the question further up.
    if (ORVCSyncXMLObjectBuilder* parentBuilder = orvcSyncXMLParentBuilder(*this))
        return parentBuilder->builtObjectClassName();
    return {};
}
