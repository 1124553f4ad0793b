#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "lib/Accounting/Core/Model/Transactions/TransactionTestSupport.h"

using namespace transactiontest;

namespace {

enum class AmountsChange {
    TransactionAmount,
    AccountAmount,
    ExchangeRate
};

struct AmountsCase {
    const char* description;
    bool foreign; // the line item is in the euro account (rate 0.9), else in the dollar checking account
    const char* startAmount;
    AmountsChange change;
    const char* value;
    // Expected afterwards; an empty amount means the change was refused with `refusal`.
    const char* transactionAmount;
    const char* accountAmount;
    const char* rate;
    qint64 refusal;
};

// A dollar transaction with the line item under test and an uncategorized other side.
ORVCAccountingLineItemRef amountsLineItem(Book& book, bool foreign, const char* startAmount)
{
    auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
        ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
    orv::Error error;
    transaction->beginEditing();
    EXPECT_TRUE(transaction->setCurrency(book.a.usd, &error));
    auto item = transaction->insertNewLineItem();
    item->setAccount(foreign ? book.a.euroAccount : book.a.checking);
    EXPECT_TRUE(item->setTransactionAmount(dec(startAmount), foreign ? std::optional(dec("0.9")) : std::nullopt, std::nullopt, &error))
        << error.debugDescription().toStdString();
    (void)transaction->insertNewLineItem();
    EXPECT_TRUE(transaction->endEditing());
    return item;
}

} // namespace

TEST(ORVCAccountingLineItemAmounts, TheThreeAmountsFollowWhicheverOneChanges)
{
    using C = AmountsChange;
    const AmountsCase cases[] = {
        {"euro: a new transaction amount keeps the rate", true, "-100", C::TransactionAmount, "-120", "-120", "-108", "0.9", 0},
        {"euro: a new account amount keeps the transaction amount", true, "-100", C::AccountAmount, "-95", "-100", "-95", "0.95", 0},
        {"euro: an account amount of the other sign keeps the rate", true, "-100", C::AccountAmount, "95", "105.56", "95", "0.9", 0},
        {"euro: a new rate keeps the account amount", true, "-100", C::ExchangeRate, "0.95", "-94.74", "-90", "-90/-94.74", 0},
        {"euro: from zero the rate stays", true, "0", C::AccountAmount, "10", "11.11", "10", "0.9", 0},
        {"dollar: the account amount is the transaction amount", false, "0", C::AccountAmount, "50", "50", "50", "1", 0},
        {"dollar: a rate other than 1 is refused", false, "-20", C::ExchangeRate, "1.5", nullptr, nullptr, nullptr, 1007},
        {"dollar: a zero rate is ignored", false, "-20", C::ExchangeRate, "0", "-20", "-20", "1", 0},
        {"dollar: amounts are rounded to cents", false, "0", C::TransactionAmount, "-12.345", "-12.35", "-12.35", "1", 0},
    };
    for (const AmountsCase& testCase : cases) {
        SCOPED_TRACE(testCase.description);
        Book book;
        book.perform([&] {
            const auto item = amountsLineItem(book, testCase.foreign, testCase.startAmount);
            orv::Error error;
            bool accepted = false;
            switch (testCase.change) {
            case C::TransactionAmount:
                accepted = item->setTransactionAmount(dec(testCase.value), &error);
                break;
            case C::AccountAmount:
                accepted = item->setAccountAmount(dec(testCase.value), &error);
                break;
            case C::ExchangeRate:
                accepted = item->setExchangeRate(dec(testCase.value), &error);
                break;
            }
            if (!testCase.transactionAmount) {
                EXPECT_FALSE(accepted);
                EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, testCase.refusal)) << error.debugDescription().toStdString();
                EXPECT_EQ(item->transactionAmount(), dec(testCase.startAmount)) << "a refusal changes nothing";
                return;
            }
            EXPECT_TRUE(accepted) << error.debugDescription().toStdString();
            EXPECT_EQ(item->transactionAmount(), dec(testCase.transactionAmount));
            EXPECT_EQ(item->accountAmount(), dec(testCase.accountAmount));
            // "a/b": the stored rate is the exact quotient of the rounded amounts.
            const QStringList rate = QString::fromUtf8(testCase.rate).split(QLatin1Char('/'));
            EXPECT_EQ(item->exchangeRate(),
                      rate.size() == 2 ? orv::Decimal::fromString(rate[0]).dividing(orv::Decimal::fromString(rate[1]))
                                       : orv::Decimal::fromString(rate[0]));
            EXPECT_TRUE(item->transaction()->isTransactionBalanced());
        });
    }
}

