// The document status's suggestions and fixes, and the document-status assistant's step with fake
// fix sessions (a sign-in and a cloud-sync status assistant of fixture resources, made by the
// shared factory's makers that the test puts in place).
#include "app/Support/AppTestHarness.h"
#include "app/Support/AppTestRender.h"
#include "lib/Foundation/Progress/ManualDisplayScheduler.h"

#include "Shell/Application/ORVProductUpdateController.h"
#include "Shell/Controllers/ORVDocumentStatusOverviewStep.h"
#include "Shell/ORVShellActions.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocumentStatus.h"

#include "BankServices/ContentService/ORVCBankServiceResponseParser.h"
#include "Finance/Assistants/ORVSAssistantSessionFactory.h"
#include "Foundation/Network/URLResponse.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "MacOSSupport/Actions/ORVMResponder.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "ServiceAccount/Authentication/ORVCAuthenticationExchange.h"
#include "SyncServices/Service/ORVCSyncServiceError.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace apptest;

namespace {

// Checks the advice and fixability of recorded service errors, then drives the document-status
// sheet over an open document and watches which fix it launches. The fixture replaces two makers
// in the process-wide session factory, so that a fix builds a small session from files in a
// temporary folder and leaves a count behind. A test records its errors first and calls start()
// afterwards, since the assistant picks its first screen from the errors it finds. Clicks then
// finish or cancel a fix, and the test reads the remaining errors, the refresh count and the
// sheet's result. The fixture's destructor puts the makers and the window's responder back.
orv::Error documentStatusOverviewError(const QString& domain, qint64 code, const QString& description = QStringLiteral("It failed"))
{
    return orv::Error::make(domain, code, description);
}

// Stores the failing address as a string in the user info, which is where the suggestion has to
// find it to tell one server from another. The description is the same for each address, so it
// cannot influence the result.
orv::Error documentStatusOverviewURLError(qint64 code, const QString& failingURL)
{
    orv::Error error = documentStatusOverviewError(orv::NSURLErrorDomain, code, QStringLiteral("Could not connect to the server."));
    error.setUserInfoValue(orv::NSURLErrorFailingURLStringErrorKey, failingURL);
    return error;
}

} // namespace

