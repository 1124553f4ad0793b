/*
 * Runs four form steps of the account set-up: the basic details, the opening balance, the question
 * about a linked account and the address. Each places its form, lets the base class load and then
 * fills the form from the session. The details are written to the session's account configuration
 * with each edit, while the balance fields are read when the step is left. The address is
 * collected in m_address and reaches the accounting data through the done action. Connections are
 * made with the form or a field as their context, so they end with it.
 */
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"

#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/Public/ORVAccountSetupSessionData.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"

#include "Shell/Public/ORVAssistantStepAdvance.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

QString accountSetupStepText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

// A field whose text does not read is marked until it is typed into again.
void accountSetupStepMarkField(QLineEdit* field, bool bad)
{
    // An empty style sheet takes the red border off again.
    field->setStyleSheet(bad ? QStringLiteral("QLineEdit { border: 1px solid #c0392b; }") : QString());
}

} // namespace

// ---- Manual information ----

ORVAccountManualInfoStep::ORVAccountManualInfoStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier),
      m_assetClassesOnly(params.value(QStringLiteral("accountClasses")).toString() == u"asset")
{
}

// An empty set of allowed classes stands for no restriction, so it must not be intersected: the
// result would be empty as well. If the assets are {A, B}, then allowed {A, L} offers {A}, an
// empty set offers {A, B}, and {L} stays {L}.
QSet<quint64> ORVAccountManualInfoStep::offeredAccountClasses(const QSet<quint64>& allowed) const
{
    if (!m_assetClassesOnly)
        return allowed;
    const QSet<quint64> assets = ORVAccountSetupForms::assetAccountClasses();
    if (allowed.isEmpty())
        return assets;
    // A caller that allows no asset class keeps its own: the screen would offer nothing otherwise.
    const QSet<quint64> both = QSet<quint64>(allowed).intersect(assets);
    return both.isEmpty() ? allowed : both;
}

ORVAccountManualInfoStep::~ORVAccountManualInfoStep() = default;

QComboBox* ORVAccountManualInfoStep::accountClassesPopup()
{
    return form()->classPopup();
}

QLineEdit* ORVAccountManualInfoStep::nameField()
{
    return form()->nameField();
}

QComboBox* ORVAccountManualInfoStep::currencyPopup()
{
    return form()->currencyPopup();
}

void ORVAccountManualInfoStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const auto configuration = data.accountConfiguration();
    QComboBox* classes = accountClassesPopup();
    // Emptied first, so that loading the screen again does not list the classes twice.
    classes->clear();
    for (const ORVAccountSetupChoice& choice :
         ORVAccountSetupForms::accountClassChoices(offeredAccountClasses(data.allowedAccountClasses())))
        classes->addItem(choice.title, choice.code.toULongLong());
    // A kind the caller does not allow gives way to the first one offered.
    int chosen = classes->findData(configuration->accountClass());
    // Nothing is connected yet on the first load, so the replacement class is written to the
    // configuration by hand. If no class is offered, chosen stays -1, the pop-up shows nothing and
    // the configuration keeps its class.
    if (chosen < 0 && classes->count() > 0) {
        chosen = 0;
        configuration->setAccountClass(classes->itemData(0).toULongLong());
    }
    classes->setCurrentIndex(chosen);
    QComboBox* currencies = currencyPopup();
    currencies->clear();
    for (const ORVAccountSetupChoice& choice : ORVAccountSetupForms::currencyChoices(*configuration))
        currencies->addItem(choice.title, choice.code);
    // A currency code that is not among the choices gives -1: the pop-up is blank and the
    // configuration keeps its code.
    currencies->setCurrentIndex(currencies->findData(ORVAccountSetupForms::currencyCode(*configuration)));
    // Connected after the pop-ups are filled. The first item added to an empty pop-up becomes the
    // current one, and with the handlers in place that would overwrite the configured class or
    // currency before it was looked up.
    bind(configuration);
}

