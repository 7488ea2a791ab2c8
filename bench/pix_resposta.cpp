// The memory an oversized PIX answer costs: a 100 MB answer (with its length, and in chunks without one) and
// a gzip bomb (100 MB of blanks, about 100 KB on
// the wire) read through the PIX provider from the loopback test bank, each against the cap on an answer
// body. The bank runs in a child process, so that its own copy of the answer stays out of the figures. The
// figure is the growth of this process's peak resident memory (VmHWM, reset before each request through
// /proc/self/clear_refs) over its resident memory before the request; the ratio to the cap closes each line
// (target: at most 2).
#include "loopback/Compression.h"
#include "loopback/LoopbackBank.h"
#include "loopback/PspBancoTeste.h"
#include "loopback/TestPki.h"

#include "platform/http/Client.h"
#include "platform/ui/LibraryApp.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

using namespace zorla;
using loopback::LoopbackBank;
using loopback::Response;

namespace {

constexpr qsizetype kCem = 100 * 1024 * 1024;
const QByteArray kLocation =
    R"({"id":123,"txid":"fe7834b4060c488a9b0f89811be5f5cf","location":"pix.example.com/qr/v2/827e3a8b","tipoCob":"cob"})";

[[noreturn]] void falhar(const char* o_que)
{
    std::fprintf(stderr, "pix_resposta: %s\n", o_que);
    std::exit(1);
}

// A line of /proc/self/status in KiB ("VmHWM:", "VmRSS:").
long kib(const char* campo)
{
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha))
        if (linha.rfind(campo, 0) == 0)
            return std::strtol(linha.c_str() + std::strlen(campo), nullptr, 10);
    falhar("no such line in /proc/self/status");
}

void zerarPico()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    if (!clear)
        falhar("cannot reset VmHWM through /proc/self/clear_refs");
}

// The bank in a child process: the script answered, the port handed back through a pipe.
struct BancoFilho {
    pid_t pid = -1;
    quint16 porta = 0;

    explicit BancoFilho(std::vector<Response> script)
    {
        int canal[2];
        if (pipe(canal) != 0)
            falhar("pipe");
        pid = fork();
        if (pid < 0)
            falhar("fork");
        if (pid == 0) {
            close(canal[0]);
            LoopbackBank::Options o;
            o.lifetimeMs = 120000;
            LoopbackBank bank(std::move(script), o);
            const quint16 p = bank.port();
            if (write(canal[1], &p, sizeof p) != sizeof p)
                _exit(2);
            close(canal[1]);
            bank.wait();
            _exit(0);
        }
        close(canal[1]);
        if (read(canal[0], &porta, sizeof porta) != sizeof porta)
            falhar("the bank did not start");
        close(canal[0]);
    }
    ~BancoFilho()
    {
        int s = 0;
        waitpid(pid, &s, 0);
    }
    QString url(const QString& caminho) const
    {
        return QStringLiteral("https://127.0.0.1:%1%2").arg(porta).arg(caminho);
    }
};

Response json(const QByteArray& corpo, QList<QByteArray> cabecalhos = {})
{
    cabecalhos.prepend("Content-Type: application/json");
    return {200, "OK", cabecalhos, corpo};
}

}  // namespace

int main(int argc, char** argv)
{
    // The certificates first, then the bank: the child serves with the authority the parent trusts.
    const loopback::TestPki& pki = loopback::TestPki::shared();
    const QByteArray cem = QByteArray(kCem, ' ') + kLocation;
    const QByteArray emPedacos = QByteArray::number(cem.size(), 16) + "\r\n" + cem + "\r\n0\r\n\r\n";
    BancoFilho banco({json(kLocation), json(cem), json(emPedacos, {"Transfer-Encoding: chunked"}),
                      json(loopback::gzipped(cem), {"Content-Encoding: gzip"})});

    qputenv("ZORLA_PIX_CA_FILE", pki.caFile.toUtf8());
    qunsetenv("ZORLA_SETTINGS");
    qunsetenv("ZORLA_PIX_MAX_RESPOSTA");
    QApplication app(argc, argv);

    TPixCDLoc pix;
    pix.setNivelLog(0);
    pix.setTimeOut(60000);
    loopback::TPixCDPSPBancoTeste psp;
    psp.setPkPixCD(&pix);
    psp.URLBase = banco.url(QStringLiteral("/base/"));
    psp.URLToken = banco.url(QStringLiteral("/oauth/token"));
    psp.OnAntesAutenticar = [](QString& token, QDateTime& validade) {
        token = QStringLiteral("tok-manual");
        validade = QDateTime::currentDateTime().addSecs(3600);
    };

    // A first answer that fits: the libraries' own start-up stays out of the figures.
    if (!psp.epLoc().ConsultarLocation(QStringLiteral("123")))
        falhar("the first answer was refused");

    const qsizetype limite = http::Client::DefaultMaxBodySize;
    const QString erro = http::Client::tooLargeText(limite);
    std::printf("-- pix_resposta: limite de uma resposta %.1f MB\n", double(limite) / (1024 * 1024));
    for (const char* caso : {"resposta de 100 MB", "resposta de 100 MB sem tamanho (em pedacos)", "bomba gzip de 100 MB"}) {
        zerarPico();
        const long antes = kib("VmRSS:");
        const bool ok = psp.epLoc().ConsultarLocation(QStringLiteral("123"));
        const long pico = kib("VmHWM:") - antes;
        if (ok || psp.epLoc().Problema().title != erro)
            falhar("the oversized answer was not refused as too large");
        std::printf("%s: pico de memoria %.1f MB acima do inicio, %.2f vezes o limite\n", caso, double(pico) / 1024,
                    double(pico) * 1024 / double(limite));
    }
    return 0;
}
