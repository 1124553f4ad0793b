#include "Finance/Assistants/ORVSAssistantSessionFactory.h"

#include <QMutex>

#include <atomic>

namespace {

QMutex& sharedFactoryLock()
{
    static QMutex lock;
    return lock;
}

// The shared factory: the first one constructed, or the one made on the first request. It is
// never replaced; when it is destroyed the pointer is cleared so that nobody reaches a dead one.
std::atomic<ORVSAssistantSessionFactory*> sharedFactory{nullptr};

// The instance the base made itself, kept for the process's life.
std::unique_ptr<ORVSAssistantSessionFactory>& ownedSharedFactory()
{
    static std::unique_ptr<ORVSAssistantSessionFactory> owned;
    return owned;
}

} // namespace

ORVSAssistantSessionFactory::ORVSAssistantSessionFactory()
{
    QMutexLocker locker(&sharedFactoryLock());
    ORVSAssistantSessionFactory* none = nullptr;
    sharedFactory.compare_exchange_strong(none, this);
}

ORVSAssistantSessionFactory::~ORVSAssistantSessionFactory()
{
    ORVSAssistantSessionFactory* self = this;
    sharedFactory.compare_exchange_strong(self, nullptr);
}

ORVSAssistantSessionFactory& ORVSAssistantSessionFactory::sharedAssistantSessionFactory()
{
    return sharedInstance([] { return std::make_unique<ORVSAssistantSessionFactory>(); });
}

ORVSAssistantSessionFactory&
ORVSAssistantSessionFactory::sharedInstance(const std::function<std::unique_ptr<ORVSAssistantSessionFactory>()>& make)
{
    if (ORVSAssistantSessionFactory* shared = sharedFactory.load())
        return *shared;
    std::unique_ptr<ORVSAssistantSessionFactory> made;
    {
        QMutexLocker locker(&sharedFactoryLock());
        if (ORVSAssistantSessionFactory* shared = sharedFactory.load())
            return *shared;
        // The constructor takes the lock too: make the instance outside it.
        locker.unlock();
        made = make();
        locker.relock();
        ORVSAssistantSessionFactory* shared = sharedFactory.load();
        if (shared == made.get())
            ownedSharedFactory() = std::move(made);
        if (shared)
            return *shared;
    }
    return sharedAssistantSessionFactory();
}

std::optional<ORVSAssistantSessionMaker> ORVSAssistantSessionFactory::targetForMaker(const QString& makerName) const
{
    QReadLocker locker(&m_lock);
    const auto found = m_makers.constFind(makerName);
    if (found == m_makers.cend())
        return std::nullopt;
    return *found;
}

QStringList ORVSAssistantSessionFactory::makerNames() const
{
    QReadLocker locker(&m_lock);
    QStringList names = m_makers.keys();
    names.sort();
    return names;
}

QHash<QString, ORVSAssistantSessionMaker> ORVSAssistantSessionFactory::makers() const
{
    QReadLocker locker(&m_lock);
    return m_makers;
}

void ORVSAssistantSessionFactory::setMakers(const QHash<QString, ORVSAssistantSessionMaker>& makers)
{
    QWriteLocker locker(&m_lock);
    m_makers = makers;
}

void ORVSAssistantSessionFactory::setMaker(const QString& makerName, ORVSAssistantSessionMaker maker)
{
    QWriteLocker locker(&m_lock);
    m_makers.insert(makerName, std::move(maker));
}
