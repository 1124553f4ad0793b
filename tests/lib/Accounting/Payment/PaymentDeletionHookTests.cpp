/*
 * Checks what happens to payment data when a bank connection or a whole payment service is
 * removed. The fixture builds one service with two paying accounts, so that each test can tell
 * what had to go from what had to stay. The import extension deletes the connection, and the
 * payment extension follows through a will-delete and a did-delete call, keeping the connections
 * it has noted in accountsToDelete() between the two. Tests call build() first inside perform,
 * then compare the ids and counts left in the context.
 */
#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using paymentstoretest::PaymentStoreBook;

namespace {

// The members stay empty until build() has run, and paymentIds() and sources() read what it made.
// The work is not in a constructor because the ASSERT macros need a function that returns void.
struct PaymentHookFixture {
    PaymentStoreBook book;
    std::shared_ptr<ORVCAccountingPrimaryAccount> paying;
    std::shared_ptr<ORVCAccountingPrimaryAccount> other;
    ORVCAccountingOFXPaymentServiceRef service;

    // Two accounts of one service, each with two payments and a schedule; the paying account's
    // register holds an "ofxpayment" and an "ofx" source.
    void build()
    {
        paying = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassChecking, "Paying"));
        other = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.account(ORVCAccountClassChecking, "Other"));
        ASSERT_TRUE(paying && other);
        service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        // The tag starts each id, so an id shows which account pays: p1, p2 and pS for the paying
        // account, o1, o2 and oS for the other.
        for (const auto& [account, tag] : {std::pair{paying, QStringLiteral("p")}, std::pair{other, QStringLiteral("o")}}) {
            const auto payer = service->insertNewOFXPaymentAccountInfoWithAccountId(
                account->uniqueId(), QStringLiteral("CHECKING"), QStringLiteral("1"), QStringLiteral("2"), QString(), QString());
            ASSERT_TRUE(payer);
            ASSERT_TRUE(service->insertNewOFXPaymentWithId(tag + u'1', payer));
            ASSERT_TRUE(service->insertNewOFXPaymentWithId(tag + u'2', payer));
            ASSERT_TRUE(service->insertNewOFXPaymentScheduleWithId(tag + QStringLiteral("S"), payer));
        }
        orv::Error error;
        auto lineItem = insertNewTransactionOfType(*paying, nullptr, book.day("2026-03-01"), orv::Decimal(-10), &error);
        ASSERT_TRUE(lineItem) << error.debugDescription().toStdString();
        // The source carries the id of payment p1. The second source, of another type, sits on the
        // same line item, so a count of 1 for "ofxpayment" shows that the types are told apart.
        ASSERT_TRUE(lineItem->insertNewSourceForType(QStringLiteral("ofxpayment"), QStringLiteral("p1"), book.day("2026-03-01"),
                                                     orv::Decimal(-10), QString(), 1, true));
        ASSERT_TRUE(lineItem->insertNewSourceForType(QStringLiteral("ofx"), QStringLiteral("F1"), book.day("2026-03-01"), orv::Decimal(-10),
                                                     QString(), 1, true));
    }

    // Payments and schedules go into one list, sorted because the order of the fetched objects
    // does not matter here. Right after build() it reads o1, o2, oS, p1, p2, pS.
    QStringList paymentIds() const
    {
        QStringList ids;
        for (const auto& payment : book.payments().OFXPayments())
            ids.append(payment->paymentId());
        for (const auto& schedule : book.payments().OFXPaymentSchedules())
            ids.append(schedule->paymentScheduleId());
        ids.sort();
        return ids;
    }

    qsizetype sources(const QString& type) const
    {
        const auto found = lineItemSourcesForType(*paying, type, std::nullopt);
        // A failed search gives -1, which cannot pass for the 0 or 1 that the tests expect.
        return found ? found->size() : -1;
    }
};

} // namespace

