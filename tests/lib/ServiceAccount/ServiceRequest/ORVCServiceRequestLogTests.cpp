#include "ServiceAccount/ServiceRequest/ORVCServiceRequestLog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* what;
    const char* text;
    const char* logged;
};

QByteArray readLogFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// What a log line shows for each secret element.
TEST(ORVCServiceRequestLogMasking, MasksEverySecretAndKeepsTheTags)
{
    const MaskCase cases[] = {
        {"credential", "<credential name=\"pw\" type=\"single\"><value id=\"p\">s3cret</value></credential>",
         "<credential name=\"pw\" type=\"single\">*REDACTED*</credential>"},
        {"credential over lines", "<credential name=\"pw\">\n  line one\n  line two\n</credential>",
         "<credential name=\"pw\">*REDACTED*</credential>"},
        {"two credentials", "<credential>a</credential><x>keep</x><credential>b</credential>",
         "<credential>*REDACTED*</credential><x>keep</x><credential>*REDACTED*</credential>"},
        {"multi-factor question and answer",
         "<qa-response><question>Pet?</question><question-field-type>t</question-field-type><answer>Rex</answer>"
         "<metadata>m</metadata></qa-response>",
         "<qa-response><question>*REDACTED*</question><question-field-type>t</question-field-type>"
         "<answer>*REDACTED*</answer><metadata>m</metadata></qa-response>"},
        {"answer over lines", "<qa-response>\n<question>\nPet?\n</question>\n<answer>Rex\nII</answer>\n</qa-response>",
         "<qa-response>\n<question>*REDACTED*</question>\n<answer>*REDACTED*</answer>\n</qa-response>"},
        {"answer outside a multi-factor answer stays", "<answer-options><answer>Blue</answer></answer-options>",
         "<answer-options><answer>Blue</answer></answer-options>"},
        {"token answer", "<token-answer>998877</token-answer>", "<token-answer>*REDACTED*</token-answer>"},
        {"image answer", "<image-answer>XK3P</image-answer>", "<image-answer>*REDACTED*</image-answer>"},
        {"token attribute", "<notification-request action=\"fetch\" token=\"t-42\"/>",
         "<notification-request action=\"fetch\" token=\"*REDACTED*\"/>"},
        {"password attribute in single quotes", "<session login='jo' password='pa\"ss'/>", "<session login='jo' password='*REDACTED*'/>"},
        {"password elements",
         "<password>old</password><new-password>new</new-password>"
         "<new-password-confirmation>new</new-password-confirmation>",
         "<password>*REDACTED*</password><new-password>*REDACTED*</new-password>"
         "<new-password-confirmation>*REDACTED*</new-password-confirmation>"},
        {"challenge answer", "<challenge-answer>Fluffy</challenge-answer>", "<challenge-answer>*REDACTED*</challenge-answer>"},
        {"upper-case tags", "<CREDENTIAL>x</CREDENTIAL>", "<CREDENTIAL>*REDACTED*</CREDENTIAL>"},
        {"nothing secret", "<lookup-request action=\"list\"/>", "<lookup-request action=\"list\"/>"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(ORVCServiceRequestMaskedText(QString::fromUtf8(c.text)).toStdString(), c.logged) << c.what;
}

TEST(ORVCServiceRequestLogFile, AppendsEntriesToAPrivateFileAndSkipsFolders)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("service.log");
    {
        // A log that already exists with open permissions becomes private.
        QFile existing(path);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("earlier\n\n");
        existing.close();
        ASSERT_TRUE(existing.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    ORVCServiceRequestLog(QStringLiteral("<!-- header -->"), QStringLiteral("body"), QUrl::fromLocalFile(path));
    ORVCServiceRequestLog(QString(), QStringLiteral("second"), QUrl::fromLocalFile(path));
    EXPECT_EQ(readLogFile(path), "earlier\n\n<!-- header -->\n\nbody\n\nsecond\n\n");
    EXPECT_FALSE(QFile(path).permissions() & (QFile::ReadGroup | QFile::ReadOther));

    const QString folderPath = folder.filePath("a-folder");
    ASSERT_TRUE(QDir().mkpath(folderPath));
    ORVCServiceRequestLog(QStringLiteral("h"), QStringLiteral("b"), QUrl::fromLocalFile(folderPath));
    EXPECT_TRUE(QDir(folderPath).isEmpty());
}
