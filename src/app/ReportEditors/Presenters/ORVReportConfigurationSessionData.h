#pragma once
// The report-setup assistant's working data: what the user has answered so far, held in the
// session's data under "reportConfigurationSessionData" and read and written by every step and
// action of the assistant. The configuration objects are the assistant's own; the create action
// hands copies of them to the new report, so nothing later changes a made report.
#include <QMetaType>
#include <QString>

#include <memory>

class ORVCAccountingCurrencyInfo;
class ORVCAccountingReportAccountConfiguration;
class ORVCAccountingReportDatePeriodIndexConfiguration;
class ORVCAccountingReportDateRangeConfiguration;
class ORVCAccountingReportTagConfiguration;
class ORVCAccountingReportTransactionRulePredicateConfiguration;
class ORVMAssistantSession;

class ORVReportConfigurationSessionData {
public:
    // "My Report", no type, no currency; a yearly period from 1 January, monthly bars, source
    // accounts without the uncategorised rows, destinations with both, the current period with no
    // comparison, no tag restriction and an empty transaction rule.
    ORVReportConfigurationSessionData();

    // Null until the user names the report (the create action then says "Untitled").
    QString reportTitle;
    // One of the report model's report types; null until the type step stores one.
    QString reportType;
    // Null: the document's display currency.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo;
    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> reportDateRange;
    std::shared_ptr<ORVCAccountingReportDateRangeConfiguration> barReportDateRange;
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> sourceAccounts;
    std::shared_ptr<ORVCAccountingReportAccountConfiguration> destinationAccounts;
    std::shared_ptr<ORVCAccountingReportDatePeriodIndexConfiguration> datePeriodIndexConfiguration;
    std::shared_ptr<ORVCAccountingReportTagConfiguration> tagConfiguration;
    std::shared_ptr<ORVCAccountingReportTransactionRulePredicateConfiguration> transactionRulePredicateConfiguration;
};

using ORVReportConfigurationSessionDataRef = std::shared_ptr<ORVReportConfigurationSessionData>;
Q_DECLARE_METATYPE(ORVReportConfigurationSessionDataRef)

namespace ORVReportSetupSessionKeys {
inline const QString reportConfigurationSessionData = QStringLiteral("reportConfigurationSessionData");
} // namespace ORVReportSetupSessionKeys

// The session's working data; null when the session has none. A null setter removes it.
ORVReportConfigurationSessionDataRef orvSessionReportConfigurationSessionData(const ORVMAssistantSession& session);
void orvSetSessionReportConfigurationSessionData(ORVMAssistantSession& session, const ORVReportConfigurationSessionDataRef& data);