// Ties form and configuration together in both directions for the name, and from the form to the
// configuration for class and currency.
void ORVAccountManualInfoStep::bind(const std::shared_ptr<ORVAccountConfiguration>& configuration)
{
    ORVAccountManualInfoView* view = form();
    QLineEdit* name = view->nameField();
    name->setText(configuration->accountName());
    // The handlers hold the configuration weakly. The first one is attached to the configuration's
    // own signal, so a strong pointer in it would keep the configuration alive through itself.
    const std::weak_ptr<ORVAccountConfiguration> weak = configuration;
    // The field follows the proposal until a name is typed.
    connect(configuration.get(), &ORVAccountConfiguration::accountNameChanged, view, [this, name, weak] {
        // While the user types, the change comes from the field itself. Writing it back with
        // setText() would move the cursor to the end of the text, so that typing in the middle of
        // a name would jump.
        if (const auto held = weak.lock(); held && !m_typing)
            name->setText(held->accountName());
    });
    // textEdited reports the user's typing but not setText(), so a proposal shown in the field is
    // not taken for a typed name.
    connect(name, &QLineEdit::textEdited, view, [this, weak](const QString& text) {
        if (const auto held = weak.lock()) {
            m_typing = true;
            held->setAccountName(text);
            m_typing = false;
        }
    });
    connect(view->classPopup(), &QComboBox::currentIndexChanged, view, [weak, view](int index) {
        // The index is -1 when the pop-up is emptied. Its missing item data would read as class 0
        // and replace the real class.
        if (const auto held = weak.lock(); held && index >= 0)
            held->setAccountClass(view->classPopup()->itemData(index).toULongLong());
    });
    connect(view->currencyPopup(), &QComboBox::currentIndexChanged, view, [weak, view](int index) {
        // As with the class, an index of -1 would store an empty currency code.
        if (const auto held = weak.lock(); held && index >= 0)
            ORVAccountSetupForms::setCurrencyCode(*held, view->currencyPopup()->itemData(index).toString());
    });
}

// ---- Manual balance ----

ORVAccountManualBalanceStep::ORVAccountManualBalanceStep(const QVariantMap& params) : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
}

ORVAccountManualBalanceStep::~ORVAccountManualBalanceStep() = default;

QLineEdit* ORVAccountManualBalanceStep::balanceField()
{
    return form()->balanceField();
}

QLineEdit* ORVAccountManualBalanceStep::dateField()
{
    return form()->dateField();
}

void ORVAccountManualBalanceStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!session)
        return;
    const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    // The formatter comes from the configuration and may be missing; the uses below and
    // readBalance() check for it.
    m_balanceFormatter = ORVAccountSetupForms::balanceFormatter(*configuration);
    m_dateFormatter = std::make_shared<ORVFDateFormatter>();
    // Lets an empty date field read as "no date" instead of as an error.
    m_dateFormatter->setAllowNilDates(true);
    m_dateFormatter->setTimeStyle(orv::DateFormatter::Style::None);
    m_dateFormatter->setDateStyle(orv::DateFormatter::Style::Short);
    const auto& balance = configuration->accountBalance();
    balanceField()->setText(balance && m_balanceFormatter ? m_balanceFormatter->stringFromNumber(*balance) : QString());
    const auto& date = configuration->accountBalanceDate();
    dateField()->setText(date ? m_dateFormatter->stringFromDate(*date) : QString());
    balanceField()->setPlaceholderText(m_balanceFormatter ? m_balanceFormatter->stringFromNumber(orv::Decimal()) : QString());
    for (QLineEdit* field : {balanceField(), dateField()})
        connect(field, &QLineEdit::textEdited, field, [field] { accountSetupStepMarkField(field, false); });
}

