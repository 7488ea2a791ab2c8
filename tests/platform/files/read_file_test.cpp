// The one routine that reads a file by its name: what it refuses at once (a FIFO, a device, a folder, a file
// past its kind's limit, a name with nothing or nothing readable), saying what the file is; the limit at its
// edge and a file that grows past it while read; the bytes read through the descriptor opened first, whatever
// is put at the name meanwhile.
#include "platform/PlatformText.h"
#include "platform/files/ReadFile.h"
#include "support/PlantedNames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace zorla;
using files::Kind;
using Why = files::ReadError::Why;

namespace {

void gravar(const QString& caminho, const QByteArray& dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(dados), dados.size());
}

struct Recusa {
    Why why = Why::CannotOpen;
    QString message;
    QString reason;
    bool refused = false;
};

Recusa recusa(const std::function<void()>& ler)
{
    try {
        ler();
    } catch (const files::ReadError& e) {
        return {e.why(), e.message(), e.reason(), true};
    }
    return {};
}

}  // namespace

// Each name that is no regular file, or past the limit, is refused before a byte is read: a FIFO with no writer
// does not hang the opening, a link to /dev/zero and a sparse file of 2 GB take no memory. The message names the
// file as what it is, for every kind.
TEST(ReadFile, WhatIsNoRegularFileOrPastItsLimitIsRefusedAtOnce)
{
    const test::PlantedNames plantados;
    for (const Kind kind : {Kind::File, Kind::ReturnFile, Kind::Certificate, Kind::PrivateKey, Kind::Pfx,
                            Kind::CaCertificates, Kind::Spreadsheet, Kind::SpreadsheetText, Kind::Settings,
                            Kind::Translations, Kind::Image}) {
        for (const test::PlantedNames::Name& nome : plantados.names()) {
            SCOPED_TRACE(files::kindText(kind).toStdString() + " " + nome.path.toStdString());
            const Recusa r = recusa([&] { files::readFile(nome.path, kind); });
            ASSERT_TRUE(r.refused);
            EXPECT_EQ(r.why, nome.path == plantados.sparse ? Why::TooLarge : Why::NotRegular);
            EXPECT_TRUE(r.message.startsWith(test::PlantedNames::message(files::kindText(kind), nome))) << r.message.toStdString();
            EXPECT_TRUE(r.message.endsWith(r.reason));
        }
    }
    EXPECT_EQ(recusa([&] { files::readFile(plantados.sparse, Kind::ReturnFile); }).message,
              QStringLiteral("Não foi possível ler o arquivo de retorno \"%1\". Tem 2.048,0 MB (2.147.483.648 bytes), acima "
                             "do limite de 64,0 MB (67.108.864 bytes).")
                  .arg(plantados.sparse));
}

// A name with nothing, a folder missing on the way, a file the user may not read, a socket, a link to itself, a
// name too long: what the opening says, as the file's kind names it; "o arquivo" for a file of no kind, as the platform's other messages.
TEST(ReadFile, WhatCannotBeOpenedSaysWhy)
{
    QTemporaryDir dir;
    const QString nada = dir.filePath(QStringLiteral("nada.ret"));
    const QString semPasta = dir.filePath(QStringLiteral("nao/existe.ret"));
    const QString soArquivo = dir.filePath(QStringLiteral("arquivo"));
    gravar(soArquivo, "x");
    const QString atravesDeArquivo = soArquivo + QStringLiteral("/dentro.ret");
    const QString socket = dir.filePath(QStringLiteral("socket.ret"));
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    const QByteArray nomeSocket = QFile::encodeName(socket);
    ASSERT_LT(size_t(nomeSocket.size()), sizeof endereco.sun_path);
    std::memcpy(endereco.sun_path, nomeSocket.constData(), size_t(nomeSocket.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);
    const QString laco = dir.filePath(QStringLiteral("laco.ret"));
    ASSERT_TRUE(QFile::link(laco, laco));
    const QString longo = dir.filePath(QString(300, u'n'));
    struct Caso {
        QString caminho;
        Why why;
        QString message;
    };
    std::vector<Caso> casos = {
        {nada, Why::NotFound,
         QStringLiteral("Não foi possível abrir o arquivo de retorno \"%1\". Não há arquivo com esse nome.").arg(nada)},
        {semPasta, Why::NotFound,
         QStringLiteral("Não foi possível abrir o arquivo de retorno \"%1\". Não há arquivo com esse nome.").arg(semPasta)},
        {atravesDeArquivo, Why::NotFound,
         QStringLiteral("Não foi possível abrir o arquivo de retorno \"%1\". Não há arquivo com esse nome.")
             .arg(atravesDeArquivo)},
        {socket, Why::NotRegular,
         QStringLiteral("Não foi possível ler o arquivo de retorno \"%1\". Não é um arquivo comum, e sim um socket.").arg(socket)},
        {QString(), Why::NotFound, QStringLiteral("Não foi possível abrir o arquivo de retorno \"\". Não há arquivo com esse nome.")},
        {laco, Why::CannotOpen,
         QStringLiteral("Não foi possível abrir o arquivo de retorno \"%1\". O caminho passa por links demais (um link que "
                        "leva de volta a si mesmo).")
             .arg(laco)},
        {longo, Why::CannotOpen,
         QStringLiteral("Não foi possível abrir o arquivo de retorno \"%1\". O nome é longo demais.").arg(longo)},
    };
    if (::geteuid() != 0) {  // root reads any file
        const QString fechado = dir.filePath(QStringLiteral("fechado.ret"));
        gravar(fechado, "segredo");
        ::chmod(QFile::encodeName(fechado).constData(), 0);
        casos.push_back({fechado, Why::NotAllowed,
                         QStringLiteral("Não foi possível abrir o arquivo de retorno \"%1\". O usuário não tem permissão para "
                                        "lê-lo.")
                             .arg(fechado)});
    }
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        const Recusa r = recusa([&] { files::readFile(c.caminho, Kind::ReturnFile); });
        ASSERT_TRUE(r.refused);
        EXPECT_EQ(r.why, c.why);
        EXPECT_EQ(r.message, c.message);
    }
    ::close(s);
    // A file of no kind is "o arquivo": the platform's message for a file it cannot open.
    EXPECT_TRUE(recusa([&] { files::readFile(nada, Kind::File); })
                    .message.startsWith(platformText(PlatformMsg::CannotOpenFile).arg(nada, QString())));
}

