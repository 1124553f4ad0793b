/*
 * Draws the coordinator's current screen description inside the login assistant and sends the
 * user's answer back through the responses that description carries. Loading the screen starts
 * observing the coordinator, and each notification makes the step read the description again and
 * swap the form's primitive for a newly filled one. Submit and skip show progress first and then
 * call the response, after which the next published screen decides what is shown. The description
 * kept in the step is the state shared by the buttons, the site link and the form, so it is set
 * before any of them is refreshed.
 */
#include "OnlineBanking/Controllers/ORVDirectAccessLoginStep.h"

#include "OnlineBanking/Controllers/ORVDirectAccessLoginSessionCoordinator.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "Layout/Containers/ORVCLayoutStackPrimitive.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreen.h"
#include "MacOSSupport/Assistants/ORVMAssistantScreenInfo.h"
#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Layout/ORVMLayoutRootView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QPushButton>

ORVDirectAccessLoginStep::ORVDirectAccessLoginStep(const QVariantMap& params) : ORVMAssistantStep(params)
{
    addAction(ORVOnlineBankingActions::submitResponse, [this](QObject*) { submitResponse(); });
    addAction(ORVOnlineBankingActions::submitSkip, [this](QObject*) { submitSkip(); });
    addAction(ORVOnlineBankingActions::popupButtonPrimitiveDidChange, [this](QObject*) { popupButtonPrimitiveDidChange(); });
    addAction(ORVOnlineBankingActions::openSiteLink, [this](QObject*) { openSiteLink(); });
    // Looked up at each use and not stored, because the primitive belongs to the session's screen
    // info; the result is null without a session, screen info or separator.
    m_forms.separator = [this]() -> ORVCLayoutPrimitivePtr {
        const auto session = this->session();
        const auto info = session ? session->screenInfoWithIdentifier(screenIdentifier()) : nullptr;
        return info ? info->primitiveWithIdentifier(separatorIdentifier) : nullptr;
    };
}

ORVDirectAccessLoginStep::~ORVDirectAccessLoginStep()
{
    // The observer's callback captures this step, so it may not outlive it. After
    // willUnloadScreen() the flag is false and nothing is removed twice.
    if (m_observing)
        orv::NotificationCenter::defaultCenter().removeObserver(m_observer);
}

void ORVDirectAccessLoginStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    const auto session = this->session();
    const auto coordinator = session ? ORVDirectAccessLoginSessionCoordinator::coordinatorOfSession(*session) : nullptr;
    // Without a coordinator there is nothing to draw or observe; updateScreen() then leaves the
    // submit button disabled and the skip button hidden.
    if (!coordinator) {
        updateScreen();
        return;
    }
    // The flag keeps a repeated load from registering a second observer. Passing the coordinator
    // as the object limits the callback to its own notifications, so other login assistants do not
    // redraw this one.
    if (!m_observing) {
        m_observer = orv::NotificationCenter::defaultCenter().addObserver(
            ORVDirectAccessLoginScreenDidChangeNotification, coordinator.get(),
            [this](const orv::Notification&) { screenDescriptionDidChange(); }, this);
        m_observing = true;
    }
    // The first question is usually published before this screen exists, so its notification found
    // no observer here; the current description is drawn directly instead.
    refreshScreenWithDescription(coordinator->screenDescription());
}

void ORVDirectAccessLoginStep::willUnloadScreen()
{
    // Observing stops first, so that no notification can rebuild the form while the screen is
    // being taken down. The base class unloads last, once the forms have let go of their
    // primitives.
    if (m_observing)
        orv::NotificationCenter::defaultCenter().removeObserver(m_observer);
    m_observing = false;
    m_forms.reset();
    m_screenDescription.reset();
    ORVMAssistantStep::willUnloadScreen();
}

