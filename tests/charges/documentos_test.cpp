// The payer's CPF or CNPJ as the bank files it and as the boleto prints it, from one rule: each document as
// plants type it (without its leading zero, with or without punctuation, the Receita Federal's alphanumeric
// CNPJ) printed on the boleto's PDF, read back with pdftotext, and written to the remittances of banks 341 and
// 104; a document the remittance refuses is refused by the boleto too, naming the title and the field.
#include "Cnab240Teste.h"
#include "CnabTesteComum.h"
#include "CobrancaTeste.h"

#include "charges/bkCobranca.h"
#include "charges/pix/ValidadorDocumento.h"
#include "platform/ui/LibraryApp.h"
#include "support/Poppler.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace zorla;
using namespace cnabteste;
namespace poppler = zorla::test::poppler;

namespace {

// A title of bank 341 or 104 that both the remittance and the boleto take; the payer's document aside.
void tituloDoBanco(TbkTitulo& t, const char* banco)
{
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Nome = u("Frigorífico São Bento Ltda");
    t.Cedente.ContaBancaria.Banco.setCodigo(QString::fromLatin1(banco));
    if (QLatin1String(banco) == QLatin1String("341")) {
        t.Cedente.ContaBancaria.CodigoAgencia = "57";
        t.Cedente.ContaBancaria.NumeroConta = "12345";
        t.Cedente.ContaBancaria.DigitoConta = "7";
        t.Carteira = "109";
        t.NossoNumero = "12345";
    } else {
        t.Cedente.CodigoCedente = "123456";
        t.Cedente.DigitoCodigoCedente = "0";
        t.Cedente.ContaBancaria.CodigoAgencia = "1234";
        t.Cedente.ContaBancaria.DigitoAgencia = "5";
        t.NossoNumero = "123";
    }
    t.SeuNumero = "PED-4821";
    t.NumeroDocumento = "4821/1";
    t.DataVencimento = dia(2026, 3, 10);
    t.ValorDocumento = Currency::deCentavos(153845);
    t.Sacado.Nome = u("Açougue Boa Carne Ltda");
}

// The payer's document in the remittance: positions 221-234 of 341's detail, 19-33 of 104's segment Q.
QString documentoNaRemessa(const QString& arquivo, const char* banco)
{
    const QStringList linhas = linhasDoArquivo(QString::fromLatin1(conteudo(arquivo)));
    return QLatin1String(banco) == QLatin1String("341") ? cnab::campo(linhas.at(1), 221, 14)
                                                        : cnab::campo(linhas.at(3), 19, 15);
}

class Documentos : public ComponenteCarregado {
protected:
    void SetUp() override
    {
        ComponenteCarregado::SetUp();
        ASSERT_TRUE(dir_.isValid());
        ui::LibraryApp::instance().setNow(QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    }
    void TearDown() override
    {
        ui::LibraryApp::instance().setNow(QDateTime());
        ComponenteCarregado::TearDown();
    }
    QTemporaryDir dir_;
};

}  // namespace

// The Receita Federal's rule for the check digits: each character weighs its ASCII code less 48, so that a
// numeric CNPJ keeps its digits and its example 12.ABC.345/01DE-35 is valid; letters only among the first
// twelve, in upper case.
TEST(DocumentoUnico, CNPJAlfanumericoPelaRegraDaReceita)
{
    EXPECT_TRUE(CNPJValido("12ABC34501DE35"));
    EXPECT_TRUE(CNPJValido("11222333000181"));
    EXPECT_FALSE(CNPJValido("12ABC34501DE36"));
    EXPECT_FALSE(CNPJValido("12abc34501de35"));
    EXPECT_FALSE(CNPJValido("12ABC34501DE3A"));
    EXPECT_FALSE(CNPJValido("12ABC34501D-35"));
    EXPECT_EQ(inscricaoDoTipo(tiPessoaJuridica, "12.abc.345/01de-35"), "12ABC34501DE35");
    EXPECT_EQ(inscricaoDoTipo(tiPessoaFisica, "12.ABC.345/01DE-35"), "");  // no CPF has letters
    EXPECT_EQ(inscricaoDoTipo(tiPessoaFisica, "1234567890"), "01234567890");
    EXPECT_EQ(inscricaoDoTipo(tiPessoaJuridica, "1222333000128"), "01222333000128");
    EXPECT_EQ(inscricaoDoTipo(tiOutro, "12345678909"), "");
}

// Each kind and length as typed: what the boleto prints (its mask taken off) is what each bank's remittance
// writes (its zeros before the kind's length taken off). The alphanumeric CNPJ prints under the CNPJ mask,
// and the remittances, whose CPF/CNPJ positions are numeric, refuse it naming the bank, not as invalid.
TEST_F(Documentos, ImpressoComoARemessaArquiva)
{
    const struct {
        TTipoInscricao tipo;
        const char* digitado;
        const char* impresso;
    } casos[] = {
        {tiPessoaFisica, "1234567890", "012.345.678-90"},
        {tiPessoaFisica, "529.982.247-25", "529.982.247-25"},
        {tiPessoaFisica, "00052998224725", "529.982.247-25"},
        {tiPessoaJuridica, "1222333000128", "01.222.333/0001-28"},
        {tiPessoaJuridica, "11.222.333/0001-81", "11.222.333/0001-81"},
        {tiPessoaJuridica, "191", "00.000.000/0001-91"},
        {tiPessoaJuridica, "12.ABC.345/01DE-35", "12.ABC.345/01DE-35"},
        {tiPessoaJuridica, "12abc34501de35", "12.ABC.345/01DE-35"},
    };
    for (const char* banco : {"341", "104"})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(banco) + " " + c.digitado);
            TbkTitulo t;
            tituloDoBanco(t, banco);
            t.Sacado.TipoInscricao = c.tipo;
            t.Sacado.NumeroCPFCGC = u(c.digitado);

