#pragma once
// The file-import assistant on a real session over a small book and a real input queue: a session as
// the window's import command makes it, its window, the screens' buttons, answers to its panels and
// alerts through the scripted sheet presenter, and the accounts' registers as stored.
#include "ImportExport/Controllers/ORVFileImportAccountSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportAccountSelectionSteps.h"
#include "ImportExport/Controllers/ORVFileImportAssistantActions.h"
#include "ImportExport/Controllers/ORVFileImportChooseFileStep.h"
#include "ImportExport/Controllers/ORVFileImportDateFormatSelectionStep.h"
#include "ImportExport/Controllers/ORVFileImportSummaryStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataColumnPickerStep.h"
#include "ImportExport/Controllers/ORVFileImportTabularDataSetupTableViewController.h"
#include "ImportExport/Presenters/ORVFileImportParseOutcomes.h"
#include "ImportExport/Presenters/ORVImportAccountMatcher.h"
#include "ImportExport/Presenters/ORVTabularColumnSetupModel.h"
#include "ImportExport/Public/ORVFileImportAssistant.h"
#include "ImportExport/Public/ORVFileImportSessionData.h"
#include "ImportExport/Views/ORVImportSummaryView.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "SourceList/ORVSourceListModule.h"

#include "app/ImportExport/ExportTestBook.h"
#include "app/Support/AppTestRender.h"
#include "app/Support/AppTestScriptedPresenter.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"
#include "support/TestPaths.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingAccountRegister.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>

// Texts in the failures as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace fileimporttest {

// Records the open panels it is handed before answering them as the scripted presenter does; an
// answer list of several files is selected all at once.
class FileImportTestsPresenter : public apptest::ScriptedPresenter {
public:
    struct PanelSeen {
        QFileDialog::FileMode mode;
        QStringList filters;
    };
    QList<PanelSeen> panels;
    QList<QList<QUrl>> multipleAnswers;

    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        if (auto* panel = qobject_cast<QFileDialog*>(sheet)) {
            panels.append({panel->fileMode(), panel->nameFilters()});
            if (!multipleAnswers.isEmpty()) {
                const QList<QUrl> answer = multipleAnswers.takeFirst();
                QStringList quoted;
                for (const QUrl& url : answer)
                    quoted << QStringLiteral("\"%1\"").arg(url.fileName());
                panel->setDirectory(QFileInfo(answer.first().toLocalFile()).absolutePath());
                panel->selectFile(quoted.join(QLatin1Char(' ')));
                completion(NSModalResponseOK);
                return;
            }
        }
        apptest::ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
    }
};

