/*
 * Runs the assistant's debt payoff screen by exposing a presenter's figures as string keys. The
 * presenter is made or replaced when the screen is about to be built, and from then on reads go
 * through a table of getters and writes through checks that refuse a value of the wrong kind
 * before anything changes. Accepted writes to the figures pass through announceChangeOfFigures,
 * which tells observers about the whole set of figures and sets the continue button again.
 * Continuing writes the figures to the goal's configuration first and only then moves the process
 * on.
 */
#include "Dashboards/Controllers/ORVGoalAssistantDebitPayoffStep.h"

#include "Dashboards/Controllers/ORVGoalAssistantStepButtons.h"
#include "Dashboards/ORVDashboardsActions.h"
#include "Dashboards/Presenters/ORVGoalAssistantFieldValues.h"
#include "Dashboards/Presenters/ORVGoalAssistantSessionData.h"
#include "Dashboards/Presenters/ORVGoalAssistantTransitions.h"
#include "Shell/Public/ORVAssistantSessionData.h"

#include "Foundation/Formatters/ORVFDateFormatter.h"
#include "Foundation/Formatters/ORVFNumberFormatter.h"
#include "Foundation/Process/ORVFProcess.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"

#include <QCoreApplication>

namespace {

using DebitPayoffAccountRef = ORVGoalAssistantDebtPayoff::AccountRef;

// Every key the screen shows; any figure set moves others, so all of them are announced.
const QStringList& debitPayoffFigureKeys()
{
    // Keys are matched as exact strings, so a name such as placehoderPayoffString must be spelled
    // alike here, in valueForKey and in the dependency table. A new key whose value moves with the
    // figures belongs in this list too, or its observers are not told by announceChangeOfFigures.
    // The lists of possible accounts and the formatters are not announced.
    static const QStringList keys{QStringLiteral("holdingAccount"),
                                  QStringLiteral("payoffAccount"),
                                  QStringLiteral("defaultPayoffBalance"),
                                  QStringLiteral("defaultPaymentDate"),
                                  QStringLiteral("defaultPaymentAmount"),
                                  QStringLiteral("defaultNumberOfPayments"),
                                  QStringLiteral("userEnteredPayoffBalance"),
                                  QStringLiteral("userEnteredPaymentDate"),
                                  QStringLiteral("userEnteredPaymentAmount"),
                                  QStringLiteral("userEnteredNumberOfPayments"),
                                  QStringLiteral("payoffBalance"),
                                  QStringLiteral("paymentDate"),
                                  QStringLiteral("paymentAmount"),
                                  QStringLiteral("numberOfPayments"),
                                  QStringLiteral("placehoderPayoffString"),
                                  QStringLiteral("placehoderPaymentDateString"),
                                  QStringLiteral("placehoderPaymentAmountString"),
                                  QStringLiteral("placehoderNumberOfPaymentsString"),
                                  QStringLiteral("userEnteredPayoffBalanceText"),
                                  QStringLiteral("userEnteredPaymentAmountText"),
                                  QStringLiteral("userEnteredNumberOfPaymentsText"),
                                  QStringLiteral("holdingAccountIndex"),
                                  QStringLiteral("payoffAccountIndex"),
                                  QStringLiteral("canContinue"),
                                  QStringLiteral("continueRefusalText")};
    return keys;
}

// A missing figure becomes an invalid QVariant, not zero, so the two stay distinct for whoever
// reads the key. The date and count helpers below do the same.
QVariant debitPayoffAmount(const ORVFAmount& amount)
{
    return amount ? QVariant::fromValue(*amount) : QVariant();
}

QVariant debitPayoffDate(const std::optional<orv::Date>& date)
{
    return date ? QVariant::fromValue(*date) : QVariant();
}

QVariant debitPayoffCount(const ORVGoalAssistantDebtPayoff::Count& count)
{
    // The count leaves as a Decimal, not as a plain integer: 12 payments are handed out as Decimal
    // 12.
    return count ? QVariant::fromValue(orv::Decimal(*count)) : QVariant();
}

QVariant debitPayoffIndex(const QList<DebitPayoffAccountRef>& offered, const DebitPayoffAccountRef& chosen)
{
    // A null choice is not looked up, so it cannot match a null entry in the list. With accounts
    // A, B and C offered, B gives 1; an account that is not offered gives -1 and so an invalid
    // value, meaning no position is chosen.
    const qsizetype index = chosen ? offered.indexOf(chosen) : -1;
    return index < 0 ? QVariant() : QVariant(qint64(index));
}

// Returns what setError returns, so a setter can fill the error and leave in one statement.
bool debitPayoffRefuse(orv::Error* error, const QString& key)
{
    return orv::setError(error,
                         orv::Error::make(orv::ORVKeyValueCodingErrorDomain, orv::ORVUndefinedKeyError,
                                          QStringLiteral("The value for \"%1\" is not of its kind.").arg(key)));
}

} // namespace