            QStringList mensagem;
            const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
            int impressos = 0;
            for (const poppler::Word& w : poppler::words(pdf))
                impressos += w.text == QLatin1String(c.impresso) ? 1 : 0;
            QFile::remove(pdf);
            EXPECT_EQ(impressos, 2);  // the payer's receipt and the compensation copy

            TbkCobranca k;
            k.NomeArquivo = dir_.filePath(QStringLiteral("remessa-%1.txt").arg(QLatin1String(banco)));
            k.Titulos.Add(t);
            QString semMascara = u(c.impresso);
            semMascara.remove(QRegularExpression(QStringLiteral("[./-]")));
            if (semMascara.contains(QRegularExpression(QStringLiteral("[A-Z]")))) {
                EXPECT_EQ(mensagemDe([&] { k.GerarRemessa(); }),
                          u("Título 1 da remessa (nosso número \"%1\", seu número \"PED-4821\"): O leiaute de remessa "
                            "do banco %2 não comporta o CNPJ alfanumérico %3 (campo Sacado.NumeroCPFCGC): suas "
                            "posições de CPF/CNPJ são numéricas")
                              .arg(t.NossoNumero, QLatin1String(banco), u(c.digitado)));
                continue;
            }
            ASSERT_TRUE(k.GerarRemessa());
            const QString naRemessa = documentoNaRemessa(k.NomeArquivo, banco);
            EXPECT_EQ(naRemessa.right(semMascara.size()), semMascara);
            EXPECT_EQ(naRemessa.left(naRemessa.size() - semMascara.size()), QString(naRemessa.size() - semMascara.size(), u'0'));
        }
}

// What the remittance refuses, the boleto refuses when it is made, naming the title and the field, and leaves no
// PDF: a CPF under the CNPJ kind, a CNPJ under the CPF kind, none at all, wrong check digits, stray signs;
// the guarantor's document alike.
TEST_F(Documentos, RecusadoNoBoletoComoNaRemessa)
{
    const struct {
        const char* caso;
        const char* campo;
        TTipoInscricao tipo;
        const char* digitado;
        const char* mensagem;
    } casos[] = {
        {"CPF sob CNPJ", "Sacado", tiPessoaJuridica, "529.982.247-25", "não é um CNPJ válido (\"529.982.247-25\")"},
        {"CNPJ sob CPF", "Sacado", tiPessoaFisica, "11.222.333/0001-81", "não é um CPF válido (\"11.222.333/0001-81\")"},
        {"CPF vazio", "Sacado", tiPessoaFisica, "", "não é um CPF válido (\"\")"},
        {"CPF com dígitos errados", "Sacado", tiPessoaFisica, "529.982.247-26", "não é um CPF válido (\"529.982.247-26\")"},
        {"CNPJ alfanumérico com dígitos errados", "Sacado", tiPessoaJuridica, "12.ABC.345/01DE-36",
         "não é um CNPJ válido (\"12.ABC.345/01DE-36\")"},
        {"CNPJ com sinal", "Sacado", tiPessoaJuridica, "11222333*000181", "não é um CNPJ válido (\"11222333*000181\")"},
        {"avalista sem CNPJ", "SacadoAvalista", tiPessoaJuridica, "", "não é um CNPJ válido (\"\")"},
    };
    for (const char* banco : {"341", "104"})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(banco) + " " + c.caso);
            TbkTitulo t;
            tituloDoBanco(t, banco);
            t.Sacado.TipoInscricao = tiPessoaFisica;
            t.Sacado.NumeroCPFCGC = "529.982.247-25";
            TbkPessoa& p = QLatin1String(c.campo) == QLatin1String("Sacado") ? t.Sacado : t.SacadoAvalista;
            t.SacadoAvalista.Nome = u("Cooperativa dos Criadores");
            t.SacadoAvalista.TipoInscricao = tiPessoaJuridica;
            t.SacadoAvalista.NumeroCPFCGC = "11222333000181";
            p.TipoInscricao = c.tipo;
            p.NumeroCPFCGC = u(c.digitado);

            const QStringList antes = QDir::temp().entryList({QStringLiteral("Tit*.pdf")});
            QStringList mensagem;
            EXPECT_EQ(mensagemDe([&] { t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem); }),
                      u("Título (nosso número \"%1\", seu número \"PED-4821\"): o campo %2.NumeroCPFCGC %3")
                          .arg(t.NossoNumero, QLatin1String(c.campo), u(c.mensagem)));
            EXPECT_EQ(QDir::temp().entryList({QStringLiteral("Tit*.pdf")}), antes);

            // The bank's remittance refuses the same document (341 carries no guarantor's document).
            if (QLatin1String(c.campo) == QLatin1String("SacadoAvalista") && QLatin1String(banco) == QLatin1String("341"))
                continue;
            TbkCobranca k;
            k.NomeArquivo = dir_.filePath(QStringLiteral("remessa.txt"));
            k.Titulos.Add(t);
            EXPECT_TRUE(mensagemDe([&] { k.GerarRemessa(); })
                            .endsWith(u("O campo %1.NumeroCPFCGC do título não é válido para o banco %2 (%3)")
                                          .arg(QLatin1String(c.campo), QLatin1String(banco), u(c.digitado))))
                << mensagemDe([&] { k.GerarRemessa(); }).toStdString();
        }
}

