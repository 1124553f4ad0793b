/*
 * Changes the top margin, the check's size and the fonts of cells, writing sizes and fonts
 * straight into the layout's primitives. A control's value passes through an adjust method, which
 * snaps it and clamps it at 0, then through a setter, which records the undo action and, for the
 * check's size, applies the upper limit and resizes the other panels and the mirrors. The check's
 * width and height are held both here and in the check panel, so takeCheckSizeFromPanel has to run
 * again after the panel is resized elsewhere. Undo actions call the same setters, so neighbours
 * and mirrors follow an undo too.
 */
#include "ImportExport/CheckPrinting/ORVCheckPrintingPlacement.h"

#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"

#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "platform/UndoManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

ORVCheckPrintingPlacement::ORVCheckPrintingPlacement(ORVCheckPrintingPages::Primitives primitives,
                                                     ORVCheckPrintingConfiguration configuration, orv::UndoManager* undo)
    : m_primitives(std::move(primitives)), m_configuration(std::move(configuration)), m_undo(undo)
{
    // Looks the check panel up through both members moved in above. If the panel is not found,
    // width and height stay 0.
    takeCheckSizeFromPanel();
}

// The grid starts at the original value, not at 0, so a length off the grid keeps its offset. From
// 100, a new value of 101 is a change of 1, which becomes 9 and gives 109; a new value of 95 is a
// change of -5, which becomes -9 and gives 91. Rounding to the nearest step instead would swallow
// small steps.
double ORVCheckPrintingPlacement::adjustedValue(double newValue, double originalValue, bool snapToGrid)
{
    double change = newValue - originalValue;
    if (snapToGrid && change != 0)
        change = change < 0 ? std::floor(change / gridStep) * gridStep : std::ceil(change / gridStep) * gridStep;
    return originalValue + change;
}

bool ORVCheckPrintingPlacement::snapsWithModifiers(Qt::KeyboardModifiers modifiers)
{
    // By default Qt reports the Command key as ControlModifier on macOS, so there Command turns
    // snapping off.
    return !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier));
}

std::shared_ptr<ORVMLayoutPlacementPanelPrimitive> ORVCheckPrintingPlacement::panel(const QString& panelID) const
{
    return ORVCheckPrintingPages::panelInRoot(m_primitives, m_configuration, panelID);
}

void ORVCheckPrintingPlacement::takeCheckSizeFromPanel()
{
    if (const auto check = panel(m_configuration.checkPanelID)) {
        m_checkWidth = check->size().width();
        m_checkHeight = check->size().height();
    }
}

// Has to run after the source panels have their final sizes, which is why both size setters end
// with it. A source or mirror that the layout does not hold is skipped.
void ORVCheckPrintingPlacement::mirrorsTakeTheirPanelsSize()
{
    for (const ORVCheckPrintingPanelConfiguration& configuration : m_configuration.panelConfigurations) {
        const auto source = panel(configuration.panelID);
        if (!source)
            continue;
        for (const QString& mirrorID : configuration.mirrorIDs) {
            if (const auto mirror = panel(mirrorID))
                mirror->setSize(source->size());
        }
    }
}

void ORVCheckPrintingPlacement::setTopMargin(double margin)
{
    const double previous = m_topMargin;
    // Undoing calls this setter again, which records the value being replaced, so the undo has its
    // own way back.
    if (m_undo)
        m_undo->registerUndo(this, [this, previous] { setTopMargin(previous); });
    m_topMargin = margin;
}

// Does nothing, and records no undo, when the style's width is fixed or the check panel is
// missing. Otherwise the check's gain is taken from the other panels in full, not divided among
// them. The lower limit of 0 is applied in adjustCheckWidth, not here.
void ORVCheckPrintingPlacement::setCheckWidth(double width)
{
    const auto check = panel(m_configuration.checkPanelID);
    if (!widthAdjustable() || !check)
        return;
    const QList<ORVCheckPrintingPanelConfiguration>& panels = m_configuration.panelConfigurations;
    // No other panel may become narrower than nothing.
    double narrowest = std::numeric_limits<double>::max();
    for (const ORVCheckPrintingPanelConfiguration& other : panels) {
        if (other.panelID != m_configuration.checkPanelID && panel(other.panelID))
            narrowest = std::min(narrowest, panel(other.panelID)->size().width());
    }
    const double previousPanelWidth = check->size().width();
    // With a check of 400 beside panels of 200 and 150, the limit is 550; at that width the change
    // is 150 and the panels end at 50 and 0. Without another panel, narrowest is still the largest
    // double and sets no practical limit.
    width = std::min(width, previousPanelWidth + narrowest);

    const double previous = m_checkWidth;
    if (m_undo)
        m_undo->registerUndo(this, [this, previous] { setCheckWidth(previous); });
    m_checkWidth = width;
    check->setSize(QSizeF(width, check->size().height()));
    // Measured against the panel's own former width, not m_checkWidth, because the neighbours must
    // give up exactly what the panel gains. A negative change widens them.
    const double change = width - previousPanelWidth;
    for (const ORVCheckPrintingPanelConfiguration& other : panels) {
        const auto primitive = panel(other.panelID);
        if (primitive && primitive != check)
            primitive->setSize(QSizeF(primitive->size().width() - change, primitive->size().height()));
    }
    mirrorsTakeTheirPanelsSize();
}

