/*
 * Tokens count up from 1 and order the map, so observers are told in the order they were added,
 * each with the value read once at the start of the round.
 */
#include "ReportEditors/Public/ORVReportEditorConfigurationViewControllerProtocol.h"

ORVReportEditorConfigurationViewControllerProtocol::~ORVReportEditorConfigurationViewControllerProtocol() = default;

qint64 ORVReportEditorConfigurationViewControllerProtocol::addEditedObserver(EditedObserver observer)
{
    const qint64 token = m_nextEditedObserverToken++;
    m_editedObservers.emplace(token, std::move(observer));
    return token;
}

void ORVReportEditorConfigurationViewControllerProtocol::removeEditedObserver(qint64 token)
{
    m_editedObservers.erase(token);
}

void ORVReportEditorConfigurationViewControllerProtocol::editedDidChange()
{
    const bool now = edited();
    // A copy: an observer may stop observing while it is told.
    const auto observers = m_editedObservers;
    // The lookup skips an observer that an earlier one removed in this round; one added meanwhile
    // waits for the next.
    for (const auto& [token, observer] : observers)
        if (observer && m_editedObservers.count(token))
            observer(now);
}
