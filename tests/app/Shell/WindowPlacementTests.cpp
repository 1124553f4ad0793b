// Windows open on the screen that holds the window the user works in, their frames (title bar
// and all) within that screen's available geometry: Preferences, Feedback and a new document
// window on a laptop's 1280 × 800 screen beside the desktop, and a saved frame from a larger
// screen brought back within it.
#include "WindowFrameTestSupport.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVFeedbackWindowController.h"
#include "Shell/Controllers/ORVPreferencesWindowController.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVDocumentController.h"

#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "MacOSSupport/Support/ORVMWindowPlacement.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace apptest;
using namespace windowframetest;

namespace {

// Looks the screen up by its name, since its place in the list of screens need not be fixed. It
// gives null when no screen has that name, so each caller asserts the result before using it.
QScreen* windowPlacementLaptop()
{
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == QStringLiteral("laptop"))
            return screen;
    return nullptr;
}

// A window the user works in, shown and active on the laptop's screen.
struct WindowPlacementWorkWindow {
    QWidget window;
    // The geometry is set before show(), so the window appears on the given screen from the start.
    // With an available area starting at (1440, 0), its content lies at (1640, 150). The result of
    // the wait for activation is discarded: a window that is never activated does not fail the
    // test here.
    explicit WindowPlacementWorkWindow(QScreen* screen)
    {
        window.setWindowTitle(QStringLiteral("Work"));
        window.setGeometry(QRect(screen->availableGeometry().topLeft() + QPoint(200, 150), QSize(600, 400)));
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
};

// Gives a rectangle as a std::string, which gtest can stream into a failure message; QRect(1500,
// 100, 600, 400) reads "(1500, 100, 600 × 400)".
std::string windowPlacementText(const QRect& rect)
{
    return QStringLiteral("(%1, %2, %3 × %4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height()).toStdString();
}

} // namespace

// Checks the placement arithmetic on plain rectangles, with no window shown and no screen looked
// up.
TEST(WindowPlacement, FramesAreMovedAndShrunkIntoTheAvailableGeometry)
{
    // Spans x from 1440 up to 2720 and y from 0 up to 800. A 600 × 400 frame therefore fits no
    // further right than x = 2720 - 600 = 2120 and no lower than y = 800 - 400 = 400, the values
    // expected below.
    const QRect laptop(1440, 0, 1280, 800);
    // An empty `minimum` is a default QSize, which is invalid (-1 × -1) and not zero. In the last
    // case the minimum of 1400 × 900 wins over the screen's size: the frame keeps the top-left
    // corner and runs 120 past the right edge and 100 past the bottom.
    const struct {
        const char* what;
        QRect frame;
        QSize minimum;
        QRect placed;
    } cases[] = {
        {"inside stays", QRect(1500, 100, 600, 400), {}, QRect(1500, 100, 600, 400)},
        {"title bar above the screen", QRect(1500, -40, 600, 400), {}, QRect(1500, 0, 600, 400)},
        {"bottom edge below the screen", QRect(1500, 600, 600, 400), {}, QRect(1500, 400, 600, 400)},
        {"off the right edge", QRect(2600, 100, 600, 400), {}, QRect(2120, 100, 600, 400)},
        {"on the screen to the left", QRect(200, 100, 600, 400), {}, QRect(1440, 100, 600, 400)},
        {"larger than the screen", QRect(1400, -20, 1500, 1000), {}, QRect(1440, 0, 1280, 800)},
        {"its minimum larger than the screen keeps the top-left inside", QRect(1400, -20, 1500, 1000), QSize(1400, 900),
         QRect(1440, 0, 1400, 900)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvmFrameWithinAvailableGeometry(c.frame, laptop, c.minimum), c.placed)
            << c.what << ": " << windowPlacementText(orvmFrameWithinAvailableGeometry(c.frame, laptop, c.minimum));
}

TEST(WindowPlacement, PreferencesOpenOnTheLaptopWithTheirTitleBarOnScreen)
{
    QScreen* laptop = windowPlacementLaptop();
    ASSERT_TRUE(laptop);
    // Only the size is checked, so the screen must have nothing reserved at its edges, while its
    // position may vary.
    ASSERT_EQ(laptop->availableGeometry().size(), QSize(1280, 800));
    // Has to be shown before the controller opens its window, because the active window decides
    // which screen is expected. It stays up until the test ends.
    WindowPlacementWorkWindow work(laptop);
    QTemporaryDir folder;
    orv::NotificationCenter center;
    // The folder and the centre are declared first, so they are destroyed after the defaults that
    // use them.
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")), &center);
    orvRegisterApplicationDefaults(defaults, false, folder.path());
    ORVApplicationEnvironment environment;
    environment.setUserDefaults(defaults);
    environment.setNotificationCenter(center);
    ORVDocumentController documents(environment);
    ORVPreferencesWindowController controller(environment, &documents);
    // The frame is read straight after showWindow() and showPane(), with no wait in between, so a
    // resize must not take time.
    controller.setAnimationDuration(0);
    controller.showWindow();
    QMainWindow* window = controller.window();
    EXPECT_EQ(window->screen(), laptop);
    // frameGeometry() includes the title bar, which geometry() would leave out. Edges may
    // coincide, so a frame exactly as large as the area passes.
    EXPECT_TRUE(laptop->availableGeometry().contains(window->frameGeometry())) << windowPlacementText(window->frameGeometry());
    writePicture(window, QStringLiteral("preferences-on-laptop"));

    // Moved with its title bar above the screen, the next pane keeps it reachable.
    window->setGeometry(QRect(laptop->geometry().topLeft() + QPoint(100, -60), window->size()));
    // setGeometry() places the content, so the title bar lies higher still than the 60 pixels
    // above the screen's top. Changing the pane has to bring the whole frame back.
    controller.showPane(ORVPreferencesWindowController::Advanced);
    EXPECT_TRUE(laptop->availableGeometry().contains(window->frameGeometry())) << windowPlacementText(window->frameGeometry());
    window->close();
}

TEST(WindowPlacement, FeedbackOpensWhollyOnTheLaptop)
{
    QScreen* laptop = windowPlacementLaptop();
    ASSERT_TRUE(laptop);
    WindowPlacementWorkWindow work(laptop);
    ORVFeedbackWindowController controller;
    controller.showWindow();
    QWidget* window = controller.window();
    EXPECT_EQ(window->screen(), laptop);
    EXPECT_TRUE(laptop->availableGeometry().contains(window->frameGeometry())) << windowPlacementText(window->frameGeometry());
    writePicture(window, QStringLiteral("feedback-on-laptop"));
    window->close();
}

TEST(WindowPlacement, ANewDocumentWindowAndASavedFrameFitTheLaptop)
{
    QScreen* laptop = windowPlacementLaptop();
    ASSERT_TRUE(laptop);
    WindowPlacementWorkWindow work(laptop);
    AppHarness shell;
    orv::Error error;
    ORVDocument* document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    // The window is looked up through the document next, so a failed opening ends the test here
    // with the error's text.
    ASSERT_TRUE(document) << error.localizedDescription().toStdString();
    QMainWindow* window = AppHarness::mainWindowController(document)->window();
    EXPECT_EQ(window->screen(), laptop);
    EXPECT_TRUE(laptop->availableGeometry().contains(window->frameGeometry())) << windowPlacementText(window->frameGeometry());

    // A frame saved on a taller screen, its title bar above this one's top.
    const QRect saved(laptop->geometry().x() + 900, -60, 1600, 1100);
    // The string holds x, y, width and height separated by spaces; for a laptop at x = 1440 it is
    // "2340 -60 1600 1100". At that size the frame cannot fit a 1280 × 800 screen by moving alone,
    // so it has to shrink too.
    ASSERT_TRUE(ORVMWindowState::setFrameFromString(
        window, QStringLiteral("%1 %2 %3 %4").arg(saved.x()).arg(saved.y()).arg(saved.width()).arg(saved.height())));
    EXPECT_TRUE(laptop->availableGeometry().contains(window->frameGeometry())) << windowPlacementText(window->frameGeometry());
    // Shrinking must stop at the window's minimum size.
    EXPECT_GE(window->width(), window->minimumWidth());
}

TEST(WindowPlacement, SheetsHangFromTheTopOfTheirWindowWithinTheScreen)
{
    QScreen* laptop = windowPlacementLaptop();
    ASSERT_TRUE(laptop);
    const QRect available = laptop->availableGeometry();
    // Offsets are relative to the available area, so the cases hold wherever the screen lies. In
    // the corner case, on 1280 × 800, the parent starts at (979, 639); a 520 × 420 sheet centred
    // on it would reach about x = 1379 and y = 1059, so it has to move.
    const struct {
        const char* what;
        QRect parent;
        QSize sheet;
        bool hangs; // the screen leaves room for the sheet where it hangs
    } cases[] = {
        {"in the middle of the screen", QRect(available.topLeft() + QPoint(200, 150), QSize(700, 500)), QSize(360, 200), true},
        {"at the bottom-right corner, the sheet larger", QRect(available.bottomRight() - QPoint(300, 160), QSize(280, 140)),
         QSize(520, 420), false},
        {"above the screen's top", QRect(available.topLeft() + QPoint(300, -40), QSize(600, 400)), QSize(360, 200), false},
    };
    ORVMWidgetSheetPresenter presenter;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget parent;
        parent.setWindowTitle(QStringLiteral("Work"));
        parent.setGeometry(c.parent);
        parent.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
        // Allocated on the heap because closing it deletes it; the pointer must not be used after
        // close().
        auto* sheet = new QDialog;
        sheet->setWindowTitle(QStringLiteral("Sheet"));
        // Sets a lower bound only, so the width is later compared with "at least".
        sheet->setMinimumSize(c.sheet);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        presenter.presentSheet(&parent, sheet, {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
        // geometry() covers the content alone; adding the frame margins gives the outer rectangle
        // that has to fit.
        const QRect placed = sheet->geometry().marginsAdded(orvmWindowFrameMargins(sheet));
        EXPECT_TRUE(available.contains(placed)) << windowPlacementText(placed);
        EXPECT_EQ(sheet->screen(), laptop);
        EXPECT_GE(sheet->width(), c.sheet.width());
        // One pixel of difference is allowed because centres are whole numbers, and an odd and an
        // even width cannot share one exactly.
        if (c.hangs) {
            // Centred across the window, its frame at the top of the window's content.
            EXPECT_LE(std::abs(placed.center().x() - parent.geometry().center().x()), 1) << windowPlacementText(placed);
            EXPECT_EQ(placed.top(), parent.geometry().top()) << windowPlacementText(placed);
        }
        sheet->close();
    }

    // An alert hangs the same way once it has its size.
    QWidget parent;
    parent.setGeometry(QRect(available.topLeft() + QPoint(200, 150), QSize(700, 500)));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    ORVMAlert alert;
    alert.messageText = QStringLiteral("Delete the statement?");
    presenter.presentAlert(&parent, alert, {});
    // The alert's box is found among the parent's children, as the test holds no pointer to it.
    // Its geometry is read without waiting for exposure, so size and position must be settled when
    // presentAlert() returns.
    auto* box = parent.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    const QRect placed = box->geometry().marginsAdded(orvmWindowFrameMargins(box));
    EXPECT_LE(std::abs(placed.center().x() - parent.geometry().center().x()), 1) << windowPlacementText(placed);
    EXPECT_EQ(placed.top(), parent.geometry().top()) << windowPlacementText(placed);
    box->close();
}
