#include "BankServices/Forms/ORVCLoginFieldGroup.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

ORVCLoginFieldList ORVCLoginFieldGroup::fieldsForSubmission() const
{
    ORVCLoginFieldList fields;
    fields.reserve(m_fields.size());
    fillArrayWithFieldsForSubmission(fields);
    return fields;
}

void ORVCLoginFieldGroup::fillArrayWithFieldsForSubmission(ORVCLoginFieldList& fields) const
{
    const qsizetype before = fields.size();
    for (const ORVCLoginFieldRef& field : m_fields) {
        field->fillArrayWithFieldsForSubmission(fields);
        if (fields.size() > before)
            return;
    }
}

bool ORVCLoginFieldGroup::hasRequiredFields() const
{
    return std::any_of(m_fields.cbegin(), m_fields.cend(), [](const ORVCLoginFieldRef& field) { return field->hasRequiredFields(); });
}

bool ORVCLoginFieldGroup::formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const
{
    const auto* group = dynamic_cast<const ORVCLoginFieldGroup*>(other);
    return group && nodesMatch(orvcLoginFormNodes(m_fields), orvcLoginFormNodes(group->m_fields), passwordMatch);
}

void ORVCLoginFieldGroup::replacePasswordsWithFormComponent(const ORVCLoginFormNode* other)
{
    if (const auto* group = dynamic_cast<const ORVCLoginFieldGroup*>(other))
        replacePasswordsPairwise(orvcLoginFormNodes(m_fields), orvcLoginFormNodes(group->m_fields));
}

QString ORVCLoginFieldGroup::description() const
{
    QStringList fields;
    for (const ORVCLoginFieldRef& field : m_fields)
        fields.append(field->description());
    return QStringLiteral("<ORVCLoginFieldGroup: 0x%1, fields: (%2)>")
        .arg(QString::number(quintptr(this), 16), fields.join(QStringLiteral(", ")));
}

void ORVCLoginFieldGroup::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    ORVCLoginFormNode::encodeWithCoder(coder);
    QVariantList fields;
    for (const ORVCLoginFieldRef& field : m_fields)
        fields.append(orv::variantFromObject(field));
    coder.encodeObject(fields, QStringLiteral("fields"));
}

bool ORVCLoginFieldGroup::initWithCoder(orv::KeyedUnarchiver& coder)
{
    if (!ORVCLoginFormNode::initWithCoder(coder))
        return false;
    const QVariantList decoded =
        coder.decodeObjectOfClasses(QStringLiteral("fields"), {QStringLiteral("NSArray"), QStringLiteral("ORVCLoginField")}).toList();
    if (coder.hasFailed())
        return false;
    m_fields.clear();
    for (const QVariant& element : decoded)
        if (auto field = std::dynamic_pointer_cast<ORVCLoginField>(orv::objectFromVariant(element)))
            m_fields.append(field);
    return true;
}

std::shared_ptr<ORVFSerializableObject> ORVCLoginFieldGroup::makeInstance() const
{
    return std::make_shared<ORVCLoginFieldGroup>();
}
