#pragma once
// Turns an XML document into objects without a document tree: an event-driven reader reads the
// document and each element is handed to a fragment handler that owns its subtree. Subclasses
// give the handler of the root element (fragmentHandlerForElementName) and collect the results.
//
// Only the document itself is read: no document type declaration is accepted and no external
// entity is ever loaded. Element names are taken as written (no namespace processing).
// A parse is synchronous; a parser object reads one document at a time.

#include "Foundation/ORVFoundationExport.h"
#include "Foundation/XML/ORVFXMLParserFragmentHandler.h"

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QUrl>

#include <optional>

class QIODevice;
class QXmlStreamReader;
namespace orv {
class Decimal;
}

// The error domain of the reader and of this framework.
inline const QString NSXMLParserErrorDomain = QStringLiteral("NSXMLParserErrorDomain");

// Codes of NSXMLParserErrorDomain.
enum ORVFXMLParserErrorCode : qint64 {
    ORVFXMLParserInternalError = 1, // malformed XML and refused constructs; the description says which
    ORVFXMLParserEmptyDocumentError = 4,
    ORVFXMLParserPrematureDocumentEndError = 5,
    ORVFXMLParserFragmentError = 86, // the framework's own error: a handler refused the document
    ORVFXMLParserDelegateAbortedParseError = 512,
};

// What happens to an element that no handler takes.
enum ORVFXMLParserUnhandledElementBehavior : qint32 {
    ORVFXMLParserUnhandledElementFail = 0,
    ORVFXMLParserUnhandledElementIgnoreTree = 1,
    // The element is skipped; each child is offered to the handler that would have been its parent.
    ORVFXMLParserUnhandledElementIgnoreElementOnly = 2,
};

class ORV_FOUNDATION_EXPORT ORVFXMLParser {
public:
    ORVFXMLParser() = default;
    virtual ~ORVFXMLParser() = default;
    ORVFXMLParser(const ORVFXMLParser&) = delete;
    ORVFXMLParser& operator=(const ORVFXMLParser&) = delete;

    // Reads the document the reader holds to its end. True only when the reader succeeded and
    // no error was recorded; otherwise the first error of the parse goes to `error`.
    [[nodiscard]] bool parse(QXmlStreamReader& reader, orv::Error* error = nullptr);
    [[nodiscard]] bool parseContentsOfURL(const QUrl& fileUrl, orv::Error* error = nullptr);
    [[nodiscard]] bool parseData(const QByteArray& data, orv::Error* error = nullptr);
    // Reads the device's remaining bytes.
    [[nodiscard]] bool parseStream(QIODevice* stream, orv::Error* error = nullptr);
    // Stops the parse in progress after the current event.
    void abortParsing();

    // The handler that counts as the parent of `handler` (skipped elements do not count).
    ORVFXMLParserFragmentHandlerRef parentFragmentHandlerForHandler(const ORVFXMLParserFragmentHandlerRef& handler) const;
    ORVFXMLParserFragmentHandlerRef currentFragmentHandler() const;
    void pushFragmentHandler(const ORVFXMLParserFragmentHandlerRef& handler);
    ORVFXMLParserFragmentHandlerRef popFragmentHandler();
    const QList<ORVFXMLParserFragmentHandlerRef>& fragmentHandlerStack() const { return m_fragmentHandlerStack; }

    // Records the first error of the parse, logs it and stops the reader; later errors are dropped.
    void fragementErrorOccurred(const orv::Error& error);
    // The framework's own error (domain NSXMLParserErrorDomain, code 86, no user information).
    static orv::Error fragmentError();

    ORVFXMLParserUnhandledElementBehavior unhandledElementBehavior() const { return m_unhandledElementBehavior; }
    void setUnhandledElementBehavior(ORVFXMLParserUnhandledElementBehavior behavior) { m_unhandledElementBehavior = behavior; }
    orv::Error parserError() const { return m_parserError; }
    void setParserError(const orv::Error& error) { m_parserError = error; }
    // The reader of the parse in progress; null outside parse().
    QXmlStreamReader* parser() const { return m_parser; }

    // The reader's events, in the order the reader reports them.
    void parserDidStartDocument();
    void parserDidEndDocument();
    void parserDidStartElement(const QString& elementName, const ORVFXMLAttributes& attributes);
    void parserDidEndElement(const QString& elementName);
    void parserFoundCharacters(const QString& text);
    void parserFoundIgnorableWhitespace(const QString& whitespace);
    void parserParseErrorOccurred(const orv::Error& error);

    // Attribute conversions with fixed US-English rules, so documents read the same on every
    // machine. Each answers nothing for an absent text.
    static const QLocale& USLocal();
    // Leading 64-bit integer after optional whitespace and sign; 0 when there are no digits.
    static std::optional<qint64> integerValueForString(const std::optional<QString>& text);
    // The leading numeral read with a full stop as decimal separator, whatever the user's locale;
    // not-a-number when the text starts with no number.
    static std::optional<orv::Decimal> decimalValueForString(const std::optional<QString>& text);
    // "YES" or "NO" in any letter case; anything else answers nothing.
    static std::optional<bool> boolValueForString(const std::optional<QString>& text);
    static std::optional<QString> stringValueNamed(const QString& name, const ORVFXMLAttributes& attributes);
    static std::optional<bool> boolValueNamed(const QString& name, const ORVFXMLAttributes& attributes);
    static std::optional<qint64> integerValueNamed(const QString& name, const ORVFXMLAttributes& attributes);
    static std::optional<double> realValueNamed(const QString& name, const ORVFXMLAttributes& attributes);
    static std::optional<orv::Decimal> decimalValueNamed(const QString& name, const ORVFXMLAttributes& attributes);
    // The name of an operation, as written in the attribute. Callers map it through their own
    // fixed table of operations; it is never looked up dynamically.
    static std::optional<QString> selectorValueNamed(const QString& name, const ORVFXMLAttributes& attributes);

protected:
    // The handler for an element that the current handler did not take (typically the root).
    virtual ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString& elementName);
    // Called when the reader starts and successfully ends the document.
    virtual void didStartDocument() {}
    virtual void didEndDocument() {}

private:
    void readEvents(QXmlStreamReader& reader);
    orv::Error readerError(const QXmlStreamReader& reader) const;

    QList<ORVFXMLParserFragmentHandlerRef> m_fragmentHandlerStack;
    // First stack position of each handler, so that finding a parent does not walk the stack.
    QHash<const ORVFXMLParserFragmentHandler*, qsizetype> m_firstPositions;
    ORVFXMLParserUnhandledElementBehavior m_unhandledElementBehavior = ORVFXMLParserUnhandledElementFail;
    orv::Error m_parserError;
    QXmlStreamReader* m_parser = nullptr;
    bool m_abortRequested = false;
    bool m_sawElement = false;
};
