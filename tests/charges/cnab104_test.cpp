// Bank 104's CNAB 240 files: the remittance written field by field against the layout's positions (tables of
// this test's own), return files written by the test-side writer read into titles, and the report of the
// demo's return.
#include "Cnab240Teste.h"
#include "CobrancaTeste.h"
#include "CnabTesteComum.h"

#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"
#include "platform/format/FormatSettings.h"
#include "platform/ui/LibraryApp.h"
#include "support/Golden.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

using namespace zorla;

namespace {

using namespace cnabteste;

// Fixes the record width at 240, so each table of expected fields in the tests below needs only
// the line and its fields. The call is qualified to reach the shared helper instead of this
// wrapper of the same name.
void conferir(const QString& linha, const QList<Campo>& campos)
{
    cnabteste::conferir(linha, campos, 240);
}

// The fields every record begins with: bank, batch, record type and, for a detail, its sequence, segment
// and movement code.
QList<Campo> inicio(const char* lote, const char* tipo)
{
    // A field is given as its name, its first position counted from 1, its length and the text
    // expected there. These three fill positions 1 to 8, so a table appended to them goes on at
    // position 9.
    return {{"banco", 1, 3, "104"}, {"lote", 4, 4, lote}, {"tipo de registro", 8, 1, tipo}};
}

// Extends the common start up to position 17, so the segment tables that follow it begin at 18.
// The batch is fixed at 0001 and the record type at 3: it serves only the details of a file's
// first batch.
QList<Campo> detalhe(const char* sequencia, const char* segmento, const char* movimento)
{
    return inicio("0001", "3")
        + QList<Campo>{{"sequência no lote", 9, 5, sequencia},
                       {"segmento", 14, 1, segmento},
                       {"branco", 15, 1, b(1)},
                       {"código de movimento", 16, 2, movimento}};
}

// The payee shared by the full and the minimal title. The check digit of the payee's code is left
// alone here, so the minimal title goes out without one and is still accepted.
void beneficiario(TbkTitulo& t)
{
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    // The check digits 95 are right for this number; the refusal test further down changes only
    // the last one, to 96, and expects the title to be refused.
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Nome = u("Frigorífico São Bento Ltda");
    t.Cedente.CodigoCedente = "123456";
    t.Cedente.ContaBancaria.Banco.setCodigo("104");
    // Four digits on purpose: the records have five positions for the branch, so the expected text
    // is 01234, filled with a zero on the left.
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
}

// Sets the optional parts a title can carry, so each conditional field of segments P, Q and R has
// a value other than its default. The comparison with the minimal title's records then shows what
// each default is.
void tituloCompleto(TbkTitulo& t)
{
    beneficiario(t);
    // The digit that belongs to the code 123456. It is checked when given: the refusal test passes
    // 7 for the same code and gets an error naming DigitoCodigoCedente.
    t.Cedente.DigitoCodigoCedente = "0";
    t.SeuNumero = "PED-4821";
    t.NossoNumero = "123";
    t.NumeroDocumento = "4821/1";
    t.DataVencimento = dia(2026, 3, 10);
    // Amounts are given in whole cents: 153845 is 1.538,45 and is expected as 000000000153845,
    // fifteen digits with no decimal separator.
    t.ValorDocumento = Currency::deCentavos(153845);
    t.EspecieDocumento = edDuplicataMercantil;
    t.AceiteDocumento = adSim;
    t.DataDocumento = dia(2026, 2, 10);
    // The record holds a number of days after the due date, not this date: from 10 March to 20
    // March gives the 10 expected at position 222.
    t.DataProtesto = dia(2026, 3, 20);
    // Also written as days from the due date: 21 days left in March and 9 in April make the 030
    // expected at position 225.
    t.DataBaixa = dia(2026, 4, 9);
    t.ValorMoraJuros = Currency::deCentavos(51);
    t.DataMoraJuros = dia(2026, 3, 11);
    t.DataDesconto = dia(2026, 3, 5);
    t.ValorDesconto = Currency::deCentavos(1500);
    t.ValorIOF = Currency::deCentavos(123);
    t.ValorAbatimento = Currency::deCentavos(1000);
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "123.456.789-09";  // as typed
    t.Sacado.Nome = u("João da Conceição");
    t.Sacado.Endereco.Rua = "Rua das Flores";
    t.Sacado.Endereco.Numero = "100";
    t.Sacado.Endereco.Complemento = "Apto 12";
    // Longer than the 15 positions of its field. The cut falls right after the space that follows
    // AMERICA, so the expected text ends in a blank.
    t.Sacado.Endereco.Bairro = u("Jardim América do Sul");
    // Typed with a dot and a hyphen; the record expects the eight digits alone, 79800000.
    t.Sacado.Endereco.CEP = "79.800-000";
    t.Sacado.Endereco.Cidade = "Dourados";
    t.Sacado.Endereco.Estado = "MS";
    t.SacadoAvalista.TipoInscricao = tiPessoaJuridica;
    t.SacadoAvalista.NumeroCPFCGC = "11.222.333/0001-81";
    t.SacadoAvalista.Nome = u("Cooperativa Agropecuária Vale Verde");
    // Segment R has room for two messages. The blank entry must be skipped instead of taking the
    // second place, and the third text that is not blank is left out of the file without an error.
    t.Instrucoes = QStringList{u("Não receber após 30 dias"), "  ", u("Protestar após 10 dias"), "Terceira linha"};
}

// The least a title needs here to be accepted: payee, due date, amount and the payer's CPF. The
// refusal cases start from it and spoil one thing at a time, so it has to stay valid or their
// expected messages would change.
void tituloMinimo(TbkTitulo& t)
{
    beneficiario(t);
    t.DataVencimento = dia(2026, 4, 1);
    t.ValorDocumento = Currency::deCentavos(1000);
    // The check digits are right, and the payer's kind of registration is left at its default,
    // which the record shows as 1, the CPF. A CNPJ placed here without changing the kind is
    // refused.
    t.Sacado.NumeroCPFCGC = "12345678909";
}

// Gives each test a fresh directory and a fresh collection object with a fixed file date and
// number, so that the header fields can be compared with constants. googletest builds a new
// fixture for each test, so titles added in one do not reach the next.
class Cnab104 : public ComponenteCarregado {
protected:
    void SetUp() override
    {
        ComponenteCarregado::SetUp();
        // A fatal failure in SetUp makes googletest skip the test's body, so no test goes on to
        // write to a path in a directory that could not be created.
        ASSERT_TRUE(dir_.isValid());
        cobranca_.NomeArquivo = dir_.filePath("remessa-104.txt");
        // A set date keeps the header from taking the clock: it must show 06032026 and 143005. The
        // test of the application's clock sets it back to 0.
        cobranca_.DataArquivo = paraTDateTime(QDateTime(QDate(2026, 3, 6), QTime(14, 30, 5)));
        // Appears twice in a file with different widths: 000027 in the file header and 00000027 in
        // the batch header.
        cobranca_.NumeroArquivo = 27;
    }
    void TearDown() override
    {
        // One test below fixes the application's clock. The null date and time replaces that value
        // here, also after a failed assertion, so the fixed moment does not stay set for the tests
        // that follow.
        ui::LibraryApp::instance().setNow(QDateTime());
        ComponenteCarregado::TearDown();
    }

    // The lines of the file written, each checked to be 240 printable ASCII characters ended by CR LF.
    QStringList linhasGravadas(const QString& caminho)
    {
        const QByteArray bytes = conteudo(caminho);
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        QStringList linhas;
        // The last LF is dropped before the split; otherwise the list would end in an empty entry,
        // which would fail the checks below and add one to the line count the tests compare.
        for (const QByteArray& l : bytes.chopped(1).split('\n')) {
            // Splitting at LF leaves the CR at the end of each piece, so a line ended by LF alone
            // is caught here.
            EXPECT_TRUE(l.endsWith('\r'));
            const QByteArray corpo = l.chopped(1);
            EXPECT_EQ(corpo.size(), 240);
            // An accented letter that was not converted fails whether char is signed or not: its
            // byte is negative in the first case and above 0x7E in the second.
            for (char c : corpo)
                EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
            // Latin-1 gives one character for each byte, so positions in the string are the byte
            // positions of the layout.
            linhas << QString::fromLatin1(corpo);
        }
        return linhas;
    }

