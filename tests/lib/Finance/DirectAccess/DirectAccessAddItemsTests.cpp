/*
 * Runs add-items operations against a fake content service whose answers are scripted for each
 * service. The describe helper registers the scripted services and returns the objects an
 * operation is given, and run wires an operation to the fixture's clock, catalogue and delegate
 * and carries it out. The tests then compare the operation's results or error, the questions put
 * to the delegate, and the items and requests the service recorded. Passwords must be scripted
 * before run, because the delegate is asked during it.
 */
#include "Finance/DirectAccess/ORVSDirectAccessAddItemsOperation.h"
#include "lib/Finance/DirectAccess/DirectAccessImportSupport.h"
#include "lib/Finance/DirectAccess/DirectAccessTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using orvtest::DirectAccessFixture;
using orvtest::FakeContentAddScript;
using orvtest::FakeContentServiceEntry;

// A content service with the script of its adds.
struct DirectAccessAddService {
    FakeContentServiceEntry entry;
    FakeContentAddScript script;
};
using orvtest::ScriptedDirectAccessDelegate;

class DirectAccessAddItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(fixture.ready());
        fixture.delegate->answersLogin = true;
    }

    // A content service that needs no multi-factor answers.
    DirectAccessAddService service(qint64 identifier, qint64 site) const
    {
        DirectAccessAddService made;
        made.entry.identifier = identifier;
        made.entry.siteId = site;
        made.entry.name = QStringLiteral("Service %1").arg(identifier);
        // The account's identifier is ten times the service's, so service 77 gets account 770,
        // named "Checking 77", and accounts of different services stay apart.
        made.script.itemAccounts = {"<bank-account><identifier>" + QByteArray::number(identifier * 10)
                                    + "</identifier><account-name>Checking " + QByteArray::number(identifier)
                                    + "</account-name></bank-account>"};
        return made;
    }

    // The content-service objects of the given entries, as the service describes them.
    QList<ORVCContentServiceRef> describe(const QList<DirectAccessAddService>& added)
    {
        QList<ORVCContentServiceRef> services;
        for (const auto& [entry, script] : added) {
            // The service must know the entry and its script before an operation asks to add it,
            // so both are registered here and not in run.
            fixture.service.addContentService(entry);
            fixture.service.setAddScript(entry.identifier, script);
            // Only the identifier, the site and, when asked for, the multi-factor type are
            // written; the entry's name is left out.
            QByteArray xml = "<content-services><content-service><identifier>" + QByteArray::number(entry.identifier)
                + "</identifier><site-id>" + QByteArray::number(entry.siteId) + "</site-id>"
                + (entry.requiresMfa ? QByteArray("<mfa-type>TOKEN</mfa-type>") : QByteArray()) + "</content-service></content-services>";
            const QVariant list = orvtest::directAccessResult(xml).value(QStringLiteral("contentServices"));
            // The parsed value may be a list or a single object, and both shapes are accepted. An
            // empty list gives an invalid variant here, not an access out of range.
            const QVariant first = list.typeId() == QMetaType::QVariantList ? list.toList().value(0) : list;
            services.append(std::dynamic_pointer_cast<ORVCContentService>(orv::objectFromVariant(first)));
        }
        return services;
    }

    std::shared_ptr<ORVSDirectAccessAddItemsOperation> run(const QList<ORVCContentServiceRef>& services, bool preserve = false)
    {
        auto operation =
            ORVSDirectAccessAddItemsOperation::makeWithContentServices(services, fixture.service.serviceURL(), QStringLiteral("1"));
        operation->setUserDefaults(fixture.defaults.get());
        operation->setBankServicesController(fixture.catalogue);
        // Clock and pause both go to the fixture, so the operation's waits are handled by the
        // fixture's step and not by real sleeping.
        operation->setClock([this] { return fixture.now(); });
        operation->setPause([this](double seconds) { fixture.step(seconds); });
        // The cast makes the compiler look up setDelegate in the base class; it is a reference
        // cast, so the operation itself is changed and not a copy.
        static_cast<ORVSDirectAccessOperation&>(*operation).setDelegate(fixture.delegate);
        operation->setPreservesInvalidItem(preserve);
        DirectAccessFixture::run(operation);
        return operation;
    }

    int adds(qint64 serviceId) const
    {
        // Counts attempts, not successes: an add turned down for its password is in the log too. A
        // request without ids reads as id 0 and so matches no real service.
        int count = 0;
        for (const auto& request : fixture.service.log())
            count += request.action == QStringLiteral("addItem") && request.ids.value(0) == serviceId;
        return count;
    }

    // Shared by all runs within one test, so logged requests and kept items add up from run to
    // run. Tests that run twice compare with a snapshot taken just before.
    DirectAccessFixture fixture;
};