void ORVDirectAccessLoginStep::screenDescriptionDidChange()
{
    const auto session = this->session();
    const auto coordinator = session ? ORVDirectAccessLoginSessionCoordinator::coordinatorOfSession(*session) : nullptr;
    const ORVDirectAccessLoginScreenDescriptionRef description = coordinator ? coordinator->screenDescription() : nullptr;
    // After a dismissal there is no description; the screen is left as it is while the assistant
    // ends.
    if (!description)
        return;
    // Submitting put up the progress item, which has to go before a new question can be answered.
    // For a busy screen it stays and only gets a new message.
    if (description->status() != ORVDirectAccessLoginScreenDescription::StatusBusy)
        progressItem()->removeFromIndicator();
    refreshScreenWithDescription(description);
}

void ORVDirectAccessLoginStep::tearDownScreenPrimitive(ORVCLayoutPrimitive* primitive)
{
    if (!primitive)
        return;
    // Clears the whole tree, so that a replaced form which is still referenced somewhere keeps no
    // bindings or represented objects of the old description.
    primitive->enumeratePrimitives(0, [](ORVCLayoutPrimitive* each, const ORVCLayoutIndexPath&, bool*) {
        each->unbindAll();
        each->setRepresentedObject(QVariant());
    });
}

void ORVDirectAccessLoginStep::refreshScreenWithDescription(const ORVDirectAccessLoginScreenDescriptionRef& description)
{
    ORVMAssistantScreen* screen = hasScreen() ? this->screen() : nullptr;
    const ORVCLayoutPrimitivePtr body = screen ? screen->bodyPrimitive() : nullptr;
    ORVCLayoutPrimitive* placeholder = body ? body->primitiveWithIdentifier(formIdentifier) : nullptr;
    // Stored before updateScreen(), which takes the button title and the skip response from it.
    // Title and buttons are thus brought up to date even when the form cannot be replaced below.
    m_screenDescription = description;
    if (screen)
        screen->setTitle(description ? std::optional<QString>(description->title()) : std::nullopt);
    updateScreen();
    if (!placeholder || !description)
        return;
    // This reference keeps the old form alive after the container has given it up, until it has
    // been torn down.
    const ORVCLayoutPrimitivePtr old = placeholder->sharedPrimitive();
    const ORVCLayoutPrimitiveContainerPtr container = placeholder->container();
    auto* containerPrimitive = container ? dynamic_cast<ORVCLayoutContainerPrimitive*>(container.get()) : nullptr;
    if (!containerPrimitive)
        return;
    m_forms.reset();
    auto stack = std::make_shared<ORVCLayoutStackPrimitive>();
    // The new stack takes over the placeholder's identifier; without it the next refresh would not
    // find the form to replace.
    stack->setIdentifier(formIdentifier);
    switch (description->status()) {
    case ORVDirectAccessLoginScreenDescription::StatusSignIn:
        m_forms.fillSignIn(*stack, *description, mainText());
        break;
    case ORVDirectAccessLoginScreenDescription::StatusMultiFactor:
        m_forms.fillMultiFactor(*stack, *description);
        break;
    // The stack stays empty here, so the previous form disappears and only the progress message is
    // left.
    case ORVDirectAccessLoginScreenDescription::StatusBusy:
        showProgress(description->busyMessage());
        break;
    default:
        break;
    }
    // Replaced first and torn down afterwards, so the bindings are cleared on a form that is no
    // longer part of the screen.
    containerPrimitive->replacePrimitive(old, stack);
    tearDownScreenPrimitive(old.get());
    if (ORVMLayoutRootView* root = primitiveRootView()) {
        root->setNeedsPrimitiveLayout();
        root->updatePrimitiveLayoutIfNeeded();
    }
}

