/*
 * Supplies the fixtures for the OFX importer's tests: test files read and parsed, statements and
 * accounts built in code, and a book with the importer attached. The book creates its importer and
 * extension handles inside perform and lets them go there too. The importer takes its time from
 * the book's own date, so results do not depend on the day of the run.
 */
#include "lib/Accounting/Import/OFXImportTestSupport.h"

#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentExtension.h"
#include "support/TestPaths.h"

#include <QDir>
#include <QFile>
#include <QTimeZone>

namespace ofximporttest {

QByteArray ofxTestFile(const char* name)
{
    QFile file(QDir(orvtest::sharedTestDataDir()).filePath(QStringLiteral("ofx/") + QString::fromUtf8(name)));
    // A failed open marks the test as failed but does not stop it; readAll then returns no bytes
    // and the caller carries on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return file.readAll();
}

ORVCOFXServiceResponseRef parsedOFXTestFile(const char* name)
{
    orv::Error error;
    auto response = ORVCOFXServiceResponse::standardOFXParser().processOFX(ofxTestFile(name), &error);
    // Only an EXPECT, so a null response still reaches the caller, who must check it before use.
    EXPECT_TRUE(response) << name << ": " << error.debugDescription().toStdString();
    return response;
}

ORVCOFXBankStatementRef bankStatement(qint32 accountType, const char* number, const char* currency)
{
    auto info = std::make_shared<ORVCOFXBankAccountInfo>();
    info->setAccountType(accountType);
    info->setAccountNumber(QString::fromUtf8(number));
    info->setRoutingNumber(QStringLiteral("021000021"));
    auto statement = std::make_shared<ORVCOFXBankStatement>();
    statement->setBankAccountInfo(info);
    // The number is set on the statement as well as on its account info, so both give the same
    // answer.
    statement->setAccountNumber(QString::fromUtf8(number));
    statement->setCurrencyCode(QString::fromUtf8(currency));
    return statement;
}

std::shared_ptr<ORVCOFXBankAccount> bankAccount(qint32 accountType, const char* number, const char* name)
{
    return std::make_shared<ORVCOFXBankAccount>(QString::fromUtf8(name), ORVCOFXServiceStatusActive, QStringLiteral("USD"), accountType,
                                                QString::fromUtf8(number), QStringLiteral("021000021"), QString(), QString());
}

OFXBook::OFXBook()
    : Book({std::make_shared<ORVCAccountingSecuritiesExtension>(), std::make_shared<ORVCAccountingExchangeRateExtension>(),
            std::make_shared<ORVCAccountingImportExtension>(), std::make_shared<ORVCAccountingPaymentExtension>()}),
      today(orv::Date::fromQDateTime(QDateTime(QDate(2024, 3, 20), QTime(12, 0), QTimeZone::utc())))
{
    perform([&] {
        importExtension = importContextExtension(*context);
        paymentExtension = paymentContextExtension(*context);
        ofx = std::make_shared<ORVCAccountingOFXImporter>(context);
        // The lambda captures the book and reads today at each call. A test that changes today
        // moves the clock with it, and the importer must not be used after the book is gone.
        ofx->setClock([this] { return today; });
    });
    EXPECT_TRUE(importExtension);
    EXPECT_TRUE(paymentExtension);
}

OFXBook::~OFXBook()
{
    // Members would otherwise be released after this body, outside perform. The importer goes
    // first, ahead of the extensions.
    perform([&] {
        ofx.reset();
        importExtension.reset();
        paymentExtension.reset();
    });
}

std::shared_ptr<ORVCAccountingPrimaryAccount> OFXBook::primary(ORVCAccountClass accountClass, const char* name)
{
    std::shared_ptr<ORVCAccountingPrimaryAccount> made;
    // The cast gives null when the account made is not a primary account, which the check below
    // reports.
    perform([&] { made = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account(accountClass, name)); });
    EXPECT_TRUE(made);
    return made;
}

ORVCAccountingImportBankServiceAccountInfoRef OFXBook::infoOf(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
{
    ORVCAccountingImportBankServiceAccountInfoRef info;
    perform([&] { info = importExtension->importBankServiceInfoForPrimaryAccountID(account->uniqueId()); });
    return info;
}

orv::Date OFXBook::daysFromToday(int days) const
{
    // The time of day is dropped before midnight is set: 0 gives 20 March 00:00, twelve hours
    // before today, -5 gives 15 March and 12 gives 1 April.
    const QDate day = today.toQDateTime().toUTC().date().addDays(days);
    return orv::Date::fromQDateTime(QDateTime(day, QTime(0, 0), QTimeZone::utc()));
}

} // namespace ofximporttest
