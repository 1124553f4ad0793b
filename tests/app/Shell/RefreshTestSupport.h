#pragma once
// Fakes for the document's refresh and its service answers: operations that note when they run (on
// the document's serial input queue, so the notes give the queued order), may wait until released
// or cancelled and may ask the document a question first; pieces of work with scripted outcomes; a
// factory that records each request and answers with them; timers on a clock the test moves; an
// in-memory keychain; and a sheet presenter that answers credential sheets as a person would.
#include "app/Support/AppTestEvents.h"
#include "app/Support/AppTestScriptedPresenter.h"

#include "Shell/Application/ORVApplicationTimers.h"
#include "Shell/Controllers/ORVAuthenticationWindowController.h"
#include "Shell/Document/ORVDocumentRefreshOperations.h"
#include "Shell/Public/ORVDirectAccessLoginCoordinator.h"

#include "Foundation/Progress/ORVFProgressItem.h"
#include "Foundation/Security/ORVFKeychainAccess.h"
#include "platform/InMemoryKeychain.h"
#include "platform/Keychain.h"
#include "platform/Operation.h"
#include "support/EventWait.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSemaphore>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace refreshtest {

// What ran, in order, from any thread.
class Log {
public:
    void append(const QString& entry)
    {
        QMutexLocker locker(&m_mutex);
        m_entries << entry;
    }
    QStringList entries() const
    {
        QMutexLocker locker(&m_mutex);
        return m_entries;
    }
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_entries.clear();
    }

private:
    mutable QMutex m_mutex;
    QStringList m_entries;
};

// Notes its name when it runs; a gated one then waits until released or cancelled (never longer
// than the suite's event wait, so a broken cancel fails a test instead of hanging it).
class Operation : public orv::Operation {
public:
    Operation(QString name, std::shared_ptr<Log> log) : m_name(std::move(name)), m_log(std::move(log)) {}
    bool gated = false;
    // Runs on the operation's thread before it waits (asks the document a question, say).
    std::function<void()> beforeWaiting;
    std::atomic<bool> started{false};
    std::atomic<bool> sawCancel{false};

    void release() { m_gate.release(); }
    void cancel() override
    {
        orv::Operation::cancel();
        m_gate.release();
    }
    const QString& name() const { return m_name; }

protected:
    void main() override
    {
        started = true;
        m_log->append(m_name);
        if (beforeWaiting)
            beforeWaiting();
        if (gated && m_gate.tryAcquire(1, orvtest::kEventWaitMs))
            sawCancel = isCancelled();
    }

private:
    const QString m_name;
    const std::shared_ptr<Log> m_log;
    QSemaphore m_gate;
};

// A scripted outcome of one kind of work.
struct Script {
    std::optional<QStringList> accountIDs = QStringList{}; // downloads
    bool succeeded = true; // updates
    int refreshedItems = 0; // server refresh
    orv::Error error;
    bool gated = false;
    quint64 setAside = 0; // cloud sync: server records left out
};

class DownloadWork : public ORVDocumentAccountDownloadWork {
public:
    DownloadWork(std::shared_ptr<Operation> operation, Script script) : op(std::move(operation)), script(std::move(script)) {}
    std::shared_ptr<orv::Operation> operation() const override { return op; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& item) override { progress = item; }
    std::optional<QStringList> resultingAccountIDs(orv::Error* error) const override
    {
        if (op->isCancelled())
            return std::nullopt;
        if (error)
            *error = script.error;
        return script.error.isNull() ? script.accountIDs : std::nullopt;
    }
    std::shared_ptr<Operation> op;
    Script script;
    std::shared_ptr<ORVFProgressItem> progress;
};

template <typename Base>
class ScriptedUpdateWork : public Base {
public:
    ScriptedUpdateWork(std::shared_ptr<Operation> operation, Script script) : op(std::move(operation)), script(std::move(script)) {}
    std::shared_ptr<orv::Operation> operation() const override { return op; }
    void setProgress(const std::shared_ptr<ORVFProgressItem>& item) override { progress = item; }
    bool operationSucceeded(orv::Error* error) const override
    {
        if (error)
            *error = script.error;
        return script.succeeded && !op->isCancelled();
    }
    std::shared_ptr<Operation> op;
    Script script;
    std::shared_ptr<ORVFProgressItem> progress;
};
using UpdateWork = ScriptedUpdateWork<ORVDocumentServiceUpdateWork>;

