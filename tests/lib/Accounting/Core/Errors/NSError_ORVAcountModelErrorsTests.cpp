/*
 * Pins the exact domain, code, texts and id keys of the errors that the account model's maker
 * functions build. A table of rows pairs a call to one maker with the error it must give, and a
 * single parameterised test runs once per row. The rows draw on a few shared subjects and
 * securities, whose names and ids reappear literally in the expected texts, so changing a subject
 * means changing its rows too. Two plain tests at the end cover names that look like format
 * placeholders and subjects that are null.
 */
#include "Accounting/Core/Errors/NSError_ORVAcountModelErrors.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Kind = ORVAccountModelErrorSubject::Kind;

// The securityInPrimaryAccount row expects a text starting with "Checking accounts". The name and
// the last field are both "Checking", so change them together with that row. The other rows quote
// the name and expect ACC-1 under the account key.
const ORVAccountModelErrorSubject checking{Kind::PrimaryAccount, QStringLiteral("ACC-1"), QStringLiteral("Checking"),
                                           QStringLiteral("Checking")};
// Covers the plain account kind in the invalidAccountName row. It is worded as "account", just as
// the primary account is in its rows.
const ORVAccountModelErrorSubject plainAccount{Kind::Account, QStringLiteral("ACC-2"), QStringLiteral("House"), {}};
// Stands for the category side of the wording: the same maker that says "account" for checking
// must say "category" here. In the parent rows it is the child, so its id CAT-1 is expected under
// the account key, not the parent key.
const ORVAccountModelErrorSubject groceries{Kind::Category, QStringLiteral("CAT-1"), QStringLiteral("Groceries"), {}};
// Used as the parent in both invalid-parent rows. The wording follows the child and not the
// parent: food is a category, yet with checking as the child the text reads: Invalid parent
// account "Food".
const ORVAccountModelErrorSubject food{Kind::Category, QStringLiteral("CAT-2"), QStringLiteral("Food"), {}};
// Has an id but no name, since the nil-date texts name no subject. The id TX-1 is still expected
// under the account key, although the subject is a transaction.
const ORVAccountModelErrorSubject payment{Kind::Transaction, QStringLiteral("TX-1"), {}, {}};
// Symbol, name and display text all differ, so a row shows which one a maker picked: the currency
// mismatch quotes "ACME", while the refused deletion quotes "Acme Corp (ACME)".
const ORVAccountModelErrorSecurity acme{QStringLiteral("SEC-1"), QStringLiteral("ACME"), QStringLiteral("Acme Corp"),
                                        QStringLiteral("Acme Corp (ACME)"), QStringLiteral("Euro")};
// The empty symbol makes the currency mismatch text fall back to "Private Fund", where acme gives
// its symbol. Giving this security a symbol would leave that fallback without a row.
const ORVAccountModelErrorSecurity unlisted{
    QStringLiteral("SEC-2"), {}, QStringLiteral("Private Fund"), QStringLiteral("Private Fund"), QStringLiteral("Swiss Franc")};

// One row of the table. The rows are filled by position, so a new or moved member has to be
// matched in every row.
struct ExpectedError {
    // Becomes the last part of the test's name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* label;
    // A function and not a finished error, so the maker runs inside the test body and a failure
    // there belongs to its own row. The lambdas need no captures because the subjects live at
    // namespace scope.
    std::function<orv::Error()> make;
    // Codes are not unique to one maker: 1 is expected for bad names, empty names and a missing
    // date, and 6 for three different security errors. The texts are what tell such rows apart.
    qint64 code;
    // Must be set in every row, because the test converts and compares it without checking for
    // null.
    const char* description;
    const char* reason; // nullptr: the key is absent
    const char* recovery; // nullptr: the key is absent
    // The complete set of remaining entries, not a sample. An empty map is a claim of its own:
    // securityInPrimaryAccount passes both acme and checking, yet neither id may show up in the
    // error.
    QVariantMap idKeys;
};

// Turns the table's UTF-8 literals into QString for comparison. A null pointer would give a null
// string, which compares equal to an empty one, so the optional texts are tested for null before
// they get here.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

