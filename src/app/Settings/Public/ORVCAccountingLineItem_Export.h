#pragma once
// The title a line item shows where it is named on its own (the merge question of an asset
// register, for one): the transaction's title, or for an investment transaction a sentence made
// from its security data ("10 shares XYZ @ 12.50 per share", "Income from XYZ", "5 shares XYZ"),
// and for the cash side of a trade the account that holds the security ("Source: Brokerage").
// The numbers are formatted by the currency's formatters. Nothing stores or parses these texts.

#include <QString>
#include <QStringList>

#include <optional>

class ORVCAccountingLineItem;

// None for an investment transaction type these sentences do not cover.
std::optional<QString> displayTitle(const ORVCAccountingLineItem& lineItem);
// The key paths the display title follows.
QStringList displayTitleKeyPaths();
