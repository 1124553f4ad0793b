// The refresh and set-up forms of the OFX import operation against the fake OFX server and the
// catalogue's documents: the edge cases of a refresh and a set-up as one table, the answers about
// credentials and the loop after a sign-on the institution refuses.

#include "lib/Finance/Support/OFXDocumentFixture.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountClass.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingOrganization.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Import/ORVCAccountingImportExtension.h"
#include "Accounting/Import/ORVCAccountingOFXImporter.h"
#include "Accounting/Payment/ORVCAccountingPaymentContextExtension.h"
#include "Accounting/Payment/ORVCAccountingPaymentObjects.h"
#include "BankServices/OFX/ORVCOFXServiceError.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "platform/UserDefaults.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <thread>

namespace {

using orvtest::FakeOfxServer;
using orvtest::OFXDocumentFixture;
using orvtest::ScriptedChallengeResolver;
using Kind = FakeOfxServer::RequestKind;

// A fixed present moment for the operations. The dates expected below follow from it: a first
// download starts on 1 January of the year before, here 2023.
const orv::Date refreshNow = OFXDocumentFixture::utc(2024, 3, 20, 12);

// The ids tell three endings apart: a list, possibly empty, for a completed run; no list with an
// error for a failure; no list and a null error for a cancelled run.
struct Outcome {
    std::optional<QStringList> ids;
    orv::Error error;
};

// What the refresh and set-up tests share: a document with the fake servers, and the ways to
// make, run and look into an operation.
class OFXRefreshFixture {
protected:
    std::shared_ptr<ORVSOFXImportOperation> refresh(const QStringList& ids, const std::shared_ptr<ScriptedChallengeResolver>& delegate = {})
    {
        auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs(ids);
        configure(*operation, delegate);
        return operation;
    }

    // Set-up takes descriptions of accounts not yet in the document, with the source they come
    // from and the credentials typed by the user; a refresh takes ids of existing accounts.
    std::shared_ptr<ORVSOFXImportOperation> setup(const QList<ORVCAccountingImportAccountSpecRef>& specs)
    {
        auto operation = ORVSOFXImportOperation::makeWithImportAccountSpecs(specs, QStringLiteral("1001"), typedCredentials());
        configure(*operation, {});
        return operation;
    }

    static ORVCOFXUserCredentials typedCredentials() { return ORVCOFXUserCredentials(QStringLiteral("jdoe"), QStringLiteral("secret")); }

    // Catalogue, key store and clock; delegate and store in either order (here the delegate first).
    void configure(ORVSOFXImportOperation& operation, const std::shared_ptr<ScriptedChallengeResolver>& delegate)
    {
        operation.setBankServicesController(doc.catalogue);
        // Leaving the delegate unset is a case of its own: there is then nobody to ask for
        // credentials, and accounts without stored ones are skipped.
        if (delegate)
            operation.setDelegate(delegate);
        operation.setCredentialStore(doc.store);
        // Replacing the clock keeps the start dates and the number of statement batches
        // independent of the day the tests run.
        operation.setClock([] { return refreshNow; });
    }

    Outcome run(const std::shared_ptr<ORVSOFXImportOperation>& operation)
    {
        doc.run(operation);
        return outcomeOf(*operation);
    }

    // Separate from run, so that a test which runs the operation on another thread can read the
    // outcome after joining it.
    static Outcome outcomeOf(const ORVSOFXImportOperation& operation)
    {
        Outcome outcome;
        outcome.ids = operation.resultingAccountIDs(&outcome.error);
        return outcome;
    }

    // A checking account connected at source "1001"; its unique id.
    QString connectedChecking(const QString& name, const QString& number = QStringLiteral("000123456789"))
    {
        const auto account = doc.account(ORVCAccountClassChecking, name);
        doc.connect(account, 1, number);
        return idOf(account);
    }

    QString idOf(const std::shared_ptr<ORVCAccountingPrimaryAccount>& account)
    {
        QString id;
        doc.perform([&] { id = account->uniqueId(); });
        return id;
    }

    // The import account of a new checking account picked from an institution's account list.
    ORVCAccountingImportAccountSpecRef newCheckingSpec(const QString& name = QStringLiteral("Everyday"),
                                                       const QString& number = QStringLiteral("000123456789"))
    {
        ORVCAccountingImportAccountSpecRef spec;
        // The values a bank would list for the account: kind of account 1, currency, number and
        // routing number. No account is made in the document yet.
        const auto account = std::make_shared<ORVCOFXBankAccount>(name, ORVCOFXServiceStatusActive, QStringLiteral("USD"), 1, number,
                                                                  QStringLiteral("021000021"), QString(), QString());
        // The importer needs the document's context to build the description, hence the call
        // inside perform. The description's account id is of use after the import.
        doc.perform([&] { spec = ORVCAccountingOFXImporter::importAccountSpecForOFXAccount(account, *doc.context); });
        return spec;
    }

    QList<Kind> kinds() const { return doc.ofx.postedKinds(); }
    int count(Kind kind) const { return int(kinds().count(kind)); }

    ORVCAccountingImportResult resultOf(const QString& accountID)
    {
        // The value -1, -1 means that the account has no bank service record at all. A record
        // without any import reads 0, 0 like a successful one, so the tests also look at the
        // session date.
        ORVCAccountingImportResult result{-1, -1};
        doc.perform([&] {
            if (const auto info = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(accountID))
                result = info->importSessionResult();
        });
        return result;
    }

    // No date comes back both for an account without a record and for a record without a committed
    // session; this is how the tests tell whether an import took place.
    std::optional<orv::Date> sessionDateOf(const QString& accountID)
    {
        std::optional<orv::Date> date;
        doc.perform([&] {
            if (const auto info = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(accountID))
                date = info->importSessionDate();
        });
        return date;
    }

    QString organizationOf(const QString& accountID)
    {
        QString organization;
        doc.perform([&] {
            const auto account = doc.context->primaryAccountForId(accountID);
            // A missing account and an account without organization both give an empty string, so
            // callers need not check for either.
            organization = account && account->organization() ? account->organization()->name() : QString();
        });
        return organization;
    }

