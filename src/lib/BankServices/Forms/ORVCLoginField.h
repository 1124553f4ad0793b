#pragma once
// One login field (a user name, a password, a set of options) with its input components.

#include "BankServices/Forms/ORVCLoginFieldComponent.h"
#include "BankServices/ORVBankServicesExport.h"

class ORV_BANK_SERVICES_EXPORT ORVCLoginField : public ORVCLoginFormNode {
public:
    static std::shared_ptr<ORVCLoginField> field() { return std::make_shared<ORVCLoginField>(); }

    QString identifier() const { return data().value(QStringLiteral("name")).toString(); }
    // "displayName", else the identifier.
    QString label() const;
    QString helpDescription() const { return data().value(QStringLiteral("helpText")).toString(); }
    bool editable() const { return dataFlag(QStringLiteral("isEditable")); }
    bool escaped() const { return dataFlag(QStringLiteral("isEscaped")); }
    bool optional() const { return dataFlag(QStringLiteral("isOptional")); }
    bool optionalMFA() const { return dataFlag(QStringLiteral("isOptionalMFA")); }
    bool MFA() const { return dataFlag(QStringLiteral("isMFA")); }

    QList<ORVCLoginFieldComponentRef>& components() { return m_components; }
    const QList<ORVCLoginFieldComponentRef>& components() const { return m_components; }
    void setComponents(const QList<ORVCLoginFieldComponentRef>& components) { m_components = components; }

    void fillArrayWithFieldsForSubmission(ORVCLoginFieldList& fields) const override;
    bool hasRequiredFields() const override { return !optional(); }
    bool formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const override;
    void replacePasswordsWithFormComponent(const ORVCLoginFormNode* other) override;

    QString description() const;
    QString className() const override { return QStringLiteral("ORVCLoginField"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

    // The boolean value of a data entry: a boolean, a number, or "YES"/"true" in any case.
    static bool dataFlagValue(const QVariant& value);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    bool dataFlag(const QString& key) const { return dataFlagValue(data().value(key)); }

    QList<ORVCLoginFieldComponentRef> m_components;
};
