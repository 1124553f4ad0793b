// The saved window state: its key, its stored form ({"windowState": [identifier, archived record,
// ...]}), the round trip across a rebuilt window, Shift and Alt at open, and the strict reading of
// what the settings hold.
#include "app/Support/AppTestHarness.h"

#include "Shell/Document/ORVDocumentWindowState.h"

#include "Shell/Controllers/ORVDocumentChildWindowController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Controllers/ORVDocumentWindowOrder.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "MacOSSupport/Controls/ORVMWindowState.h"
#include "platform/PropertyList.h"
#include "platform/UserDefaults.h"
#include "platform/store/ManagedObjectContext.h"

#include <QMainWindow>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// A document controller of the test's own, whose opening sees the modifiers the test holds.
struct WindowStateShell {
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    QTemporaryDir folder;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults"))};
    Qt::KeyboardModifiers held = Qt::NoModifier;
    ORVApplicationEnvironment environment = [this] {
        ORVApplicationEnvironment made = testEnvironment(presenter);
        made.setUserDefaults(defaults);
        made.setKeyboardModifiers([this] { return held; });
        return made;
    }();
    ORVDocumentController controller{environment};

    ORVDocument* open(const QUrl& url)
    {
        orv::Error error;
        ORVDocument* document = controller.openDocumentWithoutAlerts(url, true, &error);
        EXPECT_TRUE(document) << error.localizedDescription().toStdString();
        return document;
    }
    static QMainWindow* mainWindow(ORVDocument* document)
    {
        for (ORVDocumentWindowController* controller : document->windowControllers())
            if (qobject_cast<ORVDocumentMainWindowController*>(controller))
                return controller->window();
        return nullptr;
    }
    bool close(ORVDocument* document)
    {
        bool closed = false;
        bool answered = false;
        document->performClose([&](bool done) {
            closed = done;
            answered = true;
        });
        if (!processEventsUntil([&] { return answered; }) || !closed)
            return false;
        // The document closes through the application's controller; this one forgets it here.
        if (controller.documents().contains(document))
            controller.removeDocument(document);
        return true;
    }
};

// The key of a package in a folder with spaces: no slash in it, and what is stored under it reads
// back from the settings file.
TEST(WindowStateTests, AKeyWithSlashesAndSpacesReadsBack)
{
    QTemporaryDir folder;
    const QUrl url = QUrl::fromLocalFile(QStringLiteral("/home/someone/My Books/Family Budget.tallora/"));
    const QString key = ORVDocumentWindowState::documentUIStateKey(url);
    EXPECT_FALSE(key.contains(QLatin1Char('/')));
    EXPECT_EQ(
        key,
        ORVDocumentWindowState::documentUIStateKey(QUrl::fromLocalFile(QStringLiteral("/home/someone/My Books/Family Budget.tallora"))));
    EXPECT_NE(
        key,
        ORVDocumentWindowState::documentUIStateKey(QUrl::fromLocalFile(QStringLiteral("/home/someone/My Books/Family%2FBudget.tallora"))))
        << "an escaped slash in a name is not a slash";
    const QString file = folder.filePath(QStringLiteral("settings.defaults"));
    const QVariantMap value{{QStringLiteral("windowState"), QVariantList{QStringLiteral("main-window"), QByteArray("record")}}};
    {
        orv::UserDefaults defaults(file);
        defaults.setObject(value, key);
    }
    orv::UserDefaults again(file);
    EXPECT_EQ(again.objectForKey(key), QVariant(value));
    EXPECT_EQ(again.persistentDomain().keys(), QStringList{key}) << "one key, no groups";
}

