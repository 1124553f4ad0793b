#pragma once
// A new document with the import extension, an accounting context with its import context
// extension, and helpers to make bank-service account information and line items with sources.

#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"

namespace importstoretest {

class ImportStoreBook : public booktest::Book {
public:
    ImportStoreBook();

    ORVCAccountingImportContextExtension& imports() const { return *extension; }

    std::shared_ptr<ORVCAccountingPrimaryAccount> primary(ORVCAccountClass accountClass, const char* name);
    // An OFX record of the account (kind 1, checking, routing "021000021", source "src").
    ORVCAccountingImportBankServiceAccountInfoRef ofxInfo(const QString& accountID, const QString& number, std::optional<qint64> type = 1);
    // A transaction in the account on the day with a source of the kind; its line item.
    ORVCAccountingLineItemRef lineItemWithSource(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account, const char* isoDay,
                                                 const QString& kind, const QString& identifier);

    std::shared_ptr<ORVCAccountingImportExtension> importExtension;
    ORVCAccountingImportContextExtensionRef extension;

private:
    explicit ImportStoreBook(std::shared_ptr<ORVCAccountingImportExtension> imports);
};

} // namespace importstoretest
