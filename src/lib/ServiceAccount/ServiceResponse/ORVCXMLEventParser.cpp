#include "ServiceAccount/ServiceResponse/ORVCXMLEventParser.h"

#include "Foundation/XML/ORVFXMLParser.h"
#include "Foundation/XML/ORVFXMLParserFragmentHandlerBase.h"
#include "ServiceAccount/ServiceResponse/ORVCXMLFragmentHandler.h"

namespace {

bool isNamespaceDeclaration(const QString& attributeName)
{
    return attributeName == QLatin1String("xmlns") || attributeName.startsWith(QLatin1String("xmlns:"));
}

// Takes every element of the document and passes its events on to the event parser's delegate.
class EventRelay : public ORVFXMLParserFragmentHandlerBase {
public:
    explicit EventRelay(ORVCXMLEventParser& owner) : m_owner(owner) {}

    orv::Error startElement(const QString& elementName, const ORVFXMLAttributes& attributes) override
    {
        ORVFXMLAttributes local;
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (!isNamespaceDeclaration(it.key()))
                local.insert(ORVCXMLEventParser::localName(it.key()), it.value());
        }
        if (ORVCXMLFragmentHandler* delegate = m_owner.delegate())
            delegate->parserDidStartElement(m_owner, ORVCXMLEventParser::localName(elementName), local);
        return {};
    }

    orv::Error endElement(const QString& elementName) override
    {
        if (ORVCXMLFragmentHandler* delegate = m_owner.delegate())
            delegate->parserDidEndElement(m_owner, ORVCXMLEventParser::localName(elementName));
        return {};
    }

    orv::Error foundCharacters(const QString& text) override
    {
        if (ORVCXMLFragmentHandler* delegate = m_owner.delegate())
            delegate->parserFoundCharacters(m_owner, text);
        return {};
    }

    QString className() const override { return QStringLiteral("ORVCXMLEventRelay"); }

private:
    ORVCXMLEventParser& m_owner;
};

} // namespace

class ORVCXMLEventParser::Reader : public ORVFXMLParser {
public:
    explicit Reader(ORVCXMLEventParser& owner) : m_relay(std::make_shared<EventRelay>(owner)) {}

protected:
    ORVFXMLParserFragmentHandlerRef fragmentHandlerForElementName(const QString&) override { return m_relay; }

private:
    const std::shared_ptr<EventRelay> m_relay;
};

ORVCXMLEventParser::ORVCXMLEventParser(QByteArray data) : m_data(std::move(data)), m_reader(std::make_unique<Reader>(*this)) {}

ORVCXMLEventParser::~ORVCXMLEventParser() = default;

bool ORVCXMLEventParser::parse(orv::Error* error)
{
    if (m_data.isEmpty())
        return orv::setError(error, orv::Error(NSXMLParserErrorDomain, ORVFXMLParserEmptyDocumentError));
    return m_reader->parseData(m_data, error);
}

void ORVCXMLEventParser::abortParsing()
{
    m_reader->abortParsing();
}

QString ORVCXMLEventParser::localName(const QString& qualifiedName)
{
    return qualifiedName.mid(qualifiedName.lastIndexOf(QLatin1Char(':')) + 1);
}
