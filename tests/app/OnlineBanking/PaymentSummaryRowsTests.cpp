// The Payments page's rows: which payments are listed (by status age and the service's state),
// what a row shows, and how the column commands order the rows. The fixture is the household
// book with two payment services, the clock at 15 June 2026, noon (UTC calendar).
#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"
#include "Shell/Public/ORVDocument.h"

#include "app/OnlineBanking/PaymentTestBook.h"
#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Checks the list behind the Payments page without a window. PaymentRowsBook fills a document and
// hands out an ORVPaymentSummaryRows object that reads it under a pinned clock. What the object
// lists is what its last refresh() read, so a test changes the book, refreshes and then compares.
// Sort keys, on the other hand, stay in the object and take effect as soon as they are toggled.
// The rules for sorting and for address lines are static or free functions and are tested on
// values made by hand, with no book.
const orv::Date paymentRowsNow = paymenttest::now;

// Negative values lie in the past. Fractions count: the tests of the eight-day limit use -7.9 and
// -8.1.
orv::Date paymentRowsDaysFromNow(double days)
{
    return paymenttest::daysFromNow(days);
}

using PaymentRowsFixturePayment = paymenttest::Payment;

// Call open() first, then addPayments(), then rows(). The rows object holds the address of this
// book's document, so the book has to outlive it; the tests declare the book first for that.
class PaymentRowsBook {
public:
    // An ASSERT in here leaves just this method. Callers wrap the call in ASSERT_NO_FATAL_FAILURE,
    // so that a failed setup ends the test too.
    void open()
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
        context = document.accountingEngine()->mainQueueContext();
        ASSERT_TRUE(context);
        // A fixed calendar keeps the counting of whole days independent of the time zone of the
        // machine.
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
    }

    // Adds the payments, each paid from the checking account through the active service, or
    // through the inactive one, and commits.
    void addPayments(const QList<PaymentRowsFixturePayment>& payments, bool anyServiceActive = true)
    {
        orv::Error error;
        // Dereferences the context, which is null until open() has succeeded.
        const bool made = paymenttest::addPayments(*context, payments, anyServiceActive, &error);
        ASSERT_TRUE(made) << error.localizedDescription().toStdString();
    }

    // The clock always answers with the same instant, so a payment's age does not depend on the
    // day or the duration of the run.
    ORVPaymentSummaryRows rows()
    {
        return ORVPaymentSummaryRows(ORVDocumentAccess(&document), [] { return paymentRowsNow; });
    }

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
};

// Keeps the order of the rows, so one comparison covers both which payments are listed and how
// they are sorted.
QStringList paymentRowsIds(const ORVPaymentSummaryRows& rows)
{
    QStringList ids;
    for (const auto& row : rows.rows())
        ids << row.paymentId;
    return ids;
}

const QList<PaymentRowsFixturePayment> paymentRowsEveryStatus = paymenttest::everyStatus;

} // namespace

TEST(PaymentSummaryRowsTests, ListsTheActiveServicesPaymentsByStatusWithCancellationsOfTheLastWeek)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    ASSERT_NO_FATAL_FAILURE(book.addPayments(paymentRowsEveryStatus));

    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    EXPECT_TRUE(rows.supportsPayments());
    // No sort key has been chosen yet, so this is the order the object starts with, by ascending
    // status.
    EXPECT_EQ(paymentRowsIds(rows),
              (QStringList{QStringLiteral("P-none"), QStringLiteral("P-processing"), QStringLiteral("P-paid"), QStringLiteral("P-nofunds"),
                           QStringLiteral("P-failed"), QStringLiteral("P-canceled-7")}))
        << "canceled 8 days ago and the inactive service's payment are hidden; old payments of other statuses stay";

    const auto* processing = rows.rowForPaymentId(QStringLiteral("P-processing"));
    ASSERT_TRUE(processing);
    EXPECT_EQ(processing->payeeName, QStringLiteral("electric co"));
    EXPECT_EQ(processing->payeeAddress1, QStringLiteral("1 Main Street"));
    EXPECT_EQ(processing->payeeAddress2, QStringLiteral("Springfield, IL 62701"));
    EXPECT_EQ(processing->accountName, apptest::SampleBook::checking);
    EXPECT_EQ(processing->statusText, QStringLiteral("Processing"));
    // Looks for the digits alone, so the form of the currency sign does not matter.
    EXPECT_TRUE(processing->amountText.contains(QStringLiteral("120.50"))) << processing->amountText.toStdString();
    EXPECT_FALSE(processing->dueDateText.isEmpty());
    EXPECT_EQ(processing->memo, QStringLiteral("memo P-processing"));
    EXPECT_EQ(processing->serviceName, QStringLiteral("First Bank Bill Pay"));
    EXPECT_TRUE(processing->canCancel());
    EXPECT_FALSE(rows.rowForPaymentId(QStringLiteral("P-paid"))->canCancel());
    EXPECT_EQ(rows.rowForPaymentId(QStringLiteral("P-canceled-7"))->statusText, QStringLiteral("Canceled"));
}

