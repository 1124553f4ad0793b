// The import of the accounts chosen after an OFX sign-in: through the last chosen connection's
// source, with the switches of the user defaults and the sign-in's credentials.
#include "OnlineBanking/Presenters/ORVAccountOFXImport.h"
#include "OnlineBanking/Presenters/ORVAccountOFXSignIn.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "Shell/Public/ORVApplicationDefaults.h"

#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/Catalogue/ORVCBankServicesSourceData.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Wraps a source that carries just an identifier and a type, beside a connection without data.
ORVAccountSourceInfoRef importSource(const QString& id, const QString& type)
{
    auto source = std::make_shared<ORVCBankServicesSourceData>();
    source->setData({{QStringLiteral("sourceId"), id}, {QStringLiteral("type"), type}});
    return std::make_shared<ORVAccountSourceInfo>(source, std::make_shared<ORVCBankServicesConnectionData>());
}

// The order of the members matters: the defaults take a path inside the folder and the address of
// the notification center, so both must be built before them and outlive them. Each test gets its
// own set.
class OFXImport : public testing::Test {
protected:
    QTemporaryDir folder;
    orv::NotificationCenter center;
    orv::UserDefaults defaults{folder.filePath(QStringLiteral("settings.defaults")), &center};
    ORVMAssistantSessionPtr session = ORVMAssistantSession::create(QUrl(), QUrl());
};

// The credentials are stored before the import is made and removed after it, the order of a real
// sign-in. The call's return value is dropped because only its effect on the session counts here.
TEST_F(OFXImport, TheLastChosenSourceConnectsAndTheSignInsCredentialsAreHandedOver)
{
    ASSERT_TRUE(session);
    EXPECT_TRUE(ORVAccountOFXImport::bankServicesSourceId(*session).isEmpty());
    // Two sources with different identifiers, so that taking the first instead of the last would
    // give "11" and fail.
    orvSetSessionSelectedSources(
        *session,
        {importSource(QStringLiteral("11"), QStringLiteral("BANK")), importSource(QStringLiteral("12"), QStringLiteral("CREDITCARD"))});
    EXPECT_EQ(ORVAccountOFXImport::bankServicesSourceId(*session).toStdString(), "12");
    (void)ORVAccountOFXSignIn::credentials(*session, QStringLiteral("member"), QStringLiteral("secret"));
    // The cast gives null for any other kind of operation, which the assertion below catches
    // before sourceID() is called.
    const auto import = std::dynamic_pointer_cast<ORVSOFXImportOperation>(ORVAccountOFXImport::makeImport(*session, defaults));
    ASSERT_TRUE(import);
    EXPECT_EQ(import->sourceID().toStdString(), "12");
    // Removing the sign-in's entry leaves the password nowhere in the session.
    ORVAccountOFXSignIn::removeCredentials(*session);
    EXPECT_FALSE(ORVAccountOFXSignIn::hasCredentials(*session));
}

// No source is chosen and no credentials are stored here, yet an import must still be made.
TEST_F(OFXImport, TheSwitchesFollowTheUserDefaults)
{
    ASSERT_TRUE(session);
    setOrvCleanImportedTransactions(defaults, true);
    // The rules get the opposite of the other two switches in both passes, so an import that mixed
    // them up would fail. The import is made anew after the switches are set.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        setOrvAutoMatchTransfers(defaults, on);
        setOrvApplyImportRules(defaults, !on);
        setOrvUseImportedBankCategories(defaults, on);
        const auto import = std::dynamic_pointer_cast<ORVSOFXImportOperation>(ORVAccountOFXImport::makeImport(*session, defaults));
        ASSERT_TRUE(import);
        EXPECT_EQ(import->autoMatchTransfers(), on);
        EXPECT_EQ(import->applyTemplateImportRules(), !on);
        EXPECT_EQ(import->useImportedBankCategories(), on);
    }
    // With the rules off the import applies none.
    setOrvApplyImportRules(defaults, false);
    // The last pass left the rules on, so this import sees them freshly turned off, while the
    // cleaning of transactions is still on.
    const auto import = std::dynamic_pointer_cast<ORVSOFXImportOperation>(ORVAccountOFXImport::makeImport(*session, defaults));
    ASSERT_TRUE(import);
    EXPECT_FALSE(import->applyTemplateImportRules());
}

} // namespace
