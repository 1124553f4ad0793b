// Every typed accessor of the payment entities: a value set through it survives a save and a
// reopen of the document, and so does clearing it; and the derived properties tell their observers
// when a stored value they are made of changes.

#include "lib/Accounting/Payment/PaymentStoreTestSupport.h"

#include "platform/KeyValueObserving.h"
#include "platform/store/ManagedObjectContext.h"

#include <gtest/gtest.h>

using paymentstoretest::PaymentStoreBook;
using paymentstoretest::ReopenedPaymentStore;

namespace {

// Stands for an absent value in the texts compared below. Test values must differ from it, or a
// set value could not be told from a cleared one.
const QString accessorNone = QStringLiteral("none");

// Only a null string counts as absent. An empty one stays empty, so a clear that came back as ""
// instead of null would fail its case.
QString accessorText(const QString& text)
{
    return text.isNull() ? accessorNone : text;
}

// Writes whole seconds in fixed notation. The default format of QString::number would shorten a
// value such as 1767225600 to an exponent form and lose digits. Fractions of a second are rounded
// away and so are not compared.
QString accessorText(const std::optional<orv::Date>& date)
{
    return date ? QString::number(date->timeIntervalSince1970(), 'f', 0) : accessorNone;
}

// Compares amounts by their decimal text, so 75.5 has to come back as "75.5", with neither binary
// rounding nor a padded zero.
QString accessorText(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : accessorNone;
}

// For numbers that can be absent, such as totalPayments, where a cleared value differs from zero.
QString accessorText(const std::optional<qint64>& number)
{
    return number ? QString::number(*number) : accessorNone;
}

// For plain numbers that have no absent state. Zero reads "0" here, so cases that use this
// overload must give "0" as their cleared text.
QString accessorText(qint64 number)
{
    return QString::number(number);
}

// One property of an entity T, with its setter and its reader. Reading gives text, so a single
// table can mix strings, dates, amounts and numbers.
template <typename T>
struct AccessorCase {
    const char* property;
    // Sets the case's value (present) or clears it (not present).
    std::function<void(T&, bool present)> set;
    std::function<QString(const T&)> read;
    // The text that read must return after the value was set and the document reopened.
    QString expected;
    // The text expected after clearing. The default suits strings and optionals; plain numbers
    // override it.
    QString cleared = accessorNone;
};

// Sets every case on one new object, saves and reopens the document and reads them back; then
// clears them all and does the same.
template <typename T>
void accessorRoundTrip(const QList<AccessorCase<T>>& cases, const std::function<std::shared_ptr<T>(PaymentStoreBook&)>& make,
                       const std::function<QList<std::shared_ptr<T>>(orv::ManagedObjectContext&)>& fetchAll)
{
    // The book and the object live across both passes, so the second pass clears the same stored
    // object that the first one filled.
    PaymentStoreBook book;
    std::shared_ptr<T> object;
    // Setting has to come first: clearing proves something only when a saved value is there to be
    // removed.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "set" : "cleared");
        book.perform([&] {
            // Creates the object in the first pass only. A new one in the second pass would start
            // out empty and break the count of one below.
            if (!object)
                object = make(book);
            // A failed ASSERT inside a lambda leaves only that lambda, not the whole test, so the
            // code after perform still runs.
            ASSERT_TRUE(object);
            for (const auto& c : cases)
                c.set(*object, present);
        });
        // Reads go through a separately opened store and its own context, so values held only in
        // memory by the first context cannot satisfy them.
        ReopenedPaymentStore reopened(book);
        reopened.perform([&] {
            // Fetches all objects instead of looking one up by id, because the id is itself among
            // the values that get cleared. Exactly one result also shows that the second pass
            // updated the object and did not add another.
            const auto all = fetchAll(*reopened.moc);
            ASSERT_EQ(all.size(), 1);
            // Reading starts only after all the setters have run, so two properties that shared
            // one stored value would show up as a mismatch. The property name is printed to tell
            // which case failed.
            for (const auto& c : cases)
                EXPECT_EQ(c.read(*all.first()), present ? c.expected : c.cleared) << c.property;
        });
    }
}

orv::Date accessorDay(double secondsSince1970)
{
    return orv::Date::fromSecondsSince1970(secondsSince1970);
}

// Gives the value or an empty optional, the form in which the date, amount and count setters take
// "no value".
template <typename T>
std::optional<T> accessorIf(bool present, const T& value)
{
    return present ? std::optional<T>(value) : std::nullopt;
}