    // QTemporaryDir deletes the directory and its contents when the fixture is destroyed, so the
    // files written by a test need no cleaning up.
    QTemporaryDir dir_;
    TbkCobranca cobranca_;
};

}  // namespace

// Puts a full and a minimal title in one file, so the same table of positions is checked once with
// values and once with defaults, and the sequence and the totals are checked across titles with
// different numbers of segments.
TEST_F(Cnab104, RemessaCampoACampo)
{
    TbkTitulo t;
    tituloCompleto(t);
    cobranca_.Titulos.Add(t);
    TbkTitulo m;
    // Has no instructions, and for that reason gets no segment R: it adds two records where the
    // first title adds three.
    tituloMinimo(m);
    cobranca_.Titulos.Add(m);
    ASSERT_TRUE(cobranca_.GerarRemessa());

    const QStringList linhas = linhasGravadas(cobranca_.NomeArquivo);
    ASSERT_EQ(linhas.size(), 9);  // header, batch header, P Q R, P Q, batch trailer, file trailer
    // 26 characters filled up to the 30 of the name field, which both headers carry: from position
    // 73 in the file header and from 74 in the batch header.
    const QString empresa = "FRIGORIFICO SAO BENTO LTDA" + b(4);

    // The fields follow one another without a gap from 1 to 240. The CNPJ takes 14 positions here
    // and 15 in the batch header, which is why the branch starts at 53 here and at 54 there; the
    // two tables cannot be shared.
    conferir(linhas.at(0), inicio("0000", "0") + QList<Campo>{
        {"brancos", 9, 9, b(9)},
        {"tipo de inscrição", 18, 1, "2"},
        {"CNPJ", 19, 14, "12345678000195"},
        {"zeros", 33, 20, z(20)},
        {"agência", 53, 5, "01234"},
        {"dígito da agência", 58, 1, "5"},
        {"código do beneficiário", 59, 6, "123456"},
        {"zeros", 65, 8, z(8)},
        {"nome da empresa", 73, 30, empresa},
        {"nome do banco", 103, 30, "CAIXA ECONOMICA FEDERAL" + b(7)},
        {"brancos", 133, 10, b(10)},
        {"remessa", 143, 1, "1"},
        {"data de geração", 144, 8, "06032026"},
        {"hora de geração", 152, 6, "143005"},
        {"NSA", 158, 6, "000027"},
        {"versão do layout", 164, 3, "050"},
        {"densidade", 167, 5, z(5)},
        {"reservado ao banco", 172, 20, b(20)},
        {"situação do arquivo", 192, 20, "REMESSA-PRODUCAO" + b(4)},
        {"brancos", 212, 29, b(29)},
    });

    // The batch number goes from 0000 in the file header to 0001 here. The CNPJ gets a leading
    // zero to fill 15 positions, and the credit date stays at zeros because that is known only in
    // a return.
    conferir(linhas.at(1), inicio("0001", "1") + QList<Campo>{
        {"operação", 9, 1, "R"},
        {"serviço", 10, 2, "01"},
        {"zeros", 12, 2, "00"},
        {"versão do lote", 14, 3, "030"},
        {"branco", 17, 1, b(1)},
        {"tipo de inscrição", 18, 1, "2"},
        {"CNPJ", 19, 15, "012345678000195"},
        {"convênio", 34, 6, "123456"},
        {"zeros", 40, 14, z(14)},
        {"agência", 54, 5, "01234"},
        {"dígito da agência", 59, 1, "5"},
        {"código do beneficiário", 60, 6, "123456"},
        {"zeros", 66, 8, z(8)},
        {"nome da empresa", 74, 30, empresa},
        {"mensagens 1 e 2", 104, 80, b(80)},
        {"número da remessa", 184, 8, "00000027"},
        {"data de gravação", 192, 8, "06032026"},
        {"data do crédito", 200, 8, z(8)},
        {"brancos", 208, 33, b(33)},
    });

    // The 17 positions of the nosso número are the modality 14, of a registered title, followed by
    // the title's number filled to 15 digits: 123 becomes 14000000000000123. The interest,
    // discount, protest and write-off codes are 1 because the title carries a value or date for
    // each.
    conferir(linhas.at(2), detalhe("00001", "P", "01") + QList<Campo>{
        {"agência", 18, 5, "01234"},
        {"dígito da agência", 23, 1, "5"},
        {"código do beneficiário", 24, 6, "123456"},
        {"zeros", 30, 11, z(11)},
        {"nosso número", 41, 17, "14000000000000123"},
        {"carteira", 58, 1, "1"},
        {"cadastramento", 59, 1, "1"},
        {"tipo de documento", 60, 1, "2"},
        {"emissão do boleto", 61, 1, "2"},
        {"entrega do boleto", 62, 1, "0"},
        {"número do documento", 63, 11, "4821/1" + b(5)},
        {"brancos", 74, 4, b(4)},
        {"vencimento", 78, 8, "10032026"},
        {"valor nominal", 86, 15, "000000000153845"},
        {"agência cobradora", 101, 5, z(5)},
        {"dígito da cobradora", 106, 1, "0"},
        {"espécie", 107, 2, "02"},
        {"aceite", 109, 1, "A"},
        {"data de emissão", 110, 8, "10022026"},
        {"código de juros", 118, 1, "1"},
        {"juros a partir de", 119, 8, "11032026"},
        {"juros por dia", 127, 15, "000000000000051"},
        {"código do desconto", 142, 1, "1"},
        {"desconto até", 143, 8, "05032026"},
        {"desconto", 151, 15, "000000000001500"},
        {"IOF", 166, 15, "000000000000123"},
        {"abatimento", 181, 15, "000000000001000"},
        {"uso da empresa", 196, 25, "PED-4821" + b(17)},
        {"código de protesto", 221, 1, "1"},
        {"dias para protesto", 222, 2, "10"},
        {"código de baixa", 224, 1, "1"},
        {"dias para baixa", 225, 3, "030"},
        {"moeda", 228, 2, "09"},
        {"zeros", 230, 10, z(10)},
        {"branco", 240, 1, b(1)},
    });

    // Text is expected in capitals without accents, and the street, number and complement are
    // joined by single spaces into one field of 40. The CPF and CNPJ lose their punctuation and
    // are filled with zeros to 15 digits.
    conferir(linhas.at(3), detalhe("00002", "Q", "01") + QList<Campo>{
        {"tipo de inscrição do pagador", 18, 1, "1"},
        {"CPF do pagador", 19, 15, "000012345678909"},
        {"nome do pagador", 34, 40, "JOAO DA CONCEICAO" + b(23)},
        {"endereço", 74, 40, "RUA DAS FLORES 100 APTO 12" + b(14)},
        {"bairro", 114, 15, "JARDIM AMERICA "},
        {"CEP", 129, 8, "79800000"},
        {"cidade", 137, 15, "DOURADOS" + b(7)},
        {"UF", 152, 2, "MS"},
        {"tipo de inscrição do avalista", 154, 1, "2"},
        {"CNPJ do avalista", 155, 15, "011222333000181"},
        {"nome do avalista", 170, 40, "COOPERATIVA AGROPECUARIA VALE VERDE" + b(5)},
        {"banco correspondente", 210, 3, z(3)},
        {"brancos", 213, 28, b(28)},
    });

    // Only the two messages come from the title; the further discounts and the fine are zeros even
    // though the title has a first discount, which is written in segment P.
    conferir(linhas.at(4), detalhe("00003", "R", "01") + QList<Campo>{
        {"descontos 2 e 3, multa", 18, 72, z(72)},
        {"informação ao pagador", 90, 10, b(10)},
        {"mensagem 3", 100, 40, cnab::txt("NAO RECEBER APOS 30 DIAS", 40)},
        {"mensagem 4", 140, 40, cnab::txt("PROTESTAR APOS 10 DIAS", 40)},
        {"brancos", 180, 61, b(61)},
    });

    // The sequence goes on from the previous title, whose segments took 1 to 3, and does not
    // restart for each title. An empty nosso número gives 17 zeros, without the modality in front.
    // Without dates and values the interest and protest codes become 3, the write-off code 2 and
    // the discount code 0.
    conferir(linhas.at(5), detalhe("00004", "P", "01") + QList<Campo>{
        {"agência", 18, 5, "01234"},
        {"dígito da agência", 23, 1, "5"},
        {"código do beneficiário", 24, 6, "123456"},
        {"zeros", 30, 11, z(11)},
        {"nosso número", 41, 17, z(17)},
        {"carteira", 58, 1, "1"},
        {"cadastramento", 59, 1, "1"},
        {"tipo de documento", 60, 1, "2"},
        {"emissão do boleto", 61, 1, "2"},
        {"entrega do boleto", 62, 1, "0"},
        {"número do documento", 63, 11, b(11)},
        {"brancos", 74, 4, b(4)},
        {"vencimento", 78, 8, "01042026"},
        {"valor nominal", 86, 15, "000000000001000"},
        {"agência cobradora", 101, 5, z(5)},
        {"dígito da cobradora", 106, 1, "0"},
        {"espécie", 107, 2, "17"},
        {"aceite", 109, 1, "N"},
        {"data de emissão", 110, 8, z(8)},
        {"código de juros", 118, 1, "3"},
        {"juros a partir de", 119, 8, z(8)},
        {"juros por dia", 127, 15, z(15)},
        {"código do desconto", 142, 1, "0"},
        {"desconto até", 143, 8, z(8)},
        {"desconto", 151, 15, z(15)},
        {"IOF", 166, 15, z(15)},
        {"abatimento", 181, 15, z(15)},
        {"uso da empresa", 196, 25, b(25)},
        {"código de protesto", 221, 1, "3"},
        {"dias para protesto", 222, 2, "00"},
        {"código de baixa", 224, 1, "2"},
        {"dias para baixa", 225, 3, "000"},
        {"moeda", 228, 2, "09"},
        {"zeros", 230, 10, z(10)},
        {"branco", 240, 1, b(1)},
    });

    // A payer with a CPF but no name or address is accepted: its texts are blank and the postal
    // code is zeros. With no guarantor the registration kind is 0, as opposed to the 1 or 2 of a
    // guarantor that was given.
    conferir(linhas.at(6), detalhe("00005", "Q", "01") + QList<Campo>{
        {"tipo de inscrição do pagador", 18, 1, "1"},
        {"CPF do pagador", 19, 15, "000012345678909"},
        {"nome do pagador", 34, 40, b(40)},
        {"endereço", 74, 40, b(40)},
        {"bairro", 114, 15, b(15)},
        {"CEP", 129, 8, z(8)},
        {"cidade", 137, 15, b(15)},
        {"UF", 152, 2, b(2)},
        {"tipo de inscrição do avalista", 154, 1, "0"},
        {"CNPJ do avalista", 155, 15, z(15)},
        {"nome do avalista", 170, 40, b(40)},
        {"banco correspondente", 210, 3, z(3)},
        {"brancos", 213, 28, b(28)},
    });

    // The batch counts its own header and trailer: 5 segments and those 2 make 7.
    conferir(linhas.at(7), inicio("0001", "5") + QList<Campo>{
        {"brancos", 9, 9, b(9)},
        {"registros do lote", 18, 6, "000007"},
        {"totais", 24, 69, z(69)},
        {"brancos", 93, 148, b(148)},
    });

    // The file counts each of its lines: the 7 of the batch, its own header and this trailer make
    // 9. The batch number of a file trailer is 9999.
    conferir(linhas.at(8), inicio("9999", "9") + QList<Campo>{
        {"brancos", 9, 9, b(9)},
        {"lotes", 18, 6, "000001"},
        {"registros", 24, 6, "000009"},
        {"brancos", 30, 211, b(211)},
    });
}