TEST(PaymentSummaryRowsTests, WithNoActiveServiceNoPaymentIsListedOrSupported)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    ASSERT_NO_FATAL_FAILURE(book.addPayments(paymentRowsEveryStatus, false));

    auto rows = book.rows();
    // An empty list is still a successful refresh. False is for a document that can no longer be
    // read, as the test of the closed document shows.
    ASSERT_TRUE(rows.refresh());
    EXPECT_FALSE(rows.supportsPayments());
    EXPECT_TRUE(rows.rows().isEmpty());
}

TEST(PaymentSummaryRowsTests, ARefreshSeesTheDocumentsChangesAndAClosedDocumentGivesNoRows)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    // One object is used through all three states of the document, so the test also shows that
    // nothing of an earlier refresh stays behind.
    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    EXPECT_FALSE(rows.supportsPayments());
    EXPECT_TRUE(rows.rows().isEmpty());

    // In order: the identifier, the status, the status date as days from now, the payee and the
    // amount. Adding the payment also brings the active service that the book had lacked.
    ASSERT_NO_FATAL_FAILURE(book.addPayments({{QStringLiteral("P-1"), 1, 0, QStringLiteral("Cable"), "10.00"}}));
    ASSERT_TRUE(rows.refresh());
    EXPECT_EQ(paymentRowsIds(rows), QStringList{QStringLiteral("P-1")});

    // With the document closed the refresh fails and also empties the list. P-1, listed a moment
    // ago, must not linger as a row without a document.
    book.document.close();
    EXPECT_FALSE(rows.refresh());
    EXPECT_TRUE(rows.rows().isEmpty());
    EXPECT_FALSE(rows.supportsPayments());
}

TEST(PaymentSummaryRowsTests, TheColumnCommandsReverseMoveOrAddSortKeys)
{
    using Key = ORVPaymentSortKey;
    using List = QList<ORVPaymentSortDescriptor>;
    // One toggle as a pure step from one list of sort keys to the next, the leading key first;
    // true means ascending.
    struct Case {
        const char* what;
        List before;
        Key toggled;
        List after;
    };
    // Four rules are covered. Toggling the leading key flips the direction of every key. A key
    // listed further back moves to the front and keeps its direction. A new key goes to the front
    // with the direction of the leading one. An empty list takes the key as it was given.
    const QList<Case> cases = {
        {"the primary key reverses the whole order",
         {{Key::Status, true}, {Key::Payee, true}},
         Key::Status,
         {{Key::Status, false}, {Key::Payee, false}}},
        {"a new key takes the current direction", {{Key::Status, false}}, Key::Payee, {{Key::Payee, false}, {Key::Status, false}}},
        {"a new key ascending", {{Key::Status, true}}, Key::Amount, {{Key::Amount, true}, {Key::Status, true}}},
        {"a listed key moves to the front with its own direction",
         {{Key::Payee, true}, {Key::DueDate, false}, {Key::Status, true}},
         Key::DueDate,
         {{Key::DueDate, false}, {Key::Payee, true}, {Key::Status, true}}},
        {"an empty list takes the new key", {}, Key::Account, {{Key::Account, true}}},
    };
    // The toggled key is passed as ascending each time, but that counts for the empty list alone:
    // with status descending in front, a new payee key comes out descending.
    for (const auto& c : cases)
        EXPECT_EQ(ORVPaymentSummaryRows::toggledSortDescriptors(c.before, {c.toggled, true}), c.after) << c.what;
}