TEST(DocumentStatusOverviewTests, EachErrorHasItsSuggestionAndWhetherItCanBeFixed)
{
    // The settings live in a temporary folder, so the test neither reads nor changes the settings
    // of the user who runs it.
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults(folder.filePath(QStringLiteral("settings.defaults")), &center);
    orvRegisterApplicationDefaults(defaults, false, {});
    // The three addresses are read from the same defaults object that suggestion() gets below. The
    // failing URLs are built from them, so the cases keep matching if a registered address
    // changes.
    const QString sync = orvSyncServicesURLEndpoint(defaults).toString();
    const QString bank = orvBankServicesURLEndpoint(defaults).toString();
    const QString auth = orvAuthServicesURLEndpoint(defaults).toString();
    struct Case {
        const char* name;
        // The status domain under which the error is recorded, which is separate from the domain
        // inside the error itself. The same authentication error with code 2 suggests "Tallora ID"
        // under 1 but the general "Select Fix" sentence under 7.
        quint32 domain;
        orv::Error error;
        bool canFix;
        QString suggestion;
    };
    // The connection cases show how the address is matched: extra path or query text after an
    // endpoint still counts, and so does another letter case, while an unknown host or a missing
    // URL gives the sentence that names no server. A known address is not enough by itself: -1001
    // with the sync address gives the plain "try again later", unlike -1004.
    const QList<Case> cases{
        {"sign-in", 1, documentStatusOverviewError(ORVCAuthenticationServiceErrorDomain, 2), true, QStringLiteral("Tallora ID")},
        {"direct access credentials", 3, documentStatusOverviewError(ORVCBankServiceErrorDomain, 4), true, QStringLiteral("Direct Access")},
        {"direct access wants a newer program", 3, documentStatusOverviewError(ORVCBankServiceErrorDomain, 14), true,
         QStringLiteral("Direct Access")},
        {"cloud sync credentials", 4, documentStatusOverviewError(ORVCSyncServiceErrorDomain, ORVCSyncServiceStatusCredentialsMissing),
         true, QStringLiteral("Cloud Sync")},
        {"a fixable error of another domain", 7, documentStatusOverviewError(ORVCAuthenticationServiceErrorDomain, 2), true,
         QStringLiteral("Select Fix to resolve this issue")},
        {"the sync server cannot be reached", 4, documentStatusOverviewURLError(-1004, sync + QStringLiteral("/documents/42")), false,
         QStringLiteral("The Cloud Sync server is temporarily offline for maintenance.")},
        {"the bank server's host is not found", 3, documentStatusOverviewURLError(-1003, bank + QStringLiteral("?op=refresh")), false,
         QStringLiteral("The Direct Access server is temporarily offline for maintenance.")},
        {"the sign-in server, in other letter case", 1, documentStatusOverviewURLError(-1004, auth.toUpper() + QStringLiteral("token")),
         false, QStringLiteral("The Tallora ID server is temporarily offline for maintenance.")},
        {"an unknown host", 3, documentStatusOverviewURLError(-1003, QStringLiteral("https://elsewhere.example.com/")), false,
         QStringLiteral("The server is temporarily offline, please try again later.")},
        {"a connection error without URL", 3, documentStatusOverviewError(orv::NSURLErrorDomain, -1004), false,
         QStringLiteral("The server is temporarily offline, please try again later.")},
        {"a time-out", 4, documentStatusOverviewURLError(-1001, sync), false, QStringLiteral("Please try again later.")},
        {"another sync error", 4, documentStatusOverviewError(ORVCSyncServiceErrorDomain, ORVCSyncServiceStatusMalformedAnswer), false,
         QStringLiteral("Please contact customer support to resolve this issue.")},
        {"a general error", 3, documentStatusOverviewError(orv::NSCocoaErrorDomain, 256), false,
         QStringLiteral("Please contact customer support to resolve this issue.")},
        {"any other error", 3, documentStatusOverviewError(ORVCBankServiceErrorDomain, 9), false,
         QStringLiteral("Please try again later.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The date plays no part in the expectations, so the current time will do.
        const ORVDocumentStatusError statusError(c.domain, c.error, orv::Date::now());
        EXPECT_EQ(statusError.canFix(), c.canFix);
        // The member and the static function must agree, so that a row's Fix button and other
        // callers of the static check cannot differ about the same error.
        EXPECT_EQ(statusError.canFix(), ORVDocumentStatusError::isUserActionableStatusError(statusError));
        EXPECT_EQ(statusError.suggestion(defaults), c.suggestion);
    }
}

namespace {

// Both fixture sessions share these steps: "intro" leads to "login" by the response "next", and
// "login" ends the process with "done". The id "login" matters, because the sign-in fix jumps
// straight to the step of that name, while the sync status fix starts at "intro".
const QString DocumentStatusOverviewFixStates = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<process rootstep="fix">
  <step id="fix" firststep="intro">
    <step id="intro">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="intro"/></representedobject>
      <transition value="next" stepid="login"/>
    </step>
    <step id="login">
      <representedobject type="ORVMAssistantStep"><property key="screen" string="login"/></representedobject>
      <transition value="done" end="done"/>
    </step>
  </step>
</process>
)");
// The fixture's name replaces both %1 marks, so the title tells which session and which step is
// showing: "Sign In Intro" is the first screen and "Sign In" the second. The tests press the
// buttons by their texts, Next and Finish, so these must stay as they are.
const QString DocumentStatusOverviewFixScreens = QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<layout>
  <screen id="intro" title="%1 Intro"><navbutton response="next" defaultButton="YES">Next</navbutton></screen>
  <screen id="login" title="%1"><navbutton response="done" defaultButton="YES">Finish</navbutton></screen>
</layout>
)");

// Answers the document window's refresh command in place of the window controller.
class DocumentStatusOverviewRefreshCounter final : public ORVMResponder {
public:
    int refreshes = 0;
    QObject* lastSender = nullptr;
    DocumentStatusOverviewRefreshCounter()
    {
        // The handler captures this object, so it has to stay at the same address while it is
        // registered. As a member of the fixture it does.
        addAction(ORVShellActions::performRefreshDocument, [this](QObject* sender) {
            ++refreshes;
            lastSender = sender;
        });
    }
};

// An open document with its window, the document-status assistant of the application's
// resources, and fix sessions of fixtures from the shared factory's makers.
struct DocumentStatusOverviewAssistant {
    // Members are destroyed in reverse order, so the shell that opened the document outlives the
    // assistant and the refresh counter declared below it.
    AppHarness shell;
    QTemporaryDir fixtures;
    // A plain pointer that the fixture does not delete. It is null if the shell could not open a
    // document, and then the window is null too.
    ORVDocument* document = nullptr;
    QMainWindow* window = nullptr;
    // The makers as they were before this fixture changed them. The factory is shared by the whole
    // process, so a maker left behind would reach later tests and call into a destroyed fixture.
    QHash<QString, ORVSAssistantSessionMaker> savedMakers;
    std::shared_ptr<ManualDisplayScheduler> clock = std::make_shared<ManualDisplayScheduler>();
    std::unique_ptr<ORVMAssistantWindowController> assistant;
    // Empty while the sheet is open, and set to the end code by the completion handler.
    // has_value() is therefore the test for whether the assistant has ended.
    std::optional<int> result;
    DocumentStatusOverviewRefreshCounter refresh;
    // The responder the window had before the counter took its place, kept for the destructor.
    ORVMResponder* windowResponder = nullptr;
    // Runs of the two replaced makers. A maker runs when a session is asked for, so these count
    // attempts to launch a fix, including one whose session turns out to be unusable.
    int signIns = 0;
    int syncStatuses = 0;
    // What the sign-in maker was last called with, so that a test can compare it with the objects
    // of the root session.
    ORVAssistantSessionFactory::AuthenticationControllerRef signInController;
    std::shared_ptr<ORVFOperationQueue> signInQueue;
    ORVDocument* syncDocument = nullptr;
    std::shared_ptr<ORVCAccountingContext> syncContext;

    DocumentStatusOverviewAssistant()
    {
        // The files carry the names that fixSession() looks up. Each QFile closes at the end of
        // its turn of the loop, which flushes the text before a session reads it.
        for (const QString& name : {QStringLiteral("Sign In"), QStringLiteral("Sync Status")}) {
            QFile states(fixtures.filePath(name + QStringLiteral(".states")));
            QFile screens(fixtures.filePath(name + QStringLiteral(".screens")));
            EXPECT_TRUE(states.open(QIODevice::WriteOnly) && screens.open(QIODevice::WriteOnly));
            states.write(DocumentStatusOverviewFixStates.toUtf8());
            screens.write(DocumentStatusOverviewFixScreens.arg(name).toUtf8());
        }
        orv::Error error;
        document = shell.controller().openUntitledDocumentAndDisplay(true, &error);
        // A constructor cannot use the ASSERT macros, which return from the function. A failure
        // leaves the window null instead, and each test begins by asserting that it is set.
        window = document ? qobject_cast<QMainWindow*>(document->windowForSheet()) : nullptr;
        if (window) {
            // The old responder must be read before the new one is set, or the destructor would
            // put the counter back in place of the original.
            windowResponder = ORVMActionRouter::responderForWidget(window);
            ORVMActionRouter::setResponderForWidget(window, &refresh);
        }
        ORVSAssistantSessionFactory& factory = ORVSAssistantSessionFactory::sharedAssistantSessionFactory();
        // Taken before the two setTarget calls, so that it holds the original makers. A test may
        // replace a maker again later without harming the restore.
        savedMakers = factory.makers();
        using AuthRef = ORVAssistantSessionFactory::AuthenticationControllerRef;
        using QueueRef = ORVAssistantSessionFactory::QueueRef;
        using ContextRef = ORVAssistantSessionFactory::ContextRef;
        factory.setTarget<ORVMAssistantSession, AuthRef, QueueRef>(ORVAssistantSessionMakers::identityLogin,
                                                                   [this](AuthRef controller, QueueRef queue) {
                                                                       ++signIns;
                                                                       signInController = controller;
                                                                       signInQueue = queue;
                                                                       return fixSession(QStringLiteral("Sign In"));
                                                                   });
        factory.setTarget<ORVMAssistantSession, ORVDocument*, ContextRef, QueueRef>(
            ORVAssistantSessionMakers::syncStatus, [this](ORVDocument* forDocument, ContextRef context, QueueRef) {
                ++syncStatuses;
                syncDocument = forDocument;
                syncContext = context;
                return fixSession(QStringLiteral("Sync Status"));
            });
    }
    // The order matters: the window closes and the controller goes while the makers and the
    // counter are still in place. The makers that capture this fixture are then removed, and last
    // the window gets its own responder back, before the counter is destroyed as a member.
    ~DocumentStatusOverviewAssistant()
    {
        if (assistant && assistant->isWindowLoaded())
            assistant->window()->close();
        assistant.reset();
        ORVSAssistantSessionFactory::sharedAssistantSessionFactory().setMakers(savedMakers);
        if (window)
            ORVMActionRouter::setResponderForWidget(window, windowResponder);
    }
    // Builds a new session at each call. A name without files in the folder is allowed here, and a
    // test uses that to get a fix whose assistant cannot be shown.
    ORVMAssistantSessionPtr fixSession(const QString& name) const
    {
        return ORVMAssistantSession::create(QUrl::fromLocalFile(fixtures.filePath(name + QStringLiteral(".states"))),
                                            QUrl::fromLocalFile(fixtures.filePath(name + QStringLiteral(".screens"))));
    }
    // Takes the domain first, the other way round from setErrorForDomain(). Call it before start()
    // for errors the assistant should meet on opening.
    void setError(quint32 domain, const orv::Error& error) { document->documentStatus()->setErrorForDomain(error, domain); }
    bool hasError(quint32 domain) const { return document->documentStatus()->statusErrorForDomain(domain) != nullptr; }
    void start()
    {
        // Uses the shared factory itself when it is of the application's type. Otherwise a
        // temporary one is made from the shell's environment just to build the root session; the
        // fixes still go through the makers set on the shared factory.
        auto* factory = dynamic_cast<ORVAssistantSessionFactory*>(&ORVSAssistantSessionFactory::sharedAssistantSessionFactory());
        const ORVMAssistantSessionPtr session = factory ? factory->sessionForDocumentStatus(document)
                                                        : ORVAssistantSessionFactory(shell.environment).sessionForDocumentStatus(document);
        assistant = std::make_unique<ORVMAssistantWindowController>(session, clock);
        assistant->beginSheetForWindow(window, [this](int code) { result = code; });
    }
    // Null whenever the current step is of another kind, so the tests also use it as the check for
    // whether the list is showing. It reads the assistant, so start() must have run.
    ORVDocumentStatusOverviewStep* overview() const
    {
        return qobject_cast<ORVDocumentStatusOverviewStep*>(assistant->currentAssistantStep());
    }
    bool click(const QString& text) const
    {
        ORVMAssistantScreen* screen = assistant->currentScreen();
        // A disabled button with the right text does not count, and without a screen the list of
        // buttons is empty, so both cases return false. The function returns directly after the
        // click, because the click may replace the screen and its buttons.
        for (QPushButton* button : screen ? screen->buttons() : QList<QPushButton*>())
            if (button->text() == text && button->isEnabled()) {
                button->click();
                return true;
            }
        return false;
    }
    // Gives one string for each row, for example "It failed / Cloud Sync", in the order of the
    // table. Without the list it is empty, so a comparison fails instead of crashing.
    QStringList rows() const
    {
        QStringList messages;
        QTableWidget* table = overview() ? overview()->tableView() : nullptr;
        for (int row = 0; table && row < table->rowCount(); ++row)
            if (auto* view = qobject_cast<ORVDocumentStatusErrorRowView*>(table->cellWidget(row, 0)))
                messages << view->textField()->text() + QStringLiteral(" / ") + view->suggestionField()->text();
        return messages;
    }
    bool fixRow(int row) const
    {
        QTableWidget* table = overview() ? overview()->tableView() : nullptr;
        auto* view = table ? qobject_cast<ORVDocumentStatusErrorRowView*>(table->cellWidget(row, 0)) : nullptr;
        // isVisibleTo() asks whether the button is hidden within its row, which does not depend on
        // the window being on screen. A row past the end has no cell widget and returns false as
        // well.
        if (!view || !view->fixButton()->isVisibleTo(view))
            return false;
        view->fixButton()->click();
        return true;
    }
};

// The two halves are joined as rows() joins them. The message half replaces the error's own "It
// failed", which shows that sign-in errors get fixed words.
const QString DocumentStatusOverviewSignInMessage =
    QStringLiteral("Unable to sign in with Tallora ID, please verify your credentials / Tallora ID");

} // namespace