    ORVCAccountingOFXPaymentServiceRef paymentService()
    {
        ORVCAccountingOFXPaymentServiceRef service;
        // The payment service hangs on the source, not on an account, so accounts of one source
        // share it. Null means that none was made.
        doc.perform([&] { service = paymentContextExtension(*doc.context)->paymentServiceForSourceId(QStringLiteral("1001")); });
        return service;
    }

    // The DTSTART of the n-th bank statement request.
    QString statementStart(int n) const
    {
        int seen = 0;
        for (const QByteArray& request : doc.ofx.postedRequests()) {
            // The counter moves for bank statement requests alone, since the second condition is
            // not evaluated for other kinds. For n = 1 and the requests profile, statement,
            // profile, statement, the first statement is passed at 0 and the second one matches at
            // 1.
            if (FakeOfxServer::kindOf(request) != Kind::BankStatement || seen++ != n)
                continue;
            // Captures the eight digits of the day and ignores a time that may follow. A request
            // without a start date gives a null string, as does an n beyond the last request.
            const auto match = QRegularExpression(QStringLiteral("<DTSTART>(\\d{8})")).match(QString::fromLatin1(request));
            return match.hasMatch() ? match.captured(1) : QString();
        }
        return {};
    }

    std::shared_ptr<ORVCAccountingImportExtension> updates()
    {
        std::shared_ptr<ORVCAccountingImportExtension> extension;
        doc.perform([&] { extension = importContextExtension(*doc.context)->importExtension(); });
        return extension;
    }

    // The users stored in the key store for the account at the fake OFX server.
    QStringList storedUsers(const QString& accountID)
    {
        // The key store files a password under the server's fully encoded address and the account
        // id as UTF-8 bytes; both must be spelled as here or the list comes back empty.
        return doc.store->usersForPasswordService(doc.ofx.url().toString(QUrl::FullyEncoded), accountID.toUtf8());
    }

    // The profile template with the bill-payment message set's sync mode ("" for none) and
    // payments by billing address on or off.
    static QByteArray profileWithBillPay(const QByteArray& syncMode, bool byAddress)
    {
        QByteArray profile = FakeOfxServer::profileAnswer();
        // The piece is long enough to single out the bill-payment message set: the realm before
        // and the withdrawal days after the sync mode tie the replacement to that set.
        const QByteArray billPay = "<SIGNONREALM>REALM2<LANGUAGE>ENG<SYNCMODE>LITE<RESPFILEER>N</MSGSETCORE><DAYSWITH>2";
        // Replacing a text that does not occur changes nothing and reports nothing, so a changed
        // template would make the rows test the wrong profile. This check makes that visible.
        EXPECT_TRUE(profile.contains(billPay));
        QByteArray replaced = billPay;
        // With "FULL" the element becomes <SYNCMODE>FULL; with an empty mode the whole element
        // disappears, which stands for a profile that does not mention one.
        replaced.replace("<SYNCMODE>LITE", syncMode.isEmpty() ? QByteArray() : QByteArray("<SYNCMODE>" + syncMode));
        profile.replace(billPay, replaced);
        if (!byAddress)
            profile.replace("<PMTBYADDR>Y", "<PMTBYADDR>N");
        return profile;
    }

