// The file-import assistant headless on the 100,000-transaction document (AccountingBenchDocument.h,
// as the program saves it), importing into "Checking 1" (20,000 line items):
//
//   AssistantQIF<n>             a generated QIF file of n bank transactions (no account header, dates
//                               that read one way only) through the assistant's steps: type check,
//                               date inference, parse, the destination screen answered with
//                               "Checking 1", the QIF import
//   AssistantQIF<n>_baseline    the importer model's own run on the same file: the QIF parsing
//                               operation with the date order given and the QIF import operation
//                               into "Checking 1", on the same kind of queue, until its commit is
//                               saved in the document (as the assistant waits for it)
//   AssistantCSV<n>             a generated CSV file of n rows (a header row; date, payee, amount)
//                               through the assistant: type check, reading, the column screen
//                               answered, date inference, building, the destination screen, the
//                               tabular import
//   AssistantCSV<n>_baseline    reading, building and the tabular import operation on the same file,
//                               until its commit is saved
//
// n is 2,500 and 10,000; each run prints its time per transaction ("per_txn") so that both runs
// are seen to stay linear. Every run works on a fresh copy of the document, made and opened
// outside the timing, and closed afterwards. Target: within 1.25x of the baseline.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "RatioReporter.h"

#include "ORVApplicationModules.h"

#include "ImportExport/Controllers/ORVFileImportAccountSelectionSteps.h"
#include "ImportExport/Controllers/ORVFileImportSummaryStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataColumnPickerStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataSetupTableViewController.h"
#include "ImportExport/Presenters/ORVParseCSVOperation.h"
#include "ImportExport/Presenters/ORVTabularColumnSetupModel.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Import/ORVCAccountingQIFImportOperation.h"
#include "Accounting/Import/ORVCAccountingQIFParsingOperation.h"
#include "Accounting/Import/ORVCAccountingTabularDataTransactionImportOperation.h"
#include "BankServices/Tabular/ORVCBuildTabularDataTransactionsOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QStyleFactory>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>
#include <future>

namespace {

using orvbench::accountingBenchDocument;

constexpr int kDateOrderMonthFirst = 2; // "MM-DD-YY"

// The bench document as the program saves it (the program's extensions' tables added).
QUrl assistantBenchDocument()
{
    static const QUrl url = [] {
        const QUrl saved = QUrl::fromLocalFile(accountingBenchDocument().scratch(QStringLiteral("Import.tallora")));
        ORVDocument document;
        orv::Error error;
        requireSuccess(document.readFromURL(accountingBenchDocument().document(), ORVDocumentTypeName, &error), "first open", error);
        requireSuccess(document.writeSafelyToURL(saved, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error), "save as", error);
        document.close();
        return saved;
    }();
    return url;
}

ORVApplicationEnvironment& assistantBenchEnvironment()
{
    static ORVApplicationEnvironment environment = [] {
        ORVApplicationEnvironment registered;
        ORVRegisterApplicationModules(registered);
        return registered;
    }();
    return environment;
}

// Transaction i of the files: about eight a day from 2024-01-01 inside the account's own range,
// amounts that never repeat within a week.
QDate fileDay(int i)
{
    return QDate(2024, 1, 1).addDays(i / 8);
}

QString fileAmount(int i)
{
    return QStringLiteral("-%1.%2").arg(3 + i % 997).arg(i % 97, 2, 10, QLatin1Char('0'));
}

QString writeFile(const QString& name, const QByteArray& contents)
{
    const QString path = accountingBenchDocument().scratch(name);
    QFile file(path);
    requireSuccess(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size(), "write the import file");
    return path;
}

QString qifFile(int count)
{
    QByteArray text = "!Type:Bank\n";
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("D%1\nT%2\nPPayee %3\nMGenerated row %4\n^\n")
                    .arg(fileDay(i).toString(QStringLiteral("MM/dd/yyyy")), fileAmount(i))
                    .arg(i % 400)
                    .arg(i)
                    .toUtf8();
    return writeFile(QStringLiteral("Statement %1.qif").arg(count), text);
}

QString csvFile(int count)
{
    QByteArray text = "Date,Payee,Amount\n";
    for (int i = 0; i < count; ++i)
        text += QStringLiteral("%1,Payee %2,%3\n")
                    .arg(fileDay(i).toString(QStringLiteral("MM/dd/yyyy")))
                    .arg(i % 400)
                    .arg(fileAmount(i))
                    .toUtf8();
    return writeFile(QStringLiteral("Statement %1.csv").arg(count), text);
}

// A fresh copy of the document, opened as the program opens it.
struct DocumentCopy {
    QTemporaryDir folder;
    ORVDocument document;
    std::shared_ptr<ORVCAccountingEngine> engine;
    QString checkingID;

