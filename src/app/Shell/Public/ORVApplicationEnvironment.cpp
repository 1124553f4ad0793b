/*
 * Answers requests for services from what was set on the environment and falls back when nothing
 * was: the shared presenter, the real keyboard, a declining login coordinator, or null for the
 * reminders operation and the document view. The choice is made at each call, so a maker set later
 * takes effect from the next request on.
 */
#include "Shell/Public/ORVApplicationEnvironment.h"

#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include "MacOSSupport/Sheets/ORVMSheetPresenter.h"
#include "platform/NotificationCenter.h"
#include "platform/UserDefaults.h"

#include <QGuiApplication>

ORVApplicationEnvironment::ORVApplicationEnvironment()
    : m_userDefaults(&orv::UserDefaults::standard()), m_notificationCenter(&orv::NotificationCenter::defaultCenter())
{
}

ORVMSheetPresenter& ORVApplicationEnvironment::sheetPresenter() const
{
    return m_sheetPresenter ? *m_sheetPresenter : ORVMSheetPresenter::shared();
}

std::shared_ptr<ORVCAccountingOperation> ORVApplicationEnvironment::makeUpcomingRemindersOperation() const
{
    return m_upcomingRemindersOperationMaker ? m_upcomingRemindersOperationMaker() : nullptr;
}

ORVViewController* ORVApplicationEnvironment::makeDocumentViewController(ORVDocument* document) const
{
    return m_documentViewControllerMaker ? m_documentViewControllerMaker(document) : nullptr;
}

Qt::KeyboardModifiers ORVApplicationEnvironment::keyboardModifiers() const
{
    // queryKeyboardModifiers asks the system for the keys held at this moment, whereas
    // keyboardModifiers reports the state as of the last event received.
    return m_keyboardModifiers ? m_keyboardModifiers() : QGuiApplication::queryKeyboardModifiers();
}

std::shared_ptr<ORVDirectAccessLoginCoordinator>
ORVApplicationEnvironment::makeDirectAccessLoginCoordinator(const std::shared_ptr<ORVSAuthenticationController>& controller,
                                                            QWidget* window, const QString& sessionName) const
{
    if (m_directAccessLoginCoordinatorMaker)
        return m_directAccessLoginCoordinatorMaker(controller, window, sessionName);
    return std::make_shared<ORVDecliningDirectAccessLoginCoordinator>(controller);
}
