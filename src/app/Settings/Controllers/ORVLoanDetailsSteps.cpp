/*
 * Provides the steps of an assistant that edits a loan, the tests that choose its next screen and
 * the action that stores the result. The loan configuration lives in the session's data, so the
 * steps look it up on each call and see each other's changes. Layout keys are read and written
 * through valueForKey and setValueForKey, while the presenter makes the decisions.
 * orvRegisterLoanDetailsAssistant makes the step classes and shared actions known by name, so it
 * has to run before an assistant that uses those names.
 */
#include "Settings/Controllers/ORVLoanDetailsSteps.h"

#include "Settings/ORVSettingsActions.h"
#include "Settings/Presenters/ORVLoanDetailsPresenter.h"
#include "Settings/Presenters/ORVLoanOtherItemsModel.h"
#include "Settings/Views/ORVLoanOtherItemsView.h"

#include "Shell/Public/ORVAssistantSessionData.h"

#include "Layout/Binders/ORVCLayoutValueTransformer.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Controls/ORVMLayoutTextFieldPrimitive.h"
#include "MacOSSupport/Primitives/ORVMLayoutPlaceholderPrimitive.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"
#include "platform/Error.h"

#include <QAbstractItemModel>

#include <mutex>

namespace {

// The result points into the session's own map, so what is written through it is seen by later
// steps. The local handle to the session ends with this call; use the pointer at once and do not
// store it.
QVariantMap* loanStepData(const ORVMAssistantStep& step)
{
    const auto session = step.session();
    return session ? &session->data() : nullptr;
}

// Without a session or a process the transition is dropped and the assistant stays where it is.
void loanStepAdvance(const ORVMAssistantStep& step, const QString& transition)
{
    const auto session = step.session();
    if (session && session->process())
        session->process()->advanceWithTransition(transition);
}

template <typename Step>
void loanRegisterStep()
{
    // The class name can only be asked of an object, so a temporary step is made from empty
    // parameters. Each step's constructor must therefore work without parameters and without a
    // session.
    const QString name = Step(QVariantMap()).className();
    // Makes a repeated registration of the same class do nothing.
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

// A test of the process: the transition the configuration answers.
ORVMAssistantActionStep::SharedStepAction loanTest(QString (*decide)(const ORVCAccountingLoanConfigurationEditor&))
{
    // Only the function pointer is captured, by value, so the action depends on nothing that could
    // go away before it runs. Without a configuration no transition is sent and the process stays
    // on the test.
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
    // With no configuration or no accounting context there is nothing to store, and the step ends
    // with neither a transition nor an error.
    if (!configuration || !context)
        return;
    orv::Error error;
    if (ORVLoanDetailsPresenter::storeLoan(*context, *configuration, &error)) {
        loanStepAdvance(step, QStringLiteral("success"));
        return;
    }
    if (ORVMAssistantWindowController* window = step.windowController())
        window->displayError(error, {});
    // Comes last because it moves the process off this step; the window that shows the error is
    // asked for while the step is still the current one.
    if (session->process())
        session->process()->back();
}

std::shared_ptr<ORVCAccountingLoanConfigurationEditor> loanStepConfiguration(const ORVMAssistantStep& step)
{
    // Null stands both for a missing session and for a missing configuration, so callers need a
    // single test.
    const QVariantMap* data = loanStepData(step);
    return data ? orvLoanConfiguration(*data) : nullptr;
}

} // namespace

QVariant ORVLoanDetailsStep::valueForKey(const QString& key) const
{
    // Hands the layout the stored variant itself. The derived steps answer their own keys first
    // and pass the rest to this method, which passes what it does not know to the base step.
    if (key == QLatin1String("loanConfiguration")) {
        const QVariantMap* data = loanStepData(*this);
        return data ? data->value(ORVLoanDetailsSessionKeys::loanConfiguration) : QVariant();
    }
    return ORVMAssistantStep::valueForKey(key);
}

void ORVLoanDetailsStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto configuration = loanStepConfiguration(*this);
    ORVMAssistantScreen* shown = screen();
    const auto body = shown ? shown->bodyPrimitive() : nullptr;
    if (!configuration || !body)
        return;
    // Walks all primitives of the body and never sets the stop flag. A text field for whose
    // identifier the presenter has no formatter keeps the one it has.
    body->enumeratePrimitives(0, [&](ORVCLayoutPrimitive* primitive, const ORVCLayoutIndexPath&, bool*) {
        if (auto* field = dynamic_cast<ORVMLayoutTextFieldPrimitive*>(primitive))
            if (const auto formatter = ORVLoanDetailsPresenter::fieldFormatter(*configuration, field->identifier()))
                field->setFormatter(formatter);
    });
}

