#pragma once
// Bill payment for the reminder tests: an account that pays bills through "First Bank Bill Pay"
// (a fake OFX server on 127.0.0.1), the payee the bank lists, and the bank's answer that schedules
// a payment.
#include "lib/Finance/Support/BillPaymentAnswers.h"
#include "support/FakeOfxServer.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace reminderpaytest {

using orvtest::billPaymentPayer;
using orvtest::billPaymentTransaction;
using orvtest::FakeOfxServer;
using orvtest::paymentSync;

// In the context, uncommitted: the account pays bills from "000123456789" (the answers' payer) with
// the status given (1 active), through an active service at the URL; the bank lists `payee` (list
// id "L1", one account number, a full address). Answers the service's id.
inline QString offerBillPayment(ORVCAccountingContext& context, const QString& accountID, const QUrl& url, const QString& payee,
                                qint64 status = 1)
{
    const auto extension = paymentContextExtension(context);
    EXPECT_TRUE(extension);
    if (!extension)
        return {};
    const auto service = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("First Bank Bill Pay"), QString(""));
    EXPECT_TRUE(service);
    if (!service)
        return {};
    service->setServiceActive(true);
    service->setUrl(url);
    service->setOrg(QStringLiteral("FIRSTBANK"));
    service->setFid(QStringLiteral("1234"));
    service->setMinimumCheckProcessingDays(0);
    service->setWithdrawalDaysOffset(-1);
    const auto payer = service->insertNewOFXPaymentAccountInfoWithAccountId(
        accountID, QStringLiteral("CHECKING"), QStringLiteral("000123456789"), QStringLiteral("021000021"), {}, {});
    EXPECT_TRUE(payer);
    if (payer)
        payer->setPaymentAccountStatus(status);
    const auto info = extension->insertNewPayeeInfoWithName(payee);
    info->setStreet1(QStringLiteral("1 Main Street"));
    info->setCity(QStringLiteral("Springfield"));
    info->setState(QStringLiteral("IL"));
    info->setPostalCode(QStringLiteral("62701"));
    const auto listed = extension->insertNewPayeeWithInfo(info);
    listed->addPayeeAccountWithId(QStringLiteral("123"), QString());
    EXPECT_TRUE(service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), listed));
    return service->paymentServiceId();
}

// The bank's answer to one added payment: scheduled with the id, processed on the day given
// ("20260616").
inline QByteArray scheduledPaymentAnswer(const QByteArray& token, const QByteArray& paymentId, const QByteArray& amount,
                                         const QByteArray& day)
{
    const QByteArray added = "<PMTRS><SRVRTID>" + paymentId + "<PAYEELSTID>L1<CURDEF>USD<PMTINFO>" + billPaymentPayer + "<TRNAMT>" + amount
        + "<PAYEELSTID>L1<PAYACCT>123<DTDUE>" + day + "120000</PMTINFO><PMTPRCSTS><PMTPRCCODE>WILLPROCESSON<DTPMTPRC>" + day
        + "120000</PMTPRCSTS></PMTRS>";
    return FakeOfxServer::billPaymentAnswer(paymentSync(token, billPaymentTransaction("PMTTRNRS", "{TRNUID}", added)));
}

} // namespace reminderpaytest
