#include "BankServices/Forms/ORVCLoginFieldComponent.h"

#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"

#include <QDebug>

namespace {

const QString kComponentValueKey = QStringLiteral("value");

bool componentValueIsNothing(const QVariant& value)
{
    return !value.isValid() || value.typeId() == QMetaType::Nullptr;
}

} // namespace

bool orvcLoginValueIsEntered(const QVariant& value)
{
    if (componentValueIsNothing(value))
        return false;
    if (value.typeId() == QMetaType::QString)
        return !value.toString().isEmpty();
    return true;
}

QVariant ORVCLoginFieldComponent::value() const
{
    if (!m_value) {
        const QVariant fromData = data().value(kComponentValueKey);
        m_value = fromData.isValid() ? fromData : defaultValue();
    }
    return *m_value;
}

void ORVCLoginFieldComponent::setValue(const QVariant& value)
{
    willChangeValueForKey(QStringLiteral("selectedItem"));
    m_value = value;
    didChangeValueForKey(QStringLiteral("selectedItem"));
}

bool ORVCLoginFieldComponent::sensitive() const
{
    return data().value(QStringLiteral("fieldType")).toString() == QLatin1String("PASSWORD");
}

ORVCLoginFieldControlType ORVCLoginFieldComponent::controlType() const
{
    const QString type = data().value(QStringLiteral("fieldType")).toString();
    if (type == QLatin1String("CHECKBOX"))
        return ORVCLoginFieldControlCheckbox;
    if (type == QLatin1String("RADIO"))
        return ORVCLoginFieldControlRadio;
    if (type == QLatin1String("OPTIONS"))
        return ORVCLoginFieldControlOptions;
    return ORVCLoginFieldControlText;
}

QVariantList ORVCLoginFieldComponent::displayItems() const
{
    return data().value(QStringLiteral("displayValidValues")).toList();
}

QVariantList ORVCLoginFieldComponent::itemValues() const
{
    return data().value(QStringLiteral("validValues")).toList();
}

QVariant ORVCLoginFieldComponent::selectedItem() const
{
    const qsizetype index = itemValues().indexOf(QVariant(formValue()));
    const QVariantList items = displayItems();
    return index >= 0 && index < items.size() ? items.at(index) : QVariant();
}

QString ORVCLoginFieldComponent::formValue() const
{
    const QVariant current = value();
    if (componentValueIsNothing(current))
        return QStringLiteral("");
    if (current.typeId() == QMetaType::QString)
        return current.toString();
    if (controlType() == ORVCLoginFieldControlOptions && current.canConvert<qint64>() && current.typeId() != QMetaType::QVariantList
        && current.typeId() != QMetaType::QVariantMap) {
        bool isNumber = false;
        const qint64 index = current.toLongLong(&isNumber);
        const QVariantList values = itemValues();
        if (isNumber && index >= 0 && index < values.size())
            return values.at(index).toString();
    }
    return current.canConvert<QString>() ? current.toString() : QStringLiteral("");
}

QVariant ORVCLoginFieldComponent::valueForKey(const QString& key) const
{
    if (key == kComponentValueKey)
        return value();
    if (key == QLatin1String("selectedItem"))
        return selectedItem();
    if (key == QLatin1String("formValue"))
        return formValue();
    if (key == QLatin1String("sensitive"))
        return sensitive();
    return ORVCLoginFormNode::valueForKey(key);
}

bool ORVCLoginFieldComponent::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key == kComponentValueKey) {
        setValue(value);
        return true;
    }
    return ORVCLoginFormNode::setValueForKey(value, key, error);
}

QStringList ORVCLoginFieldComponent::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    if (key == QLatin1String("selectedItem") || key == QLatin1String("formValue"))
        return {kComponentValueKey};
    return ORVCLoginFormNode::keyPathsForValuesAffectingValueForKey(key);
}

bool ORVCLoginFieldComponent::formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const
{
    const auto* component = dynamic_cast<const ORVCLoginFieldComponent*>(other);
    if (!component || component->sensitive() != sensitive())
        return false;
    const QVariant mine = value();
    const QVariant theirs = component->value();
    const bool valuesMatch = (!mine.isValid() && !theirs.isValid()) || (mine.isValid() && mine == theirs);
    if (sensitive()) {
        if (passwordMatch)
            *passwordMatch = valuesMatch;
        return true;
    }
    if (passwordMatch)
        *passwordMatch = true;
    return valuesMatch;
}

void ORVCLoginFieldComponent::replacePasswordsWithFormComponent(const ORVCLoginFormNode* other)
{
    const auto* component = dynamic_cast<const ORVCLoginFieldComponent*>(other);
    if (!component || !sensitive() || !component->sensitive())
        return;
    const QVariant theirs = component->value();
    if (theirs.isValid())
        setValue(theirs);
}

QString ORVCLoginFieldComponent::description() const
{
    QVariantMap shown = data();
    if (sensitive() && shown.contains(kComponentValueKey))
        shown.insert(kComponentValueKey, QStringLiteral("*REDACTED*"));
    QString text;
    QDebug(&text).nospace() << shown;
    return QStringLiteral("<ORVCLoginFieldComponent: 0x%1, data: %2>").arg(QString::number(quintptr(this), 16), text);
}

void ORVCLoginFieldComponent::encodeWithCoder(orv::KeyedArchiver& coder) const
{
    if (!sensitive()) {
        ORVCLoginFormNode::encodeWithCoder(coder);
        if (const QVariant entered = value(); !componentValueIsNothing(entered))
            coder.encodeObject(entered, kComponentValueKey);
        return;
    }
    // A password never goes into an archive; it lives in the keychain (ORVCLoginFormPasswords).
    QVariantMap withoutSecret = data();
    withoutSecret.remove(kComponentValueKey);
    withoutSecret.remove(QStringLiteral("values"));
    coder.encodeObject(withoutSecret, QStringLiteral("data"));
}

bool ORVCLoginFieldComponent::initWithCoder(orv::KeyedUnarchiver& coder)
{
    if (!ORVCLoginFormNode::initWithCoder(coder))
        return false;
    if (coder.containsValueForKey(kComponentValueKey)) {
        const QVariant decoded = coder.decodeObjectOfClasses(kComponentValueKey, {QStringLiteral("NSString"), QStringLiteral("NSNumber")});
        if (coder.hasFailed())
            return false;
        m_value = decoded;
    }
    return true;
}

std::shared_ptr<ORVFSerializableObject> ORVCLoginFieldComponent::makeInstance() const
{
    return std::make_shared<ORVCLoginFieldComponent>();
}
