#pragma once
// A data source's own object as the importer carries it: a foreign transaction, a foreign holding
// or the data source's record of an account. The importer never looks inside; it keeps these
// handles in lists, sets and maps and hands them back. Two handles are equal when they hold the
// very same object (identity, not value), and hash accordingly. The data source gets its object
// back, typed, with `get<T>()`, which answers null for a handle of another type.

#include <QHashFunctions>

#include <cstddef>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>

class ORVCAccountingImportObject {
public:
    ORVCAccountingImportObject() = default;

    template <typename T>
    static ORVCAccountingImportObject wrap(std::shared_ptr<T> object)
    {
        ORVCAccountingImportObject handle;
        if (object) {
            handle.m_type = std::type_index(typeid(T));
            handle.m_object = std::move(object);
        }
        return handle;
    }

    // The object when it was wrapped as a T, else null.
    template <typename T>
    std::shared_ptr<T> get() const
    {
        if (!m_object || m_type != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(m_object);
    }

    bool isNull() const { return !m_object; }
    explicit operator bool() const { return bool(m_object); }
    const void* identity() const { return m_object.get(); }

    friend bool operator==(const ORVCAccountingImportObject& a, const ORVCAccountingImportObject& b)
    {
        return a.m_object.get() == b.m_object.get();
    }
    friend size_t qHash(const ORVCAccountingImportObject& handle, size_t seed = 0) noexcept { return qHash(handle.identity(), seed); }

private:
    std::shared_ptr<void> m_object;
    std::type_index m_type = std::type_index(typeid(void));
};

template <>
struct std::hash<ORVCAccountingImportObject> {
    size_t operator()(const ORVCAccountingImportObject& handle) const noexcept { return std::hash<const void*>()(handle.identity()); }
};
