/*
 * Checks what the register shows of a line item: amounts, dates, status, colours and the notices
 * sent when these change. The row tests build a registertest::Book, get a row object for a line
 * item, change the model or the row, and compare the answers by key with the model's own. A row
 * moves to another line item through showLineItem, whose callback sets the remaining fields before
 * the change is announced. The table clock is shared by the rows, so tests that depend on "now"
 * pin it for a scope. The last imports, status bits and date generator are tested without a row.
 */
#include "TransactionEntry/Presenters/ORVLineItemExport.h"
#include "TransactionEntry/Presenters/ORVLineItemTableRepresentedObject.h"
#include "TransactionEntry/Public/ORVTransactionDateGenerator.h"
#include "app/TransactionEntry/RegisterTestBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Pins the row clock for a test and puts the system clock back after it.
struct RowObjectTestsClock {
    explicit RowObjectTestsClock(const orv::Date& now)
    {
        // The date is captured by value, so the clock keeps answering with it for as long as it is
        // installed, independently of the constructor's argument.
        ORVLineItemTableClock::setClock([now] { return now; });
    }
    // Being a destructor, this also runs when an ASSERT leaves the test early, so a pinned clock
    // does not reach the next test.
    ~RowObjectTestsClock() { ORVLineItemTableClock::setClock({}); }
};

// Counts the notices of what it observes, with the value they carry.
class RowObjectTestsObserver : public orv::KeyValueObserver {
public:
    // The count is not reset between steps; tests with several steps compare running totals.
    int notices = 0;
    QVariant last;
    void observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange& change, void*) override
    {
        ++notices;
        // The new value is in the change because the tests register with
        // orv::KeyValueObservingOptionNew.
        last = change.newValue;
    }
};

// An amount as the register writes it in the book's dollars: the dollar's own formatter.
QString RowObjectTestsDollarText(const registertest::Book& book, const orv::Decimal& amount)
{
    // Asks the currency for its formatter at each call, so after a test gives the dollar a new
    // formatter the expected text changes with it.
    return book.usd->currencyInfo()->formatter()->stringFromNumber(amount);
}

// A missing amount becomes a word and not a zero, so the tests can tell "no amount" from "an
// amount of 0".
QString RowObjectTestsText(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

} // namespace

TEST(LineItemRowObjects, ForeignAmountsAppearOnlyWhereTheRateCanVary)
{
    registertest::Book book;
    // Euro account paid from a dollar transaction: its rate can vary.
    const auto dollarSide =
        book.book(book.checking, {book.euroAccount}, {"-30"}, registertest::day(1), QStringLiteral("Euro top-up"), book.transfer, book.usd);
    // value(0) gives a null reference when there are no siblings, where first() would not be
    // allowed; the ASSERT below then stops the test.
    const auto euroSide = dollarSide->orderedSiblingLineItems().value(0);
    ASSERT_TRUE(euroSide);
    ASSERT_TRUE(euroSide->canVaryExchangeRate());
    // Checking loses 30, so the euro account gains 30. That makes it a deposit, and the withdrawal
    // side has to be absent.
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignDepositAmount(*euroSide)), QStringLiteral("30"));
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignWidthdrawAmount(*euroSide)), QStringLiteral("none"));
    // The dollar side is in the transaction's own currency: neither, whatever the sign.
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignWidthdrawAmount(*dollarSide)), QStringLiteral("none"));
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignDepositAmount(*dollarSide)), QStringLiteral("none"));

    // The opposite direction: 25 arrives in checking and leaves the euro account. The withdrawal
    // is reported as 25 without its minus sign.
    const auto euroSpend =
        book.book(book.checking, {book.euroAccount}, {"25"}, registertest::day(2), QStringLiteral("Euro back"), book.transfer, book.usd)
            ->orderedSiblingLineItems()
            .value(0);
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignWidthdrawAmount(*euroSpend)), QStringLiteral("25"));
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignDepositAmount(*euroSpend)), QStringLiteral("none"));

    // A zero amount is neither a deposit nor a withdrawal, although this line too is in the
    // foreign account. Both answers are absent instead of 0.
    const auto zero =
        book.book(book.checking, {book.euroAccount}, {"0"}, registertest::day(3), QStringLiteral("Nothing"), book.transfer, book.usd)
            ->orderedSiblingLineItems()
            .value(0);
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignWidthdrawAmount(*zero)), QStringLiteral("none"));
    EXPECT_EQ(RowObjectTestsText(ORVLineItemExport::foreignDepositAmount(*zero)), QStringLiteral("none"));
    // The sort value holds the number itself and not its text. As text, 30 would sort before 5.
    EXPECT_EQ(ORVLineItemExport::sortValueForKey(*euroSide, QStringLiteral("foreignDepositAmount")).value<orv::Decimal>().toString(),
              QStringLiteral("30"));
}

