#pragma once
// The background work of the file-import assistant: each file's date reading, its parse, a CSV
// file's transactions and the three imports, made and read here so that the assistant's actions
// include no model header. A run is an operation for the step's group; once it finished, what it
// leaves (the transition the process takes, or the error to show before going back) is read here,
// which also keeps what it found in the session's data.
//
// The session's small questions (the current file's kind, whether it holds several accounts,
// which way the process goes after a file) are answered here too, from the session's data.

#include "platform/Error.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace orv {
class Operation;
}
class ORVFProgressItem;
class ORVMAssistantSession;

enum class ORVFileImportRunKind {
    DateInference, // the current file's date order
    Parse, // the current file's import accounts
    TabularBuild, // a CSV file's transactions from its columns
    TabularImport,
    QIFImport,
    OFXImport,
};

// What a run (or a step with nothing to run) leaves: the transition to take; without one, the
// assistant goes back, showing the error first when there is one.
struct ORVFileImportRunOutcome {
    QString transition;
    orv::Error error;
};

struct ORVFileImportRun {
    // None: nothing to run, `outcome` holds at once.
    std::shared_ptr<orv::Operation> operation;
    ORVFileImportRunOutcome outcome;
    // The progress item's message (none: the item keeps its text; the OFX import says its own).
    std::optional<QString> message;
    bool indeterminate = false;
    // Reads the finished operation, keeping what it found in the session's data.
    std::function<ORVFileImportRunOutcome(ORVMAssistantSession& session, const orv::Operation& finished)> read;
    // Runs when the operation ends, cancelled or not, before `read`.
    std::function<void()> always;
};

// The run of the kind for the session's current file. The operation reads and writes through the
// accounting queue's input context, or a child of the session's context on a plain queue.
ORVFileImportRun orvMakeFileImportRun(ORVFileImportRunKind kind, ORVMAssistantSession& session,
                                      const std::shared_ptr<ORVFProgressItem>& progressItem);

// "ofx", "qif" or "tabular" for the current file; empty when it cannot be read or is of no
// importable kind. Forgets the values of the previous file first.
QString orvFileImportSourceFileKind(ORVMAssistantSession& session);
// Forgets the files still to import (after an unreadable one).
void orvFileImportDropSourceFiles(ORVMAssistantSession& session);
// "yes" when the current file holds two accounts or more, else "no".
QString orvFileImportMultipleAccountsTransition(ORVMAssistantSession& session);
// "yes" when the session makes new accounts for the file's, else "no".
QString orvFileImportCreatesNewAccountsTransition(ORVMAssistantSession& session);
// Drops the current file (every entry equal to it); "yes" while files remain, then "summary" (the
// last screen) once a file was imported, "no" when none was.
QString orvFileImportNextFileTransition(ORVMAssistantSession& session);
