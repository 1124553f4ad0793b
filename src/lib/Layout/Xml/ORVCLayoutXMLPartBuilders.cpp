#include "Layout/Xml/ORVCLayoutXMLPartBuilders.h"

#include "Layout/Help/ORVCLayoutHelpManager.h"
#include "Layout/Styles/ORVCLayoutXMLMutableStyle.h"
#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include "Foundation/Diagnostics/ORVFDebuggingUtilities.h"

#include <QLocale>

// ---- Holders ----

void ORVCLayoutXMLPrimitiveHolderBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                       ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    if ((m_part == Part::Header || m_part == Part::Footer) && parent)
        if (const auto floats = readBool(QStringLiteral("floats"), attributes))
            parent->setValueForKey(*floats, m_part == Part::Header ? QStringLiteral("floatHeader") : QStringLiteral("floatFooter"));
}

bool ORVCLayoutXMLPrimitiveHolderBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    if (m_primitive)
        _ORVFDebugLog(QStringLiteral("Stepping on primitive %1; add a stack inside your template tag in .layout"), m_primitive->identifier());
    m_primitive = primitive;
    return true;
}

void ORVCLayoutXMLPrimitiveHolderBuilder::builtObjectFinishedForElement(const QString&)
{
    if (!m_primitive || !parent())
        return;
    switch (m_part) {
    case Part::Template: (void)parent()->addTemplatePrimitive(m_primitive); break; // dropped when not taken
    case Part::Separator: (void)parent()->addSeparatorPrimitive(m_primitive); break;
    case Part::Header: (void)parent()->addHeaderPrimitive(m_primitive); break;
    case Part::Footer: (void)parent()->addFooterPrimitive(m_primitive); break;
    }
}

// ---- Cells ----

QVariant ORVCLayoutXMLRowCellBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto cell = std::make_shared<ORVCLayoutRowCell>();
    cell->setHorizontalAligment(horizontalAlignmentForName(attributes.value(QStringLiteral("halign"))));
    cell->setVerticalAligment(verticalAlignmentForName(attributes.value(QStringLiteral("valign"))));
    bool ok = false;
    const int span = QLocale::c().toInt(attributes.value(QStringLiteral("colspan")).trimmed(), &ok);
    cell->setColumnRange({0, quint64(ok && span >= 1 ? span : 1)});
    if (const auto draws = readBool(QStringLiteral("draws-background"), attributes))
        cell->setDrawsBackground(*draws);
    return orv::variantFromObject(cell);
}

bool ORVCLayoutXMLRowCellBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    std::static_pointer_cast<ORVCLayoutRowCell>(builtKeyValueObject())->setPrimitive(primitive);
    return true;
}

void ORVCLayoutXMLRowCellBuilder::builtObjectFinishedForElement(const QString&)
{
    if (parent())
        (void)parent()->addRowCell(std::static_pointer_cast<ORVCLayoutRowCell>(builtKeyValueObject())); // dropped outside a row
}

QVariant ORVCLayoutXMLRowCellSeparatorBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto separator = std::make_shared<ORVCLayoutRowCellSeparator>();
    if (const auto width = readNumber(QStringLiteral("width"), attributes))
        separator->setWidth(*width);
    return orv::variantFromObject(separator);
}

void ORVCLayoutXMLRowCellSeparatorBuilder::builtObjectFinishedForElement(const QString&)
{
    if (parent())
        (void)parent()->addRowCellSeparator(std::static_pointer_cast<ORVCLayoutRowCellSeparator>(builtKeyValueObject())); // as cells
}

// ---- Columns ----

QVariant ORVCLayoutXMLColumnBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto column = std::make_shared<ORVCLayoutColumn>(ORVCLayoutColumn::typeForName(attributes.value(QStringLiteral("type"))),
                                                     readNumber(QStringLiteral("width"), attributes).value_or(0));
    if (const auto minimum = readNumber(QStringLiteral("min"), attributes))
        column->setMinWidth(*minimum);
    if (const auto maximum = readNumber(QStringLiteral("max"), attributes))
        column->setMaxWidth(*maximum);
    return QVariant::fromValue(ORVCLayoutColumnPtr(column));
}

void ORVCLayoutXMLColumnBuilder::builtObjectFinishedForElement(const QString&)
{
    if (parent())
        (void)parent()->addLayoutColumn(builtObject().value<ORVCLayoutColumnPtr>()); // dropped outside a group
}

QVariant ORVCLayoutXMLColumnGroupBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes& attributes)
{
    auto group = std::make_shared<ORVCLayoutColumnGroup>();
    group->setIdentifier(attributes.value(QStringLiteral("id")));
    group->setDefaultColumnPadding(attributes.contains(QStringLiteral("spacing")) ? leadingNumber(attributes.value(QStringLiteral("spacing"))) : 10.0);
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

// ---- Import and bindings ----

void ORVCLayoutXMLImportFileBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                  ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    const QString url = attributes.value(QStringLiteral("url"));
    if (!url.isEmpty() && builder())
        builder()->importFile(url);
}

void ORVCLayoutXMLBinderBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                              ORVCLayoutXMLObjectBuilder* parent)
{
    ORVCLayoutXMLObjectBuilder::startElement(element, attributes, parent);
    const QString field = attributes.value(QStringLiteral("field"));
    const QString keyPath = attributes.value(QStringLiteral("keypath"));
    if (!parent || field.isEmpty() || keyPath.isEmpty())
        return;
    if (m_text)
        (void)parent->bindTextObjectValue(field, keyPath, attributes.value(QStringLiteral("formatter"))); // text primitives answer it
    else
        (void)parent->bindObjectValue(field, keyPath, attributes.value(QStringLiteral("transformer"))); // primitive builders answer it
}

// ---- Styles ----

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

// ---- Help items ----

void ORVCLayoutXMLHelpItemBuilder::startElement(const QString& element, const ORVCLayoutXMLAttributes& attributes,
                                                ORVCLayoutXMLObjectBuilder* parent)
{
    m_helpItemID = attributes.value(QStringLiteral("id"));
    ORVCLayoutXMLAttributes rest = attributes;
    rest.remove(QStringLiteral("id"));
    ORVCLayoutXMLObjectBuilder::startElement(element, rest, parent);
    m_item = std::make_shared<ORVCLayoutHelpItem>();
    m_item->setContentID(attributes.value(QStringLiteral("content-id")));
    m_item->setTitle(attributes.value(QStringLiteral("title")));
    m_item->setAnchorPosition(ORVCLayoutHelpItem::anchorForName(attributes.value(QStringLiteral("anchor"))));
    if (const auto offset = readSize(QStringLiteral("offset"), attributes))
        m_item->setAnchorOffset(QPointF(offset->width(), offset->height()));
    if (const auto degrees = readNumber(QStringLiteral("rotation"), attributes))
        m_item->setRotation(ORVCLayoutHelpItem::rotationFromDegrees(*degrees));
}

void ORVCLayoutXMLHelpItemBuilder::builtObjectFinishedForElement(const QString&)
{
    if (builder() && !m_helpItemID.isEmpty())
        builder()->helpManager().setHelpItem(m_item, m_helpItemID);
    m_item.reset();
}
