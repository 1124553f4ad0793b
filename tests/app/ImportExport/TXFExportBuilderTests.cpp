// The TXF export: the header, detail and summary records of taxed categories, and the realised
// gains of lot sales in a tax year, as exact text.
#include "ImportExport/Presenters/ORVTXFExportBuilder.h"
#include "ImportExport/Presenters/ORVTXFExportBuilderOperation.h"

#include "app/ImportExport/ExportTestBook.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"

#include <gtest/gtest.h>

namespace {

using namespace exporttest;

// Fixture for the TXF tests on top of the QIF export book: it runs the builder over one fixed tax
// year and hands back the whole text, so a test only has to fill the book and compare.
class TXFExportBook : public QIFExportBook {
protected:
    // Fixes whatever would otherwise vary by machine or day: name, export date, time zone and
    // number locale. qifTestsDay takes month, day, year, so (2, 1, 2024) comes out as D02/01/2024.
    // Being static, it can also be handed to the operation as its builder setup.
    static void pinTXFFormats(ORVTXFExportBuilder& builder, ORVFTXFDataWriter& writer)
    {
        builder.setApplicationName(QStringLiteral("Tallora"));
        builder.setExportDate(qifTestsDay(2, 1, 2024));
        writer.setDateFormatter(ORVFTXFDataWriter::makeDefaultDateFormatter(QStringLiteral("UTC")));
        writer.setAmountFormatter(ORVFTXFDataWriter::makeDefaultAmountFormatter(QStringLiteral("en_US")));
        writer.setSecuritySharesFormatter(ORVFTXFDataWriter::makeDefaultSharesFormatter(QStringLiteral("en_US")));
    }

    // The tax year 2023: 1 January 2023 to 1 January 2024 (excluded), in UTC.
    QString taxYearText(const QList<AccountRef>& accounts)
    {
        // Filled by reference from inside the block, so the return below relies on perform having
        // finished the block first.
        QString text;
        perform([&] {
            const orv::Date start = orv::Date::fromQDateTime(QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone::utc()));
            const orv::Date end = orv::Date::fromQDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
            // The four categories are the same for each test; whether one gets records depends on
            // its tax code and on its transactions in the year.
            ORVTXFExportBuilder builder(context, accounts, {food, groceries, salary, dividends}, start, end);
            ORVFTXFDataWriter writer;
            pinTXFFormats(builder, writer);
            orv::Error error;
            EXPECT_TRUE(builder.process(writer, &error)) << error.debugDescription().toStdString();
            text = QString::fromUtf8(writer.memoryData());
        });
        return text;
    }

    // Call this inside perform, as the tests do. A failed ASSERT here ends only this helper and
    // not the calling test, which goes on with the code unset.
    void setTaxCode(const AccountRef& category, const QString& code)
    {
        orv::Error error;
        // The code is set through the category class, while the fixture's members are passed as
        // general account references; a reference to something else casts to null and stops at the
        // assertion.
        const auto asCategory = std::dynamic_pointer_cast<ORVCAccountingCategory>(category);
        ASSERT_TRUE(asCategory);
        ASSERT_TRUE(asCategory->setTaxCode(code, &error)) << error.debugDescription().toStdString();
    }
};

