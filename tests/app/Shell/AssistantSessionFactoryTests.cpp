// The application's assistant session factory: every maker from one table of expected rows
// (resource, context and queue, session data) on a document made through the data store, the
// makers reached by name through the shared factory, the new budget, the question before an
// existing budget's assistant closes, and the shared session data.
#include "app/Support/AppTestChildRoles.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionFactory.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVPaymentAssistantSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Engine/ORVCAccountingOperationQueue.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudget.h"
#include "Accounting/Planning/Budgets/ORVCAccountingBudgetItemEditor.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Formatters/ORVFPercentNumberFormatter.h"
#include "Foundation/Threading/ORVFOperationQueue.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"
#include "support/LogCapture.h"
#include "support/TestPaths.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>

namespace {

using SessionRef = ORVAssistantSessionFactory::SessionRef;
using ContextRef = ORVAssistantSessionFactory::ContextRef;
using QueueRef = ORVAssistantSessionFactory::QueueRef;
namespace Keys = ORVAssistantSessionDataKeys;
namespace Makers = ORVAssistantSessionMakers;

// Which accounting context a session should carry: none, the very one passed in, or a new writable
// main-queue context that the maker creates for itself, different from both the passed one and the
// document's.
enum class ContextKind {
    None,
    Given,
    Main
};
// Which queue a session should carry. Input and Calculation are both accounting queues and differ
// in whether their context can be written to; Own is a plain queue the maker creates because it
// was handed none.
enum class QueueKind {
    None,
    Given,
    Input,
    Calculation,
    Own
};

// What the makers are handed.
struct AssistantSessionFactoryTestsArguments {
    // A plain pointer to the fixture's document, which owns itself and outlives the arguments.
    ORVDocument* document = nullptr;
    ContextRef context;
    QueueRef queue;
    std::shared_ptr<ORVSAuthenticationController> authentication;
    std::shared_ptr<ORVCAccountingBudgetItemEditor> budgetItemEditor;
};

// One expected session. The loop in the first test calls make and compares the result with the
// other fields, so a new maker is covered by adding a row here.
struct AssistantSessionFactoryTestsRow {
    const char* name;
    QString resource;
    ContextKind context;
    QueueKind queue;
    // The makers differ in their parameters, so each row wraps its call in a function of one
    // common shape and picks the arguments it needs.
    std::function<SessionRef(const ORVAssistantSessionFactory&, const AssistantSessionFactoryTestsArguments&)> make;
    // Every key of the session data besides the context, with its value (an invalid value: the
    // key is there, its value is checked elsewhere).
    QVariantMap data;
    QString watermark;
};

// A date of the Gregorian calendar at noon UTC.
orv::Date assistantSessionFactoryTestsDate(int year, int month, int day)
{
    // Noon keeps the same calendar day in time zones less than twelve hours from UTC, so a check
    // that reads the day in another calendar does not slip by one.
    orv::DateComponents components;
    components.year = year;
    components.month = month;
    components.day = day;
    components.hour = 12;
    return *orv::Calendar(QStringLiteral("UTC")).dateFromComponents(components);
}

// Gives each test its own resource folder, settings file, clock and alert presenter, and a
// document built on them. The tests therefore neither read the user's settings nor wait for a
// person to answer a question.
class AssistantSessionFactoryTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a half-built fixture.
        ASSERT_TRUE(resources.isValid());
        ASSERT_TRUE(settingsFolder.isValid());
        defaults = std::make_unique<orv::UserDefaults>(settingsFolder.filePath(QStringLiteral("settings.defaults")), &center);
        orvRegisterApplicationDefaults(*defaults, false, {});
        environment.setUserDefaults(*defaults);
        environment.setSheetPresenter(presenter);
        // The lambda reads the member at each call, so the fixture's date is the current time for
        // whatever asks this environment.
        environment.setClock([this] { return now; });
        // The resource folder is a setting of the whole process, not of this fixture, which is why
        // TearDown has to reset it.
        orvSetAssistantResourceFolder(resources.path());
        orv::Error error;
        // The environment is complete before the document receives it, and the document receives
        // it before it is initialised, so the initialisation already finds the test's settings,
        // presenter and clock.
        document.setEnvironment(environment);
        ASSERT_TRUE(document.initWithType(ORVDocumentTypeName, &error)) << error.localizedDescription().toStdString();
        // Gives the document a display currency, which the new budget's currency is compared with
        // later.
        document.giveNewDocumentLocaleDisplayCurrency();
        ASSERT_TRUE(document.accountingEngine());
    }
    // An empty folder name restores the built-in location. Without this, later tests in the
    // process would look in a temporary folder that is gone.
    void TearDown() override { orvSetAssistantResourceFolder({}); }

    // The assistant's two resources in the fixture folder (a process and screens that parse).
    void addResource(const QString& name)
    {
        // Whatever the name, the contents are those of the new-account fixture. The tests check
        // which resource a maker asks for and that it can be read, not what the particular
        // assistant contains.
        for (const QString& extension : {QStringLiteral("states"), QStringLiteral("screens")}) {
            const QString target = resources.filePath(name + QLatin1Char('.') + extension);
            // Several rows share a resource, such as the two budget rows with orv-budget-setup.
            // QFile::copy does not overwrite, so a second copy to the same name would fail the
            // assertion.
            if (!QFile::exists(target)) {
                ASSERT_TRUE(QFile::copy(orvtest::fixturePath(QStringLiteral("assistants/new-account.") + extension), target));
            }
        }
    }

    ContextRef newMainContext() const
    {
        // Each call makes a separate context on the document's engine. The budget test relies on
        // this: it changes one context and looks for the change from another.
        return document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true);
    }

    QTemporaryDir resources;
    QTemporaryDir settingsFolder;
    // Declared before the settings, which hold a pointer to it. Members are destroyed in reverse
    // order, so the centre outlives them.
    orv::NotificationCenter center;
    std::unique_ptr<orv::UserDefaults> defaults;
    // Shared with the environment, so a test can script the answers and read the alerts that the
    // factory's code showed.
    std::shared_ptr<apptest::ScriptedPresenter> presenter = std::make_shared<apptest::ScriptedPresenter>();
    // A fixed 3 June 2026 instead of the real time makes the fiscal month expected for a new
    // budget the same on every run.
    orv::Date now = assistantSessionFactoryTestsDate(2026, 6, 3);
    ORVApplicationEnvironment environment;
    // Declared last and therefore destroyed first, while the environment, the settings and the
    // folders it was set up with still exist.
    ORVDocument document;
};

