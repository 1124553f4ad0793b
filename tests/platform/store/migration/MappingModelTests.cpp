/*
 * Checks how mapping models are inferred from two object models, merged, and read from JSON. The
 * describe helpers flatten a mapping model into one text line per entity mapping, so a test can
 * compare names, types, entities and property expressions, with their order, in one go. The
 * inference tests start from the payee models V1 and V2 or from edited copies of their JSON, then
 * look at the resulting mappings or at the error. The tests share no mutable state, so they can
 * run in any order.
 */
#include "MigrationTestSupport.h"
#include "PayeeModels.h"

#include "platform/store/migration/MappingModel.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

using namespace orv;
using namespace migrationtest;

namespace {

// The text after the name tells where the destination value comes from: "=default" without an
// expression, "=$note" for the source key path note, "=true" for a constant true, and "=f()" for a
// function, whose body has no text form.
QString describe(const PropertyMapping& mapping)
{
    // With no default label, a compiler with enum warnings on can point out a kind that is added
    // later and not handled here.
    switch (mapping.valueExpression().kind()) {
    case ValueExpression::Kind::None:
        return mapping.name() + QStringLiteral("=default");
    case ValueExpression::Kind::SourceKeyPath:
        return mapping.name() + QStringLiteral("=$") + mapping.valueExpression().keyPath();
    case ValueExpression::Kind::Constant:
        return mapping.name() + QStringLiteral("=") + mapping.valueExpression().constantValue().toString();
    case ValueExpression::Kind::Function:
        return mapping.name() + QStringLiteral("=f()");
    }
    // Reached only when the kind lies outside the four cases; it gives the function a return value
    // on that path too.
    return {};
}

// "Name type Source>Destination: attributes | relationships", for compact comparisons.
QStringList describe(const MappingModel& model)
{
    QStringList lines;
    // The lines follow the order of entityMappings(), so comparing the joined text pins the order
    // of the mappings as well.
    for (const EntityMapping& mapping : model.entityMappings()) {
        QStringList attributes, relationships;
        for (const PropertyMapping& attribute : mapping.attributeMappings())
            attributes.append(describe(attribute));
        for (const PropertyMapping& relationship : mapping.relationshipMappings())
            relationships.append(describe(relationship));
        // The multi-argument arg() fills the six places in one pass, so a percent sign inside a
        // name is not taken for a place marker. Empty lists leave their separators behind: an Add
        // mapping without properties reads "AddBudget add >Budget:  | ", with two spaces before
        // the bar.
        lines.append(QStringLiteral("%1 %2 %3>%4: %5 | %6")
                         .arg(mapping.name(), entityMappingTypeName(mapping.mappingType()), mapping.sourceEntityName(),
                              mapping.destinationEntityName(), attributes.join(QLatin1Char(',')), relationships.join(QLatin1Char(','))));
    }
    return lines;
}

} // namespace

// With one model on both sides nothing needs converting, so the expected type is copy throughout
// and each property reads the source property of its own name. Comparing as std::string makes a
// failure print readable text.
TEST(MappingModelInference, EqualModelsGiveCopyMappingsOfEveryProperty)
{
    const auto model = modelFromJson(kPayeeModelV1);
    const auto mapping = MappingModel::inferredMappingModel(*model, *model);
    ASSERT_TRUE(mapping);
    EXPECT_EQ(describe(*mapping).join(QLatin1Char('\n')).toStdString(),
              QStringList({
                              QStringLiteral("PayeeToPayee copy Payee>Payee: name=$name,note=$note | payments=$payments"),
                              QStringLiteral("PaymentToPayment copy Payment>Payment: amount=$amount,memo=$memo,day=$day | payee=$payee"),
                              QStringLiteral("ObsoleteToObsolete copy Obsolete>Obsolete: x=$x | "),
                          })
                  .join(QLatin1Char('\n'))
                  .toStdString());
    // The mapping records the hash of the source entity it was inferred from. A migration compares
    // that hash with its source model and refuses a mapping whose hash is stale.
    EXPECT_EQ(mapping->entityMappingNamed(QStringLiteral("PayeeToPayee"))->sourceEntityVersionHash(),
              model->entityNamed(QStringLiteral("Payee"))->versionHash());
}