// String literals reach this overload and not the template, since a non-template function wins
// when both match equally well. Clearing passes a null string, which accessorText later reads as
// "none".
QString accessorIf(bool present, const char* text)
{
    return present ? QString::fromUtf8(text) : QString();
}

} // namespace

TEST(PaymentAccessors, APaymentKeepsEveryValueThroughAReopen)
{
    using Payment = ORVCAccountingOFXPayment;
    // The three dates lie one day (86400 seconds) apart, starting at 1767225600, which is
    // 2026-01-01 00:00 UTC, so a mix-up between them is noticed. The check number "00012" must
    // keep its leading zeros and so has to stay text. Status is a plain number: NoFunds must read
    // back as 3 and NoStatus as 0, which ties the test to the stored values of these constants.
    const QList<AccessorCase<Payment>> cases = {
        {"paymentId", [](Payment& p, bool on) { p.setPaymentId(accessorIf(on, "P-1")); },
         [](const Payment& p) { return accessorText(p.paymentId()); }, QStringLiteral("P-1")},
        {"dueDate", [](Payment& p, bool on) { p.setDueDate(accessorIf(on, accessorDay(1767225600))); },
         [](const Payment& p) { return accessorText(p.dueDate()); }, QStringLiteral("1767225600")},
        {"transactionAmount", [](Payment& p, bool on) { p.setTransactionAmount(accessorIf(on, orv::Decimal::fromString(u"123.45"))); },
         [](const Payment& p) { return accessorText(p.transactionAmount()); }, QStringLiteral("123.45")},
        {"memo", [](Payment& p, bool on) { p.setMemo(accessorIf(on, "March bill")); },
         [](const Payment& p) { return accessorText(p.memo()); }, QStringLiteral("March bill")},
        {"billerReferenceInfo", [](Payment& p, bool on) { p.setBillerReferenceInfo(accessorIf(on, "INV-77")); },
         [](const Payment& p) { return accessorText(p.billerReferenceInfo()); }, QStringLiteral("INV-77")},
        {"checkNumber", [](Payment& p, bool on) { p.setCheckNumber(accessorIf(on, "00012")); },
         [](const Payment& p) { return accessorText(p.checkNumber()); }, QStringLiteral("00012")},
        {"lastStatusCheckDate", [](Payment& p, bool on) { p.setLastStatusCheckDate(accessorIf(on, accessorDay(1767312000))); },
         [](const Payment& p) { return accessorText(p.lastStatusCheckDate()); }, QStringLiteral("1767312000")},
        {"statusDate", [](Payment& p, bool on) { p.setStatusDate(accessorIf(on, accessorDay(1767398400))); },
         [](const Payment& p) { return accessorText(p.statusDate()); }, QStringLiteral("1767398400")},
        {"status", [](Payment& p, bool on) { p.setStatus(on ? Payment::NoFunds : Payment::NoStatus); },
         [](const Payment& p) { return accessorText(p.status()); }, QStringLiteral("3"), QStringLiteral("0")},
        {"currencyCode", [](Payment& p, bool on) { p.setCurrencyCode(accessorIf(on, "CAD")); },
         [](const Payment& p) { return accessorText(p.currencyCode()); }, QStringLiteral("CAD")},
        {"payeeAccountNumber", [](Payment& p, bool on) { p.setPayeeAccountNumber(accessorIf(on, "ACC-9")); },
         [](const Payment& p) { return accessorText(p.payeeAccountNumber()); }, QStringLiteral("ACC-9")},
        {"paymentScheduleId", [](Payment& p, bool on) { p.setPaymentScheduleId(accessorIf(on, "S-1")); },
         [](const Payment& p) { return accessorText(p.paymentScheduleId()); }, QStringLiteral("S-1")},
    };
    accessorRoundTrip<Payment>(
        cases,
        [](PaymentStoreBook& book) {
            // Made without an id or an account, so the paymentId read back can only come from its
            // own setter.
            return book.service(QStringLiteral("Bank"), QStringLiteral("s1"))->insertNewOFXPaymentWithId({}, nullptr);
        },
        &Payment::fetchPayments);
}

