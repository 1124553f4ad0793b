#pragma once
// Where a line item came from (entity "LineItemSource"): one record per import, download,
// bill payment, sync record or balance adjustment that made or matched it, with the kind of
// source, the identifier the source gave, the date, amount and text it reported, whether that
// report is final, and how the import tied it to the line item. A line item holds at most one
// source of each kind (the line item enforces it).
//
// The application registers once, at start, which kinds count as imports and which as sync.

#include "Accounting/Core/Contexts/ORVCAccountingManagedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

class ORVCAccountingLineItem;

inline const QString kORVCAccountingLineItemSourceOFX = QStringLiteral("ofx");
inline const QString kORVCAccountingLineItemSourceOFXPayment = QStringLiteral("ofxpayment");
inline const QString kORVCAccountingLineItemSourceQIF = QStringLiteral("qif");
inline const QString kORVCAccountingLineItemSourceTabular = QStringLiteral("tabular-delimited");
inline const QString kORVCAccountingLineItemSourceYodlee = QStringLiteral("yodlee");
inline const QString kORVCAccountingLineItemSourceSynced = QStringLiteral("synced");
inline const QString kORVCAccountingLineItemSourceAdjustment = QStringLiteral("adjustment");

class ORV_ACCOUNTING_EXPORT ORVCAccountingLineItemSource : public ORVCAccountingManagedObject {
public:
    inline static const QString EntityName = QStringLiteral("LineItemSource");

    enum Slot : int {
        SourceTimeSlot = ORVCAccountingManagedObject::SlotCount,
        SourceTypeSlot,
        SourceIdentifierSlot,
        DateSlot,
        AmountSlot,
        DetailsSlot,
        LineItemSlot,
        PermanentSlot,
        MatchedSlot,
        MatchTypeSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Registries of kinds: an immutable copy replaces any earlier registration (any thread).
    static void registerImportSourceTypes(const QStringList& types);
    static std::optional<QStringList> registeredImportSourceTypes();
    static void registerSyncSourceTypes(const QStringList& types);
    static std::optional<QStringList> registeredSyncSourceTypes();

    void awakeFromInsert() override;
    // Stamps the source time when it is empty.
    void markCreated();

    std::optional<orv::Date> sourceTime() const { return dateAt(SourceTimeSlot); }
    // A missing time is ignored.
    [[nodiscard]] bool setSourceTime(const std::optional<orv::Date>& time, orv::Error* error = nullptr);
    std::shared_ptr<ORVCAccountingLineItem> lineItem() const;
    // Re-points the source to another line item (its set of sources follows), or detaches it.
    [[nodiscard]] bool setLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, orv::Error* error = nullptr);
    QString sourceType() const { return stringAt(SourceTypeSlot); }
    QString sourceIdentifier() const { return stringAt(SourceIdentifierSlot); }
    std::optional<orv::Date> date() const { return dateAt(DateSlot); }
    std::optional<orv::Decimal> amount() const { return decimalAt(AmountSlot); }
    QString details() const { return stringAt(DetailsSlot); }
    bool permanent() const { return boolAt(PermanentSlot); }
    [[nodiscard]] bool setPermanent(bool permanent, orv::Error* error = nullptr);
    // 1 made by the import, 2 an existing line item matched, 3 made the other side of a
    // transfer; an older record without one reads 2 when it was matched, else 1.
    quint64 matchType() const;
    [[nodiscard]] bool setMatchType(quint64 matchType, orv::Error* error = nullptr);
    // A pending (not permanent) source takes every value given; a permanent one stays as it is.
    [[nodiscard]] bool updateSourceWithIdentifier(const QString& identifier, const std::optional<orv::Date>& date,
                                                  const std::optional<orv::Decimal>& amount, const QString& details,
                                                  orv::Error* error = nullptr);

    // Null (after soft checks naming each missing value) without line item, kind, identifier or
    // date. A missing amount is 0 and missing details are empty.
    static std::shared_ptr<ORVCAccountingLineItemSource>
    insertNewSourceForLineItem(const std::shared_ptr<ORVCAccountingLineItem>& lineItem, const QString& type, const QString& identifier,
                               const std::optional<orv::Date>& date, const std::optional<orv::Decimal>& amount, const QString& details,
                               quint64 matchType, bool permanent, const std::shared_ptr<orv::ManagedObjectContext>& context);
    static QList<std::shared_ptr<ORVCAccountingLineItemSource>> lineItemSourcesForType(const QString& type,
                                                                                       orv::ManagedObjectContext& context);
    static QList<std::shared_ptr<ORVCAccountingLineItemSource>> lineItemSourcesForType(const QString& type, const QString& identifier,
                                                                                       orv::ManagedObjectContext& context);
};

using ORVCAccountingLineItemSourceRef = std::shared_ptr<ORVCAccountingLineItemSource>;
