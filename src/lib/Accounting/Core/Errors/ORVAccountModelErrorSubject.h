#pragma once
// What the model's error makers need to know about the account, category or transaction an
// error speaks of. Model classes describe themselves with one of these, so that the makers
// stay free of the entity classes.

#include <QString>

struct ORVAccountModelErrorSubject {
    enum class Kind {
        Account,
        PrimaryAccount,
        Category,
        Transaction
    };

    Kind kind = Kind::Account;
    QString uniqueId;
    QString name;
    // Primary accounts only: the display name of the account's account class.
    QString accountClassDisplayName;

    bool isCategory() const { return kind == Kind::Category; }
};
