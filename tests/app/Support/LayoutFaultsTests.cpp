// The layout check finds what a reader would see as broken: a label narrower than its text, an
// elided text, a button too narrow for its title, a child outside its parent, a window reaching
// off its screen; and finds nothing in a dialog that fits.
#include "app/Support/AppTestLayoutFaults.h"

#include <QCheckBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A small window laid out by its layout: a label, a check box and a button.
std::unique_ptr<QWidget> layoutFaultsFittingWindow()
{
    auto window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(window.get());
    layout->addWidget(new QLabel(QStringLiteral("Require a password to open this document"), window.get()));
    layout->addWidget(new QCheckBox(QStringLiteral("Remember the password"), window.get()));
    layout->addWidget(new QPushButton(QStringLiteral("Set Password"), window.get()));
    window->adjustSize();
    return window;
}

} // namespace

TEST(LayoutFaults, AWindowLaidOutByItsLayoutHasNoneAtAnyCheckedSize)
{
    const auto window = layoutFaultsFittingWindow();
    const QStringList shown = apptest::layoutFaults(window.get());
    EXPECT_TRUE(shown.isEmpty()) << qPrintable(shown.join(QLatin1Char('\n')));
    const QStringList checked = apptest::layoutFaultsAtCheckedSizes(window.get());
    EXPECT_TRUE(checked.isEmpty()) << qPrintable(checked.join(QLatin1Char('\n')));
}

TEST(LayoutFaults, EachKindOfFaultIsFound)
{
    const struct {
        const char* what;
        std::function<void(QWidget*)> spoil;
        const char* found; // a part of the fault's line
    } cases[] = {
        {"a label too narrow for its text",
         [](QWidget* window) {
             auto* label = new QLabel(QStringLiteral("Fiscal Year Starts In"), window);
             label->setGeometry(4, 4, 40, 20);
         },
         "QLabel \"Fiscal Year Starts In\" needs"},
        {"a label elided in its middle",
         [](QWidget* window) { (new QLabel(QStringLiteral("Require a passw…ocument"), window))->setGeometry(4, 4, 300, 20); }, "is elided"},
        {"a button too narrow for its title",
         [](QWidget* window) { (new QPushButton(QStringLiteral("Change Password"), window))->setGeometry(4, 4, 50, 30); },
         "QPushButton \"Change Password\" needs"},
        {"a check box too narrow for its title",
         [](QWidget* window) { (new QCheckBox(QStringLiteral("Remember the password"), window))->setGeometry(4, 4, 60, 20); },
         "QCheckBox \"Remember the password\" needs"},
        {"a child outside its parent",
         [](QWidget* window) {
             auto* child = new QWidget(window);
             child->setObjectName(QStringLiteral("strip"));
             child->setGeometry(0, window->height() - 4, window->width(), 10);
         },
         "QWidget #strip at"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.what);
        QWidget window;
        window.resize(320, 200);
        entry.spoil(&window);
        const QStringList faults = apptest::layoutFaults(&window);
        ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
        EXPECT_TRUE(faults.first().contains(QString::fromUtf8(entry.found))) << qPrintable(faults.first());
    }
}

TEST(LayoutFaults, ADialogNarrowerThanItsTitleIsFound)
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Require a password to open this document"));
    dialog.resize(160, 80);
    const QStringList faults = apptest::layoutFaults(&dialog);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("the title \"Require a password"))) << qPrintable(faults.first());
    dialog.resize(dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) * 3, 80);
    EXPECT_EQ(apptest::layoutFaults(&dialog), QStringList()) << "wide enough";
}

TEST(LayoutFaults, AnElidedTextOnPurposeOrACommandsEllipsisIsNoFault)
{
    for (const char* text : {"Open…", "Choose Check for Updates… again.", "(Add ▸ Add Account…), then import."}) {
        QWidget window;
        window.resize(400, 100);
        (new QLabel(QString::fromUtf8(text), &window))->setGeometry(4, 4, 390, 20);
        const QStringList faults = apptest::layoutFaults(&window);
        EXPECT_TRUE(faults.isEmpty()) << text << ": " << qPrintable(faults.join(QLatin1Char('\n')));
    }

    QWidget window;
    window.resize(320, 200);
    auto* label = new QLabel(QStringLiteral("Rainy D…avings"), &window);
    label->setGeometry(4, 4, 300, 20);
    label->setProperty(apptest::kElidesByDesignProperty, true);
    // One that elides as it paints: its whole text is wider than it is.
    auto* painted = new QLabel(QStringLiteral("https://bank.example/a/long/address"), &window);
    painted->setGeometry(4, 30, 60, 20);
    painted->setProperty(apptest::kElidesByDesignProperty, true);
    const QStringList faults = apptest::layoutFaults(&window);
    EXPECT_TRUE(faults.isEmpty()) << qPrintable(faults.join(QLatin1Char('\n')));
}

TEST(LayoutFaults, AWindowReachingOffItsScreenIsFound)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget window;
    window.setGeometry(available.x() + 20, available.bottom() - 40, 300, 200);
    window.show();
    const QStringList faults = apptest::layoutFaults(&window);
    ASSERT_EQ(faults.size(), 1) << qPrintable(faults.join(QLatin1Char('\n')));
    EXPECT_TRUE(faults.first().contains(QStringLiteral("lies outside its screen's available"))) << qPrintable(faults.first());
    window.move(available.topLeft() + QPoint(20, 40));
    EXPECT_EQ(apptest::layoutFaults(&window), QStringList()) << "moved back within the screen";
}

TEST(LayoutFaults, AWindowTooNarrowAtItsMinimumIsFoundAtThatSize)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Require a password to open this document"), &window));
    // A fixed minimum below what the label needs: the layout cannot keep the label whole.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    window.setMinimumSize(120, 60);
    window.resize(500, 100);
    const QStringList faults = apptest::layoutFaultsAtCheckedSizes(&window);
    ASSERT_FALSE(faults.isEmpty());
    EXPECT_TRUE(faults.first().startsWith(QStringLiteral("at 120 × 60: "))) << qPrintable(faults.first());
    EXPECT_EQ(window.size(), QSize(500, 100)) << "the window has its size back";
}
