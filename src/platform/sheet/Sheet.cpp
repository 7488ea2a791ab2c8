/*
 * Turns a workbook into rows of cell texts by running soffice on a private copy and parsing the
 * tab-separated text it writes. The reading first checks the program and the locale, then fills a
 * temporary folder with the copy, the profile and the output, and waits for the child process in
 * short slices so that the screens stay alive. The exit code and the output folder decide whether
 * the conversion worked; parseCsv and isoDateAsBrazilian then shape the result. Failures on the
 * way leave as SheetError, and the temporary folder goes with the scope.
 */
#include "platform/sheet/Sheet.h"

#include "platform/files/PrivateFile.h"
#include "platform/files/ReadFile.h"
#include "platform/ui/HoldCloseRequests.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <locale.h>
#include <sys/types.h>
#include <unistd.h>

namespace zorla::sheet {

namespace {

// Tab-separated, '"' quotes, UTF-8, from row 1, standard cell format, values not as shown, the first sheet.
const QString kFiltro = QStringLiteral("csv:Text - txt - csv (StarCalc):9,34,76,1,,0,false,true,false,false,false,1");
const char* const kLocale = "pt_BR.UTF-8";

Q_LOGGING_CATEGORY(lcSheet, "zorla.sheet", QtWarningMsg)

// What the suite wrote goes to the log only (a warning when the reading failed): the user sees the library's
// own message.
void registraSaida(const QString& programa, const QString& arquivo, QProcess& soffice, bool falhou)
{
    // Reading empties the process's buffers, so a second call for the same run would log nothing.
    const QString erros = QString::fromLocal8Bit(soffice.readAllStandardError()).trimmed();
    const QString saida = QString::fromLocal8Bit(soffice.readAllStandardOutput()).trimmed();
    if (falhou)
        qCWarning(lcSheet).noquote() << programa << "failed reading" << arquivo << "and wrote:" << saida << erros;
    else
        qCDebug(lcSheet).noquote() << programa << "read" << arquivo << "and wrote:" << saida << erros;
}

// Kills the group led by the child (soffice and what it started); a group already gone is no failure.
void encerraGrupo(qint64 pid)
{
    // A negative pid addresses the whole group, whose number is the child's pid because the child
    // calls setsid() before it runs the program. Without the guard, a pid of 0 would signal this
    // program's own group.
    if (pid > 0)
        ::kill(-pid_t(pid), SIGKILL);
}

}  // namespace

// One pass over the characters, with the state in three flags. With a comma as separator, the
// record a,"b ""c""" gives two cells: the comma ends a, the next quote opens the second cell, each
// doubled quote adds one quote, and the last one closes it, leaving b "c".
Grid parseCsv(const QString& text, QChar separator)
{
    Grid out;
    QStringList row;
    QString cell;
    bool quoted = false;      // inside a quoted cell
    bool cellStart = true;    // nothing of the current cell read yet
    bool inRecord = false;    // something of the current record read
    const qsizetype n = text.size();
    qsizetype i = (n > 0 && text.at(0) == QChar(0xFEFF)) ? 1 : 0;
    auto endCell = [&] {
        row << cell;
        cell.clear();
        cellStart = true;
    };
    auto endRecord = [&] {
        endCell();
        out << row;
        row.clear();
        inRecord = false;
    };
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < n && text.at(i + 1) == u'"') {
                    cell += u'"';
                    ++i;
                } else {
                    // Only the quoting ends here, not the cell: cellStart stays false, so text up
                    // to the next separator is still appended, and "a"b reads as ab.
                    quoted = false;
                }
            } else {
                cell += c;
            }
            continue;
        }
        // Set before the character is looked at, so an empty line counts as a record and gives a
        // row with one empty cell.
        inRecord = true;
        // A quote opens a quoted cell only as its first character; further on, as in 5"x, it is
        // plain text.
        if (c == u'"' && cellStart) {
            quoted = true;
            cellStart = false;
        } else if (c == separator) {
            endCell();
        } else if (c == u'\n') {
            endRecord();
        } else if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n') {
            endRecord();
            ++i;
        } else {
            // A carriage return without a line feed after it also lands here and stays in the
            // cell.
            cell += c;
            cellStart = false;
        }
    }
    // Closes a last record that has no line break, or whose quoted cell was never closed. A text
    // ending in a separator still gets its final empty cell; an empty text gives no rows.
    if (inRecord || quoted)
        endRecord();
    return out;
}

