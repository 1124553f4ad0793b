#pragma once
// Works out a mapping model from two managed-object models, for the changes that need no
// hand-made mapping:
//
// - entities, attributes and relationships are matched by their renaming identifier, or by
//   their name when they have none, so renamed ones keep their data;
// - an attribute or relationship new in the destination starts at its default (or nil) and
//   must therefore be optional or have a default;
// - an attribute or relationship left out of the destination is dropped, and so are the
//   objects of an entity left out (an explicit removal mapping);
// - a to-one relationship may become to-many, never the other way round;
// - attribute types and relationship destinations must stay as they were.
//
// Equal models give copy mappings only (the identity mapping used to copy a store).

#include "platform/Error.h"
#include "platform/store/ManagedObjectModel.h"

#include <memory>

namespace orv {

class MappingModel;

class MappingModelInference {
public:
    [[nodiscard]] static std::shared_ptr<MappingModel> infer(const ManagedObjectModel& source, const ManagedObjectModel& destination,
                                                             Error* error);
};

} // namespace orv
