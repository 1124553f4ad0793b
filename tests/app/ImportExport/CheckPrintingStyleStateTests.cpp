// A style's state in its root primitive: its defaults put in place, a stored entry applied (a
// field moved by an eighth of an inch prints at its new place), locked fonts left alone, and the
// state read back as the entry that was applied.
#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"

#include <gtest/gtest.h>

namespace {

// The layout is parsed again for each test because applyDefaults() and applyStoredStyle() change
// the primitives in place. Sharing them would let one test's moved fields reach the next.
class CheckPrintingStyleState : public ::testing::Test {
protected:
    void SetUp() override
    {
        orv::Error error;
        auto parsed = ORVCheckPrintingPages::parseBundledLayout(&error);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use
        // primitives and styles without checking the parse again.
        ASSERT_TRUE(parsed) << error.debugDescription().toStdString();
        primitives = *parsed;
        styles = ORVCheckPrintingConfiguration::bundledConfigurations(false);
        ASSERT_EQ(styles.size(), 3);
    }

    // Cells are found by identifier here, such as payee-address, while stored entries use names
    // such as Payee. The result is null when the panel isn't found, so tests check it before they
    // rely on more than one of its fields.
    ORVMLayoutPlacementPanelCellPtr cell(const ORVCheckPrintingConfiguration& style, const QString& panelID, const QString& cellID)
    {
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, style, panelID);
        return panel ? panel->cellWithIdentifier(cellID) : nullptr;
    }

    // Where the payee's field of the first printed check is laid out.
    QPointF printedPayeeOrigin(const ORVCheckPrintingConfiguration& style)
    {
        // The check goes through the real print view, so the result is where the field lands on
        // paper and not just what the style state says. The page is 612 by 792 points, which is
        // 8.5 by 11 inches at 72 points to the inch.
        ORVMLayoutPrintRootView view;
        view.setPaginate(true);
        view.setImageablePageSize(QSizeF(612, 792));
        const ORVCLayoutPrimitivePtr pages = ORVCheckPrintingPages::pagesForChecks(
            primitives, style, {{{QStringLiteral("payee"), QStringLiteral("Corner Market")}}}, 0, 612);
        view.setRootPrimitive(pages);
        view.resize(612, 792);
        view.updatePrimitiveLayoutIfNeeded();
        QImage page(612, 792, QImage::Format_ARGB32);
        view.render(&page); // draws, and so places the fields at their cells
        const auto printed = std::static_pointer_cast<ORVCLayoutStackPrimitive>(pages)->primitives();
        // The printed check is expected at index 1 of the stack. ASSERT macros can't be used in a
        // function that returns a value, so the failure is recorded by hand and a null point is
        // returned.
        if (printed.size() < 2) {
            ADD_FAILURE() << "the pages hold no printed check";
            return {};
        }
        const auto check = printed.at(1);
        auto* panel = dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(check->primitiveWithIdentifier(style.checkPanelID));
        if (!panel)
            return {};
        // Only the top left corner is returned, so callers compare the position and not the size.
        // It is a plain value and outlives the view, which ends with this function.
        return panel->cellWithIdentifier(QStringLiteral("payee"))->primitive->frame().toQRectF().topLeft();
    }

    ORVCheckPrintingPages::Primitives primitives;
    QList<ORVCheckPrintingConfiguration> styles;
};

TEST_F(CheckPrintingStyleState, DefaultsHideTheOptionalPayeeAddressAndLockTheMICRFont)
{
    ASSERT_GE(styles.size(), 2) << "the bundled styles, the voucher first";
    const ORVCheckPrintingConfiguration& voucher = styles[0];
    ORVCheckPrintingStyleState::applyDefaults(primitives, voucher);
    const auto payeeAddress = cell(voucher, QStringLiteral("voucher-check"), QStringLiteral("payee-address"));
    ASSERT_TRUE(payeeAddress);
    EXPECT_TRUE(payeeAddress->hidden());
    EXPECT_TRUE(payeeAddress->optional);
    EXPECT_EQ(payeeAddress->name, QStringLiteral("Payee Address"));
    EXPECT_TRUE(cell(voucher, QStringLiteral("voucher-check"), QStringLiteral("micr"))->fontLocked);
    // The payee is the counterpart to the hidden payee address: the defaults must not hide every
    // cell.
    EXPECT_FALSE(cell(voucher, QStringLiteral("voucher-check"), QStringLiteral("payee"))->hidden());
}

