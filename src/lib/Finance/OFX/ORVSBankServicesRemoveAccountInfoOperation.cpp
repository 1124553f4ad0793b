#include "Finance/OFX/ORVSBankServicesRemoveAccountInfoOperation.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/Credentials/ORVFEncryptedStore_ORVSOFX.h"
#include "Finance/OFX/ORVSOFXConnectionSupport.h"
#include "Foundation/Diagnostics/ORVFLog.h"

ORVSBankServicesRemoveAccountInfoOperation::ORVSBankServicesRemoveAccountInfoOperation(const QStringList& primaryAccountIDs,
                                                                                       std::shared_ptr<ORVFEncryptedStore> credentialStore)
    : ORVCAccountingOperation(QStringLiteral("ORVSBankServicesRemoveAccountInfoOperation")), m_primaryAccountIDs(primaryAccountIDs),
      m_credentialStore(std::move(credentialStore))
{
}

ORVSBankServicesRemoveAccountInfoOperation::~ORVSBankServicesRemoveAccountInfoOperation() = default;

bool ORVSBankServicesRemoveAccountInfoOperation::succeeded(orv::Error* error) const
{
    return operationResultError(error).toBool();
}

QVariant
ORVSBankServicesRemoveAccountInfoOperation::performOperationWithAccountingContext(const std::shared_ptr<ORVCAccountingContext>& context,
                                                                                  orv::Error* error)
{
    const auto imports = importContextExtension(*context);
    if (!imports)
        return true;
    const auto controller = orvsCatalogueController(m_bankServicesController);
    for (const QString& accountID : m_primaryAccountIDs) {
        const auto info = imports->importBankServiceInfoForPrimaryAccountID(accountID);
        if (!info)
            continue;
        const bool ofx = info->connectionType() == 2;
        QUrl server;
        if (ofx) {
            // The server is named before the record that leads to it goes.
            if (const auto site = orvsSiteForOFXSourceId(controller.get(), info->OFXSourceId())) {
                const auto connection =
                    orvsRetrieveConnectionInfo(controller.get(), site->identifier, qint16(info->OFXAccountKind().value_or(0)), nullptr);
                if (connection)
                    server = connection->url;
            }
        }
        orv::Error failure;
        if (!imports->deleteImportBankServiceAccountInfo(info, &failure)) {
            ORVFLog("Error deleting ORVCAccountingImportBankServiceAccountInfo: %1", failure.debugDescription());
            orv::setError(error, failure);
            return {};
        }
        if (!context->commitChanges(&failure)) {
            orv::setError(error, failure);
            return {};
        }
        if (ofx && m_credentialStore) {
            if (!server.isEmpty())
                removeCredentialsForAccount(*m_credentialStore, accountID, server);
            else
                removeAllCredentialsForAccount(*m_credentialStore, accountID);
        }
    }
    return true;
}
