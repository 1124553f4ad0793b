// The document's services while it is open: the services it tells the status board it uses, the prices and rates that inserted
// securities and currencies ask for and the display currency.
#include "Shell/Document/ORVDocument.h"
#include "Shell/Document/ORVDocumentRefresher.h"

#include "Shell/Document/ORVDocumentCredentials.h"
#include "Shell/Document/ORVDocumentDisplayCurrency.h"
#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVApplicationLogCategory.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Contexts/ORVCAccountingContextSecurities.h"
#include "Accounting/Core/DataStore/ORVCAccountingDataStore.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Import/ORVCAccountingImportBankServiceAccountInfo.h"
#include "Accounting/Import/ORVCAccountingImportContextExtension.h"
#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/SyncAdaptor/Store/ORVCAccountingSyncExtension.h"
#include "BankServices/Status/ORVCStatusBoard.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"
#include "Finance/Quotes/ORVSHistoricalPriceUpdateBehavior.h"
#include "Foundation/Security/ORVFEncryptedStore.h"
#include "platform/KeyValueCoding.h"
#include "platform/NotificationCenter.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

// The status board's service kinds.
constexpr qint64 ORVDocumentServicesAuthentication = 1;
constexpr qint64 ORVDocumentServicesDirectAccess = 2;
constexpr qint64 ORVDocumentServicesOFX = 4;
constexpr qint64 ORVDocumentServicesCloudSync = 16;
constexpr qint64 ORVDocumentServicesSecurityPrices = 32;
constexpr qint64 ORVDocumentServicesExchangeRates = 64;

} // namespace

std::shared_ptr<ORVSAuthenticationController> ORVDocument::authenticationController() const
{
    return m_credentials->authenticationController();
}

std::shared_ptr<ORVFEncryptedStore> ORVDocument::keyStore() const
{
    return m_credentials->keyStore();
}

void ORVDocument::updateSupportedServices()
{
    const auto context = m_accountingContext;
    if (!context || !m_statusBoard)
        return;
    qint64 kinds = 0;
    context->performBlockAndWait([&] {
        if (const auto imports = importContextExtension(*context)) {
            for (const auto& info : imports->allActiveImportBankServiceAccountInfos()) {
                if (info->connectionType() == ORVCAccountingImportConnectionTypeDirectAccess)
                    kinds |= ORVDocumentServicesAuthentication | ORVDocumentServicesDirectAccess;
                else if (info->connectionType() == ORVCAccountingImportConnectionTypeOFX)
                    kinds |= ORVDocumentServicesOFX;
            }
        }
        if (const auto sync = orvcSyncContextExtension(*context); sync && sync->syncedDocument())
            kinds |= ORVDocumentServicesAuthentication | ORVDocumentServicesCloudSync;
        if (!orderedAllSecurities(*context).isEmpty())
            kinds |= ORVDocumentServicesSecurityPrices;
        if (context->orderedActiveCurrencies().size() > 1)
            kinds |= ORVDocumentServicesExchangeRates;
    });
    if (kinds != m_statusBoard->relevantServiceKinds())
        m_statusBoard->setRelevantServiceKinds(kinds);
}

void ORVDocument::processInsertedObjects(const QVariantList& insertedObjects, const std::shared_ptr<ORVCAccountingContext>& context)
{
    if (!context)
        return;
    QStringList securityIDs;
    bool currencies = false;
    context->performBlockAndWait([&] {
        for (const QVariant& value : insertedObjects) {
            const orv::ObjectRef object = orv::objectFromVariant(value);
            if (const auto security = std::dynamic_pointer_cast<ORVCAccountingSecurity>(object)) {
                if (!security->excludeFromQuoteUpdates())
                    securityIDs << security->uniqueID();
            } else if (std::dynamic_pointer_cast<ORVCAccountingCurrency>(object)) {
                currencies = true;
            }
        }
    });
    if (!autorefresh() || (securityIDs.isEmpty() && !currencies))
        return;
    const QPointer<ORVDocument> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, securityIDs, currencies] {
            if (!self)
                return;
            if (!securityIDs.isEmpty())
                self->refresher().refreshSecurities(securityIDs, ORVSHistoricalPriceUpdateLastYear, nullptr, {});
            // A new currency asks for the rates of every active currency, not only its own.
            if (currencies)
                self->refresher().refreshExchangeRates(std::nullopt, nullptr, {});
        },
        Qt::QueuedConnection);
}

void ORVDocument::setDisplayCurrencyID(const QString& currencyID)
{
    const auto context = m_accountingContext;
    if (!context)
        return;
    context->performBlockAndWait([&] {
        const auto current = ORVAccountingContextUIState::displayCurrency(*context);
        const QString currentID = current ? current->uniqueId() : QString();
        if (currentID == currencyID || (currentID.isEmpty() && currencyID.isEmpty()))
            return;
        ORVAccountingContextUIState::setDisplayCurrency(*context, currencyID.isEmpty() ? nullptr : context->currencyForId(currencyID));
        ORVDocumentDisplayCurrency::of(*context)->forget(); // staged: read anew even if the commit fails
        orv::Error failure;
        if (!context->commitChanges(&failure))
            qCWarning(orvApplicationLog, "The display currency could not be stored: %s", qPrintable(failure.localizedDescription()));
    });
}

QString ORVDocument::defaultDraftName() const
{
    return m_defaultDraftName.isEmpty() ? displayName() : m_defaultDraftName;
}