TEST(PaymentSummaryRowsTests, StatusThenPayeeThenStatusAgainOrdersTheRows)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    // The names differ in case on purpose: "Apex" and "apex" must count as equal, so that the
    // second sort key decides between them.
    ASSERT_NO_FATAL_FAILURE(book.addPayments({
        {QStringLiteral("P-b-paid"), 2, 0, QStringLiteral("banking fees"), "1.00"},
        {QStringLiteral("P-a-proc"), 1, 0, QStringLiteral("Apex"), "2.00"},
        {QStringLiteral("P-c-proc"), 1, 0, QStringLiteral("Cable"), "3.00"},
        {QStringLiteral("P-a-paid"), 2, 0, QStringLiteral("apex"), "4.00"},
    }));
    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    ASSERT_EQ(rows.sortDescriptors(), (QList<ORVPaymentSortDescriptor>{{ORVPaymentSortKey::Status, true}}));
    ASSERT_EQ(rows.rows().size(), 4);
    EXPECT_EQ(rows.rows().first().status, 1);

    // Status leads already, so this reverses it and brings the paid rows, status 2, to the front.
    rows.toggleSort(ORVPaymentSortKey::Status);
    EXPECT_EQ(rows.rows().first().status, 2) << "status descending";
    EXPECT_EQ(rows.rows().last().status, 1);

    rows.toggleSort(ORVPaymentSortKey::Payee);
    EXPECT_EQ(rows.sortDescriptors(),
              (QList<ORVPaymentSortDescriptor>{{ORVPaymentSortKey::Payee, false}, {ORVPaymentSortKey::Status, false}}));
    // Payee descending, case ignored; the two "apex" rows by status descending behind it.
    EXPECT_EQ(
        paymentRowsIds(rows),
        (QStringList{QStringLiteral("P-c-proc"), QStringLiteral("P-b-paid"), QStringLiteral("P-a-paid"), QStringLiteral("P-a-proc")}));

    // Status returns to the front still descending. Within status 2 the payees run from "banking
    // fees" down to "apex", and within status 1 from "Cable" down to "Apex".
    rows.toggleSort(ORVPaymentSortKey::Status);
    EXPECT_EQ(rows.sortDescriptors(),
              (QList<ORVPaymentSortDescriptor>{{ORVPaymentSortKey::Status, false}, {ORVPaymentSortKey::Payee, false}}));
    EXPECT_EQ(
        paymentRowsIds(rows),
        (QStringList{QStringLiteral("P-b-paid"), QStringLiteral("P-a-paid"), QStringLiteral("P-c-proc"), QStringLiteral("P-a-proc")}));

    // A refresh keeps the chosen order.
    ASSERT_TRUE(rows.refresh());
    EXPECT_EQ(
        paymentRowsIds(rows),
        (QStringList{QStringLiteral("P-b-paid"), QStringLiteral("P-a-paid"), QStringLiteral("P-c-proc"), QStringLiteral("P-a-proc")}));
}