ORVGoalAssistantDebitPayoffStep::ORVGoalAssistantDebitPayoffStep(const QVariantMap& params, ORVGoalAssistantDebtPayoff::Clock clock)
    : ORVMAssistantStep(params), m_clock(std::move(clock))
{
    // The action's validation asks continueRefusal afresh each time, the same question that
    // decides the button's state and canContinue, so the three agree.
    addAction(
        ORVDashboardsActions::updateConfigurationAndContinue, [this](const ORVMCommand&) { updateConfigurationAndContinue(); },
        [this](const ORVMValidationItem&) { return continueRefusal().isEmpty(); });
}

ORVGoalAssistantDebitPayoffStep::~ORVGoalAssistantDebitPayoffStep() = default;

// The one place that creates the presenter. The other methods read m_debtPayoff directly and must
// cope with null, which is what they find until willBuildScreenWithInfo has run with a
// configuration at hand.
ORVGoalAssistantDebtPayoff* ORVGoalAssistantDebitPayoffStep::presenter()
{
    const auto owner = session();
    const auto configuration = owner ? ORVGoalAssistantSessionData::goalConfiguration(*owner) : nullptr;
    // With no configuration to compare, the presenter made earlier, if any, is kept and returned.
    if (!configuration)
        return m_debtPayoff.get();
    // A presenter belongs to one configuration object. When the session holds another one, the old
    // presenter is replaced and the figures typed into it go with it. The clock is copied, not
    // moved, because it may be needed again for the next presenter.
    if (!m_debtPayoff || m_debtPayoff->configuration() != configuration)
        m_debtPayoff = std::make_unique<ORVGoalAssistantDebtPayoff>(configuration, m_clock);
    return m_debtPayoff.get();
}

// Wraps a change to the presenter so that observers hear of it. The change must happen inside the
// callback: made before the call, the new figures would already be in place when observers are
// told that a change is coming.
void ORVGoalAssistantDebitPayoffStep::announceChangeOfFigures(const std::function<void()>& change)
{
    for (const QString& key : debitPayoffFigureKeys())
        willChangeValueForKey(key);
    change();
    // Closed in the reverse order of opening, so the announcements nest like brackets: the first
    // key opened is the last one closed.
    for (auto it = debitPayoffFigureKeys().crbegin(); it != debitPayoffFigureKeys().crend(); ++it)
        didChangeValueForKey(*it);
    // Asked after the change, since the new figures may have given or removed a reason to refuse.
    ORVGoalAssistantStepButtons::enableButtonsOfAction(*this, ORVDashboardsActions::updateConfigurationAndContinue,
                                                       continueRefusal().isEmpty());
}

void ORVGoalAssistantDebitPayoffStep::updateScreen()
{
    ORVMAssistantStep::updateScreen();
    // Set after the base class has updated the screen, so that this step's own rule has the last
    // word on the button.
    ORVGoalAssistantStepButtons::enableButtonsOfAction(*this, ORVDashboardsActions::updateConfigurationAndContinue,
                                                       continueRefusal().isEmpty());
}

void ORVGoalAssistantDebitPayoffStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    // The figures are loaded before the base class goes on, so the screen is built from loaded
    // values. Loading changes many figures at once and is therefore announced like a typed change.
    // Without a presenter the screen is still built, and continuing stays refused.
    if (ORVGoalAssistantDebtPayoff* figures = presenter())
        announceChangeOfFigures([figures] { figures->load(); });
    ORVMAssistantStep::willBuildScreenWithInfo(info);
}

// An empty text means that nothing stands in the way; any other text is the reason, in words for
// the user. Callers test only for emptiness, so a refusal must never be returned without text.
QString ORVGoalAssistantDebitPayoffStep::continueRefusal() const
{
    return m_debtPayoff ? m_debtPayoff->continueRefusal()
                        : QCoreApplication::translate("ORVGoalAssistantDebitPayoffStep", "The goal's setup has not started.");
}

// True means that the figures were written to the configuration, not that the process moved: with
// no session or process the advance is skipped and the result is still true.
bool ORVGoalAssistantDebitPayoffStep::updateConfigurationAndContinue()
{
    orv::Error error;
    // The order of the tests matters: a missing presenter is caught before writeConfiguration is
    // called on it. In that case nothing has filled the error, so it is made from
    // continueRefusal's text just below.
    if (!m_debtPayoff || !m_debtPayoff->writeConfiguration(&error)) {
        if (!m_debtPayoff)
            error = orv::Error::make(QStringLiteral("ORVGoalAssistantErrorDomain"), 1, continueRefusal());
        // Without a window the reason is not shown, and only the false result tells the caller
        // that the step stayed.
        if (ORVMAssistantWindowController* controller = windowController())
            controller->displayError(error, nullptr);
        return false;
    }
    if (const auto owner = session(); owner && owner->process())
        owner->process()->advanceWithTransition(ORVGoalAssistantTransitions::next);
    return true;
}