TEST(LineItemRowObjects, PrimaryAccountsAreRealAccountsNotCategories)
{
    registertest::Book book;
    EXPECT_TRUE(ORVLineItemExport::isPrimaryAccount(*book.checking));
    // A credit card is money owed, yet it counts as a real account just as checking does. Only the
    // two categories below are left out.
    EXPECT_TRUE(ORVLineItemExport::isPrimaryAccount(*book.card));
    EXPECT_FALSE(ORVLineItemExport::isPrimaryAccount(*book.groceries));
    EXPECT_FALSE(ORVLineItemExport::isPrimaryAccount(*book.salary));
}

// A security transaction's row says what moved: the shares, the security and the price; a bank
// line says nothing there.
TEST(LineItemRowObjects, ASecurityRowShowsItsSharesSecurityAndPrice)
{
    registertest::Book book;
    const auto brokerage = book.account(ORVCAccountClassInvestment, "Brokerage", book.usd);
    const auto bought = book.bookShares(brokerage, registertest::day(3), QStringLiteral("Bought"));
    const auto cash = book.book(book.checking, book.groceries, "-5", registertest::day(4), QStringLiteral("Shop"));
    const auto boughtRow = ORVLineItemTableRepresentedObject::representedObjectForLineItem(bought);
    // No security is set yet, so the "of ..." part is left out while the shares and the price are
    // still shown.
    EXPECT_EQ(boughtRow->valueForKey(QStringLiteral("securityText")).toString(), QStringLiteral("10.00 shares at $1.00"));
    orv::Error error;
    const auto acme =
        insertNewSecurity(*book.context, QStringLiteral("Acme"), QStringLiteral("ACME"), QString(), book.usd, false, QString(), &error);
    ASSERT_TRUE(acme) << error.debugDescription().toStdString();
    // The security is changed on the model, not on the row. The same row object then gives the
    // longer text, so this text is read when asked for and not kept from the first time.
    std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(bought->securityLineItem())->setSecurity(acme);
    EXPECT_EQ(boughtRow->valueForKey(QStringLiteral("securityText")).toString(), QStringLiteral("10.00 shares of ACME at $1.00"));
    EXPECT_EQ(ORVLineItemTableRepresentedObject::representedObjectForLineItem(cash)->valueForKey(QStringLiteral("securityText")).toString(),
              QString());
}

// One row is asked at two moments. The braces end each pinned clock before the next begins, and
// the differing answers show that the row consults the clock on every question.
TEST(LineItemRowObjects, PostdatedIsStrictlyLaterThanTheClock)
{
    registertest::Book book;
    const auto lineItem = book.book(book.checking, book.groceries, "-5", registertest::day(10), QStringLiteral("Later"));
    const auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(lineItem);
    {
        // One second before the transaction's date is already enough to make it postdated.
        RowObjectTestsClock clock(registertest::day(10).addingTimeInterval(-1));
        EXPECT_TRUE(row->postdated());
        // Compares the alpha alone, which sets the tinted fill apart from opaque white.
        EXPECT_EQ(row->postdatedFillColor().alphaF(), QColor::fromRgbF(0.9872f, 0.9016f, 0.0f, 0.2392f).alphaF());
    }
    {
        RowObjectTestsClock clock(registertest::day(10));
        EXPECT_FALSE(row->postdated()) << "a transaction dated exactly now is not postdated";
        EXPECT_EQ(row->postdatedFillColor(), QColor(Qt::white));
    }
}

// Date texts are the short style's, written once per date: a moved transaction shows its new
// date, and rows of the same day show the same text.
TEST(LineItemRowObjects, DateTextsAreTheShortStyleOfTheTransactionDate)
{
    registertest::Book book;
    // The expected texts come from a formatter set to the same styles, not from fixed strings, so
    // the test does not depend on how the current locale writes a short date.
    ORVFDateFormatter shortDates;
    shortDates.setDateStyle(orv::DateFormatter::Style::Short);
    shortDates.setTimeStyle(orv::DateFormatter::Style::None);
    // Nine in the morning and eight in the evening of one day: two different moments that must
    // give the same text.
    const auto morning = book.book(book.checking, book.groceries, "-5", registertest::day(3, 9), QStringLiteral("Morning"));
    const auto evening = book.book(book.checking, book.groceries, "-6", registertest::day(3, 20), QStringLiteral("Evening"));
    const auto first = ORVLineItemTableRepresentedObject::representedObjectForLineItem(morning);
    const auto second = ORVLineItemTableRepresentedObject::representedObjectForLineItem(evening);
    const QString third = shortDates.stringFromDate(registertest::day(3, 9));
    ASSERT_FALSE(third.isEmpty());
    EXPECT_EQ(first->valueForKey(QStringLiteral("dateText")).toString(), third);
    EXPECT_EQ(second->valueForKey(QStringLiteral("dateText")).toString(), third);
    orv::Error error;
    // The date goes to the 12th, back to the 3rd and to the 12th again, so a text kept from an
    // earlier date would show up as wrong on the way.
    for (const int n : {12, 3, 12}) {
        ASSERT_TRUE(morning->transaction()->setDate(registertest::day(n, 9), &error));
        EXPECT_EQ(first->valueForKey(QStringLiteral("dateText")).toString(), shortDates.stringFromDate(registertest::day(n, 9))) << n;
        EXPECT_EQ(second->valueForKey(QStringLiteral("dateText")).toString(), third) << "the other row keeps its date";
    }
    // Shows that the two days really have different texts; if they were equal, the loop above
    // would prove nothing.
    EXPECT_NE(shortDates.stringFromDate(registertest::day(12, 9)), third);
    // A transaction without a date gives an empty text, not the one it showed last.
    ASSERT_TRUE(morning->transaction()->setDate(std::nullopt, &error));
    EXPECT_EQ(first->valueForKey(QStringLiteral("dateText")).toString(), QString());
}