void ORVCheckPrintingPlacement::setCheckHeight(double height)
{
    const auto check = panel(m_configuration.checkPanelID);
    if (!check)
        return;
    // Collected first because the stacked arrangement needs the number of other panels both for
    // the limit and for the share.
    const QList<ORVCheckPrintingPanelConfiguration>& panels = m_configuration.panelConfigurations;
    QList<std::shared_ptr<ORVMLayoutPlacementPanelPrimitive>> others;
    for (const ORVCheckPrintingPanelConfiguration& other : panels) {
        const auto primitive = panel(other.panelID);
        if (primitive && primitive != check)
            others.append(primitive);
    }
    const bool stacked = m_configuration.style == ORVCheckPrintingConfiguration::Stacked;
    const double previousPanelHeight = check->size().height();
    if (stacked && !others.isEmpty()) {
        double lowest = std::numeric_limits<double>::max();
        for (const auto& other : others)
            lowest = std::min(lowest, other->size().height());
        // The others lose equal shares, so the lowest one reaches 0 first and sets the limit for
        // them together. With a check of 200 above panels of 150 and 250, the limit is 200 + 2 *
        // 150 = 500.
        height = std::min(height, previousPanelHeight + lowest * double(others.size()));
    }

    const double previous = m_checkHeight;
    if (m_undo)
        m_undo->registerUndo(this, [this, previous] { setCheckHeight(previous); });
    m_checkHeight = height;
    if (stacked) {
        check->setSize(QSizeF(check->size().width(), height));
        // With the check alone on its page there is nothing to share out.
        if (!others.isEmpty()) {
            // Keeps the total height of the stack unchanged. In the same example, a new height of
            // 260 gives a share of 30 and panels of 120 and 220; a height of 140 gives a share of
            // -30 and panels of 180 and 280.
            const double share = (height - previousPanelHeight) / double(others.size());
            for (const auto& other : others)
                other->setSize(QSizeF(other->size().width(), other->size().height() - share));
        }
    } else {
        check->setSize(QSizeF(check->size().width(), height));
        for (const auto& other : others)
            other->setSize(QSizeF(other->size().width(), height));
    }
    mirrorsTakeTheirPanelsSize();
}

double ORVCheckPrintingPlacement::adjustTopMargin(double value, bool snapToGrid)
{
    // Clamping comes after snapping, since a snapped change can overshoot 0: from 5 to 2 is a
    // change of -3, which snaps to -9 and would leave -4.
    setTopMargin(std::max(0.0, adjustedValue(value, m_topMargin, snapToGrid)));
    return m_topMargin;
}

double ORVCheckPrintingPlacement::adjustCheckWidth(double value, bool snapToGrid)
{
    // The setter may lower the value or ignore it altogether, so the field is returned rather than
    // the value passed in.
    setCheckWidth(std::max(0.0, adjustedValue(value, m_checkWidth, snapToGrid)));
    return m_checkWidth;
}

double ORVCheckPrintingPlacement::adjustCheckHeight(double value, bool snapToGrid)
{
    setCheckHeight(std::max(0.0, adjustedValue(value, m_checkHeight, snapToGrid)));
    return m_checkHeight;
}

ORVCheckPrintingPlacement::FontPanelState
ORVCheckPrintingPlacement::fontPanelState(const QList<ORVMLayoutPlacementPanelCellPtr>& selectedCells)
{
    FontPanelState state;
    int visited = 0;
    // Locked cells count here too, although changeFont skips them. The count runs on across cells,
    // so two primitives in one cell or one in each of two cells both set "multiple".
    for (const ORVMLayoutPlacementPanelCellPtr& cell : selectedCells) {
        if (!cell)
            continue;
        for (const ORVCLayoutPrimitivePtr& primitive : ORVCheckPrintingStyleState::fontPrimitives(*cell)) {
            state.font = ORVCheckPrintingStyleState::fontOf(*primitive);
            state.multiple = ++visited > 1;
        }
    }
    return state;
}

void ORVCheckPrintingPlacement::changeFont(const QList<ORVMLayoutPlacementPanelCellPtr>& selectedCells,
                                           const std::function<QFont(const QFont&)>& convert)
{
    for (const ORVMLayoutPlacementPanelCellPtr& cell : selectedCells) {
        if (!cell || cell->fontLocked)
            continue;
        for (const ORVCLayoutPrimitivePtr& primitive : ORVCheckPrintingStyleState::fontPrimitives(*cell)) {
            // The conversion gets each primitive's own font, so differences survive a relative
            // change: with a conversion that adds one point, 10 and 12 points become 11 and 13.
            if (const std::optional<QFont> font = ORVCheckPrintingStyleState::fontOf(*primitive))
                setFontForPrimitive(primitive, convert(*font));
        }
    }
}

void ORVCheckPrintingPlacement::setFontForPrimitive(const ORVCLayoutPrimitivePtr& primitive, const QFont& font)
{
    // A null primitive and one without a font both end here, before an undo action is recorded.
    const std::optional<QFont> previous = primitive ? ORVCheckPrintingStyleState::fontOf(*primitive) : std::nullopt;
    if (!previous)
        return;
    // The action keeps its own copies of the primitive pointer and the old font, so it does not
    // depend on the cell still being selected. It also captures this object and must not run after
    // it is gone.
    if (m_undo)
        m_undo->registerUndo(this, [this, primitive, previous] { setFontForPrimitive(primitive, *previous); });
    ORVCheckPrintingStyleState::setFontOf(*primitive, font);
}
