#include "ServiceAccount/Authentication/ORVCSecretText.h"

#include <algorithm>

void ORVC_clearSecret(QString& secret)
{
    // Only a text of our own is overwritten; a shared one would change under its other holders.
    if (!secret.isEmpty() && !secret.isDetached()) {
        secret.clear();
        return;
    }
    if (!secret.isEmpty())
        std::fill(secret.data(), secret.data() + secret.size(), QChar(u'\0'));
    secret.clear();
}

void ORVC_clearSecret(QByteArray& secret)
{
    if (!secret.isEmpty() && !secret.isDetached()) {
        secret.clear();
        return;
    }
    if (!secret.isEmpty())
        std::fill(secret.data(), secret.data() + secret.size(), '\0');
    secret.clear();
}