// The keys the row layouts bind follow the model behind them: the fill the transaction's date,
// the cleared text the line item's state and the transaction's adjustment flag.
TEST(LineItemRowObjects, ObserversOfTheRowKeysHearTheModelChangesBehindThem)
{
    // The clock stands at day 10 and the transaction at day 5, so the row starts out neither
    // postdated nor cleared.
    registertest::Book book;
    RowObjectTestsClock clock(registertest::day(10));
    const auto lineItem = book.book(book.checking, book.groceries, "-5", registertest::day(5), QStringLiteral("Shop"));
    const auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(lineItem);
    const QStringList keys{QStringLiteral("postdatedFillColor"), QStringLiteral("postdated"), QStringLiteral("clearedText"),
                           QStringLiteral("displayAsCleared"), QStringLiteral("clearedFlag")};
    // The vector gets its full size here and does not grow later. The row keeps the plain
    // addresses of its elements, which growing would make invalid.
    std::vector<RowObjectTestsObserver> observers(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        row->addObserver(&observers[size_t(i)], keys[i], orv::KeyValueObservingOptionNew);
    const auto noticesNow = [&] {
        QList<int> counts;
        for (const auto& observer : observers)
            counts.append(observer.notices);
        return counts;
    };
    orv::Error error;
    struct Step {
        const char* what;
        std::function<void()> change;
        // These are totals since the start, not notices per step. Moving the date gives {1, 1, 0,
        // 0, 0}; clearing adds one to each of the last three; the adjustment flag adds one to
        // clearedText and displayAsCleared but not to clearedFlag, giving 2, 2 and 1.
        QList<int> notices; // per key, in the order of `keys`
    };
    const QList<Step> steps{
        {"postdated", [&] { ASSERT_TRUE(lineItem->transaction()->setDate(registertest::day(12), &error)); }, {1, 1, 0, 0, 0}},
        {"cleared", [&] { ASSERT_TRUE(lineItem->setCleared(true, &error)); }, {1, 1, 1, 1, 1}},
        {"adjustment", [&] { ASSERT_TRUE(lineItem->transaction()->setAdjustment(true, &error)); }, {1, 1, 2, 2, 1}},
    };
    for (const Step& step : steps) {
        // An ASSERT inside the step's function returns from that function only. The loop goes on,
        // and the count below then fails with the step's name.
        step.change();
        EXPECT_EQ(noticesNow(), step.notices) << step.what;
    }
    // The value sent with the last notice must be the one the row gives now, so an observer need
    // not ask again.
    EXPECT_EQ(observers[0].last.value<QColor>(), row->postdatedFillColor());
    EXPECT_NE(row->postdatedFillColor(), QColor(Qt::white)) << "dated after the clock";
    EXPECT_EQ(observers[2].last.toString(), QStringLiteral("C"));
    // The observers are declared after the row and so are destroyed before it. Removing them here
    // keeps the row from holding addresses of dead objects, and the result confirms that each was
    // still registered.
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(row->removeObserver(&observers[size_t(i)], keys[i]));
}

TEST(LineItemRowObjects, AdjustmentsShowClearedAndTheFlagSettersLeaveTheModelAlone)
{
    registertest::Book book;
    const auto lineItem = book.book(book.checking, book.groceries, "-5", registertest::day(1), QStringLiteral("Adjust"));
    const auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(lineItem);
    EXPECT_FALSE(row->displayAsCleared());
    orv::Error error;
    ASSERT_TRUE(lineItem->transaction()->setAdjustment(true, &error));
    // Two questions are kept apart here: how the row looks, which the adjustment flag changes, and
    // whether the line item was cleared, which it does not.
    EXPECT_TRUE(row->displayAsCleared()) << "an adjustment shows as cleared without being cleared";
    EXPECT_FALSE(row->clearedFlag());

    // Setting the flag through its key is accepted and answers true, but nothing is written: the
    // line item stays NotCleared. Code that wants to clear a line item has to go to the model, as
    // setCleared does below.
    EXPECT_TRUE(row->setValueForKey(true, QStringLiteral("clearedFlag")));
    EXPECT_TRUE(row->setValueForKey(true, QStringLiteral("reconciledFlag")));
    EXPECT_EQ(lineItem->reconciledState(), ORVCAccountingLineItem::NotCleared);
    EXPECT_FALSE(row->valueForKey(QStringLiteral("clearedFlag")).toBool());
    ASSERT_TRUE(lineItem->setCleared(true, &error));
    EXPECT_TRUE(row->clearedFlag());
    // Cleared is the state before reconciled, so one flag must not bring the other with it.
    EXPECT_FALSE(row->reconciledFlag());
}

// Follows the link between a line item and its row object. It can be looked up from the line item,
// but it neither survives a change of line item nor keeps the row alive.
TEST(LineItemRowObjects, ASecondLineItemDetachesTheFirstAndTheCacheHoldsNeitherSide)
{
    registertest::Book book;
    const auto first = book.book(book.checking, book.groceries, "-5", registertest::day(1), QStringLiteral("One"));
    const auto second = book.book(book.checking, book.groceries, "-6", registertest::day(2), QStringLiteral("Two"));
    auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(first);
    EXPECT_EQ(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*first), row);
    EXPECT_EQ(ORVLineItemTableRepresentedObject::representedObjectForLineItem(first), row) << "found again while held";
    // The row leaves the first line item and is found under the second, so a lookup does not give
    // a row that shows something else.
    row->setLineItem(second);
    EXPECT_FALSE(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*first));
    EXPECT_EQ(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*second), row);

    // Only a weak reference is kept, so once row is reset it tells whether anyone else still holds
    // the object.
    std::weak_ptr<ORVLineItemTableRepresentedObject> weakRow = row;
    row.reset();
    EXPECT_TRUE(weakRow.expired()) << "the line item does not keep its row object";
    // After the row is gone the lookup answers null instead of handing out a dead object.
    EXPECT_FALSE(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*second));
    // Asking for a row, unlike looking one up, makes a new one when none is left.
    const auto again = ORVLineItemTableRepresentedObject::representedObjectForLineItem(second);
    EXPECT_TRUE(again);
    EXPECT_EQ(again->lineItem(), second);
}