std::optional<QString> ORVDirectAccessLoginStep::siteLinkText(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    // Other schemes, such as file or mailto, and addresses without a host give no link text. For
    // web addresses only scheme and host are kept; path, query, port and user name are left out of
    // the text.
    if ((scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty())
        return std::nullopt;
    return scheme + QStringLiteral("://") + url.host();
}

ORVMStyledText ORVDirectAccessLoginStep::mainText() const
{
    const QUrl site = m_screenDescription ? m_screenDescription->siteURL() : QUrl();
    const std::optional<QString> linkText = siteLinkText(site);
    ORVMStyledText text;
    ORVMStyledRun intro;
    intro.font = QApplication::font();
    if (!linkText) {
        intro.text = QCoreApplication::translate("Localizable", "Use the same credentials you use to access your online accounts");
        text.append(intro);
        return text;
    }
    intro.text = QCoreApplication::translate("Localizable", "Use the same credentials you use to access your online accounts at: ");
    text.append(intro);
    ORVMStyledRun link;
    link.text = *linkText;
    link.font = QApplication::font();
    link.underline = true;
    link.foregroundColor = QApplication::palette().color(QPalette::Link);
    // The run shows the shortened text but carries the complete site address.
    link.link = site.toString();
    text.append(link);
    return text;
}

bool ORVDirectAccessLoginStep::openSiteLink()
{
    // Through the module's one opener of outside addresses, which takes web addresses only.
    const QUrl site = m_screenDescription ? m_screenDescription->siteURL() : QUrl();
    // Uses the same test as mainText(), so an address that is not shown as a link is not opened
    // either; a missing description gives an empty URL, which fails it.
    return siteLinkText(site) && ORVOnlineBankingModule::openOutsideAddress(site);
}

void ORVDirectAccessLoginStep::updateScreen()
{
    ORVMAssistantScreen* screen = hasScreen() ? this->screen() : nullptr;
    QPushButton* submit = screen ? screen->buttonForAction(ORVOnlineBankingActions::submitResponse) : nullptr;
    QPushButton* skip = screen ? screen->buttonForAction(ORVOnlineBankingActions::submitSkip) : nullptr;
    // The base class goes first, so that whatever it sets on the buttons does not undo the changes
    // below.
    ORVMAssistantStep::updateScreen();
    const QString title = m_screenDescription ? m_screenDescription->buttonTitle() : QString();
    if (submit) {
        // The coordinator sets a title only on questions that have a handler. A sign-in preview,
        // for example, has none, so its button reads "Done" and stays disabled.
        submit->setEnabled(!title.isEmpty());
        submit->setText(title.isEmpty() ? QCoreApplication::translate("Localizable", "Done") : title);
    }
    if (skip)
        skip->setVisible(m_screenDescription && m_screenDescription->skipResponse());
}

void ORVDirectAccessLoginStep::showProgress(const QString& message)
{
    const ORVFProgressItemRef item = progressItem();
    item->setMessage(message);
    displayProgressItem(item);
}

void ORVDirectAccessLoginStep::submitResponse()
{
    // A local reference, because answering can bring the next screen at once and replace
    // m_screenDescription while this method is still running.
    const ORVDirectAccessLoginScreenDescriptionRef description = m_screenDescription;
    if (!description)
        return;
    if (description->status() == ORVDirectAccessLoginScreenDescription::StatusSignIn) {
        if (const auto respond = description->loginFormResponse()) {
            // The secure entries have to be in the form before it is handed over. Progress is
            // shown before responding, since a following question may be published during the call
            // and would otherwise be covered by it.
            m_forms.copySecureEntries();
            showProgress(description->busyMessage());
            respond(description->loginForm());
        }
    } else if (description->status() == ORVDirectAccessLoginScreenDescription::StatusMultiFactor) {
        if (const auto respond = description->mfaFormResponse()) {
            showProgress(description->busyMessage());
            respond(description->mfaForm());
        }
    }
}

void ORVDirectAccessLoginStep::submitSkip()
{
    const ORVDirectAccessLoginScreenDescriptionRef description = m_screenDescription;
    const auto skip = description ? description->skipResponse() : nullptr;
    // Empty when there is no description or the coordinator does not support skipping.
    if (!skip)
        return;
    showProgress(description->busyMessage());
    skip();
}

void ORVDirectAccessLoginStep::popupButtonPrimitiveDidChange()
{
    // False means the change does not affect the form, so no new layout is needed.
    if (!m_forms.popUpDidChange())
        return;
    if (ORVMLayoutRootView* root = primitiveRootView()) {
        root->setNeedsPrimitiveLayout();
        root->updatePrimitiveLayoutIfNeeded();
    }
}
