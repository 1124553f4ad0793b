#pragma once
// The action names of the settings pages (the buttons of their layouts, their bar items and the
// standard commands they answer).
#include "Shell/ORVShellActions.h"

#include <QString>

namespace ORVSettingsActions {
// ---- Category settings ----
inline const QString insertNewCategory = QStringLiteral("insertNewCategory:");
inline const QString editSelectedCategory = QStringLiteral("editSelectedCategory:");
inline const QString mergeSelectedCategories = QStringLiteral("mergeSelectedCategories:");
inline const QString deleteSelectedCategories = QStringLiteral("deleteSelectedCategories:");

// ---- Tag settings ----
inline const QString insertNewTag = QStringLiteral("insertNewTag:");
inline const QString editSelectedTag = QStringLiteral("editSelectedTag:");
inline const QString deleteSelectedTags = QStringLiteral("deleteSelectedTags:");

// ---- Currency settings ----
inline const QString insertNewCurrency = QStringLiteral("insertNewCurrency:");
inline const QString editSelectedCurrency = QStringLiteral("editSelectedCurrency:");
inline const QString deleteSelectedCurrencies = QStringLiteral("deleteSelectedCurrencies:");
inline const QString updateExchangeRates = QStringLiteral("updateExchangeRates:");
inline const QString selectDefaultCurrency = QStringLiteral("selectDefaultCurrency:");
// A rate line's edit button, carrying its line.
inline const QString updateExchangeRateForCurrencyTakenFromSender = QStringLiteral("updateExchangeRateForCurrencyTakenFromSender:");

// ---- Loan details assistant: the terms screen's Continue and the process's tests ----
inline const QString& advanceLoanTerms = ORVShellActions::advance;
inline const QString testPresentPaymentFrequency = QStringLiteral("testPresentPaymentFrequency:");
inline const QString testPresentBalloonLoan = QStringLiteral("testPresentBalloonLoan:");
inline const QString testLoanIsAmortizable = QStringLiteral("testLoanIsAmortizable:");
inline const QString createOrUpdateLoanAccountInfo = QStringLiteral("createOrUpdateLoanAccountInfo:");

// ---- Account settings: a row's hidden-state control ----
inline const QString toggleHiddenFlag = QStringLiteral("toggleHiddenFlag:");

// ---- Standard commands ----
inline const QString& deleteSelection = ORVShellActions::deleteSelection;
inline const QString& findInSelection = ORVShellActions::findInSelection;
} // namespace ORVSettingsActions
