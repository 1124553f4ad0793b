// Launch to first window: the program's document controller, with the application's modules
// registered as the program registers them, opens the 100,000-transaction document (working copy,
// default transaction types, engine, context) and shows its main window; the time runs until the
// window is painted with its source list showing its first tree. Its target is a time: the first
// painted window within 100 ms, at 100,000 and at 1,000,000 transactions. Beside each, the data
// store's own open of the same package with the same extensions (configure into a working copy,
// unlock, open the object store) in the same run, whose ratio is reported.
//
// A second row times the program's read of the document alone against the same open: what the
// window, its first tree and its paint have left. A third sets the launch beside a floor made by hand: the data store's open followed by a
// window of plain Qt widgets with the same menus, tool bar items, visible widgets, texts and
// sidebar rows as the program's first window, built, shown, painted and grabbed
// (PlainWindowSketch.h). It has no target: it says how near to the store's open any window with
// that content can come.
//
// The shared bench document holds the core model only; the program's documents hold every
// extension. It is opened once by the program and saved as a package of its own before anything
// is timed (that first open adds the other extensions' empty tables: its time is printed).
#include "AccountingBenchDocument.h"
#include "PlainWindowSketch.h"
#include "RatioReporter.h"

#include "ORVApplicationModules.h"
#include "SourceList/Controllers/ORVDocumentMainViewController.h"
#include "SourceList/Controllers/ORVDocumentSourceListTreeModel.h"

#include "Shell/Controllers/ORVDocumentMainWindowController.h"
#include "Shell/Public/ORVApplicationDelegate.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentController.h"
#include "Shell/Public/ORVDocumentWindowController.h"
#include "Shell/Views/ORVKeptBackgroundToolBar.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMainWindow>
#include <QStyleFactory>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>

namespace {

using orvbench::accountingBenchDocument;

constexpr int kLargeLaunchTransactions = 1000000;
constexpr double kFirstWindowMilliseconds = 100;

// The bench document of that size as the program saves it, made once.
QUrl appLaunchDocument(int transactions = orvbench::AccountingBenchDocument::kTransactions)
{
    static std::map<int, QUrl> saved;
    if (const auto found = saved.find(transactions); found != saved.end())
        return found->second;
    const orvbench::AccountingBenchDocument& bench = orvbench::accountingBenchDocumentOfSize(transactions);
    const QUrl url = QUrl::fromLocalFile(bench.scratch(QStringLiteral("Launch.tallora")));
    QElapsedTimer timer;
    timer.start();
    ORVDocument document;
    orv::Error error;
    requireSuccess(document.readFromURL(bench.document(), ORVDocumentTypeName, &error), "first open", error);
    const qint64 opened = timer.elapsed();
    requireSuccess(document.writeSafelyToURL(url, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error), "save as", error);
    document.close();
    std::printf("First open of the core-only %d-transaction bench document by the program: %lld ms (then saved as a package of its "
                "own in %lld ms)\n",
                transactions, static_cast<long long>(opened), static_cast<long long>(timer.elapsed() - opened));
    saved.emplace(transactions, url);
    return url;
}

// The program's environment: every module registered, as the program starts.
ORVApplicationEnvironment& appLaunchEnvironment()
{
    static ORVApplicationEnvironment environment = [] {
        ORVApplicationEnvironment registered;
        ORVRegisterApplicationModules(registered);
        return registered;
    }();
    return environment;
}

// Handles events until the sidebar of the document's main window holds its first tree.
void appLaunchWaitForFirstTree(ORVDocument* document)
{
    auto* window = dynamic_cast<ORVDocumentMainWindowController*>(document->windowControllers().value(0));
    auto* main = window ? dynamic_cast<ORVDocumentMainViewController*>(window->documentView()) : nullptr;
    requireSuccess(main != nullptr, "the main window shows the sidebar");
    QAbstractItemModel* rows = main->sourceListController()->model();
    requireSuccess(rows != nullptr, "sidebar rows");
    QEventLoop loop;
    const auto check = [&] {
        if (rows->rowCount() > 0)
            loop.quit();
    };
    QObject::connect(rows, &QAbstractItemModel::modelReset, &loop, check, Qt::QueuedConnection);
    QObject::connect(rows, &QAbstractItemModel::rowsInserted, &loop, check, Qt::QueuedConnection);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, [&loop] { loop.exit(1); });
    giveUp.start(std::chrono::minutes(2));
    QApplication::processEvents();
    if (rows->rowCount() == 0)
        requireSuccess(loop.exec() == 0, "the sidebar's first tree arrived");
}

QMainWindow* launchedWindow(ORVApplicationDelegate& delegate)
{
    return delegate.documentController()->documents().value(0)->windowControllers().first()->window();
}

// The program opens the document and shows its first window with the sidebar's tree, painted;
// the delegate holds the document until it is let go (closing it without asking).
std::unique_ptr<ORVApplicationDelegate> launchOnce(const QUrl& url = appLaunchDocument())
{
    auto delegate = std::make_unique<ORVApplicationDelegate>(appLaunchEnvironment());
    delegate->setQuitHandler([] {});
    orv::Error error;
    requireSuccess(delegate->documentController()->openDocumentWithContentsOfURL(url, true, &error), "open", error);
    ORVDocument* document = delegate->documentController()->documents().value(0);
    requireSuccess(document && !document->windowControllers().isEmpty(), "window");
    appLaunchWaitForFirstTree(document);
    const QPixmap painted = launchedWindow(*delegate)->grab(); // the first paint of the whole window with its tree
    benchmark::DoNotOptimize(painted.cacheKey());
    return delegate;
}

