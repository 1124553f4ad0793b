#pragma once
// The write-path rule of the application, checked on its sources: a context is made
// (`makeNewAccountingContext`) and committed (`commitChanges`, `commitChangesAndWait`) only by the
// document's door (Shell/Public/ORVDocumentAccess, Shell/Public/ORVPageWriteAccess) and the
// document itself (Shell/Document/). Everything else writes through the door, so that every write
// is one undo step of its document and a read-only or closed document refuses it in the same words.
// Calls are found in the code with comments and string literals left out; a declaration or
// definition of a member of the same name is no call.
#include "app/ModuleRules/AppIncludeCheck.h"

#include <QMap>

namespace apptest {

namespace AppIncludeRule {
inline const QString writeOutsideDoor = QStringLiteral("write-outside-door");
} // namespace AppIncludeRule

// Whether the file (relative to the application's folder) is the door's or the document's.
bool isAppWritePathHome(const QString& relative);

// The calls of C++ source text that make or commit a context, each with its line; the detail
// names the call.
QList<AppIncludeViolation> findAppWritePathCalls(const QString& relative, const QString& source);

// Every such call of the application folder outside the door and the document, in file order.
QList<AppIncludeViolation> checkAppWritePath(const QString& appFolder);

// The allowlist of the rule: a file (relative to the application's folder) and how many such calls
// it still holds, "<path> <count>" a line; '#' starts a comment, blank lines are skipped.
QMap<QString, int> readAppWritePathAllowlist(const QString& path);

// The breaches the allowlist does not excuse (every call of an unlisted file, every call of a
// listed file that holds more than its count), and the entries that must shrink or go (a listed
// file that holds fewer calls than its count, or none), each described in words.
struct AppWritePathAllowlistOutcome {
    QList<AppIncludeViolation> remaining;
    QStringList stale;
};
AppWritePathAllowlistOutcome applyAppWritePathAllowlist(const QList<AppIncludeViolation>& violations, const QMap<QString, int>& allowlist);

} // namespace apptest
