// Amounts, rates, shares and prices that are not numbers (unreadable text parses to
// not-a-number) or are infinite are refused with the model's error, and nothing is stored.

#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"
#include "lib/Accounting/Investments/Loans/LoanStoreTestSupport.h"

#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRate.h"
#include "Accounting/Core/Model/Rates/ORVCAccountingExchangeRateExtension.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingStatement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using transactiontest::dec;

// Every stored amount of the transaction's line items and the statement's balances, as text.
struct NotANumberFixture {
    // Declared first and so destroyed last: the references below are released while the book still
    // exists.
    transactiontest::Book book;
    ORVCAccountingTransactionRef transaction;
    ORVCAccountingLineItemRef item;
    ORVCAccountingStatementRef statement;
    std::shared_ptr<ORVCAccountingPrimaryAccount> checking;

    // Gives each watched value a real number to begin with, so that a refused write that still got
    // through would show up as a changed state.
    NotANumberFixture()
    {
        book.perform([&] {
            transaction = book.transaction(book.a.usd, {book.a.checking, book.a.groceries}, {dec("-25.50"), dec("25.50")});
            item = transaction->lineItems().value(0);
            // The book holds the account under its base type; the statement and the interest rate
            // need the primary account.
            checking = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(book.a.checking);
            orv::Error error;
            // The statement covers one day: 86400 seconds from the reference date.
            statement = ORVCAccountingStatement::insertNewStatementForAccount(checking, orv::Date(0.0), orv::Date(86400.0), QString(),
                                                                              book.moc(), &error);
            EXPECT_TRUE(statement) << error.debugDescription().toStdString();
            EXPECT_TRUE(statement->setBeginningBalance(dec("10"), &error));
            EXPECT_TRUE(checking->setInterestRate(dec("1.5"), &error));
        });
    }

    // Joins the line items' amounts, the statement's beginning balance and the interest rate into
    // one string, so a single comparison covers them all. A missing value is written as
    // not-a-number, which keeps it apart from a stored 0.
    QString state() const
    {
        QStringList parts = transactiontest::amountsOf(*transaction);
        parts << statement->beginningBalance().value_or(orv::Decimal::notANumber()).toString()
              << checking->interestRate().value_or(orv::Decimal::notANumber()).toString();
        return parts.join(QLatin1Char(' '));
    }
};

