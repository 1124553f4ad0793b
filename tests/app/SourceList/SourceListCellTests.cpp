// The sidebar's rows: the arrangement decided from text widths, the subtitle's fade under the
// value, row heights, badges and their clicks, the value's digits and the row icons.
#include "SourceList/Views/ORVDocumentSourceListCellDelegate.h"
#include "SourceList/Views/ORVDocumentSourceListCellLayout.h"
#include "SourceList/Views/ORVDocumentSourceListRowRoles.h"
#include "SourceList/Views/ORVSourceListImages.h"

#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestRender.h"

#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QDir>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

namespace Layout = ORVDocumentSourceListCellLayout;
namespace Roles = ORVDocumentSourceListRowRoles;

// The rule is a pair of bounds: the value moves away only when the subtitle is too wide for the
// space beside it and still no wider than the whole room. With 60 of 200 taken, 134 stays put, 135
// to 200 dodge, and 201 stays again because even a full line would not hold it. A width of zero on
// either side leaves nothing to collide, so it never dodges.
TEST(SourceListCellTests, DodgeIsDecidedByTheWidthsAlone)
{
    struct Case {
        const char* name;
        // Text widths and room are plain numbers in points, so no font or painter takes part in
        // the decision.
        qreal subtitle;
        qreal value;
        qreal room;
        bool dodged;
    };
    // A room of 200 with a value of 60 leaves 134 beside it (6 between).
    const Case cases[] = {
        {"fits beside the value", 120, 60, 200, false},
        {"exactly fills the space beside", 134, 60, 200, false},
        {"one point too wide to share the line", 135, 60, 200, true},
        {"fits one line across the row", 190, 60, 200, true},
        {"exactly the whole line", 200, 60, 200, true},
        {"needs two lines even across", 201, 60, 200, false},
        {"empty subtitle", 0, 60, 200, false},
        {"empty value", 190, 0, 200, false},
        {"both empty", 0, 0, 200, false},
    };
    // The case's name goes into the failure message, since the loop reports the same source line
    // for every row of the table.
    for (const Case& c : cases)
        EXPECT_EQ(Layout::shouldDodge(c.subtitle, c.value, c.room), c.dodged) << c.name;
}

// Sets up a two-line row of 240 by 48 with an icon, whose text metrics are fixed numbers rather
// than measured ones. The condensed flag and the badge keep their defaults; tests that need them,
// or other bounds, change the returned input before calling layout.
Layout::Input SourceListCellTestsFullRow(qreal subtitle, qreal value)
{
    Layout::Input input;
    input.bounds = QRectF(0, 0, 240, 48);
    input.iconSide = 32;
    input.lineHeight = 16;
    input.subtitleLineHeight = 14;
    input.subtitleWidth = subtitle;
    input.valueWidth = value;
    return input;
}

// The four arrangements follow from the 192-point column. A 60-point value and its gap of 6 leave
// 126 beside it: a subtitle of 80 fits there, 170 does not but fits across the column, and 400
// fits neither way. Zero widths for the subtitle and for the value are checked last.
TEST(SourceListCellTests, FullRowsPutTheValueWhereTheSubtitleLeavesRoom)
{
    // The text column starts at 4 + 32 + 6 = 42 and ends at 240 - 6 = 234: 192 points.
    const Layout::Geometry beside = Layout::layout(SourceListCellTestsFullRow(80, 60));
    EXPECT_FALSE(beside.dodged);
    // The flag says that the subtitle and value share a line, not that they overlap: at 80 points
    // the subtitle ends well before the value and the flag is still set.
    EXPECT_TRUE(beside.subtitleUnderValue);
    EXPECT_DOUBLE_EQ(beside.value.top(), beside.subtitle.top()) << "the value shares the subtitle's line";
    // The value is aligned to the column's right end, 240 - 6 = 234, so amounts of different
    // widths line up down the list.
    EXPECT_DOUBLE_EQ(beside.value.right(), 234);
    EXPECT_DOUBLE_EQ(beside.title.left(), 42);
    // The two lines may touch but not overlap; LE leaves the spacing between them free to change.
    EXPECT_LE(beside.title.bottom(), beside.subtitle.top());

    const Layout::Geometry dodged = Layout::layout(SourceListCellTestsFullRow(170, 60));
    EXPECT_TRUE(dodged.dodged);
    EXPECT_FALSE(dodged.subtitleUnderValue);
    EXPECT_DOUBLE_EQ(dodged.value.top(), dodged.title.top()) << "the value moved up to the title's line";
    // Once the value sits on the title's line the title has to give up width for it, gap included.
    // The subtitle loses nothing, which is the gain from dodging.
    EXPECT_LE(dodged.title.right(), dodged.value.left() - Layout::valueGap);
    EXPECT_DOUBLE_EQ(dodged.subtitle.width(), 192) << "the subtitle has its whole line";

    const Layout::Geometry twoLines = Layout::layout(SourceListCellTestsFullRow(400, 60));
    EXPECT_FALSE(twoLines.dodged);
    EXPECT_TRUE(twoLines.subtitleUnderValue) << "a subtitle too long for any line fades out under the value";

    // With no subtitle there is no second line: its rectangle is empty, the title moves to the
    // middle of the row, 48 / 2 = 24, and the value stays level with it.
    const Layout::Geometry noSubtitle = Layout::layout(SourceListCellTestsFullRow(0, 60));
    EXPECT_FALSE(noSubtitle.dodged);
    EXPECT_TRUE(noSubtitle.subtitle.isEmpty());
    EXPECT_DOUBLE_EQ(noSubtitle.title.center().y(), 24) << "a lone title is centred";
    EXPECT_DOUBLE_EQ(noSubtitle.value.top(), noSubtitle.title.top());

    // Without a value there is nothing to dodge or to fade under, so a subtitle of 170 simply uses
    // its line and the value's rectangle is empty.
    const Layout::Geometry noValue = Layout::layout(SourceListCellTestsFullRow(170, 0));
    EXPECT_FALSE(noValue.dodged);
    EXPECT_FALSE(noValue.subtitleUnderValue);
    EXPECT_TRUE(noValue.value.isEmpty());
}

