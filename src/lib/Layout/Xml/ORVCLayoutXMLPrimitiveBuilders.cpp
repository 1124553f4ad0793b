#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilders.h"

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "Layout/Containers/ORVCLayoutSpanPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "Layout/Containers/ORVCLayoutSwitchPrimitive.h"
#include "Layout/Primitives/ORVCLayoutSpacerPrimitive.h"
#include "Layout/Rows/ORVCLayoutDynamicRowPrimitive.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QFileInfo>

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

// ---- Common ----

void ORVCLayoutXMLPrimitiveBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                 ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    applyCommonAttributes(attributes);
}

std::optional<ORVCLayoutInsetMetrics> ORVCLayoutXMLPrimitiveBuilder::readInset(const ORVCLayoutXMLAttributes& attributes)
{
    const QStringList parts = attributes.value(QStringLiteral("inset")).split(QLatin1Char(':'));
    if (!attributes.contains(QStringLiteral("inset")) || parts.size() != 4)
        return std::nullopt;
    ORVCLayoutInsetMetrics insets;
    insets.leftOffset = leadingNumber(parts[0]);
    insets.topOffset = leadingNumber(parts[1]);
    insets.rightOffset = leadingNumber(parts[2]);
    insets.bottomOffset = leadingNumber(parts[3]);
    return insets;
}

void ORVCLayoutXMLPrimitiveBuilder::applyCommonAttributes(const ORVCLayoutXMLAttributes& attributes)
{
    m_helpIdentifier = attributes.value(QStringLiteral("help-id"));
    const ORVCLayoutPrimitivePtr primitive = builtPrimitive();
    if (!primitive)
        return;
    if (attributes.contains(QStringLiteral("id")))
        primitive->setIdentifier(attributes.value(QStringLiteral("id")));
    if (const auto insets = readInset(attributes))
        primitive->setInsetMetrics(*insets);
    if (const qint32 h = horizontalAlignmentForName(attributes.value(QStringLiteral("halign"))))
        primitive->setHorizontalAligment(h);
    if (const qint32 v = verticalAlignmentForName(attributes.value(QStringLiteral("valign"))))
        primitive->setVerticalAligment(v);
}

void ORVCLayoutXMLPrimitiveBuilder::builtObjectFinishedForElement(const QString&)
{
    if (const ORVCLayoutPrimitivePtr primitive = builtPrimitive())
        if (parent())
            (void)parent()->addLayoutPrimitive(primitive); // a parent that does not take primitives drops it
}

void ORVCLayoutXMLPrimitiveBuilder::elementDidEnd()
{
    const ORVCLayoutPrimitivePtr primitive = builtPrimitive();
    if (m_helpIdentifier.isEmpty() || !primitive || !builder())
        return;
    if (primitive->identifier().isEmpty())
        primitive->setIdentifier(m_helpIdentifier);
    builder()->helpManager().setHelpItemIDForPrimitiveID(m_helpIdentifier, primitive->identifier());
    m_helpIdentifier.clear();
}

bool ORVCLayoutXMLPrimitiveBuilder::bindObjectValue(const QString& field, const QString& keyPath, const QString& transformer)
{
    const ORVCLayoutPrimitivePtr primitive = builtPrimitive();
    if (!primitive)
        return false;
    primitive->bindLayoutProperty(field, keyPath, transformer.isEmpty() ? nullptr : ORVCLayoutValueTransformer::transformerNamed(transformer));
    return true;
}

// ---- Containers and leaves ----