QVariant ORVGoalAssistantDebitPayoffStep::valueForKey(const QString& key) const
{
    // The goal's name comes from the session and not from the presenter, so it is answered before
    // the figures are needed.
    if (key == ORVGoalAssistantSessionData::goalNameKey)
        return ORVGoalAssistantSessionData::goalName(session().get());
    ORVGoalAssistantDebtPayoff* figures = m_debtPayoff.get();
    // This key and the next work without a presenter: canContinue is then false, and
    // continueRefusalText says that the setup has not started.
    if (key == QStringLiteral("canContinue"))
        return continueRefusal().isEmpty();
    if (key == QStringLiteral("continueRefusalText"))
        return continueRefusal();
    if (!figures)
        return ORVMAssistantStep::valueForKey(key);
    using Value = std::function<QVariant(ORVGoalAssistantDebtPayoff&)>;
    // Built once and shared by all steps of this class. The getters therefore capture nothing and
    // take the presenter as an argument; capturing this or figures would tie every later step to
    // the first one.
    static const QHash<QString, Value> values{
        {QStringLiteral("possibleHoldingAccounts"),
         [](auto& f) { return ORVGoalAssistantDebtPayoff::accountValues(f.possibleHoldingAccounts()); }},
        {QStringLiteral("possiblePayoffAccounts"),
         [](auto& f) { return ORVGoalAssistantDebtPayoff::accountValues(f.possiblePayoffAccounts()); }},
        {QStringLiteral("holdingAccount"), [](auto& f) { return ORVGoalAssistantDebtPayoff::accountValue(f.holdingAccount()); }},
        {QStringLiteral("payoffAccount"), [](auto& f) { return ORVGoalAssistantDebtPayoff::accountValue(f.payoffAccount()); }},
        {QStringLiteral("defaultPayoffBalance"), [](auto& f) { return debitPayoffAmount(f.defaultPayoffBalance()); }},
        {QStringLiteral("defaultPaymentDate"), [](auto& f) { return debitPayoffDate(f.defaultPaymentDate()); }},
        {QStringLiteral("defaultPaymentAmount"), [](auto& f) { return debitPayoffAmount(f.defaultPaymentAmount()); }},
        {QStringLiteral("defaultNumberOfPayments"), [](auto& f) { return debitPayoffCount(f.defaultNumberOfPayments()); }},
        {QStringLiteral("userEnteredPayoffBalance"), [](auto& f) { return debitPayoffAmount(f.userEnteredPayoffBalance()); }},
        {QStringLiteral("userEnteredPaymentDate"), [](auto& f) { return debitPayoffDate(f.userEnteredPaymentDate()); }},
        {QStringLiteral("userEnteredPaymentAmount"), [](auto& f) { return debitPayoffAmount(f.userEnteredPaymentAmount()); }},
        {QStringLiteral("userEnteredNumberOfPayments"), [](auto& f) { return debitPayoffCount(f.userEnteredNumberOfPayments()); }},
        {QStringLiteral("payoffBalance"), [](auto& f) { return debitPayoffAmount(f.payoffBalance()); }},
        {QStringLiteral("paymentDate"), [](auto& f) { return debitPayoffDate(f.paymentDate()); }},
        {QStringLiteral("paymentAmount"), [](auto& f) { return debitPayoffAmount(f.paymentAmount()); }},
        {QStringLiteral("numberOfPayments"), [](auto& f) { return debitPayoffCount(f.numberOfPayments()); }},
        {QStringLiteral("debtCurrencyFormatter"), [](auto& f) { return QVariant::fromValue(f.debtCurrencyFormatter()); }},
        {QStringLiteral("dateFormatter"), [](auto& f) { return QVariant::fromValue(f.dateFormatter()); }},
        {QStringLiteral("countFormatter"), [](auto& f) { return QVariant::fromValue(f.countFormatter()); }},
        {QStringLiteral("placehoderPayoffString"), [](auto& f) { return QVariant(f.placeholderPayoffString()); }},
        {QStringLiteral("placehoderPaymentDateString"), [](auto& f) { return QVariant(f.placeholderPaymentDateString()); }},
        {QStringLiteral("placehoderPaymentAmountString"), [](auto& f) { return QVariant(f.placeholderPaymentAmountString()); }},
        {QStringLiteral("placehoderNumberOfPaymentsString"), [](auto& f) { return QVariant(f.placeholderNumberOfPaymentsString()); }},
        // The screen's fields show typed amounts as plain text and its pop-ups choose by position.
        {QStringLiteral("userEnteredPayoffBalanceText"),
         [](auto& f) { return QVariant(ORVGoalAssistantFieldValues::amountText(f.userEnteredPayoffBalance())); }},
        {QStringLiteral("userEnteredPaymentAmountText"),
         [](auto& f) { return QVariant(ORVGoalAssistantFieldValues::amountText(f.userEnteredPaymentAmount())); }},
        {QStringLiteral("userEnteredNumberOfPaymentsText"),
         [](auto& f) {
             // No count gives an empty text and not "0", so an untouched field stays blank.
             const auto count = f.userEnteredNumberOfPayments();
             return QVariant(count ? QString::number(*count) : QString());
         }},
        {QStringLiteral("possibleHoldingAccountTitles"),
         [](auto& f) { return QVariant(ORVGoalAssistantDebtPayoff::accountTitles(f.possibleHoldingAccounts())); }},
        {QStringLiteral("possiblePayoffAccountTitles"),
         [](auto& f) { return QVariant(ORVGoalAssistantDebtPayoff::accountTitles(f.possiblePayoffAccounts())); }},
        {QStringLiteral("holdingAccountIndex"), [](auto& f) { return debitPayoffIndex(f.possibleHoldingAccounts(), f.holdingAccount()); }},
        {QStringLiteral("payoffAccountIndex"), [](auto& f) { return debitPayoffIndex(f.possiblePayoffAccounts(), f.payoffAccount()); }},
    };
    const auto found = values.constFind(key);
    // A key that is not in the table goes to the base class, which also answers for this step's
    // keys while there is no presenter.
    return found == values.constEnd() ? ORVMAssistantStep::valueForKey(key) : (*found)(*figures);
}

bool ORVGoalAssistantDebitPayoffStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    // The name is set on the session without announceChangeOfFigures, as it is not one of the
    // figures. When setGoalName declines the value, refuse supplies the error and the result.
    if (key == ORVGoalAssistantSessionData::goalNameKey)
        return ORVGoalAssistantSessionData::setGoalName(session().get(), value) || ORVGoalAssistantFieldValues::refuse(error, key);
    ORVGoalAssistantDebtPayoff* figures = m_debtPayoff.get();
    if (!figures)
        return ORVMAssistantStep::setValueForKey(value, key, error);
    if (key == QStringLiteral("holdingAccount") || key == QStringLiteral("payoffAccount")) {
        // The outer optional tells whether the value could be read as an account at all. Only that
        // is tested: a null account inside it would be passed on to the setter.
        const std::optional<DebitPayoffAccountRef> chosen = ORVGoalAssistantDebtPayoff::accountFromValue(value);
        if (!chosen)
            return debitPayoffRefuse(error, key);
        const bool holding = key == QStringLiteral("holdingAccount");
        announceChangeOfFigures([&] { holding ? figures->setHoldingAccount(*chosen) : figures->setPayoffAccount(*chosen); });
        return true;
    }
    if (key == QStringLiteral("holdingAccountIndex") || key == QStringLiteral("payoffAccountIndex")) {
        const bool holding = key == QStringLiteral("holdingAccountIndex");
        const auto& offered = holding ? figures->possibleHoldingAccounts() : figures->possiblePayoffAccounts();
        bool ok = false;
        const qint64 index = value.toLongLong(&ok);
        // Refuses what is not a number, a position outside the list and an entry that is null.
        // With three accounts 0 to 2 are accepted, while -1 and 3 are refused and the earlier
        // choice stays.
        if (!ok || index < 0 || index >= offered.size() || !offered.at(index))
            return debitPayoffRefuse(error, key);
        // A copy of the reference, taken before the change, so the setter's argument does not
        // depend on the list staying as it is while the figures move.
        const DebitPayoffAccountRef chosen = offered.at(index);
        announceChangeOfFigures([&] { holding ? figures->setHoldingAccount(chosen) : figures->setPayoffAccount(chosen); });
        return true;
    }
    using AmountSetter = void (ORVGoalAssistantDebtPayoff::*)(const ORVFAmount&);
    // The text keys share the setters of the typed amounts, since readAmount takes the value in
    // either form. A typed amount and the amount in effect, such as userEnteredPaymentAmount and
    // paymentAmount, have setters of their own.
    static const QHash<QString, AmountSetter> amountSetters{
        {QStringLiteral("userEnteredPayoffBalance"), &ORVGoalAssistantDebtPayoff::setUserEnteredPayoffBalance},
        {QStringLiteral("payoffBalance"), &ORVGoalAssistantDebtPayoff::setPayoffBalance},
        {QStringLiteral("userEnteredPaymentAmount"), &ORVGoalAssistantDebtPayoff::setUserEnteredPaymentAmount},
        {QStringLiteral("paymentAmount"), &ORVGoalAssistantDebtPayoff::setPaymentAmount},
        {QStringLiteral("userEnteredPayoffBalanceText"), &ORVGoalAssistantDebtPayoff::setUserEnteredPayoffBalance},
        {QStringLiteral("userEnteredPaymentAmountText"), &ORVGoalAssistantDebtPayoff::setUserEnteredPaymentAmount},
    };
    if (const auto setter = amountSetters.constFind(key); setter != amountSetters.constEnd()) {
        ORVFAmount amount;
        // Read in full before anything is announced, so a refused value leaves the figures alone
        // and observers hear nothing.
        if (!ORVGoalAssistantFieldValues::readAmount(value, &amount))
            return debitPayoffRefuse(error, key);
        // The iterator is dereferenced once to get the member pointer, which is then called on the
        // presenter.
        announceChangeOfFigures([&] { (figures->**setter)(amount); });
        return true;
    }
    if (key == QStringLiteral("userEnteredNumberOfPayments") || key == QStringLiteral("userEnteredNumberOfPaymentsText")) {
        // Read as an amount first, so the count accepts the same forms of input as the money
        // fields. If the amount is empty, or toInt64 yields nothing, the setter gets no count.
        ORVFAmount amount;
        if (!ORVGoalAssistantFieldValues::readAmount(value, &amount))
            return debitPayoffRefuse(error, key);
        // A count with a fraction is taken by its whole part.
        announceChangeOfFigures([&] { figures->setUserEnteredNumberOfPayments(amount ? amount->toInt64() : std::nullopt); });
        return true;
    }
    if (key == QStringLiteral("userEnteredPaymentDate")) {
        // A date, or the date field's date-time.
        std::optional<orv::Date> date;
        if (!ORVGoalAssistantFieldValues::readDate(value, &date))
            return debitPayoffRefuse(error, key);
        // An empty date that was read without refusal is passed on as no date.
        announceChangeOfFigures([&] { figures->setUserEnteredPaymentDate(date); });
        return true;
    }
    // Keys that can be read but have no setter above, such as paymentDate and numberOfPayments,
    // end up here together with unknown ones.
    return ORVMAssistantStep::setValueForKey(value, key, error);
}

