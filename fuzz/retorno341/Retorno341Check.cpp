// Arbitrary bytes as a return file read by TbkCobranca::LerRetorno: the core's recognition of the layout
// and bank, then bank 341's CNAB 400 reader or bank 104's CNAB 240 reader. Checks that the only failures
// are the reading's own messages, that every title read keeps its texts within the widths of their fields,
// and that the same bytes read twice give the same outcome.
#include "FuzzCheck.h"

#include "charges/ModuloBanco.h"
#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

using namespace zorla;

struct Leitura {
    bool lida = false;
    QString erro;
    QStringList relatorio;
    bool operator==(const Leitura&) const = default;
};

// The input goes to a file in memory where there is such a folder: rewriting a file on a disk's file system
// waits for the disk at every execution.
const QString& arquivo()
{
    static QTemporaryDir pasta(QDir(QStringLiteral("/dev/shm")).exists()
                                   ? QStringLiteral("/dev/shm/zorla-fuzz-XXXXXX")
                                   : QDir::tempPath() + QStringLiteral("/zorla-fuzz-XXXXXX"));
    static const QString caminho = pasta.filePath(QStringLiteral("retorno.ret"));
    return caminho;
}

Leitura ler(const QByteArray& bytes)
{
    QFile f(arquivo());
    fuzz::require(f.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                      && f.write(bytes) == bytes.size(),
                  QStringLiteral("the input could not be written to a file"));
    f.close();

    Leitura r;
    TbkCobranca cobranca;
    cobranca.NomeArquivo = arquivo();
    try {
        r.lida = cobranca.LerRetorno();
    } catch (const Error& e) {
        r.erro = e.message();
        fuzz::require(cobranca.Titulos.Count() == 0, QStringLiteral("titles left by a refused file: ") + r.erro);
        return r;
    }
    if (!r.lida)
        fuzz::require(cobranca.Titulos.Count() == 0, QStringLiteral("titles left by a file read as nothing"));
    for (int i = 0; i < cobranca.Titulos.Count(); ++i) {
        const TbkTitulo& t = *cobranca.Titulos.Items(i);
        // The widths of the fields each bank's return carries them in: 341's CNAB 400, 104's CNAB 240.
        const bool caixa = t.Cedente.ContaBancaria.Banco.Codigo() == QLatin1String("104");
        const struct {
            const char* campo;
            const QString& texto;
            int largura;
        } campos[] = {
            {"SeuNumero", t.SeuNumero, 25},
            {"NossoNumero", t.NossoNumero, caixa ? 17 : 8},
            {"Carteira", t.Carteira, caixa ? 1 : 3},
            {"NumeroDocumento", t.NumeroDocumento, caixa ? 15 : 10},
            {"OcorrenciaOriginal", t.OcorrenciaOriginal, 2},
            {"MotivoRejeicaoComando", t.MotivoRejeicaoComando, caixa ? 10 : 8},
            {"Sacado.Nome", t.Sacado.Nome, caixa ? 40 : 30},
            {"Sacado.NumeroCPFCGC", t.Sacado.NumeroCPFCGC, caixa ? 15 : 0},
            {"Cedente.Nome", t.Cedente.Nome, 30},
            {"Cedente.NumeroCPFCGC", t.Cedente.NumeroCPFCGC, 14},
            {"Cedente.CodigoCedente", t.Cedente.CodigoCedente, caixa ? 6 : 0},
            {"CodigoAgencia", t.Cedente.ContaBancaria.CodigoAgencia, caixa ? 5 : 4},
            {"DigitoAgencia", t.Cedente.ContaBancaria.DigitoAgencia, caixa ? 1 : 0},
            {"NumeroConta", t.Cedente.ContaBancaria.NumeroConta, caixa ? 0 : 5},
            {"DigitoConta", t.Cedente.ContaBancaria.DigitoConta, caixa ? 0 : 1},
        };
        for (const auto& c : campos)
            fuzz::require(c.texto.size() <= c.largura,
                          QStringLiteral("%1 of title %2 is %3 characters long")
                              .arg(QLatin1String(c.campo))
                              .arg(i)
                              .arg(c.texto.size()));
    }
    r.relatorio = cobranca.GerarRelatorio();
    return r;
}

// The messages reading a return file may end with (the file's name is always the same one).
bool mensagemDefinida(const QString& m)
{
    static const QList<QRegularExpression> padroes = [] {
        const QString f = QRegularExpression::escape(arquivo());
        QList<QRegularExpression> r;
        for (const QString& p : {
                 QStringLiteral("^Linha [0-9]+ do arquivo ") + f + QStringLiteral(": .+$"),
                 u'^' + f
                     + QStringLiteral(" não é um arquivo de retorno de cobrança com layout "
                                      "(CNAB240|CNAB400|CNAB240 ou CNAB400)$"),
                 QStringLiteral("^Processamento de arquivos remessa / retorno para o banco .{3} não está disponível$"),
                 QStringLiteral("^Processamento de arquivo retorno não está disponível para o banco [0-9]{3} - .+$"),
                 QStringLiteral("^As quebras de linha do arquivo não se distinguem: .+$"),
             })
            r << QRegularExpression(p, QRegularExpression::DotMatchesEverythingOption);
        return r;
    }();
    for (const QRegularExpression& p : padroes)
        if (p.match(m).hasMatch())
            return true;
    return false;
}

void checkRetorno341(const std::uint8_t* data, std::size_t size)
{
    static const bool carregado = [] {
        registrarBancos();
        return true;
    }();
    (void)carregado;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const Leitura primeira = ler(bytes);
    if (!primeira.erro.isEmpty())
        fuzz::require(mensagemDefinida(primeira.erro), QStringLiteral("an undefined failure: ") + primeira.erro);
    const Leitura segunda = ler(bytes);
    fuzz::require(primeira == segunda, QStringLiteral("the same bytes read twice differ"));
}

}  // namespace

ZORLA_FUZZ_TARGET(retorno341, checkRetorno341)
