/*
 * Keeps a widget property and an object's key path in step in both directions. Changes in the
 * object arrive through observation and reach the widget in showValue, which transforms them
 * first. Edits arrive through editingFinished or the property's notify signal and reach the object
 * in commit, which reverses the transformation, validates and then sets. Both directions share
 * m_updatingWidget, which stops a value written by showValue from being committed as if the user
 * had entered it.
 */
#include "MacOSSupport/Bindings/ORVMBinding.h"

#include "MacOSSupport/Support/ORVMSystemBeep.h"

#include <QLineEdit>
#include <QMetaProperty>

namespace {
QByteArray ORVMBindingObjectName(const QByteArray& property)
{
    // The object name is the only record of which property a binding serves: "text" gives
    // "orvmBinding:text", and bindingFor searches for exactly that name.
    return QByteArrayLiteral("orvmBinding:") + property;
}
} // namespace

ORVMBinding* ORVMBinding::bind(QObject* widget, const QByteArray& property, const orv::ObjectRef& object, const QString& keyPath,
                               ORVMBindingOptions options)
{
    if (!widget || !object || keyPath.isEmpty())
        return nullptr;
    const QMetaObject* meta = widget->metaObject();
    const int index = meta->indexOfProperty(property.constData());
    if (index < 0 || !meta->property(index).isWritable())
        return nullptr;
    // Leaves one binding per property. It runs after the checks, so a refused bind keeps the
    // earlier binding in place.
    unbind(widget, property);
    return new ORVMBinding(widget, property, object, keyPath, std::move(options));
}

ORVMBinding* ORVMBinding::bindingFor(QObject* widget, const QByteArray& property)
{
    // Direct children only, so a binding of the same property on a nested widget is not mistaken
    // for this one.
    return widget ? widget->findChild<ORVMBinding*>(QString::fromLatin1(ORVMBindingObjectName(property)), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

void ORVMBinding::unbind(QObject* widget, const QByteArray& property)
{
    delete bindingFor(widget, property);
}

ORVMBinding::ORVMBinding(QObject* widget, QByteArray property, const orv::ObjectRef& object, QString keyPath, ORVMBindingOptions options)
    : QObject(widget), m_widget(widget), m_property(std::move(property)), m_object(object), m_keyPath(std::move(keyPath)),
      m_transformer(std::move(options.transformer)), m_nullPlaceholder(std::move(options.nullPlaceholder))
{
    setObjectName(QString::fromLatin1(ORVMBindingObjectName(m_property)));
    if (!m_transformer && options.formatter)
        m_transformer = std::make_shared<ORVCLayoutFormatterTransformer>(options.formatter);

    if (auto* lineEdit = qobject_cast<QLineEdit*>(widget)) {
        // Text is committed when editing ends, not keystroke by keystroke.
        connect(lineEdit, &QLineEdit::editingFinished, this, [this] { (void)commit(); });
    } else {
        const QMetaProperty meta = widget->metaObject()->property(widget->metaObject()->indexOfProperty(m_property));
        if (meta.hasNotifySignal()) {
            // The notify signal is known only at run time, so the connection is made by method
            // index, which requires widgetPropertyChanged to stay a declared slot under that exact
            // name.
            const int slot = metaObject()->indexOfSlot("widgetPropertyChanged()");
            if (slot >= 0)
                QMetaObject::connect(widget, meta.notifySignalIndex(), this, slot);
        }
    }
    // Comes last because the Initial option asks for the present value at once: the transformer
    // and placeholder must already be set when showValue fills the widget.
    object->addObserver(this, m_keyPath, orv::KeyValueObservingOptionInitial | orv::KeyValueObservingOptionNew);
}

ORVMBinding::~ORVMBinding()
{
    if (const orv::ObjectRef object = m_object.lock())
        (void)object->removeObserver(this, m_keyPath); // false only when observation already ended with the object
}

QVariant ORVMBinding::displayValue(const QVariant& modelValue) const
{
    QVariant value = m_transformer ? m_transformer->transformedValue(modelValue) : modelValue;
    // Tested after the transformation, so a transformer that turns a real value into null also
    // gets the placeholder.
    if (!value.isValid() || value.isNull())
        return m_nullPlaceholder;
    return value;
}

void ORVMBinding::showValue(const QVariant& value)
{
    if (!m_widget)
        return;
    // setProperty can emit the notify signal before it returns; while the flag is set, both
    // widgetPropertyChanged and commit do nothing.
    m_updatingWidget = true;
    const QMetaProperty meta = m_widget->metaObject()->property(m_widget->metaObject()->indexOfProperty(m_property));
    QVariant shown = displayValue(value);
    if (!shown.isValid())
        shown = QVariant(meta.metaType()); // nil shows as the property's empty value
    else if (shown.metaType() != meta.metaType() && shown.canConvert(meta.metaType()))
        shown.convert(meta.metaType());
    m_widget->setProperty(m_property.constData(), shown);
    m_updatingWidget = false;
}

void ORVMBinding::refresh()
{
    if (const orv::ObjectRef object = m_object.lock())
        showValue(object->valueForKeyPath(m_keyPath));
}

void ORVMBinding::observeValueForKeyPath(const QString&, orv::KeyValueCoding* object, const orv::KeyValueChange& change, void*)
{
    if (change.isPrior)
        return;
    // Only a Setting change is taken to carry the whole new value; for other kinds the value is
    // read again from the object.
    showValue(change.kind == orv::KeyValueChangeKind::Setting ? change.newValue : object->valueForKeyPath(m_keyPath));
}

bool ORVMBinding::commit(orv::Error* error)
{
    const orv::ObjectRef object = m_object.lock();
    // Nothing to push counts as success: the widget or the object is gone, or showValue is writing
    // to the widget just now.
    if (!m_widget || !object || m_updatingWidget)
        return true;
    QVariant value = m_widget->property(m_property.constData());
    orv::Error failure;
    bool accepted = true;
    if (m_transformer && m_transformer->allowsReverseTransformation()) {
        QVariant reversed;
        accepted = m_transformer->reverseTransformedValue(value, &reversed, &failure);
        value = reversed;
    }
    // Each step runs only if the one before accepted, so `failure` holds the first refusal and a
    // value that fails to reverse or validate never reaches the setter.
    if (accepted)
        accepted = object->validateValueForKeyPath(value, m_keyPath, &failure);
    if (accepted)
        accepted = object->setValueForKeyPath(value, m_keyPath, &failure);
    if (!accepted) {
        m_lastError = failure;
        ORVMBeep();
        refresh(); // the widget shows what the object still holds
        return orv::setError(error, failure);
    }
    m_lastError.reset();
    // A formatter may show the value differently from how it was typed ("1234" as "1,234.00").
    refresh();
    return true;
}

void ORVMBinding::widgetPropertyChanged()
{
    if (!m_updatingWidget)
        (void)commit();
}
