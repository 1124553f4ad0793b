#include "BankServices/Status/ORVCStatusMessage.h"

#include "BankServices/Status/ORVCStatusBoard.h"
#include "BankServices/Status/ORVCStatusMessageTriggerSet.h"

ORVCStatusMessage::ORVCStatusMessage() = default;
ORVCStatusMessage::~ORVCStatusMessage() = default;

std::shared_ptr<ORVCStatusMessageTriggerSet> ORVCStatusMessage::triggerSet()
{
    if (!m_triggerSet)
        m_triggerSet = std::make_shared<ORVCStatusMessageTriggerSet>(std::static_pointer_cast<ORVCStatusMessage>(shared_from_this()));
    return m_triggerSet;
}

QString ORVCStatusMessage::globalIdentifierForMessageID(const QString& identifier, const QString& domain)
{
    return domain + u':' + identifier;
}

bool ORVCStatusMessage::isValidMessage() const
{
    return !m_domain.isEmpty() && !m_identifier.isEmpty() && !m_title.isNull() && !m_contentURL.toString(QUrl::FullyEncoded).isEmpty();
}

QSet<QString> ORVCStatusMessage::equivalentMessageIDs() const
{
    if (!m_triggerSet || !m_triggerSet->dependencyTrigger())
        return {};
    return m_triggerSet->dependencyTrigger()->equivalentMessageIDs();
}

bool ORVCStatusMessage::triggeredByStatusBoard(const ORVCStatusBoard& board, const ORVCStatusMessageList& releventMessages) const
{
    if (board.domainID() != m_domain)
        return false;
    return !m_triggerSet || m_triggerSet->triggeredByStatusBoard(board, releventMessages);
}

QString ORVCStatusMessage::description() const
{
    return QStringLiteral("<ORVCStatusMessage: 0x%1, domain: %2, identifier: %3, displayDate: %4, title: \"%5\", content: %6>")
        .arg(QString::number(reinterpret_cast<quintptr>(this), 16), m_domain, m_identifier,
             m_displayDate ? QString::number(m_displayDate->timeIntervalSinceReferenceDate(), 'f', 3) : QStringLiteral("(null)"), m_title,
             m_contentURL.toString());
}
