// The cost-basis fix-up without its screens: the check and the creation of the fix-ups on a
// book with share adjustments, the booking of the lots (Buys, prices, the cash adjustment, the
// deletion of the adjustments, the refusals that keep the assistant's context as it was), and
// the lot entry's bound, currency check, filing and explanation.
#include "Investments/Presenters/ORVCostBasisFixupActions.h"
#include "Investments/Presenters/ORVCostBasisFixupWriter.h"
#include "Investments/Presenters/ORVCostBasisLotEntry.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include "app/Investments/CostBasisFixupBook.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPrice.h"
#include "Accounting/Investments/Prices/ORVCAccountingSecurityPriceItem.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

namespace {

using costbasistest::noon;
using reporttest::dec;

// The figures of a lot as a table row writes them. They are filled by position, so {"40", day,
// "5", "0", "1"} means 40 shares at 5, a total of 0 and a commission of 1; a new member belongs at
// the end, or existing rows change their meaning. Null means the figure was not entered, which is
// different from "0".
struct CostBasisLotFigures {
    const char* shares;
    orv::Date date;
    const char* costPerShare = nullptr;
    const char* totalCost = nullptr;
    const char* commission = nullptr;
    // The shares stay positive for a short lot; this flag alone carries the direction.
    bool shortLot = false;
    bool costPerShareFirst = false; // the cost per share entered before the shares
};

// Keeps an absent figure absent, so that a lot can tell "not entered" from an entered zero.
std::optional<orv::Decimal> costBasisAmount(const char* text)
{
    return text ? std::optional<orv::Decimal>(dec(text)) : std::nullopt;
}

// Enters the figures one by one, as a user would. The order matters, because the lot's setters
// react to what is already there: the same shares and cost per share end with or without a total
// depending on which came first.
ORVSecurityFixupLotRef costBasisLot(const CostBasisLotFigures& figures)
{
    auto lot = std::make_shared<ORVSecurityFixupLot>();
    lot->setIsShortLot(figures.shortLot);
    lot->setDate(figures.date);
    // In this order the lot gets no total of its own. A commission is passed on only in the other
    // branch, so rows that set costPerShareFirst leave it out.
    if (figures.costPerShareFirst) {
        lot->setCostPerShare(costBasisAmount(figures.costPerShare));
        lot->setNumberOfShares(costBasisAmount(figures.shares));
    } else {
        lot->setNumberOfShares(costBasisAmount(figures.shares));
        if (figures.costPerShare)
            lot->setCostPerShare(costBasisAmount(figures.costPerShare));
        if (figures.commission)
            lot->setCommission(costBasisAmount(figures.commission));
    }
    // Entered last, so that it has the final word over a total derived from the cost per share:
    // 100 shares at 9.5 with a total of 1000 are booked at 10.
    if (figures.totalCost)
        lot->setTotalCost(costBasisAmount(figures.totalCost));
    return lot;
}

// One line item of Brokerage as the tests compare it.
struct CostBasisRow {
    qint64 baseType = 0;
    orv::Date date;
    QString shares; // empty without a security line item
    QString price;
    QString amount;
    bool cleared = false;
    bool adjustment = false;
    QString title;
    QString note;
    qint64 distribution = 0;
    QString security;

    // Text for failure messages only; nothing compares it. Absent parts are joined as empty
    // strings and leave a double space.
    std::string describe() const
    {
        const QStringList parts{QString::number(baseType),
                                date.toQDateTime().toUTC().date().toString(Qt::ISODate),
                                security,
                                shares,
                                QStringLiteral("@"),
                                price,
                                QStringLiteral("="),
                                amount,
                                cleared ? QStringLiteral("cleared") : QString(),
                                adjustment ? QStringLiteral("adjustment") : QString(),
                                title,
                                note,
                                QString::number(distribution)};
        return parts.join(QLatin1Char(' ')).toStdString();
    }
};

// Each test gets its own book, built with the fixture. The helpers read inside perform and copy
// the results into locals of the caller, so the assertions work on plain values.
class CostBasisFixupTests : public ::testing::Test {
protected:
    // Makes the fix-ups straight from the account's id, without an assistant session. Every call
    // builds a new list, so lots added to an earlier one do not show up here.
    ORVSecurityFixupList createdFixups()
    {
        ORVSecurityFixupList fixups;
        b().book.perform([&] { fixups = ORVCostBasisFixupActions::makeAccountSecurityFixups(*b().book.context, b().brokerageID); });
        return fixups;
    }

