#pragma once
// The report data-store extension ("ORVCAccountingReportDataModel", version 1, store file
// "report.sql", configuration "report") and the per-context report service through which saved
// reports are found, listed, saved from report definitions and deleted.

#include "Accounting/Core/Contexts/ORVCAccountingContextExtension.h"
#include "Accounting/Core/Contexts/ORVCAccountingModelExtension.h"
#include "Accounting/Core/Model/Groups/ORVCAccountingGroupExtension.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Model/ORVCAccountingReport.h"

inline const QString ORVCAccountingReportExtensionID = QStringLiteral("ORVCAccountingReportExtensionID");
inline constexpr qint64 ORVCAccountingReportExtensionVersion = 1;

class ORV_ACCOUNTING_EXPORT ORVCAccountingReportExtension : public ORVCAccountingModelExtension {
public:
    // Registers the report entity class and makes reports groupable.
    ORVCAccountingReportExtension();

    std::optional<qint64> extensionVersion() const override { return ORVCAccountingReportExtensionVersion; }
    QString modelFileName() const override { return QStringLiteral("ORVCAccountingReportDataModel"); }
    QString storeFileName() const override { return QStringLiteral("report.sql"); }
    QString configurationName() const override { return QStringLiteral("report"); }
    QString bundlePath() const override { return QStringLiteral(":/ORVAccounting/Reports/Model"); }
};

// Context extensions that follow report deletions implement this beside ORVCAccountingContextExtension.
class ORVCAccountingReportDeletionObserver {
public:
    virtual ~ORVCAccountingReportDeletionObserver() = default;
    virtual void willDeleteReportWithId(const QString& /*uniqueID*/) {}
    virtual void didDeleteReportWithId(const QString& /*uniqueID*/) {}
};

class ORV_ACCOUNTING_EXPORT ORVCAccountingReportContextExtension : public ORVCAccountingContextExtension,
                                                                   public ORVCAccountingReportLookup {
public:
    using ORVCAccountingContextExtension::ORVCAccountingContextExtension;

    // The group service's lookup (as a plain managed object).
    orv::ManagedObjectRef reportForID(const QString& uniqueID) override;
    ORVCAccountingReportRef reportWithID(const QString& uniqueID) const;
    QList<ORVCAccountingReportRef> orderedReports() const;
    QList<ORVCAccountingReportRef> orderedReportsWithTypes(const QStringList& types) const;

    // A definition whose unique id names a saved report updates that report: its configuration
    // (same report type only) and its name, numbered when another report has it, whatever the
    // fix-up flag; the report comes back in every case. Otherwise a report is inserted with the
    // definition's name, type, configuration and unique id (null: a new one).
    [[nodiscard]] ORVCAccountingReportRef insertOrUpdateReportWithDefinition(const ORVCAccountingReportDefinitionRef& definition,
                                                                             bool fixUpName, orv::Error* error = nullptr);
    // Tells the other context extensions before and after (the group service takes the report out
    // of every group first); always succeeds, also for a null report.
    bool deleteReport(const ORVCAccountingReportRef& report, orv::Error* error = nullptr);
};

using ORVCAccountingReportContextExtensionRef = std::shared_ptr<ORVCAccountingReportContextExtension>;

// The context's report service; null when its data store has no report extension.
ORV_ACCOUNTING_EXPORT ORVCAccountingReportContextExtensionRef reportContextExtension(const ORVCAccountingContext& context);
