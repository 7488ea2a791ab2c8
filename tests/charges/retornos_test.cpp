// Return files of banks 104 and 341 as the banks send them: records written from the layouts' tables of
// positions (the test-side writers, apart from the readers), for titles paid, paid in part, confirmed and
// refused, read back field by field, and the credit the report shows for each.
#include "Cnab240Teste.h"
#include "CobrancaTeste.h"
#include "CnabTesteComum.h"

#include "charges/bkCobranca.h"
#include "platform/format/FormatSettings.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zorla;
using namespace cnabteste;

namespace {

// Each layout's table covers its record from the first to the last position, one field after the other.
void cobre(std::initializer_list<cnab::Posicao> tabela, int tamanho)
{
    int fim = 0;
    for (const cnab::Posicao& p : tabela) {
        SCOPED_TRACE(p.campo);
        EXPECT_EQ(p.primeira, fim + 1);
        EXPECT_GE(p.ultima, p.primeira);
        fim = p.ultima;
    }
    EXPECT_EQ(fim, tamanho);
}

// The report's "Valor do crédito" of each title, in order.
QStringList creditos(TbkCobranca& k)
{
    QStringList r;
    for (const QString& linha : k.GerarRelatorio())
        if (linha.startsWith(QStringLiteral("Valor do crédito : ")))
            r << linha.mid(19);
    return r;
}

class Retornos : public ComponenteCarregado {
protected:
    void SetUp() override
    {
        ComponenteCarregado::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    QTemporaryDir dir_;
};

}  // namespace

TEST_F(Retornos, TabelasCobremORegistro)
{
    cobre(cnab::kCabecalhoArquivo104, 240);
    cobre(cnab::kCabecalhoLote104, 240);
    cobre(cnab::kSegmentoT104, 240);
    cobre(cnab::kSegmentoU104, 240);
    cobre(cnab::kSegmentoY104, 240);
    cobre(cnab::kTrailerLote104, 240);
    cobre(cnab::kTrailerArquivo104, 240);
    cobre(cnab::kCabecalhoRetorno341, 400);
    cobre(cnab::kDetalheRetorno341, 400);
    cobre(cnab::kTrailerRetorno341, 400);
}

// Bank 104: the segment T read at FEBRABAN's positions, a partial payment credited by what was paid.
TEST_F(Retornos, Caixa104PagoParcialConfirmadoRecusado)
{
    fmt::ScopedFormatSettings formatos(fmt::FormatSettings{});
    QList<cnab::Detalhe104> titulos(4);
    for (int i = 0; i < 4; ++i) {
        cnab::Detalhe104& d = titulos[i];
        d.nossoNumero = QStringLiteral("1400000000000%1").arg(4201 + i);
        d.documento = QStringLiteral("NF-%1/2026-A").arg(900 + i);  // past the 11 the remittance writes
        d.vencimento = QDate(2026, 3, 10 + i);
        d.valor = 10000;
        d.usoEmpresa = QStringLiteral("PED-%1").arg(i);
        d.tipoInscricao = QStringLiteral("1");
        d.inscricao = QStringLiteral("12345678901");
        d.sacado = QStringLiteral("PAGADOR %1").arg(i);
        d.ocorrencia = QDate(2026, 3, 12);
    }
    titulos[0].movimento = QStringLiteral("06");  // paid late: 100,00 and 1,50 of interest, tariff 2,00
    titulos[0].juros = 150;
    titulos[0].pago = 10150;
    titulos[0].tarifa = 200;
    titulos[0].credito = QDate(2026, 3, 13);
    titulos[1].movimento = QStringLiteral("06");  // 60,00 paid of 100,00, tariff 2,00
    titulos[1].pago = 6000;
    titulos[1].tarifa = 200;
    titulos[1].credito = QDate(2026, 3, 13);
    titulos[2].movimento = QStringLiteral("02");
    titulos[3].movimento = QStringLiteral("03");
    titulos[3].motivos = QStringLiteral("0845");
    const QString arquivo = dir_.filePath("retorno-104.ret");
    cnab::gravar(arquivo, cnab::retorno104(QDate(2026, 3, 13), QTime(6, 0), 9, titulos));

    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    ASSERT_EQ(k.Titulos.Count(), 4);
    const TTipoOcorrencia tipos[] = {toRetornoLiquidado, toRetornoLiquidado, toRetornoRegistroConfirmado,
                                     toRetornoRegistroRecusado};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const cnab::Detalhe104& d = titulos.at(i);
        const TbkTitulo& t = *k.Titulos.Items(i);
        EXPECT_EQ(t.TipoOcorrencia, tipos[i]);
        EXPECT_EQ(t.NossoNumero, d.nossoNumero);
        EXPECT_EQ(t.Carteira, "1");
        EXPECT_EQ(t.NumeroDocumento, d.documento);
        EXPECT_EQ(t.DataVencimento, paraTDateTime(d.vencimento));
        EXPECT_EQ(t.ValorDocumento, Currency::deCentavos(10000));
        EXPECT_EQ(t.SeuNumero, d.usoEmpresa);
        EXPECT_EQ(t.Sacado.TipoInscricao, tiPessoaFisica);
        EXPECT_EQ(t.Sacado.NumeroCPFCGC, "12345678901");
        EXPECT_EQ(t.Sacado.Nome, d.sacado);
        EXPECT_EQ(t.ValorDespesaCobranca, Currency::deCentavos(d.tarifa));
        EXPECT_EQ(t.MotivoRejeicaoComando, d.motivos);
        EXPECT_EQ(t.ValorCobrado, Currency::deCentavos(d.pago));
    }
    EXPECT_EQ(creditos(k), QStringList({"99,50", "58,00"}));
}