    // Null when the security has no fix-up. The reference shares the fix-up with the list, so lots
    // added through it are in the list that is passed to the writer.
    ORVSecurityFixupRef fixupOf(const ORVSecurityFixupList& fixups, const QString& securityID)
    {
        for (const auto& fixup : fixups)
            if (fixup->securityId() == securityID)
                return fixup;
        return nullptr;
    }

    // A snapshot of the account in the order of orderedLineItems. It does not follow later
    // changes, so a test takes it again after writing.
    QList<CostBasisRow> rows(const ORVCAccountingAccountBaseRef& account)
    {
        QList<CostBasisRow> result;
        b().book.perform([&] {
            for (const auto& lineItem : orderedLineItems(*account)) {
                CostBasisRow row;
                const auto transaction = lineItem->transaction();
                row.baseType = transaction->transactionType() ? transaction->transactionType()->baseType() : 0;
                row.date = transaction->date().value_or(orv::Date());
                row.amount = lineItem->accountAmount().toString();
                row.cleared = lineItem->cleared();
                row.adjustment = transaction->adjustment();
                row.title = transaction->title();
                row.note = transaction->note();
                if (const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->securityLineItem())) {
                    // "-" marks a security line item without the figure, whereas an empty string
                    // means that there is no security line item at all.
                    row.shares = data->shares() ? data->shares()->toString() : QStringLiteral("-");
                    row.price = data->pricePerShare() ? data->pricePerShare()->toString() : QStringLiteral("-");
                    row.distribution = data->distributionType();
                    row.security = data->security() ? data->security()->symbol() : QString();
                }
                result.append(row);
            }
        });
        return result;
    }

    // Looks at Brokerage only, and keeps the order of rows, on which the comparisons by index
    // rely.
    QList<CostBasisRow> rowsOfType(qint64 baseType)
    {
        QList<CostBasisRow> found;
        for (const CostBasisRow& row : rows(b().brokerage))
            if (row.baseType == baseType)
                found.append(row);
        return found;
    }

    orv::Decimal cashBalance(const orv::Date& date)
    {
        orv::Decimal balance;
        b().book.perform([&] { balance = balanceByDate(*b().brokerage, date); });
        return balance;
    }

    // The lookup goes through the id, so it can be asked after the transaction has been deleted,
    // without holding on to the object.
    bool lineItemExists(const QString& id)
    {
        bool exists = false;
        b().book.perform([&] { exists = lineItemForId(*b().book.context, id) != nullptr; });
        return exists;
    }

    // The close recorded for the security on the day, with its source.
    std::pair<QString, qint64> recordedClose(const QString& securityID, const orv::Date& date)
    {
        // Starting values that no recorded price gives: when the security has no price history, or
        // none for the day, the lambda returns early and the expected source of 0 is not met.
        std::pair<QString, qint64> close{QStringLiteral("<none>"), -1};
        b().book.perform([&] {
            const auto history = ORVCAccountingSecurityPriceItem::securityPriceItemForId(securityID, *b().book.moc());
            const auto price = history ? history->securityPriceForDate(date, true) : nullptr;
            if (!price)
                return;
            close.first = price->closePrice() ? price->closePrice()->toString() : QStringLiteral("-");
            close.second = price->dataSource();
        });
        return close;
    }

    // ACME covered by 40 @ 10 on 2020-03-01, 30 @ 12 on 2019-06-15 and 30 @ 15 on 2021-01-10.
    ORVSecurityFixupList acmeCovered()
    {
        // 40 + 30 + 30 covers the 100 shares exactly. The lots are added out of date order, with
        // the earliest in the middle, so a test can see that the offset is dated by the earliest
        // lot and not by the first one added.
        ORVSecurityFixupList fixups = createdFixups();
        const auto acme = fixupOf(fixups, b().acmeID);
        acme->addLot(costBasisLot({"40", noon(2020, 3, 1), "10"}));
        acme->addLot(costBasisLot({"30", noon(2019, 6, 15), "12"}));
        acme->addLot(costBasisLot({"30", noon(2021, 1, 10), "15"}));
        return fixups;
    }

    // Writes without saving; a test that wants the result stored saves the book itself. This also
    // lets the refusal tests ask the context for leftover changes right after the call.
    bool write(const ORVSecurityFixupList& fixups, orv::Error* error, const ORVCostBasisFixupWriter::TransactionDeleter& deleter = {})
    {
        // A fixed day, later than the bookings and lots of these tests, so the outcome does not
        // depend on when they run.
        ORVCostBasisFixupWriter writer([] { return noon(2026, 6, 1); });
        // Without a deleter the writer keeps its own way of deleting; setting an empty one would
        // replace it.
        if (deleter)
            writer.setTransactionDeleter(deleter);
        return writer.writeFixups(b().book.context, b().brokerageID, fixups, error);
    }

