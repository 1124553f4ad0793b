/*
 * Saves a sample book, opens it read-only and tells whether a refused write left a trace. One
 * class holds its own document, the other opens a package in the harness's program and also reads
 * the alerts shown there. Both take a digest of the package once it is open, and their untouched()
 * compares a fresh digest with it, next to asking the document for unsaved changes.
 */
#include "app/Support/AppTestReadOnlyBook.h"

#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/store/ManagedObjectContext.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>

namespace apptest {

std::shared_ptr<ORVCAccountingContext> EngineCalculationEnvironment::makeNewAccountingContext(orv::ConcurrencyType type, bool writable)
{
    return engine ? engine->makeNewContextWithConcurrencyType(type, writable) : nullptr;
}

ReadOnlySampleBook::ReadOnlySampleBook(const QString& folder, const Preparation& prepare)
{
    orv::Error error;
    {
        // The writer lives only in this block, so it is closed and gone before m_document reads
        // the same package. Any early return leaves m_opened false.
        ORVDocument writer;
        m_url = QUrl::fromLocalFile(folder + QStringLiteral("/Read Only Book.tallora"));
        if (!writer.initWithType(ORVDocumentTypeName, &error) || !SampleBook::fill(writer, &error) || (prepare && !prepare(writer, &error))
            || !writer.writeSafelyToURL(m_url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
            return;
        writer.close();
    }
    // Set before the read, which is when the document opens; the isReadOnly() test then confirms
    // that it took effect.
    m_document.setOpensReadOnlyAt(m_url);
    if (!m_document.readFromURL(m_url, ORVDocumentTypeName, &error) || !m_document.isReadOnly())
        return;
    m_environment.engine = m_document.accountingEngine();
    // Taken after the open, so the comparison covers only what happens to the package from here
    // on.
    m_openedDigest = packageDigest(m_url);
    m_opened = m_environment.engine != nullptr && !m_openedDigest.isEmpty();
}

ReadOnlySampleBook::~ReadOnlySampleBook()
{
    // Drops the environment's share of the engine before the document closes; from then on
    // makeNewAccountingContext returns null.
    m_environment.engine = nullptr;
    m_document.close();
}

QString ReadOnlySampleBook::accountID(const QString& name)
{
    QString id;
    (void)ORVDocumentAccess(&m_document).read([&](ORVCAccountingContext& context) {
        const auto accounts = ORVCAccountingAccountBase::orderedAccountsForAccoutsClasses({}, *context.managedObjectContext());
        for (const auto& account : accounts.value_or(QList<ORVCAccountingAccountBaseRef>{}))
            if (account && account->name() == name && id.isEmpty())
                id = account->uniqueId();
    });
    return id;
}

QString ReadOnlySampleBook::budgetID()
{
    QString id;
    (void)ORVDocumentAccess(&m_document).read([&](ORVCAccountingContext& context) {
        const auto budgets = budgetContextExtension(context);
        const QList<ORVCAccountingBudgetRef> all = budgets ? budgets->orderedBudgets() : QList<ORVCAccountingBudgetRef>{};
        if (!all.isEmpty() && all.first())
            id = all.first()->uniqueID();
    });
    return id;
}

QString ReadOnlySampleBook::refusalText()
{
    return ORVDocumentAccess::refusal().localizedDescription();
}

bool ReadOnlySampleBook::untouched()
{
    bool changes = false;
    (void)ORVDocumentAccess(&m_document).read([&](ORVCAccountingContext& context) {
        changes = context.managedObjectContext()->hasChanges();
    });
    return !changes && !m_document.isDocumentEdited() && packageDigest(m_url) == m_openedDigest;
}

QByteArray packageDigest(const QUrl& package)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList files;
    QDirIterator it(package.toLocalFile(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The directory iterator promises no order, and the hash depends on it.
    files.sort();
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The full path goes in with the contents, so a renamed file changes the digest, and so
        // does the same package in another folder.
        hash.addData(path.toUtf8());
        hash.addData(file.readAll());
    }
    return files.isEmpty() ? QByteArray() : hash.result();
}

// setShared hands back the presenter it replaces. The swap comes before any early return, so the
// destructor can restore it in every case.
ReadOnlyProgramBook::ReadOnlyProgramBook(AppHarness& shell, const QUrl& package)
    : m_shell(shell), m_sharedPresenter(ORVMSheetPresenter::setShared(shell.presenter)), m_package(package)
{
    if (package.isEmpty())
        return;
    orv::Error error;
    m_document = shell.controller().openDocumentWithoutAlerts(package, true, &error, true);
    if (!m_document || !m_document->isReadOnly() || !AppHarness::mainWindowController(m_document)) {
        // A null document makes both opened() and untouched() false.
        m_document = nullptr;
        return;
    }
    m_openedDigest = packageDigest(package);
    // Errors noted during the open must not count in the first refusedOnce().
    shell.presenter->errors.clear();
}

ReadOnlyProgramBook::~ReadOnlyProgramBook()
{
    ORVMSheetPresenter::setShared(m_sharedPresenter);
}

bool ReadOnlyProgramBook::untouched() const
{
    // A book that never opened does not pass as untouched.
    if (!m_document)
        return false;
    bool changes = false;
    (void)ORVDocumentAccess(m_document).read([&](ORVCAccountingContext& context) {
        changes = context.managedObjectContext()->hasChanges();
    });
    return !changes && !m_document->isDocumentEdited() && packageDigest(m_package) == m_openedDigest;
}

bool ReadOnlyProgramBook::refusedOnce() const
{
    // Alerts and error alerts alike: an assistant shows its errors on a plain alert.
    const QStringList shown = m_shell.presenter->errors + m_shell.presenter->alerts;
    // Emptied before the result is known, so each call judges only what came since the last; one
    // error plus one alert makes two entries and gives false.
    m_shell.presenter->errors.clear();
    m_shell.presenter->alerts.clear();
    // The refusal is the alert's text, or its informative text under the window's headline.
    return shown.size() == 1 && shown.first().contains(ReadOnlySampleBook::refusalText());
}

QString ReadOnlyProgramBook::shownAlerts() const
{
    // Leaves both lists alone; straight after refusedOnce(), which empties them, this gives
    // "(none)".
    const QStringList shown = m_shell.presenter->errors + m_shell.presenter->alerts;
    return shown.isEmpty() ? QStringLiteral("(none)") : shown.join(QStringLiteral(" | "));
}

} // namespace apptest
