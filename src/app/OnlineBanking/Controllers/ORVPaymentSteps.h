#pragma once
// The small steps around sending and cancelling bill payments: the credentials of the payment
// service when a payment is to be cancelled and none are known yet, the message of the last
// result's error, and the results with "Try Again", "Make Another Payment" and Done. Each fills
// its screen's placeholder with widgets; main thread only.
#include "OnlineBanking/Views/ORVIdentityFormView.h"
#include "OnlineBanking/Views/ORVPaymentResultView.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"

#include <QPointer>

class ORVPaymentCredentialsStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-credentials");
    static inline const QString usernameField = QStringLiteral("username");
    static inline const QString passwordField = QStringLiteral("password");

    explicit ORVPaymentCredentialsStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentCredentialsStep"); }

    const QString& username() const { return m_username; }
    const QString& password() const { return m_password; }
    ORVIdentityFormView* form() const { return m_form; }

    // Continue is on exactly when both fields hold text.
    void updateScreen() override;
    void didLoadScreen() override;
    void willUnloadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    // Keeps the credentials for the payment's service in the session and goes on ("continue").
    void performAdvanceToNextStep();

private:
    void readForm();

    QPointer<ORVIdentityFormView> m_form;
    QString m_username;
    QString m_password;
};

class ORVPaymentMessageStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-message");

    explicit ORVPaymentMessageStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentMessageStep"); }

    // Unless set, the first read takes the description of the last result's error and keeps it.
    QString message();
    void setMessage(const QString& message) { m_message = message; }
    ORVIdentityFormView* form() const { return m_form; }

    void didLoadScreen() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

private:
    QPointer<ORVIdentityFormView> m_form;
    std::optional<QString> m_message;
};

class ORVPaymentResultStep : public ORVMAssistantStep {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("payment-results");

    explicit ORVPaymentResultStep(const QVariantMap& params);
    QString className() const override { return QStringLiteral("ORVPaymentResultStep"); }

    bool suppressContinueButton() const { return m_suppressContinueButton; }
    // 1 with more than one result, else 0.
    int mainViewDisplayIndex() const;
    ORVPaymentResultView* resultView() const { return m_view; }

    // "Try Again" when a failed payment can be sent again, else "Make Another Payment" (unless
    // suppressed) when every payment was scheduled.
    void willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info) override;
    void didLoadScreen() override;
    void willLeaveStep() override;
    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64 environment) override;

    // Asks first when some payment was not scheduled, then "done".
    void performDone();
    // Clears the selection and the session's credentials, then "submit-again".
    void performSubmitPaymentsAgain();
    // Saves the payments made so far (a failed save is shown and the results stay), clears the
    // records, then "submit-new".
    void performPrepareNewPayment();

private:
    QPointer<ORVPaymentResultView> m_view;
    bool m_suppressContinueButton = false;
};
