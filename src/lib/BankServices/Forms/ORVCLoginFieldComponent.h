#pragma once
// One input of a login field: its kind, limits, offered items and the value the user entered
// (or its default). The value of a password component is a secret: it is never archived nor
// described.

#include "BankServices/Forms/ORVCLoginFormNode.h"
#include "BankServices/ORVBankServicesExport.h"

#include <optional>

enum ORVCLoginFieldControlType : qint32 {
    ORVCLoginFieldControlText = 0, // "TEXT", "LOGIN", "URL", "PASSWORD" and anything unknown
    ORVCLoginFieldControlCheckbox = 1,
    ORVCLoginFieldControlRadio = 2,
    ORVCLoginFieldControlOptions = 3,
};

class ORV_BANK_SERVICES_EXPORT ORVCLoginFieldComponent : public ORVCLoginFormNode {
public:
    // The entered value; when never set, the data's "value", else "defaultValue" (kept once read).
    QVariant value() const;
    // Observers of "selectedItem" are told as well.
    void setValue(const QVariant& value);
    QVariant defaultValue() const { return data().value(QStringLiteral("defaultValue")); }
    bool sensitive() const;
    ORVCLoginFieldControlType controlType() const;
    QVariant controlSize() const { return data().value(QStringLiteral("size")); }
    QVariant maxCharacters() const { return data().value(QStringLiteral("maxlength")); }
    QVariant errorCode() const { return data().value(QStringLiteral("fieldErrorCode")); }
    QVariant errorMessage() const { return data().value(QStringLiteral("fieldErrorMessage")); }
    QVariant userProfileMappingExpression() const { return data().value(QStringLiteral("userProfileMappingExpression")); }
    QVariantList displayItems() const;
    QVariantList itemValues() const;
    QVariant validationRules() const { return data().value(QStringLiteral("validationRules")); }
    QVariant valueIdentifier() const { return data().value(QStringLiteral("valueIdentifier")); }
    QVariant valueMask() const { return data().value(QStringLiteral("valueMask")); }
    // The display item at the position of formValue among the item values; nothing when absent.
    QVariant selectedItem() const;
    // The value as text: empty for nothing or the null marker; an options control's number picks
    // the item value at that index.
    QString formValue() const;

    QVariant valueForKey(const QString& key) const override;
    [[nodiscard]] bool setValueForKey(const QVariant& value, const QString& key, orv::Error* error = nullptr) override;
    QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const override;

    bool formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const override;
    void replacePasswordsWithFormComponent(const ORVCLoginFormNode* other) override;

    QString description() const;
    QString className() const override { return QStringLiteral("ORVCLoginFieldComponent"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    mutable std::optional<QVariant> m_value;
};

using ORVCLoginFieldComponentRef = std::shared_ptr<ORVCLoginFieldComponent>;

// Whether a value counts as entered: a non-empty string, or any value other than nothing, a
// string and the null marker.
bool orvcLoginValueIsEntered(const QVariant& value);