    costbasistest::CostBasisFixupBook& b() { return *m_book; }
    // A new book for the next case of a table.
    void freshBook()
    {
        // The old book is destroyed before the new one is built. The assignment alone would build
        // the second book while the first is still alive. References and ids taken from the old
        // book are of no use afterwards, so they must be fetched again through b().
        m_book.reset();
        m_book = std::make_unique<costbasistest::CostBasisFixupBook>();
    }

private:
    std::unique_ptr<costbasistest::CostBasisFixupBook> m_book = std::make_unique<costbasistest::CostBasisFixupBook>();
};

// Asks the same question twice, once directly by account id and once through a session, where the
// answer comes back as the name of an outcome.
TEST_F(CostBasisFixupTests, OnlySharesFromAnAdjustmentNeedAFixup)
{
    struct Case {
        const char* name;
        QString accountID;
        bool needed;
    };
    const Case cases[] = {
        {"shares by share adjustments", b().brokerageID, true},
        {"a cash adjustment only", b().plainID, false},
        {"a bank account", b().book.savingsID, false},
        {"no such account", QStringLiteral("missing"), false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // Starts from the wrong answer, so the case fails if the lambda never assigns a result.
        bool needed = !item.needed;
        b().book.perform([&] { needed = ORVCostBasisFixupActions::accountNeedsCostBasisFixup(*b().book.context, item.accountID); });
        EXPECT_EQ(needed, item.needed);
        const auto session = orvSessionWithResourceNamed(QStringLiteral("orv-costbasis-fixup"));
        orvSetSessionAccountingContext(*session, b().book.context);
        // The session route takes its account from this key, so it must be set before the check.
        session->data().insert(ORVAssistantSessionDataKeys::costBasisFixupAccount, item.accountID);
        EXPECT_EQ(ORVCostBasisFixupActions::checkIfCostBasisNeedsFixup(*session),
                  item.needed ? QStringLiteral("needs-fixup") : QStringLiteral("no-fixup"));
    }
}

// Runs the creation through the session and reads the list back from it, which covers both the
// making of the fix-ups and their storing.
TEST_F(CostBasisFixupTests, EachSecurityWithAdjustedSharesGetsAFixupInNameOrder)
{
    const auto session = orvSessionWithResourceNamed(QStringLiteral("orv-costbasis-fixup"));
    orvSetSessionAccountingContext(*session, b().book.context);
    session->data().insert(ORVAssistantSessionDataKeys::costBasisFixupAccount, b().brokerageID);
    EXPECT_EQ(ORVCostBasisFixupActions::createAccountSecurityFixups(*session), QStringLiteral("next"));
    const ORVSecurityFixupList fixups = orvSessionSecurityFixups(*session);
    // BOLT's adjustments add up to nothing.
    ASSERT_EQ(fixups.size(), 2);
    struct Expected {
        QString securityID, symbol, displayName, toFix, held;
        QStringList adjustments;
    };
    // COBALT shows that the shares to fix come from the adjustment alone: 50 were adjusted in and
    // 20 sold later, so 30 are held but 50 still need a cost basis. The held figure is therefore
    // no upper limit for the lots.
    const Expected expected[] = {
        {b().acmeID,
         QStringLiteral("ACME"),
         QStringLiteral("ACME - Acme"),
         QStringLiteral("100"),
         QStringLiteral("100"),
         {b().acmeAdjustmentID}},
        {b().cobaltID,
         QStringLiteral("COBALT"),
         QStringLiteral("COBALT - Cobalt"),
         QStringLiteral("50"),
         QStringLiteral("30"),
         {b().cobaltAdjustmentID}},
    };
    for (int index = 0; index < 2; ++index) {
        SCOPED_TRACE(index);
        const auto& fixup = fixups.at(index);
        EXPECT_EQ(fixup->securityId(), expected[index].securityID);
        EXPECT_EQ(fixup->symbol(), expected[index].symbol);
        EXPECT_EQ(fixup->displayName(), expected[index].displayName);
        EXPECT_EQ(fixup->numberOfSharesToFix()->toString(), expected[index].toFix);
        EXPECT_EQ(fixup->sharesHeld()->toString(), expected[index].held);
        EXPECT_EQ(fixup->adjustmentLineItemIds(), expected[index].adjustments);
        EXPECT_TRUE(fixup->lots().isEmpty());
        ASSERT_TRUE(fixup->currencyInfo());
        EXPECT_EQ(fixup->currencyInfo()->code(), QStringLiteral("USD"));
    }
}

// Booking past Buys would take cash out of the account, so the writer has to put the same sum in.
// The test checks the Buys, the recorded prices, the offsetting deposit, the deleted adjustment
// and then the balances.
TEST_F(CostBasisFixupTests, CoveredLotsBecomeBuysAndTheCashBalanceStays)
{
    const orv::Decimal before = cashBalance(noon(2026, 1, 1));
    // The day after the last lot. By then the offset and all three Buys have taken effect, while
    // the share adjustments of 2022 are still to come.
    const orv::Decimal beforeLastLot = cashBalance(noon(2021, 1, 11));
    orv::Error error;
    ASSERT_TRUE(write(acmeCovered(), &error)) << error.debugDescription().toStdString();
    ASSERT_TRUE(b().book.save());

    const QList<CostBasisRow> buys = rowsOfType(ORVCAccountingBaseTypeBuy);
    ASSERT_EQ(buys.size(), 3);
    struct Buy {
        orv::Date date;
        const char *shares, *price, *amount;
    };
    // In date order, not in the order the lots were added. Each amount is shares times price with
    // the sign of cash leaving: 30 x 12 = 360, 40 x 10 = 400, 30 x 15 = 450.
    const Buy expected[] = {
        {noon(2019, 6, 15), "30", "12", "-360"},
        {noon(2020, 3, 1), "40", "10", "-400"},
        {noon(2021, 1, 10), "30", "15", "-450"},
    };
    for (int index = 0; index < 3; ++index) {
        SCOPED_TRACE(buys.at(index).describe());
        EXPECT_EQ(buys.at(index).date, expected[index].date);
        EXPECT_EQ(dec(buys.at(index).shares.toUtf8().constData()), dec(expected[index].shares));
        EXPECT_EQ(dec(buys.at(index).price.toUtf8().constData()), dec(expected[index].price));
        EXPECT_EQ(dec(buys.at(index).amount.toUtf8().constData()), dec(expected[index].amount));
        EXPECT_TRUE(buys.at(index).cleared);
        EXPECT_FALSE(buys.at(index).adjustment);
        EXPECT_EQ(buys.at(index).distribution, ORVCAccountingSecurityLineItem::DistributionCash);
        EXPECT_EQ(buys.at(index).security, QStringLiteral("ACME"));
        // Writing a lot also records its price as the security's close on that day, so later
        // valuations have a figure for it.
        const auto close = recordedClose(b().acmeID, expected[index].date);
        EXPECT_EQ(dec(close.first.toUtf8().constData()), dec(expected[index].price));
        EXPECT_EQ(close.second, 0);
    }
    // The opening deposit of 5,000 has the same base type, so the adjustment flag is what
    // separates the offset from it.
    QList<CostBasisRow> deposits;
    for (const CostBasisRow& row : rowsOfType(ORVCAccountingBaseTypeDeposit))
        if (row.adjustment)
            deposits.append(row);
    ASSERT_EQ(deposits.size(), 1);
    // One day before the earliest lot of 15 June 2019, so the cash is there before the first Buy
    // spends it. The amount is the sum of the Buys: 360 + 400 + 450 = 1210.
    EXPECT_EQ(deposits.first().date, noon(2019, 6, 14)) << deposits.first().describe();
    EXPECT_EQ(dec(deposits.first().amount.toUtf8().constData()), dec("1210"));
    EXPECT_EQ(deposits.first().title, QStringLiteral("Balance adjust"));
    EXPECT_EQ(deposits.first().note, QStringLiteral("To offset cost basis adjustment"));
    EXPECT_FALSE(lineItemExists(b().acmeAdjustmentID));
    // COBALT was not covered: its adjustment stays.
    EXPECT_TRUE(lineItemExists(b().cobaltAdjustmentID));
    // 5000 + 1210 - 1210 leaves the balance where it was. Between the offset and the last Buy it
    // is higher than before, so only dates outside that span can be compared.
    EXPECT_EQ(cashBalance(noon(2021, 1, 11)), beforeLastLot);
    EXPECT_EQ(cashBalance(noon(2026, 1, 1)), before);
}

// With a cash adjustment already in the account the writer raises that one instead of adding a
// second. Its date may only move back, since it has to lie before the first Buy.
TEST_F(CostBasisFixupTests, AnExistingCashAdjustmentIsRaisedAndMovedOnlyWhenTheLotsAreOlder)
{
    struct Case {
        const char* name;
        orv::Date adjustmentDate;
        orv::Date expectedDate;
    };
    // The earliest lot is of 15 June 2019. An adjustment of 2018 already precedes it and keeps its
    // date; one of January 2020 would come too late for that lot and goes to 14 June 2019.
    const Case cases[] = {
        {"older than the lots: stays", noon(2018, 1, 1), noon(2018, 1, 1)},
        {"newer than the earliest lot: moves to the day before it", noon(2020, 1, 1), noon(2019, 6, 14)},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        freshBook();
        const QString cashID = b().cashAdjustment(b().brokerage, "500", item.adjustmentDate);
        // Taken after the 500 has been booked, so the comparison at the end covers only what the
        // writer adds.
        const orv::Decimal before = cashBalance(noon(2026, 1, 1));
        orv::Error error;
        ASSERT_TRUE(write(acmeCovered(), &error)) << error.debugDescription().toStdString();
        ASSERT_TRUE(b().book.save());
        QList<CostBasisRow> adjustments;
        for (const CostBasisRow& row : rowsOfType(ORVCAccountingBaseTypeDeposit))
            if (row.adjustment)
                adjustments.append(row);
        ASSERT_EQ(adjustments.size(), 1) << "no new deposit beside the existing cash adjustment";
        // The id is still found, so the line item was changed in place and not deleted and booked
        // anew. Its amount is 500 + 1210 = 1710.
        EXPECT_TRUE(lineItemExists(cashID));
        EXPECT_EQ(dec(adjustments.first().amount.toUtf8().constData()), dec("1710"));
        EXPECT_EQ(adjustments.first().date, item.expectedDate) << adjustments.first().describe();
        EXPECT_EQ(cashBalance(noon(2026, 1, 1)), before);
    }
}

// Follows one lot at a time from the figures entered to the line item booked, to show which figure
// wins when they disagree and what is derived when one is absent.
TEST_F(CostBasisFixupTests, EachLotIsBookedWithTheFiguresItHas)
{
    struct Case {
        const char* name;
        CostBasisLotFigures lot;
        QString toFix;
        qint64 baseType;
        const char *shares, *price, *amount;
    };
    // The booked amounts follow from the entries. A total of 1000 over 100 shares gives a price of
    // 10 and overrides the 9.5. Without a total, 100 x 9.5 = 950. A commission of 5 raises the
    // amount to 955 but leaves the price at 9.5. A short lot of 40 at 10 is booked as -40 shares
    // and brings in 400, so its amount is positive.
    const Case cases[] = {
        {"a total beside a cost per share: the price comes from the total",
         {"100", noon(2020, 5, 1), "9.5", "1000"},
         "100",
         ORVCAccountingBaseTypeBuy,
         "100",
         "10",
         "-1000"},
        {"the cost per share before the shares: no total, the amount derived",
         {"100", noon(2020, 5, 1), "9.5", nullptr, nullptr, false, true},
         "100",
         ORVCAccountingBaseTypeBuy,
         "100",
         "9.5",
         "-950"},
        {"a commission: the price leaves it out",
         {"100", noon(2020, 5, 1), "9.5", nullptr, "5"},
         "100",
         ORVCAccountingBaseTypeBuy,
         "100",
         "9.5",
         "-955"},
        {"a short lot: a Sell To Open",
         {"40", noon(2020, 5, 1), "10", nullptr, nullptr, true},
         "-40",
         ORVCAccountingBaseTypeSellToOpen,
         "-40",
         "10",
         "400"},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        freshBook();
        // Made by hand and not from the book, because the shares to fix differ by case and are
        // negative for the short one. No adjustment ids are set, so the book's own ACME adjustment
        // is not tied to this fix-up.
        auto fixup = std::make_shared<ORVSecurityFixup>();
        fixup->setSecurityId(b().acmeID);
        fixup->setDisplayName(QStringLiteral("ACME - Acme"));
        fixup->setNumberOfSharesToFix(dec(item.toFix.toUtf8().constData()));
        fixup->setSharesHeld(dec(item.toFix.toUtf8().constData()));
        fixup->addLot(costBasisLot(item.lot));
        // A precondition, since a fix-up that is not fully covered is left out of the booking, as
        // COBALT is elsewhere. For the short case, a lot of 40 marked short has to count as -40.
        ASSERT_TRUE(fixup->costBasisFixed());
        orv::Error error;
        ASSERT_TRUE(write({fixup}, &error)) << error.debugDescription().toStdString();
        const QList<CostBasisRow> booked = rowsOfType(item.baseType);
        ASSERT_EQ(booked.size(), 1);
        SCOPED_TRACE(booked.first().describe());
        EXPECT_EQ(dec(booked.first().shares.toUtf8().constData()), dec(item.shares));
        EXPECT_EQ(dec(booked.first().price.toUtf8().constData()), dec(item.price));
        EXPECT_EQ(dec(booked.first().amount.toUtf8().constData()), dec(item.amount));
    }
}

// A refusal must undo the whole pass, not just the lot at fault: the lot of 60 is valid and comes
// first, yet no Buy of it may remain. The user can then correct the figures and write the same
// fix-ups again.
TEST_F(CostBasisFixupTests, ARefusedLotKeepsTheContextAsItWasAndCanBeWrittenOnceCorrected)
{
    ORVSecurityFixupList fixups = createdFixups();
    const auto acme = fixupOf(fixups, b().acmeID);
    acme->addLot(costBasisLot({"60", noon(2020, 3, 1), "10"}));
    // A cost per share with a commission and a total of nothing do not fit together.
    const auto wrong = costBasisLot({"40", noon(2020, 4, 1), "5", "0", "1"});
    acme->addLot(wrong);
    // Coverage counts shares alone: 60 + 40 = 100 is complete even though the second lot's figures
    // contradict each other. The contradiction comes up only when the lot is written.
    ASSERT_TRUE(acme->costBasisFixed());
    const int rowsBefore = rows(b().brokerage).size();

    orv::Error error;
    EXPECT_FALSE(write(fixups, &error));
    EXPECT_EQ(error.domain(), QStringLiteral("ORVFixupLot"));
    EXPECT_EQ(error.code(), 2);
    // Only the start is compared; the rest of the sentence begins with the lot's date.
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("The lot of ACME - Acme on ")))
        << error.localizedDescription().toStdString();
    // Says something only because the book was saved before: any change pending now would have
    // come from the refused write.
    EXPECT_FALSE(b().book.context->hasChanges());
    EXPECT_EQ(rows(b().brokerage).size(), rowsBefore);
    EXPECT_TRUE(lineItemExists(b().acmeAdjustmentID));

    // 40 x 5 + 1 = 201, the total that agrees with the cost per share and the commission. The lot
    // is shared with the fix-up, so the list needs no other change.
    wrong->setTotalCost(dec("201"));
    ASSERT_TRUE(write(fixups, &error)) << error.debugDescription().toStdString();
    EXPECT_EQ(rowsOfType(ORVCAccountingBaseTypeBuy).size(), 2);
    EXPECT_FALSE(lineItemExists(b().acmeAdjustmentID));
}