// What a launch left in this process's working folder goes, all but the instance's lock. A
// launched program finds its lock in place; removed, the next launch would find it gone and close
// the old lock's file (the file system then frees it) inside its timing.
void removeWorkingCopies()
{
    const QDir instance(ORVApplicationDelegate::instanceWorkingDirectory(false).toLocalFile());
    for (const QFileInfo& entry : instance.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.fileName() == ORVInstanceLockFileName)
            continue;
        if (entry.isDir() && !entry.isSymLink())
            QDir(entry.filePath()).removeRecursively();
        else
            QFile::remove(entry.filePath());
    }
}

void closeLaunched(std::unique_ptr<ORVApplicationDelegate> delegate)
{
    delegate.reset();
    QApplication::processEvents();
    removeWorkingCopies();
}

void timeLaunches(benchmark::State& state, const QUrl& url)
{
    for (auto _ : state) {
        auto delegate = launchOnce(url);
        state.PauseTiming();
        closeLaunched(std::move(delegate));
        state.ResumeTiming();
    }
}

void AppLaunch(benchmark::State& state) { timeLaunches(state, appLaunchDocument()); }

void AppLaunchLarge(benchmark::State& state) { timeLaunches(state, appLaunchDocument(kLargeLaunchTransactions)); }

// The program's read of the document alone, as the launch reads it before any window: the open
// lock, the working copy, the engine with its contexts, the key store, the default transaction
// types and the first window's readers.
void AppLaunchDocumentRead(benchmark::State& state)
{
    for (auto _ : state) {
        auto document = std::make_unique<ORVDocument>();
        document->setEnvironment(appLaunchEnvironment());
        orv::Error error;
        requireSuccess(document->readFromURL(appLaunchDocument(), ORVDocumentTypeName, &error), "read", error);
        state.PauseTiming();
        document->close();
        document.reset();
        QApplication::processEvents();
        removeWorkingCopies();
        state.ResumeTiming();
    }
}

// The program's first window as it is once shown, sketched once.
const orvbench::WindowSketch& appLaunchWindowSketch()
{
    static const orvbench::WindowSketch sketch = [] {
        auto delegate = launchOnce();
        orvbench::WindowSketch made = orvbench::sketchWindow(launchedWindow(*delegate));
        closeLaunched(std::move(delegate));
        return made;
    }();
    return sketch;
}

void timeStoreOpens(benchmark::State& state, int transactions)
{
    const QUrl working = orvbench::accountingBenchDocumentOfSize(transactions).working();
    const QUrl url = appLaunchDocument(transactions);
    for (auto _ : state) {
        ORVDocument holder; // only for its data store with the program's extensions
        orvbench::openDocumentPackageOnce(state, holder.accountingDataStore(), url, working);
    }
}

void AppLaunch_baseline(benchmark::State& state) { timeStoreOpens(state, orvbench::AccountingBenchDocument::kTransactions); }

void AppLaunchLarge_baseline(benchmark::State& state) { timeStoreOpens(state, kLargeLaunchTransactions); }

void AppLaunchBesidePlainWindow_baseline(benchmark::State& state)
{
    const QUrl working = accountingBenchDocument().working();
    const orvbench::WindowSketch& sketch = appLaunchWindowSketch();
    for (auto _ : state) {
        ORVDocument holder;
        orvbench::openDocumentPackageOnce(state, holder.accountingDataStore(), appLaunchDocument(), working);
        // The tool bar paints its background as the program's does: a bar as wide as the window
        // drawn line by line by the style wakes Qt's painting threads at every paint.
        auto window = orvbench::buildPlainWindow(sketch, new ORVKeptBackgroundToolBar(QString()));
        window->show();
        QApplication::processEvents();
        const QPixmap painted = window->grab();
        benchmark::DoNotOptimize(painted.cacheKey());
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    // The windows' saved state goes to settings of the run's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dataFolder.path()));
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    appLaunchDocument(); // made before anything is timed
    appLaunchDocument(kLargeLaunchTransactions);
    orvbench::describeTimedPath(
        "AppLaunch", "open the 100,000-transaction document to its first painted window with the sidebar's first tree (vs the data store's open)",
        kFirstWindowMilliseconds);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)->Unit(benchmark::kMillisecond)->Repetitions(3)->ReportAggregatesOnly(true);
    };
    add("AppLaunch", AppLaunch);
    add("AppLaunch_baseline", AppLaunch_baseline);
    orvbench::describeTimedPath("AppLaunchLarge", "the same with the 1,000,000-transaction document (vs the data store's open)",
                                kFirstWindowMilliseconds);
    add("AppLaunchLarge", AppLaunchLarge);
    add("AppLaunchLarge_baseline", AppLaunchLarge_baseline);
    orvbench::describePath("AppLaunchDocumentRead",
                           "the document's read alone, before any window (lock, working copy, engine, key store, default types, readers) "
                           "vs the data store's open",
                           0);
    add("AppLaunchDocumentRead", AppLaunchDocumentRead);
    add("AppLaunchDocumentRead_baseline", AppLaunch_baseline);
    const orvbench::WindowSketch& sketch = appLaunchWindowSketch();
    orvbench::describePath(
        "AppLaunchBesidePlainWindow",
        "the same launch vs the data store's open and then the same window's widgets, menus and rows made by hand of plain Qt widgets", 0);
    orvbench::notePath("AppLaunchBesidePlainWindow", std::to_string(sketch.widgets) + " widgets");
    add("AppLaunchBesidePlainWindow", AppLaunch);
    add("AppLaunchBesidePlainWindow_baseline", AppLaunchBesidePlainWindow_baseline);
    return orvbench::runWithRatios(argc, argv);
}
