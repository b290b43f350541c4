// The game's options and exit statuses are told three times: by --help, by the
// man page and by the README's tables. --help is the one source: the other two
// name the same options with the same values, and the same statuses, and each
// says first what --help says. The car tool's man page names the options its
// --help lists.
#include <QFile>
#include <QProcess>
#include <QMap>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "ui/CommandLine.h"

namespace skidpelt::ui {
namespace {

struct Told {
    QString value;  // "DIR", or empty for an option without one
    QString text;   // as plain words
};
using Options = QMap<QString, Told>;  // by long name, "--scale"

QString readSource(const char* path) {
    QFile f(QStringLiteral(SKIDPELT_SOURCE_DIR "/") + QLatin1String(path));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path;
    return QString::fromUtf8(f.readAll());
}

// "-h, --help" or "--data-dir DIR": the long name, and the value after it.
void nameAndValue(const QString& names, Options& into, const QString& text) {
    static const QRegularExpression re(QStringLiteral("(--[a-z-]+)(?:[ =]<?([A-Z]+)>?)?"));
    const QRegularExpressionMatch m = re.match(names);
    EXPECT_TRUE(m.hasMatch()) << names.toStdString();
    into[m.captured(1)] = {m.captured(2), text.simplified()};
}

// The usage's entries, each a line "  --name <VALUE>  text" and the lines after
// it; what comes before the first entry is not one.
Options fromHelp(const QString& help) {
    Options out;
    QString names, text;
    const auto flush = [&] {
        if (!names.isEmpty()) nameAndValue(names, out, text);
        names.clear();
        text.clear();
    };
    for (const QString& line : help.split('\n')) {
        if (line.isEmpty()) flush();
        if (line.startsWith(QLatin1String("  -"))) {
            flush();
            const qsizetype gap = line.indexOf(QLatin1String("  "), 2);
            names = line.mid(2, gap - 2);
            text = line.mid(gap);
        } else {
            text += ' ' + line;
        }
    }
    flush();
    return out;
}

// One line of roff as it reads: the font macros' words run together as man
// does, the escapes taken out.
QString plainRoff(const QString& line) {
    QString out = line;
    static const QRegularExpression macro(QStringLiteral("^\\.(B|I|BR|RB|BI|IB|IR|RI)\\s+(.*)$"));
    if (const QRegularExpressionMatch m = macro.match(line); m.hasMatch()) {
        static const QRegularExpression word(QStringLiteral("\"([^\"]*)\"|(\\S+)"));
        QStringList words;
        for (auto it = word.globalMatch(m.captured(2)); it.hasNext();) {
            const QRegularExpressionMatch w = it.next();
            words << (w.capturedStart(1) >= 0 ? w.captured(1) : w.captured(2));
        }
        out = words.join(m.captured(1).size() == 1 ? QStringLiteral(" ") : QString());
    }
    out.replace(QLatin1String("\\-"), QLatin1String("-"));
    out.replace(QRegularExpression(QStringLiteral("\\\\f[BIRP]")), QString());
    return out;
}

Options fromManPage(const QString& page) {
    Options out;
    const QString section = page.section(QStringLiteral(".SH OPTIONS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    const QString options = section.section(QStringLiteral("\n.PP\n"), 0, 0);
    // Words before the first entry are about them all.
    for (const QString& entry : options.split(QStringLiteral(".TP\n")).mid(1)) {
        QStringList lines = entry.split('\n', Qt::SkipEmptyParts);
        const QString tag = plainRoff(lines.takeFirst());
        QStringList words;
        for (const QString& l : lines) words << plainRoff(l);
        nameAndValue(tag, out, words.join(' '));
    }
    return out;
}

Options fromReadme(const QString& readme) {
    Options out;
    const QString section = readme.section(QStringLiteral("## Command line\n"), 1).section(QStringLiteral("\n## "), 0, 0);
    static const QRegularExpression row(QStringLiteral("^\\| (`-.*`) \\| (.*) \\|$"), QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(section); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        nameAndValue(m.captured(1).remove('`'), out, m.captured(2).remove('`'));
    }
    return out;
}

QString firstSentence(const QString& text) {
    const qsizetype end = text.indexOf(QLatin1String(". "));
    return end < 0 ? text : text.left(end + 1);
}

TEST(OptionTexts, TheManPageAndTheReadmeSayWhatHelpSays) {
    const Options help = fromHelp(parseCommandLine({"skidpelt", "--help"}).text);
    ASSERT_TRUE(help.contains("--replay")) << "the usage no longer reads as expected";
    const std::pair<const char*, Options> others[] = {
        {"dist/skidpelt.6.in", fromManPage(readSource("dist/skidpelt.6.in"))},
        {"README.md", fromReadme(readSource("README.md"))},
    };
    for (const auto& [where, told] : others) {
        EXPECT_EQ(told.keys().join(' ').toStdString(), help.keys().join(' ').toStdString()) << where << " names other options than --help";
        for (auto it = help.cbegin(); it != help.cend(); ++it) {
            if (!told.contains(it.key())) continue;
            const Told& t = told[it.key()];
            const std::string what = std::string(where) + ", " + it.key().toStdString();
            EXPECT_EQ(t.value.toStdString(), it->value.toStdString()) << what;
            EXPECT_EQ(firstSentence(t.text).toStdString(), firstSentence(it->text).toStdString()) << what;
        }
    }
}

// What each exit status means, by its number: "  2  text" and the lines after
// it in the usage; ".TP", ".B 2" and the text in the man page; "| `2` | text |"
// in the README.
QMap<QString, QString> statusesFromHelp(const QString& help) {
    QMap<QString, QString> out;
    QString status;
    static const QRegularExpression entry(QStringLiteral("^  ([0-9]+)  (.*)$"));
    for (const QString& line : help.section(QStringLiteral("\nExit status:\n"), 1).split('\n')) {
        if (const QRegularExpressionMatch m = entry.match(line); m.hasMatch()) {
            status = m.captured(1);
            out[status] = m.captured(2);
        } else if (!status.isEmpty()) {
            out[status] = (out[status] + ' ' + line).simplified();
        }
    }
    return out;
}
QMap<QString, QString> statusesFromManPage(const QString& page) {
    QMap<QString, QString> out;
    const QString section = page.section(QStringLiteral(".SH EXIT STATUS\n"), 1).section(QStringLiteral("\n.SH "), 0, 0);
    for (const QString& entry : section.split(QStringLiteral(".TP\n")).mid(1)) {
        QStringList lines = entry.split('\n', Qt::SkipEmptyParts);
        const QString tag = plainRoff(lines.takeFirst());
        QStringList words;
        for (const QString& l : lines) words << plainRoff(l);
        out[tag] = words.join(' ').simplified();
    }
    return out;
}
QMap<QString, QString> statusesFromReadme(const QString& readme) {
    QMap<QString, QString> out;
    const QString section = readme.section(QStringLiteral("| Exit status | Means |\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    static const QRegularExpression row(QStringLiteral("^\\| `([0-9]+)` \\| (.*) \\|$"), QRegularExpression::MultilineOption);
    for (auto it = row.globalMatch(section); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out[m.captured(1)] = m.captured(2).remove('`').simplified();
    }
    return out;
}

TEST(OptionTexts, TheExitStatusesAreToldAlike) {
    const QMap<QString, QString> help = statusesFromHelp(parseCommandLine({"skidpelt", "--help"}).text);
    ASSERT_TRUE(help.contains("3")) << "the usage no longer reads as expected";
    const std::pair<const char*, QMap<QString, QString>> others[] = {
        {"dist/skidpelt.6.in", statusesFromManPage(readSource("dist/skidpelt.6.in"))},
        {"README.md", statusesFromReadme(readSource("README.md"))},
    };
    for (const auto& [where, told] : others) {
        EXPECT_EQ(told.keys().join(' ').toStdString(), help.keys().join(' ').toStdString()) << where << " tells other statuses than --help";
        for (auto it = help.cbegin(); it != help.cend(); ++it) {
            if (told.contains(it.key())) {
                EXPECT_EQ(firstSentence(told[it.key()]).toStdString(), firstSentence(*it).toStdString())
                    << where << ", status " << it.key().toStdString();
            }
        }
    }
}

TEST(OptionTexts, TheCarToolsManPageNamesTheOptionsItsHelpLists) {
    QProcess tool;
    tool.start(QStringLiteral(SKIDPELT_CAR), {QStringLiteral("--help")});
    ASSERT_TRUE(tool.waitForFinished(30000)) << "only a hang fails";
    const Options help = fromHelp(QString::fromUtf8(tool.readAllStandardOutput()));
    ASSERT_TRUE(help.contains("--damage")) << "the usage no longer reads as expected";
    EXPECT_EQ(fromManPage(readSource("dist/skidpelt-car.6.in")).keys().join(' ').toStdString(),
              help.keys().join(' ').toStdString());
}

}  // namespace
}  // namespace skidpelt::ui
