// A new password for the bound server document: the checks of the typed passwords in their order,
// the key record fetched and re-wrapped under the new password (the data key stays the same), the
// failures as lines on the screen, the new password kept in the document's key store before the
// success is told, and the one-line error text.
#include "SyncStatusTestSupport.h"

#include <QMessageBox>

using namespace syncstatustest;

namespace {

// A test opens the step with openPasswordStep, types with fill and reads the resulting line with
// submit. The service's side is checked apart from that, by opening its key record with a
// password.
class SyncPasswordTests : public SyncStatusTests {
protected:
    // The password step of the status assistant of a document bound to a server document whose
    // key record is `record` (none: without one).
    ORVSyncChangePasswordDocumentStep* openPasswordStep(const std::optional<QByteArray>& record = keyData(ServerPassword))
    {
        document = openDocument(QStringLiteral("Keyed Books"), {QStringLiteral("Checking")});
        QVariantMap members{{QStringLiteral("name"), QStringLiteral("Keyed")}};
        // Without a record the member is left out altogether and not sent empty; that is the case
        // of the missing key.
        if (record)
            members.insert(QStringLiteral("keyData"), QString::fromLatin1(record->toBase64()));
        // The service gives out the ID here, and both the binding and the stored password need it,
        // so the server document has to come first.
        serverID = service.addDocument(ServiceToken, members);
        const auto store = document ? document->authenticationController()->credentialStore() : nullptr;
        // The document is tested before it is used, and the checks stop at the first failure. The
        // key store gets ServerPassword whatever the record is, so a test can later see whether
        // the stored password was replaced.
        if (!document || !bind(*document, serverID, QStringLiteral("Keyed")) || !store
            || !setSyncedDocumentPassword(*store, ServerPassword, serverID))
            return nullptr;
        auto* status = openStatus();
        if (!status)
            return nullptr;
        // The step is reached by the button of the status screen, as a user gets there, so going
        // back from it leads to the status again.
        status->statusView()->passwordButton()->click();
        return waitFor<ORVSyncChangePasswordDocumentStep>();
    }
    // Stops at the first field that cannot be typed into, which may leave the earlier ones filled.
    bool fill(const QString& current, const QString& novel, const QString& confirmation)
    {
        return type(QStringLiteral("currentPassword"), current) && type(QStringLiteral("novelPassword"), novel)
            && type(QStringLiteral("novelPasswordConfirmation"), confirmation);
    }
    // The step's answer once its requests ended.
    QString submit(ORVSyncChangePasswordDocumentStep* step)
    {
        // A fault in the typed text starts no request, so the wait below ends at once and the line
        // is already there. With requests it ends when they are done or when the step has been
        // left.
        step->submitDocumentPasswordChange();
        apptest::processEventsUntil([&] { return current<ORVSyncChangePasswordDocumentStep>() != step || !step->isRequesting(); });
        // The marker keeps a step that was left apart from one that stayed without a message,
        // which would give an empty text. The step is read only while it is still the current one.
        return current<ORVSyncChangePasswordDocumentStep>() == step ? step->alertMessage() : QStringLiteral("<left the step>");
    }
    // Whether the server document's key record opens with the password.
    bool serverKeyOpensWith(const QString& password) const
    {
        // The record is read from the service as it is now, so the answer reflects what an update
        // really stored there.
        const QByteArray record =
            QByteArray::fromBase64(service.documentMembers(ServiceToken, serverID).value(QStringLiteral("keyData")).toString().toLatin1());
        const auto cipher = ORVCSyncCipher::cipherWithRawData(record);
        // A record that gives no cipher counts as not opening, the same as a wrong password.
        return cipher && cipher->unlockWithPassword(password);
    }
};

// One row of typed texts with the single line expected for them; the label appears in the failure
// trace.
struct FieldCase {
    const char* label;
    QString current;
    QString novel;
    QString confirmation;
    QString message;
};

} // namespace

