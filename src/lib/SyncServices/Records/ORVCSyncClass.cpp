/*
 * Answers questions about a record class from its static definition: its ancestry, its objects,
 * its merge hooks, and the descriptions and accessors of its properties. Property lookups start at
 * the class itself and climb the superclass chain, so the nearest class that knows a name wins.
 * Descriptions are built from the declared fields on first need, can then be replaced or added to,
 * and feed a per-class cache of getter and setter pairs. Both the description maps and the caches
 * are guarded by one reader-writer lock shared by all classes, which the methods take themselves
 * and must not already hold when they call one another.
 */
#include "SyncServices/Records/ORVCSyncClass.h"
#include "SyncServices/Records/ORVCSyncDetachedCopy.h"

#include "SyncServices/Records/ORVCSyncLearningBounds.h"
#include "SyncServices/Records/ORVCSyncSoftCheck.h"

#include "Foundation/Strings/NSString_ORVFNSString_Utils.h"

#include <mutex>
#include <shared_mutex>

#include <algorithm>

namespace {
// One lock for every class's description map and accessor cache.
std::shared_mutex& syncClassDescriptionLock()
{
    // A function-local static is made on first use, and the language makes that thread-safe, so
    // the lock is ready even for a caller that runs during static initialisation.
    static std::shared_mutex lock;
    return lock;
}
} // namespace

// No description is made here; the makeDescription functions of the fields wait until a lookup
// first needs the map.
ORVCSyncClass::ORVCSyncClass(Definition definition) : m_definition(std::move(definition)) {}

// Classes are compared by address, so each must be represented by a single object. A class counts
// as a subclass of itself.
bool ORVCSyncClass::isSubclassOf(const ORVCSyncClass& other) const
{
    for (const ORVCSyncClass* current = this; current; current = current->superclass()) {
        if (current == &other)
            return true;
    }
    return false;
}

// The factory is not looked up in the superclass: a class defined without one gives null even if
// its parent has one. The class passes itself along, so the factory knows which class it is making
// an object for.
ORVCSyncObjectRef ORVCSyncClass::makeObject(const QString& uniqueID) const
{
    return m_definition.factory ? m_definition.factory(*this, uniqueID) : nullptr;
}

QList<const ORVCSyncClass*> ORVCSyncClass::subRecordClasses() const
{
    return m_definition.subRecordClasses ? m_definition.subRecordClasses() : QList<const ORVCSyncClass*>{};
}

// The first declaration with a matching name ends the search, so a subclass overrides the hook of
// its superclass. No lock is needed, as this reads the definition and not the lazily built maps.
ORVCSyncMergeHook ORVCSyncClass::mergeHookForProperty(const QString& name) const
{
    for (const ORVCSyncClass* current = this; current; current = current->superclass()) {
        for (const ORVCSyncMergeHookDeclaration& declaration : current->m_definition.mergeHooks) {
            if (name == QLatin1String(declaration.propertyName))
                return declaration.hook;
        }
    }
    return nullptr;
}

ORVCSyncValueKind ORVCSyncClass::valueKindForProperty(const QString& name) const
{
    for (const ORVCSyncClass* current = this; current; current = current->superclass()) {
        for (const ORVCSyncFieldDeclaration& declaration : current->m_definition.fields) {
            if (name == QLatin1String(declaration.name))
                return declaration.kind;
        }
    }
    // Reached for a property that no class in the chain declares as a field, such as one added
    // through learnDescription().
    return ORVCSyncValueKind::Object;
}

// The caller must hold the lock exclusively and keep it for as long as it uses the returned
// reference. Since std::shared_mutex is not recursive, a makeDescription function run from here
// must not call back into a method that takes this lock.
QHash<QString, ORVCSyncPropertyDescriptionRef>& ORVCSyncClass::ownMapLocked() const
{
    if (!m_mapBuilt) {
        for (const ORVCSyncFieldDeclaration& declaration : m_definition.fields) {
            const QString name = QString::fromLatin1(declaration.name);
            ORVCSyncPropertyDescriptionRef propertyDescription = declaration.makeDescription ? declaration.makeDescription(name) : nullptr;
            if (!propertyDescription) {
                orvcSyncSoftCheckFailed(
                    "propertyDescription != nil",
                    QStringLiteral("makeSyncPropertyDescriptionNamed: failed most likely the class %1 needs to implement "
                                   "+makeSyncPropertyDescriptionFor%2")
                        .arg(className(), orvfCapitalizedStringPreservingCase(name)));
                // A field without a description is left out and the others are still built. It is
                // not tried again later, because the map is marked as built after the loop.
                continue;
            }
            m_descriptions.insert(name, propertyDescription);
        }
        m_mapBuilt = true;
    }
    return m_descriptions;
}

