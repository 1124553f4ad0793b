#pragma once
// The module rules of the application, checked on its sources: every folder of src/app is a module
// declared in src/app/CMakeLists.txt (`tallora_app_module(<Name> NEEDS <Module> ...)`, one a line,
// a module after those it needs); a file includes another module's files only through that
// module's door (ORV<Module>Module.h, ORV<Module>Actions.h, Public/*.h) and only when its module
// declares the need; a Views/ file reaches no accounting-store header (Accounting/,
// platform/store/) and a Presenters/ file no Qt Widgets header, also not through the application's
// own headers it includes. Files at the top of src/app (the program's) may include any door.
#include <QList>
#include <QString>
#include <QStringList>

namespace apptest {

struct AppModuleDeclaration {
    QString name;
    QStringList needs;
    int line = 0;
};

struct AppIncludeViolation {
    QString file; // relative to the application's folder
    int line = 0;
    QString rule; // one of the names below
    QString detail;

    // Compared by file, rule and detail (lines move as files change).
    bool operator==(const AppIncludeViolation& other) const { return file == other.file && rule == other.rule && detail == other.detail; }
};

namespace AppIncludeRule {
inline const QString pastDoor = QStringLiteral("past-door");
inline const QString undeclaredDependency = QStringLiteral("undeclared-dependency");
inline const QString undeclaredModule = QStringLiteral("undeclared-module");
inline const QString unknownNeed = QStringLiteral("unknown-need");
inline const QString missingDoor = QStringLiteral("missing-door");
inline const QString viewIncludesStore = QStringLiteral("view-includes-store");
inline const QString presenterIncludesWidgets = QStringLiteral("presenter-includes-widgets");
} // namespace AppIncludeRule

// The declarations of the CMakeLists.txt, in their order.
QList<AppModuleDeclaration> readAppModuleDeclarations(const QString& cmakeListsPath);

// Checks the application folder (holding CMakeLists.txt and the module folders); `widgetHeaders`
// is the folder of the Qt Widgets headers. Answers every violation, in file order.
QList<AppIncludeViolation> checkAppIncludes(const QString& appFolder, const QString& widgetHeaders);

// The Qt Widgets header folder of the Qt the tests run with.
QString qtWidgetHeadersFolder();

QString describe(const AppIncludeViolation& violation);

} // namespace apptest
