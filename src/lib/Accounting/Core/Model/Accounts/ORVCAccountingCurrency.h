#pragma once
// A currency of the document (entity "Currency"): its code (usually the ISO code), symbol and
// display name (unique in the document), and the accounts, securities and transactions in it.
// Queries by code and name compare without regard to case and diacritics.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"

class ORVCAccountingCurrencyInfo;
class ORVFDecimalNumberHandler;

// Model errors of currencies.
inline constexpr qint64 ORVCAccountingCurrencyNameTakenError = 1013;
inline constexpr qint64 ORVCAccountingCurrencyEmptyNameError = 1014;
inline constexpr qint64 ORVCAccountingCurrencyCodeTakenError = 1015;
inline constexpr qint64 ORVCAccountingCurrencyEmptyFieldError = 1016;
inline constexpr qint64 ORVCAccountingCurrencyInUseByAccountsReason = 1031;
inline constexpr qint64 ORVCAccountingCurrencyInUseByTransactionsReason = 1032;
inline constexpr qint64 ORVCAccountingCurrencyInUseBySecuritiesReason = 1019;

class ORV_ACCOUNTING_EXPORT ORVCAccountingCurrency : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("Currency");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        ModificationDateSlot,
        CreationTimeSlot,
        CodeSlot,
        SymbolSlot,
        NameSlot,
        PrimarySlot,
        AccountsSlot,
        SecuritiesSlot,
        TransactionsSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    QString uniqueId() const { return uniqueID(); }
    QString code() const { return stringAt(CodeSlot); }
    QString symbol() const { return stringAt(SymbolSlot); }
    QString name() const { return stringAt(NameSlot); }
    bool primary() const { return boolAt(PrimarySlot); }
    QList<orv::ManagedObjectRef> accounts() const { return objectsAt(AccountsSlot); }
    QList<orv::ManagedObjectRef> securities() const { return objectsAt(SecuritiesSlot); }
    QList<orv::ManagedObjectRef> transactions() const { return objectsAt(TransactionsSlot); }

    // The description for formatting and rounding, made once from code, name, symbol and id and
    // made anew after any of them changes or the object is refreshed.
    std::shared_ptr<ORVCAccountingCurrencyInfo> currencyInfo() const;
    // The rounding of amounts in the currency (its scale, plain rounding); a currency is passed
    // as the behaviour of amount arithmetic through this.
    std::shared_ptr<ORVFDecimalNumberHandler> behavior() const;
    void awakeFromSnapshotEvents(int events) override;
    void didTurnIntoFault() override;

    // Code, symbol and name stamp the modification date; the others do not.
    [[nodiscard]] bool setCode(const QString& code, orv::Error* error = nullptr);
    [[nodiscard]] bool setSymbol(const QString& symbol, orv::Error* error = nullptr);
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    [[nodiscard]] bool setPrimary(bool primary, orv::Error* error = nullptr);
    [[nodiscard]] bool setUniqueId(const QString& uniqueId, orv::Error* error = nullptr);
    [[nodiscard]] bool setModificationDate(const std::optional<orv::Date>& date, orv::Error* error = nullptr);
    [[nodiscard]] bool setCreationTime(const std::optional<orv::Date>& date, orv::Error* error = nullptr);

    // Editors' checks of a typed name or code: trimmed in place; empty (1014 / 1016) or held by
    // another currency (1013 / 1015) refuses.
    [[nodiscard]] bool validateName(QString& name, orv::Error* error = nullptr) const;
    [[nodiscard]] bool validateCode(QString& code, orv::Error* error = nullptr) const;
    [[nodiscard]] bool validateValueForKey(QVariant& value, const QString& key, orv::Error* error) override;
    // Refuses while accounts (1031), transactions (1032) or securities (1019) use the currency.
    [[nodiscard]] bool canDeleteCurrency(orv::Error* error = nullptr) const;

    static QList<std::shared_ptr<ORVCAccountingCurrency>> orderedCurrenciesForManagedObjectContext(orv::ManagedObjectContext& context);
    static std::shared_ptr<ORVCAccountingCurrency> currencyForCurrencyCode(const QString& code, orv::ManagedObjectContext& context);
    // The (last) currency of that name; error 1013 when several hold it.
    static std::shared_ptr<ORVCAccountingCurrency> currencyForCurrencyName(const QString& name, orv::ManagedObjectContext& context,
                                                                           orv::Error* error = nullptr);
    // A new currency; refuses a taken id (1017), an empty code, name or symbol (1016), a taken
    // code (1015) and a taken name (1013) unless fixupIfNeeded numbers it ("Euro 1").
    [[nodiscard]] static std::shared_ptr<ORVCAccountingCurrency>
    insertNewCurrency(const QString& code, const QString& name, bool fixupIfNeeded, const QString& symbol, const QString& uniqueID,
                      const std::shared_ptr<orv::ManagedObjectContext>& context, orv::Error* error = nullptr);
    [[nodiscard]] static bool validateCurrencyForDelete(const ORVCAccountingCurrency& currency, orv::Error* error = nullptr);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
    // Stores a changed code, symbol or name, stamps it and describes the currency anew.
    [[nodiscard]] bool setDescriptionValueAt(int slot, const QString& value, orv::Error* error);
    mutable std::shared_ptr<ORVCAccountingCurrencyInfo> m_currencyInfo;
};

using ORVCAccountingCurrencyRef = std::shared_ptr<ORVCAccountingCurrency>;
