#include "ui/app/CommandLine.h"

#include "ui/game/GameTexts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <charconv>
#include <cstdio>
#ifdef _WIN32
#include <QApplication>
#include <QMessageBox>
#endif

namespace {
// The toolkit's options that take the next argument as their value, in either spelling
// ("-style" or "--style").
const char* const ToolkitOptionsWithValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                               "qmljsdebugger", "style", "stylesheet", "display",
                                               "geometry", "qwindowgeometry", "title", "qwindowtitle",
                                               "qwindowicon", "session", "name"};

const char* const FileArgument = "file";

// The parser reads texts, the system gives arguments. On Windows they are UTF-8 here. On Linux
// they are bytes, and each byte is carried as the character of that code: a name that is no
// UTF-8 comes back unchanged (Qt's decoding would turn it into U+FFFD and so into another name).
QString ArgumentText(const std::string& argument)
{
#ifdef _WIN32
    return QString::fromStdString(argument);
#else
    return QString::fromLatin1(argument.data(), qsizetype(argument.size()));
#endif
}

std::string ArgumentBytes(const QString& text)
{
#ifdef _WIN32
    return text.toStdString();
#else
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), std::size_t(bytes.size()));
#endif
}

// The game's options; the version option is the parser's own.
struct TGameOptions {
    QCommandLineParser Parser;
    // Not the parser's help option, which offers a list of the toolkit's options too.
    QCommandLineOption Help{QStringList{"h", "help"}, "Shows this text and ends."};
    QCommandLineOption HelpTopic{QString(HelpTopicOption).mid(2), "Shows topic N of the help file in a window of its own.",
                                 "N"};

    TGameOptions()
    {
        Parser.setApplicationDescription("The picture puzzle game.");
        // "-platform xcb" as "--platform xcb", as the toolkit reads them.
        Parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        Parser.addOption(Help);
        Parser.addVersionOption();
        Parser.addOption(HelpTopic);
        for (const char* name : ToolkitOptionsWithValue) {
            QCommandLineOption option(name, QString(), "value");
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            Parser.addOption(option);
        }
        Parser.addPositionalArgument(FileArgument,
                                     "A saved game (.mvg) or a picture to open; a game that is running already opens it.",
                                     "[file]");
    }
};
}  // namespace

int HelpTopicNumber(std::string_view text)
{
    int topic = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, topic);
    return error == std::errc() && stop == end && !text.empty() && text[0] != '-' && topic >= 1 && topic <= 99999
               ? topic
               : 0;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    TGameOptions options;
    QStringList texts;
    for (const std::string& argument : arguments)
        texts.append(ArgumentText(argument));
    if (texts.isEmpty())
        texts.append(QString());
    // Unknown options and a missing value are no error of the game's: what could be read counts.
    options.Parser.parse(texts);

    TCommandLine result;
    if (options.Parser.isSet(options.Help))
        result.Wish = TCommandLine::TWish::Usage;
    else if (options.Parser.isSet("version"))
        result.Wish = TCommandLine::TWish::Version;
    if (options.Parser.isSet(options.HelpTopic))
        result.HelpTopic = HelpTopicNumber(ArgumentBytes(options.Parser.value(options.HelpTopic)));
    for (const QString& positional : options.Parser.positionalArguments())
        if (!positional.isEmpty()) {
            result.File = ArgumentBytes(positional);
            break;
        }
    return result;
}

QString CommandLineAnswer(TCommandLine::TWish wish)
{
    if (wish == TCommandLine::TWish::Version)
        return QString("%1 %2\n").arg(ProgramTitle, MOSAVEL_PROGRAM_VERSION);
    if (wish == TCommandLine::TWish::Usage)
        return TGameOptions().Parser.helpText();
    return {};
}

int AnswerCommandLine(TCommandLine::TWish wish, int argc, char** argv)
{
#ifdef _WIN32
    QApplication application(argc, argv);
    QMessageBox::information(nullptr, ProgramTitle, CommandLineAnswer(wish));
#else
    QCoreApplication application(argc, argv);
    const QByteArray text = CommandLineAnswer(wish).toLocal8Bit();
    std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
    std::fflush(stdout);
#endif
    return 0;
}
