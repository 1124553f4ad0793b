// A window's title as its title bar shows it ("[*]" resolved, the application's name after a dash),
// the minimum width that keeps it whole up to the smallest supported screen, and a title too long
// even for that screen shortened to whole words, its name first.
#include "MacOSSupport/Support/ORVMWindowPlacement.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// An em dash with a space on either side, as the title bar puts it before the application's name.
const QString windowTitleDash = QStringLiteral(" \u2014 ");

// Works out the expected width apart from the code under test: the text's advance in the title bar
// font, rounded up, plus the room for the buttons. An advance of 120.2 counts as 121, so the last
// letter is not cut off.
int windowTitleWidthOf(const QString& shown)
{
    return int(std::ceil(QFontMetricsF(orvmTitleBarFont()).horizontalAdvance(shown))) + orvmTitleBarButtonsAllowance;
}

} // namespace

TEST(WindowTitle, TheTitleBarShowsThePlaceholderResolvedAndTheApplicationsName)
{
    const QString application = QGuiApplication::applicationDisplayName();
    ASSERT_FALSE(application.isEmpty());
    // A single "[*]" becomes "*" in a modified window and vanishes in an unmodified one, while a
    // doubled one stands for a literal "[*]" even when modified. A plain hyphen in the title does
    // not pass for the application's name, and an empty title stays empty without gaining that
    // name.
    const struct {
        const char* title;
        bool modified;
        QString shown;
    } cases[] = {
        {"Fiscal Year Budget[*]", false, QStringLiteral("Fiscal Year Budget") + windowTitleDash + application},
        {"Fiscal Year Budget[*]", true, QStringLiteral("Fiscal Year Budget*") + windowTitleDash + application},
        {"Household[*] \u2014 Read-Only", true, QStringLiteral("Household* \u2014 Read-Only") + windowTitleDash + application},
        {"Brackets [*][*] kept", true, QStringLiteral("Brackets [*] kept") + windowTitleDash + application},
        {"Budget - Household", false, QStringLiteral("Budget - Household") + windowTitleDash + application},
        {"", false, QString()},
    };
    for (const auto& entry : cases) {
        QWidget window;
        // The titles are narrow strings that hold an em dash, so they have to be read as UTF-8.
        window.setWindowTitle(QString::fromUtf8(entry.title));
        window.setWindowModified(entry.modified);
        EXPECT_EQ(orvmTitleBarText(&window), entry.shown) << entry.title;
    }
    QWidget named;
    named.setWindowTitle(QStringLiteral("About ") + application);
    EXPECT_EQ(orvmTitleBarText(&named), QStringLiteral("About ") + application) << "the name is not written twice";
}

TEST(WindowTitle, OnlyWindowsWithATitleBarNeedRoomForTheirTitle)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fiscal Year Budget"));
    EXPECT_TRUE(orvmWindowHasTitleBar(&window));
    EXPECT_EQ(orvmTitleBarWidthForWindow(&window), windowTitleWidthOf(orvmTitleBarText(&window)));
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    frameless.setWindowTitle(window.windowTitle());
    QWidget popup(nullptr, Qt::Popup);
    popup.setWindowTitle(window.windowTitle());
    // A widget with a parent and no window flag is embedded in that parent, so it has no title bar
    // although it carries a title.
    QWidget child(&window);
    child.setWindowTitle(window.windowTitle());
    for (const QWidget* untitled : {&frameless, &popup, &child}) {
        EXPECT_FALSE(orvmWindowHasTitleBar(untitled));
        EXPECT_EQ(orvmTitleBarWidthForWindow(untitled), 0);
    }
}

TEST(WindowTitle, TheMinimumWidthFitsTheTitleUpToTheSmallestScreen)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Fiscal Year Budget[*]"));
    orvmFitMinimumWidthToTitle(&window, 200);
    // Measured while the window is unmodified, which makes it the base for the comparison with the
    // modified mark below.
    const int needed = orvmTitleBarWidthForWindow(&window);
    ASSERT_GT(needed, 200) << "the title needs more than the window's own minimum";
    EXPECT_EQ(window.minimumWidth(), needed);

    window.setWindowModified(true);
    orvmFitMinimumWidthToTitle(&window, 200);
    EXPECT_GT(window.minimumWidth(), needed) << "the modified mark takes room too";

    window.setWindowTitle(QStringLiteral("Tax"));
    orvmFitMinimumWidthToTitle(&window, 480);
    EXPECT_EQ(window.minimumWidth(), 480) << "a short title leaves the window's own minimum";

    // 40 times 8 characters gives a title of 320, far wider than the limit, so the limit and not
    // the title decides the minimum.
    window.setWindowTitle(QStringLiteral("Savings ").repeated(40));
    orvmFitMinimumWidthToTitle(&window, 480);
    EXPECT_EQ(window.minimumWidth(), orvmTitleMinimumWidthLimit(&window));
    EXPECT_LT(orvmTitleMinimumWidthLimit(&window), orvmSmallestSupportedScreenSize.width()) << "the window's sides are left out";
}