    OFXDocumentFixture doc;
};

// For the tests written out one by one. The helpers sit in a class without googletest base so that
// the table's parameterised fixture can share them.
class OFXRefreshTest : public ::testing::Test, protected OFXRefreshFixture {
protected:
    void SetUp() override { ASSERT_TRUE(doc.ready()); }
};

// ---- The edge cases, one table ----

enum class EdgeForm {
    Refresh,
    SetUp
};
// Which failure a row ends with: a catalogue document that could not be downloaded, or a sign-on
// the institution refused. None also covers cancelled runs.
enum class EdgeError {
    None,
    Catalogue,
    Signon
};
// None means that the source has no payment service object; Inactive means that one exists but is
// switched off.
enum class EdgeService {
    None,
    Inactive,
    Active
};

// One account of a row: in a refresh an account of the document (kind 0: not connected), in a
// set-up a new checking account picked from the institution's list, as the import will make it.
struct EdgeAccount {
    quint64 accountClass = ORVCAccountClassChecking;
    // The kinds used by the rows are 1 for checking, 2 for a credit card, 3 for an investment
    // account and 4 for a loan.
    qint64 kind = 1;
    const char* number = "000123456789";
    const char* storedPassword = nullptr; // credentials stored for "jdoe" before the run
};

// The first half sets the scene, the second half states the expected result. The defaults describe
// plain servers with a profile and payments by address, so a row spells out just what differs.
struct EdgeCase {
    const char* name = "";
    EdgeForm form = EdgeForm::Refresh;
    QList<EdgeAccount> accounts;
    // The delegate: none, or one answering from the script; with `cancelWhileAsked` it holds
    // the question, the run is cancelled meanwhile and the question answered afterwards.
    bool delegate = false;
    QList<ScriptedChallengeResolver::Answer> answers;
    bool cancelWhileAsked = false;
    // The servers.
    int failingSiteRequest = 0;
    // Unset means that the connection document is silent about payments, which is not the same as
    // a no.
    std::optional<bool> supportsPayment;
    // When false, the connection has no profile address and the run must do without the profile's
    // values.
    bool profileURL = true;
    QByteArray syncMode = "LITE";
    bool payByAddress = true;
    std::optional<qint64> existingSyncMode; // an active payment service of the source before the run
    bool refusedSignon = false;
    const char* investmentFile = nullptr; // the investment statement answer, a sample file
    // What comes out.
    std::optional<QList<int>> ids; // indexes into `accounts`; none: no result
    EdgeError error = EdgeError::None;
    // A cancelled row expects neither ids nor an error.
    bool cancelled = false;
    // Compared as a whole list, so order and repetitions count as well as the kinds.
    QList<Kind> requests;
    int siteRequests = -1; // -1: not checked
    // Entry n belongs to account n. A shorter list leaves the remaining accounts unchecked.
    QList<bool> imported; // per account: an import session committed (else nothing of it)
    QList<bool> stored; // per account: credentials in the key store afterwards (empty: not checked)
    // Compared when the row has a delegate; without one nobody counts the questions.
    int questions = 0;
    EdgeService service = EdgeService::None; // the payment service of the source
    // The profile's LITE is stored as 0 and FULL as 1.
    qint64 syncModeAfter = 0;
    bool billPayValues = true; // the service took the profile's withdrawal days, check days and payees
    // The first account's bill-payment account info (a set-up pairs it with the source's service)
    // and whether its service is active.
    std::optional<EdgeService> paymentAccount;
    std::optional<bool> clientUID; // the last statement request carries a CLIENTUID
};

// Googletest finds this function by the argument's type, so it has to stay in the same namespace.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const EdgeCase& c, std::ostream* os)
{
    *os << c.name;
}

// Stands before the table because objects of one file are initialised in the order of their
// definition, and the rows copy it.
const EdgeAccount storedChecking{ORVCAccountClassChecking, 1, "000123456789", "secret"};

const QList<EdgeCase> edgeCases = [] {
    QList<EdgeCase> rows;
    const auto add = [&rows](EdgeCase row) { rows.append(std::move(row)); };
    {
        EdgeCase c;
        c.name = "NoIdsAndNoSpecs";
        // An empty list, not a missing one: a run with nothing to do completes successfully.
        c.ids = QList<int>{};
        c.siteRequests = 0;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "NotConnectedAndLoanSkipped";
        c.accounts = {{ORVCAccountClassChecking, 0, "1", nullptr}, {ORVCAccountClassLoan, 4, "L-1", nullptr}, storedChecking};
        // Index 2 is the third account. The two skipped ones appear neither in the result nor as
        // an error, and they cost no catalogue request.
        c.ids = QList<int>{2};
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.siteRequests = 1;
        c.imported = {false, false, true};
        c.service = EdgeService::Active;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "CatalogueFailsForTheSecondOfThree";
        c.accounts = {storedChecking, {ORVCAccountClassChecking, 1, "2", "secret"}, {ORVCAccountClassChecking, 1, "3", "secret"}};
        // Each account costs one site request, so the second request is the second account's. The
        // first is already committed by then and the third is not reached.
        c.failingSiteRequest = 2;
        // The ids stay unset: although the first account was imported, a run ended by an error has
        // no result list.
        c.error = EdgeError::Catalogue;
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.siteRequests = 2;
        c.imported = {true, false, false};
        c.service = EdgeService::Active;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "NoDelegateAndNothingStored";
        c.accounts = {EdgeAccount{}};
        // Skipping an account for want of credentials is a success with an empty result, and
        // nothing is sent to the institution.
        c.ids = QList<int>{};
        c.imported = {false};
        add(c);
    }
    {
        EdgeCase c;
        c.name = "DelegateCancels";
        c.accounts = {EdgeAccount{}};
        c.delegate = true;
        // Cancelling the question cancels the whole operation rather than just this account.
        c.answers = {{ORVSOFXAuthChallengeCancelled, {}, {}}};
        c.cancelled = true;
        c.imported = {false};
        c.stored = {false};
        c.questions = 1;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "CancelWhileTheSheetIsUp";
        c.accounts = {EdgeAccount{}};
        c.delegate = true;
        // No answer is scripted: the question stays open until the run has been cancelled, and the
        // answer then given must have no effect.
        c.cancelWhileAsked = true;
        c.cancelled = true;
        c.imported = {false};
        c.stored = {false};
        c.questions = 1;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "TypedCredentialsImportedAndStored";
        c.accounts = {EdgeAccount{}};
        c.delegate = true;
        c.answers = {{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")}};
        c.ids = QList<int>{0};
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.imported = {true};
        // The typed credentials are kept because the import with them succeeded.
        c.stored = {true};
        c.questions = 1;
        c.service = EdgeService::Active;
        c.clientUID = true;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "ConnectionSaysNoPaymentProfilePaysByAddress";
        c.accounts = {storedChecking};
        // The profile still offers payments by address, but the connection's no wins: the service
        // is made and left inactive.
        c.supportsPayment = false;
        c.ids = QList<int>{0};
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.imported = {true};
        c.service = EdgeService::Inactive;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "SyncModeFull";
        c.accounts = {storedChecking};
        c.syncMode = "FULL";
        c.ids = QList<int>{0};
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.imported = {true};
        c.service = EdgeService::Active;
        // The service is new in this row, so the 1 can only stem from the profile's FULL.
        c.syncModeAfter = 1;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "SyncModeLiteOverFull";
        c.accounts = {storedChecking};
        c.supportsPayment = true;
        // Begins with 1, so that the expected 0 proves an overwrite; a new service could have held
        // 0 from the start.
        c.existingSyncMode = 1;
        c.ids = QList<int>{0};
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.imported = {true};
        c.service = EdgeService::Active;
        c.syncModeAfter = 0;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "NoSyncModeKeepsIt";
        c.accounts = {storedChecking};
        c.supportsPayment = true;
        // A profile without sync mode must not reset the value: it begins at 1 and has to end at
        // 1.
        c.syncMode = "";
        c.existingSyncMode = 1;
        c.ids = QList<int>{0};
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.imported = {true};
        c.service = EdgeService::Active;
        c.syncModeAfter = 1;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "ProfileWithoutPaymentsByAddress";
        c.accounts = {storedChecking};
        c.supportsPayment = true;
        // The connection says yes and the profile no: the service, active before the run, is
        // switched off. The profile's LITE is not taken over either, so the mode remains 1.
        c.payByAddress = false;
        c.existingSyncMode = 1;
        c.ids = QList<int>{0};
        c.requests = {Kind::Profile, Kind::BankStatement};
        c.imported = {true};
        c.service = EdgeService::Inactive;
        c.syncModeAfter = 1;
        c.billPayValues = false;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "NoProfileURLConnectionPays";
        c.accounts = {storedChecking};
        c.supportsPayment = true;
        // Without a profile the connection's own word decides about the service, here yes and in
        // the next row no. The sync mode keeps its earlier value, as there is nothing to replace
        // it with.
        c.profileURL = false;
        c.ids = QList<int>{0};
        c.requests = {Kind::BankStatement};
        c.imported = {true};
        c.existingSyncMode = 1;
        c.service = EdgeService::Active;
        c.syncModeAfter = 1;
        c.billPayValues = false;
        // The demand for a client UID comes from the profile, so without one the statement request
        // carries none.
        c.clientUID = false;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "NoProfileURLConnectionSaysNo";
        c.accounts = {storedChecking};
        c.profileURL = false;
        c.ids = QList<int>{0};
        c.requests = {Kind::BankStatement};
        c.imported = {true};
        // The service is active before the run, so ending inactive shows that the connection's no
        // was applied even without a profile.
        c.supportsPayment = false;
        c.existingSyncMode = 1;
        c.service = EdgeService::Inactive;
        c.syncModeAfter = 1;
        c.billPayValues = false;
        c.clientUID = false;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "CreditCardNeverTouchesThePaymentService";
        c.accounts = {{ORVCAccountClassCreditCard, 2, "4111111111111111", "secret"}};
        // Both FULL and the connection's no would alter the service if a card import applied them:
        // it would end inactive with mode 1 instead of active with mode 0.
        c.syncMode = "FULL";
        c.ids = QList<int>{0};
        // The card answer ends before now, so the importer asks once more from its end.
        c.requests = {Kind::Profile, Kind::CreditCardStatement, Kind::CreditCardStatement};
        c.imported = {true};
        c.supportsPayment = false;
        c.existingSyncMode = 0;
        c.service = EdgeService::Active; // as it was before the run
        c.billPayValues = false;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "InvestmentNeverTouchesThePaymentService";
        c.accounts = {{ORVCAccountClassInvestment, 3, "ABC123", "secret"}};
        // The answer is a sample file chosen by the row. As with the card, the settings below
        // would change the payment service if the import touched it.
        c.investmentFile = "investment_medium.ofx";
        c.ids = QList<int>{0};
        c.requests = {Kind::Profile, Kind::InvestmentStatement};
        c.imported = {true};
        c.syncMode = "FULL";
        c.supportsPayment = false;
        c.existingSyncMode = 0;
        c.service = EdgeService::Active; // as it was before the run
        c.billPayValues = false;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "SetUpImportsAndStores";
        c.form = EdgeForm::SetUp;
        c.accounts = {EdgeAccount{}};
        c.ids = QList<int>{0};
        // Set-up checks the typed credentials with a sign-on of its own before it asks for a
        // statement, a step a refresh does not have.
        c.requests = {Kind::Profile, Kind::SignonOnly, Kind::BankStatement};
        c.imported = {true};
        c.stored = {true};
        c.service = EdgeService::Active;
        c.paymentAccount = EdgeService::Active;
        c.clientUID = true;
        add(c);
    }
    {
        EdgeCase c;
        c.name = "SetUpWithARejectedValidation";
        c.form = EdgeForm::SetUp;
        c.accounts = {EdgeAccount{}};
        c.refusedSignon = true;
        c.error = EdgeError::Signon;
        // The refused sign-on is the last request: no statement is asked for and no account is
        // made.
        c.requests = {Kind::Profile, Kind::SignonOnly};
        c.imported = {false};
        c.stored = {false};
        add(c);
    }
    return rows;
}();

class OFXRefreshEdgeCaseTest : public ::testing::TestWithParam<EdgeCase>, protected OFXRefreshFixture {
protected:
    void SetUp() override { ASSERT_TRUE(doc.ready()); }
};

TEST_P(OFXRefreshEdgeCaseTest, Row)
{
    const EdgeCase& c = GetParam();

    // The servers.
    orvtest::FakeConnectionDocument connection;
    connection.url = doc.ofx.url();
    connection.profileURL = c.profileURL ? doc.ofx.url() : QUrl();
    connection.supportsPayment = c.supportsPayment;
    // All three connections get the row's settings, so they apply whichever kind of account the
    // row uses.
    for (const char* id : {"c-bank", "c-card", "c-invest"})
        doc.documents.setConnection(QString::fromLatin1(id), connection);
    doc.ofx.setAnswer(Kind::Profile, profileWithBillPay(c.syncMode, c.payByAddress));
    if (c.investmentFile)
        doc.ofx.setAnswer(Kind::InvestmentStatement, doc.ofx.sampleFile(c.investmentFile));
    if (c.refusedSignon)
        doc.ofx.setFault(FakeOfxServer::Fault::WrongPassword);
    // Zero means that no site request fails, so the server is left alone.
    if (c.failingSiteRequest > 0)
        doc.documents.failSiteRequests(c.failingSiteRequest);
    if (c.existingSyncMode) {
        doc.perform([&] {
            const auto service =
                paymentContextExtension(*doc.context)->insertNewOFXPaymentServiceWithName(QStringLiteral("Old"), QStringLiteral("1001"));
            ASSERT_TRUE(service);
            // Begins active, so that rows expecting an inactive service show a change made by the
            // run.
            service->setServiceActive(true);
            service->setSyncMode(*c.existingSyncMode);
        });
    }

    // The accounts or import accounts, and the operation.
    QStringList ids;
    QList<ORVCAccountingImportAccountSpecRef> specs;
    for (int n = 0; n < c.accounts.size(); ++n) {
        const EdgeAccount& a = c.accounts[n];
        // The number in the name is the index into the row's accounts; the check after a failed
        // set-up looks for "Account 0" by this name.
        const QString name = QStringLiteral("Account %1").arg(n);
        if (c.form == EdgeForm::SetUp) {
            // A set-up account has no id before the import, so its id is collected after the run.
            specs.append(newCheckingSpec(name, QString::fromLatin1(a.number)));
            continue;
        }
        const auto account = doc.account(a.accountClass, name);
        if (a.kind != 0)
            doc.connect(account, a.kind, QString::fromLatin1(a.number));
        ids.append(idOf(account));
        // Credentials are stored under the account id, so this has to follow the append above.
        if (a.storedPassword)
            doc.storeCredentials(ids.last(), QStringLiteral("jdoe"), QString::fromLatin1(a.storedPassword));
    }
    std::shared_ptr<ScriptedChallengeResolver> delegate;
    if (c.delegate) {
        delegate = std::make_shared<ScriptedChallengeResolver>();
        delegate->script(c.answers);
        delegate->setHold(c.cancelWhileAsked);
    }
    const auto operation = c.form == EdgeForm::SetUp ? setup(specs) : refresh(ids, delegate);
    if (c.cancelWhileAsked) {
        // The run blocks while the delegate holds the question, so it needs a thread of its own
        // for the test to cancel it meanwhile.
        std::thread runner([&] { doc.run(operation); });
        // Cancelling before the question is up would test a different path, so the test waits for
        // it first.
        ASSERT_TRUE(delegate->waitForQuestion(1));
        operation->cancel();
        runner.join(); // resumed without the answer
        EXPECT_FALSE(operation->delegate());
        // The answer comes after the run has ended. The checks below for imports and stored
        // credentials prove that it was ignored.
        delegate->answerHeld({ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")});
    } else {
        doc.run(operation);
    }
    const Outcome outcome = outcomeOf(*operation);
    if (c.form == EdgeForm::SetUp) {
        // After a set-up that imported nothing the id is empty, which is why the checks below
        // guard against empty ids.
        for (const auto& spec : specs)
            ids.append(spec->accountID());
    }

    // The result.
    EXPECT_EQ(operation->isCancelled(), c.cancelled);
    if (c.ids) {
        ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
        QStringList expected;
        // Turns the row's indexes into real ids, in order: {2} becomes the id of the third
        // account.
        for (int n : *c.ids)
            expected.append(ids[n]);
        EXPECT_EQ(*outcome.ids, expected);
    } else {
        EXPECT_FALSE(outcome.ids);
    }
    switch (c.error) {
    case EdgeError::None:
        EXPECT_TRUE(outcome.error.isNull()) << outcome.error.debugDescription().toStdString();
        break;
    case EdgeError::Catalogue:
        EXPECT_EQ(outcome.error.domain(), orv::NSURLErrorDomain);
        EXPECT_EQ(outcome.error.code(), -1011);
        break;
    case EdgeError::Signon:
        EXPECT_TRUE(orvcIsOFXSignonInvalidError(outcome.error)) << outcome.error.debugDescription().toStdString();
        break;
    }

    // What was sent.
    EXPECT_EQ(kinds(), c.requests);
    if (c.siteRequests >= 0) {
        EXPECT_EQ(doc.documents.siteRequests(), c.siteRequests);
    }
    if (c.clientUID) {
        ASSERT_FALSE(doc.ofx.postedRequests().isEmpty());
        // The last request is a statement request in the rows that set this, as their request
        // lists show.
        EXPECT_EQ(doc.ofx.postedRequests().last().contains("<CLIENTUID>"), *c.clientUID);
    }
    if (delegate) {
        EXPECT_EQ(delegate->questions(), c.questions);
    }

    // What the document holds.
    for (int n = 0; n < c.imported.size(); ++n) {
        SCOPED_TRACE(n);
        const QString id = n < ids.size() ? ids[n] : QString();
        if (c.imported[n]) {
            EXPECT_TRUE(sessionDateOf(id));
        } else {
            // Not an equality, since after a refused set-up the id is empty and there is no
            // account whose items could be counted.
            EXPECT_LE(doc.lineItemCount(id), 0);
            EXPECT_FALSE(!id.isEmpty() && sessionDateOf(id));
        }
    }
    if (c.form == EdgeForm::SetUp && c.error != EdgeError::None) {
        // Begins as true, so the check fails if the lookup does not run.
        bool made = true;
        doc.perform([&] { made = bool(doc.context->primaryAccountForName(QStringLiteral("Account 0"))); });
        EXPECT_FALSE(made); // nothing imported
    }
    for (int n = 0; n < c.stored.size(); ++n)
        EXPECT_EQ(bool(n < ids.size() && !ids[n].isEmpty() && doc.storedCredentials(ids[n])), c.stored[n]) << n;
    const auto service = paymentService();
    EXPECT_EQ(bool(service), c.service != EdgeService::None);
    if (service && c.service != EdgeService::None) {
        doc.perform([&] {
            EXPECT_EQ(service->serviceActive(), c.service == EdgeService::Active);
            // The mode is compared for each existing service, also where the run must leave it
            // alone.
            EXPECT_EQ(service->syncMode(), c.syncModeAfter);
            if (c.billPayValues) {
                // The 2 is the DAYSWITH value of the profile's bill-payment set, so it proves that
                // the profile's values were taken over.
                EXPECT_EQ(service->withdrawalDaysOffset(), 2);
                EXPECT_EQ(service->minimumCheckProcessingDays(), 5);
                EXPECT_TRUE(service->canAddPayees());
            }
        });
    }
    if (c.paymentAccount) {
        // The importer's payment flags: a bill-payment account of the bank account when the
        // connection or profile supports payment, its service active when they activate it.
        doc.perform([&] {
            // Unlike an index, value(0) gives an empty string for an empty list instead of reading
            // out of range.
            const auto payment = paymentContextExtension(*doc.context)->paymentAccountInfoForPrimaryAccountId(ids.value(0));
            EXPECT_EQ(bool(payment), *c.paymentAccount != EdgeService::None);
            if (payment && payment->paymentService()) {
                EXPECT_EQ(payment->paymentService()->serviceActive(), *c.paymentAccount == EdgeService::Active);
            }
        });
    }
    // The update marks end on every path.
    const auto marks = updates();
    // A mark left behind would show its account as still updating, so both the total and each
    // account are checked, also after errors and cancelled runs.
    EXPECT_EQ(marks->updateCount(), 0);
    for (const QString& id : ids)
        EXPECT_FALSE(marks->isUpdatingAccountID(id));
}

// The row's name becomes part of the test's name, so names must be unique and consist of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, OFXRefreshEdgeCaseTest, ::testing::ValuesIn(edgeCases),
                         [](const ::testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// ---- Refresh ----

TEST_F(OFXRefreshTest, AccountsNotConnectedByOFXOrLoansAreSkippedButTheirUpdateMarkEnds)
{
    const QString plain = idOf(doc.account(ORVCAccountClassChecking, QStringLiteral("Offline")));
    const auto loanAccount = doc.account(ORVCAccountClassLoan, QStringLiteral("Loan"));
    doc.connect(loanAccount, 4, QStringLiteral("L-1"));
    const QString loan = idOf(loanAccount);
    const QString checking = connectedChecking(QStringLiteral("Everyday"));

    // The third account's question holds the run: the first two are no longer marked by then.
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    // Holding the question freezes the run at a known point, which makes the marks observable
    // while the operation is still under way.
    delegate->setHold(true);
    // Without stored credentials for the checking account the delegate is asked.
    const auto operation = refresh({plain, loan, checking}, delegate);
    std::thread runner([&] { doc.run(operation); });
    ASSERT_TRUE(delegate->waitForQuestion(1));
    const auto marks = updates();
    EXPECT_FALSE(marks->isUpdatingAccountID(plain));
    EXPECT_FALSE(marks->isUpdatingAccountID(loan));
    EXPECT_TRUE(marks->isUpdatingAccountID(checking));
    // Three accounts were given and two have been passed over, so one mark remains: each mark ends
    // with its own account, not with the run.
    EXPECT_EQ(marks->updateCount(), 1);
    delegate->answerHeld({ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")});
    runner.join();
    orv::Error error;
    const auto ids = operation->resultingAccountIDs(&error);
    ASSERT_TRUE(ids) << error.debugDescription().toStdString();
    EXPECT_EQ(*ids, QStringList{checking});
    EXPECT_EQ(marks->updateCount(), 0);
    EXPECT_FALSE(marks->isUpdatingAccountID(checking));
    EXPECT_EQ(doc.documents.siteRequests(), 1); // only the OFX account looked into the catalogue
}

TEST_F(OFXRefreshTest, ARefreshImportsStoresTheCredentialsAndGivesTheAccountItsOrganization)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("secret"));
    const Outcome outcome = run(refresh({checking}));
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(*outcome.ids, QStringList{checking});
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::Profile, Kind::BankStatement}));
    // A first download without transactions starts on 1 January of the year before, exactly.
    EXPECT_EQ(statementStart(0), QStringLiteral("20230101"));
    // The profile's last realm requires a client UID: the statement request carries one.
    const QByteArray statement = doc.ofx.postedRequests().last();
    EXPECT_TRUE(statement.contains("<CLIENTUID>")) << statement.constData();
    // The client named here is the connection's preferred one, not merely the first in its list.
    EXPECT_TRUE(statement.contains("<APPID>QWIN")) << statement.constData();
    EXPECT_EQ(resultOf(checking), (ORVCAccountingImportResult{0, 0}));
    // The result 0, 0 is also what a record without any import shows, so the line items are needed
    // to prove that something arrived.
    EXPECT_GT(doc.lineItemCount(checking), 0);
    const auto stored = doc.storedCredentials(checking);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userpass(), QStringLiteral("secret"));
    EXPECT_EQ(organizationOf(checking), QStringLiteral("Example Online"));

    // The next refresh starts at the last imported date, widened by the client (not exact).
    std::optional<orv::Date> last;
    doc.perform([&] {
        last = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(checking)->lastImportedTransactionDate();
    });
    ASSERT_TRUE(last);
    const Outcome again = run(refresh({checking}));
    ASSERT_TRUE(again.ids);
    // For example, a last imported date of 15 March gives a request from 12 March. The day is
    // taken in UTC so that the machine's time zone cannot shift it.
    const QDate widened = last->toQDateTime().toUTC().date().addDays(-3);
    EXPECT_EQ(statementStart(1), widened.toString(QStringLiteral("yyyyMMdd")));
}

TEST_F(OFXRefreshTest, OnlyTheFirstBatchAfterALastImportedDateIsWidened)
{
    // A setting shared by the whole process: it shortens the batches to 100 days so that the
    // period splits into several requests.
    orv::UserDefaults::standard().setInteger(100, ORVCAccountingOFXTransactionBatchDaysDefault);
    doc.ofx.setAnswer(Kind::BankStatement, FakeOfxServer::bankStatementAnswer());
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.perform([&] {
        const auto info = importContextExtension(*doc.context)->importBankServiceInfoForPrimaryAccountID(checking);
        ASSERT_TRUE(info->setLastImportedTransactionDate(OFXDocumentFixture::utc(2023, 6, 1, 12)));
    });
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("secret"));
    const Outcome outcome = run(refresh({checking}));
    // Removed before the first fatal assertion after the run, so that a failure cannot leave the
    // short batches to other tests.
    orv::UserDefaults::standard().removeObjectForKey(ORVCAccountingOFXTransactionBatchDaysDefault);
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    // Batches of 100 days from the last imported date: the first request is widened by the
    // client (three days before the start of its day), the later ones start where asked.
    const QStringList expected{QStringLiteral("20230529"), QStringLiteral("20230909"), QStringLiteral("20231218")};
    for (int n = 0; n < expected.size(); ++n)
        EXPECT_EQ(statementStart(n), expected[n]) << n;
}

TEST_F(OFXRefreshTest, EachFormSetsTheImportSwitchesOfItsInitialiser)
{
    // The lists are empty because the switches are set when the operation is made; none of the
    // three is run.
    const struct {
        const char* name;
        std::shared_ptr<ORVSOFXImportOperation> operation;
        bool autoMatch, templates, bankCategories, updateMatched;
    } cases[] = {
        {"statements in hand", ORVSOFXImportOperation::makeWithAccountSpecs({}, QString(), QUrl()), true, false, false, false},
        {"set-up", ORVSOFXImportOperation::makeWithImportAccountSpecs({}, QStringLiteral("1001"), typedCredentials()), true, true, true,
         true},
        {"refresh", ORVSOFXImportOperation::makeWithPrimaryAccountIDs({}), true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.operation->autoMatchTransfers(), c.autoMatch);
        EXPECT_EQ(c.operation->applyTemplateImportRules(), c.templates);
        EXPECT_EQ(c.operation->useImportedBankCategories(), c.bankCategories);
        EXPECT_EQ(c.operation->updateMatchedTransactions(), c.updateMatched);
    }
}

TEST_F(OFXRefreshTest, AnotherRecordedOFXStatusCountsAsImported)
{
    // The statement answer carries status 2000: the importer records it and answers success, so
    // the account counts as imported, its typed credentials are stored and its commit happens.
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    // An error status other than a refused sign-on, so the loop that asks for new credentials must
    // not start.
    doc.ofx.setTransactionStatus(2000, "ERROR", "General error");
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    delegate->script({{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("secret")}});
    const Outcome outcome = run(refresh({checking}, delegate));
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(*outcome.ids, QStringList{checking});
    // The second number is the bank's status. The first is 3 here and also for the refused sign-on
    // further down, so the two are told apart by the status.
    EXPECT_EQ(resultOf(checking), (ORVCAccountingImportResult{3, 2000}));
    EXPECT_TRUE(sessionDateOf(checking));
    const auto stored = doc.storedCredentials(checking);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userpass(), QStringLiteral("secret"));
    EXPECT_EQ(organizationOf(checking), QStringLiteral("Example Online"));
    // One request: the status is recorded and the download is not tried again.
    EXPECT_EQ(count(Kind::BankStatement), 1);
}

