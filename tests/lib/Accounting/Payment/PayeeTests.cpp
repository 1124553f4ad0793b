/*
 * Exercises payees, the information records they point to, their account descriptors and the list
 * entries that a payment service keeps for them. Each test builds its own PaymentStoreBook and
 * does its work inside book.perform, so no test sees another's objects. Entries are made through a
 * service, while payees and their information are made through book.payments() or the class
 * operations. Where something is deleted, the context processes its pending changes before
 * relationships and fetches are read back.
 */
#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using paymentstoretest::PaymentStoreBook;

namespace {

// Turns descriptors into sorted "number=name" texts, so a comparison does not depend on the order
// in which the relationship returns them. A null name reads "none", as in "111=none", while an
// empty but non-null name would read "111=".
QStringList payeeTestAccountIds(const QList<ORVCAccountingPayeeAccountDescriptorRef>& descriptors)
{
    QStringList ids;
    for (const auto& descriptor : descriptors)
        ids.append(descriptor->accountId() + u'=' + (descriptor->name().isNull() ? QStringLiteral("none") : descriptor->name()));
    ids.sort();
    return ids;
}

} // namespace

TEST(Payee, AccountNumbersKeepOneDescriptorPerIdAndTheFirstName)
{
    // One row of the table: an action, the number it acts on, and the complete list expected
    // afterwards, in the sorted form of payeeTestAccountIds.
    struct Step {
        const char* action; // "add", "addNamed", "remove"
        const char* number;
        QStringList expected;
    };
    // Rows build on each other, so their order matters. The second "add" of 111 must not make a
    // twin, "addNamed" must not name the unnamed 111 afterwards, and removing 333 or an already
    // removed 111 must change nothing.
    const QList<Step> steps = {
        {"add", "111", {QStringLiteral("111=none")}},
        {"add", "111", {QStringLiteral("111=none")}},
        {"addNamed", "111", {QStringLiteral("111=none")}},
        {"addNamed", "222", {QStringLiteral("111=none"), QStringLiteral("222=Home")}},
        {"remove", "333", {QStringLiteral("111=none"), QStringLiteral("222=Home")}},
        {"remove", "111", {QStringLiteral("222=Home")}},
        {"remove", "111", {QStringLiteral("222=Home")}},
    };
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto info = book.payments().insertNewPayeeInfoWithName(QStringLiteral("Power Co"));
        const auto payee = book.payments().insertNewPayeeWithInfo(info);
        // The entry points at the payee, so numbers added through either one must show up in the
        // same descriptor list. The steps use both ways in and read the result through the entry.
        const auto entry = service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), payee);
        ASSERT_TRUE(entry);
        for (const Step& step : steps) {
            const QString number = QString::fromLatin1(step.number);
            // The first operand has to be a std::string, because two plain character pointers
            // cannot be joined with +.
            SCOPED_TRACE(std::string(step.action) + " " + step.number);
            if (qstrcmp(step.action, "add") == 0)
                entry->addAccountNumber(number);
            else if (qstrcmp(step.action, "addNamed") == 0)
                payee->addPayeeAccountWithId(number, QStringLiteral("Home"));
            else
                entry->removeAccountNumber(number);
            // A removal has to be processed before the relationship and the fetch below are
            // compared.
            book.moc()->processPendingChanges();
            EXPECT_EQ(payeeTestAccountIds(entry->payeeAccountDescriptors()), step.expected);
            // Counts descriptors in the whole store, which also catches one that has left the
            // payee's list but was not deleted.
            EXPECT_EQ(ORVCAccountingPayeeAccountDescriptor::fetchPayeeAccountDescriptors(*book.moc()).size(), step.expected.size());
        }
        EXPECT_TRUE(book.moc()->save());
    });
}

