#include "BankServices/Status/ORVCStatusXMLBuilders.h"

#include "BankServices/Status/ORVCStatusMessageTriggerSet.h"
#include "BankServices/Status/ORVCStatusXMLParser.h"
#include "Foundation/Dates/NSDate_ORVFISO8601.h"
#include "Foundation/Diagnostics/ORVFLog.h"

namespace {

// The refusal of an element that ends the parse.
orv::Error statusFeedRefusal(const QString& description)
{
    return orv::Error::make(NSXMLParserErrorDomain, 3, description);
}

QString statusAttributesText(const ORVFXMLAttributes& attributes)
{
    QStringList pairs;
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        pairs.append(QStringLiteral("%1 = %2").arg(it.key(), it.value()));
    pairs.sort();
    return u'{' + pairs.join(QStringLiteral("; ")) + u'}';
}

} // namespace

orv::Error ORVCStatusXMLFeedBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVFXMLParserObjectBuilder::startElement(elementName, attributes))
        return error;
    const QString version = attributes.value(QStringLiteral("version"));
    const qsizetype dot = version.indexOf(u'.');
    bool isNumber = false;
    const int major = dot < 0 ? 0 : version.left(dot).toInt(&isNumber);
    if (!isNumber || major != 1)
        return statusFeedRefusal(QStringLiteral("The status feed's version \"%1\" is not supported.").arg(version));
    return {};
}

orv::Error ORVCStatusXMLProductFeedBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVFXMLParserObjectBuilder::startElement(elementName, attributes))
        return error;
    m_domain = attributes.value(QStringLiteral("domain"));
    if (m_domain.isEmpty())
        if (const auto* feedParser = dynamic_cast<const ORVCStatusXMLParser*>(parser()))
            m_domain = feedParser->domain();
    return {};
}

ORVCStatusMessageRef ORVCStatusXMLMessageBuilder::message() const
{
    return std::dynamic_pointer_cast<ORVCStatusMessage>(orv::objectFromVariant(builtObject()));
}

void ORVCStatusXMLMessageBuilder::setTitle(const QString& title)
{
    if (const ORVCStatusMessageRef built = message())
        built->setTitle(title);
}

void ORVCStatusXMLMessageBuilder::setSummary(const QString& summary)
{
    if (const ORVCStatusMessageRef built = message())
        built->setSummary(summary);
}

void ORVCStatusXMLMessageBuilder::setOptional(bool optional)
{
    if (const ORVCStatusMessageRef built = message())
        built->setOptional(optional);
}

void ORVCStatusXMLMessageBuilder::setContentURLString(const QString& text)
{
    if (const ORVCStatusMessageRef built = message())
        built->setContentURL(QUrl(text));
}

QString ORVCStatusXMLMessageBuilder::contentURLString() const
{
    const ORVCStatusMessageRef built = message();
    return built ? built->contentURL().toString(QUrl::FullyEncoded) : QString();
}

QVariant ORVCStatusXMLMessageBuilder::makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes& attributes)
{
    const auto* product = dynamic_cast<const ORVCStatusXMLProductFeedBuilder*>(parent().get());
    if (!product)
        return {};
    const QString identifier = attributes.value(QStringLiteral("id"));
    const QString typeText = attributes.value(QStringLiteral("type"));
    const ORVCStatusMessageType type = typeText == QLatin1String("one-shot") ? ORVCStatusMessageTypeOneShot
        : typeText == QLatin1String("persistent")                            ? ORVCStatusMessageTypePersistent
                                                                             : ORVCStatusMessageTypeNone;
    if (type == ORVCStatusMessageTypeNone || identifier.isEmpty())
        return {};
    auto made = std::make_shared<ORVCStatusMessage>();
    made->setDomain(product->domain());
    made->setIdentifier(identifier);
    made->setType(type);
    return orv::variantFromObject(made);
}

bool ORVCStatusXMLMessageBuilder::finalizeBuiltObject(const QVariant&, const QString&)
{
    if (auto* feedParser = dynamic_cast<ORVCStatusXMLParser*>(parser()))
        feedParser->addMessage(message());
    return true;
}