ORVLoanTermsStep::ORVLoanTermsStep(const QVariantMap& params) : ORVLoanDetailsStep(params)
{
    addAction(ORVSettingsActions::advanceLoanTerms, [this](QObject*) { advance(); });
}

QVariant ORVLoanTermsStep::valueForKey(const QString& key) const
{
    if (key == QLatin1String("frequencyMenuTitles"))
        return frequencyMenuTitles();
    if (key == QLatin1String("selectedFrequencyIndex"))
        return m_selectedFrequencyIndex;
    return ORVLoanDetailsStep::valueForKey(key);
}

bool ORVLoanTermsStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key != QLatin1String("selectedFrequencyIndex"))
        return ORVLoanDetailsStep::setValueForKey(value, key, error);
    // An invalid value becomes -1, which is no menu entry. The true below says only that the key
    // was handled, even if the choice was then refused.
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
    // The presenter is given both the new and the current index and may refuse the change. `data`
    // can be dereferenced here because a configuration is found only when the map exists.
    if (!configuration || !ORVLoanDetailsPresenter::chooseFrequency(*configuration, *data, index, m_selectedFrequencyIndex))
        return;
    // Set only after the presenter has accepted the choice, so the index shown stays in step with
    // the terms in the configuration.
    m_selectedFrequencyIndex = index;
}

void ORVLoanTermsStep::normaliseTerms()
{
    QVariantMap* data = loanStepData(*this);
    // The presenter adjusts the configuration and the session data and answers the menu index that
    // fits them, which replaces the index held so far.
    if (const auto configuration = data ? orvLoanConfiguration(*data) : nullptr)
        m_selectedFrequencyIndex = ORVLoanDetailsPresenter::normaliseTerms(*configuration, *data);
}

void ORVLoanTermsStep::willBuildScreenWithInfo(const ORVMAssistantScreenInfoPtr& info)
{
    ORVLoanDetailsStep::willBuildScreenWithInfo(info);
    // Done before the screen is built, so its fields and its popup start from the normalised
    // terms.
    normaliseTerms();
}

void ORVLoanTermsStep::advance()
{
    // Ends the editing under way; a field that refuses its text keeps the step here.
    if (!commitEditing())
        return;
    // Read after the editing has been committed, so the transition is decided with the value the
    // user typed last.
    const QVariantMap* data = loanStepData(*this);
    if (data)
        loanStepAdvance(*this, ORVLoanDetailsPresenter::termsTransition(*data));
}

QVariant ORVLoanRecurringTransactionStep::valueForKey(const QString& key) const
{
    if (key == QLatin1String("paymentAccounts"))
        return paymentAccounts();
    if (key == QLatin1String("paymentAccountTitles"))
        return ORVLoanDetailsPresenter::accountMenuTitles(paymentAccounts(), false);
    // Without a configuration the popup shows entry 0, the same entry that an invalid value
    // selects in setValueForKey.
    if (key == QLatin1String("selectedPaymentAccountIndex")) {
        const auto configuration = loanStepConfiguration(*this);
        return configuration ? ORVLoanDetailsPresenter::paymentAccountMenuIndex(*configuration, paymentAccounts()) : qint64(0);
    }
    return ORVLoanDetailsStep::valueForKey(key);
}

bool ORVLoanRecurringTransactionStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key != QLatin1String("selectedPaymentAccountIndex"))
        return ORVLoanDetailsStep::setValueForKey(value, key, error);
    if (const auto configuration = loanStepConfiguration(*this))
        ORVLoanDetailsPresenter::choosePaymentAccount(*configuration, paymentAccounts(), value.isValid() ? value.toLongLong() : 0);
    return true;
}

QVariantList ORVLoanRecurringTransactionStep::paymentAccounts() const
{
    // Written with `this->` because the local variable has the same name as the method and hides
    // it.
    const auto session = this->session();
    const auto configuration = session ? orvLoanConfiguration(session->data()) : nullptr;
    const auto context = session ? orvSessionAccountingContext(*session) : nullptr;
    // The accounts are fetched again for every key. A menu index therefore means the same account
    // in the titles, the selection and the choice only while the presenter lists them in the same
    // order.
    if (!configuration || !context)
        return {};
    return ORVLoanDetailsPresenter::layoutObjects(ORVLoanDetailsPresenter::paymentAccounts(*context, *configuration));
}

