// The feedback window: its style choosing the page (also on a window already made, and not again
// for the same style), help and mail through the URL seam, the window closed after mail, the
// wrapping button, the named colours, and pictures of the three pages.
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationColors.h"
#include "Shell/Public/ORVFeedbackWindowController.h"
#include "Shell/Views/ORVTitleWrapButton.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Assets/ORVMAssets.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <gtest/gtest.h>

namespace {

// These tests drive the feedback window's controller directly and swap the step that would open a
// browser or mail program for a closure. The fixture's closure records every URL and reports
// success; one test installs its own that reports failure, which is the way to the fallback note.
// The style picks the page of a stacked widget, and buttons are looked up by object name on the
// page now current, so the style has to be set before the lookup. The last tests need no clicks:
// they send the command to the shared controller, measure the wrapping button, compare colours and
// write pictures.
struct FeedbackWindowTestsFixture {
    ORVFeedbackWindowController controller;
    QList<QUrl> opened;

    // The opener keeps a pointer to this fixture, so a fixture must stay at its address for as
    // long as its controller can open URLs. Each test holds it as a local.
    FeedbackWindowTestsFixture()
    {
        // The answer matters as much as the record: true lets the mail button close the window,
        // while false keeps it open with a note.
        controller.setURLOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
    }
    // Searches the current page only. A null result means this page lacks the button, even if
    // another page has one of that name.
    QPushButton* button(const char* name) const
    {
        return controller.contentView()->currentWidget()->findChild<QPushButton*>(QString::fromLatin1(name));
    }
};

} // namespace

TEST(FeedbackWindowTests, TheStyleSelectsItsPageOnceAndOnALoadedWindow)
{
    FeedbackWindowTestsFixture f;
    f.controller.setWindowStyle(1);
    // Asked before window() is called, since that call makes the window.
    EXPECT_FALSE(f.controller.isWindowLoaded()) << "a style alone makes no window";
    // Attached after the first style but before the window exists, so it also counts the selection
    // made by loading: one for loading, one for the change to 2, none for the repeat, two in all.
    QSignalSpy selected(&f.controller, &ORVFeedbackWindowController::pageSelected);
    QWidget* window = f.controller.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(f.controller.contentView()->count(), 3);
    EXPECT_EQ(f.controller.contentView()->currentIndex(), 1) << "the page of the style set before the window was made";
    QStackedWidget* pages = f.controller.contentView();

    f.controller.setWindowStyle(2);
    EXPECT_EQ(f.controller.window(), window) << "switching pages does not make the window again";
    EXPECT_EQ(f.controller.contentView(), pages);
    EXPECT_EQ(pages->currentIndex(), 2);
    f.controller.setWindowStyle(2);
    EXPECT_EQ(selected.count(), 2) << "loading selected style 1, the change style 2, the same style nothing";
}

TEST(FeedbackWindowTests, HelpOpensTheSupportPageAndMailClosesTheWindow)
{
    FeedbackWindowTestsFixture f;
    f.controller.showWindow();
    ASSERT_TRUE(f.controller.window()->isVisible());

    // Asserted before the click, because clicking through a null pointer would crash the whole run
    // instead of failing this test.
    ASSERT_TRUE(f.button("feedback-help"));
    f.button("feedback-help")->click();
    ASSERT_EQ(f.opened.size(), 1);
    EXPECT_EQ(f.opened.at(0), QUrl(QStringLiteral("https://www.tallora.app/support/")));
    EXPECT_EQ(f.opened.at(0).path(), QStringLiteral("/support/"));
    EXPECT_TRUE(f.controller.window()->isVisible()) << "help keeps the window";

    // Mail comes second because it closes the window; help has to be tried while the window is
    // still open.
    f.button("feedback-mail")->click();
    ASSERT_EQ(f.opened.size(), 2);
    EXPECT_EQ(f.opened.at(1).scheme(), QStringLiteral("mailto"));
    // Fully encoded, the query keeps its escapes, so the spaces must really be written as %20. The
    // default form of query() would show them as plain spaces.
    EXPECT_EQ(f.opened.at(1).query(QUrl::FullyEncoded), QStringLiteral("subject=Tallora%207%20Feedback"));
    EXPECT_FALSE(f.controller.window()->isVisible()) << "mail closes the window";

    // Closed only hides it: the next showing reuses it with the new style.
    QWidget* window = f.controller.window();
    f.controller.setWindowStyle(1);
    f.controller.showWindow();
    EXPECT_EQ(f.controller.window(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(f.button("feedback-help")) << "the page for a good rating offers mail only";
    window->close();
}

// A desktop with no browser or mail program: the window stays and says where to go instead.
TEST(FeedbackWindowTests, WithoutABrowserOrMailProgramTheWindowSaysWhereToGo)
{
    ORVFeedbackWindowController controller;
    QList<QUrl> tried;
    // Records the try and then reports failure, as when no program takes the URL.
    controller.setURLOpener([&](const QUrl& url) {
        tried << url;
        return false;
    });
    controller.showWindow();
    QWidget* window = controller.window();
    EXPECT_TRUE(controller.note().isEmpty()) << "nothing to say before a try";
    controller.contentView()->currentWidget()->findChild<QPushButton*>(QStringLiteral("feedback-mail"))->click();
    ASSERT_EQ(tried.size(), 1);
    EXPECT_TRUE(window->isVisible()) << "the window stays when no mail could be written";
    EXPECT_EQ(controller.note(), QStringLiteral("No mail program is set up on this computer. Write to us at feedback@tallora.app."));
    apptest::renderWidget(window, QStringLiteral("Shell/feedback-window-no-mail-program"));

    // The window is still open after the failed mail, so the same page can be used for a second
    // failure; the note must now name the support page.
    controller.contentView()->currentWidget()->findChild<QPushButton*>(QStringLiteral("feedback-help"))->click();
    ASSERT_EQ(tried.size(), 2);
    EXPECT_TRUE(controller.note().contains(QStringLiteral("https://www.tallora.app/support/"))) << controller.note().toStdString();
    controller.setWindowStyle(1);
    EXPECT_TRUE(controller.note().isEmpty()) << "another page starts without the note";
    window->close();
}

TEST(FeedbackWindowTests, TheFeedbackCommandShowsTheSharedWindowOnItsFirstPage)
{
    apptest::AppHarness harness;
    // This controller outlives the test along with its style and window, which is why the window
    // is closed again at the end.
    ORVFeedbackWindowController& shared = ORVFeedbackWindowController::sharedFeedbackWindowController();
    EXPECT_EQ(&ORVFeedbackWindowController::sharedFeedbackWindowController(), &shared) << "one per process";
    // Starts from the last page, so that index 0 below can only come from the command choosing the
    // first page.
    shared.setWindowStyle(2);
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::showFeedback, &harness.delegate));
    EXPECT_TRUE(shared.window()->isVisible());
    EXPECT_EQ(shared.contentView()->currentIndex(), 0);
    shared.window()->close();
}

