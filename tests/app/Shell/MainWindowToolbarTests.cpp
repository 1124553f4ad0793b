// The main window's toolbar: its items in order and the allowed list, the calculator item toggled
// in and out, the display mode, the self-validating buttons, the status area made once, the
// reminder badge (drawn into images, following the count) and a picture with a badge of 3; the
// keyboard's way through the window (Tab to the sidebar and the buttons, the View menu's keys,
// full screen).
#include "WindowFrameTestSupport.h"

#include "Shell/Controllers/ORVDesktopPrograms.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentStatusViewController.h"
#include "Shell/Controllers/ORVToolbarButtonItem.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Views/ORVBadgedButtonView.h"
#include "Shell/Views/ORVKeptBackgroundToolBar.h"
#include "Shell/Views/ORVToolbarImages.h"

#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmapCache>
#include <QSet>
#include <QStackedWidget>
#include <QStyleOptionToolBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace apptest;
using namespace windowframetest;

namespace {

// The window that nearly every test here works on: a harness of its own with a new untitled
// document shown in its main window. Tests reach the bar's items by identifier, act through the
// window controller or a command sent to the document, and read the result from the QToolBar
// itself. If the document can't be opened, both pointers stay null, so each user asserts the
// document before touching the window. What one window stores in the defaults can reach the next,
// as the display mode does.
struct MainWindowToolbarTestsWindow {
    AppHarness shell;
    ORVDocument* document = nullptr;
    ORVDocumentMainWindowController* window = nullptr;

    MainWindowToolbarTestsWindow()
    {
        // Not examined: the null document is the sign of failure. GoogleTest's ASSERT macros
        // return from the function and so can't be used in a constructor, which leaves the check
        // to the tests.
        orv::Error error;
        document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        if (document)
            window = AppHarness::mainWindowController(document);
    }
    // Goes by the identifier stored on the action, not by text or position. The first match wins,
    // which matters for the flexible space that stands in the bar twice; an identifier not in the
    // bar gives null.
    QAction* item(const QString& identifier) const
    {
        for (QAction* action : window->toolbar()->actions())
            if (action->property(ORVToolbarItemIdentifierProperty).toString() == identifier)
                return action;
        return nullptr;
    }
    // The widget the tool bar made or took for the action. It belongs to the item as it is now, so
    // fetch it again after the items were set anew.
    QWidget* itemView(const QString& identifier) const { return window->toolbar()->widgetForAction(item(identifier)); }
};

// A page in the window that takes the refresh command and answers its validator as told.
class MainWindowToolbarTestsPage : public ORVViewController {
public:
    // Off at first, so the page's first answer contradicts the document's, which allows the
    // refresh.
    bool allowsRefresh = false;
    int refreshes = 0;
    MainWindowToolbarTestsPage()
    {
        // Registered for the same command as the Update button. Both lambdas read the page's
        // fields when called, so a changed allowsRefresh counts from the next validation on.
        addAction(
            ORVShellActions::performRefreshDocument, [this](QObject*) { ++refreshes; },
            [this](const ORVMValidationItem&) { return allowsRefresh; });
    }
};

} // namespace

