// Setting up an investment account by hand with the holdings entered for it: each lot of the
// session's fix-ups becomes a purchase on its date with the lot's figures as the security line
// item validates them, that day's close of the security is the price paid, and the starting
// balance comes the day before the earliest lot, bringing the cash to the given balance on the
// balance date. Clock at 15 March 2024, 10:30 (UTC calendar), locale en_US.
#include "OnlineBanking/Presenters/ORVManualAccountCreation.h"
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include "app/Support/AppTestSampleDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecuritiesContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Midnight UTC of a day in 2024, so holdingsUTC(2, 10) is 2024-02-10T00:00Z. The contexts below
// get a UTC calendar too, which keeps the days of lots, stored rows and expectations the same
// whatever the machine's time zone.
orv::Date holdingsUTC(int month, int day)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2024, month, day), QTime(0, 0), QTimeZone::utc()));
}

QString holdingsText(const std::optional<orv::Decimal>& value)
{
    return value ? value->toString() : QStringLiteral("<none>");
}

// Figures are text so that they reach the decimal type without passing through a double. An empty
// cost or commission means that its setter is not called, which differs from "0". The pointers are
// dereferenced when the fix-up is built, so none may be null.
struct HoldingsLot {
    int month;
    int day;
    const char* shares;
    const char* totalCost; // empty: none
    const char* costPerShare;
    const char* commission;
    bool shortLot = false;
};

// One row of the new account's register as stored.
struct HoldingsRow {
    // Figures keep the signs of the register: a buy of 10 at 100 with a commission of 7 is stored
    // as commission -7 and amount -1007.
    orv::Date date;
    QString type;
    QString title;
    QString shares;
    QString price;
    QString commission;
    QString amount;
    QString close; // the security's close stored for the day
    bool hasSecurity = false;
};

// One scenario with its own book. The purchases are listed in the order the register returns them,
// not in the order of the lots: the second case enters 10 February before 5 February and expects
// them the other way round.
struct HoldingsCase {
    const char* what;
    QList<HoldingsLot> lots;
    bool knownSecurity = true;
    // Expected: the purchases in register order, then the starting balance.
    QList<HoldingsRow> purchases;
    orv::Date startingDate;
    // Also decides how many rows are expected. When it is empty the starting date is not compared
    // either.
    QString startingAmount; // empty: no starting balance
};