// A title not registered carries the modality 24; a test file says so in its header; without a file date
// the header takes the application's clock, and keeps it in DataArquivo.
TEST_F(Cnab104, RemessaSemRegistroDeTesteComARelogioDaAplicacao)
{
    // Fixed so that the expected date and time are constants; without it the header would change
    // with each run.
    ui::LibraryApp::instance().setNow(QDateTime(QDate(2026, 5, 4), QTime(8, 9, 10)));
    // Zero stands for no date, and undoes the one SetUp gave; otherwise the clock would not be
    // asked.
    cobranca_.DataArquivo = 0;
    cobranca_.TipoMovimento = tmRemessaTeste;
    TbkTitulo t;
    tituloMinimo(t);
    t.CobrancaRegistrada = 0;
    // Already has the full 17 digits, modality included. It is expected in the record as it
    // stands, so the 24 is not put in front a second time.
    t.NossoNumero = "24000000000000777";
    t.EmissaoBoleto = ebBancoEmite;
    // Three titles with the same nosso número are accepted: repeated numbers in a remittance are
    // not refused.
    for (int i = 0; i < 3; ++i)
        cobranca_.Titulos.Add(t);
    ASSERT_TRUE(cobranca_.GerarRemessa());
    // Writing the file must leave the kind of movement as the caller set it, so that a second call
    // would again write a test file.
    EXPECT_EQ(cobranca_.TipoMovimento, tmRemessaTeste);
    EXPECT_EQ(cobranca_.DataArquivo, paraTDateTime(QDateTime(QDate(2026, 5, 4), QTime(8, 9, 10))));

    const QStringList linhas = linhasGravadas(cobranca_.NomeArquivo);
    // Three titles of two segments, the two headers and the two trailers.
    ASSERT_EQ(linhas.size(), 10);
    // Date and time are neighbours, 8 and 6 positions from 144, so one comparison covers both:
    // 04/05/2026 and 08:09:10.
    EXPECT_EQ(cnab::campo(linhas.at(0), 144, 14), "04052026080910");
    EXPECT_EQ(cnab::campo(linhas.at(0), 192, 20), "REMESSA-TESTE" + b(7));
    EXPECT_EQ(cnab::campo(linhas.at(1), 192, 8), "04052026");
    // Even steps are a title's P and odd ones its Q; the sequence number counts both, from 1 to 6.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        const QString& l = linhas.at(2 + i);
        EXPECT_EQ(cnab::campo(l, 9, 5), cnab::num(i + 1, 5));
        EXPECT_EQ(cnab::campo(l, 14, 1), i % 2 ? "Q" : "P");
        if (i % 2 == 0) {
            // Reads three neighbouring fields at once: 17 digits of nosso número, then 1 for the
            // carteira and 2 for the registration, where a registered title has 1. The literal is
            // in two pieces that the compiler joins into 19 characters.
            EXPECT_EQ(cnab::campo(l, 41, 19), "240000000000007771" "2");
            // Issue and delivery are both 1 when the bank issues the slip; the titles of the
            // previous test, which leave EmissaoBoleto alone, give 2 and 0.
            EXPECT_EQ(cnab::campo(l, 61, 2), "11");
        }
    }
    EXPECT_EQ(cnab::campo(linhas.at(8), 18, 6), "000008");
    EXPECT_EQ(cnab::campo(linhas.at(9), 18, 12), "000001000010");
}

