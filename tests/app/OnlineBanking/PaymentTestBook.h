#pragma once
// The payments of the household book for the Payments tests: two payment services (the active
// "First Bank Bill Pay" and the inactive "Old Bank"), both paying from the checking account, and
// payments of each given status, dated in days before the pinned clock (15 June 2026, noon UTC),
// each to a payee of its own with a full address. Written into an open document's context or a
// saved package.
#include "app/Support/AppTestSampleDocument.h"

#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

#include <QDateTime>
#include <QTimeZone>
#include <QUrl>
#include <gtest/gtest.h>

namespace paymenttest {

inline const orv::Date now = orv::Date::fromQDateTime(QDateTime(QDate(2026, 6, 15), QTime(12, 0), QTimeZone::utc()));

inline orv::Date daysFromNow(double days)
{
    return now.addingTimeInterval(days * 86400.0);
}

struct Payment {
    QString id;
    qint64 status;
    double statusDaysFromNow;
    QString payee;
    const char* amount;
    bool activeService = true;
};

// Every status, a canceled payment of seven and one of eight days ago, very old ones and one of
// the inactive service.
inline const QList<Payment> everyStatus = {
    {QStringLiteral("P-failed"), 4, -30, QStringLiteral("Water Works"), "15.00"},
    {QStringLiteral("P-canceled-7"), 5, -7, QStringLiteral("Gym"), "40.00"},
    {QStringLiteral("P-processing"), 1, -400, QStringLiteral("electric co"), "120.50"},
    {QStringLiteral("P-canceled-8"), 5, -8, QStringLiteral("Gym"), "40.00"},
    {QStringLiteral("P-paid"), 2, -2, QStringLiteral("Cable"), "60.00"},
    {QStringLiteral("P-none"), 0, -1, QStringLiteral("Apex Insurance"), "99.99"},
    {QStringLiteral("P-nofunds"), 3, -500, QStringLiteral("Banking Fees"), "5.00"},
    {QStringLiteral("P-inactive"), 1, -1, QStringLiteral("Old Payee"), "1.00", false},
};

inline std::shared_ptr<ORVCAccountingPrimaryAccount> findChecking(ORVCAccountingContext& context)
{
    for (const auto& account : context.orderedActiveSourceAccounts())
        if (account->name() == apptest::SampleBook::checking)
            return account;
    return nullptr;
}

// Adds the two services and the payments to the context and commits (on the context's queue);
// with `anyServiceActive` false the first service is inactive too.
inline bool addPayments(ORVCAccountingContext& context, const QList<Payment>& payments, bool anyServiceActive, orv::Error* error)
{
    bool made = false;
    context.performBlockAndWait([&] {
        const auto extension = paymentContextExtension(context);
        const auto checking = findChecking(context);
        if (!extension || !checking)
            return;
        const auto active = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("First Bank Bill Pay"), QStringLiteral("src-1"));
        const auto inactive = extension->insertNewOFXPaymentServiceWithName(QStringLiteral("Old Bank"), QStringLiteral("src-2"));
        active->setServiceActive(anyServiceActive);
        inactive->setServiceActive(false);
        const auto activeAccount = active->insertNewOFXPaymentAccountInfoWithAccountId(
            checking->uniqueID(), QStringLiteral("CHECKING"), QStringLiteral("1234"), QStringLiteral("021000021"), {}, {});
        const auto inactiveAccount = inactive->insertNewOFXPaymentAccountInfoWithAccountId(
            checking->uniqueID(), QStringLiteral("CHECKING"), QStringLiteral("9876"), QStringLiteral("021000021"), {}, {});
        int listId = 0;
        for (const auto& wanted : payments) {
            const auto service = wanted.activeService ? active : inactive;
            const auto payment = service->insertNewOFXPaymentWithId(wanted.id, wanted.activeService ? activeAccount : inactiveAccount);
            if (!payment)
                return;
            payment->setStatus(wanted.status);
            payment->setStatusDate(daysFromNow(wanted.statusDaysFromNow));
            payment->setDueDate(daysFromNow(wanted.statusDaysFromNow + 3));
            payment->setTransactionAmount(orv::Decimal::fromString(QString::fromLatin1(wanted.amount)));
            payment->setCurrencyCode(QStringLiteral("USD"));
            payment->setMemo(QStringLiteral("memo ") + wanted.id);
            payment->setCheckNumber(QStringLiteral("10") + QString::number(listId));
            const auto info = extension->insertNewPayeeInfoWithName(wanted.payee);
            info->setStreet1(QStringLiteral("1 Main Street"));
            info->setCity(QStringLiteral("Springfield"));
            info->setState(QStringLiteral("IL"));
            info->setPostalCode(QStringLiteral("62701"));
            const auto payee = extension->insertNewPayeeWithInfo(info);
            const auto ofxPayee = service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("list-%1").arg(++listId), payee);
            if (!ofxPayee || !payment->setPayee(ofxPayee, error))
                return;
        }
        made = context.commitChanges(error);
    });
    return made;
}

// A saved package of the household book with the payments; false with a test failure.
inline bool writePaymentPackage(const QUrl& url, const QList<Payment>& payments, bool anyServiceActive = true)
{
    ORVDocument made;
    orv::Error error;
    if (!made.initWithType(ORVDocumentTypeName, &error) || !apptest::SampleBook::fill(made, &error)) {
        ADD_FAILURE() << error.localizedDescription().toStdString();
        return false;
    }
    const auto context = made.accountingEngine()->mainQueueContext();
    if (!payments.isEmpty() && !addPayments(*context, payments, anyServiceActive, &error)) {
        ADD_FAILURE() << error.localizedDescription().toStdString();
        return false;
    }
    const bool written = made.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error);
    EXPECT_TRUE(written) << error.debugDescription().toStdString();
    made.close();
    return written;
}

} // namespace paymenttest