    DocumentCopy()
    {
        const QString package = folder.filePath(QStringLiteral("Copy.tallora"));
        requireSuccess(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-R"), assistantBenchDocument().toLocalFile(), package})
                           == 0,
                       "copy the document");
        orv::Error error;
        requireSuccess(document.readFromURL(QUrl::fromLocalFile(package), ORVDocumentTypeName, &error), "open the copy", error);
        engine = document.accountingEngine();
        const auto context = document.accountingContext();
        context->performBlockAndWait([&] {
            for (const auto& account : context->orderedActiveSourceAccounts())
                if (account->name() == orvbench::AccountingBenchDocument::largestAccountName())
                    checkingID = account->uniqueId();
        });
        requireSuccess(!checkingID.isEmpty(), "Checking 1");
    }
    ~DocumentCopy() { document.close(); }
};

// Handles events until `done`; a run that hangs (an alert nobody answers) fails.
// Waits for events rather than spinning, so the main thread takes no time from the queue's work.
void pumpUntil(const std::function<bool()>& done, const char* step)
{
    orvbench::waitForEventsUntil(done, step);
}

// The import switches of the session the window's import command makes, for the baselines.
template <typename Operation>
void setImportSwitches(Operation& operation)
{
    const orv::UserDefaults& defaults = assistantBenchEnvironment().userDefaults();
    operation.setAutoMatchTransfers(orvAutoMatchTransfers(defaults));
    operation.setApplyTemplateImportRules(orvApplyImportRules(defaults));
}

// The assistant on the document's own session context and input queue, as the window's import
// command makes it.
struct AssistantRun {
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;

    AssistantRun(DocumentCopy& copy, const QString& file)
    {
        ORVAssistantSessionFactory factory(assistantBenchEnvironment());
        session = factory.sessionForFileImport({QUrl::fromLocalFile(file)}, copy.checkingID,
                                               copy.engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true),
                                               copy.engine->makeNewInputQueue());
        requireSuccess(bool(session), "session");
        controller = std::make_unique<ORVMAssistantWindowController>(session);
        controller->runModal([this](int code) { result = code; });
    }
    ~AssistantRun()
    {
        if (controller)
            controller->window()->close();
    }

    template <typename Step>
    Step* waitFor(const char* step)
    {
        pumpUntil([this] { return qobject_cast<Step*>(controller->currentAssistantStep()) || result.has_value(); }, step);
        auto* found = qobject_cast<Step*>(controller->currentAssistantStep());
        requireSuccess(found != nullptr, step);
        return found;
    }

    void click(const QString& text)
    {
        for (QPushButton* button : controller->currentScreen()->buttons())
            if (button->text() == text && button->isEnabled()) {
                button->click();
                return;
            }
        requireSuccess(false, qPrintable(QStringLiteral("the button \"%1\"").arg(text)));
    }

    void importAndWait()
    {
        auto* destination = waitFor<ORVFileImportAccountSelectionStep>("the destination screen");
        requireSuccess(destination->selectedAccount() != nullptr, "Checking 1 offered");
        click(QStringLiteral("Import"));
        // The last screen says what the import did; Done ends the session.
        waitFor<ORVFileImportSummaryStep>("the last screen");
        click(QStringLiteral("Done"));
        pumpUntil([this] { return result.has_value(); }, "the import's end");
        requireSuccess(*result == 2, "the assistant ran to its end");
    }
};

// Runs an operation on a fresh input queue of the copy, as the assistant's steps run theirs.
void runOnQueue(DocumentCopy& copy, const std::shared_ptr<orv::Operation>& operation)
{
    const auto queue = copy.engine->makeNewInputQueue();
    queue->addOperation(operation);
    orvbench::waitUntilQueueIsEmpty(*queue, "the import's queue");
}

// Runs an import on a fresh input queue of the copy and waits until what it committed is saved in
// the document: the assistant says what an import did only then (an accounting operation's
// completion is delivered after the save its commit started), so the baseline waits as long.
void runImportUntilSaved(DocumentCopy& copy, const std::shared_ptr<orv::Operation>& operation)
{
    std::promise<void> saved;
    std::future<void> done = saved.get_future();
    operation->setCompletionBlock([&saved] { saved.set_value(); });
    runOnQueue(copy, operation);
    if (done.wait_for(orvbench::kBenchWaitLimit) != std::future_status::ready)
        orvbench::benchWaitFailed("the save of the import", orvbench::kBenchWaitLimit);
}