// Checks the lists the controller class declares first, then that a real window follows them in
// its identifiers and in its layout.
TEST(MainWindowToolbarTests, ItemsInTheirDefaultOrderAndTheAllowedList)
{
    // Seven entries, with the flexible space on either side of the status area and therefore
    // listed twice.
    EXPECT_EQ(
        ORVDocumentMainWindowController::toolbarDefaultItemIdentifiers(),
        QStringList({ORVMainWindowToolbarAddItemIdentifier, ORVMainWindowToolbarUpdateAllItemIdentifier,
                     ORVToolbarFlexibleSpaceItemIdentifier, ORVMainWindowToolbarStatusItemIdentifier, ORVToolbarFlexibleSpaceItemIdentifier,
                     ORVMainWindowToolbarPayBillItemIdentifier, ORVMainWindowToolbarPostTransactionItemIdentifier}));
    const QStringList allowed = ORVDocumentMainWindowController::toolbarAllowedItemIdentifiers();
    EXPECT_EQ(allowed.size(), 8);
    EXPECT_FALSE(allowed.contains(ORVMainWindowToolbarCalculatorIdentifier)) << "the calculator comes only through its toggle";

    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    ASSERT_TRUE(shown.window->toolbar());
    EXPECT_EQ(shown.window->toolbarItemIdentifiers(), ORVDocumentMainWindowController::toolbarDefaultItemIdentifiers());
    // Left to right on screen, as listed.
    const int add = shown.itemView(ORVMainWindowToolbarAddItemIdentifier)->x();
    const int update = shown.itemView(ORVMainWindowToolbarUpdateAllItemIdentifier)->x();
    const int status = shown.itemView(ORVMainWindowToolbarStatusItemIdentifier)->x();
    const int pay = shown.itemView(ORVMainWindowToolbarPayBillItemIdentifier)->x();
    const int post = shown.itemView(ORVMainWindowToolbarPostTransactionItemIdentifier)->x();
    // The positions share one parent, the bar, and must rise strictly: items not yet laid out,
    // lying over each other at the same place, would fail even with their actions in the right
    // order.
    EXPECT_LT(add, update);
    EXPECT_LT(update, status);
    EXPECT_LT(status, pay);
    EXPECT_LT(pay, post);
    EXPECT_EQ(shown.item(ORVMainWindowToolbarUpdateAllItemIdentifier)->text(), QStringLiteral("Update"));
    EXPECT_EQ(shown.item(ORVMainWindowToolbarPostTransactionItemIdentifier)->toolTip(),
              QStringLiteral("Manage upcoming scheduled transactions."));
    // The Add menu.
    auto* addButton = qobject_cast<QToolButton*>(shown.itemView(ORVMainWindowToolbarAddItemIdentifier));
    // Checked in one step because the loop below needs both: the item's widget has to be a tool
    // button, and that button has to own a menu.
    ASSERT_TRUE(addButton && addButton->menu());
    QStringList titles;
    for (QAction* entry : addButton->menu()->actions())
        titles.append(entry->text());
    EXPECT_EQ(titles, QStringList({QStringLiteral("Add Account..."), QStringLiteral("Add Budget..."), QStringLiteral("Add Report...")}));
}

// Sends the command through the document, as a menu would. The calculator is appended behind the
// seven default items, and the second toggle must take away that one alone, leaving the order
// untouched.
TEST(MainWindowToolbarTests, TheCalculatorToggledTwiceLeavesTheToolbarAsItWas)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    const QStringList before = shown.window->toolbarItemIdentifiers();
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::toggleCalculatorToolbarItem));
    EXPECT_EQ(shown.window->toolbarItemIdentifiers(), before + QStringList({ORVMainWindowToolbarCalculatorIdentifier}));
    ASSERT_TRUE(AppHarness::send(shown.document, ORVShellActions::toggleCalculatorToolbarItem));
    EXPECT_EQ(shown.window->toolbarItemIdentifiers(), before);
}

// Replaces the search for programs and their start, so no calculator is launched and the machine's
// own programs don't matter.
TEST(MainWindowToolbarTests, TheCalculatorStartsTheFirstInstalledProgramWithoutAShell)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    QStringList started;
    // Two of the programs count as installed, to show that the first one tried wins. The finder
    // holds this list by reference, so clearing it later uninstalls both; an empty path means not
    // found.
    QStringList installed{QStringLiteral("kcalc"), QStringLiteral("xcalc")};
    ORVDesktopPrograms::setFinder(
        [&](const QString& program) { return installed.contains(program) ? QString(QStringLiteral("/usr/bin/") + program) : QString(); });
    // Path and arguments are noted apart, divided by a bar: "/usr/bin/kcalc|" means the program
    // itself was started, with no arguments and no shell in front.
    ORVDesktopPrograms::setStarter([&](const QString& path, const QStringList& arguments) {
        started.append(path + QStringLiteral("|") + arguments.join(QLatin1Char(' ')));
        return true;
    });
    shown.window->launchCalculator();
    EXPECT_EQ(started, QStringList({QStringLiteral("/usr/bin/kcalc|")}));
    installed.clear();
    shown.window->launchCalculator();
    EXPECT_EQ(started.size(), 1) << "nothing when no calculator is installed";
    // Both replacements are static and refer to locals of this test. They must be gone before it
    // returns, or a later launch would call into variables that no longer exist.
    ORVDesktopPrograms::setFinder({});
    ORVDesktopPrograms::setStarter({});
}

