// The close chain: the window controllers asked in turn, a child window alone, the save check, and
// the wind-down with its sheet (after 200 ms, kept at least 2 s, on the test's clock and timers).
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"

#include "Shell/Controllers/ORVDelayedCall.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"

#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "MacOSSupport/Progress/ORVMProgressAlert.h"

#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <future>

using namespace apptest;

namespace {

// A window controller that answers the close question as told and notes that it was asked.
class ClosingTestsController : public ORVDocumentWindowController {
public:
    ClosingTestsController(ORVDocument* document, QString name, bool answer, QStringList* asked, bool closesDocument = true)
        : ORVDocumentWindowController(document, QStringLiteral("main-window"), document), m_name(std::move(name)), m_answer(answer),
          m_asked(asked)
    {
        setShouldCloseDocument(closesDocument);
    }
    void canCloseWindowCheckBlock(const std::function<void(bool)>& block) override
    {
        m_asked->append(m_name);
        block(m_answer);
    }

private:
    QString m_name;
    bool m_answer;
    QStringList* m_asked;
};

// Waits the test runs by hand: each call made is kept, in order, also after the document let go
// of it.
struct ClosingTestsCalls {
    struct Call {
        int milliseconds = -1;
        std::function<void()> call;
        bool pending = false;
        void fire()
        {
            if (!pending)
                return;
            pending = false;
            const auto work = call;
            work();
        }
    };
    struct Handle : ORVDelayedCall {
        std::shared_ptr<Call> state;
        explicit Handle(std::shared_ptr<Call> call) : state(std::move(call)) {}
        void start(int ms, std::function<void()> work) override
        {
            state->milliseconds = ms;
            state->call = std::move(work);
            state->pending = true;
        }
        void cancel() override { state->pending = false; }
        bool isPending() const override { return state->pending; }
    };
    QList<std::shared_ptr<Call>> made;
    ORVDocument::DelayedCallMaker maker()
    {
        return [this] {
            made.append(std::make_shared<Call>());
            return std::make_unique<Handle>(made.last());
        };
    }
};

class ClosingTests : public ::testing::Test {
protected:
    std::shared_ptr<ScriptedPresenter> presenter = std::make_shared<ScriptedPresenter>();
    orv::Date now = orv::Date::fromQDateTime(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    ClosingTestsCalls calls;
    ORVApplicationEnvironment environment = [this] {
        ORVApplicationEnvironment made = testEnvironment(presenter);
        made.setClock([this] { return now; });
        return made;
    }();

    std::unique_ptr<ORVDocument> makeDocument()
    {
        auto document = std::make_unique<ORVDocument>();
        document->setEnvironment(environment);
        document->setDelayedCallMaker(calls.maker());
        orv::Error error;
        EXPECT_TRUE(document->initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        return document;
    }
};

// Every controller is asked in the document's order; a no stops the chain and leaves the document open.
TEST_F(ClosingTests, ControllersAreAskedInOrderAndANoStops)
{
    auto document = makeDocument();
    QStringList asked;
    new ClosingTestsController(document.get(), QStringLiteral("first"), true, &asked);
    new ClosingTestsController(document.get(), QStringLiteral("second"), false, &asked);
    new ClosingTestsController(document.get(), QStringLiteral("third"), true, &asked);
    std::optional<bool> answer;
    document->canCloseDocument([&](bool shouldClose) { answer = shouldClose; });
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
    EXPECT_TRUE(document->accountingEngine()) << "nothing was wound down";
    EXPECT_TRUE(calls.made.isEmpty());
}

// A child window beside the main one asks only its own controller; the last window left asks the
// whole document.
TEST_F(ClosingTests, AChildWindowClosesAlone)
{
    auto document = makeDocument();
    QStringList asked;
    auto* main = new ClosingTestsController(document.get(), QStringLiteral("main"), true, &asked);
    auto* child = new ClosingTestsController(document.get(), QStringLiteral("child"), true, &asked, false);
    std::optional<bool> answer;
    document->shouldCloseWindowController(child, [&](bool shouldClose) { answer = shouldClose; });
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(asked, QStringList{QStringLiteral("child")});
    EXPECT_TRUE(document->accountingEngine());

    delete main;
    asked.clear();
    answer.reset();
    document->shouldCloseWindowController(child, [&](bool shouldClose) { answer = shouldClose; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_EQ(asked, QStringList{QStringLiteral("child")});
    EXPECT_FALSE(document->accountingEngine()) << "the document was wound down";
}

// A locked document (never unlocked, so without input queue) closes at once: no wait, no sheet.
TEST_F(ClosingTests, ALockedDocumentClosesAtOnce)
{
    QTemporaryDir folder;
    const QUrl package = makeLockedPackage(folder.path(), QStringLiteral("Locked"), {QStringLiteral("Checking")}, QStringLiteral("secret"));
    ASSERT_FALSE(package.isEmpty());
    ORVDocument document;
    document.setEnvironment(environment);
    document.setDelayedCallMaker(calls.maker());
    ASSERT_TRUE(document.readFromURL(package, ORVDocumentTypeName));
    ASSERT_TRUE(document.requiresPasscode());
    std::optional<bool> answer;
    document.canCloseDocument([&](bool shouldClose) { answer = shouldClose; });
    EXPECT_EQ(answer, std::optional<bool>(true)) << "answered before the call returned";
    EXPECT_TRUE(calls.made.isEmpty());
}

// A quick wind-down answers without a sheet: the 200 ms wait never came.
TEST_F(ClosingTests, AQuickWindDownShowsNoSheet)
{
    auto document = makeDocument();
    const std::weak_ptr<ORVCAccountingEngine> engine = document->accountingEngine();
    const std::weak_ptr<ORVCAccountingOperationQueue> queue = document->accountingInputQueue();
    int sheets = 0;
    QObject::connect(document.get(), &ORVDocument::progressSheetShown, document.get(), [&] { ++sheets; });
    std::optional<bool> answer;
    document->canCloseDocument([&](bool shouldClose) { answer = shouldClose; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    // The sheet's wait still holds its call, but nothing of the closed engine through it.
    EXPECT_TRUE(processEventsUntil([&] { return engine.expired() && queue.expired(); })) << "the closed engine is let go";
    EXPECT_EQ(answer, std::optional<bool>(true));
    ASSERT_FALSE(calls.made.isEmpty());
    EXPECT_EQ(calls.made.first()->milliseconds, 200);
    EXPECT_FALSE(calls.made.first()->pending) << "the sheet's wait was called off";
    EXPECT_EQ(sheets, 0);
    EXPECT_FALSE(document->accountingEngine());
}

// Work still on the input queue after 200 ms: the sheet shows, and the answer waits until it has
// been shown two seconds.
TEST_F(ClosingTests, ASlowWindDownShowsTheSheetForTwoSeconds)
{
    auto document = makeDocument();
    const std::weak_ptr<ORVCAccountingEngine> engine = document->accountingEngine();
    const std::weak_ptr<ORVCAccountingOperationQueue> queue = document->accountingInputQueue();
    std::atomic<bool> started = false;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    document->accountingInputQueue()->addOperationWithBlock([&started, released] {
        started = true;
        released.wait();
    });
    ASSERT_TRUE(processEventsUntil([&] { return started.load(); }));
    QPointer<ORVMProgressAlert> sheet;
    QObject::connect(document.get(), &ORVDocument::progressSheetShown, document.get(), [&](ORVMProgressAlert* shown) { sheet = shown; });
    std::optional<bool> answer;
    document->canCloseDocument([&](bool shouldClose) { answer = shouldClose; });
    ASSERT_GE(calls.made.size(), 2);
    const std::shared_ptr<ClosingTestsCalls::Call> sheetCall = calls.made.at(0);
    const std::shared_ptr<ClosingTestsCalls::Call> answerCall = calls.made.at(1);
    now = now.addingTimeInterval(0.2);
    sheetCall->fire();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_FALSE(sheet->cancelButton()->isVisibleTo(sheet)) << "winding down cannot be cancelled";
    EXPECT_TRUE(sheet->findChildren<QLabel*>().value(0)->text() == QStringLiteral("Preparing to close document..."));
    sheet->adjustSize();
    EXPECT_GT(QFileInfo(renderWidget(sheet, QStringLiteral("Shell/wind-down-sheet")).picture).size(), 0);

    // The work ends half a second later: the engine closes, but the sheet has been up 0.5 s only.
    now = now.addingTimeInterval(0.5);
    release.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return answerCall->pending; }));
    EXPECT_FALSE(answer.has_value());
    EXPECT_GE(answerCall->milliseconds, 1500);
    EXPECT_LE(answerCall->milliseconds, 1501);
    EXPECT_TRUE(sheet->isVisible());
    now = now.addingTimeInterval(1.5);
    answerCall->fire();
    EXPECT_EQ(answer, std::optional<bool>(true));
    EXPECT_TRUE(!sheet || !sheet->isVisible());
    // Both waits still hold their calls; the wind-down and the closed engine are let go all the same.
    EXPECT_TRUE(processEventsUntil([&] { return engine.expired() && queue.expired(); })) << "the closed engine is let go";
}

// A revert during the save check (the user chose the saved document over the changes) refuses
// the close: the document stays open on what is saved.
TEST_F(ClosingTests, ARevertDuringTheCheckRefusesTheClose)
{
    QTemporaryDir folder;
    const QUrl package = makePackage(folder.path(), QStringLiteral("Shared"), {QStringLiteral("Checking")});
    ORVDocument mine;
    mine.setEnvironment(environment);
    mine.setDelayedCallMaker(calls.maker());
    ASSERT_TRUE(mine.readFromURL(package, ORVDocumentTypeName));
    orv::Error error;
    ASSERT_TRUE(addAccounts(mine, {QStringLiteral("Mine")}, &error));
    ASSERT_TRUE(processEventsUntil([&] { return mine.isDocumentEdited(); }));
    {
        // Someone else saves the package meanwhile.
        ORVDocument theirs;
        ASSERT_TRUE(theirs.readFromURL(package, ORVDocumentTypeName));
        ASSERT_TRUE(addAccounts(theirs, {QStringLiteral("Theirs")}, &error));
        ASSERT_TRUE(theirs.writeSafelyToURL(package, ORVDocumentTypeName, ORVDocument::SaveOperation::Save, &error));
        theirs.close();
    }
    ASSERT_TRUE(mine.fileChangedOnDisk());
    presenter->alertAnswers = {NSAlertSecondButtonReturn}; // Revert to Saved
    std::optional<bool> answer;
    mine.canCloseDocument([&](bool shouldClose) { answer = shouldClose; });
    ASSERT_TRUE(processEventsUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_TRUE(mine.accountingEngine()) << "the document stays open";
    EXPECT_TRUE(accountNames(mine).contains(QStringLiteral("Theirs")));
    mine.close();
}

} // namespace
