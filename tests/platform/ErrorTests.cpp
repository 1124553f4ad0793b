/*
 * Checks how an Error stores its parts, words its description, passes through an optional out
 * parameter and merges with others. The tests build errors directly or with Error::make and read
 * the parts back.
 */
#include "platform/Error.h"

#include <gtest/gtest.h>

using namespace orv;

TEST(Error, DefaultIsNullAndMadeErrorCarriesItsParts)
{
    EXPECT_TRUE(Error().isNull());
    EXPECT_FALSE(static_cast<bool>(Error()));

    const Error underlying(NSPOSIXErrorDomain, 2);
    const Error error =
        Error::make(QStringLiteral("ORVFErrorDomain"), 7, QStringLiteral("It broke."), QStringLiteral("Try again."), underlying);
    EXPECT_FALSE(error.isNull());
    EXPECT_EQ(error.domain(), QStringLiteral("ORVFErrorDomain"));
    EXPECT_EQ(error.code(), 7);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("It broke."));
    EXPECT_EQ(error.localizedRecoverySuggestion(), QStringLiteral("Try again."));
    ASSERT_TRUE(error.underlyingError().has_value());
    EXPECT_EQ(*error.underlyingError(), underlying);
    // An error built from a domain and a code alone has no cause, so the optional is empty.
    EXPECT_FALSE(underlying.underlyingError().has_value());
}

TEST(Error, DescriptionFallsBackToDomainAndCode)
{
    const Error error(NSCocoaErrorDomain, 513);
    // No description was given, so the text must still name the domain and the number.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("NSCocoaErrorDomain")));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("513")));
}

TEST(Error, SetErrorFillsOnlyWhenAskedAndAnswersFalse)
{
    // A null out parameter is accepted, and the constant false lets a failing function return
    // setError(...) in one statement.
    EXPECT_FALSE(setError(nullptr, Error(NSCocoaErrorDomain, 1)));
    Error out;
    EXPECT_FALSE(setError(&out, Error(NSCocoaErrorDomain, NSUserCancelledError)));
    EXPECT_TRUE(out.is(NSCocoaErrorDomain, 3072));
}

TEST(Error, CombinedErrorsKeepsOneAndAggregatesSeveralAs1560)
{
    // No errors give a null error and a single one comes back unwrapped; two are wrapped and
    // listed in input order.
    EXPECT_TRUE(combinedErrors({}).isNull());

    const Error first(QStringLiteral("A"), 1);
    const Error second(QStringLiteral("B"), 2);
    EXPECT_EQ(combinedErrors({first}), first);

    const Error combined = combinedErrors({first, second});
    EXPECT_TRUE(combined.is(NSCocoaErrorDomain, NSValidationMultipleErrorsError));
    const QList<Error> details = combined.detailedErrors();
    ASSERT_EQ(details.size(), 2);
    EXPECT_EQ(details[0], first);
    EXPECT_EQ(details[1], second);
}