TEST(ORVCAccountingLineItemAmounts, TheTripleValidationRefusesWithItsCodes)
{
    struct RefusalCase {
        bool foreign;
        std::optional<orv::Decimal> amount;
        std::optional<orv::Decimal> rate;
        std::optional<orv::Decimal> accountAmount;
        qint64 code;
    };
    const RefusalCase cases[] = {
        {false, dec("10"), dec("2"), std::nullopt, 1007}, {true, dec("10"), dec("0"), std::nullopt, 1008},
        {true, dec("10"), dec("-1"), std::nullopt, 1008}, {true, dec("10"), dec("2"), dec("25"), 1009},
        {true, dec("10"), dec("2"), dec("-20"), 1012},    {true, dec("0"), std::nullopt, dec("5"), 1012},
    };
    Book book;
    book.perform([&] {
        for (const RefusalCase& testCase : cases) {
            const auto item = amountsLineItem(book, testCase.foreign, "-100");
            ORVCAccountingAmountTriple triple{testCase.amount, testCase.rate, testCase.accountAmount};
            orv::Error error;
            EXPECT_FALSE(item->validateTransactionAmount(triple, &error));
            EXPECT_TRUE(error.is(kORVAccountModelErrorsDomain, testCase.code)) << error.debugDescription().toStdString();
            EXPECT_TRUE(error.userInfo().isEmpty());
        }
        // An account amount of zero against a zero transaction amount validates to rate 1.
        ORVCAccountingAmountTriple zero{std::nullopt, std::nullopt, dec("0")};
        orv::Error error;
        EXPECT_TRUE(amountsLineItem(book, true, "0")->validateTransactionAmount(zero, &error));
        EXPECT_EQ(zero.exchangeRate, dec("1"));
        EXPECT_EQ(zero.transactionAmount, dec("0"));

        const auto item = amountsLineItem(book, true, "-100");
        EXPECT_FALSE(item->validateAmountSigns(dec("1"), std::nullopt, &error));
        EXPECT_EQ(error.code(), 1010);
        EXPECT_FALSE(item->validateAmountSigns(std::nullopt, dec("1"), &error));
        EXPECT_EQ(error.code(), 1011);
        EXPECT_TRUE(item->validateAmountSigns(dec("0"), dec("0"), &error));
        EXPECT_FALSE(item->validateExchangeRate(std::nullopt, &error)) << "a missing rate fails like a refused one";

        std::optional<orv::Decimal> decreased = dec("12.345");
        EXPECT_TRUE(item->validateDecreasedBalanceAmount(decreased, &error));
        EXPECT_EQ(decreased, dec("12.35"));
        EXPECT_EQ(item->decreasedBalanceAmount(), dec("90"));
        EXPECT_FALSE(item->increasedBalanceAmount());
    });
}

TEST(ORVCAccountingLineItemAmounts, TheSameAmountOnlyMarksTheLineItemFixed)
{
    Book book;
    book.perform([&] {
        const auto item = amountsLineItem(book, false, "-30");
        const auto transaction = item->transaction();
        const orv::Date floor(1.0);
        (void)transaction->floorModifiedDateTo(floor);
        transaction->beginEditing();
        orv::Error error;
        EXPECT_TRUE(item->setTransactionAmount(dec("-30"), &error));
        EXPECT_EQ(transaction->lastFixedLineItem(), item);
        EXPECT_EQ(*transaction->modificationDate(), floor) << "nothing was stored";
        transaction->clearEditingHistory();
        EXPECT_TRUE(transaction->endEditing());
    });
}

