#pragma once
// The base of archivable results of calculations. A subclass declares its result properties as
// accessors over one dictionary keyed by property name (resultValue / setResultValue), so the
// whole result archives as that dictionary under "operationResultValues". Values are kept as
// given: QVariant values (strings, numbers, lists) are copies by nature, while a shared object
// travels by reference and stays the very object given.
//
// Subclasses give their archived class name and register a decoder with
// registerResultClass so that only known result classes are read back.

#include "Accounting/ORVAccountingExport.h"
#include "platform/KeyedCoding.h"
#include "platform/KeyedUnarchiver.h"

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ORV_ACCOUNTING_TESTS_EXPORT ORVCAccountingCalculationOperationResult
    : public orv::KeyedCoding,
      public std::enable_shared_from_this<ORVCAccountingCalculationOperationResult> {
public:
    static inline const QString OperationResultValuesKey = QStringLiteral("operationResultValues");

    ORVCAccountingCalculationOperationResult() = default;
    ~ORVCAccountingCalculationOperationResult() override;

    QVariant operationResultValueForKey(const QString& key) const;
    // An invalid value removes the key.
    void setOperationResultValue(const QVariant& value, const QString& key);
    const QVariantMap& operationResultValues() const { return m_operationResultValues; }
    void setOperationResultValues(const QVariantMap& values) { m_operationResultValues = values; }

    // "<ClassName: 0x…, data: {…}>".
    QString description() const;
    // Equal when the other is of the very same class and the dictionaries are equal.
    bool isEqual(const ORVCAccountingCalculationOperationResult* other) const;

    QString archivedClassName() const override;
    QStringList archivedClassHierarchy() const override;
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;

    // Lets the unarchiver read results of the class: `make` gives an empty result, which gets the
    // archived dictionary.
    using Maker = std::function<std::shared_ptr<ORVCAccountingCalculationOperationResult>()>;
    static void registerResultClass(orv::KeyedUnarchiver& unarchiver, const QString& className, const Maker& make);

protected:
    template <typename T>
    T resultValue(const QString& key) const
    {
        return operationResultValueForKey(key).template value<T>();
    }
    template <typename T>
    void setResultValue(const T& value, const QString& key)
    {
        setOperationResultValue(QVariant::fromValue(value), key);
    }

private:
    QVariantMap m_operationResultValues;
};

using ORVCAccountingCalculationOperationResultRef = std::shared_ptr<ORVCAccountingCalculationOperationResult>;
