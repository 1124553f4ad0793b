#include "DocumentSetup/Presenters/ORVDocumentPreparation.h"

#include "Shell/Public/ORVAccountingContextUIState.h"
#include "Shell/Public/ORVDocument.h"
#include "Shell/Public/ORVDocumentAccess.h"
#include "Shell/Public/ORVDocumentSetup.h"

#include "Accounting/Core/Contexts/ORVCAccountingContext.h"
#include "Accounting/Core/Engine/ORVCAccountingEngine.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrency.h"
#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

#include <QCoreApplication>

const QString ORVDocumentPreparation::errorDomain = QStringLiteral("ORVDocumentSetupErrorDomain");

QString ORVDocumentPreparation::noCurrencyMessage()
{
    return QCoreApplication::translate("ORVDocumentPreparation", "Choose the currency of the new document.");
}

ORVDocumentPreparation::ORVDocumentPreparation()
    : ORVDocumentPreparation(ORVDocumentCategoryLists(),
                             [](const ORVDocumentConfiguration& configuration) { return configuration.currencyInfo(); })
{
}

ORVDocumentPreparation::ORVDocumentPreparation(ORVDocumentCategoryLists lists, CurrencyChoice currencyChoice)
    : m_lists(std::move(lists)), m_currencyChoice(std::move(currencyChoice))
{
}

namespace {

bool documentPreparationFail(const orv::Error& cause, orv::Error* error)
{
    if (error)
        *error = ORVDocumentAccess::worded(cause);
    return false;
}

} // namespace

bool ORVDocumentPreparation::prepareDocument(ORVDocument& document, const ORVDocumentConfiguration& configuration, orv::Error* error) const
{
    orv::Error failure;
    const auto engine = document.accountingEngine();
    if (!engine)
        return documentPreparationFail(failure, error);
    // Not the write bracket: setting up a new document is not an edit the user could undo.
    const auto context = engine->makeNewContextWithConcurrencyType(orv::ConcurrencyType::MainQueue, true, &failure);
    if (!context)
        return documentPreparationFail(failure, error);

    if (configuration.hasChosenFiscalBoundary() || !ORVAccountingContextUIState::hasStoredFiscalBoundary(*context))
        ORVAccountingContextUIState::setFiscalBoundary(*context, configuration.fiscalBoundary());

    if (context->orderedActiveTopLevelCategories().isEmpty()
        && !m_lists.addTopLevelCategoriesInContext(context.get(), configuration.categoryType, &failure))
        return documentPreparationFail(failure, error);

    if (context->orderedActiveCurrencies().isEmpty()) {
        const auto currency = m_currencyChoice(configuration);
        // Going back without a word would send the user into the same failure again.
        if (!currency)
            return documentPreparationFail(orv::Error::make(errorDomain, noCurrencyErrorCode, noCurrencyMessage()), error);
        if (!context->insertNewCurrency(currency->code(), currency->name(), true, currency->symbol(), QString(), &failure))
            return documentPreparationFail(failure, error);
    }

    if (!context->commitChanges(&failure))
        return documentPreparationFail(failure, error);
    return true;
}
