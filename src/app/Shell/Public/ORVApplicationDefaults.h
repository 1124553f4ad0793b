#pragma once
// The application-wide settings (`ORVApplicationSettings.h`) with the keys the libraries own: the
// direct-access keys ("ORVSDirectAccessURL", "ORVSDirectAccessVersion",
// "ORVSDirectAccessLoggingFilePath", "ORVSDirectAccessLogging"), the catalogue's and the OFX
// protocol log's. Controllers include `ORVApplicationSettings.h`, which names no library's model.
#include "Shell/Public/ORVApplicationSettings.h"

#include "BankServices/OFX/ORVCOFXProtocolLog.h"
#include "Finance/Catalogue/ORVSBankServicesController.h"
#include "Finance/DirectAccess/ORVSDirectAccessDefaults.h"