TEST(LineItemRowObjects, ShowingAnotherLineItemAnnouncesEveryKeyOnceWithTheNewValues)
{
    registertest::Book book;
    // Day 10 lies between the two transactions, at day 1 and day 12, so going from one to the
    // other changes the fill as well.
    RowObjectTestsClock clock(registertest::day(10));
    const auto first = book.book(book.checking, book.groceries, "-5", registertest::day(1), QStringLiteral("One"));
    const auto second = book.book(book.checking, book.rent, "7", registertest::day(12), QStringLiteral("Two"));
    const auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(first);
    // Set before the observers are added, so this change is not part of their counts.
    row->setTagString(QStringLiteral("first tag"));
    const QStringList keys{QStringLiteral("payee"),     QStringLiteral("categoryText"), QStringLiteral("depositText"),
                           QStringLiteral("tagString"), QStringLiteral("statusKind"),   QStringLiteral("postdatedFillColor")};
    std::vector<RowObjectTestsObserver> observers(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        row->addObserver(&observers[size_t(i)], keys[i], orv::KeyValueObservingOptionNew);

    // When the callback runs the row already belongs to the second line item. The setters in it
    // announce nothing on their own; their changes go out with the rest, which is why the counts
    // below are 1 even for the tag and the status.
    row->showLineItem(second, [&](ORVLineItemTableRepresentedObject& shown) {
        EXPECT_EQ(shown.lineItem(), second);
        shown.setFirstSiblingLineItem(second->orderedSiblingLineItems().value(0));
        shown.setTagString(QStringLiteral("second tag"));
        shown.setStatusKind(ORVLineItemStatusNew);
    });
    // Listed in the order of keys, since both loops below use one index for the two lists. The
    // amount is 7 in checking, so it appears as the deposit.
    const QVariantList expected{QStringLiteral("Two"),
                                QStringLiteral("Rent"),
                                RowObjectTestsDollarText(book, registertest::dec("7")),
                                QStringLiteral("second tag"),
                                QVariant::fromValue<quint64>(ORVLineItemStatusNew),
                                QVariant(row->postdatedFillColor())};
    for (qsizetype i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(observers[size_t(i)].notices, 1) << keys[i].toStdString();
        EXPECT_EQ(observers[size_t(i)].last, expected[i]) << keys[i].toStdString();
    }
    EXPECT_NE(row->postdatedFillColor(), QColor(Qt::white)) << "the second is dated after the clock";
    EXPECT_FALSE(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*first));
    EXPECT_EQ(ORVLineItemTableRepresentedObject::lineItemTableRepresentedObject(*second), row);
    orv::Error error;
    // The first line item is moved past the clock, which would have changed the fill while the row
    // still showed it. The count must stay at 1.
    ASSERT_TRUE(first->transaction()->setDate(registertest::day(15), &error));
    EXPECT_EQ(observers[5].notices, 1) << "the first line item's date no longer reaches the fill";
    // Day 2 is before the clock's day 10, so the second line item's move brings a further notice
    // with the plain white fill.
    ASSERT_TRUE(second->transaction()->setDate(registertest::day(2), &error));
    EXPECT_EQ(observers[5].notices, 2);
    EXPECT_EQ(observers[5].last.value<QColor>(), QColor(Qt::white));
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(row->removeObserver(&observers[size_t(i)], keys[i]));
}

