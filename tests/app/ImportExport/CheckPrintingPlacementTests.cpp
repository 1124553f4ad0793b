// The top margin and the check's size as the setup sheet edits them: snapping to the eighth-inch
// grid (off with Shift or Control), the margin's floor, the size rules of each arrangement with
// the floor at 0 for the other panels, mirrors following their panel, and undo.
#include "ImportExport/CheckPrinting/ORVCheckPrintingPlacement.h"
#include "ImportExport/CheckPrinting/ORVCheckPrintingStyleState.h"

#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelCell.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Printing/ORVMLayoutPrintRootView.h"
#include "platform/UndoManager.h"

#include <gtest/gtest.h>

namespace {

// Edits the margin, check size and fonts through a placement object and reads the effect back from
// the layout's panels and cells. The fixture parses the bundled layout, applies the styles'
// defaults and keeps primitives, styles and undo manager for the test; a placement is made over
// them in the test body. Edits go straight into the shared primitives, so sizes are looked up
// there and not in the style, whose configuration holds the starting values. Undo must bring back
// the other panels along with the check.
class CheckPrintingPlacement : public ::testing::Test {
protected:
    void SetUp() override
    {
        orv::Error error;
        auto parsed = ORVCheckPrintingPages::parseBundledLayout(&error);
        ASSERT_TRUE(parsed) << error.debugDescription().toStdString();
        primitives = *parsed;
        for (const ORVCheckPrintingConfiguration& style : ORVCheckPrintingConfiguration::bundledConfigurations(false)) {
            // The defaults go into the primitives before a test reads any size or font, so the
            // values noted as "before" are the styles' own.
            ORVCheckPrintingStyleState::applyDefaults(primitives, style);
            styles.insert(style.name, style);
        }
        // The tests expect one undo() to take back one edit, although no event loop runs between
        // the edits.
        undo.setGroupsByEvent(false);
    }

    // Gives (-1, -1) for a panel that is not found, which cannot be mistaken for one squeezed to
    // nothing, such as (0, 198). Looking the panel up at each call shows the size after the latest
    // edit or undo.
    QSizeF sizeOf(const QString& style, const char* panelID)
    {
        const auto panel = ORVCheckPrintingPages::panelInRoot(primitives, styles.value(style), QString::fromLatin1(panelID));
        return panel ? panel->size() : QSizeF(-1, -1);
    }

