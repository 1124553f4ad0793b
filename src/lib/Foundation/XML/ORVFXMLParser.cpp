/*
 * Runs a QXmlStreamReader over a document and passes its events to fragment handlers kept on a
 * stack. A start tag asks the current handler and then the parser itself for a handler, and pushes
 * the one it gets; text goes to the top handler, and the end tag finishes and pops it. Handlers
 * report failure by returning an error: the first one is kept in m_parserError, stops the event
 * loop and becomes the outcome of parse(). The URL and stream entry points both end in
 * parseData(), which works on bytes in memory.
 */
#include "Foundation/XML/ORVFXMLParser.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/XML/ORVFXMLParserIgnoreFragmentHandler.h"

#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>

namespace {
// The reader stays set only while parse() runs.
class ReaderScope {
public:
    ReaderScope(QXmlStreamReader*& slot, QXmlStreamReader* reader) : m_slot(slot) { m_slot = reader; }
    // Runs on every way out of parse(), so the slot never keeps pointing at a reader that lived on
    // the caller's stack.
    ~ReaderScope() { m_slot = nullptr; }

private:
    QXmlStreamReader*& m_slot;
};

orv::Error parserErrorWithCode(qint64 code, const QString& description)
{
    return orv::Error::make(NSXMLParserErrorDomain, code, description);
}
} // namespace

bool ORVFXMLParser::parse(QXmlStreamReader& reader, orv::Error* error)
{
    // All per-run state is reset here, so an error or abort from an earlier document does not end
    // this one. An abort requested before parse() is therefore forgotten.
    m_parserError = orv::Error();
    m_abortRequested = false;
    m_sawElement = false;
    ReaderScope scope(m_parser, &reader);
    // Names are matched as written: "ns:item" reaches the handlers whole, and an undeclared prefix
    // is no error.
    reader.setNamespaceProcessing(false);
    readEvents(reader);
    if (m_parserError)
        return orv::setError(error, m_parserError);
    return true;
}

void ORVFXMLParser::readEvents(QXmlStreamReader& reader)
{
    parserDidStartDocument();
    // The abort flag is looked at between events, so a handler that aborts still finishes its
    // current callback, but no further event is read.
    while (!m_abortRequested && !reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            m_sawElement = true;
            ORVFXMLAttributes attributes;
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                attributes.insert(attribute.qualifiedName().toString(), attribute.value().toString());
            parserDidStartElement(reader.qualifiedName().toString(), attributes);
            break;
        }
        case QXmlStreamReader::EndElement:
            parserDidEndElement(reader.qualifiedName().toString());
            break;
        case QXmlStreamReader::Characters:
            parserFoundCharacters(reader.text().toString());
            break;
        case QXmlStreamReader::DTD:
            // Declarations could define entities that expand without bound; documents never need them.
            parserParseErrorOccurred(
                parserErrorWithCode(ORVFXMLParserInternalError, QStringLiteral("Document type declarations are not accepted.")));
            // The error is already recorded, so the checks after the loop are not needed.
            return;
        // The reader reports this only for a document read through to its end, so didEndDocument()
        // is not called after an abort or a syntax error.
        case QXmlStreamReader::EndDocument:
            parserDidEndDocument();
            break;
        default:
            break;
        }
    }
    // A handler's error also sets the abort flag, but it is already in m_parserError and is kept.
    // The general abort error thus shows up only when abortParsing() was called with no error
    // recorded.
    if (m_abortRequested)
        parserParseErrorOccurred(parserErrorWithCode(ORVFXMLParserDelegateAbortedParseError, QStringLiteral("The parse was aborted.")));
    else if (reader.hasError())
        parserParseErrorOccurred(readerError(reader));
}

orv::Error ORVFXMLParser::readerError(const QXmlStreamReader& reader) const
{
    const QString where = QStringLiteral(" (line %1, column %2)").arg(reader.lineNumber()).arg(reader.columnNumber());
    // Input that ends too early is told apart by whether an element had begun: "<a><b>" gives the
    // premature end code, empty input the empty document code.
    if (reader.error() == QXmlStreamReader::PrematureEndOfDocumentError) {
        const qint64 code = m_sawElement ? ORVFXMLParserPrematureDocumentEndError : ORVFXMLParserEmptyDocumentError;
        return parserErrorWithCode(code, reader.errorString() + where);
    }
    return parserErrorWithCode(ORVFXMLParserInternalError, reader.errorString() + where);
}

