#pragma once
// Errors of schedules, schedule sets, commits and posting, in the template error domain (code 1
// is the template side's "No account selected").

#include "Accounting/Templates/Model/ORVCAccountingTemplateErrors.h"

enum : qint64 {
    ORVCAccountingScheduleErrorNoContext = 20, // the object is not in an accounting context
    ORVCAccountingScheduleErrorInvalidNumberOfPosts = 21, // a negative number of posts
    ORVCAccountingScheduleErrorNothingToCommit = 22, // the set has no uncommitted changes
    ORVCAccountingScheduleErrorInconsistentSet = 23, // schedules and deletion mark disagree
    ORVCAccountingScheduleErrorAlreadyResolved = 24, // a versioned template committed or discarded before
    ORVCAccountingScheduleErrorNoVersion = 25, // nothing to check out and nothing to copy from
    ORVCAccountingScheduleErrorPostVetoed = 26, // a context extension refused the post
    ORVCAccountingScheduleErrorPostFailed = 27, // the post made no transaction
    ORVCAccountingScheduleErrorUnknownSchedule = 28, // an event names a schedule that is gone
};

inline orv::Error orvcScheduleError(qint64 code, const QString& description, const QString& recoverySuggestion = QString())
{
    return orv::Error::make(kORVAccountingTemplateErrorDomain, code, description, recoverySuggestion);
}
