#pragma once
// The common ground of the OFX importer's tests: a document with the securities, import and
// payment extensions, an OFX importer on its context with a fixed clock, OFX objects built in
// code, and the real bank files of the shared test data read and parsed in place.

// The import headers use the amount type without including it.
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"
#include "lib/Accounting/Core/Model/BookTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "BankServices/OFX/ORVCOFXServiceResponse.h"

#include <gtest/gtest.h>

namespace ofximporttest {

inline orv::Decimal dec(const char* text)
{
    return orv::Decimal::fromString(QString::fromUtf8(text));
}

inline std::optional<orv::Decimal> amount(const char* text)
{
    return text ? std::optional<orv::Decimal>(dec(text)) : std::nullopt;
}

// The bytes of a file of the shared OFX test data.
QByteArray ofxTestFile(const char* name);
// The file parsed by the OFX client; fails the test when it cannot be read.
ORVCOFXServiceResponseRef parsedOFXTestFile(const char* name);

ORVCOFXBankStatementRef bankStatement(qint32 accountType, const char* number, const char* currency = "USD");
std::shared_ptr<ORVCOFXBankAccount> bankAccount(qint32 accountType, const char* number, const char* name = "My Account");

class OFXBook : public booktest::Book {
public:
    OFXBook();
    ~OFXBook();

    ORVCAccountingImportContextExtension& imports() const { return *importExtension; }
    ORVCAccountingPaymentContextExtension& payments() const { return *paymentExtension; }
    // A dollar account of the class, made on the context's queue.
    std::shared_ptr<ORVCAccountingPrimaryAccount> primary(ORVCAccountClass accountClass, const char* name);
    // The account's bank-service account information, read on the context's queue.
    ORVCAccountingImportBankServiceAccountInfoRef infoOf(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account);
    // Midnight UTC of the day `days` after (negative: before) today.
    orv::Date daysFromToday(int days) const;

    ORVCAccountingImportContextExtensionRef importExtension;
    ORVCAccountingPaymentContextExtensionRef paymentExtension;
    std::shared_ptr<ORVCAccountingOFXImporter> ofx;
    // Today is 20 March 2024 at noon UTC.
    orv::Date today;
};

} // namespace ofximporttest