// The cloud sync: an update that also tells how many server records it left out.
class SyncWork : public ScriptedUpdateWork<ORVDocumentSyncWork> {
public:
    using ScriptedUpdateWork::ScriptedUpdateWork;
    quint64 setAsideEntityCount() const override { return script.setAside; }
};

class ServerWork : public ORVDocumentServerRefreshWork {
public:
    ServerWork(std::shared_ptr<Operation> operation, Script script) : op(std::move(operation)), script(std::move(script)) {}
    std::shared_ptr<orv::Operation> operation() const override { return op; }
    void setLoginCoordinator(const std::shared_ptr<ORVDirectAccessLoginCoordinator>& given) override
    {
        QMutexLocker locker(&mutex);
        coordinator = given;
        if (given)
            everHadCoordinator = given;
    }
    std::optional<QList<std::shared_ptr<ORVCContentServiceItem>>> resultingContentServiceItems(orv::Error* error) const override
    {
        if (error)
            *error = script.error;
        if (op->isCancelled())
            return std::nullopt;
        QList<std::shared_ptr<ORVCContentServiceItem>> items;
        for (int i = 0; i < script.refreshedItems; ++i)
            items.append(nullptr);
        return items;
    }
    std::shared_ptr<Operation> op;
    Script script;
    mutable QMutex mutex;
    std::shared_ptr<ORVDirectAccessLoginCoordinator> coordinator;
    std::shared_ptr<ORVDirectAccessLoginCoordinator> everHadCoordinator;
};

// Records every request and answers with fake work named by its kind: "server", "direct-access",
// "ofx", "payments", "prices" (current prices), "history" (price histories), "rates",
// "sync-server" (a sync that checks the server) and "sync-local" (one only for local changes).
// A kind listed in `none` is answered with no work.
class Factory : public ORVDocumentRefreshOperationFactory {
public:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::map<QString, Script> scripts;
    QSet<QString> none;
    QStringList made;
    std::map<QString, std::shared_ptr<Operation>> operations; // the last made of each kind
    std::function<void(Operation&)> prepare; // called on each new operation

    QList<ORVDirectAccessRefreshRequest> serverRequests;
    QList<ORVDirectAccessImportRequest> directAccessRequests;
    QList<ORVOFXImportRequest> ofxRequests;
    QList<ORVPaymentSyncRequest> paymentRequests;
    QList<ORVSecurityPriceUpdateRequest> priceRequests;
    QList<ORVExchangeRateUpdateRequest> rateRequests;
    QList<ORVSyncRequest> syncRequests;
    std::shared_ptr<ServerWork> lastServer;
    std::shared_ptr<DownloadWork> lastOFX;
    std::shared_ptr<SyncWork> lastSync;

    std::shared_ptr<ORVDocumentServerRefreshWork> makeDirectAccessRefresh(const ORVDirectAccessRefreshRequest& request) override
    {
        serverRequests << request;
        if (none.contains(QStringLiteral("server")))
            return nullptr;
        lastServer = std::make_shared<ServerWork>(operation(QStringLiteral("server")), script(QStringLiteral("server")));
        return lastServer;
    }
    std::shared_ptr<ORVDocumentAccountDownloadWork> makeDirectAccessImport(const ORVDirectAccessImportRequest& request) override
    {
        directAccessRequests << request;
        return download(QStringLiteral("direct-access"));
    }
    std::shared_ptr<ORVDocumentAccountDownloadWork> makeOFXImport(const ORVOFXImportRequest& request) override
    {
        ofxRequests << request;
        auto work = download(QStringLiteral("ofx"));
        lastOFX = work;
        return work;
    }
    std::shared_ptr<ORVDocumentServiceUpdateWork> makePaymentSync(const ORVPaymentSyncRequest& request) override
    {
        paymentRequests << request;
        return update(QStringLiteral("payments"));
    }
    std::shared_ptr<ORVDocumentServiceUpdateWork> makeSecurityPriceUpdate(const ORVSecurityPriceUpdateRequest& request) override
    {
        priceRequests << request;
        return update(request.historicalPriceSecurityIDs.isEmpty() ? QStringLiteral("prices") : QStringLiteral("history"));
    }
    std::shared_ptr<ORVDocumentServiceUpdateWork> makeExchangeRateUpdate(const ORVExchangeRateUpdateRequest& request) override
    {
        rateRequests << request;
        return update(QStringLiteral("rates"));
    }
    std::shared_ptr<ORVDocumentSyncWork> makeSync(const ORVSyncRequest& request) override
    {
        syncRequests << request;
        const QString kind = request.onlySyncIfLocalChanged ? QStringLiteral("sync-local") : QStringLiteral("sync-server");
        if (none.contains(kind))
            return nullptr;
        lastSync = std::make_shared<SyncWork>(operation(kind), script(kind));
        return lastSync;
    }

private:
    Script script(const QString& kind) const
    {
        const auto found = scripts.find(kind);
        return found == scripts.end() ? Script() : found->second;
    }
    std::shared_ptr<Operation> operation(const QString& kind)
    {
        made << kind;
        auto created = std::make_shared<Operation>(kind, log);
        created->gated = script(kind).gated;
        if (prepare)
            prepare(*created);
        operations[kind] = created;
        return created;
    }
    std::shared_ptr<DownloadWork> download(const QString& kind)
    {
        if (none.contains(kind))
            return nullptr;
        return std::make_shared<DownloadWork>(operation(kind), script(kind));
    }
    std::shared_ptr<UpdateWork> update(const QString& kind)
    {
        if (none.contains(kind))
            return nullptr;
        return std::make_shared<UpdateWork>(operation(kind), script(kind));
    }
};

