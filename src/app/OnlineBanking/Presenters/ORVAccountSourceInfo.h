#pragma once
// The connection sources of a catalogue site, as the steps of connecting an account see them: one
// row per kind of account and provider (bank, credit card, investment, loan, mortgage), each tied
// to what its provider needs to connect (an OFX server's connection data or a direct-access
// content service with its login form). The controllers hold the rows without seeing the catalogue's
// records; the lookup of a site's sources and the choice between showing them and choosing them
// all at once live here too.
#include "platform/Error.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCBankServicesSiteData;
class ORVCBankServicesSourceData;
class ORVCServiceResponseObject;
class ORVMAssistantSession;
class ORVSBankServicesController;
class ORVSBankServicesLoginInfoResult;
namespace orv {
class Operation;
class UserDefaults;
} // namespace orv

class ORVAccountSourceInfo {
public:
    ORVAccountSourceInfo(std::shared_ptr<ORVCBankServicesSourceData> sourceData, std::shared_ptr<ORVCServiceResponseObject> connectionData);

    // The row's two lines; empty at first.
    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    const QString& detail() const { return m_detail; }
    void setDetail(const QString& detail) { m_detail = detail; }

    const std::shared_ptr<ORVCBankServicesSourceData>& sourceData() const { return m_sourceData; }
    const std::shared_ptr<ORVCServiceResponseObject>& connectionData() const { return m_connectionData; }

    QString sourceId() const;
    // The catalogue's source type ("BANK", "CREDITCARD", "INVESTMENT", "LOAN", "MORTGAGE").
    QString sourceType() const;
    bool isBeta() const;
    // Whether the connection is an OFX server (else a direct-access content service).
    bool connectsOverOFX() const;
    // The source data's mark of an OFX server typed by hand (see ORVAccountTypedOFXServer).
    static inline const QString typedServerKey = QStringLiteral("typedServer");
    // An OFX server typed by hand rather than a catalogue source: it has no source id, and its
    // connection is the one to sign on at.
    bool isTypedServer() const;
    // The catalogue source types of the accounts this source finds: its own type, or every type
    // for a typed server (which may hold any kind of account).
    QStringList acceptedSourceTypes() const;
    // Marks an OFX connection as not answering the account-information request, so that the
    // sign-in asks for the account of this source's kind; nothing for other connections.
    void markAccountInfoUnsupported();

private:
    QString m_title;
    QString m_detail;
    std::shared_ptr<ORVCBankServicesSourceData> m_sourceData;
    std::shared_ptr<ORVCServiceResponseObject> m_connectionData;
};

using ORVAccountSourceInfoRef = std::shared_ptr<ORVAccountSourceInfo>;
using ORVAccountSourceInfoList = QList<ORVAccountSourceInfoRef>;
Q_DECLARE_METATYPE(ORVAccountSourceInfoRef)
Q_DECLARE_METATYPE(ORVAccountSourceInfoList)

// The session's chosen sources ("selectedSources"); an empty list removes the entry.
ORVAccountSourceInfoList orvSessionSelectedSources(const ORVMAssistantSession& session);
void orvSetSessionSelectedSources(ORVMAssistantSession& session, const ORVAccountSourceInfoList& sources);
// The display name of the site data the lookup stored ("siteData"); empty without one.
QString orvSessionSiteDataName(const ORVMAssistantSession& session);
// Stores the site data of the chosen sources; none removes the entry.
void orvSetSessionSiteData(ORVMAssistantSession& session, const std::shared_ptr<ORVCBankServicesSiteData>& site);

// Whether a source of that catalogue type fits the allowed account classes: every source when none
// are given; several classes allow a source when any one of them does.
bool orvAccountSourceTypeAllowed(const QString& sourceType, const QSet<quint64>& allowedClasses);

// The outcome of a site's lookup: the usable sources, and whether one sign-in serves them all.
struct ORVAccountSourceChoice {
    // In the lookup's order when chosen automatically; otherwise as shown (regular sources first,
    // then by title).
    ORVAccountSourceInfoList sources;
    bool chooseAutomatically = false;
    bool containsBeta = false;
};

// Turns the lookup's answer into source rows (dropping sources without connection data, of types
// the allowed classes refuse, and beta ones unless beta sites are shown) and decides whether the
// user has to choose. `forceList` always shows the list.
ORVAccountSourceChoice orvMakeAccountSourceChoice(const ORVSBankServicesLoginInfoResult& result, const QString& providerType,
                                                  const QSet<quint64>& allowedClasses, bool showBeta, bool forceList);

// The lookup of a site's login information for one provider, run as an operation on the session's
// queue.
class ORVAccountSourceLookup {
public:
    static std::shared_ptr<orv::Operation> makeOperation(const QString& siteId, const QString& providerType);
    // The lookup by one of the site's sources (an account's stored connection names its source).
    static std::shared_ptr<orv::Operation> makeOperationForSource(const QString& sourceId, const QString& providerType);
    // A finished lookup by source stored in the session: every source of the provider that has
    // connection data, in the lookup's order, as "selectedSources", and the site data; false (and
    // nothing stored) when the lookup failed.
    static bool finishForSource(const std::shared_ptr<orv::Operation>& operation, ORVMAssistantSession& session,
                                const QString& providerType);
    // The choice made from a finished lookup, or none with the error shown to the user: a failure
    // outside URL loading is described in words; a site with nothing usable says so. The site
    // data goes into the session on success.
    static std::optional<ORVAccountSourceChoice> finish(const std::shared_ptr<orv::Operation>& operation, ORVMAssistantSession& session,
                                                        const QString& providerType, const QSet<quint64>& allowedClasses, bool showBeta,
                                                        bool forceList, orv::Error* error);

    // Where lookups reach the catalogue service (the process's controller when none is set);
    // tests set one of their own.
    static void setBankServicesController(std::shared_ptr<ORVSBankServicesController> controller);
    // The one set; none for the process's.
    static std::shared_ptr<ORVSBankServicesController> bankServicesController();
    static void setUserDefaults(const orv::UserDefaults* defaults);
};
