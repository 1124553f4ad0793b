#pragma once
// A security held and traded by the share in investment accounts (entity "Security"): a stock,
// bond, fund, option, certificate of deposit. It keeps its identity (unique ID, name, symbol,
// CUSIP, currency), its classification (type, risk), its quotation settings and the sizes that
// turn a quoted price into the value of one unit (par value of a bond, contract size of an
// option).
//
// A non-empty symbol belongs to at most one security (trimmed, compared without regard to case
// and diacritics); a non-empty CUSIP to at most one security per currency when securities are
// inserted here; a security with security line items is not deleted.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "Foundation/Numbers/NSDecimalNumber_ORVFNSDecimalNumber_Utils.h"

#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ORVCAccountingCurrency;
class ORVCAccountingCurrencyInfo;
struct ORVAccountModelErrorSecurity;

// Model errors of insertion.
inline constexpr qint64 ORVCAccountingSecurityCusipTakenError = 1018;
inline constexpr qint64 ORVCAccountingSecurityMissingCurrencyError = 1019;
inline constexpr qint64 ORVCAccountingSecurityMissingNameAndSymbolError = 1033;

class ORV_ACCOUNTING_EXPORT ORVCAccountingSecurity : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Security");
    using SecurityRef = std::shared_ptr<ORVCAccountingSecurity>;
    using CurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;

    enum SecurityType : qint64 {
        StockType = 1,
        CDType = 2,
        BondType = 3,
        MutualFundType = 4,
        OtherType = 5,
        MoneyMarketFundType = 6,
        IndexType = 7,
        PreciousMetalType = 8,
        CommodityType = 9,
        ETFType = 10,
        StockOptionType = 11
    };
    enum RiskType : qint64 {
        IncomeRisk = 1,
        GrowthRisk = 2,
        SpeculationRisk = 3,
        InflationHedgeRisk = 4
    };

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        NameSlot,
        SymbolSlot,
        CusipSlot,
        NoteSlot,
        ContractSizeSlot,
        ParValueSlot,
        TypeSlot,
        RiskTypeSlot,
        TradesInPenceSlot,
        ExcludeFromQuoteUpdatesSlot,
        CurrencySlot,
        SecurityLineItemsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    // Stamps the times and ID, then par value 1000 and contract size 100.
    void awakeFromInsert() override;

    CurrencyRef currency() const;
    QList<orv::ManagedObjectRef> securityLineItems() const { return objectsAt(SecurityLineItemsSlot); }

    // Every setter stores a changed value and stamps the modification date.
    QString name() const { return stringAt(NameSlot); }
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    QString symbol() const { return stringAt(SymbolSlot); }
    // Stores as given; validateSymbol checks and trims.
    [[nodiscard]] bool setSymbol(const QString& symbol, orv::Error* error = nullptr);
    QString cusip() const { return stringAt(CusipSlot); }
    [[nodiscard]] bool setCusip(const QString& cusip, orv::Error* error = nullptr);
    QString note() const { return stringAt(NoteSlot); }
    [[nodiscard]] bool setNote(const QString& note, orv::Error* error = nullptr);
    bool tradesInPence() const { return boolAt(TradesInPenceSlot); }
    [[nodiscard]] bool setTradesInPence(bool value, orv::Error* error = nullptr);
    bool excludeFromQuoteUpdates() const { return boolAt(ExcludeFromQuoteUpdatesSlot); }
    [[nodiscard]] bool setExcludeFromQuoteUpdates(bool value, orv::Error* error = nullptr);
    qint64 securityType() const { return integerAt(TypeSlot).value_or(0); }
    [[nodiscard]] bool setSecurityType(qint64 type, orv::Error* error = nullptr);
    qint64 securityRiskType() const { return integerAt(RiskTypeSlot).value_or(0); }
    [[nodiscard]] bool setSecurityRiskType(qint64 type, orv::Error* error = nullptr);
    // Absent values are ignored (success).
    ORVFAmount contractSize() const { return decimalAt(ContractSizeSlot); }
    [[nodiscard]] bool setContractSize(const ORVFAmount& size, orv::Error* error = nullptr);
    ORVFAmount parValue() const { return decimalAt(ParValueSlot); }
    [[nodiscard]] bool setParValue(const ORVFAmount& value, orv::Error* error = nullptr);
    [[nodiscard]] bool setCurrency(const CurrencyRef& currency, orv::Error* error = nullptr);
    [[nodiscard]] bool setUniqueID(const QString& uniqueID, orv::Error* error = nullptr);

    void markSecurityDirtyBecauseOfPriceChange() { markAsModified(); }

    QString displayNameLong() const;
    // Key-value access adds the derived "perSharePriceMultipler" (read by the transaction editor).
    QVariant valueForKey(const QString& key) const override;
    QString displayNameShort() const;
    QString displaySymbolAndName() const;
    static QString displayNameForSecurityType(qint64 type, bool plural);
    static QString displayNameForSecurityRiskType(qint64 type);
    ORVAccountModelErrorSecurity errorSubject() const;

    // The par value of a bond or the contract size of an option when present and positive; 1.
    orv::Decimal perSharePriceMultipler() const;
    static orv::Decimal bondDisplayPriceMultiplier() { return orv::Decimal(100); }
    // A bond's price is stored as a fraction of par and shown as a percentage.
    ORVFAmount displayPriceForSecurityPrice(const ORVFAmount& price) const;
    ORVFAmount securityPriceForDisplayPrice(const ORVFAmount& price) const;
    // price × multiplier × shares, the last product rounded by the currency information.
    static ORVFAmount securityValueForSharePrice(const ORVFAmount& price, const ORVFAmount& multiplier, const ORVFAmount& shares,
                                                 const ORVCAccountingCurrencyInfo* currencyInfo);
    // 10^⌈log10(−r)⌉ for r = amount ÷ (shares × price) when r is negative; absent otherwise.
    static ORVFAmount bestGuessPriceMultiplierForShares(const ORVFAmount& shares, const ORVFAmount& price, const ORVFAmount& amount);
    // For importers reading prices from files and services, where a price may be quoted per
    // hundred: a bond's price, then a price in pence, is divided by 100 when shares × price ×
    // multiplier has the sign of its sum with the total amount (defined with the importer).
    ORVFAmount adjustSmellyImportedPricePerShare(const ORVFAmount& price, const ORVFAmount& multiplier, const ORVFAmount& shares,
                                                 const ORVFAmount& totalAmount) const;

    // Trims the symbol in place; an empty one becomes null and is valid unless the security's
    // name is empty too. Fails (code 8) when another security holds it.
    [[nodiscard]] bool validateSymbol(QString& symbol, orv::Error* error = nullptr) const;
    [[nodiscard]] static bool validateSymbol(QString& symbol, const ORVCAccountingSecurity* security, orv::ManagedObjectContext& context,
                                             orv::Error* error = nullptr);
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    // Refuses (1034) a security that security line items use.
    [[nodiscard]] bool canDeleteSecurity(orv::Error* error = nullptr) const;
    [[nodiscard]] static bool validateSecurityForDelete(const ORVCAccountingSecurity& security, orv::Error* error = nullptr);

    // Lookups; a failed fetch reads as no result.
    static QList<SecurityRef> orderedSecuritiesForManagedObjectContext(orv::ManagedObjectContext& context);
    static SecurityRef securityWithSymbol(const QString& symbol, orv::ManagedObjectContext& context);
    static SecurityRef securityWithCUSIP(const QString& cusip, const CurrencyRef& currency, orv::ManagedObjectContext& context);
    static QList<SecurityRef> securitiesWithName(const QString& name, orv::ManagedObjectContext& context);
    static QList<SecurityRef> securitiesForIds(const QSet<QString>& uniqueIDs, orv::ManagedObjectContext& context);

    // A new security (stock, growth risk); refuses empty name and symbol (1033), no currency
    // (1019), a taken unique ID (1017), a CUSIP taken in the currency (1018) and a taken symbol
    // (8). With `fixup` a taken symbol is numbered from the given one: ABC-1, ABC-2, ...
    [[nodiscard]] static SecurityRef insertNewSecurity(const QString& name, const QString& symbol, const QString& cusip,
                                                       const CurrencyRef& currency, bool fixup, const QString& uniqueID,
                                                       const std::shared_ptr<orv::ManagedObjectContext>& context,
                                                       orv::Error* error = nullptr);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
};

using ORVCAccountingSecurityRef = std::shared_ptr<ORVCAccountingSecurity>;