TEST(WindowTitle, AWindowWhoseLayoutHoldsItsTitleKeepsTheLayoutsMinimum)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("Tax"));
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    // The field alone asks for 100 more than the title needs, so the layout already keeps the
    // window wide enough.
    field->setMinimumWidth(orvmTitleBarWidthForWindow(&window) + 100);
    layout->addWidget(field);
    orvmFitMinimumWidthToTitle(&window, 0);
    EXPECT_EQ(window.minimumWidth(), 0) << "no minimum of its own, which would squeeze the layout's";

    window.setWindowTitle(QStringLiteral("Fiscal Year Budget for the Whole Household"));
    // Checks the premise of the next step: this title must need more than the layout asks for,
    // otherwise no explicit minimum would be due.
    ASSERT_GT(orvmTitleBarWidthForWindow(&window), window.minimumSizeHint().width());
    orvmFitMinimumWidthToTitle(&window, 0);
    EXPECT_EQ(window.minimumWidth(), orvmTitleBarWidthForWindow(&window));
    // The minimum set for the long title must be taken back here; left in place, it would keep the
    // window wide for a title of three letters.
    window.setWindowTitle(QStringLiteral("Tax"));
    orvmFitMinimumWidthToTitle(&window, 0);
    EXPECT_EQ(window.minimumWidth(), 0) << "a shorter title gives the width back to the layout";
}

TEST(WindowTitle, ATitleTooLongForTheSmallestScreenKeepsWholeWordsOfItsNameFirst)
{
    QWidget window;
    const int limit = orvmTitleMinimumWidthLimit(&window);

    const QString fitting = QStringLiteral("Fiscal Year Budget[*] \u2014 Read-Only");
    EXPECT_EQ(orvmTitleFittingSmallestScreen(&window, fitting), fitting) << "a title that fits stays as it is";

    QString name = QStringLiteral("Fiscal Year Budget");
    // Adds words until the name and the application's name alone pass the limit, so the test does
    // not depend on the font's widths. The suffix added below makes the title longer still.
    while (windowTitleWidthOf(name + windowTitleDash + QGuiApplication::applicationDisplayName()) <= limit)
        name += QStringLiteral(" Household");
    const QString shortened = orvmTitleFittingSmallestScreen(&window, name + QStringLiteral("[*] \u2014 Read-Only"));
    ASSERT_TRUE(shortened.endsWith(QStringLiteral("\u2026[*] \u2014 Read-Only"))) << qPrintable(shortened);
    // Everything before the ellipsis, that is, the part of the name that was kept.
    const QString kept = shortened.section(QChar(0x2026), 0, 0);
    // The added space is what proves a cut between words: "Fiscal Year" passes, while "Fiscal Year
    // Bud" would fail because a "g" follows it in the name.
    EXPECT_TRUE(name.startsWith(kept + QLatin1Char(' '))) << "whole words from the name's start: " << qPrintable(kept);
    window.setWindowTitle(shortened);
    // The modified mark adds width, so the shortened title is measured in its wider state.
    window.setWindowModified(true);
    EXPECT_LE(orvmTitleBarWidthForWindow(&window), limit) << qPrintable(orvmTitleBarText(&window));
    EXPECT_TRUE(orvmTitleBarText(&window).endsWith(windowTitleDash + QGuiApplication::applicationDisplayName()));

    // 360 letters without a space leave no word boundary to cut at, so here the title is cut
    // between letters.
    const QString word = QStringLiteral("Budget").repeated(60);
    const QString letters = orvmTitleFittingSmallestScreen(&window, word);
    ASSERT_TRUE(letters.endsWith(QChar(0x2026))) << qPrintable(letters);
    // The ellipsis is a single QChar, so chopping one character leaves the kept letters.
    EXPECT_TRUE(word.startsWith(letters.chopped(1)));
    window.setWindowTitle(letters);
    EXPECT_LE(orvmTitleBarWidthForWindow(&window), limit);
}
