#pragma once

#include "vcl/Startup.h"

#include <QString>
#include <QStringList>

// What the command line asks of the program before its windows start.
enum class InformationRequest { None, Help, Version };

// Finds --help (-h) or --version (-v) among the arguments (the program's
// name first). Unknown options, such as the toolkit's own -platform or
// -display with their values, are no error: they stay for the toolkit.
[[nodiscard]] InformationRequest RequestIn(const QStringList &arguments, const TCommandLineTexts &texts);

// The text that answers a request, as printed on standard output. The usage
// line names the running application, so a QCoreApplication must exist.
[[nodiscard]] QString InformationText(InformationRequest request, const TCommandLineTexts &texts);
