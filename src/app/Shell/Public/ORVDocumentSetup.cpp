/*
 * Supplies starting values for a document's currency and fiscal boundary, and lists the file
 * extensions of package types. Both values are filled in on first reading and then kept.
 */
#include "Shell/Public/ORVDocumentSetup.h"

#include "Shell/Document/ORVDocumentTypes.h"
#include "Shell/Public/ORVAccountingContextUIState.h"

#include "Accounting/Core/Model/Accounts/ORVCAccountingCurrencyInfo.h"

std::shared_ptr<ORVCAccountingCurrencyInfo> ORVDocumentConfiguration::defaultCurrencyForLocale(const QString& localeId)
{
    if (auto currency = ORVCAccountingCurrencyInfo::currencyForCode(ORVAccountingContextUIState::localeCurrencyCode(localeId)))
        return currency;
    // A locale whose currency is not a common one: the user would otherwise have no currency to
    // start with and could never finish the setup.
    return ORVCAccountingCurrencyInfo::currencyForCode(QStringLiteral("USD"));
}

std::shared_ptr<ORVCAccountingCurrencyInfo> ORVDocumentConfiguration::currencyInfo() const
{
    // A later change of the locale leaves a currency already filled in as it is.
    if (!m_currencyInfo)
        m_currencyInfo = defaultCurrencyForLocale();
    return m_currencyInfo;
}

ORVCAccountingFiscalBoundary ORVDocumentConfiguration::fiscalBoundary() const
{
    // Unlike the setter, the default leaves m_fiscalBoundaryChosen alone, so reading the boundary
    // does not count as choosing it.
    if (!m_fiscalBoundary)
        m_fiscalBoundary = ORVCAccountingFiscalBoundary(1, 1);
    return *m_fiscalBoundary;
}

void ORVDocumentConfiguration::setFiscalBoundary(const ORVCAccountingFiscalBoundary& boundary)
{
    m_fiscalBoundary = boundary;
    m_fiscalBoundaryChosen = true;
}

QStringList orvDocumentPackageExtensionsForTypes(const QStringList& typeIdentifiers)
{
    QStringList extensions;
    // The result follows the order of the file type table, not of the argument; identifiers that
    // are unknown there or not packages add nothing.
    for (const ORVDocumentFileType& type : orvDocumentFileTypes())
        if (type.package && typeIdentifiers.contains(type.identifier))
            extensions += type.extensions;
    return extensions;
}
