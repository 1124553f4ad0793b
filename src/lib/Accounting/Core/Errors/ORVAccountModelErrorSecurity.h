#pragma once
// What the model's error makers need to know about a security an error speaks of.

#include <QString>

struct ORVAccountModelErrorSecurity {
    QString uniqueId;
    QString symbol;
    QString name;
    QString displayNameLong;
    // The name of the currency the security is traded in.
    QString currencyName;
};