QStringList ORVGoalAssistantDebitPayoffStep::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    // Each entry names only the direct sources of a key, and longer effects follow link by link. A
    // typed balance moves payoffBalance, which moves defaultPaymentAmount, then paymentAmount,
    // then defaultNumberOfPayments and at last numberOfPayments. The links must not form a circle.
    // The text, index and continue keys have no entry and rely on announceChangeOfFigures.
    static const QHash<QString, QStringList> dependencies{
        {QStringLiteral("defaultPaymentAmount"), {QStringLiteral("payoffBalance")}},
        {QStringLiteral("defaultNumberOfPayments"), {QStringLiteral("payoffBalance"), QStringLiteral("paymentAmount")}},
        {QStringLiteral("payoffBalance"), {QStringLiteral("userEnteredPayoffBalance"), QStringLiteral("defaultPayoffBalance")}},
        {QStringLiteral("paymentDate"), {QStringLiteral("userEnteredPaymentDate"), QStringLiteral("defaultPaymentDate")}},
        {QStringLiteral("paymentAmount"), {QStringLiteral("userEnteredPaymentAmount"), QStringLiteral("defaultPaymentAmount")}},
        {QStringLiteral("numberOfPayments"), {QStringLiteral("userEnteredNumberOfPayments"), QStringLiteral("defaultNumberOfPayments")}},
        {QStringLiteral("placehoderPayoffString"), {QStringLiteral("debtCurrencyFormatter"), QStringLiteral("defaultPayoffBalance")}},
        {QStringLiteral("placehoderPaymentDateString"), {QStringLiteral("dateFormatter"), QStringLiteral("defaultPaymentDate")}},
        {QStringLiteral("placehoderPaymentAmountString"),
         {QStringLiteral("debtCurrencyFormatter"), QStringLiteral("defaultPaymentAmount")}},
        {QStringLiteral("placehoderNumberOfPaymentsString"), {QStringLiteral("countFormatter"), QStringLiteral("defaultNumberOfPayments")}},
    };
    const auto found = dependencies.constFind(key);
    // The table replaces the base class's answer for its own keys and does not add to it.
    return found == dependencies.constEnd() ? ORVMAssistantStep::keyPathsForValuesAffectingValueForKey(key) : *found;
}
