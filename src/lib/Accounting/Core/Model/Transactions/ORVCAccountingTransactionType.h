#pragma once
// The kind of a transaction (entity "TransactionType"): a display name and short name over a
// numeric base type that decides how a transaction moves cash and security shares. Every
// document holds the twenty built-in types (match flag 1, fixed ids); users may add types that
// reuse a base type under another name. The behaviour flags are computed from the base type.

#include "Accounting/Core/Contexts/ORVCAccountingStampedObject.h"
#include "Accounting/ORVAccountingExport.h"
#include "platform/Date.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

inline constexpr quint32 ORVCAccountingTransactionTypeMatchFlagBuiltIn = 1;

// Base-type codes of the built-in types.
enum ORVCAccountingBaseType : qint64 {
    ORVCAccountingBaseTypeDeposit = 1,
    ORVCAccountingBaseTypeWithdrawal = 2,
    ORVCAccountingBaseTypeTransfer = 3,
    ORVCAccountingBaseTypeCheck = 4,
    ORVCAccountingBaseTypeBuy = 100,
    ORVCAccountingBaseTypeSell = 101,
    ORVCAccountingBaseTypeBuyToOpen = 102,
    ORVCAccountingBaseTypeBuyToClose = 103,
    ORVCAccountingBaseTypeSellToOpen = 104,
    ORVCAccountingBaseTypeSellToClose = 105,
    ORVCAccountingBaseTypeMoveSharesIn = 210,
    ORVCAccountingBaseTypeMoveSharesOut = 211,
    ORVCAccountingBaseTypeTransferShares = 212,
    ORVCAccountingBaseTypeSplitShares = 250,
    ORVCAccountingBaseTypeInvestmentIncome = 300,
    ORVCAccountingBaseTypeDividend = 301,
    ORVCAccountingBaseTypeCapitalGainsShort = 302,
    ORVCAccountingBaseTypeCapitalGainsLong = 303,
    ORVCAccountingBaseTypeInterestIncome = 304,
    ORVCAccountingBaseTypeReturnOfCapital = 310,
};

#define ORVC_TRANSACTION_TYPE_NAMES(key, name, shortName)                                                                                  \
    inline const QString kORVCAccountingTransactionTypeName##key = QStringLiteral(name);                                                   \
    inline const QString kORVCAccountingTransactionTypeShortName##key = QStringLiteral(shortName);
ORVC_TRANSACTION_TYPE_NAMES(Deposit, "Deposit", "DEP")
ORVC_TRANSACTION_TYPE_NAMES(Withdrawal, "Withdrawal", "WID")
ORVC_TRANSACTION_TYPE_NAMES(Transfer, "Transfer", "TRF")
ORVC_TRANSACTION_TYPE_NAMES(Check, "Check", "CHK")
ORVC_TRANSACTION_TYPE_NAMES(Buy, "Buy", "BUY")
ORVC_TRANSACTION_TYPE_NAMES(Sell, "Sell", "SEL")
ORVC_TRANSACTION_TYPE_NAMES(BuyToOpen, "Buy To Open", "BTO")
ORVC_TRANSACTION_TYPE_NAMES(BuyToClose, "Buy To Close", "BTC")
ORVC_TRANSACTION_TYPE_NAMES(SellToOpen, "Sell To Open", "STO")
ORVC_TRANSACTION_TYPE_NAMES(SellToClose, "Sell To Close", "STC")
ORVC_TRANSACTION_TYPE_NAMES(MoveSharesIn, "Move Shares In", "MSI")
ORVC_TRANSACTION_TYPE_NAMES(MoveSharesOut, "Move Shares Out", "MSO")
ORVC_TRANSACTION_TYPE_NAMES(TransferShares, "Transfer Shares", "TRS")
ORVC_TRANSACTION_TYPE_NAMES(SplitShares, "Split Shares", "SPT")
ORVC_TRANSACTION_TYPE_NAMES(InvestmentIncome, "Investment Inc.", "MII")
ORVC_TRANSACTION_TYPE_NAMES(Dividend, "Dividend", "DIV")
ORVC_TRANSACTION_TYPE_NAMES(CapitalGainsShort, "Cap. Gains Short", "CGS")
ORVC_TRANSACTION_TYPE_NAMES(CapitalGainsLong, "Cap. Gains Long", "CGL")
ORVC_TRANSACTION_TYPE_NAMES(InterestIncome, "Interest Inc.", "INI")
ORVC_TRANSACTION_TYPE_NAMES(ReturnOfCapital, "Return Of Capital", "ROC")
#undef ORVC_TRANSACTION_TYPE_NAMES