TEST(LineItemRowObjects, ShowingAnotherLineItemAnnouncesOnlyTheFieldsThatChange)
{
    registertest::Book book;
    const auto first = book.book(book.checking, book.groceries, "-5", registertest::day(1), QStringLiteral("One"));
    const auto second = book.book(book.checking, book.rent, "-7", registertest::day(2), QStringLiteral("Two"));
    const auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(first);
    // Tag and status get the values that the callback will set again later, while the first
    // sibling gets one that will differ. That gives the showing something to leave silent and
    // something to announce.
    row->setTagString(QStringLiteral("kept"));
    row->setStatusKind(ORVLineItemStatusMatch);
    row->setFirstSiblingLineItem(first->orderedSiblingLineItems().value(0));
    // Each case: the key, whether the showing below changes what it answers, and its value after.
    struct Case {
        QString key;
        bool changes;
        QVariant after;
    };
    // The first sibling has two rows in this list because transferToAccountLineItem answers with
    // the same line item. A change of the sibling has to reach observers of both keys.
    const QList<Case> cases{
        {QStringLiteral("tagString"), false, QStringLiteral("kept")},
        {QStringLiteral("statusKind"), false, QVariant::fromValue<quint64>(ORVLineItemStatusMatch)},
        {QStringLiteral("image"), false, QVariant()},
        {QStringLiteral("firstSiblingLineItem"), true, orv::variantFromObject(second->orderedSiblingLineItems().value(0))},
        {QStringLiteral("transferToAccountLineItem"), true, orv::variantFromObject(second->orderedSiblingLineItems().value(0))},
        {QStringLiteral("payee"), true, QStringLiteral("Two")},
        {QStringLiteral("categoryText"), true, QStringLiteral("Rent")},
        {QStringLiteral("withdrawalText"), true, RowObjectTestsDollarText(book, registertest::dec("7"))},
    };
    std::vector<RowObjectTestsObserver> observers(cases.size());
    // Observing begins after the row is set up, so the setters above are not counted.
    for (qsizetype i = 0; i < cases.size(); ++i)
        row->addObserver(&observers[size_t(i)], cases[i].key, orv::KeyValueObservingOptionNew);

    row->showLineItem(second, [&](ORVLineItemTableRepresentedObject& shown) {
        shown.setFirstSiblingLineItem(second->orderedSiblingLineItems().value(0));
        shown.setTagString(QStringLiteral("kept"));
        shown.setStatusKind(ORVLineItemStatusMatch);
        // No image was set before, and a null image is no change from that, so its observer must
        // hear nothing.
        shown.setImage(QImage());
    });
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& expected = cases[i];
        // Unchanged keys must get no notice at all, not one with an equal value, and changed keys
        // exactly one even if a setter in the callback touched them too.
        EXPECT_EQ(observers[size_t(i)].notices, expected.changes ? 1 : 0) << expected.key.toStdString();
        EXPECT_EQ(row->valueForKey(expected.key), expected.after) << expected.key.toStdString();
        if (expected.changes) {
            EXPECT_EQ(observers[size_t(i)].last, expected.after) << expected.key.toStdString();
        }
    }
    // Outside a showing the setters announce as before.
    row->setTagString(QStringLiteral("new"));
    // Index 0 is tagString. It was silent during the showing, so this first notice comes from the
    // plain setter call.
    EXPECT_EQ(observers[0].notices, 1);
    EXPECT_EQ(observers[0].last, QVariant(QStringLiteral("new")));
    for (qsizetype i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(row->removeObserver(&observers[size_t(i)], cases[i].key));
}