// Covers a failure at a different step from the refused lot: the figures are fine, and it is the
// removal of the old adjustment that fails. Keeping the Buys beside that adjustment would count
// the 100 shares twice.
TEST_F(CostBasisFixupTests, AFailedDeletionKeepsNothingOfThePass)
{
    const int rowsBefore = rows(b().brokerage).size();
    orv::Error error;
    const bool written =
        write(acmeCovered(), &error, [](ORVCAccountingContext&, const std::shared_ptr<ORVCAccountingTransaction>&, orv::Error* failure) {
            // Reports the failure the way a deleter does: it fills in the error and returns the
            // result of setError as its answer. The text must reach the caller unchanged.
            return orv::setError(failure, orv::Error::make(QStringLiteral("TestDomain"), 7, QStringLiteral("The transaction is locked.")));
        });
    EXPECT_FALSE(written);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("The transaction is locked."));
    EXPECT_FALSE(b().book.context->hasChanges());
    EXPECT_EQ(rows(b().brokerage).size(), rowsBefore);
    EXPECT_TRUE(rowsOfType(ORVCAccountingBaseTypeBuy).isEmpty());
    EXPECT_TRUE(lineItemExists(b().acmeAdjustmentID));
}

// ---- The lot entry ----

class CostBasisLotEntryTests : public CostBasisFixupTests {
protected:
    // Puts the session in the state it has when a lot is being entered: context, account, fix-ups,
    // currency and the fix-up at hand. It depends only on the saved book, so a test may call it
    // again to get new fix-ups without a new book.
    void SetUp() override
    {
        session = orvSessionWithResourceNamed(QStringLiteral("orv-costbasis-fixup"));
        orvSetSessionAccountingContext(*session, b().book.context);
        session->data().insert(ORVAssistantSessionDataKeys::costBasisFixupAccount, b().brokerageID);
        orvSetSessionSecurityFixups(*session, createdFixups());
        // Taken from the session's list, so that the lots the entry files or moves can be seen
        // through this reference.
        acme = fixupOf(orvSessionSecurityFixups(*session), b().acmeID);
        ASSERT_TRUE(acme);
        orvSetSessionSecurityCurrencyInfo(*session, acme->currencyInfo());
        orvSetSessionSecurityFixup(*session, acme);
    }