// A named attempt to store a bad value. The function passes on the setter's result, so false means
// refused; the error must be filled through the pointer.
struct NotANumberCase {
    const char* name;
    std::function<bool(NotANumberFixture&, orv::Error*)> attempt;
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case;
// without it the output would show the raw bytes of the struct.
void PrintTo(const NotANumberCase& one, std::ostream* out)
{
    *out << one.name;
}

// Made by parsing a word, the way bad user input would arrive. Having static storage, it can be
// used in the table's lambdas without a capture.
const orv::Decimal notANumber = orv::Decimal::fromString(QStringLiteral("twelve"));

class NotANumberRefused : public ::testing::TestWithParam<NotANumberCase> {};

TEST_P(NotANumberRefused, WithTheModelErrorAndNothingStored)
{
    // Without this check the cases would prove nothing if the parser ever began to return a number
    // for such text.
    ASSERT_TRUE(notANumber.isNaN());
    NotANumberFixture fixture;
    fixture.book.perform([&] {
        const QString before = fixture.state();
        // The state must start without any NaN: if one were already there, writing another would
        // leave the text unchanged and pass the comparison below.
        ASSERT_FALSE(before.contains(QStringLiteral("NaN"))) << before.toStdString();
        orv::Error error;
        EXPECT_FALSE(GetParam().attempt(fixture, &error));
        EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
        EXPECT_EQ(error.code(), ORVAccountModelErrorNotANumber);
        EXPECT_FALSE(error.localizedDescription().isEmpty());
        // A false result isn't enough: a setter could report the error after it had stored the
        // value or rebalanced the other side.
        EXPECT_EQ(fixture.state(), before);
    });
}

// The same checks run for typed setters and for writes by key, so neither way in can be used to
// get round the rule. In "amount with a rate" the amount 3 is valid and the rate is not; the call
// has to refuse both, or the state would show a 3.
INSTANTIATE_TEST_SUITE_P(
    Table, NotANumberRefused,
    ::testing::Values(
        NotANumberCase{"transaction amount",
                       [](NotANumberFixture& f, orv::Error* e) { return f.item->setTransactionAmount(notANumber, e); }},
        NotANumberCase{"account amount", [](NotANumberFixture& f, orv::Error* e) { return f.item->setAccountAmount(notANumber, e); }},
        NotANumberCase{"exchange rate", [](NotANumberFixture& f, orv::Error* e) { return f.item->setExchangeRate(notANumber, e); }},
        NotANumberCase{
            "amount with a rate",
            [](NotANumberFixture& f, orv::Error* e) { return f.item->setTransactionAmount(dec("3"), notANumber, std::nullopt, e); }},
        NotANumberCase{"statement balance",
                       [](NotANumberFixture& f, orv::Error* e) { return f.statement->setBeginningBalance(notANumber, e); }},
        NotANumberCase{"interest rate", [](NotANumberFixture& f, orv::Error* e) { return f.checking->setInterestRate(notANumber, e); }},
        NotANumberCase{"stored key",
                       [](NotANumberFixture& f, orv::Error* e) {
                           // Writing by key doesn't go through setTransactionAmount, so the stored
                           // key needs the same check. The decimal travels inside a QVariant.
                           return f.item->setValueForKey(QVariant::fromValue(notANumber), QStringLiteral("pTransactionAmount"), e);
                       }},
        NotANumberCase{"infinite number by key", [](NotANumberFixture& f, orv::Error* e) {
                           // Passes a double instead of a decimal: infinity has to be caught as
                           // well, and it gets the same error code as not-a-number.
                           return f.statement->setValueForKey(std::numeric_limits<double>::infinity(), QStringLiteral("pBeginningBalance"),
                                                              e);
                       }}));

TEST(NotANumber, ExchangeRatesRefuseItWithAnError)
{
    booktest::Book book({std::make_shared<ORVCAccountingExchangeRateExtension>()});
    book.perform([&] {
        const auto euro = book.currency("EUR", "Euro", "€");
        orv::Error error;
        // Two bad pairs: an unreadable rate without an inverse, then a usable rate of 0.9 with an
        // unreadable inverse. The optionals are spelled out because both pairs in the list must
        // have the same type.
        for (const auto& [rate, inverse] : {std::pair{std::optional(notANumber), std::optional<orv::Decimal>()},
                                            std::pair{std::optional(dec("0.9")), std::optional(notANumber)}}) {
            // Cleared for each pass, or the code left by the first refusal could satisfy the check
            // in the second.
            error = orv::Error();
            EXPECT_FALSE(ORVCAccountingExchangeRate::setExchangeRate(rate, book.usd->uniqueId(), euro->uniqueId(), inverse, 2, true,
                                                                     orv::Date(0.0), book.moc(), &error));
            EXPECT_EQ(error.code(), ORVAccountModelErrorNotANumber);
        }
        // Checked after both attempts: the valid 0.9 must not leave a record behind when its
        // inverse is refused.
        EXPECT_TRUE(ORVCAccountingExchangeRate::exchangeRatesInManagedObjectContext(*book.moc()).isEmpty()) << "no record was made";
    });
}

TEST(NotANumber, LoanRatesAndAmountsRefuseIt)
{
    loanstoretest::LoanBook book;
    book.perform([&] {
        const auto loan = book.loanFor(book.account(ORVCAccountClassLoan, "Car loan"));
        ASSERT_TRUE(loan);
        orv::Error error;
        // A valid rate goes in first, so the refusal that follows can be seen to keep 4.25 instead
        // of clearing it.
        ASSERT_TRUE(loan->setInterestRate(dec("4.25"), &error));
        EXPECT_FALSE(loan->setInterestRate(notANumber, &error));
        EXPECT_EQ(error.code(), ORVAccountModelErrorNotANumber);
        EXPECT_FALSE(loan->setPrincipalAndInterestAmount(notANumber, &error));
        EXPECT_EQ(loan->interestRate(), std::optional(dec("4.25")));
        // The amount had no value before the refused call and must still have none, neither 0 nor
        // not-a-number.
        EXPECT_FALSE(loan->principalAndInterestAmount());
    });
}

} // namespace