// Carries no state of its own; TEST_P needs a fixture class that names the row type.
class ModelErrorMakers : public ::testing::TestWithParam<ExpectedError> {};

// Works by elimination: each expected text is taken out of a copy of the user info, and the rest
// is compared as a whole. An extra entry therefore fails the test just as a missing one does.
TEST_P(ModelErrorMakers, GiveTheDomainCodeTextsAndIds)
{
    const ExpectedError& expected = GetParam();
    const orv::Error error = expected.make();
    EXPECT_EQ(error.domain(), QStringLiteral("ORVAccountModelErrorsDomain"));
    EXPECT_EQ(error.code(), expected.code);

    // A local copy that is not const, because take() removes the entry it returns.
    QVariantMap userInfo = error.userInfo();
    // If the key is missing, take() gives an invalid QVariant whose string is empty, so the
    // comparison fails against the row's text.
    EXPECT_EQ(userInfo.take(orv::NSLocalizedDescriptionKey).toString(), q(expected.description));
    // The check for null does more than skip a comparison. Taking the key regardless would remove
    // an entry with an empty text and find it equal to the null string. Left in the map, such an
    // entry makes the final comparison fail.
    if (expected.reason) {
        EXPECT_EQ(userInfo.take(orv::NSLocalizedFailureReasonErrorKey).toString(), q(expected.reason));
    }
    // Same rule as for the reason. The missingSecurity row, for example, has neither text, so
    // nothing but the description may be in its user info.
    if (expected.recovery) {
        EXPECT_EQ(userInfo.take(orv::NSLocalizedRecoverySuggestionErrorKey).toString(), q(expected.recovery));
    }
    // Whatever is left must be exactly the id keys: absent texts leave their keys out.
    EXPECT_EQ(userInfo, expected.idKeys);
}

// Holds the id of whatever subject the error is about, be it an account, a category or a
// transaction. The keys are spelled out as literals, so the tests pin their actual text.
const QString accountKey = QStringLiteral("ORVAccountModelErrorsAccountKey");
// Begins without the prefix that the other two keys have. The maps are compared by exact key, so
// the spelling matters.
const QString parentKey = QStringLiteral("AccountModelErrorsParentAccountKey");
// Expected in the invalidSymbol row alone; the other rows that pass a security expect no id for
// it.
const QString securityKey = QStringLiteral("ORVAccountModelErrorsSecurityKey");

// A named constant because the maker takes the symbol by address, with nullptr meaning that there
// is none. It differs from acme's own symbol, so the row shows that the text quotes the argument:
// Invalid security symbol AC:ME.
const QString badSymbol = QStringLiteral("AC:ME");