// Builds the table of expected sessions. The rows hold no live objects, only values and calls, so
// they can be made before or after the arguments they will be given.
QList<AssistantSessionFactoryTestsRow> assistantSessionFactoryTestsRows()
{
    using Arguments = AssistantSessionFactoryTestsArguments;
    using Factory = ORVAssistantSessionFactory;
    // A default-made QVariant is invalid, which the comparing loop takes to mean that the key must
    // be present and its value is not compared there.
    const QVariant any;
    // 6 May is deliberately not the fixture's current date of 3 June, so a maker that used the
    // clock in place of its date argument would be noticed.
    const orv::Date date = assistantSessionFactoryTestsDate(2026, 5, 6);
    const QVariant dateValue = QVariant::fromValue(date);
    return {
        {"document status",
         QStringLiteral("document-status-assistant"),
         ContextKind::Main,
         QueueKind::Input,
         [](const Factory& f, const Arguments& a) { return f.sessionForDocumentStatus(a.document); },
         {{Keys::document, any}, {Keys::authenticationController, any}},
         {}},
        // The configuration is handed on unread; the classes as the select-existing maker stores them.
        {"account setup",
         QStringLiteral("account-setup-assistant"),
         ContextKind::Given,
         QueueKind::Input,
         [](const Factory& f, const Arguments& a) {
             // The plain numbers 4001 and 5003 have to arrive as a list of quint64 variants in the
             // same order.
             return f.sessionForAccountSetup(QStringLiteral("a configuration"), {4001, 5003}, a.document, a.context);
         },
         {{Keys::document, any},
          {Keys::authenticationController, any},
          {Keys::accountConfiguration, QStringLiteral("a configuration")},
          {Keys::allowedAccountClasses, QVariantList{QVariant::fromValue(quint64(4001)), QVariant::fromValue(quint64(5003))}}},
         {}},
        {"account connection",
         QStringLiteral("account-connection-assistant"),
         ContextKind::Given,
         QueueKind::Input,
         [](const Factory& f, const Arguments& a) {
             // The call passes just the account; the expected suppressManualSelection is something
             // the maker adds on its own.
             return f.sessionForAccountConnectionStatus(QStringLiteral("A1"), a.document, a.context);
         },
         {{Keys::document, any},
          {Keys::authenticationController, any},
          {Keys::selectedPrimaryAccountID, QStringLiteral("A1")},
          {Keys::suppressManualSelection, true}},
         {}},
        {"associatable accounts",
         QStringLiteral("account-select-existing"),
         ContextKind::Given,
         QueueKind::Calculation,
         [](const Factory& f, const Arguments& a) {
             // The account to associate and the accounts already selected are given different IDs,
             // A1 and B2, so that mixing up the two parameters shows. The flag between them has no
             // key of its own in the expected data.
             return f.sessionForSelectAssociatableAccounts(QStringLiteral("A1"), {4, 8}, true, {QStringLiteral("B2")}, a.document,
                                                           a.context);
         },
         {{Keys::document, any},
          {Keys::allowedAccountClasses, QVariantList{QVariant::fromValue(quint64(4)), QVariant::fromValue(quint64(8))}},
          {Keys::currentAccountIDToAssociate, QStringLiteral("A1")},
          {Keys::selectedAccountIDs, QStringList{QStringLiteral("B2")}}},
         {}},
        {"collect address",
         QStringLiteral("account-collect-address"),
         ContextKind::Given,
         QueueKind::Calculation,
         [](const Factory& f, const Arguments& a) { return f.sessionForCollectAddress(QStringLiteral("A1"), true, a.document, a.context); },
         {{Keys::document, any}, {Keys::selectedPrimaryAccountID, QStringLiteral("A1")}, {Keys::likelyMoreScreens, true}},
         {}},
        {"identity details",
         QStringLiteral("orv-identity-details"),
         ContextKind::None,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForIdentityDetails(a.authentication, a.queue); },
         {{Keys::authenticationController, any}},
         QStringLiteral("orv-identity")},
        {"identity login",
         QStringLiteral("orv-identity-login"),
         ContextKind::None,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForIdentityLogin(a.authentication, a.queue); },
         {{Keys::authenticationController, any}},
         QStringLiteral("orv-identity")},
        {"sync setup",
         QStringLiteral("sync-setup-assistant"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForSyncSetup(a.document, a.context, a.queue); },
         {{Keys::document, any}, {Keys::authenticationController, any}},
         QStringLiteral("coffra-cloud-sync")},
        {"sync status",
         QStringLiteral("sync-status-assistant"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForSyncStatus(a.document, a.context, a.queue); },
         {{Keys::document, any}, {Keys::authenticationController, any}},
         QStringLiteral("coffra-cloud-sync")},
        {"sync options",
         QStringLiteral("sync-options-assistant"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForSyncOptions(a.document, a.context, a.queue); },
         {{Keys::document, any}, {Keys::authenticationController, any}},
         QStringLiteral("coffra-cloud-sync")},
        {"sync documents",
         QStringLiteral("sync-documents-assistant"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForSyncDocuments(a.document, a.context, a.queue); },
         {{Keys::document, any}, {Keys::authenticationController, any}},
         QStringLiteral("coffra-cloud-sync")},
        {"sync documents without a document",
         QStringLiteral("sync-documents-assistant"),
         ContextKind::None,
         QueueKind::Own,
         [](const Factory& f, const Arguments& a) { return f.sessionForSyncDocuments(a.authentication); },
         {{Keys::authenticationController, any}},
         QStringLiteral("coffra-cloud-sync")},
        {"file import",
         QStringLiteral("file-import-assistant"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) {
             // One file still becomes a list with one URL. The import flags are not arguments of
             // this call, so the expected values are what the maker supplies itself, and no
             // document key is expected because none is passed.
             return f.sessionForFileImport({QUrl::fromLocalFile(QStringLiteral("/tmp/a.ofx"))}, QStringLiteral("A1"), a.context, a.queue);
         },
         {{Keys::selectedAccountID, QStringLiteral("A1")},
          {Keys::sourceFileURLs, QVariantList{QUrl::fromLocalFile(QStringLiteral("/tmp/a.ofx"))}},
          {Keys::createsNewAccounts, false},
          {Keys::autoMatchTransfers, true},
          {Keys::applyTemplateImportRules, false}, // turned off by the test's settings
          {Keys::useImportedBankCategories, true}},
         {}},
        {"cost basis fix-up",
         QStringLiteral("orv-costbasis-fixup"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForSecurityCostBasisFixUp(QStringLiteral("I1"), a.context, a.queue); },
         {{Keys::costBasisFixupAccount, QStringLiteral("I1")}},
         {}},
        {"security positions",
         QStringLiteral("orv-costbasis"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) {
             // The currency is passed as a plain string and must come back unchanged under its
             // key.
             return f.sessionForAddingSecurityPositions(QStringLiteral("EUR"), a.context, a.queue);
         },
         {{Keys::costBasisSecurityCurrencyInfo, QStringLiteral("EUR")}},
         {}},
        {"loan",
         QStringLiteral("loan-details"),
         ContextKind::Given,
         QueueKind::None,
         [](const Factory& f, const Arguments& a) { return f.sessionForLoanConfiguration(QStringLiteral("loan"), a.context); },
         {{Keys::loanConfiguration, QStringLiteral("loan")}},
         {}},
        {"existing budget",
         QStringLiteral("orv-budget-setup"),
         ContextKind::Given,
         QueueKind::Input,
         [date](const Factory& f, const Arguments& a) {
             // This maker marks the budget as an existing one by itself and makes its own input
             // queue. The configuration row below shares the resource but passes both the flag and
             // the queue.
             return f.sessionForBudgetSetup(QStringLiteral("B1"), date, a.document, a.context);
         },
         {{Keys::editingExistingBudget, true}, {Keys::budgetID, QStringLiteral("B1")}, {Keys::effectiveDate, dateValue}},
         {}},
        {"budget configuration",
         QStringLiteral("orv-budget-setup"),
         ContextKind::Given,
         QueueKind::Given,
         [date](const Factory& f, const Arguments& a) {
             // The false is the flag for editing an existing budget and must reach the data as
             // given, unlike in the row above, where it is true.
             return f.sessionForBudgetConfiguration(QStringLiteral("B1"), false, date, a.context, a.queue);
         },
         {{Keys::editingExistingBudget, false}, {Keys::budgetID, QStringLiteral("B1")}, {Keys::effectiveDate, dateValue}},
         {}},
        {"budget item editor",
         QStringLiteral("orv-budget-unscheduled-detail"),
         ContextKind::Given,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForBudgetItemEditor(a.budgetItemEditor, true, a.queue); },
         {{Keys::budgetItemEditor, any}, {Keys::isExpense, true}},
         {}},
        {"cash flow distribution",
         QStringLiteral("orv-budget-distribute-cash-flow"),
         ContextKind::Given,
         QueueKind::Given,
         [date](const Factory& f, const Arguments& a) {
             // The date is captured by value, since these functions are called after the one that
             // built the table has returned.
             return f.sessionForBudgetCashFlowDistribution(QStringLiteral("B1"), date, a.context, a.queue);
         },
         {{Keys::budgetID, QStringLiteral("B1")}, {Keys::effectiveDate, dateValue}},
         {}},
        {"confirm reminders",
         QStringLiteral("confirm-reminders"),
         ContextKind::Main,
         QueueKind::Given,
         [](const Factory& f, const Arguments& a) { return f.sessionForConfirmScheduledTransactions(a.document, a.queue); },
         {{Keys::document, any}},
         {}},
        {"goal",
         QStringLiteral("goal-setup"),
         ContextKind::Given,
         QueueKind::None,
         [](const Factory& f, const Arguments& a) { return f.sessionForGoalSetup(QStringLiteral("goal"), a.context); },
         {{Keys::goalConfiguration, QStringLiteral("goal")}},
         {}},
        {"goal benefits",
         QStringLiteral("goal-retirement-person-benefits"),
         ContextKind::Given,
         QueueKind::None,
         [](const Factory& f, const Arguments& a) {
             // Person and spouse are both strings, so swapping them would still compile; the two
             // different texts make such a swap visible.
             return f.sessionForGoalBenefitsSetup(QStringLiteral("me"), QStringLiteral("you"), a.context);
         },
         {{Keys::goalPersonConfiguration, QStringLiteral("me")}, {Keys::goalSpouseConfiguration, QStringLiteral("you")}},
         {}},
    };
}

} // namespace