// A remittance of 1,000 titles read back field by field (segments P and Q): CPF and CNPJ payers typed with
// and without their punctuation, accented names, long streets, postal codes typed with a hyphen; then the same
// list with one CNPJ given as a CPF, refused naming its title and leaving the file as it was.
TEST_F(Cnab104, RemessaDeMilTitulosCampoACampo)
{
    constexpr int kTitulos = 1000;
    TbkTitulo t;
    tituloMinimo(t);
    // The helper fills the collection from the model title and hands back the lines written. The
    // loop below works out the expected values again from the index alone: the title at index i
    // has number i + 1, amount 1000 + i cents and reference PED-i.
    const QStringList linhas = gerarRemessaGrande(cobranca_, t, kTitulos);
    // The bytes are kept now, while the file is good, to be compared after the refused second
    // attempt.
    const QByteArray gravado = conteudo(cobranca_.NomeArquivo);
    ASSERT_EQ(linhas.size(), 2 * kTitulos + 4);
    for (int i = 0; i < kTitulos; ++i) {
        SCOPED_TRACE(i);
        const PagadorEsperado pagador = pagadorEsperado(i);
        conferirCampos(linhas.at(2 + 2 * i), {
            {"sequência no lote", 9, 5, cnab::num(2 * i + 1, 5)},
            {"segmento", 14, 1, "P"},
            {"nosso número", 41, 17, "14" + cnab::num(i + 1, 15)},
            {"valor nominal", 86, 15, cnab::num(1000 + i, 15)},
            {"uso da empresa", 196, 25, cnab::txt(QStringLiteral("PED-%1").arg(i), 25)},
        });
        // The payer comes from the same index: digits without punctuation, filled to 15 on the
        // left, and texts passed through the test's own conversion, which also cuts them to the
        // field.
        conferirCampos(linhas.at(3 + 2 * i), {
            {"sequência no lote", 9, 5, cnab::num(2 * i + 2, 5)},
            {"segmento", 14, 1, "Q"},
            {"tipo de inscrição do pagador", 18, 1, pagador.fisica ? "1" : "2"},
            {"inscrição do pagador", 19, 15, pagador.documento.rightJustified(15, u'0')},
            {"nome do pagador", 34, 40, cnab::txt(pagador.nome, 40)},
            {"endereço", 74, 40, cnab::txt(pagador.endereco, 40)},
            {"bairro", 114, 15, cnab::txt(pagador.bairro, 15)},
            {"CEP", 129, 8, pagador.cep},
            {"cidade", 137, 15, cnab::txt("DOURADOS", 15)},
            {"UF", 152, 2, "MS"},
        });
    }
    // With 1000 titles the batch trailer is at index 2002 and counts 2002 records, its header and
    // itself included; the file trailer counts 2004.
    EXPECT_EQ(cnab::campo(linhas.at(2 * kTitulos + 2), 18, 6), cnab::num(2 * kTitulos + 2, 6));
    EXPECT_EQ(cnab::campo(linhas.last(), 24, 6), cnab::num(2 * kTitulos + 4, 6));

    // A CNPJ under the CPF kind.
    cobranca_.Titulos.Items(412)->Sacado.NumeroCPFCGC = cnab::comPontuacao(cnab::cnpj(412));
    // Titles are numbered from 1 in messages, so index 412 is reported as title 413. The refused
    // value is quoted as typed, with its punctuation, which is how the user will find it.
    EXPECT_EQ(mensagemDe([&] { cobranca_.GerarRemessa(); }),
              u("Título 413 da remessa (nosso número \"413\", seu número \"PED-412\"): O campo Sacado.NumeroCPFCGC "
                "do título não é válido para o banco 104 (%1)").arg(cnab::comPontuacao(cnab::cnpj(412))));
    // 412 good titles come before the bad one, so this would fail if records went to the file as
    // they were made instead of after the whole list had passed.
    EXPECT_EQ(conteudo(cobranca_.NomeArquivo), gravado);
}

