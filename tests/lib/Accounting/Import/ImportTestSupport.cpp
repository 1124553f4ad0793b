#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace importtest {

namespace {

struct ImportStatementLog {
    std::mutex mutex;
    std::atomic<bool> recording{false};
    QStringList sql;
};

ImportStatementLog& importStatementLog()
{
    static ImportStatementLog log;
    return log;
}

int importTraceStatement(unsigned, void*, void* statement, void*)
{
    ImportStatementLog& log = importStatementLog();
    if (log.recording) {
        std::lock_guard lock(log.mutex);
        log.sql.append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))));
    }
    return 0;
}

int importTraceConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, importTraceStatement, nullptr);
    return SQLITE_OK;
}

} // namespace

StatementCounter::StatementCounter()
{
    static const bool installed = [] { return sqlite3_auto_extension(reinterpret_cast<void (*)()>(importTraceConnection)) == SQLITE_OK; }();
    EXPECT_TRUE(installed);
}

int StatementCounter::count(const QString& fragment, const std::function<void()>& work) const
{
    ImportStatementLog& log = importStatementLog();
    {
        std::lock_guard lock(log.mutex);
        log.sql.clear();
    }
    log.recording = true;
    work();
    log.recording = false;
    std::lock_guard lock(log.mutex);
    int matching = 0;
    for (const QString& sql : log.sql)
        if (sql.contains(fragment, Qt::CaseInsensitive))
            ++matching;
    return matching;
}

ImportBook::ImportBook() : source(std::make_shared<ScriptedImportDataSource>())
{
    importer = std::make_shared<ORVCAccountingTransactionImporter>(context);
    importer->setDataSource(source);
    importer->setSourceType(kORVCAccountingLineItemSourceOFX);
    importer->setClock([this] { return clock; });
}

ImportBook::~ImportBook()
{
    perform([&] {
        importer.reset();
        source.reset();
    });
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ImportBook::investment() const
{
    return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(brokerage);
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ImportBook::cash() const
{
    return std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(checking);
}

ORVCAccountingLineItemRef ImportBook::cashTransaction(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, qint64 baseType,
                                                      int day, const char* text)
{
    orv::Error error;
    auto lineItem = insertNewTransactionOfType(*account, transactionTypeForBaseType(*context, baseType), noonOfDay(day), dec(text), &error);
    EXPECT_TRUE(lineItem) << error.debugDescription().toStdString();
    return lineItem;
}

} // namespace importtest
