// demo_charges: the charge component's sample outputs, written into a folder.
//
//   demo_charges OUTDIR
//
// bancos.txt: each bank module registered at the library's load, with its name and the operations it offers.
// codigos.txt: for a sample title of each of the banks 001, 021, 104, 341 and 399, its bar code and
// digitable line; boleto-<code>.png: its bar image as the component draws it.
// remessa-341.txt: the CNAB 400 remittance file of three sample titles of bank 341; retorno-341.ret: the
// return file the bank would answer with (one title confirmed, one paid with tariff and interest, one
// rejected), written from the layout's positions by the tests' writer; relatorio-341.txt: the report of
// reading it.
// remessa-104.txt: the CNAB 240 remittance of three sample titles of bank 104 (segments P and Q, and R for
// the title with instruction lines); retorno-104.ret: the bank's CNAB 240 answer (one title confirmed, one
// paid with tariff and interest, one refused), written from the layout's positions by the tests' writer;
// relatorio-104.txt: the report of reading it.
// pix-brcode.txt: a static BR Code (the receiver's random key, an amount, an order number) and a dynamic one
// (a payment location), each under a caption, built by the PIX component from a sample receiver.
// boleto-impresso-<code>.png: the printed boleto of a sample title of 341 (the logo in front of an empty
// bank name), 001 (the name at 10 pt, the place of payment at 7 pt), 021 (its own form with the ASBACE key),
// 104 (its own form, with service lines of plainly fictitious numbers) and 399's unregistered titles (the
// "CNR" form), each on the form its bank calls for, with all four bands, each page at 96 dpi (a second page
// gets the suffix "-2"); boleto-impresso-<code>.pdf: the same boletos written by GerarPDF; boleto-imagem-341.png and
// ficha-compensacao-341.png: the 341 title's ImagemBoleto and ImagemFichaCompensacao. The demo
// host runs it during its tour with the tour's charges/ folder. It links the library's core directly: the
// component has no entry point of its own.
// pix.log: the PIX component's log at level 4 while bank 341's provider (TPixCDPSPItau, in the sandbox
// environment) creates a payment location and reads it back from the loopback test bank (a TLS server on
// 127.0.0.1 started here, named by the provider's three host settings and trusted through ZORLA_PIX_CA_FILE
// pointed at its CA): the token request, the location calls with their headers and bodies, and none of the
// secrets. pix.csr: the certificate signing request the provider builds for the bank from its private key.
// pix-cobrancas.txt: what the PIX charge routines answer against the same kind of test bank, its answers
// written from the PIX API's examples: an immediate charge, the same charge asked for again while still
// active (reused, no new charge), a charge with a due date and a discount until that date, and the query of
// a paid charge.
// boleto-pix.pdf: the printed boleto of the 341 sample title charged by PIX: the title fills its request
// (EmissaoQrCode), creates its immediate charge at the same kind of test bank (GerarCobrancaImediataPix) and
// is written by GerarPDF; its three boleto copies show the charge's QR symbol beside narrowed instructions.
// The calls go into pix.log after the location's lines: the title's method, the requests the bank received
// (request lines, and the charge's body; no header, token or secret) and the QR values the title kept.

#include "charges/Cnab240Teste.h"
#include "charges/Cnab400Teste.h"
#include "charges/CargaCobranca.h"
#include "charges/TituloPix.h"
#include "charges/ModuloBanco.h"
#include "charges/bkBoleto5.h"
#include "charges/bkSaidaBoleto.h"
#include "charges/bkCobranca.h"
#include "charges/pix/PixCDLoc.h"
#include "charges/pix/PixCDPSPItau.h"
#include "charges/pix/UQrCode.h"
#include "platform/report/Render.h"
#include "loopback/Compression.h"
#include "loopback/LoopbackBank.h"
#include "loopback/TestPki.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace zorla;

namespace {

QString bancos()
{
    const QStringList nomes = RegistroBancos::nomes();
    QString r = QStringLiteral("Bancos registrados: %1\n\n").arg(nomes.size());
    r += QStringLiteral(
        "Operações: GetNomeBanco (nome do banco), CalcularDigitoNossoNumero (dígito do nosso número),\n"
        "GetCampoLivreCodigoBarra (campo livre do código de barras), FormatarBoleto (textos do boleto),\n"
        "GerarRemessa (arquivo remessa), LerRetorno (arquivo retorno). Os bancos sem arquivos próprios\n"
        "respondem a GerarRemessa e LerRetorno que o arquivo não está disponível para o banco.\n\n");
    r += QStringLiteral("%1  %2  %3\n").arg(QStringLiteral("Código"), -6).arg(QStringLiteral("Nome"), -60)
             .arg(QStringLiteral("Operações do módulo"));
    for (const QString& classe : nomes) {
        const QString codigo = classe.mid(QStringLiteral("TbkBanco").size());
        r += QStringLiteral("%1  %2  %3\n")
                 .arg(codigo, -6)
                 .arg(ChamadaBanco::nomeBanco(codigo), -60)
                 .arg(RegistroBancos::encontrar(classe)->operacoes().join(QStringLiteral(", ")));
    }
    return r;
}

// Writes a text file as UTF-8 into the folder; false when it cannot.
bool escrever(const QDir& out, const QString& nome, const QString& texto)
{
    QFile arquivo(out.filePath(nome));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto.toUtf8()) < 0
        || !arquivo.flush()) {
        std::fprintf(stderr, "demo_charges: cannot write %s\n", qPrintable(arquivo.fileName()));
        return false;
    }
    std::printf("demo_charges: %s\n", qPrintable(arquivo.fileName()));
    return true;
}