TEST(PaymentSummaryRowsTests, MissingValuesSortFirstAndAmountsAndDatesCompareAsValues)
{
    // Amount and due date stay unset when none is given. The amount passes through text with two
    // decimals, so 9.5 becomes the decimal 9.50.
    auto row = [](const QString& id, const QString& payee, std::optional<double> amount, std::optional<double> dueDays) {
        ORVPaymentSummaryRow made;
        made.paymentId = id;
        made.payeeName = payee;
        if (amount)
            made.amount = orv::Decimal::fromString(QString::number(*amount, 'f', 2));
        if (dueDays)
            made.dueDate = paymentRowsDaysFromNow(*dueDays);
        return made;
    };
    QList<ORVPaymentSummaryRow> rows = {row("big", "Zeta", 100.0, 1), row("none", "", std::nullopt, std::nullopt),
                                        row("small", "alpha", 9.5, 10)};

    ORVPaymentSummaryRows::sortRows(rows, {{ORVPaymentSortKey::Amount, true}});
    EXPECT_EQ(rows[0].paymentId, QStringLiteral("none"));
    EXPECT_EQ(rows[1].paymentId, QStringLiteral("small")) << "9.50 before 100.00, not as text";
    // A missing value counts as the smallest and is not pinned to one end: in descending order the
    // dates run 10 days, 1 day, none. The amounts above, ascending, had the row without one in
    // front.
    ORVPaymentSummaryRows::sortRows(rows, {{ORVPaymentSortKey::DueDate, false}});
    EXPECT_EQ(rows[0].paymentId, QStringLiteral("small"));
    EXPECT_EQ(rows[2].paymentId, QStringLiteral("none"));
    ORVPaymentSummaryRows::sortRows(rows, {{ORVPaymentSortKey::Payee, true}});
    EXPECT_EQ(rows[0].paymentId, QStringLiteral("none"));
    EXPECT_EQ(rows[1].paymentId, QStringLiteral("small")) << "alpha before Zeta, case ignored";
}

