// From one document to another through the sync service: a document with two accounts and ten
// transactions is put on the service with a password and synchronised; a second, empty document
// then joins that server document through the nested set-up and takes the same accounts,
// balances and transactions. A new document made with File > New Document From > Cloud Sync…
// does the same through the real new-document assistant, and is saved once it is filled.
#include "SyncSetupTestSupport.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCategory.h"
#include "DocumentSetup/Controllers/ORVDocumentSetupSteps.h"
#include "DocumentSetup/Public/ORVDocumentSetupSessionData.h"
#include "MacOSSupport/Actions/ORVMActionRouter.h"
#include "Shell/Application/ORVApplicationDelegate.h"
#include "Shell/Controllers/ORVDocumentWindowController.h"
#include "Shell/Document/ORVDocumentController.h"
#include "Shell/Public/ORVAssistantActionButtonView.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingAccountBase.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingPrimaryAccount.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingLineItem.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransaction.h"
#include "Accounting/Core/Model/Transactions/ORVCAccountingTransactionType.h"
#include "platform/store/ManagedObjectContext.h"

#include <QDate>
#include <QTimeZone>

using namespace syncsetuptest;

namespace {

// An account as both documents must show it: its name, its line items' count and their sum.
struct SyncEndToEndAccount {
    // The sort key of syncEndToEndAccounts and the sole link between the two documents' rows:
    // accounts are matched by name, not by an identifier.
    QString name;
    int lineItems = 0;
    // Held as the text of the decimal sum, so a comparison is one of exact strings and a failed
    // one prints the amount as the document would give it.
    QString total;
    // Compares all three members. EXPECT_EQ on two vectors of accounts needs it, so one differing
    // name, count or total fails the whole comparison.
    bool operator==(const SyncEndToEndAccount&) const = default;
};

// GoogleTest prints the elements of unequal vectors with this. It has to stay in the namespace of
// SyncEndToEndAccount, where argument-dependent lookup finds it; elsewhere a failure would show
// raw bytes.
std::ostream& operator<<(std::ostream& out, const SyncEndToEndAccount& account)
{
    return out << account.name.toStdString() << " " << account.lineItems << " " << account.total.toStdString();
}

// Reads the accounts through a context made for this call, not through the accountingContext()
// that the booking helpers write with. The result is a plain copy of names, counts and sums, so it
// can be kept and compared after the document has gone on to synchronise.
std::vector<SyncEndToEndAccount> syncEndToEndAccounts(ORVDocument& document)
{
    std::vector<SyncEndToEndAccount> accounts;
    const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    // The block has run to its end when this call returns, which is why it may fill the local
    // vector by reference.
    reader->performBlockAndWait([&] {
        for (const auto& account : reader->orderedActiveSourceAccounts()) {
            SyncEndToEndAccount row{account->name(), 0, QString()};
            orv::Decimal total;
            // The account hands out its line items under a more general type; anything that is not
            // an ORVCAccountingLineItem is passed over in both the count and the sum.
            for (const auto& object : account->lineItems())
                if (const auto lineItem = std::dynamic_pointer_cast<ORVCAccountingLineItem>(object)) {
                    // Counted before the amount is looked at, so a line item without an amount
                    // still raises the count and adds a default decimal to the sum.
                    ++row.lineItems;
                    total = total + lineItem->transactionAmount().value_or(orv::Decimal());
                }
            row.total = total.toString();
            accounts.push_back(row);
        }
    });
    // Sorting by name takes the documents' own account order out of the comparison. Names have to
    // differ for a fixed result, since std::sort promises no order among equals; the tests use
    // Checking and Savings.
    std::sort(accounts.begin(), accounts.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return accounts;
}

// Ten transfers from the first account to the second, committed.
bool syncEndToEndBookTransfers(ORVDocument& document, const QString& from, const QString& to)
{
    // Insertions and the commit go through this one context: the block fills it, and
    // commitChanges() after the block stores what was booked.
    const auto context = document.accountingContext();
    bool booked = false;
    context->performBlockAndWait([&] {
        const auto objects = context->managedObjectContext();
        ORVCAccountingAccountBaseRef source;
        ORVCAccountingAccountBaseRef destination;
        // One pass finds both accounts by name. A name that is not among the active accounts
        // leaves its pointer null, and then nothing is booked or committed.
        for (const auto& account : context->orderedActiveSourceAccounts()) {
            if (account->name() == from)
                source = account;
            if (account->name() == to)
                destination = account;
        }
        // Each transfer starts as a withdrawal from the source account. It becomes a transfer
        // further down, when the line item on the other side is given the destination account.
        const auto type = ORVCAccountingTransactionType::transactionTypeForBaseType(ORVCAccountingBaseTypeWithdrawal, QString(), *objects);
        booked = source && destination && type;
        // The flag is tested before each day, so the first insertion or title that fails ends the
        // loop and the commit is skipped.
        for (int day = 1; booked && day <= 10; ++day) {
            // 1 to 10 February 2026. Noon UTC falls on the same calendar day in zones from UTC-12
            // to UTC+11, so the machine's time zone hardly matters to the booked day.
            const QDateTime noon(QDate(2026, 2, day), QTime(12, 0), Qt::UTC);
            // The amount is built as text to stay exact: day 3 gives "-30.25", day 10 gives
            // "-100.25". The ten amounts together make -(550 + 2.50) = -552.50 for the source
            // account.
            const auto lineItem = ORVCAccountingTransaction::insertNewTransactionType(
                type, source, orv::Date::fromQDateTime(noon), orv::Decimal::fromString(QStringLiteral("-%1.25").arg(day * 10)), objects);
            // The null test comes first, so a failed insertion is never dereferenced for its
            // title.
            booked = lineItem && lineItem->transaction()->setTitle(QStringLiteral("Transfer %1").arg(day));
            // After a failure the loop runs over an empty list. Otherwise it walks a list of its
            // own, so giving a line item another account cannot disturb the iteration.
            for (const auto& other : booked ? lineItem->transaction()->lineItems() : QList<ORVCAccountingLineItemRef>())
                if (other != lineItem)
                    other->setAccount(destination);
        }
    });
    // Committed after the block has returned, and just when all ten transfers were made; the
    // caller gets false for a failed booking as well as for a failed commit.
    return booked && context->commitChanges();
}

// The names of the document's active top-level categories, sorted.
QStringList syncEndToEndCategories(ORVDocument& document)
{
    // Names alone are collected, in a context of their own as for the accounts, so a category that
    // kept its name but lost other details would not be noticed here.
    QStringList names;
    const auto reader = document.accountingEngine()->makeNewContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue, false);
    reader->performBlockAndWait([&] {
        for (const auto& category : reader->orderedActiveTopLevelCategories())
            names << category->name();
    });
    names.sort();
    return names;
}

// Inserts the categories in the document's own context and then commits them together. After the
// first insertion that gives null no further one is tried, and the commit is left out.
bool syncEndToEndAddCategories(ORVDocument& document, const QStringList& names)
{
    const auto context = document.accountingContext();
    bool added = true;
    context->performBlockAndWait([&] {
        for (const QString& name : names)
            added = added && context->insertNewCategoryWithName(name, true, nullptr, false, QString()) != nullptr;
    });
    return added && context->commitChanges();
}

// Two ways lead to a set-up here: startSetup() on an open document, and useSetupSheetWithToken()
// for documents the shell makes itself. Both end with the base fixture's assistant showing the
// steps, so the waiting, typing and clicking helpers serve either one.
class SyncSetupEndToEndTests : public SyncSetupTests {
protected:
    // Puts the document on the service through the settings command's set-up under the password;
    // the id of the new server document, empty when the set-up did not end.
    QString pushThroughSetup(ORVDocument* document, const QString& password)
    {
        // The chain stops at the first thing that fails, and its order is that of the screens: a
        // step must be on show before its fields are filled or its button is pressed. Both
        // password fields get the same text before Create.
        if (!startSetup(document) || !waitFor<ORVSyncDocumentNameStep>() || !click(QStringLiteral("Continue"))
            || !waitFor<ORVSyncPushNewServerDocumentStep>() || !type(QStringLiteral("password"), password)
            || !type(QStringLiteral("confirmationPassword"), password) || !click(QStringLiteral("Create")) || !waitForEnd())
            return QString();
        // The new document is recognised by being the sole one on the service, so this helper
        // suits a service that was empty before. With none or several there the result is empty
        // too.
        const QStringList ids = service.documentIDs(ServiceToken);
        return ids.size() == 1 ? ids.first() : QString();
    }

