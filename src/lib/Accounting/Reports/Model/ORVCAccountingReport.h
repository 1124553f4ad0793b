#pragma once
// A saved report (entity "Report"): a named, typed report of the document whose configuration is
// kept as a report-configuration property list, serialised as a binary property list. Reports sit
// in source-list groups (grouping type "ORVCAccountingReport", named by their unique id).
//
// Names are non-empty and unique among the document's reports, compared without regard to letter
// case in the user's locale; lists are sorted by name in the localised standard order. Call
// everything on the owning context's queue.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Accounting/Reports/Configuration/ORVCAccountingReportDefinition.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

// Model error (kORVAccountModelErrorsDomain) of an empty report name or one another report has.
inline constexpr qint64 ORVCAccountingReportErrorNameInvalid = 1028;

class ORV_ACCOUNTING_EXPORT ORVCAccountingReport : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Report");
    using ReportRef = std::shared_ptr<ORVCAccountingReport>;

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        NameSlot,
        TypeSlot,
        ConfigurationSlot,
        CreationTimeSlot,
        ModificationDateSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // ---- Property-list data ----
    // Binary property-list bytes (version 1.0); empty with the serialiser's error.
    [[nodiscard]] static QByteArray dataForReportConfigurationPropertyList(const QVariant& propertyList, orv::Error* error = nullptr);
    // The property list of bytes in any property-list format; invalid with the parser's error.
    [[nodiscard]] static QVariant reportConfigurationPropertyListForData(const QByteArray& data, orv::Error* error = nullptr);

    // ---- Names ----
    // True when the name may be used for the report (null: a new report); false with error 1028.
    [[nodiscard]] static bool validateName(const QString& name, const ORVCAccountingReport* report, orv::ManagedObjectContext& context,
                                           orv::Error* error = nullptr);
    // The name when valid, else the first free "name n" (n = 1, 2, ...); null with the error when
    // validation fails for another reason.
    [[nodiscard]] static QString findValidName(const QString& name, const ORVCAccountingReport* report, orv::ManagedObjectContext& context,
                                               orv::Error* error = nullptr);

    // ---- Lookups ----
    static QList<ReportRef> orderedReportsInManagedObjectContext(orv::ManagedObjectContext& context);
    static QList<ReportRef> orderedReportsWithTypes(const QStringList& types, orv::ManagedObjectContext& context);
    static ReportRef reportForID(const QString& uniqueID, orv::ManagedObjectContext& context);

    // ---- Insertion ----
    // A null unique id lets the report make one; an empty one, or one a report has, fails with
    // model error 1017. An invalid name fails with 1028, or is numbered with fix-up.
    [[nodiscard]] static ReportRef insertNewReportWithName(const QString& name, bool fixupIfNeeded, const QString& type,
                                                           const ORVCAccountingReportConfigurationRef& configuration,
                                                           const QString& uniqueID,
                                                           const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                           orv::Error* error = nullptr);
    [[nodiscard]] static ReportRef
    insertNewReportWithConfigurationPropertyList(const QString& name, bool fixupIfNeeded, const QString& type,
                                                 const QVariant& configurationPropertyList, const QString& uniqueID,
                                                 const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);

    // ---- Record bookkeeping ----
    void awakeFromInsert() override;

    QString name() const { return stringAt(NameSlot); }
    QString type() const { return stringAt(TypeSlot); }
    // Renames when the name is valid for this report; an invalid name changes nothing.
    void setName(const QString& name);
    [[nodiscard]] bool validateName(const QString& name, orv::Error* error = nullptr) const;

    // ---- Configuration ----
    // The stored property list; invalid when none is stored or the bytes do not parse (logged).
    QVariant configurationPropertyList() const;
    // An invalid variant clears the configuration. False with the serialiser's error when the
    // value has no property-list data; nothing changes then.
    [[nodiscard]] bool setConfigurationPropertyList(const QVariant& propertyList, orv::Error* error = nullptr);
    // False without an error when the configuration has no encoded form (null included).
    [[nodiscard]] bool setConfiguration(const ORVCAccountingReportConfigurationRef& configuration, orv::Error* error = nullptr);
    // Name, id, type and the decoded configuration; null without a configuration that decodes.
    ORVCAccountingReportDefinitionRef copyReportDefinition() const;
    // False (no error) for a null definition or one of another report type; the name stays.
    [[nodiscard]] bool configureWithReportDefinition(const ORVCAccountingReportDefinitionRef& definition, orv::Error* error = nullptr);

protected:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingReportRef = std::shared_ptr<ORVCAccountingReport>;
