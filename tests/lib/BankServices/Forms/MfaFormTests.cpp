/*
 * Exercises the MFA form objects through their key-value data maps and through observation. A
 * helper builds one two-question field, which is read directly in the field test and nested inside
 * a question form in the refresh-info test. Nested forms go into a parent's data as variants
 * wrapping shared pointers, so a form changed after nesting is seen changed through its parent.
 * The observation test at the end depends on derived keys announcing a change when the key they
 * are computed from is set.
 */
#include "BankServices/Forms/ORVCMfaQAForm.h"

#include <gtest/gtest.h>

namespace {

// Each call builds a new field, so a test may change selection and value freely. The two questions
// differ on purpose: the first has no answerOptions and takes free text, the second has two
// options and takes an index.
ORVCMfaQAFieldRef mfaQuestionField()
{
    auto field = std::make_shared<ORVCMfaQAField>();
    field->data() = {
        {QStringLiteral("metadata"), QStringLiteral("q1")},
        {QStringLiteral("questionFieldType"), QStringLiteral("label")},
        {QStringLiteral("answerFieldType"), QStringLiteral("text")},
        {QStringLiteral("required"), QStringLiteral("true")},
        {QStringLiteral("sequence"), QStringLiteral("2")},
        {QStringLiteral("questions"),
         QVariantList{QVariantMap{{QStringLiteral("label"), QStringLiteral("Your first pet?")}},
                      QVariantMap{{QStringLiteral("label"), QStringLiteral("Your favourite colour?")},
                                  {QStringLiteral("answerOptions"), QVariantList{QStringLiteral("Red"), QStringLiteral("Blue")}}}}}};
    return field;
}

TEST(MfaQAFieldTest, QuestionsAnswersAndTheTextSentBack)
{
    const auto field = mfaQuestionField();
    // The map holds both as strings, "true" and "2", so these two lines check the conversion as
    // well as the lookup.
    EXPECT_TRUE(field->required());
    EXPECT_EQ(field->sequence(), 2);
    EXPECT_EQ(field->questions(), (QStringList{QStringLiteral("Your first pet?"), QStringLiteral("Your favourite colour?")}));
    EXPECT_FALSE(field->answersForSelectedQuestion().has_value()) << "the first question offers no options";
    EXPECT_EQ(field->answerText(), QString());
    field->setValue(QStringLiteral("Rex"));
    EXPECT_EQ(field->answerText(), QStringLiteral("Rex"));

    // From here the stored value is an index into the options of question 1: 1 gives "Blue", 5
    // lies past the two entries and gives an empty text, and an invalid QVariant falls back to
    // index 0, "Red".
    field->setSelectedQuestion(1);
    EXPECT_EQ(field->answersForSelectedQuestion(), (QVariantList{QStringLiteral("Red"), QStringLiteral("Blue")}));
    field->setValue(1);
    EXPECT_EQ(field->answerText(), QStringLiteral("Blue"));
    field->setValue(5);
    EXPECT_EQ(field->answerText(), QString()) << "an index beyond the options";
    field->setValue(QVariant());
    EXPECT_EQ(field->answerText(), QStringLiteral("Red")) << "without an answer the first option";
    EXPECT_EQ(field->answersForQuestion(QStringLiteral("Your favourite colour?"))->size(), 2);
    EXPECT_FALSE(field->answersForQuestion(QStringLiteral("Unknown")).has_value());

    // With two questions, 7 is out of range. The setter accepts it and the lookup answers with an
    // empty optional instead of indexing the list.
    field->setSelectedQuestion(7);
    EXPECT_FALSE(field->answersForSelectedQuestion().has_value());
    // This dependency is what makes setSelectedQuestion notify observers of
    // answersForSelectedQuestion.
    EXPECT_EQ(field->keyPathsForValuesAffectingValueForKey(QStringLiteral("answersForSelectedQuestion")),
              QStringList{QStringLiteral("selectedQuestion")});
    EXPECT_FALSE(field->data().contains(QStringLiteral("value"))) << "answers stay out of the data";
}

TEST(MfaRefreshInfoTest, FinishedByChallengeKind)
{
    ORVCMfaRefreshInfo none;
    EXPECT_TRUE(none.finished());
    EXPECT_EQ(none.contentServiceItemId(), 0);
    EXPECT_FALSE(none.hasErrorCode());

    ORVCMfaRefreshInfo token;
    token.data().insert(QStringLiteral("mfaTokenForm"), orv::variantFromObject(std::make_shared<ORVCMfaTokenForm>()));
    // The number is 2^53 + 1, which a double cannot hold; a conversion by way of double would end
    // in 992. The key has to keep exactly this spelling for contentServiceItemId() to find the
    // entry.
    token.data().insert(QStringLiteral("contrentServiceItemId"), QStringLiteral("9007199254740993"));
    EXPECT_FALSE(token.finished());
    EXPECT_EQ(token.contentServiceItemId(), Q_INT64_C(9007199254740993));
    ASSERT_TRUE(token.mfaForm());
    EXPECT_TRUE(token.mfaForm()->tokenForm());
    EXPECT_FALSE(token.mfaForm()->qaForm());

    auto image = std::make_shared<ORVCMfaImageForm>();
    ORVCMfaRefreshInfo withImage;
    withImage.data().insert(QStringLiteral("mfaImageForm"), orv::variantFromObject(image));
    EXPECT_TRUE(withImage.finished()) << "an image form without bytes needs nobody";
    // The form is shared with withImage, so adding bytes here turns finished() from true to false
    // without nesting it again. The Base64 text decodes to the eight bytes 89 50 4e 47 0d 0a 1a
    // 0a.
    image->data().insert(QStringLiteral("imageBytes"), QStringLiteral("iVBORw0KGgo="));
    EXPECT_FALSE(withImage.finished());
    EXPECT_EQ(image->image(), QByteArray::fromHex("89504e470d0a1a0a"));
    image->data().insert(QStringLiteral("imageBytes"), QStringLiteral("***"));
    EXPECT_TRUE(image->image().isEmpty());

    auto questions = std::make_shared<ORVCMfaQAForm>();
    // A question form without fields asks nothing of the user, so the field has to be inserted
    // before the form can keep the refresh unfinished.
    EXPECT_FALSE(questions->needsUserInteraction());
    questions->data().insert(QStringLiteral("qaFields"), QVariantList{orv::variantFromObject(mfaQuestionField())});
    ORVCMfaRefreshInfo both;
    both.data().insert(QStringLiteral("mfaTokenForm"), orv::variantFromObject(std::make_shared<ORVCMfaTokenForm>()));
    both.data().insert(QStringLiteral("mfaQaForm"), orv::variantFromObject(questions));
    EXPECT_TRUE(both.mfaForm()->qaForm()) << "the question form comes first";
    EXPECT_FALSE(both.finished());
    EXPECT_EQ(questions->fields().size(), 1);
}

TEST(MfaTokenFormTest, ValueIsAStoredFieldNotData)
{
    ORVCMfaTokenForm token;
    // Setting by key reaches the member behind value() and leaves the data map alone. That also
    // keeps the entered code out of description().
    EXPECT_TRUE(token.setValueForKey(QStringLiteral("123456"), QStringLiteral("value")));
    EXPECT_EQ(token.value(), QStringLiteral("123456"));
    EXPECT_FALSE(token.data().contains(QStringLiteral("value")));
    EXPECT_FALSE(token.description().contains(QStringLiteral("123456")));
}

} // namespace