// A sample title of each bank whose boletos the component computes.
struct Amostra {
    const char* banco;
    const char* descricao;
    void (*preencher)(TbkTitulo& t);
};

const Amostra kAmostras[] = {
    {"001", "convênio 1234567, nosso número 0000000123, carteira 17",
     [](TbkTitulo& t) {
         t.Cedente.CodigoConvenio = QStringLiteral("1234567");
         t.NossoNumero = QStringLiteral("0000000123");
         t.Carteira = QStringLiteral("17");
     }},
    {"021", "conta 00000123456, nosso número 12345678, tipo de cobrança 2",
     [](TbkTitulo& t) {
         t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("123456");
         t.NossoNumero = QStringLiteral("12345678");
         t.Carteira = QStringLiteral("2");
     }},
    {"104", "beneficiário 123456, nosso número 14000000000000123, registrado",
     [](TbkTitulo& t) {
         t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
         t.Cedente.CodigoCedente = QStringLiteral("123456");
         t.NossoNumero = QStringLiteral("123");
     }},
    {"341", "agência 0057, conta 12345-7, carteira 109, nosso número 00012345",
     [](TbkTitulo& t) {
         t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0057");
         t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
         t.Carteira = QStringLiteral("109");
         t.NossoNumero = QStringLiteral("00012345");
     }},
    {"399", "CNR, beneficiário 1234567, nosso número 0000000012345",
     [](TbkTitulo& t) {
         t.CobrancaRegistrada = 0;
         t.Cedente.CodigoCedente = QStringLiteral("1234567");
         t.NossoNumero = QStringLiteral("0000000012345");
     }},
};

// codigos.txt and one PNG per sample; false when a file cannot be written.
bool codigos(const QDir& out)
{
    QString r = QStringLiteral(
        "Códigos de barras de boletos de exemplo: vencimento 01/03/2025, valor R$ 1.538,45.\n"
        "Os boletos de cada banco devem ser validados com o banco antes do uso.\n");
    bool ok = true;
    for (const Amostra& a : kAmostras) {
        TbkTitulo t;
        t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(a.banco));
        t.DataVencimento = paraTDateTime(QDate(2025, 3, 1));
        t.ValorDocumento = Currency::deCentavos(153845);
        a.preencher(t);
        const auto cb = t.CodigoBarra();
        const QString imagem = QStringLiteral("boleto-%1.png").arg(QString::fromLatin1(a.banco));
        r += QStringLiteral("\n%1 %2 (%3)\nCódigo de barras: %4\nLinha digitável: %5\nImagem: %6\n")
                 .arg(QString::fromLatin1(a.banco), t.Cedente.ContaBancaria.Banco.Nome(), QString::fromUtf8(a.descricao),
                      cb->Codigo, cb->LinhaDigitavel(), imagem);
        if (!cb->Imagem().save(out.filePath(imagem))) {
            std::fprintf(stderr, "demo_charges: cannot write %s\n", qPrintable(out.filePath(imagem)));
            ok = false;
        } else {
            std::printf("demo_charges: %s\n", qPrintable(out.filePath(imagem)));
        }
    }
    return escrever(out, QStringLiteral("codigos.txt"), r) && ok;
}

