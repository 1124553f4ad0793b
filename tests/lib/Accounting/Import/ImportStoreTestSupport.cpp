/*
 * Builds the document used by import storage tests and fills it with accounts, bank-service
 * records and sourced line items. The public constructor makes the import extension and hands it
 * to the private one, so the document and the fixture share one object. The helpers check their
 * results with EXPECT, which does not stop a test, so after a failed check they can still return
 * null.
 */
#include "lib/Accounting/Import/ImportStoreTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"

#include <gtest/gtest.h>

namespace importstoretest {

ImportStoreBook::ImportStoreBook() : ImportStoreBook(std::make_shared<ORVCAccountingImportExtension>()) {}

// The base class is initialised before the members, so it gets its copy of the pointer before
// imports is moved into importExtension.
ImportStoreBook::ImportStoreBook(std::shared_ptr<ORVCAccountingImportExtension> imports)
    : Book({imports}), importExtension(std::move(imports))
{
    extension = importContextExtension(*context);
    EXPECT_TRUE(extension);
}

std::shared_ptr<ORVCAccountingPrimaryAccount> ImportStoreBook::primary(ORVCAccountClass accountClass, const char* name)
{
    auto made = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account(accountClass, name));
    EXPECT_TRUE(made);
    return made;
}

ORVCAccountingImportBankServiceAccountInfoRef ImportStoreBook::ofxInfo(const QString& accountID, const QString& number,
                                                                       std::optional<qint64> type)
{
    orv::Error error;
    auto info = extension->insertNewOFXImportBankServiceInfoWithPrimaryAccountId(
        accountID, 1, number, QStringLiteral("021000021"), type, QString(), QString(), QString(), QStringLiteral("src"), QString(), &error);
    EXPECT_TRUE(info) << error.debugDescription().toStdString();
    return info;
}

ORVCAccountingLineItemRef ImportStoreBook::lineItemWithSource(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account,
                                                              const char* isoDay, const QString& kind, const QString& identifier)
{
    orv::Error error;
    // The transaction and its source share the same day and the amount -10, so they agree with
    // each other; the source is marked permanent.
    auto lineItem = insertNewTransactionOfType(*account, nullptr, day(isoDay), orv::Decimal(-10), &error);
    EXPECT_TRUE(lineItem) << error.debugDescription().toStdString();
    // A failed EXPECT lets the function go on, so a null line item has to be kept away from the
    // call below.
    if (lineItem) {
        EXPECT_TRUE(lineItem->insertNewSourceForType(kind, identifier, day(isoDay), orv::Decimal(-10), QString(), 1, true));
    }
    return lineItem;
}

} // namespace importstoretest