// Tells three cases apart: an empty field gives true without a balance, readable text gives true
// with one, and anything else gives false. The balance is reset first, so a false result does not
// leave an old value behind.
bool ORVAccountManualBalanceStep::readBalance(std::optional<orv::Decimal>& balance)
{
    balance.reset();
    const QString balanceText = balanceField()->text().trimmed();
    if (balanceText.isEmpty())
        return true;
    QVariant value;
    // The formatter has the first try, since it knows the form the amount is shown in. Text it
    // turns down may still be a plain decimal: where it insists on a currency sign, a bare
    // "1234.5" is read by the second branch. NaN marks text that is no number at all.
    if (m_balanceFormatter && m_balanceFormatter->getObjectValue(&value, balanceText) && value.canConvert<orv::Decimal>())
        balance = value.value<orv::Decimal>();
    else if (const orv::Decimal plain = orv::Decimal::fromString(balanceText); !plain.isNaN())
        balance = plain;
    else
        return false;
    return true;
}

// An empty field gives true without a date, as the formatter allows nil dates; false means that
// there is text which does not read as a date.
bool ORVAccountManualBalanceStep::readDate(std::optional<orv::Date>& date)
{
    date.reset();
    return !m_dateFormatter || m_dateFormatter->getObjectValue(&date, dateField()->text().trimmed());
}

// Writes both values or neither. With "abc" as the balance and a good date, the balance is marked,
// the result is false and the date is not stored here either.
bool ORVAccountManualBalanceStep::storeFields()
{
    const auto session = this->session();
    // Without a session or a form there is nothing to check, and true keeps the step from being
    // held back.
    if (!session || !m_placedForm.hasView())
        return true;
    const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
    std::optional<orv::Decimal> balance;
    const bool readable = readBalance(balance);
    accountSetupStepMarkField(balanceField(), !readable);
    std::optional<orv::Date> date;
    // Read even when the balance has already failed, so that two bad fields are marked at the same
    // time.
    const bool dateReadable = readDate(date);
    accountSetupStepMarkField(dateField(), !dateReadable);
    if (!readable || !dateReadable)
        return false;
    configuration->setAccountBalance(balance);
    configuration->setAccountBalanceDate(date);
    return true;
}

// Unlike storeFields(), this takes each field by itself and marks nothing: an unreadable balance
// keeps its former value in the configuration while a good date is still stored. A field that was
// emptied reads as "no value" and clears what was stored.
void ORVAccountManualBalanceStep::willLeaveStep()
{
    const auto session = this->session();
    if (session && m_placedForm.hasView()) {
        const auto configuration = ORVAccountSetupSessionData(*session).accountConfiguration();
        if (std::optional<orv::Decimal> balance; readBalance(balance))
            configuration->setAccountBalance(balance);
        if (std::optional<orv::Date> date; readDate(date))
            configuration->setAccountBalanceDate(date);
    }
    ORVMAssistantStep::willLeaveStep();
}

bool ORVAccountManualBalanceStep::shouldLeaveStep()
{
    // The fields are stored before the base class is asked. A field that does not read holds the
    // user on the step, and the base class is then not asked at all.
    return storeFields() && ORVMAssistantStep::shouldLeaveStep();
}

// ---- Link to asset ----

ORVAccountLinkToAssetOptionsStep::ORVAccountLinkToAssetOptionsStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::skipAccountLink, [this](QObject*) { skipAccountLink(); });
}

ORVAccountLinkToAssetOptionsStep::~ORVAccountLinkToAssetOptionsStep() = default;

void ORVAccountLinkToAssetOptionsStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!session)
        return;
    const auto account = ORVAccountSetupForms::accountForId(orvSessionAccountingContext(*session),
                                                            ORVAccountSetupSessionData(*session).currentAccountIDToAssociate());
    const QString name = account ? account->name : QString();
    // Class 2 gets the question about a loan on the property. Any other class gets the question
    // about the property behind a loan, and so does an account that was not found, with an empty
    // name in the text.
    if (account && account->accountClass == 2) {
        m_description = accountSetupStepText(
                            "Does your \u201c%1\u201d account have a mortgage or home equity line of credit (HELOC) associated with it?")
                            .arg(name);
        m_secondDescription = accountSetupStepText("If so you can link the two accounts for better reporting. Get started by choosing an "
                                                   "existing loan or set up a new one to link.");
    } else {
        m_description = accountSetupStepText("Do you have a home or other property tied to your \u201c%1\u201d account?").arg(name);
        m_secondDescription = accountSetupStepText("If so you can link the two accounts for better reporting. Get started by choosing an "
                                                   "existing home account or set up a new one to link.");
    }
    m_placedForm.view()->setTexts(m_description, m_secondDescription);
}

