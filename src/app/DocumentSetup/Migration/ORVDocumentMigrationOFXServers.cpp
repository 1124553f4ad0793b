/*
 * Copies OFX connection records out of an accounting context as plain values, and separately turns
 * one such value into a server URL through a catalogue context. The copying happens inside the
 * context's block, so callers hold ids and a number rather than managed objects. The lookup object
 * makes its catalogue at the first serverURL call and keeps it for later ones. Whatever cannot be
 * found shows as a shorter list, an empty optional or an empty URL, without an error.
 */
#include "DocumentSetup/Migration/ORVDocumentMigrationOFXServers.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "platform/store/ManagedObjectContext.h"

namespace {

ORVDocumentMigrationOFXAccount migrationOFXAccount(const ORVCAccountingImportBankServiceAccountInfo& info)
{
    // A record without an account kind gets 0, the same value as the struct's default.
    return {info.accountingAccountId(), info.OFXSourceId(), info.OFXAccountKind().value_or(0)};
}

} // namespace

namespace ORVDocumentMigrationOFXServers {

QList<ORVDocumentMigrationOFXAccount> accountsForInfoIDs(ORVCAccountingContext& context, const QStringList& infoIDs)
{
    QList<ORVDocumentMigrationOFXAccount> accounts;
    context.performBlockAndWait([&] {
        const auto imports = importContextExtension(context);
        if (!imports)
            return;
        // Ids are not made unique: for A, X, A with no record for X, the result holds the record
        // of A twice.
        for (const QString& infoID : infoIDs)
            if (const auto info = imports->importBankServiceInfoForID(infoID))
                accounts.append(migrationOFXAccount(*info));
    });
    return accounts;
}

std::optional<ORVDocumentMigrationOFXAccount> accountForPrimaryAccountID(ORVCAccountingContext& context, const QString& accountID)
{
    std::optional<ORVDocumentMigrationOFXAccount> account;
    context.performBlockAndWait([&] {
        const auto imports = importContextExtension(context);
        if (!imports)
            return;
        if (const auto info = imports->importBankServiceInfoForPrimaryAccountID(accountID))
            account = migrationOFXAccount(*info);
    });
    return account;
}

} // namespace ORVDocumentMigrationOFXServers

ORVDocumentMigrationOFXServerLookup::ORVDocumentMigrationOFXServerLookup(std::shared_ptr<ORVSBankServicesController> controller)
    : m_controller(controller ? std::move(controller) : ORVSBankServicesController::sharedBankServicesController())
{
}

ORVDocumentMigrationOFXServerLookup::~ORVDocumentMigrationOFXServerLookup() = default;

QUrl ORVDocumentMigrationOFXServerLookup::serverURL(const ORVDocumentMigrationOFXAccount& account)
{
    // The flag is set before the attempt, so a controller that gives no context is not asked
    // again; later calls return an empty URL at once.
    if (!m_catalogueMade) {
        m_catalogueMade = true;
        if (m_controller)
            m_catalogue = m_controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::PrivateQueue);
    }
    QUrl server;
    if (!m_catalogue)
        return server;
    // The block writes to a local by reference, so it has to finish before this method returns.
    m_catalogue->managedObjectContext()->performAndWait([&] {
        const auto site = m_catalogue->fetchSiteForOFXSourceId(account.sourceID);
        if (!site)
            return;
        // The error is dropped on purpose of the interface: callers learn of a failure only
        // through the empty URL.
        orv::Error ignored;
        const auto connection =
            ORVSOFXImportOperation::retrieveConnectionInfoForSiteId(site->siteId(), account.accountKind, &ignored, m_controller.get());
        if (connection)
            server = connection->url;
    });
    return server;
}