struct RegisterRow {
    QDate date;
    QString payee;
    QString amount;
    bool operator==(const RegisterRow&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const RegisterRow& row)
{
    return out << row.date.toString(Qt::ISODate).toStdString() << " " << row.payee.toStdString() << " " << row.amount.toStdString();
}

// The shared samples lie beside the checkout, or beside the folder of worktrees.
inline QString ofxSample(const char* name)
{
    QDir folder(orvtest::sharedTestDataDir());
    for (int up = 0; up < 3 && !folder.exists(QStringLiteral("ofx/checking.ofx")); ++up)
        folder.setPath(QDir::cleanPath(folder.filePath(QStringLiteral("../../shared/testdata"))));
    return folder.filePath(QStringLiteral("ofx/") + QString::fromLatin1(name));
}

class FileImportAssistantTests : public exporttest::QIFExportBook {
protected:
    void SetUp() override
    {
        QIFExportBook::SetUp();
        ASSERT_TRUE(folder.isValid());
        perform([&] {
            orv::Error error;
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        presenter = std::make_shared<FileImportTestsPresenter>();
        previous = ORVMSheetPresenter::setShared(presenter);
        // The row icons of the account lists, as the source list's module registers them at start-up.
        ORVSourceListModule::registerModule(environment);
        orvRegisterFileImportAssistant();
        engine = document.accountingEngine();
        queue = engine->makeNewInputQueue();
        sessionContext = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
        checkingID = idOf(checking);
    }

    void TearDown() override
    {
        if (queue) {
            queue->cancelAllOperations();
            queue->waitUntilAllOperationsAreFinished();
        }
        if (controller)
            controller->window()->close();
        controller.reset();
        session.reset();
        sessionContext.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ORVMSheetPresenter::setShared(previous);
        queue.reset();
        QIFExportBook::TearDown();
    }

    // Makes the account keep the currency of `code`, as a statement in that currency needs.
    std::shared_ptr<ORVCAccountingCurrency> keepCurrency(const exporttest::AccountRef& account, const char* code)
    {
        std::shared_ptr<ORVCAccountingCurrency> currency;
        perform([&] {
            orv::Error error;
            const QString codeText = QString::fromLatin1(code);
            currency = ORVCAccountingCurrency::currencyForCurrencyCode(codeText, *moc());
            if (!currency)
                currency = ORVCAccountingCurrency::insertNewCurrency(codeText, codeText, false, codeText, QString(), moc(), &error);
            ASSERT_TRUE(currency) << error.debugDescription().toStdString();
            const auto primary = std::dynamic_pointer_cast<ORVCAccountingPrimaryAccount>(account);
            ASSERT_TRUE(primary && primary->setCurrency(currency, &error)) << error.debugDescription().toStdString();
            ASSERT_TRUE(context->commitChanges(&error)) << error.debugDescription().toStdString();
        });
        return currency;
    }
    QString idOf(const exporttest::AccountRef& account)
    {
        QString id;
        perform([&] { id = account->uniqueId(); });
        return id;
    }

    // A session as the window's import command makes it, shown as the assistant's window.
    void start(const QList<QUrl>& files, const QString& preferredAccountID = {})
    {
        ORVAssistantSessionFactory factory(environment);
        session = factory.sessionForFileImport(files, preferredAccountID, sessionContext, queue);
        ASSERT_TRUE(session);
        controller = std::make_unique<ORVMAssistantWindowController>(session, clock);
        controller->window()->resize(720, 500);
        controller->runModal([this](int code) { result = code; });
    }

    template <typename Step>
    Step* current() const
    {
        return controller ? qobject_cast<Step*>(controller->currentAssistantStep()) : nullptr;
    }

    template <typename Step>
    bool waitFor()
    {
        return processEventsUntil([this] { return current<Step>() != nullptr || result.has_value(); }) && current<Step>();
    }

    // Waits for the session's end. The last screen ("Import Finished") is closed with Done, as a
    // person would, once its count line and balance sentences are noted.
    bool waitForEnd()
    {
        QPointer<ORVFileImportSummaryStep> closed;
        return processEventsUntil([this, &closed] {
            if (result.has_value())
                return true;
            ORVFileImportSummaryStep* summary = current<ORVFileImportSummaryStep>();
            if (summary && summary != closed && summary->summaryView()->isVisible()) {
                finishedCountLine = summary->summaryView()->countLine();
                finishedBalanceLines = summary->summaryView()->balanceLines();
                if (click(QStringLiteral("Done")))
                    closed = summary;
            }
            return false;
        });
    }

    bool click(const QString& text)
    {
        ORVMAssistantScreen* screen = controller ? controller->currentScreen() : nullptr;
        if (!screen)
            return false;
        for (QPushButton* button : screen->buttons())
            if (button->text() == text && button->isEnabled()) {
                button->click();
                return true;
            }
        return false;
    }

    // The scroll area the last screen's body sits in (null before that screen shows).
    QScrollArea* summaryScrollArea() const
    {
        ORVFileImportSummaryStep* summary = current<ORVFileImportSummaryStep>();
        for (QWidget* step = summary ? summary->summaryView() : nullptr; step; step = step->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(step))
                return area;
        return nullptr;
    }

    // The assistant's window at a new size, once its screen has laid itself out at that size (its
    // vertical scroll bar's range no longer changing).
    bool resizeWindow(const QSize& size)
    {
        controller->window()->resize(size);
        QScrollArea* area = summaryScrollArea();
        if (!area)
            return false;
        int settled = -1;
        return processEventsUntil([&] {
            const int range = area->verticalScrollBar()->maximum();
            return std::exchange(settled, range) == range;
        });
    }

    void render(const QString& name) { apptest::renderWidget(controller->window(), QStringLiteral("ImportExport/file-import-") + name); }

    static bool processEventsUntil(const std::function<bool()>& done, int limit = 30000)
    {
        QElapsedTimer guard;
        guard.start();
        while (!done()) {
            if (guard.elapsed() > limit)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    QUrl writeFile(const QString& name, const QByteArray& contents)
    {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return QUrl::fromLocalFile(file.fileName());
    }

    // The account's register as stored: rows in the register's order (date, payee, amount), read in a new context
    // so that only what the import saved is seen. `balance` gets the last row's running balance.
    QList<RegisterRow> registerOf(const QString& accountName, std::optional<orv::Decimal>* balance = nullptr, bool* found = nullptr)
    {
        QList<RegisterRow> rows;
        const auto reader = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
        reader->performBlockAndWait([&] {
            for (const auto& account : reader->orderedActiveSourceAccounts()) {
                if (!account || account->name() != accountName)
                    continue;
                if (found)
                    *found = true;
                // The register's own order, so that the last row's running balance is the
                // account's also when several rows share the last day.
                QList<std::shared_ptr<ORVCAccountingLineItem>> items;
                for (const auto& item : orderedLineItems(*account))
                    if (item && item->transaction())
                        items.append(item);
                const auto dayOf = [](const std::shared_ptr<ORVCAccountingLineItem>& item) {
                    const std::optional<orv::Date> date = item->transaction()->date();
                    return date ? date->toQDateTime().toUTC().date() : QDate();
                };
                std::stable_sort(items.begin(), items.end(), [&](const auto& a, const auto& b) { return dayOf(a) < dayOf(b); });
                for (const auto& item : items)
                    rows.append(RegisterRow{dayOf(item), item->transaction()->title(), item->accountAmount().toString()});
                if (balance && !items.isEmpty())
                    *balance = items.last()->runningBalance();
            }
        });
        return rows;
    }

    // Sums the amounts of the rows.
    static orv::Decimal total(const QList<RegisterRow>& rows)
    {
        orv::Decimal sum;
        for (const RegisterRow& row : rows)
            sum = sum + orv::Decimal::fromString(row.amount);
        return sum;
    }

    ORVApplicationEnvironment environment;
    QTemporaryDir folder;
    std::shared_ptr<FileImportTestsPresenter> presenter;
    std::shared_ptr<ORVMSheetPresenter> previous;
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    std::shared_ptr<ORVCAccountingEngine> engine;
    std::shared_ptr<ORVCAccountingOperationQueue> queue;
    std::shared_ptr<ORVCAccountingContext> sessionContext;
    QString checkingID;
    ORVMAssistantSessionPtr session;
    std::unique_ptr<ORVMAssistantWindowController> controller;
    std::optional<int> result;
    // What the last screen said when waitForEnd closed it.
    QString finishedCountLine;
    QStringList finishedBalanceLines;
};

} // namespace fileimporttest
