#include "BankServices/Status/ORVCStatusXMLParser.h"

#include "BankServices/Status/ORVCStatusMessageTriggerSet.h"
#include "BankServices/Status/ORVCStatusXMLBuilders.h"
#include "Foundation/Diagnostics/ORVFLog.h"

ORVCStatusXMLParser::ORVCStatusXMLParser()
{
    setUnhandledElementBehavior(ORVFXMLParserUnhandledElementIgnoreTree);
}

void ORVCStatusXMLParser::didStartDocument()
{
    m_messageIDs.clear();
    m_messageEquivalentIDs.clear();
    m_privateMessages.clear();
}

void ORVCStatusXMLParser::didEndDocument()
{
    for (const ORVCStatusMessageRef& message : std::as_const(m_privateMessages)) {
        QSet<QString> equivalents;
        if (const auto group = m_messageEquivalentIDs.value(message->globalIdentifier()))
            equivalents = *group;
        equivalents.remove(message->identifier());
        message->triggerSet()->dependencyTriggerCreateIfNedded(true)->setEquivalentMessageIDs(equivalents);
    }
}

ORVFXMLParserFragmentHandlerRef ORVCStatusXMLParser::fragmentHandlerForElementName(const QString& name)
{
    if (name == QLatin1String("feed"))
        return std::make_shared<ORVCStatusXMLFeedBuilder>();
    if (name == QLatin1String("product"))
        return std::make_shared<ORVCStatusXMLProductFeedBuilder>();
    if (name == QLatin1String("entry"))
        return std::make_shared<ORVCStatusXMLMessageBuilder>();
    if (name == QLatin1String("title") || name == QLatin1String("summary"))
        return std::make_shared<ORVCStatusXMLSimpleFieldBuilder>(name);
    if (name == QLatin1String("optional"))
        return std::make_shared<ORVCStatusXMLOptionalTagBuilder>();
    if (name == QLatin1String("content"))
        return std::make_shared<ORVCStatusXMLContentBuilder>();
    if (name == QLatin1String("triggers"))
        return std::make_shared<ORVCStatusXMLTriggerSetBuilder>();
    if (name == QLatin1String("date"))
        return std::make_shared<ORVCStatusXMLDateBuilder>();
    if (name == QLatin1String("service"))
        return std::make_shared<ORVCStatusXMLServiceBuilder>();
    if (name == QLatin1String("channel"))
        return std::make_shared<ORVCStatusXMLChannelSourceBuilder>();
    if (name == QLatin1String("version"))
        return std::make_shared<ORVCStatusXMLVersionBuilder>();
    if (name == QLatin1String("prerequisite") || name == QLatin1String("equivalent"))
        return std::make_shared<ORVCStatusXMLDependencyBuilder>();
    ORVFLog(QStringLiteral("Unknown element name %1"), name);
    return nullptr;
}

void ORVCStatusXMLParser::addMessageEquivalentIDs(const QSet<QString>& identifiers, const QString& messageID, const QString& domain)
{
    auto group = std::make_shared<QSet<QString>>(identifiers);
    group->insert(messageID);
    const QSet<QString> snapshot = *group;
    for (const QString& identifier : snapshot)
        if (const auto stored = m_messageEquivalentIDs.value(ORVCStatusMessage::globalIdentifierForMessageID(identifier, domain)))
            group->unite(*stored);
    for (const QString& identifier : std::as_const(*group))
        m_messageEquivalentIDs.insert(ORVCStatusMessage::globalIdentifierForMessageID(identifier, domain), group);
}

void ORVCStatusXMLParser::addMessage(const ORVCStatusMessageRef& message)
{
    if (!message || !message->isValidMessage() || m_messageIDs.contains(message->globalIdentifier()))
        return;
    m_messageIDs.insert(message->globalIdentifier());
    m_privateMessages.append(message);
}
