/*
 * Builds a fresh in-memory book for each test and turns it into QIF text that can be compared
 * literally. SetUp creates the currencies, accounts, categories and security; a test then adds
 * entries with book and trade and reads the result from exportText. The model is touched on the
 * context's queue: book and trade do not enter it themselves, so their callers wrap them in
 * perform, while exportText enters it on its own. Fixed dates, formats and ids keep the output the
 * same from run to run.
 */
#pragma once
// A small book for the export tests: USD checking, savings, card and brokerage accounts, one EUR
// account, nested categories and one security, with helpers that book transactions and trades
// through the model on the document's queue.
#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurityLineItem.h"
#include "Foundation/Export/ORVFQIFDataWriter.h"
#include "ImportExport/Presenters/ORVQIFExportBuilder.h"
#include "Shell/Public/ORVDocument.h"
#include "platform/store/ManagedObjectContext.h"
#include <QBuffer>
#include <QDateTime>
#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

namespace exporttest {

using AccountRef = std::shared_ptr<ORVCAccountingAccountBase>;

// Amounts travel as text so that a value such as 0.10 never passes through a binary double. The
// text is read as Latin-1, which plain digits, sign and point fit.
inline orv::Decimal qifTestsDecimal(const char* text)
{
    return orv::Decimal::fromString(QString::fromLatin1(text));
}

// Month comes before day: qifTestsDay(3, 5) is 5 March 2026, 12:00 UTC. Noon leaves hours of room
// on both sides before a time zone shift would change the calendar day.
inline orv::Date qifTestsDay(int month, int day, int year = 2026)
{
    return orv::Date::fromQDateTime(QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::utc()));
}

// The amount is a borrowed pointer without a default, so each line must supply one, usually a
// literal that outlives the call. The memo may be left out.
struct QIFTestsLine {
    AccountRef account;
    const char* amount;
    QString memo = {};
};

// A null pointer means the value is not given, which differs from "0". A null security marks a
// cash trade, and trade checks that this agrees with the transaction type.
struct QIFTestsTrade {
    AccountRef account;
    std::shared_ptr<ORVCAccountingSecurity> security;
    const char* shares = nullptr;
    const char* price = nullptr;
    const char* income = nullptr;
    qint64 distribution = 0;
};

