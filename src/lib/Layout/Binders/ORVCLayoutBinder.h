#pragma once
// Keeps one layout property of a primitive in step with one observed key path of a data object,
// both ways: model changes are pushed into the primitive (through the transformer), and values
// from the user interface are reverse-transformed, validated and stored into the model, whose
// change then comes back through observation.

#include "Layout/Binders/ORVCLayoutValueTransformer.h"

#include "platform/KeyValueCoding.h"

class ORVCLayoutPrimitive;

class ORVCLayoutBinder : public orv::KeyValueObserver {
public:
    ORVCLayoutBinder(const QString& name, const QString& keyPath, ORVCLayoutValueTransformerPtr transformer);
    ~ORVCLayoutBinder() override;

    // Starts observing the key path of the data object, pushing its current value at once.
    void bindLayout(ORVCLayoutPrimitive* primitive, orv::KeyValueCoding* data);
    // Stops observing, when an observation began.
    void unbindLayout(ORVCLayoutPrimitive* primitive, orv::KeyValueCoding* data);
    // Stores a value from the user interface into the data object; false with the error when the
    // transformer or the model's validation refuses it (the model is then unchanged).
    [[nodiscard]] bool updateValueFromUI(const QVariant& value, orv::Error* error);

    QString name() const { return m_name; }
    QString keyPath() const { return m_keyPath; }
    ORVCLayoutValueTransformerPtr transformer() const { return m_transformer; }
    bool processing() const { return m_processing; }

    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

private:
    QString m_name;
    QString m_keyPath;
    ORVCLayoutValueTransformerPtr m_transformer;
    ORVCLayoutPrimitive* m_primitive = nullptr;
    orv::KeyValueCoding* m_data = nullptr;
    bool m_observing = false;
    bool m_processing = false;
};
using ORVCLayoutBinderPtr = std::shared_ptr<ORVCLayoutBinder>;
