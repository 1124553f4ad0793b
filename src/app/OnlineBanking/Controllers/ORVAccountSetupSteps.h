#pragma once
// The four small steps of the account assistants, each made by class name from its states
// resource, each filling its screen's placeholder with a small form (Views/):
// - ORVAccountManualInfoStep ("account-manual-info"): the kind, name and currency of an account set
//   up by hand, bound to the session's account configuration; the kinds offered are those the
//   session allows ("allowedAccountClasses"; none: every kind), only the asset kinds among them
//   with the parameter "accountClasses" = "asset".
// - ORVAccountManualBalanceStep ("account-manual-balance"): its opening balance, in the currency's
//   format, and the date of that balance (short style, may stay empty).
// - ORVAccountLinkToAssetOptionsStep ("link-to-asset-texts"): whether the account being linked (a
//   property or a loan) has a partner; its skip button goes on without linking.
// - ORVAccountCollectAddressStep ("account-address"): a property's postal address, stored with
//   the account and committed at Done.
#include "OnlineBanking/Presenters/ORVAccountSetupForms.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"

#include "MacOSSupport/Assistants/ORVMAssistantStep.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "platform/Date.h"
#include "platform/Decimal.h"

#include <QPointer>

class ORVAccountAddressView;
class ORVAccountConfiguration;
class ORVAccountLinkToAssetView;
class ORVAccountManualBalanceView;
class ORVAccountManualInfoView;
class ORVFDateFormatter;
class ORVFNumberFormatter;
class QComboBox;
class QLineEdit;

// Places a step's form in its placeholder; the form is the step's until the screen takes it.
template <typename View>
class ORVAccountSetupFormHolder {
public:
    ~ORVAccountSetupFormHolder()
    {
        if (!m_placed)
            delete m_view.data();
    }
    View* view()
    {
        if (!m_view) {
            m_view = new View;
            m_placed = false;
        }
        return m_view;
    }
    bool hasView() const { return bool(m_view); }
    void place(ORVCLayoutPrimitive* primitive, const QString& identifier)
    {
        auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
        if (!placeholder || placeholder->identifier() != identifier)
            return;
        placeholder->setView(view());
        m_placed = true;
    }
    void forget(ORVCLayoutPrimitive* primitive, const QString& identifier)
    {
        if (primitive && primitive->identifier() == identifier)
            m_view = nullptr;
    }

private:
    QPointer<View> m_view;
    bool m_placed = false;
};

// An assistant step whose screen shows one form of its own in the placeholder `identifier`: the
// form is placed when the layout configures that placeholder and let go when it is deconfigured.
// A step calls `placeFormInScreen` first when its screen is loaded, since the layout does not
// configure a placeholder by itself.
template <typename View>
class ORVAccountSetupFormStep : public ORVMAssistantStep {
public:
    ~ORVAccountSetupFormStep() override = default;

    void configurePrimitive(ORVCLayoutPrimitive* primitive, qint64) override { m_placedForm.place(primitive, m_placeholderIdentifier); }
    void deconfigurePrimitive(ORVCLayoutPrimitive* primitive, qint64) override { m_placedForm.forget(primitive, m_placeholderIdentifier); }

protected:
    ORVAccountSetupFormStep(const QVariantMap& params, const QString& identifier)
        : ORVMAssistantStep(params), m_placeholderIdentifier(identifier)
    {
    }

    void placeFormInScreen() { orvConfigureScreenPlaceholder(*this, m_placeholderIdentifier); }

    ORVAccountSetupFormHolder<View> m_placedForm;

private:
    const QString m_placeholderIdentifier;
};

class ORVAccountManualInfoStep : public ORVAccountSetupFormStep<ORVAccountManualInfoView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-manual-info");

    explicit ORVAccountManualInfoStep(const QVariantMap& params);
    ~ORVAccountManualInfoStep() override;
    QString className() const override { return QStringLiteral("ORVAccountManualInfoStep"); }

    void didLoadScreen() override;

    ORVAccountManualInfoView* form() { return m_placedForm.view(); }
    // Each item's data is its class number.
    QComboBox* accountClassesPopup();
    QLineEdit* nameField();
    QComboBox* currencyPopup();

    // The kinds offered of those the session allows (empty: every kind).
    QSet<quint64> offeredAccountClasses(const QSet<quint64>& allowed) const;