TEST(ORVCAccountingLineItemAmounts, ConversionFactorsGoThroughTheTransactionCurrencyOrASibling)
{
    Book book;
    book.perform([&] {
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        orv::Error error;
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(book.a.usd, &error));
        const auto checking = transaction->insertNewLineItem();
        checking->setAccount(book.a.checking);
        EXPECT_TRUE(checking->setTransactionAmount(dec("-200"), &error));
        const auto euros = transaction->insertNewLineItem();
        euros->setAccount(book.a.euroAccount);
        EXPECT_TRUE(euros->setTransactionAmount(dec("100"), dec("0.9"), std::nullopt, &error));
        const auto pounds = transaction->insertNewLineItem();
        pounds->setAccount(book.a.poundAccount);
        EXPECT_TRUE(pounds->setTransactionAmount(dec("100"), dec("0.8"), std::nullopt, &error));
        EXPECT_TRUE(transaction->endEditing());

        EXPECT_EQ(euros->accountAmountExchangeRateForCurrency(book.a.eur), dec("1"));
        EXPECT_EQ(euros->accountAmountExchangeRateForCurrency(book.a.usd), dec("1").dividing(dec("0.9")));
        EXPECT_EQ(euros->accountAmountExchangeRateForCurrency(book.a.gbp), dec("0.8").dividing(dec("0.9")));
        const auto yen = [&] {
            orv::Error failure;
            return ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("JPY"), QStringLiteral("Yen"), false, QStringLiteral("¥"),
                                                             QString(), book.moc(), &failure);
        }();
        EXPECT_FALSE(euros->accountAmountExchangeRateForCurrency(yen));
        EXPECT_EQ(euros->accountCurrency(), book.a.eur);
        EXPECT_TRUE(euros->canVaryExchangeRate());
        EXPECT_FALSE(checking->canVaryExchangeRate());
    });
}

TEST(ORVCAccountingLineItemAmounts, ChangingTheTransactionCurrencyNeverAddsAmountsOfTwoCurrencies)
{
    Book book;
    book.perform([&] {
        // $100 from checking: €90 into the euro account and $10 to groceries, in dollars.
        const auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, book.moc()));
        orv::Error error;
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(book.a.usd, &error));
        const auto checking = transaction->insertNewLineItem();
        checking->setAccount(book.a.checking);
        EXPECT_TRUE(checking->setTransactionAmount(dec("-110"), &error));
        const auto euros = transaction->insertNewLineItem();
        euros->setAccount(book.a.euroAccount);
        EXPECT_TRUE(euros->setTransactionAmount(dec("100"), dec("0.9"), std::nullopt, &error));
        const auto groceries = transaction->insertNewLineItem();
        groceries->setAccount(book.a.groceries);
        EXPECT_TRUE(groceries->setTransactionAmount(dec("10"), &error));
        transaction->clearEditingHistory();
        EXPECT_TRUE(transaction->endEditing());

        EXPECT_TRUE(transaction->setCurrency(book.a.eur, &error));
        // The euro line item: rate 1, its account amount as transaction amount.
        EXPECT_EQ(euros->transactionAmount(), dec("90"));
        EXPECT_EQ(euros->exchangeRate(), dec("1"));
        // The others are converted at 0.9: checking keeps its $110 and gets the rate back to dollars.
        EXPECT_EQ(checking->transactionAmount(), dec("-99"));
        EXPECT_EQ(checking->accountAmount(), dec("-110"));
        EXPECT_EQ(groceries->transactionAmount(), dec("9"));
        EXPECT_EQ(transaction->lineItems().size(), 3) << "nothing left over to absorb";
        EXPECT_TRUE(transaction->isTransactionBalanced());
    });
}