#include "BankServices/Forms/ORVCLoginFieldComponent.h"
#include "platform/KeyValueObserving.h"

namespace {

// Records the key path of each notification in arrival order, so comparing the list checks both
// which key was announced and how often.
class FormChangeCounter : public orv::KeyValueObserver {
public:
    void observeValueForKeyPath(const QString& keyPath, orv::KeyValueCoding*, const orv::KeyValueChange&, void*) override
    {
        paths.append(keyPath);
    }
    QStringList paths;
};

TEST(FormObservationTest, SelectionObserversHearOfValueAndQuestionChanges)
{
    // Declared before the observed objects, so it outlives them; the observer is registered by raw
    // pointer.
    FormChangeCounter counter;
    auto component = std::make_shared<ORVCLoginFieldComponent>();
    component->addObserver(&counter, QStringLiteral("selectedItem"));
    component->setValue(QStringLiteral("c"));
    // A one-entry list means a single notification under the derived key, with "value" itself not
    // reported to this observer.
    EXPECT_EQ(counter.paths, QStringList{QStringLiteral("selectedItem")});
    EXPECT_TRUE(component->removeObserver(&counter, QStringLiteral("selectedItem"), nullptr));

    counter.paths.clear();
    auto field = std::make_shared<ORVCMfaQAField>();
    field->addObserver(&counter, QStringLiteral("answersForSelectedQuestion"));
    field->setSelectedQuestion(1);
    EXPECT_EQ(counter.paths, QStringList{QStringLiteral("answersForSelectedQuestion")});
    EXPECT_TRUE(field->removeObserver(&counter, QStringLiteral("answersForSelectedQuestion"), nullptr));
}

} // namespace
