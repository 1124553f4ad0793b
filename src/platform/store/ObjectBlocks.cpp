#include "platform/store/ObjectBlocks.h"

#include "platform/store/EntityDescription.h"
#include "platform/store/ManagedObjectClassRegistry.h"

#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <new>

namespace orv {

// A block's header. `holds` counts what was carved from it and is not given back yet, plus
// kMakerHold while a maker carves from it (the maker gives back what it did not carve when it
// leaves the block, so carving needs no atomic operation). Whoever gives back the last hold frees it.
struct ObjectBlockMaker::Block {
    std::atomic<size_t> holds;
    size_t carved = 0; // by the maker, on its own thread
    size_t used = 0; // bytes of the storage carved
    size_t capacity = 0;
};

namespace {

using Block = ObjectBlockMaker::Block;

constexpr size_t kMakerHold = size_t(1) << 40;
// Storage starts after the header at the allocator's alignment; objects aligned more strictly
// are made alone.
constexpr size_t kBlockAlignment = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
constexpr size_t kHeaderSize = (sizeof(Block) + kBlockAlignment - 1) / kBlockAlignment * kBlockAlignment;
// Room left for one control block of a shared pointer with a deleter and an allocator
// (40 bytes with the standard library used here).
constexpr size_t kControlRoom = 64;

Block* newBlock(size_t capacity)
{
    void* memory = ::operator new(kHeaderSize + capacity);
    Block* block = new (memory) Block{};
    block->holds.store(kMakerHold, std::memory_order_relaxed);
    block->capacity = capacity;
    return block;
}

void giveBack(Block* block, size_t holds) noexcept
{
    if (block->holds.fetch_sub(holds, std::memory_order_acq_rel) == holds) {
        block->~Block();
        ::operator delete(static_cast<void*>(block));
    }
}

void leave(Block* block) noexcept
{
    if (block)
        giveBack(block, kMakerHold - block->carved);
}

void* carve(Block* block, size_t size, size_t alignment)
{
    if (!block || alignment > kBlockAlignment)
        return nullptr;
    const size_t at = (block->used + alignment - 1) / alignment * alignment;
    if (at + size > block->capacity)
        return nullptr;
    block->used = at + size;
    ++block->carved;
    return reinterpret_cast<unsigned char*>(block) + kHeaderSize + at;
}

// Destroys an object made in a block and gives its place back.
struct BlockObjectDeleter {
    Block* block;
    void operator()(ManagedObject* object) const noexcept
    {
        object->~ManagedObject(); // virtual: the object's own class
        giveBack(block, 1);
    }
};

// Allocates a shared pointer's control block in a block (the maker has made room for it).
template <typename T>
struct BlockControlAllocator {
    using value_type = T;
    Block* block;
    explicit BlockControlAllocator(Block* to) noexcept : block(to) {}
    template <typename U>
    BlockControlAllocator(const BlockControlAllocator<U>& other) noexcept : block(other.block)
    {
    }
    T* allocate(size_t count)
    {
        void* at = carve(block, count * sizeof(T), alignof(T));
        if (!at)
            qFatal("A control block of %zu bytes does not fit the room kept for it", count * sizeof(T));
        return static_cast<T*>(at);
    }
    void deallocate(T*, size_t) noexcept { giveBack(block, 1); }
    template <typename U>
    bool operator==(const BlockControlAllocator<U>& other) const noexcept
    {
        return block == other.block;
    }
};

ManagedObject* constructPlainObject(void* at)
{
    return new (at) ManagedObject;
}

} // namespace

ObjectBlockMaker::~ObjectBlockMaker()
{
    leave(m_objects);
    leave(m_controls);
}

void ObjectBlockMaker::learnLayout(const EntityDescription* entity)
{
    m_layout = {entity, sizeof(ManagedObject), alignof(ManagedObject), constructPlainObject};
    if (const ManagedObjectClassInfo* info = entity->classInfo()) {
        if (info->constructAt && info->objectSize >= sizeof(ManagedObject))
            m_layout = {entity, info->objectSize, info->objectAlignment, info->constructAt};
        else
            m_layout.construct = nullptr;
    }
    if (m_layout.alignment > kBlockAlignment)
        m_layout.construct = nullptr;
}

void* ObjectBlockMaker::carveObjectFromNewBlock()
{
    leave(m_objects);
    const size_t objects = std::clamp<size_t>(m_expected, 1, kObjectsPerBlock);
    const size_t alignment = m_layout.alignment;
    m_objects = newBlock(objects * ((m_layout.size + alignment - 1) / alignment * alignment));
    return carve(m_objects, m_layout.size, alignment);
}

void ObjectBlockMaker::startControlBlock()
{
    leave(m_controls);
    const size_t controls = std::clamp<size_t>(m_expected, 1, kObjectsPerBlock);
    m_controls = newBlock(controls * kControlRoom);
}

ManagedObjectRef ObjectBlockMaker::make(const EntityDescription* entity)
{
    if (entity != m_layout.entity)
        learnLayout(entity);
    if (!m_layout.construct)
        return entity->makeObjectOfClass();
    if (!m_controls || m_controls->capacity - m_controls->used < kControlRoom)
        startControlBlock();
    void* at = carve(m_objects, m_layout.size, m_layout.alignment);
    if (!at)
        at = carveObjectFromNewBlock();
    if (m_expected > 0)
        --m_expected;
    ManagedObject* object = m_layout.construct(at);
    return ManagedObjectRef(object, BlockObjectDeleter{m_objects}, BlockControlAllocator<ManagedObject>(m_controls));
}

} // namespace orv