private:
    void bind(const std::shared_ptr<ORVAccountConfiguration>& configuration);

    bool m_typing = false;
    const bool m_assetClassesOnly;
};

class ORVAccountManualBalanceStep : public ORVAccountSetupFormStep<ORVAccountManualBalanceView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-manual-balance");

    explicit ORVAccountManualBalanceStep(const QVariantMap& params);
    ~ORVAccountManualBalanceStep() override;
    QString className() const override { return QStringLiteral("ORVAccountManualBalanceStep"); }

    void didLoadScreen() override;
    // The typed balance and date go into the configuration; a text that reads as neither keeps
    // the step, with the field marked.
    bool shouldLeaveStep() override;
    // Back (or Cancel) leaves without asking: what reads is kept, so that Continue shows it again.
    void willLeaveStep() override;

    ORVAccountManualBalanceView* form() { return m_placedForm.view(); }
    QLineEdit* balanceField();
    QLineEdit* dateField();
    const std::shared_ptr<ORVFNumberFormatter>& balanceFormatter() const { return m_balanceFormatter; }
    const std::shared_ptr<ORVFDateFormatter>& dateFormatter() const { return m_dateFormatter; }
    // Reads both fields into the configuration; false when one does not read.
    bool storeFields();

private:
    // The field's balance (nothing while empty); false when the text does not read.
    bool readBalance(std::optional<orv::Decimal>& balance);
    bool readDate(std::optional<orv::Date>& date);

    std::shared_ptr<ORVFNumberFormatter> m_balanceFormatter;
    std::shared_ptr<ORVFDateFormatter> m_dateFormatter;
};

class ORVAccountLinkToAssetOptionsStep : public ORVAccountSetupFormStep<ORVAccountLinkToAssetView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("link-to-asset-texts");

    explicit ORVAccountLinkToAssetOptionsStep(const QVariantMap& params);
    ~ORVAccountLinkToAssetOptionsStep() override;
    QString className() const override { return QStringLiteral("ORVAccountLinkToAssetOptionsStep"); }

    void didLoadScreen() override;

    const QString& associateAccountDescription() const { return m_description; }
    const QString& associateAccountSecondDescription() const { return m_secondDescription; }
    // Forgets the ticked partners ("selectedAccountIDs") and goes on with "done".
    void skipAccountLink();

private:
    QString m_description;
    QString m_secondDescription;
};

class ORVAccountCollectAddressStep : public ORVAccountSetupFormStep<ORVAccountAddressView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-address");

    explicit ORVAccountCollectAddressStep(const QVariantMap& params);
    ~ORVAccountCollectAddressStep() override;
    QString className() const override { return QStringLiteral("ORVAccountCollectAddressStep"); }

    void didLoadScreen() override;

    ORVAccountAddressView* form() { return m_placedForm.view(); }
    const ORVAccountSetupAddress& address() const { return m_address; }
    void setStreet(const QString& street) { m_address.street = street; }
    void setCity(const QString& city) { m_address.city = city; }
    void setState(const QString& state) { m_address.state = state; }
    void setPostalCode(const QString& postalCode) { m_address.postalCode = postalCode; }
    const QString& countryCode() const { return m_address.countryCode; }
    void setCountryCode(const QString& code);
    // ICU's countries, named in the current locale.
    const QList<ORVAccountSetupChoice>& countries() const { return m_countries; }
    int countryIndex() const { return m_countryIndex; }
    // Also sets the country code; nothing for the index already chosen.
    void setCountryIndex(int index);
    // "State" and "Zip Code" for the United States, else "State/Province" and "Postal Code".
    QString localizedStateName() const;
    QString localizedPostalCodeName() const;
    // Ends editing, stores the address and commits the session's context: "done", or the error on
    // the assistant window and the page stays.
    void doneWithAddress();

signals:
    void countryCodeChanged();

private:
    void showAddress();

    ORVAccountSetupAddress m_address;
    QList<ORVAccountSetupChoice> m_countries;
    int m_countryIndex = 0;
};