// Payee pairs with Counterparty and name with title, hence "title=$name". Properties that V1
// lacks, such as email and cleared, get no expression and print as default; one such addition
// already turns Payment from copy into transform. Paired entities come first, then additions, then
// removals.
TEST(MappingModelInference, FollowsRenamesAndLeavesNewPropertiesAtTheirDefaults)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    Error error;
    const auto mapping = MappingModel::inferredMappingModel(*v1, *v2, &error);
    ASSERT_TRUE(mapping) << error.debugDescription().toStdString();
    EXPECT_EQ(describe(*mapping).join(QLatin1Char('\n')).toStdString(),
              QStringList(
                  {
                      QStringLiteral("PayeeToCounterparty transform Payee>Counterparty: "
                                     "title=$name,note=$note,email=default,rating=default | payments=$payments"),
                      QStringLiteral(
                          "PaymentToPayment transform Payment>Payment: amount=$amount,memo=$memo,day=$day,cleared=default | payee=$payee"),
                      QStringLiteral("AddBudget add >Budget:  | "),
                      QStringLiteral("RemoveObsolete remove Obsolete>:  | "),
                  })
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

// The empty side leaves nothing to pair, so the three V1 entities become three Add mappings in one
// direction and three Remove mappings in the other.
TEST(MappingModelInference, AModelNewToTheStoreAddsAllItsEntities)
{
    const auto empty = modelFromJson(R"({"entities": []})");
    const auto model = modelFromJson(kPayeeModelV1);
    const auto added = MappingModel::inferredMappingModel(*empty, *model);
    ASSERT_TRUE(added);
    QStringList names;
    for (const EntityMapping& mapping : added->entityMappings()) {
        EXPECT_EQ(mapping.mappingType(), EntityMappingType::Add);
        // The entity is looked up by the mapping's own destination name, so a name and a hash
        // taken from different entities would fail here.
        EXPECT_EQ(mapping.destinationEntityVersionHash(), model->entityNamed(mapping.destinationEntityName())->versionHash());
        names.append(mapping.name());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("AddPayee"), QStringLiteral("AddPayment"), QStringLiteral("AddObsolete")}));

    const auto removed = MappingModel::inferredMappingModel(*model, *empty);
    ASSERT_TRUE(removed);
    // The size is asserted before first() is called, because first() needs a list that is not
    // empty.
    ASSERT_EQ(removed->entityMappings().size(), 3);
    EXPECT_EQ(removed->entityMappings().first().mappingType(), EntityMappingType::Remove);
}

TEST(MappingModelInference, RefusesChangesThatNeedAHandMadeMapping)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    // One edit of the V1 JSON: the text in from is replaced by to. A null message means that only
    // the refusal and its error code are checked, not the wording.
    struct Case {
        const char* what;
        QByteArray from, to;
        const char* message;
    };
    const QByteArray v1Json(kPayeeModelV1);
    const QList<Case> cases{
        {"optional attribute becomes required without default", R"("note", "type": "string"})",
         R"("note", "type": "string", "optional": false})", "became required"},
        {"type change", R"("memo", "type": "string")", R"("memo", "type": "integer64")", "changed its type"},
        {"to-many becomes to-one", R"("payments", "destination": "Payment", "toMany": true,)", R"("payments", "destination": "Payment",)",
         nullptr},
    };
    for (const Case& c : cases) {
        // A fresh copy per case keeps the edits from adding up, so a refusal can be traced to a
        // single change.
        QByteArray json = v1Json;
        // Guards the edit. If the fixture were respelled, replace() would find nothing and change
        // nothing, and V1 would be compared with itself, for which inference succeeds.
        ASSERT_TRUE(json.contains(c.from)) << c.what;
        json.replace(c.from, c.to);
        const auto changed = ManagedObjectModel::fromJson(json);
        // The edited model has to load, so that the refusal below comes from inference and not
        // from reading the JSON.
        ASSERT_TRUE(changed) << c.what;
        Error error;
        EXPECT_FALSE(MappingModel::inferredMappingModel(*v1, *changed, &error)) << c.what;
        EXPECT_TRUE(error.is(NSCocoaErrorDomain, NSInferredMappingModelError)) << c.what;
        if (c.message) {
            EXPECT_TRUE(error.localizedDescription().contains(QLatin1String(c.message))) << error.localizedDescription().toStdString();
        }
    }

    // A new required attribute needs a default.
    const QByteArray added = QByteArray(kPayeeModelV1)
                                 .replace(R"({"name": "x", "type": "string"})",
                                          R"({"name": "x", "type": "string"}, {"name": "y", "type": "double", "optional": false})");
    Error error;
    EXPECT_FALSE(MappingModel::inferredMappingModel(*v1, *ManagedObjectModel::fromJson(added), &error));
    // The message names the offending attribute as entity, dot, attribute.
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("Obsolete.y"))) << error.localizedDescription().toStdString();
}

TEST(MappingModel, MergingKeepsOrderAndRefusesRepeatedNames)
{
    const auto v1 = modelFromJson(kPayeeModelV1);
    const auto v2 = modelFromJson(kPayeeModelV2);
    const MappingModelRef first = MappingModel::inferredMappingModel(*v1, *v2);
    auto second = std::make_shared<MappingModel>();
    EntityMapping extra;
    extra.setName(QStringLiteral("Extra"));
    extra.setMappingType(EntityMappingType::Add);
    second->addEntityMapping(extra);

    // The null entry in the middle is skipped rather than refused: the result holds the mappings
    // of first followed by the single one of second.
    const auto merged = MappingModel::merged({first, nullptr, second});
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->entityMappings().size(), first->entityMappings().size() + 1);
    EXPECT_EQ(merged->entityMappings().first().name(), QStringLiteral("PayeeToCounterparty"));
    EXPECT_EQ(merged->entityMappings().last().name(), QStringLiteral("Extra"));

    Error error;
    // Merging a model with itself repeats its mapping names; the message has to name the repeated
    // mapping.
    EXPECT_FALSE(MappingModel::merged({first, first}, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QLatin1String("PayeeToCounterparty")));
}

