#pragma once
// The layout elements of placement panels:
// - "placement-panel": "size" (width:height), "margin" (top:left:bottom:right), "background" (the
//   name of a registered image, drawn behind the cells) and, with it, "background-capinsets"
//   (top:left:bottom:right: the picture stretches between those edges). A primitive placed
//   directly inside the panel, outside a cell, is not added.
// - "placement-cell": "origin" (x:y), "size" (width:height) and "cell-id"; its child primitive is
//   the cell's. Cells read from a file have flexible height. A cell without "cell-id" is logged
//   and still added.
// A value that does not split into the expected number of parts is ignored.

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"

#include "Layout/Xml/ORVCLayoutXMLPrimitiveBuilder.h"

class ORVCLayoutXMLPlacementPanelBuilder : public ORVCLayoutXMLPrimitiveBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    // Takes a finished cell (and its primitive) into the panel.
    bool addPlacementPanelCell(const ORVMLayoutPlacementPanelCellPtr& cell);
};

class ORVCLayoutXMLPlacementPanelCellBuilder : public ORVCLayoutXMLObjectBuilder {
public:
    QVariant makeBuiltObjectForElement(const QString& element, const ORVCLayoutXMLAttributes& attributes) override;
    void applyAttributesToBuiltObject(const ORVCLayoutXMLAttributes& attributes) override;
    // A later child primitive replaces an earlier one.
    bool addLayoutPrimitive(const ORVCLayoutPrimitivePtr& primitive) override;
    void endElement(const QString& element) override;

private:
    ORVMLayoutPlacementPanelCellPtr builtCell() const;
};

namespace ORVMLayoutPlacementElements {
// Registers "placement-panel" and "placement-cell" with the layout reader.
void registerElements();
} // namespace ORVMLayoutPlacementElements
