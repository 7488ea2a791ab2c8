/*
 * Runs a Python generator to fill a folder of the build tree with spreadsheets, then finds and
 * reads files there. Every path goes through sheetsFolder, so whichever function is called first
 * triggers the generation.
 */
#include "support/Caminhos.h"
#include "support/Sheets.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <stdexcept>

namespace zorla::test {

QString sheetsFolder()
{
    // One folder per test program, so that programs running at once do not write over each other.
    static const QString pasta = [] {
        const QString dir = binaryDir() + QStringLiteral("/test-sheets/")
            + QCoreApplication::applicationName().replace(u'/', u'_');
        // Emptied first, so that a file left by an earlier run cannot stand in for one the
        // generator no longer writes.
        QDir(dir).removeRecursively();
        QDir().mkpath(dir);
        QProcess gerador;
        // Debian's interpreter: it sees the writers the generator imports (a python3 earlier on PATH may not).
        gerador.start(QStringLiteral("/usr/bin/python3"),
                      {sourceDir() + QStringLiteral("/tests/support/make_sheets.py"), dir});
        // Waits up to two minutes; a program that could not start also ends here. An exception
        // leaves the static unset, so the next call generates again.
        if (!gerador.waitForFinished(120000) || gerador.exitStatus() != QProcess::NormalExit || gerador.exitCode() != 0)
            throw std::runtime_error("make_sheets.py failed: " + gerador.readAllStandardError().toStdString());
        return dir;
    }();
    return pasta;
}

QString sheetPath(const QString& name)
{
    return sheetsFolder() + u'/' + name;
}

sheet::Grid expectedGrid(const QString& name)
{
    QFile f(sheetPath(name + QStringLiteral(".expected.tsv")));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("no expected grid " + name.toStdString());
    sheet::Grid grade;
    // Blank lines, such as the piece after the final line break, give no row.
    for (const QByteArray& linha : f.readAll().split('\n')) {
        if (linha.isEmpty())
            continue;
        QStringList celulas;
        for (const QString& c : QString::fromUtf8(linha).split(u'\t')) {
            QString texto;
            for (qsizetype i = 0; i < c.size(); ++i) {
                // Cells are already split at real tabs, so an escaped one stays inside its cell:
                // a\tb becomes one cell with a tab. Any other escaped character stands for itself,
                // and a lone backslash at the end is kept.
                if (c.at(i) == u'\\' && i + 1 < c.size()) {
                    const QChar e = c.at(++i);
                    texto += e == u'n' ? QChar(u'\n') : e == u't' ? QChar(u'\t') : e;
                } else {
                    texto += c.at(i);
                }
            }
            celulas << texto;
        }
        grade << celulas;
    }
    return grade;
}

}  // namespace zorla::test
