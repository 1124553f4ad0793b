/*
 * Checks how rows of tabular data turn into transactions, at two levels. The first tests put one
 * row at a time to the tabular data source and compare its answers, without importing anything.
 * The later ones import the fixture statement, mostly through the whole operation, and then look
 * in the book's context for the accounts, line items, progress and error that the run left behind.
 * Each test builds a fresh TabularBook, so an account or category from one test cannot match a row
 * in another.
 */
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "Accounting/Import/ORVCAccountingDataStore_CategoryDescriptor.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImportOperation.h"
#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"
#include "Foundation/Progress/ORVFProgressItem.h"
#include "support/TestPaths.h"

#include <QFile>

using namespace importtest;

namespace {

using TabularRowRef = std::shared_ptr<ORVCTabularDataTransaction>;

// Builds one row as if already parsed, so a test can set just the fields it is about. A null
// amountText is how the tests below ask for a row without an amount.
TabularRowRef tabularRow(std::optional<orv::Date> date, const char* amountText, const char* payee = "", const char* memo = "",
                         const char* number = "", const char* category = "")
{
    auto row = std::make_shared<ORVCTabularDataTransaction>();
    row->setDate(date);
    row->setAmount(amount(amountText));
    row->setPayee(QString::fromUtf8(payee));
    row->setMemo(QString::fromUtf8(memo));
    row->setNumber(QString::fromUtf8(number));
    row->setCategoryName(QString::fromUtf8(category));
    return row;
}

// A document of rows: date, payee, memo, amount, number; the ids from its own generator.
std::shared_ptr<ORVCTabularDataDocument> tabularDocument(const ORVCTabularRows& rows)
{
    auto document = std::make_shared<ORVCTabularDataDocument>();
    document->setRows(rows);
    // The codes apply by position: the first field of a row is read as the date, the fourth as the
    // amount. They have to match the column order of the fixture, since its heading line is
    // dropped unread.
    document->setColumnCodes(
        {ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnNote, ORVCTabularColumnAmount, ORVCTabularColumnNumber});
    auto build = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(document->rows(), document->columnCodes(), 2,
                                                                             document->uniqueIDGenerator());
    // The transactions are fetched right after this call, so the build has to be complete when
    // start() returns.
    build->start();
    document->setTabularDataTransactions(build->transactions());
    return document;
}

// The fixture statement read afresh, as a new file-import session reads it.
std::shared_ptr<ORVCTabularDataDocument> statementDocument()
{
    // Each call makes a new document with its own id generator. Two imports of the statement
    // therefore share no objects, and a repeated row can only be recognised by what was stored in
    // the account.
    QFile file(orvtest::fixturePath(QStringLiteral("Accounting/statement.csv")));
    // An ASSERT would not compile here, because it returns without a value. If the file cannot be
    // opened the test is marked failed, but it goes on with a document that has no rows.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    ORVCTabularRows rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    // The first line holds the headings. The split knows nothing of quotes, so a comma inside a
    // fixture field would push the fields after it into the wrong columns.
    for (const QString& line : lines.mid(1))
        rows.append(line.split(u','));
    return tabularDocument(rows);
}

// Says yes at every poll, so the import is cancelled the first time it asks.
class CancelAnswer : public ORVCAccountingTabularDataTransactionImporterDelegate {
public:
    bool shouldCancelTabularDataTransactionImporter(ORVCAccountingTabularDataTransactionImporter&) override { return true; }
};

// Adds to the import book the tabular data source under test and an importer on the same context.
// The importer gets no data source here; it only serves as the argument that each question takes.
struct TabularBook : ImportBook {
    TabularBook()
    {
        perform([&] { transactionImporter = std::make_shared<ORVCAccountingTransactionImporter>(context); });
    }

    ORVCAccountingImportObject object(const TabularRowRef& row) { return ORVCAccountingImportObject::wrap(row); }

    // Gives null when no account has the name, which the tests use to show that an account was not
    // made. The result is carried out through the captured variable, so perform has to finish the
    // block before it returns.
    std::shared_ptr<ORVCAccountingPrimaryAccount> accountNamed(const char* name)
    {
        std::shared_ptr<ORVCAccountingPrimaryAccount> account;
        perform([&] { account = context->primaryAccountForName(QString::fromUtf8(name)); });
        return account;
    }

