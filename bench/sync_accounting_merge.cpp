// The three-way merge of 10,000 transaction records of three line items each: a base, a remote
// that changed the title and a local that changed the memo of one line. The baseline merges the
// same values held in plain QVariantMaps with a hand-written field-by-field merge (line items
// matched by identifier), using the record layer's value equality. Target: within 3x.

#include "RatioReporter.h"

#include "SyncServices/Accounting/ORVCSyncAccountingRecords.h"

#include <vector>

namespace {

// The largest accepted ratio of the record merge's time to the plain map merge's; main hands it to
// the reporter.
constexpr double kSyncMergeTarget = 3.0;
constexpr int kSyncMergeTransactions = 10000;
constexpr int kSyncMergeLines = 3;

// One transaction's three versions, built as separate objects that share no line items.
struct SyncMergeTriple {
    ORVCSyncEntityRef base;
    ORVCSyncEntityRef remote;
    ORVCSyncEntityRef local;
};

// Everything except the title and one memo follows from index, so versions made with the same
// index differ only where the arguments do. A memoLine of -1 matches no line and leaves the memos
// as "memo 0" to "memo 2".
std::shared_ptr<ORVCSyncAccountingTransaction> syncMergeTransaction(int index, const QString& title, int memoLine, const QString& memo)
{
    auto transaction = std::make_shared<ORVCSyncAccountingTransaction>(QStringLiteral("T-%1").arg(index));
    transaction->setTitle(title);
    transaction->setNote(QStringLiteral("note %1").arg(index));
    transaction->setDate(orv::Date::fromSecondsSince1970(1710504000 + index * 60));
    transaction->setCheckNumber(index);
    transaction->setCurrency(ORVCSyncEntityReference(QStringLiteral("Currency"), QStringLiteral("USD")));
    QVariantList lines;
    for (int i = 0; i < kSyncMergeLines; ++i) {
        auto line = std::make_shared<ORVCSyncAccountingLineItem>();
        line->setIdentifier(QStringLiteral("L-%1").arg(i));
        line->setAccount(ORVCSyncEntityReference(QStringLiteral("Account"), QStringLiteral("A-%1").arg(i)));
        // Both amounts are the same small number: transaction 5 has lines of 5, 6 and 7.
        line->setAccountAmount(orv::Decimal(index + i));
        line->setTransacitonAmount(orv::Decimal(index + i));
        line->setMemo(i == memoLine ? memo : QStringLiteral("memo %1").arg(i));
        line->setCleared(false);
        lines.append(ORVCSyncValue::fromObject(line));
    }
    transaction->setLineItems(lines);
    return transaction;
}

const std::vector<SyncMergeTriple>& syncMergeTriples()
{
    // Built once on the first call and reused by both benchmarks, which take the data before their
    // loops so that building it is not timed.
    static const std::vector<SyncMergeTriple> triples = [] {
        // Registration comes before the first record is made, so the classes are known to the
        // record layer from the start.
        ORVCSyncAccountingRecords::registerSyncEntityClasses();
        std::vector<SyncMergeTriple> made;
        made.reserve(kSyncMergeTransactions);
        for (int i = 0; i < kSyncMergeTransactions; ++i) {
            const QString title = QStringLiteral("Payee %1").arg(i);
            // For i = 7 the base is "Payee 7", the remote "Payee 7 (renamed)", and the local keeps
            // "Payee 7" but has "changed here" on line L-1. The changes touch different fields, so
            // a merge has to take one from each side.
            made.push_back({syncMergeTransaction(i, title, -1, {}), syncMergeTransaction(i, title + QStringLiteral(" (renamed)"), -1, {}),
                            syncMergeTransaction(i, title, 1, QStringLiteral("changed here"))});
        }
        return made;
    }();
    return triples;
}

// The same values as plain maps: fields by name, line items as a list of maps.
QVariantMap syncMergePlainOf(const ORVCSyncObject& object)
{
    QVariantMap map;
    for (auto it = object.data().constBegin(); it != object.data().constEnd(); ++it) {
        // Arrays are taken to hold records, here the line items, and are converted by recursion.
        // Other values, references among them, are copied as they stand, so both merges compare
        // the same values.
        if (ORVCSyncValue::isArray(it.value())) {
            QVariantList lines;
            for (const QVariant& element : it.value().toList())
                lines.append(syncMergePlainOf(*ORVCSyncValue::object(element)));
            map.insert(it.key(), lines);
        } else {
            map.insert(it.key(), it.value());
        }
    }
    return map;
}

struct SyncMergePlainTriple {
    QVariantMap base, remote, local;
};

const std::vector<SyncMergePlainTriple>& syncMergePlainTriples()
{
    static const std::vector<SyncMergePlainTriple> triples = [] {
        std::vector<SyncMergePlainTriple> made;
        for (const SyncMergeTriple& triple : syncMergeTriples())
            made.push_back({syncMergePlainOf(*triple.base), syncMergePlainOf(*triple.remote), syncMergePlainOf(*triple.local)});
        return made;
    }();
    return triples;
}

// An invalid variant stands for a missing field. Two missing fields are the same, and a field
// missing only in a is a difference; the other cases go to the record layer's comparison.
bool syncMergeSame(const QVariant& a, const QVariant& b)
{
    return a.isValid() ? orvcIsEqualForSyncMerge(a, b) : !b.isValid();
}

// An unchanged remote yields local, an unchanged local yields remote, and when both changed local
// wins. For the title, remote differs from base and local does not, so "Payee 7 (renamed)" is
// taken; for the memo of L-1 the first test already returns "changed here".
QVariant syncMergePlainValue(const QVariant& base, const QVariant& remote, const QVariant& local)
{
    if (syncMergeSame(remote, base))
        return local;
    if (syncMergeSame(local, base))
        return remote;
    return local;
}

// Declared ahead because maps and line lists call each other: a map merges its lists line by line,
// and each line is a map again.
QVariantMap syncMergePlainMaps(const QVariantMap& base, const QVariantMap& remote, const QVariantMap& local);

QVariantList syncMergePlainLines(const QVariantList& base, const QVariantList& remote, const QVariantList& local)
{
    // A linear search, at most three comparisons with this data. An identifier that is not found
    // gives an empty map, whose fields all read as missing.
    auto find = [](const QVariantList& lines, const QVariant& identifier) -> QVariantMap {
        for (const QVariant& line : lines) {
            const QVariantMap map = line.toMap();
            if (syncMergeSame(map.value(QStringLiteral("identifier")), identifier))
                return map;
        }
        return {};
    };
    QVariantList merged;
    // The result has one line per local line, in local's order. Here the three versions hold the
    // same identifiers L-0 to L-2, so each lookup finds its partner.
    for (const QVariant& line : local) {
        const QVariant identifier = line.toMap().value(QStringLiteral("identifier"));
        merged.append(syncMergePlainMaps(find(base, identifier), find(remote, identifier), line.toMap()));
    }
    return merged;
}

QVariantMap syncMergePlainMaps(const QVariantMap& base, const QVariantMap& remote, const QVariantMap& local)
{
    QVariantMap merged;
    // Going through all three sides also reaches fields that only one of them has. A field already
    // merged is skipped, so a key present in all three is worked out once.
    for (const QVariantMap* side : {&base, &remote, &local}) {
        for (auto it = side->constBegin(); it != side->constEnd(); ++it) {
            if (merged.contains(it.key()))
                continue;
            const QVariant b = base.value(it.key());
            const QVariant r = remote.value(it.key());
            const QVariant l = local.value(it.key());
            // Lists are merged line by line; comparing them whole would make the changed memo
            // replace the complete list. A merged value that is invalid means the field is gone,
            // and it is left out of the result.
            if (l.typeId() == QMetaType::QVariantList)
                merged.insert(it.key(), syncMergePlainLines(b.toList(), r.toList(), l.toList()));
            else if (const QVariant value = syncMergePlainValue(b, r, l); value.isValid())
                merged.insert(it.key(), value);
        }
    }
    return merged;
}

void SyncAccountingMerge(benchmark::State& state)
{
    const auto& triples = syncMergeTriples();
    for (auto _ : state) {
        for (const SyncMergeTriple& triple : triples) {
            // One iteration is 10,000 merges, each with its own error object. The result is passed
            // to DoNotOptimize so that the compiler cannot drop the merge.
            orv::Error error;
            ORVCSyncObjectRef merged =
                ORVCSyncEntity::syncObjectByMergingBase(triple.base.get(), triple.remote.get(), triple.local.get(), false, &error);
            benchmark::DoNotOptimize(merged.get());
        }
    }
}

void SyncAccountingMerge_baseline(benchmark::State& state)
{
    const auto& triples = syncMergePlainTriples();
    for (auto _ : state) {
        for (const SyncMergePlainTriple& triple : triples) {
            QVariantMap merged = syncMergePlainMaps(triple.base, triple.remote, triple.local);
            benchmark::DoNotOptimize(merged);
        }
    }
}

// Five repetitions are run and only their aggregates, such as mean and median, are reported, which
// dampens the effect of a single slow run.
BENCHMARK(SyncAccountingMerge)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(SyncAccountingMerge_baseline)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The path is described before the run, so the reporter has its text and target when the
    // results come in.
    orvbench::describePath("SyncAccountingMerge", "three-way merge of 10,000 transactions of 3 line items", kSyncMergeTarget);
    return orvbench::runWithRatios(argc, argv);
}
