#include "BankServices/Forms/ORVCLoginForm.h"
#include "BankServices/Forms/ORVCLoginFormPasswords.h"
#include "platform/InMemoryKeychain.h"
#include "platform/KeyedArchiver.h"
#include "platform/KeyedUnarchiver.h"
#include "support/CallError.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

const QString kSecretPassword = QStringLiteral("s3cret-Pa55word");

ORVCLoginFieldComponentRef loginComponent(const char* fieldType, const QVariant& value = {}, const QVariant& defaultValue = {})
{
    auto component = std::make_shared<ORVCLoginFieldComponent>();
    component->data().insert(QStringLiteral("fieldType"), QString::fromLatin1(fieldType));
    if (defaultValue.isValid())
        component->data().insert(QStringLiteral("defaultValue"), defaultValue);
    if (value.isValid())
        component->setValue(value);
    return component;
}

ORVCLoginFieldRef loginField(const char* name, bool optional, QList<ORVCLoginFieldComponentRef> components)
{
    auto field = ORVCLoginField::field();
    field->data().insert(QStringLiteral("name"), QString::fromLatin1(name));
    field->data().insert(QStringLiteral("isOptional"), optional ? QStringLiteral("true") : QStringLiteral("false"));
    field->setComponents(components);
    return field;
}

ORVCLoginFieldGroupRef loginGroup(const ORVCLoginFieldList& fields)
{
    auto group = ORVCLoginFieldGroup::fieldGroup();
    group->setFields(fields);
    return group;
}

// A user name and a password, each in a group of its own.
ORVCLoginFormRef signInForm(const QString& user, const QVariant& password)
{
    auto form = ORVCLoginForm::loginForm();
    form->setFormComponents({loginGroup({loginField("LOGIN", false, {loginComponent("TEXT", user)})}),
                             loginGroup({loginField("PASSWORD", false, {loginComponent("PASSWORD", password)})})});
    return form;
}

QStringList submittedNames(const ORVCLoginFieldList& fields)
{
    QStringList names;
    for (const ORVCLoginFieldRef& field : fields)
        names.append(field->identifier());
    return names;
}

struct SubmissionCase {
    const char* what;
    bool optional;
    QVariant value;
    bool sent;
};

void PrintTo(const SubmissionCase& submission, std::ostream* out)
{
    *out << submission.what;
}

class LoginSubmissionTest : public ::testing::TestWithParam<SubmissionCase> {};

TEST_P(LoginSubmissionTest, FieldIsSentByOptionalityAndValue)
{
    const auto group = loginGroup({loginField("F", GetParam().optional, {loginComponent("TEXT", GetParam().value)})});
    EXPECT_EQ(group->fieldsForSubmission().size() == 1, GetParam().sent) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Cases, LoginSubmissionTest,
                         ::testing::Values(SubmissionCase{"required and empty", false, QStringLiteral(""), true},
                                           SubmissionCase{"optional and empty", true, QStringLiteral(""), false},
                                           SubmissionCase{"optional and nothing", true, QVariant(), false},
                                           SubmissionCase{"optional and null marker", true, QVariant::fromValue(nullptr), false},
                                           SubmissionCase{"optional and number", true, QVariant(2), true},
                                           SubmissionCase{"optional and text", true, QStringLiteral("x"), true}));

TEST(LoginFormTest, ChoiceGroupSendsOnlyTheFirstFieldThatYieldsOne)
{
    const auto bothFilled = loginGroup({loginField("A", true, {loginComponent("TEXT", QStringLiteral("a"))}),
                                        loginField("B", true, {loginComponent("TEXT", QStringLiteral("b"))})});
    EXPECT_EQ(submittedNames(bothFilled->fieldsForSubmission()), QStringList{QStringLiteral("A")});
    const auto firstRequired = loginGroup({loginField("A", false, {loginComponent("TEXT", QStringLiteral(""))}),
                                           loginField("B", true, {loginComponent("TEXT", QStringLiteral("b"))})});
    EXPECT_EQ(submittedNames(firstRequired->fieldsForSubmission()), QStringList{QStringLiteral("A")});
    const auto firstEmpty = loginGroup({loginField("A", true, {}), loginField("B", true, {loginComponent("TEXT", QStringLiteral("b"))})});
    EXPECT_EQ(submittedNames(firstEmpty->fieldsForSubmission()), QStringList{QStringLiteral("B")});
    EXPECT_TRUE(loginGroup({loginField("C", false, {})})->fieldsForSubmission().isEmpty()) << "no components, never sent";

    auto form = signInForm(QStringLiteral("jane"), kSecretPassword);
    EXPECT_EQ(submittedNames(form->fieldsForSubmission()), (QStringList{QStringLiteral("LOGIN"), QStringLiteral("PASSWORD")}));
    EXPECT_TRUE(form->hasRequiredFields());
    auto optionalOnly = ORVCLoginForm::loginForm();
    optionalOnly->setFormComponents({loginGroup({loginField("X", true, {})})});
    EXPECT_FALSE(optionalOnly->hasRequiredFields());
    EXPECT_TRUE(optionalOnly->requiredFormComponents().isEmpty());
}

