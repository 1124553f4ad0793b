#include "Layout/Xml/ORVCLayoutXMLStyleBuilder.h"

#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

QVariant ORVCLayoutXMLStyleBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutXMLStylePtr running = ORVCLayoutXMLStyle::layoutStyle();
    const QString includes = attributes.value(QStringLiteral("includes"));
    for (const QString& id : includes.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        if (builder())
            if (const auto included = std::dynamic_pointer_cast<ORVCLayoutXMLStyle>(orv::objectFromVariant(builder()->valueForKey(id))))
                running = running->styleByReplacingAttributesFromStyle(included.get());
    return orv::variantFromObject(running->mutableCopy());
}

void ORVCLayoutXMLStyleBuilder::builtObjectFinishedForElement(const QString&)
{
    if (const auto style = std::dynamic_pointer_cast<ORVCLayoutXMLStyle>(builtKeyValueObject()))
        setBuiltObject(orv::variantFromObject(style->copy()));
}