TEST_F(DirectAccessAddItemsTest, GivenServicesAreAddedOneQuestionPerSite)
{
    // The two services belong to different sites, 300 and 301, so two passwords are needed and two
    // questions expected.
    const auto services = describe({service(77, 300), service(79, 301)});
    fixture.delegate->scriptPasswords({QStringLiteral("pw-300"), QStringLiteral("pw-301")});
    const auto operation = run(services);
    orv::Error error;
    const auto results = operation->resultingContentServiceItems(&error);
    ASSERT_TRUE(results) << error.debugDescription().toStdString();
    ASSERT_EQ(results->size(), 2);
    EXPECT_EQ(fixture.delegate->loginQuestions(), 2);
    for (const auto& result : *results) {
        EXPECT_TRUE(result->created);
        ASSERT_TRUE(result->contentServiceItem);
        EXPECT_EQ(result->contentServiceItem->accounts().size(), 1);
    }
    // Results keep the order in which the services were given.
    EXPECT_EQ(results->at(0)->contentServiceID, 77);
    EXPECT_EQ(results->at(1)->contentServiceID, 79);
    EXPECT_EQ(fixture.service.count(QStringLiteral("getContentServicesById")), 0) << "the services were given";
    EXPECT_EQ(fixture.service.count(QStringLiteral("startRefresh")), 2) << "each new item refreshed once";
}

TEST_F(DirectAccessAddItemsTest, ARejectedLoginAsksTheSameSiteAgainForTheServicesLeft)
{
    // Both services share site 300, so one good password would do for both. Service 77 takes any
    // password and is added with "wrong"; service 80 refuses it, and the second question brings
    // "right" for service 80 alone. That makes one add for 77 and two for 80.
    auto guarded = service(80, 300);
    guarded.script.requiredPassword = QStringLiteral("right");
    const auto services = describe({service(77, 300), guarded});
    fixture.delegate->scriptPasswords({QStringLiteral("wrong"), QStringLiteral("right")});
    const auto operation = run(services);
    const auto results = operation->resultingContentServiceItems();
    ASSERT_TRUE(results);
    EXPECT_EQ(results->size(), 2);
    EXPECT_EQ(fixture.delegate->loginQuestions(), 2);
    const auto errors = fixture.delegate->previousErrors();
    ASSERT_EQ(errors.size(), 2);
    EXPECT_FALSE(errors[0]);
    EXPECT_TRUE(errors[1]) << "asked again with the rejection's error";
    EXPECT_EQ(adds(77), 1) << "a service already added is not added again";
    EXPECT_EQ(adds(80), 2);
}