// The toggle is no plain flip between two states: icon and label goes to icon only, and every
// other mode goes to icon and label.
TEST(MainWindowToolbarTests, IconAndLabelSwitching)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    EXPECT_EQ(shown.window->toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    shown.window->toggleToolbarDisplayMode();
    EXPECT_EQ(shown.window->toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    // Set on the bar directly, to start from a mode that the toggle did not give in the steps
    // before.
    shown.window->toolbar()->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    shown.window->toggleToolbarDisplayMode();
    EXPECT_EQ(shown.window->toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << "any other mode goes to icon and label";
}

// Nothing but the stored defaults links these windows, as each has its own harness. The modes
// expected are icon only in the second window and icon with label in the third.
TEST(MainWindowToolbarTests, TheDisplayModeIsKeptForTheNextWindow)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    shown.window->toggleToolbarDisplayMode();
    ASSERT_EQ(shown.window->toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
    {
        // Another start of the program reads the same defaults.
        MainWindowToolbarTestsWindow next;
        ASSERT_TRUE(next.document);
        EXPECT_EQ(next.window->toolbar()->toolButtonStyle(), Qt::ToolButtonIconOnly);
        // The way back is stored as well. It also leaves the usual mode in the defaults, from
        // which the other tests start.
        next.window->toggleToolbarDisplayMode();
    }
    MainWindowToolbarTestsWindow third;
    ASSERT_TRUE(third.document);
    EXPECT_EQ(third.window->toolbar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon) << "icons and labels again";
}

TEST(MainWindowToolbarTests, ButtonsFollowTheirValidators)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    auto* update = qobject_cast<ORVToolbarButtonItem*>(shown.item(ORVMainWindowToolbarUpdateAllItemIdentifier));
    ASSERT_TRUE(update);
    // Validates from the window's own focus, where the document answers for the refresh. The later
    // calls pass the page's view instead, so the test does not depend on real keyboard focus.
    shown.window->validateToolbarItems();
    EXPECT_TRUE(update->isEnabled()) << "an open document takes its refresh";
    // A command that no one on the way handles leaves its button disabled.
    EXPECT_FALSE(shown.item(ORVMainWindowToolbarPayBillItemIdentifier)->isEnabled()) << "no one takes payments yet";

    // A page that takes the refresh decides while it has the focus.
    auto* page = new MainWindowToolbarTestsPage;
    QWidget* pageView = page->view();
    // As a child of the window, the page lies on the way from its view up to the window and the
    // document, so both could answer and the nearer one has to win.
    pageView->setParent(shown.window->window());
    pageView->setFocusPolicy(Qt::StrongFocus);
    pageView->show();
    update->validate(pageView);
    // The document allowed the refresh a moment ago. The page's "no" must stand and not be passed
    // on to the next one who handles the command.
    EXPECT_FALSE(update->isEnabled()) << "the page in front decides before the document";
    page->allowsRefresh = true;
    update->validate(pageView);
    EXPECT_TRUE(update->isEnabled());
    update->trigger();
    // The view given to validate serves for that call alone. The trigger looks for its target
    // anew, so the page's handler is not run although its validator enabled the button.
    EXPECT_EQ(page->refreshes, 0) << "triggered from the window's focus, which is elsewhere";
    page->allowsRefresh = false;
    update->validate(pageView);
    EXPECT_FALSE(update->isEnabled());
    // The page was made with new for this test and is deleted while the window its view was put
    // into still stands.
    delete page;
}

// Rebuilds the items and checks by pointer that the status controller and its view are carried
// over instead of being made again.
TEST(MainWindowToolbarTests, TheStatusAreaIsMadeOncePerWindow)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    ORVDocumentStatusViewController* first = shown.window->statusViewController();
    QStackedWidget* view = first->statusView();
    // Setting the items anew rebuilds the bar even for the same list. Done twice, as the view has
    // to survive being taken out of an item that was itself rebuilt.
    shown.window->setToolbarItemIdentifiers(ORVDocumentMainWindowController::toolbarDefaultItemIdentifiers());
    shown.window->setToolbarItemIdentifiers(ORVDocumentMainWindowController::toolbarDefaultItemIdentifiers());
    EXPECT_EQ(shown.window->statusViewController(), first);
    EXPECT_EQ(first->statusView(), view);
    ASSERT_TRUE(processEventsUntil([&] { return view->isVisible(); })) << "shown again in the rebuilt item";
    // Being alive and visible is not enough: the view must sit inside the widget of the present
    // status item, not in one left from before.
    EXPECT_TRUE(shown.itemView(ORVMainWindowToolbarStatusItemIdentifier)->isAncestorOf(view));
}

