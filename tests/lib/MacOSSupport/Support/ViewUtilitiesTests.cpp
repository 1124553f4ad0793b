/*
 * These tests cover three view helpers: whether a widget lies on the path from the focus widget up
 * through its parents, alert sheets started with and without a completion, and the picture of a
 * widget used for dragging. The first needs an active window, because focus changes take effect
 * only there. The second swaps the shared sheet presenter for a recording one and puts the old one
 * back.
 */
#include "MacOSSupport/Support/ORVMViewUtilities.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(ViewUtilities, TheResponderChainIsTheFocusWidgetAndItsAncestors)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* form = new QWidget;
    auto* formLayout = new QVBoxLayout(form);
    auto* memo = new QLineEdit;
    formLayout->addWidget(memo);
    auto* sibling = new QWidget;
    layout->addWidget(form);
    layout->addWidget(sibling);
    auto* other = new QLineEdit;
    layout->addWidget(other);
    ASSERT_TRUE(MacOSSupportTest::showActive(&window));

    // The starting widget counts as part of its own chain, and the chain runs upwards: the form is
    // reached from the memo, not the memo from the form.
    EXPECT_FALSE(orvmIsInResponderChainFrom(form, nullptr));
    EXPECT_TRUE(orvmIsInResponderChainFrom(form, form));
    EXPECT_TRUE(orvmIsInResponderChainFrom(form, memo));
    EXPECT_FALSE(orvmIsInResponderChainFrom(memo, form));

    // The focus starts outside the form, so the watcher begins at false and both later moves are
    // real changes.
    other->setFocus();
    ORVMResponderChainWatcher watcher(form);
    EXPECT_FALSE(watcher.isInResponderChain());
    QSignalSpy changes(&watcher, &ORVMResponderChainWatcher::inResponderChainChanged);
    memo->setFocus();
    EXPECT_TRUE(orvmIsInResponderChain(form)) << "the field being edited is inside it";
    EXPECT_FALSE(orvmIsInResponderChain(sibling));
    EXPECT_TRUE(watcher.property("inResponderChain").toBool());
    other->setFocus();
    EXPECT_FALSE(watcher.isInResponderChain());
    // One signal for entering and one for leaving, each carrying the new state.
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(changes.at(1).at(0).toBool());
}

TEST(ViewUtilities, AnAlertSheetEndsWithOrWithoutAHandler)
{
    auto presenter = std::make_shared<MacOSSupportTest::AnsweringPresenter>();
    presenter->answer = NSAlertSecondButtonReturn;
    const auto previous = ORVMSheetPresenter::setShared(presenter);
    QWidget window;
    orvmBeginSheetModalForWindow(ORVMAlert::make(QStringLiteral("Delete the payee?")), &window, {});
    int answered = 0;
    orvmBeginSheetModalForWindow(ORVMAlert::make(QStringLiteral("Delete the account?"), {QStringLiteral("Keep"), QStringLiteral("Delete")}),
                                 &window, [&](int code) { answered = code; });
    // Restored before the checks, because a failing ASSERT returns from the test at once and would
    // leave the recording presenter in place for later tests.
    ORVMSheetPresenter::setShared(previous);
    ASSERT_EQ(presenter->alerts.size(), 2);
    EXPECT_EQ(presenter->alerts.at(0).messageText, QStringLiteral("Delete the payee?"));
    EXPECT_EQ(answered, NSAlertSecondButtonReturn);
}

TEST(ViewUtilities, ADragImageOfAHiddenWidgetShowsItsContentsAndLeavesItHidden)
{
    QWidget swatch;
    swatch.resize(24, 12);
    swatch.setAutoFillBackground(true);
    QPalette palette = swatch.palette();
    palette.setColor(QPalette::Window, QColor(10, 120, 200));
    swatch.setPalette(palette);
    ASSERT_TRUE(swatch.isHidden());
    const QImage image = orvmDragImageForRect(&swatch, QRectF(0, 0, 2, 2));
    EXPECT_EQ(image.size(), QSize(24, 12)) << "the whole widget, whatever rectangle was asked";
    // Pixel (20, 10) lies outside the 2 x 2 rectangle that was asked for, so its colour proves
    // that the rest was painted too.
    EXPECT_EQ(image.pixelColor(20, 10), QColor(10, 120, 200));
    EXPECT_TRUE(swatch.isHidden());
    EXPECT_TRUE(orvmDragImageForRect(nullptr).isNull());
}
