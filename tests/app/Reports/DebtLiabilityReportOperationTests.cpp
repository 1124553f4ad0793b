// The loan and debt report's calculation: which accounts are liabilities, the last payment (a
// refund against a category is none, a transfer from checking or a split line without account
// is one), the loan's two runs with and without extra principal, a card's made-up monthly schedule
// from its reported minimum (in the report currency for a card in euros), an amount typed in the
// report currency for a loan in euros, fees none rather than zero, and cancellation.
#include "Reports/Presenters/ORVDebtLiabilityReportOperation.h"
#include "app/Reports/ReportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanAccountInfo.h"
#include "Accounting/Investments/Loans/ORVCAccountingLoanExtension.h"
#include "Foundation/Amortization/ORVFDateRecurrenceRule_ORVFAmortizationCalculator.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using reporttest::day;
using reporttest::dec;

namespace {

QString debtTestAmount(const std::optional<orv::Decimal>& amount)
{
    return amount ? amount->toString() : QStringLiteral("none");
}

// "monthly on 1" for a rule of one payment a month on the 1st; the frequency and days otherwise.
QString debtTestRule(const std::optional<ORVFDateRecurrenceRule>& rule)
{
    if (!rule)
        return QStringLiteral("no rule");
    QStringList days;
    for (const qint64 dayOfMonth : rule->daysOfTheMonth().value_or(ORVFDateRecurrenceRule::NumberList()))
        days << QString::number(dayOfMonth);
    if (rule->frequency() == orv::CalendarUnitMonth && rule->interval() == 1)
        return QStringLiteral("monthly on %1").arg(days.join(QLatin1Char(',')));
    return QStringLiteral("frequency %1 interval %2 on %3").arg(rule->frequency()).arg(rule->interval()).arg(days.join(QLatin1Char(',')));
}

// Records the calls as text; the payments are counted per account and run, with the first and the
// last one's principal, interest and the balance it starts from.
class DebtRecorder : public ORVDebtLiabilityReportOperationConsumer {
public:
    QStringList calls;
    QHash<QString, int> payments; // "<id> first" / "<id> second" -> count
    QHash<QString, QString> firstPayment; // same keys -> "principal/interest/balance before it"
    QHash<QString, QString> lastPayment; // same keys
    bool cancelAtFirstAccount = false;