TEST(PaymentDeletionHooks, DeletingABankConnectionRemovesExactlyThePaymentsPaidFromItsAccount)
{
    PaymentHookFixture f;
    f.book.perform([&] {
        f.build();
        const auto imports = importContextExtension(*f.book.context);
        ASSERT_TRUE(imports);
        // The connection knows the account by its unique id alone. The payment account made in
        // build() holds the same id, and that is how the two sides meet.
        const auto info = imports->insertNewImportBankServiceInfoWithPrimaryAccountID(f.paying->uniqueId(), 1, std::nullopt, std::nullopt,
                                                                                      QStringLiteral("I1"));
        ASSERT_TRUE(info);
        // This is the one delete the test asks for. The payments, the schedule, the payment
        // account and the register source must follow from it.
        ASSERT_TRUE(imports->deleteImportBankServiceAccountInfo(info));
        f.book.moc()->processPendingChanges();

        // The other account belongs to the same service, so its three ids show that the removal
        // goes by account and not by service.
        EXPECT_EQ(f.paymentIds(), (QStringList{QStringLiteral("o1"), QStringLiteral("o2"), QStringLiteral("oS")}));
        EXPECT_FALSE(f.book.payments().paymentAccountInfoForPrimaryAccountId(f.paying->uniqueId()));
        EXPECT_TRUE(f.book.payments().paymentAccountInfoForPrimaryAccountId(f.other->uniqueId()));
        EXPECT_EQ(f.sources(QStringLiteral("ofxpayment")), 0);
        EXPECT_EQ(f.book.payments().OFXPaymentServices(), QList<ORVCAccountingOFXPaymentServiceRef>{f.service});
        // The noted connection has to be taken off the list again once the delete is done.
        EXPECT_TRUE(f.book.payments().accountsToDelete().isEmpty());
        EXPECT_TRUE(f.book.moc()->save());
    });
}

TEST(PaymentDeletionHooks, WithoutAPaymentAccountOrAnAccountIdNothingChanges)
{
    PaymentHookFixture f;
    f.book.perform([&] {
        f.build();
        const auto bystander =
            std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(f.book.account(ORVCAccountClassSavings, "Bystander"));
        ASSERT_TRUE(bystander);
        const auto before = f.paymentIds();
        auto& payments = f.book.payments();
        struct Case {
            const char* name;
            QString accountId;
        };
        // The first account is real but has no payment account. The second connection has no
        // account id to search with.
        const QList<Case> cases = {
            {"account without a payment account", bystander->uniqueId()},
            {"information without an account id", QString()},
        };
        const auto imports = importContextExtension(*f.book.context);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto info = imports->insertNewImportBankServiceInfoWithPrimaryAccountID(
                c.accountId, 1, std::nullopt, std::nullopt, QStringLiteral("I-%1").arg(QLatin1String(c.name)));
            ASSERT_TRUE(info);
            // The first half of the pair is called by hand so that the note can be seen before the
            // delete below clears it.
            payments.willDeleteImportBankServiceAccountInfoWithId(info->uniqueID());
            // The note is kept under the id of the connection, not of the account, and is made
            // only when the connection has an account id: yes for the first case, no for the
            // second.
            EXPECT_EQ(payments.accountsToDelete().contains(info->uniqueID()), !c.accountId.isNull());
            ASSERT_TRUE(imports->deleteImportBankServiceAccountInfo(info));
            f.book.moc()->processPendingChanges();
            EXPECT_EQ(f.paymentIds(), before);
            // These are the two payment accounts from build(), both untouched.
            EXPECT_EQ(payments.OFXPaymentAccountInfos().size(), 2);
            EXPECT_EQ(f.sources(QStringLiteral("ofxpayment")), 1);
            EXPECT_TRUE(payments.accountsToDelete().isEmpty());
        }
        // A did-delete without its will-delete changes nothing either.
        payments.didDeleteImportBankServiceAccountInfoWithId(QStringLiteral("never noted"));
        EXPECT_EQ(f.paymentIds(), before);
    });
}

TEST(PaymentDeletionHooks, RemovingAServiceTakesItsChildrenAndAnUnknownIdNothing)
{
    PaymentHookFixture f;
    f.book.perform([&] {
        f.build();
        const auto kept = f.book.service(QStringLiteral("Kept"), QStringLiteral("s2"));
        // A payment may be made without a payer. This one belongs to the service that stays.
        ASSERT_TRUE(kept->insertNewOFXPaymentWithId(QStringLiteral("k1"), nullptr));
        auto& payments = f.book.payments();
        ASSERT_TRUE(f.service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), nullptr));
        EXPECT_TRUE(f.book.moc()->save());

        payments.removeOFXPaymentServiceWithId(QStringLiteral("unknown"));
        EXPECT_EQ(payments.OFXPaymentServices().size(), 2);
        // Four payments come from build() and the fifth is k1. Schedules are not counted here.
        EXPECT_EQ(payments.OFXPayments().size(), 5);

        payments.removeOFXPaymentServiceWithId(f.service->paymentServiceId());
        EXPECT_EQ(payments.OFXPaymentServices(), QList<ORVCAccountingOFXPaymentServiceRef>{kept});
        // The list also covers schedules, so k1 standing alone shows that both accounts' payments
        // and schedules went with the service.
        EXPECT_EQ(f.paymentIds(), QStringList{QStringLiteral("k1")});
        EXPECT_TRUE(payments.OFXPaymentAccountInfos().isEmpty());
        EXPECT_TRUE(payments.OFXPayees().isEmpty());
        EXPECT_TRUE(f.book.moc()->save());
    });
}