QVariant ORVCStatusXMLTriggerSetBuilder::makeBuiltObjectForElement(const QString&, const ORVFXMLAttributes&)
{
    const auto* entry = dynamic_cast<const ORVCStatusXMLMessageBuilder*>(parent().get());
    const ORVCStatusMessageRef message = entry ? entry->message() : nullptr;
    m_triggerSet = message ? message->triggerSet() : nullptr;
    // The set is no key-value object; the builder hands it to its children itself.
    return m_triggerSet ? QVariant(true) : QVariant();
}

bool ORVCStatusXMLTriggerSetBuilder::finalizeBuiltObject(const QVariant&, const QString&)
{
    const ORVCStatusMessageRef message = m_triggerSet ? m_triggerSet->message() : nullptr;
    const auto dependency = m_triggerSet ? m_triggerSet->dependencyTriggerCreateIfNedded(false) : nullptr;
    auto* feedParser = dynamic_cast<ORVCStatusXMLParser*>(parser());
    if (message && dependency && feedParser && !dependency->equivalentMessageIDs().isEmpty())
        feedParser->addMessageEquivalentIDs(dependency->equivalentMessageIDs(), message->identifier(), message->domain());
    return true;
}

ORVCStatusXMLMessageBuilder* ORVCStatusXMLFieldHandler::messageBuilder() const
{
    return dynamic_cast<ORVCStatusXMLMessageBuilder*>(parent().get());
}

std::shared_ptr<ORVCStatusMessageTriggerSet> ORVCStatusXMLFieldHandler::triggerSet() const
{
    const auto* triggers = dynamic_cast<const ORVCStatusXMLTriggerSetBuilder*>(parent().get());
    return triggers ? triggers->triggerSet() : nullptr;
}

bool ORVCStatusXMLSimpleFieldBuilder::finalizeContent(const QString& content, const QString&)
{
    if (ORVCStatusXMLMessageBuilder* entry = messageBuilder()) {
        if (m_fieldName == QLatin1String("title"))
            entry->setTitle(content);
        else
            entry->setSummary(content);
    }
    return true;
}

bool ORVCStatusXMLOptionalTagBuilder::finalizeContent(const QString&, const QString&)
{
    if (ORVCStatusXMLMessageBuilder* entry = messageBuilder())
        entry->setOptional(true);
    return true;
}

orv::Error ORVCStatusXMLContentBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    if (orv::Error error = ORVCStatusXMLFieldHandler::startElement(elementName, attributes))
        return error;
    const QString href = attributes.value(QStringLiteral("href"));
    if (href.isEmpty())
        return statusFeedRefusal(QStringLiteral("A status message's content has no address."));
    if (ORVCStatusXMLMessageBuilder* entry = messageBuilder())
        entry->setContentURLString(href);
    return {};
}

orv::Error ORVCStatusXMLDateBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    m_dateType = attributes.value(QStringLiteral("type"));
    return ORVCStatusXMLFieldHandler::startElement(elementName, attributes);
}

bool ORVCStatusXMLDateBuilder::finalizeContent(const QString& content, const QString&)
{
    const auto set = triggerSet();
    if (!set)
        return true;
    const std::optional<orv::Date> date = orvfDateFromISO8601String(content);
    if (!date) {
        ORVFLog(QStringLiteral("Status Message could not make date from string: %1"), content);
        return true;
    }
    if (m_dateType == QLatin1String("effective"))
        set->dateTriggerCreateIfNedded(true)->setEffectiveDate(date);
    else if (m_dateType == QLatin1String("expired"))
        set->dateTriggerCreateIfNedded(true)->setExpiredDate(date);
    else
        ORVFLog(QStringLiteral("Status Message unknown date type: %1"), m_dateType);
    return true;
}