TEST(PaymentAccessors, AScheduleKeepsEveryValueThroughAReopen)
{
    using Schedule = ORVCAccountingOFXPaymentSchedule;
    // The amounts cover a whole number, a fraction and a small negative value, each with its exact
    // text. Frequency clears to 0 but totalPayments clears to "none": the first is a plain number,
    // the second an optional one.
    const QList<AccessorCase<Schedule>> cases = {
        {"paymentScheduleId", [](Schedule& s, bool on) { s.setPaymentScheduleId(accessorIf(on, "S-1")); },
         [](const Schedule& s) { return accessorText(s.paymentScheduleId()); }, QStringLiteral("S-1")},
        {"currencyCode", [](Schedule& s, bool on) { s.setCurrencyCode(accessorIf(on, "EUR")); },
         [](const Schedule& s) { return accessorText(s.currencyCode()); }, QStringLiteral("EUR")},
        {"paymentAmount", [](Schedule& s, bool on) { s.setPaymentAmount(accessorIf(on, orv::Decimal::fromString(u"50"))); },
         [](const Schedule& s) { return accessorText(s.paymentAmount()); }, QStringLiteral("50")},
        {"firstPaymentAmount", [](Schedule& s, bool on) { s.setFirstPaymentAmount(accessorIf(on, orv::Decimal::fromString(u"75.5"))); },
         [](const Schedule& s) { return accessorText(s.firstPaymentAmount()); }, QStringLiteral("75.5")},
        {"finalPaymentAmount", [](Schedule& s, bool on) { s.setFinalPaymentAmount(accessorIf(on, orv::Decimal::fromString(u"-0.01"))); },
         [](const Schedule& s) { return accessorText(s.finalPaymentAmount()); }, QStringLiteral("-0.01")},
        {"paymentFrequency", [](Schedule& s, bool on) { s.setPaymentFrequency(on ? 6 : 0); },
         [](const Schedule& s) { return accessorText(s.paymentFrequency()); }, QStringLiteral("6"), QStringLiteral("0")},
        {"paymentStartDate", [](Schedule& s, bool on) { s.setPaymentStartDate(accessorIf(on, accessorDay(1767225600))); },
         [](const Schedule& s) { return accessorText(s.paymentStartDate()); }, QStringLiteral("1767225600")},
        {"totalPayments", [](Schedule& s, bool on) { s.setTotalPayments(accessorIf(on, qint64(12))); },
         [](const Schedule& s) { return accessorText(s.totalPayments()); }, QStringLiteral("12")},
        {"memo", [](Schedule& s, bool on) { s.setMemo(accessorIf(on, "Rent")); }, [](const Schedule& s) { return accessorText(s.memo()); },
         QStringLiteral("Rent")},
        {"billerReferenceInfo", [](Schedule& s, bool on) { s.setBillerReferenceInfo(accessorIf(on, "LEASE-4")); },
         [](const Schedule& s) { return accessorText(s.billerReferenceInfo()); }, QStringLiteral("LEASE-4")},
        {"payeeAccountNumber", [](Schedule& s, bool on) { s.setPayeeAccountNumber(accessorIf(on, "UNIT-2B")); },
         [](const Schedule& s) { return accessorText(s.payeeAccountNumber()); }, QStringLiteral("UNIT-2B")},
    };
    accessorRoundTrip<Schedule>(
        cases,
        [](PaymentStoreBook& book) {
            // The schedule also starts without an id, leaving that to the paymentScheduleId case.
            return book.service(QStringLiteral("Bank"), QStringLiteral("s1"))->insertNewOFXPaymentScheduleWithId({}, nullptr);
        },
        &Schedule::fetchPaymentSchedules);
}