// Bank 341: the amount paid (254-266) read, a partial payment credited by what was paid.
TEST_F(Retornos, Itau341PagoParcialConfirmadoRecusado)
{
    fmt::ScopedFormatSettings formatos(fmt::FormatSettings{});
    QList<cnab::Detalhe341> titulos(4);
    for (int i = 0; i < 4; ++i) {
        cnab::Detalhe341& d = titulos[i];
        d.nossoNumero = cnab::num(4201 + i, 8);
        d.documento = QStringLiteral("NF-%1").arg(900 + i);
        d.vencimento = QDate(2026, 3, 10 + i);
        d.dataOcorrencia = QDate(2026, 3, 12);
        d.valor = 10000;
        d.sacado = QStringLiteral("PAGADOR %1").arg(i);
    }
    titulos[0].ocorrencia = QStringLiteral("06");  // paid late: 100,00 and 1,50 of interest, tariff 2,00
    titulos[0].juros = 150;
    titulos[0].principal = 10150;
    titulos[0].tarifa = 200;
    titulos[0].credito = QDate(2026, 3, 13);
    titulos[1].ocorrencia = QStringLiteral("07");  // 60,00 paid of 100,00, tariff 2,00
    titulos[1].principal = 6000;
    titulos[1].tarifa = 200;
    titulos[1].credito = QDate(2026, 3, 13);
    titulos[2].ocorrencia = QStringLiteral("02");
    titulos[3].ocorrencia = QStringLiteral("03");
    titulos[3].erros = QStringLiteral("0314");
    const QString arquivo = dir_.filePath("retorno-341.ret");
    cnab::gravar(arquivo, cnab::retorno341(QDate(2026, 3, 13), 9, titulos));

    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    ASSERT_EQ(k.Titulos.Count(), 4);
    const TTipoOcorrencia tipos[] = {toRetornoLiquidado, toRetornoLiquidadoParcialmente,
                                     toRetornoRegistroConfirmado, toRetornoRegistroRecusado};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const cnab::Detalhe341& d = titulos.at(i);
        const TbkTitulo& t = *k.Titulos.Items(i);
        EXPECT_EQ(t.TipoOcorrencia, tipos[i]);
        EXPECT_EQ(t.NossoNumero, d.nossoNumero);
        EXPECT_EQ(t.NumeroDocumento, d.documento);
        EXPECT_EQ(t.DataVencimento, paraTDateTime(d.vencimento));
        EXPECT_EQ(t.ValorDocumento, Currency::deCentavos(10000));
        EXPECT_EQ(t.ValorMoraJuros, Currency::deCentavos(d.juros));
        EXPECT_EQ(t.ValorDespesaCobranca, Currency::deCentavos(d.tarifa));
        EXPECT_EQ(t.ValorCobrado, Currency::deCentavos(d.principal));
        EXPECT_EQ(t.MotivoRejeicaoComando, d.erros);
    }
    EXPECT_EQ(creditos(k), QStringList({"99,50", "58,00"}));
}