TEST(LoginFormTest, ComparisonReportsPasswordsApart)
{
    bool passwordMatch = true;
    EXPECT_TRUE(signInForm(QStringLiteral("jane"), kSecretPassword)
                    ->formValuesMatch(signInForm(QStringLiteral("jane"), QStringLiteral("other")).get(), &passwordMatch));
    EXPECT_FALSE(passwordMatch);

    passwordMatch = false;
    EXPECT_TRUE(signInForm(QStringLiteral("jane"), kSecretPassword)
                    ->formValuesMatch(signInForm(QStringLiteral("jane"), kSecretPassword).get(), &passwordMatch));
    EXPECT_TRUE(passwordMatch);

    passwordMatch = true;
    EXPECT_FALSE(signInForm(QStringLiteral("jane"), kSecretPassword)
                     ->formValuesMatch(signInForm(QStringLiteral("john"), QStringLiteral("other")).get(), &passwordMatch));
    EXPECT_TRUE(passwordMatch) << "a failed comparison leaves the flag unwritten";

    // Nothing entered matches a value equal to the default.
    const auto defaulted = loginField("L", false, {loginComponent("TEXT", {}, QStringLiteral("checking"))});
    const auto typed = loginField("L", false, {loginComponent("TEXT", QStringLiteral("checking"))});
    EXPECT_TRUE(defaulted->formValuesMatch(typed.get(), nullptr));
    // Optional fields are not compared.
    EXPECT_TRUE(loginField("O", true, {loginComponent("TEXT", QStringLiteral("a"))})
                    ->formValuesMatch(loginField("O", true, {loginComponent("TEXT", QStringLiteral("b"))}).get(), nullptr));
    // Component counts or identifiers that differ never match.
    EXPECT_FALSE(typed->formValuesMatch(loginField("L", false, {}).get(), nullptr));
    EXPECT_FALSE(typed->formValuesMatch(loginField("M", false, {loginComponent("TEXT", QStringLiteral("checking"))}).get(), nullptr));
    // Nothing against something does not match.
    EXPECT_FALSE(loginField("L", false, {loginComponent("TEXT")})->formValuesMatch(typed.get(), nullptr));
}

TEST(LoginFormTest, PasswordsAreCopiedIntoFormsOfTheSameShapeOnly)
{
    const auto filled = signInForm(QStringLiteral("jane"), kSecretPassword);
    const auto blank = signInForm(QStringLiteral("jane"), QVariant());
    const auto replaced = blank->formByReplacingPasswordsWithForm(filled.get());
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced.get(), blank.get()) << "a new form";
    const auto password = [](const ORVCLoginForm& form) { return ORVCLoginFormPasswords::passwordComponents(form).first()->value(); };
    EXPECT_EQ(password(*replaced), QVariant(kSecretPassword));
    EXPECT_EQ(password(*blank), QVariant(kSecretPassword)) << "the copy shares its components with the receiver";
    EXPECT_EQ(replaced->formComponents().size(), blank->formComponents().size());

    auto otherShape = ORVCLoginForm::loginForm();
    otherShape->setFormComponents({loginGroup({loginField("PASSWORD", false, {loginComponent("PASSWORD")})})});
    otherShape->replacePasswordsWithFormComponent(filled.get());
    EXPECT_FALSE(password(*otherShape).isValid()) << "component counts differ: nothing is copied";
}

QByteArray archivedLoginForm(const ORVCLoginFormRef& form)
{
    orv::Error error;
    const QByteArray bytes = orv::KeyedArchiver::archivedData(orv::variantFromObject(form), orv::PropertyListFormat::Xml, &error);
    EXPECT_FALSE(error) << error.debugDescription().toStdString();
    return bytes;
}

