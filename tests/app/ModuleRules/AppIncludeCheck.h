#pragma once
// The module rules of the application, checked on its sources: every folder of src/app is a module
// declared in src/app/CMakeLists.txt (`tallora_app_module(<Name> NEEDS <Module> ...)`, one a line,
// a module after those it needs); a file includes another module's files only through that
// module's door (ORV<Module>Module.h, ORV<Module>Actions.h, Public/*.h) and only when its module
// declares the need; a Views/ file reaches no accounting-store header (Accounting/,
// platform/store/), a Presenters/ file no Qt Widgets header and a Controllers/ file no model header
// (Accounting/, Finance/, BankServices/), also not through the application's own headers it
// includes. Files at the top of src/app (the program's) may include any door. An action name is
// written as text only in its module's Actions header (AppActionNameCheck.h).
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
inline const QString controllerIncludesModel = QStringLiteral("controller-includes-model");
} // namespace AppIncludeRule

// The declarations of the CMakeLists.txt, in their order.
QList<AppModuleDeclaration> readAppModuleDeclarations(const QString& cmakeListsPath);

// Checks the application folder (holding CMakeLists.txt and the module folders); `widgetHeaders`
// is the folder of the Qt Widgets headers. Answers every violation, in file order.
QList<AppIncludeViolation> checkAppIncludes(const QString& appFolder, const QString& widgetHeaders);

// The Qt Widgets header folder of the Qt the tests run with.
QString qtWidgetHeadersFolder();

QString describe(const AppIncludeViolation& violation);

// The files (relative to the application's folder) an allowlist names, one a line; '#' starts a
// comment, blank lines are skipped.
QStringList readAppIncludeAllowlist(const QString& path);

// The violations of `rule` of files the allowlist names are excused: `remaining` keeps every other
// violation, `stale` answers the names that no longer break the rule (or name no file) and so must
// leave the list.
struct AppIncludeAllowlistOutcome {
    QList<AppIncludeViolation> remaining;
    QStringList stale;
};
AppIncludeAllowlistOutcome applyAppIncludeAllowlist(const QList<AppIncludeViolation>& violations, const QString& rule,
                                                    const QStringList& allowlist);

} // namespace apptest
