// The harness's module registration over a test's own services: while it lives the modules'
// process-wide hooks reach the test's settings and presenter; after it they reach the process's
// again, and nothing of the test's is kept, so a later test meets no settings file that has gone.
#include "app/Support/AppTestHarness.h"

#include "AccountViews/Controllers/ORVPrimaryAccountViewController.h"
#include "TransactionEntry/Public/ORVLineItemTablePrimitive.h"

#include "platform/UserDefaults.h"

#include <QTemporaryDir>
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