    void debtLiabilityReportOperationWillProcess(ORVDebtLiabilityReportOperation*, const std::optional<orv::Date>&,
                                                 const std::optional<orv::Date>&,
                                                 const std::shared_ptr<ORVCAccountingCurrencyInfo>&) override
    {
        calls << QStringLiteral("will");
    }
    void debtLiabilityReportOperationProcessAccount(ORVDebtLiabilityReportOperation* operation, const QString&, const QString& name,
                                                    const Amount& balance, const Amount&, qint64 accountClass) override
    {
        calls << QStringLiteral("account %1 %2 %3").arg(name, debtTestAmount(balance)).arg(accountClass);
        if (cancelAtFirstAccount)
            operation->cancel();
    }
    void debtLiabilityReportOperationProcessNextPayment(ORVDebtLiabilityReportOperation*, const QString&,
                                                        const std::optional<orv::Date>& due, const Amount& minimum) override
    {
        calls << QStringLiteral("next %1 %2").arg(due ? QStringLiteral("date") : QStringLiteral("none"), debtTestAmount(minimum));
    }
    void debtLiabilityReportOperationProcessLastPayment(ORVDebtLiabilityReportOperation*, const QString&,
                                                        const std::optional<orv::Date>& date, const Amount& amount, const QString&) override
    {
        calls << QStringLiteral("last %1 %2")
                     .arg(date ? date->toQDateTime().toUTC().toString(QStringLiteral("MM-dd")) : QStringLiteral("none"),
                          debtTestAmount(amount));
    }
    void debtLiabilityReportOperationProcessLoan(ORVDebtLiabilityReportOperation*, const QString&, const Amount& required,
                                                 const Amount& fees, const Amount& additional, const Amount& userEntered,
                                                 const std::optional<ORVFDateRecurrenceRule>& interval) override
    {
        calls << QStringLiteral("loan required %1 fees %2 extra %3 second %4 %5")
                     .arg(debtTestAmount(required), debtTestAmount(fees), debtTestAmount(additional), debtTestAmount(userEntered),
                          debtTestRule(interval));
    }
    void debtLiabilityReportOperationProcessLoanPayment(ORVDebtLiabilityReportOperation*, const QString& accountID, quint64,
                                                        const Amount& principal, const Amount& interest, const Amount& remaining,
                                                        bool second) override
    {
        const QString key = accountID + (second ? QStringLiteral(" second") : QStringLiteral(" first"));
        payments[key] += 1;
        lastPayment[key] = QStringLiteral("%1/%2/%3").arg(debtTestAmount(principal), debtTestAmount(interest), debtTestAmount(remaining));
        if (!firstPayment.contains(key))
            firstPayment[key] = lastPayment[key];
    }
    void debtLiabilityReportOperationDidFinishProcessing(ORVDebtLiabilityReportOperation*, bool finished) override
    {
        calls << QStringLiteral("finish %1").arg(finished ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
};

// A dollar loan owing 1,070 (borrowed 1,200, paid 100 from checking, a refund of 30 against
// groceries) at no interest with 100 a month and 50 extra principal; a euro loan owing 1,000 at no
// interest paying 200 a month, with a stored rate of 1.1 to dollars; a credit card owing 500 at no interest
// whose connection reports a minimum of 100. Now is 10 March 2026.
struct DebtBook {
    reporttest::Book book;
    orv::Calendar calendar{QStringLiteral("UTC"), QStringLiteral("en_US")};
    ORVCAccountingAccountBaseRef loan, euroLoan, card;
    QString loanID, euroLoanID, cardID;

    DebtBook()
    {
        calendar.setNow(orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, 10), QTime(10, 0), QTimeZone::utc())));
        auto& b = book;
        b.perform([&] {
            loan = make(ORVCAccountClassLoan, "Car Loan", b.usd);
            euroLoan = make(ORVCAccountClassLoan, "Euro Loan", b.eur);
            card = make(ORVCAccountClassCreditCard, "Card", b.usd);
            loanID = loan->uniqueId();
            euroLoanID = euroLoan->uniqueId();
            cardID = card->uniqueId();
            const auto rates = orvcExchangeRateContextExtension(*b.context);
            EXPECT_TRUE(rates && rates->setExchangeRate(dec("1.1"), b.eurID, b.usdID, std::nullopt, 0, true, day(1, 1)));
        });
        b.book(loan, b.groceries, "-1200", day(1, 5), QStringLiteral("Borrowed"));
        b.book(loan, {b.checking}, {"100"}, day(2, 1), QStringLiteral("Payment"), b.transfer);
        b.book(loan, b.groceries, "30", day(2, 10), QStringLiteral("Refund"));
        b.book(euroLoan, b.groceries, "-1000", day(1, 5), QStringLiteral("Borrowed"));
        b.book(card, b.groceries, "-500", day(2, 5), QStringLiteral("Shopping"));
        b.perform([&] {
            const auto loans = loanContextExtension(*b.context);
            ASSERT_TRUE(loans);
            terms(*loans, loanID, "100", "50");
            terms(*loans, euroLoanID, "200", nullptr);
            orv::Error error;
            const auto online =
                ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(cardID, 1, 1, 1, QString(), b.moc(), &error);
            ASSERT_TRUE(online) << error.debugDescription().toStdString();
            EXPECT_TRUE(online->setNextPaymentMinimum(dec("100")));
            EXPECT_TRUE(online->setNextPaymentDate(day(4, 1)));
            const auto primaryCard = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(card);
            ASSERT_TRUE(primaryCard);
            EXPECT_TRUE(primaryCard->setInterestRate(dec("0")));
        });
        EXPECT_TRUE(b.save());
    }

