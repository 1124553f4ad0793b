#pragma once
// The layout trees of the bank's own forms on the direct-access login screen, built from the
// service's form objects: the sign-in form (stacks, field groups with "Choose One..." and a switch,
// each field a panel with one row and a column group of its own, text fields and pop-ups by
// control type, labels naming controls the form cannot offer) and the multi-factor forms
// (questions, a code, a picture with a code). Controls are bound to the "value" of the element they
// edit; password fields take no binding and are kept here until the user submits; the chosen
// question of a question field goes to its `selectedQuestion`.
#include "Layout/Primitives/ORVCLayoutPrimitive.h"
#include "MacOSSupport/Support/ORVMStyledText.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ORVCLayoutStackPrimitive;
class ORVCLoginField;
class ORVCLoginFieldComponent;
class ORVCLoginForm;
class ORVCLoginFormNode;
class ORVCMfaForm;
class ORVCMfaQAField;
class ORVDirectAccessLoginScreenDescription;
class ORVMLayoutPopUpButtonPrimitive;
class ORVMLayoutTextFieldPrimitive;

class ORVDirectAccessLoginFormPrimitives {
public:
    static inline const QString switchIdentifier = QStringLiteral("ORVCLayoutSwitchPrimitive");
    static inline const QString chooseOneTitle = QStringLiteral("Choose One...");
    // The panel around a main text that links to the bank's site (it sends ORVOnlineBankingActions::openSiteLink).
    static inline const QString siteLinkIdentifier = QStringLiteral("site-link");

    // A fresh copy of the separator put between the alternatives of a disjunctive form (none: no separator).
    std::function<ORVCLayoutPrimitivePtr()> separator;

    // Sign-in: the main text, the error line, the form and the message.
    void fillSignIn(ORVCLayoutStackPrimitive& stack, const ORVDirectAccessLoginScreenDescription& description,
                    const ORVMStyledText& mainText);
    // Multi-factor: the error line and the challenge.
    void fillMultiFactor(ORVCLayoutStackPrimitive& stack, const ORVDirectAccessLoginScreenDescription& description);
    ORVCLayoutPrimitivePtr signInFormPrimitive(const std::shared_ptr<ORVCLoginForm>& form);

    // A pop-up of a built form was chosen in: a group shows the chosen field (the values of the one it
    // leaves cleared), a question field takes the chosen question. True when something changed.
    bool popUpDidChange();
    // The password fields' texts into their components (on submit).
    void copySecureEntries();
    // The password fields emptied and forgotten, with the pop-ups (before a new tree).
    void reset();

private:
    struct GroupChoice {
        std::weak_ptr<ORVMLayoutPopUpButtonPrimitive> popUp;
        std::weak_ptr<ORVCLayoutPrimitive> fieldSwitch;
    };
    struct QuestionChoice {
        std::weak_ptr<ORVMLayoutPopUpButtonPrimitive> popUp;
        std::weak_ptr<ORVCMfaQAField> field;
    };
    struct SecureEntry {
        std::weak_ptr<ORVMLayoutTextFieldPrimitive> textField;
        std::weak_ptr<ORVCLoginFieldComponent> component;
    };

    ORVCLayoutPrimitivePtr primitiveForFormComponent(const std::shared_ptr<ORVCLoginFormNode>& component);
    ORVCLayoutPrimitivePtr primitiveForField(const std::shared_ptr<ORVCLoginField>& field);
    ORVCLayoutPrimitivePtr primitiveForFieldComponent(const std::shared_ptr<ORVCLoginFieldComponent>& component, bool optional,
                                                      double* maxWidth);
    ORVCLayoutPrimitivePtr primitiveForMFAFormComponent(const std::shared_ptr<ORVCMfaForm>& form);
    ORVCLayoutPrimitivePtr primitiveForMFAQAField(const std::shared_ptr<ORVCMfaQAField>& field, bool question);
    ORVCLayoutPrimitivePtr responseFieldPrimitive(const orv::ObjectRef& form, qint64 maxLength);
    void clearSecureEntries();

    QList<GroupChoice> m_groupChoices;
    QList<QuestionChoice> m_questionChoices;
    QList<SecureEntry> m_secureEntries;
};