// Draws a badge alone into an image, finds the leftmost and rightmost painted columns, and holds
// them against the rectangle that badgeRect works out for the same text.
TEST(MainWindowToolbarTests, BadgeDrawnByCount)
{
    struct Case {
        const char* name;
        qint64 count;
        QSize view;
        QString text;
        // Set where the text needs more room than the view has, so the badge is cut to the view's
        // width.
        bool fullWidth;
    };
    const Case cases[] = {
        {"no count", 0, QSize(32, 32), QString(), false},
        {"five", 5, QSize(32, 32), QStringLiteral("5"), false},
        {"a thousand", 1000, QSize(32, 32), QStringLiteral("..."), false},
        {"narrower than the text", 888, QSize(12, 32), QStringLiteral("888"), true},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        EXPECT_EQ(ORVBadgedButtonView::badgeText(item.count), item.text);
        ORVBadgedButtonView badge;
        badge.resize(item.view);
        badge.setBadgeCount(item.count);
        QImage image(item.view, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined content. Filled with transparent, any pixel with some alpha
        // was painted by the badge.
        image.fill(Qt::transparent);
        // DrawChildren without DrawWindowBackground keeps the widget's background out of the
        // picture; it could fill the columns that must stay empty.
        badge.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        // The painted columns.
        int left = item.view.width(), right = -1;
        // The start values lie outside the image, left at the width and right at -1, so a right of
        // -1 afterwards means that no pixel was painted.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) > 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (item.text.isEmpty()) {
            EXPECT_EQ(right, -1) << "nothing drawn";
            continue;
        }
        ASSERT_GE(right, 0);
        // badgeRect takes the size of the text from its caller, so it is measured here in a font
        // of 11 pixels, the size the expected widths rest on.
        const QFontMetrics metrics([] {
            QFont font;
            font.setPixelSize(11);
            return font;
        }());
        const QRect expected = ORVBadgedButtonView::badgeRect(item.view, QSize(metrics.horizontalAdvance(item.text), metrics.height()));
        // Normally the badge is as wide as its text and 6 pixels more. For "888" in a view 12 wide
        // that is too much, and the width is 12.
        if (item.fullWidth)
            EXPECT_EQ(expected.width(), item.view.width());
        else
            EXPECT_EQ(expected.width(), metrics.horizontalAdvance(item.text) + 6);
        // QRect's right is the last column inside. In a view 32 wide it is min(31, 29) = 29,
        // leaving two columns free; in the full-width case, 12 wide, it is min(11, 9 + 2) = 11,
        // the view's last column.
        EXPECT_EQ(expected.right(), std::min(item.view.width() - 1, item.view.width() - 3 + (item.fullWidth ? 2 : 0)));
        EXPECT_GE(left, expected.left());
        EXPECT_LE(right, expected.right());
        // One column of play at the right edge, as the outline need not paint its outermost
        // column. On the left the painting is held only to staying inside.
        EXPECT_GE(right, expected.right() - 1) << "the badge reaches its right edge";
    }
}

