#pragma once
// The shared factory of assistant sessions. Code in any library asks it for an assistant (to
// set up an account, to pay a bill) by the name of a session maker, without linking the
// application's window code; the application's factory registers its makers when it is made.
//
// The shared instance is the first factory constructed in the process, so the application makes
// its subclass at start-up, before anybody asks. Asked before that, the base makes one instance
// of its own (or of the class named in `sharedAssistantSessionFactoryOf`), once, under a lock.
//
// This library links no widget code, so makers are kept type-erased: a maker is registered as a
// function returning std::shared_ptr<Session> for its argument types, and a request names the
// session type and passes the arguments, which reach the maker unchanged. A request for a maker
// nobody registered, or with other types than the maker's, is logged and answers no session.

#include "Finance/ORVFinanceExport.h"
#include "Foundation/Diagnostics/ORVFLog.h"

#include <QHash>
#include <QReadWriteLock>
#include <QString>
#include <QStringList>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

// One registered maker: the function and the signature it was registered with.
struct ORVSAssistantSessionMaker {
    std::any function;
    std::type_index signature = typeid(void);
};

class ORV_FINANCE_EXPORT ORVSAssistantSessionFactory {
public:
    ORVSAssistantSessionFactory();
    virtual ~ORVSAssistantSessionFactory();
    ORVSAssistantSessionFactory(const ORVSAssistantSessionFactory&) = delete;
    ORVSAssistantSessionFactory& operator=(const ORVSAssistantSessionFactory&) = delete;

    // The shared instance; when none exists yet, a new base instance becomes it.
    static ORVSAssistantSessionFactory& sharedAssistantSessionFactory();
    // The same, making an instance of `Factory` when none exists yet.
    template <class Factory>
    static ORVSAssistantSessionFactory& sharedAssistantSessionFactoryOf()
    {
        return sharedInstance([] { return std::unique_ptr<ORVSAssistantSessionFactory>(new Factory()); });
    }

    // Registers the maker under the name, replacing an earlier one.
    template <class Session, class... Args>
    void setTarget(const QString& makerName, std::type_identity_t<std::function<std::shared_ptr<Session>(Args...)>> maker)
    {
        using Signature = std::function<std::shared_ptr<Session>(Args...)>;
        if (!maker) {
            ORVFLog("An assistant session maker %1 without a target was not registered", makerName);
            return;
        }
        setMaker(makerName, ORVSAssistantSessionMaker{Signature(std::move(maker)), typeid(Signature)});
    }

    // The session made by the maker registered under the name, or null (logged) when there is
    // none or it takes other argument types or makes another session type.
    template <class Session, class... Args>
    std::shared_ptr<Session> makeSession(const QString& makerName, Args... args) const
    {
        using Signature = std::function<std::shared_ptr<Session>(Args...)>;
        const std::optional<ORVSAssistantSessionMaker> maker = targetForMaker(makerName);
        if (!maker) {
            ORVFLog("No assistant session maker is registered as %1", makerName);
            return nullptr;
        }
        if (maker->signature != std::type_index(typeid(Signature))) {
            ORVFLog("The assistant session maker %1 was asked with other types than it was registered with", makerName);
            return nullptr;
        }
        return std::any_cast<const Signature&>(maker->function)(std::forward<Args>(args)...);
    }

    std::optional<ORVSAssistantSessionMaker> targetForMaker(const QString& makerName) const;
    bool hasTargetForMaker(const QString& makerName) const { return targetForMaker(makerName).has_value(); }
    QStringList makerNames() const;

    // The table itself.
    QHash<QString, ORVSAssistantSessionMaker> makers() const;
    void setMakers(const QHash<QString, ORVSAssistantSessionMaker>& makers);

private:
    static ORVSAssistantSessionFactory& sharedInstance(const std::function<std::unique_ptr<ORVSAssistantSessionFactory>()>& make);
    void setMaker(const QString& makerName, ORVSAssistantSessionMaker maker);

    mutable QReadWriteLock m_lock;
    QHash<QString, ORVSAssistantSessionMaker> m_makers;
};
