#pragma once
// Walks every direct-access site of the institution catalogue and has the login coordinator show
// each site's sign-in screen, built from the site's current login forms, one site after another,
// so that the whole catalogue's sign-in screens can be looked at in turn.
//
// The walk runs on the private queue of a catalogue context of its own; each site's login
// information is looked up synchronously there, one lookup at a time. The coordinator is only
// published to: it is handed the site's content services without an answer expected and returns at
// once, so the walk never waits for the user. A coordinator that takes the operations' notices is
// asked after each lookup whether to stop. `cancel` may come from any thread and also stops the
// lookup in progress. Sites whose login information cannot be fetched are logged and skipped.
// The operation's result and error stay empty.
#include "Finance/DirectAccess/ORVSBankServicesLoginInfoOperation.h"
#include "Finance/DirectAccess/ORVSDirectAccessOperation.h"

#include <QLoggingCategory>

#include <memory>
#include <mutex>

class ORVCBankServicesObjectContext;
class ORVDirectAccessLoginCoordinator;
struct ORVCBankServicesSiteRecord;

Q_DECLARE_LOGGING_CATEGORY(orvBankServicesLoginTestLog)

class ORVBankServicesLoginTestOperation : public ORVSDirectAccessOperation {
public:
    explicit ORVBankServicesLoginTestOperation(std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator);
    ~ORVBankServicesLoginTestOperation() override;

    const std::shared_ptr<ORVDirectAccessLoginCoordinator>& coordinator() const { return m_coordinator; }
    // The lookup of the site walked now; null before and after the walk.
    std::shared_ptr<ORVSBankServicesLoginInfoOperation> loginInfoOperation() const;

    // Also handed to each site's lookup (the standard defaults when null); set before start.
    void setUserDefaults(const orv::UserDefaults* defaults);
    void cancel() override;
    QString className() const override { return QStringLiteral("ORVBankServicesLoginTestOperation"); }

protected:
    std::any performOperation(orv::Error* error) override;

private:
    void walkSites(ORVCBankServicesObjectContext& catalogue);
    // Looks the site up and publishes its sign-in screen; false when the walk is to stop.
    bool presentLoginScreenOfSite(const ORVCBankServicesSiteRecord& site);
    bool coordinatorAsksToStop() const;
    void setLoginInfoOperation(std::shared_ptr<ORVSBankServicesLoginInfoOperation> operation);

    const std::shared_ptr<ORVDirectAccessLoginCoordinator> m_coordinator;
    const orv::UserDefaults* m_lookupDefaults = nullptr;

    // Guards the current lookup, which `cancel` reaches from other threads.
    mutable std::mutex m_lookupMutex;
    std::shared_ptr<ORVSBankServicesLoginInfoOperation> m_loginInfoOperation;
};