// Space is given up in a fixed order: the title shrinks first, down to nothing, then the icon
// goes, and the value keeps its full width throughout. A shortened amount would read as a
// different amount, so these widths must hold in both styles.
TEST(SourceListCellTests, ANarrowRowKeepsTheWholeValueAndShortensTheTitle)
{
    struct Case {
        const char* name;
        // A condensed case also gets a row height of 24 instead of 48; the icon side stays 32 in
        // all the cases, so the horizontal arithmetic is the same.
        bool condensed;
        qreal rowWidth;
        qreal value;
        // Whether the icon survives is decided by where the value starts. In the 110-point row it
        // starts at 104 - 62 = 42, exactly the start of the text column, so the icon stays. In the
        // 90-point row it starts at 84 - 70 = 14, inside the icon's area, so the icon is dropped.
        bool iconShown;
    };
    // The text column starts at 4 + 32 + 6 = 42 and ends 6 before the row's right edge.
    const Case cases[] = {
        {"room for the value beside the icon", false, 140, 80, true},
        {"the title gives way to the value", false, 110, 62, true},
        {"the value needs the icon's side too", false, 90, 70, false},
        {"a condensed row", true, 90, 70, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layout::Input input = SourceListCellTestsFullRow(0, c.value);
        input.bounds = QRectF(0, 0, c.rowWidth, c.condensed ? 24 : 48);
        input.condensed = c.condensed;
        const Layout::Geometry geometry = Layout::layout(input);
        EXPECT_DOUBLE_EQ(geometry.value.width(), c.value) << "the amount is whole";
        EXPECT_DOUBLE_EQ(geometry.value.right(), c.rowWidth - 6);
        // The value may run into the icon's side but not past the row's left edge; the tightest
        // case here starts at 14.
        EXPECT_GE(geometry.value.left(), 0);
        // The maximum allows for a title squeezed to nothing. In the 110-point row the value
        // starts at 42, so the limit would be 36, left of where the title itself begins; an empty
        // title at 42 has to pass there.
        EXPECT_LE(geometry.title.right(), std::max(geometry.title.left(), geometry.value.left() - Layout::valueGap));
        // A dropped icon is reported as an empty rectangle, so painting and hit testing can tell
        // from the geometry alone.
        EXPECT_EQ(!geometry.icon.isEmpty(), c.iconShown);
    }
}

// The widths 170 and 60 are the ones that dodge in a full row, which shows that the condensed flag
// settles the matter before the widths do. The subtitle is dropped instead, and title and value
// share the line centred at 24 / 2 = 12.
TEST(SourceListCellTests, CondensedRowsHaveOneLineAndNeverDodge)
{
    Layout::Input input = SourceListCellTestsFullRow(170, 60);
    input.bounds = QRectF(0, 0, 240, 24);
    input.condensed = true;
    input.iconSide = 18;
    const Layout::Geometry geometry = Layout::layout(input);
    EXPECT_FALSE(geometry.dodged);
    EXPECT_TRUE(geometry.subtitle.isEmpty());
    EXPECT_DOUBLE_EQ(geometry.title.center().y(), 12);
    EXPECT_DOUBLE_EQ(geometry.value.top(), geometry.title.top());
    EXPECT_DOUBLE_EQ(geometry.icon.height(), 18);
}

// The order from the right edge is badge, gap, value. The badge takes the place at 234 that the
// value has in a row without one, and the value ends one gap before the badge's left side.
TEST(SourceListCellTests, TheBadgeTakesTheTrailingEdgeAndPushesTheValueAside)
{
    Layout::Input input = SourceListCellTestsFullRow(0, 60);
    // The badge's size is worked out by the caller and handed to the layout as an input; an empty
    // size stands for no badge.
    input.badge = Layout::badgeSize(Layout::BadgeKind::Count, 14);
    const Layout::Geometry geometry = Layout::layout(input);
    EXPECT_DOUBLE_EQ(geometry.badge.right(), 234);
    EXPECT_DOUBLE_EQ(geometry.value.right(), geometry.badge.left() - Layout::valueGap);
    EXPECT_TRUE(Layout::badgeSize(Layout::BadgeKind::None, 0).isEmpty());
    // The count badge grows with the width passed for its text, so a longer number is not squeezed
    // into a fixed shape.
    EXPECT_GT(Layout::badgeSize(Layout::BadgeKind::Count, 40).width(), Layout::badgeSize(Layout::BadgeKind::Count, 10).width());
}

// The first argument is the row style and the second tells whether the row is a section header.
// Headers are 20 high in both styles; for other rows only style 1 is tall, and an unknown number
// such as 7 falls back to 24.
TEST(SourceListCellTests, RowHeightsFollowTheStyle)
{
    EXPECT_EQ(Layout::rowHeight(0, true), 20);
    EXPECT_EQ(Layout::rowHeight(1, true), 20);
    EXPECT_EQ(Layout::rowHeight(1, false), 48);
    EXPECT_EQ(Layout::rowHeight(0, false), 24);
    EXPECT_EQ(Layout::rowHeight(7, false), 24) << "any style but 1 is condensed";
}

int SourceListCellTestsAlpha(const QImage& image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

// The value covers x from 60 to 90, so the fade runs from 52 to 60. The samples sit on both sides
// of each boundary: 51 is the last opaque column, 53 and 58 lie within the fade, 70 and 89 are
// under the value, and 95 is past it.
TEST(SourceListCellTests, TheMaskHidesTheValueAreaAndFadesOverEightPoints)
{
    const QImage mask = Layout::subtitleMask(QSize(100, 10), QRectF(60, 0, 30, 10));
    EXPECT_EQ(SourceListCellTestsAlpha(mask, 10, 5), 255);
    EXPECT_EQ(SourceListCellTestsAlpha(mask, 51, 5), 255) << "opaque up to the fade";
    EXPECT_EQ(SourceListCellTestsAlpha(mask, 70, 5), 0) << "cleared under the value";
    EXPECT_EQ(SourceListCellTestsAlpha(mask, 89, 5), 0);
    // The fade is checked by its direction and rough strength instead of exact alphas, so rounding
    // in the gradient does not matter but a reversed or missing fade does.
    const int early = SourceListCellTestsAlpha(mask, 53, 5);
    const int late = SourceListCellTestsAlpha(mask, 58, 5);
    EXPECT_GT(early, late);
    EXPECT_GT(early, 100);
    EXPECT_LT(late, 100);
    EXPECT_GT(late, 0);
    EXPECT_EQ(SourceListCellTestsAlpha(mask, 95, 5), 255) << "past the value the mask is open again";

    // At a ratio of 2 the size and value area are still given in points while the image is in
    // device pixels. Pixel 140 is therefore point 70, the same place under the value as before.
    const QImage dense = Layout::subtitleMask(QSize(100, 10), QRectF(60, 0, 30, 10), 2.0);
    EXPECT_EQ(dense.size(), QSize(200, 20));
    EXPECT_EQ(SourceListCellTestsAlpha(dense, 140, 10), 0);
}

// A model of one row with the given values.
QStandardItem* SourceListCellTestsRow(const QString& title, const QString& subtitle, const QString& value, int badge = 0,
                                      const QString& badgeText = {})
{
    // The item is returned without an owner; appending it to a model or a parent item hands it
    // over, and that owner deletes it.
    auto* item = new QStandardItem(title);
    item->setData(subtitle, Roles::Subtitle);
    item->setData(value, Roles::Value);
    item->setData(ORVDocumentSourceListRowKind::account, Roles::Kind);
    item->setData(badge, Roles::Badge);
    item->setData(badgeText, Roles::BadgeText);
    // The icon is looked up here, when the row is built, so the tests that paint register the
    // images before making their rows.
    item->setData(ORVMAssets::imageNamed(QStringLiteral("item-account-checking-36")), Qt::DecorationRole);
    return item;
}

QStandardItem* SourceListCellTestsSection(const QString& title)
{
    // The delegate recognises a header by these roles. The flags leave out ItemIsSelectable, so a
    // click on a header cannot select it.
    auto* item = new QStandardItem(title);
    item->setData(true, Roles::IsSection);
    item->setData(ORVDocumentSourceListRowKind::section, Roles::Kind);
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// Paints one row into an image with red text and a blue secondary colour.
QImage SourceListCellTestsPaint(ORVDocumentSourceListCellDelegate& delegate, QStandardItemModel& model, const QRect& rect,
                                Layout::Geometry* geometry)
{
    // The image has the rectangle's size but the painter is not shifted, so the rectangle has to
    // start at (0, 0) for the row to land inside the image.
    QImage image(rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QStyleOptionViewItem option;
    option.rect = rect;
    option.font = QFont(QStringLiteral("DejaVu Sans"));
    option.font.setPixelSize(13);
    // Each kind of text gets a pure colour of its own, so a pixel's channels tell which text put
    // ink there even where the two overlap.
    option.palette.setColor(QPalette::Text, QColor(255, 0, 0));
    option.palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 255));
    option.state = QStyle::State_Enabled;
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    // The painter is ended before the image is handed out, so that nothing is still drawing on it
    // when the caller reads its pixels.
    painter.end();
    // The geometry is asked for with the same option and index that were painted, so its
    // rectangles match the pixels in the image. Callers that need only the picture may pass null.
    if (geometry)
        *geometry = delegate.geometry(option, model.index(0, 0));
    return image;
}

// Blueness is the blue channel minus the larger of the other two. White gives 255 - 255 = 0, red
// ink gives less than 0, and half-strength blue such as (127, 127, 255) gives 128. Anything above
// 40 counts as ink, which leaves room for faint edge pixels. The strongest blueness found is
// written out whatever the answer is.
bool SourceListCellTestsBlueIn(const QImage& image, const QRect& area, int* strongest = nullptr)
{
    int best = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Blue ink on white: blue stays, red and green drop.
            best = qMax(best, c.blue() - qMax(c.red(), c.green()));
        }
    if (strongest)
        *strongest = best;
    return best > 40;
}

// Checks the fade in painted pixels, where the mask, the geometry and the text colours have to
// work together. The eighty wide letters overrun any 300-point row, so the subtitle must share the
// value's line and be cut by the mask.
TEST(SourceListCellTests, TheSubtitleFadesOutBeforeTheValueAndIsHiddenUnderIt)
{
    ORVSourceListImages::registerImages();
    ORVDocumentSourceListCellDelegate delegate;
    delegate.setRowStyle(1);
    QStandardItemModel model;
    model.appendRow(SourceListCellTestsRow(QStringLiteral("Checking"), QString(80, QLatin1Char('W')), QStringLiteral("$1,234.56")));
    Layout::Geometry parts;
    const QImage image = SourceListCellTestsPaint(delegate, model, QRect(0, 0, 300, 48), &parts);
    // The strips below are placed relative to the value on the subtitle's line, so they would mean
    // nothing in any other arrangement.
    ASSERT_TRUE(parts.subtitleUnderValue);
    const QRect line = parts.subtitle.toAlignedRect();
    const int valueLeft = qRound(parts.value.left());
    int before = 0, fading = 0, under = 0;
    EXPECT_TRUE(SourceListCellTestsBlueIn(image, QRect(line.left(), line.top(), 40, line.height()), &before));
    // This strip is two pixels wide and ends just before the value, deep inside the eight-point
    // fade. Only its strength matters, so the yes-or-no result is ignored.
    SourceListCellTestsBlueIn(image, QRect(valueLeft - 3, line.top(), 2, line.height()), &fading);
    // The area is drawn in by a pixel on each side, because the value's edges are fractional and
    // rounding could otherwise let in a column of the fade. The value's own digits are in here
    // too, but their red ink does not count as blue.
    EXPECT_FALSE(SourceListCellTestsBlueIn(image, QRect(valueLeft + 1, line.top(), int(parts.value.width()) - 2, line.height()), &under))
        << "no subtitle ink under the value";
    EXPECT_LT(fading, before) << "the subtitle is fainter just before the value";
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/SourceList");
    // Saving fails when the folder does not exist, so it is created first.
    QDir().mkpath(folder);
    EXPECT_TRUE(image.scaled(image.size() * 2).save(folder + QStringLiteral("/row-fade.png")));
}

// The height comes from the row's kind and the style, not from the option, whose rectangle is only
// 10 high. The first two checks run before any style is set and so also pin the default, which is
// condensed.
TEST(SourceListCellTests, SizeHintsAreTheRowHeights)
{
    ORVDocumentSourceListCellDelegate delegate;
    QStandardItemModel model;
    model.appendRow(SourceListCellTestsSection(QStringLiteral("Accounts")));
    model.appendRow(SourceListCellTestsRow(QStringLiteral("Checking"), {}, QStringLiteral("$5.00")));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 200, 10);
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), 20);
    EXPECT_EQ(delegate.sizeHint(option, model.index(1, 0)).height(), 24);
    delegate.setRowStyle(1);
    EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)).height(), 20);
    EXPECT_EQ(delegate.sizeHint(option, model.index(1, 0)).height(), 48);
    EXPECT_EQ(delegate.iconSide(), 32);
}