// The frame comes back on the rebuilt window; the stored value is the identifier and the record as
// property-list data.
TEST(WindowStateTests, TheFrameComesBackAcrossARebuiltWindow)
{
    WindowStateShell shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Book"), {QStringLiteral("Checking")});
    ASSERT_FALSE(package.isEmpty());
    ORVDocument* document = shell.open(package);
    ASSERT_TRUE(document);
    QMainWindow* window = WindowStateShell::mainWindow(document);
    ASSERT_TRUE(window);
    window->resize(931, 517);
    ASSERT_TRUE(shell.close(document));

    const QVariant stored = shell.defaults.objectForKey(ORVDocumentWindowState::documentUIStateKey(package));
    const QVariantList pairs = stored.toMap().value(QStringLiteral("windowState")).toList();
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs.at(0), QVariant(QStringLiteral("main-window")));
    ASSERT_EQ(pairs.at(1).metaType(), QMetaType::fromType<QByteArray>());
    const QVariant record = orv::PropertyList::fromData(pairs.at(1).toByteArray());
    EXPECT_EQ(record.metaType(), QMetaType::fromType<QVariantMap>());

    ORVDocument* again = shell.open(package);
    ASSERT_TRUE(again);
    EXPECT_EQ(WindowStateShell::mainWindow(again)->size(), QSize(931, 517));
    EXPECT_EQ(shell.defaults.objectForKey(ORVDocumentWindowState::documentUIStateKey(package)), stored) << "kept while in use";
    EXPECT_TRUE(shell.close(again));
}

// A frame stored while the window's minimum was smaller opens at the minimum.
TEST(WindowStateTests, AStoredFrameSmallerThanTheMinimumOpensAtTheMinimum)
{
    WindowStateShell shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Book"), {QStringLiteral("Checking")});
    ORVDocument* document = shell.open(package);
    ASSERT_TRUE(document);
    ASSERT_TRUE(shell.close(document));
    const QString key = ORVDocumentWindowState::documentUIStateKey(package);
    QVariantList pairs = shell.defaults.objectForKey(key).toMap().value(QStringLiteral("windowState")).toList();
    ASSERT_EQ(pairs.size(), 2);
    QVariantMap record = orv::PropertyList::fromData(pairs.at(1).toByteArray()).toMap();
    ASSERT_TRUE(record.contains(ORVMWindowState::FrameKey));
    record.insert(ORVMWindowState::FrameKey, QStringLiteral("40 60 480 320"));
    pairs[1] = orv::PropertyList::toData(record, orv::PropertyListFormat::Binary);
    shell.defaults.setObject(QVariantMap{{QStringLiteral("windowState"), pairs}}, key);

    ORVDocument* again = shell.open(package);
    ASSERT_TRUE(again);
    EXPECT_EQ(WindowStateShell::mainWindow(again)->size(), ORVDocumentMainWindowMinimumSize);
    EXPECT_TRUE(shell.close(again));
}

// Shift at open skips the saved state and keeps it stored.
TEST(WindowStateTests, ShiftSkipsTheSavedStateAndKeepsIt)
{
    WindowStateShell shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Book"), {QStringLiteral("Checking")});
    ORVDocument* document = shell.open(package);
    ASSERT_TRUE(document);
    WindowStateShell::mainWindow(document)->resize(933, 519);
    ASSERT_TRUE(shell.close(document));
    const QString key = ORVDocumentWindowState::documentUIStateKey(package);
    const QVariant stored = shell.defaults.objectForKey(key);
    ASSERT_TRUE(stored.isValid());

    shell.held = Qt::ShiftModifier;
    ORVDocument* again = shell.open(package);
    ASSERT_TRUE(again);
    EXPECT_NE(WindowStateShell::mainWindow(again)->size(), QSize(933, 519));
    EXPECT_EQ(shell.defaults.objectForKey(key), stored);
    shell.held = Qt::NoModifier;
    // Closed with Shift released, the window's own arrangement is stored again.
    ASSERT_TRUE(shell.close(again));
}

