#pragma once
// The lengths the setup sheet edits on the selected style's root primitive: the page's top margin
// and the check's width and height, with snapping to the eighth-inch grid, undo through the sheet
// window's undo manager and the size rules of the style's arrangement:
// - side by side (2): the check's width changes and the other panels give or take the difference;
// - stacked (1): a change of the check's height is shared out among the other panels;
// - any other: the width is fixed and every panel takes the check's height.
// A change is limited so that no other panel's size falls below 0. Mirrors take their panel's size.
#include "ImportExport/CheckPrinting/ORVCheckPrintingConfiguration.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingPages.h"

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"

#include <QFont>
#include <QList>
#include <QSizeF>
#include <Qt>

#include <functional>
#include <optional>

namespace orv {
class UndoManager;
}

class ORVCheckPrintingPlacement {
public:
    static constexpr double gridStep = 9; // an eighth of an inch

    // `undo` may be null (nothing is recorded).
    ORVCheckPrintingPlacement(ORVCheckPrintingPages::Primitives primitives, ORVCheckPrintingConfiguration configuration,
                              orv::UndoManager* undo);

    // The change rounded away from zero to a multiple of the grid when snapping.
    static double adjustedValue(double newValue, double originalValue, bool snapToGrid);
    // Snapping is on unless Shift or Control is held.
    static bool snapsWithModifiers(Qt::KeyboardModifiers modifiers);

    // The check panel's size taken as the check's width and height, without undo.
    void takeCheckSizeFromPanel();
    bool widthAdjustable() const { return m_configuration.style == ORVCheckPrintingConfiguration::SideBySide; }

    double topMargin() const { return m_topMargin; }
    QSizeF topMarginSize() const { return QSizeF(m_editorWidth, m_topMargin); }
    void setEditorWidth(double width) { m_editorWidth = width; }
    // Where the setters record their undo actions (none: nothing is recorded).
    void setUndoManager(orv::UndoManager* undo) { m_undo = undo; }
    double checkWidth() const { return m_checkWidth; }
    double checkHeight() const { return m_checkHeight; }

    // The setters, each with an undo action that sets the previous value back.
    void setTopMargin(double margin);
    void setCheckWidth(double width);
    void setCheckHeight(double height);

    // A value from a stepper or field: adjusted (snapped unless told not to), clamped at 0, then set;
    // answers the value now in force, which the control shows.
    double adjustTopMargin(double value, bool snapToGrid);
    double adjustCheckWidth(double value, bool snapToGrid);
    double adjustCheckHeight(double value, bool snapToGrid);

    // Fonts of the selected cells, over every primitive of a cell's tree that takes a font. The font
    // panel shows the last such font of the selection and "multiple" as soon as a second primitive
    // shows one, whether or not the fonts differ.
    struct FontPanelState {
        std::optional<QFont> font;
        bool multiple = false;
    };
    static FontPanelState fontPanelState(const QList<ORVMLayoutPlacementPanelCellPtr>& selectedCells);
    // In every selected cell whose font is not locked, each primitive that takes a font gets the
    // conversion of its current font, each change with an undo action that sets the previous back.
    void changeFont(const QList<ORVMLayoutPlacementPanelCellPtr>& selectedCells, const std::function<QFont(const QFont&)>& convert);
    void setFontForPrimitive(const ORVCLayoutPrimitivePtr& primitive, const QFont& font);

private:
    std::shared_ptr<ORVMLayoutPlacementPanelPrimitive> panel(const QString& panelID) const;
    void mirrorsTakeTheirPanelsSize();

    ORVCheckPrintingPages::Primitives m_primitives;
    ORVCheckPrintingConfiguration m_configuration;
    orv::UndoManager* m_undo = nullptr;
    double m_topMargin = 0;
    double m_editorWidth = 0;
    double m_checkWidth = 0;
    double m_checkHeight = 0;
};