// Each digit is compared with zero's width, so amounts set to the right line up digit by digit.
// The two strings of the same shape then show that this holds for whole numbers too, with no
// kerning pulling the ones together.
TEST(SourceListCellTests, ValuesAreDrawnWithDigitsOfOneWidth)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    base.setPixelSize(13);
    const QFontMetricsF metrics(Layout::valueFont(base));
    const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit)
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QLatin1Char(digit)), zero) << digit;
    EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QStringLiteral("1,111.11")), metrics.horizontalAdvance(QStringLiteral("8,888.88")));
}

// The icon base names the presenter handlers answer.
const char* const SourceListCellTestsBaseNames[] = {
    "overview-summary",    "overview-calendar",    "overview-portfolio",
    "overview-payments",   "overview-search",      "overview-advisor",
    "overview-goals",      "account-asset",        "account-real-estate",
    "account-automobile",  "account-money-market", "account-checking",
    "account-savings",     "account-cd",           "account-retirement",
    "account-investment",  "account-liability",    "account-loan",
    "account-credit-card", "account-group",        "budget",
    "budget-group",        "report-adhoc",         "report-bargraph",
    "report-group",        "report-linegraph",     "report-pie-bargraph",
    "report-table",        "report-spending",      "report-spending-interval",
    "report-transactions", "report-payee",         "report-account-value",
    "report-tag",          "report-investment",    "report-debt",
    "report-tax",          "report-forecast",
};

