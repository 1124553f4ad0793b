// The Payments page's rows: which payments are listed (by status age and the service's state),
// what a row shows, and how the column commands order the rows. The fixture is the household
// book with two payment services, the clock at 15 June 2026, noon (UTC calendar).
#include "OnlineBanking/Presenters/ORVPaymentSummaryRows.h"
#include "Shell/Public/ORVDocument.h"

#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const orv::Date paymentRowsNow = orv::Date::fromQDateTime(QDateTime(QDate(2026, 6, 15), QTime(12, 0), QTimeZone::utc()));

orv::Date paymentRowsDaysFromNow(double days)
{
    return paymentRowsNow.addingTimeInterval(days * 86400.0);
}

struct PaymentRowsFixturePayment {
    QString id;
    qint64 status;
    double statusDaysFromNow;
    QString payee;
    const char* amount;
    bool activeService = true;
};

class PaymentRowsBook {
public:
    void open()
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
        context = document.accountingEngine()->mainQueueContext();
        ASSERT_TRUE(context);
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
    }

    // Adds the payments, each paid from the checking account through the active service, or
    // through the inactive one, and commits.
    void addPayments(const QList<PaymentRowsFixturePayment>& payments, bool anyServiceActive = true)
    {
        bool made = false;
        orv::Error error;
        context->performBlockAndWait([&] {
            const auto extension = paymentContextExtension(*context);
            const auto checking = findChecking();
            if (!extension || !checking)
                return;
            const auto active =
                extension->insertNewOFXPaymentServiceWithName(QStringLiteral("First Bank Bill Pay"), QStringLiteral("src-1"));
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
                payment->setStatusDate(paymentRowsDaysFromNow(wanted.statusDaysFromNow));
                payment->setDueDate(paymentRowsDaysFromNow(wanted.statusDaysFromNow + 3));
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
                if (!ofxPayee || !payment->setPayee(ofxPayee, &error))
                    return;
            }
            made = context->commitChanges(&error);
        });
        ASSERT_TRUE(made) << error.localizedDescription().toStdString();
    }

    ORVPaymentSummaryRows rows()
    {
        return ORVPaymentSummaryRows(ORVDocumentAccess(&document), [] { return paymentRowsNow; });
    }

    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;

private:
    std::shared_ptr<ORVCAccountingPrimaryAccount> findChecking()
    {
        for (const auto& account : context->orderedActiveSourceAccounts())
            if (account->name() == apptest::SampleBook::checking)
                return account;
        return nullptr;
    }
};

QStringList paymentRowsIds(const ORVPaymentSummaryRows& rows)
{
    QStringList ids;
    for (const auto& row : rows.rows())
        ids << row.paymentId;
    return ids;
}

const QList<PaymentRowsFixturePayment> paymentRowsEveryStatus = {
    {QStringLiteral("P-failed"), 4, -30, QStringLiteral("Water Works"), "15.00"},
    {QStringLiteral("P-canceled-7"), 5, -7, QStringLiteral("Gym"), "40.00"},
    {QStringLiteral("P-processing"), 1, -400, QStringLiteral("electric co"), "120.50"},
    {QStringLiteral("P-canceled-8"), 5, -8, QStringLiteral("Gym"), "40.00"},
    {QStringLiteral("P-paid"), 2, -2, QStringLiteral("Cable"), "60.00"},
    {QStringLiteral("P-none"), 0, -1, QStringLiteral("Apex Insurance"), "99.99"},
    {QStringLiteral("P-nofunds"), 3, -500, QStringLiteral("Banking Fees"), "5.00"},
    {QStringLiteral("P-inactive"), 1, -1, QStringLiteral("Old Payee"), "1.00", false},
};

} // namespace

TEST(PaymentSummaryRowsTests, ListsTheActiveServicesPaymentsByStatusWithCancellationsOfTheLastWeek)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    ASSERT_NO_FATAL_FAILURE(book.addPayments(paymentRowsEveryStatus));

    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    EXPECT_TRUE(rows.supportsPayments());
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
    ASSERT_TRUE(rows.refresh());
    EXPECT_FALSE(rows.supportsPayments());
    EXPECT_TRUE(rows.rows().isEmpty());
}

TEST(PaymentSummaryRowsTests, ARefreshSeesTheDocumentsChangesAndAClosedDocumentGivesNoRows)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    EXPECT_FALSE(rows.supportsPayments());
    EXPECT_TRUE(rows.rows().isEmpty());

    ASSERT_NO_FATAL_FAILURE(book.addPayments({{QStringLiteral("P-1"), 1, 0, QStringLiteral("Cable"), "10.00"}}));
    ASSERT_TRUE(rows.refresh());
    EXPECT_EQ(paymentRowsIds(rows), QStringList{QStringLiteral("P-1")});

    book.document.close();
    EXPECT_FALSE(rows.refresh());
    EXPECT_TRUE(rows.rows().isEmpty());
    EXPECT_FALSE(rows.supportsPayments());
}

TEST(PaymentSummaryRowsTests, TheColumnCommandsReverseMoveOrAddSortKeys)
{
    using Key = ORVPaymentSortKey;
    using List = QList<ORVPaymentSortDescriptor>;
    struct Case {
        const char* what;
        List before;
        Key toggled;
        List after;
    };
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
    for (const auto& c : cases)
        EXPECT_EQ(ORVPaymentSummaryRows::toggledSortDescriptors(c.before, {c.toggled, true}), c.after) << c.what;
}

TEST(PaymentSummaryRowsTests, StatusThenPayeeThenStatusAgainOrdersTheRows)
{
    PaymentRowsBook book;
    ASSERT_NO_FATAL_FAILURE(book.open());
    ASSERT_NO_FATAL_FAILURE(book.addPayments({
        {QStringLiteral("P-b-paid"), 2, 0, QStringLiteral("banking fees"), "1.00"},
        {QStringLiteral("P-a-proc"), 1, 0, QStringLiteral("Apex"), "2.00"},
        {QStringLiteral("P-c-proc"), 1, 0, QStringLiteral("Cable"), "3.00"},
        {QStringLiteral("P-a-paid"), 2, 0, QStringLiteral("apex"), "4.00"},
    }));
    auto rows = book.rows();
    ASSERT_TRUE(rows.refresh());
    ASSERT_EQ(rows.sortDescriptors(), (QList<ORVPaymentSortDescriptor>{{ORVPaymentSortKey::Status, true}}));
    EXPECT_EQ(rows.rows().first().status, 1);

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