TEST_F(AssistantSessionFactoryTests, EveryMakerNamesItsResourcesSetsItsContextItsQueueAndItsData)
{
    // Turned off before a maker runs so that the file import row can tell that its flag follows
    // the settings.
    setOrvApplyImportRules(*defaults, false);
    ORVAssistantSessionFactory factory(environment);
    AssistantSessionFactoryTestsArguments arguments;
    arguments.document = &document;
    arguments.context = newMainContext();
    // A plain operation queue, not an accounting one. The rows that expect the given queue compare
    // it by identity, so its kind does not matter to them.
    arguments.queue = std::make_shared<ORVFOperationQueue>();
    // Only the identity of this controller is compared. It serves the makers that take a
    // controller instead of a document.
    arguments.authentication = ORVSAuthenticationController::create(QUrl(QStringLiteral("https://127.0.0.1:1/auth/")));
    // The editor is built on the same context as the arguments. The budget item row passes no
    // context and still expects the given one, so the session has to take it from the editor.
    arguments.budgetItemEditor = std::make_shared<ORVCAccountingBudgetItemEditor>(arguments.context);

    for (const AssistantSessionFactoryTestsRow& row : assistantSessionFactoryTestsRows()) {
        SCOPED_TRACE(row.name);
        // The files must be there before the maker runs: with a resource missing, the session's
        // URLs stay empty.
        addResource(row.resource);
        const SessionRef session = row.make(factory, arguments);
        // A fatal check, since the lines below dereference the session. It ends the whole test, so
        // the remaining rows are not reached.
        ASSERT_TRUE(session);
        EXPECT_EQ(session->statesURL().toLocalFile(), resources.filePath(row.resource + QStringLiteral(".states")));
        EXPECT_EQ(session->primitivesURL().toLocalFile(), resources.filePath(row.resource + QStringLiteral(".screens")));
        EXPECT_TRUE(session->process()) << "the resources named are the ones read";

        // A session without a context answers null here, which is what the rows of kind None
        // expect.
        const ContextRef context = orvSessionAccountingContext(*session);
        switch (row.context) {
        case ContextKind::None:
            EXPECT_FALSE(context);
            break;
        case ContextKind::Given:
            EXPECT_EQ(context, arguments.context);
            break;
        case ContextKind::Main:
            ASSERT_TRUE(context);
            // The maker's context must be neither the caller's nor the document's own, so that the
            // assistant's edits stay apart from both.
            EXPECT_NE(context, arguments.context);
            EXPECT_NE(context, document.accountingContext());
            // Besides being new it has to belong to the main queue and be writable.
            EXPECT_EQ(context->managedObjectContext()->concurrencyType(), orv::ConcurrencyType::MainQueue);
            EXPECT_FALSE(context->readonly());
            break;
        }

        const QueueRef queue = session->operationQueue();
        // The cast gives null for a plain queue as well as for no queue at all. That is how the
        // cases below tell an accounting queue from an ordinary one.
        const auto accountingQueue = std::dynamic_pointer_cast<ORVCAccountingOperationQueue>(queue);
        switch (row.queue) {
        case QueueKind::None:
            EXPECT_FALSE(queue);
            break;
        case QueueKind::Given:
            EXPECT_EQ(queue, arguments.queue);
            break;
        case QueueKind::Input:
            ASSERT_TRUE(accountingQueue);
            // The document has an input queue too; a session that merely borrowed it would fail
            // here. The conversion gives both sides of the comparison the same pointer type.
            EXPECT_NE(queue, QueueRef(document.accountingInputQueue())) << "a queue of the session's own";
            EXPECT_FALSE(accountingQueue->context()->readonly());
            break;
        case QueueKind::Calculation:
            ASSERT_TRUE(accountingQueue);
            // The read-only context is what sets a calculation queue apart from an input queue.
            EXPECT_TRUE(accountingQueue->context()->readonly());
            break;
        case QueueKind::Own:
            ASSERT_TRUE(queue);
            // Own stands for an ordinary queue, so the cast must have failed although a queue
            // exists.
            EXPECT_FALSE(accountingQueue);
            EXPECT_NE(queue, arguments.queue);
            break;
        }

        QVariantMap data = session->data();
        // The context was checked above and is not listed in the rows, so it is taken out first.
        // Removing a key that is absent does nothing, which suits the rows without a context.
        data.remove(Keys::accountingContext);
        // The key lists must match exactly, so an extra key fails as much as a missing one. A
        // QVariantMap returns its keys sorted, so the order in which a row lists them does not
        // matter.
        EXPECT_EQ(data.keys(), row.data.keys());
        for (auto expected = row.data.cbegin(); expected != row.data.cend(); ++expected) {
            if (expected.value().isValid()) {
                EXPECT_EQ(data.value(expected.key()), expected.value()) << expected.key().toStdString();
            }
        }
        if (row.data.contains(Keys::document)) {
            EXPECT_EQ(orvSessionDocument(*session), &document);
        }
        if (row.data.contains(Keys::authenticationController)) {
            // A session of the document signs in with the document's controller.
            const auto expected = row.data.contains(Keys::document) ? document.authenticationController() : arguments.authentication;
            // For example, the sync setup row must answer the document's controller, while the
            // identity rows and the sync documents row without a document must answer the one from
            // the arguments.
            EXPECT_EQ(orvSessionAuthenticationController(*session), expected);
        }
        if (row.data.contains(Keys::budgetItemEditor)) {
            // The variant holds a shared pointer, so this compares identity: the session must
            // carry the same editor, not a copy of it.
            EXPECT_EQ(data.value(Keys::budgetItemEditor).value<std::shared_ptr<ORVCAccountingBudgetItemEditor>>(),
                      arguments.budgetItemEditor);
        }
    }
}