// Each name is asked for as item-NAME-24 and item-NAME-36. A name added to the table needs both
// pictures, and both have to be masks, since the tinting uses their shape and supplies the colour.
TEST(SourceListCellTests, EveryIconBaseNameHasBothSizesAsTemplates)
{
    ORVSourceListImages::registerImages();
    for (const char* base : SourceListCellTestsBaseNames)
        for (int kind : {24, 36}) {
            const QString name = QStringLiteral("item-%1-%2").arg(QLatin1String(base)).arg(kind);
            const QIcon icon = ORVMAssets::imageNamed(name);
            // This one is an assertion because the checks after it read pixels, which a missing
            // icon does not have.
            ASSERT_FALSE(icon.isNull()) << qPrintable(name);
            EXPECT_TRUE(icon.isMask()) << qPrintable(name);
            // The pixmap can come back with other dimensions than asked for, so the loops go by
            // the picture's own width and height.
            const QImage picture = icon.pixmap(kind, kind).toImage();
            int opaque = 0;
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    opaque += qAlpha(picture.pixel(x, y)) > 128 ? 1 : 0;
            // The two bounds catch pictures that load but are wrong. For a 24 by 24 picture the
            // count must lie above 24, which rules out an empty one, and below 576 / 2 = 288,
            // which rules out a filled square.
            EXPECT_GT(opaque, kind) << qPrintable(name) << " draws something";
            EXPECT_LT(opaque, picture.width() * picture.height() / 2) << qPrintable(name) << " is a line drawing, not a blot";
        }
    EXPECT_FALSE(ORVMAssets::imageNamed(QStringLiteral("item-website")).isNull());

    // A sheet of every drawing at both sizes, for review.
    const int count = int(std::size(SourceListCellTestsBaseNames));
    // The sheet has 20 cells a row, each 44 wide and 84 high, with the number of rows rounded up.
    // The 38 names need (38 + 19) / 20 = 2 rows, which makes 880 by 168.
    QImage sheet(QSize(20 * 44, ((count + 19) / 20) * 84), QImage::Format_ARGB32_Premultiplied);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int column = 0; column < count; ++column) {
        const QString base = QLatin1String(SourceListCellTestsBaseNames[column]);
        const QIcon small = ORVMAssets::imageNamed(QStringLiteral("item-%1-24").arg(base));
        const QIcon large = ORVMAssets::imageNamed(QStringLiteral("item-%1-36").arg(base));
        // The loop variable counts names, not columns: the name at index 21 goes to x = 44, y =
        // 84.
        const int x = (column % 20) * 44;
        const int y = (column / 20) * 84;
        // Offsets of 10 and 4 centre the 24 and 36 wide pictures in the 44-point cell, the small
        // one above the large one.
        painter.drawPixmap(x + 10, y + 4, ORVSourceListImages::tintedPixmap(small, QSize(24, 24), Qt::black));
        painter.drawPixmap(x + 4, y + 40, ORVSourceListImages::tintedPixmap(large, QSize(36, 36), Qt::black));
    }
    painter.end();
    const QString folder = QStringLiteral(TALLORA_TEST_ARTEFACTS "/app/SourceList");
    QDir().mkpath(folder);
    EXPECT_TRUE(sheet.save(folder + QStringLiteral("/icons.png")));
}

