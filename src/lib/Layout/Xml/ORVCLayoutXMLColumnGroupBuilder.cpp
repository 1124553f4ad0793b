#include "Layout/Xml/ORVCLayoutXMLColumnGroupBuilder.h"

QVariant ORVCLayoutXMLColumnGroupBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto group = std::make_shared<ORVCLayoutColumnGroup>();
    group->setIdentifier(attributes.value(QStringLiteral("id")));
    group->setDefaultColumnPadding(
        attributes.contains(QStringLiteral("spacing")) ? leadingNumber(attributes.value(QStringLiteral("spacing"))) : 10.0);
    return QVariant::fromValue(ORVCLayoutColumnGroupPtr(group));
}

bool ORVCLayoutXMLColumnGroupBuilder::addLayoutColumn(const ORVCLayoutColumnPtr& column)
{
    m_columns.append(column);
    return true;
}

void ORVCLayoutXMLColumnGroupBuilder::builtObjectFinishedForElement(const QString&)
{
    const auto group = builtObject().value<ORVCLayoutColumnGroupPtr>();
    if (!m_columns.isEmpty())
        group->setColumns(m_columns);
    if (parent())
        (void)parent()->addLayoutColumnGroup(group); // a group outside a row is only keyed
}
