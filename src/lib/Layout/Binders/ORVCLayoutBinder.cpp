#include "Layout/Binders/ORVCLayoutBinder.h"

#include "Layout/Primitives/ORVCLayoutPrimitive.h"

#include "Foundation/Diagnostics/ORVFLog.h"

namespace {
// The binder's own observation context: notices with any other context are not its own.
int binderObservationContext = 0;
} // namespace

ORVCLayoutBinder::ORVCLayoutBinder(const QString& name, const QString& keyPath, ORVCLayoutValueTransformerPtr transformer)
    : m_name(name), m_keyPath(keyPath), m_transformer(std::move(transformer))
{
}

ORVCLayoutBinder::~ORVCLayoutBinder() = default;

void ORVCLayoutBinder::bindLayout(ORVCLayoutPrimitive* primitive, orv::KeyValueCoding* data)
{
    m_primitive = primitive;
    m_data = data;
    if (!data || m_keyPath.isEmpty() || m_observing)
        return;
    m_observing = true;
    data->addObserver(this, m_keyPath, orv::KeyValueObservingOptionNew | orv::KeyValueObservingOptionInitial, &binderObservationContext);
}

void ORVCLayoutBinder::unbindLayout(ORVCLayoutPrimitive*, orv::KeyValueCoding* data)
{
    if (!m_primitive && !m_data)
        return;
    // Only an observation that began is removed.
    if (m_observing && data)
        (void)data->removeObserver(this, m_keyPath, &binderObservationContext); // false only when none is left
    m_observing = false;
    m_primitive = nullptr;
    m_data = nullptr;
}

void ORVCLayoutBinder::observeValueForKeyPath(const QString&, orv::KeyValueCoding*, const orv::KeyValueChange& change, void* context)
{
    if (context != &binderObservationContext || m_processing || !m_primitive)
        return;
    m_processing = true;
    orv::Error error;
    switch (change.kind) {
    case orv::KeyValueChangeKind::Setting: {
        QVariant value = change.newValue;
        if (value.isNull() && value.typeId() == QMetaType::Nullptr)
            value = QVariant();
        if (m_transformer)
            value = m_transformer->transformedValue(value);
        if (!m_primitive->setValueForKey(value, m_name, &error))
            ORVFLog(QStringLiteral("Layout binding of %1 could not set the value: %2"), m_name, error.localizedDescription());
        break;
    }
    case orv::KeyValueChangeKind::Insertion:
        if (!m_primitive->insertValuesAtIndexes(change.newValue.toList(), change.indexes, m_name, &error))
            ORVFLog(QStringLiteral("Layout binding of %1 could not insert: %2"), m_name, error.localizedDescription());
        break;
    case orv::KeyValueChangeKind::Removal:
        if (!m_primitive->removeValuesAtIndexes(change.indexes, m_name, &error))
            ORVFLog(QStringLiteral("Layout binding of %1 could not remove: %2"), m_name, error.localizedDescription());
        break;
    case orv::KeyValueChangeKind::Replacement:
        if (!m_primitive->replaceValuesAtIndexes(change.indexes, change.newValue.toList(), m_name, &error))
            ORVFLog(QStringLiteral("Layout binding of %1 could not replace: %2"), m_name, error.localizedDescription());
        break;
    }
    m_processing = false;
}

bool ORVCLayoutBinder::updateValueFromUI(const QVariant& value, orv::Error* error)
{
    if (!m_data || m_keyPath.isEmpty())
        return false;
    QVariant stored = value;
    if (m_transformer && !m_transformer->reverseTransformedValue(value, &stored, error))
        return false;
    if (!m_data->validateValueForKeyPath(stored, m_keyPath, error))
        return false;
    return m_data->setValueForKeyPath(stored, m_keyPath, error);
}
