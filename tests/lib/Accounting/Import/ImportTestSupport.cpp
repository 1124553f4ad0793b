/*
 * Wires an importer to a scripted data source on the portfolio's context and counts SQL statements
 * for the import tests. Construction goes from statement tracing to the document and then to the
 * importer; the destructor releases the importer and its source while the document still exists.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"

#include "support/SqlStatementTrace.h"

namespace importtest {

StatementCounter::StatementCounter()
{
    // ImportBook names this class as its first base, so tracing is switched on before Portfolio is
    // constructed.
    EXPECT_TRUE(orvtest::traceNewSqlConnections());
}

int StatementCounter::count(const QString& fragment, const std::function<void()>& work) const
{
    return int(orvtest::sqlStatementsRun(work).filter(fragment, Qt::CaseInsensitive).size());
}

ImportBook::ImportBook() : source(std::make_shared<ScriptedImportDataSource>())
{
    importer = std::make_shared<ORVCAccountingTransactionImporter>(context);
    importer->setDataSource(source);
    importer->setSourceType(kORVCAccountingLineItemSourceOFX);
    // The importer reads the member at each call, so a test can move the time by assigning clock.
    // The function holds this, so the importer must not be used after the book is gone.
    importer->setClock([this] { return clock; });
}

ImportBook::~ImportBook()
{
    // Runs before the base classes are destroyed, so the context is still there when the importer
    // lets go of it.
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
