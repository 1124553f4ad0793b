/*
 * Checks how the order of day, month and year in an imported file is inferred, offered and used.
 * CSV date strings or QIF bytes go through an inference operation to a list of order codes, which
 * a store function writes into the session data as one chosen code or as candidates with a sample
 * date. The selection step turns the candidates into rows and writes the chosen code back for the
 * transaction builder. Session data objects work on a shared assistant session, so values set in a
 * test reach a step holding that session. Codes 1, 2 and 3 are labelled DD-MM-YY, MM-DD-YY and
 * YY-MM-DD.
 */
#include "ImportExport/Controllers/ORVFileImportDateFormatSelectionStep.h"
#include "ImportExport/Presenters/ORVDateInferenceFormatOperation.h"
#include "ImportExport/Presenters/ORVFileImportDateFormats.h"
#include "ImportExport/Presenters/ORVQIFDateFormatInferenceOperation.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"
#include "ImportExport/Views/ORVDateFormatChoiceView.h"

#include "app/Support/AppTestRender.h"

#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"
#include "Foundation/Formatters/ORVFDateFormatInferenceEngine.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

#include <gtest/gtest.h>

#include <QRadioButton>
#include <QTest>

namespace {

// The result is read as soon as start() returns, so this relies on the operation doing its work
// before start() comes back.
QList<int> csvInferred(const QStringList& dates)
{
    auto operation = std::make_shared<ORVDateInferenceFormatOperation>(dates);
    operation->start();
    return operation->possibleDateFormats();
}

// Makes the expected title text with the engine and formatter instead of a literal, so the checks
// hold in whatever locale the tests run. The text is put together day first and read with code 1:
// mediumDate(2021, 4, 3) reads "3/4/2021" as 3 April.
QString mediumDate(int year, int month, int day)
{
    ORVFDateFormatInferenceEngine engine;
    const std::optional<orv::Date> date = engine.dateFromString(QStringLiteral("%1/%2/%3").arg(day).arg(month).arg(year), 1);
    EXPECT_TRUE(date.has_value());
    return ORVFDateFormatter::localizedStringFromDate(*date, orv::DateFormatter::Style::Medium, orv::DateFormatter::Style::None);
}

ORVMAssistantSessionPtr dateSession()
{
    return ORVMAssistantSession::create(QUrl(), QUrl());
}

// Each date becomes one row with a fixed payee and amount, so only the date cell differs between
// tests. The column codes have to stay in the order of the cells in a row.
ORVTabularDataDocumentRef tabularWithDates(const QStringList& dates)
{
    auto document = std::make_shared<ORVCTabularDataDocument>();
    ORVCTabularRows rows;
    for (const QString& date : dates)
        rows << QStringList{date, QStringLiteral("Shop"), QStringLiteral("-1.00")};
    document->setRows(rows);
    document->setColumnCodes({ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnAmount});
    return document;
}

TEST(FileImportDateInference, CSVOrdersLeftByTheFilesDates)
{
    // The result holds the orders that fit all the dates: 03/04/2021 alone allows 1 and 2, but 13
    // cannot be a month, so only 1 is left.
    EXPECT_EQ(csvInferred({QStringLiteral("13/02/2021"), QStringLiteral("03/04/2021")}), QList<int>{1});
    EXPECT_EQ(csvInferred({QStringLiteral("03/04/2021")}), (QList<int>{1, 2}));
    // Three two-digit numbers that are each possible as day, month or year rule out nothing,
    // whereas the four-digit year above excludes year first.
    EXPECT_EQ(csvInferred({QStringLiteral("01/02/03")}), (QList<int>{1, 2, 3}));
    EXPECT_EQ(csvInferred({QStringLiteral("02/13/2021"), QStringLiteral("Date"), QString()}), QList<int>{2});
    // Cells that are no dates change nothing: every order stays, the preferred ones offered.
    EXPECT_EQ(csvInferred({QStringLiteral("Date"), QStringLiteral("pending")}), (QList<int>{1, 2, 3}));
    // Contradicting dates leave no order.
    EXPECT_TRUE(csvInferred({QStringLiteral("13/02/2021"), QStringLiteral("02/13/2021")}).isEmpty());
}

TEST(FileImportDateInference, OneCSVOrderIsChosenWithoutAScreen)
{
    auto session = dateSession();
    ORVFileImportSessionData data(*session);
    data.setTabularDataDocument(tabularWithDates({QStringLiteral("13/02/2021"), QStringLiteral("03/04/2021")}));
    // A code from before is put in place so that the check below proves the store function
    // replaces it.
    data.setChosenDateFormat(5);
    const QList<int> formats = csvInferred(data.tabularDataDocument()->dateStrings());
    // The returned string tells the caller which way to go: "success" when the order is settled or
    // left to the builder, "failure" when it is not, which covers several possible orders as well
    // as a failed QIF inference.
    EXPECT_EQ(orvStoreCSVDateInference(data, formats), QStringLiteral("success"));
    EXPECT_EQ(data.chosenDateFormat(), std::optional<int>(1));
    // A settled order leaves no candidates behind, so there is nothing to ask about.
    EXPECT_FALSE(data.inferredDateFormats().has_value());

    // No readable date: nothing chosen, so the builder infers by itself.
    EXPECT_EQ(orvStoreCSVDateInference(data, {}), QStringLiteral("success"));
    // The 1 stored by the call before must be gone, not kept as the order of a file that showed
    // none.
    EXPECT_FALSE(data.chosenDateFormat().has_value());
}

TEST(FileImportDateInference, SeveralCSVOrdersAskWithTheFirstDigitCellAsSample)
{
    auto session = dateSession();
    ORVFileImportSessionData data(*session);
    // The header and the empty cell stand before the dates, so the sample has to skip both and
    // then take the first of the two dates.
    data.setTabularDataDocument(
        tabularWithDates({QStringLiteral("Date"), QString(), QStringLiteral("03/04/2021"), QStringLiteral("05/06/2021")}));
    const QList<int> formats = csvInferred(data.tabularDataDocument()->dateStrings());
    EXPECT_EQ(orvStoreCSVDateInference(data, formats), QStringLiteral("failure"));
    EXPECT_EQ(data.inferredDateFormats(), std::optional<QList<int>>(QList<int>{1, 2}));
    EXPECT_EQ(data.ambiguousDateString(), std::optional<QString>(QStringLiteral("03/04/2021")));
    // A sample must begin with a digit: "x1" begins with a letter, " 1/2/3" with a space, and the
    // empty string has no first character, so no cell qualifies.
    EXPECT_EQ(orvDateFormatSample({QStringLiteral("x1"), QStringLiteral(" 1/2/3"), QString()}), std::nullopt);
}

TEST(FileImportDateInference, QIFOrdersAndTheOneOrderStored)
{
    auto session = dateSession();
    ORVFileImportSessionData data(*session);
    data.setChosenDateFormat(2); // left by an earlier file

    // In QIF a D line holds the date of a record and ^ ends the record. The 13 in the first record
    // settles the order for both.
    auto single =
        std::make_shared<ORVQIFDateFormatInferenceOperation>(QByteArray("!Type:Bank\nD13/02/2021\nT-1.00\n^\nD03/04/2021\nT-2.00\n^\n"));
    single->start();
    ASSERT_TRUE(single->success());
    EXPECT_EQ(single->inferredDateFormats(), QList<int>{1});
    EXPECT_EQ(single->exampleDateString(), QStringLiteral("13/02/2021"));
    EXPECT_EQ(orvStoreQIFDateInference(data, *single), QStringLiteral("success"));
    EXPECT_EQ(data.chosenDateFormat(), std::optional<int>(1));
    EXPECT_EQ(data.ambiguousDateString(), std::optional<QString>(QStringLiteral("13/02/2021")));

    // The same session data is used again, so the candidates are stored over the outcome of the
    // first file.
    auto ambiguous = std::make_shared<ORVQIFDateFormatInferenceOperation>(QByteArray("!Type:Bank\nD03/04/2021\nT-1.00\n^\n"));
    ambiguous->start();
    EXPECT_EQ(orvStoreQIFDateInference(data, *ambiguous), QStringLiteral("failure"));
    EXPECT_EQ(data.inferredDateFormats(), std::optional<QList<int>>(QList<int>{1, 2}));
}

TEST(FileImportDateInference, AFailedQIFInferenceAfterTheFilesValuesWereClearedOffersNothing)
{
    auto session = dateSession();
    ORVFileImportSessionData data(*session);
    data.setInferredDateFormats(QList<int>{1, 2});
    data.setAmbiguousDateString(QStringLiteral("03/04/2021"));
    data.setChosenDateFormat(2);
    data.clearValuesOfOneFile(); // as the next file's type is read

    // "yesterday" stands where a date belongs, so the inference ends with an error. Storing that
    // outcome must leave the three cleared values empty and not bring back the candidates of the
    // file before.
    auto broken = std::make_shared<ORVQIFDateFormatInferenceOperation>(QByteArray("!Type:Bank\nDyesterday\nT-1.00\n^\n"));
    broken->start();
    EXPECT_FALSE(broken->success());
    EXPECT_FALSE(broken->error().isNull());
    EXPECT_EQ(orvStoreQIFDateInference(data, *broken), QStringLiteral("failure"));
    EXPECT_FALSE(data.inferredDateFormats().has_value());
    EXPECT_FALSE(data.ambiguousDateString().has_value());
    EXPECT_FALSE(data.chosenDateFormat().has_value());
}

TEST(FileImportDateFormats, TitlesShowTheSampleReadEachWay)
{
    // The one sample gives a different day under each code: 3 April when read day first, 4 March
    // when read month first. The label in parentheses names the order.
    const QStringList titles = orvDateFormatChoiceTitles({1, 2}, QStringLiteral("03/04/2021"));
    EXPECT_EQ(
        titles,
        (QStringList{mediumDate(2021, 4, 3) + QStringLiteral(" (DD-MM-YY)"), mediumDate(2021, 3, 4) + QStringLiteral(" (MM-DD-YY)")}));
    // A code under which the sample is no date keeps its bare label; an unknown code has no title.
    EXPECT_EQ(orvDateFormatChoiceTitles({1, 2, 9}, QStringLiteral("13/02/2021")),
              (QStringList{mediumDate(2021, 2, 13) + QStringLiteral(" (DD-MM-YY)"), QStringLiteral("MM-DD-YY"), QString()}));
    // Without a sample only the labels are left. Code 0 has the title "unknown", unlike code 9
    // above, which gets an empty string; either way the list keeps one entry per code, so titles
    // and codes share their indexes.
    EXPECT_EQ(orvDateFormatChoiceTitles({3, 0}, std::nullopt), (QStringList{QStringLiteral("YY-MM-DD"), QStringLiteral("unknown")}));
}

// Gives each test a step attached to a fresh session. A test first puts candidates and a sample
// into the session data and then calls loadChoices(), which builds the rows from them.
class DateFormatStepTest : public testing::Test {
protected:
    void SetUp() override
    {
        session = dateSession();
        step = std::make_shared<ORVFileImportDateFormatSelectionStep>(QVariantMap());
        step->setSession(session);
    }
    // Runs even when an ASSERT has ended the test body early, so the step is detached in every
    // case before the members are destroyed.
    void TearDown() override { step->setSession(nullptr); }