    // The list of the nested set-up with its rows loaded, the first chosen and unlocked with the
    // password: the pull and the synchronisation are under way.
    bool joinFirstServerDocument(const QString& password)
    {
        // The step appears before its rows have arrived, so the row count is waited for as well.
        // It must be exactly one: row 0 is then certainly the wanted document, and a service with
        // two documents makes this return false.
        auto* list = waitFor<ORVSyncListServerDocumentsStep>();
        if (!list || !apptest::processEventsUntil([&] { return list->rows()->rowCount() == 1; }))
            return false;
        // Continue stays off until a row is selected, so the selection has to come before the
        // click.
        list->documentsView()->tableView()->selectRow(0);
        // Returns right after the last click. Callers wait for what follows themselves, as it
        // differs: the nested set-up ends, while a new document still goes on to its completion
        // screen.
        return click(QStringLiteral("Continue")) && waitFor<ORVSyncPullNewServerDocumentStep>()
            && type(QStringLiteral("password"), password) && click(QStringLiteral("Continue"));
    }

    // New documents get the program's own setup sheet, with the session's service token (a
    // service-account sign-in's) put in before its first step runs.
    void useSetupSheetWithToken()
    {
        // Has to be called before the new document is made, because the runner installed here does
        // its work when the controller starts that document's assistant.
        shell.useRealSetupAssistant();
        shell.controller().setSetupAssistantRunner(
            [this](ORVDocument* document, const ORVMAssistantSessionPtr& session, std::function<void(int)> ended) {
                // With a usable token in the session the server list comes up directly; without
                // one the set-up would stop at the Tallora ID sign-in first.
                orvSetSessionAuthenticationToken(*session, std::make_shared<ORVCAuthenticationToken>(ServiceToken, tokenExpiry));
                auto* sheet = new ORVMAssistantWindowController(session);
                // From here on the fixture looks at this sheet. While the pointer is unset
                // windowButton() finds nothing, and the tests assert it before they touch the
                // window.
                assistant = sheet;
                sheet->window()->resize(720, 520);
                if (document->windowControllers().isEmpty()) {
                    ADD_FAILURE() << "no window to show the assistant over";
                    return;
                }
                // The end code is noted before it is handed on, since the controller may close the
                // document in response, as it does after a cancel. The lambda holds its own copy
                // of the callback because the sheet ends long after the runner has returned.
                document->windowControllers().first()->presentDocumentModalAssistant(sheet, [this, ended](int code) {
                    setupEndCode = code;
                    ended(code);
                });
            });
    }

