#include "BankServices/Forms/ORVCLoginForm.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

ORVCLoginFieldList ORVCLoginForm::fieldsForSubmission() const
{
    ORVCLoginFieldList fields;
    fields.reserve(m_formComponents.size());
    fillArrayWithFieldsForSubmission(fields);
    return fields;
}

void ORVCLoginForm::fillArrayWithFieldsForSubmission(ORVCLoginFieldList& fields) const
{
    for (const ORVCLoginFormNodeRef& component : m_formComponents)
        component->fillArrayWithFieldsForSubmission(fields);
}

bool ORVCLoginForm::hasRequiredFields() const
{
    return std::any_of(m_formComponents.cbegin(), m_formComponents.cend(),
                       [](const ORVCLoginFormNodeRef& component) { return component->hasRequiredFields(); });
}

ORVCLoginFormNodeList ORVCLoginForm::requiredFormComponents() const
{
    ORVCLoginFormNodeList required;
    for (const ORVCLoginFormNodeRef& component : m_formComponents)
        if (component->hasRequiredFields())
            required.append(component);
    return required;
}

bool ORVCLoginForm::formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const
{
    const auto* form = dynamic_cast<const ORVCLoginForm*>(other);
    return form && nodesMatch(m_formComponents, form->m_formComponents, passwordMatch);
}

void ORVCLoginForm::replacePasswordsWithFormComponent(const ORVCLoginFormNode* other)
{
    if (const auto* form = dynamic_cast<const ORVCLoginForm*>(other))
        replacePasswordsPairwise(requiredFormComponents(), form->requiredFormComponents());
}

std::shared_ptr<ORVCLoginForm> ORVCLoginForm::formByReplacingPasswordsWithForm(const ORVCLoginForm* other) const
{
    std::shared_ptr<ORVCLoginForm> copied = copyForm();
    copied->replacePasswordsWithFormComponent(other);
    return copied;
}

std::shared_ptr<ORVCLoginForm> ORVCLoginForm::copyForm() const
{
    auto copied = std::static_pointer_cast<ORVCLoginForm>(copy());
    copied->m_formComponents = m_formComponents;
    copied->m_disjunctive = m_disjunctive;
    return copied;
}

QString ORVCLoginForm::description() const
{
    QStringList components;
    for (const ORVCLoginFormNodeRef& component : m_formComponents) {
        if (const auto* group = dynamic_cast<const ORVCLoginFieldGroup*>(component.get()))
            components.append(group->description());
        else if (const auto* form = dynamic_cast<const ORVCLoginForm*>(component.get()))
            components.append(form->description());
        else
            components.append(component->ORVFSerializableObject::description());
    }
    return QStringLiteral("<ORVCLoginForm: 0x%1, formComponents: (%2)>")
        .arg(QString::number(quintptr(this), 16), components.join(QStringLiteral(", ")));
}

void ORVCLoginForm::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    ORVCLoginFormNode::encodeWithCoder(coder);
    QVariantList components;
    for (const ORVCLoginFormNodeRef& component : m_formComponents)
        components.append(orv::variantFromObject(component));
    coder.encodeObject(components, QStringLiteral("formComponents"));
    coder.encodeBool(m_disjunctive, QStringLiteral("disjunctive"));
}

bool ORVCLoginForm::initWithCoder(orv::KeyedUnarchiver& coder)
{
    if (!ORVCLoginFormNode::initWithCoder(coder))
        return false;
    const QVariantList decoded = coder
                                     .decodeObjectOfClasses(QStringLiteral("formComponents"),
                                                            {QStringLiteral("NSArray"), QStringLiteral("ORVCLoginForm"),
                                                             QStringLiteral("ORVCLoginFieldGroup"), QStringLiteral("ORVCLoginField")})
                                     .toList();
    if (coder.hasFailed())
        return false;
    m_formComponents.clear();
    for (const QVariant& element : decoded)
        if (auto node = std::dynamic_pointer_cast<ORVCLoginFormNode>(orv::objectFromVariant(element)))
            m_formComponents.append(node);
    m_disjunctive = coder.decodeBool(QStringLiteral("disjunctive"));
    return !coder.hasFailed();
}

void ORVCLoginForm::registerClassesWithUnarchiver(orv::KeyedUnarchiver& unarchiver)
{
    const auto registerClass = [&unarchiver](const QString& name, auto make) {
        unarchiver.registerClass(name, [make](orv::KeyedUnarchiver& coder) {
            auto object = make();
            return object->initWithCoder(coder) ? orv::variantFromObject(object) : QVariant();
        });
    };
    registerClass(QStringLiteral("ORVCLoginForm"), [] { return std::make_shared<ORVCLoginForm>(); });
    registerClass(QStringLiteral("ORVCLoginFieldGroup"), [] { return std::make_shared<ORVCLoginFieldGroup>(); });
    registerClass(QStringLiteral("ORVCLoginField"), [] { return std::make_shared<ORVCLoginField>(); });
    registerClass(QStringLiteral("ORVCLoginFieldComponent"), [] { return std::make_shared<ORVCLoginFieldComponent>(); });
}

std::shared_ptr<ORVFSerializableObject> ORVCLoginForm::makeInstance() const
{
    return std::make_shared<ORVCLoginForm>();
}