QString isoDateAsBrazilian(const QString& cell)
{
    // \z matches at the very end only, while $ would also accept a line break after the date.
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})( \\d{2}:\\d{2}:\\d{2})?\\z"));
    const QRegularExpressionMatch m = iso.match(cell);
    if (!m.hasMatch())
        return cell;
    // 2024-03-05 14:30:00 becomes 05/03/2024 14:30:00. The fourth group carries its own leading
    // blank and is empty for a date alone. Only the form is checked, not whether the month or day
    // exists.
    return m.captured(3) + u'/' + m.captured(2) + u'/' + m.captured(1) + m.captured(4);
}

OfficeSheetReader::Settings OfficeSheetReader::Settings::fromEnvironment()
{
    Settings s;
    const QString programa = qEnvironmentVariable("ZORLA_SOFFICE").trimmed();
    if (!programa.isEmpty())
        s.soffice = programa;
    bool ok = false;
    const double segundos = qEnvironmentVariable("ZORLA_SOFFICE_TIMEOUT").trimmed().toDouble(&ok);
    // An unset variable, a text that is not a number, zero and a negative number all leave the
    // default standing.
    if (ok && segundos > 0)
        s.timeoutSeconds = segundos;
    return s;
}

QString OfficeSheetReader::program() const
{
    const QString& nome = settings_.soffice;
    if (nome.isEmpty())
        return {};
    // A name with a slash is a path, taken from the working directory when relative, and is not
    // looked up on PATH.
    if (nome.contains(u'/')) {
        const QFileInfo f(nome);
        return f.isFile() && f.isExecutable() ? f.absoluteFilePath() : QString();
    }
    return QStandardPaths::findExecutable(nome);
}

bool OfficeSheetReader::brazilianLocaleInstalled()
{
    // Creating a locale object fails when the system lacks the locale's data, and it leaves the
    // locale of the running program untouched.
    const locale_t l = ::newlocale(LC_ALL_MASK, kLocale, locale_t(nullptr));
    if (l == locale_t(nullptr))
        return false;
    ::freelocale(l);
    return true;
}

QByteArray readWorkbook(const QString& path)
{
    try {
        return files::readFile(path, files::Kind::Spreadsheet);
    } catch (const files::ReadError& e) {
        if (e.why() == files::ReadError::Why::NotFound || e.why() == files::ReadError::Why::NotAllowed)
            throw SheetError(QStringLiteral("O arquivo \"%1\" não existe ou não pode ser lido.").arg(path));
        throw SheetError(e.message());
    }
}

Grid SheetReader::readFirstSheet(const QString& path)
{
    return readFirstSheetOf(readWorkbook(path), path);
}

