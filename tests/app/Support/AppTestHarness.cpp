#include "app/Support/AppTestHarness.h"

#include "ORVApplicationModules.h"
#include "Shell/Controllers/ORVDocumentAccountListViewController.h"
#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Presenters/ORVAccountListPresenter.h"

#include "MacOSSupport/Actions/ORVMActionRouter.h"

#include <QListWidget>
#include <QMainWindow>

namespace apptest {

ORVApplicationEnvironment testEnvironment(const std::shared_ptr<ScriptedPresenter>& presenter)
{
    ORVApplicationEnvironment environment;
    environment.setSheetPresenter(presenter);
    return environment;
}

QStringList accountNames(ORVDocument& document)
{
    return ORVAccountListPresenter(ORVDocumentAccess(&document)).accountNames();
}

ORVApplicationEnvironment& AppHarness::registeredEnvironment(ORVApplicationEnvironment& environment)
{
    ORVRegisterApplicationModules(environment);
    return environment;
}

AppHarness::AppHarness()
{
    delegate.setQuitHandler([this] { ++quits; });
}

AppHarness::AppHarness(std::shared_ptr<ScriptedPresenter> scripted) : presenter(std::move(scripted))
{
    delegate.setQuitHandler([this] { ++quits; });
}

ORVDocumentMainWindowController* AppHarness::mainWindowController(ORVDocument* document)
{
    for (ORVDocumentWindowController* controller : document->windowControllers()) {
        if (auto* main = qobject_cast<ORVDocumentMainWindowController*>(controller))
            return main;
    }
    return nullptr;
}

QStringList AppHarness::listedAccounts(ORVDocument* document)
{
    QStringList rows;
    auto* controller = mainWindowController(document);
    QListWidget* list = controller ? controller->accountListController()->accountList() : nullptr;
    for (int row = 0; list && row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

bool AppHarness::send(ORVDocument* document, const QString& action)
{
    auto* controller = mainWindowController(document);
    return controller && ORVMActionRouter::sendAction(action, nullptr, nullptr, controller->window());
}

bool AppHarness::validate(ORVDocument* document, const QString& action)
{
    auto* controller = mainWindowController(document);
    return controller && ORVMActionRouter::validateAction(action, nullptr, nullptr, controller->window());
}

QUrl AppHarness::packageURL(const QString& name) const
{
    return QUrl::fromLocalFile(folder.filePath(name + QStringLiteral(".tallora")));
}

} // namespace apptest
