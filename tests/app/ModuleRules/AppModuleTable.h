#pragma once
// The module table of docs/architecture.md ("The application") beside the module declarations of
// src/app/CMakeLists.txt: the table says what the build says, module for module and need for need.
#include "app/ModuleRules/AppIncludeCheck.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace apptest {

struct AppModuleTableRow {
    QString name;
    QString subsystem;
    QStringList needs;
    int line = 0;
};

// The rows of the first Markdown table whose header starts with "| Module |", in their order.
// Names may stand in backticks; needs are separated by spaces or commas, and "-" or "–" stands for none.
QList<AppModuleTableRow> readAppModuleTable(const QString& markdownPath);

// Every difference between the table and the declarations, one sentence each (empty when they agree).
QStringList appModuleTableDifferences(const QList<AppModuleTableRow>& table, const QList<AppModuleDeclaration>& declarations);

} // namespace apptest
