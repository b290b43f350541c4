#include "ui/CommandLine.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include "game/Dialogs.h"

namespace skidpelt::ui {

namespace {

// Qt's own options, which QApplication takes out of argv after us: accepted here
// so that `skidpelt -platform offscreen` goes on working.
QList<QCommandLineOption> qtOptions() {
    QList<QCommandLineOption> out;
    for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "display", "geometry", "style", "stylesheet", "session"}) {
        QCommandLineOption o(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        o.setFlags(QCommandLineOption::HiddenFromHelp);
        out.append(o);
    }
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    out.append(reverse);
    return out;
}

}  // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    // Qt's options are single-dash words.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QStringLiteral("Skidpelt, a top-down arcade driving game."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Read cars/, graphics/, sounds/ and music/ from DIR."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption scale(QStringLiteral("scale"),
                                   QStringLiteral("Draw the whole window N times as large, N from 1 to %1.").arg(kMaxScale),
                                   QStringLiteral("N"));
    const QCommandLineOption record(QStringLiteral("record"),
                                    QStringLiteral("Play, and write the session to FILE as it goes."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption replay(QStringLiteral("replay"),
                                    QStringLiteral("Show the session recorded in FILE; Escape stops, F4 pauses."),
                                    QStringLiteral("FILE"));
    const QCommandLineOption verify(QStringLiteral("verify"),
                                    QStringLiteral("With --replay: run it without a window and print how it ended."));
    parser.addOptions({help, version, dataDir, scale, record, replay, verify});
    parser.addOptions(qtOptions());

    CommandLine out;
    // Without a QCoreApplication the parser cannot know our name.
    const QString qtHelp = parser.helpText();
    const QString usage = QStringLiteral("Usage: skidpelt [options]") + qtHelp.mid(qtHelp.indexOf(QLatin1Char('\n')));
    const auto fail = [&](const QString& error) {
        out.action = CommandLine::Action::Fail;
        out.text = QStringLiteral("skidpelt: %1\n").arg(error) + usage;
        return out;
    };

    if (!parser.parse(arguments)) return fail(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return fail(QStringLiteral("unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        out.action = CommandLine::Action::ShowHelp;
        out.text = usage;
        return out;
    }
    if (parser.isSet(version)) {
        out.action = CommandLine::Action::ShowVersion;
        out.text = QStringLiteral("skidpelt %1\n").arg(QString::fromStdString(VersionText()));
        return out;
    }
    if (parser.isSet(dataDir)) {
        const QString dir = parser.value(dataDir);
        if (dir.isEmpty()) return fail(QStringLiteral("--data-dir needs a folder."));
        // Absolute, so that every line about a missing file names where it was looked for.
        out.dataDir = QFile::encodeName(QFileInfo(dir).absoluteFilePath()).toStdString();
    }
    if (parser.isSet(scale)) {
        bool ok = false;
        const QString text = parser.value(scale);
        const int n = text.toInt(&ok);
        if (!ok || n < 1 || n > kMaxScale)
            return fail(QStringLiteral("--scale takes a whole number from 1 to %1, not '%2'.").arg(kMaxScale).arg(text));
        out.scale = n;
    }
    // File names as the file system's bytes, as given: they name the file in every message.
    const auto fileOf = [&](const QCommandLineOption& o) { return QFile::encodeName(parser.value(o)).toStdString(); };
    if (parser.isSet(record) && parser.isSet(replay))
        return fail(QStringLiteral("--record and --replay cannot be used together."));
    if (parser.isSet(verify) && !parser.isSet(replay)) return fail(QStringLiteral("--verify goes with --replay FILE."));
    if (parser.isSet(record)) {
        out.recordTo = fileOf(record);
        if (out.recordTo.empty()) return fail(QStringLiteral("--record needs a file."));
    }
    if (parser.isSet(replay)) {
        out.replay = fileOf(replay);
        if (out.replay.empty()) return fail(QStringLiteral("--replay needs a file."));
        out.action = parser.isSet(verify) ? CommandLine::Action::Verify : CommandLine::Action::Watch;
    }
    return out;
}

}  // namespace skidpelt::ui