// The three sample titles of bank 341 in a remittance, the bank's answer and the report of reading it.
bool arquivos341(const QDir& out)
{
    TbkCobranca remessa;
    remessa.NomeArquivo = out.filePath(QStringLiteral("remessa-341.txt"));
    remessa.DataArquivo = paraTDateTime(QDate(2026, 3, 2));
    TbkTitulo t;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.Nome = QStringLiteral("Frigorífico São Bento Ltda");
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("341"));
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0057");
    t.Cedente.ContaBancaria.NumeroConta = QStringLiteral("12345");
    t.Carteira = QStringLiteral("109");
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = paraTDateTime(QDate(2026, 3, 2));
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.Endereco.Cidade = QStringLiteral("Campo Grande");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
    const struct {
        const char* nosso;
        const char* documento;
        const char* sacado;
        const char* cnpj;
        const char* rua;
        const char* cep;
        int dia;
        qint64 centavos;
    } amostras[] = {
        {"1201", "4821/1", "Açougue Boa Carne Ltda", "11222333000181", "Rua 14 de Julho 1500", "79002333", 16, 1538450},
        {"1202", "4822/1", "Mercado Pantanal S.A.", "22333444000181", "Avenida Afonso Pena 2200", "79002070", 20,
         842300},
        {"1203", "4823/1", "Churrascaria Rodeio Ltda", "33444555000181", "Rua Ceará 80", "79020000", 25, 265000},
    };
    for (const auto& a : amostras) {
        t.NossoNumero = QString::fromLatin1(a.nosso);
        t.SeuNumero = QStringLiteral("PED-") + QString::fromLatin1(a.nosso);
        t.NumeroDocumento = QString::fromLatin1(a.documento);
        t.Sacado.Nome = QString::fromUtf8(a.sacado);
        t.Sacado.NumeroCPFCGC = QString::fromLatin1(a.cnpj);
        t.Sacado.Endereco.Rua = QString::fromUtf8(a.rua);
        t.Sacado.Endereco.CEP = QString::fromLatin1(a.cep);
        t.DataVencimento = paraTDateTime(QDate(2026, 3, a.dia));
        t.ValorDocumento = Currency::deCentavos(a.centavos);
        t.ValorMoraJuros = Currency::deCentavos(a.centavos / 3000);  // 1% a month, per day
        remessa.Titulos.Add(t);
    }
    if (!remessa.GerarRemessa())
        return false;
    std::printf("demo_charges: %s\n", qPrintable(remessa.NomeArquivo));

    // The bank's answer: the first registered, the second paid late with tariff and interest, the third
    // refused, with the code of its error.
    QList<cnab::Detalhe341> detalhes;
    for (int i = 0; i < 3; ++i) {
        cnab::Detalhe341 d;
        d.usoEmpresa = QStringLiteral("PED-") + QString::fromLatin1(amostras[i].nosso);
        d.nossoNumero = cnab::num(QString::fromLatin1(amostras[i].nosso).toInt(), 8);
        d.documento = QString::fromLatin1(amostras[i].documento);
        d.vencimento = QDate(2026, 3, amostras[i].dia);
        d.valor = amostras[i].centavos;
        d.sacado = QString::fromUtf8(amostras[i].sacado).toUpper();
        d.dataOcorrencia = QDate(2026, 3, 3);
        detalhes << d;
    }
    detalhes[0].ocorrencia = QStringLiteral("02");
    detalhes[0].tarifa = 250;
    detalhes[1].ocorrencia = QStringLiteral("06");
    detalhes[1].dataOcorrencia = QDate(2026, 3, 23);
    detalhes[1].tarifa = 350;
    detalhes[1].juros = 3 * (amostras[1].centavos / 3000);
    detalhes[1].principal = detalhes[1].valor + detalhes[1].juros;
    detalhes[1].credito = QDate(2026, 3, 24);
    detalhes[2].ocorrencia = QStringLiteral("03");
    detalhes[2].erros = QStringLiteral("48");
    const QString retorno = out.filePath(QStringLiteral("retorno-341.ret"));
    cnab::gravar(retorno, cnab::retorno341(QDate(2026, 3, 24), 1, detalhes));
    std::printf("demo_charges: %s\n", qPrintable(retorno));

    TbkCobranca leitura;
    leitura.NomeArquivo = retorno;
    if (!leitura.LerRetorno())
        return false;
    return escrever(out, QStringLiteral("relatorio-341.txt"), leitura.Relatorio().join(QLatin1Char('\n')) + u'\n');
}

// The three sample titles of bank 104 in a CNAB 240 remittance, the bank's answer and the report of reading it.
bool arquivos104(const QDir& out)
{
    TbkCobranca remessa;
    remessa.NomeArquivo = out.filePath(QStringLiteral("remessa-104.txt"));
    remessa.DataArquivo = paraTDateTime(QDateTime(QDate(2026, 3, 2), QTime(17, 45, 0)));
    remessa.NumeroArquivo = 1;
    TbkTitulo t;
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.Nome = QStringLiteral("Frigorífico São Bento Ltda");
    t.Cedente.CodigoCedente = QStringLiteral("123456");
    t.Cedente.ContaBancaria.Banco.setCodigo(QStringLiteral("104"));
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("1234");
    t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("5");
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = paraTDateTime(QDate(2026, 3, 2));
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.Endereco.Cidade = QStringLiteral("Campo Grande");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
    const struct {
        const char* nosso;
        const char* documento;
        const char* sacado;
        const char* cnpj;
        const char* rua;
        const char* cep;
        int dia;
        qint64 centavos;
        const char* instrucao;
    } amostras[] = {
        {"1201", "4821/1", "Açougue Boa Carne Ltda", "11222333000181", "Rua 14 de Julho 1500", "79002333", 16, 1538450,
         "Não receber após 30 dias do vencimento"},
        {"1202", "4822/1", "Mercado Pantanal S.A.", "22333444000181", "Avenida Afonso Pena 2200", "79002070", 20,
         842300, ""},
        {"1203", "4823/1", "Churrascaria Rodeio Ltda", "33444555000181", "Rua Ceará 80", "79020000", 25, 265000, ""},
    };
    for (const auto& a : amostras) {
        t.NossoNumero = QString::fromLatin1(a.nosso);
        t.SeuNumero = QStringLiteral("PED-") + QString::fromLatin1(a.nosso);
        t.NumeroDocumento = QString::fromLatin1(a.documento);
        t.Sacado.Nome = QString::fromUtf8(a.sacado);
        t.Sacado.NumeroCPFCGC = QString::fromLatin1(a.cnpj);
        t.Sacado.Endereco.Rua = QString::fromUtf8(a.rua);
        t.Sacado.Endereco.CEP = QString::fromLatin1(a.cep);
        t.DataVencimento = paraTDateTime(QDate(2026, 3, a.dia));
        t.ValorDocumento = Currency::deCentavos(a.centavos);
        t.ValorMoraJuros = Currency::deCentavos(a.centavos / 3000);  // 1% a month, per day
        t.Instrucoes = QStringList{QString::fromUtf8(a.instrucao)};
        remessa.Titulos.Add(t);
    }
    if (!remessa.GerarRemessa())
        return false;
    std::printf("demo_charges: %s\n", qPrintable(remessa.NomeArquivo));

    const QString retorno = out.filePath(QStringLiteral("retorno-104.ret"));
    cnab::gravar(retorno, cnab::retornoDemo104());
    std::printf("demo_charges: %s\n", qPrintable(retorno));
    TbkCobranca leitura;
    leitura.NomeArquivo = retorno;
    if (!leitura.LerRetorno())
        return false;
    return escrever(out, QStringLiteral("relatorio-104.txt"), leitura.Relatorio().join(QLatin1Char('\n')) + u'\n');
}

