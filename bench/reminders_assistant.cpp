// The reminders assistant headless on the 100,000-transaction document (AccountingBenchDocument.h,
// as the program saves it, opened with every extension) with 1,000 recurring transactions in the
// reminders added once per process: monthly on the 12 bank accounts in turn, from a day between
// 16 and 27 June 2026, with "now" pinned to 15 August 2026 12:00, so that each has three due
// events (June, July and August) in the assistant's window, 3,000 in all. In the same run:
//
//   RemindersAssistant           the window's session for confirming reminders: the fetch step
//                                (the events operation on the calculation queue, the provisional
//                                transactions inserted in batches) until the confirm screen's
//                                first band is laid out, then Done with nothing posted (every
//                                provisional transaction deleted, the session's context committed)
//   RemindersAssistant_baseline  the same work by hand in one writable main-queue context: each
//                                recurring transaction's unprocessed events in the window,
//                                insertNewTransactionFromTemplate for each event with the
//                                accounts' running balances held, then deleting them and committing
//
// The document is the same before and after every run (nothing is posted). Target: within 2x.

#include "BenchWait.h"
#include "AccountingBenchDocument.h"
#include "BenchRequire.h"
#include "RatioReporter.h"
#include "ScheduledBenchDocument.h"

#include "ORVApplicationModules.h"

#include "Schedules/Public/ORVRemindersAssistantSessionData.h"
#include "Schedules/Reminders/ORVConfirmRemindersStep.h"
#include "Schedules/Reminders/ORVFetchRemindersActionStep.h"
#include "Shell/Public/ORVApplicationEnvironment.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextTransactionLookups.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Templates/Posting/ORVCAccountingSchedulePosting.h"
#include "Accounting/Templates/Schedules/ORVCAccountingRecurringEvents.h"
#include "Foundation/Dates/NSCalendar_ORVFNSCalendar_Date.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

using orvbench::accountingBenchDocument;

constexpr int kRecurringTransactions = 1000;
constexpr int kDueEvents = 3 * kRecurringTransactions;

orv::Date remindersBenchNow()
{
    return orv::Date::fromQDateTime(QDateTime(QDate(2026, 8, 15), QTime(12, 0), QTimeZone::systemTimeZone()));
}

orvbench::BenchRecurring remindersBenchRecurring(int i)
{
    orvbench::BenchRecurring made;
    made.title = QStringLiteral("Reminder %1").arg(i);
    made.amount = orv::Decimal::fromString(QStringLiteral("-%1.50").arg(5 + i % 300));
    made.start = orv::Date::fromQDateTime(QDateTime(QDate(2026, 6, 16 + i % 12), QTime(0, 0), QTimeZone::systemTimeZone()));
    made.interval = orv::CalendarUnitMonth;
    made.inReminders = true;
    return made;
}

ORVApplicationEnvironment& remindersBenchEnvironment()
{
    static ORVApplicationEnvironment environment = [] {
        ORVApplicationEnvironment registered;
        registered.setClock(remindersBenchNow);
        ORVRegisterApplicationModules(registered); // the reminders assistant's steps on that clock
        return registered;
    }();
    return environment;
}

// The program's sheets as it shows them, but its alerts kept and answered: an assistant that
// refuses (an error in words) stays open waiting for an answer no one gives, and the run would wait
// for its end for good.
class RemindersBenchAlerts : public ORVMSheetPresenter {
public:
    void presentAlert(QWidget*, const ORVMAlert& alert, ORVMSheetCompletion completion) override
    {
        shownAlerts << QString(alert.messageText + QLatin1Char(' ') + alert.informativeText).trimmed();
        if (completion)
            completion(NSAlertFirstButtonReturn);
    }
    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        sheets->presentSheet(window, sheet, std::move(completion));
    }
    std::shared_ptr<ORVMSheetPresenter> sheets;
    QStringList shownAlerts;
};

RemindersBenchAlerts& remindersBenchAlerts()
{
    static const auto alerts = [] {
        auto installed = std::make_shared<RemindersBenchAlerts>();
        installed->sheets = ORVMSheetPresenter::setShared(installed);
        return installed;
    }();
    return *alerts;
}