// The credit of a title the bank reports a paid amount for is that amount less the fee and the other
// expenses, whether it is below, at or above what the title asked; without one, the face value's formula.
TEST_F(Retornos, CreditoPeloValorPagoEmCadaBanco)
{
    fmt::ScopedFormatSettings formatos(fmt::FormatSettings{});
    const struct {
        const char* caso;
        qint64 pago, juros, desconto, outrasDespesas;
        const char* credito;
    } casos[] = {
        {"pago acima, sem juros informados", 10500, 0, 0, 0, "102,50"},
        {"pago acima, com juros", 10500, 500, 0, 0, "102,50"},
        {"pago o valor", 10000, 0, 0, 0, "97,50"},
        {"pago com desconto", 9500, 0, 500, 0, "92,50"},
        {"pago em parte, outras despesas", 6000, 0, 0, 100, "56,50"},
        {"sem valor pago", 0, 0, 0, 0, "97,50"},
    };
    QList<cnab::Detalhe104> caixa;
    QList<cnab::Detalhe341> itau;
    for (const auto& c : casos) {
        cnab::Detalhe104 d;
        d.movimento = QStringLiteral("06");
        d.vencimento = QDate(2026, 3, 10);
        d.valor = 10000;
        d.tarifa = 250;
        d.pago = c.pago;
        d.juros = c.juros;
        d.desconto = c.desconto;
        d.outrasDespesas = c.outrasDespesas;
        d.ocorrencia = QDate(2026, 3, 12);
        d.credito = QDate(2026, 3, 13);
        caixa << d;
        cnab::Detalhe341 e;
        e.ocorrencia = QStringLiteral("06");
        e.vencimento = QDate(2026, 3, 10);
        e.valor = 10000;
        e.tarifa = 250 + c.outrasDespesas;  // 341's detail has the tariff alone
        e.principal = c.pago;
        e.juros = c.juros;
        e.desconto = c.desconto;
        e.dataOcorrencia = QDate(2026, 3, 12);
        e.credito = QDate(2026, 3, 13);
        itau << e;
    }
    QStringList esperado;
    for (const auto& c : casos)
        esperado << QString::fromUtf8(c.credito);

    const auto creditosDoArquivo = [&](const QString& nome, const QStringList& linhas) {
        const QString arquivo = dir_.filePath(nome);
        cnab::gravar(arquivo, linhas);
        TbkCobranca k;
        k.NomeArquivo = arquivo;
        EXPECT_TRUE(k.LerRetorno());
        return creditos(k);
    };
    EXPECT_EQ(creditosDoArquivo("retorno-104.ret", cnab::retorno104(QDate(2026, 3, 13), QTime(6, 0), 9, caixa)),
              esperado);
    EXPECT_EQ(creditosDoArquivo("retorno-341.ret", cnab::retorno341(QDate(2026, 3, 13), 9, itau)), esperado);
}

