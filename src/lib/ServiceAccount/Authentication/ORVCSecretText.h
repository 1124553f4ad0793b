#pragma once
// Wiping secrets (passwords, request bodies that hold them) from memory this code owns once
// they have served: the characters are overwritten before the text is emptied. Copies that
// other layers made (the network stack's) are beyond reach.

#include <QByteArray>
#include <QString>

void ORVC_clearSecret(QString& secret);
void ORVC_clearSecret(QByteArray& secret);
