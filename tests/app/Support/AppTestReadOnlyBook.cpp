#include "app/Support/AppTestReadOnlyBook.h"

#include "app/Support/AppTestSampleDocument.h"

#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetExtension.h"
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
        ORVDocument writer;
        m_url = QUrl::fromLocalFile(folder + QStringLiteral("/Read Only Book.tallora"));
        if (!writer.initWithType(ORVDocumentTypeName, &error) || !SampleBook::fill(writer, &error) || (prepare && !prepare(writer, &error))
            || !writer.writeSafelyToURL(m_url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error))
            return;
        writer.close();
    }
    m_document.setOpensReadOnlyAt(m_url);
    if (!m_document.readFromURL(m_url, ORVDocumentTypeName, &error) || !m_document.isReadOnly())
        return;
    m_environment.engine = m_document.accountingEngine();
    m_openedDigest = packageDigest();
    m_opened = m_environment.engine != nullptr && !m_openedDigest.isEmpty();
}

ReadOnlySampleBook::~ReadOnlySampleBook()
{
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
    return !changes && !m_document.isDocumentEdited() && packageDigest() == m_openedDigest;
}

QByteArray ReadOnlySampleBook::packageDigest() const
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QStringList files;
    QDirIterator it(m_url.toLocalFile(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    for (const QString& path : std::as_const(files)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        hash.addData(path.toUtf8());
        hash.addData(file.readAll());
    }
    return files.isEmpty() ? QByteArray() : hash.result();
}

} // namespace apptest