Grid OfficeSheetReader::readFirstSheetOf(const QByteArray& workbook, const QString& path)
{
    const QString programa = program();
    if (programa.isEmpty())
        throw SheetError(QStringLiteral("O LibreOffice (\"%1\"), necessário para ler a planilha, não está instalado "
                                        "nesta estação.")
                             .arg(settings_.soffice));
    if (!brazilianLocaleInstalled())
        throw SheetError(QStringLiteral("A localidade pt_BR.UTF-8 não está instalada nesta estação (pacote locales-all): "
                                        "sem ela as datas da planilha seriam lidas com dia e mês trocados. "
                                        "A planilha não foi lida."));

    // Deleted with all it holds when the function is left, by return or by exception, so nothing
    // below needs to clean up files.
    QTemporaryDir pasta;
    if (!pasta.isValid())
        throw SheetError(QStringLiteral("Não foi possível criar uma pasta temporária para ler a planilha: %1.")
                             .arg(pasta.errorString()));
    // A folder apart from the copy and the profile, so that the files counted in it after the run
    // are those the conversion wrote.
    const QString saida = pasta.filePath(QStringLiteral("out"));
    QDir().mkpath(saida);
    // The suite reads a copy of the bytes read: the file at path may change or be swapped meanwhile. The copy
    // keeps the name's extension, as the suite saw the file before.
    const QString sufixo = QFileInfo(path).suffix();
    QString copia = pasta.filePath(sufixo.isEmpty() ? QStringLiteral("planilha") : QStringLiteral("planilha.") + sufixo);
    {
        // The end of this block closes the file before soffice opens it. The name returned by
        // openForWriting replaces the one asked for, and an empty one means failure.
        QFile arquivo;
        QString motivo;
        copia = files::openForWriting(arquivo, copia, files::IfExists::Suffix, &motivo);
        int erro = 0;
        if (!copia.isEmpty() && !files::writeAll(arquivo.handle(), workbook.constData(), workbook.size(), erro))
            motivo = files::failureReason(erro);
        if (copia.isEmpty() || erro != 0)
            throw SheetError(QStringLiteral("Não foi possível copiar a planilha \"%1\" para a pasta temporária: %2.")
                                 .arg(path, motivo));
    }

    QProcess soffice;
    soffice.setProgram(programa);
    // With a profile of its own, the run does not hand the file over to a soffice the user already
    // has open.
    soffice.setArguments({QStringLiteral("-env:UserInstallation=")
                              + QUrl::fromLocalFile(pasta.filePath(QStringLiteral("profile"))).toString(QUrl::FullyEncoded),
                          QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
                          QStringLiteral("--convert-to"), kFiltro, QStringLiteral("--outdir"), saida, copia});
    // Starts empty instead of from the program's own environment, so the user's language settings
    // do not reach the conversion. HOME points into the temporary folder.
    QProcessEnvironment ambiente;
    ambiente.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(kLocale));
    ambiente.insert(QStringLiteral("LANG"), QString::fromLatin1(kLocale));
    ambiente.insert(QStringLiteral("HOME"), pasta.path());
    ambiente.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH", QStringLiteral("/usr/local/bin:/usr/bin:/bin")));
    soffice.setProcessEnvironment(ambiente);
    soffice.setStandardInputFile(QProcess::nullDevice());
    // A group of its own, so that the timeout reaches soffice.bin and whatever else the launcher started.
    soffice.setChildProcessModifier([] { ::setsid(); });
    soffice.start();
    if (!soffice.waitForStarted(30000))
        throw SheetError(QStringLiteral("Não foi possível executar o LibreOffice (\"%1\"): %2.")
                             .arg(programa, soffice.errorString()));
    // Kept now because processId() returns 0 once the process has ended, and the group is still to
    // be killed then.
    const qint64 pid = soffice.processId();
    const int prazo = int(settings_.timeoutSeconds * 1000);
    // The suite takes seconds: meanwhile the screens repaint and show the busy cursor (the user's input
    // waits until the reading ends).
    QElapsedTimer relogio;
    relogio.start();
    // A window asked to close meanwhile stays until the reading ends.
    const ui::HoldCloseRequests semFechar;
    // Each round waits at most 100 ms for the end, then checks the deadline and lets events run.
    while (soffice.state() != QProcess::NotRunning && !soffice.waitForFinished(100)) {
        if (soffice.state() == QProcess::NotRunning)
            break;
        if (relogio.elapsed() >= prazo) {
            encerraGrupo(pid);
            // Waits for the killed process to be collected, so that its last output is there to be
            // logged.
            soffice.waitForFinished(10000);
            registraSaida(programa, path, soffice, true);
            throw SheetError(QStringLiteral("O LibreOffice não terminou de ler a planilha \"%1\" em %2 segundos e foi "
                                            "interrompido.")
                                 .arg(path, QString::number(settings_.timeoutSeconds)));
        }
        // Timers and queued slots can run inside this call, while the reading is still under way.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // After a normal end this removes helpers the launcher left running. The exit code tested next
    // is already recorded and does not change.
    encerraGrupo(pid);
    if (soffice.exitStatus() != QProcess::NormalExit || soffice.exitCode() != 0) {
        registraSaida(programa, path, soffice, true);
        throw SheetError(QStringLiteral("O LibreOffice terminou com falha ao ler a planilha \"%1\" (código %2).")
                             .arg(path, QString::number(soffice.exitCode())));
    }

    // soffice ends with 0 also when it cannot load the file: the one text it wrote is the proof.
    const QFileInfoList gerados = QDir(saida).entryInfoList(QDir::Files);
    const bool leu =
        gerados.size() == 1 && gerados.constFirst().suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    registraSaida(programa, path, soffice, !leu);
    if (!leu)
        throw SheetError(QStringLiteral("O LibreOffice não conseguiu ler a planilha \"%1\".").arg(path));
    QByteArray csv;
    try {
        csv = files::readFile(gerados.constFirst().absoluteFilePath(), files::Kind::SpreadsheetText);
    } catch (const files::ReadError& e) {
        throw SheetError(QStringLiteral("Não foi possível ler o texto convertido da planilha \"%1\". %2")
                             .arg(path, e.reason()));
    }
    Grid grade = parseCsv(QString::fromUtf8(csv), u'\t');
    csv = QByteArray();
    // Goes by the form of the text alone, so a cell typed as text in the ISO form is rewritten
    // like a date.
    for (QStringList& linha : grade)
        for (QString& celula : linha)
            celula = isoDateAsBrazilian(celula);
    return grade;
}

}  // namespace zorla::sheet