    // Declared before the undo manager and so destroyed after it.
    ORVCheckPrintingPages::Primitives primitives;
    QHash<QString, ORVCheckPrintingConfiguration> styles;
    orv::UndoManager undo;
    const QString voucher = QStringLiteral("Voucher");
    const QString three = QStringLiteral("Three Per Page");
    const QString wallet = QStringLiteral("Wallet");
};

TEST(CheckPrintingSnapping, RoundsTheChangeAwayFromZeroToEighths)
{
    struct Row {
        double value, original;
        bool snap;
        double expected;
    };
    // A step is 9 points, an eighth of an inch. 253 is 1 above 252, which rounds up to a full step
    // and gives 261; 251 is 1 below and gives 243. A change of exactly two steps, 252 to 270,
    // stays, as does no change at all. The sign of the change sets the direction, so -3 from 0
    // goes to -9.
    const Row rows[] = {{253, 252, true, 261}, {253, 252, false, 253}, {251, 252, true, 243}, {252, 252, true, 252},
                        {270, 252, true, 270}, {-3, 0, true, -9},      {10, 0, true, 18}};
    for (const Row& row : rows)
        EXPECT_EQ(ORVCheckPrintingPlacement::adjustedValue(row.value, row.original, row.snap), row.expected)
            << row.value << " from " << row.original;
    EXPECT_TRUE(ORVCheckPrintingPlacement::snapsWithModifiers(Qt::NoModifier));
    // Alt leaves the grid on; Shift and Control turn it off.
    EXPECT_TRUE(ORVCheckPrintingPlacement::snapsWithModifiers(Qt::AltModifier));
    EXPECT_FALSE(ORVCheckPrintingPlacement::snapsWithModifiers(Qt::ShiftModifier));
    EXPECT_FALSE(ORVCheckPrintingPlacement::snapsWithModifiers(Qt::ControlModifier));
}

TEST_F(CheckPrintingPlacement, HeightStepsByAnEighthUnlessShiftIsHeld)
{
    ORVCheckPrintingPlacement placement(primitives, styles.value(three), &undo);
    ASSERT_EQ(placement.checkHeight(), 252);
    // The return value is the height in effect after snapping, not the one asked for: 253 becomes
    // 261. The next call starts from 261 and does not snap, so it keeps 262.
    EXPECT_EQ(placement.adjustCheckHeight(253, true), 261);
    EXPECT_EQ(placement.adjustCheckHeight(262, false), 262);
    // Arrangement 0: every panel and every mirror takes the height; the width stays.
    for (const char* id : {"three-check", "three-check-2", "three-check-3"})
        EXPECT_EQ(sizeOf(three, id), QSizeF(612, 262)) << id;
    EXPECT_FALSE(placement.widthAdjustable());
    // When the width is fixed, the request is ignored and the present width comes back.
    EXPECT_EQ(placement.adjustCheckWidth(700, true), 612);
    EXPECT_EQ(sizeOf(three, "three-check"), QSizeF(612, 262));
}

TEST_F(CheckPrintingPlacement, TheMarginNeverGoesBelowZeroAndUndoes)
{
    ORVCheckPrintingPlacement placement(primitives, styles.value(voucher), &undo);
    // The margin has no width of its own: topMarginSize pairs this editor width with the margin's
    // height.
    placement.setEditorWidth(640);
    // Snapping alone would give -9; the floor then brings it to 0.
    EXPECT_EQ(placement.adjustTopMargin(-1, true), 0);
    EXPECT_EQ(placement.adjustTopMargin(10, true), 18);
    EXPECT_EQ(placement.topMarginSize(), QSizeF(640, 18));
    EXPECT_EQ(placement.adjustTopMargin(5, false), 5);
    // The floor holds without snapping too. The margin has now gone 18, 5, 0, and the two undos
    // below walk back through those values one at a time.
    EXPECT_EQ(placement.adjustTopMargin(-30, false), 0);
    undo.undo();
    EXPECT_EQ(placement.topMargin(), 5);
    undo.undo();
    EXPECT_EQ(placement.topMargin(), 18);
    EXPECT_EQ(placement.topMarginSize(), QSizeF(640, 18));
    undo.redo();
    EXPECT_EQ(placement.topMargin(), 5);
}

TEST_F(CheckPrintingPlacement, SideBySideTheOtherPanelsGiveTheWidth)
{
    ORVCheckPrintingPlacement placement(primitives, styles.value(wallet), &undo);
    ASSERT_TRUE(placement.widthAdjustable());
    ASSERT_EQ(placement.checkWidth(), 432);
    // The two panels share 612 points: a check of 450 leaves the stub 162.
    placement.setCheckWidth(450);
    EXPECT_EQ(sizeOf(wallet, "wallet-check"), QSizeF(450, 198));
    EXPECT_EQ(sizeOf(wallet, "wallet-stub"), QSizeF(162, 198));
    // No wider than the stub can give.
    placement.setCheckWidth(900);
    EXPECT_EQ(placement.checkWidth(), 612);
    EXPECT_EQ(sizeOf(wallet, "wallet-stub"), QSizeF(0, 198));
    // One undo restores both panels, the check and the stub that paid for it.
    undo.undo();
    EXPECT_EQ(sizeOf(wallet, "wallet-check"), QSizeF(450, 198));
    EXPECT_EQ(sizeOf(wallet, "wallet-stub"), QSizeF(162, 198));
    // Side by side, a new height is every panel's.
    placement.setCheckHeight(216);
    EXPECT_EQ(sizeOf(wallet, "wallet-stub"), QSizeF(162, 216));
}

TEST_F(CheckPrintingPlacement, StackedTheOtherPanelsShareTheHeight)
{
    ORVCheckPrintingPlacement placement(primitives, styles.value(voucher), &undo);
    // The check grows by 18 from 252, and the two stubs give 9 each, so the stack stays 756 points
    // high: 270 + 243 + 243.
    placement.setCheckHeight(270);
    EXPECT_EQ(sizeOf(voucher, "voucher-check"), QSizeF(612, 270));
    EXPECT_EQ(sizeOf(voucher, "voucher-stub-1"), QSizeF(612, 243));
    EXPECT_EQ(sizeOf(voucher, "voucher-stub-2"), QSizeF(612, 243));
    placement.setCheckHeight(2000);
    // The limit is the height of the whole stack: 270 plus the 243 left in each stub.
    EXPECT_EQ(placement.checkHeight(), 756) << "the stubs reach 0 and no further";
    EXPECT_EQ(sizeOf(voucher, "voucher-stub-1"), QSizeF(612, 0));
    undo.undo();
    EXPECT_EQ(sizeOf(voucher, "voucher-check"), QSizeF(612, 270));
    EXPECT_EQ(sizeOf(voucher, "voucher-stub-2"), QSizeF(612, 243));
}

TEST_F(CheckPrintingPlacement, FontsChangeOnUnlockedCellsAndUndo)
{
    const ORVCheckPrintingConfiguration& style = styles[voucher];
    const auto check = ORVCheckPrintingPages::panelInRoot(primitives, style, QStringLiteral("voucher-check"));
    const ORVMLayoutPlacementPanelCellPtr payee = check->cellWithIdentifier(QStringLiteral("payee"));
    const ORVMLayoutPlacementPanelCellPtr micr = check->cellWithIdentifier(QStringLiteral("micr"));
    ASSERT_TRUE(payee && micr && micr->fontLocked);
    // The fonts are copied by value, so the later change to the cells cannot alter what is
    // compared with.
    const QFont payeeBefore = *ORVCheckPrintingStyleState::cellFont(*payee);
    const QFont micrBefore = *ORVCheckPrintingStyleState::cellFont(*micr);

    const auto one = ORVCheckPrintingPlacement::fontPanelState({payee});
    ASSERT_TRUE(one.font);
    EXPECT_FALSE(one.multiple);
    const auto two = ORVCheckPrintingPlacement::fontPanelState({payee, micr});
    // The flag follows from the number of fields with a font and not from whether their fonts
    // differ; the font reported is that of the last cell in the list.
    EXPECT_TRUE(two.multiple) << "two fields, even of one font";
    EXPECT_EQ(two.font->family(), micrBefore.family()) << "the last visited";
    EXPECT_FALSE(ORVCheckPrintingPlacement::fontPanelState({}).font);

    ORVCheckPrintingPlacement placement(primitives, style, &undo);
    // The change is a function from the old font to the new one, so fields of different sizes can
    // each grow from their own. A locked cell in the list is passed over without stopping the
    // others.
    placement.changeFont({payee, micr}, [](const QFont& font) {
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 4);
        return larger;
    });
    EXPECT_EQ(ORVCheckPrintingStyleState::cellFont(*payee)->pointSizeF(), payeeBefore.pointSizeF() + 4);
    EXPECT_EQ(*ORVCheckPrintingStyleState::cellFont(*micr), micrBefore) << "a locked font stays";
    undo.undo();
    EXPECT_EQ(ORVCheckPrintingStyleState::cellFont(*payee)->pointSizeF(), payeeBefore.pointSizeF());
}

