#include "BankServices/Forms/ORVCLoginField.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDebug>

QString ORVCLoginField::label() const
{
    const QString displayName = data().value(QStringLiteral("displayName")).toString();
    return displayName.isNull() ? identifier() : displayName;
}

bool ORVCLoginField::dataFlagValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        // The platform's boolean value of a text: a leading Y, y, T, t or a non-zero digit.
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return false;
        const QChar first = text.at(0).toUpper();
        if (first == u'Y' || first == u'T')
            return true;
        return text.toLongLong() != 0;
    }
    return value.toBool();
}

void ORVCLoginField::fillArrayWithFieldsForSubmission(ORVCLoginFieldList& fields) const
{
    const bool isOptional = optional();
    for (const ORVCLoginFieldComponentRef& component : m_components) {
        if (!isOptional || orvcLoginValueIsEntered(component->value())) {
            fields.append(std::static_pointer_cast<ORVCLoginField>(std::const_pointer_cast<orv::KeyValueCoding>(shared_from_this())));
            return;
        }
    }
}

bool ORVCLoginField::formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const
{
    const auto* field = dynamic_cast<const ORVCLoginField*>(other);
    if (!field || field->identifier() != identifier() || field->optional() != optional())
        return false;
    if (optional()) {
        if (passwordMatch)
            *passwordMatch = true;
        return true;
    }
    return nodesMatch(orvcLoginFormNodes(m_components), orvcLoginFormNodes(field->m_components), passwordMatch);
}

void ORVCLoginField::replacePasswordsWithFormComponent(const ORVCLoginFormNode* other)
{
    const auto* field = dynamic_cast<const ORVCLoginField*>(other);
    if (field && field->identifier() == identifier() && field->optional() == optional())
        replacePasswordsPairwise(orvcLoginFormNodes(m_components), orvcLoginFormNodes(field->m_components));
}

QString ORVCLoginField::description() const
{
    QString properties;
    QDebug(&properties).nospace() << data();
    QStringList components;
    for (const ORVCLoginFieldComponentRef& component : m_components)
        components.append(component->description());
    return QStringLiteral("<ORVCLoginField: 0x%1, properties: %2, components: (%3)>")
        .arg(QString::number(quintptr(this), 16), properties, components.join(QStringLiteral(", ")));
}

void ORVCLoginField::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    ORVCLoginFormNode::encodeWithCoder(coder);
    QVariantList components;
    for (const ORVCLoginFieldComponentRef& component : m_components)
        components.append(orv::variantFromObject(component));
    coder.encodeObject(components, QStringLiteral("components"));
}

bool ORVCLoginField::initWithCoder(orv::KeyedUnarchiver& coder)
{
    if (!ORVCLoginFormNode::initWithCoder(coder))
        return false;
    const QVariantList decoded =
        coder.decodeObjectOfClasses(QStringLiteral("components"), {QStringLiteral("NSArray"), QStringLiteral("ORVCLoginFieldComponent")})
            .toList();
    if (coder.hasFailed())
        return false;
    m_components.clear();
    for (const QVariant& element : decoded)
        if (auto component = std::dynamic_pointer_cast<ORVCLoginFieldComponent>(orv::objectFromVariant(element)))
            m_components.append(component);
    return true;
}

std::shared_ptr<ORVFSerializableObject> ORVCLoginField::makeInstance() const
{
    return std::make_shared<ORVCLoginField>();
}