TEST_F(DirectAccessAddItemsTest, DecliningAndEmptyFormsMoveOnOrAskAgain)
{
    struct Case {
        const char* name;
        QList<std::optional<QString>> answers;
        int questions;
        QList<qint64> added;
    };
    // An empty answer declines the site: 300 is skipped and 301 asked, giving two questions and
    // only service 79. A form without fields is no refusal: site 300 is asked a second time and
    // then 301, giving three questions and both services.
    const QList<Case> cases{
        {"first site declined", {std::nullopt, QStringLiteral("pw")}, 2, {79}},
        {"a form without fields",
         {ScriptedDirectAccessDelegate::formWithoutFields(), QStringLiteral("pw"), QStringLiteral("pw")},
         3,
         {77, 79}},
    };
    const auto services = describe({service(77, 300), service(79, 301)});
    for (const Case& row : cases) {
        // A new delegate starts its question count at zero for the row, but it also needs its
        // token and login setting again.
        fixture.delegate = std::make_shared<ScriptedDirectAccessDelegate>();
        fixture.delegate->scriptTokens({fixture.tokenUntil(QStringLiteral("token-1"), 3600)});
        fixture.delegate->answersLogin = true;
        fixture.delegate->scriptPasswords(row.answers);
        const auto results = run(services)->resultingContentServiceItems();
        ASSERT_TRUE(results) << row.name;
        QList<qint64> added;
        // A result without a service id would show up as 0, which no row expects.
        for (const auto& result : *results)
            added.append(result->contentServiceID.value_or(0));
        EXPECT_EQ(added, row.added) << row.name;
        EXPECT_EQ(fixture.delegate->loginQuestions(), row.questions) << row.name;
    }
}

TEST_F(DirectAccessAddItemsTest, AnErrorRemovesTheCreatedItemsUnlessPreserved)
{
    // The failing service comes last, so services 77 and 80 already have new items when the error
    // occurs.
    auto failing = service(81, 300);
    failing.script.addFailure = 13;
    const auto services = describe({service(77, 300), service(80, 300), failing});
    for (const bool preserve : {false, true}) {
        // Each turn is a run of its own and asks for the site's password again.
        fixture.delegate->scriptPasswords({QStringLiteral("pw")});
        const QSet<qint64> before = fixture.service.items();
        orv::Error error;
        const auto results = run(services, preserve)->resultingContentServiceItems(&error);
        // Keeping the items does not turn the run into a success: in both turns there are no
        // results and an error.
        EXPECT_FALSE(results) << preserve;
        EXPECT_TRUE(error) << preserve;
        // Two items are made in either turn. Without preserving they are removed again, so the
        // difference is 0; with it the difference is 2.
        const qsizetype made = fixture.service.items().size() - before.size();
        EXPECT_EQ(made, preserve ? 2 : 0) << (preserve ? "kept" : "the first two removed again");
    }
}

TEST_F(DirectAccessAddItemsTest, WithoutADelegateNothingIsDone)
{
    const auto services = describe({service(77, 300)});
    // Built by hand because the run helper would set a delegate.
    auto operation =
        ORVSDirectAccessAddItemsOperation::makeWithContentServices(services, fixture.service.serviceURL(), QStringLiteral("1"));
    operation->setUserDefaults(fixture.defaults.get());
    // Must exist before the run to catch the message. The run yields neither results nor an error,
    // so the log line is the only sign of why nothing was done.
    orvtest::LogCapture log;
    DirectAccessFixture::run(operation);
    orv::Error error;
    EXPECT_FALSE(operation->resultingContentServiceItems(&error));
    EXPECT_FALSE(error);
    EXPECT_TRUE(log.contains(QStringLiteral("delegate must be provided in order to collect site credentials")));
    EXPECT_TRUE(fixture.service.log().isEmpty());
}

