/*
 * Defines the logging categories and a DiagnosticLog that writes each line as an information
 * message of lcProgram, so the lines stay silent until logging rules lower that category's level
 * below warnings.
 */
#include "platform/qt/Logging.h"

#include "platform/qt/DesktopServices.h"
#include "vcl/Services.h"

#include <QString>

// Warnings only by default: the information messages are for bug reports.
Q_LOGGING_CATEGORY(lcTray, "brevora.tray", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSound, "brevora.sound", QtWarningMsg)
Q_LOGGING_CATEGORY(lcProgram, "brevora.program", QtWarningMsg)

namespace {

class CategoryLog final : public DiagnosticLog {
public:
    void Write(const std::string &line) override {
        qCInfo(lcProgram).noquote() << QString::fromStdString(line);
    }
};

} // namespace

std::unique_ptr<DiagnosticLog> CreateProgramLog() {
    return std::make_unique<CategoryLog>();
}
