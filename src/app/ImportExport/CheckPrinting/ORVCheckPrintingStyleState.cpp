/*
 * Moves a check style's state between the configuration that describes it, the live panels and
 * cells under its root primitive, and the entry that gets stored. Both apply functions write to
 * the live panels and storedStyle reads them back, finding panels through
 * ORVCheckPrintingPages::panelInRoot and cells by identifier. Nothing is kept between calls, so
 * the primitives passed in are the only state. The font lock that applyStoredStyle checks sits on
 * the live cell, where applyDefaults puts it, so the defaults belong before a stored entry.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"

#include "Layout/Containers/ORVCLayoutSpanMapPrimitive.h"
#include "Layout/Containers/ORVCLayoutStackMapPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutTextViewPrimitive.h"

#include <algorithm>

namespace {

// The primitives below (and including) the primitive that take a font, depth first; a repeated
// row's template before the rows made from it.
void styleStateCollectFontPrimitives(ORVCLayoutPrimitive* root, QList<ORVCLayoutPrimitivePtr>& found)
{
    // The walk visits the tree under root, and for a stack map or span map it also starts a nested
    // walk on the row template. All walks append to the same list, so the result is one flat
    // sequence.
    root->enumeratePrimitives(0, [&found](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (ORVCheckPrintingStyleState::fontOf(*primitive)) {
            // A primitive that cannot hand out a shared pointer to itself is left out, so the list
            // holds no null entries and callers dereference its items without a test.
            if (ORVCLayoutPrimitivePtr shared = primitive->sharedPrimitive())
                found.append(shared);
        }
        ORVCLayoutPrimitivePtr repeated;
        if (const auto* stackMap = dynamic_cast<ORVCLayoutStackMapPrimitive*>(primitive))
            repeated = stackMap->templatePrimitive();
        else if (const auto* spanMap = dynamic_cast<ORVCLayoutSpanMapPrimitive*>(primitive))
            repeated = spanMap->templatePrimitive();
        if (repeated)
            styleStateCollectFontPrimitives(repeated.get(), found);
    });
}

// Gives a panel and its mirrors one size. Each is looked up by its own identifier and skipped on
// its own when absent, so a missing main panel does not keep its mirrors from being resized.
void styleStateSetPanelSize(const ORVCheckPrintingPages::Primitives& primitives, const ORVCheckPrintingConfiguration& configuration,
                            const ORVCheckPrintingPanelConfiguration& panelConfiguration, const QSizeF& size)
{
    if (const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, configuration, panelConfiguration.panelID))
        panel->setSize(size);
    for (const QString& mirrorID : panelConfiguration.mirrorIDs) {
        if (const auto mirror = ORVCheckPrintingPages::panelInRoot(primitives, configuration, mirrorID))
            mirror->setSize(size);
    }
}

} // namespace

// Gives an empty list for a cell without a primitive, which cellFont turns into no font and
// setCellFont into no work.
QList<ORVCLayoutPrimitivePtr> ORVCheckPrintingStyleState::fontPrimitives(const ORVMLayoutPlacementPanelCell& cell)
{
    QList<ORVCLayoutPrimitivePtr> found;
    if (cell.primitive)
        styleStateCollectFontPrimitives(cell.primitive.get(), found);
    return found;
}

// Also serves as the test for whether a primitive takes a font at all: the collecting walk above
// keeps just those for which this gives a value. A further kind of text primitive has to be added
// both here and in setFontOf.
std::optional<QFont> ORVCheckPrintingStyleState::fontOf(const ORVCLayoutPrimitive& primitive)
{
    if (const auto* label = dynamic_cast<const ORVMLayoutLabelPrimitive*>(&primitive))
        return label->font();
    if (const auto* text = dynamic_cast<const ORVMLayoutTextViewPrimitive*>(&primitive))
        return text->font();
    return std::nullopt;
}

void ORVCheckPrintingStyleState::setFontOf(ORVCLayoutPrimitive& primitive, const std::optional<QFont>& font)
{
    if (auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(&primitive))
        label->setFont(font);
    else if (auto* text = dynamic_cast<ORVMLayoutTextViewPrimitive*>(&primitive))
        text->setFont(font);
}

// Reads the first font primitive only, while setCellFont writes to all of them. A cell whose parts
// differ is therefore represented by its first part's font, and that one font is what storedStyle
// records.
std::optional<QFont> ORVCheckPrintingStyleState::cellFont(const ORVMLayoutPlacementPanelCell& cell)
{
    const QList<ORVCLayoutPrimitivePtr> primitives = fontPrimitives(cell);
    return primitives.isEmpty() ? std::nullopt : fontOf(*primitives.first());
}

void ORVCheckPrintingStyleState::setCellFont(ORVMLayoutPlacementPanelCell& cell, const std::optional<QFont>& font)
{
    for (const ORVCLayoutPrimitivePtr& primitive : fontPrimitives(cell))
        setFontOf(*primitive, font);
}

// Resets the live panels from the configuration. The top margin is not part of the primitives and
// is not touched here.
void ORVCheckPrintingStyleState::applyDefaults(const ORVCheckPrintingPages::Primitives& primitives,
                                               const ORVCheckPrintingConfiguration& configuration)
{
    for (const ORVCheckPrintingPanelConfiguration& panelConfiguration : configuration.panelConfigurations) {
        styleStateSetPanelSize(primitives, configuration, panelConfiguration, panelConfiguration.size);
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, configuration, panelConfiguration.panelID);
        if (!panel)
            continue;
        for (const ORVCheckPrintingCellConfiguration& cellConfiguration : panelConfiguration.cells) {
            const ORVMLayoutPlacementPanelCellPtr cell = panel->cellWithIdentifier(cellConfiguration.cellID);
            if (!cell)
                continue;
            cell->setFrame(cellConfiguration.frame);
            cell->name = cellConfiguration.name;
            cell->optional = cellConfiguration.optional;
            // Has to be set before the font step below, which asks the cell and not the
            // configuration whether the font is locked.
            cell->fontLocked = cellConfiguration.fontLocked;
            cell->setHidden(cellConfiguration.hidden);
            // Back to the fonts of the field's own layout styles.
            if (!cell->fontLocked)
                setCellFont(*cell, std::nullopt);
        }
    }
}

// Writes only what the entry names: panels and cells it does not mention keep their present state.
// The entry's topMarginHeight is not applied here, so the caller has to pass it on itself.
void ORVCheckPrintingStyleState::applyStoredStyle(const ORVCheckPrintingPages::Primitives& primitives,
                                                  const ORVCheckPrintingConfiguration& configuration,
                                                  const ORVCheckPrintingStoredStyle& style)
{
    for (const ORVCheckPrintingStoredPanel& stored : style.panels) {
        // The configuration is needed as well as the live panel, because the list of mirrors to
        // resize along with it is found only there.
        const auto panelConfiguration = std::find_if(configuration.panelConfigurations.cbegin(), configuration.panelConfigurations.cend(),
                                                     [&](const auto& panel) { return panel.panelID == stored.panelID; });
        if (panelConfiguration == configuration.panelConfigurations.cend())
            continue;
        styleStateSetPanelSize(primitives, configuration, *panelConfiguration, stored.size);
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, configuration, stored.panelID);
        if (!panel)
            continue;
        for (const ORVCheckPrintingStoredCell& storedCell : stored.cells) {
            // The lookup uses the identifier stored inside the cell, not the field name that keys
            // the map, so a renamed field still finds its cell.
            const ORVMLayoutPlacementPanelCellPtr cell = panel->cellWithIdentifier(storedCell.primitive);
            if (!cell)
                continue;
            cell->setHidden(storedCell.hidden);
            cell->setFrame(storedCell.frame);
            // An entry without a font leaves the cell's current font alone; it does not reset it.
            // Going back to the layout style's font is done by applyDefaults.
            if (!cell->fontLocked && storedCell.font)
                setCellFont(*cell, *storedCell.font);
        }
    }
}

// Walks the configuration rather than the tree, so the entry holds the configured panels in their
// configured order. Mirrors get no entry through their panel, as their size follows from it when
// the entry is applied.
ORVCheckPrintingStoredStyle ORVCheckPrintingStyleState::storedStyle(const ORVCheckPrintingPages::Primitives& primitives,
                                                                    const ORVCheckPrintingConfiguration& configuration, double topMargin)
{
    ORVCheckPrintingStoredStyle style;
    style.topMarginHeight = topMargin;
    for (const ORVCheckPrintingPanelConfiguration& panelConfiguration : configuration.panelConfigurations) {
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, configuration, panelConfiguration.panelID);
        if (!panel)
            continue;
        ORVCheckPrintingStoredPanel stored;
        stored.panelID = panelConfiguration.panelID;
        stored.size = panel->size();
        for (const ORVCheckPrintingCellConfiguration& cellConfiguration : panelConfiguration.cells) {
            const ORVMLayoutPlacementPanelCellPtr cell = panel->cellWithIdentifier(cellConfiguration.cellID);
            if (!cell)
                continue;
            const std::optional<QFont> font = cellConfiguration.fontLocked ? std::nullopt : cellFont(*cell);
            // Cells are keyed by field name, so of two cells with the same name in one panel the
            // later one replaces the earlier.
            stored.cells.insert(cellConfiguration.name,
                                ORVCheckPrintingStoredCell{cell->cellIdentifier, cell->frame(), cell->hidden(), font});
        }
        style.panels.append(stored);
    }
    return style;
}