// Takes the count through 3, 3, 0 and 2, so that the badge is made, left alone, removed and made
// again on the same button.
TEST(MainWindowToolbarTests, TheBadgeFollowsTheReminderCount)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    QWidget* post = shown.itemView(ORVMainWindowToolbarPostTransactionItemIdentifier);
    ASSERT_TRUE(post);
    quint64 count = 3;
    // The maker reads the count when asked for an operation, and the block gets its own copy. The
    // operation may run later and must not depend on the test's variable then.
    shown.window->setRemindersOperationMaker([&count] {
        const quint64 value = count;
        return ORVCAccountingOperation::accountingOperationWithBlock(
            [value](ORVCAccountingOperation&, const std::shared_ptr<ORVCAccountingContext>&, orv::Error*) -> QVariant {
                return QVariant::fromValue(value);
            });
    });
    const auto recount = [&](quint64 value) {
        count = value;
        // Made before the refresh starts, so the signal can't come unnoticed. It is awaited for
        // the unchanged count too, which must therefore also be announced.
        SignalCount counted(shown.window, &ORVDocumentWindowController::numberOfUpcomingRemindersChanged);
        shown.window->refreshUpcomingReminders();
        return counted.waitFor();
    };
    // Looked up anew at each use, because a count of 0 removes the badge and a pointer kept across
    // that would be stale. Only direct children of the button count.
    const auto badge = [&] { return post->findChild<ORVBadgedButtonView*>(QString(), Qt::FindDirectChildrenOnly); };
    ASSERT_TRUE(recount(3));
    ASSERT_TRUE(badge());
    EXPECT_EQ(badge()->badgeCount(), 3);
    EXPECT_EQ(badge()->size(), post->size()) << "the badge lies over the whole button";
    writePicture(shown.window->toolbar(), QStringLiteral("toolbar-badge-3"));
    writePicture(shown.window->window(), QStringLiteral("main-window-with-toolbar"));
    ORVBadgedButtonView* first = badge();
    ASSERT_TRUE(recount(3));
    // The same pointer shows that the badge was left in place, where an equal number could also
    // come from a new one.
    EXPECT_EQ(badge(), first) << "an unchanged count leaves the item alone";
    ASSERT_TRUE(recount(0));
    EXPECT_FALSE(badge()) << "no badge for 0";
    ASSERT_TRUE(recount(2));
    ASSERT_TRUE(badge());
    EXPECT_EQ(badge()->badgeCount(), 2);
    EXPECT_EQ(badge()->size(), post->size());
}

namespace {

// A main window holding one tool bar of the given kind with a few items, laid out at a fixed size.
struct MainWindowToolbarTestsBar {
    QMainWindow window;
    QToolBar* bar = nullptr;
    explicit MainWindowToolbarTestsBar(bool kept)
    {
        // Title, items and size are the same for both kinds, so a difference between the pictures
        // comes from the way the bar paints itself. The window owns the bar.
        bar = kept ? new ORVKeptBackgroundToolBar(QStringLiteral("Bar"), &window) : new QToolBar(QStringLiteral("Bar"), &window);
        bar->setMovable(false);
        bar->addAction(QStringLiteral("One"));
        bar->addAction(QStringLiteral("Two"));
        window.addToolBar(Qt::TopToolBarArea, bar);
        window.setCentralWidget(new QWidget);
        window.resize(640, 300);
        window.show();
    }
    // One fixed format for both sides, since QImage's comparison also tells images of different
    // formats apart.
    QImage picture() const { return bar->grab().toImage().convertToFormat(QImage::Format_ARGB32); }
};

// What the style's option for a tool bar says (the tool bar's own).
class MainWindowToolbarTestsOption : public ORVKeptBackgroundToolBar {
public:
    using ORVKeptBackgroundToolBar::ORVKeptBackgroundToolBar;
    // initStyleOption is protected in QToolBar, so it takes a subclass to hand out the option that
    // the picture functions are asked with.
    QStyleOptionToolBar option() const
    {
        QStyleOptionToolBar made;
        initStyleOption(&made);
        return made;
    }
};

} // namespace

