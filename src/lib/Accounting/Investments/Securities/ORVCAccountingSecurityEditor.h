#pragma once
// The model side of the security editing sheet: the security being edited, which optional
// fields the sheet shows, and the default size filled in when the type becomes bond or option.

#include "Accounting/Investments/Securities/ORVCAccountingSecurity.h"
#include "Accounting/ORVAccountingExport.h"

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingSecurityEditor {
public:
    void beginEditingSecurity(const ORVCAccountingSecurityRef& security) { m_security = security; }
    void endEditing() { m_security = nullptr; }
    const ORVCAccountingSecurityRef& security() const { return m_security; }

    qint64 securityType() const { return m_security ? m_security->securityType() : 0; }
    // Switching to bond fills a missing par value (1000), to option a missing contract size
    // (100); then the type is set.
    [[nodiscard]] bool setSecurityType(qint64 type, orv::Error* error = nullptr);
    bool showParValue() const { return securityType() == ORVCAccountingSecurity::BondType; }
    bool showContractSize() const { return securityType() == ORVCAccountingSecurity::StockOptionType; }
    // Pence quotation is offered for London symbols (".L" or ".l").
    bool showTradesInPence() const;

private:
    ORVCAccountingSecurityRef m_security;
};