    // Titles come in the order of orderedLineItems, one for each line item, so the list also
    // serves as the count of imported rows. The account is dereferenced unchecked, hence the
    // ASSERT on it before some of the calls.
    QStringList titles(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
    {
        QStringList titles;
        perform([&] {
            for (const auto& lineItem : orderedLineItems(*account))
                titles.append(lineItem->transaction()->title());
        });
        return titles;
    }

    std::shared_ptr<ORVCAccountingTabularDataTransactionImporter> tabular =
        std::make_shared<ORVCAccountingTabularDataTransactionImporter>();
    std::shared_ptr<ORVCAccountingTransactionImporter> transactionImporter;
};

// The document travels inside the spec as a wrapped foreign object. No account id is set, so the
// spec describes an account by class, name and currency; a test that wants an existing account
// sets the id itself.
ORVCAccountingImportAccountSpecRef csvSpec(const char* name, const std::shared_ptr<ORVCTabularDataDocument>& document)
{
    return ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QString::fromUtf8(name), QStringLiteral("USD"),
                                                                 ORVCAccountingImportObject::wrap(document));
}

// Runs the import to its end on the calling thread, so the caller can read the result, the error
// and the book's accounts at once. Progress may be left out.
std::shared_ptr<ORVCAccountingTabularDataTransactionImportOperation>
runCSV(TabularBook& book, const QList<ORVCAccountingImportAccountSpecRef>& specs, const ORVFProgressItemRef& progress = nullptr)
{
    auto operation = std::make_shared<ORVCAccountingTabularDataTransactionImportOperation>(specs, nullptr);
    operation->setParentContext(book.context);
    operation->setProgressItem(progress);
    operation->start();
    return operation;
}

} // namespace

// ---- Answers ----

TEST(TabularImporter, RowsWithoutADateAreIgnoredAndTheTypeFollowsTheSign)
{
    TabularBook book;
    book.perform([&] {
        auto& importer = *book.transactionImporter;
        EXPECT_EQ(book.tabular->transactionShouldBeIgnored(importer, book.object(tabularRow(std::nullopt, "-5"))), true);
        EXPECT_EQ(book.tabular->transactionShouldBeIgnored(importer, book.object(tabularRow(noonOfDay(3), "-5"))), false);
        struct Case {
            const char* amount;
            qint64 baseType;
        };
        // Only a negative amount gives base type 2. Zero and a missing amount fall on the same
        // side as 12.5 and give 1, so each row that is imported has a type.
        for (const Case& entry : {Case{"0", 1}, Case{"12.5", 1}, Case{"-1", 2}, Case{nullptr, 1}}) {
            // 77 is a value no answer would give, so it shows whether the data source wrote to the
            // variable.
            qint64 distribution = 77;
            const auto type =
                book.tabular->transactionTypeForTransaction(importer, book.object(tabularRow(noonOfDay(3), entry.amount)), &distribution);
            ASSERT_TRUE(type) << (entry.amount ? entry.amount : "none");
            EXPECT_EQ(type->baseType(), entry.baseType) << (entry.amount ? entry.amount : "none");
            EXPECT_EQ(distribution, 77) << "the distribution is not written";
        }
    });
}

TEST(TabularImporter, NumbersReadTheirLeadingDigits)
{
    struct Case {
        const char* text;
        std::optional<qint64> number;
    };
    // Only an entirely empty text has no number. Blanks or letters alone give 0, which is a
    // number. Leading blanks, zeros and a sign are accepted, and reading stops at the first
    // character that is not a digit: " 0042" gives 42 and "12AB" gives 12.
    for (const Case& entry :
         {Case{"", std::nullopt}, Case{" 0042", 42}, Case{"12AB", 12}, Case{"-7", -7}, Case{"AB", 0}, Case{"+3", 3}, Case{"  ", 0}}) {
        EXPECT_EQ(orvcImportTransactionNumberForText(QString::fromUtf8(entry.text)), entry.number) << '"' << entry.text << '"';
    }
    TabularBook book;
    book.perform([&] {
        EXPECT_EQ(book.tabular->transactionNumberForTransaction(*book.transactionImporter,
                                                                book.object(tabularRow(noonOfDay(1), "1", "", "", "101x"))),
                  101);
    });
}

