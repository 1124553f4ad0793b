/*
 * Reads placement panels from layout XML or builds them by hand, then checks what was read and
 * what is painted. The XML tests send a string through one helper that returns the parsed objects
 * under their ids, and compare sizes, margins, background and cells, malformed attributes
 * included. The drawing tests put a solid black primitive into a cell, paint the panel over white
 * and read one pixel back: 0 means drawn in full, 255 not drawn, and a middle grey drawn at
 * reduced strength.
 */
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelPrimitive.h"
#include "MacOSSupport/Placement/ORVMLayoutPlacementPanelView.h"
#include "MacOSSupport/Primitives/ORVMLayoutLabelPrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include "Layout/Xml/ORVCLayoutXMLBuilder.h"

#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// A failed parse records a non-fatal failure with the reader's message and yields an empty hash,
// so callers assert on the object they look up before they use it.
QHash<QString, QVariant> PlacementXmlTestsParse(const QByteArray& xml)
{
    ORVMLayoutElements::initializeMacLayout();
    ORVCLayoutXMLBuilder reader;
    orv::Error error;
    const std::optional<QHash<QString, QVariant>> keyed = reader.parseData(xml, QStringLiteral("check.layout"), &error);
    EXPECT_TRUE(keyed.has_value()) << qPrintable(error.localizedDescription());
    return keyed.value_or(QHash<QString, QVariant>());
}

// A primitive that fills its frame with black, so that what is drawn can be read back.
class PlacementXmlTestsInk : public ORVCLayoutPrimitive {
public:
    QString className() const override { return QStringLiteral("PlacementXmlTestsInk"); }
    // The same 40 x 20 as the cell frames used in the drawing tests.
    QSizeF canonicalSize() const override { return QSizeF(40, 20); }
    void drawRect(const ORVCLayoutRect&, QPainter* painter, const QVariantMap&) override
    {
        painter->fillRect(frame().toQRectF(), Qt::black);
    }
};

// Names a mirrored panel and nothing else.
class PlacementXmlTestsMirror : public ORVMLayoutPlacementPanelPrimitiveDelegate {
public:
    // Null until a test sets it. It is returned whichever panel asks, because the argument is
    // ignored.
    ORVMLayoutPlacementPanelPrimitivePtr mirrored;
    QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelSiblingsOfPanel(ORVMLayoutPlacementPanelPrimitive*) override { return {}; }
    ORVMLayoutPlacementPanelPrimitivePtr placementPanelMirroredByPanel(ORVMLayoutPlacementPanelPrimitive*) override { return mirrored; }
    QList<ORVMLayoutPlacementPanelPrimitivePtr> placementPanelMirrorsOfPanel(ORVMLayoutPlacementPanelPrimitive*) override { return {}; }
    void placementPanelDidSelectCell(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell*) override {}
    void placementPanelDidDeselectCell(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell*) override {}
    void placementPanelDidChangeCellFrame(ORVMLayoutPlacementPanelPrimitive*, ORVMLayoutPlacementPanelCell*, const QRectF&) override {}
};

// A 100 x 60 panel without margins and one inked cell at (10, 10, 40, 20).
std::shared_ptr<ORVMLayoutPlacementPanelPrimitive> PlacementXmlTestsInkedPanel()
{
    auto panel = std::make_shared<ORVMLayoutPlacementPanelPrimitive>();
    panel->setSize(QSizeF(100, 60));
    ORVMLayoutPlacementPanelCellPtr cell = ORVMLayoutPlacementPanelCell::cellWithIdentifier(QStringLiteral("ink"));
    // Cells read from XML are expected to have this flag on too, as the first XML test checks.
    cell->flexibleHeight = true;
    cell->primitive = std::make_shared<PlacementXmlTestsInk>();
    // Covers x 10 to 50 and y 10 to 30, so the point (20, 15) lies on the ink and (70, 45) does
    // not.
    cell->setFrame(QRectF(10, 10, 40, 20));
    panel->addPlacementPanelCell(cell);
    return panel;
}

