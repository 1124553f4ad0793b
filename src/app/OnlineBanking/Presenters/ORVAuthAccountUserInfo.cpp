/*
 * Compares the edited details with the original ones field by field and fills the changes for the
 * update operation, leaving a null string wherever nothing is to be sent.
 */
#include "OnlineBanking/Presenters/ORVAuthAccountUserInfo.h"

namespace {

QString authAccountChanged(const QString& edited, const QString& original)
{
    // With the original "Ann", both "Ann" and an emptied field give a null string, and "Anna"
    // gives "Anna".
    if (edited.isEmpty() || edited == original)
        return {};
    return edited;
}

} // namespace

ORVCAuthenticationAccountChanges ORVAuthAccountUserInfo::changesSince(const ORVAuthAccountUserInfo& original,
                                                                      const QString& currentPassword) const
{
    ORVCAuthenticationAccountChanges changes;
    // The current password is copied as it is, without comparison, even when nothing else changed.
    changes.password = currentPassword;
    changes.email = authAccountChanged(email, original.email);
    changes.firstName = authAccountChanged(firstName, original.firstName);
    changes.lastName = authAccountChanged(lastName, original.lastName);
    changes.login = authAccountChanged(login, original.login);
    changes.answer = authAccountChanged(challengeQuestionAnswer, original.challengeQuestionAnswer);
    changes.challengeQuestion = authAccountChanged(challengeQuestion, original.challengeQuestion);
    changes.newPassword = authAccountChanged(changedPassword, original.changedPassword);
    changes.newPasswordConfirmation = authAccountChanged(confirmedChangedPassword, original.confirmedChangedPassword);
    // If only one of the two was typed, the other is null and both are dropped, so half a password
    // change is not sent.
    if (changes.newPassword.isNull() || changes.newPasswordConfirmation.isNull()) {
        changes.newPassword = QString();
        changes.newPasswordConfirmation = QString();
    }
    return changes;
}
