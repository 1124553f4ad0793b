#pragma once
// The register's book with securities: a brokerage account in dollars, a stock, a bond (par value
// 1,000), an option, a dividends category, and trades booked through the model as the editor books
// them. Opens editing presenters on its line items.
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

namespace securitytest {

struct Trade {
    qint64 baseType = 100;
    int day = 1;
    const char* shares = nullptr;
    const char* price = nullptr;
    const char* commission = nullptr;
    const char* income = nullptr;
    qint64 distribution = 0; // 0 leaves the type's default
};

class Book : public registertest::Book {
public:
    Book();
    ~Book();

    ORVCAccountingSecurityRef security(const char* name, const char* symbol, qint64 type = ORVCAccountingSecurity::StockType);
    // One transaction of the trade's type in the brokerage account (or `account`) carrying the
    // security data; the account's line item is answered.
    ORVCAccountingLineItemRef trade(const ORVCAccountingSecurityRef& security, const Trade& trade,
                                    const ORVCAccountingAccountBaseRef& account = nullptr);
    static ORVCAccountingSecurityLineItemRef dataOf(const ORVCAccountingLineItemRef& lineItem);
    ORVCAccountingTransactionTypeRef type(qint64 baseType) const;

    ORVCAccountingAccountBaseRef brokerage;
    ORVCAccountingAccountBaseRef dividends;
    ORVCAccountingSecurityRef acme;
    ORVCAccountingSecurityRef bond;
    ORVCAccountingSecurityRef option;
};

} // namespace securitytest
