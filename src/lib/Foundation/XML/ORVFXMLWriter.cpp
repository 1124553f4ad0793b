#include "Foundation/XML/ORVFXMLWriter.h"

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"
#include "Foundation/XML/NSString_ORVFNSString_XML.h"

ORVFXMLWriter::ORVFXMLWriter(std::shared_ptr<QByteArray> outputData) : m_outputData(std::move(outputData))
{
    if (!m_outputData)
        m_outputData = std::make_shared<QByteArray>();
}

bool ORVFXMLWriter::appendBytes(const char* bytes, qsizetype length, orv::Error*)
{
    m_outputData->append(bytes, length);
    return true;
}

bool ORVFXMLWriter::appendString(const QString& text, bool allowLossy, orv::Error*)
{
    if (text.isEmpty())
        return true;
    const std::optional<QByteArray> bytes = orvfDataUsingEncoding(text, m_encoding, allowLossy);
    if (!bytes)
        return false;
    m_outputData->append(*bytes);
    return true;
}

bool ORVFXMLWriter::closeStartElementIfNeeded(orv::Error* error)
{
    if (!m_startElementInProgress)
        return true;
    m_startElementInProgress = false;
    return appendString(QStringLiteral(">"), false, error);
}

bool ORVFXMLWriter::writePrettySpacingIfNeeded(orv::Error* error)
{
    if (!m_prettyPrinted || m_openCDataElementsCount > 0)
        return true;
    return appendString(QStringLiteral("\n") + QStringLiteral("  ").repeated(m_openElements.size()), true, error);
}

bool ORVFXMLWriter::writeStartElementName(const QString& name, orv::Error* error)
{
    if (!closeStartElementIfNeeded(error))
        return false;
    if (!m_openElements.isEmpty() && !writePrettySpacingIfNeeded(error))
        return false;
    if (!appendString(QStringLiteral("<") + name, false, error))
        return false;
    m_startElementInProgress = true;
    m_openElements.append(name);
    return true;
}

bool ORVFXMLWriter::writeAttribue(const QString& name, const QString& value, orv::Error* error)
{
    if (!m_startElementInProgress)
        return false;
    return appendString(QStringLiteral(" %1=\"%2\"").arg(name, orvfStringByEscapingStandardXMLEntities(value)), false, error);
}

bool ORVFXMLWriter::writeCharacters(const QString& text, orv::Error* error)
{
    if (!closeStartElementIfNeeded(error))
        return false;
    if (!appendString(orvfStringByEscapingStandardXMLEntities(text), false, error))
        return false;
    ++m_openCDataElementsCount;
    return true;
}

bool ORVFXMLWriter::writeEndElementForced(bool forced, orv::Error* error)
{
    if (forced && !closeStartElementIfNeeded(error))
        return false;
    if (!m_openElements.isEmpty()) {
        const QString name = m_openElements.takeLast();
        if (m_startElementInProgress) {
            m_startElementInProgress = false;
            if (!appendString(QStringLiteral("/>"), false, error))
                return false;
        } else if (!writePrettySpacingIfNeeded(error) || !appendString(QStringLiteral("</%1>").arg(name), false, error)) {
            return false;
        }
    }
    if (m_openCDataElementsCount > 0)
        --m_openCDataElementsCount;
    return true;
}