TEST_F(OFXRefreshTest, ACancelWhileTheStatementIsDownloadedCommitsNothingOfTheAccount)
{
    const QString first = connectedChecking(QStringLiteral("First"));
    const QString second = connectedChecking(QStringLiteral("Second"), QStringLiteral("2"));
    doc.storeCredentials(first, QStringLiteral("jdoe"), QStringLiteral("secret"));
    doc.storeCredentials(second, QStringLiteral("jdoe"), QStringLiteral("secret"));
    const auto operation = refresh({first, second});
    // Cancels at the moment the statement request arrives, so the run learns of it with the
    // download already under way.
    doc.ofx.setRequestObserver([operation](Kind kind) {
        if (kind == Kind::BankStatement)
            operation->cancel();
    });
    const Outcome outcome = run(operation);
    // The observer holds a reference to the operation; clearing it releases the operation and
    // leaves later requests undisturbed.
    doc.ofx.setRequestObserver({});
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_FALSE(outcome.ids);
    EXPECT_TRUE(outcome.error.isNull()) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(count(Kind::BankStatement), 1); // the second account is not asked for
    EXPECT_EQ(doc.lineItemCount(first), 0);
    EXPECT_FALSE(sessionDateOf(first));
    // The organization belongs to the same uncommitted work as the statement, so it must be
    // missing too.
    EXPECT_TRUE(organizationOf(first).isEmpty());
    EXPECT_EQ(updates()->updateCount(), 0);
}

