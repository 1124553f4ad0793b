/*
 * Builds the operations that follow an OFX sign-in out of what earlier steps left in the session:
 * the chosen account specs, the sign-in's credentials and the selected sources. The import comes
 * first. Once it has finished, its operation is unpacked into account ids, and those ids are what
 * the payment sync is made for. Both operations get the credential store of the session's
 * authentication controller. They are handed back configured but not started, so running them in
 * that order is up to the caller.
 */
#include "OnlineBanking/Presenters/ORVAccountOFXImport.h"

#include "OnlineBanking/Presenters/ORVAccountOFXSignIn.h"
#include "OnlineBanking/Presenters/ORVAccountSourceInfo.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSessionLists.h"
#include "Shell/Public/ORVApplicationDefaults.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "BankServices/Catalogue/ORVCBankServicesConnectionData.h"
#include "BankServices/OFX/ORVCOFXUserCredentials.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/OFX/ORVSOFXImportOperation.h"
#include "Finance/Payments/ORVSPaymentServiceSyncOperation.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"

namespace ORVAccountOFXImport {

namespace {

std::shared_ptr<ORVFEncryptedStore> ofxImportCredentialStore(const ORVMAssistantSession& session)
{
    const auto controller = orvSessionAuthenticationController(session);
    return controller ? controller->credentialStore() : nullptr;
}

} // namespace

QString bankServicesSourceId(const ORVMAssistantSession& session)
{
    // The last source counts here and again in makeImport, so the source id and a typed connection
    // describe the same choice.
    const ORVAccountSourceInfoList sources = orvSessionSelectedSources(session);
    return sources.isEmpty() ? QString() : sources.last()->sourceId();
}

std::shared_ptr<orv::Operation> makeImport(const ORVMAssistantSession& session, const orv::UserDefaults& defaults)
{
    // The const_cast is only for reaching data(); the entry is read, not changed. A missing entry
    // gives an empty list, so the import is then made for no accounts.
    const auto specs = const_cast<ORVMAssistantSession&>(session)
                           .data()
                           .value(ORVAccountSpecSelectionStep::selectedImportAccountSpecsKey)
                           .value<ORVImportAccountSpecList>();
    // Null before a sign-in; blank credentials then take their place, because the factory is given
    // an object rather than a pointer.
    const auto credentials = ORVAccountOFXSignIn::sessionCredentials(session);
    auto import = ORVSOFXImportOperation::makeWithImportAccountSpecs(specs, bankServicesSourceId(session),
                                                                     credentials ? *credentials : ORVCOFXUserCredentials());
    import->setCredentialStore(ofxImportCredentialStore(session));
    // A server typed by hand is not in the catalogue: the import signs on where the user said.
    const ORVAccountSourceInfoList sources = orvSessionSelectedSources(session);
    if (!sources.isEmpty() && sources.last()->isTypedServer())
        if (const auto connection = std::dynamic_pointer_cast<ORVCBankServicesConnectionData>(sources.last()->connectionData()))
            import->setTypedConnection(ORVSOFXConnectionInfo::withConnectionData(*connection), orvSessionSiteDataName(session));
    // Skipped when there is no controller, so that a null does not replace what the operation has
    // by itself.
    if (auto catalogue = ORVAccountSourceLookup::bankServicesController())
        import->setBankServicesController(catalogue);
    import->setAutoMatchTransfers(orvAutoMatchTransfers(defaults));
    import->setApplyTemplateImportRules(orvApplyImportRules(defaults));
    import->setUseImportedBankCategories(orvUseImportedBankCategories(defaults));
    return import;
}

std::optional<QStringList> importedAccountIds(const std::shared_ptr<orv::Operation>& import, orv::Error* error)
{
    // The cast gives null both for a null pointer and for an operation of another class, so both
    // end in the error below. `error` may be null.
    const auto operation = std::dynamic_pointer_cast<ORVSOFXImportOperation>(import);
    if (!operation) {
        if (error)
            *error = orv::Error::make(orv::NSCocoaErrorDomain, 1, QStringLiteral("The accounts could not be imported."));
        return std::nullopt;
    }
    return operation->resultingAccountIDs(error);
}

std::shared_ptr<orv::Operation> makePaymentSync(const ORVMAssistantSession& session, const QStringList& accountIds)
{
    // The time is taken when the sync is made, not when it runs.
    auto sync = std::make_shared<ORVSPaymentServiceSyncOperation>(accountIds, orv::Date::now(), true);
    sync->setCredentialStore(ofxImportCredentialStore(session));
    // The same catalogue as the import's, so that the sync finds the connections it set up.
    if (auto catalogue = ORVAccountSourceLookup::bankServicesController())
        sync->setBankServicesController(catalogue);
    return sync;
}

} // namespace ORVAccountOFXImport