// The bar painted from its kept picture is the bar the tool bar paints itself, pixel for pixel, at
// first paint and after its colours, size or direction changed (a stale picture would show).
TEST(MainWindowToolbarTests, TheKeptBarLooksAsTheToolbarDrawsIt)
{
    // The pixmap cache is shared by the whole process. Cleared, it can't offer a picture left by
    // an earlier test, and the kept bar has to draw its own first.
    QPixmapCache::clear();
    MainWindowToolbarTestsBar drawn(false);
    MainWindowToolbarTestsBar kept(true);
    ASSERT_EQ(kept.bar->size(), drawn.bar->size());
    ASSERT_GT(kept.bar->width(), 600) << "a bar as wide as its window";
    EXPECT_EQ(kept.picture(), drawn.picture());
    writePicture(kept.bar, QStringLiteral("toolbar-kept-bar"));

    struct Change {
        const char* what;
        std::function<void(MainWindowToolbarTestsBar&)> apply;
    };
    // The changes add up, as the same two bars go through them in order: the last comparison is of
    // bars that are dark, narrower, right to left and disabled. Colour and direction are set on
    // the window and reach the bar by inheritance.
    const std::vector<Change> changes = {
        {"a darker window colour",
         [](MainWindowToolbarTestsBar& bar) {
             QPalette palette = bar.window.palette();
             palette.setColor(QPalette::Window, QColor(60, 70, 90));
             bar.window.setPalette(palette);
         }},
        {"a narrower window", [](MainWindowToolbarTestsBar& bar) { bar.window.resize(420, 300); }},
        {"right to left", [](MainWindowToolbarTestsBar& bar) { bar.window.setLayoutDirection(Qt::RightToLeft); }},
        {"disabled", [](MainWindowToolbarTestsBar& bar) { bar.bar->setEnabled(false); }},
    };
    for (const Change& change : changes) {
        change.apply(drawn);
        change.apply(kept);
        // Delivers the layout requests and change events still waiting, so both bars have taken
        // their new size before they are compared.
        QApplication::sendPostedEvents();
        ASSERT_EQ(kept.bar->size(), drawn.bar->size()) << change.what;
        EXPECT_EQ(kept.picture(), drawn.picture()) << change.what;
    }
}

// Two bars that look the same share one picture; a bar that looks otherwise has its own.
TEST(MainWindowToolbarTests, BarsThatLookTheSameShareTheirPicture)
{
    QMainWindow first;
    QMainWindow second;
    // The titles differ on purpose: they are not part of the look and must not lead to separate
    // pictures.
    auto* one = new MainWindowToolbarTestsOption(QStringLiteral("One"), &first);
    auto* two = new MainWindowToolbarTestsOption(QStringLiteral("Two"), &second);
    for (QMainWindow* window : {&first, &second}) {
        window->addToolBar(Qt::TopToolBarArea, window->findChild<QToolBar*>());
        window->resize(500, 200);
        window->show();
    }
    ASSERT_EQ(one->size(), two->size());
    // Equal keys alone only show that the pictures could be shared. The cache keys of the pixmaps
    // show that they are: two pixmaps drawn separately have different ones even when their pixels
    // agree.
    EXPECT_EQ(one->barPictureKey(one->option()), two->barPictureKey(two->option()));
    EXPECT_EQ(one->barPicture(one->option()).cacheKey(), two->barPicture(two->option()).cacheKey()) << "drawn once, painted by both";

    QPalette palette = second.palette();
    palette.setColor(QPalette::Button, QColor(200, 30, 30));
    second.setPalette(palette);
    EXPECT_NE(one->barPictureKey(one->option()), two->barPictureKey(two->option())) << "any colour of the palette tells looks apart";
    // The size belongs to the look as well: after the layout has run, one bar is still as wide as
    // its window of 500 and the other follows the one of 300.
    second.resize(300, 200);
    QApplication::sendPostedEvents();
    EXPECT_NE(one->barPicture(one->option()).size(), two->barPicture(two->option()).size());
}