// Each bank's return as it may come: lines ended by CR LF, LF or CR, and the old end-of-file mark 0x1A at
// the end, right after the trailer or after its line break. Every form reads to the same titles and report
// as the CR LF file; a file whose breaks mix a CR alone with LFs is refused saying so, with no title read.
TEST_F(Retornos, QuebrasDeLinhaEMarcaDeFimEmCadaBanco)
{
    fmt::ScopedFormatSettings formatos(fmt::FormatSettings{});
    cnab::Detalhe104 caixa;
    caixa.nossoNumero = QStringLiteral("14000000000004201");
    caixa.movimento = QStringLiteral("06");
    caixa.vencimento = QDate(2026, 3, 10);
    caixa.valor = 10000;
    caixa.pago = 10000;
    caixa.tarifa = 250;
    caixa.ocorrencia = QDate(2026, 3, 12);
    caixa.credito = QDate(2026, 3, 13);
    caixa.sacado = QStringLiteral("PAGADOR");
    cnab::Detalhe341 itau;
    itau.nossoNumero = cnab::num(4201, 8);
    itau.ocorrencia = QStringLiteral("06");
    itau.vencimento = QDate(2026, 3, 10);
    itau.valor = 10000;
    itau.principal = 10000;
    itau.tarifa = 250;
    itau.dataOcorrencia = QDate(2026, 3, 12);
    itau.credito = QDate(2026, 3, 13);
    itau.sacado = QStringLiteral("PAGADOR");
    const struct {
        const char* banco;
        QStringList linhas;
    } arquivos[] = {
        {"104", cnab::retorno104(QDate(2026, 3, 13), QTime(6, 0), 9, {caixa, caixa})},
        {"341", cnab::retorno341(QDate(2026, 3, 13), 9, {itau, itau})},
    };
    const QString arquivo = dir_.filePath("retorno.ret");
    const auto bytes = [](const QStringList& linhas, const QByteArray& fim) {
        QByteArray b;
        for (const QString& l : linhas)
            b += l.toLatin1() + fim;
        return b;
    };
    const auto gravarBytes = [&](const QByteArray& b) {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(b), b.size());
    };
    const auto relatorio = [&](TbkCobranca& k) { return k.GerarRelatorio().mid(1).join(u'\n'); };

    for (const auto& a : arquivos) {
        SCOPED_TRACE(a.banco);
        gravarBytes(bytes(a.linhas, "\r\n"));
        TbkCobranca referencia;
        referencia.NomeArquivo = arquivo;
        ASSERT_TRUE(referencia.LerRetorno());
        ASSERT_EQ(referencia.Titulos.Count(), 2);
        const QString esperado = relatorio(referencia);

        for (const QByteArray fim : {QByteArray("\r\n"), QByteArray("\n"), QByteArray("\r")}) {
            const QByteArray corpo = bytes(a.linhas, fim);
            const struct {
                const char* forma;
                QByteArray conteudo;
            } formas[] = {
                {"sem marca", corpo},
                {"sem a última quebra", corpo.chopped(fim.size())},
                {"0x1A colado ao trailer", corpo.chopped(fim.size()) + "\x1A"},
                {"0x1A após a última quebra", corpo + "\x1A"},
                {"0x1A em linha própria", corpo + "\x1A" + fim},
            };
            for (const auto& f : formas) {
                SCOPED_TRACE(fim.toHex().toStdString() + ' ' + f.forma);
                gravarBytes(f.conteudo);
                TbkCobranca k;
                k.NomeArquivo = arquivo;
                ASSERT_TRUE(k.LerRetorno());
                EXPECT_EQ(relatorio(k), esperado);
            }
        }

        // A CR alone beside the file's CR LF breaks: which one ends a record cannot be told.
        QByteArray misturado = bytes(a.linhas, "\r\n");
        misturado.replace(misturado.indexOf("\r\n"), 2, "\r");
        gravarBytes(misturado);
        TbkCobranca k;
        k.NomeArquivo = arquivo;
        k.Titulos.Add(TbkTitulo());
        EXPECT_EQ(mensagemDe([&] { k.LerRetorno(); }),
                  u("As quebras de linha do arquivo não se distinguem: ele tem CR sozinho e também LF (ou CR LF), "
                    "e não é possível separar seus registros"));
        EXPECT_EQ(k.Titulos.Count(), 0);
    }
}