TEST(PaymentSummaryRowsTests, TheSecondAddressLineNeedsCityStateAndPostalCode)
{
    struct Case {
        QString city, state, postalCode, line;
    };
    // One missing part empties the whole line, so no half address such as a state without its city
    // is shown.
    const QList<Case> cases = {
        {QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62701"), QStringLiteral("Springfield, IL 62701")},
        {QStringLiteral("Springfield"), QStringLiteral("IL"), {}, {}},
        {{}, QStringLiteral("IL"), QStringLiteral("62701"), {}},
        {QStringLiteral("Springfield"), {}, QStringLiteral("62701"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvPaymentPayeeAddressLine2(c.city, c.state, c.postalCode), c.line)
            << c.city.toStdString() << "|" << c.state.toStdString();
}

// A cancellation stays while fewer than eight whole days lie between it and now, before or after.
TEST(PaymentSummaryRowsTests, KeepsACancellationWhileFewerThanEightWholeDaysLieBetweenItAndNow)
{
    struct Case {
        const char* id;
        double daysFromNow;
        bool listed;
    };
    // Whole days are counted and fractions dropped: 7.9 days hold seven whole days and the row
    // stays, while 8 and 8.1 hold eight and it goes. The days ahead mirror the days past, so the
    // sign of the distance plays no part.
    const QList<Case> cases = {
        {"P-ago-7.9", -7.9, true},  {"P-ago-8", -8, false},  {"P-ago-8.1", -8.1, false}, {"P-now", 0, true},
        {"P-ahead-7.9", 7.9, true}, {"P-ahead-8", 8, false}, {"P-ahead-9", 9, false},
    };
    QList<PaymentRowsFixturePayment> payments;
    // Status 5 is the canceled one, the status whose age decides whether a row is listed.
    for (const auto& c : cases)
        payments.append({QString::fromLatin1(c.id), 5, c.daysFromNow, QStringLiteral("Gym"), "40.00"});
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    ASSERT_NO_FATAL_FAILURE(book.addPayments(payments));

    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    for (const auto& c : cases)
        EXPECT_EQ(rows.rowForPaymentId(QString::fromLatin1(c.id)) != nullptr, c.listed) << c.id;
}

namespace {

// Every value a row shows, to compare whole rows.
QStringList paymentRowsShown(const ORVPaymentSummaryRows& rows)
{
    // One string per row, with the raw date and amount beside their formatted texts. An unset
    // value reads "-", so it cannot be taken for a zero.
    QStringList shown;
    for (const auto& row : rows.rows())
        shown << QStringList{row.paymentId,
                             row.serviceName,
                             row.payeeName,
                             row.payeeAddress1,
                             row.payeeAddress2,
                             row.accountName,
                             row.dueDate ? QString::number(row.dueDate->timeIntervalSinceReferenceDate()) : QStringLiteral("-"),
                             row.dueDateText,
                             row.amount ? row.amount->toString() : QStringLiteral("-"),
                             row.amountText,
                             QString::number(row.status),
                             row.statusText,
                             row.checkNumber,
                             row.memo}
                     .join(QLatin1Char('|'));
    return shown;
}

} // namespace

// The rows are read from the store while the context has no unsaved changes, and from the
// payment objects while it has some: both reads show the same rows, and the second one sees the
// unsaved changes. A payment without a currency code shows its amount in the paying account's
// currency; one without payee, due date or amount leaves those empty.
TEST(PaymentSummaryRowsTests, RowsReadTheSameWithOrWithoutUnsavedChangesWhichTheyShow)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    ASSERT_NO_FATAL_FAILURE(book.addPayments(paymentRowsEveryStatus));
    orv::Error error;
    bool committed = false;
    // An ASSERT in this block leaves the block alone. The flag then stays false, and the check
    // after the block ends the test.
    book.context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*book.context);
        const auto processing = extension->paymentForPaymentId(QStringLiteral("P-processing"));
        ASSERT_TRUE(processing);
        // Inserted through the service of P-processing, which is active, so the new payment is
        // listed. It gets a paying account but neither a currency nor a payee.
        const auto plain =
            processing->paymentService()->insertNewOFXPaymentWithId(QStringLiteral("P-plain"), processing->payerBankAccount());
        ASSERT_TRUE(plain);
        plain->setStatus(ORVCAccountingOFXPayment::WillProcess);
        plain->setTransactionAmount(orv::Decimal::fromString(QStringLiteral("7.25")));
        // No paying account either, so there is nothing to take a name or a currency from.
        const auto bare = processing->paymentService()->insertNewOFXPaymentWithId(QStringLiteral("P-bare"), nullptr);
        ASSERT_TRUE(bare);
        bare->setStatus(ORVCAccountingOFXPayment::Processed);
        committed = book.context->commitChanges(&error);
    });
    ASSERT_TRUE(committed) << error.localizedDescription().toStdString();

    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    const QStringList stored = paymentRowsShown(rows);
    // The six payments listed by default and the two added here.
    ASSERT_EQ(stored.size(), 8) << stored.join(QLatin1Char('\n')).toStdString();
    const auto* plain = rows.rowForPaymentId(QStringLiteral("P-plain"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->amountText.contains(QStringLiteral("7.25")))
        << "in the checking account's currency: " << plain->amountText.toStdString();
    EXPECT_EQ(plain->accountName, apptest::SampleBook::checking);
    EXPECT_TRUE(plain->payeeName.isEmpty());
    const auto* bare = rows.rowForPaymentId(QStringLiteral("P-bare"));
    ASSERT_TRUE(bare);
    EXPECT_TRUE(bare->accountName.isEmpty());
    EXPECT_TRUE(bare->amountText.isEmpty());
    EXPECT_TRUE(bare->dueDateText.isEmpty());
    EXPECT_FALSE(bare->dueDate);
    EXPECT_EQ(bare->serviceName, QStringLiteral("First Bank Bill Pay"));

    // An unsaved change elsewhere: the rows come from the objects, the same as from the store.
    book.context->performBlockAndWait(
        [&] { ASSERT_TRUE(paymentContextExtension(*book.context)->insertNewPayeeInfoWithName(QStringLiteral("Unsaved Payee"))); });
    // Makes sure that the context really has something unsaved. Otherwise the next refresh would
    // read the store a second time, and the equal rows would prove nothing about the other way of
    // reading.
    ASSERT_TRUE(book.context->managedObjectContext()->hasChanges());
    ASSERT_TRUE(rows.refresh());
    EXPECT_EQ(paymentRowsShown(rows), stored);

    // Unsaved changes of the payments themselves show.
    book.context->performBlockAndWait([&] {
        const auto extension = paymentContextExtension(*book.context);
        const auto paid = extension->paymentForPaymentId(QStringLiteral("P-paid"));
        // Status and status date change together, as the age limit looks at both: canceled 30 days
        // ago is past the limit, so the row disappears. P-canceled-8 goes the other way, its date
        // moved from eight days ago to yesterday.
        paid->setStatus(ORVCAccountingOFXPayment::Canceled);
        paid->setStatusDate(paymentRowsDaysFromNow(-30));
        extension->paymentForPaymentId(QStringLiteral("P-canceled-8"))->setStatusDate(paymentRowsDaysFromNow(-1));
        extension->paymentForPaymentId(QStringLiteral("P-none"))->setMemo(QStringLiteral("changed"));
    });
    ASSERT_TRUE(rows.refresh());
    EXPECT_FALSE(rows.rowForPaymentId(QStringLiteral("P-paid"))) << "canceled a month ago";
    EXPECT_TRUE(rows.rowForPaymentId(QStringLiteral("P-canceled-8"))) << "canceled yesterday";
    ASSERT_TRUE(rows.rowForPaymentId(QStringLiteral("P-none")));
    EXPECT_EQ(rows.rowForPaymentId(QStringLiteral("P-none"))->memo, QStringLiteral("changed"));
    // One row gone and one come back: 8 - 1 + 1 = 8.
    EXPECT_EQ(rows.rows().size(), 8);
}

