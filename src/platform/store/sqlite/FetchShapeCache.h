#pragma once
// Compiled fetch statements by the shape of the fetch, so that a fetch repeated with other
// values (an object by its unique id, a register of one account) binds and steps only, instead
// of compiling its predicate and writing its SQL again. Internal to the SQLite store.
//
// A shape is the entity, sort, limit and keys-only flag of a plan with its predicate written
// without values (Predicate::predicateShape) and a kind for each value. The kind holds what the
// compiler decides on besides the value being bound: its type, nil, emptiness and sign, a
// not-a-number or infinity, whether a date is valid, for an object or id whether it is saved and
// in which store and table, and for a list its length and its elements' kinds. Only predicates
// whose compiled form depends on nothing else are cached: comparisons without folding options
// of =, !=, <, <=, >, >=, IN and BETWEEN between key paths from the fetched object and values
// (or other such key paths), under AND, OR and NOT; values of the types above (not decimals,
// data or other objects); no subqueries or variables.
//
// A shape is used once two compilations of it with values have agreed on the statement and
// every parameter of both could be traced to one value of the fetch: the value itself, the key
// of an object or id, the seconds of a date, or an element of a list. Until then each fetch of
// the shape compiles; a shape whose parameters cannot be traced (the compiler changed a value)
// is never used. With checking switched on (the tests), every use compiles as well and stops
// the program when the two differ.

#include "platform/ORVPlatformExport.h"
#include "platform/store/StoreRow.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <mutex>
#include <optional>
#include <vector>

namespace orv {
class EntityDescription;
}

namespace orv::sqlite {

// A fetch statement as one shape gives it.
struct FetchStatement {
    QString sql;
    bool needsFiltering = false;
    bool keysOnly = false;
    bool singleEntityTable = false;
};

class ORV_PLATFORM_TESTS_EXPORT FetchShapeCache {
public:
    struct Key {
        QString text;
        QVariantList constants; // the predicate's values, in the order its shape writes them
    };
    // The shape of a plan, or nullopt when its statement may depend on its values in ways a
    // shape does not tell.
    static std::optional<Key> keyFor(const FetchPlan& plan);

    // The statement of a shape seen and agreed on, with the parameters for these values.
    struct Hit {
        FetchStatement statement;
        QVariantList bindings;
    };
    std::optional<Hit> find(const Key& key) const;
    // The statement of a plan's shape seen and agreed on: a lookup of one text by one key path of
    // the fetched object (an object by its unique id) is found by the plan's parts without
    // writing its key; any other plan by its key, written into `key` for learning on a miss.
    std::optional<Hit> findForPlan(const FetchPlan& plan, std::optional<Key>* key);
    // What compiling a fetch of the shape gave.
    void learn(const Key& key, const FetchStatement& statement, const QVariantList& bindings);

    // Tests switch this on: every use of a shape is checked against compiling the fetch.
    static void setChecking(bool checking);
    static bool isChecking();

private:
    struct Source {
        enum class Kind {
            Value,
            ObjectKey,
            DateSeconds
        };
        Kind kind = Kind::Value;
        int constant = -1;
        int element = -1; // within a list value; -1: the value itself
    };
    struct Entry {
        FetchStatement statement;
        std::vector<Source> sources; // per parameter, once agreed
        bool agreed = false;
        bool unusable = false;
        int attempts = 0;
        // The last compilation, to compare the next with.
        QVariantList constants;
        QVariantList bindings;
    };
    // A shape of one text compared with one key path, by its parts (what its key would say).
    struct TextComparison {
        const EntityDescription* entity = nullptr;
        bool includesSubentities = false;
        bool keysOnly = false;
        int limit = 0;
        QStringList keys;
        int operatorType = 0;
        char textKind = 0;
        bool operator==(const TextComparison& other) const = default;
    };
    static std::optional<TextComparison> textComparisonOf(const FetchPlan& plan);
    static QVariantList bindingsFrom(const std::vector<Source>& sources, const QVariantList& constants);
    struct AgreedTextComparison {
        TextComparison shape;
        FetchStatement statement;
        std::vector<Source> sources;
    };
    static constexpr qsizetype kMostShapes = 512;
    static constexpr size_t kMostTextComparisons = 16;
    static constexpr int kMostAttempts = 16;

    mutable std::mutex m_mutex;
    QHash<QString, Entry> m_entries;
    std::vector<AgreedTextComparison> m_textComparisons; // agreed shapes of m_entries, by their parts
};

} // namespace orv::sqlite