// A table of attribute bits and the status kind they give. The combined rows fix the order of
// precedence: 0x04 wins over 0x100 and gives 1, while 0x200 wins over 0x80 and gives 3. Where 0x20
// is missing, 0x04 alone gives 0.
TEST(LineItemRowObjects, StatusKindsFollowTheAttributeBits)
{
    const struct {
        quint64 bits;
        quint64 kind;
    } cases[] = {
        {0, 0},
        {0x20, 0}, // imported long ago
        {0x20 | 0x04, 1}, // a new source that made the transaction
        {0x20 | 0x100, 2}, // matched
        {0x20 | 0x200, 3}, // joined
        {0x20 | 0x04 | 0x100, 1},
        {0x04, 0}, // the match bits count only with import sources
        {0x80, 4}, // adjustment
        {0x80 | 0x20 | 0x200, 3},
        {0x80 | 0x20, 4},
        {0x08 | 0x10, 0},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ORVLineItemTableStatus::statusKindForAttributes(test.bits), test.kind) << test.bits;
    // The limit is one day of 86400 seconds before now: 1000000 becomes 913600.
    EXPECT_EQ(ORVLineItemTableStatus::badgingDateForNow(orv::Date(1000000)).timeIntervalSinceReferenceDate(), 1000000 - 86400);
}

TEST(LineItemRowObjects, ANewImportSourceBadgesItsRowUntilADayHasPassed)
{
    registertest::Book book;
    const auto lineItem = book.book(book.checking, book.groceries, "-5", registertest::day(1), QStringLiteral("Imported"));
    // A source type of this test's own among the import types.
    const QString importType = QStringLiteral("RegisterTestImport");
    // Starts from the types already registered, since the call below passes on the whole list;
    // handing over the new type alone would leave the others out.
    QStringList types = ORVCAccountingLineItemSource::registeredImportSourceTypes().value_or(QStringList());
    // The registration is not undone at the end of the test, so a repeated run in the same process
    // finds the type there and must not add it twice.
    if (!types.contains(importType))
        ORVCAccountingLineItemSource::registerImportSourceTypes(types << importType);
    const orv::Date now = registertest::day(1);
    const auto source =
        lineItem->insertNewSourceForType(importType, QStringLiteral("FITID-1"), now, registertest::dec("-5"), QString(), 1, true);
    ASSERT_TRUE(source);
    // Recorded an hour before "now".
    ASSERT_TRUE(source->setSourceTime(now.addingTimeInterval(-3600)));
    // An hour old is within the day, so the row has kind 1. Two days later the same source is past
    // the limit and the kind falls back to 0. The moment is passed in, so no clock has to be
    // pinned here.
    EXPECT_EQ(ORVLineItemTableStatus::statusKindForLineItem(*lineItem, now), 1u);
    EXPECT_EQ(ORVLineItemTableStatus::statusKindForLineItem(*lineItem, now.addingTimeInterval(2 * 86400.0)), 0u);
}

TEST(TransactionDateGenerator, ANewTransactionWithinTheHourTakesThePreviousDate)
{
    ORVTransactionDateGenerator generator;
    double clock = 1000000;
    // The clock is captured by reference, so adding to the variable below moves the generator's
    // time without waiting.
    generator.setClock([&clock] { return orv::Date(clock); });
    const orv::Date used(500000);
    generator.setLastUsedDate(used, QStringLiteral("A"));
    // 59 minutes are 3540 seconds, still inside the hour, so account A gets the recorded date of
    // 500000 and not the time now.
    clock += 59 * 60;
    EXPECT_EQ(generator.generateTransactionDateForAccountID(QStringLiteral("A")).timeIntervalSinceReferenceDate(), 500000);
    EXPECT_EQ(generator.generateTransactionDateForAccountID(QStringLiteral("B")).timeIntervalSinceReferenceDate(), clock)
        << "another account is not affected";
    // One more minute makes exactly 3600 seconds since recording. The hour is then over, so the
    // limit itself no longer counts as within it.
    clock += 60;
    EXPECT_EQ(generator.generateTransactionDateForAccountID(QStringLiteral("A")).timeIntervalSinceReferenceDate(), clock)
        << "after 60 minutes: the current moment";
    // Recorded anew, A's hour starts from this moment, and 30 minutes later the recorded date is
    // given again.
    generator.setLastUsedDate(used, QStringLiteral("A"));
    clock += 30 * 60;
    EXPECT_EQ(generator.generateTransactionDateForAccountID(QStringLiteral("A")).timeIntervalSinceReferenceDate(), 500000)
        << "recording again moves the hour forward";
    // Neither a missing date nor an empty account id is recorded. The cache therefore holds one
    // entry, that of A, and an empty id is answered with the current moment.
    generator.setLastUsedDate(std::nullopt, QStringLiteral("C"));
    generator.setLastUsedDate(used, QString());
    EXPECT_FALSE(generator.dateLookupCache().contains(QStringLiteral("C")));
    EXPECT_EQ(generator.dateLookupCache().size(), 1);
    EXPECT_EQ(generator.generateTransactionDateForAccountID(QString()).timeIntervalSinceReferenceDate(), clock);
}