QVariantMap placementTestsSplits(int count)
{
    QVariantList splits;
    for (int i = 1; i <= count; ++i)
        splits << QVariantMap{{QStringLiteral("categoryName"), QStringLiteral("Cat. %1").arg(i)},
                              {QStringLiteral("amount"), QStringLiteral("$%1.00").arg(i)}};
    return {{QStringLiteral("payee"), QStringLiteral("Corner Market")}, {QStringLiteral("categorySplits"), splits}};
}

// The font sizes of a cell's fields, the repeated row's template first.
QList<double> placementTestsSizes(const ORVMLayoutPlacementPanelCell& cell)
{
    QList<double> sizes;
    for (const ORVCLayoutPrimitivePtr& primitive : ORVCheckPrintingStyleState::fontPrimitives(cell))
        sizes << ORVCheckPrintingStyleState::fontOf(*primitive)->pointSizeF();
    return sizes;
}

TEST_F(CheckPrintingPlacement, AStubsSplitsTakeAFontInEveryRowAndInRowsMadeLater)
{
    const ORVCheckPrintingConfiguration& style = styles[voucher];
    ORVMLayoutPrintRootView editor; // lays the sample's two splits out, as the sheet's editor does
    editor.setImageablePageSize(QSizeF(612, 792));
    // The data is set on the template before the layout below, which makes a row for each split;
    // without that layout there would be no rows to measure.
    ORVCheckPrintingPages::primitiveFor(primitives, style.templatePrimitiveID)->setRepresentedObject(placementTestsSplits(2));
    editor.setRootPrimitive(ORVCheckPrintingPages::primitiveFor(primitives, style.primitiveID));
    editor.updatePrimitiveLayoutIfNeeded();
    const ORVMLayoutPlacementPanelCellPtr splits = ORVCheckPrintingPages::panelInRoot(primitives, style, QStringLiteral("voucher-stub-1"))
                                                       ->cellWithIdentifier(QStringLiteral("splits"));
    ASSERT_TRUE(splits);
    const QList<double> before = placementTestsSizes(*splits);
    // Two fields in the template plus two in each of the two rows: 2 + 4 = 6.
    ASSERT_EQ(before.size(), 6) << "the row's name and amount, in the template and in both rows";
    EXPECT_TRUE(ORVCheckPrintingPlacement::fontPanelState({splits}).multiple) << "several fields with a font";

    ORVCheckPrintingPlacement placement(primitives, style, &undo);
    // Groups the change so that the single undo() at the end takes back all the fields of the cell
    // together.
    undo.beginUndoGrouping();
    placement.changeFont({splits}, [](const QFont& font) {
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() + 3);
        return larger;
    });
    undo.endUndoGrouping();
    // The fields start at one size, so the first one's size plus 3 is expected of all six.
    EXPECT_EQ(placementTestsSizes(*splits), QList<double>(6, before.first() + 3));
    EXPECT_EQ(ORVCheckPrintingStyleState::cellFont(*splits)->pointSizeF(), before.first() + 3) << "what is stored";

    // A printed check with three splits makes its rows from the template: they take the font too.
    const ORVCLayoutPrimitivePtr pages = ORVCheckPrintingPages::pagesForChecks(primitives, style, {placementTestsSplits(3)}, 0, 612);
    ORVMLayoutPrintRootView paper;
    paper.setPaginate(true);
    paper.setImageablePageSize(QSizeF(612, 792));
    paper.setRootPrimitive(pages);
    paper.updatePrimitiveLayoutIfNeeded();
    ASSERT_GE(std::static_pointer_cast<ORVCLayoutStackPrimitive>(pages)->primitives().size(), 2) << "the printed check second";
    const auto printedCheck = std::static_pointer_cast<ORVCLayoutStackPrimitive>(pages)->primitives().at(1);
    auto* printedStub =
        dynamic_cast<ORVMLayoutPlacementPanelPrimitive*>(printedCheck->primitiveWithIdentifier(QStringLiteral("voucher-stub-1")));
    ASSERT_TRUE(printedStub);
    // The printed cell counts its template row as well: 2 + 3 times 2 = 8 fields.
    EXPECT_EQ(placementTestsSizes(*printedStub->cellWithIdentifier(QStringLiteral("splits"))), QList<double>(8, before.first() + 3));

    undo.undo();
    // Undo reaches the template too, because the list compared here includes its fields.
    EXPECT_EQ(placementTestsSizes(*splits), before);
}