TEST_F(AssistantSessionFactoryTests, AMissingResourceStillGivesASessionWhoseProcessReportsIt)
{
    ORVAssistantSessionFactory factory(environment);
    // The fixture's folder is new and empty, so no assistant resource can be found yet.
    EXPECT_FALSE(orvHasAssistantResourceNamed(QStringLiteral("document-status-assistant")));
    const SessionRef session = factory.sessionForDocumentStatus(&document);
    ASSERT_TRUE(session);
    // A missing resource gives an empty URL rather than a path to a file that does not exist.
    EXPECT_TRUE(session->statesURL().isEmpty());
    EXPECT_TRUE(session->primitivesURL().isEmpty());
    // The capture starts before the process is asked for, because reading the resources, and so
    // the message, happens in that call and not when the session is made.
    const orvtest::LogCapture log;
    EXPECT_EQ(session->process(), nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("Could not create assistant process from")));

    // Only a whole pair counts, and a name never reaches out of the folder.
    QFile::copy(orvtest::fixturePath(QStringLiteral("assistants/new-account.states")), resources.filePath(QStringLiteral("half.states")));
    // Just the states file was copied under this name, and without its screens the name does not
    // count as a resource.
    EXPECT_FALSE(orvHasAssistantResourceNamed(QStringLiteral("half")));
    addResource(QStringLiteral("whole"));
    EXPECT_TRUE(orvHasAssistantResourceNamed(QStringLiteral("whole")));
    EXPECT_TRUE(orvAssistantResourceURL(QStringLiteral("../whole"), QStringLiteral("states")).isEmpty());
}

