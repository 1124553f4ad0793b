#pragma once
// What registers read of a line item and an account beyond the model's own keys: the foreign
// withdrawal and deposit amounts (the transaction amount of a line item whose exchange rate can
// vary, split by sign) with their sort descriptors, and whether an account is a real account.

#include "platform/Decimal.h"
#include "platform/store/SortDescriptor.h"

#include <QStringList>
#include <QVariant>

#include <optional>

class ORVCAccountingAccountBase;
class ORVCAccountingLineItem;
class ORVCAccountingTransaction;
namespace orv {
class EntityDescription;
class ManagedObject;
struct PropertySlot;
} // namespace orv

namespace ORVLineItemExport {
inline const QString foreignWidthdrawAmountKey = QStringLiteral("foreignWidthdrawAmount");
inline const QString foreignDepositAmountKey = QStringLiteral("foreignDepositAmount");

// The negated transaction amount when the rate can vary and the amount is negative; else none.
std::optional<orv::Decimal> foreignWidthdrawAmount(const ORVCAccountingLineItem& lineItem);
// The transaction amount when the rate can vary and the amount is above zero; else none.
std::optional<orv::Decimal> foreignDepositAmount(const ORVCAccountingLineItem& lineItem);
orv::SortDescriptor sortDescriptorForForeignWidthdrawAmountAscending(bool ascending);
orv::SortDescriptor sortDescriptorForForeignDepositAmountAscending(bool ascending);

// The value a register sorts a line item by for a descriptor's key: the foreign amounts by their
// own rule, every other key through the model's key path.
QVariant sortValueForKey(const ORVCAccountingLineItem& lineItem, const QString& key);

// The same values for one key read from many line items: the key path is split once, a path
// through the transaction reaches it by its accessor, and each stored key ("p…") of the path is
// looked up once per entity and then read through its property slot (a sort reads a key of every
// row, and splitting the path and looking each step up by name cost more than the values).
class SortKeyReader {
public:
    explicit SortKeyReader(const QString& key);
    QVariant valueFor(const ORVCAccountingLineItem& lineItem) const;
    // The same with the line item's transaction read already (a sort reads it once a row for all
    // its keys); `transaction` is the line item's.
    QVariant valueFor(const ORVCAccountingLineItem& lineItem, const ORVCAccountingTransaction* transaction) const;
    bool readsTransaction() const { return m_throughTransaction; }
    // The line item's own stored value where the key names one of its attributes, read where it
    // is held (no copy); null for any other key, which valueFor reads.
    const QVariant* ownValueInPlace(const ORVCAccountingLineItem& lineItem) const;

private:
    QVariant stepValue(const orv::ManagedObject& object, qsizetype step) const;
    struct StepSlot {
        const orv::EntityDescription* entity = nullptr;
        const orv::PropertySlot* slot = nullptr;
    };

    enum class Kind {
        ForeignWithdrawal,
        ForeignDeposit,
        // Steps from the line item, the first through its transaction's accessor when it names it.
        Steps,
        // A path with a collection operator: through the model's key path as it stands.
        Path
    };
    QString m_key;
    Kind m_kind = Kind::Path;
    bool m_throughTransaction = false;
    QStringList m_steps;
    QList<bool> m_storedSteps;
    // The slot of each step for the entity last seen there.
    mutable QList<StepSlot> m_slots;
};

// A real account (account kind 1), not a category.
bool isPrimaryAccount(const ORVCAccountingAccountBase& account);
} // namespace ORVLineItemExport