    ORVCAccountingAccountBaseRef make(ORVCAccountClass accountClass, const char* name, const ORVCAccountingCurrencyRef& currency)
    {
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, nullptr, QString::fromUtf8(name), false, currency,
                                                                       QString(), book.moc(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }

    void terms(ORVCAccountingLoanContextExtension& loans, const QString& accountID, const char* payment, const char* extra)
    {
        orv::Error error;
        const auto info = loans.findLoanAccountInfo(accountID, QString(), true, &error);
        ASSERT_TRUE(info) << error.debugDescription().toStdString();
        EXPECT_TRUE(info->setInterestRate(dec("0")));
        EXPECT_TRUE(info->setPrincipalAndInterestAmount(dec(payment)));
        EXPECT_TRUE(info->setExtraPrincipalAmount(extra ? std::optional<orv::Decimal>(dec(extra)) : std::nullopt));
        EXPECT_TRUE(info->setNumberOfCompoundingPeriodsPerYear(12));
        EXPECT_TRUE(info->setPaymentInterval(scheduleForMonthlyPayments(1)));
    }

    std::shared_ptr<DebtRecorder> run(const QStringList& accountIDs, const ORVDebtLiabilityReportOperation::AdditionalPayments& typed = {},
                                      bool cancelAtFirstAccount = false)
    {
        auto sources = std::make_shared<ORVCAccountingReportAccountConfiguration>();
        sources->setIncludedAccountIDs(QSet<QString>(accountIDs.begin(), accountIDs.end()));
        auto recorder = std::make_shared<DebtRecorder>();
        recorder->cancelAtFirstAccount = cancelAtFirstAccount;
        const auto operation = std::make_shared<ORVDebtLiabilityReportOperation>(sources, reporttest::monthlyRange(day(3, 10)), typed, 0,
                                                                                 book.usdID, recorder);
        operation->setReportCalendar(calendar);
        operation->setParentContext(
            book.document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false));
        operation->start();
        recorder->calls << QStringLiteral("result %1").arg(operation->operationResult().toBool() ? 1 : 0);
        return recorder;
    }
};

QString debtTestText(const QStringList& calls)
{
    return calls.join(QLatin1Char('\n'));
}

} // namespace

TEST(DebtLiabilityReportOperationTests, AssetsAndCategoriesAreNoLiabilities)
{
    DebtBook fixture;
    EXPECT_EQ(debtTestText(fixture.run({fixture.book.checkingID, fixture.book.groceriesID})->calls),
              debtTestText({"will", "finish YES", "result 1"}));
}

TEST(DebtLiabilityReportOperationTests, ALoanRunsWithoutAndThenWithItsOwnExtraPrincipal)
{
    DebtBook fixture;
    const auto recorder = fixture.run({fixture.loanID});
    EXPECT_EQ(debtTestText(recorder->calls),
              debtTestText({"will", "account Car Loan -1070 4000", "next none none", "last 02-01 100",
                            "loan required 100 fees none extra 50 second 50 monthly on 1", "finish YES", "result 1"}))
        << "the refund against groceries is no payment; no fees is none";
    // 1,070 at 100 a month: ten payments of 100 and one of 70; with 50 more: seven of 150 and 20.
    EXPECT_EQ(recorder->payments.value(fixture.loanID + " first"), 11);
    EXPECT_EQ(recorder->payments.value(fixture.loanID + " second"), 8);
}