TEST(MappingModel, ReadsMappingResources)
{
    Error error;
    const auto model = MappingModel::fromFile(orvtest::fixturePath(QStringLiteral("migration/split-payee.mapping.json")), &error);
    ASSERT_TRUE(model) << error.debugDescription().toStdString();
    const EntityMapping* split = model->entityMappingNamed(QStringLiteral("PayeeToPersonAndAddress"));
    ASSERT_TRUE(split);
    EXPECT_EQ(split->mappingType(), EntityMappingType::Custom);
    EXPECT_EQ(split->entityMigrationPolicyClassName(), QStringLiteral("TestSplitPayeePolicy"));
    EXPECT_EQ(split->userInfo().value(QStringLiteral("country")), QStringLiteral("CH"));
    // Index 1 relies on the order of mappings in the resource. Here cleared comes from a constant,
    // where the inferred mapping would leave it at its default.
    EXPECT_EQ(describe(*model).at(1).toStdString(),
              "PaymentToPayment transform Payment>Payment: amount=$amount,memo=$memo,day=$day,cleared=true | payee=$payee");
    // The description above shows just the key path of payee, so the entity mapping that its
    // expression refers to is checked separately.
    EXPECT_EQ(model->entityMappingNamed(QStringLiteral("PaymentToPayment"))
                  ->relationshipMappingNamed(QStringLiteral("payee"))
                  ->valueExpression()
                  .entityMappingName(),
              QStringLiteral("PayeeToPersonAndAddress"));

    // The first text is valid JSON with an array at the top level. The last two expect the same
    // wording at different depths: a nameless entity mapping, and a nameless property inside a
    // named one.
    const struct {
        const char* json;
        const char* message;
    } broken[] = {
        {"[1, 2]", "could not be read"},
        {R"({"entityMappings": [{"name": "A", "type": "shuffle"}]})", "unknown type"},
        {R"({"entityMappings": [{"type": "copy"}]})", "has no name"},
        {R"({"entityMappings": [{"name": "A", "type": "copy", "attributeMappings": [{"keyPath": "x"}]}]})", "has no name"},
    };
    for (const auto& c : broken) {
        // A new Error per text keeps the message of one failure from satisfying the check of the
        // next.
        Error failure;
        EXPECT_FALSE(MappingModel::fromJson(c.json, &failure)) << c.json;
        EXPECT_TRUE(failure.localizedDescription().contains(QLatin1String(c.message))) << failure.localizedDescription().toStdString();
    }
}

TEST(MappingModelInference, RenamingIdentifiersSurviveTheModelArchiveAndLeaveVersionHashesAlone)
{
    const auto v2 = modelFromJson(kPayeeModelV2);
    // Writes the model out and reads it back, so the identifiers checked below have passed through
    // toJson() as well as fromJson().
    const auto reread = ManagedObjectModel::fromJson(v2->toJson());
    ASSERT_TRUE(reread);
    const EntityDescription* counterparty = reread->entityNamed(QStringLiteral("Counterparty"));
    ASSERT_TRUE(counterparty);
    EXPECT_EQ(counterparty->renamingIdentifier(), QStringLiteral("Payee"));
    EXPECT_EQ(counterparty->attributeNamed(QStringLiteral("title"))->renamingIdentifier(), QStringLiteral("name"));
    EXPECT_EQ(reread->entityVersionHashes(), v2->entityVersionHashes());

    // A renamed relationship is a layout change (new hash) that inference follows.
    QByteArray json =
        QByteArray(kPayeeModelV2)
            .replace(
                R"({"name": "payments", "destination": "Payment", "toMany": true, "inverse": "payee")",
                R"({"name": "settlements", "renamingIdentifier": "payments", "destination": "Payment", "toMany": true, "inverse": "payee")")
            .replace(R"({"name": "payee", "destination": "Counterparty", "inverse": "payments"})",
                     R"({"name": "payee", "destination": "Counterparty", "inverse": "settlements"})");
    // The two edits belong together: the inverse named by payee has to follow the relationship's
    // new name.
    const auto renamed = ManagedObjectModel::fromJson(json);
    ASSERT_TRUE(renamed);
    EXPECT_NE(renamed->entityNamed(QStringLiteral("Counterparty"))->versionHash(),
              v2->entityNamed(QStringLiteral("Counterparty"))->versionHash());
    const auto mapping = MappingModel::inferredMappingModel(*modelFromJson(kPayeeModelV1), *renamed);
    ASSERT_TRUE(mapping);
    // The key path is read from the source object, so it keeps the V1 name payments while the
    // mapping itself is named settlements.
    EXPECT_EQ(mapping->entityMappings().first().relationshipMappingNamed(QStringLiteral("settlements"))->valueExpression().keyPath(),
              QStringLiteral("payments"));
}