// The beneficiary's alphanumeric CNPJ in a remittance is refused naming the bank; a return that carries one
// (a bank whose layout does) is read as the bank wrote it.
TEST_F(Documentos, CNPJAlfanumericoNaRemessaENoRetorno)
{
    for (const char* banco : {"341", "104"}) {
        SCOPED_TRACE(banco);
        TbkTitulo t;
        tituloDoBanco(t, banco);
        t.Sacado.NumeroCPFCGC = "529.982.247-25";
        t.Cedente.NumeroCPFCGC = "12.ABC.345/01DE-35";
        TbkCobranca k;
        k.NomeArquivo = dir_.filePath(QStringLiteral("remessa.txt"));
        k.Titulos.Add(t);
        EXPECT_TRUE(mensagemDe([&] { k.GerarRemessa(); })
                        .contains(u("O leiaute de remessa do banco %1 não comporta o CNPJ alfanumérico "
                                    "12.ABC.345/01DE-35 (campo Cedente.NumeroCPFCGC)")
                                      .arg(QLatin1String(banco))))
            << mensagemDe([&] { k.GerarRemessa(); }).toStdString();
        EXPECT_FALSE(QFile::exists(k.NomeArquivo));
    }

    cnab::Detalhe104 d;
    d.nossoNumero = QStringLiteral("14000000000004201");
    d.movimento = QStringLiteral("02");
    d.vencimento = QDate(2026, 3, 10);
    d.valor = 10000;
    d.tipoInscricao = QStringLiteral("2");
    d.inscricao = QStringLiteral("12ABC34501DE35");
    d.sacado = QStringLiteral("PAGADOR");
    d.ocorrencia = QDate(2026, 3, 12);
    QStringList linhas = cnab::retorno104(QDate(2026, 3, 13), QTime(6, 0), 9, {d});
    linhas[2].replace(133, 15, QStringLiteral("012ABC34501DE35"));  // segment T, 134-148
    const QString arquivo = dir_.filePath(QStringLiteral("retorno.ret"));
    cnab::gravar(arquivo, linhas);
    TbkCobranca r;
    r.NomeArquivo = arquivo;
    ASSERT_TRUE(r.LerRetorno());
    ASSERT_EQ(r.Titulos.Count(), 1);
    EXPECT_EQ(r.Titulos.Items(0)->Sacado.TipoInscricao, tiPessoaJuridica);
    EXPECT_EQ(r.Titulos.Items(0)->Sacado.NumeroCPFCGC, "12ABC34501DE35");
}

