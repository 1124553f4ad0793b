// A register-sized table: 20,000 rows of 8 text cells in a column group, with a delegate that gives
// every tenth row a height of its own. Measures the initial layout (row tracker built, the visible
// band built), a scroll to the middle, and a change of one row (its text and height), and prints
// the change against the initial layout and against laying out every row (what a table without a
// row tracker would do for any change).
#include "RatioReporter.h"

#include "Layout/Host/ORVCLayoutRootHost.h"
#include "Layout/Rows/ORVCLayoutRowPrimitive.h"
#include "Layout/Styles/ORVCLayoutFontCache.h"
#include "Layout/Styles/ORVCLayoutTextMetrics.h"
#include "Layout/Tables/ORVCLayoutTablePrimitive.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace {

constexpr qint64 rowCount = 20000;
constexpr int columnCount = 8;
const ORVCLayoutRect firstScreen(0, 0, 900, 600);

// A text leaf that shows one entry of its row's represented object (what a bound label does).
class BenchText : public ORVCLayoutPrimitive {
public:
    explicit BenchText(int column = 0) : m_column(column) {}
    void calculateContentSizeMetrics(ORVCLayoutSizeMetrics& metrics, QSizeF constraint) override
    {
        const QString text = representedObject().toList().value(m_column).toString();
        metrics = ORVCLayoutTextMetrics::measureText(text, font(), constraint.width());
    }

protected:
    ORVCLayoutPrimitivePtr makeEmptyCopy() const override { return std::make_shared<BenchText>(m_column); }

private:
    static const QFont& font()
    {
        static const QFont shared = ORVCLayoutFontCache::sharedFontCache().cachedFontWithFamilyName(QStringLiteral("DejaVu Sans"), 12);
        return shared;
    }
    int m_column;
};

class RegisterSource : public ORVCLayoutTablePrimitiveDataSource, public ORVCLayoutTablePrimitiveDelegate {
public:
    QHash<qint64, QString> changedPayees;
    QHash<qint64, double> changedHeights;
    qint64 tablePrimitiveNumberOfRowsInSection(ORVCLayoutTablePrimitive*, qint64) override { return rowCount; }
    QVariant tablePrimitiveRepresentedObjectForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path) override
    {
        const qint64 row = qint64(path.row);
        QVariantList cells;
        cells << QStringLiteral("2026-%1").arg(row % 365) << changedPayees.value(row, QStringLiteral("Payee %1").arg(row))
              << QStringLiteral("Groceries") << QStringLiteral("Memo for row %1").arg(row) << QStringLiteral("R")
              << QStringLiteral("%1.00").arg(row % 997) << QString() << QStringLiteral("%1.55").arg(row * 3);
        return cells;
    }
    bool implementsHeightForRow() const override { return true; }
    double tablePrimitiveHeightForRowAtIndexPath(ORVCLayoutTablePrimitive*, const ORVCLayoutRowIndexPath& path, double) override
    {
        const qint64 row = qint64(path.row);
        if (changedHeights.contains(row))
            return changedHeights.value(row);
        return row % 10 == 0 ? 36 : ORVCLayoutTablePrimitiveDefaultRowHeight;
    }
};

struct Register {
    std::shared_ptr<ORVCLayoutRootHost> host = std::make_shared<ORVCLayoutRootHost>();
    ORVCLayoutTablePrimitivePtr table = std::make_shared<ORVCLayoutTablePrimitive>();
    std::shared_ptr<RegisterSource> source = std::make_shared<RegisterSource>();
    ORVCLayoutColumnGroupPtr group = std::make_shared<ORVCLayoutColumnGroup>();