bool ORVFXMLParser::parseContentsOfURL(const QUrl& fileUrl, orv::Error* error)
{
    if (!fileUrl.isLocalFile())
        return orv::setError(error,
                             orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError,
                                              QStringLiteral("Only local files can be parsed: %1").arg(fileUrl.toString())));
    QFile file(fileUrl.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that exists but cannot be opened, for example for lack of permission, gets the
        // general read error.
        const qint64 code = file.exists() ? orv::NSFileReadUnknownError : orv::NSFileNoSuchFileError;
        return orv::setError(error, orv::Error::make(orv::NSCocoaErrorDomain, code, file.errorString()));
    }
    return parseStream(&file, error);
}

bool ORVFXMLParser::parseData(const QByteArray& data, orv::Error* error)
{
    QXmlStreamReader reader(data);
    return parse(reader, error);
}

bool ORVFXMLParser::parseStream(QIODevice* stream, orv::Error* error)
{
    // The caller must have opened the stream for reading; it is read from its current position to
    // the end and is not closed here.
    if (!stream || !stream->isReadable())
        return orv::setError(
            error, orv::Error::make(orv::NSCocoaErrorDomain, orv::NSFileReadUnknownError, QStringLiteral("The stream cannot be read.")));
    return parseData(stream->readAll(), error);
}

void ORVFXMLParser::abortParsing()
{
    m_abortRequested = true;
}

// Finds the handler that counts as the parent. An ignoring handler answers with its logical parent
// if it has one. A handler on the stack gets the entry below its first position, and one not
// pushed yet gets the current top. If the handler found that way is an ignoring one, its logical
// parent takes its place, even when that is null.
ORVFXMLParserFragmentHandlerRef ORVFXMLParser::parentFragmentHandlerForHandler(const ORVFXMLParserFragmentHandlerRef& handler) const
{
    if (const auto* ignored = dynamic_cast<const ORVFXMLParserIgnoreFragmentHandler*>(handler.get())) {
        if (ignored->logicalParent())
            return ignored->logicalParent();
    }
    // A handler may be on the stack several times, when it serves its own sub-elements. With the
    // stack A, B, B the first position of B is 1, so its parent is A at both levels and B is never
    // its own parent. Position 0 has no parent.
    const qsizetype position = m_firstPositions.value(handler.get(), -1);
    ORVFXMLParserFragmentHandlerRef parent;
    if (position < 0)
        parent = currentFragmentHandler();
    else if (position > 0)
        parent = m_fragmentHandlerStack.at(position - 1);
    if (const auto* ignored = dynamic_cast<const ORVFXMLParserIgnoreFragmentHandler*>(parent.get()))
        return ignored->logicalParent();
    return parent;
}

ORVFXMLParserFragmentHandlerRef ORVFXMLParser::currentFragmentHandler() const
{
    return m_fragmentHandlerStack.isEmpty() ? nullptr : m_fragmentHandlerStack.last();
}

void ORVFXMLParser::pushFragmentHandler(const ORVFXMLParserFragmentHandlerRef& handler)
{
    if (!handler)
        return;
    if (m_fragmentHandlerStack.capacity() == 0)
        m_fragmentHandlerStack.reserve(10);
    // Only the lowest position is recorded; pushing the same handler again leaves it unchanged.
    if (!m_firstPositions.contains(handler.get()))
        m_firstPositions.insert(handler.get(), m_fragmentHandlerStack.size());
    m_fragmentHandlerStack.append(handler);
}

ORVFXMLParserFragmentHandlerRef ORVFXMLParser::popFragmentHandler()
{
    if (m_fragmentHandlerStack.isEmpty())
        return nullptr;
    ORVFXMLParserFragmentHandlerRef handler = m_fragmentHandlerStack.takeLast();
    const auto first = m_firstPositions.constFind(handler.get());
    // After takeLast() the size equals the index of the popped entry. With A, B, B the first pop
    // leaves size 2 and keeps B's position 1; the second leaves size 1 and erases it. The keys are
    // raw pointers, so an entry left behind could be mistaken for a later handler at the same
    // address.
    if (first != m_firstPositions.constEnd() && *first == m_fragmentHandlerStack.size())
        m_firstPositions.erase(first);
    return handler;
}