    // A button of the assistant's window (Back and Cancel are the window's, not the screen's),
    // shown and on; null when there is none.
    QPushButton* windowButton(const QString& text) const
    {
        // Without an assistant the loop has nothing to walk. isVisibleTo() asks about the widget
        // relative to its window, so a button counts even if the window itself is not on the
        // screen.
        for (QPushButton* each : assistant ? assistant->window()->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (each->text() == text && each->isVisibleTo(assistant->window()) && each->isEnabled())
                return each;
        return nullptr;
    }

    // Empty until a sheet started by useSetupSheetWithToken() has ended, which tells "still
    // running" from any real code. Set-ups begun with startSetup() leave it empty.
    std::optional<int> setupEndCode;
};

} // namespace

// Follows both directions in one run: the first document's set-up creates the server document and
// fills it, the second's reads it back. The comparison is against what the first document held
// before the push.
TEST_F(SyncSetupEndToEndTests, ADocumentPushedToTheServiceFillsAnotherThatJoinsIt)
{
    ORVDocument* first = openDocument(QStringLiteral("Household"), {QStringLiteral("Checking"), QStringLiteral("Savings")});
    ASSERT_TRUE(first);
    ASSERT_TRUE(syncEndToEndBookTransfers(*first, QStringLiteral("Checking"), QStringLiteral("Savings")));
    const auto pushed = syncEndToEndAccounts(*first);
    // Guards the later comparison against passing on two empty lists. Checking sorts before
    // Savings, so front() is the account the ten withdrawals were booked on.
    ASSERT_EQ(pushed.size(), 2u);
    ASSERT_EQ(pushed.front().lineItems, 10);

    const QString serverID = pushThroughSetup(first, QStringLiteral("household-secret"));
    ASSERT_FALSE(serverID.isEmpty()) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_EQ(service.documentMembers(ServiceToken, serverID).value(QStringLiteral("name")).toString(), QStringLiteral("Household"));
    EXPECT_FALSE(service.currentToken(ServiceToken, serverID).isEmpty()) << "the service holds the pushed entities";

    // Changed after the push and before the second set-up starts: from here startSetup() opens on
    // the list of server documents, where the first document's began on the name screen.
    fixture = QStringLiteral("sync-pull-fixture");
    ORVDocument* second = openDocument(QStringLiteral("Joined"));
    ASSERT_TRUE(second);
    ASSERT_TRUE(startSetup(second));
    ASSERT_TRUE(joinFirstServerDocument(QStringLiteral("household-secret")))
        << title().toStdString() << " / " << alertsSeen().toStdString();
    // joinFirstServerDocument() leaves the pull and the synchronisation running, so the second
    // document may be read just after this wait.
    ASSERT_TRUE(waitForEnd()) << title().toStdString() << " / " << alertsSeen().toStdString();

    EXPECT_EQ(syncEndToEndAccounts(*second), pushed);
    const auto binding = storedBinding(*second);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, serverID);
    // The pull itself writes resetLocalFromServer; finding incremental here shows that the first
    // synchronisation went through and moved the binding on.
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::incremental);
    EXPECT_EQ(storedPassword(*second, serverID), QStringLiteral("household-secret"));
}