    ORVMAssistantSessionPtr session;
    std::shared_ptr<ORVFileImportDateFormatSelectionStep> step;
};

TEST(FileImportDateFormats, TheDefaultChoiceIsTheOrderOfTheLocalesShortDate)
{
    // The locale's own order wins when it is among the codes; otherwise the first code is taken,
    // and an empty list gives -1. For en_US month first is code 2, so {1, 2} gives 2, while {1, 3}
    // falls back to 1.
    const struct {
        const char* locale;
        QList<int> codes;
        int chosen;
    } cases[] = {
        {"en_US", {1, 2}, 2},    {"en_US_POSIX", {1, 2}, 2}, // the C locale
        {"de_DE", {1, 2}, 1},    {"en_GB", {1, 2}, 1},
        {"sv_SE", {1, 2, 3}, 3}, {"en_US", {1, 3}, 1}, // the locale's order is not among them
        {"ja_JP", {3, 4}, 3},    {"en_US", {}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvDefaultDateFormatChoice(c.codes, QString::fromLatin1(c.locale)), c.chosen) << c.locale;
}

TEST_F(DateFormatStepTest, RowsPerCandidateTheLocalesOrderIsTheDefaultAndAClickChooses)
{
    ORVFileImportSessionData data(*session);
    data.setInferredDateFormats(QList<int>{1, 2});
    data.setAmbiguousDateString(QStringLiteral("03/04/2021"));
    step->loadChoices();

    ORVDateFormatChoiceView* matrix = step->matrix();
    ASSERT_EQ(matrix->rowCount(), 2);
    ASSERT_EQ(matrix->titles().size(), 2);
    EXPECT_EQ(matrix->titles().at(0), mediumDate(2021, 4, 3) + QStringLiteral(" (DD-MM-YY)"));
    // The current locale's order is the one selected and chosen until a click.
    const int localeOrder = orvDefaultDateFormatChoice({1, 2});
    // Rows follow the candidate list {1, 2}, so code 2 sits in row 1 and code 1 in row 0.
    const int row = localeOrder == 2 ? 1 : 0;
    EXPECT_EQ(matrix->selectedRow(), row);
    EXPECT_EQ(data.chosenDateFormat(), std::optional<int>(localeOrder));

    matrix->resize(matrix->sizeHint());
    apptest::renderWidget(matrix, QStringLiteral("ImportExport/date-format-two-orders"));
    // 1 - row is the other of the two rows, so the click changes the choice whichever order the
    // current locale prefers.
    QTest::mouseClick(matrix->buttonAtRow(1 - row), Qt::LeftButton);
    EXPECT_EQ(matrix->selectedRow(), 1 - row);
    EXPECT_EQ(data.chosenDateFormat(), std::optional<int>(row == 1 ? 1 : 2));
    apptest::renderWidget(matrix, QStringLiteral("ImportExport/date-format-second-chosen"));
}

TEST_F(DateFormatStepTest, ThreeOrdersOfAnAllNumberDateAndKeyboardChoice)
{
    ORVFileImportSessionData data(*session);
    data.setInferredDateFormats(QList<int>{1, 2, 3});
    data.setAmbiguousDateString(QStringLiteral("01/02/03"));
    step->loadChoices();
    ORVDateFormatChoiceView* matrix = step->matrix();
    ASSERT_EQ(matrix->rowCount(), 3);
    ASSERT_EQ(matrix->titles().size(), 3);
    EXPECT_TRUE(matrix->titles().at(2).endsWith(QStringLiteral("(YY-MM-DD)")));
    matrix->resize(matrix->sizeHint());
    apptest::renderWidget(matrix, QStringLiteral("ImportExport/date-format-three-orders"));

    // Arrow keys move the choice as in any radio group.
    matrix->selectRow(0);
    matrix->buttonAtRow(0)->setFocus();
    QTest::keyClick(matrix->buttonAtRow(0), Qt::Key_Down);
    // Space goes straight to the button of row 1 and clicks it, so that row ends up chosen through
    // the keyboard.
    QTest::keyClick(matrix->buttonAtRow(1), Qt::Key_Space);
    EXPECT_EQ(matrix->selectedRow(), 1);
    EXPECT_EQ(data.chosenDateFormat(), std::optional<int>(2));
}

// What the transactions are built with: the chosen order, the locale's when untouched.
std::optional<orv::Date> builtDate(ORVFileImportSessionData& data)
{
    const ORVTabularDataDocumentRef document = data.tabularDataDocument();
    // When nothing is chosen the builder gets 0, the code titled "unknown", and works out the
    // order by itself.
    auto build = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(
        document->rows(), document->columnCodes(), data.chosenDateFormat().value_or(0), document->uniqueIDGenerator());
    build->start();
    orv::Error error;
    const auto transactions = build->tabularDataTransactions(&error);
    EXPECT_TRUE(transactions.has_value()) << error.debugDescription().toStdString();
    // A failed build and a build without transactions both give no date; the check above tells
    // them apart by reporting the error.
    return transactions && !transactions->isEmpty() ? transactions->first().date() : std::nullopt;
}

TEST_F(DateFormatStepTest, TheChosenRowIsTheOrderTheTransactionsAreBuiltWith)
{
    ORVFileImportSessionData data(*session);
    data.setTabularDataDocument(tabularWithDates({QStringLiteral("03/04/2021")}));
    data.setInferredDateFormats(QList<int>{1, 2});
    data.setAmbiguousDateString(QStringLiteral("03/04/2021"));
    step->loadChoices();
    ORVFDateFormatInferenceEngine engine;
    const int untouched = orvDefaultDateFormatChoice({1, 2});
    // loadChoices() has already stored the default order, so the builder gets it without a click.
    EXPECT_EQ(builtDate(data), engine.dateFromString(QStringLiteral("03/04/2021"), untouched)) << "the locale's order";

    QTest::mouseClick(step->matrix()->buttonAtRow(0), Qt::LeftButton);
    EXPECT_EQ(builtDate(data), engine.dateFromString(QStringLiteral("03/04/2021"), 1)); // 3 April
    QTest::mouseClick(step->matrix()->buttonAtRow(1), Qt::LeftButton);
    EXPECT_EQ(builtDate(data), engine.dateFromString(QStringLiteral("03/04/2021"), 2)); // 4 March
    // Makes sure the two checks above mean something: if both codes read the sample as the same
    // day, they would pass whichever row was clicked.
    EXPECT_NE(engine.dateFromString(QStringLiteral("03/04/2021"), 1), engine.dateFromString(QStringLiteral("03/04/2021"), 2));
}

TEST(FileImportSessionData, ValuesOfOneFileAreClearedTheRestKept)
{
    auto session = dateSession();
    ORVFileImportSessionData data(*session);
    data.setSourceFileURLs(
        QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/May Statement.csv")), QUrl::fromLocalFile(QStringLiteral("/tmp/b.qif"))});
    data.setSelectedAccountID(QStringLiteral("ACC-1"));
    data.setAutoMatchTransfers(true);
    // From here to the chosen format each value belonging to one file is filled, so that its
    // absence after the clear can be put down to the clear.
    data.setTabularDataDocument(std::make_shared<ORVCTabularDataDocument>());
    data.setQIFDocument(std::make_shared<ORVCQIFDocument>());
    data.setFileImportAccountSpecs(ORVImportAccountSpecList{std::make_shared<ORVCAccountingImportAccountSpec>()});
    data.setSelectedFileImportAccountSpecs(ORVImportAccountSpecList{});
    data.setInferredDateFormats(QList<int>{1, 2});
    data.setAmbiguousDateString(QStringLiteral("1/2/3"));
    data.setChosenDateFormat(1);

    // The current file is the first of the two URLs, and its name is given without the extension.
    EXPECT_EQ(data.currentSourceFileName(), QStringLiteral("May Statement"));
    // Reads the session's raw store by key, to show that the typed accessor really keeps its value
    // there.
    EXPECT_EQ(session->data().value(ORVFileImportSessionKey::autoMatchTransfers), QVariant(true));
    data.clearValuesOfOneFile();
    EXPECT_FALSE(data.tabularDataDocument());
    EXPECT_FALSE(data.QIFDocument());
    EXPECT_FALSE(data.fileImportAccountSpecs().has_value());
    EXPECT_FALSE(data.selectedFileImportAccountSpecs().has_value());
    EXPECT_FALSE(data.inferredDateFormats().has_value());
    EXPECT_FALSE(data.ambiguousDateString().has_value());
    EXPECT_FALSE(data.chosenDateFormat().has_value());
    EXPECT_EQ(data.sourceFileURLs().size(), 2);
    EXPECT_EQ(data.selectedAccountID(), QStringLiteral("ACC-1"));
    EXPECT_TRUE(data.autoMatchTransfers());
    EXPECT_FALSE(data.createsNewAccounts());

    // Setting nullopt removes the key from the session instead of storing an empty list, and the
    // current URL and name become empty.
    data.setSourceFileURLs(std::nullopt);
    EXPECT_TRUE(data.currentSourceFileURL().isEmpty());
    EXPECT_TRUE(data.currentSourceFileName().isEmpty());
    EXPECT_FALSE(session->data().contains(ORVFileImportSessionKey::sourceFileURLs));
}

} // namespace
