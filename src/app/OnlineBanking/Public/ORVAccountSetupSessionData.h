#pragma once
// The working data of the account assistants (account setup, connection status, choosing existing
// accounts to link, collecting a property's address), held in the session's data under fixed keys:
// the one home of those key names. Steps, actions and the session factory read and write the
// values through this view of a session; it owns nothing, so make one wherever a session is at hand.
//
// Getters of an absent key answer nothing (empty, false); setters given nothing remove the key.
// Booleans are stored as booleans. The entries the shell's makers write are read as the makers
// store them: the allowed classes as a list of class numbers, the selected accounts as a list of
// ids; both read back as sets. A session pushed from another sees the parent's entries as they
// were when it was pushed (the configuration is then the very same object).
#include "OnlineBanking/Public/ORVAccountConfiguration.h"
#include "Shell/Public/ORVAssistantSessionData.h"
#include "Shell/Public/ORVSecurityFixup.h"

#include <QSet>
#include <QString>
#include <QStringList>

namespace orv {
class UserDefaults;
}

// The shell's makers write some of these entries under the same names (the shell's session-data
// keys); they are spelled here again because the steps may not reach the shell's factory header.
namespace ORVAccountSetupSessionKey {
inline const QString selectedSiteId = QStringLiteral("selectedSiteId");
inline const QString selectedOrganizationId = QStringLiteral("selectedOrganizationId");
inline const QString showOFXSites = QStringLiteral("showOFXSites");
// Stored under this name, not the accessor's.
inline const QString showBetaBankServiceSites = QStringLiteral("showBetaDirectAccessSites");
inline const QString suppressManualSelection = QStringLiteral("accountProviderSelectionStepSuppressManualSelection");
inline const QString selectedProviderType = QStringLiteral("selectedProviderType");
inline const QString webConnectSourceFileURL = QStringLiteral("webConnectSourceFileURL");
inline const QString& createdAccounts = ORVAssistantSessionDataKeys::createdAccounts;
inline const QString username = QStringLiteral("username");
inline const QString password = QStringLiteral("password");
inline const QString& accountConfiguration = ORVAccountConfigurationSessionKey;
inline const QString allowedAccountClasses = QStringLiteral("allowedAccountClasses");
inline const QString supportsBatchSetup = QStringLiteral("supportsBatchSetup");
inline const QString selectedPrimaryAccountID = QStringLiteral("selectedPrimaryAccountID");
inline const QString remainingAssociatableAccountIDs = QStringLiteral("remainingAssociatableAccountIDs");
inline const QString currentAccountIDToAssociate = QStringLiteral("currentAccountIDToAssociate");
inline const QString associatedAccountIDs = QStringLiteral("associatedAccountIDs");
inline const QString selectedAccountIDs = QStringLiteral("selectedAccountIDs");
inline const QString remainingAccountsThatNeedAddresses = QStringLiteral("remainingAccountsThatNeedAddresses");
inline const QString likelyMoreScreens = QStringLiteral("likelyMoreScreens");
inline const QString debugSelectedSiteID = QStringLiteral("debugSelectedSiteID");
inline const QString bankCatalogRefreshFailure = QStringLiteral("bankCatalogRefreshFailure");
inline const QString& securityFixups = ORVAssistantSessionDataKeys::costBasisSecurityFixups;
} // namespace ORVAccountSetupSessionKey

// The provider stored in "selectedProviderType" for each way to connect: the catalogue's provider
// names, spelled again here because the steps may not reach the catalogue (a test holds them
// equal).
namespace ORVAccountSetupProvider {
inline const QString directAccess = QStringLiteral("DIRECTACCESS");
inline const QString ofx = QStringLiteral("OFX");
inline const QString webDownload = QStringLiteral("WEBDOWNLOAD");
} // namespace ORVAccountSetupProvider

class ORVAccountSetupSessionData {
public:
    // The user defaults behind the steps of finding the bank: whether sites in beta are always
    // shown ("ORVAllowBetaDirectAccessSites"), and the support page ("ORVBankServicesORVSupportURLEndpoint";
    // empty when not set).
    static bool betaSitesAllowedByDefault(const orv::UserDefaults& defaults);
    static QUrl supportPageURL(const orv::UserDefaults& defaults);

    explicit ORVAccountSetupSessionData(ORVMAssistantSession& session) : m_session(session) {}

    ORVMAssistantSession& session() const { return m_session; }

    // ---- Site, provider and source ----
    QString selectedSiteId() const { return string(ORVAccountSetupSessionKey::selectedSiteId); }
    void setSelectedSiteId(const QString& id) { setString(ORVAccountSetupSessionKey::selectedSiteId, id); }
    QString selectedOrganizationId() const { return string(ORVAccountSetupSessionKey::selectedOrganizationId); }
    void setSelectedOrganizationId(const QString& id) { setString(ORVAccountSetupSessionKey::selectedOrganizationId, id); }
    bool showOFXSites() const { return boolean(ORVAccountSetupSessionKey::showOFXSites); }
    void setShowOFXSites(bool show) { setBoolean(ORVAccountSetupSessionKey::showOFXSites, show); }
    // The stored yes, else the user default that allows sites in beta (so a stored no never hides
    // them while the default allows them).
    bool showBetaBankServiceSites(const orv::UserDefaults& defaults) const;
    void setShowBetaBankServiceSites(bool show) { setBoolean(ORVAccountSetupSessionKey::showBetaBankServiceSites, show); }
    bool accountProviderSelectionStepSuppressManualSelection() const { return boolean(ORVAccountSetupSessionKey::suppressManualSelection); }
    void setAccountProviderSelectionStepSuppressManualSelection(bool suppress)
    {
        setBoolean(ORVAccountSetupSessionKey::suppressManualSelection, suppress);
    }
    QString selectedProviderType() const { return string(ORVAccountSetupSessionKey::selectedProviderType); }
    void setSelectedProviderType(const QString& type) { setString(ORVAccountSetupSessionKey::selectedProviderType, type); }