// A tool bar picture is tinted once a colour: the same picture in the same colour is the one kept,
// another colour gets pixels of its own, and the kept one stays as it was drawn.
TEST(MainWindowToolbarTests, TintedPicturesAreKeptByPictureAndColour)
{
    const QIcon image = ORVToolbarImages::image(ORVToolbarImages::addIcon);
    // constFirst needs a list that isn't empty. Asking for one of the icon's own sizes also avoids
    // scaled pixels, whose colours could be mixed.
    ASSERT_FALSE(image.availableSizes().isEmpty());
    const QSize size = image.availableSizes().constFirst();
    // The colour of the picture's most opaque pixel.
    const auto opaqueColour = [&](const QIcon& icon) {
        // Pixels at soft edges carry little alpha, and their colours suffer from rounding, so the
        // most opaque one is read. With nothing above half opacity the result is an invalid
        // colour, which matches none of those expected.
        const QImage pixels = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        QRgb most = 0;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (qAlpha(pixels.pixel(x, y)) > qAlpha(most))
                    most = pixels.pixel(x, y);
        return qAlpha(most) > 128 ? QColor(qRed(most), qGreen(most), qBlue(most)) : QColor();
    };
    const QIcon red = ORVToolbarImages::tinted(image, QColor(200, 0, 0));
    const QIcon redAgain = ORVToolbarImages::tinted(image, QColor(200, 0, 0));
    const QIcon blue = ORVToolbarImages::tinted(image, QColor(0, 0, 200));
    // An icon's cache key is shared by its copies, so equal keys mean the second call gave back
    // the kept icon and not a new one of the same colour.
    EXPECT_EQ(red.cacheKey(), redAgain.cacheKey()) << "tinted once";
    EXPECT_NE(red.cacheKey(), blue.cacheKey());
    EXPECT_EQ(opaqueColour(red), QColor(200, 0, 0));
    EXPECT_EQ(opaqueColour(blue), QColor(0, 0, 200));
    // Read after the blue one was made, so a tint painted into shared pixels would show here.
    EXPECT_EQ(opaqueColour(redAgain), QColor(200, 0, 0)) << "the kept picture keeps its colour";
}

namespace {

// The menu bar's action that sends `command`, in any menu.
QAction* MainWindowToolbarTestsMenuAction(QMainWindow* window, const QString& command)
{
    for (QAction* menu : window->menuBar()->actions()) {
        if (!menu->menu())
            continue;
        QList<QAction*> entries = menu->menu()->actions();
        // Goes by index because the list grows during the loop: entries of submenus are added at
        // its end and searched after those of the menu itself. The first entry with the command is
        // returned, null if there is none.
        for (qsizetype at = 0; at < entries.size(); ++at) {
            if (entries[at]->property(ORVMActionRouter::actionPropertyName).toString() == command)
                return entries[at];
            if (entries[at]->menu())
                entries += entries[at]->menu()->actions();
        }
    }
    return nullptr;
}

} // namespace

