/*
 * Creates an object when an element starts, fills it by key while children are read, and completes
 * it when the element ends. Keys the builder lacks are passed on to the object through
 * ORVFXMLSetValueOnTarget(), which also serves other handlers that hold a keyed value.
 */
#include "Foundation/XML/ORVFXMLParserObjectBuilder.h"

#include "Foundation/XML/ORVFXMLParser.h"

orv::Error ORVFXMLParserObjectBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVFXMLParserContentHandler::startElement(elementName, attributes))
        return error;
    m_builtObject = makeBuiltObjectForElement(elementName, attributes);
    // Under the other behaviours the element goes on without an object, and its keys then meet the
    // undefined-key handling of the base.
    if (!m_builtObject.isValid() && parser() && parser()->unhandledElementBehavior() == ORVFXMLParserUnhandledElementFail)
        return ORVFXMLParser::fragmentError();
    return {};
}

orv::Error ORVFXMLParserObjectBuilder::endElement(const QString& elementName)
{
    // Text is finalized first, so finalizeContent() can still set values on the object before
    // finalizeBuiltObject() sees it.
    if (orv::Error error = ORVFXMLParserContentHandler::endElement(elementName))
        return error;
    if (m_builtObject.isValid() && !finalizeBuiltObject(m_builtObject, elementName))
        return ORVFXMLParser::fragmentError();
    return {};
}

QVariant ORVFXMLParserObjectBuilder::valueForUndefinedKey(const QString& key) const
{
    if (!m_builtObject.isValid())
        return ORVFXMLParserContentHandler::valueForUndefinedKey(key);
    return orv::valueForKey(m_builtObject, key);
}

bool ORVFXMLParserObjectBuilder::setValueForUndefinedKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (!m_builtObject.isValid())
        return ORVFXMLParserContentHandler::setValueForUndefinedKey(value, key, error);
    return ORVFXMLSetValueOnTarget(m_builtObject, value, key, error);
}

QVariant ORVFXMLParserObjectBuilder::makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes&)
{
    return {};
}

bool ORVFXMLParserObjectBuilder::finalizeBuiltObject(const QVariant&, const QString&)
{
    return true;
}

bool ORVFXMLSetValueOnTarget(QVariant& target, const QVariant& value, const QString& key, orv::Error* error)
{
    // The object is changed through the reference, so target itself needs no update.
    if (const orv::ObjectRef object = orv::objectFromVariant(target))
        return object->setValueForKey(value, key, error);
    if (target.metaType() == QMetaType::fromType<QVariantMap>()) {
        // toMap() gives a copy, so the changed map has to be written back into target.
        QVariantMap map = target.toMap();
        if (value.isValid())
            map.insert(key, value);
        else
            map.remove(key);
        target = map;
        return true;
    }
    return orv::setError(
        error,
        orv::Error::make(orv::ORVKeyValueCodingErrorDomain, orv::ORVUndefinedKeyError,
                         QStringLiteral("A value of type %1 has no key \"%2\".").arg(QString::fromUtf8(target.typeName()), key)));
}