// A sample title of the bank with all four bands.
void tituloImpresso(TbkTitulo& t, const char* banco)
{
    const Amostra* a = nullptr;
    for (const Amostra& x : kAmostras)
        if (qstrcmp(x.banco, banco) == 0)
            a = &x;
    t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(banco));
    t.DataVencimento = paraTDateTime(QDate(2025, 3, 1));
    t.DataDocumento = paraTDateTime(QDate(2025, 2, 14));
    t.ValorDocumento = Currency::deCentavos(153845);
    a->preencher(t);
    // The agency and account that Banco do Brasil prints in the beneficiary's box.
    t.Cedente.ContaBancaria.CodigoAgencia = QStringLiteral("0057");
    t.Cedente.ContaBancaria.DigitoAgencia = QStringLiteral("1");
    t.Cedente.ContaBancaria.NumeroConta = QString::fromLatin1(qstrcmp(banco, "021") == 0 ? "123456" : "12345");
    t.Cedente.ContaBancaria.DigitoConta = QStringLiteral("7");
    t.NumeroDocumento = QStringLiteral("4821/1");
    t.ImprimeComprovanteEntrega = aSim;
    t.ImprimeFichaRegistro = tSim;
    t.Cedente.Nome = QStringLiteral("Frigorífico São Bento Ltda");
    t.Cedente.RazaoSocial = QStringLiteral("Frigorífico São Bento Ltda");
    t.Cedente.NumeroCPFCGC = QStringLiteral("12345678000195");
    t.Cedente.EnderecoCedente = QStringLiteral("Rodovia BR-163, km 12 - Distrito Industrial - Campo Grande/MS");
    t.Cedente.Endereco.Rua = QStringLiteral("Rodovia BR-163, km 12");
    t.Cedente.Endereco.Complemento = QStringLiteral("Distrito Industrial - Campo Grande/MS");
    t.Cedente.LinhaDigitavelRecibPagador = QStringLiteral("1");
    t.Sacado.Nome = QStringLiteral("Açougue Boa Carne Ltda");
    t.Sacado.TipoInscricao = tiPessoaJuridica;
    t.Sacado.NumeroCPFCGC = QStringLiteral("98765432000198");
    t.Sacado.Endereco.Rua = QStringLiteral("Rua das Acácias");
    t.Sacado.Endereco.Numero = QStringLiteral("150");
    t.Sacado.Endereco.Bairro = QStringLiteral("Centro");
    t.Sacado.Endereco.Cidade = QStringLiteral("Dourados");
    t.Sacado.Endereco.Estado = QStringLiteral("MS");
    t.Sacado.Endereco.CEP = QStringLiteral("79800000");
    t.Parcela = QStringLiteral("1/3");
    t.Instrucoes << QStringLiteral("Não receber após 30 dias do vencimento");
    t.GeraObsevacaoPadraoVariaveis = 1;
    t.ValorMoraJuros = Currency::deCentavos(51);
}

bool salvar(const QImage& imagem, const QDir& out, const QString& nome)
{
    if (!imagem.save(out.filePath(nome))) {
        std::fprintf(stderr, "demo_charges: cannot write %s\n", qPrintable(out.filePath(nome)));
        return false;
    }
    std::printf("demo_charges: %s\n", qPrintable(out.filePath(nome)));
    return true;
}