// The grey level at a point of the panel's content as drawn over white (no editing decoration).
int PlacementXmlTestsGreyAt(ORVMLayoutPlacementPanelPrimitive& panel, QPoint point)
{
    // A new white image for each call, so an earlier drawing can't darken a later reading.
    QImage image(100, 60, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // The layout has to precede the drawing because the ink fills its own frame. With the origin
    // at (0, 0), a point in the image is the same point in the panel.
    panel.subPrimtivesLayoutAtFramePoint(QPointF(0, 0));
    panel.drawContentWithRect(QRectF(0, 0, 100, 60), &painter, QVariantMap());
    painter.end();
    // For neutral greys qGray() gives the level itself, so black laid over white at half strength
    // reads about 128.
    return qGray(image.pixel(point));
}

} // namespace

TEST(PlacementPanelXml, APanelReadsItsSizeMarginsBackgroundAndCells)
{
    QPixmap picture(24, 24);
    picture.fill(Qt::darkGreen);
    // Registered before the parse, since the markup refers to the picture by this name only.
    ORVMAssets::registerImage(QStringLiteral("check-background"), QIcon(picture));
    // The name 'payee' occurs twice in this markup: as the identifier of a cell, looked up through
    // the panel, and as the id of the second label, looked up in the hash. The second cell has no
    // cell-id and an origin of three parts, where two are expected.
    const QHash<QString, QVariant> keyed = PlacementXmlTestsParse(
        "<placement-panel id='front' size='300:120' margin='10:20:30:40' background='check-background' background-capinsets='4:5:6:7'>"
        "  <label id='stray'>Outside</label>"
        "  <placement-cell cell-id='payee' origin='30:20' size='120:18'><label id='first'>Pay</label><label id='payee'>Pay "
        "to</label></placement-cell>"
        "  <placement-cell origin='1:2:3' size='40:10'><label id='memo'>Memo</label></placement-cell>"
        "</placement-panel>");
    // The hash holds untyped variants, so the cast gives null both for a missing id and for an
    // object of another class.
    const auto panel =
        std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(orv::objectFromVariant(keyed.value(QStringLiteral("front"))));
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->size(), QSizeF(300, 120));
    // QMarginsF takes left, top, right, bottom, so '10:20:30:40' has to arrive as (20, 10, 40,
    // 30).
    EXPECT_EQ(panel->margin(), QMarginsF(20, 10, 40, 30)) << "written top:left:bottom:right";
    // The size with its margins: 300 + 20 + 40 = 360 wide and 120 + 10 + 30 = 160 high.
    EXPECT_EQ(panel->canonicalSize(), QSizeF(360, 160));
    EXPECT_FALSE(panel->backgroundImage.isNull());
    ASSERT_TRUE(panel->backgroundCapInsets.has_value());
    // Cap insets are written in the same order as the margin, so '4:5:6:7' becomes left 5, top 4,
    // right 7, bottom 6.
    EXPECT_EQ(*panel->backgroundCapInsets, QMarginsF(5, 4, 7, 6));

    ASSERT_EQ(panel->cells().size(), 2) << "a cell without an identifier is still added";
    const ORVMLayoutPlacementPanelCellPtr payee = panel->cellWithIdentifier(QStringLiteral("payee"));
    ASSERT_TRUE(payee);
    EXPECT_EQ(payee->frame(), QRectF(30, 20, 120, 18));
    EXPECT_TRUE(payee->flexibleHeight);
    EXPECT_EQ(payee->primitive, orv::objectFromVariant(keyed.value(QStringLiteral("payee")))) << "the later child wins";
    // Without an identifier this cell is found by position only, which relies on the panel keeping
    // its cells in the order of the markup.
    const ORVMLayoutPlacementPanelCellPtr memo = panel->cells().last();
    EXPECT_EQ(memo->frame(), QRectF(0, 0, 40, 10)) << "a malformed origin is ignored";

    const QList<ORVCLayoutPrimitivePtr> children = panel->primitives();
    EXPECT_TRUE(children.contains(payee->primitive));
    EXPECT_TRUE(children.contains(memo->primitive));
    EXPECT_FALSE(
        children.contains(std::dynamic_pointer_cast<ORVCLayoutPrimitive>(orv::objectFromVariant(keyed.value(QStringLiteral("stray"))))))
        << "a primitive outside a cell is not added";
}