TEST(SourceListCellTests, TemplatesAreTintedInTheTextColour)
{
    ORVSourceListImages::registerImages();
    const QIcon icon = ORVMAssets::imageNamed(QStringLiteral("item-budget-24"));
    const QImage tinted = ORVSourceListImages::tintedPixmap(icon, QSize(24, 24), QColor(0, 160, 0)).toImage();
    int inked = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x) {
            const QColor c = tinted.pixelColor(x, y);
            // Soft edge pixels are skipped: colours stored premultiplied by a low alpha lose
            // precision and do not come back exactly.
            if (c.alpha() < 250)
                continue;
            ++inked;
            EXPECT_EQ(c.rgb(), QColor(0, 160, 0).rgb());
        }
    // Without a minimum count, a picture with no solid pixels would pass the loop untested.
    EXPECT_GT(inked, 10);
}

// Equal cache keys mean that two pixmaps share the same drawn data, so the key shows whether a
// picture was reused or drawn again; comparing pixels could not tell the two apart.
TEST(SourceListCellTests, TintedPicturesAreDrawnOnceForEachIconSizeAndColour)
{
    ORVSourceListImages::registerImages();
    const QIcon budget = ORVMAssets::imageNamed(QStringLiteral("item-budget-24"));
    const QIcon checking = ORVMAssets::imageNamed(QStringLiteral("item-account-checking-24"));
    ASSERT_FALSE(budget.isNull());
    ASSERT_FALSE(checking.isNull());
    const QPixmap first = ORVSourceListImages::tintedPixmap(budget, QSize(24, 24), QColor(0, 160, 0));
    // Asked again, the picture drawn before comes back.
    EXPECT_EQ(ORVSourceListImages::tintedPixmap(budget, QSize(24, 24), QColor(0, 160, 0)).cacheKey(), first.cacheKey());
    struct Case {
        const char* what;
        QIcon icon;
        QSize size;
        QColor color;
        qreal ratio;
    };
    // Each case departs from the first request in the input its text names. If the cache's key
    // left that input out, the case would get the first picture back.
    const Case others[] = {
        {"another colour", budget, QSize(24, 24), QColor(160, 0, 0), 1.0},
        {"another size", budget, QSize(18, 18), QColor(0, 160, 0), 1.0},
        {"another icon", checking, QSize(24, 24), QColor(0, 160, 0), 1.0},
        {"another density", budget, QSize(24, 24), QColor(0, 160, 0), 2.0},
    };
    for (const Case& other : others) {
        const QPixmap drawn = ORVSourceListImages::tintedPixmap(other.icon, other.size, other.color, other.ratio);
        EXPECT_NE(drawn.cacheKey(), first.cacheKey()) << other.what;
        // The size is asked for in points and the pixmap is measured in pixels, so 24 by 24 at a
        // ratio of 2 gives 48 by 48.
        EXPECT_EQ(drawn.size(), other.size * other.ratio) << other.what;
        EXPECT_DOUBLE_EQ(drawn.devicePixelRatio(), other.ratio) << other.what;
        // The kept picture is the one its own inputs draw.
        int inked = 0;
        const QImage image = drawn.toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                inked += pixel.alpha() > 128 ? 1 : 0;
                if (pixel.alpha() >= 250) {
                    EXPECT_EQ(pixel.rgb(), other.color.rgb()) << other.what;
                }
            }
        EXPECT_GT(inked, 10) << other.what;
    }
    // Drawn anew once the cache was emptied, with the same pixels.
    QPixmapCache::clear();
    const QPixmap again = ORVSourceListImages::tintedPixmap(budget, QSize(24, 24), QColor(0, 160, 0));
    // The first pixmap is still held here, so its data stays alive and its key cannot be taken
    // over by the new one.
    EXPECT_NE(again.cacheKey(), first.cacheKey());
    EXPECT_EQ(again.toImage(), first.toImage());
}