// The table of other items as the editor the step commits before it is left.
class ORVLoanCategoryStep::OtherItemsEditor : public ORVMAssistantEditor {
public:
    explicit OtherItemsEditor(ORVLoanOtherItemsView* view) : m_view(view) {}
    // A view that is gone counts as committed; otherwise a destroyed table would keep the user
    // from leaving the step.
    bool commitEditing() override { return !m_view || m_view->commitEditing(); }
    void discardEditing() override
    {
        if (m_view)
            m_view->discardEditing();
    }

private:
    // The view sits in the screen's widgets and can be destroyed before this editor, so the
    // pointer has to clear itself.
    QPointer<ORVLoanOtherItemsView> m_view;
};

ORVLoanCategoryStep::ORVLoanCategoryStep(const QVariantMap& params) : ORVLoanDetailsStep(params) {}

ORVLoanCategoryStep::~ORVLoanCategoryStep()
{
    // Ends a running edit while the editor still exists, so the base step is not left with a
    // pointer to an editor that is destroyed along with the members.
    otherItemsEditingEnded();
}

void ORVLoanCategoryStep::otherItemsEditingBegan()
{
    // The flag pairs each reported start with one end: a second start during an edit is ignored,
    // and so is one that comes before there is an editor.
    if (m_otherItemsEditing || !m_otherItemsEditor)
        return;
    m_otherItemsEditing = true;
    objectDidBeginEditing(m_otherItemsEditor.get());
}

void ORVLoanCategoryStep::otherItemsEditingEnded()
{
    if (!m_otherItemsEditing)
        return;
    // Cleared before the base step is told, so a call that comes back here during the report
    // returns at the test above. The view's signals, its destruction and this step's destructor
    // can all ask for the same end.
    m_otherItemsEditing = false;
    objectDidEndEditing(m_otherItemsEditor.get());
}

QVariant ORVLoanCategoryStep::valueForKey(const QString& key) const
{
    if (key == QLatin1String("categories"))
        return categories();
    if (key == QLatin1String("categoryTitles"))
        return ORVLoanDetailsPresenter::accountMenuTitles(categories(), true);
    if (key == QLatin1String("selectedInterestCategoryIndex")) {
        const auto configuration = loanStepConfiguration(*this);
        return configuration ? ORVLoanDetailsPresenter::interestCategoryMenuIndex(*configuration, categories()) : qint64(0);
    }
    return ORVLoanDetailsStep::valueForKey(key);
}

bool ORVLoanCategoryStep::setValueForKey(const QVariant& value, const QString& key, orv::Error* error)
{
    if (key != QLatin1String("selectedInterestCategoryIndex"))
        return ORVLoanDetailsStep::setValueForKey(value, key, error);
    if (const auto configuration = loanStepConfiguration(*this))
        ORVLoanDetailsPresenter::chooseInterestCategory(*configuration, categories(), value.isValid() ? value.toLongLong() : 0);
    return true;
}

