/*
 * Reads attributes under their long or short names and picks the builder for each element from
 * what is already open. An entity is accepted only as the outermost element, fields hold text
 * alone, and records and collections may nest up to a fixed depth. An element without a builder
 * gets a null handler.
 */
#include "SyncServices/XML/ORVCSyncXMLParser.h"

#include "SyncServices/XML/ORVCSyncXMLBuilders.h"

namespace {
QString syncXMLAttribute(const ORVFXMLAttributes& attributes, const QString& longName, const QString& shortName)
{
    // The long name wins whenever it is present, even with an empty value: type="" with t="x"
    // gives an empty string.
    const auto found = attributes.constFind(longName);
    if (found != attributes.constEnd())
        return found.value();
    return attributes.value(shortName);
}
} // namespace

QString ORVCSyncXMLParser::propertyTypeNameFromAttributes(const ORVFXMLAttributes& attributes)
{
    return syncXMLAttribute(attributes, QStringLiteral("type"), QStringLiteral("t"));
}

QString ORVCSyncXMLParser::propertyEnumerationTypeNameFromAttributes(const ORVFXMLAttributes& attributes)
{
    return syncXMLAttribute(attributes, QStringLiteral("enum"), QStringLiteral("e"));
}

QString ORVCSyncXMLParser::propertyNameFromAttributes(const ORVFXMLAttributes& attributes)
{
    return syncXMLAttribute(attributes, QStringLiteral("name"), QStringLiteral("n"));
}

QString ORVCSyncXMLParser::uniqueIDFromAttributes(const ORVFXMLAttributes& attributes)
{
    const auto found = attributes.constFind(uniqueIDAttributeName());
    return found != attributes.constEnd() ? found.value() : QString();
}

bool ORVCSyncXMLParser::hasNullValueInAttributes(const ORVFXMLAttributes& attributes)
{
    // Any non-empty value marks a null, even the text "false"; a missing or empty attribute does
    // not.
    return !attributes.value(nullValueAttributeName()).isEmpty();
}

orv::Error ORVCSyncXMLParser::refusedRecordError(const QString& reason)
{
    return orv::Error::make(NSXMLParserErrorDomain, ORVFXMLParserFragmentError, reason);
}

ORVFXMLParserFragmentHandlerRef ORVCSyncXMLParser::fragmentHandlerForElementName(const QString& elementName)
{
    // Counts the elements around the new one, so 0 means it is the root.
    const qsizetype openElements = fragmentHandlerStack().size();
    // Text only inside a field: an element there has no builder.
    if (openElements > 0 && dynamic_cast<ORVCSyncXMLFieldBuilder*>(fragmentHandlerStack().last().get()))
        return nullptr;
    if (elementName == entityElementName() || elementName == QLatin1String("e"))
        return openElements == 0 ? std::make_shared<ORVCSyncXMLEnitityBuilder>() : nullptr;
    if (elementName == fieldElementName() || elementName == QLatin1String("f"))
        return std::make_shared<ORVCSyncXMLFieldBuilder>();
    const bool record = elementName == recordElementName() || elementName == QLatin1String("r");
    const bool collection = elementName == collectionElementName() || elementName == QLatin1String("c");
    if (!record && !collection)
        return nullptr;
    // Every open element but the entity is a record or a collection.
    if (openElements > MaximumNestingDepth) {
        // The error is reported explicitly because a null handler alone also stands for an element
        // that has no builder.
        fragementErrorOccurred(
            refusedRecordError(QStringLiteral("Records and collections nest deeper than %1 levels.").arg(MaximumNestingDepth)));
        return nullptr;
    }
    if (record)
        return std::make_shared<ORVCSyncXMLRecordBuilder>();
    return std::make_shared<ORVCSyncXMLCollectionBuilder>();
}
