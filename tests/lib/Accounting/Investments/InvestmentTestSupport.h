#pragma once
// A document with the core and securities extensions, an accounting context on it, US-dollar
// and euro currencies, a US-dollar investment account, a cash account, an income category and
// the built-in transaction types; and trades booked through the model as the transaction
// editor books them.

#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <gtest/gtest.h>

namespace investmenttest {

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

inline ORVFAmount amount(const char* text)
{
    if (!text)
        return std::nullopt;
    return dec(text);
}

// Noon (UTC) of a day counted from the reference date.
inline orv::Date noon(int day)
{
    return orv::Date(day * 86400.0 + 43200.0);
}

struct Booking {
    qint64 baseType = 100;
    int day = 0;
    const char* shares = nullptr;
    const char* price = nullptr;
    const char* commission = nullptr;
    const char* income = nullptr;
    qint64 distribution = 0; // 0 leaves the type's default
};

class Portfolio : public booktest::Book {
public:
    Portfolio();
    ~Portfolio();

    ORVCAccountingSecurityRef security(const char* name, const char* symbol, const ORVCAccountingCurrencyRef& currency);
    // One transaction of the type in the account, its line item carrying the security data; the
    // investment line item is answered.
    ORVCAccountingLineItemRef book(const ORVCAccountingAccountBaseRef& account, const ORVCAccountingSecurityRef& security,
                                   const Booking& booking);
    static ORVCAccountingSecurityLineItemRef dataOf(const ORVCAccountingLineItemRef& lineItem);

    ORVCAccountingCurrencyRef eur;
    ORVCAccountingAccountBaseRef brokerage;
    ORVCAccountingAccountBaseRef checking;
    ORVCAccountingAccountBaseRef dividends;
};

} // namespace investmenttest