// A CR LF file that a transfer in text mode gave one CR more per line (CR CR LF), wholly or from some line on:
// the CRs right before an LF are its break, and the file reads as its CR LF form.
TEST_F(Retornos, QuebraCrCrLfLidaComoCrLf)
{
    fmt::ScopedFormatSettings formatos(fmt::FormatSettings{});
    cnab::Detalhe104 caixa;
    caixa.nossoNumero = QStringLiteral("14000000000004201");
    caixa.vencimento = QDate(2026, 3, 10);
    caixa.valor = 10000;
    caixa.sacado = QStringLiteral("PAGADOR");
    cnab::Detalhe341 itau;
    itau.nossoNumero = cnab::num(4201, 8);
    itau.vencimento = QDate(2026, 3, 10);
    itau.valor = 10000;
    itau.sacado = QStringLiteral("PAGADOR");
    const QStringList arquivos[] = {cnab::retorno104(QDate(2026, 3, 13), QTime(6, 0), 9, {caixa, caixa}),
                                    cnab::retorno341(QDate(2026, 3, 13), 9, {itau, itau})};
    const QString arquivo = dir_.filePath("retorno.ret");
    const auto ler = [&](const QByteArray& conteudo) {
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        EXPECT_EQ(f.write(conteudo), conteudo.size());
        f.close();
        TbkCobranca k;
        k.NomeArquivo = arquivo;
        EXPECT_TRUE(k.LerRetorno());
        return k.GerarRelatorio().mid(1).join(u'\n');
    };
    for (const QStringList& linhas : arquivos) {
        SCOPED_TRACE(linhas.first().left(3).toStdString());
        const QByteArray crlf = linhas.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
        const QString esperado = ler(crlf);
        ASSERT_TRUE(esperado.contains(QStringLiteral("Nosso número")));
        QByteArray crcrlf = crlf;
        crcrlf.replace("\r\n", "\r\r\n");
        EXPECT_EQ(ler(crcrlf), esperado);
        EXPECT_EQ(ler(crcrlf + "\x1A"), esperado);
        // From the second line on only.
        QByteArray parte = crlf;
        parte.replace(parte.indexOf("\r\n") + 2, parte.size(), crcrlf.mid(crcrlf.indexOf("\r\r\n") + 3));
        EXPECT_EQ(ler(parte), esperado);
    }
}

// A path that names no regular file: a FIFO is refused at once (never waited on until a writer comes), and so
// are a folder and a device, each saying what it is; no title is read.
TEST_F(Retornos, CaminhoQueNaoEArquivoRecusadoSemEsperar)
{
    const QString fifo = dir_.filePath("retorno.fifo");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const struct {
        QString caminho;
        const char* tipo;
    } casos[] = {{fifo, "um pipe nomeado (FIFO)"}, {dir_.path(), "uma pasta"}, {QStringLiteral("/dev/null"), "um dispositivo"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho.toStdString());
        // Should the reading wait on the FIFO, a writer comes after ten seconds and the test fails rather than hangs.
        std::atomic<bool> lido{false};
        std::thread escritor;
        if (c.caminho == fifo)
            escritor = std::thread([&] {
                for (int i = 0; i < 100 && !lido; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (!lido) {
                    const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0)
                        ::close(fd);
                }
            });
        TbkCobranca k;
        k.NomeArquivo = c.caminho;
        k.Titulos.Add(TbkTitulo());
        const auto inicio = std::chrono::steady_clock::now();
        EXPECT_EQ(mensagemDe([&] { k.LerRetorno(); }),
                  QStringLiteral("Não foi possível ler o arquivo de retorno \"%1\". Não é um arquivo comum, e sim %2.")
                      .arg(c.caminho, u(c.tipo)));
        lido = true;
        EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(5));
        EXPECT_EQ(k.Titulos.Count(), 0);
        if (escritor.joinable())
            escritor.join();
    }
}
