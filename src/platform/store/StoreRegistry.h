#pragma once
// Process-wide numbers for open stores, so that object ids stay small values and still say
// which store they belong to.

#include <QString>

namespace orv {

class StoreRegistry {
public:
    // The number of the store with the identifier (its metadata's store UUID); the same
    // identifier always gets the same number.
    static quint32 registerStore(const QString& identifier);
    static QString identifierForStoreNumber(quint32 number);
};

} // namespace orv