TEST(DebtLiabilityReportOperationTests, ATypedAmountForALoanInEurosIsInTheReportCurrency)
{
    DebtBook fixture;
    const auto recorder = fixture.run({fixture.euroLoanID}, {{fixture.euroLoanID, dec("110")}});
    // 1,000 euros are 1,100 dollars; 200 euros 220 dollars; the typed 110 dollars are 100 euros.
    EXPECT_EQ(debtTestText(recorder->calls),
              debtTestText({"will", "account Euro Loan -1100 4000", "next none none",
                            "loan required 220 fees none extra none second 110 monthly on 1", "finish YES", "result 1"}));
    EXPECT_EQ(recorder->payments.value(fixture.euroLoanID + " first"), 5) << "1,000 at 200";
    EXPECT_EQ(recorder->payments.value(fixture.euroLoanID + " second"), 4) << "1,000 at 300: 100 euros more, not 110";
}

TEST(DebtLiabilityReportOperationTests, ACardPaysItsReportedMinimumOrTheTypedPayment)
{
    DebtBook fixture;
    auto recorder = fixture.run({fixture.cardID});
    EXPECT_EQ(debtTestText(recorder->calls),
              debtTestText({"will", "account Card -500 5001", "next date 100",
                            "loan required 100 fees none extra none second none monthly on 1", "finish YES", "result 1"}));
    EXPECT_EQ(recorder->payments.value(fixture.cardID + " first"), 5);
    EXPECT_EQ(recorder->payments.value(fixture.cardID + " second"), 0) << "no second run without an amount";

    // 250 a month replaces the minimum: two payments of 250, with no extra principal on top.
    recorder = fixture.run({fixture.cardID}, {{fixture.cardID, dec("250")}});
    EXPECT_EQ(recorder->payments.value(fixture.cardID + " second"), 2);
    EXPECT_EQ(recorder->firstPayment.value(fixture.cardID + " second"), QStringLiteral("250/0/500"));
    EXPECT_EQ(recorder->lastPayment.value(fixture.cardID + " second"), QStringLiteral("250/0/250"));
}

TEST(DebtLiabilityReportOperationTests, ACardInEurosPaysItsMinimumInTheReportCurrencyAtTwelvePeriodsAYear)
{
    DebtBook fixture;
    auto& b = fixture.book;
    ORVCAccountingAccountBaseRef euroCard;
    QString euroCardID;
    b.perform([&] {
        euroCard = fixture.make(ORVCAccountClassCreditCard, "Euro Card", b.eur);
        euroCardID = euroCard->uniqueId();
    });
    b.book(euroCard, b.groceries, "-500", day(2, 5), QStringLiteral("Shopping"));
    b.perform([&] {
        orv::Error error;
        const auto online =
            ORVCAccountingImportBankServiceAccountInfo::insertNewImportBankServiceInfo(euroCardID, 1, 1, 1, QString(), b.moc(), &error);
        ASSERT_TRUE(online) << error.debugDescription().toStdString();
        EXPECT_TRUE(online->setNextPaymentMinimum(dec("100")));
        EXPECT_TRUE(online->setNextPaymentDate(day(4, 1)));
        const auto card = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(euroCard);
        ASSERT_TRUE(card);
        EXPECT_TRUE(card->setInterestRate(dec("0.12")));
    });
    ASSERT_TRUE(b.save());
    const auto recorder = fixture.run({euroCardID});
    // 500 euros owed are 550 dollars and the minimum of 100 euros 110 dollars; the made-up
    // schedule pays those 110 dollars on the 1st of every month, its 12 % compounded twelve times a
    // year: 1 % of 550 is 5.50 of interest in the first month, so 104.50 of principal.
    EXPECT_EQ(debtTestText(recorder->calls),
              debtTestText({"will", "account Euro Card -550 5001", "next date 110",
                            "loan required 110 fees none extra none second none monthly on 1", "finish YES", "result 1"}));
    ASSERT_TRUE(recorder->firstPayment.contains(euroCardID + " first"));
    const QStringList first = recorder->firstPayment.value(euroCardID + " first").split(QLatin1Char('/'));
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(dec(first.at(0).toUtf8().constData()), dec("104.5"));
    EXPECT_EQ(dec(first.at(1).toUtf8().constData()), dec("5.5"));
    EXPECT_EQ(dec(first.at(2).toUtf8().constData()), dec("550")) << "the balance the payment starts from";
}

