#include "OnlineBanking/Presenters/ORVDirectAccessLoginScreens.h"

#include "BankServices/Catalogue/ORVCBankServicesSiteData.h"
#include "BankServices/ContentService/NSError_ORVCContentServiceRefreshInfo.h"
#include "BankServices/ContentService/ORVCContentService.h"
#include "BankServices/Forms/ORVCMfaQAForm.h"
#include "Finance/Authentication/ORVSAuthenticationController.h"

#include <QCoreApplication>

#include <algorithm>

namespace ORVDirectAccessLoginScreens {

namespace {

QList<std::shared_ptr<ORVCContentService>> loginScreensSortedServices(QList<std::shared_ptr<ORVCContentService>> services)
{
    services.removeAll(nullptr);
    std::stable_sort(services.begin(), services.end(),
                     [](const auto& left, const auto& right) { return left->containerName() < right->containerName(); });
    return services;
}

// Asks the prompt when the controller's sign-in is refused or has no credentials.
class LoginScreensCredentialsAsker : public ORVSAuthenticationControllerDelegate {
public:
    explicit LoginScreensCredentialsAsker(CredentialsPrompt prompt) : m_prompt(std::move(prompt)) {}
    void controllerDidFailAuthentication(ORVSAuthenticationController&, CredentialsHandler handler) override
    {
        m_prompt([handler](const QString& user, const QString& password, bool cancelled) { handler(user, password, cancelled); });
    }

private:
    const CredentialsPrompt m_prompt;
};

} // namespace

QString containerList(const QList<std::shared_ptr<ORVCContentService>>& services)
{
    const QList<std::shared_ptr<ORVCContentService>> sorted = loginScreensSortedServices(services);
    if (sorted.isEmpty())
        return {};
    const QString last = sorted.last()->containerName();
    if (sorted.size() == 1)
        return last;
    QStringList first;
    for (qsizetype index = 0; index + 1 < sorted.size(); ++index)
        first << sorted.at(index)->containerName();
    return first.join(QStringLiteral(", ")) + QStringLiteral(", and ") + last;
}

QString siteName(const std::shared_ptr<ORVCBankServicesSiteData>& site)
{
    return site ? site->name() : QString();
}

ORVDirectAccessLoginScreenDescriptionRef signInScreen(const QList<std::shared_ptr<ORVCContentService>>& services,
                                                      const std::shared_ptr<ORVCBankServicesSiteData>& site,
                                                      const orv::Error& previousError)
{
    auto screen = std::make_shared<ORVDirectAccessLoginScreenDescription>();
    screen->setStatus(ORVDirectAccessLoginScreenDescription::StatusSignIn);
    const QList<std::shared_ptr<ORVCContentService>> sorted = loginScreensSortedServices(services);
    // A site the catalogue does not (yet) know is named as its service names it.
    QString name = siteName(site);
    if (name.isEmpty() && !sorted.isEmpty())
        name = sorted.first()->siteName().isEmpty() ? sorted.first()->name() : sorted.first()->siteName();
    screen->setTitle(QStringLiteral("Sign in to %1").arg(name));
    screen->setMessage(QCoreApplication::translate(
                           "Localizable", "Tallora will use these credentials to search for all %1 accounts held at this institution.")
                           .arg(containerList(services)));
    if (!sorted.isEmpty()) {
        screen->setSiteURL(sorted.first()->homeURL());
        screen->setLoginForm(sorted.first()->loginForm());
    }
    if (!previousError.isNull())
        screen->setErrorMessage(previousError.localizedDescription());
    return screen;
}

ORVDirectAccessLoginScreenDescriptionRef multiFactorScreen(const std::shared_ptr<ORVCBankServicesSiteData>& site,
                                                           const std::shared_ptr<ORVCMfaRefreshInfo>& info)
{
    auto screen = std::make_shared<ORVDirectAccessLoginScreenDescription>();
    screen->setStatus(ORVDirectAccessLoginScreenDescription::StatusMultiFactor);
    screen->setTitle(siteName(site));
    if (info) {
        if (const orv::Error error = orvcErrorForMfaRefreshInfo(info); !error.isNull())
            screen->setErrorMessage(error.localizedDescription());
        screen->setTimeout(quint64(std::max<qint64>(0, info->timeout())));
        screen->setMfaForm(info->mfaForm());
    }
    return screen;
}

ORVDirectAccessLoginScreenDescriptionRef busyScreen(const std::shared_ptr<ORVCContentService>& service,
                                                    const std::shared_ptr<ORVCBankServicesSiteData>& site)
{
    auto screen = std::make_shared<ORVDirectAccessLoginScreenDescription>();
    screen->setStatus(ORVDirectAccessLoginScreenDescription::StatusBusy);
    screen->setBusyMessage(
        QStringLiteral("Searching for %1 accounts at %2...").arg(service ? service->containerName().toLower() : QString(), siteName(site)));
    return screen;
}

void fetchServiceAccountToken(const std::shared_ptr<ORVSAuthenticationController>& controller, CredentialsPrompt prompt,
                              ORVDirectAccessLoginCoordinator::TokenHandler handler)
{
    if (!controller) {
        handler(nullptr, orv::Error());
        return;
    }
    // The controller holds its delegate for the sign-in only; the completion keeps it alive.
    const std::shared_ptr<ORVSAuthenticationControllerDelegate> asker =
        prompt ? std::make_shared<LoginScreensCredentialsAsker>(std::move(prompt)) : nullptr;
    controller->fetchTokenWithDelegate(asker,
                                       [asker, handler = std::move(handler)](ORVSAuthenticationTokenRef token, const orv::Error& error) {
                                           handler(std::move(token), error);
                                       });
}

} // namespace ORVDirectAccessLoginScreens
