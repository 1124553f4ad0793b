// What a test leaves to the next in the one process. The harness's module registration over a
// test's own services: while it lives the modules' process-wide hooks reach the test's settings
// and presenter; after it they reach the process's again, and nothing of the test's is kept, so a
// later test meets no settings file that has gone. The keyboard: let go after a click with Ctrl.
#include "app/Support/AppTestHarness.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "platform/UserDefaults.h"

#include <QGuiApplication>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>

using namespace apptest;

TEST(RegisteredModulesTests, TheHooksReachTheTestsServicesOnlyWhileTheRegistrationLives)
{
    // The register's picture setting, stored opposite to the process's in the test's own file.
    const QString imagesKey = QStringLiteral("ORVShowTransactionImage");
    orv::UserDefaults& standard = orv::UserDefaults::standard();
    std::weak_ptr<ScriptedPresenter> presenterLeft;
    {
        auto presenter = std::make_shared<ScriptedPresenter>();
        presenterLeft = presenter;
        QTemporaryDir folder;
        orv::UserDefaults own(folder.filePath(QStringLiteral("own.defaults")));
        ORVApplicationEnvironment environment = testEnvironment(presenter);
        environment.setUserDefaults(own);
        {
            RegisteredModules modules(environment);
            own.setBool(!standard.boolForKey(imagesKey), imagesKey);
            EXPECT_EQ(ORVLineItemTablePrimitive::showsTransactionImages(), !standard.boolForKey(imagesKey));
            EXPECT_EQ(&ORVPrimaryAccountViewController::environment().userDefaults(), &own);
            EXPECT_EQ(&ORVPrimaryAccountViewController::environment().sheetPresenter(), presenter.get());
        }
        EXPECT_EQ(&ORVPrimaryAccountViewController::environment().userDefaults(), &standard);
        EXPECT_NE(&ORVPrimaryAccountViewController::environment().sheetPresenter(), presenter.get());
    }
    // The test's settings file and presenter are gone: the hooks read the process's.
    EXPECT_TRUE(presenterLeft.expired()) << "no hook keeps the test's presenter";
    EXPECT_EQ(ORVLineItemTablePrimitive::showsTransactionImages(), standard.boolForKey(imagesKey));
}

// After a click with Ctrl, let go, a selection made in code replaces the one before instead of
// adding to it (as it does while the application believes Ctrl is held).
TEST(HeldModifiersTests, OnceTheKeyboardIsLetGoASelectionInCodeReplacesThePreviousOne)
{
    QStandardItemModel model;
    for (const QString& name : {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")})
        model.appendRow(new QStandardItem(name));
    QTreeView view;
    view.setModel(&model);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setCurrentIndex(model.index(0, 0));
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    releaseHeldKeyboardModifiers();
    EXPECT_EQ(QGuiApplication::keyboardModifiers(), Qt::NoModifier);
    view.setCurrentIndex(model.index(2, 0));
    EXPECT_EQ(view.selectionModel()->selectedRows(), QModelIndexList{model.index(2, 0)});
}