    // The lot entry is a temporary here and in the tests. What has to last between two calls is
    // kept in the session, so each call may use a new one.
    std::optional<ORVCostBasisSecurityChoice> choice(const QString& id) { return ORVCostBasisLotEntry(*session).securityWithId(id); }

    ORVMAssistantSessionPtr session;
    ORVSecurityFixupRef acme;
};

// The limit for a lot is what the other lots leave open. A lot that is already filed must not
// count against itself, or it could never be saved again at its own size.
TEST_F(CostBasisLotEntryTests, ALotsSharesAreBoundByTheRemainderOfTheFixupItIsFiledUnder)
{
    struct Case {
        const char* name;
        bool editsFirstOfTwoLots; // 40 and 30 of ACME's 100; otherwise ACME has one lot of 70 and the lot belongs to none
        const char* shares;
        QString refusal;
    };
    // With lots of 40 and 30, the edited one may take 100 - 30 = 70. With one lot of 70 filed, a
    // new one may take 100 - 70 = 30. Each pair tests the limit itself and one share more.
    const Case cases[] = {
        {"an existing lot may grow to the remainder plus itself", true, "70", QString()},
        {"but not beyond", true, "71", QStringLiteral("The number of shares can't exceed 70.")},
        {"a new lot from the summary: the remainder alone", false, "30", QString()},
        {"one more is refused", false, "31", QStringLiteral("The number of shares can't exceed 30.")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // New fix-ups for each case; otherwise the lots of the case before would still use up part
        // of the 100.
        SetUp();
        ORVSecurityFixupLotRef lot;
        if (item.editsFirstOfTwoLots) {
            lot = costBasisLot({"40", noon(2020, 3, 1), "10"});
            acme->addLot(lot);
            acme->addLot(costBasisLot({"30", noon(2020, 4, 1), "10"}));
        } else {
            acme->addLot(costBasisLot({"70", noon(2020, 3, 1), "10"}));
            lot = std::make_shared<ORVSecurityFixupLot>();
            lot->setDate(noon(2020, 5, 1));
            lot->setCostPerShare(dec("10"));
        }
        // The shares are changed on the lot before it is filed, so an edited lot already carries
        // its new figure inside the fix-up when the limit is worked out.
        lot->setNumberOfShares(dec(item.shares));
        orv::Error error;
        const bool filed = ORVCostBasisLotEntry(*session).fileLot(lot, choice(b().acmeID), &error);
        EXPECT_EQ(filed, item.refusal.isEmpty());
        EXPECT_EQ(error.isNull() ? QString() : error.localizedDescription(), item.refusal);
        // A refusal changes no membership: an edited lot stays with ACME, and a new one is still
        // without a fix-up.
        EXPECT_EQ(lot->securityFixup() == acme, filed || item.editsFirstOfTwoLots);
    }
}

// BOLT has no fix-up at the start because its adjustments cancel out, so filing has to create one.
// The lot must also leave ACME, or its shares would be counted under two securities.
TEST_F(CostBasisLotEntryTests, AnotherSecurityTakesTheLotIntoItsOwnFixupAtTheEnd)
{
    const auto lot = costBasisLot({"10", noon(2020, 3, 1), "10"});
    acme->addLot(lot);
    orv::Error error;
    const auto bolt = choice(b().boltID);
    ASSERT_TRUE(bolt);
    ASSERT_TRUE(ORVCostBasisLotEntry(*session).fileLot(lot, bolt, &error)) << error.debugDescription().toStdString();
    const ORVSecurityFixupList fixups = orvSessionSecurityFixups(*session);
    ASSERT_EQ(fixups.size(), 3);
    EXPECT_EQ(fixups.last()->securityId(), b().boltID);
    EXPECT_EQ(fixups.last()->displayName(), QStringLiteral("BOLT - Bolt"));
    EXPECT_EQ(fixups.last()->lots(), QList<ORVSecurityFixupLotRef>{lot});
    EXPECT_EQ(lot->securityFixup(), fixups.last());
    EXPECT_TRUE(acme->lots().isEmpty());
    // All 100 are open again: the 10 shares went with the lot.
    EXPECT_EQ(acme->remainingSharesToFix(), dec("100"));
    // Filed again under the same security, the lot is not added twice.
    ASSERT_TRUE(ORVCostBasisLotEntry(*session).fileLot(lot, choice(b().boltID), &error));
    // Read from the session again, because the list above is a copy and would not show a fourth
    // fix-up.
    EXPECT_EQ(orvSessionSecurityFixups(*session).size(), 3);
    EXPECT_EQ(fixups.last()->lots().size(), 1);
}

// Both refusals have the same domain and code, so only the texts tell them apart. The cases can
// share one session, as a refused lot leaves the list of fix-ups at its size of 2.
TEST_F(CostBasisLotEntryTests, ASecurityOfAnotherCurrencyIsRefusedNamingBoth)
{
    struct Case {
        const char* name;
        std::optional<ORVCostBasisSecurityChoice> security;
        QString description, suggestion;
    };
    const Case cases[] = {
        {"a security in euros", choice(b().euroID),
         QStringLiteral("The currency of the security (EUR) must match currency of the account (USD)."),
         QStringLiteral("Please choose or create a security that has a currency in USD.")},
        // Said as what is missing, not as a mismatch with an empty currency.
        {"no security chosen", std::nullopt, QStringLiteral("Choose the security of this lot."),
         QStringLiteral("Type the name or symbol of a security you hold, or of a new one to create it.")},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const auto lot = costBasisLot({"10", noon(2020, 3, 1), "10"});
        orv::Error error;
        EXPECT_FALSE(ORVCostBasisLotEntry(*session).fileLot(lot, item.security, &error));
        EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
        EXPECT_EQ(error.code(), 5);
        EXPECT_EQ(error.localizedDescription(), item.description);
        // The advice on what to do next travels in the error's user info, apart from the
        // description.
        EXPECT_EQ(error.userInfo().value(orv::NSLocalizedRecoverySuggestionErrorKey).toString(), item.suggestion);
        EXPECT_FALSE(lot->securityFixup());
        EXPECT_EQ(orvSessionSecurityFixups(*session).size(), 2);
    }
}

// Needs neither book nor session, since the message is made from its arguments alone.
TEST(CostBasisLotEntryMessageTests, TheMessageTellsHeldAndMissingShares)
{
    struct Case {
        const char *held, *missing;
        QString message;
    };
    // Ends every message except the one for 0 missing shares, where there is nothing to add.
    const QString tail = QStringLiteral(" Add the missing info so that we can accurately report on this investment's performance.");
    // The wording depends on how the missing shares compare with those held. Fewer are told as a
    // part "of these", an equal number as "all of these", and more, as 40 against 30, as a bare
    // number, because they cannot be part of the holding. A short position is given by negative
    // figures, whose sign is turned into "You are short".
    const Case cases[] = {
        {"10", "4",
         QStringLiteral("You own 10 shares of ACME in \"Brokerage\". We are missing cost basis information for 4 of these shares.") + tail},
        {"10", "1",
         QStringLiteral("You own 10 shares of ACME in \"Brokerage\". We are missing cost basis information for 1 of these share.") + tail},
        {"-10", "-4",
         QStringLiteral("You are short 10 shares of ACME in \"Brokerage\". We are missing cost basis information for 4 of these shares.")
             + tail},
        {"10", "0", QStringLiteral("You own 10 shares of ACME in \"Brokerage\". All shares are accounted for.")},
        {"30", "40",
         QStringLiteral("You own 30 shares of ACME in \"Brokerage\". We are missing cost basis information for 40 shares.") + tail},
        {"10", "10",
         QStringLiteral("You own 10 shares of ACME in \"Brokerage\". We are missing cost basis information for all of these shares.")
             + tail},
        {"1", "1",
         QStringLiteral("You own 1 share of ACME in \"Brokerage\". We are missing cost basis information for all of these shares.") + tail},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.message.toStdString());
        EXPECT_EQ(ORVCostBasisLotEntry::infoMessage(dec(item.held), dec(item.missing), QStringLiteral("ACME"), QStringLiteral("Brokerage")),
                  item.message);
    }
}

} // namespace