TEST(TabularImporter, SourceDetailsJoinPayeeAndMemo)
{
    struct Case {
        const char* payee;
        const char* memo;
        const char* details;
    };
    TabularBook book;
    book.perform([&] {
        // The separator appears only between two non-empty parts, so a missing payee or memo
        // leaves no stray dash. The payee alone answers for both titles, and the memo alone for
        // the note.
        for (const Case& entry :
             {Case{"Grocer", "Weekly", "Grocer - Weekly"}, Case{"Grocer", "", "Grocer"}, Case{"", "Weekly", "Weekly"}, Case{"", "", ""}}) {
            const auto row = book.object(tabularRow(noonOfDay(1), "1", entry.payee, entry.memo));
            EXPECT_EQ(book.tabular->sourceDetailsForTransaction(*book.transactionImporter, row), QString::fromUtf8(entry.details));
            EXPECT_EQ(book.tabular->sourceTitleForTransaction(*book.transactionImporter, row), QString::fromUtf8(entry.payee));
            EXPECT_EQ(book.tabular->titleForTransaction(*book.transactionImporter, row), QString::fromUtf8(entry.payee));
            EXPECT_EQ(book.tabular->noteForTransaction(*book.transactionImporter, row), QString::fromUtf8(entry.memo));
        }
    });
}

TEST(TabularImporter, CategoriesComeFromTheRowsWordsIncomeOrExpenseFirstThenAny)
{
    TabularBook book;
    book.perform([&] {
        // "Fuel" names an expense (below "Auto") and an income category (below "Sales").
        const auto autoCategory = book.accountIn(ORVCAccountClassExpenseCategory, "Auto", nullptr);
        const auto autoFuel = book.accountIn(ORVCAccountClassExpenseCategory, "Fuel", nullptr, autoCategory);
        const auto sales = book.accountIn(ORVCAccountClassIncomeCategory, "Sales", nullptr);
        const auto salesFuel = book.accountIn(ORVCAccountClassIncomeCategory, "Fuel", nullptr, sales);
        const auto gifts = book.accountIn(ORVCAccountClassExpenseCategory, "Gifts", nullptr);
        struct Case {
            const char* category;
            const char* amount;
            ORVCAccountingAccountBaseRef expected;
        };
        // The sign picks the side to search first: zero and negative amounts try expenses,
        // positive ones income. "Gifts" with 3 finds no income category and falls back to the
        // expense. "Auto Fuel" with 3 gives the "Fuel" below "Sales": one matching word on the
        // preferred side wins over the full path on the other.
        for (const Case& entry : {Case{"Fuel", "-3", autoFuel}, Case{"Fuel", "0", autoFuel}, Case{"Fuel", "3", salesFuel},
                                  Case{"Gifts", "3", gifts}, Case{"Auto Fuel", "-3", autoFuel}, Case{"Auto Fuel", "3", salesFuel},
                                  Case{"", "-3", nullptr}, Case{"Holidays", "-3", nullptr}}) {
            const auto answer = book.tabular->categoryForTransaction(
                *book.transactionImporter, book.object(tabularRow(noonOfDay(1), entry.amount, "", "", "", entry.category)));
            // The question always counts as answered. A row with no category or an unknown one
            // gives a null category inside the answer, not an empty optional.
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(*answer, entry.expected) << entry.category << " " << entry.amount;
        }
        EXPECT_FALSE(book.context->categoryForFullName(QStringLiteral("Holidays"))) << "nothing is made from a row's category";
    });
}

// ---- Runs ----