TEST_F(SyncPasswordTests, TheTypedPasswordsAreCheckedInOrderAndOnlyTheFirstFaultIsTold)
{
    auto* step = openPasswordStep();
    ASSERT_TRUE(step) << title().toStdString();
    const QString sixCharacters = QStringLiteral("Please enter a password that is at least six characters long.");
    // The order is current password, length, confirmation. "abc" against "xyz" breaks the last two
    // rules and gets the line about length; with the current password missing too, that line wins.
    // "abcde" is refused for its five characters, while "abcdef" with six passes on to the
    // comparison. The current password "old" only has to be present here, as nothing is fetched to
    // test it.
    const QList<FieldCase> cases = {
        {"no current password", QString(), QStringLiteral("abcdef"), QStringLiteral("abcdef"),
         QStringLiteral("You must enter the current password for the Cloud Sync document.")},
        {"five characters", QStringLiteral("old"), QStringLiteral("abcde"), QStringLiteral("abcde"), sixCharacters},
        {"a different confirmation", QStringLiteral("old"), QStringLiteral("abcdef"), QStringLiteral("abcdeg"),
         QStringLiteral("The new passwords do not match.")},
        {"no confirmation", QStringLiteral("old"), QStringLiteral("abcdef"), QString(), QStringLiteral("The new passwords do not match.")},
        {"every fault at once", QString(), QStringLiteral("abc"), QStringLiteral("xyz"),
         QStringLiteral("You must enter the current password for the Cloud Sync document.")},
        {"short and different", QStringLiteral("old"), QStringLiteral("abc"), QStringLiteral("xyz"), sixCharacters},
    };
    // Counted once the step is open, so that the requests made on the way to it are left out.
    const int requestsBefore = int(service.requests().size());
    for (const FieldCase& row : cases) {
        SCOPED_TRACE(row.label);
        // The same step serves all the rows, so each one types all three fields again and the line
        // of the row before must be replaced.
        ASSERT_TRUE(fill(row.current, row.novel, row.confirmation));
        EXPECT_EQ(submit(step), row.message);
        EXPECT_FALSE(step->isRequesting());
        render(QStringLiteral("password-message"));
    }
    EXPECT_EQ(int(service.requests().size()), requestsBefore) << "nothing was fetched";
}

TEST_F(SyncPasswordTests, AWrongCurrentPasswordIsFoundAfterTheFetchAndNothingIsSent)
{
    auto* step = openPasswordStep();
    ASSERT_TRUE(step);
    // The new password and its confirmation are valid, so the typed checks pass and the wrong
    // current password is the one fault left to find.
    ASSERT_TRUE(fill(QStringLiteral("not-the-password"), QStringLiteral("brand-new"), QStringLiteral("brand-new")));
    EXPECT_EQ(submit(step), QStringLiteral("Invalid password."));
    // The wrong password has to stop the change before the update; a PUT would replace the record
    // on the service.
    EXPECT_EQ(requestsTo("PUT", serverID), 0);
    EXPECT_TRUE(serverKeyOpensWith(ServerPassword));
}

TEST_F(SyncPasswordTests, AServerDocumentWithoutAPasswordCannotGetOneHere)
{
    // A key record is present here, which is why the answer is the line for a wrong password and
    // not the one for a missing key.
    auto* step = openPasswordStep(ORVCSyncCipher(ORVCSyncCipherTypeAES128, QString()).rawData());
    ASSERT_TRUE(step);
    ASSERT_TRUE(fill(QStringLiteral("anything"), QStringLiteral("brand-new"), QStringLiteral("brand-new")));
    EXPECT_EQ(submit(step), QStringLiteral("Invalid password."));
    EXPECT_EQ(requestsTo("PUT", serverID), 0);
}

TEST_F(SyncPasswordTests, AServerDocumentWithoutKeyRecordIsCorrupt)
{
    // std::nullopt has to be passed explicitly: leaving the argument out would take the default, a
    // record under ServerPassword.
    auto* step = openPasswordStep(std::nullopt);
    ASSERT_TRUE(step);
    // The correct current password is typed, so the line can only come from the missing record.
    ASSERT_TRUE(fill(ServerPassword, QStringLiteral("brand-new"), QStringLiteral("brand-new")));
    EXPECT_EQ(submit(step), QStringLiteral("Missing key error. The cloud sync document seems to be corrupt."));
}

