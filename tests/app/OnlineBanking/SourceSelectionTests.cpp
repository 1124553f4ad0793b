// The connection sources of a site: which of the sources a lookup answered are usable, and
// whether one sign-in serves them all (chosen at once) or the user picks one from the list.
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Views/ORVAccountSourceSelectionView.h"

#include "app/Support/AppTestRender.h"

#include "BankServices/Catalogue/ORVCBankServicesCatalogue.h"
#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/Forms/ORVCLoginForm.h"
#include "Finance/DirectAccess/ORVSBankServicesLoginInfoOperation.h"
#include "platform/KeyValueCoding.h"

#include <QListWidget>
#include <gtest/gtest.h>

namespace {

// A service answer's object of that class with those values.
template <typename Object>
std::shared_ptr<Object> sourceChoiceObject(const QVariantMap& data)
{
    // Object needs a default constructor and a setData that takes a QVariantMap. The map's keys
    // are plain strings, so the compiler does not notice a misspelt one.
    auto object = std::make_shared<Object>();
    object->setData(data);
    return object;
}

// Only the type has no default, so a case can write {"BANK"} and leave the rest. The fields are
// positional: to switch off loginForm, a row must also spell out beta and accountInfo, as
// {"CREDITCARD", false, "", false} does.
struct SourceRow {
    const char* type;
    bool beta = false;
    // OFX: "" not stated, "NO", "YES". Direct access: whether the service has a login form.
    const char* accountInfo = "";
    bool loginForm = true;
};

// A site whose sources of one provider each have their own connection (OFX server or content
// service), in the order given.
ORVSBankServicesLoginInfoResult makeLoginInfoResult(const QString& provider, const QList<SourceRow>& sources)
{
    QVariantList sourceObjects;
    // The list holds the common base class because OFX connections and content services are
    // different types. Each source adds exactly one entry, in the same order as sourceObjects.
    QList<std::shared_ptr<ORVCServiceResponseObject>> connections;
    int number = 100;
    for (const SourceRow& source : sources) {
        // Numbers follow the position in the list and start at 101. The expected addresses and
        // names in the tests below depend on this, so reordering a case's rows changes which
        // source is 101.
        ++number;
        QVariantMap sourceData{{QStringLiteral("sourceId"), QString::number(number)},
                               {QStringLiteral("type"), QString::fromUtf8(source.type)},
                               {QStringLiteral("beta"), source.beta ? QStringLiteral("true") : QStringLiteral("false")}};
        if (provider == ORVCBankServicesOFXProvider) {
            // The same id goes into the source and into its connection, for example c101 in both,
            // and this ties the two together. Direct-access sources get no connectionId; there the
            // service's identifier equals the number in sourceId.
            sourceData.insert(QStringLiteral("connectionId"), QStringLiteral("c%1").arg(number));
            QVariantMap connection{{QStringLiteral("connectionId"), QStringLiteral("c%1").arg(number)},
                                   {QStringLiteral("url"), QStringLiteral("https://ofx.example/%1").arg(number)}};
            // An empty string leaves the key out altogether, so "not stated" reaches the code as a
            // missing value and not as an empty one.
            if (*source.accountInfo)
                connection.insert(QStringLiteral("supportsAccountInfoMessage"), QString::fromUtf8(source.accountInfo));
            connections.append(sourceChoiceObject<ORVCBankServicesConnectionData>(connection));
        } else {
            // The container has two outcomes: a CREDITCARD source gets the credit card container,
            // and every other type, LOAN and INVESTMENT included, gets the bank container.
            QVariantMap service{{QStringLiteral("identifier"), number},
                                {QStringLiteral("name"), QStringLiteral("Service %1").arg(number)},
                                {QStringLiteral("contentContainer"),
                                 QString::fromUtf8(source.type) == ORVCBankServicesCreditCardSourceType ? ORVCCreditCardContainerType
                                                                                                        : ORVCBankContainerType}};
            // Each form is a new object without data, so two services that both have one count as
            // matching. Forms that differ are made by leaving the form out of one service.
            if (source.loginForm)
                service.insert(QStringLiteral("loginForm"), orv::variantFromObject(std::make_shared<ORVCLoginForm>()));
            connections.append(sourceChoiceObject<ORVCContentService>(service));
        }
        sourceObjects.append(orv::variantFromObject(sourceChoiceObject<ORVCBankServicesSourceData>(sourceData)));
    }
    const auto providerData = sourceChoiceObject<ORVCBankServicesProviderData>(
        QVariantMap{{QStringLiteral("type"), provider}, {QStringLiteral("sources"), sourceObjects}});
    const auto site = sourceChoiceObject<ORVCBankServicesSiteData>(
        QVariantMap{{QStringLiteral("siteId"), QStringLiteral("s1")},
                    {QStringLiteral("name"), QStringLiteral("First Bank")},
                    {QStringLiteral("providers"), QVariantList{orv::variantFromObject(providerData)}}});
    // The connections are filed under the provider's name, apart from the site data, so a test can
    // pair the same site with other connections or with none.
    return ORVSBankServicesLoginInfoResult(site, {{provider, connections}});
}

QStringList sourceTitles(const ORVAccountSourceChoice& choice)
{
    // The order of the choice is kept, so comparing with a list of titles checks the sorting as
    // well as which sources remain.
    QStringList result;
    for (const auto& source : choice.sources)
        result.append(source->title());
    return result;
}

TEST(AccountSourceChoice, OneSignInForAllSourcesIsChosenAtOnceOtherwiseTheListIsShown)
{
    const QString direct = ORVCBankServicesDirectAccessProvider;
    const QString ofx = ORVCBankServicesOFXProvider;
    struct Case {
        const char* what;
        QString provider;
        QList<SourceRow> sources;
        // An empty set sets no limit. With several entries the permitted kinds add up: 4001 and
        // 5003 together keep LOAN and CREDITCARD but drop INVESTMENT.
        QSet<quint64> allowed;
        bool showBeta;
        // Forcing the list turns off the automatic choice even where one sign-in would do: bank
        // and card with matching forms are chosen at once without it and listed with it.
        bool forceList;
        bool automatic;
        QStringList titles; // in the order kept
    };
    // The expected order is neither the input's nor alphabetical: CREDITCARD, BANK comes out as
    // BANK, CREDITCARD, yet LOAN stays ahead of CREDITCARD. Direct access shows readable names
    // such as "Credit Card", while OFX shows the raw type. Filtering comes before the decision:
    // with beta hidden, INVESTMENT and BANK shrink to BANK alone, which is then chosen at once.
    // "NO" rules out the automatic choice for two OFX sources but not for a single one.
    const Case cases[] = {
        {"direct access, bank and card with matching forms",
         direct,
         {{"BANK"}, {"CREDITCARD"}},
         {},
         false,
         false,
         true,
         {"Bank", "Credit Card"}},
        {"the same with the list forced", direct, {{"CREDITCARD"}, {"BANK"}}, {}, false, true, false, {"Bank", "Credit Card"}},
        {"two sources of one type", direct, {{"BANK"}, {"BANK"}}, {}, false, false, false, {"Bank", "Bank"}},
        {"login forms that differ", direct, {{"BANK"}, {"CREDITCARD", false, "", false}}, {}, false, false, false, {"Bank", "Credit Card"}},
        {"OFX, one source without account information", ofx, {{"BANK", false, "NO"}}, {}, false, false, true, {"BANK"}},
        {"OFX, bank and card without account information",
         ofx,
         {{"CREDITCARD", false, "NO"}, {"BANK", false, "NO"}},
         {},
         false,
         false,
         false,
         {"BANK", "CREDITCARD"}},
        {"OFX, two sources, support not stated", ofx, {{"BANK"}, {"CREDITCARD"}}, {}, false, false, true, {"BANK", "CREDITCARD"}},
        {"OFX, two sources, support stated",
         ofx,
         {{"BANK", false, "YES"}, {"CREDITCARD", false, "YES"}},
         {},
         false,
         false,
         true,
         {"BANK", "CREDITCARD"}},
        {"a beta source with beta shown is listed last",
         ofx,
         {{"INVESTMENT", true}, {"LOAN"}, {"BANK"}},
         {},
         true,
         false,
         false,
         {"BANK", "LOAN", "INVESTMENT (In Development)"}},
        {"a beta source with beta hidden is dropped", ofx, {{"INVESTMENT", true}, {"BANK"}}, {}, false, false, true, {"BANK"}},
        {"checking allows bank sources only", ofx, {{"BANK"}, {"INVESTMENT"}}, {1001}, false, false, true, {"BANK"}},
        {"a mortgage and a home-equity line allow loans and cards",
         ofx,
         {{"LOAN"}, {"CREDITCARD"}, {"INVESTMENT"}},
         {4001, 5003},
         false,
         false,
         true,
         {"LOAN", "CREDITCARD"}},
        {"an asset class allows every source", ofx, {{"LOAN"}, {"INVESTMENT"}}, {1}, false, false, true, {"LOAN", "INVESTMENT"}},
    };
    for (const Case& item : cases) {
        // All cases share the same two expectations, so the trace is what names the failing case.
        // The expectations do not stop the loop, and the remaining cases still run.
        SCOPED_TRACE(item.what);
        const ORVSBankServicesLoginInfoResult result = makeLoginInfoResult(item.provider, item.sources);
        const ORVAccountSourceChoice choice =
            orvMakeAccountSourceChoice(result, item.provider, item.allowed, item.showBeta, item.forceList);
        EXPECT_EQ(choice.chooseAutomatically, item.automatic);
        EXPECT_EQ(sourceTitles(choice), item.titles);
    }
}

TEST(AccountSourceChoice, RowsDescribeTheirConnection)
{
    const ORVSBankServicesLoginInfoResult ofx = makeLoginInfoResult(ORVCBankServicesOFXProvider, {{"BANK"}});
    const ORVAccountSourceChoice ofxChoice = orvMakeAccountSourceChoice(ofx, ORVCBankServicesOFXProvider, {}, false, false);
    // This has to stop the test on failure, because the lines below index the first source.
    ASSERT_EQ(ofxChoice.sources.size(), 1);
    EXPECT_EQ(ofxChoice.sources[0]->detail().toStdString(), "https://ofx.example/101");
    EXPECT_TRUE(ofxChoice.sources[0]->connectsOverOFX());
    EXPECT_EQ(ofxChoice.sources[0]->sourceId().toStdString(), "101");
    // Choosing one source of a server that cannot list accounts makes the sign-in ask for it.
    ofxChoice.sources[0]->markAccountInfoUnsupported();
    // The connection is read back through the same source, which shows that the mark reached the
    // connection data and not just the row. The row left the support unstated, so the helper did
    // not put the value there.
    const auto connection = std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(ofxChoice.sources[0]->connectionData());
    ASSERT_TRUE(connection);
    EXPECT_EQ(connection->supportsAccountInfoMessage(), ORVCBankServicesAccountInfoMessageUnsupported);

    const ORVSBankServicesLoginInfoResult direct = makeLoginInfoResult(ORVCBankServicesDirectAccessProvider, {{"CREDITCARD"}});
    const ORVAccountSourceChoice directChoice = orvMakeAccountSourceChoice(direct, ORVCBankServicesDirectAccessProvider, {}, false, false);
    ASSERT_EQ(directChoice.sources.size(), 1);
    EXPECT_EQ(directChoice.sources[0]->title().toStdString(), "Credit Card");
    // The text is the service's name, "Service 101", followed by 101 in brackets. Source and
    // service share that number, so this check does not tell which of them supplies it.
    EXPECT_EQ(directChoice.sources[0]->detail().toStdString(), "Service 101 (101)");
    EXPECT_FALSE(directChoice.sources[0]->connectsOverOFX());
}

TEST(AccountSourceChoice, SourcesWithoutConnectionOrOfOtherProvidersAreNotUsable)
{
    ORVSBankServicesLoginInfoResult result = makeLoginInfoResult(ORVCBankServicesOFXProvider, {{"BANK"}});
    // The direct-access provider has no sources at this site.
    EXPECT_TRUE(orvMakeAccountSourceChoice(result, ORVCBankServicesDirectAccessProvider, {}, false, false).sources.isEmpty());
    // The site still lists its BANK source, but the map of connections is empty. A source without
    // a connection to sign in through is left out, not shown as an unusable row.
    const ORVSBankServicesLoginInfoResult withoutConnections(result.siteData(), {});
    EXPECT_TRUE(orvMakeAccountSourceChoice(withoutConnections, ORVCBankServicesOFXProvider, {}, false, false).sources.isEmpty());
}

TEST(AccountSourceChoice, TheListShowsEachSourceWithItsServerBetaSourcesLast)
{
    // The beta source is given first so that it takes number 101 and has to move to the end; input
    // that was already sorted would prove nothing about the order.
    const ORVSBankServicesLoginInfoResult result =
        makeLoginInfoResult(ORVCBankServicesOFXProvider, {{"INVESTMENT", true}, {"CREDITCARD"}, {"BANK", false, "NO"}});
    const ORVAccountSourceChoice choice = orvMakeAccountSourceChoice(result, ORVCBankServicesOFXProvider, {}, true, false);
    ASSERT_FALSE(choice.chooseAutomatically);
    // Each row is a pair, title first and detail second, and the view receives plain strings
    // instead of the source objects.
    QList<QStringList> rows;
    for (const auto& source : choice.sources)
        rows.append({source->title(), source->detail()});
    ORVAccountSourceSelectionView view;
    view.setRows(rows);
    view.resize(600, 280);
    // The count must hold before item(2) is used below, since QListWidget returns a null pointer
    // for a row that does not exist.
    ASSERT_EQ(view.list()->count(), 3);
    // The test selects nothing itself, so the view must have picked row 0 on its own once the rows
    // were set.
    EXPECT_EQ(view.selectedRow(), 0) << "the first row is chosen";
    // Title and detail are joined by a line break into one item text. The address ending in 101
    // shows that the moved source kept its own connection.
    EXPECT_EQ(view.list()->item(2)->text().toStdString(), "INVESTMENT (In Development)\nhttps://ofx.example/101");
    apptest::renderWidget(&view, QStringLiteral("OnlineBanking/source-list-with-beta"));
}

} // namespace