// Amount texts are the account currency's formatter's texts, kept per formatter: the same value
// written by another formatter (another currency, or the currency given a new formatter) is
// written anew; plain digits without a currency.
TEST(LineItemRowObjects, AmountTextsAreWrittenByTheAccountsCurrency)
{
    registertest::Book book;
    const auto dollars = book.book(book.checking, book.groceries, "-12.5", registertest::day(1), QStringLiteral("Market"));
    const auto euros = book.book(book.euroAccount, book.groceries, "-12.5", registertest::day(1), QStringLiteral("Markt"));
    // Covers both signs, zero, grouping and more decimals than a currency usually shows. The first
    // value returns at the end, after others have been written, so a kept text is asked for again.
    const QList<const char*> amounts{"1234.5", "-1234.5", "0", "1000000", "0.125", "12.345", "1234.5"};
    const auto written = [](const ORVCAccountingCurrencyRef& currency, const char* amount) {
        return currency->currencyInfo()->formatter()->stringFromNumber(registertest::dec(amount));
    };
    // The same value is written in dollars and right after in euros. If texts were kept by value
    // alone, the euro line would get the dollar text.
    for (const char* amount : amounts) {
        EXPECT_EQ(ORVLineItemTableText::amountText(registertest::dec(amount), dollars), written(book.usd, amount)) << amount;
        EXPECT_EQ(ORVLineItemTableText::amountText(registertest::dec(amount), euros), written(book.eur, amount)) << amount;
    }
    // Makes sure that the two currencies write this value differently; with equal texts a mix-up
    // in the loop would go unseen.
    EXPECT_NE(ORVLineItemTableText::amountText(registertest::dec("1234.5"), dollars),
              ORVLineItemTableText::amountText(registertest::dec("1234.5"), euros));

    auto german = std::make_shared<ORVFNumberFormatter>();
    german->setLocaleId(QStringLiteral("de_DE"));
    german->setNumberStyle(orv::NumberFormatter::Style::Currency);
    german->setCurrencyCode(QStringLiteral("USD"));
    // The currency object stays the same and only its formatter is replaced. The text for 1234.5
    // was already written with the old one, so it must not be reused.
    book.usd->currencyInfo()->setFormatter(german);
    EXPECT_EQ(ORVLineItemTableText::amountText(registertest::dec("1234.5"), dollars), QStringLiteral("1.234,50\u00a0$"));
    // No amount gives an empty text even though the account has a formatter, so a blank cell is
    // not shown as zero.
    EXPECT_EQ(ORVLineItemTableText::amountText(std::nullopt, dollars), QString());
    EXPECT_EQ(ORVLineItemTableText::amountText(registertest::dec("1234.5"), nullptr), QStringLiteral("1234.5"))
        << "without an account, plain digits";
}