TEST_F(SyncSetupEndToEndTests, ANewDocumentFromCloudSyncIsFilledFromTheServerDocumentAndSaved)
{
    ORVDocument* first = openDocument(QStringLiteral("Household"), {QStringLiteral("Checking"), QStringLiteral("Savings")});
    ASSERT_TRUE(first);
    ASSERT_TRUE(syncEndToEndBookTransfers(*first, QStringLiteral("Checking"), QStringLiteral("Savings")));
    ASSERT_TRUE(syncEndToEndAddCategories(*first, {QStringLiteral("Groceries"), QStringLiteral("Utilities")}));
    const auto pushed = syncEndToEndAccounts(*first);
    const QStringList categories = syncEndToEndCategories(*first);
    // Pins the pushed categories to exactly these two. The later comparison can then show that the
    // joined document gained no others.
    ASSERT_EQ(categories, (QStringList{QStringLiteral("Groceries"), QStringLiteral("Utilities")}));
    const QString serverID = pushThroughSetup(first, QStringLiteral("household-secret"));
    ASSERT_FALSE(serverID.isEmpty()) << title().toStdString() << " / " << alertsSeen().toStdString();

    // File > New Document From > Cloud Sync…: a new document whose assistant goes straight to the
    // user's server documents.
    useSetupSheetWithToken();
    // The command reports no document back, so the new one is found as the one missing from this
    // earlier list.
    const QList<ORVDocument*> before = shell.controller().documents();
    ASSERT_TRUE(ORVMActionRouter::validateAction(ORVShellActions::newDocumentFromCloudSync, nullptr, &shell.delegate));
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::newDocumentFromCloudSync, &shell.delegate));
    ORVDocument* joined = nullptr;
    for (ORVDocument* each : shell.controller().documents())
        if (!before.contains(each))
            joined = each;
    // No events are processed between the command and this check: the document and its sheet must
    // exist when sendAction() returns.
    ASSERT_TRUE(joined && assistant);
    auto* list = waitFor<ORVSyncListServerDocumentsStep>();
    ASSERT_TRUE(list) << title().toStdString();
    // Waited for here so that the picture shows the loaded row. joinFirstServerDocument() then
    // repeats the wait, finds it already met and goes on.
    ASSERT_TRUE(apptest::processEventsUntil([&] { return list->rows()->rowCount() == 1; })) << alertsSeen().toStdString();
    render(QStringLiteral("new-document-list"));
    ASSERT_TRUE(joinFirstServerDocument(QStringLiteral("household-secret")))
        << title().toStdString() << " / " << alertsSeen().toStdString();

    // Filled from the server, the document brings its own categories; it is saved, then done.
    shell.presenter->panelAnswers.push_back(shell.packageURL(QStringLiteral("Joined")));
    // This wait covers the pull, the first synchronisation and the save. The save panel's answer
    // is queued ahead of it, because the panel is answered while the events run.
    ASSERT_TRUE(waitFor<ORVDocumentSetupCompleteStep>()) << title().toStdString() << " / " << alertsSeen().toStdString();
    EXPECT_TRUE(shell.presenter->errors.isEmpty() && shell.presenter->alerts.isEmpty()) << alertsSeen().toStdString();
    EXPECT_EQ(joined->fileURL(), shell.packageURL(QStringLiteral("Joined")));
    render(QStringLiteral("new-document-complete"));
    ASSERT_TRUE(click(QStringLiteral("Done")));
    ASSERT_TRUE(waitForEnd());
    // Checked with ASSERT because the next line dereferences the optional, which is undefined when
    // it is empty.
    ASSERT_TRUE(setupEndCode.has_value());
    EXPECT_EQ(*setupEndCode, ORVMAssistantSessionEndCodeFinished);

    EXPECT_EQ(syncEndToEndAccounts(*joined), pushed) << "the server's accounts, line items and balances";
    EXPECT_EQ(syncEndToEndCategories(*joined), categories) << "the server's categories, and no default list over them";
    const auto binding = storedBinding(*joined);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->documentID, serverID);
    EXPECT_EQ(binding->syncType, ORVSyncBindingType::incremental) << "the first synchronisation ran";
    EXPECT_TRUE(binding->lastSyncDate.has_value());
    EXPECT_EQ(storedPassword(*joined, serverID), QStringLiteral("household-secret")) << "kept in the saved document's key store";
    // The password must be readable through the key store yet not appear as plain text in the
    // package. The search is for these literal bytes, so it says nothing about encoded forms.
    EXPECT_FALSE(packageBytes(*joined).contains("household-secret"));
}