TEST(LoginFormTest, ArchivesNeverHoldPasswordsAndTheKeychainGivesThemBack)
{
    const auto form = signInForm(QStringLiteral("jane.doe"), kSecretPassword);
    form->setDisjunctive(true);
    const QByteArray bytes = archivedLoginForm(form);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.contains("jane.doe"));
    EXPECT_FALSE(bytes.contains(kSecretPassword.toUtf8())) << "the password must not reach the archive";

    orv::KeyedUnarchiver unarchiver;
    ORVCLoginForm::registerClassesWithUnarchiver(unarchiver);
    const auto restored =
        std::dynamic_pointer_cast<ORVCLoginForm>(orv::objectFromVariant(unarchiver.decodeRootObject(bytes, {}, orvtest::callError())));
    ASSERT_TRUE(restored) << orvtest::callErrorText();
    EXPECT_TRUE(restored->disjunctive());
    EXPECT_EQ(submittedNames(restored->fieldsForSubmission()), (QStringList{QStringLiteral("LOGIN"), QStringLiteral("PASSWORD")}));
    bool passwordMatch = true;
    EXPECT_TRUE(restored->formValuesMatch(form.get(), &passwordMatch));
    EXPECT_FALSE(passwordMatch) << "the restored form has no password yet";

    orv::InMemoryKeychain keychain;
    ASSERT_TRUE(ORVCLoginFormPasswords::storePasswords(*form, keychain, QStringLiteral("Tallora Direct Access"), QStringLiteral("item-42"),
                                                       orvtest::callError()))
        << orvtest::callErrorText();
    ASSERT_TRUE(ORVCLoginFormPasswords::restorePasswords(*restored, keychain, QStringLiteral("Tallora Direct Access"),
                                                         QStringLiteral("item-42"), orvtest::callError()))
        << orvtest::callErrorText();
    EXPECT_TRUE(restored->formValuesMatch(form.get(), &passwordMatch));
    EXPECT_TRUE(passwordMatch);

    orv::Error missing;
    EXPECT_FALSE(ORVCLoginFormPasswords::restorePasswords(*restored, keychain, QStringLiteral("Tallora Direct Access"),
                                                          QStringLiteral("unknown"), &missing));
    EXPECT_EQ(missing.code(), orv::errSecItemNotFound);
}

TEST(LoginFormTest, DescriptionsAndLogsNeverShowPasswords)
{
    orvtest::LogCapture log;
    const auto form = signInForm(QStringLiteral("jane"), kSecretPassword);
    form->ORVFSerializableObject::data().insert(QStringLiteral("site"), QStringLiteral("bank"));
    const QString described = form->description();
    qInfo().noquote() << described;
    EXPECT_TRUE(described.contains(QStringLiteral("ORVCLoginFieldGroup")));
    EXPECT_FALSE(described.contains(kSecretPassword));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(kSecretPassword));
}

TEST(LoginFieldComponentTest, ValuesKindsAndSelectedItems)
{
    auto options = loginComponent("OPTIONS");
    options->data().insert(QStringLiteral("validValues"), QVariantList{QStringLiteral("c"), QStringLiteral("s")});
    options->data().insert(QStringLiteral("displayValidValues"), QVariantList{QStringLiteral("Checking"), QStringLiteral("Savings")});
    EXPECT_EQ(options->controlType(), ORVCLoginFieldControlOptions);
    EXPECT_EQ(options->formValue(), QString());
    options->setValue(1);
    EXPECT_EQ(options->formValue(), QStringLiteral("s"));
    EXPECT_EQ(options->selectedItem().toString(), QStringLiteral("Savings"));
    options->setValue(QStringLiteral("c"));
    EXPECT_EQ(options->selectedItem().toString(), QStringLiteral("Checking"));
    options->setValue(QVariant::fromValue(nullptr));
    EXPECT_EQ(options->formValue(), QString());
    EXPECT_FALSE(options->selectedItem().isValid());

    EXPECT_EQ(loginComponent("CHECKBOX")->controlType(), ORVCLoginFieldControlCheckbox);
    EXPECT_EQ(loginComponent("RADIO")->controlType(), ORVCLoginFieldControlRadio);
    EXPECT_EQ(loginComponent("URL")->controlType(), ORVCLoginFieldControlText);
    EXPECT_TRUE(loginComponent("PASSWORD")->sensitive());
    EXPECT_FALSE(loginComponent("LOGIN")->sensitive());

    auto fromData = loginComponent("TEXT", {}, QStringLiteral("default"));
    fromData->data().insert(QStringLiteral("value"), QStringLiteral("sent"));
    EXPECT_EQ(fromData->value().toString(), QStringLiteral("sent")) << "the data's value wins over the default";

    auto field = loginField("N", false, {});
    EXPECT_EQ(field->label(), QStringLiteral("N"));
    field->data().insert(QStringLiteral("displayName"), QStringLiteral("User ID"));
    EXPECT_EQ(field->label(), QStringLiteral("User ID"));
}

} // namespace
