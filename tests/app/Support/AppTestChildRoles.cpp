/*
 * Fills a map of named functions, usually while statics are initialized, and later runs the one
 * the environment names, if any. Registering a name again replaces its earlier function.
 */
#include "app/Support/AppTestChildRoles.h"

#include <QByteArray>
#include <QMap>

#include <cstdio>

namespace apptest {

namespace {

QMap<QByteArray, std::function<int()>>& childRoles()
{
    // Made on first use, so a registration from another file's static finds it whatever the order
    // of initialization.
    static QMap<QByteArray, std::function<int()>> roles;
    return roles;
}

} // namespace

bool registerChildRole(const char* name, std::function<int()> role)
{
    childRoles().insert(QByteArray(name), std::move(role));
    return true;
}

std::optional<int> runChildRoleIfAsked()
{
    const QByteArray name = qgetenv(kChildRoleVariable);
    if (name.isEmpty())
        return std::nullopt;
    const auto role = childRoles().constFind(name);
    if (role == childRoles().constEnd()) {
        std::fprintf(stderr, "no child role named %s\n", name.constData());
        return 2;
    }
    return (*role)();
}

} // namespace apptest