TEST_F(SyncSetupEndToEndTests, TheWelcomeScreensCloudSyncChoiceListsTheServerDocumentsAndBackComesBackToIt)
{
    // No key record is needed, since this document is listed but never opened.
    addServerDocument(QStringLiteral("Family"), std::nullopt);
    useSetupSheetWithToken();
    orv::Error error;
    ORVDocument* created = shell.controller().openUntitledDocumentAndDisplay(true, &error);
    ASSERT_TRUE(created && assistant) << error.debugDescription().toStdString();
    ASSERT_TRUE(waitFor<ORVDocumentInitialSourceStep>()) << title().toStdString();
    // The row is looked up by its object name, which says nothing of cloud sync; the title check
    // below makes sure it is the intended choice before it is clicked.
    auto* row = assistant->window()->findChild<ORVAssistantActionButtonView*>(QStringLiteral("previousVersionButton"));
    ASSERT_TRUE(row && row->isVisibleTo(assistant->window()));
    EXPECT_EQ(row->title(), QStringLiteral("Open Cloud Sync Document"));
    row->click();

    auto* list = waitFor<ORVSyncListServerDocumentsStep>();
    ASSERT_TRUE(list) << title().toStdString() << " / " << alertsSeen().toStdString();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return list->rows()->rowCount() == 1; })) << alertsSeen().toStdString();
    // The chosen origin is read from the root session, the assistant's own, while the flag checked
    // after it comes from the session of the nested set-up's current step.
    const ORVDocumentConfigurationRef configuration = ORVDocumentSetupSessionData(*rootSession()).documentConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->sourceOrigin, ORVDocumentSourceOrigin::cloudSync);
    EXPECT_TRUE(orvSessionCreatesDocumentFromServer(*stepSession())) << "the nested set-up fills this document";

    QPushButton* back = windowButton(QStringLiteral("Back"));
    ASSERT_TRUE(back) << "the way back to the first screen";
    back->click();
    ASSERT_TRUE(waitFor<ORVDocumentInitialSourceStep>()) << title().toStdString();
    EXPECT_EQ(title(), QStringLiteral("Welcome to Tallora"));
    // Going to the list and back must leave no trace in the document: neither a binding nor a
    // file.
    EXPECT_FALSE(storedBinding(*created)) << "nothing was bound";
    EXPECT_TRUE(created->fileURL().isEmpty());
}

