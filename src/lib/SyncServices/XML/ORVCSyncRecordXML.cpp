// The record XML of entities: writing (compact, pretty or gzip-compressed) and reading.

#include "SyncServices/Records/ORVCSyncEntity.h"
#include "SyncServices/XML/ORVCSyncCompression.h"
#include "SyncServices/XML/ORVCSyncXMLParser.h"

#include "Foundation/XML/ORVFXMLWriter.h"

bool ORVCSyncEntity::writeXML(ORVFXMLWriter& writer, orv::Error* error) const
{
    // An entity without a type name is refused before anything is written; the false result comes
    // back without error being set here.
    if (entityTypeName().isEmpty())
        return false;
    if (!writer.writeStartElementName(ORVCSyncXMLParser::entityElementName(), error)
        || !writer.writeAttribue(ORVCSyncXMLParser::propertyTypeAttributeName(), orvcSyncWritableText(entityTypeName()), error)
        || !writer.writeAttribue(ORVCSyncXMLParser::uniqueIDAttributeName(), orvcSyncWritableText(m_uniqueID), error))
        return false;
    // The fields go between the entity's start and end tags, so a failure here or earlier leaves a
    // partial document in the writer. writeXMLDataPretty then returns an empty array rather than
    // that fragment.
    if (!writeFields(writer, error))
        return false;
    return writer.writeEndElementForced(false, error);
}

QByteArray ORVCSyncEntity::writeXMLDataPretty(bool pretty, bool compress, orv::Error* error) const
{
    auto output = std::make_shared<QByteArray>();
    ORVFXMLWriter writer(output);
    // Compression overrides pretty printing, so asking for both gives compact XML inside the gzip
    // stream.
    writer.setPrettyPrinted(pretty && !compress);
    if (!writeXML(writer, error))
        return {};
    if (!compress)
        return *output;
    return ORVCSyncCompression::gzipCompress(*output);
}

ORVCSyncEntityRef ORVCSyncEntity::syncEntityFromData(const QByteArray& data, orv::Error* error)
{
    // Empty input gives a null entity and leaves error untouched, so callers must test the
    // returned reference and not the error alone.
    if (data.isEmpty())
        return nullptr;
    QByteArray document = data;
    QByteArray inflated;
    switch (ORVCSyncCompression::inflate(data, &inflated)) {
    case ORVCSyncCompression::InflateResult::Inflated:
        document = inflated;
        break;
    case ORVCSyncCompression::InflateResult::TooLarge:
        (void)orv::setError(
            error,
            ORVCSyncXMLParser::refusedRecordError(
                QStringLiteral("The record inflates to more than %1 bytes.").arg(ORVCSyncCompression::MaximumInflatedSize)));
        return nullptr;
    // Plain XML comes this way: document still holds the bytes as they arrived.
    case ORVCSyncCompression::InflateResult::NotCompressed:
        break;
    }
    ORVCSyncXMLParser parser;
    if (!parser.parseData(document, error))
        return nullptr;
    return parser.rootEntity();
}
