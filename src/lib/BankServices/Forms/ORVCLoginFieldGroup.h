#pragma once
// A choice between login fields: only the first field that yields a submission is sent.

#include "BankServices/Forms/ORVCLoginField.h"
#include "BankServices/ORVBankServicesExport.h"

class ORV_BANK_SERVICES_EXPORT ORVCLoginFieldGroup : public ORVCLoginFormNode {
public:
    static std::shared_ptr<ORVCLoginFieldGroup> fieldGroup() { return std::make_shared<ORVCLoginFieldGroup>(); }

    ORVCLoginFieldList& fields() { return m_fields; }
    const ORVCLoginFieldList& fields() const { return m_fields; }
    void setFields(const ORVCLoginFieldList& fields) { m_fields = fields; }

    ORVCLoginFieldList fieldsForSubmission() const;
    void fillArrayWithFieldsForSubmission(ORVCLoginFieldList& fields) const override;
    bool hasRequiredFields() const override;
    bool formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const override;
    void replacePasswordsWithFormComponent(const ORVCLoginFormNode* other) override;

    QString description() const;
    QString className() const override { return QStringLiteral("ORVCLoginFieldGroup"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    ORVCLoginFieldList m_fields;
};

using ORVCLoginFieldGroupRef = std::shared_ptr<ORVCLoginFieldGroup>;