// With a single fixable error the assistant opens its fix at once, and the end of that fix also
// ends the assistant.
TEST(DocumentStatusOverviewTests, OneErrorGoesStraightIntoItsFixAndTheAssistantMovesOn)
{
    DocumentStatusOverviewAssistant status;
    ASSERT_TRUE(status.window);
    status.setError(1, documentStatusOverviewError(ORVCAuthenticationServiceErrorDomain, 2));
    status.start();
    EXPECT_EQ(status.signIns, 1);
    EXPECT_EQ(status.assistant->screenTitle(), QStringLiteral("Sign In")) << "the sign-in assistant is jumped to its login step";
    EXPECT_FALSE(status.overview()) << "the list is skipped";
    // The root session stays at the bottom with the fix on top. The fix must have been given the
    // root's own queue and authentication controller, which the next checks compare.
    ASSERT_EQ(status.assistant->sessionStack().size(), 2);
    const ORVMAssistantSessionPtr root = status.assistant->rootSession();
    EXPECT_EQ(status.signInQueue, root->operationQueue());
    EXPECT_EQ(status.signInController, orvSessionAuthenticationController(*root));
    ASSERT_TRUE(status.click(QStringLiteral("Finish")));
    // The end is awaited through the event loop, as the completion handler need not have run by
    // the time the click returns.
    ASSERT_TRUE(processEventsUntil([&] { return status.result.has_value(); }));
    EXPECT_EQ(*status.result, 2) << "the assistant ended with the fix";
    EXPECT_FALSE(status.hasError(1));
    EXPECT_EQ(status.refresh.refreshes, 1);
}