// One row of the built-in table.
struct ORVCAccountingBuiltInTransactionType {
    qint64 baseType;
    QString name;
    QString shortName;
    QString uniqueID;
};

// The behaviour flags of a base type; the entity answers them for its own.
namespace ORVCAccountingBaseTypeFlags {
ORV_ACCOUNTING_EXPORT bool securityRequired(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool securitySharesRequired(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool canTransferSecurityValue(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool canReinvestSecurityValue(qint64 baseType);
ORV_ACCOUNTING_TESTS_EXPORT bool opensSecurityPosition(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool closesSecurityPosition(qint64 baseType);
ORV_ACCOUNTING_TESTS_EXPORT bool splitsSecurityPosition(qint64 baseType);
ORV_ACCOUNTING_TESTS_EXPORT bool returnsSecurityCapital(qint64 baseType);
ORV_ACCOUNTING_TESTS_EXPORT bool movesSecurityPosition(qint64 baseType);
ORV_ACCOUNTING_TESTS_EXPORT bool transactionNumberRequired(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool accountDebit(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool accountCredit(qint64 baseType);
ORV_ACCOUNTING_TESTS_EXPORT bool sharesDebit(qint64 baseType);
ORV_ACCOUNTING_TESTS_EXPORT bool sharesCredit(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool cashTransactionType(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool securityIncomeTransactionType(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool securityExchangeTransactionType(qint64 baseType);
ORV_ACCOUNTING_EXPORT bool securityAdjustmentTransactionType(qint64 baseType);
} // namespace ORVCAccountingBaseTypeFlags

class ORVCAccountingTransactionType;
using ORVCAccountingTransactionTypeRef = std::shared_ptr<ORVCAccountingTransactionType>;

class ORV_ACCOUNTING_EXPORT ORVCAccountingTransactionType : public ORVCAccountingStampedObject {
public:
    inline static const QString EntityName = QStringLiteral("TransactionType");

    enum Slot : int {
        UniqueIDSlot = ORVCAccountingManagedObject::SlotCount,
        CreationTimeSlot,
        ModificationDateSlot,
        BaseTypeSlot,
        MatchFlagsSlot,
        NameSlot,
        ShortNameSlot,
        SlotCount
    };
    static const ORVCAccountingEntityKeys& classEntityKeys();
    const ORVCAccountingEntityKeys* entityKeys() const override { return &classEntityKeys(); }

    static const QList<ORVCAccountingBuiltInTransactionType>& builtInTransactionTypes();

    void awakeFromInsert() override;

    qint64 baseType() const { return integerAt(BaseTypeSlot).value_or(0); }
    quint32 matchFlags() const { return quint32(integerAt(MatchFlagsSlot).value_or(0)); }
    bool isBuiltIn() const { return (matchFlags() & ORVCAccountingTransactionTypeMatchFlagBuiltIn) != 0; }
    QString name() const { return stringAt(NameSlot); }
    // Store a changed name and stamp the modification date, so that the change reaches sync.
    [[nodiscard]] bool setName(const QString& name, orv::Error* error = nullptr);
    QString shortName() const { return stringAt(ShortNameSlot); }
    [[nodiscard]] bool setShortName(const QString& shortName, orv::Error* error = nullptr);

    bool securityRequired() const { return ORVCAccountingBaseTypeFlags::securityRequired(baseType()); }
    bool securitySharesRequired() const { return ORVCAccountingBaseTypeFlags::securitySharesRequired(baseType()); }
    bool canTransferSecurityValue() const { return ORVCAccountingBaseTypeFlags::canTransferSecurityValue(baseType()); }
    bool canReinvestSecurityValue() const { return ORVCAccountingBaseTypeFlags::canReinvestSecurityValue(baseType()); }
    bool opensSecurityPosition() const { return ORVCAccountingBaseTypeFlags::opensSecurityPosition(baseType()); }
    bool closesSecurityPosition() const { return ORVCAccountingBaseTypeFlags::closesSecurityPosition(baseType()); }
    bool splitsSecurityPosition() const { return ORVCAccountingBaseTypeFlags::splitsSecurityPosition(baseType()); }
    bool returnsSecurityCapital() const { return ORVCAccountingBaseTypeFlags::returnsSecurityCapital(baseType()); }
    bool movesSecurityPosition() const { return ORVCAccountingBaseTypeFlags::movesSecurityPosition(baseType()); }
    bool transactionNumberRequired() const { return ORVCAccountingBaseTypeFlags::transactionNumberRequired(baseType()); }
    bool accountDebit() const { return ORVCAccountingBaseTypeFlags::accountDebit(baseType()); }
    bool accountCredit() const { return ORVCAccountingBaseTypeFlags::accountCredit(baseType()); }
    bool sharesDebit() const { return ORVCAccountingBaseTypeFlags::sharesDebit(baseType()); }
    bool sharesCredit() const { return ORVCAccountingBaseTypeFlags::sharesCredit(baseType()); }
    bool cashTransactionType() const { return ORVCAccountingBaseTypeFlags::cashTransactionType(baseType()); }
    bool securityIncomeTransactionType() const { return ORVCAccountingBaseTypeFlags::securityIncomeTransactionType(baseType()); }
    bool securityExchangeTransactionType() const { return ORVCAccountingBaseTypeFlags::securityExchangeTransactionType(baseType()); }
    bool securityAdjustmentTransactionType() const { return ORVCAccountingBaseTypeFlags::securityAdjustmentTransactionType(baseType()); }

    // Key-value access to the behaviour flags by name (the stored keys are the base's).
    QVariant valueForKey(const QString& key) const override;

    // ---- Queries (call on the context's queue; a failed fetch reads as no result) ----
    // Built-in types before user types. Base type 0 filters by name only (case and diacritics
    // ignored); a limit of 0 means none.
    static QList<ORVCAccountingTransactionTypeRef> transactionTypesForBaseType(qint64 baseType, const QString& name, int limit,
                                                                               orv::ManagedObjectContext& context);
    static ORVCAccountingTransactionTypeRef transactionTypeForBaseType(qint64 baseType, const QString& name,
                                                                       orv::ManagedObjectContext& context);
    static QList<ORVCAccountingTransactionTypeRef> transactionTypesForBaseTypes(const QList<qint64>& baseTypes,
                                                                                orv::ManagedObjectContext& context);
    static ORVCAccountingTransactionTypeRef transactionTypeForIdentifier(const QString& uniqueID, orv::ManagedObjectContext& context);
    static QList<ORVCAccountingTransactionTypeRef> allTransactionTypes(orv::ManagedObjectContext& context);

    // A user type; null for base type 0, an id in use, a missing name or short name, or a name
    // in use when no fix-up is asked (with fix-up: "<name> 1", "<name> 2", …).
    static ORVCAccountingTransactionTypeRef insertNewTransactionTypeWithBaseType(qint64 baseType, const QString& name,
                                                                                 const QString& shortName, bool fixupNames,
                                                                                 const QString& uniqueID,
                                                                                 const std::shared_ptr<orv::ManagedObjectContext>& context);
    // Inserts every built-in type whose base type no type of the document has; whether any was added.
    static bool addDefaultTransactionTypesToManagedObjectContext(const std::shared_ptr<orv::ManagedObjectContext>& context);

private:
    const ORVCAccountingStampSlots& stampSlots() const override;
};