TEST_F(SyncPasswordTests, AFailedFetchAndAFailedUpdateAreLinesAndTheOldPasswordStays)
{
    auto* step = openPasswordStep();
    ASSERT_TRUE(step);
    ASSERT_TRUE(fill(ServerPassword, QStringLiteral("brand-new"), QStringLiteral("brand-new")));
    // Set after the step is open, so that the failure meets the fetch of the key record and not a
    // request of the status screen.
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::ServerError);
    const QString fetchFailed = submit(step);
    EXPECT_TRUE(fetchFailed.startsWith(QStringLiteral("Could not connect to the server. "))) << fetchFailed.toStdString();
    EXPECT_TRUE(fetchFailed.contains(QStringLiteral("(NSURLErrorDomain -1011)"))) << fetchFailed.toStdString();
    // The prefix already ends with a period, and joining it to the description must not add a
    // second one.
    EXPECT_FALSE(fetchFailed.contains(QStringLiteral(".."))) << fetchFailed.toStdString();
    render(QStringLiteral("password-fetch-failed"));

    // The fetch (without, then with the token) goes through; the update fails on the server.
    service.failNextRequests(2, orvtest::FakeSyncService::Failure::Delay, 0);
    // Failures are used up in the order they were set: requests one and two only get a delay of
    // zero, and the third, the PUT, fails.
    service.failNextRequests(1, orvtest::FakeSyncService::Failure::ServerError);
    // Nothing is typed again: the fields keep their text after a failed try, so the user can
    // simply submit once more.
    const QString updateFailed = submit(step);
    EXPECT_TRUE(updateFailed.startsWith(QStringLiteral("Could not change password. "))) << updateFailed.toStdString();
    // Shows that the update was really tried, without fixing how often.
    EXPECT_GE(requestsTo("PUT", serverID), 1);
    EXPECT_TRUE(serverKeyOpensWith(ServerPassword)) << "the service keeps the old key record";
    // The key store must not run ahead of the service: the new password is kept there only once
    // the service has taken the new record.
    EXPECT_EQ(storedPassword(*document, serverID), ServerPassword);
}

TEST_F(SyncPasswordTests, TheChangedPasswordIsStoredToldAndTheStatusShowsAgain)
{
    auto* step = openPasswordStep();
    ASSERT_TRUE(step);
    ASSERT_TRUE(fill(ServerPassword, QStringLiteral("brand-new"), QStringLiteral("brand-new")));
    // The success sheet is shown as a person sees it, for its picture.
    shell.presenter->showWith = std::make_shared<ORVMWidgetSheetPresenter>();
    // Called directly and not through submit, since a success leaves the step and the test waits
    // for the status instead.
    step->submitDocumentPasswordChange();
    ASSERT_TRUE(waitForStatus()) << title().toStdString() << " / " << step->alertMessage().toStdString();
    shell.presenter->showWith = nullptr;
    // The sheet is looked for among the children of the assistant's window and closed after its
    // picture, so that it does not stay over the status screen.
    if (auto* sheet = assistant->window()->findChild<QMessageBox*>()) {
        apptest::renderWidget(sheet, QStringLiteral("DocumentSetup/sync-setup-password-changed-sheet"));
        sheet->close();
    } else {
        ADD_FAILURE() << "no success sheet on the assistant's window";
    }
    EXPECT_TRUE(shell.presenter->alerts.contains(QStringLiteral("The Cloud Sync password for this document has been changed.")))
        << alertsSeen().toStdString();
    EXPECT_TRUE(serverKeyOpensWith(QStringLiteral("brand-new")));
    // Both directions are checked: the new password opens the record and the old one no longer
    // does, so the record was replaced.
    EXPECT_FALSE(serverKeyOpensWith(ServerPassword));
    EXPECT_EQ(storedPassword(*document, serverID), QStringLiteral("brand-new"));
    // The update must leave the document's other members as they were, here its name.
    EXPECT_EQ(service.documentMembers(ServiceToken, serverID).value(QStringLiteral("name")).toString(), QStringLiteral("Keyed"));
    // The update went on the fetch's service session: with the token at once, sent once.
    QList<QByteArray> updateTokens;
    // The token of each PUT is collected, so one comparison covers both points: a second try would
    // add an entry, and a first try without the token would differ from the expected one.
    for (const auto& request : service.requests())
        if (request.method == "PUT" && request.path.endsWith(serverID))
            updateTokens << request.header("ORV-Authorization");
    EXPECT_EQ(updateTokens, QList<QByteArray>{ServiceToken.toUtf8()});
}

TEST_F(SyncPasswordTests, EveryEntryStartsWithEmptyFieldsAndNoMessage)
{
    auto* step = openPasswordStep();
    ASSERT_TRUE(step);
    // The missing current password gives a message without any request, while the field for the
    // new password holds text. Both must be gone at the next entry.
    ASSERT_TRUE(fill(QString(), QStringLiteral("abcdef"), QStringLiteral("abcdef")));
    ASSERT_FALSE(submit(step).isEmpty());
    assistant->attemptBack(nullptr);
    ASSERT_TRUE(waitForStatus());
    current<ORVSyncStatusStep>()->statusView()->passwordButton()->click();
    // The very same step object comes back, so its fields are not empty by being new; they have to
    // be cleared on entry.
    ASSERT_EQ(waitFor<ORVSyncChangePasswordDocumentStep>(), step);
    EXPECT_TRUE(step->alertMessage().isEmpty());
    EXPECT_TRUE(step->passwordView()->novelField()->text().isEmpty());
    EXPECT_TRUE(step->passwordView()->currentField()->text().isEmpty());
    // isVisibleTo asks about the field relative to the window, so the answer does not depend on
    // the window being on the screen.
    EXPECT_FALSE(step->passwordView()->messageField()->isVisibleTo(assistant->window()));
}

