#pragma once
// The event-driven XML reader that service-response handlers are delegates of. It reads through
// the foundation's XML parser (so documents never load a type declaration or an outside entity)
// and hands each event to its current delegate, which handlers swap while they take over a
// subtree. Element and attribute names arrive without their namespace prefix; namespace
// declarations ("xmlns", "xmlns:*") are not reported as attributes.

#include "Foundation/XML/ORVFXMLParserFragmentHandler.h"
#include "ServiceAccount/ORVServiceAccountExport.h"
#include "platform/Error.h"

#include <QByteArray>

#include <memory>

class ORVCXMLFragmentHandler;

class ORV_SERVICE_ACCOUNT_TESTS_EXPORT ORVCXMLEventParser {
public:
    explicit ORVCXMLEventParser(QByteArray data);
    ~ORVCXMLEventParser();
    ORVCXMLEventParser(const ORVCXMLEventParser&) = delete;
    ORVCXMLEventParser& operator=(const ORVCXMLEventParser&) = delete;

    // The handler that receives the events; not owned (whoever sets it keeps it alive while it
    // is the delegate). Null drops the events.
    ORVCXMLFragmentHandler* delegate() const { return m_delegate; }
    void setDelegate(ORVCXMLFragmentHandler* delegate) { m_delegate = delegate; }

    // Reads the whole document. Empty data fails with NSXMLParserErrorDomain code 4 and no user
    // information; malformed XML with the reader's error.
    [[nodiscard]] bool parse(orv::Error* error = nullptr);
    // Stops the parse after the current event; it then fails with code 512.
    void abortParsing();

    // The part of a qualified name after its last ":".
    static QString localName(const QString& qualifiedName);

private:
    class Reader;
    const QByteArray m_data;
    ORVCXMLFragmentHandler* m_delegate = nullptr;
    std::unique_ptr<Reader> m_reader;
};
