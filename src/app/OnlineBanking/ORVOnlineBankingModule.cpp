/*
 * Plugs online banking into the shell and answers the feature's requests for an environment, a
 * catalogue context and a browser. Registration runs first: it settles the sign-in coordinator,
 * keeps the environment, then registers the step classes and the shared actions, so that
 * assistants can find them by name. The environment, the context maker and the address opener are
 * process-wide objects inside accessor functions; the static methods of the module read and
 * replace them there. None of them is guarded by a lock here, so setting one while another thread
 * reads it is not supported.
 */
#include "OnlineBanking/ORVOnlineBankingModule.h"

#include "OnlineBanking/Controllers/ORVAccountAssociationActions.h"
#include "OnlineBanking/Controllers/ORVAccountConnectionActions.h"
#include "OnlineBanking/Controllers/ORVAccountConnectionAssociationStep.h"
#include "OnlineBanking/Controllers/ORVAccountConnectionStatusStep.h"
#include "OnlineBanking/Controllers/ORVAccountOFXLoginStep.h"
#include "OnlineBanking/Controllers/ORVAccountSelectExistingAccountStep.h"
#include "OnlineBanking/Controllers/ORVAccountSetupActions.h"
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Controllers/ORVAccountSiteSelectionSteps.h"
#include "OnlineBanking/Controllers/ORVAccountSourceSelectionStep.h"
#include "OnlineBanking/Controllers/ORVAccountWebConnectFileSelectionStep.h"
#include "OnlineBanking/Controllers/ORVDirectAccessAccountActions.h"
#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"
#include "OnlineBanking/Controllers/ORVDirectAccessLoginStep.h"
#include "OnlineBanking/Controllers/ORVIdentityCreationSteps.h"
#include "OnlineBanking/Controllers/ORVIdentityDetailsStep.h"
#include "OnlineBanking/Controllers/ORVIdentityLoginActions.h"
#include "OnlineBanking/Controllers/ORVIdentityLoginSteps.h"
#include "OnlineBanking/Controllers/ORVPaymentActions.h"
#include "OnlineBanking/Controllers/ORVPaymentEntrySteps.h"
#include "OnlineBanking/Controllers/ORVPaymentPagePresenterFactory.h"
#include "OnlineBanking/Controllers/ORVPaymentSteps.h"
#include "OnlineBanking/Presenters/ORVPaymentSubmission.h"
#include "OnlineBanking/Public/ORVDebugImportAccountSelectionStep.h"
#include "OnlineBanking/Public/ORVImportAccountSelectionStep.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "BankServices/Catalogue/ORVCBankServicesObjectContext.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "MacOSSupport/Assets/ORVMAssets.h"
#include "MacOSSupport/Xml/ORVMLayoutElements.h"

#include <QDesktopServices>
#include <QUrl>

#include <mutex>

namespace {

// A function-local static is built on first use, which is why environment() can be asked before
// registerModule() ran and then gives a default-constructed object. The reference lets
// registerModule() assign into the same object.
ORVApplicationEnvironment& onlineBankingEnvironment()
{
    static ORVApplicationEnvironment environment;
    return environment;
}

// Starts as an empty std::function, which tests false; makeCatalogueContext() takes that as "use
// the shared controller".
ORVOnlineBankingModule::CatalogueContextMaker& onlineBankingCatalogueContextMaker()
{
    static ORVOnlineBankingModule::CatalogueContextMaker maker;
    return maker;
}

ORVOnlineBankingModule::OutsideAddressOpener& onlineBankingOutsideAddressOpener()
{
    static ORVOnlineBankingModule::OutsideAddressOpener opener;
    return opener;
}

// Registers Step under the name its own className() gives, with a maker that builds it from the
// step's parameters. A throwaway instance is made just to ask for the name, so a Step has to be
// constructible from an empty map, without side effects that matter.
template <typename Step>
void onlineBankingRegisterStep()
{
    const QString name = Step(QVariantMap()).className();
    // A name that is already registered keeps its first maker. This makes repeated registration
    // harmless, and it also means that of two step classes with the same name the later one is
    // skipped without a message.
    if (!ORVMAssistantStep::hasStepClass(name))
        ORVMAssistantStep::registerStepClass(name, [](const QVariantMap& params) { return std::make_shared<Step>(params); });
}

} // namespace

