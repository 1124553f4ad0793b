/*
 * Walks a list of program names in order, resolves each to a path and starts the first one that
 * resolves. The finder and starter sit in function-local statics shared by the whole process; an
 * empty one selects the Qt default, so a replacement holds for later launches until an empty
 * function is set.
 */
#include "Shell/Controllers/ORVDesktopPrograms.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

ORVDesktopPrograms::Finder& ORVDesktopProgramsFinder()
{
    static ORVDesktopPrograms::Finder finder;
    return finder;
}

ORVDesktopPrograms::Starter& ORVDesktopProgramsStarter()
{
    static ORVDesktopPrograms::Starter starter;
    return starter;
}

} // namespace

namespace ORVDesktopPrograms {

QList<ORVDesktopProgram> calculators()
{
    return {{QStringLiteral("gnome-calculator"), {}}, {QStringLiteral("kcalc"), {}},         {QStringLiteral("mate-calc"), {}},
            {QStringLiteral("galculator"), {}},       {QStringLiteral("qalculate-gtk"), {}}, {QStringLiteral("xcalc"), {}}};
}

QList<ORVDesktopProgram> networkSettings()
{
    return {{QStringLiteral("gnome-control-center"), {QStringLiteral("network")}},
            {QStringLiteral("systemsettings"), {QStringLiteral("kcm_networkmanagement")}},
            {QStringLiteral("nm-connection-editor"), {}}};
}

void setFinder(Finder finder)
{
    ORVDesktopProgramsFinder() = std::move(finder);
}

void setStarter(Starter starter)
{
    ORVDesktopProgramsStarter() = std::move(starter);
}

bool launchFirstInstalled(const QList<ORVDesktopProgram>& candidates)
{
    for (const ORVDesktopProgram& candidate : candidates) {
        const Finder& finder = ORVDesktopProgramsFinder();
        const QString path = finder ? finder(candidate.program) : QStandardPaths::findExecutable(candidate.program);
        if (path.isEmpty())
            continue;
        const Starter& starter = ORVDesktopProgramsStarter();
        // The first program found decides the result: if its start fails, false goes back and
        // later candidates are not tried. With just kcalc and xcalc installed, gnome-calculator is
        // skipped, kcalc is started and xcalc is not looked up.
        return starter ? starter(path, candidate.arguments) : QProcess::startDetached(path, candidate.arguments);
    }
    return false;
}

} // namespace ORVDesktopPrograms
