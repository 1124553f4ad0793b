/*
 * Paints an optional colour under a layout row and leaves the rest of the drawing to the base row.
 * The colour comes in through setFillColor, directly or by key, and is read at each draw. The
 * builder lets the base builder read the XML, then moves the settings to a row of this class.
 */
#include "TransactionEntry/Views/ORVLineItemRowPrimitive.h"

#include <QPainter>

void ORVLineItemRowPrimitive::setFillColor(const std::optional<QColor>& color)
{
    // An invalid colour is stored as none, so two ways of saying "no fill" compare equal below and
    // cause no extra layout.
    const std::optional<QColor> fill = color && color->isValid() ? color : std::nullopt;
    if (fill == m_fillColor)
        return;
    m_fillColor = fill;
    // The row is drawn again with its next layout pass; its size stays as it was.
    setNeedsResizing(true);
}

void ORVLineItemRowPrimitive::drawRect(const ORVCLayoutRect& dirtyRect, QPainter* painter, const QVariantMap& options)
{
    // A selected row keeps the selection colour the table painted under it.
    if (painter && m_fillColor && m_fillColor->alpha() > 0 && highlightStyle() == 0 && shouldDrawContentWithOptions(options)) {
        const QRectF row = frame().toQRectF();
        const QRectF dirty = dirtyRect.toQRectF();
        // An empty dirty rectangle stands for the whole row; otherwise only the overlap is filled.
        const QRectF area = dirty.isValid() ? row.intersected(dirty) : row;
        if (!area.isEmpty())
            painter->fillRect(area, *m_fillColor);
    }
    // Runs after the fill, so that the cells are painted over the background and not under it.
    ORVCLayoutRowPrimitive::drawRect(dirtyRect, painter, options);
}

QVariant ORVLineItemRowPrimitive::valueForKey(const QString& key) const
{
    if (key == QLatin1String("fillColor"))
        return m_fillColor ? QVariant(*m_fillColor) : QVariant();
    return ORVCLayoutRowPrimitive::valueForKey(key);
}

bool ORVLineItemRowPrimitive::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == QLatin1String("fillColor")) {
        // A value that is no colour removes the fill.
        setFillColor(value.canConvert<QColor>() ? std::optional<QColor>(value.value<QColor>()) : std::nullopt);
        return true;
    }
    return ORVCLayoutRowPrimitive::setValueForKey(value, key, error);
}

void ORVLineItemRowPrimitive::copyPropertiesTo(ORVCLayoutPrimitive& copy) const
{
    ORVCLayoutRowPrimitive::copyPropertiesTo(copy);
    static_cast<ORVLineItemRowPrimitive&>(copy).m_fillColor = m_fillColor;
}

QVariant ORVLineItemRowPrimitiveBuilder::makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes)
{
    // The plain row reads the attributes (and logs a missing column group); its settings move over.
    ORVCLayoutXMLAttributes plain = attributes;
    // Dropped from a copy of the attributes, so that the base builder never sees it.
    plain.remove(QStringLiteral("independent-columns"));
    const auto read = std::dynamic_pointer_cast<ORVCLayoutRowPrimitive>(
        orv::objectFromVariant(ORVCLayoutXMLRowBuilder::makeBuiltObjectForElement(element, plain)));
    auto row = std::make_shared<ORVLineItemRowPrimitive>();
    if (read) {
        row->setColumnGroup(read->columnGroup());
        row->setTopPadding(read->topPadding());
        row->setBottomPadding(read->bottomPadding());
        row->setMinHeight(read->minHeight());
        // The plain row is only a carrier for the settings, so it lets go of the group once the
        // new row has it.
        read->setColumnGroup(nullptr);
    }
    return orv::variantFromObject(row);
}