// The limit is the kind's, to the byte: a file of exactly the limit is read whole, one byte more is refused.
// A link leads to the file it names, which is read as that file.
TEST(ReadFile, TheLimitToTheByteAndALinkToAFile)
{
    QTemporaryDir dir;
    const qint64 limite = files::maxSize(Kind::Certificate);
    ASSERT_EQ(limite, qint64(1) << 20);
    const QString cabe = dir.filePath(QStringLiteral("cabe.pem"));
    const QByteArray bytes(limite, 'c');
    gravar(cabe, bytes);
    EXPECT_EQ(files::readFile(cabe, Kind::Certificate), bytes);
    const QString link = dir.filePath(QStringLiteral("link.pem"));
    ASSERT_TRUE(QFile::link(cabe, link));
    EXPECT_EQ(files::readFile(link, Kind::Certificate), bytes);

    const QString passa = dir.filePath(QStringLiteral("passa.pem"));
    gravar(passa, bytes + 'x');
    const Recusa r = recusa([&] { files::readFile(passa, Kind::Certificate); });
    EXPECT_EQ(r.why, Why::TooLarge);
    EXPECT_EQ(r.message, QStringLiteral("Não foi possível ler o arquivo do certificado \"%1\". Tem 1,0 MB (1.048.577 bytes), "
                                        "acima do limite de 1,0 MB (1.048.576 bytes).")
                             .arg(passa));
    const QString vazio = dir.filePath(QStringLiteral("vazio.pem"));
    gravar(vazio, {});
    EXPECT_EQ(files::readFile(vazio, Kind::Certificate), QByteArray());
}

// A file that grows past the limit after its opening (a file still being written, a file of the system whose
// size says nothing) is refused once the reading reaches the limit: the reading never holds more.
TEST(ReadFile, AFileThatGrowsPastTheLimitWhileReadIsRefused)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("cresce.key"));
    gravar(caminho, "-----BEGIN PRIVATE KEY-----\n");
    const files::FileForReading aberto(caminho, Kind::PrivateKey);
    EXPECT_EQ(aberto.size(), 28);
    {
        QFile f(caminho);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(files::maxSize(Kind::PrivateKey), 'k'));
    }
    const Recusa r = recusa([&] { aberto.readAll(); });
    EXPECT_EQ(r.why, Why::TooLarge);
    EXPECT_EQ(r.message, QStringLiteral("Não foi possível ler o arquivo da chave privada \"%1\". Passou do limite de 1,0 MB "
                                        "(1.048.576 bytes) enquanto era lido.")
                             .arg(caminho));
    // Grown within the limit: what was added is read too.
    const QString pouco = dir.filePath(QStringLiteral("pouco.key"));
    gravar(pouco, "antes ");
    const files::FileForReading outro(pouco, Kind::PrivateKey);
    {
        QFile f(pouco);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(100000, 'd'));
    }
    EXPECT_EQ(outro.readAll(), QByteArray("antes ") + QByteArray(100000, 'd'));
    EXPECT_EQ(outro.readFrom(6), QByteArray(100000, 'd'));
}

// What is read is the file opened first: a FIFO or another file put at the name after the opening is never
// reached.
TEST(ReadFile, TheFileOpenedIsTheFileRead)
{
    QTemporaryDir dir;
    const QString caminho = dir.filePath(QStringLiteral("retorno.ret"));
    gravar(caminho, "o arquivo escolhido");
    const files::FileForReading aberto(caminho, Kind::ReturnFile);
    const QString outro = dir.filePath(QStringLiteral("outro.ret"));
    gravar(outro, "outro arquivo");
    ASSERT_EQ(::rename(QFile::encodeName(outro).constData(), QFile::encodeName(caminho).constData()), 0);
    EXPECT_EQ(aberto.readAll(), QByteArray("o arquivo escolhido"));
    ASSERT_EQ(::unlink(QFile::encodeName(caminho).constData()), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(caminho).constData(), 0600), 0);
    EXPECT_EQ(aberto.readAll(), QByteArray("o arquivo escolhido"));
}