// Covers the stacked arrangement with a list of other panels that is empty: no stub gives up
// height and none sets a limit, so the check takes the height asked for.
TEST(CheckPrintingPlacementAlone, AStackedCheckAloneHasNothingToShare)
{
    orv::Error error;
    const auto parsed = ORVCheckPrintingPages::parseLayout("<layout><stack id='solo'><stack id='solo-template'>"
                                                           "<placement-panel id='solo-check' size='612:252' margin='0:0:0:0'/>"
                                                           "</stack></stack></layout>",
                                                           &error);
    ASSERT_TRUE(parsed) << error.debugDescription().toStdString();
    ORVCheckPrintingConfiguration solo;
    solo.name = QStringLiteral("Solo");
    // These identifiers must match the ids in the layout text above, since panels are found by
    // them.
    solo.primitiveID = QStringLiteral("solo");
    solo.checkPanelID = QStringLiteral("solo-check");
    solo.templatePrimitiveID = QStringLiteral("solo-template");
    solo.style = ORVCheckPrintingConfiguration::Stacked;
    solo.panelConfigurations = {ORVCheckPrintingPanelConfiguration{QStringLiteral("solo-check"), QSizeF(612, 252), {}, {}}};
    // The placement is given no undo manager here, and the edit must work without one.
    ORVCheckPrintingPlacement placement(*parsed, solo, nullptr);
    placement.setCheckHeight(288);
    EXPECT_EQ(placement.checkHeight(), 288);
    // The panel in the layout has to agree with the placement's own height, and its width of 612
    // stays.
    EXPECT_EQ(ORVCheckPrintingPages::panelInRoot(*parsed, solo, QStringLiteral("solo-check"))->size(), QSizeF(612, 288));
}

} // namespace
