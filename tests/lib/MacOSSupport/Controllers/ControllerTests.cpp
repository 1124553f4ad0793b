/*
 * Tests view controllers, window controllers and sheet presenters with real widgets. A view
 * controller makes its view on first request and reports loading, showing, hiding and removal
 * through hooks, which a subclass here logs in order. Parent controllers own their children and a
 * window controller owns its content controller, so guarded pointers are used to see what is
 * deleted and when. The presenter tests hand over a callback and check that it receives the
 * pressed button or the dialog's result as a response code.
 */
#include "MacOSSupport/Controllers/ORVMViewController.h"
#include "MacOSSupport/Controllers/ORVMWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "lib/MacOSSupport/Support/MacOSSupportTestSupport.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Logs each hook as a string, so one list comparison checks which hooks ran, how often and in what
// order.
class ControllerTestsViewController : public ORVMViewController {
public:
    QStringList events;

protected:
    void viewDidLoad() override { events.append(QStringLiteral("load")); }
    // Reads the object back inside the hook, which shows that the new value is in place before the
    // hook runs. It asks isViewLoaded() and not view(), since view() would create the view and
    // spoil the answer.
    void representedObjectDidChange() override
    {
        events.append(QStringLiteral("object:") + representedObject().toString()
                      + (isViewLoaded() ? QStringLiteral(" (view)") : QStringLiteral(" (no view)")));
    }
    void viewWillAppear() override { events.append(QStringLiteral("willAppear")); }
    void viewDidAppear() override { events.append(QStringLiteral("didAppear")); }
    void viewWillDisappear() override { events.append(QStringLiteral("willDisappear")); }
    void viewDidDisappear() override { events.append(QStringLiteral("didDisappear")); }
    // Records whether the parent link still exists at this moment; a hook called after the link is
    // cut would log "none".
    void willRemoveFromParentViewController() override
    {
        events.append(QStringLiteral("willRemove:") + (parentViewController() ? QStringLiteral("parent") : QStringLiteral("none")));
    }
};

} // namespace

TEST(ViewController, TheViewIsMadeOnFirstUseAndTheHooksFollowShowAndHide)
{
    ControllerTestsViewController controller;
    controller.setRepresentedObject(QStringLiteral("checking"));
    EXPECT_FALSE(controller.isViewLoaded()) << "a represented object needs no view";
    QWidget* view = controller.view();
    EXPECT_EQ(controller.view(), view) << "made once";
    view->show();
    view->hide();
    view->show();
    // "load" stands once although the view is shown twice, while the appear hooks run again for
    // the second show.
    EXPECT_EQ(controller.events,
              (QStringList{QStringLiteral("object:checking (no view)"), QStringLiteral("load"), QStringLiteral("willAppear"),
                           QStringLiteral("didAppear"), QStringLiteral("willDisappear"), QStringLiteral("didDisappear"),
                           QStringLiteral("willAppear"), QStringLiteral("didAppear")}));
}

TEST(ViewController, ChildrenBelongToTheirParentUntilRemoved)
{
    // Made on the heap so the test can delete it midway. The QPointers below turn null when their
    // controllers are deleted, so the outcome can be checked without touching freed memory.
    auto* parent = new ORVMViewController;
    QPointer<ORVMViewController> child = new ORVMViewController;
    QPointer<ORVMViewController> kept = new ORVMViewController;
    parent->addChildViewController(child);
    parent->addChildViewController(kept);
    parent->addChildViewController(kept); // twice is once
    EXPECT_EQ(parent->childViewControllers().size(), 2);
    EXPECT_EQ(child->parentViewController(), parent);
    // Removal gives ownership back to the caller, so deleting the parent leaves this child alone
    // and the test must delete it at the end.
    kept->removeFromParentViewController();
    EXPECT_EQ(parent->childViewControllers(), QList<ORVMViewController*>{child.data()});
    delete parent;
    EXPECT_TRUE(child.isNull()) << "children go with their parent";
    ASSERT_FALSE(kept.isNull()) << "a removed child stays";
    EXPECT_EQ(kept->parentViewController(), nullptr);
    delete kept.data();
}

TEST(ViewController, ItHearsOfItsRemovalWhileItStillHasItsParent)
{
    ORVMViewController parent;
    auto* child = new ControllerTestsViewController;
    child->removeFromParentViewController(); // no parent: nothing to hear
    EXPECT_TRUE(child->events.isEmpty());
    parent.addChildViewController(child);
    child->removeFromParentViewController();
    EXPECT_EQ(child->events, QStringList{QStringLiteral("willRemove:parent")});
    EXPECT_EQ(child->parentViewController(), nullptr);
    // No longer owned by the parent after the removal, so it is deleted here.
    delete child;
}

