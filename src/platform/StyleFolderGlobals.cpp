// The style folder, a process-wide constant that exists before main() runs.
#include "platform/StyleFolder.h"

const QString g_styleDir = QStringLiteral("./style/Corvida");