// Timers on a clock the test moves; inactive, so nothing fires unless a test activates them.
struct Timers {
    orv::Date clock = orv::Date(100000);
    ORVApplicationTimers timers{[this] { return clock; }};
    Timers()
    {
        timers.setEventLoopHeld([] { return false; });
        timers.applicationDidResignActive();
    }
};

// The keychain of the test: in memory, the process's default while it lives.
struct Keychain {
    std::shared_ptr<orv::InMemoryKeychain> keychain = std::make_shared<orv::InMemoryKeychain>();
    Keychain()
    {
        orv::Keychain::setDefaultKeychain(keychain);
        ORVFKeychainAccess::setSharedAccessGroupName(QString());
    }
    ~Keychain() { orv::Keychain::setDefaultKeychain(nullptr); }
};

// What a credential sheet showed.
struct SheetSeen {
    QString message;
    QString informative;
    bool usernameShown = false;
    QString passwordLabel;
    bool icon = false;
};

// Answers credential sheets from a queue as a person would (typing into the fields, pressing a
// button); with none left, or `hold`, the sheet stays up until the test answers it; with `showWith`
// it is shown by that presenter. Other sheets and alerts go to the scripted presenter.
class CredentialsPresenter : public apptest::ScriptedPresenter {
public:
    struct Answer {
        QString username;
        QString password;
        bool confirm = true;
    };
    std::deque<Answer> answers;
    bool hold = false;
    QList<SheetSeen> seen;
    QList<QPointer<QDialog>> held;
    std::deque<std::function<void(int)>> heldCompletions;

    void presentSheet(QWidget* window, QDialog* sheet, ORVMSheetCompletion completion) override
    {
        auto* password = sheet->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::passwordName));
        if (!password) {
            ScriptedPresenter::presentSheet(window, sheet, std::move(completion));
            return;
        }
        SheetSeen shown;
        if (auto* message = sheet->findChild<QLabel*>(QLatin1String(ORVAuthenticationWindowController::messageName)))
            shown.message = message->text();
        if (auto* informative = sheet->findChild<QLabel*>(QLatin1String(ORVAuthenticationWindowController::informativeName)))
            shown.informative = informative->text();
        auto* name = sheet->findChild<QLineEdit*>(QLatin1String(ORVAuthenticationWindowController::usernameName));
        shown.usernameShown = name != nullptr;
        for (QLabel* label : sheet->findChildren<QLabel*>())
            if (label->buddy() == password)
                shown.passwordLabel = label->text();
        if (auto* icon = sheet->findChild<QLabel*>(QLatin1String(ORVAuthenticationWindowController::iconName)))
            shown.icon = !icon->pixmap().isNull();
        seen << shown;
        if (showWith) {
            // Shown as a person sees it (pictures); answered by the test through its buttons.
            showWith->presentSheet(window, sheet, std::move(completion));
            return;
        }
        QObject::connect(
            sheet, &QDialog::finished, sheet, [completion](int result) { completion(result); }, Qt::SingleShotConnection);
        if (hold || answers.empty()) {
            held << sheet;
            return;
        }
        const Answer answer = answers.front();
        answers.pop_front();
        if (name)
            name->setText(answer.username);
        password->setText(answer.password);
        const char* button =
            answer.confirm ? ORVAuthenticationWindowController::confirmName : ORVAuthenticationWindowController::cancelName;
        if (auto* pressed = sheet->findChild<QPushButton*>(QLatin1String(button)))
            pressed->click();
    }
};

} // namespace refreshtest