TEST(Payee, AnEntryWithoutPayeeOrInformationHasNoName)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        // Three stages of completeness follow: an entry without a payee, one whose payee has no
        // information, and one with both. Only the last can supply a name.
        const auto bare = service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), nullptr);
        const auto withoutInfo =
            service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L2"), ORVCAccountingPayee::insertNewPayee(nullptr, book.moc()));
        const auto named = service->insertNewOFXPayeeWithPayeeListId(
            QStringLiteral("L3"),
            book.payments().insertNewPayeeWithInfo(book.payments().insertNewPayeeInfoWithName(QStringLiteral("Gas"))));
        ASSERT_TRUE(bare && withoutInfo && named);
        // Tests for a null string, which is stricter than testing for an empty one.
        EXPECT_TRUE(bare->name().isNull());
        EXPECT_FALSE(bare->payeeInfo());
        EXPECT_TRUE(bare->payeeAccountDescriptors().isEmpty());
        bare->addAccountNumber(QStringLiteral("1")); // no payee: nothing
        // The number must not be stored as a descriptor without an owner either, hence the
        // store-wide fetch.
        EXPECT_TRUE(ORVCAccountingPayeeAccountDescriptor::fetchPayeeAccountDescriptors(*book.moc()).isEmpty());
        EXPECT_TRUE(withoutInfo->name().isNull());
        EXPECT_EQ(named->name(), QStringLiteral("Gas"));
        // A service with a null id is refused, and so is an entry without a service even though
        // its list id is valid. Both inserts report this with a null result.
        EXPECT_FALSE(ORVCAccountingOFXPaymentService::insertNewOFXPaymentService(QStringLiteral("x"), QString(), book.moc()));
        EXPECT_FALSE(ORVCAccountingOFXPayee::insertNewOFXPayee(nullptr, QStringLiteral("L9"), nullptr, book.moc()));
    });
}

TEST(Payee, DeletingSharedInformationLeavesBothPayeesWithout)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto info = book.payments().insertNewPayeeInfoWithName(QStringLiteral("Water"));
        const auto first = book.payments().insertNewPayeeWithInfo(info);
        const auto second = book.payments().insertNewPayeeWithInfo(info);
        ASSERT_TRUE(first && second);
        // Both payees refer to this one record. Deleting it must clear the reference on each side
        // without taking the payees along.
        ORVCAccountingPayeeInfo::deletePayeeInfo(info);
        book.moc()->processPendingChanges();
        EXPECT_FALSE(first->payeeInfo());
        EXPECT_FALSE(second->payeeInfo());
        EXPECT_TRUE(book.payments().payeeInfos().isEmpty());
        EXPECT_EQ(book.payments().payees().size(), 2);
        // Payees without information must still be acceptable to the store when it saves.
        EXPECT_TRUE(book.moc()->save());
    });
}

TEST(Payee, DeletingAnEntryLeavesItsPayeeInformationAndNumbers)
{
    PaymentStoreBook book;
    book.perform([&] {
        // Two services are needed to show that removal by list id is limited to the service it is
        // called on: the entry belongs to the second, and the first is asked to remove it.
        const auto mine = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto other = book.service(QStringLiteral("Other"), QStringLiteral("s2"));
        const auto info = book.payments().insertNewPayeeInfoWithName(QStringLiteral("Phone"));
        const auto payee = book.payments().insertNewPayeeWithInfo(info);
        const auto entry = other->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), payee);
        ASSERT_TRUE(entry);
        entry->addAccountNumber(QStringLiteral("42"));
        EXPECT_EQ(book.payments().payeeForPayeeListId(QStringLiteral("L1")), entry);

        // Another service's list id changes nothing.
        mine->removeOFXPayeeForPayeeListId(QStringLiteral("L1"));
        book.moc()->processPendingChanges();
        EXPECT_EQ(book.payments().OFXPayees().size(), 1);

        other->removeOFXPayeeForPayeeListId(QStringLiteral("L1"));
        book.moc()->processPendingChanges();
        EXPECT_TRUE(book.payments().OFXPayees().isEmpty());
        // Compares object references, so the payee left over must be the very object made above
        // and not an equal copy.
        EXPECT_EQ(book.payments().payees(), QList<ORVCAccountingPayeeRef>{payee});
        EXPECT_EQ(payee->payeeInfo(), info);
        // The number was added through the entry but belongs to the payee, so it outlives the
        // entry. It was given no name, hence "42=none".
        EXPECT_EQ(payeeTestAccountIds(payee->accountDescriptors()), QStringList{QStringLiteral("42=none")});
        EXPECT_EQ(ORVCAccountingPayeeAccountDescriptor::fetchPayeeAccountDescriptorForAccountId(QStringLiteral("42"), *book.moc())->payee(),
                  payee);
        EXPECT_TRUE(book.moc()->save());
    });
}