TEST(PlacementPanelXml, AMissingBackgroundLeavesNoPictureAndNoCapInsets)
{
    // The size has three parts and the margin two, so neither can be used, and no picture goes by
    // the background's name.
    const QHash<QString, QVariant> keyed = PlacementXmlTestsParse(
        "<placement-panel id='back' size='10:20:30' margin='1:2' background='no-such-picture' background-capinsets='1:1:1:1'/>");
    const auto panel =
        std::dynamic_pointer_cast<ORVMLayoutPlacementPanelPrimitive>(orv::objectFromVariant(keyed.value(QStringLiteral("back"))));
    ASSERT_TRUE(panel);
    // A malformed size is dropped as a whole; its first two numbers are not taken as 10 x 20.
    EXPECT_EQ(panel->size(), QSizeF(0, 0));
    EXPECT_EQ(panel->margin(), QMarginsF());
    EXPECT_TRUE(panel->backgroundImage.isNull());
    // The cap insets are well formed here, yet without a picture they are not kept.
    EXPECT_FALSE(panel->backgroundCapInsets.has_value());
}

TEST(PlacementPanelDrawing, AMirroringPanelShowsTheOtherPanelGhostedAndNoneOfItsOwnCells)
{
    const auto original = PlacementXmlTestsInkedPanel();
    const auto mirror = std::make_shared<ORVMLayoutPlacementPanelPrimitive>();
    mirror->setSize(QSizeF(100, 60));
    ORVMLayoutPlacementPanelCellPtr own = ORVMLayoutPlacementPanelCell::cellWithIdentifier(QStringLiteral("own"));
    own->flexibleHeight = true;
    own->primitive = std::make_shared<PlacementXmlTestsInk>();
    // Clear of the original's cell at (10, 10, 40, 20), so that one probe point belongs to each
    // panel: (20, 15) to the original and (70, 45) to this cell.
    own->setFrame(QRectF(55, 35, 40, 20));
    mirror->addPlacementPanelCell(own);
    const auto delegate = std::make_shared<PlacementXmlTestsMirror>();
    delegate->mirrored = original;
    mirror->setDelegate(delegate);

    const int ghost = PlacementXmlTestsGreyAt(*mirror, QPoint(20, 15));
    // A range and not an exact level, so that rounding in the blending doesn't matter. It still
    // tells a ghost from full black at 0 and bare white at 255.
    EXPECT_GT(ghost, 100);
    EXPECT_LT(ghost, 160) << "the mirrored content at half strength";
    EXPECT_EQ(PlacementXmlTestsGreyAt(*mirror, QPoint(70, 45)), 255) << "its own cell is not drawn";

    // Printed, the panel shows its own cells fully and nothing of the mirror.
    mirror->isPrinting = true;
    EXPECT_EQ(PlacementXmlTestsGreyAt(*mirror, QPoint(70, 45)), 0);
    EXPECT_EQ(PlacementXmlTestsGreyAt(*mirror, QPoint(20, 15)), 255);
}

TEST(PlacementPanelDrawing, AHiddenCellIsDrawnGhostedOnlyWhileSelected)
{
    const auto panel = PlacementXmlTestsInkedPanel();
    // The raw pointer stays good for the whole test because the panel holds the cell.
    ORVMLayoutPlacementPanelCell* ink = panel->cellWithIdentifier(QStringLiteral("ink")).get();
    EXPECT_EQ(PlacementXmlTestsGreyAt(*panel, QPoint(20, 15)), 0);
    ink->setHidden(true);
    EXPECT_EQ(PlacementXmlTestsGreyAt(*panel, QPoint(20, 15)), 255);
    // The cell remains hidden here; being selected is what brings it back, and at reduced
    // strength.
    panel->setSelectedCell(ink);
    const int ghost = PlacementXmlTestsGreyAt(*panel, QPoint(20, 15));
    EXPECT_GT(ghost, 100);
    EXPECT_LT(ghost, 160);
}
