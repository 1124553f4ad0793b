#pragma once
// The entity migration policies of version-5.5 documents, registered under their class names for
// the mapping models of this folder, and the budget policy of current-generation stores of budget
// extension version 2. Each policy makes (or skips) the destination objects of one kind of old
// object; the shared steps and helpers are in ORVCTallora55MigrationSupport.h.

#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Dates/ORVCAccountingReportDateRangeConfiguration.h"
#include "Accounting/Reports/Selections/ORVCAccountingReportSelections.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/migration/EntityMigrationPolicy.h"

#include <QList>

// The shape most policies share: an optional skip, the default creation, the destination object
// the named mapping made, conversions, and the result of the default creation.
class ORVCTallora55MigrationPolicy : public orv::EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override;

protected:
    // The entity mapping whose destination object the conversions work on.
    virtual QString entityMappingName() const = 0;
    // True: the source is skipped (nothing made, YES answered).
    virtual bool skipsSource(const orv::ManagedObjectRef&, orv::MigrationManager&) const { return false; }
    // The policy's own work on the destination object (null when the default creation made none).
    virtual void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager& manager) = 0;
    // NO from the default creation is answered at once, without conversions.
    virtual bool stopsWhenCreationFails() const { return false; }
};

// ---- Accounts, groups and smart accounts ----
class ORV_ACCOUNTING_TESTS_EXPORT ORVCTallora55PrimaryAccountMigrationPolicy final : public ORVCTallora55MigrationPolicy {
protected:
    QString entityMappingName() const override { return QStringLiteral("PrimaryAccountToPrimaryAccount"); }
    bool stopsWhenCreationFails() const override { return true; }
    void convert(const orv::ManagedObjectRef& source, const orv::ManagedObjectRef& destination, orv::MigrationManager& manager) override;

public:
    // The institution name of an account without bank name: the host of its web address (the
    // whole text when it has no host) with every "http://" and "https://" removed.
    static QString institutionNameForWebAddress(const QString& webAddress);
};

class ORVCTallora55GroupAccountMigrationPolicy final : public orv::EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override;
    static void insertSourceChildren(const QList<orv::ManagedObjectRef>& children, const orv::ManagedObjectRef& destinationGroup,
                                     orv::MigrationManager& manager);
};

class ORVCTallora55SmartAccountMigrationPolicy final : public orv::EntityMigrationPolicy {
public:
    inline static const QString OldSmartAccountsGroupID = QStringLiteral("com.orvworks.tallora5.oldsmartaccountgroupsid");

    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override;
    // Out values already set on entry are left as they are.
    static void fillDateRangeConfiguration(ORVCAccountingReportDateRangeConfigurationRef* dateRange,
                                           ORVCAccountingReportDatePeriodIndexConfigurationRef* periodIndex,
                                           const QList<orv::Predicate>& predicates);
    // The date of the earliest (or latest) transaction of the context, or nothing.
    static std::optional<orv::Date> boundaryTransactionDateInContext(orv::ManagedObjectContext& context, bool earliestDate);
};

// ---- Saved reports ----
class ORV_ACCOUNTING_TESTS_EXPORT ORVCTallora55ReportMigrationPolicy final : public orv::EntityMigrationPolicy {
public:
    bool createDestinationInstancesForSourceInstance(const orv::ManagedObjectRef& source, const orv::EntityMapping& mapping,
                                                     orv::MigrationManager& manager, orv::Error* error) override;
    static bool reportTypeSupported(qint64 type);
    static quint64 primaryAccountTypeForVersion5AccountType(qint64 type);
    // Fills the three objects in place; always true.
    static bool fillFromSourceReport(const orv::ManagedObject& report, ORVCAccountingReportDateRangeConfiguration& dateRange,
                                     ORVCAccountingReportDateRangeConfiguration& barDateRange,
                                     ORVCAccountingReportDatePeriodIndexConfiguration& periodIndex);
    static ORVCAccountingReportAccountConfigurationRef sourceAccountConfigurationFromSourceReport(const orv::ManagedObjectRef& report,
                                                                                                  orv::MigrationManager& manager);
    static ORVCAccountingReportAccountConfigurationRef destinationAccountConfigurationFromSourceReport(const orv::ManagedObjectRef& report,
                                                                                                       orv::MigrationManager& manager);
};

// The predicate of an archive stored in an old attribute: nothing for no data; nothing with a
// type-2 issue naming `what` for data that is not a predicate archive.
std::optional<orv::Predicate> orvcTallora55PredicateFromArchive(orv::MigrationManager& manager, const QByteArray& data,
                                                                const QString& what);

// The current image name of an old category image id.
ORV_ACCOUNTING_TESTS_EXPORT QString orvcTallora55CategoryImageName(const QString& imageID);
// The price window of a migration at the clock's date: [now - 200 years, now + 1 year).
ORV_ACCOUNTING_TESTS_EXPORT std::pair<orv::Date, orv::Date> orvcTallora55PriceWindow();

// Registration by topic (orvcRegisterTallora55MigrationPolicies calls them all).
void orvcRegisterTallora55TransactionPolicies();
void orvcRegisterTallora55PlanningPolicies();
// The payment rule of an old loan's payments per year and payment date (nothing for other counts).
ORV_ACCOUNTING_TESTS_EXPORT std::optional<ORVFDateRecurrenceRule> orvcTallora55LoanPaymentRule(qint64 paymentsPerYear,
                                                                                               const std::optional<orv::Date>& paymentDate);
