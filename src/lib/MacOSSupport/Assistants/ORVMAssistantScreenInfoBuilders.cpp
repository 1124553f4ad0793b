/*
 * Collects a screen description while the layout reader walks through a "screen" element. The
 * screen builder creates the description first, fills it from attributes and child elements, and
 * completes it when the element ends. Child builders report to it through their parent pointer: a
 * finished navigation button is appended, and a "retain" element leaves only an identifier.
 * Properties and identifiers wait in the builder until the end of the element, when they are moved
 * into the description.
 */
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfoBuilders.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

namespace {

// Joins the runs in order and drops their styling, so the runs "Save " and "now" give "Save now".
QString ORVMAssistantScreenPlainText(const QVariant& value)
{
    // The type has to match exactly; a value that could merely be converted to attributed text
    // takes the plain string path below.
    if (value.canConvert<ORVCLayoutAttributedText>() && value.userType() == qMetaTypeId<ORVCLayoutAttributedText>()) {
        QString text;
        for (const ORVCLayoutAttributedString& run : value.value<ORVCLayoutAttributedText>())
            text += run.text;
        return text;
    }
    return value.toString();
}

} // namespace

std::unique_ptr<ORVCLayoutXMLObjectBuilder> ORVMAssistantScreenInfoBuilder::newChildBuilderForElement(const QString& element)
{
    if (element == QLatin1String("retain"))
        return std::make_unique<ORVMAssistantRetainedObjectBuilder>();
    return newBuilderForElement(element);
}

QVariant ORVMAssistantScreenInfoBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMAssistantScreenInfo>());
}

ORVMAssistantScreenInfoPtr ORVMAssistantScreenInfoBuilder::screenInfo() const
{
    // Null when the built object is no screen description, which is why the callers here test the
    // result before writing to it.
    return std::dynamic_pointer_cast<ORVMAssistantScreenInfo>(builtKeyValueObject());
}

void ORVMAssistantScreenInfoBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const ORVMAssistantScreenInfoPtr info = screenInfo();
    if (!info)
        return;
    if (attributes.contains(QStringLiteral("title")))
        info->title = attributes.value(QStringLiteral("title"));
    if (attributes.contains(QStringLiteral("nib")))
        info->screenNibName = attributes.value(QStringLiteral("nib"));
    if (const std::optional<bool> suppress = readBool(QStringLiteral("suppressDefaultButton"), attributes))
        info->suppressDefaultButton = *suppress;
    // Only the exact names count; "Full" is not "full".
    const QString aspect = attributes.value(QStringLiteral("aspect"));
    // Unlike the settings above, the style is written on each call: an absent or unknown aspect
    // fails both tests and gives the normal style.
    info->style = aspect == QLatin1String("full") ? ORVMAssistantScreenStyleFull
        : aspect == QLatin1String("expanded")     ? ORVMAssistantScreenStyleExpanded
                                                  : ORVMAssistantScreenStyleNormal;
}

bool ORVMAssistantScreenInfoBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (const ORVMAssistantScreenInfoPtr info = screenInfo())
        info->bodyPrimitive = primitive;
    return true;
}

void ORVMAssistantScreenInfoBuilder::setValueForKey(const QVariant& value, const QString& key)
{
    if (key == QLatin1String("suplementalText")) {
        if (const ORVMAssistantScreenInfoPtr info = screenInfo())
            info->suplementalText = ORVMAssistantScreenPlainText(value);
        return;
    }
    // Created with the first key, so that a screen without properties passes on an empty optional
    // and not an empty map.
    if (!m_screenProperties)
        m_screenProperties.emplace();
    m_screenProperties->insert(key, value);
}

void ORVMAssistantScreenInfoBuilder::addNavigationButtonInfo(const ORVMAssistantNavigationButtonInfo& info)
{
    if (const ORVMAssistantScreenInfoPtr screen = screenInfo())
        screen->navigationButtonInfos.append(info);
}

void ORVMAssistantScreenInfoBuilder::addRetainedReferenceID(const QString& identifier)
{
    // Empty and repeated identifiers are ignored: "a", "b", "a" leaves the list "a", "b".
    if (!identifier.isEmpty() && !m_retainedObjectIDs.contains(identifier))
        m_retainedObjectIDs.append(identifier);
}

void ORVMAssistantScreenInfoBuilder::builtObjectFinishedForElement(const QString&)
{
    const ORVMAssistantScreenInfoPtr info = screenInfo();
    if (!info)
        return;
    // The properties reach the description only here; a key set after this point would stay in the
    // builder.
    info->properties = m_screenProperties;
    // Identifiers are resolved against what the file has keyed so far; names of nothing are skipped.
    if (ORVCLayoutXMLBuilder* reader = builder()) {
        for (const QString& identifier : m_retainedObjectIDs) {
            const QVariant object = reader->valueForKey(identifier);
            if (object.isValid())
                info->retainedObjects.insert(identifier, object);
        }
    }
}

void ORVMAssistantNavigationButtonInfoBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    if (const std::optional<bool> isDefault = readBool(QStringLiteral("defaultButton"), attributes))
        m_info.defaultButton = *isDefault;
    if (attributes.contains(QStringLiteral("keyEquivalent")))
        m_info.keyEquivalent = attributes.value(QStringLiteral("keyEquivalent"));
    // An action wins over a response: with buttonAction "save" and response "next" only "save" is
    // stored, so the button never carries both.
    if (attributes.contains(QStringLiteral("buttonAction")))
        m_info.action = attributes.value(QStringLiteral("buttonAction"));
    else if (attributes.contains(QStringLiteral("response")))
        m_info.response = attributes.value(QStringLiteral("response"));
}

void ORVMAssistantNavigationButtonInfoBuilder::builtObjectFinishedForElement(const QString&)
{
    // The title is the element's text without surrounding white space; an element without text
    // gives an empty title.
    m_info.title = characters().value_or(QString()).trimmed();
    // Outside a screen the button is dropped.
    if (auto* screen = dynamic_cast<ORVMAssistantScreenInfoBuilder*>(parent()))
        screen->addNavigationButtonInfo(m_info);
}

void ORVMAssistantRetainedObjectBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                      ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    // Only the identifier is noted here. The object itself is looked up when the enclosing screen
    // ends, and a missing refid is dropped there as an empty identifier.
    if (auto* screen = dynamic_cast<ORVMAssistantScreenInfoBuilder*>(parent))
        screen->addRetainedReferenceID(attributes.value(QStringLiteral("refid")));
}
