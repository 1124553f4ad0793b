#pragma once
// The one list of the accounting model's entity classes. Every entity of the core model is
// listed: with its class, or as a plain managed object when its class has not been written
// yet. Loading a model registers the classes first (so its entities bind their keys), then
// checks it against the list, so an entity that names a class nobody registered, a class whose
// keys the entity lacks, or (in the core model) an entity missing from the list is an error
// rather than objects that quietly lack their behaviour.

#include "Accounting/ORVAccountingExport.h"
#include "platform/Error.h"
#include "platform/store/ManagedObjectClassRegistry.h"
#include "platform/store/ManagedObjectModel.h"

// Registers every listed class with the object store (once; safe from any thread).
ORV_ACCOUNTING_TESTS_EXPORT void orvcRegisterAccountingEntityClasses();

// Checks a loaded model: every entity that names a class has that class registered and bound
// without problems; with `listedEntitiesOnly`, every entity is on the list and names the listed
// class (none for a plain managed object). Fails with ORVInvalidModelError naming each fault.
[[nodiscard]] ORV_ACCOUNTING_TESTS_EXPORT bool orvcCheckAccountingEntityClasses(const orv::ManagedObjectModel& model,
                                                                                bool listedEntitiesOnly, orv::Error* error = nullptr);

// Registers an entity class under its name with the keys its description binds (the core list and
// every extension's own list use it).
template <typename T>
void orvcRegisterEntityClass(const QString& className)
{
    orv::ManagedObjectClassRegistry::registerClass<T>(className, T::classEntityKeys().boundKeys());
}