TEST(PaymentAccessors, PayeeInformationKeepsEveryFieldThroughAReopen)
{
    using Info = ORVCAccountingPayeeInfo;
    using Setter = void (Info::*)(const QString&);
    using Getter = QString (Info::*)() const;
    // Builds a case from a setter and getter pair given as member function pointers, since the
    // text fields differ only in their names and values.
    auto text = [](const char* property, Setter set, Getter get, const char* value) {
        // The lambdas copy the two member pointers and the character pointer. The copies stay
        // valid after this function returns because the values passed in are string literals,
        // which last as long as the program.
        return AccessorCase<Info>{property, [set, value](Info& i, bool on) { (i.*set)(accessorIf(on, value)); },
                                  [get](const Info& i) { return accessorText((i.*get)()); }, QString::fromUtf8(value)};
    };
    // The sample bank numbers "0042" and "021000021" begin with zeros, which would be lost if the
    // fields were ever stored as numbers.
    QList<AccessorCase<Info>> cases = {
        text("name", &Info::setName, &Info::name, "City Power"),
        text("street1", &Info::setStreet1, &Info::street1, "1 Main St"),
        text("street2", &Info::setStreet2, &Info::street2, "Suite 4"),
        text("street3", &Info::setStreet3, &Info::street3, "Back door"),
        text("city", &Info::setCity, &Info::city, "Springfield"),
        text("state", &Info::setState, &Info::state, "OR"),
        text("postalCode", &Info::setPostalCode, &Info::postalCode, "97403"),
        text("countryCode", &Info::setCountryCode, &Info::countryCode, "USA"),
        text("phone", &Info::setPhone, &Info::phone, "555-0100"),
        text("bankAccountId", &Info::setBankAccountId, &Info::bankAccountId, "0042"),
        text("bankRoutingId", &Info::setBankRoutingId, &Info::bankRoutingId, "021000021"),
        text("bankAccountKey", &Info::setBankAccountKey, &Info::bankAccountKey, "K7"),
        text("bankBranchId", &Info::setBankBranchId, &Info::bankBranchId, "B12"),
    };
    // The account type is a number, so the text helper cannot build its case. Being plain, it
    // clears to "0".
    cases.append({"bankAccountType", [](Info& i, bool on) { i.setBankAccountType(on ? 3 : 0); },
                  [](const Info& i) { return accessorText(i.bankAccountType()); }, QStringLiteral("3"), QStringLiteral("0")});
    // The record is created as "First" and the name case then overwrites it, so reading "City
    // Power" proves the setter and not the insert.
    accessorRoundTrip<Info>(
        cases, [](PaymentStoreBook& book) { return book.payments().insertNewPayeeInfoWithName(QStringLiteral("First")); },
        &Info::fetchPayeeInfos);
}

TEST(PaymentAccessors, PayeeListEntriesAndAccountNumbersKeepTheirValuesThroughAReopen)
{
    using Entry = ORVCAccountingOFXPayee;
    // Scope and processing days are plain numbers that clear to "0", while the two ids clear to
    // "none". UserScope must read back as 2.
    const QList<AccessorCase<Entry>> entryCases = {
        {"payeeListId", [](Entry& e, bool on) { e.setPayeeListId(accessorIf(on, "L-1")); },
         [](const Entry& e) { return accessorText(e.payeeListId()); }, QStringLiteral("L-1")},
        {"payeeId", [](Entry& e, bool on) { e.setPayeeId(accessorIf(on, "STD-5")); },
         [](const Entry& e) { return accessorText(e.payeeId()); }, QStringLiteral("STD-5")},
        {"payeeIdScope", [](Entry& e, bool on) { e.setPayeeIdScope(on ? Entry::UserScope : Entry::NoScope); },
         [](const Entry& e) { return accessorText(e.payeeIdScope()); }, QStringLiteral("2"), QStringLiteral("0")},
        {"minimumProcessingDays", [](Entry& e, bool on) { e.setMinimumProcessingDays(on ? 4 : 0); },
         [](const Entry& e) { return accessorText(e.minimumProcessingDays()); }, QStringLiteral("4"), QStringLiteral("0")},
    };
    // This round trip and the one for descriptors further down each build their own book, so
    // neither counts the other's objects.
    accessorRoundTrip<Entry>(
        entryCases,
        [](PaymentStoreBook& book) {
            return book.service(QStringLiteral("Bank"), QStringLiteral("s1"))->insertNewOFXPayeeWithPayeeListId({}, nullptr);
        },
        &Entry::fetchPayees);

    using Descriptor = ORVCAccountingPayeeAccountDescriptor;
    // Clearing the account id must leave the descriptor in the store, since the round trip expects
    // to find one object in the second pass as well.
    const QList<AccessorCase<Descriptor>> descriptorCases = {
        {"accountId", [](Descriptor& d, bool on) { d.setAccountId(accessorIf(on, "9988")); },
         [](const Descriptor& d) { return accessorText(d.accountId()); }, QStringLiteral("9988")},
        {"name", [](Descriptor& d, bool on) { d.setName(accessorIf(on, "Cabin")); },
         [](const Descriptor& d) { return accessorText(d.name()); }, QStringLiteral("Cabin")},
    };
    accessorRoundTrip<Descriptor>(
        descriptorCases,
        [](PaymentStoreBook& book) {
            const auto payee = book.payments().insertNewPayeeWithInfo(book.payments().insertNewPayeeInfoWithName(QStringLiteral("P")));
            // Starts with the number "first" and no name; both are replaced by the cases before
            // the first read.
            return Descriptor::insertNewPayeeAccountDescriptor(payee, QStringLiteral("first"), QString(), book.moc());
        },
        &Descriptor::fetchPayeeAccountDescriptors);
}

