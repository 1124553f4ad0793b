// What a run did with the foreign transactions, counted where each decision is made: written as
// new, matched to a transaction already in the register (by amount and date, by check number, by
// the data source's own lookup), skipped as already imported or as repeated within the batch, or
// ignored by the data source's rule; and the counts start again with each run.
#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"

#include <ostream>

using namespace importtest;

// GoogleTest finds this by argument-dependent lookup, so it stands in the global namespace rather
// than the unnamed one below. A failed comparison of counts then shows each number with its name.
inline void PrintTo(const ORVCAccountingImportCounts& counts, std::ostream* out)
{
    *out << "added " << counts.added << ", matched " << counts.matched << ", duplicates " << counts.duplicates << ", ignored "
         << counts.ignored;
}

namespace {

// Fields not named here, such as the check number, the matching line item and the ignore flag,
// keep their defaults, so a case sets just the one it is about.
ScriptedTransaction countedRow(const char* identifier, int day, const char* amount)
{
    return {.identifier = QString::fromUtf8(identifier), .date = noonOfDay(day), .amount = dec(amount), .baseType = 2};
}

// The error is a member so that a failed run can still be described after run() has returned
// false.
struct CountsBook : ImportBook {
    CountsBook()
    {
        perform([&] { spec = ORVCAccountingImportAccountSpec::makeWithAccount(*cash(), {}); });
    }
    // Imports the batch queued with addBatch, so a batch has to be queued before each call.
    // Callers make the call inside perform, where they also read the counts and the register.
    bool run() { return importer->importTransactionsToAccountSpec(spec, false, false, true, &error); }

    ORVCAccountingImportAccountSpecRef spec;
    orv::Error error;
};

TEST(ImportCounts, EachDecisionOfARunIsCountedOnce)
{
    struct Case {
        const char* name;
        // What the account holds before the run, and the batch it is given.
        std::function<QList<ScriptedTransaction>(CountsBook&)> prepare;
        // Fields left out of the initializer are zero and are compared too: {.added = 2} also
        // demands that nothing was matched, skipped or ignored.
        ORVCAccountingImportCounts expected;
        // Line items of the cash account after the run, including those that prepare put there:
        // one from before plus one added gives 2.
        qsizetype rowsAfter;
    };
    const QList<Case> cases{
        {"new rows are added",
         [](CountsBook&) {
             return QList{countedRow("A", 5, "-10"), countedRow("B", 6, "-20")};
         },
         {.added = 2},
         2},
        {"a row imported before is a duplicate",
         [](CountsBook& book) {
             // The identifier "A" is recorded under the importer's own source type, so the batch's
             // "A" is recognised while "B" is new: one row from before and one added.
             const auto lineItem = book.cashTransaction(book.cash(), 2, 5, "-10");
             EXPECT_TRUE(lineItem->insertNewSourceForType(book.importer->sourceType(), QStringLiteral("A"), noonOfDay(5), dec("-10"),
                                                          QString(), 1, true));
             return QList{countedRow("A", 5, "-10"), countedRow("B", 6, "-20")};
         },
         {.added = 1, .duplicates = 1},
         2},
        {"a row repeated within the batch is a duplicate",
         [](CountsBook&) {
             return QList{countedRow("A", 5, "-10"), countedRow("A", 5, "-10"), countedRow("B", 6, "-20")};
         },
         {.added = 2, .duplicates = 1},
         2},
        {"a row of a transaction entered by hand is matched by amount and date",
         [](CountsBook& book) {
             // No source is recorded here, so identifier "A" cannot be recognised. The equal
             // amount one day apart makes the match, and "B" finds no -20 and is added.
             book.cashTransaction(book.cash(), 2, 4, "-10");
             return QList{countedRow("A", 5, "-10"), countedRow("B", 6, "-20")};
         },
         {.added = 1, .matched = 1},
         2},
        {"a row with a check number is matched to its check",
         [](CountsBook& book) {
             const auto lineItem = book.cashTransaction(book.cash(), 2, 30, "-10");
             EXPECT_TRUE(lineItem->transaction()->setCheckNumber(QVariant::fromValue(qint64(101))));
             ScriptedTransaction check = countedRow("C", 5, "-10");
             check.number = 101;
             return QList{check};
         },
         {.matched = 1},
         1},
        {"a row the data source knows the line item of is matched",
         [](CountsBook& book) {
             ScriptedTransaction known = countedRow("K", 5, "-15");
             // Day 60 and -99 agree with neither the date nor the amount of the row, so the match
             // can come only from the line item handed over by the data source.
             known.matchingLineItem = book.cashTransaction(book.cash(), 2, 60, "-99");
             return QList{known};
         },
         {.matched = 1},
         1},
        {"a row the data source says to ignore is skipped",
         [](CountsBook&) {
             ScriptedTransaction grant = countedRow("G", 5, "0");
             grant.ignored = true;
             return QList{grant, countedRow("B", 6, "-20")};
         },
         {.added = 1, .ignored = 1},
         1},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // A fresh book for each case keeps rows and counts of one case out of the next.
        CountsBook book;
        book.perform([&] {
            book.source->addBatch(entry.prepare(book));
            // Inside the lambda a failed ASSERT returns from the lambda only, so the remaining
            // cases still run.
            ASSERT_TRUE(book.run()) << book.error.debugDescription().toStdString();
            EXPECT_EQ(book.importer->importCounts(), entry.expected);
            // Checks the counts against the register itself: a row reported as matched must not
            // have been added as well.
            EXPECT_EQ(orderedLineItems(*book.cash()).size(), entry.rowsAfter);
        });
    }
}

TEST(ImportCounts, TheSameStatementAgainIsAllDuplicatesAndEachRunCountsAfresh)
{
    CountsBook book;
    book.perform([&] {
        const QList<ScriptedTransaction> statement{countedRow("A", 5, "-10"), countedRow("B", 6, "-20"), countedRow("C", 7, "30")};
        book.source->addBatch(statement);
        ASSERT_TRUE(book.run()) << book.error.debugDescription().toStdString();
        EXPECT_EQ(book.importer->importCounts(), (ORVCAccountingImportCounts{.added = 3}));
        book.source->addBatch(statement);
        ASSERT_TRUE(book.run()) << book.error.debugDescription().toStdString();
        // Counts carried over from the first run would read 3 added and 3 duplicates.
        EXPECT_EQ(book.importer->importCounts(), (ORVCAccountingImportCounts{.duplicates = 3}));
        EXPECT_EQ(orderedLineItems(*book.cash()).size(), 3);
    });
}

TEST(ImportCounts, CountsOfSeveralRunsAddUp)
{
    ORVCAccountingImportCounts sum{.added = 2, .matched = 1};
    sum += ORVCAccountingImportCounts{.added = 1, .duplicates = 4, .ignored = 1};
    EXPECT_EQ(sum, (ORVCAccountingImportCounts{.added = 3, .matched = 1, .duplicates = 4, .ignored = 1}));
    // The 5 is made of 4 duplicates and 1 ignored; added and matched rows are not skipped ones.
    EXPECT_EQ(sum.skipped(), 5);
}

} // namespace