// Owns the sample document and the two contexts a case works with. The account is created in the
// child context, while the results are committed and read through the root. Call open() first,
// since fixup() needs the security's identifier and rows() needs the root.
class HoldingsBook {
public:
    // Returns void because the fatal assertions need it. A failed one leaves only this method, so
    // the caller has to wrap the call in ASSERT_NO_FATAL_FAILURE to stop as well.
    void open()
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        root = document.accountingContext();
        root->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
        ASSERT_TRUE(apptest::SampleBook::fill(document, &error)) << error.localizedDescription().toStdString();
        // The block has run by the time the call returns, so capturing by reference is fine and
        // the identifier can be checked right after it. The check stands outside because a fatal
        // assertion inside the lambda would leave only the lambda.
        root->performBlockAndWait([&] {
            if (const auto security = securityWithSymbol(*root, apptest::SampleBook::securitySymbol))
                securityID = security->uniqueID();
        });
        ASSERT_FALSE(securityID.isEmpty());
        context = root->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, &error);
        ASSERT_TRUE(context) << error.localizedDescription().toStdString();
        root->attachChildContext(context);
        context->setContextCalendar(orv::Calendar(QStringLiteral("UTC")));
    }
    ~HoldingsBook()
    {
        // The context is still null when open() stopped early, and then there is nothing to
        // detach. The members are released after this body, so root is still there for the call.
        if (context)
            root->detachChildContext(context);
    }

    // Builds the fix-up handed to the presenter, with the lots in the order given. For an unknown
    // security only the identifier changes; the lots keep their figures, so a difference in the
    // result comes from the failed lookup.
    ORVSecurityFixupRef fixup(const QList<HoldingsLot>& lots, bool knownSecurity) const
    {
        auto made = std::make_shared<ORVSecurityFixup>();
        made->setSecurityId(knownSecurity ? securityID : QStringLiteral("no-such-security"));
        for (const HoldingsLot& each : lots) {
            auto lot = std::make_shared<ORVSecurityFixupLot>();
            lot->setDate(holdingsUTC(each.month, each.day));
            lot->setNumberOfShares(orv::Decimal::fromString(QString::fromLatin1(each.shares)));
            // Tests the first character, so "" leaves the total cost unset while "0" sets it to
            // zero. The third case depends on this: its total of 0 is really given, next to a cost
            // per share of 50.
            if (*each.totalCost)
                lot->setTotalCost(orv::Decimal::fromString(QString::fromLatin1(each.totalCost)));
            if (*each.costPerShare)
                lot->setCostPerShare(orv::Decimal::fromString(QString::fromLatin1(each.costPerShare)));
            if (*each.commission)
                lot->setCommission(orv::Decimal::fromString(QString::fromLatin1(each.commission)));
            lot->setIsShortLot(each.shortLot);
            made->addLot(lot);
        }
        return made;
    }

    // Reads from the root context, so a row shows up only once it has got there from the child. An
    // unknown account gives an empty list, which the test's size check then reports.
    QList<HoldingsRow> rows(const QString& accountID)
    {
        QList<HoldingsRow> result;
        root->performBlockAndWait([&] {
            const auto account = root->primaryAccountForId(accountID);
            const auto prices = ORVCAccountingSecuritiesContextExtension::securitiesContextExtension(*root);
            if (!account)
                return;
            for (const auto& lineItem : orderedLineItems(*account)) {
                const auto transaction = lineItem->transaction();
                HoldingsRow row;
                row.date = transaction->date().value_or(orv::Date());
                row.type = transaction->transactionType() ? transaction->transactionType()->name() : QString();
                row.title = transaction->title();
                row.amount = lineItem->accountAmount().toString();
                if (const auto security = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem())) {
                    row.hasSecurity = bool(security->security());
                    row.shares = holdingsText(security->shares());
                    row.price = holdingsText(security->pricePerShare());
                    row.commission = holdingsText(security->commission());
                    const auto closes = prices ? prices->closingPricesForSecurity(securityID, {row.date}, true) : std::nullopt;
                    row.close = closes && !closes->isEmpty() ? holdingsText(closes->first()) : QStringLiteral("<none>");
                }
                result.append(row);
            }
        });
        return result;
    }

    // Declared first and so destroyed last, after both context pointers are released.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> root;
    std::shared_ptr<ORVCAccountingContext> context;
    QString securityID;
};