// A tree of rows drawn by the delegate, as the sidebar shows them.
struct SourceListCellTestsTree {
    // The view refers to the model and the delegate without owning them. Members are destroyed in
    // reverse order, so declaring the view last makes it go before the two things it uses.
    QStandardItemModel model;
    ORVDocumentSourceListCellDelegate delegate;
    QTreeView view;

    explicit SourceListCellTestsTree(unsigned style)
    {
        ORVSourceListImages::registerImages();
        delegate.setRowStyle(style);
        auto* section = SourceListCellTestsSection(QStringLiteral("Accounts"));
        // The model owns the section from here on, and the section owns the rows appended to it;
        // the pointers below are only borrowed.
        model.appendRow(section);
        section->appendRow(SourceListCellTestsRow(QStringLiteral("Checking"), {}, QStringLiteral("$1,204.17")));
        section->appendRow(SourceListCellTestsRow(QStringLiteral("Savings"), {}, QStringLiteral("$18,330.00"), 3, QStringLiteral("12")));
        section->appendRow(SourceListCellTestsRow(QStringLiteral("Brokerage"), {}, QStringLiteral("$73,018.44"), 1));
        section->appendRow(SourceListCellTestsRow(QStringLiteral("Visa"), {}, QStringLiteral("-$512.30"), 2));
        section->appendRow(SourceListCellTestsRow(QStringLiteral("Imported"), {}, QStringLiteral("$90.00"), 3, QStringLiteral("✽")));
        auto* sites = SourceListCellTestsSection(QStringLiteral("Websites"));
        model.appendRow(sites);
        sites->appendRow(SourceListCellTestsRow(QStringLiteral("First Street Bank"), QStringLiteral("www.firststreet.example"), QString()));
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setHeaderHidden(true);
        // Headers and rows differ in height, so the view has to ask the delegate for each row
        // instead of reusing the first height.
        view.setUniformRowHeights(false);
        view.expandAll();
        // Both heights leave room for every row: two headers and six rows take 40 + 6 * 48 = 328
        // in the full style and 40 + 6 * 24 = 184 in the condensed one.
        view.resize(260, style == 1 ? 420 : 230);
    }
};