TEST_F(AssistantSessionFactoryTests, ResourcesAreFoundInTheApplicationsQtResourcesAndReadFromThere)
{
    // The shell's own resources stand in for an assistant's: a resource path travels as the URL's
    // local file and opens as a file.
    orvSetAssistantResourceFolder(QStringLiteral(":/Tallora/Shell"));
    // The lookup takes the extension as an argument, so it can be tried on a property list as well
    // as on an assistant's own files.
    const QUrl url = orvAssistantResourceURL(QStringLiteral("orv-categories"), QStringLiteral("plist"));
    ASSERT_FALSE(url.isEmpty());
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_FALSE(file.readAll().isEmpty());
    // The name exists in the folder but not with this extension, so the answer is empty and not
    // the nearest match.
    EXPECT_TRUE(orvAssistantResourceURL(QStringLiteral("orv-categories"), QStringLiteral("states")).isEmpty());
    orvSetAssistantResourceFolder({});
    // Clearing the folder does not leave it empty: it falls back to the location within the
    // application's own resources.
    EXPECT_EQ(orvAssistantResourceFolder(), QStringLiteral(":/assistants"));
}

TEST_F(AssistantSessionFactoryTests, TheRegisteredMakersAnswerByNameWithTheirArgumentTypes)
{
    ORVAssistantSessionFactory factory(environment);
    // These names are how other code reaches the makers, so adding, removing or renaming a
    // registration has to be repeated in this list.
    QStringList expected{Makers::documentSetup,
                         Makers::documentStatus,
                         Makers::accountSetup,
                         Makers::accountConnectionStatus,
                         Makers::collectAddress,
                         Makers::loanConfiguration,
                         Makers::identityDetails,
                         Makers::identityLogin,
                         Makers::syncSetup,
                         Makers::syncStatus,
                         Makers::syncOptions,
                         Makers::syncDocumentsInDocument,
                         Makers::syncDocuments,
                         Makers::fileImport,
                         Makers::newBudget,
                         Makers::existingBudget,
                         Makers::budgetConfiguration,
                         Makers::paymentCancellation,
                         ORVPaymentAssistantMakers::payment,
                         ORVPaymentAssistantMakers::paymentOfLineItems};
    // The list is written in reading order, and the comparison depends on order, so it is sorted
    // to match the factory's sorted answer.
    expected.sort();
    EXPECT_EQ(factory.makerNames(), expected);

    addResource(QStringLiteral("document-status-assistant"));
    addResource(QStringLiteral("orv-budget-setup"));
    const ContextRef context = newMainContext();
    // A maker called by name gets its arguments without a compiler check against its signature.
    // Their types must therefore be the registered ones, here a pointer to the document.
    const SessionRef status = factory.makeSession<ORVMAssistantSession>(Makers::documentStatus, &document);
    ASSERT_TRUE(status);
    // The folder is a temporary one with a changing path, so only the end of the name is compared.
    EXPECT_TRUE(status->statesURL().toLocalFile().endsWith(QStringLiteral("/document-status-assistant.states")));
    EXPECT_EQ(orvSessionDocument(*status), &document);

    // The types count even for an absent argument: the empty QueueRef stands for no queue but
    // still has the registered type, which a bare nullptr would not have.
    const SessionRef budget =
        factory.makeSession<ORVMAssistantSession>(Makers::budgetConfiguration, QStringLiteral("B9"), true, now, context, QueueRef());
    ASSERT_TRUE(budget);
    EXPECT_EQ(budget->data().value(Keys::budgetID), QStringLiteral("B9"));
    EXPECT_EQ(orvSessionAccountingContext(*budget), context);

    // Other argument types than registered answer nothing (and are logged).
    const orvtest::LogCapture log;
    // A string where a document pointer is registered must give a null session and a log entry,
    // and must not be converted or passed on.
    EXPECT_FALSE(factory.makeSession<ORVMAssistantSession>(Makers::documentStatus, QStringLiteral("not a document")));
    EXPECT_TRUE(log.contains(QStringLiteral("other types")));
}