// The configuration gets a balance date but no balance, and the expected starting amounts bring
// the cash to zero: in the second case 1207 - 200 - 1007 = 0, and for the short lot -495 + 495 =
// 0.
TEST(ManualAccountHoldingsTests, EachLotBecomesAPurchaseBeforeTheStartingBalance)
{
    // The price comes from the total without the commission: (1007 - 7) / 10 = 100. With a total
    // of zero the cost per share is used instead, giving 3 x 50 = 150. The close expected for the
    // day equals the price in each case with a known security.
    const QList<HoldingsCase> cases = {
        {"one long lot before the balance date",
         {{2, 10, "10", "1007", "", "7"}},
         true,
         {{holdingsUTC(2, 10),
           QStringLiteral("Buy"),
           {},
           QStringLiteral("10"),
           QStringLiteral("100"),
           QStringLiteral("-7"),
           QStringLiteral("-1007"),
           QStringLiteral("100"),
           true}},
         holdingsUTC(2, 9),
         QStringLiteral("1007")},
        {"a second, earlier lot after it moves the starting balance",
         {{2, 10, "10", "1007", "", "7"}, {2, 5, "4", "200", "", ""}},
         true,
         {{holdingsUTC(2, 5),
           QStringLiteral("Buy"),
           {},
           QStringLiteral("4"),
           QStringLiteral("50"),
           QStringLiteral("0"),
           QStringLiteral("-200"),
           QStringLiteral("50"),
           true},
          {holdingsUTC(2, 10),
           QStringLiteral("Buy"),
           {},
           QStringLiteral("10"),
           QStringLiteral("100"),
           QStringLiteral("-7"),
           QStringLiteral("-1007"),
           QStringLiteral("100"),
           true}},
         holdingsUTC(2, 4),
         QStringLiteral("1207")},
        {"a total cost of zero is validated with the cost per share",
         {{2, 10, "3", "0", "50", ""}},
         true,
         {{holdingsUTC(2, 10),
           QStringLiteral("Buy"),
           {},
           QStringLiteral("3"),
           QStringLiteral("50"),
           QStringLiteral("0"),
           QStringLiteral("-150"),
           QStringLiteral("50"),
           true}},
         holdingsUTC(2, 9),
         QStringLiteral("150")},
        // The cash identity gives the price: 495 = 5 + 5 x 98.
        {"a short lot: shares negated, commission and cost as given",
         {{2, 10, "5", "495", "", "5", true}},
         true,
         {{holdingsUTC(2, 10),
           QStringLiteral("Buy"),
           {},
           QStringLiteral("-5"),
           QStringLiteral("98"),
           QStringLiteral("5"),
           QStringLiteral("495"),
           QStringLiteral("98"),
           true}},
         holdingsUTC(2, 9),
         QStringLiteral("-495")},
        {"an unknown security: the lot's transaction without figures, creation goes on",
         {{2, 10, "10", "1000", "", ""}},
         false,
         {{holdingsUTC(2, 10),
           QStringLiteral("Buy"),
           {},
           QStringLiteral("<none>"),
           QStringLiteral("<none>"),
           QStringLiteral("<none>"),
           QStringLiteral("0"),
           QStringLiteral("<none>"),
           false}},
         // The cash is already at the balance wanted: no starting balance beside the lot.
         holdingsUTC(2, 9),
         QString()},
    };
    for (const HoldingsCase& item : cases) {
        SCOPED_TRACE(item.what);
        // A new book for each case, so that accounts and closes stored by one case cannot show up
        // in the next.
        HoldingsBook book;
        ASSERT_NO_FATAL_FAILURE(book.open());
        ORVAccountConfiguration configuration;
        configuration.setLocaleId(QStringLiteral("en_US"));
        configuration.setAccountClass(2000);
        // Later than every lot in the table, so all the purchases count towards the cash on this
        // date.
        configuration.setAccountBalanceDate(holdingsUTC(3, 1));
        ORVManualAccountCreation creation(
            [] { return orv::Date::fromQDateTime(QDateTime(QDate(2024, 3, 15), QTime(10, 30), QTimeZone::utc())); });
        orv::Error error;
        // Has to succeed for the unknown security too, where the lot is still expected as a
        // transaction.
        const auto accountID = creation.createAccount(configuration, book.context, &error, {book.fixup(item.lots, item.knownSecurity)});
        ASSERT_TRUE(accountID) << error.localizedDescription().toStdString();
        bool committed = false;
        // The result is carried out of the block and asserted outside, where a failure ends the
        // test and not just the lambda.
        book.root->performBlockAndWait([&] { committed = book.root->commitChanges(&error); });
        ASSERT_TRUE(committed) << error.localizedDescription().toStdString();

        const QList<HoldingsRow> rows = book.rows(*accountID);
        // Serves both as the number of extra rows and as the offset of the first purchase.
        const qsizetype starts = item.startingAmount.isEmpty() ? 0 : 1;
        // Fatal because the code below takes the first row and indexes the others; with too few
        // rows it would read past the end of the list.
        ASSERT_EQ(rows.size(), item.purchases.size() + starts);
        // The starting balance is the earliest row.
        if (starts) {
            const HoldingsRow& starting = rows.first();
            EXPECT_EQ(starting.title.toStdString(), "STARTING BALANCE");
            EXPECT_EQ(starting.date, item.startingDate) << starting.date.toQDateTime().toString(Qt::ISODate).toStdString();
            EXPECT_EQ(starting.amount.toStdString(), item.startingAmount.toStdString());
        }
        for (qsizetype index = 0; index < item.purchases.size(); ++index) {
            SCOPED_TRACE(index);
            const HoldingsRow& expected = item.purchases.at(index);
            // Skips the starting balance if there is one: in the second case the purchase at index
            // 1 is compared with row 2.
            const HoldingsRow& row = rows.at(index + starts);
            EXPECT_EQ(row.date, expected.date) << row.date.toQDateTime().toString(Qt::ISODate).toStdString();
            EXPECT_EQ(row.type.toStdString(), expected.type.toStdString()) << "type";
            EXPECT_EQ(row.hasSecurity, expected.hasSecurity);
            EXPECT_EQ(row.shares.toStdString(), expected.shares.toStdString()) << "shares";
            EXPECT_EQ(row.price.toStdString(), expected.price.toStdString()) << "price";
            EXPECT_EQ(row.commission.toStdString(), expected.commission.toStdString()) << "commission";
            EXPECT_EQ(row.amount.toStdString(), expected.amount.toStdString()) << "amount";
            EXPECT_EQ(row.close.toStdString(), expected.close.toStdString()) << "close";
        }
    }
}

} // namespace