// The coordinator is recognised by making one with null arguments and looking at its type, so a
// maker set beforehand is called once here and has to accept nulls. Several calls are allowed: the
// kept environment is replaced, while step classes stay as first registered.
void ORVOnlineBankingModule::registerModule(ORVApplicationEnvironment& environment)
{
    // The document's refresh, the server refresh and the connection check show the bank's own
    // sign-in and security screens through this coordinator. It replaces only the shell's declining
    // stand-in: a maker the environment was given before (a test's) stays.
    if (std::dynamic_pointer_cast<ORVDecliningDirectAccessLoginCoordinator>(
            environment.makeDirectAccessLoginCoordinator(nullptr, nullptr, QString())))
        environment.setDirectAccessLoginCoordinatorMaker(ORVDirectAccessLoginSessionCoordinator::maker());
    // Assigned only after the coordinator maker was settled above; taken earlier, the kept
    // environment would be assigned from one that still had the declining coordinator.
    onlineBankingEnvironment() = environment;
    registerStepClasses();
    // A name another feature holds is refused and logged by the registration itself.
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the account-setup assistant"),
                                                             ORVAccountSetupActions::actions());
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the account-connection assistant"),
                                                             ORVAccountConnectionActions::actions());
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("linking new accounts and their addresses"),
                                                             ORVAccountAssociationActions::actions());
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the Tallora ID"), ORVIdentityLoginActions::actions());
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("connecting through direct access"),
                                                             ORVDirectAccessAccountActions::actions());
    (void)ORVMAssistantActionStep::registerSharedStepActions(QStringLiteral("the bill-payment assistants"), ORVPaymentActions::actions());
    // The payment makers of the shell's factory get the arrival rule and the clean-up.
    orvSetPaymentAssistantSupport(ORVPaymentSubmission::assistantSupport());
    // The highlight of the payment details' autofilled fields, unless a theme named it first.
    ORVMAssets::registerColorUnlessNamed(QStringLiteral("autofill-color"), QColor(0xff, 0xf4, 0xc2));
    // The Payments item shows this module's page.
    ORVPaymentPagePresenterFactory::registerPresenterFactory();
}

// The reference stays valid for the life of the process, but a later registerModule() assigns into
// the same object, so holders then see the new environment.
const ORVApplicationEnvironment& ORVOnlineBankingModule::environment()
{
    return onlineBankingEnvironment();
}

// The result can be null, either from the set maker or because there is no shared controller, so
// callers check it before fetching, as ORVAccountConnection::siteName() does.
std::shared_ptr<ORVCBankServicesObjectContext> ORVOnlineBankingModule::makeCatalogueContext()
{
    // A set maker decides alone: when it returns null, the shared controller is not tried as a
    // second choice.
    if (const CatalogueContextMaker& maker = onlineBankingCatalogueContextMaker())
        return maker();
    const auto controller = ORVSBankServicesController::sharedBankServicesController();
    return controller ? controller->makeNewBankServicesContextWithConcurrencyType(orv::ConcurrencyType::MainQueue) : nullptr;
}

void ORVOnlineBankingModule::setCatalogueContextMaker(CatalogueContextMaker maker)
{
    onlineBankingCatalogueContextMaker() = std::move(maker);
}

// The address is checked before the opener is chosen, so a test's opener sees the same accepted
// addresses as the desktop would. A false result has two meanings: the address was refused, or the
// opener could not open it.
bool ORVOnlineBankingModule::openOutsideAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // The host test also turns away web addresses that name no server. A file path or a mail
    // address already fails on its scheme.
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return false;
    if (const OutsideAddressOpener& opener = onlineBankingOutsideAddressOpener())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

