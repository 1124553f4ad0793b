/*
 * Keeps a calculation's result as one dictionary and archives it whole. Subclass accessors read
 * and write the dictionary, encodeWithCoder writes it under one key, and the decoder from
 * registerResultClass fills a fresh object from that same key. A class must be registered with the
 * unarchiver before its results are decoded.
 */
#include "Accounting/Core/Engine/ORVCAccountingCalculationOperationResult.h"

#include "platform/KeyedArchiver.h"

#include <QDebug>

#include <typeinfo>

ORVCAccountingCalculationOperationResult::~ORVCAccountingCalculationOperationResult() = default;

QVariant ORVCAccountingCalculationOperationResult::operationResultValueForKey(const QString& key) const
{
    return m_operationResultValues.value(key);
}

void ORVCAccountingCalculationOperationResult::setOperationResultValue(const QVariant& value, const QString& key)
{
    // A key set to an invalid value and a key never set therefore read the same and compare equal
    // in isEqual.
    if (value.isValid())
        m_operationResultValues.insert(key, value);
    else
        m_operationResultValues.remove(key);
}

QString ORVCAccountingCalculationOperationResult::description() const
{
    QString data;
    QDebug(&data).nospace() << m_operationResultValues;
    return QStringLiteral("<%1: 0x%2, data: %3>").arg(archivedClassName(), QString::number(reinterpret_cast<quintptr>(this), 16), data);
}

bool ORVCAccountingCalculationOperationResult::isEqual(const ORVCAccountingCalculationOperationResult* other) const
{
    if (!other)
        return false;
    if (other == this)
        return true;
    // The class is compared first, so a subclass never equals its base, even with the same values.
    return typeid(*other) == typeid(*this) && other->m_operationResultValues == m_operationResultValues;
}

QString ORVCAccountingCalculationOperationResult::archivedClassName() const
{
    return QStringLiteral("ORVCAccountingCalculationOperationResult");
}

QStringList ORVCAccountingCalculationOperationResult::archivedClassHierarchy() const
{
    QStringList hierarchy{archivedClassName()};
    // A subclass archived as "Sub" gives Sub, this class, NSObject; the base itself gives only two
    // entries, its name not repeated.
    if (hierarchy.first() != QStringLiteral("ORVCAccountingCalculationOperationResult"))
        hierarchy.append(QStringLiteral("ORVCAccountingCalculationOperationResult"));
    hierarchy.append(QStringLiteral("NSObject"));
    return hierarchy;
}

void ORVCAccountingCalculationOperationResult::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    coder.encodeObject(m_operationResultValues, OperationResultValuesKey);
}

void ORVCAccountingCalculationOperationResult::registerResultClass(orv::KeyedUnarchiver& unarchiver, const QString& className,
                                                                   const Maker& make)
{
    // The decoder holds its own copy of make, so it outlives this call. A null object from make
    // decodes to an invalid value, and an entry that is no dictionary gives an empty result.
    unarchiver.registerClass(className, [make](orv::KeyedUnarchiver& coder) -> QVariant {
        auto result = make();
        if (!result)
            return {};
        result->setOperationResultValues(coder.decodeObject(OperationResultValuesKey).toMap());
        return QVariant::fromValue(orv::CodingRef(result));
    });
}
