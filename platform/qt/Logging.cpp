#include "Logging.h"

// Warnings only by default: the information messages are for bug reports.
Q_LOGGING_CATEGORY(lcTray, "brevora.tray", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSound, "brevora.sound", QtWarningMsg)
