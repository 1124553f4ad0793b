// The render helper's text dump: what fields show and ask for, never what was typed into a
// password field (the dumps stay in the build folder for review).
#include "app/Support/AppTestRender.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

TEST(RenderDumpTests, PasswordFieldsShowWhatTheyAskForAndNeverTheirText)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit(QStringLiteral("Everyday Checking"), &form);
    auto* password = new QLineEdit(QStringLiteral("hunter2"), &form);
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("Password"));
    auto* emptyPassword = new QLineEdit(&form);
    emptyPassword->setEchoMode(QLineEdit::PasswordEchoOnEdit);
    emptyPassword->setPlaceholderText(QStringLiteral("Verify"));
    layout->addWidget(name);
    layout->addWidget(password);
    layout->addWidget(emptyPassword);
    form.resize(240, 120);

    const QString dump = apptest::widgetTextDump(&form);
    EXPECT_TRUE(dump.contains(QStringLiteral("\"Everyday Checking\""))) << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("hunter2"))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("[typed] \"Password\""))) << dump.toStdString();
    EXPECT_TRUE(dump.contains(QStringLiteral("\"Verify\""))) << dump.toStdString();
    EXPECT_FALSE(dump.contains(QStringLiteral("[typed] \"Verify\""))) << dump.toStdString();
}

} // namespace
