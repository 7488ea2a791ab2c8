// Every file the library writes, against what another account may have put at its name in a shared folder:
// a link to a file of the user's (which the write must not reach), a file open to everyone (which must not
// receive the data), a FIFO (which must not hang the write). First the one routine that opens them, case by
// case; then each writer that goes through it: the PDF of a designed report and of a pre-printed form saved
// from a preview (the user chose the name), and the PIX log.
#include "charges/pix/PixCDLoc.h"
#include "platform/PlatformText.h"
#include "platform/files/PrivateFile.h"
#include "platform/report/Render.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PrinterOutput.h"
#include "support/Poppler.h"
#include "platform/textprint/TextPagePrinter.h"
#include "platform/textprint/TextPrintError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorla;
using files::IfExists;

namespace {

QByteArray conteudo(const QString& caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(não abre)");
}

void gravar(const QString& caminho, const QByteArray& dados, mode_t modo = 0644)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(dados);
    f.close();
    ASSERT_EQ(::chmod(QFile::encodeName(caminho).constData(), modo), 0);
}

// The permission bits; -1 when the name holds nothing (a link is not followed).
int modo(const QString& caminho)
{
    struct stat st;
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

bool ehLink(const QString& caminho)
{
    struct stat st;
    return ::lstat(QFile::encodeName(caminho).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// Gives the file to another account (nobody); only root may. False when the tests do not run as root.
bool deOutraConta(const QString& caminho)
{
    return ::geteuid() == 0 && ::lchown(QFile::encodeName(caminho).constData(), 65534, 65534) == 0;
}

// A folder open to all (a shared folder without the sticky bit, where the system follows any link) with a
// file of the user's that a planted link points to.
struct PastaCompartilhada {
    QTemporaryDir dir;
    QString vitima;

    PastaCompartilhada()
    {
        ::chmod(QFile::encodeName(dir.path()).constData(), 0777);
        vitima = dir.filePath(QStringLiteral("vitima.txt"));
        gravar(vitima, "o arquivo do usuário", 0600);
    }
    QString nome(const char* n) const { return dir.filePath(QString::fromLatin1(n)); }
    // A link at the name to the user's file, as another account would plant it.
    void plantarLink(const QString& nome) const
    {
        ASSERT_EQ(::symlink(QFile::encodeName(vitima).constData(), QFile::encodeName(nome).constData()), 0);
        deOutraConta(nome);
    }
    // A file at the name open to all, of another account when the tests run as root.
    void plantarArquivo(const QString& nome) const
    {
        gravar(nome, "plantado", 0666);
        deOutraConta(nome);
    }
    void conferirIntactos(const QStringList& plantados) const
    {
        EXPECT_EQ(conteudo(vitima), QByteArray("o arquivo do usuário"));
        EXPECT_EQ(modo(vitima), 0600);
        for (const QString& p : plantados) {
            SCOPED_TRACE(p.toStdString());
            if (ehLink(p))
                continue;
            EXPECT_EQ(conteudo(p), QByteArray("plantado"));
            EXPECT_EQ(modo(p), 0666);
        }
    }
};

QString abrir(QFile& f, const QString& caminho, IfExists modo, QString* erro = nullptr)
{
    return files::openForWriting(f, caminho, modo, erro);
}

}  // namespace

TEST(PrivateFile, ANewNameIsCreatedPrivate)
{
    PastaCompartilhada p;
    for (const IfExists modoAbertura : {IfExists::Suffix, IfExists::ReplaceOwn, IfExists::AppendOwn}) {
        const QString nome = p.nome("novo.pdf");
        QFile::remove(nome);
        QFile f;
        ASSERT_EQ(abrir(f, nome, modoAbertura), nome);
        f.write("dados");
        f.close();
        EXPECT_EQ(conteudo(nome), QByteArray("dados"));
        EXPECT_EQ(modo(nome), 0600);
    }
    // Whatever the umask.
    const mode_t antes = ::umask(0);
    QFile f;
    EXPECT_FALSE(abrir(f, p.nome("umask.pdf"), IfExists::Suffix).isEmpty());
    ::umask(antes);
    EXPECT_EQ(modo(p.nome("umask.pdf")), 0600);
}

TEST(PrivateFile, ATakenNameIsNeverOpenedAndGetsASuffix)
{
    PastaCompartilhada p;
    const QString nome = p.nome("Tit123.._x_1.pdf");
    p.plantarLink(nome);
    p.plantarArquivo(p.nome("Tit123.._x_1-1.pdf"));
    ASSERT_EQ(::symlink("/nao/existe", QFile::encodeName(p.nome("Tit123.._x_1-2.pdf")).constData()), 0);
    QFile f;
    ASSERT_EQ(abrir(f, nome, IfExists::Suffix), p.nome("Tit123.._x_1-3.pdf"));
    f.write("pdf");
    f.close();
    EXPECT_EQ(modo(p.nome("Tit123.._x_1-3.pdf")), 0600);
    p.conferirIntactos({nome, p.nome("Tit123.._x_1-1.pdf")});
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/nao/existe")));

    // The numbered names all taken: a random suffix.
    for (int i = 4; i <= 99; ++i)
        gravar(p.nome("Tit123.._x_1-%1.pdf").replace(QStringLiteral("%1"), QString::number(i)), "plantado", 0666);
    QFile g;
    const QString aleatorio = abrir(g, nome, IfExists::Suffix);
    EXPECT_TRUE(aleatorio.startsWith(p.nome("Tit123.._x_1-")) && aleatorio.endsWith(QStringLiteral(".pdf")));
    EXPECT_EQ(QFileInfo(aleatorio).completeBaseName().size(), QStringLiteral("Tit123.._x_1-").size() + 6);
}

TEST(PrivateFile, TheUsersOwnFileIsReplacedOrAppendedNothingElse)
{
    PastaCompartilhada p;
    const QString proprio = p.nome("meu.log");
    gravar(proprio, "linha 1\n", 0640);
    {
        QFile f;
        ASSERT_EQ(abrir(f, proprio, IfExists::AppendOwn), proprio);
        f.write("linha 2\n");
    }
    EXPECT_EQ(conteudo(proprio), QByteArray("linha 1\nlinha 2\n"));
    {
        QFile f;
        ASSERT_EQ(abrir(f, proprio, IfExists::ReplaceOwn), proprio);
        f.write("novo");
    }
    EXPECT_EQ(conteudo(proprio), QByteArray("novo"));
    EXPECT_EQ(modo(proprio), 0600);  // made private: what the library writes is the user's alone

    const QString link = p.nome("link.pdf");
    p.plantarLink(link);
    const QString fifo = p.nome("fifo.pdf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    const QString pasta = p.nome("pasta.pdf");
    ASSERT_TRUE(QDir().mkdir(pasta));
    QStringList recusados{link, fifo, pasta};
    const QString alheio = p.nome("alheio.pdf");
    p.plantarArquivo(alheio);
    if (::geteuid() == 0)
        recusados << alheio;
    for (const IfExists modoAbertura : {IfExists::ReplaceOwn, IfExists::AppendOwn}) {
        for (const QString& nome : recusados) {
            SCOPED_TRACE(nome.toStdString());
            QFile f;
            QString erro;
            EXPECT_EQ(abrir(f, nome, modoAbertura, &erro), QString());
            EXPECT_FALSE(f.isOpen());
            EXPECT_FALSE(erro.isEmpty());
            if (nome != pasta)
                EXPECT_EQ(erro, platformText(PlatformMsg::FileNotOwnRegular));
        }
    }
    p.conferirIntactos({link, alheio});
}

// The PDF of a preview saved under a name the user chose: a planted link or another account's file is
// refused, the user's own file replaced, a new file private. Before, both writers followed the link (the
// user's file became the PDF) and wrote into the planted file, which kept its mode 0666.
TEST(PrivateFile, PdfsSavedFromAPreview)
{
    PastaCompartilhada p;
    report::Document doc;
    doc.pages().emplace_back();
    textprint::TextPagePrinter formulario;
    formulario.open();
    formulario.ImpF(1, 1, QStringLiteral("GUIA DE TRÂNSITO"), 0);
    const std::function<void(const QString&)> escritores[] = {
        [&](const QString& nome) { report::writePdf(doc, nome, QStringLiteral("Relatório")); },
        [&](const QString& nome) { textprint::writePdf(formulario, nome); },
    };
    const QString link = p.nome("link.pdf");
    p.plantarLink(link);
    const QString alheio = p.nome("alheio.pdf");
    p.plantarArquivo(alheio);
    for (const auto& escrever : escritores) {
        EXPECT_THROW(escrever(link), Error);
        if (::geteuid() == 0)
            EXPECT_THROW(escrever(alheio), Error);
        const QString novo = p.nome("novo.pdf");
        QFile::remove(novo);
        escrever(novo);
        EXPECT_TRUE(conteudo(novo).startsWith("%PDF"));
        EXPECT_EQ(modo(novo), 0600);
        gravar(novo, "antigo", 0644);
        escrever(novo);
        EXPECT_TRUE(conteudo(novo).startsWith("%PDF"));
        EXPECT_EQ(modo(novo), 0600);
    }
    p.conferirIntactos({link, alheio});
}

// The print dialogs' "Print to File": the same rule as the PDF saved from the preview, the page range kept.
// Before, Qt's printer opened the named file itself, following the link.
TEST(PrivateFile, PrintedToAFile)
{
    PastaCompartilhada p;
    report::Document doc;
    for (int i = 0; i < 3; ++i)
        doc.pages().emplace_back();
    textprint::TextPagePrinter formulario;
    formulario.open();
    formulario.ImpF(1, 1, QStringLiteral("CERTIFICADO SANITÁRIO"), 0);
    const auto imprimir = [&](const QString& nome, bool relatorio) {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(nome);
        impressora.setPrintRange(QPrinter::PageRange);
        impressora.setFromTo(2, 3);
        if (relatorio)
            report::print(doc, impressora);
        else
            textprint::printOn(formulario, impressora);
    };
    const QString link = p.nome("link.pdf");
    p.plantarLink(link);
    for (const bool relatorio : {true, false}) {
        SCOPED_TRACE(relatorio ? "report" : "pre-printed form");
        EXPECT_THROW(imprimir(link, relatorio), Error);
        const QString novo = p.nome(relatorio ? "relatorio.pdf" : "formulario.pdf");
        imprimir(novo, relatorio);
        EXPECT_EQ(modo(novo), 0600);
        EXPECT_EQ(test::poppler::info(novo).pages, relatorio ? 2 : 1);
    }
    p.conferirIntactos({link});
}

// The PIX log: a link or another account's file at its name never receives a line (it holds payers' names and
// documents); the user's own log is appended to; a new one is private.
TEST(PrivateFile, ThePixLog)
{
    PastaCompartilhada p;
    QStringList nomes{p.nome("link.log")};
    p.plantarLink(nomes[0]);
    if (::geteuid() == 0) {
        nomes << p.nome("alheio.log");
        p.plantarArquivo(nomes[1]);
    }
    for (const QString& nome : nomes) {
        TPixCDLoc pix;
        pix.setArqLOG(nome);
        pix.RegistrarLog(QStringLiteral("CriarCobrancaImediata( 11222333000181 Açougue Boa Carne )"), 1);
    }
    p.conferirIntactos(nomes);

    TPixCDLoc pix;
    pix.setArqLOG(p.nome("pix.log"));
    pix.RegistrarLog(QStringLiteral("primeira"), 1);
    pix.RegistrarLog(QStringLiteral("segunda"), 1);
    EXPECT_EQ(modo(p.nome("pix.log")), 0600);
    const QByteArray log = conteudo(p.nome("pix.log"));
    EXPECT_TRUE(log.contains(" - primeira\r\n") && log.contains(" - segunda\r\n")) << log.constData();
}

// The user's own file at a name the library writes, with a second name (a hard link) or open to everyone (0666):
// a file with another name is refused at each writer, the other name keeping its bytes; a file open to everyone
// is written and made private, the PIX log appended to as well. Before, the PDF or the payer's line went
// through the second name into the other file, and the file written stayed readable by every account.
TEST(PrivateFile, AHardLinkIsRefusedAndAnOpenFileMadePrivateAtEachWriter)
{
    PastaCompartilhada p;
    report::Document doc;
    doc.pages().emplace_back();
    textprint::TextPagePrinter formulario;
    formulario.open();
    formulario.ImpF(1, 1, QStringLiteral("GUIA DE TRÂNSITO"), 0);
    const auto imprimir = [&](const QString& nome, bool relatorio) {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(nome);
        relatorio ? report::print(doc, impressora) : textprint::printOn(formulario, impressora);
    };
    struct Escritor {
        const char* nome;
        std::function<void(const QString&)> escrever;
        const char* escrito;  // the start of what it writes
    } escritores[] = {
        {"report PDF", [&](const QString& n) { report::writePdf(doc, n, QStringLiteral("Relatório")); }, "%PDF"},
        {"pre-printed form PDF", [&](const QString& n) { textprint::writePdf(formulario, n); }, "%PDF"},
        {"report printed to a file", [&](const QString& n) { imprimir(n, true); }, "%PDF"},
        {"form printed to a file", [&](const QString& n) { imprimir(n, false); }, "%PDF"},
        {"PIX log",
         [&](const QString& n) {
             TPixCDLoc pix;
             pix.setArqLOG(n);
             pix.RegistrarLog(QStringLiteral("CriarCobrancaImediata( 11222333000181 Açougue Boa Carne )"), 1);
         },
         "antigo"},
    };
    for (const Escritor& e : escritores) {
        SCOPED_TRACE(e.nome);
        // A second name of the user's own file.
        const QString duplo = p.nome("duplo.pdf");
        QFile::remove(duplo);
        ASSERT_EQ(::link(QFile::encodeName(p.vitima).constData(), QFile::encodeName(duplo).constData()), 0);
        if (QByteArray(e.nome) == "PIX log") {
            e.escrever(duplo);  // the log's failures are ignored: nothing is written
        } else {
            EXPECT_THROW(e.escrever(duplo), Error);
        }
        EXPECT_EQ(conteudo(duplo), QByteArray("o arquivo do usuário"));
        p.conferirIntactos({});
        QFile f;
        QString erro;
        for (const IfExists modoAbertura : {IfExists::ReplaceOwn, IfExists::AppendOwn}) {
            EXPECT_EQ(abrir(f, duplo, modoAbertura, &erro), QString());
            EXPECT_EQ(erro, platformText(PlatformMsg::FileHasOtherNames));
        }
        // The user's own file open to everyone.
        const QString aberto = p.nome("aberto.pdf");
        gravar(aberto, "antigo", 0666);
        e.escrever(aberto);
        EXPECT_TRUE(conteudo(aberto).startsWith(e.escrito)) << conteudo(aberto).left(40).constData();
        EXPECT_EQ(modo(aberto), 0600);
        QFile::remove(duplo);
        QFile::remove(aberto);
    }
    EXPECT_EQ(modo(p.vitima), 0600);
}

namespace {

// The file size limit of the process set to a kilobyte while it lives (SIGXFSZ ignored): a write past it fails
// as a full disk would, with the system's EFBIG.
struct LimiteDeTamanho {
    struct rlimit antes;
    void (*sinal)(int);
    LimiteDeTamanho()
    {
        ::getrlimit(RLIMIT_FSIZE, &antes);
        sinal = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limite = antes;
        limite.rlim_cur = 1024;
        ::setrlimit(RLIMIT_FSIZE, &limite);
    }
    ~LimiteDeTamanho()
    {
        ::setrlimit(RLIMIT_FSIZE, &antes);
        ::signal(SIGXFSZ, sinal);
    }
};

}  // namespace

// A write that fails names the file the user chose and says why in the user's words: no such folder, a folder
// at the name, a file the system would not let grow (as a full disk). Before, the report's PDF and the report
// printed to a file named no file at all ("Não foi possível gravar o arquivo """), the remittance file said
// "Unknown error", and every reason came as the system's English text ("No such file or directory", "Is a
// directory", "File too large").
TEST(PrivateFile, AFailedWriteNamesTheFileAndSaysWhyInTheUsersWords)
{
    QTemporaryDir dir;
    report::Document doc;
    for (int i = 0; i < 40; ++i)
        doc.pages().emplace_back();
    textprint::TextPagePrinter formulario;
    formulario.open();
    for (int i = 1; i <= 60; ++i)
        formulario.ImpF(i, 1, QStringLiteral("GUIA DE TRÂNSITO ANIMAL %1 - ORIGEM E DESTINO DA CARGA").arg(i), 0);
    const auto imprimir = [&](const QString& nome) {
        QPrinter impressora(QPrinter::HighResolution);
        impressora.setOutputFormat(QPrinter::PdfFormat);
        impressora.setOutputFileName(nome);
        report::print(doc, impressora);
    };
    const std::pair<const char*, std::function<void(const QString&)>> escritores[] = {
        {"report PDF", [&](const QString& n) { report::writePdf(doc, n, QStringLiteral("Relatório")); }},
        {"pre-printed form PDF", [&](const QString& n) { textprint::writePdf(formulario, n); }},
        {"report printed to a file", imprimir},
        {"a file replaced whole",
         [&](const QString& n) {
             QString erro;
             if (!files::replaceWhole(n, QByteArray(64 * 1024, 'R'), &erro))
                 throw Error(platformText(PlatformMsg::CannotWriteFileReason).arg(n, erro));
         }},
    };
    const QString semPasta = dir.filePath(QStringLiteral("nao-existe/arquivo.pdf"));
    const QString pasta = dir.filePath(QStringLiteral("pasta.pdf"));
    QDir().mkpath(pasta);
    const QString grande = dir.filePath(QStringLiteral("grande.pdf"));
    for (const auto& [nome, escrever] : escritores) {
        SCOPED_TRACE(nome);
        const auto mensagem = [&](const QString& caminho) {
            try {
                escrever(caminho);
            } catch (const Error& e) {
                return e.message();
            }
            return QStringLiteral("(gravado)");
        };
        EXPECT_EQ(mensagem(semPasta), QStringLiteral("Não foi possível gravar o arquivo \"%1\": a pasta onde ele seria "
                                                     "gravado não existe")
                                          .arg(semPasta));
        const QString naPasta = mensagem(pasta);
        EXPECT_TRUE(naPasta == QStringLiteral("Não foi possível gravar o arquivo \"%1\": o nome é de uma pasta").arg(pasta)
                    || naPasta == QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2")
                                      .arg(pasta, platformText(PlatformMsg::FileNotOwnRegular)))
            << qPrintable(naPasta);
        QString cheio;
        {
            const LimiteDeTamanho limite;
            cheio = mensagem(grande);
        }
        EXPECT_EQ(cheio, QStringLiteral("Não foi possível gravar o arquivo \"%1\": o arquivo passou do tamanho que o "
                                        "sistema permite")
                             .arg(grande));
        QFile::remove(grande);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());  // nothing left beside
    }
}