TEST(DocumentStatusOverviewTests, SeveralErrorsAreListedSignInFirstAndAFixedOneGoes)
{
    DocumentStatusOverviewAssistant status;
    ASSERT_TRUE(status.window);
    // Domain 4 is recorded before domain 1 on purpose, so that the expected rows can come only
    // from sorting and not from the order of recording.
    status.setError(4,
                    documentStatusOverviewError(ORVCSyncServiceErrorDomain, ORVCSyncServiceStatusCredentialsInvalid,
                                                QStringLiteral("The cloud sync service did not take the document's password.")));
    status.setError(1, documentStatusOverviewError(ORVCAuthenticationServiceErrorDomain, 2));
    status.start();
    ASSERT_TRUE(status.overview());
    EXPECT_EQ(status.assistant->screenTitle(), QStringLiteral("Document Status"));
    EXPECT_EQ(status.rows(),
              (QStringList{DocumentStatusOverviewSignInMessage,
                           QStringLiteral("The cloud sync service did not take the document's password. / Cloud Sync")}));
    EXPECT_EQ(status.signIns + status.syncStatuses, 0) << "nothing runs before a Fix";
    EXPECT_FALSE(renderWidget(status.assistant->window(), QStringLiteral("Shell/document-status-list")).picture.isEmpty());

    // Row 1 is the cloud sync error, since domain 1 sorts before domain 4.
    ASSERT_TRUE(status.fixRow(1));
    EXPECT_EQ(status.syncStatuses, 1);
    EXPECT_EQ(status.syncDocument, status.document);
    EXPECT_EQ(status.syncContext, orvSessionAccountingContext(*status.assistant->rootSession()));
    EXPECT_EQ(status.assistant->screenTitle(), QStringLiteral("Sync Status Intro")) << "the sync status assistant from its start";
    // This fix was not jumped ahead, so it takes two clicks: Next from "intro" to "login", then
    // Finish to the end.
    ASSERT_TRUE(status.click(QStringLiteral("Next")));
    ASSERT_TRUE(status.click(QStringLiteral("Finish")));
    // A finished fix clears the error of its own domain and asks for one refresh. The sign-in
    // error stays, so there is still something to list and the assistant goes on.
    EXPECT_FALSE(status.hasError(4));
    EXPECT_TRUE(status.hasError(1));
    EXPECT_EQ(status.refresh.refreshes, 1);
    EXPECT_FALSE(status.result.has_value()) << "back to the list";
    ASSERT_TRUE(status.overview());
    EXPECT_EQ(status.rows(), QStringList{DocumentStatusOverviewSignInMessage});
    ASSERT_TRUE(status.click(QStringLiteral("Done")));
    ASSERT_TRUE(processEventsUntil([&] { return status.result.has_value(); }));
    // The same code as when a single fix ends the assistant, so the caller cannot tell the two
    // ways apart by the result.
    EXPECT_EQ(*status.result, 2);
}

