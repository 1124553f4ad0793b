#pragma once
// The details of a Tallora ID as the details screen edits them, and what of them changed since the
// service gave them: each value that differs from the service's is sent, nothing for a value left
// as it was or emptied, and the new password only together with its repetition. The answer to
// the challenge question and the passwords are never read from the service; they are only sent.
#include "ServiceAccount/Operations/ORVCAuthenticationUpdateAccountOperation.h"

#include <QString>

struct ORVAuthAccountUserInfo {
    QString firstName;
    QString lastName;
    QString email;
    QString login;
    QString challengeQuestion;
    QString challengeQuestionAnswer;
    QString confirmedChangedPassword; // the new password typed again
    QString changedPassword; // the new password

    // The changed values (null where nothing is to be sent), with the current password.
    ORVCAuthenticationAccountChanges changesSince(const ORVAuthAccountUserInfo& original, const QString& currentPassword) const;
    bool operator==(const ORVAuthAccountUserInfo&) const = default;
};
