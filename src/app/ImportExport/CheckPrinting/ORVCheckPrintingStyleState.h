#pragma once
// The state of a check style in its root primitive (what the setup sheet shows and printing uses):
// the style's defaults put in place, a stored style entry applied, and the current state read back
// as a style entry to store. Panels and cells are looked up in the style's root primitive; entries
// naming panels or cells the style does not have are skipped.
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingPages.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStoredSettings.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include <QFont>
#include <QList>

#include <optional>

class ORVMLayoutPlacementPanelCell;

struct ORVCheckPrintingStyleState {
    // Every panel (and its mirrors) at its configured size; every cell at its configured frame with
    // its name, optional flag, font lock and hidden flag.
    static void applyDefaults(const ORVCheckPrintingPages::Primitives& primitives, const ORVCheckPrintingConfiguration& configuration);
    // The entry's panel sizes (mirrors follow their panel), cells' hidden flags and frames, and the
    // fonts of cells whose font is not locked.
    static void applyStoredStyle(const ORVCheckPrintingPages::Primitives& primitives, const ORVCheckPrintingConfiguration& configuration,
                                 const ORVCheckPrintingStoredStyle& style);
    // The style's current panels and cells as an entry, with the top margin.
    static ORVCheckPrintingStoredStyle storedStyle(const ORVCheckPrintingPages::Primitives& primitives,
                                                   const ORVCheckPrintingConfiguration& configuration, double topMargin);

    // The primitives of a cell's tree that take a font, depth first from the cell's own primitive;
    // a repeated row's template comes before the rows made from it (the stub's category splits),
    // so that rows made later take the font too.
    static QList<ORVCLayoutPrimitivePtr> fontPrimitives(const ORVMLayoutPlacementPanelCell& cell);
    // A primitive's font; none when it takes no font.
    static std::optional<QFont> fontOf(const ORVCLayoutPrimitive& primitive);
    // Sets a primitive's font; none gives it its layout style's font again.
    static void setFontOf(ORVCLayoutPrimitive& primitive, const std::optional<QFont>& font);

    // The font a cell shows: the first of its tree's; none when its fields take no font.
    static std::optional<QFont> cellFont(const ORVMLayoutPlacementPanelCell& cell);
    // The font on every primitive of the cell's tree that takes one.
    static void setCellFont(ORVMLayoutPlacementPanelCell& cell, const std::optional<QFont>& font);
};