TEST_F(CheckPrintingStyleState, AFieldMovedAnEighthPrintsAtItsNewPlace)
{
    ASSERT_GE(styles.size(), 2) << "the bundled styles, the voucher first";
    const ORVCheckPrintingConfiguration& voucher = styles[0];
    ORVCheckPrintingStyleState::applyDefaults(primitives, voucher);
    // The starting point is measured after the defaults are in place, since the same defaults are
    // applied again at the end and must lead back to it.
    const QPointF before = printedPayeeOrigin(voucher);

    // The entry is read from the current state and then edited, so it has the panels and cells the
    // style expects. The top margin isn't read from the primitives but passed in, and it should
    // come back as 18.
    ORVCheckPrintingStoredStyle stored = ORVCheckPrintingStyleState::storedStyle(primitives, voucher, 18);
    ASSERT_GE(stored.panels.size(), 2) << "the check and its first stub";
    ORVCheckPrintingStoredCell& payee = stored.panels[0].cells[QStringLiteral("Payee")];
    // 9 points are an eighth of an inch, 72 / 8. Only x changes, so the printed field must move
    // sideways and keep its height on the page.
    payee.frame.translate(9, 0);
    payee.font = QFont(QStringLiteral("DejaVu Serif"), 14);
    // The MICR cell's font is locked, so this 30 point font has to be ignored when the entry is
    // applied.
    stored.panels[0].cells[QStringLiteral("MICR Line")].font = QFont(QStringLiteral("DejaVu Serif"), 30);
    stored.panels[0].cells[QStringLiteral("Memo")].hidden = true;
    stored.panels[1].cells[QStringLiteral("First Stub Category Splits")].font = QFont(QStringLiteral("DejaVu Serif"), 12);
    ORVCheckPrintingStyleState::applyStoredStyle(primitives, voucher, stored);
    // The splits' stored font reaches every field of the row, its template included.
    const auto splits = cell(voucher, QStringLiteral("voucher-stub-1"), QStringLiteral("splits"));
    ASSERT_TRUE(splits);
    // One cell's font can belong to several primitives. For the splits these are the fields of the
    // row template, so a font set only on the cell's outer primitive would not be enough.
    const QList<ORVCLayoutPrimitivePtr> splitFields = ORVCheckPrintingStyleState::fontPrimitives(*splits);
    ASSERT_EQ(splitFields.size(), 2) << "the row template's name and amount (no rows without a check)";
    for (const ORVCLayoutPrimitivePtr& field : splitFields)
        EXPECT_EQ(ORVCheckPrintingStyleState::fontOf(*field)->pointSizeF(), 12);

    EXPECT_EQ(printedPayeeOrigin(voucher), before + QPointF(9, 0));
    EXPECT_TRUE(cell(voucher, QStringLiteral("voucher-check"), QStringLiteral("memo"))->hidden());
    const auto micrFont = ORVCheckPrintingStyleState::cellFont(*cell(voucher, QStringLiteral("voucher-check"), QStringLiteral("micr")));
    ASSERT_TRUE(micrFont);
    EXPECT_NE(micrFont->pointSizeF(), 30) << "a locked font is not restored";

    // Read back, the state is the entry applied; the locked font is stored empty.
    const ORVCheckPrintingStoredStyle again = ORVCheckPrintingStyleState::storedStyle(primitives, voucher, 18);
    // The panels are indexed below, so the count is settled first.
    ASSERT_EQ(again.panels.size(), stored.panels.size());
    EXPECT_EQ(again.panels[0].cells.value(QStringLiteral("Payee")).frame, payee.frame);
    ASSERT_TRUE(again.panels[0].cells.value(QStringLiteral("Payee")).font);
    EXPECT_EQ(again.panels[0].cells.value(QStringLiteral("Payee")).font->family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(again.panels[0].cells.value(QStringLiteral("Payee")).font->pointSizeF(), 14);
    // The entry that was applied did carry a font for this cell. Reading the state back gives
    // none, because a locked font isn't written out.
    EXPECT_FALSE(again.panels[0].cells.value(QStringLiteral("MICR Line")).font);
    EXPECT_TRUE(again.panels[0].cells.value(QStringLiteral("Memo")).hidden);
    EXPECT_EQ(again.topMarginHeight, 18);

    // Back to the defaults: the field returns and takes its style's font again.
    ORVCheckPrintingStyleState::applyDefaults(primitives, voucher);
    // An exact match with the first measurement shows that the defaults undo the stored frame and
    // don't add to it.
    EXPECT_EQ(printedPayeeOrigin(voucher), before);
    EXPECT_NE(ORVCheckPrintingStyleState::cellFont(*cell(voucher, QStringLiteral("voucher-check"), QStringLiteral("payee")))->pointSizeF(),
              14);
}

TEST_F(CheckPrintingStyleState, MirrorsFollowTheirPanelsSize)
{
    ASSERT_GE(styles.size(), 2) << "the bundled styles, the three-part style second";
    const ORVCheckPrintingConfiguration& three = styles[1];
    ORVCheckPrintingStyleState::applyDefaults(primitives, three);
    ORVCheckPrintingStoredStyle stored = ORVCheckPrintingStyleState::storedStyle(primitives, three, 0);
    // The root has three check panels but the entry holds one. The other two mirror it, so their
    // size is not stored and has to be set when the entry is applied.
    ASSERT_EQ(stored.panels.size(), 1);
    stored.panels[0].size = QSizeF(612, 243);
    ORVCheckPrintingStyleState::applyStoredStyle(primitives, three, stored);
    // The first id is the stored panel and the other two are its mirrors. Checking all three shows
    // that the 612 by 243 size was taken by the panel and passed on.
    for (const char* id : {"three-check", "three-check-2", "three-check-3"}) {
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, three, QString::fromLatin1(id));
        ASSERT_TRUE(panel) << id;
        EXPECT_EQ(panel->size(), QSizeF(612, 243)) << id;
    }
}

} // namespace