    Register()
    {
        QList<ORVCLayoutColumnPtr> columns;
        for (int i = 0; i < columnCount; ++i)
            columns.append(std::make_shared<ORVCLayoutColumn>(i == 1 || i == 3 ? ORVCLayoutColumn::Percent : ORVCLayoutColumn::Fixed,
                                                              i == 1 || i == 3 ? 1 : 90));
        group->setColumns(columns);
        group->setColumnPadding(4);
        auto row = std::make_shared<ORVCLayoutRowPrimitive>();
        row->setColumnGroup(group);
        row->setTopPadding(2);
        row->setBottomPadding(2);
        for (int i = 0; i < columnCount; ++i) {
            auto cell = std::make_shared<ORVCLayoutRowCell>();
            cell->setColumnRange({quint64(i), 1});
            cell->setPrimitive(std::make_shared<BenchText>(i));
            if (i >= 5)
                cell->setHorizontalAligment(ORVCLayoutHorizontalAlignmentRight);
            row->insertRowCell(cell);
        }
        table->setTemplatePrimitive(row);
        table->setDelegate(source);
        table->setDataSource(source);
    }
    void layOut() { host->layoutRootInSize(QSizeF(firstScreen.width, 1e9)); }
    ORVCLayoutRect middle() const { return firstScreen.offsetBy(0, table->frame().height / 2); }
};

void initialLayout(Register& r)
{
    r.host->setRootPrimitive(r.table);
    r.layOut();
    r.host->positionPrimitiveViews(firstScreen);
}

void BM_InitialLayout(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<Register>();
        state.ResumeTiming();
        initialLayout(*r);
        benchmark::DoNotOptimize(r->table->primitives().size());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

void BM_ScrollToMiddle(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<Register>();
        initialLayout(*r);
        state.ResumeTiming();
        r->host->positionPrimitiveViews(r->middle());
        benchmark::DoNotOptimize(r->table->laidoutIndexPaths().size());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

void BM_OneRowChange(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<Register>();
        initialLayout(*r);
        r->host->positionPrimitiveViews(r->middle());
        const ORVCLayoutRowIndexPath changed{0, quint64(r->table->laidoutIndexPaths().at(3).row)};
        state.ResumeTiming();
        // The model changes one row's payee and height; its bound cells ask to be measured again.
        r->source->changedPayees.insert(qint64(changed.row), QStringLiteral("A much longer payee name than before"));
        r->source->changedHeights.insert(qint64(changed.row), 48);
        r->table->primitives().at(3)->enumeratePrimitives(
            0, [](ORVCLayoutPrimitive* p, const ORVCLayoutIndexPath&, bool*) { p->setNeedsResizing(true); });
        r->table->reloadRowsAtIndexPaths({changed});
        r->layOut();
        r->host->positionPrimitiveViews(r->middle());
        benchmark::DoNotOptimize(r->table->frame().height);
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

// Every row built and laid out: the work of a layout that does not track rows.
void BM_AllRowsLayout(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto r = std::make_unique<Register>();
        r->host->setRootPrimitive(r->table);
        r->layOut();
        state.ResumeTiming();
        r->host->positionPrimitiveViews(ORVCLayoutRect(0, 0, firstScreen.width, r->table->frame().height));
        benchmark::DoNotOptimize(r->table->primitives().size());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_InitialLayout)->Name("InitialLayout")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_ScrollToMiddle)->Name("ScrollToMiddle")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_InitialLayout)->Name("ScrollToMiddle_baseline")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_OneRowChange)->Name("OneRowChange")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_InitialLayout)->Name("OneRowChange_baseline")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_OneRowChange)->Name("OneRowChangeAgainstAllRows")->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_AllRowsLayout)->Name("OneRowChangeAgainstAllRows_baseline")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ORVCLayoutFontCache::sharedFontCache().setSystemFontName(QStringLiteral("DejaVu Sans"));
    ORVCLayoutFontCache::sharedFontCache().setSystemFontSize(12);
    orvbench::describePath("ScrollToMiddle", "scroll of a 20,000-row register to its middle vs. its initial layout", 0);
    // Reported only: the initial layout builds just the visible band (about 30 rows), so one row
    // of it is already a few percent of that layout. What a one-row change must beat is laying out
    // every row, the next comparison.
    orvbench::describePath("OneRowChange", "change of one row vs. the initial layout (tracker + visible band)", 0);
    orvbench::describePath("OneRowChangeAgainstAllRows", "change of one row vs. laying out all 20,000 rows", 0.01);
    orvbench::measuredColumnName() = "layout";
    return orvbench::runWithRatios(argc, argv);
}