TEST_F(OFXRefreshTest, StoreAndDelegateMayBeSetInEitherOrder)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("secret"));
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    // Made by hand instead of through refresh, because the helper sets the delegate before the
    // store and this test needs the reverse.
    auto operation = ORVSOFXImportOperation::makeWithPrimaryAccountIDs({checking});
    operation->setBankServicesController(doc.catalogue);
    operation->setCredentialStore(doc.store);
    operation->setDelegate(delegate);
    operation->setClock([] { return refreshNow; });
    // The provider joins store and delegate, so it must exist and know the store whichever was set
    // last.
    ASSERT_TRUE(operation->credentialProvider());
    EXPECT_EQ(operation->credentialProvider()->credentialStore(), doc.store);
    // The other order (delegate first) is how every other test here configures its operation.
    const auto other = refresh({checking}, delegate);
    ASSERT_TRUE(other->credentialProvider());
    EXPECT_EQ(other->credentialProvider()->credentialStore(), doc.store);
    const Outcome outcome = run(operation);
    ASSERT_TRUE(outcome.ids);
    EXPECT_EQ(*outcome.ids, QStringList{checking});
    EXPECT_EQ(delegate->questions(), 0); // the stored credentials answered
    EXPECT_FALSE(operation->delegate()); // dropped at the end of the run
}