// The occurrence of each title through one table; an occurrence without a code is refused.
TEST_F(Cnab104, OcorrenciasDaRemessa)
{
    // The occurrences a remittance accepts for this bank and the movement code of each. Whatever
    // is not a key here is expected to be refused, so a code added to the module needs its line in
    // this map.
    const QMap<TTipoOcorrencia, QString> codigos = {
        {toRemessaRegistrar, "01"},          {toRemessaBaixar, "02"},
        {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
        {toRemessaAlterarVencimento, "06"},  {toRemessaConcederDesconto, "07"},
        {toRemessaCancelarDesconto, "08"},   {toRemessaProtestar, "09"},
        {toRemessaCancelarInstrucaoProtesto, "11"}, {toRemessaAlterarNomeEnderecoSacado, "31"},
    };
    // Walks the enumeration by number from 0 to toRetornoOutrasOcorrencias. The return occurrences
    // in that range are tried too, and must be refused as they have no key in the map.
    for (int o = 0; o <= toRetornoOutrasOcorrencias; ++o) {
        const auto tipo = TTipoOcorrencia(o);
        SCOPED_TRACE(NomeTipoOcorrencia(tipo).toStdString());
        TbkCobranca k;
        k.NomeArquivo = dir_.filePath("ocorrencia.txt");
        k.DataArquivo = dia(2026, 3, 6);
        TbkTitulo t;
        tituloMinimo(t);
        t.TipoOcorrencia = tipo;
        // One instruction is enough to bring in segment R, so the movement code can be checked in
        // three kinds of segment and not only in P and Q.
        t.Instrucoes = QStringList{"Linha"};
        k.Titulos.Add(t);
        if (codigos.contains(tipo)) {
            ASSERT_TRUE(k.GerarRemessa());
            const QStringList linhas = linhasGravadas(k.NomeArquivo);
            ASSERT_EQ(linhas.size(), 7);
            for (int i = 2; i <= 4; ++i)
                EXPECT_EQ(cnab::campo(linhas.at(i), 16, 2), codigos.value(tipo));
        } else {
            // The title has neither nosso número nor seu número, so both are quoted empty and the
            // position in the list is what identifies it.
            EXPECT_EQ(mensagemDe([&] { k.GerarRemessa(); }),
                      u("Título 1 da remessa (nosso número \"\", seu número \"\"): A ocorrência %1 não tem código "
                        "de remessa no banco 104").arg(NomeTipoOcorrencia(tipo)));
        }
    }
}

// A list the module refuses leaves an existing file as it was, and the refusal names the title.
TEST_F(Cnab104, RemessaRecusadaNaoTocaNoArquivo)
{
    {
        // The inner block closes the file, and so flushes it, before the first remittance is tried
        // on the same path.
        QFile f(cobranca_.NomeArquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("REMESSA ANTERIOR\r\n");
    }
    // Each case changes one valid title and gives the message expected after the title's
    // identification. Lengths are one past the limit: 16 digits of nosso número for 15, 12
    // characters of document for 11, 26 of seu número for 25, and an amount of 16 digits in cents
    // for 15. Dates are quoted as day numbers: 46082 is 1 March 2026, counted from 30 December
    // 1899.
    const struct {
        const char* caso;
        std::function<void(TbkTitulo&)> mudar;
        const char* mensagem;
    } casos[] = {
        {"carteira sem registro num título registrado", [](TbkTitulo& t) { t.Carteira = "SR"; },
         "O campo Carteira do título não é válido para o banco 104 (SR)"},
        {"outro banco", [](TbkTitulo& t) { t.Cedente.ContaBancaria.Banco.setCodigo("341"); t.NossoNumero = "777"; },
         "O título não é do banco 104"},
        {"valor grande demais", [](TbkTitulo& t) { t.ValorDocumento = Currency::deCentavos(1'000'000'000'000'000LL); },
         "O campo ValorDocumento do título não é válido para o banco 104 (10.000.000.000.000,00)"},
        {"valor negativo", [](TbkTitulo& t) { t.ValorIOF = Currency::deCentavos(-1); },
         "O campo ValorIOF do título não é válido para o banco 104 (-0,01)"},
        {"nosso número longo", [](TbkTitulo& t) { t.NossoNumero = "1234567890123456"; },
         "O campo NossoNumero do título não é válido para o banco 104 (1234567890123456)"},
        {"documento longo", [](TbkTitulo& t) { t.NumeroDocumento = "123456789012"; },
         "O campo NumeroDocumento do título não é válido para o banco 104 (123456789012)"},
        {"seu número longo", [](TbkTitulo& t) { t.SeuNumero = QString(26, u'A'); },
         "O campo SeuNumero do título não é válido para o banco 104 (AAAAAAAAAAAAAAAAAAAAAAAAAA)"},
        {"beneficiário com dígito errado", [](TbkTitulo& t) { t.Cedente.DigitoCodigoCedente = "7"; },
         "O campo DigitoCodigoCedente do título não é válido para o banco 104 (7)"},
        {"agência longa", [](TbkTitulo& t) { t.Cedente.ContaBancaria.CodigoAgencia = "123456"; },
         "O campo CodigoAgencia do título não é válido para o banco 104 (123456)"},
        {"CPF com letra", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "123.456.789-0X"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 104 (123.456.789-0X)"},
        {"CPF com dígitos errados", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "529.982.247-26"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 104 (529.982.247-26)"},
        {"CPF de zeros", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "0"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 104 (0)"},
        {"CPF de um dígito repetido", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "99999999999"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 104 (99999999999)"},
        {"CNPJ sob o tipo CPF", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "11222333000181"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 104 (11222333000181)"},
        {"CPF sob o tipo CNPJ",
         [](TbkTitulo& t) { t.Sacado.TipoInscricao = tiPessoaJuridica; t.Sacado.NumeroCPFCGC = "52998224725"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 104 (52998224725)"},
        {"CNPJ do avalista errado",
         [](TbkTitulo& t) {
             // The name makes this a guarantor to be checked: the minimal title, which has none,
             // passes with zeros in these fields, and the next case shows that a name without a
             // number is refused.
             t.SacadoAvalista.Nome = "Avalista";
             t.SacadoAvalista.TipoInscricao = tiPessoaJuridica;
             // The right check digits for this number are 81, so the kind and the length are good
             // and only the digits can be the reason for the refusal.
             t.SacadoAvalista.NumeroCPFCGC = "22.333.444/0001-72";
         },
         "O campo SacadoAvalista.NumeroCPFCGC do título não é válido para o banco 104 (22.333.444/0001-72)"},
        {"avalista sem CPF", [](TbkTitulo& t) { t.SacadoAvalista.Nome = "Avalista"; },
         "O campo SacadoAvalista.NumeroCPFCGC do título não é válido para o banco 104 ()"},
        {"número e complemento que não cabem",
         [](TbkTitulo& t) { t.Sacado.Endereco.Numero = QString(41, u'9'); },
         "O campo Sacado.Endereco.Numero do título não é válido para o banco 104 "
         "(99999999999999999999999999999999999999999)"},
        {"beneficiário de 7 dígitos",
         [](TbkTitulo& t) { t.Cedente.CodigoCedente = "1234567"; t.Cedente.Cedente7posicoes = true; },
         "O arquivo remessa do banco 104 não está disponível para códigos de beneficiário de 7 dígitos "
         "(Cedente7posicoes): as posições do código no leiaute 107 da CAIXA não são conhecidas"},
        {"ocorrência sem código", [](TbkTitulo& t) { t.TipoOcorrencia = toRemessaDispensarJuros; },
         "A ocorrência toRemessaDispensarJuros não tem código de remessa no banco 104"},
        {"inscrição de outro tipo", [](TbkTitulo& t) { t.Sacado.TipoInscricao = tiOutro; },
         "O campo Sacado.TipoInscricao do título não é válido para o banco 104 (2)"},
        {"avalista sem tipo", [](TbkTitulo& t) { t.SacadoAvalista.Nome = "X"; t.SacadoAvalista.TipoInscricao = tiOutro; },
         "O campo SacadoAvalista.TipoInscricao do título não é válido para o banco 104 (2)"},
        {"protesto antes do vencimento", [](TbkTitulo& t) { t.DataProtesto = dia(2026, 3, 1); },
         "O campo DataProtesto do título não é válido para o banco 104 (46082)"},
        {"baixa sem vencimento", [](TbkTitulo& t) { t.DataVencimento = 0; t.DataBaixa = dia(2026, 3, 1); },
         "O campo DataBaixa do título não é válido para o banco 104 (46082)"},
        {"vencimento antes de 1900", [](TbkTitulo& t) { t.DataVencimento = -1; },
         "O campo DataVencimento do título não é válido para o banco 104 (-1)"},
        {"sem beneficiário", [](TbkTitulo& t) { t.Cedente.CodigoCedente = ""; },
         "O campo CodigoCedente do título não é válido para o banco 104 ()"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // The same collection serves every case, so the previous titles have to go or the bad one
        // would no longer be the second.
        cobranca_.Titulos.Clear();
        TbkTitulo bom;
        tituloMinimo(bom);
        // A good title on each side of the bad one: the message must say 2, and a good start must
        // not be enough for the file to be touched.
        cobranca_.Titulos.Add(bom);
        TbkTitulo ruim;
        tituloMinimo(ruim);
        ruim.NossoNumero = "4242";
        ruim.SeuNumero = "PED-4242";
        // Runs after the two numbers are set because some cases replace them, such as the one of
        // the other bank, which changes the nosso número to 777. The expected message reads them
        // from the title afterwards for the same reason.
        c.mudar(ruim);
        cobranca_.Titulos.Add(ruim);
        cobranca_.Titulos.Add(bom);
        // The three texts go in with a single arg call, which replaces the markers in one pass, so
        // a percent sign inside an argument could not be taken for a marker.
        EXPECT_EQ(mensagemDe([&] { cobranca_.GerarRemessa(); }),
                  u("Título 2 da remessa (nosso número \"%1\", seu número \"%2\"): %3")
                      .arg(ruim.NossoNumero, ruim.SeuNumero, u(c.mensagem)));
        EXPECT_EQ(conteudo(cobranca_.NomeArquivo), QByteArray("REMESSA ANTERIOR\r\n"));
    }
    // The file header's beneficiary comes from the first title, which its refusal names; a first title of 7
    // digits too.
    for (const auto& [mudar, mensagem] :
         {std::pair<std::function<void(TbkTitulo&)>, const char*>{
              [](TbkTitulo& t) { t.Cedente.NumeroCPFCGC = "12345678000196"; },
              "O campo Cedente.NumeroCPFCGC do título não é válido para o banco 104 (12345678000196)"},
          {[](TbkTitulo& t) { t.Cedente.CodigoCedente = "1234567"; t.Cedente.Cedente7posicoes = true; },
           "O arquivo remessa do banco 104 não está disponível para códigos de beneficiário de 7 dígitos "
           "(Cedente7posicoes): as posições do código no leiaute 107 da CAIXA não são conhecidas"}}) {
        // A list with only the bad title, so the data needed for the header comes from it. The
        // error must still name title 1, not speak of the file alone.
        cobranca_.Titulos.Clear();
        TbkTitulo primeiro;
        tituloMinimo(primeiro);
        primeiro.SeuNumero = "PED-1";
        mudar(primeiro);
        cobranca_.Titulos.Add(primeiro);
        EXPECT_EQ(mensagemDe([&] { cobranca_.GerarRemessa(); }),
                  u("Título 1 da remessa (nosso número \"\", seu número \"PED-1\"): ") + u(mensagem));
        EXPECT_EQ(conteudo(cobranca_.NomeArquivo), QByteArray("REMESSA ANTERIOR\r\n"));
    }
    // The file's own sequence number does not fit its six digits.
    cobranca_.Titulos.Clear();
    TbkTitulo bom;
    tituloMinimo(bom);
    cobranca_.Titulos.Add(bom);
    // Seven digits, one more than the field of the file header holds. The number belongs to the
    // file and not to a title, so this message has no title in front, unlike the others above.
    cobranca_.NumeroArquivo = 1'000'000;
    EXPECT_EQ(mensagemDe([&] { cobranca_.GerarRemessa(); }),
              u("O campo NumeroArquivo do título não é válido para o banco 104 (1000000)"));
    EXPECT_EQ(conteudo(cobranca_.NomeArquivo), QByteArray("REMESSA ANTERIOR\r\n"));
}

// ---- Return ------------------------------------------------------------------------------------------------

namespace {

// The layout's movement codes and the occurrence each means, as this test reads the layout.
const struct {
    const char* codigo;
    TTipoOcorrencia tipo;
} kRetorno[] = {
    {"02", toRetornoRegistroConfirmado}, {"03", toRetornoRegistroRecusado}, {"06", toRetornoLiquidado},
    {"07", toRetornoRecebimentoInstrucaoConcederDesconto}, {"08", toRetornoRecebimentoInstrucaoCancelarDesconto},
    {"09", toRetornoBaixado}, {"11", toRetornoTituloEmSer}, {"12", toRetornoRecebimentoInstrucaoConcederAbatimento},
    {"13", toRetornoRecebimentoInstrucaoCancelarAbatimento}, {"14", toRetornoRecebimentoInstrucaoAlterarVencimento},
    {"15", toRetornoBaixadoFrancoPagamento}, {"17", toRetornoLiquidadoSemRegistro},
    {"19", toRetornoRecebimentoInstrucaoProtestar}, {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
    {"23", toRetornoEncaminhadoACartorio}, {"24", toRetornoRetiradoDeCartorio}, {"25", toRetornoBaixaPorProtesto},
    {"26", toRetornoComandoRecusado}, {"27", toRetornoRecebimentoInstrucaoAlterarDados},
    {"28", toRetornoDebitoTarifas}, {"30", toRetornoComandoRecusado},
    // codes the reader does not know
    {"01", toRetornoOutrasOcorrencias}, {"04", toRetornoOutrasOcorrencias}, {"99", toRetornoOutrasOcorrencias},
};

}  // namespace

// Writes one title for each movement code, spread over two batches, and compares each field read
// with the value written. The values depend on the index, so a title read with data of its
// neighbour is noticed.
TEST_F(Cnab104, RetornoUmTituloPorMovimento)
{
    QList<cnab::Detalhe104> lote1, lote2;
    for (qsizetype i = 0; i < qsizetype(std::size(kRetorno)); ++i) {
        cnab::Detalhe104 d;
        d.movimento = kRetorno[i].codigo;
        // Branches alternate between 01234 and 01235, and the digit between 5 and X, so both a
        // numeric and a letter digit are read.
        d.agencia = cnab::num(1234 + i % 2, 5);
        d.digitoAgencia = i % 2 ? "X" : "5";
        d.beneficiario = cnab::num(123456 + i, 6);
        // Every third title, from the first, has the modality 24 and the others 14; the reader
        // must work out from this prefix whether the title was registered.
        d.nossoNumero = (i % 3 ? "14" : "24") + cnab::num(5000 + i, 15);
        d.carteira = i % 2 ? "2" : "1";
        d.documento = QStringLiteral("NF%1/1").arg(i);
        d.vencimento = QDate(2026, 4, 1).addDays(i);
        // The amounts of one title start from different bases, so two of them exchanged by the
        // reader would not pass. With i = 0 they are 100000 for the face value, 350 for the fee,
        // 40, 30, 20 and 10 for the next four, 99000 paid and 98000 net.
        d.valor = 100000 + i;
        d.usoEmpresa = QStringLiteral("PED-%1").arg(i);
        d.tipoInscricao = i % 2 ? "1" : "2";
        d.inscricao = i % 2 ? "12345678901" : "11222333000181";
        d.sacado = QStringLiteral("SACADO %1").arg(i);
        d.tarifa = 350 + i;
        // Only the title with code 03 has reasons, in this case two pairs of digits in one text;
        // the others must come out with an empty one.
        d.motivos = i == 1 ? "0845" : "";
        d.juros = 40 + i;
        d.desconto = 30 + i;
        d.abatimento = 20 + i;
        d.iof = 10 + i;
        d.pago = 99000 + i;
        // Not compared with a field of the title below; being different from the amount paid, it
        // would show a reader that took the net amount for ValorCobrado.
        d.liquido = 98000 + i;
        d.outrasDespesas = 60 + i;
        d.outrosCreditos = 50 + i;
        d.ocorrencia = QDate(2026, 3, 1).addDays(i);
        // Left without a date for the indexes divisible by 3, to check that an absent credit date
        // is read as 0.
        d.credito = i % 3 ? QDate(2026, 3, 2).addDays(i) : QDate();
        (i < 10 ? lote1 : lote2) << d;
    }
    const QString arquivo = dir_.filePath("retorno.ret");
    // The two batches hold the first 10 codes of the table and the other 14, so the reader has to
    // close one batch and open another without losing the order.
    cnab::gravar(arquivo, cnab::retorno104(QDate(2026, 3, 12), QTime(7, 15, 30), 345, {lote1, lote2}));
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    // These four come from the file and its header, not from the titles; the date and the time are
    // joined into one value.
    EXPECT_EQ(k.DataArquivo, paraTDateTime(QDateTime(QDate(2026, 3, 12), QTime(7, 15, 30))));
    EXPECT_EQ(k.NumeroArquivo, 345);
    EXPECT_EQ(k.LayoutArquivo, laCNAB240);
    EXPECT_EQ(k.TipoMovimento, tmRetorno);
    // Titles are expected in file order, batch after batch, so the joined list lines up with the
    // collection and with kRetorno by index.
    const QList<cnab::Detalhe104> detalhes = lote1 + lote2;
    ASSERT_EQ(k.Titulos.Count(), detalhes.size());
    for (int i = 0; i < k.Titulos.Count(); ++i) {
        SCOPED_TRACE(kRetorno[i].codigo);
        const cnab::Detalhe104& d = detalhes.at(i);
        const TbkTitulo& t = *k.Titulos.Items(i);
        EXPECT_EQ(t.OcorrenciaOriginal, kRetorno[i].codigo);
        EXPECT_EQ(t.TipoOcorrencia, kRetorno[i].tipo);
        // The CNPJ and name were not set in the details; each title, in either batch, must still
        // come out with the payee the writer puts in the file.
        EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
        EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO SAO BENTO LTDA");
        EXPECT_EQ(t.Cedente.CodigoCedente, d.beneficiario);
        if (i == 0) {
            EXPECT_EQ(t.Cedente.DigitoCodigoCedente, "0");  // 123456: weighted sum 77, remainder 0
        }
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "104");
        EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, d.agencia);
        EXPECT_EQ(t.Cedente.ContaBancaria.DigitoAgencia, d.digitoAgencia);
        EXPECT_EQ(t.NossoNumero, d.nossoNumero);
        EXPECT_EQ(t.CobrancaRegistrada, d.nossoNumero.startsWith("24") ? 0 : 1);
        EXPECT_EQ(t.Carteira, d.carteira);
        EXPECT_EQ(t.NumeroDocumento, d.documento);
        EXPECT_EQ(t.DataVencimento, paraTDateTime(d.vencimento));
        EXPECT_EQ(t.ValorDocumento, Currency::deCentavos(d.valor));
        EXPECT_EQ(t.SeuNumero, d.usoEmpresa);
        // The kind is 1 for a CPF and 2 for a CNPJ, written alternately above, and the number is
        // read back without the filling zeros: 11 digits in one case and 14 in the other.
        EXPECT_EQ(t.Sacado.TipoInscricao, i % 2 ? tiPessoaFisica : tiPessoaJuridica);
        EXPECT_EQ(t.Sacado.NumeroCPFCGC, d.inscricao);
        EXPECT_EQ(t.Sacado.Nome, d.sacado);
        EXPECT_EQ(t.ValorDespesaCobranca, Currency::deCentavos(d.tarifa));
        EXPECT_EQ(t.MotivoRejeicaoComando, d.motivos);
        EXPECT_EQ(t.ValorMoraJuros, Currency::deCentavos(d.juros));
        EXPECT_EQ(t.ValorDesconto, Currency::deCentavos(d.desconto));
        EXPECT_EQ(t.ValorAbatimento, Currency::deCentavos(d.abatimento));
        EXPECT_EQ(t.ValorIOF, Currency::deCentavos(d.iof));
        EXPECT_EQ(t.ValorCobrado, Currency::deCentavos(d.pago));
        EXPECT_EQ(t.ValorOutrasDespesas, Currency::deCentavos(d.outrasDespesas));
        EXPECT_EQ(t.ValorOutrosCreditos, Currency::deCentavos(d.outrosCreditos));
        EXPECT_EQ(t.DataOcorrencia, paraTDateTime(d.ocorrencia));
        EXPECT_EQ(t.DataCredito, d.credito.isValid() ? paraTDateTime(d.credito) : 0);
    }
}

// Bad input names its line and adds nothing.
TEST_F(Cnab104, RetornoComDefeitoNaoLeNada)
{
    const QString arquivo = dir_.filePath("retorno.ret");
    const QString f = arquivo;
    cnab::Detalhe104 d;
    d.vencimento = QDate(2026, 4, 1);
    d.valor = 12345;
    // 1 header, 2 batch header, 3-8 three T/U pairs, 9 batch trailer, 10 file trailer
    const QStringList bom = cnab::retorno104(QDate(2026, 3, 12), QTime(7, 0), 7, {d, d, d});
    ASSERT_EQ(bom.size(), 10);

    const struct {
        const char* caso;
        std::function<void(QStringList&)> estragar;
        QString mensagem;
    } casos[] = {
        {"segmento curto", [](QStringList& l) { l[3].chop(1); },
         u("Linha 4 do arquivo %1: o registro tem 239 caracteres, e não 240").arg(f)},
        {"linha de CNAB 400", [](QStringList& l) { l[4] += QString(160, u' '); },
         u("Linha 5 do arquivo %1: o registro tem 400 caracteres, e não 240").arg(f)},
        {"outro banco", [](QStringList& l) { l[5].replace(0, 3, "341"); },
         u("Linha 6 do arquivo %1: o registro é do banco \"341\", e não do 104").arg(f)},
        {"letra no valor", [](QStringList& l) { l[2][90] = u'A'; },
         u("Linha 3 do arquivo %1: o campo valor nominal (posições 82 a 96) não é numérico: \"000000000A12345\"")
             .arg(f)},
        {"branco no valor pago", [](QStringList& l) { l[3][80] = u' '; },
         u("Linha 4 do arquivo %1: o campo valor pago (posições 78 a 92) não é numérico: \"000 00000000000\"").arg(f)},
        {"data que não existe", [](QStringList& l) { l[4].replace(73, 8, "30022026"); },
         u("Linha 5 do arquivo %1: o campo vencimento (posições 74 a 81) não é uma data válida: \"30022026\"").arg(f)},
        {"hora do arquivo inválida", [](QStringList& l) { l[0].replace(151, 6, "250000"); },
         u("Linha 1 do arquivo %1: o campo hora de geração (posições 152 a 157) não é uma hora válida: \"250000\"")
             .arg(f)},
        {"U antes do T", [](QStringList& l) { l.swapItemsAt(2, 3); },
         u("Linha 3 do arquivo %1: o número do registro no lote (posições 9 a 13) é 2, e não 1").arg(f)},
        {"T sem U", [](QStringList& l) { l.removeAt(5); },
         u("Linha 6 do arquivo %1: o segmento T da linha 5 não é seguido do seu segmento U").arg(f)},
        {"T sem U no fim do lote", [](QStringList& l) { l.removeAt(7); },
         u("Linha 8 do arquivo %1: o segmento T da linha 7 não é seguido do seu segmento U").arg(f)},
        {"U sem T", [](QStringList& l) { l[2][13] = u'U'; l.removeAt(3); },
         u("Linha 3 do arquivo %1: segmento U sem o segmento T antes dele").arg(f)},
        {"segmento sem letra", [](QStringList& l) { l[2][13] = u'1'; },
         u("Linha 3 do arquivo %1: o código do segmento (posição 14) não é uma letra de A a Z: \"1\"").arg(f)},
        {"segmento em branco", [](QStringList& l) { l[4][13] = u' '; },
         u("Linha 5 do arquivo %1: o código do segmento (posição 14) não é uma letra de A a Z: \" \"").arg(f)},
        {"T seguido de outro segmento", [](QStringList& l) { l[3][13] = u'Y'; },
         u("Linha 4 do arquivo %1: o segmento T da linha 3 não é seguido do seu segmento U").arg(f)},
        {"detalhe perdido", [](QStringList& l) { l.removeAt(4); l.removeAt(4); },
         u("Linha 5 do arquivo %1: o número do registro no lote (posições 9 a 13) é 5, e não 3").arg(f)},
        {"leiaute 107", [](QStringList& l) { l[0].replace(163, 3, "107"); },
         u("Linha 1 do arquivo %1: o arquivo é do leiaute 107 da CAIXA (códigos de beneficiário de 7 dígitos), "
           "cujas posições não são conhecidas: o arquivo não foi lido").arg(f)},
        {"registro de outro lote", [](QStringList& l) { l[6].replace(3, 4, "0002"); },
         u("Linha 7 do arquivo %1: o registro é do lote 2 dentro do lote 1").arg(f)},
        {"trailer do lote com outra conta", [](QStringList& l) { l[8].replace(17, 6, "000009"); },
         u("Linha 9 do arquivo %1: o trailer do lote conta 9 registros, e o lote tem 8").arg(f)},
        {"trailer do arquivo com outra conta de registros", [](QStringList& l) { l[9].replace(23, 6, "000011"); },
         u("Linha 10 do arquivo %1: o trailer do arquivo conta 11 registros, e o arquivo tem 10").arg(f)},
        {"trailer do arquivo com outra conta de lotes", [](QStringList& l) { l[9].replace(17, 6, "000002"); },
         u("Linha 10 do arquivo %1: o trailer do arquivo conta 2 lotes, e o arquivo tem 1").arg(f)},
        {"sem trailer do arquivo", [](QStringList& l) { l.removeLast(); },
         u("Linha 10 do arquivo %1: o arquivo termina sem o registro trailer do arquivo (tipo 9)").arg(f)},
        {"sem trailer do lote", [](QStringList& l) { l.removeAt(8); },
         u("Linha 9 do arquivo %1: registro do tipo \"9\" dentro do lote 1, que não tem trailer").arg(f)},
        {"detalhe fora de lote", [](QStringList& l) { l.removeAt(1); },
         u("Linha 2 do arquivo %1: registro do tipo \"3\" fora de um lote").arg(f)},
        {"registro depois do trailer", [](QStringList& l) { l << l[2]; },
         u("Linha 11 do arquivo %1: há registros depois do trailer do arquivo (linha 10)").arg(f)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A copy for each case, so the damage of one does not add to that of the next.
        QStringList linhas = bom;
        c.estragar(linhas);
        cnab::gravar(arquivo, linhas);
        // A new object each time, so the zeros and the empty list checked below are the state
        // before reading and not left over from another case.
        TbkCobranca k;
        k.NomeArquivo = arquivo;
        EXPECT_EQ(mensagemDe([&] { k.LerRetorno(); }), c.mensagem);
        // Holds also when the fault is in the last lines, after complete titles have been gone
        // through: the collection is filled only if the whole file passes.
        EXPECT_EQ(k.Titulos.Count(), 0);
        // The header's number and date are held back as well, even though its line was good in
        // most cases.
        EXPECT_EQ(k.NumeroArquivo, 0);
        EXPECT_EQ(k.DataArquivo, 0);
    }

    // Blank lines and the old end-of-file mark after the trailer are no records.
    QStringList comFim = bom;
    // The old mark is the character 0x1A, here on a line of its own. These lines neither break the
    // rule of 240 characters nor count as records after the trailer, while a real record there is
    // refused above.
    comFim << "" << "   " << QString(QChar(0x1A));
    cnab::gravar(arquivo, comFim);
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    EXPECT_EQ(k.Titulos.Count(), 3);
    EXPECT_EQ(k.NumeroArquivo, 7);
}

// Segments a bank may add (a Y-03 after each U, counted in the trailers and the sequence) and a batch's
// optional records (types 2 and 4) are passed over: every title is read, in two batches.
TEST_F(Cnab104, RetornoComSegmentosOpcionais)
{
    QList<cnab::Detalhe104> lote1, lote2;
    for (int i = 0; i < 5; ++i) {
        // Odd titles are paid, with movement 06, an amount and a credit date; even ones are only
        // confirmed, with 02, nothing paid and no credit.
        cnab::Detalhe104 d;
        d.movimento = i % 2 ? "06" : "02";
        d.nossoNumero = "14" + cnab::num(7000 + i, 15);
        d.vencimento = QDate(2026, 4, 1).addDays(i);
        d.valor = 10000 + i;
        d.sacado = QStringLiteral("PAGADOR %1").arg(i);
        d.pago = i % 2 ? 10000 + i : 0;
        d.credito = i % 2 ? QDate(2026, 4, 9) : QDate();
        (i < 3 ? lote1 : lote2) << d;
    }
    QStringList linhas = cnab::retorno104(QDate(2026, 4, 10), QTime(6, 0), 8, {lote1, lote2}, "03");
    // File header, header and trailer of two batches, three segments for each of five titles, and
    // the file trailer: 21 lines.
    ASSERT_EQ(linhas.size(), 1 + 2 * 2 + 5 * 3 + 1);
    // Makes sure the writer did add the optional segment; without it the test would pass while
    // proving nothing. Index 4 comes after the two headers and the first T and U.
    ASSERT_EQ(cnab::campo(linhas.at(4), 14, 1), "Y");
    // The first batch opens with a record of type 2 and closes with one of type 4, FEBRABAN's optional
    // records of a batch, counted by both trailers.
    linhas.insert(2, cnab::registro({{1, "104"}, {4, "0001"}, {8, "2"}, {9, "INICIAL"}}, 240));
    // The first insertion moved the lines by one: the nine details of batch 1 are now at 3 to 11
    // and its trailer at 12, so this record goes in just before the trailer and pushes it to 13.
    linhas.insert(12, cnab::registro({{1, "104"}, {4, "0001"}, {8, "4"}, {9, "FINAL"}}, 240));
    // The trailers are written again because the reader compares their counts with the lines it
    // finds: header, type 2, nine details, type 4 and trailer make 13.
    linhas[13] = cnab::trailerLoteRetorno104(1, 13);
    // Taken from the list after both insertions, so it counts 23 lines in two batches.
    linhas.last() = cnab::trailerArquivoRetorno104(2, int(linhas.size()));
    const QString arquivo = dir_.filePath("retorno.ret");
    cnab::gravar(arquivo, linhas);
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    const QList<cnab::Detalhe104> detalhes = lote1 + lote2;
    ASSERT_EQ(k.Titulos.Count(), 5);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const TbkTitulo& t = *k.Titulos.Items(i);
        EXPECT_EQ(t.NossoNumero, detalhes[i].nossoNumero);
        EXPECT_EQ(t.OcorrenciaOriginal, detalhes[i].movimento);
        EXPECT_EQ(t.ValorDocumento, Currency::deCentavos(detalhes[i].valor));
        // For the even titles this compares with 0: a confirmed title has no amount paid.
        EXPECT_EQ(t.ValorCobrado, Currency::deCentavos(detalhes[i].pago));
        EXPECT_EQ(t.Sacado.Nome, detalhes[i].sacado);
    }
}

// A CNAB 400 return of bank 341 whose header names 104 reaches this module, which refuses it.
TEST_F(Cnab104, RetornoCnab400DeOutroBancoRecusado)
{
    cnab::Detalhe341 d;
    d.vencimento = QDate(2026, 4, 1);
    QStringList linhas = cnab::retorno341(QDate(2026, 3, 12), 7, {d, d});
    // Position 77 to 79 of the CNAB 400 header hold the bank's code. Changing only these sends the
    // file to the module of bank 104 while its lines keep the width and layout of 400.
    linhas[0].replace(76, 3, "104");
    const QString arquivo = dir_.filePath("retorno-400.ret");
    cnab::gravar(arquivo, linhas);
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    EXPECT_EQ(mensagemDe([&] { k.LerRetorno(); }),
              u("Linha 1 do arquivo %1: o banco 104 lê arquivos retorno apenas no layout CNAB240").arg(arquivo));
    // The layout is recognised before the refusal and stays set, unlike the titles, of which none
    // is added.
    EXPECT_EQ(k.LayoutArquivo, laCNAB400);
    EXPECT_EQ(k.Titulos.Count(), 0);
}

// What the module writes it reads back: a remittance's titles, answered by the bank with the same fields.
TEST_F(Cnab104, RelatorioDoRetornoDaDemonstracao)
{
    // The report prints amounts and dates as text, so the golden file matches only under the same
    // format settings on any machine.
    fmt::ScopedFormatSettings formatos(fmt::FormatSettings{});  // the Brazilian defaults
    const QString arquivo = dir_.filePath("retorno-104.ret");
    cnab::gravar(arquivo, cnab::retornoDemo104());
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    k.NomeArquivo = "retorno-104.ret";  // the report names the file as the demo's folder holds it
    // join puts no line break after the last line; the one added here makes the text end as the
    // golden file does.
    EXPECT_TRUE(test::matchesGolden(k.Relatorio().join("\n") + "\n", "goldens/relatorio_104.txt"));
}

// Addresses longer than segment Q's fields: the street line (74-113) shortens the complement first, by whole
// words, and keeps the street (at least its first 20 characters) and the number whole; the golden shows what
// each of the payer's address fields holds for each address.
TEST_F(Cnab104, EnderecosQueNaoCabemNoSegmentoQ)
{
    // One title for each address of the shared table, written in a single remittance, so the index
    // in the table gives the place of the record.
    for (const EnderecoLongo& e : kEnderecosLongos) {
        TbkTitulo t;
        tituloMinimo(t);
        // Called after the minimal title is filled in, so that it adds the long address to a title
        // that is otherwise valid.
        enderecoLongo(t, e);
        cobranca_.Titulos.Add(t);
    }
    ASSERT_TRUE(cobranca_.GerarRemessa());
    const QStringList linhas = linhasGravadas(cobranca_.NomeArquivo);
    QString impresso;
    for (size_t i = 0; i < std::size(kEnderecosLongos); ++i) {
        const EnderecoLongo& e = kEnderecosLongos[i];
        SCOPED_TRACE(e.caso);
        const QString q = linhas.at(qsizetype(3 + 2 * i));  // file and batch headers, then P and Q per title
        // Fatal, because the positions read below mean other things in another segment, and the
        // printed text would be compared with the golden for no use.
        ASSERT_EQ(cnab::campo(q, 14, 1), "Q");
        const QString rua = cnab::campo(q, 74, 40).trimmed();
        // The part each case marks as whole must be in the line without a cut, whatever was
        // shortened around it.
        EXPECT_TRUE(rua.contains(u(e.inteiro))) << rua.toStdString();
        // The expected beginning goes through the same adjustment of text as a field of 20
        // positions. It is trimmed because the cut can fall on a space, or the street be shorter
        // than 20 and filled with blanks.
        EXPECT_TRUE(rua.startsWith(AjustarTexto(u(e.rua), 20, true, u' ').trimmed())) << rua.toStdString();
        // Prints the address as typed, followed by what each field of the record holds, so that a
        // difference in the golden shows the input next to the result.
        impresso += u(e.caso) + QStringLiteral(": ") + u(e.rua) + QStringLiteral(", ") + u(e.numero)
                    + QStringLiteral(", ") + u(e.complemento) + u'\n'
                    + camposDoEndereco(q, {{"logradouro", 74, 40}, {"bairro", 114, 15}, {"CEP", 129, 8},
                                           {"cidade", 137, 15}, {"UF", 152, 2}});
    }
    EXPECT_TRUE(test::matchesGolden(impresso, "goldens/enderecos_remessa_104.txt"));
}
