// A run of many batches keeps its reads (the account's sources by identifier, the candidates of
// recognition by amount and date, the transfer candidates) rather than reading them per batch.
// Each check here runs one script twice on the same document: as a run, and batch by batch
// through the importer's per-batch entry, which reads everything afresh each time; both must
// leave the same line items.

#include "lib/Accounting/Import/ImportTestSupport.h"

#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItemSource.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Import/ORVCAccountingImportAccountSpec.h"
#include "Accounting/Import/ORVCAccountingPrimaryAccount_ORVCAccountingLineItemSource.h"

#include <algorithm>

using namespace importtest;

namespace {

constexpr int kRunReadsBatch = 10;
constexpr int kRunReadsFillerBatches = 3;
// Fewer than the filler rows, so that the run keeps its own index of sources by the last batch.
constexpr qsizetype kRunReadsSourcesBeforeIndex = 20;

ScriptedTransaction runReadsRow(const QString& identifier, int day, const QString& amount, qint64 baseType = 2)
{
    return {.identifier = identifier, .date = noonOfDay(day), .amount = dec(amount.toUtf8().constData()), .baseType = baseType};
}

// Checking is the import account; savings holds the other side of a transfer, whose second leg
// lies in the income category.
struct RunReadsBook : ImportBook {
    RunReadsBook()
    {
        perform([&] {
            savings = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(accountIn(ORVCAccountClassSavings, "Savings", usd));
            // What earlier imports and the user left: a final source of the importer's kind, a line
            // item without any source long before the download, and the other side of a transfer.
            const auto old = cashTransaction(cash(), 2, 200, "-31");
            EXPECT_TRUE(old->insertNewSourceForType(kORVCAccountingLineItemSourceOFX, QStringLiteral("OLD-1"), noonOfDay(200), dec("-31"),
                                                    QString(), 1, true));
            cashTransaction(cash(), 2, 20, "-55");
            const auto transfer = cashTransaction(savings, 2, 396, "-100");
            transfer->orderedSiblingLineItems().last()->setAccount(dividends);
            orv::Error error;
            EXPECT_TRUE(moc()->save(&error)) << error.debugDescription().toStdString();
            spec = ORVCAccountingImportAccountSpec::makeWithAccount(*cash(), {});
        });
        importer->setSourcesBeforeRunIndex(kRunReadsSourcesBeforeIndex);
    }
    ~RunReadsBook()
    {
        perform([&] { savings = nullptr; });
    }