QVariant ORVCLayoutXMLContainerElementBuilder::makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes&)
{
    ORVCLayoutPrimitivePtr made;
    switch (m_kind) {
    case Kind::Stack: made = std::make_shared<ORVCLayoutStackPrimitive>(); break;
    case Kind::StackMap:
        if (element == QLatin1String("foreach"))
            _ORVFDebugLog(QStringLiteral("<foreach> is deprecated please use <foreach-stack>"));
        made = std::make_shared<ORVCLayoutStackMapPrimitive>();
        break;
    case Kind::SpanMap: made = std::make_shared<ORVCLayoutSpanMapPrimitive>(); break;
    case Kind::Span: made = std::make_shared<ORVCLayoutSpanPrimitive>(); break;
    case Kind::DynamicRow: made = std::make_shared<ORVCLayoutDynamicRowPrimitive>(); break;
    case Kind::Spacer: made = std::make_shared<ORVCLayoutSpacerPrimitive>(); break;
    case Kind::PageBreak: made = std::make_shared<ORVCLayoutPageBreakPrimitive>(); break;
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

// ---- Switch and if ----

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
        m_negateCondition = first == QLatin1Char('Y') || first == QLatin1Char('T') || (first >= QLatin1Char('1') && first <= QLatin1Char('9'));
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
        ORVFLog(QStringLiteral("Spacer primitive inside an <if> you may want to use \"negate\" and/or \"largest\" in file \"%1\""), fileName());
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

// ---- Row ----

QVariant ORVCLayoutXMLRowBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutColumnGroupPtr group;
    if (!attributes.contains(QStringLiteral("columngroup")))
        ORVFLog(QStringLiteral("Column group is a required attribute on row primitives"));
    else if (builder())
        group = builder()->valueForKey(attributes.value(QStringLiteral("columngroup"))).value<ORVCLayoutColumnGroupPtr>();
    ORVCLayoutRowPrimitivePtr row;
    if (readBool(QStringLiteral("independent-columns"), attributes).value_or(false)) {
        row = std::make_shared<ORVCLayoutIndependentColumnsRowPrimitive>();
        if (group)
            group = ORVCLayoutColumnGroup::newColumnGroupFromColumnGroup(*group);
    } else {
        row = std::make_shared<ORVCLayoutRowPrimitive>();
    }
    row->setColumnGroup(group);
    if (const auto top = readNumber(QStringLiteral("top-padding"), attributes))
        row->setTopPadding(*top);
    if (const auto bottom = readNumber(QStringLiteral("bottom-padding"), attributes))
        row->setBottomPadding(*bottom);
    if (const auto minimum = readNumber(QStringLiteral("min-height"), attributes))
        row->setMinHeight(*minimum);
    return orv::variantFromObject(row);
}

bool ORVCLayoutXMLRowBuilder::addRowCell(const ORVCLayoutRowCellPtr& cell)
{
    const quint64 span = cell->columnRange().length;
    cell->setColumnRange({m_columnIndex, span});
    m_columnIndex += span;
    static_cast<ORVCLayoutRowPrimitive*>(builtPrimitive().get())->insertRowCell(cell);
    return true;
}

bool ORVCLayoutXMLRowBuilder::addRowCellSeparator(const ORVCLayoutRowCellSeparatorPtr& separator)
{
    separator->setColumnIndex(m_columnIndex);
    static_cast<ORVCLayoutRowPrimitive*>(builtPrimitive().get())->insertRowCellSeparator(separator);
    return true;
}

bool ORVCLayoutXMLRowBuilder::addLayoutColumnGroup(const ORVCLayoutColumnGroupPtr& group)
{
    static_cast<ORVCLayoutRowPrimitive*>(builtPrimitive().get())->setColumnGroup(group);
    return true;
}

// ---- primitiveref ----

void ORVCLayoutXMLPrimitiveReferenceBuilder::applyCommonAttributes(const ORVCLayoutXMLAttributes& attributes)
{
    ORVCLayoutXMLPrimitiveBuilder::applyCommonAttributes(attributes);
    const QString reference = attributes.value(QStringLiteral("refid"));
    const ORVCLayoutPrimitivePtr referenced = builder() && !reference.isEmpty() ? builder()->primitiveForKey(reference) : nullptr;
    if (!referenced)
        return;
    const ORVCLayoutPrimitivePtr copy = referenced->copy();
    if (const auto insets = readInset(attributes)) {
        ORVCLayoutInsetMetrics combined = *insets;
        combined.leftOffset += copy->insetMetrics().leftOffset;
        copy->setInsetMetrics(combined);
    }
    setBuiltObject(orv::variantFromObject(copy));
}