TEST(PaymentAccessors, AnAccountNumberKeepsItsPayeeThroughAReopen)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto payee = book.payments().insertNewPayeeWithInfo(book.payments().insertNewPayeeInfoWithName(QStringLiteral("Gas Co")));
        // Inserted without a payee on purpose, so that the link is made by setPayee alone and not
        // by the insert.
        const auto descriptor =
            ORVCAccountingPayeeAccountDescriptor::insertNewPayeeAccountDescriptor(nullptr, QStringLiteral("77"), QString(), book.moc());
        ASSERT_TRUE(descriptor);
        EXPECT_FALSE(descriptor->payee());
        EXPECT_TRUE(descriptor->setPayee(payee));
        // The payee's own list must show the descriptor right after setPayee, with no processing
        // of pending changes or save in between.
        EXPECT_EQ(payee->accountDescriptors(), QList<ORVCAccountingPayeeAccountDescriptorRef>{descriptor});
    });
    ReopenedPaymentStore reopened(book);
    reopened.perform([&] {
        // Looks the descriptor up by its number in the reopened context, since the objects used
        // above belong to the first one.
        const auto descriptor =
            ORVCAccountingPayeeAccountDescriptor::fetchPayeeAccountDescriptorForAccountId(QStringLiteral("77"), *reopened.moc);
        // Each link is asserted before it is followed, so a lost relationship ends the lambda with
        // a failure instead of a null dereference.
        ASSERT_TRUE(descriptor);
        ASSERT_TRUE(descriptor->payee());
        ASSERT_TRUE(descriptor->payee()->payeeInfo());
        EXPECT_EQ(descriptor->payee()->payeeInfo()->name(), QStringLiteral("Gas Co"));
    });
}

namespace {

// Keeps the key path of each notification in the order of arrival, repeats included, so a test can
// check how many arrived as well as which.
class PaymentAccessorRecorder : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        keyPaths.append(keyPath);
    }
    QStringList keyPaths;
};

} // namespace

TEST(PaymentAccessors, TheEndDateTellsItsObserversWhenItsPartsChange)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto schedule =
            book.service(QStringLiteral("Bank"), QStringLiteral("s1"))->insertNewOFXPaymentScheduleWithId(QStringLiteral("S1"), nullptr);
        ASSERT_TRUE(schedule);
        // The first start date and total are set before the observer is added, so they do not
        // count as notifications.
        schedule->setPaymentStartDate(book.day("2026-01-15"));
        schedule->setTotalPayments(12);
        PaymentAccessorRecorder recorder;
        schedule->addObserver(&recorder, QStringLiteral("paymentEndDate"));
        struct Step {
            const char* change;
            std::function<void()> apply;
            // Says whether the change must be heard by an observer of paymentEndDate.
            bool isPart; // of the end date
            const char* end; // nullptr: none
        };
        // Each row starts from the state left by the one before. A full interval is counted for
        // each payment: at frequency 8, 12 payments from 2026-02-15 end on 2038-02-15, and a
        // single one ends on 2027-02-15, not on the start date. Without a total there is no end
        // date, and the memo has no part in it.
        const QList<Step> steps = {
            {"start date", [&] { schedule->setPaymentStartDate(book.day("2026-02-15")); }, true, "2027-02-15"},
            {"frequency", [&] { schedule->setPaymentFrequency(8); }, true, "2038-02-15"},
            {"total", [&] { schedule->setTotalPayments(1); }, true, "2027-02-15"},
            {"total cleared", [&] { schedule->setTotalPayments(std::nullopt); }, true, nullptr},
            {"memo", [&] { schedule->setMemo(QStringLiteral("x")); }, false, nullptr},
        };
        // Running total over all steps, because the recorder is not emptied between them. It goes
        // 1, 2, 3, 4 and stays at 4 for the memo.
        qsizetype heard = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.change);
            step.apply();
            heard += step.isPart ? 1 : 0;
            // Checked straight after the change, so the notification must arrive during the setter
            // and exactly once. Clearing the total counts too, since the end date then disappears.
            EXPECT_EQ(recorder.keyPaths.size(), heard);
            const auto end = schedule->paymentEndDate();
            if (step.end) {
                ASSERT_TRUE(end);
                EXPECT_EQ(*end, book.day(step.end));
            } else {
                EXPECT_FALSE(end);
            }
        }
        // Builds a list of heard copies of the key, so four equal entries are expected and nothing
        // else.
        EXPECT_EQ(recorder.keyPaths, QStringList(heard, QStringLiteral("paymentEndDate")));
        // The observer was registered by address, so it is taken off before the recorder goes out
        // of scope.
        schedule->removeObserver(&recorder, QStringLiteral("paymentEndDate"));
    });
}

