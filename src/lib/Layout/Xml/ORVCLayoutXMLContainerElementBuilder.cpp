#include "Layout/Xml/ORVCLayoutXMLContainerElementBuilder.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Layout/Containers/ORVCLayoutSpanMapPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "Layout/Primitives/ORVCLayoutPageBreakPrimitive.h"
#include "Layout/Rows/ORVCLayoutDynamicRowPrimitive.h"

namespace {

// The alternating row colours of lists: the base colour and a slightly darker one.
QList<QColor> alternatingRowColors()
{
    return {QColor(255, 255, 255), QColor(244, 245, 245)};
}

void applyAlternatingColors(ORVCLayoutVerticalContainerPrimitive& container, const ORVCLayoutXMLAttributes& attributes)
{
    if (const auto alternating = ORVCLayoutXMLObjectBuilder::readBool(QStringLiteral("use-alternating-colors"), attributes))
        container.setStackIndexColors(*alternating ? std::optional<QList<QColor>>(alternatingRowColors()) : std::nullopt);
}

} // namespace

QList<QColor> ORVCLayoutXMLContainerElementBuilder::alternatingRowColors()
{
    return ::alternatingRowColors();
}

QVariant ORVCLayoutXMLContainerElementBuilder::makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes&)
{
    ORVCLayoutPrimitivePtr made;
    switch (m_kind) {
    case Kind::Stack:
        made = std::make_shared<ORVCLayoutStackPrimitive>();
        break;
    case Kind::StackMap:
        if (element == QLatin1String("foreach"))
            _ORVFDebugLog(QStringLiteral("<foreach> is deprecated please use <foreach-stack>"));
        made = std::make_shared<ORVCLayoutStackMapPrimitive>();
        break;
    case Kind::SpanMap:
        made = std::make_shared<ORVCLayoutSpanMapPrimitive>();
        break;
    case Kind::Span:
        made = std::make_shared<ORVCLayoutSpanPrimitive>();
        break;
    case Kind::DynamicRow:
        made = std::make_shared<ORVCLayoutDynamicRowPrimitive>();
        break;
    case Kind::Spacer:
        made = std::make_shared<ORVCLayoutSpacerPrimitive>();
        break;
    case Kind::PageBreak:
        made = std::make_shared<ORVCLayoutPageBreakPrimitive>();
        break;
    }
    return orv::variantFromObject(made);
}

void ORVCLayoutXMLContainerElementBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const ORVCLayoutPrimitivePtr primitive = builtPrimitive();
    if (auto* stack = dynamic_cast<ORVCLayoutStackPrimitive*>(primitive.get())) {
        if (const auto greedy = readBool(QStringLiteral("greedy-width"), attributes))
            stack->setGreedyWidth(*greedy);
        applyAlternatingColors(*stack, attributes);
    }
    if ((m_kind == Kind::StackMap || m_kind == Kind::SpanMap) && !attributes.value(QStringLiteral("elements")).isEmpty())
        primitive->bindLayoutProperty(QStringLiteral("arrangedObjects"), attributes.value(QStringLiteral("elements")));
    if (auto* span = dynamic_cast<ORVCLayoutSpanPrimitive*>(primitive.get()))
        if (const auto lines = readNumber(QStringLiteral("maxlines"), attributes))
            span->setMaxLineCount(quint64(std::max(0.0, *lines)));
    if (m_kind == Kind::Spacer)
        if (const auto size = readSize(QStringLiteral("size"), attributes))
            static_cast<ORVCLayoutSpacerPrimitive*>(primitive.get())->setSize(*size);
}

bool ORVCLayoutXMLContainerElementBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (m_kind != Kind::Stack && m_kind != Kind::Span && m_kind != Kind::DynamicRow)
        return false;
    auto* container = dynamic_cast<ORVCLayoutContainerPrimitive*>(builtPrimitive().get());
    if (!container)
        return false;
    container->addPrimitive(primitive);
    return true;
}

bool ORVCLayoutXMLContainerElementBuilder::addTemplatePrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (auto* map = dynamic_cast<ORVCLayoutStackMapPrimitive*>(builtPrimitive().get())) {
        map->setTemplatePrimitive(primitive);
        return true;
    }
    if (auto* map = dynamic_cast<ORVCLayoutSpanMapPrimitive*>(builtPrimitive().get())) {
        map->setTemplatePrimitive(primitive);
        return true;
    }
    return false;
}

bool ORVCLayoutXMLContainerElementBuilder::addHeaderPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    auto* stack = dynamic_cast<ORVCLayoutStackPrimitive*>(builtPrimitive().get());
    if (stack)
        stack->setHeaderPrimitive(primitive);
    return stack;
}

bool ORVCLayoutXMLContainerElementBuilder::addFooterPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    auto* stack = dynamic_cast<ORVCLayoutStackPrimitive*>(builtPrimitive().get());
    if (stack)
        stack->setFooterPrimitive(primitive);
    return stack;
}

bool ORVCLayoutXMLContainerElementBuilder::addSeparatorPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    auto* stack = dynamic_cast<ORVCLayoutStackPrimitive*>(builtPrimitive().get());
    if (stack)
        stack->setSeparatorPrimitive(primitive);
    return stack;
}
