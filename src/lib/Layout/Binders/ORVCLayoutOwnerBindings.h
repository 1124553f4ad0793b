#pragma once
// The keys a layout owner answers, each with its getter: what a layout's "primitiveOwner.<key>"
// reads. One table per owner class, made once (a function-local static), read by the owner's
// `ownerValueForKey` and by the check of the shipped layouts, so a key a layout names and the
// owner does not answer is found before the program runs.
//
// A getter takes the owner by const reference and answers anything a QVariant is made from (a
// bool, a text, a list, a QVariant). A table can start from its base class's table: the owner
// answers the base's keys too, and an entry of the same key replaces the base's.
#include <QHash>
#include <QString>
#include <QStringBuilder>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

// A concatenation (`text + QStringLiteral("!")`) is an expression that refers to its parts; one
// answered from a getter would outlive the temporaries it refers to.
template <class Value>
struct ORVCLayoutOwnerBindingsIsConcatenation : std::false_type {
};
template <class A, class B>
struct ORVCLayoutOwnerBindingsIsConcatenation<QStringBuilder<A, B>> : std::true_type {
};

template <class Owner>
class ORVCLayoutOwnerBindings {
public:
    using Getter = std::function<QVariant(const Owner&)>;

    // One key and its getter; the getter's answer becomes a QVariant.
    struct Entry {
        template <class Function>
        Entry(QString entryKey, Function function)
            : key(std::move(entryKey)), getter([function](const Owner& owner) { return QVariant(function(owner)); })
        {
            static_assert(std::is_invocable_v<const Function&, const Owner&>, "a getter takes the owner by const reference");
            static_assert(!ORVCLayoutOwnerBindingsIsConcatenation<std::invoke_result_t<const Function&, const Owner&>>::value,
                          "a getter answers a QString, not a concatenation of temporaries");
        }
        QString key;
        Getter getter;
    };

    ORVCLayoutOwnerBindings(std::initializer_list<Entry> entries) { insertEntries(entries); }

    // The base class's keys first, then these (a key of both answers with this table's getter).
    template <class Base>
    ORVCLayoutOwnerBindings(const ORVCLayoutOwnerBindings<Base>& base, std::initializer_list<Entry> entries)
    {
        static_assert(std::is_base_of_v<Base, Owner>, "a table extends a base class's table");
        for (const QString& key : base.keys())
            m_getters.insert(key, [getter = base.getter(key)](const Owner& owner) { return getter(static_cast<const Base&>(owner)); });
        insertEntries(entries);
    }

    // Adds or replaces one key (for keys a table makes in a loop: "<amount>Text" for each amount).
    template <class Function>
    void insert(const QString& key, Function function)
    {
        insertEntries({Entry(key, std::move(function))});
    }

    // Adds every key of a part's table, read from the part the owner holds (`partOf` answers it):
    // an owner whose values a presenter of its own computes.
    template <class Part, class PartOf>
    void insertPart(const ORVCLayoutOwnerBindings<Part>& part, PartOf partOf)
    {
        static_assert(std::is_invocable_r_v<const Part&, const PartOf&, const Owner&>, "the part is read from the owner");
        for (const QString& key : part.keys())
            m_getters.insert(key, [getter = part.getter(key), partOf](const Owner& owner) { return getter(partOf(owner)); });
    }

    bool contains(const QString& key) const { return m_getters.contains(key); }

    // The owner's value for the key; an invalid QVariant when the table has no such key (as
    // key-value access answers an unknown key).
    QVariant value(const Owner& owner, const QString& key) const
    {
        const auto found = m_getters.constFind(key);
        return found == m_getters.constEnd() ? QVariant() : (*found)(owner);
    }

    Getter getter(const QString& key) const { return m_getters.value(key); }

    // Every key, sorted.
    QStringList keys() const
    {
        QStringList keys = m_getters.keys();
        keys.sort();
        return keys;
    }

private:
    void insertEntries(std::initializer_list<Entry> entries)
    {
        for (const Entry& entry : entries)
            m_getters.insert(entry.key, entry.getter);
    }

    QHash<QString, Getter> m_getters;
};
