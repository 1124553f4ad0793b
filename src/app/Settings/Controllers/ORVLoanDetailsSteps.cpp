#include "Settings/Controllers/ORVLoanDetailsSteps.h"

#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVLoanDetailsPresenter.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "platform/Error.h"

namespace {

QVariantMap* loanStepData(const ORVMAssistantStep& step)
{
    const auto session = step.session();
    return session ? &session->data() : nullptr;
}

void loanStepAdvance(const ORVMAssistantStep& step, const QString& transition)
{
    const auto session = step.session();
    if (session && session->process())
        session->process()->advanceWithTransition(transition);
}

template <typename Step>
void loanRegisterStep()
{
    const QString name = Step(QVariantMap()).className();
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

// A test of the process: the transition the configuration answers.
ORVMAssistantActionStep::SharedStepAction loanTest(QString (*decide)(const ORVCAccountingLoanConfigurationEditor&))
{
    return [decide](ORVMAssistantActionStep& step, const QVariant&) {
        const QVariantMap* data = loanStepData(step);
        const auto configuration = data ? orvLoanConfiguration(*data) : nullptr;
        if (configuration)
            loanStepAdvance(step, decide(*configuration));
    };
}

// The store action: on success "success"; otherwise the error in a sheet on the assistant's
// window and one step back, nothing committed.
void loanStoreAction(ORVMAssistantActionStep& step, const QVariant&)
{
    const auto session = step.session();
    const auto configuration = session ? orvLoanConfiguration(session->data()) : nullptr;
    const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
    if (!configuration || !context)
        return;
    orv::Error error;
    if (ORVLoanDetailsPresenter::storeLoan(*context, *configuration, &error)) {
        loanStepAdvance(step, QStringLiteral("success"));
        return;
    }
    if (ORVMAssistantWindowController* window = step.windowController())
        window->displayError(error, {});
    if (session->process())
        session->process()->back();
}

} // namespace

ORVLoanTermsStep::ORVLoanTermsStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVSettingsActions::advanceLoanTerms, [this](QObject*) { advance(); });
}

QVariant ORVLoanTermsStep::valueForKey(const QString& key) const
{
    if (key == QLatin1String("frequencyMenuTitles"))
        return frequencyMenuTitles();
    if (key == QLatin1String("selectedFrequencyIndex"))
        return m_selectedFrequencyIndex;
    return ORVMAssistantStep::valueForKey(key);
}

bool ORVLoanTermsStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key != QLatin1String("selectedFrequencyIndex"))
        return ORVMAssistantStep::setValueForKey(value, key, error);
    setSelectedFrequencyIndex(value.isValid() ? value.toLongLong() : -1);
    return true;
}

QStringList ORVLoanTermsStep::frequencyMenuTitles() const
{
    return ORVLoanDetailsPresenter::frequencyMenuTitles();
}

void ORVLoanTermsStep::setSelectedFrequencyIndex(qint64 index)
{
    QVariantMap* data = loanStepData(*this);
    const auto configuration = data ? orvLoanConfiguration(*data) : nullptr;
    if (!configuration || !ORVLoanDetailsPresenter::chooseFrequency(*configuration, *data, index, m_selectedFrequencyIndex))
        return;
    m_selectedFrequencyIndex = index;
}

void ORVLoanTermsStep::normaliseTerms()
{
    QVariantMap* data = loanStepData(*this);
    if (const auto configuration = data ? orvLoanConfiguration(*data) : nullptr)
        m_selectedFrequencyIndex = ORVLoanDetailsPresenter::normaliseTerms(*configuration, *data);
}

void ORVLoanTermsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    ORVMAssistantStep::willBuildScreenWithInfo(info);
    normaliseTerms();
}

void ORVLoanTermsStep::advance()
{
    // Ends the editing under way; a field that refuses its text keeps the step here.
    if (!commitEditing())
        return;
    const QVariantMap* data = loanStepData(*this);
    if (data)
        loanStepAdvance(*this, ORVLoanDetailsPresenter::termsTransition(*data));
}

QVariant ORVLoanRecurringTransactionStep::valueForKey(const QString& key) const
{
    if (key == QLatin1String("paymentAccounts"))
        return paymentAccounts();
    return ORVMAssistantStep::valueForKey(key);
}

QVariantList ORVLoanRecurringTransactionStep::paymentAccounts() const
{
    const auto session = this->session();
    const auto configuration = session ? orvLoanConfiguration(session->data()) : nullptr;
    const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
    if (!configuration || !context)
        return {};
    return ORVLoanDetailsPresenter::layoutObjects(ORVLoanDetailsPresenter::paymentAccounts(*context, *configuration));
}

QVariant ORVLoanCategoryStep::valueForKey(const QString& key) const
{
    if (key == QLatin1String("categories"))
        return categories();
    return ORVMAssistantStep::valueForKey(key);
}

const QVariantList& ORVLoanCategoryStep::categories() const
{
    if (!m_categories) {
        const auto session = this->session();
        const auto configuration = session ? orvLoanConfiguration(session->data()) : nullptr;
        const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
        if (!configuration || !context)
            return *(m_categories = QVariantList());
        m_categories = ORVLoanDetailsPresenter::layoutObjects(ORVLoanDetailsPresenter::categories(*context, *configuration));
    }
    return *m_categories;
}

void orvRegisterLoanDetailsAssistant()
{
    loanRegisterStep<ORVLoanTermsStep>();
    loanRegisterStep<ORVLoanRecurringTransactionStep>();
    loanRegisterStep<ORVLoanCategoryStep>();
    namespace A = ORVSettingsActions;
    const ORVMAssistantActionStep::SharedStepActions actions{
        {A::testPresentPaymentFrequency, loanTest(&ORVLoanDetailsPresenter::paymentFrequencyTransition)},
        {A::testPresentBalloonLoan, loanTest(&ORVLoanDetailsPresenter::balloonLoanTransition)},
        {A::testLoanIsAmortizable, loanTest(&ORVLoanDetailsPresenter::amortizableTransition)},
        {A::createOrUpdateLoanAccountInfo, loanStoreAction},
    };
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the loan details assistant"), actions);
}