TEST(FeedbackWindowTests, TheWrappingButtonWrapsItsTitleInsetFromTheLeft)
{
    ORVTitleWrapButton button(QStringLiteral("Tell us what you would like Tallora to do next, in as many words as you like"));
    // The frame begins at x = 10, so a title inset by 4 starts at 14 or later. QRect::right() is
    // left + width - 1, here 159.
    const QRect frame(10, 5, 150, 200);
    const QRect title = button.titleRect(frame);
    EXPECT_GE(title.left(), 14) << "4 points in from the frame";
    EXPECT_LE(title.right(), frame.right());
    EXPECT_GT(title.height(), button.fontMetrics().height()) << "several lines";
    // A narrower button needs more lines, so its height must grow as its width shrinks.
    EXPECT_GT(button.heightForWidth(150), button.heightForWidth(600));
}

TEST(FeedbackWindowTests, TheNamedColoursHaveALightAndADarkValue)
{
    // Runs over the list of names itself, so a colour added there is checked too and fails if its
    // light and dark values are equal.
    for (const QString& name : ORVApplicationColors::names()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(ORVApplicationColors::namedColor(name, false).isValid());
        EXPECT_TRUE(ORVApplicationColors::namedColor(name, true).isValid());
        EXPECT_NE(ORVApplicationColors::namedColor(name, false), ORVApplicationColors::namedColor(name, true));
    }
    // An unknown name gives an invalid colour, not a fallback one.
    EXPECT_FALSE(ORVApplicationColors::namedColor(QStringLiteral("no-such-color"), false).isValid());
    EXPECT_EQ(orvReportLinkColor(), orvmLinkColor());
    EXPECT_EQ(orvReportHoverButtonColor(), orvmControlAccentColor());
    EXPECT_EQ(orvPositiveValueColor(), ORVApplicationColors::namedColor(ORVApplicationColors::positiveValue));
    EXPECT_EQ(orvNegativeValueColor(), ORVApplicationColors::namedColor(ORVApplicationColors::negativeValue));
    EXPECT_EQ(orvReportComparisonTextBackgroundColor(), ORVApplicationColors::namedColor(ORVApplicationColors::comparisonBackground));
    // Positive and negative amounts read apart in both appearances.
    EXPECT_GT(ORVApplicationColors::namedColor(ORVApplicationColors::positiveValue, false).green(),
              ORVApplicationColors::namedColor(ORVApplicationColors::positiveValue, false).red());
    EXPECT_GT(ORVApplicationColors::namedColor(ORVApplicationColors::negativeValue, true).red(),
              ORVApplicationColors::namedColor(ORVApplicationColors::negativeValue, true).green());

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    EXPECT_TRUE(ORVApplicationColors::isDarkAppearance(dark));
    // A palette built from one colour takes it as the button colour and works out the other roles
    // from it, so its window role comes out light as well.
    EXPECT_FALSE(ORVApplicationColors::isDarkAppearance(QPalette(QColor(0xee, 0xee, 0xee))));

    // Has to run before the lookup below, which asks the asset catalogue for the colour by name.
    ORVApplicationColors::registerColors();
    EXPECT_EQ(ORVMAssets::colorNamed(ORVApplicationColors::assistantButtonStartGradient),
              ORVApplicationColors::namedColor(ORVApplicationColors::assistantButtonStartGradient));
}

TEST(FeedbackWindowTests, PicturesOfTheThreePages)
{
    FeedbackWindowTestsFixture f;
    // One controller serves all three styles, so the second and third pictures also go through
    // switching the page of a loaded window.
    for (int style : {0, 1, 2}) {
        f.controller.setWindowStyle(style);
        QWidget* window = f.controller.window();
        const apptest::RenderedFiles files = apptest::renderWidget(window, QStringLiteral("Shell/feedback-window-%1").arg(style));
        EXPECT_FALSE(files.picture.isEmpty());
        // At its minimum size the page's wrapped text and buttons show whole.
        const QSize shown = window->size();
        window->resize(window->minimumSize());
        apptest::renderWidget(window, QStringLiteral("Shell/feedback-window-%1-minimum").arg(style));
        // Put back so that the next style's first picture is not taken at the minimum size left by
        // this one.
        window->resize(shown);
        EXPECT_FALSE(apptest::widgetTextDump(window).contains(QStringLiteral("[clipped]")));
    }
}