void ORVAccountLinkToAssetOptionsStep::skipAccountLink()
{
    const auto session = this->session();
    if (!session)
        return;
    // Clears what an earlier visit to the account list may have ticked, so that skipping leaves no
    // account selected for linking.
    ORVAccountSetupSessionData(*session).setSelectedAccountIDs({});
    orvAdvanceAssistantStep(*this, QStringLiteral("done"));
}

// ---- Collect address ----

ORVAccountCollectAddressStep::ORVAccountCollectAddressStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::doneWithAddress, [this](QObject*) { doneWithAddress(); });
}

ORVAccountCollectAddressStep::~ORVAccountCollectAddressStep() = default;

// The signal is sent only for a real change; the labels for state and postal code follow it while
// the form is shown.
void ORVAccountCollectAddressStep::setCountryCode(const QString& code)
{
    if (code == m_address.countryCode)
        return;
    m_address.countryCode = code;
    emit countryCodeChanged();
}

void ORVAccountCollectAddressStep::setCountryIndex(int index)
{
    if (index == m_countryIndex)
        return;
    m_countryIndex = index;
    // An index outside the list, such as -1 from a pop-up without a choice, is remembered but
    // leaves the address's country code alone.
    if (index >= 0 && index < m_countries.size())
        setCountryCode(m_countries.at(index).code);
}

QString ORVAccountCollectAddressStep::localizedStateName() const
{
    // The comparison is with the code alone, so an address without a country gets the general
    // wording, as any country other than the US does.
    return m_address.countryCode == QLatin1String("US") ? accountSetupStepText("State") : accountSetupStepText("State/Province");
}

QString ORVAccountCollectAddressStep::localizedPostalCodeName() const
{
    return m_address.countryCode == QLatin1String("US") ? accountSetupStepText("Zip Code") : accountSetupStepText("Postal Code");
}

void ORVAccountCollectAddressStep::didLoadScreen()
{
    placeFormInScreen();
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    if (!session)
        return;
    ORVAccountSetupSessionData data(*session);
    const auto context = orvSessionAccountingContext(*session);
    const QString accountID = data.selectedPrimaryAccountID();
    // Without a stored address m_address keeps what it holds.
    if (const auto stored = ORVAccountSetupForms::storedAddress(context, accountID))
        m_address = *stored;
    m_countries = ORVAccountSetupForms::countries();
    const QString localeCountry = ORVAccountSetupForms::localeCountryCode();
    std::optional<int> picked;
    // The address's own country decides, and the locale steps in only when the address has none: a
    // stored "CA" picks CA even in a US locale, an empty code there picks US. A stored code that
    // is not listed picks nothing and stays in m_address unchanged.
    for (int index = 0; index < m_countries.size() && !picked; ++index) {
        const QString& code = m_countries.at(index).code;
        if (m_address.countryCode.isEmpty() ? code == localeCountry : code == m_address.countryCode)
            picked = index;
    }
    // The code is set directly because setCountryIndex() returns early when m_countryIndex already
    // equals the picked index; the address would then show a country without holding its code.
    if (picked && m_address.countryCode.isEmpty())
        setCountryCode(m_countries.at(*picked).code);
    if (picked)
        setCountryIndex(*picked);
    const auto account = ORVAccountSetupForms::accountForId(context, accountID);
    // The step can be loaded without a screen, and the screen may have no such button; the title
    // and the button text are then left out.
    if (ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr) {
        shown->setTitle(accountSetupStepText("Address for \u201c%1\u201d").arg(account ? account->name : QString()));
        if (QPushButton* done = shown->buttonForAction(ORVOnlineBankingActions::doneWithAddress))
            done->setText(data.likelyMoreScreens() ? accountSetupStepText("Continue") : accountSetupStepText("OK"));
    }
    // Comes last, since it reads the address, the country list and the index settled above.
    showAddress();
}