// The printed boletos of a sample title of each bank, on the form its bank calls for: the pages as PNG and
// the boleto as GerarPDF writes it.
bool boletosImpressos(const QDir& out)
{
    // The 104 form's service lines: plainly fictitious numbers, as a plant would set from its bank's material.
    qputenv("ZORLA_BOLETO_104_ATENDIMENTO",
            QStringLiteral("SAC: 0800 000 0000 (número fictício de demonstração)|Para pessoas com deficiência "
                           "auditiva ou de fala: 0800 000 0001 (fictício)|Ouvidoria: 0800 000 0002 (fictício)")
                .toUtf8());
    // GerarPDF writes into the temporary folder: one of the demo's own, the files moved into OUTDIR after.
    QTemporaryDir temporaria;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporaria.path().toLocal8Bit());
    bool ok = temporaria.isValid();
    for (const char* banco : {"341", "001", "021", "104", "399"}) {
        TbkTitulo t;
        tituloImpresso(t, banco);
        const std::unique_ptr<TBoleto> boleto = t.CriarBoleto();
        const report::Document doc = boleto->Relatorio.layout();
        for (int p = 0; p < doc.pageCount(); ++p)
            ok = salvar(report::renderPage(doc, p, 96), out,
                        QStringLiteral("boleto-impresso-%1%2.png")
                            .arg(QString::fromLatin1(banco), p == 0 ? QString() : QStringLiteral("-%1").arg(p + 1)))
                 && ok;
        if (qstrcmp(banco, "001") == 0)
            continue;  // one PDF per form
        QStringList mensagem;
        const QString pdf = t.GerarPDF(QStringLiteral("N"), QStringLiteral("A"), mensagem);
        const QString destino = out.filePath(QStringLiteral("boleto-impresso-%1.pdf").arg(QString::fromLatin1(banco)));
        QFile::remove(destino);
        if (!QFile::rename(pdf, destino) && !(QFile::copy(pdf, destino) && QFile::remove(pdf))) {
            std::fprintf(stderr, "demo_charges: cannot write %s\n", qPrintable(destino));
            ok = false;
        } else {
            std::printf("demo_charges: %s\n", qPrintable(destino));
        }
        if (qstrcmp(banco, "341") == 0) {
            ok = salvar(t.ImagemBoleto(), out, QStringLiteral("boleto-imagem-341.png")) && ok;
            ok = salvar(t.ImagemFichaCompensacao(), out, QStringLiteral("ficha-compensacao-341.png")) && ok;
        }
    }
    tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
    return ok;
}

