#pragma once
// A binding of a widget property to a key path of an observable object: the property follows the
// key path (through a value transformer or a formatter), and what the user commits goes back to
// the object through the reverse transformation and the object's validation. A refused value
// leaves the object as it was, puts the object's value back into the widget, beeps and is kept
// as `lastError`. The binding belongs to the widget and ends with it; it does not keep the object
// alive.

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "MacOSSupport/ORVMacOSSupportExport.h"
#include "platform/Error.h"
#include "platform/KeyValueCoding.h"
#include "platform/KeyValueObserving.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

struct ORVMBindingOptions {
    // Transformer names resolve through the value-transformer registry.
    ORVCLayoutValueTransformerPtr transformer;
    // Shown as the formatter's text and read back through it (used when no transformer is given).
    ORVCLayoutFormatterPtr formatter;
    // The widget's property when the object's value is nil (for example an empty text).
    QVariant nullPlaceholder;

    static ORVMBindingOptions withFormatter(ORVCLayoutFormatterPtr formatter)
    {
        ORVMBindingOptions options;
        options.formatter = std::move(formatter);
        return options;
    }
    static ORVMBindingOptions withTransformer(ORVCLayoutValueTransformerPtr transformer)
    {
        ORVMBindingOptions options;
        options.transformer = std::move(transformer);
        return options;
    }
};

class ORV_MACOS_SUPPORT_EXPORT ORVMBinding : public QObject, public orv::KeyValueObserver {
    Q_OBJECT
public:
    // Binds `property` of `widget` (a Qt property such as "text", "checked", "value") to `keyPath`
    // of `object`. A line edit commits on editing finished; other widgets when the property's
    // notify signal fires. Answers the binding (owned by the widget), or null when the widget has
    // no such property.
    static ORVMBinding* bind(QObject* widget, const QByteArray& property, const orv::ObjectRef& object, const QString& keyPath,
                             ORVMBindingOptions options = {});
    // The binding of `property` on `widget`, if any.
    static ORVMBinding* bindingFor(QObject* widget, const QByteArray& property);
    // Ends the binding of `property` on `widget`.
    static void unbind(QObject* widget, const QByteArray& property);

    ~ORVMBinding() override;

    const QString& keyPath() const { return m_keyPath; }
    const std::optional<orv::Error>& lastError() const { return m_lastError; }

    // Pushes the widget's current property value to the object; false with the error when refused.
    [[nodiscard]] bool commit(orv::Error* error = nullptr);
    // Reads the object's value into the widget again.
    void refresh();

    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding* object, const orv::KeyValueChange& change,
                                void* context) override;

private slots:
    void widgetPropertyChanged();

private:
    ORVMBinding(QObject* widget, QByteArray property, const orv::ObjectRef& object, QString keyPath, ORVMBindingOptions options);
    QVariant displayValue(const QVariant& modelValue) const;
    void showValue(const QVariant& value);

    QPointer<QObject> m_widget;
    QByteArray m_property;
    std::weak_ptr<orv::KeyValueCoding> m_object;
    QString m_keyPath;
    ORVCLayoutValueTransformerPtr m_transformer;
    QVariant m_nullPlaceholder;
    std::optional<orv::Error> m_lastError;
    bool m_updatingWidget = false;
};
