#pragma once
// Objects made in a run (the members of a large to-many set met for the first time) take their
// memory from shared blocks instead of two heap allocations each (the object and the control
// block of its shared pointer). Hundreds of allocations in a row are served by the allocator's
// slow path, which cost about as much per member as reading the member's key from the file.
//
// What each block's memory waits for before it is returned:
// - An object block holds objects only. An object is destroyed when its last strong reference
//   goes (as any object), and its block is freed when every object carved from it is destroyed.
//   Weak references (the context's registry, a fault batch) do not keep it.
// - A control block block holds the objects' reference counts, which live as long as a weak
//   reference does (a registry entry until it is swept), as a control block allocated alone would.
// Blocks are small (kObjectsPerBlock objects), so an object kept alive keeps at most one block of
// its neighbours' memory.

#include "platform/store/ManagedObject.h"

#include <cstddef>

namespace orv {

class EntityDescription;

class ObjectBlockMaker {
public:
    static constexpr size_t kObjectsPerBlock = 64;

    // `expected`: how many objects the run makes at most (sizes the first blocks).
    explicit ObjectBlockMaker(size_t expected) : m_expected(expected) {}
    ~ObjectBlockMaker();
    ObjectBlockMaker(const ObjectBlockMaker&) = delete;
    ObjectBlockMaker& operator=(const ObjectBlockMaker&) = delete;

    // An object of the entity's class, as EntityDescription::makeObjectOfClass makes it; in a
    // block where the class can be made in place, alone otherwise.
    ManagedObjectRef make(const EntityDescription* entity);

    struct Block; // a block's header; its storage follows it

private:
    // How the entity's objects are made: in place at `size` and `alignment`, or (no `construct`)
    // by the entity alone. Kept for the last entity met: a set's members are mostly of one.
    struct Layout {
        const EntityDescription* entity = nullptr;
        size_t size = 0;
        size_t alignment = 0;
        ManagedObject* (*construct)(void*) = nullptr;
    };
    void learnLayout(const EntityDescription* entity);
    void* carveObjectFromNewBlock();
    void startControlBlock();

    Layout m_layout;
    size_t m_expected = 0;
    Block* m_objects = nullptr; // the block objects are carved from now
    Block* m_controls = nullptr; // the block control blocks are carved from now
};

} // namespace orv
