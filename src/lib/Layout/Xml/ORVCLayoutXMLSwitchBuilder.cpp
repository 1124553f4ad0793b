#include "Layout/Xml/ORVCLayoutXMLSwitchBuilder.h"

#include "Foundation/Diagnostics/ORVFLog.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"

QVariant ORVCLayoutXMLSwitchBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    auto made = std::make_shared<ORVCLayoutSwitchPrimitive>();
    if (m_isIf)
        made->setSwitchBehavior(1);
    return orv::variantFromObject(made);
}

void ORVCLayoutXMLSwitchBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    auto* sw = static_cast<ORVCLayoutSwitchPrimitive*>(builtPrimitive().get());
    if (m_isIf) {
        // The platform's text-to-boolean reading: Y, T or a digit 1 to 9 first.
        const QString negate = attributes.value(QStringLiteral("negate")).trimmed();
        const QChar first = negate.isEmpty() ? QChar() : negate.at(0).toUpper();
        m_negateCondition =
            first == QLatin1Char('Y') || first == QLatin1Char('T') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
    }
    if (const auto largest = readBool(QStringLiteral("largest"), attributes))
        sw->setUseLargestSize(*largest);
    const QString condition = attributes.value(QStringLiteral("condition"));
    if (!condition.isEmpty())
        (void)bindObjectValue(QStringLiteral("value"), condition, attributes.value(QStringLiteral("transformer"))); // always taken
}

bool ORVCLayoutXMLSwitchBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    auto* sw = static_cast<ORVCLayoutSwitchPrimitive*>(builtPrimitive().get());
    if (m_isIf && !m_endingBuild && dynamic_cast<ORVCLayoutSpacerPrimitive*>(primitive.get()))
        ORVFLog(QStringLiteral("Spacer primitive inside an <if> you may want to use \"negate\" and/or \"largest\" in file \"%1\""),
                fileName());
    if (m_isIf && !m_negateCondition)
        sw->insertObjectInPrimitivesAtIndex(primitive, 0);
    else
        sw->addPrimitive(primitive);
    return true;
}

void ORVCLayoutXMLSwitchBuilder::builtObjectFinishedForElement(const QString& element)
{
    auto* sw = static_cast<ORVCLayoutSwitchPrimitive*>(builtPrimitive().get());
    if (m_isIf && sw->primitiveCount() == 1) {
        m_endingBuild = true;
        (void)addLayoutPrimitive(std::make_shared<ORVCLayoutSpacerPrimitive>()); // the switch always takes it
        m_endingBuild = false;
    }
    ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(element);
}