TEST_F(DirectAccessAddItemsTest, NoAccountsIsDroppedAndAnExistingItemIsFetched)
{
    auto empty = service(77, 300);
    // The item made for service 77 gets this status from its refresh, which is what makes it drop
    // out of the results.
    empty.script.itemRefreshStatuses = {414};
    auto existing = service(80, 300);
    // The add for service 80 answers with item 950 in place of a new one, so that item has to be
    // in the fake service before the run.
    existing.script.addStatuses = {0};
    existing.script.existingItemId = 950;
    orvtest::FakeContentItem item;
    item.identifier = 950;
    item.contentServiceId = 80;
    item.accounts = {"<bank-account><identifier>9501</identifier></bank-account>",
                     "<card-account><identifier>9502</identifier></card-account>"};
    fixture.service.addItem(item);
    const auto services = describe({empty, existing});
    fixture.delegate->scriptPasswords({QStringLiteral("pw")});
    const QSet<qint64> before = fixture.service.items();
    const auto results = run(services)->resultingContentServiceItems();
    ASSERT_TRUE(results);
    ASSERT_EQ(results->size(), 1) << "the 414 item gives no result";
    const auto& found = results->first();
    EXPECT_FALSE(found->created);
    ASSERT_TRUE(found->contentServiceItem);
    EXPECT_EQ(found->contentServiceItem->identifier(), 950);
    // Item 950 was in the snapshot, so equal sets mean both that it survived and that the item
    // made for service 77 is gone.
    EXPECT_EQ(fixture.service.items(), before) << "the 414 item was removed again";
    int refreshesOf950 = 0;
    for (const auto& request : fixture.service.log())
        refreshesOf950 += request.action == QStringLiteral("startRefresh") && request.ids.value(0) == 950;
    EXPECT_EQ(refreshesOf950, 0) << "an existing item is fetched, not refreshed";

    orvtest::DirectAccessDocument document;
    ASSERT_TRUE(document.ready());
    QList<ORVCAccountingImportAccountSpecRef> specs;
    // The specs are made inside the document's perform block because they are built in its
    // context.
    document.perform([&] { specs = found->accountSpecsInContext(*document.context); });
    ASSERT_EQ(specs.size(), 2) << "one spec per account";
    // Neither account states a type, so the class follows from the kind of account: 1000 for the
    // bank account, 5001 for the card account, in the item's order.
    EXPECT_EQ(specs[0]->accountClass(), 1000u);
    EXPECT_EQ(specs[1]->accountClass(), 5001u);
}

} // namespace

namespace {

// A new item whose first refresh ends with a status is removed again and reported with the
// status's error, unless it is to be kept.
TEST_F(DirectAccessAddItemsTest, ANewItemWhoseRefreshFailsIsRemovedUnlessPreserved)
{
    auto failing = service(77, 300);
    failing.script.itemRefreshStatuses = {403};
    const auto services = describe({failing});
    for (const bool preserve : {false, true}) {
        fixture.delegate->scriptPasswords({QStringLiteral("pw")});
        const QSet<qint64> before = fixture.service.items();
        // Other than a failed add, a failed refresh does not fail the operation: there is still
        // one result, and the error sits in that result.
        const auto results = run(services, preserve)->resultingContentServiceItems();
        ASSERT_TRUE(results) << preserve;
        ASSERT_EQ(results->size(), 1) << preserve;
        const auto& result = results->first();
        // The three fields move together. A kept item counts as created and carries no refresh
        // error; a removed one is not created, has no item and carries the error.
        EXPECT_EQ(result->created, preserve);
        EXPECT_EQ(bool(result->contentServiceItem), preserve);
        EXPECT_EQ(bool(result->refreshError), !preserve) << "the error of the refresh status";
        EXPECT_EQ(fixture.service.items().size() - before.size(), preserve ? 1 : 0);
    }
}

} // namespace

namespace {

// An item that keeps answering a multi-factor credential status while nobody is asked anything is
// refreshed three times in a row, then reported with that status.
TEST_F(DirectAccessAddItemsTest, ALastingMultiFactorStatusIsRefreshedThreeTimes)
{
    auto asking = service(78, 300);
    // Makes describe write the multi-factor type, and the item is then refreshed through
    // startMFARefresh.
    asking.entry.requiresMfa = true;
    asking.script.itemRefreshStatuses = {506};
    const auto services = describe({asking});
    fixture.delegate->scriptPasswords({QStringLiteral("pw")});
    const auto results = run(services)->resultingContentServiceItems();
    ASSERT_TRUE(results);
    // The status does not go away, so without this limit the refreshing would have no end.
    EXPECT_EQ(fixture.service.count(QStringLiteral("startMFARefresh")), 3);
    EXPECT_EQ(fixture.delegate->mfaQuestions(), 0);
    ASSERT_EQ(results->size(), 1);
    EXPECT_FALSE(results->first()->contentServiceItem) << "the new item was removed again";
    EXPECT_TRUE(results->first()->refreshError);
}

} // namespace
