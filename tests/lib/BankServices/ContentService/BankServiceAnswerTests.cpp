#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/ContentService/ORVCContentServiceItem.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "BankServices/Transactions/ORVCContentServiceTransaction.h"
#include "support/CallError.h"
#include "support/TestPaths.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray answerFixture(const char* name)
{
    QFile file(orvtest::fixturePath(QStringLiteral("BankServices/") + QString::fromLatin1(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The payload of a fixture answer: the one child of "result".
QVariant answerPayload(const char* name)
{
    orv::Error error;
    const QVariant response = bankServiceResponseParser()->processXML(answerFixture(name), &error);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    const QVariantMap result = response.toMap().value(QStringLiteral("result")).toMap();
    EXPECT_EQ(result.size(), 1) << name;
    return result.isEmpty() ? QVariant() : result.first();
}

template <typename T>
std::shared_ptr<T> answerObject(const QVariant& value)
{
    return std::dynamic_pointer_cast<T>(orv::objectFromVariant(value));
}

TEST(BankServiceSchemaTest, HasSeventyFiveEntriesOfRegisteredClasses)
{
    const ORVCServiceResponseSchema schema = bankServiceResponseSchema();
    EXPECT_EQ(schema.size(), 75);
    EXPECT_EQ(schema.value(QStringLiteral("response/result/transactions/investment-transaction/sec-fee")),
              QStringLiteral("ORVCMoneyValue"));
    EXPECT_EQ(schema.value(QStringLiteral("response/result/item-accounts/card-account")), QStringLiteral("ORVCCreditCardAccountParser"));
    EXPECT_EQ(schema.value(QStringLiteral("response/result/login-form")), QStringLiteral("ORVCLoginFormElementHandler"));
    EXPECT_EQ(ORVCBankAccountParser::bankAccountSchema().value(QStringLiteral("bank-account/interest-earned-YTD")),
              QStringLiteral("ORVCMoneyValue"));
}

TEST(BankServiceAnswerTest, ItemWithBankAndCardAccounts)
{
    const auto item = answerObject<ORVCContentServiceItem>(answerPayload("answer-content-service-item.xml"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->identifier(), 9001);
    EXPECT_EQ(item->contentServiceId(), 77);
    ASSERT_TRUE(item->refreshInfo());
    EXPECT_EQ(item->refreshInfo()->statusCode(), 1);
    const auto accounts = item->accounts();
    ASSERT_EQ(accounts.size(), 2);
    for (const auto& account : accounts)
        EXPECT_EQ(account->contentServiceItemId(), 9001) << "every account of the item knows its item";

    const auto bank = std::dynamic_pointer_cast<ORVCBankAccount>(accounts[0]);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->accountName(), QStringLiteral("Everyday Checking"));
    EXPECT_EQ(bank->accountBalance(), orv::Decimal::fromString(u"1520.75"));
    EXPECT_EQ(bank->accountCurrencyCode(), QStringLiteral("USD"));
    ASSERT_TRUE(bank->interestEarnedYTD());
    EXPECT_EQ(bank->lastRefreshDate(), orv::Date::fromSecondsSince1970(1600000000));
    ASSERT_EQ(bank->transactions().size(), 1);
    const auto check = answerObject<ORVCBankTransaction>(bank->transactions().first());
    ASSERT_TRUE(check);
    EXPECT_EQ(check->checkNumber(), 1042);
    EXPECT_EQ(check->type(), ORVCContentServiceTransactionTypeCredit) << "subtype 7 is a credit by the table";
    EXPECT_EQ(check->transactionAmount(), orv::Decimal::fromString(u"12.00")) << "a credit is never negative";
    EXPECT_FALSE(check->pending());
    EXPECT_EQ(check->transactionDate()->toQDateTime(), QDateTime(QDate(2021, 3, 2), QTime(8, 0), Qt::UTC)) << "the posting date wins";

    const auto card = std::dynamic_pointer_cast<ORVCCreditCardAccount>(accounts[1]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->accountType(), 2);
    EXPECT_EQ(card->accountBalance(), orv::Decimal::fromString(u"-125.50"));
    EXPECT_EQ(card->accountCurrencyCode(), QStringLiteral("EUR"));
    EXPECT_FALSE(card->creditLine()) << "a money value without an amount is none";
    ASSERT_TRUE(card->interestPaidYTD());
    EXPECT_EQ(card->interestPaidYTD()->decimalValue(), orv::Decimal(45));
    EXPECT_EQ(card->annualPercentageRate(), orv::Decimal::fromString(u"19.99"));
    const QVariantList cardTransactions = card->transactions();
    ASSERT_EQ(cardTransactions.size(), 3);
    const QList<const char16_t*> amounts{u"-10.00", u"5.25", u"-5"};
    for (qsizetype index = 0; index < 3; ++index) {
        const auto transaction = answerObject<ORVCCreditCardTransaction>(cardTransactions[index]);
        ASSERT_TRUE(transaction);
        EXPECT_EQ(transaction->transactionAmount(), orv::Decimal::fromString(amounts[index])) << index;
        EXPECT_TRUE(answerObject<ORVCMoneyValue>(transaction->data().value(QStringLiteral("runningBalance"))));
    }
    EXPECT_TRUE(answerObject<ORVCCreditCardTransaction>(cardTransactions[2])->pending());
}

TEST(BankServiceAnswerTest, ContentServicesWithLoginForm)
{
    const QVariantList services = answerPayload("answer-content-services.xml").toList();
    ASSERT_EQ(services.size(), 2);
    const auto bank = answerObject<ORVCContentService>(services[0]);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->identifier(), 77);
    EXPECT_EQ(bank->name(), QStringLiteral("Example Bank & Trust"));
    EXPECT_EQ(bank->containerName(), QStringLiteral("Bank"));
    EXPECT_EQ(bank->homeURL(), QUrl(QStringLiteral("https://www.example-bank.com/")));
    EXPECT_TRUE(bank->helpURL().isEmpty());
    EXPECT_TRUE(bank->requiresMfa());
    EXPECT_TRUE(bank->beta());
    EXPECT_EQ(bank->siteId(), 300);
    const ORVCLoginFormRef form = bank->loginForm();
    ASSERT_TRUE(form);
    ASSERT_EQ(form->formComponents().size(), 3);
    EXPECT_FALSE(form->disjunctive());
    const auto login = std::dynamic_pointer_cast<ORVCLoginFieldGroup>(form->formComponents()[0]);
    ASSERT_TRUE(login);
    ASSERT_EQ(login->fields().size(), 1);
    EXPECT_EQ(login->fields()[0]->identifier(), QStringLiteral("LOGIN"));
    EXPECT_EQ(login->fields()[0]->label(), QStringLiteral("User ID"));
    ASSERT_EQ(login->fields()[0]->components().size(), 1);
    EXPECT_EQ(login->fields()[0]->components()[0]->valueIdentifier().toString(), QStringLiteral("LOGIN"));
    const auto password = std::dynamic_pointer_cast<ORVCLoginFieldGroup>(form->formComponents()[1]);
    ASSERT_TRUE(password && password->fields().size() == 1 && password->fields()[0]->components().size() == 1);
    EXPECT_TRUE(password->fields()[0]->components()[0]->sensitive());
    const auto choice = std::dynamic_pointer_cast<ORVCLoginFieldGroup>(form->formComponents()[2]);
    ASSERT_TRUE(choice);
    ASSERT_EQ(choice->fields().size(), 2);
    EXPECT_EQ(choice->fields()[0]->components().size(), 2) << "a multi-fixed field has one component per position";
    EXPECT_EQ(choice->fields()[0]->components()[1]->valueIdentifier().toString(), QStringLiteral("NUMBER"));
    EXPECT_EQ(form->fieldsForSubmission().size(), 2) << "user name and password; the optional choice is empty";

    const auto card = answerObject<ORVCContentService>(services[1]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->containerName(), QStringLiteral("Credit Card"));
    EXPECT_FALSE(card->loginForm());
}

TEST(BankServiceAnswerTest, MultiFactorQuestions)
{
    const auto info = answerObject<ORVCMfaRefreshInfo>(answerPayload("answer-mfa-questions.xml"));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->contentServiceItemId(), 9001);
    EXPECT_EQ(info->timeout(), 90);
    EXPECT_FALSE(info->finished());
    ASSERT_TRUE(info->mfaForm() && info->mfaForm()->qaForm());
    const auto fields = info->mfaForm()->qaForm()->fields();
    ASSERT_EQ(fields.size(), 1);
    EXPECT_EQ(fields[0]->questions(), (QStringList{QStringLiteral("City of birth?"), QStringLiteral("Favourite colour?")}));
    fields[0]->setSelectedQuestion(1);
    EXPECT_EQ(fields[0]->answersForSelectedQuestion(), (QVariantList{QStringLiteral("Red"), QStringLiteral("Blue")}));
    EXPECT_EQ(fields[0]->metadata(), QStringLiteral("Q1"));
}

struct DirectionCase {
    int subtype;
    const char* typeText;
    ORVCContentServiceTransactionType expected;
};

void PrintTo(const DirectionCase& direction, std::ostream* out)
{
    *out << direction.subtype << ' ' << (direction.typeText ? direction.typeText : "(no text)");
}

class TransactionDirectionTest : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(TransactionDirectionTest, SubtypeRulesThenTextThenTable)
{
    ORVCBankTransaction transaction;
    if (GetParam().subtype >= 0)
        transaction.data().insert(QStringLiteral("typeId"), QString::number(GetParam().subtype));
    if (GetParam().typeText)
        transaction.data().insert(QStringLiteral("type"), QString::fromLatin1(GetParam().typeText));
    EXPECT_EQ(transaction.type(), GetParam().expected) << GetParam().subtype;
}

INSTANTIATE_TEST_SUITE_P(Directions, TransactionDirectionTest,
                         ::testing::Values(DirectionCase{3, "credit", ORVCContentServiceTransactionTypeDebit},
                                           DirectionCase{4, "debit", ORVCContentServiceTransactionTypeCredit},
                                           DirectionCase{65, nullptr, ORVCContentServiceTransactionTypeDebit},
                                           DirectionCase{127, nullptr, ORVCContentServiceTransactionTypeCredit},
                                           DirectionCase{96, "debit", ORVCContentServiceTransactionTypeCredit},
                                           DirectionCase{7, nullptr, ORVCContentServiceTransactionTypeCredit},
                                           DirectionCase{14, nullptr, ORVCContentServiceTransactionTypeDebit},
                                           DirectionCase{0, nullptr, ORVCContentServiceTransactionTypeDebit},
                                           DirectionCase{250, nullptr, ORVCContentServiceTransactionTypeDebit},
                                           DirectionCase{1, nullptr, ORVCContentServiceTransactionTypeCredit},
                                           DirectionCase{202, nullptr, ORVCContentServiceTransactionTypeCredit},
                                           DirectionCase{201, nullptr, ORVCContentServiceTransactionTypeDebit},
                                           DirectionCase{7, "OTHER", ORVCContentServiceTransactionTypeOther},
                                           DirectionCase{-1, "Debit", ORVCContentServiceTransactionTypeDebit}));

TEST(TransactionSignTest, InvestmentQuantitiesAndMoney)
{
    const auto search = answerObject<ORVCTransactionSearchResult>(answerPayload("answer-transactions.xml"));
    ASSERT_TRUE(search);
    const QVariantList transactions = search->transactions();
    ASSERT_EQ(transactions.size(), 4);
    const auto bank = answerObject<ORVCBankTransaction>(transactions[0]);
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->transactionAmount(), orv::Decimal::fromString(u"-40.00")) << "subtype 3 is a debit whatever the text";
    const auto loan = answerObject<ORVCLoanTransaction>(transactions[1]);
    ASSERT_TRUE(loan);
    EXPECT_EQ(loan->transactionAmount(), orv::Decimal::fromString(u"-300.00"));
    EXPECT_FALSE(loan->principalAmount()) << "outside a loan account the answer schema keeps principal amounts as text";
    const auto sale = answerObject<ORVCInvestmentTransaction>(transactions[2]);
    ASSERT_TRUE(sale);
    EXPECT_TRUE(sale->doesTransactionDisposeShares());
    EXPECT_EQ(sale->quantity(), orv::Decimal(-10));
    EXPECT_EQ(sale->type(), ORVCContentServiceTransactionTypeCredit);
    ASSERT_TRUE(sale->commission() && sale->SECFee());
    EXPECT_EQ(sale->SECFee()->decimalValue(), orv::Decimal::fromString(u"0.02"));
    const auto reinvest = answerObject<ORVCInvestmentTransaction>(transactions[3]);
    ASSERT_TRUE(reinvest);
    EXPECT_EQ(reinvest->quantity(), orv::Decimal(10));
    EXPECT_EQ(reinvest->type(), ORVCContentServiceTransactionTypeDebit) << "subtype 96 with a positive quantity";
    EXPECT_EQ(reinvest->transactionAmount(), orv::Decimal(-500));
}

TEST(TransactionSignTest, StatusDatesAndTable)
{
    ORVCBankTransaction transaction;
    transaction.data().insert(QStringLiteral("status"), QStringLiteral("cleared"));
    EXPECT_FALSE(transaction.pending());
    transaction.data().insert(QStringLiteral("transactionDate"), QStringLiteral("2021-03-01T10:00:00.000+0000"));
    EXPECT_EQ(transaction.transactionDate()->toQDateTime(), QDateTime(QDate(2021, 3, 1), QTime(10, 0), Qt::UTC));
    transaction.data().insert(QStringLiteral("transactionDate"), QStringLiteral("2021-03-01"));
    EXPECT_FALSE(transaction.transactionDate().has_value());
    int debits = 0;
    for (qint32 subtype = 1; subtype <= 202; ++subtype)
        debits += ORVCContentServiceTransaction::directionForSubtype(subtype) == ORVCContentServiceTransactionTypeDebit ? 1 : 0;
    EXPECT_EQ(debits, 93) << "the subtypes the table lists as debits";
}

TEST(MoneyValueTest, AmountTextsAndRefusedKeys)
{
    ORVCMoneyValue money;
    EXPECT_TRUE(money.setValueForKey(QStringLiteral("12.5"), QStringLiteral("amount")));
    EXPECT_TRUE(money.setValueForKey(QStringLiteral("CAD"), QStringLiteral("currencyCode")));
    EXPECT_FALSE(money.setValueForKey(QStringLiteral("x"), QStringLiteral("rate")));
    EXPECT_EQ(money.decimalValue(), orv::Decimal::fromString(u"12.5"));
    money.setAmount(QStringLiteral("twelve"));
    EXPECT_FALSE(money.decimalValue().has_value());
    EXPECT_TRUE(money.description().contains(QStringLiteral("currency: CAD")));
}

TEST(ContentServiceTest, ContainersAndLoanAccounts)
{
    ORVCContentService service;
    service.setContentContainer(QStringLiteral("STOCKS"));
    EXPECT_EQ(service.containerType(), ORVCInvestmentContainerType);
    service.setContentContainer(QStringLiteral("savings"));
    EXPECT_EQ(service.containerType(), ORVCInvestmentContainerType);
    service.data().insert(QStringLiteral("contentContainer"), QStringLiteral("other"));
    EXPECT_TRUE(service.containerName().isNull());

    ORVCLoanAccount loan;
    EXPECT_EQ(loan.accountType(), 0);
    loan.data().insert(QStringLiteral("accountType"), QStringLiteral("mortgage"));
    EXPECT_EQ(loan.accountType(), 1);
    loan.data().insert(QStringLiteral("accountType"), QStringLiteral("auto"));
    EXPECT_EQ(loan.accountType(), 2);
    auto next = std::make_shared<ORVCMoneyValue>();
    next->setCurrencyCode(QStringLiteral("GBP"));
    loan.data().insert(QStringLiteral("nextPaymentAmount"), orv::variantFromObject(next));
    EXPECT_EQ(loan.accountCurrencyCode(), QStringLiteral("GBP"));
    EXPECT_FALSE(loan.accountBalance().has_value());
    EXPECT_EQ(loan.lastRefreshDate(), orv::Date::fromSecondsSince1970(0));
}

} // namespace