TEST(DocumentStatusOverviewTests, ACancelledFixLeavesTheError)
{
    DocumentStatusOverviewAssistant status;
    ASSERT_TRUE(status.window);
    status.setError(1, documentStatusOverviewError(ORVCAuthenticationServiceErrorDomain, 2));
    status.setError(3, documentStatusOverviewError(ORVCBankServiceErrorDomain, 4));
    status.start();
    // Row 0 holds the sign-in error of domain 1 and row 1 the bank error of domain 3. Both are
    // fixed by the sign-in session, so the count alone would not show which row was used.
    ASSERT_TRUE(status.fixRow(1)) << "direct access credentials: sign in again";
    EXPECT_EQ(status.signIns, 1);
    EXPECT_EQ(status.assistant->screenTitle(), QStringLiteral("Sign In"));
    status.assistant->cancelButton()->click();
    // Lets the event loop run, so that a late clearing or refresh would have happened before the
    // checks. The outcome of the wait is not asserted, as this test is about the errors.
    processEventsUntil([&] { return status.result.has_value(); });
    EXPECT_TRUE(status.hasError(1));
    EXPECT_TRUE(status.hasError(3));
    EXPECT_EQ(status.refresh.refreshes, 0);
}

TEST(DocumentStatusOverviewTests, ErrorsWithoutAFixSessionShowTheList)
{
    struct Case {
        const char* name;
        orv::Error error;
        // Also the expected answer of fixRow(0), which returns false when the row shows no Fix
        // button.
        bool fixButton;
        // Set where the remedy is a newer program: code 14 can be fixed, but its Fix starts a
        // version check and no session.
        bool checksVersion;
    };
    const QList<Case> cases{
        {"direct access wants a newer program", documentStatusOverviewError(ORVCBankServiceErrorDomain, 14), true, true},
        {"another direct-access error", documentStatusOverviewError(ORVCBankServiceErrorDomain, 9), false, false},
        {"a direct-access error of another domain", documentStatusOverviewError(orv::NSURLErrorDomain, -1001), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so that the counters start at zero and the previous case's
        // window and makers are gone.
        DocumentStatusOverviewAssistant status;
        ASSERT_TRUE(status.window);
        // The version check asks nothing of the network here (its document's address is no https one).
        status.shell.delegate.setProductUpdateController(std::make_shared<ORVProductUpdateController>(
            [] { return QUrl(QStringLiteral("http://127.0.0.1:9/v.json")); }, QStringLiteral("1")));
        // Has to exist before start(), because the first version check already begins when the
        // assistant opens.
        SignalCount checks(&status.shell.delegate, &ORVApplicationDelegate::versionCheckEnded);
        status.setError(3, c.error);
        status.start();
        ASSERT_TRUE(status.overview()) << "the list, not an empty window";
        EXPECT_EQ(status.rows().size(), 1);
        EXPECT_EQ(status.fixRow(0), c.fixButton);
        if (c.checksVersion)
            EXPECT_TRUE(checks.waitFor(2)) << "once at entry, once by its Fix";
        else
            EXPECT_EQ(checks.count(), 0);
        // Shows that neither maker ran, neither on opening nor after the press on Fix.
        EXPECT_EQ(status.signIns + status.syncStatuses, 0);
        EXPECT_TRUE(status.hasError(3)) << "nothing is cleared";
        EXPECT_FALSE(status.result.has_value());
    }
}

TEST(DocumentStatusOverviewTests, RowsAreAsTallAsTheirMessages)
{
    DocumentStatusOverviewAssistant status;
    ASSERT_TRUE(status.window);
    // Domain 3 gives the short message in row 0 and domain 4 the long one in row 1, which the
    // height checks below rely on.
    status.setError(3, documentStatusOverviewError(ORVCBankServiceErrorDomain, 9, QStringLiteral("Short.")));
    status.setError(4,
                    documentStatusOverviewError(ORVCSyncServiceErrorDomain, ORVCSyncServiceStatusMalformedAnswer,
                                                QStringLiteral("The cloud sync service answered with something that is not a document "
                                                               "record, several times in a row, while the document was being brought up "
                                                               "to date with the copy on the server; nothing was changed.")));
    status.start();
    ASSERT_TRUE(status.overview());
    ORVDocumentStatusOverviewStep* step = status.overview();
    QTableWidget* table = step->tableView();
    // Once the window is laid out at its size, the rows follow the column's width.
    status.assistant->window()->resize(730, 420);
    // Row heights depend on the column's width, so nothing is measured until the column fills the
    // viewport. Measured earlier, the heights would belong to a layout that is about to change.
    ASSERT_TRUE(processEventsUntil([&] { return table->isVisible() && table->columnWidth(0) == table->viewport()->width(); }));
    const int wideHeight = step->heightOfRow(1);
    // The margin of 20 makes sure that the long message really wraps; a difference of a few pixels
    // would not pass.
    EXPECT_GT(wideHeight, step->heightOfRow(0) + 20);
    ASSERT_EQ(table->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        // Compares the height the table uses with the one the step calculates. They differ if the
        // table is not told to adjust after a change of width.
        EXPECT_EQ(table->rowHeight(row), step->heightOfRow(row));
        auto* view = qobject_cast<ORVDocumentStatusErrorRowView*>(table->cellWidget(row, 0));
        ASSERT_TRUE(view);
        EXPECT_FALSE(view->fixButton()->isVisibleTo(view)) << "neither can be fixed";
        EXPECT_GE(table->rowHeight(row), view->minimumSizeHint().height());
    }
    // With two rows, index 2 is just past the end and must give zero.
    EXPECT_EQ(step->heightOfRow(2), 0);
    // Narrower, the long message needs more lines.
    status.assistant->window()->resize(440, 420);
    // Waits for the row to grow beyond its height at the wide size, because the table follows the
    // new width some time after resize() returns.
    ASSERT_TRUE(processEventsUntil([&] { return table->rowHeight(1) > wideHeight; }));
    EXPECT_EQ(table->rowHeight(1), step->heightOfRow(1));
    EXPECT_EQ(table->columnWidth(0), table->viewport()->width());
}

TEST(DocumentStatusOverviewTests, AFixWhoseAssistantIsMissingLeavesTheList)
{
    DocumentStatusOverviewAssistant status;
    ASSERT_TRUE(status.window);
    using AuthRef = ORVAssistantSessionFactory::AuthenticationControllerRef;
    using QueueRef = ORVAssistantSessionFactory::QueueRef;
    // Replaces the fixture's own sign-in maker. The lambda refers to the fixture, whose destructor
    // restores the saved makers before it is gone.
    ORVSAssistantSessionFactory::sharedAssistantSessionFactory().setTarget<ORVMAssistantSession, AuthRef, QueueRef>(
        ORVAssistantSessionMakers::identityLogin, [&status](AuthRef, QueueRef) {
            ++status.signIns;
            // No files of this name were written, so the session has neither steps nor screens to
            // load.
            return status.fixSession(QStringLiteral("No Such Assistant"));
        });
    status.setError(1, documentStatusOverviewError(ORVCAuthenticationServiceErrorDomain, 2));
    // Starts before start(), so that it also catches a message logged by the attempt made on
    // opening.
    orvtest::LogCapture log;
    status.start();
    EXPECT_EQ(status.signIns, 1);
    ASSERT_TRUE(status.overview()) << "the list rather than a window without a screen";
    EXPECT_TRUE(status.fixRow(0));
    // The first run came from opening with a single error and the second from the press on Fix.
    // Each failed attempt ends at the list, and the error stays recorded.
    EXPECT_EQ(status.signIns, 2);
    EXPECT_TRUE(status.overview());
    EXPECT_TRUE(log.contains(QStringLiteral("is not available"))) << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(status.hasError(1));
}