    // ---- Sign-in and retrieved accounts ----
    QUrl webConnectSourceFileURL() const;
    void setWebConnectSourceFileURL(const QUrl& url);
    // The accounts the assistant created or imported into (a copy is stored).
    QStringList createdAccounts() const { return orvSessionCreatedAccounts(m_session); }
    void setCreatedAccounts(const QStringList& ids) { orvSetSessionCreatedAccounts(m_session, ids); }
    QString username() const { return string(ORVAccountSetupSessionKey::username); }
    void setUsername(const QString& name) { setString(ORVAccountSetupSessionKey::username, name); }
    QString password() const { return string(ORVAccountSetupSessionKey::password); }
    void setPassword(const QString& password) { setString(ORVAccountSetupSessionKey::password, password); }

    // ---- The new account and its classes ----
    // Made on first read and kept; after it is set to none the next read makes a fresh one.
    ORVAccountConfigurationRef accountConfiguration() const { return orvSessionAccountConfiguration(m_session); }
    void setAccountConfiguration(const ORVAccountConfigurationRef& configuration)
    {
        orvSetSessionAccountConfiguration(m_session, configuration);
    }
    // Empty: every class.
    QSet<quint64> allowedAccountClasses() const;
    void setAllowedAccountClasses(const QSet<quint64>& classes);
    bool supportsBatchSetup() const { return boolean(ORVAccountSetupSessionKey::supportsBatchSetup); }
    void setSupportsBatchSetup(bool supports) { setBoolean(ORVAccountSetupSessionKey::supportsBatchSetup, supports); }
    QString selectedPrimaryAccountID() const { return string(ORVAccountSetupSessionKey::selectedPrimaryAccountID); }
    void setSelectedPrimaryAccountID(const QString& id) { setString(ORVAccountSetupSessionKey::selectedPrimaryAccountID, id); }
    // The holdings entered for a new investment account.
    ORVSecurityFixupList securityFixups() const { return orvSessionSecurityFixups(m_session); }
    void setSecurityFixups(const ORVSecurityFixupList& fixups) { orvSetSessionSecurityFixups(m_session, fixups); }

    // ---- Linking assets with loans, and addresses ----
    QStringList remainingAssociatableAccountIDs() const { return strings(ORVAccountSetupSessionKey::remainingAssociatableAccountIDs); }
    void setRemainingAssociatableAccountIDs(const QStringList& ids)
    {
        setStrings(ORVAccountSetupSessionKey::remainingAssociatableAccountIDs, ids);
    }
    QString currentAccountIDToAssociate() const { return string(ORVAccountSetupSessionKey::currentAccountIDToAssociate); }
    void setCurrentAccountIDToAssociate(const QString& id) { setString(ORVAccountSetupSessionKey::currentAccountIDToAssociate, id); }
    QStringList associatedAccountIDs() const { return strings(ORVAccountSetupSessionKey::associatedAccountIDs); }
    void setAssociatedAccountIDs(const QStringList& ids) { setStrings(ORVAccountSetupSessionKey::associatedAccountIDs, ids); }
    QSet<QString> selectedAccountIDs() const;
    // Stored as the factory stores them: a list of ids. An empty set removes the entry.
    void setSelectedAccountIDs(const QSet<QString>& ids);
    QStringList remainingAccountsThatNeedAddresses() const
    {
        return strings(ORVAccountSetupSessionKey::remainingAccountsThatNeedAddresses);
    }
    void setRemainingAccountsThatNeedAddresses(const QStringList& ids)
    {
        setStrings(ORVAccountSetupSessionKey::remainingAccountsThatNeedAddresses, ids);
    }
    bool likelyMoreScreens() const { return boolean(ORVAccountSetupSessionKey::likelyMoreScreens); }
    void setLikelyMoreScreens(bool more) { setBoolean(ORVAccountSetupSessionKey::likelyMoreScreens, more); }

    // Why the catalogue could not be brought up to date, in words; empty after a refresh that
    // worked (the site list says why it is empty).
    QString bankCatalogRefreshFailure() const { return string(ORVAccountSetupSessionKey::bankCatalogRefreshFailure); }
    void setBankCatalogRefreshFailure(const QString& failure) { setString(ORVAccountSetupSessionKey::bankCatalogRefreshFailure, failure); }

    // ---- The debug site path ----
    QString debugSelectedSiteID() const { return string(ORVAccountSetupSessionKey::debugSelectedSiteID); }
    void setDebugSelectedSiteID(const QString& id) { setString(ORVAccountSetupSessionKey::debugSelectedSiteID, id); }

private:
    QString string(const QString& key) const;
    void setString(const QString& key, const QString& value);
    bool boolean(const QString& key) const;
    void setBoolean(const QString& key, bool value);
    QStringList strings(const QString& key) const;
    void setStrings(const QString& key, const QStringList& values);

    ORVMAssistantSession& m_session;
};