qint64 ORVCStatusXMLServiceBuilder::serviceKindForName(const QString& name)
{
    static const QHash<QString, qint64> kinds{{QStringLiteral("authentication"), ORVCStatusServiceKindAuthentication},
                                              {QStringLiteral("direct-access"), ORVCStatusServiceKindDirectAccess},
                                              {QStringLiteral("ofx"), ORVCStatusServiceKindOFX},
                                              {QStringLiteral("legacy-sync"), ORVCStatusServiceKindLegacySync},
                                              {QStringLiteral("cloud-sync"), ORVCStatusServiceKindCloudSync},
                                              {QStringLiteral("security-prices"), ORVCStatusServiceKindSecurityPrices},
                                              {QStringLiteral("exchange-rates"), ORVCStatusServiceKindExchangeRates}};
    return kinds.value(name, 0);
}

bool ORVCStatusXMLServiceBuilder::finalizeContent(const QString& content, const QString&)
{
    const auto set = triggerSet();
    if (!set)
        return true;
    const qint64 kind = serviceKindForName(content);
    if (kind == 0) {
        ORVFLog(QStringLiteral("Status Message could not find service for name: %1"), content);
        return true;
    }
    const auto trigger = set->serviceTriggerCreateIfNedded(true);
    trigger->setServices(trigger->services() | kind);
    return true;
}

qint64 ORVCStatusXMLChannelSourceBuilder::channelSourceForName(const QString& name)
{
    if (name == QLatin1String("direct"))
        return ORVCStatusChannelSourceDirect;
    if (name == QLatin1String("apple-app-store"))
        return ORVCStatusChannelSourceAppStore;
    return 0;
}

bool ORVCStatusXMLChannelSourceBuilder::finalizeContent(const QString& content, const QString&)
{
    const auto set = triggerSet();
    if (!set)
        return true;
    const qint64 source = channelSourceForName(content);
    if (source == 0) {
        ORVFLog(QStringLiteral("Status Message could not find channel source for name: %1"), content);
        return true;
    }
    const auto trigger = set->channelSourceTriggerCreateIfNedded(true);
    trigger->setChannelSources(trigger->channelSources() | source);
    return true;
}

orv::Error ORVCStatusXMLVersionBuilder::startElement(const QString& elementName, const ORVFXMLAttributes& attributes)
{
    m_attributes = attributes;
    return ORVCStatusXMLFieldHandler::startElement(elementName, attributes);
}

bool ORVCStatusXMLVersionBuilder::finalizeContent(const QString& content, const QString&)
{
    const auto set = triggerSet();
    if (!set)
        return true;
    const NSOperatingSystemVersion version = orvfOperatingSystemVersion(content);
    if (content.isEmpty() || version.majorVersion < 1) {
        ORVFLog(QStringLiteral("Status Message could not make version from string: %1"), content);
        return true;
    }
    const QString type = m_attributes.value(QStringLiteral("type"));
    const bool isApp = type == QLatin1String("app");
    const bool validType = isApp || type == QLatin1String("os");
    if (!validType)
        ORVFLog(QStringLiteral("Status Message invalid type attribute: %1"), statusAttributesText(m_attributes));
    const QString restriction = m_attributes.value(QStringLiteral("restriction"));
    const bool isMin = restriction == QLatin1String("min");
    if (!isMin && restriction != QLatin1String("max")) {
        ORVFLog(QStringLiteral("Status Message invalid restriction attribute: %1"), statusAttributesText(m_attributes));
        return true;
    }
    if (!validType)
        return true;
    const auto trigger = set->versionTriggerCreateIfNedded(true);
    if (isApp && isMin)
        trigger->setAppMinVersion(version);
    else if (isApp)
        trigger->setAppMaxVersion(version);
    else if (isMin)
        trigger->setOsMinVersion(version);
    else
        trigger->setOsMaxVersion(version);
    return true;
}

bool ORVCStatusXMLDependencyBuilder::finalizeContent(const QString& content, const QString& elementName)
{
    const auto set = triggerSet();
    if (!set || content.isEmpty())
        return true;
    const auto trigger = set->dependencyTriggerCreateIfNedded(true);
    if (elementName == QLatin1String("prerequisite"))
        trigger->prerequisiteMessageIDs().insert(content);
    else
        trigger->equivalentMessageIDs().insert(content);
    return true;
}
