#include "lib/Accounting/Core/Model/Registers/RegisterTestSupport.h"

#include "Accounting/Core/Contexts/ORVCAccountingContextTagsAndStatements.h"
#include "Accounting/Core/Errors/ORVAccountModelErrors.h"
#include "Accounting/Core/Model/Registers/ORVCAccountingTag.h"

using namespace registertest;

namespace {

QStringList tagNames(const QList<ORVCAccountingTagRef>& tags)
{
    QStringList names;
    for (const auto& tag : tags)
        names.append(tag->name());
    return names;
}

} // namespace

TEST(ORVCAccountingTag, CanonicalNames)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("café-bar "), QStringLiteral("CAFEBAR")},
        {QStringLiteral("CAFE BAR"), QStringLiteral("CAFE BAR")},
        {QStringLiteral("Café-Bar"), QStringLiteral("CAFEBAR")},
        {QStringLiteral("cafebar"), QStringLiteral("CAFEBAR")},
        {QStringLiteral("  Food! "), QStringLiteral("FOOD")},
        {QStringLiteral("\uFF26\uFF4F\uFF4F\uFF44"), QStringLiteral("FOOD")}, // full-width letters
        {QStringLiteral("(Ümlaut), “quoted”"), QStringLiteral("UMLAUT QUOTED")},
    };
    for (const auto& [text, canonical] : cases)
        EXPECT_EQ(ORVCAccountingTag::canonicalStringForString(text), canonical) << text.toStdString();
}

TEST(ORVCAccountingTag, NamesAreValidatedAndMergeByCanonicalForm)
{
    Book book;
    book.perform([&] {
        auto& context = *book.context;
        orv::Error error;
        const auto food = insertNewTagWithName(context, QStringLiteral("  Food "), QString(), &error);
        ASSERT_TRUE(food) << error.debugDescription().toStdString();
        EXPECT_EQ(food->name(), QStringLiteral("Food"));
        EXPECT_EQ(food->canonicalName(), QStringLiteral("FOOD"));
        EXPECT_FALSE(food->uniqueID().isEmpty());
        EXPECT_TRUE(food->creationTime());

        EXPECT_FALSE(insertNewTagWithName(context, QStringLiteral("food!"), QString(), &error));
        EXPECT_EQ(error.domain(), kORVAccountModelErrorsDomain);
        EXPECT_EQ(error.code(), 1029);
        for (const char* invalid : {"Date #1", "two\nlines", "#"}) {
            orv::Error refused;
            EXPECT_FALSE(insertNewTagWithName(context, QString::fromUtf8(invalid), QString(), &refused)) << invalid;
            EXPECT_EQ(refused.code(), 9) << invalid;
        }
        orv::Error untouched;
        EXPECT_FALSE(insertNewTagWithName(context, QStringLiteral("   "), QString(), &untouched));
        EXPECT_EQ(untouched.code(), 0) << "an empty name is refused without an error";

        // The same tag answers for every spelling of its name; nothing new is made.
        EXPECT_EQ(tagForName(context, QStringLiteral("FOOD"), true, &error), food);
        EXPECT_EQ(tagForName(context, QStringLiteral("fóod."), true, &error), food);
        EXPECT_FALSE(tagForName(context, QStringLiteral("Travel"), false, &error));
        const auto travel = tagForName(context, QStringLiteral("Travel"), true, &error);
        ASSERT_TRUE(travel) << error.debugDescription().toStdString();
        EXPECT_FALSE(tagForName(context, QString(), true, &error));
        EXPECT_EQ(orderedTags(context).size(), 2);

        // Renaming to another case of its own name is no clash; to another tag's name is.
        EXPECT_TRUE(food->setName(QStringLiteral("food"), &error)) << error.debugDescription().toStdString();
        EXPECT_EQ(food->name(), QStringLiteral("food"));
        EXPECT_FALSE(food->setName(QStringLiteral("TRAVEL"), &error));
        EXPECT_EQ(error.code(), 1029);
        EXPECT_EQ(food->name(), QStringLiteral("food"));
        EXPECT_EQ(food->canonicalName(), QStringLiteral("FOOD"));
    });
}

TEST(ORVCAccountingTag, LookupsAndOrder)
{
    Book book;
    book.perform([&] {
        auto& context = *book.context;
        orv::Error error;
        for (const char* name : {"Zoo", "Café", "cab", "Car wash"})
            ASSERT_TRUE(insertNewTagWithName(context, QString::fromUtf8(name), QString(), &error))
                << error.debugDescription().toStdString();
        const auto kept = insertNewTagWithName(context, QStringLiteral("Gift"), QStringLiteral("TAG-1"), &error);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->uniqueID(), QStringLiteral("TAG-1"));
        EXPECT_FALSE(insertNewTagWithName(context, QStringLiteral("Other"), QStringLiteral("TAG-1"), &error));
        EXPECT_EQ(error.code(), 1017);

        EXPECT_EQ(tagForID(context, QStringLiteral("TAG-1")), kept);
        EXPECT_FALSE(tagForID(context, QString()));
        EXPECT_EQ(tagNames(tagsForPartialName(context, QStringLiteral("caf"))), (QStringList{"Café"}));
        EXPECT_EQ(tagNames(tagsForPartialName(context, QStringLiteral("CA"))), (QStringList{"cab", "Café", "Car wash"}));
        EXPECT_EQ(tagNames(orderedTags(context)), (QStringList{"cab", "Café", "Car wash", "Gift", "Zoo"}));
    });
}
