#include "ui/CommandLine.h"

#include "ui/InformationOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <string>

namespace {

constexpr const char *kProgramName = "brevora-lite";

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Displays this help and exits.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Displays version information and exits.")};

    Parser() {
        parser.setApplicationDescription(
            QStringLiteral("Shows how much physical memory is free and frees memory on request.\n"
                           "Without options it opens its window. The toolkit's own options, such as\n"
                           "-platform xcb or -display :1, are accepted as well."));
        // Whole words after one dash are the toolkit's (-platform, -reverse),
        // never a cluster of short options that could spell -v or -h.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
    }
};

} // namespace

InformationRequest RequestIn(const QStringList &arguments) {
    Parser p;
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

QString InformationText(InformationRequest request) {
    switch (request) {
    case InformationRequest::Help:
        return Parser().parser.helpText();
    case InformationRequest::Version:
        return QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                             QCoreApplication::applicationVersion());
    case InformationRequest::None:
        break;
    }
    return {};
}

std::optional<int> AnswerInformationOptions(int argc, char **argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const InformationRequest request = RequestIn(arguments);
    if (request == InformationRequest::None) {
        return std::nullopt;
    }
    // A short-lived application object without a display names the program
    // in the usage line; the arguments stay untouched for the real one.
    std::string name = kProgramName;
    int coreArgc = 1;
    char *coreArgv[] = {name.data(), nullptr};
    const QCoreApplication core(coreArgc, coreArgv);
    QCoreApplication::setApplicationName(QString::fromLatin1(kProgramName));
    QCoreApplication::setApplicationVersion(QStringLiteral(BREVORA_VERSION));
    std::fputs(InformationText(request).toLocal8Bit().constData(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
