#include "app/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

namespace pelvanox {

namespace {

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help;
    QCommandLineOption version;

    Parser()
        : help(QStringList{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Displays this help.")),
          version(QStringList{QStringLiteral("v"), QStringLiteral("version")},
                  QStringLiteral("Displays version information."))
    {
        parser.addOption(help);
        parser.addOption(version);
        parser.setApplicationDescription(QStringLiteral("An editor for the texture dictionaries (.txd) of grand theft auto 3, vice city and san andreas."));
        // -platform and -style are one option each, as Qt spells its own.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("the texture dictionary to open"),
                                     QStringLiteral("[FILE]"));
    }
};

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments)
{
    Parser p;
    QStringList texts{QStringLiteral("pelvanox")};
    for (const std::string& argument : arguments) texts << QString::fromLocal8Bit(argument);
    CommandLine line;
    if (!p.parser.parse(texts)) line.error = p.parser.errorText().toStdString();
    line.help = p.parser.isSet(p.help);
    line.version = p.parser.isSet(p.version);
    // The options take no values, so the file arguments are those that are no option: the
    // parser's own rule. They are taken as they came, since a name that is not UTF-8 is still the
    // file it names.
    bool optionsEnded = false;
    for (const std::string& argument : arguments) {
        if (!optionsEnded && argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || argument == "-" || argument.empty() || argument.front() != '-') line.files.push_back(argument);
    }
    return line;
}

std::string commandLineHelp()
{
    Parser p;
    return p.parser.helpText().toStdString();
}

std::string commandLineVersion()
{
    return (QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion() +
            QLatin1Char('\n')).toStdString();
}

}  // namespace pelvanox
