#pragma once
// The built program, run headless with the window-snapshot switch: it opens what it is given, writes a
// picture and a text dump of its window and quits. Tests read both and keep them for review.

#include "platform/Error.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class ORVCAccountingContext;
class ORVDocument;

namespace apptest {

struct ProgramSnapshot {
    QString prefix; // the snapshot's path without ".png" / ".txt"
    int exitCode = -1; // -1: the program did not start or did not quit in time; -2: it crashed
    QString standardError; // what the program said on standard error
    QString text; // the window's text dump, empty when none was written
    QImage picture; // the window's picture, null when none was written
};

// Runs the program on `arguments` in `folder`'s own settings and data folders, with the snapshot
// written to `folder`/`name`; `selectRow`, when given, names a sidebar row the program chooses before
// the snapshot is taken. The program checks the layout of every picture it writes (at the window's
// size, its minimum and 1440 × 900, "<picture>.faults.txt" beside it); a picture with faults fails
// the test, naming each, unless it is on the list of known faults as "<test suite>.<test>/<picture>".
ProgramSnapshot runProgramSnapshot(const QString& folder, const QString& name, const QStringList& arguments, const QString& selectRow = {});

// The settings file the program reads when run in `folder` ("config/Tallora.defaults" in the run's
// own settings folder). Settings a test writes there with orv::UserDefaults before the run are the
// program's.
QString programDefaultsFilePath(const QString& folder);

// A document package for the program to open: a new document whose accounting context `fill` fills
// (inside the context's perform call; true when it made everything), committed and written to
// `folder`/`fileName`; `prepare`, when given, is handed the document before it is written (to store
// what the package keeps beside the store, such as its key store's entries). An empty URL when a
// step failed, with the reason in `error`.
QUrl writeProgramPackage(const QString& folder, const QString& fileName,
                         const std::function<bool(ORVCAccountingContext& context, orv::Error* error)>& fill, orv::Error* error = nullptr,
                         const std::function<bool(ORVDocument& document)>& prepare = {});

// Copies the snapshot's picture and text into the build's test-artefact folder as
// `subfolder`/`name`.png and .txt, with its layout faults as `name`.faults.txt when there are some
// (an older faults file there goes when there are none) and the pictures at the other sizes the
// check looked at (`name`.at-<width>x<height>.png); false when a copy failed.
bool keepProgramSnapshot(const ProgramSnapshot& snapshot, const QString& subfolder, const QString& name);

} // namespace apptest
