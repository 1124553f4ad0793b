/*
 * Keeps a table from entry names to functions, filled by registration and read once main asks
 * whether the environment names an entry to run.
 */
#include "support/ChildProcessEntry.h"

#include <QHash>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace orvtest {

namespace {

QHash<QString, std::function<int()>>& childProcessEntries()
{
    // Built on first use, so registrations from static initialisers in other files work in
    // whatever order those run.
    static QHash<QString, std::function<int()>> entries;
    return entries;
}

} // namespace

bool registerChildProcessEntry(const char* name, std::function<int()> entry)
{
    childProcessEntries().insert(QString::fromUtf8(name), std::move(entry));
    return true;
}

std::optional<int> runChildProcessEntryFromEnvironment()
{
    const char* name = std::getenv(kChildProcessEntryVariable);
    if (!name || !*name)
        return std::nullopt;
    const auto entry = childProcessEntries().value(QString::fromUtf8(name));
    if (!entry) {
        std::fprintf(stderr, "No child-process entry named \"%s\".\n", name);
        return 2;
    }
    return entry();
}

} // namespace orvtest
