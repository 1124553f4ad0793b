#include "Accounting/Investments/Securities/ORVCAccountingSecurityEditor.h"

bool ORVCAccountingSecurityEditor::setSecurityType(qint64 type, orv::Error* error)
{
    if (!m_security)
        return true;
    if (type == ORVCAccountingSecurity::BondType && !m_security->parValue() && !m_security->setParValue(orv::Decimal(1000), error))
        return false;
    if (type == ORVCAccountingSecurity::StockOptionType && !m_security->contractSize()
        && !m_security->setContractSize(orv::Decimal(100), error))
        return false;
    return m_security->setSecurityType(type, error);
}

bool ORVCAccountingSecurityEditor::showTradesInPence() const
{
    const QString symbol = m_security ? m_security->symbol() : QString();
    return symbol.endsWith(QLatin1String(".L")) || symbol.endsWith(QLatin1String(".l"));
}
