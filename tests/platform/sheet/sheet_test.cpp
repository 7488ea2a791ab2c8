// The spreadsheet reader: the RFC 4180 parser and the ISO date rewrite on tables of texts, then the
// LibreOffice conversion for real on the spreadsheets of make_sheets.py (written by other writers) and with
// stub programs standing in for soffice (failures, the timeout).
#include "platform/sheet/Sheet.h"
#include "support/PlantedNames.h"
#include "support/ScopedEnv.h"
#include "support/Sheets.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <sys/types.h>

using namespace zorla;
using sheet::Grid;

namespace {

// What the reader logs under zorla.sheet while it lives.
class RegistroSheet {
public:
    // The handler is installed for the whole process, and the previous one is kept for the
    // destructor to put back. The text is shared by all instances, so it is cleared here to keep
    // an earlier case's messages out. Instances therefore have to be used one after the other.
    RegistroSheet() : anterior_(qInstallMessageHandler(&RegistroSheet::anota)) { texto_().clear(); }
    ~RegistroSheet() { qInstallMessageHandler(anterior_); }
    QString texto() const { return texto_(); }

private:
    // Static, because Qt takes a plain function as handler, which has no object to write to. It is
    // built on first use.
    static QString& texto_()
    {
        static QString t;
        return t;
    }
    // The category may be null and is tested before it is compared. Messages of other categories
    // are dropped while this handler is in place; they are not passed on to the previous one.
    static void anota(QtMsgType, const QMessageLogContext& contexto, const QString& mensagem)
    {
        if (contexto.category && QByteArray(contexto.category) == "zorla.sheet")
            texto_() += mensagem + u'\n';
    }
    QtMessageHandler anterior_;
};

// Puts each cell in brackets, so empty cells can be seen in a failure message: a record of two
// prints as "[] []". Line breaks inside a cell are written as \n, which keeps one record to one
// printed line.
std::string mostra(const Grid& g)
{
    QStringList linhas;
    for (const QStringList& l : g) {
        QStringList c;
        // Taken by value, because replace() changes the string in place and the grid is const.
        for (QString t : l)
            c << u'[' + t.replace(u'\n', QStringLiteral("\\n")) + u']';
        linhas << c.join(u' ');
    }
    return linhas.join(u'\n').toStdString();
}

TEST(CsvTest, RecordsFollowRfc4180)
{
    struct Caso {
        const char* nome;
        QString texto;
        QChar separador;
        Grid esperado;
    };
    // Each case isolates one rule. In the one with empty cells and rows, two tabs make three empty
    // cells, the blank line is a record with a single empty cell, and the last line break starts
    // nothing. Line breaks inside quotes keep their form, CR LF included, while those between
    // records may be of either kind.
    const std::vector<Caso> casos = {
        {"plain records, CR LF and LF", QStringLiteral("a,b\r\nc,d\ne,f"), u',', {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"a final line break starts no record", QStringLiteral("a,b\n"), u',', {{"a", "b"}}},
        {"quoted separator", QStringLiteral("\"a,b\",c\n"), u',', {{"a,b", "c"}}},
        {"doubled quotes", QStringLiteral("\"diz \"\"oi\"\"\",x\n"), u',', {{"diz \"oi\"", "x"}}},
        {"line break inside a quoted cell", QStringLiteral("\"l1\r\nl2\nl3\"\tz\n"), u'\t', {{"l1\r\nl2\nl3", "z"}}},
        {"accents and a byte-order mark", QStringLiteral("\uFEFFEspécie\tRaça\tMaturação\n"), u'\t',
         {{"Espécie", "Raça", "Maturação"}}},
        {"empty cells and empty rows", QStringLiteral("\t\t\n\nx\n"), u'\t', {{"", "", ""}, {""}, {"x"}}},
        {"short and long records stay as they are", QStringLiteral("1\n1\t2\t3\t4\n"), u'\t', {{"1"}, {"1", "2", "3", "4"}}},
        {"a quote inside an unquoted cell is text", QStringLiteral("5\"\t7\n"), u'\t', {{"5\"", "7"}}},
        {"a quoted empty cell", QStringLiteral("\"\"\tb\n"), u'\t', {{"", "b"}}},
        {"an unterminated quote keeps what follows", QStringLiteral("\"abc\ndef"), u'\t', {{"abc\ndef"}}},
        {"the other separator is text", QStringLiteral("a,b\tc\n"), u'\t', {{"a,b", "c"}}},
        {"nothing", QString(), u'\t', {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const Grid g = sheet::parseCsv(c.texto, c.separador);
        EXPECT_EQ(g, c.esperado) << mostra(g);
    }
}

TEST(CsvTest, IsoDatesReadAsBrazilianDatesAndNothingElseChanges)
{
    // Only two exact shapes are rewritten: the date alone, and the date, one space and a time with
    // seconds. Anything else comes back untouched, be it a T in the middle, a leading space, a
    // missing second or a two-digit year, so a cell that merely contains a date keeps its text.
    const std::pair<QString, QString> casos[] = {
        {"2024-03-05", "05/03/2024"},
        {"2024-03-05 14:30:00", "05/03/2024 14:30:00"},
        {"05/03/2024", "05/03/2024"},
        {"2024-03-05T14:30:00", "2024-03-05T14:30:00"},
        {" 2024-03-05", " 2024-03-05"},
        {"2024-03-05 14:30", "2024-03-05 14:30"},
        {"24-03-05", "24-03-05"},
        {"2024-03-05\n", "2024-03-05\n"},  // a line break kept: the cell is more than a date
        {"2024-03-05 14:30:00\n", "2024-03-05 14:30:00\n"},
        {"45356", "45356"},
        {"", ""},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(sheet::isoDateAsBrazilian(texto), esperado) << texto.toStdString();
}

// ---- LibreOffice ----

class OfficeTest : public ::testing::Test {
protected:
    // A conversion takes seconds; a machine busy with builds may need far more than the default minute.
    OfficeTest() { env_.set("ZORLA_SOFFICE_TIMEOUT", QStringLiteral("240")); }
    // A new reader for each call, so its settings are taken from the environment after the
    // constructor has set the timeout.
    static Grid le(const QString& nome) { return sheet::OfficeSheetReader().readFirstSheet(test::sheetPath(nome)); }
    // A stand-in for soffice: a shell script with that body.
    QString stub(const QString& nome, const QString& corpo)
    {
        const QString caminho = pasta.filePath(nome);
        QFile f(caminho);
        // Not fatal, because the fatal assertions of Google Test can be used only in functions
        // that return void.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + corpo + "\n").toUtf8());
        // Closing writes out what is buffered. It also has to happen before the script is run,
        // since Linux refuses to execute a file that is still open for writing.
        f.close();
        // A new file is not executable, and the reader starts it as a program.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
        return caminho;
    }
    // The failure's text when reading throws SheetError.
    static QString falha(sheet::OfficeSheetReader leitor, const QString& caminho)
    {
        // Only SheetError counts as a reported failure. Another exception goes on to the framework
        // and fails the test.
        try {
            leitor.readFirstSheet(caminho);
        } catch (const sheet::SheetError& e) {
            return e.message();
        }
        // Marks the test as failed but lets it go on; the caller's checks then run on an empty
        // text.
        ADD_FAILURE() << "no SheetError for " << caminho.toStdString();
        return {};
    }
    ScopedEnv env_;
    // Holds the stub scripts and whatever they write, and is removed after each test.
    QTemporaryDir pasta;
};

TEST_F(OfficeTest, TheThreeFormatsReadAsTheExpectedGrid)
{
    // These two checks tell a machine without the programs from a reader that misreads; the
    // messages name what has to be installed.
    ASSERT_TRUE(sheet::OfficeSheetReader().available()) << "soffice is installed (tools/bootstrap)";
    ASSERT_TRUE(sheet::OfficeSheetReader::brazilianLocaleInstalled()) << "locales-all is installed";
    const Grid esperado = test::expectedGrid(QStringLiteral("pecas"));
    // Makes sure the expected grid was really loaded: an empty one would match a reader that
    // returns nothing.
    ASSERT_EQ(esperado.size(), 4);
    for (const char* nome : {"pecas.xlsx", "pecas.xls", "pecas.ods"}) {
        SCOPED_TRACE(nome);
        const Grid g = le(QString::fromLatin1(nome));
        EXPECT_EQ(g, esperado) << mostra(g);
    }
}

TEST_F(OfficeTest, TheFirstSheetIsReadWhicheverIsActiveAndTheContentDecidesTheFormat)
{
    const Grid esperado = test::expectedGrid(QStringLiteral("pecas"));
    // All three have to give the same grid as the plain files. One has content that does not fit
    // its extension, and another has "#" and "%" in its name, which mean something else in a URL
    // and must reach the suite unharmed.
    for (const char* nome : {"segunda_ativa.xlsx", "ods_com_nome.xls", "nome com # e 50%.xlsx"}) {
        SCOPED_TRACE(nome);
        const Grid g = le(QString::fromUtf8(nome));
        EXPECT_EQ(g, esperado) << mostra(g);
    }
}

TEST_F(OfficeTest, AFileTheSuiteCannotLoadIsAFailureWithItsText)
{
    // The braces stand for a reader with its default settings, so the real suite runs here.
    const QString texto = falha({}, test::sheetPath(QStringLiteral("lixo.xlsx")));
    EXPECT_TRUE(texto.startsWith(QStringLiteral("O LibreOffice não conseguiu ler a planilha \""))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("lixo.xlsx"))) << texto.toStdString();
}

TEST_F(OfficeTest, FailuresBeforeAndAfterTheSuiteRunsSayWhatHappened)
{
    const QString arquivo = test::sheetPath(QStringLiteral("pecas.ods"));
    struct Caso {
        const char* nome;
        QString programa;  // empty: the real soffice
        QString arquivo;
        QString inicio;
        QString contem;
    };
    // The stubs rely on the order of the arguments the reader passes: the eighth is the output
    // folder and the ninth the workbook, so a change to that command line has to be followed here.
    // The crash ends by a signal and the exit code by a plain exit, two ways of failing that are
    // worded alike at the start. A run that ends with code 0 is still a failure unless it leaves
    // exactly one text.
    const std::vector<Caso> casos = {
        {"no such program", QStringLiteral("/nao/existe/soffice"), arquivo,
         QStringLiteral("O LibreOffice (\"/nao/existe/soffice\"), necessário para ler a planilha, não está instalado"), {}},
        {"no such file", {}, pasta.filePath(QStringLiteral("sumiu.xls")), QStringLiteral("O arquivo \""),
         QStringLiteral("não existe ou não pode ser lido")},
        {"a crash", stub(QStringLiteral("crash"), QStringLiteral("echo 'falhou feio' >&2; kill -SEGV $$")), arquivo,
         QStringLiteral("O LibreOffice terminou com falha ao ler a planilha"), {}},
        {"an exit code", stub(QStringLiteral("exit3"), QStringLiteral("echo 'sem memoria' >&2; exit 3")), arquivo,
         QStringLiteral("O LibreOffice terminou com falha ao ler a planilha"), QStringLiteral("(código 3).")},
        {"success without a text", stub(QStringLiteral("semcsv"), QStringLiteral("echo 'Error: source file could not be loaded' >&2")), arquivo,
         QStringLiteral("O LibreOffice não conseguiu ler a planilha"), QStringLiteral("pecas.ods\".")},
        {"two texts", stub(QStringLiteral("doiscsv"), QStringLiteral("touch \"$8/a.csv\" \"$8/b.csv\"")), arquivo,
         QStringLiteral("O LibreOffice não conseguiu ler a planilha"), {}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        sheet::OfficeSheetReader::Settings s;
        // Otherwise the setting keeps its default, the real suite.
        if (!c.programa.isEmpty())
            s.soffice = c.programa;
        // Compared as a std::string, because two char pointers would be compared by address.
        if (c.nome == std::string("no such program")) {
            EXPECT_FALSE(sheet::OfficeSheetReader(s).available());
        }
        // Created before the reading, so that its messages are caught, and once per case, so that
        // they do not mix.
        const RegistroSheet registro;
        const QString texto = falha(sheet::OfficeSheetReader(s), c.arquivo);
        EXPECT_TRUE(texto.startsWith(c.inicio)) << texto.toStdString();
        // An empty expectation is contained in any text, so the cases that leave it out pass here.
        EXPECT_TRUE(texto.contains(c.contem)) << texto.toStdString();
        // What the suite wrote is logged, never shown.
        for (const char* saida : {"falhou feio", "sem memoria", "Error: source file"})
            EXPECT_FALSE(texto.contains(QString::fromLatin1(saida))) << texto.toStdString();
        if (c.nome == std::string("an exit code")) {
            EXPECT_TRUE(registro.texto().contains(QStringLiteral("sem memoria"))) << registro.texto().toStdString();
        }
        if (c.nome == std::string("success without a text")) {
            EXPECT_TRUE(registro.texto().contains(QStringLiteral("Error: source file could not be loaded")))
                << registro.texto().toStdString();
        }
    }
}

// The workbook is read once, opened without waiting: a FIFO, a link to /dev/zero, a sparse file of 2 GB or a
// folder is refused at once, naming the spreadsheet, and the suite never runs (the stand-in would say so).
// The suite converts a private copy of the bytes read, which keeps the name's extension.
TEST_F(OfficeTest, TheWorkbookIsReadOnceAndTheSuiteConvertsACopy)
{
    const QString visto = pasta.filePath(QStringLiteral("visto"));
    // The stub leaves three traces: the path it was given, a copy of the bytes found there, and a
    // text of one record, which the reader accepts as a conversion. If the first file exists, the
    // program has run.
    const QString programa = stub(QStringLiteral("copia"),
                                  QStringLiteral("echo \"$9\" > '%1'\ncp \"$9\" '%1.bytes'\nprintf 'A\\tB\\n' > \"$8/saida.csv\"")
                                      .arg(visto));
    sheet::OfficeSheetReader::Settings s;
    s.soffice = programa;
    const test::PlantedNames plantados(QStringLiteral(".xlsx"));
    for (const test::PlantedNames::Name& nome : plantados.names()) {
        SCOPED_TRACE(nome.path.toStdString());
        const QString texto = falha(sheet::OfficeSheetReader(s), nome.path);
        EXPECT_TRUE(texto.startsWith(test::PlantedNames::message(QStringLiteral("a planilha"), nome))) << texto.toStdString();
        // Checked after each name, so the first one to reach the suite is the one reported.
        EXPECT_FALSE(QFile::exists(visto)) << "the suite ran";
    }
    const QString arquivo = test::sheetPath(QStringLiteral("pecas.ods"));
    // This reading has to come after the loop, because it creates the file whose absence was
    // checked there. It also shows that the stub does leave its traces when it runs, without which
    // the checks above would pass for nothing.
    EXPECT_EQ(sheet::OfficeSheetReader(s).readFirstSheet(arquivo), (Grid{{"A", "B"}}));
    QFile nomeDado(visto), bytesDados(visto + QStringLiteral(".bytes")), original(arquivo);
    ASSERT_TRUE(nomeDado.open(QIODevice::ReadOnly) && bytesDados.open(QIODevice::ReadOnly) && original.open(QIODevice::ReadOnly));
    const QString dado = QString::fromUtf8(nomeDado.readAll()).trimmed();
    EXPECT_NE(dado, arquivo);
    // The copy has a fixed base name and takes only the extension from the original.
    EXPECT_TRUE(dado.endsWith(QStringLiteral("/planilha.ods"))) << dado.toStdString();
    EXPECT_FALSE(QFile::exists(dado)) << "the copy goes with the reading";
    // Compared through the stub's own copy, since the one the reader made is gone by now.
    EXPECT_EQ(bytesDados.readAll(), original.readAll());
}

TEST_F(OfficeTest, ASuiteThatHangsIsKilledWithItsChildrenAtTheTimeout)
{
    const QString pidFilho = pasta.filePath(QStringLiteral("filho.pid"));
    // The shell starts a child in the background, records its number and waits for it. Killing the
    // shell alone would leave the child asleep for five minutes, so this tells whether the whole
    // group is ended.
    const QString programa = stub(QStringLiteral("dorme"), QStringLiteral("sleep 300 &\necho $! > '%1'\nwait").arg(pidFilho));
    // Set before the reader is built, because the settings are read from the environment at that
    // point. The short timeout replaces the fixture's 240 seconds.
    ScopedEnv env;
    env.set("ZORLA_SOFFICE", programa).set("ZORLA_SOFFICE_TIMEOUT", QStringLiteral("1.5"));
    const sheet::OfficeSheetReader leitor;
    EXPECT_EQ(leitor.settings().soffice, programa);
    EXPECT_EQ(leitor.settings().timeoutSeconds, 1.5);
    const QString texto = falha(leitor, test::sheetPath(QStringLiteral("pecas.ods")));
    EXPECT_EQ(texto, QStringLiteral("O LibreOffice não terminou de ler a planilha \"%1\" em 1.5 segundos e foi interrompido.")
                         .arg(test::sheetPath(QStringLiteral("pecas.ods"))));
    QFile f(pidFilho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray pid = f.readAll().trimmed();
    // An empty number would make a path that does not exist, and the child would be taken for
    // gone.
    ASSERT_FALSE(pid.isEmpty());
    // Gone, or a zombie waiting for an init that does not reap.
    bool vivo = true;
    // Looks up to 50 times, 100 ms apart, so the child has about five seconds to disappear and the
    // loop ends as soon as it does.
    for (int i = 0; i < 50 && vivo; ++i) {
        // The file cannot be opened once the process is gone. For a zombie the state follows the
        // name in parentheses, as in "1234 (sleep) Z 1", which is the piece searched for.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid)));
        vivo = stat.open(QIODevice::ReadOnly) && !stat.readAll().contains(") Z ");
        if (vivo)
            QThread::msleep(100);
    }
    EXPECT_FALSE(vivo) << "the sleeping child " << pid.toStdString() << " was killed";
}

}  // namespace