// Some rows belong together and show what selects a wording. For a duplicate name, the subject's
// kind picks "account" or "category" and the last argument picks the suggestion; without a subject
// the text says "account or category". An empty name without a subject just says "account". The
// currency rows show that the code passed in comes back as the error's code and also picks the
// suggestion: 1031 speaks of accounts, 1032 of transactions, and 77, which has no text of its own,
// gives "This currency is still in use."
INSTANTIATE_TEST_SUITE_P(
    AllMakers, ModelErrorMakers,
    ::testing::Values(ExpectedError{"invalidParentCategory",
                                    [] { return orvMakeErrorInvaidParentAccount(&food, &groceries); },
                                    3,
                                    "Invalid parent category \"Food\"",
                                    "\"Groceries\" cannot be a child of itself",
                                    "The category \"Groceries\" cannot be made a child of itself.",
                                    {{parentKey, QStringLiteral("CAT-2")}, {accountKey, QStringLiteral("CAT-1")}}},
                      ExpectedError{"invalidParentAccount",
                                    [] { return orvMakeErrorInvaidParentAccount(&food, &checking); },
                                    3,
                                    "Invalid parent account \"Food\"",
                                    "\"Checking\" cannot be a child of itself",
                                    "The account \"Checking\" cannot be made a child of itself.",
                                    {{parentKey, QStringLiteral("CAT-2")}, {accountKey, QStringLiteral("ACC-1")}}},
                      ExpectedError{"nonUniqueGlobalAccount",
                                    [] { return orvMakeErrorNonUniqueAccountName(QStringLiteral("Cash"), &checking, true); },
                                    2,
                                    "Invalid account name \"Cash\"",
                                    nullptr,
                                    "All accounts and categories must have unique names.  Please rename this account to be unique.",
                                    {{accountKey, QStringLiteral("ACC-1")}}},
                      ExpectedError{"nonUniqueGlobalCategory",
                                    [] { return orvMakeErrorNonUniqueAccountName(QStringLiteral("Food"), &groceries, true); },
                                    2,
                                    "Invalid category name \"Food\"",
                                    nullptr,
                                    "All categories must have unique names.  Please rename this category to be unique.",
                                    {{accountKey, QStringLiteral("CAT-1")}}},
                      ExpectedError{"nonUniqueLocalCategory",
                                    [] { return orvMakeErrorNonUniqueAccountName(QStringLiteral("Food"), &groceries, false); },
                                    2,
                                    "Invalid category name \"Food\"",
                                    nullptr,
                                    "The name you entered matches the name of an existing category.  Please rename this category to "
                                    "be unique.",
                                    {{accountKey, QStringLiteral("CAT-1")}}},
                      ExpectedError{"nonUniqueWithoutAccount",
                                    [] { return orvMakeErrorNonUniqueAccountName(QStringLiteral("Food"), nullptr, false); },
                                    2,
                                    "Invalid account or category name \"Food\"",
                                    nullptr,
                                    "The name you entered matches the name of an existing account or category.  Please rename this "
                                    "account or category to be unique.",
                                    {}},
                      ExpectedError{"invalidAccountName",
                                    [] { return orvMakeErrorInvalidAccountName(QStringLiteral("A:B"), &plainAccount); },
                                    1,
                                    "Invalid account name \"A:B\"",
                                    nullptr,
                                    "Names of accounts can not contain colons (:). Please use a name that does not contain a colon.",
                                    {{accountKey, QStringLiteral("ACC-2")}}},
                      ExpectedError{"invalidCategoryName",
                                    [] { return orvMakeErrorInvalidAccountName(QStringLiteral("A:B"), &groceries); },
                                    1,
                                    "Invalid category name \"A:B\"",
                                    nullptr,
                                    "Names of categories can not contain colons (:). Please use a name that does not contain a colon.",
                                    {{accountKey, QStringLiteral("CAT-1")}}},
                      ExpectedError{"emptyCategoryName",
                                    [] { return orvMakeErrorEmptyAccountName(QString(), &groceries); },
                                    1,
                                    "Empty category name",
                                    nullptr,
                                    "All categories must have a name. Please enter a name for this category.",
                                    {{accountKey, QStringLiteral("CAT-1")}}},
                      ExpectedError{"emptyAccountNameWithoutAccount",
                                    [] { return orvMakeErrorEmptyAccountName(QString(), nullptr); },
                                    1,
                                    "Empty account name",
                                    nullptr,
                                    "All accounts must have a name. Please enter a name for this account.",
                                    {}},
                      ExpectedError{"nilDate",
                                    [] { return orvMakeErrorNilDateForTransaction(&payment); },
                                    1,
                                    "Empty transaction date",
                                    nullptr,
                                    "All transactions must have a date. Please enter a date for this transaction.",
                                    {{accountKey, QStringLiteral("TX-1")}}},
                      ExpectedError{"missingSecurity",
                                    [] { return orvMakeErrorMissingSecurityForTransactionType(QStringLiteral("Buy")); },
                                    6,
                                    "Buy transaction types must have a security.",
                                    nullptr,
                                    nullptr,
                                    {}},
                      ExpectedError{"securityInPrimaryAccount",
                                    [] { return orvMakeErrorSecurityAccountMismatch(&acme, &checking); },
                                    6,
                                    "Checking accounts can not trade securities in Tallora.",
                                    nullptr,
                                    nullptr,
                                    {}},
                      ExpectedError{"securityInCategory",
                                    [] { return orvMakeErrorSecurityAccountMismatch(&acme, &groceries); },
                                    6,
                                    "Category accounts can not trade securities in Tallora.",
                                    nullptr,
                                    nullptr,
                                    {}},
                      ExpectedError{"securityForType",
                                    [] { return orvMakeErrorSecurityTransactionTypeMismatch(&acme, QStringLiteral("Deposit")); },
                                    6,
                                    "Deposit transaction types can not have a security.",
                                    nullptr,
                                    nullptr,
                                    {}},
                      ExpectedError{"currencyMismatchBySymbol",
                                    [] { return orvMakeErrorSecurityCurrencyMismatch(&acme, QStringLiteral("US Dollar")); },
                                    5,
                                    "Securities for this account must be traded in the currency US Dollar, ACME is traded in the "
                                    "currency Euro.",
                                    nullptr,
                                    nullptr,
                                    {}},
                      ExpectedError{"currencyMismatchByName",
                                    [] { return orvMakeErrorSecurityCurrencyMismatch(&unlisted, QStringLiteral("US Dollar")); },
                                    5,
                                    "Securities for this account must be traded in the currency US Dollar, Private Fund is traded in "
                                    "the currency Swiss Franc.",
                                    nullptr,
                                    nullptr,
                                    {}},
                      ExpectedError{"cannotDeleteSecurity",
                                    [] { return orvMakeErrorCannotDeleteSecurity(&acme); },
                                    1034,
                                    "Cannot delete security \"Acme Corp (ACME)\"",
                                    nullptr,
                                    "This security is in use by one or more transactions. Delete any transactions using this "
                                    "security and try again.",
                                    {}},
                      ExpectedError{"invalidSymbol",
                                    [] { return orvMakeErrorInvalidSecuritySymbol(&badSymbol, &acme); },
                                    8,
                                    "Invalid security symbol AC:ME",
                                    nullptr,
                                    "All securities must have a unique symbol. Please enter a different symbol for this security.",
                                    {{securityKey, QStringLiteral("SEC-1")}}},
                      ExpectedError{"missingSymbol",
                                    [] { return orvMakeErrorInvalidSecuritySymbol(nullptr, nullptr); },
                                    8,
                                    "Missing security symbol",
                                    nullptr,
                                    "All securities must have a unique symbol. Please enter a different symbol for this security.",
                                    {}},
                      ExpectedError{"currencyUsedByAccounts",
                                    [] { return orvMakeErrorCannotDeleteCurrency(QStringLiteral("Euro"), 1031); },
                                    1031,
                                    "Cannot delete currency \"Euro\"",
                                    nullptr,
                                    "This currency is in use by one or more accounts. Delete any accounts using this currency and "
                                    "try again.",
                                    {}},
                      ExpectedError{"currencyUsedByTransactions",
                                    [] { return orvMakeErrorCannotDeleteCurrency(QStringLiteral("Euro"), 1032); },
                                    1032,
                                    "Cannot delete currency \"Euro\"",
                                    nullptr,
                                    "This currency is in use by one or more transactions. Delete any transactions using this "
                                    "currency and try again.",
                                    {}},
                      ExpectedError{"currencyUsedBySecurities",
                                    [] { return orvMakeErrorCannotDeleteCurrency(QStringLiteral("Euro"), 1019); },
                                    1019,
                                    "Cannot delete currency \"Euro\"",
                                    nullptr,
                                    "This currency is in use by one or more securities. Delete any securities using this currency "
                                    "and try again.",
                                    {}},
                      ExpectedError{"currencyUsedByBudgets",
                                    [] { return orvMakeErrorCannotDeleteCurrency(QStringLiteral("Euro"), 1020); },
                                    1020,
                                    "Cannot delete currency \"Euro\"",
                                    nullptr,
                                    "This currency is in use by one or more budgets. Delete any budgets using this currency and try "
                                    "again.",
                                    {}},
                      ExpectedError{"currencyUsedByTemplates",
                                    [] { return orvMakeErrorCannotDeleteCurrency(QStringLiteral("Euro"), 1026); },
                                    1026,
                                    "Cannot delete currency \"Euro\"",
                                    nullptr,
                                    "This currency is in use by one or more transaction templates. Delete any transaction templates "
                                    "using this currency and try again.",
                                    {}},
                      ExpectedError{"currencyOtherReason",
                                    [] { return orvMakeErrorCannotDeleteCurrency(QStringLiteral("Euro"), 77); },
                                    77,
                                    "Cannot delete currency \"Euro\"",
                                    nullptr,
                                    "This currency is still in use.",
                                    {}},
                      ExpectedError{"invalidPassword",
                                    [] {
                                        // The file need not exist, as fromLocalFile only builds a
                                        // URL. The space in the name matters: the reason must show
                                        // the plain path with "Money 2026", not the
                                        // percent-encoded form with %20.
                                        return orvMakeErrorInvalidPasswordForPackageAtURL(
                                            QUrl::fromLocalFile(QStringLiteral("/home/me/Money 2026.tallora")));
                                    },
                                    4,
                                    "Invalid Password",
                                    "The password for the file at /home/me/Money 2026.tallora is invalid",
                                    "Try re-entering your password.",
                                    {}},
                      ExpectedError{"nonUniqueTag",
                                    [] { return orvMakeErrorNonUniqueTagName(QStringLiteral("Trip")); },
                                    1029,
                                    "Invalid tag name \"Trip\"",
                                    nullptr,
                                    "All tag names must be unique. Please provide a unique name.",
                                    {}},
                      ExpectedError{"invalidTag",
                                    [] { return orvMakeErrorInvalidTagName(QStringLiteral("a,b")); },
                                    9,
                                    "Invalid tag name \"a,b\"",
                                    nullptr,
                                    "This name contains one or more invalid characters. Please provide a valid name.",
                                    {}}),
    [](const ::testing::TestParamInfo<ExpectedError>& info) { return std::string(info.param.label); });