TEST(SourceListCellTests, ABadgeClickIsReportedAndDoesNotSelectTheRow)
{
    SourceListCellTestsTree tree(1);
    tree.view.show();
    // Row rectangles and mouse events are only meaningful once the window is on screen and laid
    // out.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree.view));
    const QModelIndex visa = tree.model.index(3, 0, tree.model.index(0, 0));
    // The option is rebuilt by hand to match what the view gives the delegate. initFrom does not
    // fill in the font, and the rectangle must be the row's own in viewport coordinates, because
    // the badge position comes out in the same coordinates and is clicked there.
    QStyleOptionViewItem option;
    option.initFrom(&tree.view);
    option.rect = tree.view.visualRect(visa);
    option.font = tree.view.font();
    const QRectF badge = tree.delegate.geometry(option, visa).badge;
    ASSERT_FALSE(badge.isEmpty());
    QList<QModelIndex> clicked;
    QObject::connect(&tree.delegate, &ORVDocumentSourceListCellDelegate::badgeClicked, [&](const QModelIndex& index) { clicked << index; });
    QTest::mouseClick(tree.view.viewport(), Qt::LeftButton, {}, badge.center().toPoint());
    // An assertion, since the next line takes the first element.
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first(), visa);
    EXPECT_FALSE(tree.view.selectionModel()->isSelected(visa));

    // Elsewhere in the row the click selects it.
    QTest::mouseClick(tree.view.viewport(), Qt::LeftButton, {}, QPoint(option.rect.left() + 60, option.rect.center().y()));
    // The count is still 1, so the second click reached the row without being taken for a badge
    // click.
    EXPECT_EQ(clicked.size(), 1);
    EXPECT_TRUE(tree.view.selectionModel()->isSelected(visa));
}