TEST(TabularImporter, AStatementGoesIntoANewAccountAndReadingItAgainAddsNothing)
{
    TabularBook book;
    auto first = runCSV(book, {csvSpec("Everyday", statementDocument())});
    EXPECT_EQ(first->operationResult(), true) << first->operationError().debugDescription().toStdString();
    const auto account = book.accountNamed("Everyday");
    ASSERT_TRUE(account);
    // Both "Fuel Stop" rows arrive, so rows of one statement are not merged merely because their
    // titles agree.
    EXPECT_EQ(
        book.titles(account),
        (QStringList{QStringLiteral("Grocer"), QStringLiteral("Employer"), QStringLiteral("Fuel Stop"), QStringLiteral("Fuel Stop")}));
    book.perform([&] {
        const auto lineItems = orderedLineItems(*account);
        ASSERT_EQ(lineItems.size(), 4);
        // The joined payee and memo are kept on the line item's tabular source, apart from the
        // transaction's own title and note checked around it.
        const auto source = lineItems.first()->sourceForType(kORVCAccountingLineItemSourceTabular);
        ASSERT_TRUE(source);
        EXPECT_EQ(source->details(), QStringLiteral("Grocer - Weekly shop"));
        EXPECT_EQ(lineItems.at(1)->transaction()->transactionType()->baseType(), 1);
        EXPECT_EQ(lineItems.at(0)->transaction()->transactionType()->baseType(), 2);
        EXPECT_EQ(lineItems.at(0)->transaction()->note(), QStringLiteral("Weekly shop"));
        EXPECT_EQ(account->currency(), book.usd);
    });

    const auto spec = csvSpec("Everyday", statementDocument());
    // The id points the second run at the account the first one filled, so its four line items are
    // there to be matched against the same four rows.
    book.perform([&] { spec->setAccountID(account->uniqueID()); });
    auto again = runCSV(book, {spec});
    EXPECT_EQ(again->operationResult(), true) << again->operationError().debugDescription().toStdString();
    EXPECT_EQ(book.titles(account).size(), 4);
}

TEST(TabularImporter, OnlyTheLastSpecIsImported)
{
    TabularBook book;
    // Both specs carry a full document of their own, so "First" is missing because its spec was
    // passed over and not for want of rows.
    auto operation = runCSV(book, {csvSpec("First", statementDocument()), csvSpec("Second", statementDocument())});
    EXPECT_EQ(operation->operationResult(), true);
    EXPECT_FALSE(book.accountNamed("First"));
    ASSERT_TRUE(book.accountNamed("Second"));
    EXPECT_EQ(book.titles(book.accountNamed("Second")).size(), 4);
}

TEST(TabularImporter, ProgressRunsOverTheRowsUnderItsMessage)
{
    for (const bool empty : {true, false}) {
        SCOPED_TRACE(empty ? "empty" : "statement");
        TabularBook book;
        const auto progress = ORVFProgressItem::create();
        // The item starts out indeterminate and with 5, 1 and 9, none of which is expected
        // afterwards. A run that left the range, the value or the flag alone would fail the
        // checks.
        progress->updateValue(5, 1, 9);
        progress->setIndeterminate(true);
        // A document without rows is still a successful import: the range becomes 0 to 0 and the
        // message is set, while the statement ends at 4 of 4.
        auto operation =
            runCSV(book, {csvSpec("Everyday", empty ? std::make_shared<ORVCTabularDataDocument>() : statementDocument())}, progress);
        EXPECT_EQ(operation->operationResult(), true);
        EXPECT_FALSE(progress->isIndeterminate());
        EXPECT_EQ(progress->minValue(), 0);
        EXPECT_EQ(progress->maxValue(), empty ? 0 : 4);
        EXPECT_EQ(progress->value(), empty ? 0 : 4);
        EXPECT_EQ(progress->message(), QStringLiteral("Importing into Everyday"));
    }
}

TEST(TabularImporter, ACancelledImportFailsWithTheCancelErrorAndCommitsNothing)
{
    TabularBook book;
    auto child = book.context->makeNewChildContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    ASSERT_TRUE(child);
    const auto cancel = std::make_shared<CancelAnswer>();
    // The local pointer keeps the delegate alive through the import, whichever way the importer
    // holds it.
    book.tabular->setDelegate(cancel);
    orv::Error error;
    // Starts as true, so the check below also fails if the block never ran.
    bool imported = true;
    child->performBlockAndWait([&] {
        imported = book.tabular->importTabularDataTransactionsForImportAccountSpec(csvSpec("Everyday", statementDocument()), child, &error);
    });
    EXPECT_FALSE(imported);
    EXPECT_TRUE(error.is(orv::NSCocoaErrorDomain, orv::NSUserCancelledError)) << error.debugDescription().toStdString();
    // The import worked in the child context, so this shows that nothing of the cancelled run
    // reached the parent.
    EXPECT_FALSE(book.accountNamed("Everyday"));

    // The operation answers the question from its own cancelled state.
    ORVCAccountingTabularDataTransactionImportOperation operation({}, nullptr);
    // The operation is never started and has no specs; cancel() alone changes its answer.
    EXPECT_FALSE(operation.shouldCancelTabularDataTransactionImporter(*book.tabular));
    operation.cancel();
    EXPECT_TRUE(operation.shouldCancelTabularDataTransactionImporter(*book.tabular));
}