// A plain test outside the table. The parameterised runs are listed under the AllMakers prefix, so
// the two do not mix in the test list.
TEST(ModelErrorMakers, ValuesHoldingPlaceholdersAreInsertedAsTheyAre)
{
    // The name itself contains two placeholders. A maker that filled its text step by step and
    // searched the result again would replace the ones inside the name, and the quoted name would
    // come out changed.
    const ORVAccountModelErrorSubject odd{Kind::Account, QStringLiteral("ACC-9"), QStringLiteral("%@ and %@"), {}};
    // The same subject serves as parent and child, so each inserted name carries placeholders,
    // whichever of the two a text quotes.
    const orv::Error error = orvMakeErrorInvaidParentAccount(&odd, &odd);
    // The description quotes the parent, and both of its placeholders must survive unchanged.
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Invalid parent account \"%@ and %@\""));
    // The suggestion is built from the child's name, so it is checked separately.
    EXPECT_EQ(error.localizedRecoverySuggestion(), QStringLiteral("The account \"%@ and %@\" cannot be made a child of itself."));
}

// Makers accept null for a subject they have no details of. The id key must then be absent, not
// present with an empty value.
TEST(ModelErrorMakers, NullSubjectsLeaveTheirIdKeysOut)
{
    // Only the parent is null, which shows that the two ids are handled independently: the child's
    // CAT-1 must still be there.
    const orv::Error error = orvMakeErrorInvaidParentAccount(nullptr, &groceries);
    // Asks for the key itself, because reading the value would give an empty string both for a
    // missing key and for an empty id.
    EXPECT_FALSE(error.userInfo().contains(parentKey));
    EXPECT_EQ(error.userInfo().value(accountKey).toString(), QStringLiteral("CAT-1"));
    // The same rule for a maker with a single subject: without a transaction there is no id to
    // store.
    EXPECT_FALSE(orvMakeErrorNilDateForTransaction(nullptr).userInfo().contains(accountKey));
}

} // namespace
