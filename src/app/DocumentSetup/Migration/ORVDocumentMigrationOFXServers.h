#pragma once
// The OFX-connected accounts of an upgraded document and the OFX server of each, as the
// credential copies need them: the connection records are read in the document's accounting
// context, the servers are found through the institution catalogue (the site of the record's
// OFX source, then the connection information of that site for the record's account kind,
// which the catalogue service may have to download).
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class ORVCAccountingContext;
class ORVCBankServicesObjectContext;
class ORVSBankServicesController;

// One OFX connection record as the server lookup needs it.
struct ORVDocumentMigrationOFXAccount {
    // The primary account the record connects (its `accountingAccountId`).
    QString accountID;
    QString sourceID;
    qint64 accountKind = 0;
};

namespace ORVDocumentMigrationOFXServers {

// The records of the unique ids, in their order; ids without a record are left out.
QList<ORVDocumentMigrationOFXAccount> accountsForInfoIDs(ORVCAccountingContext& context, const QStringList& infoIDs);
// The record of a primary account; none when it has no record.
std::optional<ORVDocumentMigrationOFXAccount> accountForPrimaryAccountID(ORVCAccountingContext& context, const QString& accountID);

} // namespace ORVDocumentMigrationOFXServers

// Finds OFX servers in one private catalogue context, made on first use.
class ORVDocumentMigrationOFXServerLookup {
public:
    // The catalogue's controller; the process's shared one when null.
    explicit ORVDocumentMigrationOFXServerLookup(std::shared_ptr<ORVSBankServicesController> controller);
    ~ORVDocumentMigrationOFXServerLookup();

    // The server URL of the account's connection; empty when the site, the connection
    // information or its URL cannot be had (for example without network).
    QUrl serverURL(const ORVDocumentMigrationOFXAccount& account);

private:
    std::shared_ptr<ORVSBankServicesController> m_controller;
    std::shared_ptr<ORVCBankServicesObjectContext> m_catalogue;
    bool m_catalogueMade = false;
};
