#pragma once
// Starting a desktop program the user has installed (the calculator, the network settings): the
// first of a fixed list of program names found on the search path is started on its own, without
// a shell; nothing happens when none is installed. Tests replace the finder and the starter.
#include <QString>
#include <QStringList>

#include <functional>

struct ORVDesktopProgram {
    QString program;
    QStringList arguments;
};

namespace ORVDesktopPrograms {
// The desktop calculators, most common first.
QList<ORVDesktopProgram> calculators();
// The desktop's network settings.
QList<ORVDesktopProgram> networkSettings();

using Finder = std::function<QString(const QString& program)>; // the full path, or empty
using Starter = std::function<bool(const QString& path, const QStringList& arguments)>;
void setFinder(Finder finder); // none: the search path
void setStarter(Starter starter); // none: a detached process

// Starts the first installed program of the list; false when none is installed or it did not start.
bool launchFirstInstalled(const QList<ORVDesktopProgram>& candidates);
} // namespace ORVDesktopPrograms