// Presses Tab as a user would, gathers the widgets that get the focus, and then looks for the
// sidebar and the enabled buttons among them.
TEST(MainWindowToolbarTests, TabReachesTheSidebarAndTheToolbarsButtons)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    QWidget* window = shown.window->window();
    // Wide enough to give the bar room: a button moved to the bar's extension is hidden and can't
    // take the focus.
    window->resize(1100, 700);
    window->show();
    window->activateWindow();
    // Without an active window QApplication has no focus widget, and the loop would gather
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Brings the buttons to their present state first, as Tab passes over disabled widgets.
    shown.window->validateToolbarItems();
    QSet<QWidget*> reached;
    // A fixed number of steps, chosen freely: the focus goes round, and the set takes repeats
    // without harm. It must be at least the number of stops in the window.
    for (int step = 0; step < 80; ++step) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window, Qt::Key_Tab);
        if (QApplication::focusWidget())
            reached.insert(QApplication::focusWidget());
    }
    bool sidebar = false;
    for (QWidget* widget : reached)
        sidebar = sidebar || (qobject_cast<QTreeView*>(widget) && widget->inherits("ORVDocumentSourceListView"));
    EXPECT_TRUE(sidebar) << "the sidebar's tree";
    QWidget* update = shown.itemView(ORVMainWindowToolbarUpdateAllItemIdentifier);
    ASSERT_TRUE(update);
    ASSERT_TRUE(update->isEnabled());
    EXPECT_TRUE(reached.contains(update)) << "Update";
    // These two are expected only while enabled. With no one taking payments, for instance, Pay
    // Bill is off and is left out.
    for (const QString& identifier : {ORVMainWindowToolbarPayBillItemIdentifier, ORVMainWindowToolbarPostTransactionItemIdentifier})
        if (QWidget* button = shown.itemView(identifier); button && button->isEnabled()) {
            EXPECT_TRUE(reached.contains(button)) << identifier.toStdString();
        }
}

TEST(MainWindowToolbarTests, ViewsPagesHaveKeysAndF11EntersAndLeavesFullScreen)
{
    MainWindowToolbarTestsWindow shown;
    ASSERT_TRUE(shown.document);
    auto* window = qobject_cast<QMainWindow*>(shown.window->window());
    ASSERT_TRUE(window);
    const struct {
        const QString& command;
        QKeySequence keys;
    } pages[] = {
        {ORVShellActions::showSummaryDisplayableItem, QKeySequence(Qt::CTRL | Qt::Key_1)},
        {ORVShellActions::showCalendarDisplayableItem, QKeySequence(Qt::CTRL | Qt::Key_2)},
        {ORVShellActions::showSearchDisplayableItem, QKeySequence(Qt::CTRL | Qt::Key_7)},
        {ORVShellActions::showCategorySettingsDisplayableItem, QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_2)},
    };
    for (const auto& page : pages) {
        // Searched by command, so a page's entry may move to another menu or be renamed without
        // touching the test; its keys may not change.
        QAction* item = MainWindowToolbarTestsMenuAction(window, page.command);
        ASSERT_TRUE(item) << page.command.toStdString();
        EXPECT_EQ(item->shortcut(), page.keys) << page.command.toStdString();
    }
    QAction* fullScreen = MainWindowToolbarTestsMenuAction(window, ORVShellActions::toggleFullScreen);
    ASSERT_TRUE(fullScreen);
    EXPECT_EQ(fullScreen->text(), QStringLiteral("Enter Full Screen"));
    // Looks through all the keys of the entry, as F11 need not be the first: shortcut() would give
    // only that one.
    EXPECT_TRUE(fullScreen->shortcuts().contains(QKeySequence(Qt::Key_F11)));
    window->show();
    // Full screen is entered from a window that is really on screen, not from one whose showing is
    // still under way.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    fullScreen->trigger();
    // Tests the one flag, since the state may hold others beside it. The same action must set it
    // and, triggered again, clear it.
    EXPECT_TRUE(window->windowState() & Qt::WindowFullScreen);
    fullScreen->trigger();
    EXPECT_FALSE(window->windowState() & Qt::WindowFullScreen);
}