    // Every line item of checking and savings: account, day, amount, the source of the
    // importer's kind (identifier, final, match type), cleared; sorted.
    QStringList state()
    {
        QStringList lines;
        for (const auto& account : {cash(), savings}) {
            for (const auto& lineItem : orderedLineItems(*account)) {
                const auto source = lineItem->sourceForType(kORVCAccountingLineItemSourceOFX);
                const auto date = lineItem->transaction()->date();
                lines.append(QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                                 .arg(account->name(), date ? QString::number(qint64(date->timeIntervalSinceReferenceDate())) : QString(),
                                      lineItem->accountAmount().toString(), source ? source->sourceIdentifier() : QStringLiteral("-"),
                                      source ? QString::number(source->permanent()) : QString(),
                                      source ? QString::number(source->matchType()) : QString(), QString::number(lineItem->cleared())));
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // The batches as one run, or one by one through the per-batch entry.
    bool importAll(bool asRun)
    {
        if (asRun)
            return importer->importTransactionsToAccountSpec(spec, false, false, true, &error);
        importer->setPrimaryAccount(cash());
        importer->initPendingLineItems();
        for (const auto& batch : std::as_const(source->batches)) {
            cash()->beginEditingLineItems();
            const bool imported = importer->importTransactions(batch, true, &error);
            cash()->endEditingLineItems();
            if (!imported)
                return false;
        }
        importer->processPendingLineItems();
        importer->setPrimaryAccount(nullptr);
        return true;
    }

    std::shared_ptr<ORVCAccountingPrimaryAccount> savings;
    ORVCAccountingImportAccountSpecRef spec;
    orv::Error error;
};

// Filler rows of distinct amounts, five a day going back from day 400, the `first` rows added to
// the first batch; then the `last` batch.
void runReadsScript(ScriptedImportDataSource& source, const QList<ScriptedTransaction>& first, const QList<ScriptedTransaction>& last)
{
    for (int batch = 0; batch < kRunReadsFillerBatches; ++batch) {
        QList<ScriptedTransaction> rows;
        for (int row = 0; row < kRunReadsBatch; ++row) {
            const int index = batch * kRunReadsBatch + row;
            rows.append(runReadsRow(QStringLiteral("F%1").arg(index), 400 - index / 5,
                                    QStringLiteral("-%1.%2").arg(10 + index / 100).arg(index % 100)));
        }
        if (batch == 0)
            rows += first;
        source.addBatch(rows);
    }
    source.addBatch(last);
}

// The number of line items in checking whose source has the identifier.
qsizetype runReadsWithIdentifier(const QStringList& state, const QString& identifier)
{
    return std::count_if(state.begin(), state.end(), [&](const QString& line) { return line.split(u' ').value(3) == identifier; });
}

struct RunReadsCase {
    const char* name;
    QList<ScriptedTransaction> first;
    QList<ScriptedTransaction> last;
    // In the resulting line items: an identifier and how many line items carry it.
    QString identifier;
    qsizetype carriers;
};

ScriptedTransaction runReadsPending()
{
    ScriptedTransaction pending = runReadsRow(QStringLiteral("P1"), 395, QStringLiteral("-77"));
    pending.pending = true;
    return pending;
}

ScriptedTransaction runReadsDeletingF20()
{
    ScriptedTransaction deleting = runReadsRow(QStringLiteral("DEL"), 398, QStringLiteral("-1"));
    deleting.action = 2;
    deleting.actionIdentifier = QStringLiteral("F20");
    return deleting;
}

} // namespace

class ImporterRunReads : public ::testing::TestWithParam<RunReadsCase> {};

TEST_P(ImporterRunReads, ALongRunLeavesWhatBatchByBatchReadsLeave)
{
    const RunReadsCase& c = GetParam();
    QStringList states[2];
    for (const bool asRun : {false, true}) {
        RunReadsBook book;
        book.perform([&] {
            runReadsScript(*book.source, c.first, c.last);
            ASSERT_TRUE(book.importAll(asRun)) << book.error.debugDescription().toStdString();
            states[asRun] = book.state();
        });
    }
    EXPECT_EQ(states[1].join(u'\n').toStdString(), states[0].join(u'\n').toStdString());
    EXPECT_EQ(runReadsWithIdentifier(states[1], c.identifier), c.carriers);
    // Every filler row left one line item, and nothing was written twice.
    EXPECT_EQ(runReadsWithIdentifier(states[1], QStringLiteral("F15")), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImporterRunReads,
                         ::testing::Values(RunReadsCase{"an identifier of an earlier batch again, with a new amount",
                                                        {},
                                                        {runReadsRow(QStringLiteral("F11"), 397, QStringLiteral("-12.5"))},
                                                        QStringLiteral("F11"),
                                                        1},
                                           RunReadsCase{"a source saved before the run",
                                                        {},
                                                        {runReadsRow(QStringLiteral("OLD-1"), 201, QStringLiteral("-31"))},
                                                        QStringLiteral("OLD-1"),
                                                        1},
                                           RunReadsCase{"a line item deleted by an earlier batch, its identifier again",
                                                        {runReadsDeletingF20()},
                                                        {runReadsRow(QStringLiteral("F20"), 396, QStringLiteral("-10.2"))},
                                                        QStringLiteral("F20"),
                                                        1},
                                           RunReadsCase{"the posted row of a pending one an earlier batch wrote",
                                                        {runReadsPending()},
                                                        {runReadsRow(QStringLiteral("Q1"), 395, QStringLiteral("-77"))},
                                                        QStringLiteral("Q1"),
                                                        1},
                                           RunReadsCase{"a line item without source far before the earlier windows",
                                                        {},
                                                        {runReadsRow(QStringLiteral("M1"), 21, QStringLiteral("-55")),
                                                         runReadsRow(QStringLiteral("F29"), 395, QStringLiteral("-10.29"))},
                                                        QStringLiteral("M1"),
                                                        1},
                                           RunReadsCase{"the other side of a transfer inside the earlier windows",
                                                        {},
                                                        {runReadsRow(QStringLiteral("T1"), 397, QStringLiteral("100"), 1)},
                                                        QStringLiteral("T1"),
                                                        1}),
                         [](const ::testing::TestParamInfo<RunReadsCase>& info) { return "Case" + std::to_string(info.index); });

// What the cases above recognised, checked on one run itself: nothing new was written for a row
// that an earlier line item stands for.
TEST(ImporterRunReadsRecognition, ALongRunRecognisesAcrossItsBatches)
{
    RunReadsBook book;
    book.perform([&] {
        runReadsScript(*book.source, {runReadsPending()},
                       {runReadsRow(QStringLiteral("F11"), 397, QStringLiteral("-12.5")),
                        runReadsRow(QStringLiteral("OLD-1"), 201, QStringLiteral("-31")),
                        runReadsRow(QStringLiteral("Q1"), 395, QStringLiteral("-77")),
                        runReadsRow(QStringLiteral("M1"), 21, QStringLiteral("-55")),
                        runReadsRow(QStringLiteral("T1"), 397, QStringLiteral("100"), 1)});
        const qsizetype before = orderedLineItems(*book.cash()).size();
        ASSERT_TRUE(book.importAll(true)) << book.error.debugDescription().toStdString();
        // The fillers, the pending row and the transfer's leg moved in are new; the last batch's
        // other rows found line items that stand for them.
        EXPECT_EQ(orderedLineItems(*book.cash()).size(), before + kRunReadsFillerBatches * kRunReadsBatch + 2);
        const QStringList state = book.state();
        EXPECT_EQ(runReadsWithIdentifier(state, QStringLiteral("P1")), 0) << "the posted row took the pending line item over";
        EXPECT_EQ(runReadsWithIdentifier(state, QStringLiteral("T1")), 1);
        EXPECT_EQ(orderedLineItems(*book.savings).size(), 1);
        const auto f11 = lineItemSourcesForTypeSourceIdentifier(*book.cash(), kORVCAccountingLineItemSourceOFX, QStringLiteral("F11"));
        ASSERT_TRUE(f11 && f11->size() == 1);
        EXPECT_EQ(f11->first()->lineItem()->accountAmount(), dec("-12.5"));
    });
}
