#pragma once
// The typed-name rule of the application, checked on its sources: an action name is written as
// text only in its module's ORV<Module>Actions.h, its one home. Everywhere else in the application
// an action is named by that header's constant, so a misspelled name fails to compile rather than
// reaching nobody. The check reports a string literal, outside the Actions headers, that spells
// - a name one of the Actions headers defines;
// - an action the application's resources name (a layout's or a screen's "buttonAction", a
//   step's "action" property in a states file), however the code keeps it;
// - or anything, when it is given where the action dispatch takes a name (addAction,
//   addWindowAction, sendAction, performAction, validateAction, makeAction, respondsToAction, an
//   assistant action button's setAction).
// Comments, #include lines and the titles of Qt's own menus (`menu->addAction("…")`) are not
// names. And each name has one home: it is written once among all the Actions headers; another
// module's header that offers it to its own code refers to the home's constant
// (`inline const QString& exportData = ORVShellActions::exportData;`).
#include "app/ModuleRules/AppIncludeCheck.h"

namespace apptest {

namespace AppIncludeRule {
inline const QString actionNameLiteral = QStringLiteral("action-name-literal");
inline const QString actionNameTwice = QStringLiteral("action-name-twice");
} // namespace AppIncludeRule

// A string literal of a source file: its text (escapes kept as written) and its line.
struct AppSourceLiteral {
    QString text;
    int line = 0;
    QString before; // the code of its line before the literal, comments left out
};

// The literals of C++ source text, in order; comments, character literals and #include lines give
// none. Raw strings are read to their delimiter.
QList<AppSourceLiteral> readAppSourceLiterals(const QString& source);

// The names the Actions headers of the application folder define, each with the header that
// defines it (relative to the folder).
QHash<QString, QString> readAppActionNames(const QString& appFolder);

// The actions the resources of the application folder (.layout, .screens, .states files) name,
// each with the first file that names it (relative to the folder).
QHash<QString, QString> readAppResourceActionNames(const QString& appFolder);

// Every name an Actions header writes again after its home (the first header, in path order, that
// writes it, or the same header further up), at the line of the second writing.
QList<AppIncludeViolation> checkAppActionNameHomes(const QString& appFolder);

// Every breach of the typed-name rule in the application folder, in file order (names written
// twice among the Actions headers first).
QList<AppIncludeViolation> checkAppActionNameLiterals(const QString& appFolder);

} // namespace apptest