// Whether the title has a guarantor is one rule for the boleto and the remittance: its name. A name of blanks
// is none (the boleto was refused for the guarantor's missing document while the remittance filed no
// guarantor), and a CPF or CNPJ typed without a name belongs to none (the boleto showed no guarantor while
// 104's remittance filed that document, or refused the title for it).
TEST_F(Documentos, AvalistaNoBoletoComoNaRemessa)
{
    const struct {
        const char* caso;
        const char* nome;
        const char* digitado;
        const char* impresso;  // the document on the boleto, nullptr: no guarantor; "": refused
        const char* naRemessa;  // 104's segment Q, 154-169
    } casos[] = {
        {"nome em branco, sem documento", "   ", "", nullptr, "0000000000000000"},
        {"documento sem nome", "", "11.222.333/0001-81", nullptr, "0000000000000000"},
        {"documento inválido sem nome", "", "123", nullptr, "0000000000000000"},
        {"nome e documento", " Cooperativa ", "11.222.333/0001-81", "CNPJ: 11.222.333/0001-81", "2011222333000181"},
        {"nome e documento inválido", "Cooperativa", "123", "", nullptr},
    };
    for (const char* banco : {"341", "104"})
        for (const auto& c : casos) {
            SCOPED_TRACE(std::string(banco) + " " + c.caso);
            TbkTitulo t;
            tituloDoBanco(t, banco);
            t.Sacado.TipoInscricao = tiPessoaFisica;
            t.Sacado.NumeroCPFCGC = "529.982.247-25";
            t.SacadoAvalista.Nome = u(c.nome);
            t.SacadoAvalista.TipoInscricao = tiPessoaJuridica;
            t.SacadoAvalista.NumeroCPFCGC = u(c.digitado);

            QStringList mensagem;
            if (c.impresso && !*c.impresso) {
                EXPECT_EQ(mensagemDe([&] { t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem); }),
                          u("Título (nosso número \"%1\", seu número \"PED-4821\"): o campo "
                            "SacadoAvalista.NumeroCPFCGC não é um CNPJ válido (\"%2\")")
                              .arg(t.NossoNumero, u(c.digitado)));
            } else {
                const QString pdf = t.GerarPDF(QStringLiteral("X"), QStringLiteral("A"), mensagem);
                ASSERT_FALSE(pdf.isEmpty());
                const QString texto = poppler::layoutText(pdf);
                QFile::remove(pdf);
                EXPECT_EQ(texto.count(QStringLiteral("Sacador / Avalista")), c.impresso ? 2 : 0) << texto.toStdString();
                if (c.impresso)
                    EXPECT_EQ(texto.count(u(c.impresso)), 2) << texto.toStdString();
            }

            TbkCobranca k;
            k.NomeArquivo = dir_.filePath(QStringLiteral("remessa-%1.txt").arg(QLatin1String(banco)));
            k.Titulos.Add(t);
            // 341's remittance carries no guarantor's document.
            if (QLatin1String(banco) == QLatin1String("341"))
                continue;
            if (!c.naRemessa) {
                EXPECT_TRUE(mensagemDe([&] { k.GerarRemessa(); })
                                .endsWith(u("O campo SacadoAvalista.NumeroCPFCGC do título não é válido para o banco 104 (%1)")
                                              .arg(u(c.digitado))));
                continue;
            }
            ASSERT_TRUE(k.GerarRemessa());
            const QStringList linhas = linhasDoArquivo(QString::fromLatin1(conteudo(k.NomeArquivo)));
            EXPECT_EQ(cnab::campo(linhas.at(3), 154, 16), u(c.naRemessa));
        }
}

// The report shows each person's document as the boleto prints it and the remittance files it: a CPF typed
// without its leading zero zero-filled, an alphanumeric CNPJ in upper case; a number that is no valid one of
// its kind (a bank's return may carry anything) under its mask as it stands.
TEST_F(Documentos, RelatorioMostraODocumentoComoARemessaArquiva)
{
    const struct {
        TTipoInscricao tipo;
        const char* digitado;
        const char* linha;
    } casos[] = {
        {tiPessoaFisica, "1234567890", " Nome / CPF      : Açougue Boa Carne Ltda / 012.345.678-90"},
        {tiPessoaJuridica, "12.abc.345/01de-35", " Nome / CNPJ     : Açougue Boa Carne Ltda / 12.ABC.345/01DE-35"},
        {tiPessoaJuridica, "1222333000128", " Nome / CNPJ     : Açougue Boa Carne Ltda / 01.222.333/0001-28"},
        {tiPessoaFisica, "529.982.247-26", " Nome / CPF      : Açougue Boa Carne Ltda / 529.982.247-26"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        TbkTitulo t;
        tituloDoBanco(t, "341");
        t.Sacado.TipoInscricao = c.tipo;
        t.Sacado.NumeroCPFCGC = u(c.digitado);
        TbkCobranca k;
        k.TipoMovimento = tmRemessa;
        k.Titulos.Add(t);
        const QStringList relatorio = k.GerarRelatorio();
        EXPECT_TRUE(relatorio.contains(u(c.linha))) << relatorio.join(u'\n').toStdString();
    }
}