namespace {

// Runs in the child process. Its result becomes the exit code, with a different number for each
// check, so a failing parent test shows which one went wrong.
int assistantSessionFactoryTestsSharedRole()
{
    // A fresh process: the application's factory, made at start-up, is the one every library gets
    // from the base, also when the base is asked before anybody used the factory.
    ORVAssistantSessionFactory factory;
    if (&ORVSAssistantSessionFactory::sharedAssistantSessionFactory() != &factory)
        return 3;
    if (&ORVSAssistantSessionFactory::sharedAssistantSessionFactoryOf<ORVSAssistantSessionFactory>() != &factory)
        return 4;
    // The base class must also answer for makers that the application registered, so the shared
    // object has to be the fully equipped one.
    if (!ORVSAssistantSessionFactory::sharedAssistantSessionFactory().hasTargetForMaker(ORVAssistantSessionMakers::newBudget))
        return 5;
    return 0;
}

// Initialising this constant registers the role before main runs, so the child can find it by name
// as soon as it starts.
const bool assistantSessionFactoryTestsSharedRoleRegistered =
    apptest::registerChildRole("assistant-session-factory-shared", &assistantSessionFactoryTestsSharedRole);

} // namespace

TEST_F(AssistantSessionFactoryTests, TheApplicationsFactoryIsTheSharedOneOfEveryLibrary)
{
    // Stops early if the registration did not succeed, since the child would then have no role to
    // run.
    ASSERT_TRUE(assistantSessionFactoryTestsSharedRoleRegistered);
    // The shared factory belongs to the whole process, and the other tests here make factories of
    // their own. Only a new process shows what happens when the application's factory is the
    // first.
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    // The child learns its role from this variable, so the text has to equal the registered name
    // exactly.
    childEnvironment.insert(QString::fromLatin1(apptest::kChildRoleVariable), QStringLiteral("assistant-session-factory-shared"));
    child.setProcessEnvironment(childEnvironment);
    // Starts this same test program again, without arguments; the variable alone makes it act as
    // the child.
    child.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(child.waitForFinished(60000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
}

TEST_F(AssistantSessionFactoryTests, ANewBudgetStartsAtTheFiscalMonthInTheDisplayCurrencyUncommitted)
{
    ORVAssistantSessionFactory factory(environment);
    const ContextRef context = newMainContext();
    // Set before the session is made, because the maker works out the start date from it. The call
    // waits until the context has run the block, so the boundary is in place on the next line.
    context->performBlockAndWait([&] { ORVAccountingContextUIState::setFiscalBoundary(*context, ORVCAccountingFiscalBoundary(4, 6)); });
    addResource(QStringLiteral("orv-budget-setup"));

    const SessionRef session = factory.sessionForBudgetSetup(&document, context);
    ASSERT_TRUE(session);
    // The same key is true in the session of an existing budget, which is how the two kinds are
    // told apart.
    EXPECT_EQ(session->data().value(Keys::editingExistingBudget), false);
    const orv::Date effective = session->data().value(Keys::effectiveDate).value<orv::Date>();
    // The effective date is a point in time, so its day is read with the context's own calendar,
    // the one that decides where a fiscal month begins.
    const orv::DateComponents day =
        context->contextCalendar().components(orv::CalendarUnitYear | orv::CalendarUnitMonth | orv::CalendarUnitDay, effective);
    // The boundary's 6 makes fiscal months begin on the 6th. The clock says 3 June, which is
    // before 6 June, so the current month is the one that started on 6 May.
    EXPECT_EQ(std::tuple(day.year, day.month, day.day), std::tuple(qint64(2026), qint64(5), qint64(6)))
        << "3 June falls in the fiscal month that began on 6 May";

    const QString budgetID = session->data().value(Keys::budgetID).toString();
    ASSERT_FALSE(budgetID.isEmpty());
    // Managed objects are used on their context's own queue, hence the block. Waiting for it lets
    // the checks use the test's local variables by reference.
    context->performBlockAndWait([&] {
        // The budget is found by its ID in the caller's context although it has not been saved.
        const auto budget = ORVCAccountingBudget::budgetForId(budgetID, *context->managedObjectContext());
        ASSERT_TRUE(budget);
        EXPECT_EQ(budget->name(), QStringLiteral("My Budget"));
        EXPECT_EQ(budget->currencyID(), document.displayCurrencyID());
        EXPECT_TRUE(context->hasChanges()) << "nothing is committed";
    });
    const ContextRef other = newMainContext();
    // A second context on the same engine must not find the budget. If the maker had saved it, it
    // would appear here and remain after the assistant was cancelled.
    other->performBlockAndWait([&] { EXPECT_FALSE(ORVCAccountingBudget::budgetForId(budgetID, *other->managedObjectContext())); });
}

TEST_F(AssistantSessionFactoryTests, TheExistingBudgetsAssistantAsksBeforeItCloses)
{
    ORVAssistantSessionFactory factory(environment);
    // No budget B1 exists and no resource was added. The maker takes the ID as it is, and the
    // closing question needs neither of them.
    const SessionRef session = factory.sessionForBudgetSetup(QStringLiteral("B1"), now, &document, newMainContext());
    ASSERT_TRUE(session->shouldCancelBlock());

    struct Case {
        int answer;
        bool closes;
    };
    // The first button discards the changes and so closes; the second keeps the assistant open.
    // Both are tried on the same session, so the question must be repeatable.
    for (const Case& answer : {Case{NSAlertSecondButtonReturn, false}, Case{NSAlertFirstButtonReturn, true}}) {
        // Cleared in each round so that the comparison below sees just the alert of this round.
        presenter->alerts.clear();
        presenter->alertAnswers = {answer.answer};
        // The optional separates a callback that was never called from one that answered false.
        std::optional<bool> decision;
        // The block reports through its callback. The scripted presenter has its answer ready, so
        // the decision is expected by the time the call returns.
        session->shouldCancelBlock()(session.get(), [&decision](bool close) { decision = close; });
        ASSERT_TRUE(decision.has_value());
        EXPECT_EQ(*decision, answer.closes);
        EXPECT_EQ(presenter->alerts, QStringList{QStringLiteral("Are you sure you want to close the budget assistant?")});
    }
    // The order is part of the contract: these titles belong to the first and second button
    // answers tried above, so swapping them would turn the meaning of the answers around.
    EXPECT_EQ(ORVAssistantSessionFactory::budgetCloseButtons(),
              (QStringList{QStringLiteral("Discard Changes"), QStringLiteral("I\u2019m Not Done")}));
    EXPECT_EQ(ORVAssistantSessionFactory::budgetCloseInformativeText(), QStringLiteral("Your changes will be discarded."));
}

TEST_F(AssistantSessionFactoryTests, TheSharedSessionDataKeepsItsFormattersAndRemovesOnNull)
{
    // A session with no resources and no data is enough here, since the formatters are made when
    // they are first read.
    const SessionRef session = ORVMAssistantSession::create({}, {});
    const auto dates = orvSessionDateFormatter(*session);
    ASSERT_TRUE(dates);
    EXPECT_EQ(orvSessionDateFormatter(*session), dates) << "the same formatter on every read";
    EXPECT_EQ(dates->dateStyle(), orv::DateFormatter::Style::Short);
    EXPECT_EQ(dates->timeStyle(), orv::DateFormatter::Style::None);
    // With nil dates allowed, a date field may be left empty.
    EXPECT_TRUE(dates->allowNilDates());
    const auto percentages = orvSessionPercentFormatter(*session);
    ASSERT_TRUE(percentages);
    EXPECT_EQ(orvSessionPercentFormatter(*session), percentages);
    // Percentages must come back as decimal numbers rather than binary floating point.
    EXPECT_TRUE(percentages->generatesDecimalNumbers());
    const auto integers = orvSessionIntegerFormatter(*session);
    ASSERT_TRUE(integers);
    EXPECT_EQ(integers->maximumFractionDigits(), 0);
    // Reading the percent formatter stored it under exactly this key, and the test fixes the
    // spelling as it stands.
    EXPECT_TRUE(session->data().contains(QStringLiteral("precentFormatter")));

    const ContextRef context = newMainContext();
    orvSetSessionAccountingContext(*session, context);
    EXPECT_EQ(orvSessionAccountingContext(*session), context);
    // Setting null takes the key out of the data instead of leaving an empty value, so a check for
    // the key's presence stays meaningful.
    orvSetSessionAccountingContext(*session, nullptr);
    EXPECT_FALSE(session->data().contains(Keys::accountingContext));
    orvSetSessionDateFormatter(*session, nullptr);
    // The test still holds the old formatter, so its address cannot be reused, and a different
    // pointer does mean a new object.
    EXPECT_NE(orvSessionDateFormatter(*session), dates) << "a removed formatter is made anew";

    {
        // The inner block limits the document's life: it is destroyed at the closing brace while
        // the session lives on.
        auto gone = std::make_unique<ORVDocument>();
        orvSetSessionDocument(*session, gone.get());
        EXPECT_EQ(orvSessionDocument(*session), gone.get());
    }
    // The session does not own its document and must notice its end. Code that reads the document
    // from a session therefore has to be ready for null.
    EXPECT_EQ(orvSessionDocument(*session), nullptr) << "a document that went is no longer answered";
}
