#include "OnlineBanking/Controllers/ORVAccountConnectionStatusStep.h"

#include "OnlineBanking/Controllers/ORVAccountConnectionTransitions.h"
#include "OnlineBanking/ORVOnlineBankingActions.h"
#include "OnlineBanking/ORVOnlineBankingModule.h"
#include "OnlineBanking/Public/ORVAssistantScreenPlaceholders.h"
#include "OnlineBanking/Views/ORVAccountConnectionImages.h"
#include "OnlineBanking/Views/ORVAccountSetupFormViews.h"
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "MacOSSupport/Assistants/ORVMAssistantSession.h"
#include "MacOSSupport/Assistants/ORVMAssistantWindowController.h"
#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

QString connectionStatusText(const char* text)
{
    return QCoreApplication::translate("Localizable", text);
}

} // namespace

ORVAccountConnectionStatusStep::ORVAccountConnectionStatusStep(const QVariantMap& params)
    : ORVAccountSetupFormStep(params, placeholderIdentifier)
{
    addAction(ORVOnlineBankingActions::removeOnlineAccess, [this](QObject*) { removeOnlineAccess(); });
}

ORVAccountConnectionStatusStep::~ORVAccountConnectionStatusStep() = default;

void ORVAccountConnectionStatusStep::readConnection()
{
    if (m_read)
        return;
    m_read = true;
    const auto session = this->session();
    m_status = session ? ORVAccountConnection::readStatus(*session) : std::nullopt;
    m_siteName = m_status ? ORVAccountConnection::siteName(*m_status) : QString();
}

QString ORVAccountConnectionStatusStep::connectionMessage() const
{
    return ORVAccountConnection::connectionMessage(m_status.value_or(ORVAccountConnection::Status{}), m_siteName);
}

QString ORVAccountConnectionStatusStep::statusMessage() const
{
    return ORVAccountConnection::statusMessage(m_status.value_or(ORVAccountConnection::Status{}));
}

bool ORVAccountConnectionStatusStep::supportsOFX() const
{
    return m_status && m_status->connectionType == ORVAccountConnection::ofxConnection;
}

void ORVAccountConnectionStatusStep::didLoadScreen()
{
    ORVMAssistantStep::didLoadScreen();
    placeFormInScreen();
    readConnection();
    const ORVAccountConnection::Status status = m_status.value_or(ORVAccountConnection::Status{});
    ORVAccountConnectionStatusView* view = m_placedForm.view();
    view->setConnectionMessage(connectionMessage());
    view->setStatus(statusMessage(), ORVAccountConnection::statusReportsError(status),
                    ORVAccountConnectionImages::image(ORVAccountConnection::statusImageName(status)));
}

void ORVAccountConnectionStatusStep::didLeaveStep()
{
    // The next visit reads the account and its connection afresh.
    m_read = false;
    m_status.reset();
    m_siteName.clear();
    ORVMAssistantStep::didLeaveStep();
}

void ORVAccountConnectionStatusStep::removeOnlineAccess()
{
    ORVMAlert alert = ORVMAlert::make(connectionStatusText("Are you sure you want to take this account offline?"),
                                      {connectionStatusText("Take Offline"), connectionStatusText("Cancel")});
    alert.style = ORVMAlert::Style::Warning;
    alert.informativeText = connectionStatusText("This will remove the connection information for this account. Transactions that have "
                                                 "already been downloaded will not be removed.\n\nThis operation cannot be undone.");
    ORVMAssistantWindowController* controller = windowController();
    const QPointer<ORVAccountConnectionStatusStep> self(this);
    ORVOnlineBankingModule::environment().sheetPresenter().presentAlert(
        controller ? controller->window() : nullptr, alert, [self](int response) {
            if (response != NSAlertFirstButtonReturn || !self)
                return;
            if (const auto session = self->session(); session && session->process())
                session->process()->advanceWithTransition(ORVAccountConnectionTransitions::remove);
        });
}
