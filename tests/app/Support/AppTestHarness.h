#pragma once
// The application as the program starts it, for tests: an environment whose sheets a scripted
// presenter answers, the modules registered with it, and the application's delegate (quits are
// counted instead of ending the program), with a private folder for packages.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestSampleDocument.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVApplicationDelegate.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentController.h"

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class ORVDocumentMainWindowController;

namespace apptest {

// The environment of the tests: the scripted presenter answers its sheets; the rest is the
// process's (the test main gives the process private defaults).
ORVApplicationEnvironment testEnvironment(const std::shared_ptr<ScriptedPresenter>& presenter);

// The account names of an open document as the document window lists them (read by its presenter).
QStringList accountNames(ORVDocument& document);

// The application's modules registered with a test's environment while the guard lives. Some
// modules keep what they are handed (the defaults, the notification centre, the clock, the sheet
// presenter) in hooks of the whole process, and a test's own services end with the test: when
// the guard goes the modules are registered again with the process's services, as the program
// runs them, so that the next test finds the program as it was. Declare it after the services
// and the environment and before whatever uses the modules, so that it goes after them.
class RegisteredModules {
public:
    explicit RegisteredModules(ORVApplicationEnvironment& environment);
    ~RegisteredModules();
    RegisteredModules(const RegisteredModules&) = delete;
    RegisteredModules& operator=(const RegisteredModules&) = delete;
};

struct AppHarness {
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    ORVApplicationEnvironment environment = testEnvironment(presenter);
    RegisteredModules modules{environment};
    ORVApplicationDelegate delegate{environment};
    int quits = 0;
    QTemporaryDir folder;

    AppHarness();
    // The harness whose sheets the given presenter answers (one that looks at what is asked).
    explicit AppHarness(std::shared_ptr<ScriptedPresenter> scripted);
    AppHarness(const AppHarness&) = delete;
    AppHarness& operator=(const AppHarness&) = delete;

    ORVDocumentController& controller() { return *delegate.documentController(); }
    // Every displayed new document starts the setup assistant in the program. The harness's
    // document controller runs none: its new documents get the locale's display currency and are
    // ready at once, as other modules' tests expect. The setup assistant's tests ask for the real
    // assistant (a sheet on the new document's window) with this call.
    void useRealSetupAssistant();
    static ORVDocumentMainWindowController* mainWindowController(ORVDocument* document);
    // The accounts the document window lists (the source list's account rows), by name.
    static QStringList listedAccounts(ORVDocument* document);
    // Sends the action along the chain of the document's main window, as its menu item does.
    static bool send(ORVDocument* document, const QString& action);
    static bool validate(ORVDocument* document, const QString& action);
    QUrl packageURL(const QString& name) const;
};

} // namespace apptest
