#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"

#include <algorithm>

namespace {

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

std::optional<QFont> ORVCheckPrintingStyleState::cellFont(const ORVMLayoutPlacementPanelCell& cell)
{
    if (const auto* label = dynamic_cast<const ORVMLayoutLabelPrimitive*>(cell.primitive.get()))
        return label->font();
    return std::nullopt;
}

void ORVCheckPrintingStyleState::setCellFont(ORVMLayoutPlacementPanelCell& cell, const QFont& font)
{
    if (auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(cell.primitive.get()))
        label->setFont(font);
}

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
            cell->fontLocked = cellConfiguration.fontLocked;
            cell->setHidden(cellConfiguration.hidden);
            // Back to the font of the field's own layout style.
            if (!cell->fontLocked) {
                if (auto* label = dynamic_cast<ORVMLayoutLabelPrimitive*>(cell->primitive.get()))
                    label->setFont(std::nullopt);
            }
        }
    }
}

void ORVCheckPrintingStyleState::applyStoredStyle(const ORVCheckPrintingPages::Primitives& primitives,
                                                  const ORVCheckPrintingConfiguration& configuration, const ORVCheckPrintingStoredStyle& style)
{
    for (const ORVCheckPrintingStoredPanel& stored : style.panels) {
        const auto panelConfiguration = std::find_if(configuration.panelConfigurations.cbegin(), configuration.panelConfigurations.cend(),
                                                     [&](const auto& panel) { return panel.panelID == stored.panelID; });
        if (panelConfiguration == configuration.panelConfigurations.cend())
            continue;
        styleStateSetPanelSize(primitives, configuration, *panelConfiguration, stored.size);
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, configuration, stored.panelID);
        if (!panel)
            continue;
        for (const ORVCheckPrintingStoredCell& storedCell : stored.cells) {
            const ORVMLayoutPlacementPanelCellPtr cell = panel->cellWithIdentifier(storedCell.primitive);
            if (!cell)
                continue;
            cell->setHidden(storedCell.hidden);
            cell->setFrame(storedCell.frame);
            if (!cell->fontLocked && storedCell.font)
                setCellFont(*cell, *storedCell.font);
        }
    }
}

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
            stored.cells.insert(cellConfiguration.name, ORVCheckPrintingStoredCell{cell->cellIdentifier, cell->frame(), cell->hidden(), font});
        }
        style.panels.append(stored);
    }
    return style;
}