namespace {

// A row with an empty prefix expects the bare error text, with neither a leading space nor a
// period.
struct ErrorLineCase {
    const char* label;
    QString prefix;
    orv::Error error;
    QString line;
};

} // namespace

TEST(SyncPasswordErrorLineTests, TheErrorLineNamesTheDomainAndCodeOnceAfterThePrefix)
{
    const orv::Error timedOut = orv::Error::make(orv::NSURLErrorDomain, -1001, QStringLiteral("The request timed out."));
    const orv::Error bare(QStringLiteral("ORVCSyncServiceErrorDomain"), 4, {});
    // The domain is written in small letters here, so finding it in the description must ignore
    // case. Domain and code are then not added again.
    const orv::Error naming =
        orv::Error::make(QStringLiteral("ORVCSyncServiceErrorDomain"), 5, QStringLiteral("orvcsyncserviceerrordomain refused the token"));
    const QString connect = QStringLiteral("Could not connect to the server.");
    // The prefix "Failed" gets a period before the description, while "Could not connect to the
    // server." keeps its own. Domain and code stand in brackets after a description, as in
    // "(NSURLErrorDomain -1001)", but without one they are the text themselves, as in
    // "ORVCSyncServiceErrorDomain 4".
    const QList<ErrorLineCase> cases = {
        {"no error", QString(), orv::Error(), QStringLiteral("Unknown error (null, 0)")},
        {"no error, prefixed", connect, orv::Error(), QStringLiteral("Could not connect to the server. Unknown error (null, 0)")},
        {"a description", QString(), timedOut, QStringLiteral("The request timed out. (NSURLErrorDomain -1001)")},
        {"a description, prefixed", connect, timedOut,
         QStringLiteral("Could not connect to the server. The request timed out. (NSURLErrorDomain -1001)")},
        {"no description", QString(), bare, QStringLiteral("ORVCSyncServiceErrorDomain 4")},
        {"no description, prefixed", QStringLiteral("Could not change password."), bare,
         QStringLiteral("Could not change password. ORVCSyncServiceErrorDomain 4")},
        {"a description naming the domain", QString(), naming, QStringLiteral("orvcsyncserviceerrordomain refused the token")},
        {"a description naming the domain, prefixed", connect, naming,
         QStringLiteral("Could not connect to the server. orvcsyncserviceerrordomain refused the token")},
        {"a prefix without a period", QStringLiteral("Failed"), timedOut,
         QStringLiteral("Failed. The request timed out. (NSURLErrorDomain -1001)")},
    };
    for (const ErrorLineCase& row : cases) {
        SCOPED_TRACE(row.label);
        // The function is static, so the lines are checked without a step, a window or the
        // service.
        EXPECT_EQ(ORVSyncChangePasswordDocumentStep::errorMessageWithPrefix(row.prefix, row.error), row.line);
    }
}

TEST_F(SyncPasswordTests, AKeyStoreThatRefusesTheNewPasswordIsToldAndTheStepStays)
{
    auto* step = openPasswordStep();
    ASSERT_TRUE(step);
    ASSERT_TRUE(fill(ServerPassword, QStringLiteral("brand-new"), QStringLiteral("brand-new")));
    // The key store keeps sync passwords in the keychain, which refuses every call from now on.
    keychain.keychain->setFailureStatus(orv::errSecNotAvailable);
    // The refusal was set after openPasswordStep, which itself needs the key store to keep the old
    // password. The fetch and the update still go through, and the change fails at its last part.
    const QString told = submit(step);
    // The keychain is put back before the checks, so that the refusal is limited to the one
    // submit.
    keychain.keychain->setFailureStatus(orv::errSecSuccess);
    EXPECT_TRUE(told.startsWith(QStringLiteral("The password was changed on the server, but Tallora could not store it: ")))
        << told.toStdString();
    EXPECT_FALSE(shell.presenter->alerts.contains(QStringLiteral("The Cloud Sync password for this document has been changed.")));
    EXPECT_EQ(current<ORVSyncChangePasswordDocumentStep>(), step) << "the step stays";
    // The service is changed before the key store, so here it already has the new record although
    // the password could not be kept; that is why the message says both.
    EXPECT_TRUE(serverKeyOpensWith(QStringLiteral("brand-new"))) << "the service has the new key record";
    render(QStringLiteral("password-not-stored"));
}
