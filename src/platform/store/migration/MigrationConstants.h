#pragma once
// Error codes of store migration (Cocoa error domain) and the mapping types of entity mappings,
// with the values stored mapping models and callers use.

#include <QtGlobal>

namespace orv {

enum : qint64 {
    NSMigrationError = 134110,
    NSMigrationConstraintViolationError = 134111,
    NSMigrationCancelledError = 134120,
    NSMigrationMissingSourceModelError = 134130,
    NSMigrationMissingMappingModelError = 134140,
    NSMigrationManagerSourceStoreError = 134150,
    NSMigrationManagerDestinationStoreError = 134160,
    NSEntityMigrationPolicyError = 134170,
    NSInferredMappingModelError = 134190,
};

// How an entity mapping turns source objects into destination objects.
enum class EntityMappingType {
    Undefined = 0,
    Custom = 1, // an entity migration policy decides
    Add = 2, // the destination entity is new: nothing to migrate
    Remove = 3, // the source entity's objects are dropped on purpose
    Copy = 4, // same entity, same layout
    Transform = 5, // values are mapped from the source entity into another layout
};

} // namespace orv
