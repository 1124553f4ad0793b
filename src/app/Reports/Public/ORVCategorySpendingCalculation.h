#pragma once
// What the category calculations of the spending reports share: the report's configurations,
// copied when the calculation is made (a later edit of the report's configuration never reaches a
// running calculation), the currency it reports in, and the accounts and tags the configurations
// choose in the document, read on the calculation's thread.
#include "Accounting/Core/Engine/ORVCAccountingOperation.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>

class ORVCAccountingCurrency;
class ORVCAccountingTagSummary;

class ORVCategorySpendingCalculation : public ORVCAccountingOperation {
public:
    using AccountConfiguration = std::shared_ptr<ORVCAccountingReportAccountConfiguration>;
    using TagConfiguration = std::shared_ptr<ORVCAccountingReportTagConfiguration>;

    ~ORVCategorySpendingCalculation() override;

    const AccountConfiguration& sourceAccountConfiguration() const { return m_sourceAccountConfiguration; }
    const AccountConfiguration& destinationAccountConfiguration() const { return m_destinationAccountConfiguration; }
    const TagConfiguration& tagConfiguration() const { return m_tagConfiguration; }
    const ORVCAccountingReportDateRangeConfigurationRef& reportDateRangeConfiguration() const { return m_reportDateRangeConfiguration; }
    const ORVCAccountingReportDateRangeConfigurationRef& barDateRangeConfiguration() const { return m_barDateRangeConfiguration; }
    const ORVCAccountingReportDatePeriodIndexConfigurationRef& datePeriodConfiguration() const { return m_datePeriodConfiguration; }
    const QString& currencyID() const { return m_currencyID; }

    // What a spending report's configurations choose in the document (the accounts of spending;
    // an account is never both a source and a destination).
    struct Selection {
        ORVCAccountingReportAccountList sources;
        ORVCAccountingReportAccountList destinations;
        QList<ORVCAccountingTagRef> tags;
        bool includeUncategorizedIncome = false;
        bool includeUncategorizedExpense = false;
    };
    static Selection workingSelection(ORVCAccountingContext& context, const AccountConfiguration& sourceAccountConfiguration,
                                      const AccountConfiguration& destinationAccountConfiguration,
                                      const TagConfiguration& tagConfiguration);
    // The currency asked for, else the document's last active currency.
    static std::shared_ptr<ORVCAccountingCurrency> reportCurrency(ORVCAccountingContext& context, const QString& currencyID);
    // The ids of a tag summary's tags and of its line items.
    struct TagSummaryIDs {
        QSet<QString> tagIDs;
        QSet<QString> lineItemIDs;
    };
    static TagSummaryIDs idsOfTagSummary(const ORVCAccountingTagSummary& summary);

protected:
    // Copies every configuration; takes the report date range and the period index configuration
    // of the date configuration.
    ORVCategorySpendingCalculation(const QString& className, const AccountConfiguration& sourceAccountConfiguration,
                                   const AccountConfiguration& destinationAccountConfiguration, const TagConfiguration& tagConfiguration,
                                   const ORVCAccountingReportDatePeriodConfigurationProtocol* dateConfiguration,
                                   const ORVCAccountingReportDateRangeConfigurationRef& barDateConfiguration, QString currencyID);

    // The selection of this calculation's configurations, and its currency.
    Selection workingSelection(ORVCAccountingContext& context) const;
    std::shared_ptr<ORVCAccountingCurrency> reportCurrency(ORVCAccountingContext& context) const;

    AccountConfiguration m_sourceAccountConfiguration;
    AccountConfiguration m_destinationAccountConfiguration;
    TagConfiguration m_tagConfiguration;
    ORVCAccountingReportDateRangeConfigurationRef m_reportDateRangeConfiguration;
    ORVCAccountingReportDateRangeConfigurationRef m_barDateRangeConfiguration;
    ORVCAccountingReportDatePeriodIndexConfigurationRef m_datePeriodConfiguration;
    QString m_currencyID;
};