// A book of USD bank, card and brokerage accounts, one EUR account, nested categories and one
// security, filled by the tests through the document's context (on its queue).
class QIFExportBook : public ::testing::Test {
protected:
    void SetUp() override
    {
        orv::Error error;
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.debugDescription().toStdString();
        context = document.accountingContext();
        // Order matters here: the accounts and the security take the currencies made first, and
        // Groceries needs Food as its parent.
        perform([&] {
            usd = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("USD"), QStringLiteral("US Dollar"), false, QStringLiteral("$"),
                                                            QString(), moc(), &error);
            eur = ORVCAccountingCurrency::insertNewCurrency(QStringLiteral("EUR"), QStringLiteral("Euro"), false, QStringLiteral("€"),
                                                            QString(), moc(), &error);
            checking = account(ORVCAccountClassChecking, "Checking", usd);
            savings = account(ORVCAccountClassSavings, "Savings", usd);
            card = account(ORVCAccountClassCreditCard, "Visa", usd);
            brokerage = account(ORVCAccountClassInvestment, "Brokerage", usd);
            euros = account(ORVCAccountClassChecking, "Girokonto", eur);
            // Categories are created without a currency, unlike the bank, card and brokerage
            // accounts.
            food = account(ORVCAccountClassExpenseCategory, "Food", nullptr);
            groceries = account(ORVCAccountClassExpenseCategory, "Groceries", nullptr, food);
            salary = account(ORVCAccountClassIncomeCategory, "Salary", nullptr);
            dividends = account(ORVCAccountClassIncomeCategory, "Dividends", nullptr);
            acme = ORVCAccountingSecurity::insertNewSecurity(QStringLiteral("Acme Corporation"), QStringLiteral("ACME"), QString(), usd,
                                                             false, QString(), moc(), &error);
            // A fatal assertion inside the lambda leaves only the lambda. Since perform is the
            // last step of SetUp nothing runs after it, and the recorded failure keeps the test
            // body from starting.
            ASSERT_TRUE(acme) << error.debugDescription().toStdString();
            ASSERT_TRUE(acme->setSecurityType(1, &error));
        });
    }

    void TearDown() override
    {
        // The fixture's references to model objects are dropped on the queue and before the
        // document closes, so none of them outlives the open book.
        perform([&] {
            usd = eur = nullptr;
            checking = savings = card = brokerage = euros = food = groceries = salary = dividends = nullptr;
            acme = nullptr;
        });
        document.close();
    }

    std::shared_ptr<orv::ManagedObjectContext> moc() { return context->managedObjectContext(); }

    // The call returns only after the work is done, which is why callers may capture locals by
    // reference and read them afterwards.
    void perform(const std::function<void()>& work) { context->performBlockAndWait(work); }

    AccountRef account(ORVCAccountClass accountClass, const char* name, const std::shared_ptr<ORVCAccountingCurrency>& currency,
                       const AccountRef& parent = nullptr)
    {
        // A failed insert is reported but not fatal, because gtest's ASSERT macros cannot be used
        // in a function that returns a value; the caller then gets null.
        orv::Error error;
        auto made = ORVCAccountingAccountBase::insertNewAccountOfClass(accountClass, parent, QString::fromUtf8(name), false, currency,
                                                                       QString(), moc(), &error);
        EXPECT_TRUE(made) << error.debugDescription().toStdString();
        return made;
    }

    // A transaction of the base type whose line items hold the amounts (seen from their accounts).
    std::shared_ptr<ORVCAccountingTransaction> book(qint64 baseType, const orv::Date& date, const char* title,
                                                    const QList<QIFTestsLine>& lines,
                                                    const std::shared_ptr<ORVCAccountingCurrency>& currency = nullptr)
    {
        orv::Error error;
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
        EXPECT_TRUE(transaction);
        // All changes up to endEditing form one edit, whose outcome is checked once at the end.
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(currency ? currency : usd, &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, baseType), &error));
        EXPECT_TRUE(transaction->setTitle(QString::fromUtf8(title), &error));
        for (const QIFTestsLine& line : lines) {
            const auto lineItem = transaction->insertNewLineItem();
            // The account goes first because the amount set next is expressed from that account's
            // side.
            lineItem->setAccount(line.account);
            EXPECT_TRUE(lineItem->setAccountAmount(qifTestsDecimal(line.amount), &error)) << error.debugDescription().toStdString();
            EXPECT_TRUE(lineItem->setMemo(line.memo, &error));
        }
        EXPECT_TRUE(transaction->endEditing());
        return transaction;
    }

    // A security transaction: its first line item carries the trade, further line items the other sides.
    std::shared_ptr<ORVCAccountingLineItem> trade(qint64 baseType, const orv::Date& date, const char* title, const QIFTestsTrade& trade,
                                                  const QList<QIFTestsLine>& others = {})
    {
        orv::Error error;
        auto transaction = std::dynamic_pointer_cast<ORVCAccountingTransaction>(
            ORVCAccountingManagedObject::insertNewObjectForEntityForName(ORVCAccountingTransaction::EntityName, moc()));
        transaction->beginEditing();
        EXPECT_TRUE(transaction->setCurrency(usd, &error));
        EXPECT_TRUE(transaction->setDate(date, &error));
        EXPECT_TRUE(transaction->setTransactionType(transactionTypeForBaseType(*context, baseType), &error));
        EXPECT_TRUE(transaction->setTitle(QString::fromUtf8(title), &error));
        const auto lineItem = transaction->insertNewLineItem();
        lineItem->setAccount(trade.account);
        // Cash types carry no security data.
        const auto data = std::dynamic_pointer_cast<ORVCAccountingSecurityLineItem>(lineItem->findSecurityLineItemCreate(true));
        // Security data must exist exactly when the trade names a security, so a test that pairs a
        // type with the wrong kind of trade fails here.
        EXPECT_EQ(bool(data), bool(trade.security));
        // A cash trade ends at this point: its shares, price, income and the other lines are not
        // read.
        if (!data) {
            EXPECT_TRUE(transaction->endEditing());
            return lineItem;
        }
        data->setSecurity(trade.security);
        // Zero leaves the distribution type as the new line item has it.
        if (trade.distribution)
            data->setDistributionType(trade.distribution);
        if (trade.income)
            data->setIncome(qifTestsDecimal(trade.income));
        // One given value is enough. With shares "10" and no price, the call passes 10 and an
        // empty price, not a price of zero.
        if (trade.shares || trade.price)
            data->setShares(trade.shares ? ORVFAmount(qifTestsDecimal(trade.shares)) : std::nullopt,
                            trade.price ? ORVFAmount(qifTestsDecimal(trade.price)) : std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt);
        // Only account and amount are taken from these lines; a memo is applied by book, not here.
        for (const QIFTestsLine& line : others) {
            const auto other = transaction->insertNewLineItem();
            other->setAccount(line.account);
            EXPECT_TRUE(other->setAccountAmount(qifTestsDecimal(line.amount), &error)) << error.debugDescription().toStdString();
        }
        EXPECT_TRUE(transaction->endEditing());
        // This comes last, when the other sides are booked and the edit is closed, so the security
        // data is updated from the complete transaction.
        data->updateFromTransaction();
        return lineItem;
    }

    // Fixed locale and zone make the expected text independent of the machine. UTC matches the
    // noon UTC dates of qifTestsDay, so the exported day is the booked one.
    static void pinFormats(ORVFQIFDataWriter& writer)
    {
        writer.setDateFormatter(ORVFQIFDataWriter::makeDefaultDateFormatter(QStringLiteral("en_US"), QStringLiteral("UTC")));
        writer.setAmountFormatter(ORVFQIFDataWriter::makeDefaultAmountFormatter(QStringLiteral("en_US")));
    }

    // The builder's document for the accounts, all categories, the security, neutral names drawn
    // from a fixed run of ids.
    QString exportText(const QList<AccountRef>& accounts, bool obscure = false, std::optional<orv::Date> start = std::nullopt,
                       std::optional<orv::Date> end = std::nullopt, QHash<QString, QString>* neutralNames = nullptr)
    {
        QString text;
        perform([&] {
            // The categories and the security are passed whichever accounts are chosen; only
            // accounts and date limits vary by call.
            ORVQIFExportBuilder builder(accounts, {food, groceries, salary, dividends}, {acme}, start, end);
            builder.setObscureSensitiveData(obscure);
            int drawn = 0;
            // The counter starts at 0 in each call, giving ABCDEF, BBCDEF, CBCDEF and so on, so
            // two exports draw the same run. Letters last for 26 ids.
            builder.setUniqueIdSource([&drawn] { return QStringLiteral("%1BCDEF").arg(QChar(u'A' + drawn++)); });
            ORVFQIFDataWriter writer;
            pinFormats(writer);
            orv::Error error;
            EXPECT_TRUE(builder.process(writer, &error)) << error.debugDescription().toStdString();
            text = QString::fromUtf8(writer.memoryData());
            // The map is read after process has run, and only for callers that asked for it.
            if (neutralNames)
                *neutralNames = builder.obscuredAccountNameMap();
        });
        return text;
    }

    // Declared first and therefore destroyed last, after the context and the model references
    // below have been released.
    ORVDocument document;
    std::shared_ptr<ORVCAccountingContext> context;
    std::shared_ptr<ORVCAccountingCurrency> usd, eur;
    AccountRef checking, savings, card, brokerage, euros, food, groceries, salary, dividends;
    std::shared_ptr<ORVCAccountingSecurity> acme;
};

} // namespace exporttest
