// The application's widget style: push buttons keep the desktop's room beside their titles, the
// base style's least width still holds, and flat buttons and everything else measure as before.
#include "MacOSSupport/Controls/ORVMApplicationStyle.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The columns of the button's picture that hold the title's ink, first and last.
std::pair<int, int> ApplicationStyleTestsTitleInk(QPushButton& button)
{
    QImage image(button.size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    button.render(&image);
    int first = -1;
    int last = -1;
    // Inside the bezel's frame: the frame's own lines are left out.
    for (int x = 2; x < image.width() - 2; ++x)
        for (int y = 3; y < image.height() - 3; ++y)
            if (image.pixelColor(x, y).lightness() < 110) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

} // namespace

TEST(ApplicationStyle, PushButtonsKeepRoomBesideTheirTitlesAndTheLeastWidthHolds)
{
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    ORVMApplicationStyle style;
    const struct {
        const char* title;
        bool flat;
    } cases[] = {{"Add Transaction", false}, {"Review Spending", false}, {"OK", false}, {"Add Transaction", true}};
    for (const auto& c : cases) {
        QPushButton plain(QString::fromUtf8(c.title));
        plain.setFlat(c.flat);
        plain.setStyle(fusion.get());
        QPushButton padded(QString::fromUtf8(c.title));
        padded.setFlat(c.flat);
        padded.setStyle(&style);
        const int titleWidth = QFontMetrics(padded.font()).horizontalAdvance(padded.text());
        const QSize base = plain.sizeHint();
        const QSize hint = padded.sizeHint();
        EXPECT_EQ(hint.height(), base.height()) << c.title << ": only the width changes";
        if (c.flat) {
            EXPECT_EQ(hint, base) << c.title << ": a flat button measures as the base style measures it";
            continue;
        }
        EXPECT_GE(hint.width(), 80) << c.title << ": the least width holds";
        EXPECT_GE(hint.width(), base.width()) << c.title;
        EXPECT_GE(hint.width(), titleWidth + 2 * ORVMApplicationStyle::pushButtonTitlePadding) << c.title;
        // Drawn at its hint, the title stands in the middle with the room on both sides.
        padded.resize(hint);
        const auto [first, last] = ApplicationStyleTestsTitleInk(padded);
        ASSERT_GE(first, 0) << c.title;
        EXPECT_GE(first, ORVMApplicationStyle::pushButtonTitlePadding - 2) << c.title;
        EXPECT_LE(last, hint.width() - ORVMApplicationStyle::pushButtonTitlePadding + 1) << c.title;
    }
    // A short title keeps the base style's least width, unpadded beyond it.
    QPushButton ok(QStringLiteral("OK"));
    ok.setStyle(&style);
    QPushButton plainOk(QStringLiteral("OK"));
    plainOk.setStyle(fusion.get());
    EXPECT_EQ(ok.sizeHint(), plainOk.sizeHint());
    // A tool button is no push button.
    QToolButton tool;
    tool.setText(QStringLiteral("Download"));
    QToolButton plainTool;
    plainTool.setText(QStringLiteral("Download"));
    tool.setStyle(&style);
    plainTool.setStyle(fusion.get());
    EXPECT_EQ(tool.sizeHint(), plainTool.sizeHint());
}

// The focus ring once the keyboard moved the focus: a solid line of the selection's colour along
// the focused part's edge, over the base style's nearly transparent one; none for a mouse's focus.
TEST(ApplicationStyle, TheKeyboardsFocusRingIsSolidInTheSelectionsColour)
{
    ORVMApplicationStyle style;
    const auto ringPicture = [&](QStyle::State state) {
        QImage image(60, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QStyleOptionFocusRect option;
        option.rect = image.rect();
        option.state = state;
        option.palette = QApplication::palette();
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter);
        return image;
    };
    const QColor highlight = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const QImage keyboard = ringPicture(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    const QColor edge = keyboard.pixelColor(30, 1);
    EXPECT_LT(std::abs(edge.hue() - highlight.hue()), 12) << qPrintable(edge.name()) << " against " << qPrintable(highlight.name());
    EXPECT_GT(edge.saturation(), highlight.saturation() * 3 / 4) << "solid, not a faint tint";
    EXPECT_EQ(keyboard.pixelColor(30, 15), QColor(Qt::white)) << "only the edge";
    const QImage mouse = ringPicture(QStyle::State_HasFocus);
    EXPECT_EQ(mouse.pixelColor(30, 1), QColor(Qt::white)) << "no ring for a focus the mouse gave";
}