QHash<QString, ORVCSyncPropertyDescriptionRef> ORVCSyncClass::propertyDescriptionMap() const
{
    {
        std::shared_lock reader(syncClassDescriptionLock());
        if (m_mapBuilt)
            return orvcSyncDetachedCopy(m_descriptions);
    }
    // Another thread may build the map between the release of the shared lock and this one;
    // ownMapLocked() checks the flag again, so the work is not repeated.
    std::unique_lock writer(syncClassDescriptionLock());
    return orvcSyncDetachedCopy(ownMapLocked());
}

ORVCSyncPropertyDescriptionRef ORVCSyncClass::descriptionForProperty(const QString& name) const
{
    for (const ORVCSyncClass* current = this; current; current = current->superclass()) {
        {
            std::shared_lock reader(syncClassDescriptionLock());
            if (current->m_mapBuilt) {
                if (ORVCSyncPropertyDescriptionRef found = current->m_descriptions.value(name))
                    return found;
                // This class's map is complete and lacks the name, so the search moves to the
                // superclass without asking for the exclusive lock.
                continue;
            }
        }
        // The shared lock has to be gone by now: it cannot be upgraded, and waiting for exclusive
        // access while still holding it would deadlock.
        std::unique_lock writer(syncClassDescriptionLock());
        if (ORVCSyncPropertyDescriptionRef found = current->ownMapLocked().value(name))
            return found;
    }
    return nullptr;
}

void ORVCSyncClass::setDescription(const ORVCSyncPropertyDescriptionRef& description, const QString& name) const
{
    std::unique_lock writer(syncClassDescriptionLock());
    // Going through ownMapLocked() builds the declared fields first. Inserted into an unbuilt map,
    // the new description would be overwritten by the declared one when the build ran later.
    ownMapLocked().insert(name, description);
    // Without this, the cache would go on serving accessors made from the old description.
    m_accessors.remove(name);
}

ORVCSyncPropertyDescriptionRef ORVCSyncClass::learnDescription(const ORVCSyncPropertyDescriptionRef& description, const QString& name) const
{
    std::unique_lock writer(syncClassDescriptionLock());
    QHash<QString, ORVCSyncPropertyDescriptionRef>& map = ownMapLocked();
    // The first description to arrive wins, and later callers get that one back instead of their
    // own. Checking before tryLearn() means a name already known is not put to the bounds again.
    if (const ORVCSyncPropertyDescriptionRef existing = map.value(name))
        return existing;
    if (!ORVCSyncLearningBounds::tryLearn(ORVCSyncLearningBounds::Kind::FieldDescription, name))
        return nullptr;
    map.insert(name, description);
    return description;
}

QList<ORVCSyncPropertyDescriptionRef> ORVCSyncClass::allPropertyDescriptions() const
{
    QList<ORVCSyncPropertyDescriptionRef> descriptions;
    for (const ORVCSyncClass* current = this; current; current = current->superclass())
        descriptions.append(current->propertyDescriptionMap().values());
    // QHash has no defined order, so sorting makes the list presentable. A name described in both
    // a class and its superclass appears twice, with no fixed order between the two.
    std::sort(descriptions.begin(), descriptions.end(),
              [](const auto& a, const auto& b) { return orvfCaseInsensitiveSortCompare(a->name(), b->name()) < 0; });
    return descriptions;
}

std::optional<ORVCSyncClass::Accessors> ORVCSyncClass::accessorsFor(const QString& name) const
{
    {
        std::shared_lock reader(syncClassDescriptionLock());
        const auto found = m_accessors.constFind(name);
        if (found != m_accessors.constEnd())
            return found.value();
    }
    const ORVCSyncPropertyDescriptionRef description = descriptionForProperty(name);
    // A miss is not cached, so a property that is learned or set later is found on the next call.
    if (!description)
        return std::nullopt;
    const ORVCSyncValueKind kind = valueKindForProperty(name);
    Accessors made{description->implementationBlockForGetterOfType(kind), description->implementationBlockForSetterOfType(kind)};
    // The lock was free while the accessors were made, because descriptionForProperty() takes it
    // itself. Two threads may therefore both make a pair for the same name, and the later insert
    // replaces the earlier.
    std::unique_lock writer(syncClassDescriptionLock());
    m_accessors.insert(name, made);
    return made;
}

ORVCSyncGetterBody ORVCSyncClass::getterForProperty(const QString& name) const
{
    const std::optional<Accessors> accessors = accessorsFor(name);
    return accessors ? accessors->getter : ORVCSyncGetterBody{};
}

// Getter and setter are made and cached as a pair, so asking for one also prepares the other. An
// unknown property gives a default-made body, which the caller has to check for before using it.
ORVCSyncSetterBody ORVCSyncClass::setterForProperty(const QString& name) const
{
    const std::optional<Accessors> accessors = accessorsFor(name);
    return accessors ? accessors->setter : ORVCSyncSetterBody{};
}
