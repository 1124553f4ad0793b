#include "ServiceAccount/ServiceResponse/ORVCXMLFragmentHandler.h"

#include "ServiceAccount/ServiceResponse/ORVCXMLEventParser.h"

#include <QDebug>

QString ORVCXMLFragmentHandlerNode::description() const
{
    QString stateDescription;
    QDebug(&stateDescription).nospace() << state;
    return QStringLiteral("<ORVCXMLFragmentHandlerNode: 0x%1, name: %2, state: %3>")
        .arg(QString::number(quintptr(this), 16), name, stateDescription);
}

ORVCXMLFragmentHandler::~ORVCXMLFragmentHandler()
{
    m_delegate = nullptr;
}

ORVCXMLFragmentHandlerNode* ORVCXMLFragmentHandler::currentElement()
{
    return m_elements.isEmpty() ? nullptr : &m_elements.last();
}

QString ORVCXMLFragmentHandler::currentElementPath() const
{
    QString path;
    for (const ORVCXMLFragmentHandlerNode& node : m_elements) {
        if (!path.isEmpty())
            path += QLatin1Char('/');
        path += node.name;
    }
    return path;
}

void ORVCXMLFragmentHandler::pushElement(const ORVCXMLFragmentHandlerNode& node)
{
    m_elements.append(node);
}

std::optional<ORVCXMLFragmentHandlerNode> ORVCXMLFragmentHandler::popElement()
{
    if (m_elements.isEmpty())
        return std::nullopt;
    return m_elements.takeLast();
}

void ORVCXMLFragmentHandler::beginParsing(ORVCXMLEventParser&, const QString& elementName, const QVariant& state)
{
    m_result = QVariant();
    m_elements.clear();
    if (!elementName.isNull())
        pushElement(ORVCXMLFragmentHandlerNode(elementName, state));
}

void ORVCXMLFragmentHandler::endParsing(ORVCXMLEventParser& parser, const QString& elementName)
{
    if (m_delegate)
        m_delegate->handlerDidFinishWithParser(*this, parser, elementName);
    if (parser.delegate() == this)
        parser.setDelegate(nullptr);
    m_elements.clear();
}

void ORVCXMLFragmentHandler::parserDidStartElement(ORVCXMLEventParser&, const QString&, const ORVFXMLAttributes&) {}

void ORVCXMLFragmentHandler::parserDidEndElement(ORVCXMLEventParser&, const QString&) {}

void ORVCXMLFragmentHandler::parserFoundCharacters(ORVCXMLEventParser&, const QString&) {}
