#pragma once
// What the capital gains and income page reads of the document: the one calculation a refresh
// starts (no quotes are asked). Main thread. The register item a row opens is the security
// details page's (ORVInvestmentSecurityDetailReportPageReads::registerItemForLineItem).
#include <memory>

class ORVCAccountingContext;
class ORVCAccountingReportDefinition;
class ORVInvestmentSecurityDetailOperationConsumer;
using ORVCAccountingReportDefinitionRef = std::shared_ptr<ORVCAccountingReportDefinition>;
namespace orv {
class Operation;
} // namespace orv

namespace ORVInvestmentCapitalGainsReportPageReads {

struct Refresh {
    // Null without a portfolio definition or a context.
    std::shared_ptr<orv::Operation> calculation;
    bool reportOnSpecificDateRange = true;
};

// The figures over the definition's accounts, securities and period (or every date), in its
// currency (the document's display currency when it names none).
Refresh makeRefreshOperation(const ORVCAccountingReportDefinitionRef& definition, const std::shared_ptr<ORVCAccountingContext>& context,
                             const std::shared_ptr<ORVInvestmentSecurityDetailOperationConsumer>& consumer);

} // namespace ORVInvestmentCapitalGainsReportPageReads
