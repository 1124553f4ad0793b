#pragma once
// A streaming XML writer: elements, attributes and text are appended to a byte buffer as they
// are written; only the names of the open elements are kept. Attribute values and text are
// escaped (see NSString_ORVFNSString_XML.h). No XML declaration and no final line break are
// written; the caller writes whatever prologue it needs.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/Strings/ORVFStringEncoding.h"
#include "platform/Error.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

class ORV_FOUNDATION_EXPORT ORVFXMLWriter {
public:
    // Writes into `outputData` (appending to what it holds), in UTF-8.
    explicit ORVFXMLWriter(std::shared_ptr<QByteArray> outputData);

    // Every operation answers false only when text could not be converted into the output
    // encoding (see orvfDataUsingEncoding: a character the encoding cannot hold is refused, or
    // written as "?" where lossy conversion is allowed); `error` is never filled, and what was
    // appended before stays in the buffer.
    [[nodiscard]] bool appendBytes(const char* bytes, qsizetype length, orv::Error* error = nullptr);
    [[nodiscard]] bool appendString(const QString& text, bool allowLossy, orv::Error* error = nullptr);
    [[nodiscard]] bool closeStartElementIfNeeded(orv::Error* error = nullptr);
    [[nodiscard]] bool writePrettySpacingIfNeeded(orv::Error* error = nullptr);

    [[nodiscard]] bool writeStartElementName(const QString& name, orv::Error* error = nullptr);
    // Only while a start tag is still open; false (writing nothing) otherwise.
    [[nodiscard]] bool writeAttribue(const QString& name, const QString& value, orv::Error* error = nullptr);
    [[nodiscard]] bool writeCharacters(const QString& text, orv::Error* error = nullptr);
    // Ends the innermost element: "/>" when it has no content, unless forced, which writes a
    // start tag and an end tag. With no open element nothing is written.
    [[nodiscard]] bool writeEndElementForced(bool forced, orv::Error* error = nullptr);

    bool prettyPrinted() const { return m_prettyPrinted; }
    void setPrettyPrinted(bool prettyPrinted) { m_prettyPrinted = prettyPrinted; }
    ORVFStringEncoding encoding() const { return m_encoding; }
    void setEncoding(ORVFStringEncoding encoding) { m_encoding = encoding; }
    const QStringList& openElements() const { return m_openElements; }
    void setOpenElements(const QStringList& openElements) { m_openElements = openElements; }
    quint64 openCDataElementsCount() const { return m_openCDataElementsCount; }
    void setOpenCDataElementsCount(quint64 count) { m_openCDataElementsCount = count; }
    bool startElementInProgress() const { return m_startElementInProgress; }
    void setStartElementInProgress(bool inProgress) { m_startElementInProgress = inProgress; }
    const std::shared_ptr<QByteArray>& outputData() const { return m_outputData; }
    void setOutputData(std::shared_ptr<QByteArray> outputData) { m_outputData = std::move(outputData); }

private:
    bool m_prettyPrinted = false;
    bool m_startElementInProgress = false;
    ORVFStringEncoding m_encoding = ORVFUTF8StringEncoding;
    QStringList m_openElements;
    // Raised by each text write, lowered by each end element: no indentation while above 0,
    // so pretty printing never changes text content.
    quint64 m_openCDataElementsCount = 0;
    std::shared_ptr<QByteArray> m_outputData;
};
