#include "Accounting/Core/Contexts/ORVCAccountingEntityKeys.h"

ORVCAccountingEntityKeys::ORVCAccountingEntityKeys(const ORVCAccountingEntityKeys* base, std::span<const ORVCAccountingStoredKey> keys,
                                                   std::span<const ORVCAccountingDependentKey> dependents)
{
    if (base) {
        m_boundKeys = base->m_boundKeys;
        m_slotByPlainKey = base->m_slotByPlainKey;
        m_affecting = base->m_affecting;
    }
    for (const ORVCAccountingStoredKey& key : keys) {
        Q_ASSERT(key.slot == int(m_boundKeys.size()));
        const QString stored = QString::fromUtf16(key.storedKey);
        m_boundKeys.push_back({stored, key.kind});
        if (key.plainKey) {
            const QString plain = QString::fromUtf16(key.plainKey);
            m_slotByPlainKey.insert(plain, key.slot);
            m_affecting[plain] = QStringList{stored};
        }
    }
    for (const ORVCAccountingDependentKey& dependent : dependents) {
        QStringList& paths = m_affecting[QString::fromUtf16(dependent.key)];
        const QString path = QString::fromUtf16(dependent.keyPath);
        if (!paths.contains(path))
            paths.append(path);
    }
}
