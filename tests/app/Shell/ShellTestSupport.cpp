#include "ShellTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"

#include <QListWidget>
#include <QMainWindow>

namespace shelltest {

bool addAccounts(ORVDocument& document, const QStringList& names, orv::Error* error)
{
    const auto context = document.accountingContext();
    if (!context)
        return false;
    bool result = true;
    context->performBlockAndWait([&] {
        const auto& managedObjectContext = context->managedObjectContext();
        const auto usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false,
                                                                  QStringLiteral("$"), QString(), managedObjectContext, error);
        for (const QString& name : names)
            result = result && bool(ORVCAccountingAccountBase::insertNewAccountOfClass(ORVCAccountClassChecking, nullptr, name, false, usd,
                                                                                       QString(), managedObjectContext, error));
    });
    return result && context->commitChanges(error);
}

QUrl makePackage(const QString& folder, const QString& name, const QStringList& accounts)
{
    ORVDocument document;
    orv::Error error;
    if (!document.initWithType(ORVDocumentTypeName, &error) || !addAccounts(document, accounts, &error))
        return {};
    const QUrl url = QUrl::fromLocalFile(folder + QStringLiteral("/") + name + QStringLiteral(".tallora"));
    if (!document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
        return {};
    document.close();
    return url;
}

ShellHarness::ShellHarness()
{
    ORVMSheetPresenter::setShared(presenter);
    delegate.setQuitHandler([this] { ++quits; });
}

ShellHarness::~ShellHarness()
{
    ORVMSheetPresenter::setShared(nullptr);
}

ORVDocumentMainWindowController* ShellHarness::mainWindowController(ORVDocument* document)
{
    for (ORVDocumentWindowController* controller : document->windowControllers()) {
        if (auto* main = qobject_cast<ORVDocumentMainWindowController*>(controller))
            return main;
    }
    return nullptr;
}

QStringList ShellHarness::listedAccounts(ORVDocument* document)
{
    QStringList rows;
    auto* controller = mainWindowController(document);
    QListWidget* list = controller ? controller->accountListController()->accountList() : nullptr;
    for (int row = 0; list && row < list->count(); ++row)
        rows << list->item(row)->text();
    return rows;
}

bool ShellHarness::send(ORVDocument* document, const QString& action)
{
    auto* controller = mainWindowController(document);
    return controller && ORVMActionRouter::sendAction(action, nullptr, nullptr, controller->window());
}

bool ShellHarness::validate(ORVDocument* document, const QString& action)
{
    auto* controller = mainWindowController(document);
    return controller && ORVMActionRouter::validateAction(action, nullptr, nullptr, controller->window());
}

QUrl ShellHarness::packageURL(const QString& name) const
{
    return QUrl::fromLocalFile(folder.filePath(name + QStringLiteral(".tallora")));
}

} // namespace shelltest