// Handles events until `done`, waiting for them rather than spinning, so the main thread takes no
// time from the calculation queue; a run that hangs, or an assistant that shows an error, fails in
// words.
void pumpUntil(const std::function<bool()>& done, const char* step)
{
    RemindersBenchAlerts& alerts = remindersBenchAlerts();
    orvbench::waitForEventsUntil([&] { return done() || !alerts.shownAlerts.isEmpty(); }, step);
    if (!alerts.shownAlerts.isEmpty())
        std::fprintf(stderr, "The assistant showed an error while waiting for %s: %s\n", step, qUtf8Printable(alerts.shownAlerts.first()));
    requireSuccess(alerts.shownAlerts.isEmpty(), step);
}

// The bench document saved by the program, open as the program opens it, with the recurring
// transactions added.
ORVDocument& remindersBenchDocument()
{
    static ORVDocument* document = [] {
        const QUrl saved = QUrl::fromLocalFile(accountingBenchDocument().scratch(QStringLiteral("Reminders.tallora")));
        orv::Error error;
        {
            ORVDocument first;
            requireSuccess(first.readFromURL(accountingBenchDocument().document(), ORVDocumentTypeName, &error), "first open", error);
            requireSuccess(first.writeSafelyToURL(saved, ORVDocumentTypeName, ORVDocument::SaveOperation::SaveAs, &error), "save as",
                           error);
            first.close();
        }
        auto* opened = new ORVDocument;
        requireSuccess(opened->readFromURL(saved, ORVDocumentTypeName, &error), "open", error);
        const auto context = opened->accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true, &error);
        requireSuccess(bool(context), "a writable context", error);
        bool added = false;
        context->performBlockAndWait(
            [&] { added = orvbench::addBenchRecurringTransactions(*context, kRecurringTransactions, remindersBenchRecurring, &error); });
        requireSuccess(added, "the recurring transactions", error);
        return opened;
    }();
    return *document;
}

// The assistant as the window's Post command starts it, in a sheet of the program's size.
struct RemindersRun {
    std::shared_ptr<ORVFOperationQueue> queue;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;

    explicit RemindersRun(ORVDocument& document) : queue(document.accountingEngine()->makeNewCalculationQueue())
    {
        // As the window's Post command asks the factory: in a work context of the document's door,
        // committed through its write bracket at Done (a context of the engine's own is refused).
        ORVAssistantSessionFactory factory(remindersBenchEnvironment());
        orv::Error error;
        const auto context = ORVDocumentAccess(&document).makeWritingContext(&error);
        requireSuccess(bool(context), "the door's writing context", error);
        session = factory.sessionForConfirmScheduledTransactions(&document, queue, context);
        requireSuccess(bool(session), "the reminders session");
    }
    ~RemindersRun()
    {
        if (controller && controller->isWindowLoaded())
            controller->window()->close();
        controller.reset();
        session.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ORVConfirmRemindersStep* confirmStep() const { return qobject_cast<ORVConfirmRemindersStep*>(controller->currentAssistantStep()); }

    // From the start to the confirm screen's first band laid out; the number of rows it shows.
    qsizetype fetch()
    {
        controller = std::make_unique<ORVMAssistantWindowController>(session);
        controller->runModal([this](int code) { result = code; });
        controller->window()->resize(800, 600);
        pumpUntil([this] { return (confirmStep() && confirmStep()->lineItemPrimitive()) || result.has_value(); }, "the confirm screen");
        requireSuccess(!result.has_value(), "the assistant stayed open");
        auto* root = controller->window()->findChild<ORVMLayoutRootView*>();
        requireSuccess(root != nullptr, "the confirm screen's layout view");
        root->updatePrimitiveLayoutIfNeeded();
        const auto data = orvSessionRemindersAssistantSessionData(*session);
        return data ? data->lineItemsInSections().size() : 0;
    }

    void done()
    {
        for (QPushButton* button : controller->currentScreen()->buttons())
            if (button->text() == QStringLiteral("Done") && button->isEnabled()) {
                button->click();
                pumpUntil([this] { return result.has_value(); }, "the assistant's end");
                requireSuccess(*result == 2, "the assistant ran to its end");
                return;
            }
        requireSuccess(false, "the Done button");
    }
};

void RemindersAssistant(benchmark::State& state)
{
    ORVDocument& document = remindersBenchDocument();
    qsizetype rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<RemindersRun>(document);
        state.ResumeTiming();
        rows = run->fetch();
        run->done();
        state.PauseTiming();
        run.reset();
        state.ResumeTiming();
    }
    state.counters["reminders"] = double(rows);
    if (rows != kDueEvents)
        state.SkipWithError("the assistant did not offer the 3,000 due events");
}

