#pragma once
// Fetches shared by the payment entity classes: every object of an entity, or those whose string
// attribute equals a value (a null value matches the objects without one). A failed fetch answers
// an empty list.

#include "Accounting/Core/Contexts/NSManagedObjectContext_ORVCAccountingManagedObject.h"
#include "platform/predicate/Predicate.h"
#include "platform/store/FetchRequest.h"
#include "platform/store/ManagedObjectContext.h"

#include <QList>

template <typename T>
QList<std::shared_ptr<T>> orvcPaymentFetch(orv::ManagedObjectContext& context, const QString& attribute = QString(),
                                           const QString& value = QString())
{
    orv::FetchRequest request(T::EntityName);
    if (!attribute.isEmpty()) {
        // The attribute is the caller's constant, never outside input; the value goes in as an argument.
        request.setPredicate(value.isNull() ? orv::Predicate::predicateWithFormat(attribute + QStringLiteral(" == nil"))
                                            : orv::Predicate::predicateWithFormat(attribute + QStringLiteral(" == %@"), {value}));
    }
    const auto objects = orvcExecuteFetchRequest(context, request);
    QList<std::shared_ptr<T>> typed;
    if (!objects)
        return typed;
    typed.reserve(objects->size());
    for (const auto& object : *objects)
        if (auto one = std::dynamic_pointer_cast<T>(object))
            typed.append(std::move(one));
    return typed;
}

// The last match of the fetch, none when nothing matches.
template <typename T>
std::shared_ptr<T> orvcPaymentFetchLast(orv::ManagedObjectContext& context, const QString& attribute, const QString& value)
{
    const auto found = orvcPaymentFetch<T>(context, attribute, value);
    return found.isEmpty() ? nullptr : found.last();
}

// The members of a to-many relationship, typed.
template <typename T>
QList<std::shared_ptr<T>> orvcPaymentTyped(const QList<orv::ManagedObjectRef>& objects)
{
    QList<std::shared_ptr<T>> typed;
    typed.reserve(objects.size());
    for (const auto& object : objects)
        if (auto one = std::dynamic_pointer_cast<T>(object))
            typed.append(std::move(one));
    return typed;
}

// The first of the objects whose id (read by the member idOf) equals the id; none for an empty id.
template <typename T, typename Id>
std::shared_ptr<T> orvcPaymentFirstWithId(const QList<std::shared_ptr<T>>& objects, const QString& id, Id idOf)
{
    if (id.isEmpty())
        return nullptr;
    for (const auto& object : objects)
        if ((object.get()->*idOf)() == id)
            return object;
    return nullptr;
}
