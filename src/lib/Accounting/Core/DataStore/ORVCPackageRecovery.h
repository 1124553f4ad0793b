#pragma once
// What interrupted saves leave beside a document package, put right on the next open or save
// of that document.
//
// A save assembles the new package in ".tallora-saving-<tag>-<pid>" beside the document (<tag>
// stands for the document's name, see ORVCPackageFiles::nameTag; its loose items pass through
// "..tallora-saving-<tag>-<pid>.replacing-*") and puts it in place. The names are short, so that
// any document name the file system takes can be saved. A process killed meanwhile leaves these
// folders behind; where the file system cannot exchange two folders atomically, a crash between
// moving the old package aside (".replaced-<tag>") and moving the new one in leaves no document
// at its path at all. Earlier builds named these ".<name>.saving-<pid>" and "<name>.replaced";
// their leftovers are put right too.

#include "Accounting/ORVAccountingExport.h"

#include <QString>

class ORV_ACCOUNTING_TESTS_EXPORT ORVCPackageRecovery {
public:
    // The folder a save by the process assembles the package at the path in.
    static QString stagingPath(const QString& packagePath, qint64 pid);

    // Puts a missing document back, then removes abandoned staging folders; both under the
    // document's package lock. Failures are logged and leave things as they were.
    static void recoverAndTidy(const QString& packagePath);

    // When nothing is at the package path: moves back the complete package an interrupted
    // replace or save left, "<name>.replaced" first, else a staging package of a process that no
    // longer runs; the log says so. Nothing is moved while another running process stages a
    // save of the document. True when a package was put back.
    static bool recoverMissingPackage(const QString& packagePath);
    // Removes the staging folders of processes that no longer run (kill(pid, 0) answers ESRCH);
    // those of running processes, this one included, are never touched. The number removed.
    static int removeAbandonedStaging(const QString& packagePath);

    // A package that holds its database and attributes files, as regular files, and whose
    // database opens read-only and passes SQLite's quick check.
    static bool isCompletePackage(const QString& packagePath);
};