const QVariantList& ORVLoanCategoryStep::categories() const
{
    // The list is fetched once and kept, so an index means the same category in the titles, the
    // table and the interest popup. An empty answer is kept too, so the first call has to come
    // when the session already holds its configuration and context.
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

void ORVLoanCategoryStep::configurePrimitive(ORVCLayoutPrimitive* primitive, qint64 phase)
{
    ORVLoanDetailsStep::configurePrimitive(primitive, phase);
    auto* placeholder = dynamic_cast<ORVMLayoutPlaceholderPrimitive*>(primitive);
    // A placeholder that already has a view is left alone, so calling this again for the same
    // screen does not build a second table or connect the signals twice.
    if (!placeholder || placeholder->identifier() != otherItemsTableIdentifier || placeholder->view())
        return;
    auto* view = new ORVLoanOtherItemsView;
    if (const auto configuration = loanStepConfiguration(*this)) {
        const QStringList titles = ORVLoanDetailsPresenter::accountMenuTitles(categories(), true);
        QStringList ids;
        // Looping over the titles gives both lists the same length: entry i of `ids` is the
        // account behind entry i of `titles`.
        for (qsizetype entry = 0; entry < titles.size(); ++entry)
            ids << ORVLoanDetailsPresenter::accountIDAtMenuIndex(categories(), entry);
        // The view is the model's parent, so the model is destroyed with it. Without a
        // configuration the view stays without a model.
        view->setModel(new ORVLoanOtherItemsModel(configuration, titles, ids, view));
    }
    connect(view, &ORVLoanOtherItemsView::refused, this, &ORVLoanCategoryStep::showRefusal);
    // Must come before the next line, which destroys the previous editor: the base step would
    // otherwise still hold that editor as the one being edited.
    otherItemsEditingEnded();
    m_otherItemsEditor = std::make_unique<OtherItemsEditor>(view);
    connect(view, &ORVLoanOtherItemsView::editingBegan, this, &ORVLoanCategoryStep::otherItemsEditingBegan);
    connect(view, &ORVLoanOtherItemsView::editingEnded, this, &ORVLoanCategoryStep::otherItemsEditingEnded);
    // Covers a view that is destroyed in the middle of an edit and so may never report the end
    // itself.
    connect(view, &QObject::destroyed, this, &ORVLoanCategoryStep::otherItemsEditingEnded);
    placeholder->setView(view);
    setOtherItemsTable(view->table());
}

void ORVLoanCategoryStep::didLoadScreen()
{
    // A placeholder is no configurable primitive, so the screen's owner is asked for its widget
    // here, once the screen is built.
    ORVMAssistantScreen* shown = hasScreen() ? screen() : nullptr;
    const ORVCLayoutPrimitivePtr body = shown ? shown->bodyPrimitive() : nullptr;
    // The view goes in before the base class's work, and the formatters follow at the end because
    // they need the table that configurePrimitive stores.
    if (ORVCLayoutPrimitive* placeholder = body ? body->primitiveWithIdentifier(otherItemsTableIdentifier) : nullptr)
        configurePrimitive(placeholder, 0);
    ORVLoanDetailsStep::didLoadScreen();
    giveAmountColumnsTheCurrencyFormatter();
}

void ORVLoanCategoryStep::giveAmountColumnsTheCurrencyFormatter()
{
    const auto configuration = loanStepConfiguration(*this);
    QAbstractItemModel* model = m_otherItemsTable ? m_otherItemsTable->model() : nullptr;
    if (!configuration || !model)
        return;
    for (int column = 0; column < model->columnCount(); ++column) {
        // The amount columns are found by their identifier and not by position, so the model can
        // reorder or add columns without a change here.
        if (model->headerData(column, Qt::Horizontal, ORVLoanOtherItemsModel::IdentifierRole).toString()
            != ORVLoanOtherItemsModel::amountIdentifier)
            continue;
        // A column whose delegate is missing or of another type gives null and is passed over.
        if (auto* cell = qobject_cast<ORVLoanOtherItemCellDelegate*>(m_otherItemsTable->itemDelegateForColumn(column)))
            cell->setFormatter(ORVLoanDetailsPresenter::currencyFormatter(*configuration));
    }
    // A new formatter on a delegate changes no data in the model, so the repaint has to be asked
    // for here.
    m_otherItemsTable->viewport()->update();
}

void ORVLoanCategoryStep::showRefusal(const orv::Error& error)
{
    if (ORVMAssistantWindowController* window = windowController())
        window->displayError(error, {});
}

void orvRegisterLoanDetailsAssistant()
{
    // The screens are layouts: their elements must be known before the first screen is read, which
    // may come before any page of the window has registered them.
    static std::once_flag layoutElements;
    std::call_once(layoutElements, [] { ORVMLayoutElements::initializeMacLayout(); });
    // The once flag covers only the layout elements. The calls from here on run each time, and the
    // name test inside loanRegisterStep makes their repetition harmless.
    loanRegisterStep<ORVLoanDetailsStep>();
    loanRegisterStep<ORVLoanTermsStep>();
    loanRegisterStep<ORVLoanRecurringTransactionStep>();
    loanRegisterStep<ORVLoanCategoryStep>();
    namespace A = ORVSettingsActions;
    // The three tests differ only in the presenter function that names the transition; the last
    // action stores the loan and sends "success" or steps back.
    const ORVMAssistantActionStep::SharedStepActions actions{
        {A::testPresentPaymentFrequency, loanTest(&ORVLoanDetailsPresenter::paymentFrequencyTransition)},
        {A::testPresentBalloonLoan, loanTest(&ORVLoanDetailsPresenter::balloonLoanTransition)},
        {A::testLoanIsAmortizable, loanTest(&ORVLoanDetailsPresenter::amortizableTransition)},
        {A::createOrUpdateLoanAccountInfo, loanStoreAction},
    };
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the loan details assistant"), actions);
}