void setPerTransaction(benchmark::State& state, int count)
{
    state.counters["per_txn"] = benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void AssistantQIF(benchmark::State& state, int count)
{
    const QString file = qifFile(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<DocumentCopy>();
        state.ResumeTiming();
        {
            AssistantRun run(*copy, file);
            run.importAndWait();
        }
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    setPerTransaction(state, count);
}

void AssistantQIF_baseline(benchmark::State& state, int count)
{
    const QString file = qifFile(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<DocumentCopy>();
        state.ResumeTiming();
        QFile input(file);
        requireSuccess(input.open(QIODevice::ReadOnly), "read the QIF file");
        auto parse =
            std::make_shared<ORVCAccountingQIFParsingOperation>(input.readAll(), QFileInfo(file).completeBaseName(), QStringLiteral("USD"));
        parse->setDateFormatInferenceType(kDateOrderMonthFirst);
        runOnQueue(*copy, parse);
        orv::Error error;
        const ORVCQIFDocumentRef document = parse->parsedQIFDocument(&error);
        requireSuccess(bool(document), "parse", error);
        QList<ORVCAccountingImportAccountSpecRef> specs = parse->accountSpecs();
        requireSuccess(specs.size() == 1, "one account in the file");
        specs.first()->setAccountID(copy->checkingID);
        specs.first()->setAccountCurrencyCode(QStringLiteral("USD"));
        auto import = std::make_shared<ORVCAccountingQIFImportOperation>(document, specs, QString(), nullptr);
        import->setCreateUnusedCategories(true);
        import->setCreateUnusedTags(true);
        setImportSwitches(*import);
        import->setUseImportedBankCategories(orvUseImportedBankCategories(assistantBenchEnvironment().userDefaults()));
        runImportUntilSaved(*copy, import);
        requireSuccess(import->operationError().isNull() && import->operationResult().isValid(), "import", import->operationError());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    setPerTransaction(state, count);
}

void AssistantCSV(benchmark::State& state, int count)
{
    const QString file = csvFile(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<DocumentCopy>();
        state.ResumeTiming();
        {
            AssistantRun run(*copy, file);
            auto* columns = run.waitFor<ORVFileImportTabularDataColumnPickerStep>("the column screen");
            ORVTabularColumnSetupModel* model = columns->tableViewController()->model();
            model->setCodeOfColumn(0, ORVCTabularColumnDate);
            model->setCodeOfColumn(1, ORVCTabularColumnPayee);
            model->setCodeOfColumn(2, ORVCTabularColumnAmount);
            run.click(QStringLiteral("Continue"));
            run.importAndWait();
        }
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    setPerTransaction(state, count);
}

void AssistantCSV_baseline(benchmark::State& state, int count)
{
    const QString file = csvFile(count);
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<DocumentCopy>();
        state.ResumeTiming();
        auto read = std::make_shared<ORVParseCSVOperation>(QUrl::fromLocalFile(file));
        runOnQueue(*copy, read);
        orv::Error error;
        const std::optional<QList<QStringList>> rows = read->parsedRows(&error);
        requireSuccess(bool(rows), "read", error);
        auto document = std::make_shared<ORVCTabularDataDocument>();
        document->setRows(*rows);
        document->setColumnCodes({ORVCTabularColumnDate, ORVCTabularColumnPayee, ORVCTabularColumnAmount});
        auto build = std::make_shared<ORVCBuildTabularDataTransactionsOperation>(document->rows(), document->columnCodes(),
                                                                                 kDateOrderMonthFirst, document->uniqueIDGenerator());
        runOnQueue(*copy, build);
        const auto transactions = build->tabularDataTransactions(&error);
        requireSuccess(bool(transactions), "build", error);
        // The header row is built too (without a date, the import passes it over).
        requireSuccess(transactions->size() >= count, qPrintable(QStringLiteral("every row built (%1)").arg(transactions->size())));
        document->setTabularDataTransactions(*transactions);
        auto spec = ORVCAccountingImportAccountSpec::makeWithAccountClass(ORVCAccountClassChecking, QFileInfo(file).completeBaseName(),
                                                                          QString(), ORVCAccountingImportObject::wrap(document));
        spec->setAccountID(copy->checkingID);
        auto import =
            std::make_shared<ORVCAccountingTabularDataTransactionImportOperation>(QList<ORVCAccountingImportAccountSpecRef>{spec}, nullptr);
        setImportSwitches(*import);
        import->setUseImportedBankCategories(true);
        runImportUntilSaved(*copy, import);
        requireSuccess(import->operationError().isNull(), "import", import->operationError());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    setPerTransaction(state, count);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir dataFolder;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dataFolder.path()));
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    assistantBenchEnvironment(); // every module registered, the import assistant among them
    assistantBenchDocument(); // made before anything is timed
    for (const int count : {2500, 10000}) {
        const std::string qif = "AssistantQIF" + std::to_string(count);
        const std::string csv = "AssistantCSV" + std::to_string(count);
        orvbench::describePath(
            qif, std::to_string(count) + " QIF transactions into Checking 1 through the assistant vs. parse and import operations", 1.25);
        orvbench::describePath(
            csv, std::to_string(count) + " CSV rows into Checking 1 through the assistant vs. read, build and import operations", 1.25);
        const auto add = [](const std::string& name, void (*function)(benchmark::State&, int), int rows) {
            benchmark::RegisterBenchmark(name.c_str(), [function, rows](benchmark::State& state) { function(state, rows); })
                ->Unit(benchmark::kMillisecond)
                ->UseRealTime()
                ->Iterations(1)
                ->Repetitions(3)
                ->ReportAggregatesOnly(true);
        };
        add(qif + "_baseline", AssistantQIF_baseline, count);
        add(qif, AssistantQIF, count);
        add(csv + "_baseline", AssistantCSV_baseline, count);
        add(csv, AssistantCSV, count);
    }
    return orvbench::runWithRatios(argc, argv);
}
