#pragma once
// A site's login form: sub-forms and choice groups in document order. A disjunctive form asks
// for one of its components rather than all of them.
//
// Archives of a form never hold a password: the keychain keeps them (ORVCLoginFormPasswords).

#include "BankServices/Forms/ORVCLoginFieldGroup.h"
#include "BankServices/ORVBankServicesExport.h"

namespace orv {
class KeyedUnarchiver;
}

class ORV_BANK_SERVICES_EXPORT ORVCLoginForm : public ORVCLoginFormNode {
public:
    static std::shared_ptr<ORVCLoginForm> loginForm() { return std::make_shared<ORVCLoginForm>(); }

    ORVCLoginFormNodeList& formComponents() { return m_formComponents; }
    const ORVCLoginFormNodeList& formComponents() const { return m_formComponents; }
    void setFormComponents(const ORVCLoginFormNodeList& components) { m_formComponents = components; }
    bool disjunctive() const { return m_disjunctive; }
    void setDisjunctive(bool disjunctive) { m_disjunctive = disjunctive; }

    // The fields sent with the credentials, each once, in form order.
    ORVCLoginFieldList fieldsForSubmission() const;
    void fillArrayWithFieldsForSubmission(ORVCLoginFieldList& fields) const override;
    bool hasRequiredFields() const override;
    ORVCLoginFormNodeList requiredFormComponents() const;
    bool formValuesMatch(const ORVCLoginFormNode* other, bool* passwordMatch) const override;
    void replacePasswordsWithFormComponent(const ORVCLoginFormNode* other) override;
    // A copy of this form with the passwords of `other` put in. The copy shares its components
    // with this form, so this form's components take the passwords as well.
    std::shared_ptr<ORVCLoginForm> formByReplacingPasswordsWithForm(const ORVCLoginForm* other) const;

    // A new form with a copy of the data, a new list of the same components and the same flag.
    std::shared_ptr<ORVCLoginForm> copyForm() const;
    QString description() const;
    QString className() const override { return QStringLiteral("ORVCLoginForm"); }
    void encodeWithCoder(orv::KeyedArchiver& coder) const override;
    bool initWithCoder(orv::KeyedUnarchiver& coder);

    // Lets `unarchiver` read forms, groups, fields and components.
    static void registerClassesWithUnarchiver(orv::KeyedUnarchiver& unarchiver);

protected:
    std::shared_ptr<ORVFSerializableObject> makeInstance() const override;

private:
    ORVCLoginFormNodeList m_formComponents;
    bool m_disjunctive = false;
};

using ORVCLoginFormRef = std::shared_ptr<ORVCLoginForm>;
