#include "platform/qt/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    explicit Parser(const TCommandLineTexts &texts)
        : help({QStringLiteral("h"), QStringLiteral("help")}, QString::fromUtf8(texts.HelpOption)),
          version({QStringLiteral("v"), QStringLiteral("version")}, QString::fromUtf8(texts.VersionOption)) {
        parser.setApplicationDescription(QString::fromUtf8(texts.Description));
        // Whole words after one dash are the toolkit's (-platform, -reverse),
        // never a cluster of short options that could spell -v or -h.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
    }
};

} // namespace

InformationRequest RequestIn(const QStringList &arguments, const TCommandLineTexts &texts) {
    Parser p(texts);
    // An unknown option makes parse() report an error, yet the known ones
    // are still recognised; the toolkit deals with the rest later.
    (void)p.parser.parse(arguments);
    if (p.parser.isSet(p.help)) {
        return InformationRequest::Help;
    }
    if (p.parser.isSet(p.version)) {
        return InformationRequest::Version;
    }
    return InformationRequest::None;
}

QString InformationText(InformationRequest request, const TCommandLineTexts &texts) {
    switch (request) {
    case InformationRequest::Help:
        return Parser(texts).parser.helpText();
    case InformationRequest::Version:
        return QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                             QCoreApplication::applicationVersion());
    case InformationRequest::None:
        break;
    }
    return {};
}

std::optional<int> AnswerInformationOptions(int argc, char **argv, const TCommandLineTexts &texts) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const InformationRequest request = RequestIn(arguments, texts);
    if (request == InformationRequest::None) {
        return std::nullopt;
    }
    // A short-lived application object without a display names the program
    // in the usage line; the arguments stay untouched for the real one.
    std::string name = texts.Name;
    int coreArgc = 1;
    char *coreArgv[] = {name.data(), nullptr};
    const QCoreApplication core(coreArgc, coreArgv);
    QCoreApplication::setApplicationName(QString::fromUtf8(texts.Name));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(texts.Version));
    std::fputs(InformationText(request, texts).toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

bool CanStart() {
    // A display of X11 or Wayland, or a platform plugin chosen by name.
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}
