#pragma once
// The goals page's changes of the document: deleting a goal with its plan and goal accounts. In a
// document's window the change goes through the document's write bracket as one undo step; a page
// outside a document (a window of an engine alone) commits a writable context of its environment
// to the store. Main thread.
#include "platform/Error.h"

#include <QString>
#include <QStringList>

class ORVPageWriteAccess;

namespace ORVGoalSummaryWrites {

// The question asked before a goal is deleted, and its buttons ("Delete" first).
QString deleteQuestion(const QString& goalName);
QString deleteInformativeText();
QStringList deleteButtons();

// Deletes the goal of the id; null on success, else the reason in words (a goal deleted
// meanwhile says so, and nothing changes).
[[nodiscard]] orv::Error deleteGoal(const ORVPageWriteAccess& access, const QString& uniqueID);

} // namespace ORVGoalSummaryWrites
