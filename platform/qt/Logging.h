#pragma once

#include <QLoggingCategory>

// What a bug report needs to know of the desktop's services; silent unless
// switched on, e.g. QT_LOGGING_RULES="brevora.*=true".
Q_DECLARE_LOGGING_CATEGORY(lcTray)    // which tray host took the icon, and why not another
Q_DECLARE_LOGGING_CATEGORY(lcSound)   // the sound server and what became of each sound
Q_DECLARE_LOGGING_CATEGORY(lcProgram) // what the program itself writes (DiagnosticLog)