TEST(DebtLiabilityReportOperationTests, TheLastPaymentCameFromABalanceSheetAccountOrFromNowhere)
{
    // After the transfer from checking on 1 February: a split line without account paying 80 on
    // 20 February, then a refund of 30 against groceries on 25 February, which is no payment.
    DebtBook fixture;
    auto& b = fixture.book;
    b.book(fixture.loan, {nullptr}, {"80"}, day(2, 20), QStringLiteral("Cash"));
    b.book(fixture.loan, b.groceries, "30", day(2, 25), QStringLiteral("Refund"));
    ASSERT_TRUE(b.save());
    const QStringList calls = fixture.run({fixture.loanID})->calls;
    EXPECT_TRUE(calls.contains(QStringLiteral("last 02-20 80"))) << debtTestText(calls).toStdString();
    EXPECT_EQ(calls.filter(QStringLiteral("last ")).size(), 1);
}

TEST(DebtLiabilityReportOperationTests, CancellationFinishesTheAccountInHandWithOnePaymentPerRun)
{
    DebtBook fixture;
    // Both accounts have a second run (the loan its extra principal, the card a typed amount); the
    // selection's order is not fixed, so whichever comes first is the account in hand.
    const auto recorder = fixture.run({fixture.loanID, fixture.cardID}, {{fixture.cardID, dec("250")}}, true);
    const QString all = recorder->calls.join(QLatin1Char(' '));
    const bool loanFirst = all.contains(QStringLiteral("account Car Loan"));
    const QString inHand = loanFirst ? fixture.loanID : fixture.cardID;
    EXPECT_NE(loanFirst, all.contains(QStringLiteral("account Card"))) << "exactly one account is started: " << all.toStdString();
    EXPECT_EQ(recorder->payments.value(inHand + " first"), 1);
    EXPECT_EQ(recorder->payments.value(inHand + " second"), 1);
    EXPECT_EQ(recorder->payments.size(), 2) << "nothing of the other account";
    EXPECT_EQ(recorder->calls.mid(recorder->calls.size() - 2), QStringList({"finish NO", "result 0"}));
}

TEST(DebtLiabilityReportOperationTests, ALoanInACurrencyWithoutARateIsNeverCountedAtOne)
{
    DebtBook fixture;
    auto& b = fixture.book;
    ORVCAccountingAccountBaseRef pounds;
    QString poundsID;
    b.perform([&] {
        pounds = fixture.make(ORVCAccountClassLoan, "Pound Loan", b.gbp);
        poundsID = pounds->uniqueId();
    });
    b.book(pounds, b.groceries, "-600", day(1, 5), QStringLiteral("Borrowed"));
    b.perform([&] {
        const auto loans = loanContextExtension(*b.context);
        ASSERT_TRUE(loans);
        fixture.terms(*loans, poundsID, "100", nullptr);
    });
    ASSERT_TRUE(b.save());
    const auto recorder = fixture.run({poundsID}, {{poundsID, dec("50")}});
    // No balance, terms or payments in dollars; the typed dollars cannot become pounds, so there
    // is no second run.
    EXPECT_EQ(debtTestText(recorder->calls),
              debtTestText({"will", "account Pound Loan none 4000", "next none none",
                            "loan required none fees none extra none second 50 monthly on 1", "finish YES", "result 1"}));
    EXPECT_EQ(recorder->payments.value(poundsID + " first"), 6) << "the schedule runs in pounds";
    EXPECT_EQ(recorder->lastPayment.value(poundsID + " first"), QStringLiteral("none/none/none"));
    EXPECT_EQ(recorder->payments.value(poundsID + " second"), 0);
}