TEST_F(SyncSetupEndToEndTests, CancellingTheListOfANewDocumentFromCloudSyncClosesTheUnsavedDocument)
{
    addServerDocument(QStringLiteral("Family"), std::nullopt);
    useSetupSheetWithToken();
    const QList<ORVDocument*> before = shell.controller().documents();
    ASSERT_TRUE(ORVMActionRouter::sendAction(ORVShellActions::newDocumentFromCloudSync, &shell.delegate));
    // A guarded pointer, because the test goes on after the document may have been deleted; it
    // turns null then instead of dangling.
    QPointer<ORVDocument> created;
    for (ORVDocument* each : shell.controller().documents())
        if (!before.contains(each))
            created = each;
    ASSERT_TRUE(created && assistant);
    auto* list = waitFor<ORVSyncListServerDocumentsStep>();
    ASSERT_TRUE(list) << title().toStdString() << " / " << alertsSeen().toStdString();
    ASSERT_TRUE(apptest::processEventsUntil([&] { return list->rows()->rowCount() == 1; })) << alertsSeen().toStdString();
    // On the way through the welcome screen Back does exist; here the list is the first screen. A
    // hidden or disabled Back would satisfy this too, as windowButton() passes over both.
    EXPECT_FALSE(windowButton(QStringLiteral("Back"))) << "nothing comes before the list";
    QPushButton* cancel = windowButton(QStringLiteral("Cancel"));
    ASSERT_TRUE(cancel);
    cancel->click();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(setupEndCode.has_value());
    EXPECT_EQ(*setupEndCode, ORVMAssistantSessionEndCodeCancelled);
    // The document may go away some time after the sheet has ended, so events run until the
    // controller no longer lists it. If it is already deleted the pointer is null, which the list
    // does not contain.
    EXPECT_TRUE(apptest::processEventsUntil([&] { return !shell.controller().documents().contains(created.data()); }))
        << "a new document without a file is not kept";
    EXPECT_TRUE(shell.presenter->alerts.isEmpty()) << alertsSeen().toStdString();
}