QString brCodes()
{
    TPixCDLoc pix;
    pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    pix.Recebedor().setCEP(QStringLiteral("79.002-000"));
    pix.Recebedor().setUF(QStringLiteral("MS"));

    const Currency valor = Currency::deUnidades(1'538'450'000);  // R$ 153.845,00
    const QString estatico = pix.GerarQRCodeEstatico(QStringLiteral("7d9f0335-8dcc-4054-9bf9-0dbd61d36906"), valor,
                                                     QStringLiteral("Pedido 4821"), QStringLiteral("PED4821"));
    const QString dinamico = pix.GerarQRCodeDinamico(
        QStringLiteral("pix.exemplo.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25"), QString(), valor);
    return QStringLiteral("BR Code estático (chave aleatória, R$ 153.845,00, pedido 4821)\n") + estatico
        + QStringLiteral("\n\nBR Code dinâmico (location da cobrança, R$ 153.845,00)\n") + dinamico + QLatin1Char('\n');
}

// The PIX provider's hosts, as a deployment names them, all on the loopback test bank, trusted through
// ZORLA_PIX_CA_FILE pointed at the bank's CA written into pasta (which must outlive the calls). False, after
// saying why, when the CA cannot be written.
bool usarBancoDeTeste(const zorla::loopback::LoopbackBank& banco, const QTemporaryDir& pasta)
{
    const QString ca = pasta.filePath(QStringLiteral("ca-banco-teste.pem"));
    QFile arquivoCa(ca);
    if (!pasta.isValid() || !arquivoCa.open(QIODevice::WriteOnly) || arquivoCa.write(zorla::loopback::TestPki::shared().caPem) < 0) {
        std::fprintf(stderr, "demo_charges: cannot write the test bank's CA\n");
        return false;
    }
    arquivoCa.close();
    qputenv("ZORLA_PIX_CA_FILE", ca.toLocal8Bit());
    const QByteArray host = banco.address() + ':' + QByteArray::number(banco.port());
    for (const char* nome : {"ZORLA_PIX_ITAU_AUTH_HOST", "ZORLA_PIX_ITAU_API_HOST", "ZORLA_PIX_ITAU_PORTAL_HOST"})
        qputenv(nome, host);
    return true;
}

// A location created and read back through bank 341's provider on the test bank; the log goes to pix.log
// and the provider's certificate signing request to pix.csr.
bool locationNoBancoDeTeste(const QDir& out)
{
    using namespace zorla::loopback;
    const QByteArray location = R"({"id":7716,"txid":"fe7834b4060c488a9b0f89811be5f5cf",)"
                                R"("location":"pix.exemplo.com.br/qr/v2/9d36b84f-c70b-478f-b95c-12729b90ca25",)"
                                R"("tipoCob":"cob","criacao":"2025-03-05T14:07:09.042-03:00"})";
    LoopbackBank banco({
        {200, "OK", {"Content-Type: application/json"}, R"({"access_token":"demo-token-9f2c","expires_in":3600})"},
        {201, "Created", {"Content-Type: application/json", "Content-Encoding: gzip"}, gzipped(location)},
        {200, "OK", {"Content-Type: application/json"}, location},
    });
    QTemporaryDir pasta;
    if (!usarBancoDeTeste(banco, pasta))
        return false;

    const QString log = out.filePath(QStringLiteral("pix.log"));
    QFile::remove(log);
    TPixCDLoc pix(nullptr, QStringLiteral("PixCDLoc1"));
    pix.setArqLOG(log);
    pix.setNivelLog(4);
    pix.setTimeOut(20000);
    pix.setAmbiente(ambTeste);
    pix.Recebedor().setNome(QStringLiteral("Frigorífico São Bento Ltda"));
    pix.Recebedor().setCidade(QStringLiteral("Campo Grande"));
    pix.Recebedor().setUF(QStringLiteral("MS"));
    pix.DadosAutomacao().NomeAplicacao = QStringLiteral("Zorla Cobranca");
    TPixCDPSPItau psp(nullptr, QStringLiteral("PSPItau1"));
    psp.setClientID(QStringLiteral("cliente-demo"));
    psp.setClientSecret(QStringLiteral("segredo-demo-4b1e"));
    psp.setCertificado(TestPki::shared().clientPem.certificate);
    psp.setChavePrivada(TestPki::shared().clientPem.key);
    pix.setPSP(&psp);

    const bool criada = psp.epLoc().CriarLocation(QStringLiteral("pedido-4821"));
    const bool lida = criada && psp.epLoc().ConsultarLocation(QString::number(psp.epLoc().LocCompleta().id));
    if (!criada || !lida) {
        std::fprintf(stderr, "demo_charges: the test bank's location failed: %s\n",
                     qPrintable(psp.epLoc().Problema().title));
        return false;
    }
    std::printf("demo_charges: %s\n", qPrintable(log));
    return escrever(out, QStringLiteral("pix.csr"), psp.GerarCertificadoCSR());
}

// The routines' answers, one block each.
QString bloco(const QString& titulo, const TDadosQrCode& r)
{
    return titulo + QStringLiteral("\n  txid: ") + r.IdTX + QStringLiteral("\n  id da location: ") + r.idLocation
        + QStringLiteral("\n  location: ") + r.Location + QStringLiteral("\n  PIX copia e cola: ") + r.QrCode
        + QStringLiteral("\n\n");
}

// PIX charges through the routines on the test bank: each routine makes its own provider, so each asks for
// its own token first.
bool cobrancasPixNoBancoDeTeste(const QDir& out)
{
    using namespace zorla::loopback;
    const QList<QByteArray> tipo{"Content-Type: application/json"};
    const Response token{200, "OK", tipo, R"({"access_token":"demo-token-cob-7a1d","expires_in":3600})"};
    const QByteArray cob =
        R"({"calendario":{"criacao":"2025-03-05T14:07:09.042-03:00","expiracao":3600},"txid":"7978c0c97ea847e78e8849634473c1f1",)"
        R"("revisao":0,"loc":{"id":789,"location":"pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25","tipoCob":"cob"},)"
        R"("location":"pix.exemplo.com.br/qr/v2/9d36b84fc70b478fb95c12729b90ca25","status":"ATIVA",)"
        R"("devedor":{"cnpj":"11222333000181","nome":"Açougue Boa Carne Ltda"},"valor":{"original":"3845.90","modalidadeAlteracao":0},)"
        R"("chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"})";
    const QByteArray cobv =
        R"({"calendario":{"criacao":"2025-03-05T14:07:10.120-03:00","dataDeVencimento":"2025-04-10","validadeAposVencimento":30},)"
        R"("txid":"fe7834b4060c488a9b0f89811be5f5cf","revisao":0,)"
        R"("loc":{"id":790,"location":"pix.exemplo.com.br/qr/v2/cobv/2353c790eefb11eaadc10242ac120002","tipoCob":"cobv"},)"
        R"("status":"ATIVA","devedor":{"cpf":"12345678909","nome":"João da Silva"},)"
        R"("valor":{"original":"12480.00","multa":{"modalidade":2,"valorPerc":"2.00"},"juros":{"modalidade":3,"valorPerc":"1.00"},)"
        R"("desconto":{"modalidade":1,"descontoDataFixa":[{"data":"2025-04-10","valorPerc":"150.00"}]}},)"
        R"("chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"})";
    const QByteArray paga = QByteArray(cob).replace(R"("status":"ATIVA")", R"("status":"CONCLUIDA")").chopped(1)
        + R"(,"pix":[{"endToEndId":"E60701190202503051712abcdef12345","txid":"7978c0c97ea847e78e8849634473c1f1",)"
          R"("valor":"3845.90","horario":"2025-03-05T17:12:41.318-03:00"}]})";
    LoopbackBank banco({token, {201, "Created", tipo, cob}, token, {200, "OK", tipo, cob}, token, {201, "Created", tipo, cobv},
                        token, {200, "OK", tipo, paga}});
    QTemporaryDir pasta;
    if (!usarBancoDeTeste(banco, pasta))
        return false;

    TConfiguracaoPix cfg;
    cfg.ChavePIX = QStringLiteral("7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
    cfg.RecebedorNome = QStringLiteral("Frigorífico São Bento Ltda");
    cfg.RecebedorCEP = QStringLiteral("79.002-000");
    cfg.RecebedorCidade = QStringLiteral("Campo Grande");
    cfg.RecebedorUF = QStringLiteral("MS");
    cfg.Ambiente = 0;
    cfg.TimeOut = 20000;
    cfg.CodigoBanco = 341;
    cfg.ClientID = QStringLiteral("cliente-demo");
    cfg.ClientSecret = QStringLiteral("segredo-demo-4b1e");

    TCobranca imediata;
    imediata.CompradorNome = QStringLiteral("Açougue Boa Carne Ltda");
    imediata.CompradorDocumento = QStringLiteral("11.222.333/0001-81");
    imediata.ValorOriginal = 3845.90;
    imediata.TempoExpiracao = 3600;
    const TDadosQrCode criada = CriarCobrancaImediataPix(cfg, imediata);

    TCobranca denovo = imediata;
    denovo.QR_TXID = criada.IdTX;
    denovo.QR_IDLOCATION = criada.idLocation;
    denovo.QR_LOCATION = criada.Location;
    const TDadosQrCode reaproveitada = CriarCobrancaImediataPix(cfg, denovo);

    TCobranca vencimento;
    vencimento.CompradorNome = QStringLiteral("João da Silva");
    vencimento.CompradorDocumento = QStringLiteral("123.456.789-09");
    vencimento.Vencimento = paraTDateTime(QDate(2025, 4, 10));
    vencimento.DiasPagarAposVenc = 30;
    vencimento.ValorOriginal = 12480;
    vencimento.MultaModaliade = 2;
    vencimento.MultaValorPerc = 2;
    vencimento.JurosModaliade = 3;
    vencimento.JurosValorPerc = 1;
    vencimento.DescontoModaliade = 1;
    vencimento.DescontoValorPerc = 150;
    const TDadosQrCode comVencimento = CriarCobrancaVencimentoPix(cfg, vencimento);

    TPkPIXCobCompleta lida;
    TDadosPagamento pagamento;
    const bool consultada = ConsultarPagamentoPix(cfg, denovo, lida, pagamento);

    if (criada.QrCode.isEmpty() || reaproveitada.QrCode.isEmpty() || comVencimento.QrCode.isEmpty() || !consultada) {
        std::fprintf(stderr, "demo_charges: the test bank's PIX charges failed\n");
        return false;
    }
    QString r = bloco(QStringLiteral("Cobrança imediata: R$ 3.845,90, devedor Açougue Boa Carne Ltda (CNPJ 11.222.333/0001-81), "
                                     "válida por 1 hora"),
                      criada);
    r += bloco(QStringLiteral("A mesma cobrança pedida outra vez: ainda ATIVA no banco, reaproveitada sem criar outra"),
               reaproveitada);
    r += bloco(QStringLiteral("Cobrança com vencimento: R$ 12.480,00 para 10/04/2025, pagável até 30 dias depois, "
                              "multa de 2%, juros de 1% ao mês, desconto de R$ 150,00 até o vencimento"),
               comVencimento);
    r += QStringLiteral("Consulta do pagamento da cobrança imediata\n  situação: ") + StatusCobrancaParaTexto(pagamento.Status)
        + QStringLiteral("\n  valor pago: ") + MoedaDeDouble(pagamento.Valor).formatar(QStringLiteral("R$ #,##0.00"))
        + QStringLiteral("\n  end-to-end: ") + pagamento.endToEndId + QStringLiteral("\n  pago em: ")
        + leituraDe(pagamento.DataHora).toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + QStringLiteral(" (hora local)\n");
    return escrever(out, QStringLiteral("pix-cobrancas.txt"), r);
}

// The 341 sample title charged by PIX at the test bank and printed: boleto-pix.pdf, and its calls in pix.log.
bool boletoPixNoBancoDeTeste(const QDir& out)
{
    using namespace zorla::loopback;
    const QList<QByteArray> tipo{"Content-Type: application/json"};
    const QByteArray cob =
        R"({"calendario":{"criacao":"2025-02-14T10:21:33.417-03:00","expiracao":3600},)"
        R"("revisao":0,"loc":{"id":8120,"location":"pix.exemplo.com.br/qr/v2/cob/5b1d4e7a0c9f4f26a3b8d2e6c7f10a94","tipoCob":"cob"},)"
        R"("location":"pix.exemplo.com.br/qr/v2/cob/5b1d4e7a0c9f4f26a3b8d2e6c7f10a94","status":"ATIVA",)"
        R"("devedor":{"cnpj":"11222333000181","nome":"Açougue Boa Carne Ltda"},"valor":{"original":"1538.45","modalidadeAlteracao":0},)"
        R"("chave":"7d9f0335-8dcc-4054-9bf9-0dbd61d36906"})";
    // Without a copy-and-paste text in the answer the routine builds the code from the charge's location.
    LoopbackBank banco({{200, "OK", tipo, R"({"access_token":"demo-token-boleto-3e8a","expires_in":3600})"},
                        {201, "Created", tipo, cob}});
    QTemporaryDir pasta;
    if (!usarBancoDeTeste(banco, pasta))
        return false;

    TbkTitulo t;
    tituloImpresso(t, "341");
    t.Sacado.NumeroCPFCGC = QStringLiteral("11222333000181");  // the charge's payer check wants a valid CNPJ
    t.Instrucoes << QStringLiteral("Pague também pelo PIX: leia o QR code ao lado com o aplicativo do seu banco");
    TEmissaoQrCode& e = t.EmissaoQrCode;
    e.Gerar = 1;
    e.ChavePIX = QStringLiteral("7d9f0335-8dcc-4054-9bf9-0dbd61d36906");
    e.RecebedorNome = QStringLiteral("Frigorífico São Bento Ltda");
    e.RecebedorCEP = QStringLiteral("79.002-000");
    e.RecebedorCidade = QStringLiteral("Campo Grande");
    e.RecebedorUF = QStringLiteral("MS");
    e.Ambiente = 0;
    e.TimeOut = 20000;
    e.CodigoBanco = 341;
    e.ClientID = QStringLiteral("cliente-demo");
    e.ClientSecret = QStringLiteral("segredo-demo-boleto-61c2");
    e.CompradorNome = t.Sacado.Nome;
    e.CompradorDocumento = t.Sacado.NumeroCPFCGC;
    e.ValorOriginal = t.ValorDocumento.reais();
    e.TempoExpiracao = 3600;

    // The calls in the component's log format, after the location's lines.
    TPixCDLoc log(nullptr, QStringLiteral("LogBoletoPix"));
    log.setArqLOG(out.filePath(QStringLiteral("pix.log")));
    log.setNivelLog(1);
    log.RegistrarLog(QStringLiteral("Boleto 341, nosso número %1, R$ 1.538,45: TbkTitulo.GerarCobrancaImediataPix")
                         .arg(t.NossoNumero));
    t.GerarCobrancaImediataPix();
    for (const Request& pedido : banco.requests()) {
        log.RegistrarLog(QStringLiteral("  Banco de teste recebeu: ") + QString::fromLatin1(pedido.requestLine));
        if (!pedido.requestLine.startsWith("POST /api/jwt"))  // the token request's body holds the secret
            log.RegistrarLog(QStringLiteral("    ") + QString::fromUtf8(pedido.body));
    }
    const TQrCodePIX& qr = t.QRCodePix;
    log.RegistrarLog(QStringLiteral("  QRCodePix.IdTX: ") + qr.IdTX);
    log.RegistrarLog(QStringLiteral("  QRCodePix.idLocation: ") + qr.idLocation);
    log.RegistrarLog(QStringLiteral("  QRCodePix.Location: ") + qr.Location);
    log.RegistrarLog(QStringLiteral("  QRCodePix.QrCode: ") + qr.QrCode);
    if (qr.QrCode.isEmpty()) {
        std::fprintf(stderr, "demo_charges: the test bank's PIX charge of the boleto failed\n");
        return false;
    }

    // GerarPDF writes into the temporary folder: one of the demo's own, the file moved into OUTDIR after.
    QTemporaryDir temporaria;
    const QByteArray tmpdir = qgetenv("TMPDIR");
    qputenv("TMPDIR", temporaria.path().toLocal8Bit());
    QStringList mensagem;
    const QString pdf = t.GerarPDF(QStringLiteral("N"), QStringLiteral("A"), mensagem);
    tmpdir.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmpdir);
    const QString destino = out.filePath(QStringLiteral("boleto-pix.pdf"));
    QFile::remove(destino);
    if (pdf.isEmpty() || (!QFile::rename(pdf, destino) && !(QFile::copy(pdf, destino) && QFile::remove(pdf)))) {
        std::fprintf(stderr, "demo_charges: cannot write %s\n", qPrintable(destino));
        return false;
    }
    log.RegistrarLog(QStringLiteral("TbkTitulo.GerarPDF: boleto-pix.pdf"));
    std::printf("demo_charges: %s\n", qPrintable(destino));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    // Text is drawn into the page images: a GUI application, offscreen when there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: demo_charges OUTDIR\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.path())) {
        std::fprintf(stderr, "demo_charges: cannot create %s\n", argv[1]);
        return 1;
    }
    // The component as the library loads it.
    inicializarCobranca();
    bool ok = false;
    try {
        ok = escrever(out, QStringLiteral("bancos.txt"), bancos());
        ok = escrever(out, QStringLiteral("pix-brcode.txt"), brCodes()) && ok;
        ok = codigos(out) && ok;
        ok = arquivos341(out) && ok;
        ok = arquivos104(out) && ok;
        ok = boletosImpressos(out) && ok;
        ok = locationNoBancoDeTeste(out) && ok;
        ok = cobrancasPixNoBancoDeTeste(out) && ok;
        ok = boletoPixNoBancoDeTeste(out) && ok;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "demo_charges: %s\n", e.what());
        ok = false;
    }
    finalizarCobranca();
    if (!ok)
        return 1;
    return 0;
}
