#include "BankServices/Forms/ORVCLoginFormElementHandler.h"

namespace {

bool loginTypeIs(const QString& type, const char* kind)
{
    const QString name = QString::fromLatin1(kind);
    return type == name || type.endsWith(u':' + name);
}

const QStringList& loginFieldPropertyNames()
{
    static const QStringList names{QStringLiteral("displayName"),   QStringLiteral("helpText"), QStringLiteral("isEditable"),
                                   QStringLiteral("isEscaped"),     QStringLiteral("isMFA"),    QStringLiteral("isOptional"),
                                   QStringLiteral("isOptionalMFA"), QStringLiteral("name")};
    return names;
}

// The singular key of a component property ("fieldTypes" → "fieldType", "values" → "value").
QString loginComponentKey(const QString& elementName)
{
    static const QHash<QString, QString> plurals{
        {QStringLiteral("fieldTypes"), QStringLiteral("fieldType")},
        {QStringLiteral("values"), QStringLiteral("value")},
        {QStringLiteral("defaultValues"), QStringLiteral("defaultValue")},
        {QStringLiteral("maxlengths"), QStringLiteral("maxlength")},
        {QStringLiteral("sizes"), QStringLiteral("size")},
        {QStringLiteral("valueIdentifiers"), QStringLiteral("valueIdentifier")},
        {QStringLiteral("valueMasks"), QStringLiteral("valueMask")},
        {QStringLiteral("userProfileMappingExpressions"), QStringLiteral("userProfileMappingExpression")},
        {QStringLiteral("fieldErrorCodes"), QStringLiteral("fieldErrorCode")},
        {QStringLiteral("fieldErrorMessages"), QStringLiteral("fieldErrorMessage")}};
    return plurals.value(elementName, elementName);
}

// Option lists belong to one component each rather than spreading over positions.
bool loginKeyIsOptionList(const QString& key)
{
    return key == QLatin1String("validValues") || key == QLatin1String("displayValidValues");
}

} // namespace

void ORVCLoginFormElementHandler::beginParsing(ORVCXMLEventParser& parser, const QString& elementName, const QVariant& state)
{
    ORVCXMLFragmentHandler::beginParsing(parser, elementName, state);
    m_open = {Open{elementName, Kind::Form, {}, {}}};
    m_forms = {ORVCLoginForm::loginForm()};
    m_groups.clear();
    m_fields.clear();
}

void ORVCLoginFormElementHandler::parserDidStartElement(ORVCXMLEventParser&, const QString& elementName,
                                                        const ORVFXMLAttributes& attributes)
{
    const QString type = attributes.value(QStringLiteral("type"));
    Open open{elementName, Kind::Plain, {}, {}};
    if (loginTypeIs(type, "Form")) {
        open.kind = Kind::Form;
        auto form = ORVCLoginForm::loginForm();
        addToCurrentForm(form);
        m_forms.append(form);
    } else if (loginTypeIs(type, "FieldInfoChoice")) {
        open.kind = Kind::Group;
        m_groups.append(ORVCLoginFieldGroup::fieldGroup());
    } else if (loginTypeIs(type, "FieldInfoSingle") || loginTypeIs(type, "FieldInfoMultiFixed")
               || loginTypeIs(type, "SecureFieldInfoSingle") || loginTypeIs(type, "SecureFieldInfoMultiFixed")) {
        open.kind = Kind::Field;
        m_fields.append(FieldInProgress{ORVCLoginField::field(), m_open.size() + 1, {}});
    }
    m_open.append(open);
}

void ORVCLoginFormElementHandler::parserFoundCharacters(ORVCXMLEventParser&, const QString& text)
{
    if (!m_open.isEmpty())
        m_open.last().text += text;
}

void ORVCLoginFormElementHandler::parserDidEndElement(ORVCXMLEventParser& parser, const QString& elementName)
{
    if (m_open.isEmpty())
        return;
    Open closed = m_open.takeLast();
    const QString text = closed.text.trimmed();
    QStringList leaves = closed.leafTexts;
    if (leaves.isEmpty() && !text.isEmpty())
        leaves.append(text);

    switch (closed.kind) {
    case Kind::Form:
        if (m_forms.size() > 1 && !m_open.isEmpty())
            m_forms.removeLast();
        break;
    case Kind::Group:
        if (!m_groups.isEmpty())
            addToCurrentForm(m_groups.takeLast());
        break;
    case Kind::Field:
        if (!m_fields.isEmpty())
            finishField(m_fields.takeLast());
        break;
    case Kind::Plain:
        if (closed.name == QLatin1String("conjunctionOp") && leaves.contains(QStringLiteral("OR")) && !m_forms.isEmpty()) {
            m_forms.last()->setDisjunctive(true);
        } else if (!m_fields.isEmpty() && m_open.size() + 1 == m_fields.last().depth + 1) {
            // A direct child of the field being built.
            FieldInProgress& building = m_fields.last();
            if (loginFieldPropertyNames().contains(closed.name)) {
                building.field->data().insert(closed.name, leaves.isEmpty() ? QString() : leaves.first());
            } else {
                QVariantList& list = building.componentLists[loginComponentKey(closed.name)];
                for (const QString& leaf : leaves)
                    list.append(leaf);
                if (leaves.isEmpty())
                    list.append(QString());
            }
        }
        break;
    }
    if (!m_open.isEmpty())
        m_open.last().leafTexts.append(leaves);

    if (m_open.isEmpty()) {
        setResult(orv::variantFromObject(m_forms.isEmpty() ? ORVCLoginForm::loginForm() : m_forms.first()));
        endParsing(parser, elementName);
    }
}

void ORVCLoginFormElementHandler::finishField(const FieldInProgress& building)
{
    qsizetype count = 0;
    for (auto it = building.componentLists.cbegin(); it != building.componentLists.cend(); ++it)
        if (!loginKeyIsOptionList(it.key()))
            count = std::max(count, it.value().size());
    if (count == 0 && !building.componentLists.isEmpty())
        count = 1;
    QList<ORVCLoginFieldComponentRef> components;
    for (qsizetype position = 0; position < count; ++position) {
        auto component = std::make_shared<ORVCLoginFieldComponent>();
        for (auto it = building.componentLists.cbegin(); it != building.componentLists.cend(); ++it) {
            if (loginKeyIsOptionList(it.key())) {
                if (position == 0 || count > 1)
                    component->data().insert(it.key(), it.value());
            } else if (position < it.value().size()) {
                component->data().insert(it.key(), it.value().at(position));
            }
        }
        components.append(component);
    }
    building.field->setComponents(components);
    if (!m_groups.isEmpty()) {
        m_groups.last()->fields().append(building.field);
        return;
    }
    auto group = ORVCLoginFieldGroup::fieldGroup();
    group->fields().append(building.field);
    addToCurrentForm(group);
}

void ORVCLoginFormElementHandler::addToCurrentForm(const ORVCLoginFormNodeRef& node)
{
    if (!m_forms.isEmpty())
        m_forms.last()->formComponents().append(node);
}
