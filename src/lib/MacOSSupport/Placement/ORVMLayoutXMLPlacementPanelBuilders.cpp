/*
 * Builds placement panels and their cells from layout XML, with one builder class per element.
 * Each builder creates its object first and then fills it in from the element's attributes. A cell
 * builder also takes a child primitive, and when its element ends it hands the cell to the parent
 * builder if that one builds a panel. The builders share no state beyond this parent link and the
 * objects they build.
 */
#include "MacOSSupport/Placement/ORVMLayoutXMLPlacementPanelBuilders.h"

#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include "Foundation/Diagnostics/ORVFLog.h"

#include <QIcon>

void ORVMLayoutPlacementElements::registerElements()
{
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("placement-panel"),
                                                     [] { return std::make_unique<ORVCLayoutXMLPlacementPanelBuilder>(); });
    ORVCLayoutXMLObjectBuilder::addBuilderForElement(QStringLiteral("placement-cell"),
                                                     [] { return std::make_unique<ORVCLayoutXMLPlacementPanelCellBuilder>(); });
}

// ---- placement-panel ----

QVariant ORVCLayoutXMLPlacementPanelBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    return orv::variantFromObject(std::make_shared<ORVMLayoutPlacementPanelPrimitive>());
}

void ORVCLayoutXMLPlacementPanelBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const auto panel = std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(builtPrimitive());
    if (!panel)
        return;
    // Without a readable size the panel keeps the one it already has, whereas the margin below is
    // always set and falls back to zero on all sides.
    if (const std::optional<QSizeF> size = readSize(QStringLiteral("size"), attributes))
        panel->setSize(*size);
    panel->setMargin(ORVMLayoutElements::readEdgeInsetsValue(QStringLiteral("margin"), attributes).value_or(QMarginsF()));
    if (!attributes.contains(QStringLiteral("background")))
        return;
    // The name is looked up among the registered images. An icon can hold several sizes, and the
    // last one it lists becomes the panel's picture.
    const QIcon image = ORVMAssets::imageNamed(attributes.value(QStringLiteral("background")));
    const QList<QSize> sizes = image.availableSizes();
    if (image.isNull() || sizes.isEmpty())
        return; // no picture, so no cap insets either
    panel->backgroundImage = image.pixmap(sizes.last()).toImage();
    panel->backgroundCapInsets = ORVMLayoutElements::readEdgeInsetsValue(QStringLiteral("background-capinsets"), attributes);
}

bool ORVCLayoutXMLPlacementPanelBuilder::addPlacementPanelCell(const ORVMLayoutPlacementPanelCellPtr& cell)
{
    const auto panel = std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(builtPrimitive());
    if (!panel || !cell)
        return false;
    panel->addPlacementPanelCell(cell);
    return true;
}

// ---- placement-cell ----

ORVMLayoutPlacementPanelCellPtr ORVCLayoutXMLPlacementPanelCellBuilder::builtCell() const
{
    return std::dynamic_pointer_cast<ORVMLayoutPlacementPanelCell>(builtKeyValueObject());
}

QVariant ORVCLayoutXMLPlacementPanelCellBuilder::makeBuiltObjectForElement(const QString&, const ORVCLayoutXMLAttributes&)
{
    auto cell = std::make_shared<ORVMLayoutPlacementPanelCell>();
    // Set here because no attribute is read for it.
    cell->flexibleHeight = true;
    return orv::variantFromObject(cell);
}

void ORVCLayoutXMLPlacementPanelCellBuilder::applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes)
{
    const ORVMLayoutPlacementPanelCellPtr cell = builtCell();
    if (!cell)
        return;
    // readSize serves for the origin too, so width carries x and height carries y: origin "10:20"
    // with size "100:30" gives a frame from (10, 20) to (110, 50). A missing or unreadable value
    // counts as 0:0.
    const QSizeF origin = readSize(QStringLiteral("origin"), attributes).value_or(QSizeF(0, 0));
    const QSizeF size = readSize(QStringLiteral("size"), attributes).value_or(QSizeF(0, 0));
    // Without the attribute the identifier is left alone, and endElement tests it for null.
    if (attributes.contains(QStringLiteral("cell-id")))
        cell->cellIdentifier = attributes.value(QStringLiteral("cell-id"));
    cell->setFrame(QRectF(QPointF(origin.width(), origin.height()), size));
}

bool ORVCLayoutXMLPlacementPanelCellBuilder::addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive)
{
    const ORVMLayoutPlacementPanelCellPtr cell = builtCell();
    if (!cell || !primitive)
        return false;
    cell->primitive = primitive;
    return true;
}

// The cell is handed over only here, when its attributes and child primitive have been applied, so
// the panel receives it complete. A missing identifier is only logged and does not stop this.
void ORVCLayoutXMLPlacementPanelCellBuilder::endElement(const QString& element)
{
    const ORVMLayoutPlacementPanelCellPtr cell = builtCell();
    if (cell && cell->cellIdentifier.isNull())
        ORVFLog(QStringLiteral("Condition Failed: %1 %2"), QStringLiteral("placementPanelCell.cellIdentifier != nil"),
                QStringLiteral("Must specify a cell identifier for every placement cell"));
    // addPlacementPanelCell refuses a null cell, so a failed build adds nothing.
    if (auto* panelBuilder = dynamic_cast<ORVCLayoutXMLPlacementPanelBuilder*>(parent()))
        (void)panelBuilder->addPlacementPanelCell(cell); // a cell outside a panel is dropped
    ORVCLayoutXMLObjectBuilder::endElement(element);
}
