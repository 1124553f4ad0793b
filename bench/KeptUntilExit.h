#pragma once
// What a benchmark program makes once and keeps for the whole run (a document, an open store),
// held so that it goes before the libraries' own statics that it was made with.
//
// A function's static table of such objects is constructed empty, before the first object is
// made; making the object constructs the statics it needs (the object store's table of held file
// locks, among others). At exit statics go in the reverse order of their construction, so the
// table would be destroyed after those statics, and a store closing then would use them after
// they are gone. An object kept here is instead released by an exit handler registered once it is
// made, which runs before everything constructed before that moment is destroyed; the ratio
// runner (RatioReporter.h) releases them all even earlier, when the run ends.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace orvbench {

namespace keptuntilexit {

struct Holder {
    virtual ~Holder() = default;
};

template <typename T>
struct HolderOf : Holder {
    explicit HolderOf(std::unique_ptr<T> held) : object(std::move(held)) {}
    std::unique_ptr<T> object;
};

// Never destroyed, so that it is still there for the exit handlers whatever their order.
inline std::vector<std::unique_ptr<Holder>>& kept()
{
    static auto* objects = new std::vector<std::unique_ptr<Holder>>;
    return *objects;
}

// Each handler releases the latest object still kept: the handlers run last registered first,
// so each one releases the object it was registered for.
inline void releaseLatest()
{
    if (kept().empty())
        return;
    std::unique_ptr<Holder> latest = std::move(kept().back());
    kept().pop_back();
    latest.reset();
}

} // namespace keptuntilexit

// Keeps the object until the run ends or the program exits, whichever comes first.
template <typename T>
T& keepUntilExit(std::unique_ptr<T> object)
{
    T& held = *object;
    keptuntilexit::kept().push_back(std::make_unique<keptuntilexit::HolderOf<T>>(std::move(object)));
    std::atexit(keptuntilexit::releaseLatest);
    return held;
}

// Whether the run has ended and released what it kept: the tables that find kept objects then
// hold pointers to what is gone, and a look-up through them is a fault of the program.
inline bool& keptObjectsReleased()
{
    static bool released = false;
    return released;
}

// Stops the program in words when a kept object is asked for after the run released it.
inline void requireKeptObjectsInPlace(const char* what)
{
    if (!keptObjectsReleased())
        return;
    std::fprintf(stderr, "Benchmark fault: %s is asked for after the run released it\n", what);
    std::abort();
}

// Releases every kept object, the latest first; called when the run ends, while everything the
// objects use is still there.
inline void releaseKeptObjects()
{
    keptObjectsReleased() = true;
    while (!keptuntilexit::kept().empty())
        keptuntilexit::releaseLatest();
}

} // namespace orvbench