TEST(WindowController, TheContentViewBecomesTheCentralWidgetAndGoesWithTheController)
{
    // Both pointers are declared outside the scope of the controller, so they can be checked after
    // its destruction.
    QPointer<QWidget> contentView;
    QPointer<QMainWindow> window;
    {
        ORVMWindowController controller;
        auto* content = new ControllerTestsViewController;
        controller.setContentViewController(content);
        // Setting the content does not create the window; the call to window() below does.
        EXPECT_FALSE(controller.isWindowLoaded());
        window = controller.window();
        contentView = content->view();
        EXPECT_EQ(window->centralWidget(), contentView.data());

        // Replacing the content deletes the old controller, so content must not be used after the
        // next line. The old view is checked through contentView instead.
        auto* replacement = new ORVMViewController;
        controller.setContentViewController(replacement);
        EXPECT_EQ(window->centralWidget(), replacement->view());
        EXPECT_TRUE(contentView.isNull()) << "the replaced controller went with its view";
        // Follows the new view, so the last check covers the content that was in place when the
        // controller ended.
        contentView = replacement->view();
    }
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(contentView.isNull());
}

TEST(SheetPresenter, AnInstalledPresenterAnswersAlerts)
{
    auto presenter = std::make_shared<MacOSSupportTest::AnsweringPresenter>();
    presenter->answer = NSAlertSecondButtonReturn;
    // The shared presenter is global to the process, so the previous one is kept and put back.
    // That happens before the checks, because a failing ASSERT leaves the test at once and would
    // otherwise leave this presenter installed for later tests.
    const std::shared_ptr<ORVMSheetPresenter> previous = ORVMSheetPresenter::setShared(presenter);
    int answered = -1;
    ORVMSheetPresenter::shared().presentAlert(
        nullptr, ORVMAlert::make(QStringLiteral("Delete the account?"), {QStringLiteral("Delete"), QStringLiteral("Cancel")}),
        [&](int code) { answered = code; });
    ORVMSheetPresenter::setShared(previous);
    EXPECT_EQ(answered, NSAlertSecondButtonReturn);
    ASSERT_EQ(presenter->alerts.size(), 1);
    EXPECT_EQ(presenter->alerts.first().messageText, QStringLiteral("Delete the account?"));
}

TEST(SheetPresenter, TheWidgetPresenterOpensAWindowModalAlertWithoutWaitingAndAnswersTheButton)
{
    QMainWindow window;
    window.show();
    ORVMWidgetSheetPresenter presenter;
    int answered = -1;
    presenter.presentAlert(
        &window,
        ORVMAlert::make(QStringLiteral("Replace?"), {QStringLiteral("Replace"), QStringLiteral("Keep Both"), QStringLiteral("Cancel")}),
        [&](int code) { answered = code; });
    EXPECT_EQ(answered, -1) << "open() returns before an answer";
    // The box can be found this way because the presenter makes it a descendant of the window.
    auto* box = window.findChild<QMessageBox*>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(box->isVisible());
    QPushButton* keepBoth = nullptr;
    // Looks the button up by its title, since the box's list need not follow the order in which
    // the titles were given. "Keep Both" was given second, so pressing it must answer
    // NSAlertSecondButtonReturn.
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == QStringLiteral("Keep Both"))
            keepBoth = qobject_cast<QPushButton*>(button);
    }
    ASSERT_TRUE(keepBoth);
    keepBoth->click();
    EXPECT_EQ(answered, NSAlertSecondButtonReturn);
}

TEST(SheetPresenter, ASheetAnswersOkWhenAcceptedAndCancelWhenRejected)
{
    QMainWindow window;
    window.show();
    ORVMWidgetSheetPresenter presenter;
    for (const bool accept : {true, false}) {
        auto* sheet = new QDialog;
        // The sheet deletes itself once closed, so each turn needs a new one and does not touch it
        // after accept() or reject(). The answer must arrive during that call, as no event loop
        // runs before it is checked.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        int answered = -1;
        presenter.presentSheet(&window, sheet, [&](int code) { answered = code; });
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_EQ(answered, -1);
        accept ? sheet->accept() : sheet->reject();
        EXPECT_EQ(answered, accept ? NSModalResponseOK : NSModalResponseCancel);
    }
}
