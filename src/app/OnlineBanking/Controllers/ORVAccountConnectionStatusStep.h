#pragma once
// The connection assistant's status of an account that is connected ("account-connection-status"):
// how the account downloads and from which institution, and how its last download ended (words,
// colour, icon). The account and its connection are read once per visit, when the screen loads.
// "removeOnlineAccess:" asks whether to take the account offline and, when the user agrees, sends
// "remove"; the screen's other buttons send the transitions the states file gives them.
#include "OnlineBanking/Controllers/ORVAccountSetupSteps.h"
#include "OnlineBanking/Presenters/ORVAccountConnection.h"
#include "OnlineBanking/Views/ORVAccountConnectionStatusView.h"

#include <optional>

class ORVAccountConnectionStatusStep : public ORVAccountSetupFormStep<ORVAccountConnectionStatusView> {
    Q_OBJECT
public:
    static inline const QString placeholderIdentifier = QStringLiteral("account-connection-status");

    explicit ORVAccountConnectionStatusStep(const QVariantMap& params);
    ~ORVAccountConnectionStatusStep() override;
    QString className() const override { return QStringLiteral("ORVAccountConnectionStatusStep"); }

    ORVAccountConnectionStatusView* statusView() { return m_placedForm.view(); }
    // What this visit read; none before the screen loaded or without an account.
    const std::optional<ORVAccountConnection::Status>& status() const { return m_status; }
    const QString& siteName() const { return m_siteName; }
    QString connectionMessage() const;
    QString statusMessage() const;
    bool supportsOFX() const;

    void didLoadScreen() override;
    void didLeaveStep() override;

    // Asks on the assistant window; "Take Offline" sends "remove".
    void removeOnlineAccess();

private:
    void readConnection();

    std::optional<ORVAccountConnection::Status> m_status;
    bool m_read = false;
    QString m_siteName;
};