// ---- A refused sign-on ----

TEST_F(OFXRefreshTest, AStoredWrongPasswordIsReplacedByTheOneTypedInTheQuestion)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.storeCredentials(checking, QStringLiteral("jdoe"), QStringLiteral("wrong"));
    // The server refuses just the stored password; the one scripted as answer below is accepted.
    doc.ofx.rejectPassword("wrong");
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    delegate->script({{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("right")}});
    const Outcome outcome = run(refresh({checking}, delegate));
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    EXPECT_EQ(*outcome.ids, QStringList{checking});
    // The stored password is tried first without asking, and its refusal leads to the single
    // question.
    EXPECT_EQ(delegate->questions(), 1); // one sheet
    EXPECT_EQ(resultOf(checking), (ORVCAccountingImportResult{0, 0}));
    // Stored once: one entry of the account, one keychain password, the typed one.
    EXPECT_EQ(storedUsers(checking), QStringList{QStringLiteral("jdoe")});
    // A count of one also rules out that the old password stays behind in the keychain beside the
    // new one.
    EXPECT_EQ(doc.keys.keychain()->itemCount(), 1);
    const auto stored = doc.storedCredentials(checking);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->userpass(), QStringLiteral("right"));
    // One statement request was refused with the stored password and one succeeded with the typed
    // one.
    EXPECT_EQ(count(Kind::BankStatement), 2);
    // The profile read signed on with the refused password failed too, so the second attempt reads it.
    EXPECT_EQ(count(Kind::Profile), 2);
    EXPECT_GT(doc.lineItemCount(checking), 0);
}

