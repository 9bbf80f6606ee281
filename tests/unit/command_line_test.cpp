/*
 * Checks how a list of program arguments becomes a request for help, for the version or for
 * nothing, and which text answers each request. One test runs a table of argument lists through
 * RequestIn; the other creates a core application, gives it a name and version, and inspects what
 * InformationText returns. Both hand over the same fixed kTexts.
 */
#include "platform/qt/CommandLine.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace {

const TCommandLineTexts kTexts{.Name = "brevora-lite",
                               .Version = "1.2.3.4",
                               .Description = "Frees memory.",
                               .HelpOption = "Displays this help and exits.",
                               .VersionOption = "Displays version information and exits."};

// The arguments start with the program name, as argv does, so the first option stands at index 1.
struct Case {
    QStringList arguments;
    InformationRequest expected;
};

TEST(CommandLineTest, FindsHelpAndVersionAndLeavesEverythingElseToTheToolkit) {
    const std::vector<Case> cases = {
        {{"brevora-lite"}, InformationRequest::None},
        {{"brevora-lite", "--help"}, InformationRequest::Help},
        {{"brevora-lite", "-h"}, InformationRequest::Help},
        {{"brevora-lite", "--version"}, InformationRequest::Version},
        {{"brevora-lite", "-v"}, InformationRequest::Version},
        // The toolkit's options and their values start the program as before.
        {{"brevora-lite", "-platform", "xcb"}, InformationRequest::None},
        {{"brevora-lite", "-display", ":1", "-style", "fusion"}, InformationRequest::None},
        // One dash and a word is one option, not -r -e -v...: no version here.
        {{"brevora-lite", "-reverse"}, InformationRequest::None},
        {{"brevora-lite", "--no-such-option", "file"}, InformationRequest::None},
        // Asked beside the toolkit's options, they are still answered.
        {{"brevora-lite", "-platform", "offscreen", "--version"}, InformationRequest::Version},
        {{"brevora-lite", "--unknown", "--help"}, InformationRequest::Help},
        {{"brevora-lite", "--help", "--version"}, InformationRequest::Help},
    };
    for (const Case &c : cases) {
        // The joined arguments are the only sign of which row failed, as the loop itself reports
        // no index.
        EXPECT_EQ(RequestIn(c.arguments, kTexts), c.expected) << c.arguments.join(' ').toStdString();
    }
}

TEST(CommandLineTest, AnswersNameTheProgramAndItsVersion) {
    // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both are
    // declared before app and outlive it. The name is a writable array because argv holds char
    // pointers that are not const.
    int argc = 1;
    char name[] = "brevora-lite";
    char *argv[] = {name, nullptr};
    const QCoreApplication app(argc, argv);
    // These match the name and version in kTexts, so the expected strings hold whichever of the
    // two the text is built from.
    QCoreApplication::setApplicationName(QStringLiteral("brevora-lite"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3.4"));

    EXPECT_EQ(InformationText(InformationRequest::Version, kTexts).toStdString(), "brevora-lite 1.2.3.4\n");
    const QString help = InformationText(InformationRequest::Help, kTexts);
    EXPECT_TRUE(help.startsWith(QStringLiteral("Usage: brevora-lite [options]\n"))) << help.toStdString();
    // Only fragments are looked for, which leaves the column widths and line breaks of the help
    // text free to change.
    for (const char *option : {"-h, --help", "-v, --version", "Frees memory.", kTexts.HelpOption}) {
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option << " missing from:\n"
                                                          << help.toStdString();
    }
    EXPECT_TRUE(InformationText(InformationRequest::None, kTexts).isEmpty());
}

} // namespace