// Salary is the only category that ends up with records: 3,250.00 + 3,300.00 gives the TS total of
// 6,550.00. The splits are negative in the book and come out as positive amounts.
TEST_F(TXFExportBook, TaxedCategoriesWriteTheirDetailsThenTheirTotal)
{
    perform([&] {
        setTaxCode(salary, QStringLiteral("521"));
        setTaxCode(groceries, QString()); // empty: nothing
        setTaxCode(dividends, QStringLiteral("286")); // no transactions in the year: nothing
        orv::Error error;
        const auto pay = book(1, qifTestsDay(3, 1, 2023), "March pay", {{checking, "3250.00"}, {salary, "-3250.00"}});
        // The number and the note are set on different transactions, so each detail line shows one
        // of the two filled and the other left as blanks.
        ASSERT_TRUE(pay->setCheckNumber(1234, &error));
        const auto april = book(1, qifTestsDay(4, 1, 2023), "April pay", {{checking, "3300.00"}, {salary, "-3300.00"}});
        ASSERT_TRUE(april->setNote(QStringLiteral("with bonus"), &error));
        // Falls exactly on the excluded end of the year, so its 3,400.00 must be missing from both
        // the details and the total.
        book(1, qifTestsDay(1, 1, 2024), "Next year", {{checking, "3400.00"}, {salary, "-3400.00"}});
        book(2, qifTestsDay(3, 2, 2023), "Market", {{checking, "-50.00"}, {groceries, "50.00"}});
        // Gives the dividends category a transaction, but before the start of the year: a coded
        // category with nothing in range writes no zero total either.
        book(1, qifTestsDay(6, 1, 2022), "Old dividend", {{checking, "30.00"}, {dividends, "-30.00"}});
    });
    // Adjacent literals join into one text, so each X record is a single line although it is split
    // here. Its fields are held in place by spaces, and the spaces after the last field count too.
    const QString expected = QStringLiteral(
        "V042\nATallora\nD02/01/2024\n^\n"
        "TD\nN521\nC1\nL1\n$3,250.00\nX03/01/2023 Checking                       1234   March pay                                "
        "                                         Salary         \n^\n"
        "TD\nN521\nC1\nL1\n$3,300.00\nX04/01/2023 Checking                              April pay                                "
        "with bonus                               Salary         \n^\n"
        "TS\nN521\nC1\nL1\n$6,550.00\n^\n");
    EXPECT_EQ(taxYearText({checking}).toStdString(), expected.toStdString());
}

// The transaction lies within the year, but this test sets no tax code, so neither details nor a
// total may follow the header.
TEST_F(TXFExportBook, NoTaxedCategoryWritesOnlyTheHeader)
{
    perform([&] { book(1, qifTestsDay(3, 1, 2023), "March pay", {{checking, "3250.00"}, {salary, "-3250.00"}}); });
    EXPECT_EQ(taxYearText({checking}).toStdString(), "V042\nATallora\nD02/01/2024\n^\n");
}

// Each expected record gives shares and name, the day bought, the day sold, the cost and the
// proceeds. For the first sale that is 10 x 10.00 = 100.00 and 10 x 15.00 = 150.00.
TEST_F(TXFExportBook, LotSalesInTheYearWriteTheirGainsByHoldingPeriod)
{
    std::shared_ptr<ORVCAccountingSecurity> beta, gamma, delta;
    perform([&] {
        orv::Error error;
        // Uses EXPECT because the lambda returns a value, and the ASSERT macros work only where
        // the return type is void.
        const auto make = [&](const char* name, const char* symbol) {
            auto made = ORVCAccountingSecurity::insertNewSecurity(QString::fromUtf8(name), QString::fromUtf8(symbol), QString(), usd, false,
                                                                  QString(), moc(), &error);
            EXPECT_TRUE(made) << error.debugDescription().toStdString();
            return made;
        };
        beta = make("Beta Inc", "BETA");
        gamma = make("Gamma Ltd", "GAMA");
        delta = make("Delta Co", "DELT");
        // Bought 10 March 2022, sold 10 March 2023: not more than a year, short-term.
        trade(100, qifTestsDay(3, 10, 2022), "Buy", {brokerage, acme, "10", "10.00"});
        // A sale has negative shares. This one falls on the anniversary itself, the last day that
        // still counts as short-term.
        trade(101, qifTestsDay(3, 10, 2023), "Sell", {brokerage, acme, "-10", "15.00"});
        // Bought 9 March 2022: long-term; sold at a loss, still reported.
        trade(100, qifTestsDay(3, 9, 2022), "Buy", {brokerage, beta, "4", "20.00"});
        // One day past the anniversary of 9 March, which moves the record from N321 to N323. Cost
        // 4 x 20.00 = 80.00, proceeds 4 x 18.00 = 72.00.
        trade(101, qifTestsDay(3, 10, 2023), "Sell", {brokerage, beta, "-4", "18.00"});
        // Sold on the last day of the year, then on the first of the next: only the first counts.
        trade(100, qifTestsDay(6, 1, 2023), "Buy", {brokerage, gamma, "2", "50.00"});
        // Sells half of the lot, so the cost reported is 50.00 for the one share and not the
        // 100.00 paid for both.
        trade(101, qifTestsDay(12, 31, 2023), "Sell", {brokerage, gamma, "-1", "60.00"});
        trade(101, qifTestsDay(1, 1, 2024), "Sell", {brokerage, gamma, "-1", "70.00"});
        // Broke even: no record.
        trade(100, qifTestsDay(6, 1, 2023), "Buy", {brokerage, delta, "3", "5.00"});
        trade(101, qifTestsDay(7, 1, 2023), "Sell", {brokerage, delta, "-3", "5.00"});
    });
    const QString expected = QStringLiteral("V042\nATallora\nD02/01/2024\n^\n"
                                            "TD\nN321\nC1\nL1\nP10 Acme Corporation\nD03/10/2022\nD03/10/2023\n$100.00\n$150.00\n^\n"
                                            "TD\nN323\nC1\nL1\nP4 Beta Inc\nD03/09/2022\nD03/10/2023\n$80.00\n$72.00\n^\n"
                                            "TD\nN321\nC1\nL1\nP1 Gamma Ltd\nD06/01/2023\nD12/31/2023\n$50.00\n$60.00\n^\n");
    EXPECT_EQ(taxYearText({brokerage}).toStdString(), expected.toStdString());
}