// Sorting moves whole rows: after any order each row still carries its own values, and the rows
// stand in the order asked for, equal keys in their earlier order.
TEST(PaymentSummaryRowsTests, SortingMovesWholeRowsIntoTheirPlaces)
{
    // The position of an amount is the number in its row's identifier. The 3 stands there twice,
    // at P1 and P4, to show what happens to equal keys.
    const QList<int> amounts = {7, 3, 9, 1, 3, 8, 2, 6, 5, 4};
    QList<ORVPaymentSummaryRow> rows;
    for (qsizetype i = 0; i < amounts.size(); ++i) {
        ORVPaymentSummaryRow row;
        row.paymentId = QStringLiteral("P%1").arg(i);
        row.amount = orv::Decimal(amounts.at(i));
        row.payeeName = QStringLiteral("payee of P%1").arg(i);
        row.memo = QStringLiteral("memo of P%1").arg(i);
        // Odd amounts get status 1 and even ones status 0, which gives large groups of equal keys.
        row.status = amounts.at(i) % 2;
        rows.append(row);
    }
    struct Case {
        QList<ORVPaymentSortDescriptor> descriptors;
        QStringList ids;
    };
    using Key = ORVPaymentSortKey;
    // The cases sort the same list one after the other, so their order matters. The third finds
    // the rows by descending amount and keeps that order within each status: P5, P7, P9, P6 hold
    // 8, 6, 4, 2. P1 stays before P4 in the descending case too, so that order is not simply the
    // ascending one read backwards.
    const QList<Case> cases = {
        {{{Key::Amount, true}}, {"P3", "P6", "P1", "P4", "P9", "P8", "P7", "P0", "P5", "P2"}},
        {{{Key::Amount, false}}, {"P2", "P5", "P0", "P7", "P8", "P9", "P1", "P4", "P6", "P3"}},
        {{{Key::Status, true}}, {"P5", "P7", "P9", "P6", "P2", "P0", "P8", "P1", "P4", "P3"}},
        {{{Key::Status, false}, {Key::Amount, true}}, {"P3", "P1", "P4", "P8", "P0", "P2", "P6", "P9", "P7", "P5"}},
    };
    for (const auto& c : cases) {
        ORVPaymentSummaryRows::sortRows(rows, c.descriptors);
        QStringList ids;
        for (const auto& row : rows) {
            ids << row.paymentId;
            EXPECT_EQ(row.payeeName, QStringLiteral("payee of ") + row.paymentId);
            EXPECT_EQ(row.memo, QStringLiteral("memo of ") + row.paymentId);
            // The digits after the "P" lead back to the amount the row was made with, so a value
            // that moved without its row would be noticed.
            EXPECT_EQ(row.amount, orv::Decimal(amounts.at(row.paymentId.mid(1).toInt())));
        }
        EXPECT_EQ(ids, c.ids);
    }
}