TEST(PaymentAccessors, DerivedPropertiesTellTheirObserversWhenTheirStoredValueChanges)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        // The account starts with real numbers that differ from those set later, so each change
        // below is a true change of value.
        const auto account = service->insertNewOFXPaymentAccountInfoWithAccountId(
            QStringLiteral("A1"), QStringLiteral("CHECKING"), QStringLiteral("123456"), QStringLiteral("021000021"), QString(), QString());
        const auto entry = service->insertNewOFXPayeeWithPayeeListId(QStringLiteral("L1"), nullptr);
        const auto payee = book.payments().insertNewPayeeWithInfo(book.payments().insertNewPayeeInfoWithName(QStringLiteral("Water")));
        ASSERT_TRUE(account && entry && payee);
        // Holds a bare pointer to the observed object. The shared references above keep the
        // objects alive while the table is in use.
        struct Case {
            orv::KeyValueCoding* object;
            const char* key;
            std::function<void()> change;
        };
        // The order of the three entry rows matters. The entry starts without a payee, gets one,
        // loses it and gets it again, so each call really changes the relationship, and a
        // different derived key is watched each time.
        const QList<Case> cases = {
            {service.get(), "url", [&] { service->setUrl(QUrl(QStringLiteral("https://ofx.example.test/pay"))); }},
            {account.get(), "bankAccountNumber", [&] { account->setBankAccountNumber(QStringLiteral("654321")); }},
            {account.get(), "bankRoutingNumber", [&] { account->setBankRoutingNumber(QStringLiteral("011000015")); }},
            {entry.get(), "name", [&] { EXPECT_TRUE(entry->setPayee(payee)); }},
            {entry.get(), "payeeInfo", [&] { EXPECT_TRUE(entry->setPayee(nullptr)); }},
            {entry.get(), "payeeAccountDescriptors", [&] { EXPECT_TRUE(entry->setPayee(payee)); }},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.key);
            // A new recorder for each case, so the expected list is always just the one key.
            PaymentAccessorRecorder recorder;
            const QString key = QString::fromLatin1(c.key);
            c.object->addObserver(&recorder, key);
            c.change();
            EXPECT_EQ(recorder.keyPaths, QStringList{key});
            c.object->removeObserver(&recorder, key);
        }
        // The last row put the payee back, so the entry must now take its name from the payee's
        // information.
        EXPECT_EQ(entry->name(), QStringLiteral("Water"));
        EXPECT_EQ(account->bankAccountNumber(), QStringLiteral("654321"));
    });
}

TEST(PaymentAccessors, AnAmountThatIsNotANumberLeavesTheStoredAmount)
{
    PaymentStoreBook book;
    book.perform([&] {
        const auto service = book.service(QStringLiteral("Bank"), QStringLiteral("s1"));
        const auto payment = service->insertNewOFXPaymentWithId(QStringLiteral("P1"), nullptr);
        const auto schedule = service->insertNewOFXPaymentScheduleWithId(QStringLiteral("S1"), nullptr);
        ASSERT_TRUE(payment && schedule);
        const orv::Decimal unreadable = orv::Decimal::fromString(u"twelve");
        // Makes sure the text really gave a value that is not a number; otherwise the rest would
        // only test an ordinary amount.
        ASSERT_TRUE(unreadable.isNaN());
        // A good amount goes in first so there is something to keep. The unreadable one after it
        // must be ignored: 12.5 stays 12.5. This differs from passing no value, which clears the
        // amount.
        payment->setTransactionAmount(orv::Decimal::fromString(u"12.5"));
        payment->setTransactionAmount(unreadable);
        schedule->setPaymentAmount(orv::Decimal::fromString(u"40"));
        schedule->setPaymentAmount(unreadable);
        EXPECT_EQ(accessorText(payment->transactionAmount()), QStringLiteral("12.5"));
        EXPECT_EQ(accessorText(schedule->paymentAmount()), QStringLiteral("40"));
    });
}