// Runs the operation's work in the document's context.
class TXFTestsOperation : public ORVTXFExportBuilderOperation {
public:
    using ORVTXFExportBuilderOperation::ORVTXFExportBuilderOperation;
    // Runs the work directly on the context and waits for it, so the result and the error are both
    // filled in on return.
    QVariant runIn(const std::shared_ptr<ORVCAccountingContext>& context, orv::Error* error)
    {
        QVariant result;
        context->performBlockAndWait([&] { result = performOperationWithAccountingContext(context, error); });
        return result;
    }
};

TEST_F(TXFExportBook, TheOperationWritesOneDocumentPerCurrency)
{
    QStringList accountIDs, categoryIDs;
    perform([&] {
        setTaxCode(salary, QStringLiteral("521"));
        book(1, qifTestsDay(3, 1, 2023), "Pay", {{checking, "3250.00"}, {salary, "-3250.00"}});
        book(1, qifTestsDay(3, 2, 2023), "Lohn", {{euros, "2800.00"}, {salary, "-2800.00"}}, eur);
        // The unknown identifier sits between two real ones: it has to be passed over without
        // failing the export or losing the account after it.
        accountIDs = {checking->uniqueId(), QStringLiteral("no-such-account"), euros->uniqueId()};
        categoryIDs = {food->uniqueId(), groceries->uniqueId(), salary->uniqueId(), dividends->uniqueId()};
    });
    const orv::Date start = orv::Date::fromQDateTime(QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone::utc()));
    const orv::Date end = orv::Date::fromQDateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc()));
    TXFTestsOperation operation(accountIDs, categoryIDs, start, end);
    // Has to be set before runIn, since the exact header expected below depends on the pinned name
    // and date.
    operation.setBuilderSetup(&TXFExportBook::pinTXFFormats);
    orv::Error error;
    // A result that is no list turns into an empty one here, so a failure stops at the size check,
    // with its error printed, before at(0) and at(1) are reached.
    const QVariantList documents = operation.runIn(context, &error).toList();
    ASSERT_EQ(documents.size(), 2) << error.debugDescription().toStdString();
    const QString header = QStringLiteral("V042\nATallora\nD02/01/2024\n^\n");
    // Euro before US Dollar, each with its own header and its own accounts' figures.
    const QString euroText = QString::fromUtf8(documents.at(0).toByteArray());
    const QString dollarText = QString::fromUtf8(documents.at(1).toByteArray());
    // Both pays use the same category, so a total of 2,800.00 and not 6,050.00 shows that
    // currencies are not added together. The amount keeps its $ sign in the euro document too.
    EXPECT_TRUE(euroText.startsWith(header + QStringLiteral("TD\nN521\nC1\nL1\n$2,800.00\nX03/02/2023 Girokonto")))
        << euroText.toStdString();
    EXPECT_TRUE(euroText.endsWith(QStringLiteral("TS\nN521\nC1\nL1\n$2,800.00\n^\n"))) << euroText.toStdString();
    EXPECT_TRUE(dollarText.startsWith(header + QStringLiteral("TD\nN521\nC1\nL1\n$3,250.00\nX03/01/2023 Checking")))
        << dollarText.toStdString();
    EXPECT_TRUE(dollarText.endsWith(QStringLiteral("TS\nN521\nC1\nL1\n$3,250.00\n^\n"))) << dollarText.toStdString();
}

} // namespace