// Fills the form first and connects it afterwards, so that on the first showing emptying and
// refilling the country pop-up does not pass for a choice by the user.
void ORVAccountCollectAddressStep::showAddress()
{
    ORVAccountAddressView* view = form();
    view->streetField()->setText(m_address.street);
    view->cityField()->setText(m_address.city);
    view->stateField()->setText(m_address.state);
    view->postalCodeField()->setText(m_address.postalCode);
    QComboBox* country = view->countryPopup();
    country->clear();
    for (const ORVAccountSetupChoice& choice : m_countries)
        country->addItem(choice.title, choice.code);
    // Without a chosen country (a locale without one, a stored code ICU does not list) the pop-up
    // shows none rather than the first country, which would not be stored.
    const bool chosen = !m_countries.isEmpty() && m_countries.value(m_countryIndex).code == m_address.countryCode;
    country->setCurrentIndex(chosen ? m_countryIndex : -1);
    // The labels keep the width of their longest text, so that another country's fit as well.
    for (QLabel* label : {view->stateLabel(), view->postalCodeLabel()}) {
        int width = 0;
        // Measured in the translated wording and with the colon that showLabels appends, as that
        // is the text the label has to hold.
        for (const char* text : {"State", "State/Province", "Zip Code", "Postal Code"})
            width = std::max(width, label->fontMetrics().horizontalAdvance(accountSetupStepText(text) + QLatin1Char(':')));
        label->setMinimumWidth(width + 2);
    }
    const auto showLabels = [this, view] {
        view->stateLabel()->setText(localizedStateName() + QLatin1Char(':'));
        view->postalCodeLabel()->setText(localizedPostalCodeName() + QLatin1Char(':'));
    };
    // Called once by hand: the country code was set before the connection below existed, so its
    // signal did not reach the labels.
    showLabels();
    connect(this, &ORVAccountCollectAddressStep::countryCodeChanged, view, showLabels);
    // A choice runs from here through setCountryIndex() and setCountryCode() to
    // countryCodeChanged, which renews the labels. Going from US to CA turns "State:" into
    // "State/Province:" and "Zip Code:" into "Postal Code:".
    connect(country, &QComboBox::currentIndexChanged, view, [this](int index) { setCountryIndex(index); });
    connect(view->streetField(), &QLineEdit::textEdited, view, [this](const QString& text) { setStreet(text); });
    connect(view->cityField(), &QLineEdit::textEdited, view, [this](const QString& text) { setCity(text); });
    connect(view->stateField(), &QLineEdit::textEdited, view, [this](const QString& text) { setState(text); });
    connect(view->postalCodeField(), &QLineEdit::textEdited, view, [this](const QString& text) { setPostalCode(text); });
}

void ORVAccountCollectAddressStep::doneWithAddress()
{
    // The step stays as it is when the edit in progress cannot be committed; nothing is stored in
    // that case.
    if (!commitEditing())
        return;
    const auto session = this->session();
    if (!session)
        return;
    orv::Error error;
    // The address is saved as a whole for the primary account, and the process moves on with
    // "done" only after that has succeeded.
    if (ORVAccountSetupForms::storeAddress(orvSessionAccountingContext(*session),
                                           ORVAccountSetupSessionData(*session).selectedPrimaryAccountID(), m_address, &error)) {
        orvAdvanceAssistantStep(*this, QStringLiteral("done"));
        return;
    }
    // The page stays with what was typed.
    if (ORVMAssistantWindowController* controller = windowController())
        controller->displayError(error, {});
}