TEST_F(OFXRefreshTest, AWrongTypedPasswordThenCancelLeavesNothingStoredOrCommitted)
{
    const QString checking = connectedChecking(QStringLiteral("Everyday"));
    doc.ofx.rejectPassword("wrong");
    auto delegate = std::make_shared<ScriptedChallengeResolver>();
    // The answers are used in order: the first question gets a wrong password, and the question
    // after the refusal is cancelled.
    delegate->script(
        {{ORVSOFXAuthChallengeUseCredential, QStringLiteral("jdoe"), QStringLiteral("wrong")}, {ORVSOFXAuthChallengeCancelled, {}, {}}});
    const Outcome outcome = run(refresh({checking}, delegate));
    EXPECT_FALSE(outcome.ids);
    EXPECT_TRUE(outcome.error.isNull());
    EXPECT_EQ(delegate->questions(), 2);
    EXPECT_FALSE(doc.storedCredentials(checking));
    EXPECT_TRUE(storedUsers(checking).isEmpty());
    // A typed password is not kept until it has been accepted, so the refused one leaves no
    // keychain item.
    EXPECT_EQ(doc.keys.keychain()->itemCount(), 0);
    EXPECT_FALSE(sessionDateOf(checking));
    EXPECT_EQ(resultOf(checking), (ORVCAccountingImportResult{0, 0})); // never recorded
    EXPECT_EQ(doc.lineItemCount(checking), 0);
}