void RemindersAssistant_baseline(benchmark::State& state)
{
    ORVDocument& document = remindersBenchDocument();
    qsizetype inserted = 0;
    for (auto _ : state) {
        state.PauseTiming();
        orv::Error error;
        const auto context = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true, &error);
        requireSuccess(bool(context), "a writable context", error);
        state.ResumeTiming();
        bool committed = false;
        context->performBlockAndWait([&] {
            const auto extension = templateContextExtension(*context);
            const orv::Calendar calendar = context->contextCalendar();
            const auto today = orvfDateByRoundingDateDownToCalendarUnit(calendar, remindersBenchNow(), orv::CalendarUnitDay);
            const auto windowStart = orvfDateByAddingInterval(calendar, -1, orv::CalendarUnitYear, today);
            const auto windowEnd = orvfDateByAddingInterval(calendar, 1, orv::CalendarUnitMonth, today);
            QList<std::shared_ptr<ORVCAccountingPrimaryAccount>> held;
            QList<std::shared_ptr<ORVCAccountingTransaction>> transactions;
            for (const auto& recurring : extension->orderedRecurringTransactions()) {
                if (!recurring->includeInReminders())
                    continue;
                const auto events = ORVCAccountingRecurringEvents(recurring).unprocessedScheduledEventsFromDate(windowStart, windowEnd);
                for (const auto& event : events.value_or(ORVCAccountingScheduledEvents())) {
                    const auto schedule = extension->scheduledTemplateSelectorForId(event.scheduleID());
                    const auto account = schedule ? schedule->account() : nullptr;
                    if (!account)
                        continue;
                    if (!held.contains(account)) {
                        account->beginEditingLineItems();
                        held.append(account);
                    }
                    const auto lineItem =
                        ORVCAccountingSchedulePosting(*extension)
                            .insertNewTransactionFromTemplate(schedule->transactionTemplate(), account, event.date(), std::nullopt);
                    if (const auto transaction = lineItem ? lineItem->transaction() : nullptr)
                        transactions.append(transaction);
                }
            }
            for (const auto& account : held)
                account->endEditingLineItems();
            inserted = transactions.size();
            for (const auto& account : held)
                account->beginEditingLineItems();
            for (const auto& transaction : transactions)
                requireSuccess(deleteTransaction(*context, transaction, &error), "delete", error);
            for (const auto& account : held)
                account->endEditingLineItems();
            committed = context->commitChanges(&error);
        });
        requireSuccess(committed, "commit", error);
    }
    state.counters["reminders"] = double(inserted);
    if (inserted != kDueEvents)
        state.SkipWithError("the baseline did not make the 3,000 due events");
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
    remindersBenchEnvironment();
    remindersBenchAlerts();
    remindersBenchDocument(); // made before anything is timed
    orvbench::describePath("RemindersAssistant", "3,000 reminders fetched to the confirm screen and Done vs. the same work by hand", 2);
    const auto add = [](const char* name, void (*function)(benchmark::State&)) {
        benchmark::RegisterBenchmark(name, function)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(1)
            ->Repetitions(3)
            ->ReportAggregatesOnly(true);
    };
    add("RemindersAssistant_baseline", RemindersAssistant_baseline);
    add("RemindersAssistant", RemindersAssistant);
    const int result = orvbench::runWithRatios(argc, argv);
    remindersBenchDocument().close();
    return result;
}