// While a row object shows another line item it reads the line item's transaction, amount and
// split flag once; between showings (and for the next line item) they are read again, so texts
// follow edits of the amount, the payee, the date and the lines, and a reused row object shows
// its new line item's values, never the last one's.
TEST(LineItemRowObjects, TextsFollowEditsBetweenShowingsAndAReusedRowObjectShowsItsNewLineItem)
{
    registertest::Book book;
    // Pinned at day 20, after the dates used here, so no row becomes postdated during the test.
    RowObjectTestsClock clock(registertest::day(20));
    const auto plain = book.book(book.checking, book.groceries, "-12.5", registertest::day(1), QStringLiteral("Market"));
    // Two categories of -4 and -6 make -10 in checking, and with two siblings the transaction
    // counts as a split.
    const auto split = book.book(book.checking, {book.groceries, book.dining}, {"-4", "-6"}, registertest::day(2), QStringLiteral("Both"));
    const auto row = ORVLineItemTableRepresentedObject::representedObjectForLineItem(plain);
    const QStringList keys{QStringLiteral("withdrawalText"), QStringLiteral("depositText"), QStringLiteral("payee"),
                           QStringLiteral("dateText"),       QStringLiteral("isSplit"),     QStringLiteral("categoryText"),
                           QStringLiteral("balanceText")};
    std::vector<RowObjectTestsObserver> observers(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        row->addObserver(&observers[size_t(i)], keys[i], orv::KeyValueObservingOptionNew);
    ORVFDateFormatter shortDates;
    shortDates.setDateStyle(orv::DateFormatter::Style::Short);
    shortDates.setTimeStyle(orv::DateFormatter::Style::None);
    // What the row shows of a line item, read from the model itself.
    const auto expected = [&](const ORVCAccountingLineItemRef& lineItem) {
        // Read from the model at each call, so the expected values follow the edits and do not
        // rely on anything the row object keeps.
        const orv::Decimal amount = lineItem->accountAmount();
        const auto transaction = lineItem->transaction();
        const bool isSplit = transaction->isSplit();
        const auto other = lineItem->orderedSiblingLineItems().value(0);
        // The order is that of keys, which the loops index together with this list. The amount
        // fills either the withdrawal or the deposit text, without its sign; for zero both are
        // empty.
        return QVariantList{amount.sign() < 0 ? RowObjectTestsDollarText(book, amount.absolute()) : QString(),
                            amount.sign() > 0 ? RowObjectTestsDollarText(book, amount) : QString(),
                            transaction->title(),
                            shortDates.stringFromDate(*transaction->date()),
                            isSplit,
                            isSplit ? QStringLiteral("Split (2 lines)") : other->account()->name(),
                            lineItem->runningBalance() ? RowObjectTestsDollarText(book, *lineItem->runningBalance()) : QString()};
    };
    const auto show = [&](const ORVCAccountingLineItemRef& lineItem) {
        row->showLineItem(lineItem, [&](ORVLineItemTableRepresentedObject& shown) {
            // Asked in the middle of the showing, when values are kept for the duration. They must
            // already be those of the new line item, or the row would write its texts from the one
            // before.
            EXPECT_EQ(shown.lineItemTransaction(), lineItem->transaction()) << "the new line item's transaction";
            EXPECT_EQ(shown.transactionIsSplit(), lineItem->transaction()->isSplit());
            EXPECT_EQ(shown.lineItemAccountAmount(), lineItem->accountAmount());
            QList<ORVLineItemTableSplitItemRef> items;
            // Makes one split item per sibling, in order, because the row takes its split lines
            // from what the callback sets and not from the line item itself.
            for (const auto& sibling : lineItem->orderedSiblingLineItems()) {
                items.append(std::make_shared<ORVLineItemTableSplitItemRepresentedObject>());
                items.last()->setLineItem(sibling);
            }
            shown.setFirstSiblingLineItem(lineItem->orderedSiblingLineItems().value(0));
            shown.setSplitLineItems(items);
        });
        // Looks at the last value each observer received and not at a count, as a key may well
        // keep its value from one step to the next.
        for (qsizetype i = 0; i < keys.size(); ++i)
            EXPECT_EQ(observers[size_t(i)].last, expected(lineItem)[i]) << keys[i].toStdString();
    };
    // Prepared here but installed only by a later step, so the steps before it run with the
    // dollar's first formatter.
    auto germanDollars = std::make_shared<ORVFNumberFormatter>();
    germanDollars->setLocaleId(QStringLiteral("de_DE"));
    germanDollars->setNumberStyle(orv::NumberFormatter::Style::Currency);
    germanDollars->setCurrencyCode(QStringLiteral("USD"));
    orv::Error error;
    const struct {
        const char* what;
        // Runs before the showing, so each edit happens while the row still holds the result of
        // the previous step.
        std::function<void()> edit;
        ORVCAccountingLineItemRef shown;
    } steps[] = {
        {"first showing", [] {}, plain},
        {"another line item", [] {}, split},
        {"back", [] {}, plain},
        {"amount", [&] { ASSERT_TRUE(plain->setTransactionAmount(registertest::dec("40.25"), &error)); }, plain},
        {"payee", [&] { ASSERT_TRUE(plain->transaction()->setTitle(QStringLiteral("Corner shop"), &error)); }, plain},
        {"date", [&] { ASSERT_TRUE(plain->transaction()->setDate(registertest::day(9), &error)); }, plain},
        {"a third line",
         [&] {
             // The plain transaction gets a second sibling and so turns into a split: its category
             // text changes from the category's name to "Split (2 lines)".
             const auto line = plain->transaction()->insertNewLineItem();
             ASSERT_TRUE(line);
             line->setAccount(book.dining);
         },
         plain},
        {"the split again", [] {}, split},
        {"the dollar's formatter", [&] { book.usd->currencyInfo()->setFormatter(germanDollars); }, split},
        {"the plain one in German", [] {}, plain},
    };
    for (const auto& step : steps) {
        // The expectations are inside shared functions, so a failure there would not tell which
        // step it belongs to without this trace.
        SCOPED_TRACE(step.what);
        // The edit has to come before the showing; the other way round, the observers would be
        // compared with a model that has moved on.
        step.edit();
        show(step.shown);
        // Between showings each key is read afresh.
        for (qsizetype i = 0; i < keys.size(); ++i)
            EXPECT_EQ(row->valueForKey(keys[i]), expected(step.shown)[i]) << keys[i].toStdString();
    }
    // The line began as a withdrawal of 12.5 and was set to 40.25, so the text moved to the
    // deposit column. The dollar's formatter was replaced while the other line item was shown, and
    // this one must use it as well.
    EXPECT_EQ(row->valueForKey(QStringLiteral("depositText")).toString(), QStringLiteral("40,25\u00a0$")) << "the edited amount, in German";
    EXPECT_TRUE(row->valueForKey(QStringLiteral("isSplit")).toBool()) << "the plain transaction took a third line";
    // The observers are gone before the row object is, so they have to be taken off while they
    // still exist.
    for (qsizetype i = 0; i < keys.size(); ++i)
        EXPECT_TRUE(row->removeObserver(&observers[size_t(i)], keys[i]));
}