void ORVOnlineBankingModule::setOutsideAddressOpener(OutsideAddressOpener opener)
{
    onlineBankingOutsideAddressOpener() = std::move(opener);
}

// Safe to call repeatedly, since the layout is set up once and known step names are passed over. A
// new step class of this module needs its line here, otherwise an assistant that names it finds no
// maker from this module.
void ORVOnlineBankingModule::registerStepClasses()
{
    // The screens' texts and placeholders are layout elements.
    static std::once_flag layoutElements;
    // Runs in the first call only, and ahead of the registrations because each of them constructs
    // a step instance to read its name.
    std::call_once(layoutElements, [] { ORVMLayoutElements::initializeMacLayout(); });
    // Account setup and connection come first, then the sign-in and identity steps, then payments.
    // The order has no effect as long as the class names differ.
    onlineBankingRegisterStep<ORVAccountSpecSelectionStep>();
    onlineBankingRegisterStep<ORVAccountManualInfoStep>();
    onlineBankingRegisterStep<ORVAccountManualBalanceStep>();
    onlineBankingRegisterStep<ORVAccountLinkToAssetOptionsStep>();
    onlineBankingRegisterStep<ORVAccountCollectAddressStep>();
    onlineBankingRegisterStep<ORVAccountSelectExistingAccountStep>();
    onlineBankingRegisterStep<ORVAccountWebConnectFileSelectionStep>();
    onlineBankingRegisterStep<ORVAccountTypeStep>();
    onlineBankingRegisterStep<ORVAccountSiteSelectionStep>();
    onlineBankingRegisterStep<ORVAccountProviderSelectionStep>();
    onlineBankingRegisterStep<ORVAccountCreateSiteStep>();
    onlineBankingRegisterStep<ORVAccountOFXServerStep>();
    onlineBankingRegisterStep<ORVAccountSourceSelectionStep>();
    onlineBankingRegisterStep<ORVAccountOFXLoginStep>();
    onlineBankingRegisterStep<ORVAccountConnectionStatusStep>();
    onlineBankingRegisterStep<ORVAccountSpecAssociationStep>();
    onlineBankingRegisterStep<ORVDirectAccessLoginStep>();
    onlineBankingRegisterStep<ORVIdentityLoginStep>();
    onlineBankingRegisterStep<ORVIdentityLostPasswordStep>();
    onlineBankingRegisterStep<ORVIdentityResendEmailConfirmationStep>();
    onlineBankingRegisterStep<ORVIdentityCreationStep>();
    onlineBankingRegisterStep<ORVIdentityCreationSuccessfulStep>();
    onlineBankingRegisterStep<ORVIdentityDetailsStep>();
    onlineBankingRegisterStep<ORVPaymentCredentialsStep>();
    onlineBankingRegisterStep<ORVPaymentMessageStep>();
    onlineBankingRegisterStep<ORVPaymentResultStep>();
    onlineBankingRegisterStep<ORVPaymentInfoStep>();
    onlineBankingRegisterStep<ORVPaymentAccountSelectionStep>();
    onlineBankingRegisterStep<ORVPaymentAccountActivationStep>();
    onlineBankingRegisterStep<ORVPaymentAccountUnsupportedStep>();
    onlineBankingRegisterStep<ORVPaymentPayeeInfoStep>();
    onlineBankingRegisterStep<ORVPaymentSummaryStep>();
    onlineBankingRegisterStep<ORVPaymentSplitTransactionStep>();
    // The debug assistant's steps, on keys of their own.
    onlineBankingRegisterStep<ORVDebugSiteSelectionStep>();
    // The separate names matter: had a debug step the className() of a step above, the helper
    // would find the name taken and leave the debug step out.
    onlineBankingRegisterStep<ORVDebugSpecSelectionStep>();
}