TEST_F(OFXRefreshTest, WithoutDelegateARefusedStoredPasswordIsRemovedRecordedAndTheRunGoesOn)
{
    const QString refused = connectedChecking(QStringLiteral("Refused"));
    const QString next = connectedChecking(QStringLiteral("Next"), QStringLiteral("2"));
    doc.storeCredentials(refused, QStringLiteral("jdoe"), QStringLiteral("wrong"));
    // The second account signs on with another user and password, so the refusal concerns the
    // first account alone.
    doc.storeCredentials(next, QStringLiteral("other"), QStringLiteral("right"));
    doc.ofx.rejectPassword("wrong");
    const Outcome outcome = run(refresh({refused, next}));
    ASSERT_TRUE(outcome.ids) << outcome.error.debugDescription().toStdString();
    // The refused account is missing from the result, yet the run reports success: the refusal is
    // found in that account's record.
    EXPECT_EQ(*outcome.ids, QStringList{next});
    EXPECT_FALSE(doc.storedCredentials(refused));
    EXPECT_TRUE(storedUsers(refused).isEmpty());
    EXPECT_EQ(doc.keys.keychain()->itemCount(), 1); // only the next account's user
    EXPECT_EQ(resultOf(refused), (ORVCAccountingImportResult{3, ORVCOFXStatusSignonInvalid}));
    // The refusal is committed as a session with its date, in contrast to a cancelled question,
    // which leaves no date.
    EXPECT_TRUE(sessionDateOf(refused));
    EXPECT_EQ(resultOf(next), (ORVCAccountingImportResult{0, 0}));
    EXPECT_EQ(count(Kind::BankStatement), 2); // one attempt each
    // A later refresh without anyone to ask sends nothing for the refused account.
    const Outcome again = run(refresh({refused}));
    ASSERT_TRUE(again.ids);
    EXPECT_TRUE(again.ids->isEmpty());
    EXPECT_EQ(count(Kind::BankStatement), 2);
}

// ---- Set-up ----

// A set-up whose context refuses the commits after the first.
class CommitRefusingSetUp : public orvtest::CommitRefusingOperation<ORVSOFXImportOperation> {
public:
    using ORVSOFXImportOperation::initWithImportAccountSpecs;
};

TEST_F(OFXRefreshTest, ASetUpCommitThatFailsEndsTheRunWithItsError)
{
    const auto first = newCheckingSpec(QStringLiteral("First"), QStringLiteral("1"));
    const auto second = newCheckingSpec(QStringLiteral("Second"), QStringLiteral("2"));
    // Created empty and initialised in a second step, because the factory function returns the
    // plain operation and not this subclass.
    auto operation = std::make_shared<CommitRefusingSetUp>();
    operation->initWithImportAccountSpecs({first, second}, QStringLiteral("1001"), typedCredentials());
    configure(*operation, {});
    const Outcome outcome = run(operation);
    EXPECT_FALSE(outcome.ids);
    EXPECT_TRUE(orvtest::isRefusedCommitError(outcome.error)) << outcome.error.debugDescription().toStdString();
    // The first account was committed and its credentials stored; nothing of the second.
    ASSERT_FALSE(first->accountID().isEmpty());
    EXPECT_TRUE(sessionDateOf(first->accountID()));
    // Each account's credentials are stored along with its own import, so the later failure does
    // not take them back.
    EXPECT_TRUE(doc.storedCredentials(first->accountID()));
    bool secondMade = true;
    doc.perform([&] { secondMade = bool(doc.context->primaryAccountForName(QStringLiteral("Second"))); });
    EXPECT_FALSE(secondMade);
    // The second statement was downloaded before its commit was refused, so it counts as a request
    // although nothing of it remains.
    EXPECT_EQ(count(Kind::BankStatement), 2);
}

} // namespace

namespace {

// A set-up at a source the catalogue knows no site for must not pass for a success that set up
// nothing: it fails in words, asks no server and leaves the document as it was.
TEST_F(OFXRefreshTest, ASetUpAtASourceTheCatalogueCannotPlaceFailsInWordsAndStoresNothing)
{
    const auto spec = newCheckingSpec(QStringLiteral("Everyday"));
    // The fixture's accounts belong to source "1001"; for "9999" the lookup finds no connection
    // and, in itself, gives no error.
    auto operation = ORVSOFXImportOperation::makeWithImportAccountSpecs({spec}, QStringLiteral("9999"), typedCredentials());
    configure(*operation, {});
    const Outcome outcome = run(operation);
    // A refresh may pass over an account and still succeed, but here the user asked for this
    // account, so a missing result must come with an error.
    EXPECT_FALSE(outcome.ids);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error.domain(), ORVSOFXImportErrorDomain);
    EXPECT_EQ(outcome.error.code(), ORVSOFXImportErrorNoConnectionInformation);
    EXPECT_EQ(outcome.error.localizedDescription(),
              QStringLiteral("This bank's connection could not be found in the institution catalogue."));
    EXPECT_TRUE(kinds().isEmpty()) << "no request reaches the bank";
    // Begins as true, so that only a lookup that really finds no account lets the test pass.
    bool made = true;
    doc.perform([&] { made = bool(doc.context->primaryAccountForName(QStringLiteral("Everyday"))); });
    EXPECT_FALSE(made);
}

} // namespace