void ORVFXMLParser::fragementErrorOccurred(const orv::Error& error)
{
    // An empty error means success, so callers can pass a handler's result straight in. Later
    // errors do not replace the first.
    if (!error || m_parserError)
        return;
    ORVFLog("fragementErrorOccurred: %1", error.debugDescription());
    m_parserError = error;
    abortParsing();
}

orv::Error ORVFXMLParser::fragmentError()
{
    return orv::Error(NSXMLParserErrorDomain, ORVFXMLParserFragmentError);
}

// By default no handler is offered, which leaves elements that the current handler does not claim
// to m_unhandledElementBehavior.
ORVFXMLParserFragmentHandlerRef ORVFXMLParser::fragmentHandlerForElementName(const QString&)
{
    return nullptr;
}

void ORVFXMLParser::parserDidStartDocument()
{
    didStartDocument();
}

void ORVFXMLParser::parserDidEndDocument()
{
    didEndDocument();
}

void ORVFXMLParser::parserDidStartElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    const ORVFXMLParserFragmentHandlerRef current = currentFragmentHandler();
    ORVFXMLParserFragmentHandlerRef handler = current ? current->subFragmentHandlerForElementName(elementName) : nullptr;
    if (!handler)
        handler = fragmentHandlerForElementName(elementName);
    if (!handler) {
        if (m_unhandledElementBehavior == ORVFXMLParserUnhandledElementFail) {
            fragementErrorOccurred(fragmentError());
            return;
        }
        ORVFConditionalLog(QStringLiteral("ORVFXMLParserLogging"), "Unhandled element: %1", elementName);
        // The flag is true when only the element itself is to be ignored.
        handler = std::make_shared<ORVFXMLParserIgnoreFragmentHandler>(m_unhandledElementBehavior
                                                                       == ORVFXMLParserUnhandledElementIgnoreElementOnly);
    }
    // Must be looked up before the push: a new handler is not on the stack yet, so the current top
    // is its parent.
    const ORVFXMLParserFragmentHandlerRef parent = parentFragmentHandlerForHandler(handler);
    handler->beginFragmentWithParent(parent, this);
    pushFragmentHandler(handler);
    if (parent) {
        // The parent can refuse the element here, in which case the handler's startElement() is
        // not called.
        if (orv::Error error = parent->willStartSubElement(elementName)) {
            fragementErrorOccurred(error);
            return;
        }
    }
    fragementErrorOccurred(handler->startElement(elementName, attributes));
}

// The handler closes its element first, then the parent is told, so the parent can rely on a
// finished child. endFragment() comes last, after the pop, when the stack already shows the
// enclosing level; the local reference keeps the handler alive until then.
void ORVFXMLParser::parserDidEndElement(const QString& elementName)
{
    const ORVFXMLParserFragmentHandlerRef handler = currentFragmentHandler();
    if (!handler)
        return;
    if (orv::Error error = handler->endElement(elementName)) {
        fragementErrorOccurred(error);
        return;
    }
    if (const ORVFXMLParserFragmentHandlerRef parent = parentFragmentHandlerForHandler(handler)) {
        if (orv::Error error = parent->didFinishSubElement(elementName)) {
            fragementErrorOccurred(error);
            return;
        }
    }
    popFragmentHandler();
    handler->endFragment();
}

void ORVFXMLParser::parserFoundCharacters(const QString& text)
{
    // Text outside any handler is dropped. Comments and child elements split an element's text, so
    // a handler can get several calls for one element.
    if (const ORVFXMLParserFragmentHandlerRef handler = currentFragmentHandler())
        fragementErrorOccurred(handler->foundCharacters(text));
}

void ORVFXMLParser::parserFoundIgnorableWhitespace(const QString& whitespace)
{
    if (const ORVFXMLParserFragmentHandlerRef handler = currentFragmentHandler())
        fragementErrorOccurred(handler->foundIgnorableWhitespace(whitespace));
}

// Records the error without requesting an abort, as readEvents() calls this only once it has
// stopped reading. An error already recorded by a handler stays.
void ORVFXMLParser::parserParseErrorOccurred(const orv::Error& error)
{
    if (m_parserError)
        return;
    ORVFLog("parseErrorOccurred: %1", error.debugDescription());
    m_parserError = error;
}