// What the settings hold is read strictly: an unknown identifier, a record that does not read, a
// half pair and a value of another type are skipped; the main window's record still applies.
TEST(WindowStateTests, UnknownOrBrokenEntriesAreSkipped)
{
    WindowStateShell shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Book"), {QStringLiteral("Checking")});
    ORVDocument* document = shell.open(package);
    ASSERT_TRUE(document);
    WindowStateShell::mainWindow(document)->resize(941, 453);
    ASSERT_TRUE(shell.close(document));
    const QString key = ORVDocumentWindowState::documentUIStateKey(package);
    const QVariantList pairs = shell.defaults.objectForKey(key).toMap().value(QStringLiteral("windowState")).toList();
    ASSERT_EQ(pairs.size(), 2);
    const QVariantList mixed{QStringLiteral("toolbar-window"),
                             pairs.at(1), // unknown identifier
                             QStringLiteral("main-window"),
                             QByteArray("not a plist"), // a record that does not read
                             42,
                             pairs.at(1), // an identifier that is no string
                             QStringLiteral("main-window"),
                             pairs.at(1), // the good one
                             QStringLiteral("main-window")}; // half a pair
    shell.defaults.setObject(QVariantMap{{QStringLiteral("windowState"), mixed}}, key);
    ORVDocument* again = shell.open(package);
    ASSERT_TRUE(again);
    EXPECT_EQ(WindowStateShell::mainWindow(again)->size(), QSize(941, 453));
    ASSERT_TRUE(shell.close(again));

    shell.defaults.setObject(QStringLiteral("not a dictionary"), key);
    ORVDocument* third = shell.open(package);
    EXPECT_TRUE(third) << "a value of another type opens the document as if nothing were stored";
    if (third) {
        EXPECT_TRUE(shell.close(third));
    }
}

// Alt at open runs the integrity check and saves its repairs: of two securities sharing a CUSIP,
// one loses it.
TEST(WindowStateTests, AltAtOpenRepairsTheDatabase)
{
    WindowStateShell shell;
    const QUrl package = makePackage(shell.folder.path(), QStringLiteral("Book"), {QStringLiteral("Checking")});
    {
        ORVDocument* document = shell.open(package);
        ASSERT_TRUE(document);
        const auto context = document->accountingContext();
        orv::Error error;
        context->performBlockAndWait([&] {
            const auto objects = context->managedObjectContext();
            const auto usd = context->currencyForCurrencyCode(QStringLiteral("USD"), true);
            const auto euro = context->currencyForCurrencyCode(QStringLiteral("EUR"), true);
            ASSERT_TRUE(ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme"), QStringLiteral("ACME"),
                                                                  QStringLiteral("123456789"), usd, false, QString(), objects, &error));
            ASSERT_TRUE(ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme Europe"), QStringLiteral("ACMEE"),
                                                                  QStringLiteral("123456789"), euro, false, QString(), objects, &error))
                << error.localizedDescription().toStdString();
        });
        ASSERT_TRUE(context->commitChanges(&error));
        ASSERT_TRUE(shell.close(document));
    }
    const auto cusips = [](ORVDocument* document) {
        QStringList found;
        const auto context = document->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        context->performBlockAndWait([&] {
            for (const auto& security : orderedAllSecurities(*context))
                if (!security->cusip().isEmpty())
                    found << security->cusip();
        });
        return found;
    };
    ORVDocument* plain = shell.open(package);
    ASSERT_TRUE(plain);
    EXPECT_EQ(cusips(plain).size(), 2) << "opening without Alt repairs nothing";
    ASSERT_TRUE(shell.close(plain));
    shell.held = Qt::AltModifier;
    ORVDocument* repaired = shell.open(package);
    ASSERT_TRUE(repaired);
    EXPECT_EQ(cusips(repaired), QStringList{QStringLiteral("123456789")});
    shell.held = Qt::NoModifier;
    ASSERT_TRUE(shell.close(repaired));
}

// The order of the windows follows their activations, the last activated in front.
TEST(WindowStateTests, WindowOrderFollowsActivation)
{
    QMainWindow first;
    QMainWindow second;
    first.show();
    second.show();
    ORVDocumentWindowOrder::bringToFront(&first);
    ORVDocumentWindowOrder::bringToFront(&second);
    QList<QWidget*> order = ORVDocumentWindowOrder::frontToBack();
    EXPECT_LT(order.indexOf(&second), order.indexOf(&first));
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&first, &activate);
    order = ORVDocumentWindowOrder::frontToBack();
    EXPECT_LT(order.indexOf(&first), order.indexOf(&second));
}

} // namespace