// Renders the tree once in each style, with one row selected so that the picture also shows text
// and badges beside a selection.
TEST(SourceListCellTests, PicturesOfBothStylesWithEveryBadge)
{
    for (unsigned style : {0u, 1u}) {
        SourceListCellTestsTree tree(style);
        tree.view.selectionModel()->select(tree.model.index(0, 0, tree.model.index(0, 0)), QItemSelectionModel::Select);
        const apptest::RenderedFiles files = apptest::renderWidget(
            &tree.view, style == 1 ? QStringLiteral("SourceList/rows-full") : QStringLiteral("SourceList/rows-condensed"));
        EXPECT_FALSE(files.picture.isEmpty());
    }
}

// In a 280-point row the first subtitle is too wide to stand beside its amount but fits across the
// line, the second fits beside its amount, and the third is too long even for a whole line. Only
// the first may dodge.
TEST(SourceListCellTests, PictureOfADodgedRow)
{
    ORVSourceListImages::registerImages();
    QStandardItemModel model;
    model.appendRow(SourceListCellTestsRow(QStringLiteral("First Street Bank"), QStringLiteral("online.firststreetbank.example"),
                                           QStringLiteral("$1,204.17")));
    model.appendRow(
        SourceListCellTestsRow(QStringLiteral("Harbour Credit Union"), QStringLiteral("harbour.example"), QStringLiteral("$18.00")));
    model.appendRow(SourceListCellTestsRow(QStringLiteral("Very Long Name Savings"),
                                           QStringLiteral("a-subtitle-far-too-long-for-one-line.accounts.example.com/path"),
                                           QStringLiteral("$3.50")));
    ORVDocumentSourceListCellDelegate delegate;
    delegate.setRowStyle(1);
    QTreeView view;
    view.setModel(&model);
    view.setItemDelegate(&delegate);
    view.setHeaderHidden(true);
    view.setRootIsDecorated(false);
    view.resize(300, 160);
    QStyleOptionViewItem option;
    option.initFrom(&view);
    option.font = view.font();
    // The rectangle is given directly, so the geometry can be checked without the view being shown
    // or laid out.
    option.rect = QRect(0, 0, 280, 48);
    EXPECT_TRUE(delegate.geometry(option, model.index(0, 0)).dodged);
    EXPECT_FALSE(delegate.geometry(option, model.index(1, 0)).dodged);
    EXPECT_FALSE(delegate.geometry(option, model.index(2, 0)).dodged);
    EXPECT_FALSE(apptest::renderWidget(&view, QStringLiteral("SourceList/rows-dodged")).picture.isEmpty());
}

} // namespace

// A sidebar at its narrowest with six-digit balances: the names are shortened and the amounts
// drawn whole, which the picture's layout check (amounts drawn elided or cut) confirms.
TEST(SourceListCellTests, PicturesOfANarrowSidebarWithLargeBalances)
{
    // Model, delegate and view are made anew for each style, so neither pass inherits sizes laid
    // out for the other.
    for (unsigned style : {0u, 1u}) {
        ORVSourceListImages::registerImages();
        QStandardItemModel model;
        model.appendRow(SourceListCellTestsRow(QStringLiteral("Rainy Day Savings"), {}, QStringLiteral("$280,000.00")));
        model.appendRow(SourceListCellTestsRow(QStringLiteral("Home Mortgage"), {}, QStringLiteral("-$213,303.30")));
        model.appendRow(SourceListCellTestsRow(QStringLiteral("Summary"), {}, QStringLiteral("$3.30")));
        ORVDocumentSourceListCellDelegate delegate;
        delegate.setRowStyle(style);
        QTreeView view;
        view.setModel(&model);
        view.setItemDelegate(&delegate);
        view.setHeaderHidden(true);
        view.setRootIsDecorated(false);
        // At 130 points the full style has at most 130 - 6 - 42 = 82 for the text beside an icon,
        // so a long name and a six-digit amount have to compete for it.
        view.resize(130, 160);
        const apptest::RenderedFiles files = apptest::renderWidget(
            &view, style == 1 ? QStringLiteral("SourceList/rows-narrow-full") : QStringLiteral("SourceList/rows-narrow-condensed"));
        EXPECT_FALSE(files.picture.isEmpty());
    }
}
