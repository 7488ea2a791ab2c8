// Bank 341's CNAB 400 files: the remittance written field by field against the manual's positions (a table
// of this test's own), and return files written by the test-side writer read into titles.
#include "Cnab400Teste.h"
#include "CobrancaTeste.h"
#include "CnabTesteComum.h"

#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"
#include "support/Golden.h"

#include <QDate>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <functional>

using namespace zorla;

namespace {

using namespace cnabteste;

// Pins the record length at 400, so the tables below hold nothing but fields. An entry gives a
// name, the first position counted from 1, the width and the expected text: {"agência", 27, 4,
// "0057"} is positions 27 to 30.
void conferir(const QString& linha, const QList<Campo>& campos)
{
    // The qualified name is needed. This function hides the helper of the same name that the using
    // directive brings in, so an unqualified call with three arguments would not compile.
    cnabteste::conferir(linha, campos, 400);
}

// The payee shared by both title builders. The account's check digit stays unset here:
// tituloCompleto supplies it and tituloMinimo does not, yet both detail lines are expected to
// carry 7. That is the modulus 10 digit of 0057 and 12345: with weights 2 and 1 from the right the
// digits add up to 1+4+6+2+2+7+1 = 23, and 30 - 23 = 7.
void beneficiario(TbkTitulo& t)
{
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000195";
    t.Cedente.Nome = u("Frigorífico São Bento Ltda");
    t.Cedente.ContaBancaria.Banco.setCodigo("341");
    // Two digits for a field of four: the lines must show "0057", so the zero padding is exercised
    // by the titles built here.
    t.Cedente.ContaBancaria.CodigoAgencia = "57";
    t.Cedente.ContaBancaria.NumeroConta = "12345";
}

// The five dates differ from one another, and so do the five amounts, so a value written into
// another value's field shows up in the comparison instead of matching by chance.
void tituloCompleto(TbkTitulo& t)
{
    beneficiario(t);
    t.Cedente.ContaBancaria.DigitoConta = "7";
    t.SeuNumero = "PED-4821";
    t.NossoNumero = "12345";
    t.Carteira = "109";
    t.NumeroDocumento = "4821/1";
    t.DataVencimento = dia(2026, 3, 10);
    t.ValorDocumento = Currency::deCentavos(153845);
    t.EspecieDocumento = edDuplicataMercantil;
    t.AceiteDocumento = adSim;
    t.DataDocumento = dia(2026, 2, 10);
    // Ten days after the due date. The detail is not expected to carry this date itself: it comes
    // out as instruction 09 in positions 157-158 and as a term of 10 days in positions 392-393.
    t.DataProtesto = dia(2026, 3, 20);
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
    // 21 characters for a field of 12, expected as "JARDIM AMERI". Text such as this district or
    // the guarantor's name is cut to its width, whereas a title or document number that is too
    // long is refused (see RemessaRecusadaNaoTocaNoArquivo).
    t.Sacado.Endereco.Bairro = u("Jardim América do Sul");
    t.Sacado.Endereco.CEP = "79800-000";
    t.Sacado.Endereco.Cidade = "Dourados";
    t.Sacado.Endereco.Estado = "MS";
    t.SacadoAvalista.Nome = u("Cooperativa Agropecuária Vale Verde");
}

// Little more than GerarRemessa insists on: a title without Carteira or without the payer's
// document is refused. The payer's registration type is left at its default, which is written as
// code 01, a CPF, so a case that wants a CNPJ payer has to set the type as well as the number.
void tituloMinimo(TbkTitulo& t)
{
    beneficiario(t);
    t.Cedente.TipoInscricao = tiPessoaFisica;
    t.Cedente.NumeroCPFCGC = "191";  // 000.000.001-91, its zeros not typed
    t.Carteira = "109";
    t.DataVencimento = dia(2026, 4, 1);
    t.ValorDocumento = Currency::deCentavos(1000);
    t.Sacado.NumeroCPFCGC = "12345678909";
}

class Cnab341 : public ComponenteCarregado {
protected:
    // The base class sets up first. A failed assertion in SetUp makes GoogleTest skip the test
    // body, so no test goes on to write without a valid directory. The fixed date gives the header
    // a known value, 060326.
    void SetUp() override
    {
        ComponenteCarregado::SetUp();
        ASSERT_TRUE(dir_.isValid());
        cobranca_.NomeArquivo = dir_.filePath("remessa-341.txt");
        cobranca_.DataArquivo = dia(2026, 3, 6);
    }

    // GoogleTest builds a new fixture for each test, and QTemporaryDir removes its directory when
    // destroyed, so no file is carried over from one test to the next.
    QTemporaryDir dir_;
    TbkCobranca cobranca_;
};

}  // namespace

// Compares whole records for one title with its optional fields filled in and one with almost
// nothing set. The order of the two matters: the header takes its fields from the first title, and
// the sequence numbers expected below follow the order of the list.
TEST_F(Cnab341, RemessaCampoACampo)
{
    TbkTitulo t;
    tituloCompleto(t);
    cobranca_.Titulos.Add(t);
    TbkTitulo m;
    tituloMinimo(m);
    cobranca_.Titulos.Add(m);
    ASSERT_TRUE(cobranca_.GerarRemessa());

    const QByteArray bytes = conteudo(cobranca_.NomeArquivo);
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    // Dropping the last line feed keeps split from returning an empty fifth piece. The carriage
    // returns stay on the pieces and are checked one by one, so a line ended by a bare line feed
    // fails.
    const QList<QByteArray> brutas = bytes.chopped(1).split('\n');
    // One header, two details and one trailer. The check is fatal because the code below reads the
    // lines by index.
    ASSERT_EQ(brutas.size(), 4);
    QStringList linhas;
    for (const QByteArray& l : brutas) {
        ASSERT_TRUE(l.endsWith('\r'));
        const QByteArray corpo = l.chopped(1);
        EXPECT_EQ(corpo.size(), 400);
        // Accents must already have been replaced by plain letters. A byte above 0x7F fails
        // whichever way char is defined: where it is signed the byte is negative and misses the
        // lower bound, and where it is unsigned it exceeds the upper one.
        for (char c : corpo)
            EXPECT_TRUE(c >= 0x20 && c <= 0x7E) << int(c);
        linhas << QString::fromLatin1(corpo);
    }

    // The entries follow each other without a gap from position 1 to 400: the blanks from 101 are
    // 294 wide and end at 394, and the sequence number takes 395 to 400. Keep this when changing a
    // width, or part of the record is left out of the table.
    conferir(linhas.at(0), {
        {"tipo de registro", 1, 1, "0"},
        {"operação", 2, 1, "1"},
        {"literal de remessa", 3, 7, "REMESSA"},
        {"código do serviço", 10, 2, "01"},
        {"literal de serviço", 12, 15, "COBRANCA" + b(7)},
        {"agência", 27, 4, "0057"},
        {"zeros", 31, 2, "00"},
        {"conta", 33, 5, "12345"},
        {"DAC", 38, 1, "7"},
        {"brancos", 39, 8, b(8)},
        {"nome da empresa", 47, 30, "FRIGORIFICO SAO BENTO LTDA" + b(4)},
        {"código do banco", 77, 3, "341"},
        {"nome do banco", 80, 15, "BANCO ITAU SA" + b(2)},
        {"data de geração", 95, 6, "060326"},
        {"brancos", 101, 294, b(294)},
        {"número sequencial", 395, 6, "000001"},
    });

    // Amounts are in centavos with leading zeros and no separator, so 1,538.45 becomes
    // 0000000153845, and dates are day, month and two-digit year. The CPF typed with punctuation
    // comes out as bare digits, padded to the 14 positions it shares with the CNPJ.
    conferir(linhas.at(1), {
        {"tipo de registro", 1, 1, "1"},
        {"código de inscrição", 2, 2, "02"},
        {"número de inscrição", 4, 14, "12345678000195"},
        {"agência", 18, 4, "0057"},
        {"zeros", 22, 2, "00"},
        {"conta", 24, 5, "12345"},
        {"DAC", 29, 1, "7"},
        {"brancos", 30, 4, b(4)},
        {"instrução a cancelar", 34, 4, z(4)},
        {"uso da empresa", 38, 25, "PED-4821" + b(17)},
        {"nosso número", 63, 8, "00012345"},
        {"quantidade de moeda", 71, 13, z(13)},
        {"número da carteira", 84, 3, "109"},
        {"uso do banco", 87, 21, b(21)},
        {"código da carteira", 108, 1, "I"},
        {"código de ocorrência", 109, 2, "01"},
        {"número do documento", 111, 10, "4821/1" + b(4)},
        {"vencimento", 121, 6, "100326"},
        {"valor do título", 127, 13, "0000000153845"},
        {"código do banco", 140, 3, "341"},
        {"agência cobradora", 143, 5, z(5)},
        {"espécie", 148, 2, "01"},
        {"aceite", 150, 1, "A"},
        {"data de emissão", 151, 6, "100226"},
        {"instrução 1", 157, 2, "09"},
        {"instrução 2", 159, 2, b(2)},
        {"juros de 1 dia", 161, 13, "0000000000051"},
        {"desconto até", 174, 6, "050326"},
        {"valor do desconto", 180, 13, "0000000001500"},
        {"valor do IOF", 193, 13, "0000000000123"},
        {"abatimento", 206, 13, "0000000001000"},
        {"código de inscrição do sacado", 219, 2, "01"},
        {"número de inscrição do sacado", 221, 14, "00012345678909"},
        {"nome do sacado", 235, 30, "JOAO DA CONCEICAO" + b(13)},
        {"brancos", 265, 10, b(10)},
        {"logradouro", 275, 40, "RUA DAS FLORES 100 APTO 12" + b(14)},
        {"bairro", 315, 12, "JARDIM AMERI"},
        {"CEP", 327, 8, "79800000"},
        {"cidade", 335, 15, "DOURADOS" + b(7)},
        {"estado", 350, 2, "MS"},
        {"sacador/avalista", 352, 30, "COOPERATIVA AGROPECUARIA VALE "},
        {"brancos", 382, 4, b(4)},
        {"data de mora", 386, 6, "110326"},
        {"prazo", 392, 2, "10"},
        {"branco", 394, 1, b(1)},
        {"número sequencial", 395, 6, "000002"},
    });

    // What a field holds when the title says nothing: numbers, amounts and dates are zeros, while
    // text and the two instructions are blanks. Kind 05, acceptance N and payer code 01 come from
    // the defaults, and without a protest date there is no instruction and the term is 00.
    conferir(linhas.at(2), {
        {"tipo de registro", 1, 1, "1"},
        {"código de inscrição", 2, 2, "01"},
        {"número de inscrição", 4, 14, "00000000000191"},
        {"agência", 18, 4, "0057"},
        {"zeros", 22, 2, "00"},
        {"conta", 24, 5, "12345"},
        {"DAC", 29, 1, "7"},
        {"brancos", 30, 4, b(4)},
        {"instrução a cancelar", 34, 4, z(4)},
        {"uso da empresa", 38, 25, b(25)},
        {"nosso número", 63, 8, z(8)},
        {"quantidade de moeda", 71, 13, z(13)},
        {"número da carteira", 84, 3, "109"},
        {"uso do banco", 87, 21, b(21)},
        {"código da carteira", 108, 1, "I"},
        {"código de ocorrência", 109, 2, "01"},
        {"número do documento", 111, 10, b(10)},
        {"vencimento", 121, 6, "010426"},
        {"valor do título", 127, 13, "0000000001000"},
        {"código do banco", 140, 3, "341"},
        {"agência cobradora", 143, 5, z(5)},
        {"espécie", 148, 2, "05"},
        {"aceite", 150, 1, "N"},
        {"data de emissão", 151, 6, z(6)},
        {"instrução 1", 157, 2, b(2)},
        {"instrução 2", 159, 2, b(2)},
        {"juros de 1 dia", 161, 13, z(13)},
        {"desconto até", 174, 6, z(6)},
        {"valor do desconto", 180, 13, z(13)},
        {"valor do IOF", 193, 13, z(13)},
        {"abatimento", 206, 13, z(13)},
        {"código de inscrição do sacado", 219, 2, "01"},
        {"número de inscrição do sacado", 221, 14, "00012345678909"},
        {"nome do sacado", 235, 30, b(30)},
        {"brancos", 265, 10, b(10)},
        {"logradouro", 275, 40, b(40)},
        {"bairro", 315, 12, b(12)},
        {"CEP", 327, 8, z(8)},
        {"cidade", 335, 15, b(15)},
        {"estado", 350, 2, b(2)},
        {"sacador/avalista", 352, 30, b(30)},
        {"brancos", 382, 4, b(4)},
        {"data de mora", 386, 6, z(6)},
        {"prazo", 392, 2, "00"},
        {"branco", 394, 1, b(1)},
        {"número sequencial", 395, 6, "000003"},
    });

    // The trailer holds its type and its own sequence number, which therefore also equals the
    // number of records in the file, header and trailer included.
    conferir(linhas.at(3), {
        {"tipo de registro", 1, 1, "9"},
        {"brancos", 2, 393, b(393)},
        {"número sequencial", 395, 6, "000004"},
    });
}

// Checks that numbering covers the whole file and is not restarted for the details, and that a
// remittance without a date is given one.
TEST_F(Cnab341, RemessaNumeraAsLinhasEDataDeHojeSemDataDoArquivo)
{
    TbkTitulo t;
    tituloMinimo(t);
    for (int i = 0; i < 25; ++i) {
        // The same object is changed and added 25 times. The numbers 1 to 25 expected below come
        // out only if the list keeps a copy of the title as it stood at each Add.
        t.NossoNumero = QString::number(i + 1);
        cobranca_.Titulos.Add(t);
    }
    // Zero is the empty date here, and it replaces the fixed date given by SetUp.
    cobranca_.DataArquivo = 0;
    ASSERT_TRUE(cobranca_.GerarRemessa());
    const QStringList linhas = linhasDoArquivo(QString::fromLatin1(conteudo(cobranca_.NomeArquivo)));
    // 25 details plus header and trailer.
    ASSERT_EQ(linhas.size(), 27);
    // Index 0 is the header with number 000001, so the line at index i carries i + 1. The next
    // loop starts at 1 to pass over the header: the title numbered i is at index i.
    for (int i = 0; i < linhas.size(); ++i)
        EXPECT_EQ(cnab::campo(linhas.at(i), 395, 6), cnab::num(i + 1, 6));
    for (int i = 1; i <= 25; ++i)
        EXPECT_EQ(cnab::campo(linhas.at(i), 63, 8), cnab::num(i, 8));
    // No file date: today's, kept in DataArquivo.
    EXPECT_EQ(cobranca_.DataArquivo, paraTDateTime(QDate::currentDate()));
    EXPECT_EQ(cnab::campo(linhas.at(0), 95, 6), QDate::currentDate().toString("ddMMyy"));
}

// A remittance of 1,000 titles read back field by field: CPF and CNPJ payers typed with and without their
// punctuation, accented names, long streets, postal codes typed with a hyphen; then the same list with one
// document of wrong check digits, refused naming its title and leaving the file as it was.
TEST_F(Cnab341, RemessaDeMilTitulosCampoACampo)
{
    constexpr int kTitulos = 1000;
    TbkTitulo t;
    tituloMinimo(t);
    const QStringList linhas = gerarRemessaGrande(cobranca_, t, kTitulos);
    // Kept byte for byte, to be compared after the refused attempt at the end of the test.
    const QByteArray gravado = conteudo(cobranca_.NomeArquivo);
    ASSERT_EQ(linhas.size(), kTitulos + 2);
    for (int i = 0; i < kTitulos; ++i) {
        SCOPED_TRACE(i);
        const PagadorEsperado p = pagadorEsperado(i);
        // Title i, counted from 0, is at index i + 1 after the header, its own number is i + 1 and
        // its record number i + 2. For i = 736 that gives title number 737, record 738 and a value
        // of 1736 centavos. The table lists the fields that vary and a few constant ones, not the
        // whole record.
        conferirCampos(linhas.at(i + 1), {
            {"uso da empresa", 38, 25, cnab::txt(QStringLiteral("PED-%1").arg(i), 25)},
            {"nosso número", 63, 8, cnab::num(i + 1, 8)},
            {"valor do título", 127, 13, cnab::num(1000 + i, 13)},
            {"código de inscrição do sacado", 219, 2, p.fisica ? "01" : "02"},
            {"número de inscrição do sacado", 221, 14, p.documento.rightJustified(14, u'0')},
            {"nome do sacado", 235, 30, cnab::txt(p.nome, 30)},
            {"logradouro", 275, 40, cnab::txt(p.endereco, 40)},
            {"bairro", 315, 12, cnab::txt(p.bairro, 12)},
            {"CEP", 327, 8, p.cep},
            {"cidade", 335, 15, cnab::txt("DOURADOS", 15)},
            {"estado", 350, 2, "MS"},
            {"número sequencial", 395, 6, cnab::num(i + 2, 6)},
        });
    }
    EXPECT_EQ(cnab::campo(linhas.last(), 395, 6), cnab::num(kTitulos + 2, 6));

    // Index 736 is the 737th title, as the message counts from 1. The valid CPF on this base ends
    // in 25, so 26 has one wrong digit. There are 736 acceptable titles before it, and the file
    // must still be unchanged afterwards, so none of them may have reached it.
    cobranca_.Titulos.Items(736)->Sacado.NumeroCPFCGC = "529.982.247-26";
    EXPECT_EQ(mensagemDe([&] { cobranca_.GerarRemessa(); }),
              u("Título 737 da remessa (nosso número \"737\", seu número \"PED-736\"): O campo Sacado.NumeroCPFCGC "
                "do título não é válido para o banco 341 (529.982.247-26)"));
    EXPECT_EQ(conteudo(cobranca_.NomeArquivo), gravado);
}

// The occurrence of each title through one table; an occurrence without a code is refused.
TEST_F(Cnab341, OcorrenciasDaRemessa)
{
    // The occurrences that have a remittance code. Whatever is absent from this map is expected to
    // be refused, so a code added to the module fails this test until it is entered here too.
    const QMap<TTipoOcorrencia, QString> codigos = {
        {toRemessaRegistrar, "01"},  {toRemessaBaixar, "02"},
        {toRemessaConcederAbatimento, "04"}, {toRemessaCancelarAbatimento, "05"},
        {toRemessaAlterarVencimento, "06"}, {toRemessaAlterarNumeroControle, "07"},
        {toRemessaProtestar, "09"}, {toRemessaCancelarInstrucaoProtesto, "18"},
        {toRemessaAlterarNomeEnderecoSacado, "31"}, {toRemessaDispensarJuros, "47"},
    };
    // Walks the enumeration by its number, from 0 to toRetornoOutrasOcorrencias, so the return
    // occurrences are tried as well and must be refused. A value declared after that last one
    // would fall outside the loop.
    for (int o = 0; o <= toRetornoOutrasOcorrencias; ++o) {
        const auto tipo = TTipoOcorrencia(o);
        SCOPED_TRACE(NomeTipoOcorrencia(tipo).toStdString());
        // A new object for each occurrence keeps the list at one title, so its detail is at index
        // 1 and the refusal speaks of title 1. The file name is the same each time, so an accepted
        // occurrence overwrites the previous file.
        TbkCobranca k;
        k.NomeArquivo = dir_.filePath("ocorrencia.txt");
        k.DataArquivo = dia(2026, 3, 6);
        TbkTitulo t;
        tituloMinimo(t);
        t.TipoOcorrencia = tipo;
        k.Titulos.Add(t);
        if (codigos.contains(tipo)) {
            ASSERT_TRUE(k.GerarRemessa());
            EXPECT_EQ(cnab::campo(linhasDoArquivo(QString::fromLatin1(conteudo(k.NomeArquivo))).at(1), 109, 2),
                      codigos.value(tipo));
        } else {
            EXPECT_EQ(mensagemDe([&] { k.GerarRemessa(); }),
                      u("Título 1 da remessa (nosso número \"\", seu número \"\"): A ocorrência %1 não tem código "
                        "de remessa no banco 341").arg(NomeTipoOcorrencia(tipo)));
        }
    }
    // The expected refusals above are built with NomeTipoOcorrencia itself, so a wrong name could
    // appear on both sides and still match. These two literals check the function independently.
    EXPECT_EQ(NomeTipoOcorrencia(toRemessaDebitarEmConta), "toRemessaDebitarEmConta");
    EXPECT_EQ(NomeTipoOcorrencia(toRetornoOutrasOcorrencias), "toRetornoOutrasOcorrencias");
}

// A list the module refuses leaves an existing file as it was, and the refusal names the title: a title of
// another bank, a value that does not fit its field, a CPF or CNPJ the bank would refuse.
TEST_F(Cnab341, RemessaRecusadaNaoTocaNoArquivo)
{
    {
        // The inner block closes the file, and so flushes it, before the first GerarRemessa. These
        // 18 bytes are what must be found after each refusal.
        QFile f(cobranca_.NomeArquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("REMESSA ANTERIOR\r\n");
    }
    const struct {
        const char* caso;
        std::function<void(TbkTitulo&)> mudar;
        const char* mensagem;
    } casos[] = {
        {"carteira de um dígito", [](TbkTitulo& t) { t.Carteira = "1"; },
         "O campo Carteira do título não é válido para o banco 341 (1)"},
        {"outro banco", [](TbkTitulo& t) { t.Cedente.ContaBancaria.Banco.setCodigo("1"); t.NossoNumero = "777"; },
         "O título não é do banco 341"},
        {"valor grande demais", [](TbkTitulo& t) { t.ValorDocumento = Currency::deCentavos(10'000'000'000'000LL); },
         "O campo ValorDocumento do título não é válido para o banco 341 (100.000.000.000,00)"},
        {"valor negativo", [](TbkTitulo& t) { t.ValorAbatimento = Currency::deCentavos(-1); },
         "O campo ValorAbatimento do título não é válido para o banco 341 (-0,01)"},
        {"nosso número longo", [](TbkTitulo& t) { t.NossoNumero = "123456789"; },
         "O campo NossoNumero do título não é válido para o banco 341 (123456789)"},
        {"seu número longo", [](TbkTitulo& t) { t.SeuNumero = QString(26, u'A'); },
         "O campo SeuNumero do título não é válido para o banco 341 (AAAAAAAAAAAAAAAAAAAAAAAAAA)"},
        {"documento longo", [](TbkTitulo& t) { t.NumeroDocumento = "12345678901"; },
         "O campo NumeroDocumento do título não é válido para o banco 341 (12345678901)"},
        {"CPF com letra", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "123.456.789-0X"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 (123.456.789-0X)"},
        {"CPF com dígitos errados", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "529.982.247-26"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 (529.982.247-26)"},
        {"CPF de zeros", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "000.000.000-00"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 (000.000.000-00)"},
        {"CPF de um dígito repetido", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "111.111.111-11"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 (111.111.111-11)"},
        {"CNPJ sob o tipo CPF", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = "11.222.333/0001-81"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 (11.222.333/0001-81)"},
        {"CPF sob o tipo CNPJ",
         [](TbkTitulo& t) { t.Sacado.TipoInscricao = tiPessoaJuridica; t.Sacado.NumeroCPFCGC = "529.982.247-25"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 (529.982.247-25)"},
        {"CNPJ com dígitos errados",
         [](TbkTitulo& t) { t.Sacado.TipoInscricao = tiPessoaJuridica; t.Sacado.NumeroCPFCGC = "11222333000182"; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 (11222333000182)"},
        {"CPF do beneficiário errado", [](TbkTitulo& t) { t.Cedente.NumeroCPFCGC = "192"; },
         "O campo Cedente.NumeroCPFCGC do título não é válido para o banco 341 (192)"},
        {"sem CPF", [](TbkTitulo& t) { t.Sacado.NumeroCPFCGC = ""; },
         "O campo Sacado.NumeroCPFCGC do título não é válido para o banco 341 ()"},
        {"inscrição de outro tipo", [](TbkTitulo& t) { t.Sacado.TipoInscricao = tiOutro; },
         "O campo Sacado.TipoInscricao do título não é válido para o banco 341 (2)"},
        {"número que não deixa lugar à rua",
         [](TbkTitulo& t) {
             t.Sacado.Endereco.Rua = "Rua das Flores";
             // 31 characters. With the 14 of the street and a space that makes 46 for a field of
             // 40, and only 8 would be left for the street. Since the number is not to be cut, the
             // title is refused.
             t.Sacado.Endereco.Numero = "1500, bloco B, apto 1203 fundos";
         },
         "O campo Sacado.Endereco.Numero do título não é válido para o banco 341 "
         "(1500, bloco B, apto 1203 fundos)"},
        {"DAC da conta errado", [](TbkTitulo& t) { t.Cedente.ContaBancaria.DigitoConta = "3"; },
         "O campo DigitoConta do título não é válido para o banco 341 (3)"},
        {"protesto antes do vencimento", [](TbkTitulo& t) { t.DataProtesto = dia(2026, 3, 1); },
         "O campo DataProtesto do título não é válido para o banco 341 (46082)"},
        {"vencimento antes de 2000", [](TbkTitulo& t) { t.DataVencimento = dia(1999, 12, 31); },
         "O campo DataVencimento do título não é válido para o banco 341 (36525)"},
        {"sem carteira", [](TbkTitulo& t) { t.Carteira = ""; },
         "O campo Carteira do título não é válido para o banco 341 ()"},
        {"ocorrência sem código", [](TbkTitulo& t) { t.TipoOcorrencia = toRemessaDebitarEmConta; },
         "A ocorrência toRemessaDebitarEmConta não tem código de remessa no banco 341"},
    };
    // The spoiled title stands between two good ones, so "Título 2" can come neither from a count
    // starting at 0 nor from naming the first or last title. The list is cleared first, or the
    // titles of the previous case would be refused in its place.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        cobranca_.Titulos.Clear();
        TbkTitulo bom;
        tituloMinimo(bom);
        cobranca_.Titulos.Add(bom);
        TbkTitulo ruim;
        tituloMinimo(ruim);
        ruim.NossoNumero = "4242";
        ruim.SeuNumero = "PED-4242";
        // Runs after the two numbers are set, because some cases replace them: "outro banco" puts
        // 777 in place of 4242.
        c.mudar(ruim);
        cobranca_.Titulos.Add(ruim);
        cobranca_.Titulos.Add(bom);
        // The prefix is built from the title after the change, so a case that alters either number
        // is expected to show the altered one.
        EXPECT_EQ(mensagemDe([&] { cobranca_.GerarRemessa(); }),
                  u("Título 2 da remessa (nosso número \"%1\", seu número \"%2\"): %3")
                      .arg(ruim.NossoNumero, ruim.SeuNumero, u(c.mensagem)));
        EXPECT_EQ(conteudo(cobranca_.NomeArquivo), QByteArray("REMESSA ANTERIOR\r\n"));
    }

    // The header's fields come from the first title: its refusal names that title.
    cobranca_.Titulos.Clear();
    TbkTitulo primeiro;
    tituloMinimo(primeiro);
    // Seven digits for the five of the account field. With a single title in the list, the refusal
    // has to name title 1 even though the header uses the account too.
    primeiro.Cedente.ContaBancaria.NumeroConta = "1234567";
    cobranca_.Titulos.Add(primeiro);
    EXPECT_EQ(mensagemDe([&] { cobranca_.GerarRemessa(); }),
              u("Título 1 da remessa (nosso número \"\", seu número \"\"): O campo NumeroConta do título não é "
                "válido para o banco 341 (1234567)"));
    EXPECT_EQ(conteudo(cobranca_.NomeArquivo), QByteArray("REMESSA ANTERIOR\r\n"));
}

// The payer's address in the 40 positions of 275-314: the complement is shortened first, by whole words, then
// the street is cut so that the number stays whole; an address without street or number keeps what it has.
TEST_F(Cnab341, EnderecoCortaARuaENaoONumero)
{
    // With "1234" the street gets 40 - 1 - 4 = 35 characters, hence "KUBITS", and the complement
    // is gone. "Fundos, casa de número 3 do" fills exactly 40 after "RUA CEARA 80". In the last
    // case "APARTAMENTO" would end at position 41, so it is dropped, along with the comma left
    // hanging after "BLOCO B".
    const struct {
        const char* rua;
        const char* numero;
        const char* complemento;
        const char* esperado;
    } casos[] = {
        {"Avenida Presidente Juscelino Kubitschek de Oliveira, trecho norte", "1234", "Sala 5",
         "AVENIDA PRESIDENTE JUSCELINO KUBITS 1234"},
        {"Avenida Presidente Juscelino Kubitschek", "s/n", "", "AVENIDA PRESIDENTE JUSCELINO KUBITSC S/N"},
        {"Rua das Flores", "100", "Apto 12", "RUA DAS FLORES 100 APTO 12"},
        {"  Rodovia BR-163  ", "", "  ", "RODOVIA BR-163"},
        {"", "km 12", "Galpão 2", "KM 12 GALPAO 2"},
        {"Rua Ceará", "80", "Fundos, casa de número 3 do terreno", "RUA CEARA 80 FUNDOS, CASA DE NUMERO 3 DO"},
        {"Rua Ceará", "", "Fundos, casa de número 3 do terreno, 21", "RUA CEARA FUNDOS, CASA DE NUMERO 3 DO"},
        {"Av. Afonso Pena", "1500", "Bloco B, apartamento 1203, fundos", "AV. AFONSO PENA 1500 BLOCO B"},
    };
    // All the addresses go into one file, one title each in table order, so case i is read back
    // from the line at index i + 1.
    for (const auto& c : casos) {
        TbkTitulo t;
        tituloMinimo(t);
        t.Sacado.Endereco.Rua = u(c.rua);
        t.Sacado.Endereco.Numero = u(c.numero);
        t.Sacado.Endereco.Complemento = u(c.complemento);
        cobranca_.Titulos.Add(t);
    }
    ASSERT_TRUE(cobranca_.GerarRemessa());
    const QStringList linhas = linhasDoArquivo(QString::fromLatin1(conteudo(cobranca_.NomeArquivo)));
    ASSERT_EQ(linhas.size(), qsizetype(std::size(casos)) + 2);
    // The expected text is padded with blanks to the full 40 positions, so leftovers after a
    // shortened address would fail too.
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(cnab::campo(linhas.at(qsizetype(i) + 1), 275, 40), cnab::txt(u(casos[i].esperado), 40)) << i;
}

// ---- Return ------------------------------------------------------------------------------------------------

namespace {

// The manual's return codes and the occurrence each means, as this test reads the manual.
const struct {
    // Kept as text because the reader must hand it back unchanged in OcorrenciaOriginal, leading
    // zero included.
    const char* codigo;
    // Several codes may share one occurrence: 15 to 18 are all toRetornoComandoRecusado. The
    // original code is then the only way to tell them apart, and the same goes for the unknown
    // codes, which are read as toRetornoOutrasOcorrencias and not refused.
    TTipoOcorrencia tipo;
} kRetorno[] = {
    {"02", toRetornoRegistroConfirmado}, {"03", toRetornoRegistroRecusado},
    {"04", toRetornoAlteracaoDadosNovaEntrada}, {"05", toRetornoAlteracaoDadosBaixa},
    {"06", toRetornoLiquidado}, {"07", toRetornoLiquidadoParcialmente},
    {"08", toRetornoLiquidadoEmCartorio}, {"09", toRetornoBaixado}, {"10", toRetornoBaixado},
    {"11", toRetornoTituloEmSer}, {"12", toRetornoAbatimentoConcedido}, {"13", toRetornoAbatimentoCancelado},
    {"14", toRetornoVencimentoAlterado}, {"15", toRetornoComandoRecusado}, {"16", toRetornoComandoRecusado},
    {"17", toRetornoComandoRecusado}, {"18", toRetornoComandoRecusado},
    {"19", toRetornoRecebimentoInstrucaoProtestar}, {"20", toRetornoRecebimentoInstrucaoSustarProtesto},
    {"23", toRetornoEncaminhadoACartorio}, {"24", toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente},
    {"26", toRetornoDebitoTarifas}, {"27", toRetornoDebitoTarifas}, {"28", toRetornoDebitoTarifas},
    {"29", toRetornoDebitoTarifas}, {"30", toRetornoDebitoTarifas}, {"32", toRetornoBaixaPorProtesto},
    {"33", toRetornoDespesasProtesto}, {"34", toRetornoDespesasSustacaoProtesto},
    {"35", toRetornoCustasCartorioDistribuidor}, {"36", toRetornoCustasEdital},
    // codes the reader does not know
    {"01", toRetornoOutrasOcorrencias}, {"25", toRetornoOutrasOcorrencias}, {"99", toRetornoOutrasOcorrencias},
};

}  // namespace

// Writes one detail per row of kRetorno, reads the file back and compares each title with the
// detail it came from. Nothing is set on the reading object but the file name, so the date,
// number, layout and movement type have to be right after LerRetorno alone.
TEST_F(Cnab341, RetornoUmTituloPorOcorrencia)
{
    QList<cnab::Detalhe341> detalhes;
    for (qsizetype i = 0; i < qsizetype(std::size(kRetorno)); ++i) {
        cnab::Detalhe341 d;
        d.ocorrencia = kRetorno[i].codigo;
        d.usoEmpresa = QStringLiteral("PED-%1").arg(i);
        d.nossoNumero = cnab::num(1000 + i, 8);
        d.carteira = i % 2 ? "112" : "109";
        d.dataOcorrencia = QDate(2026, 3, 1).addDays(i);
        d.documento = QStringLiteral("NF%1/1").arg(i);
        d.vencimento = QDate(2026, 4, 1).addDays(i);
        // Each amount starts from a base of its own and grows with i, so within one detail no two
        // are equal and a reader that swaps two fields is caught. For i = 2 the fee is 352, the
        // IOF 12, the abatement 22 and the discount 32.
        d.valor = 100000 + i;
        d.tarifa = 350 + i;
        d.iof = 10 + i;
        d.abatimento = 20 + i;
        d.desconto = 30 + i;
        d.principal = 99000 + i;
        d.juros = 40 + i;
        d.outrosCreditos = 50 + i;
        // Details 0, 3, 6 and so on have no credit date. Their titles must come back with
        // DataCredito at 0 and not be refused for a bad date.
        d.credito = i % 3 ? QDate(2026, 3, 2).addDays(i) : QDate();
        d.sacado = QStringLiteral("SACADO %1").arg(i);
        // Index 1 is code 03, the refused registration. It alone carries rejection reasons, and
        // the other titles must come back with an empty text.
        d.erros = i == 1 ? "0314" : "";
        detalhes << d;
    }
    const QString arquivo = dir_.filePath("retorno.ret");
    cnab::gravar(arquivo, cnab::retorno341(QDate(2026, 3, 12), 345, detalhes));
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    EXPECT_EQ(k.DataArquivo, dia(2026, 3, 12));
    EXPECT_EQ(k.NumeroArquivo, 345);
    EXPECT_EQ(k.LayoutArquivo, laCNAB400);
    EXPECT_EQ(k.TipoMovimento, tmRetorno);
    // Fatal, since the loop below uses the same index for the titles, the details and kRetorno. It
    // also relies on the titles keeping the order of the file.
    ASSERT_EQ(k.Titulos.Count(), detalhes.size());
    for (int i = 0; i < k.Titulos.Count(); ++i) {
        SCOPED_TRACE(kRetorno[i].codigo);
        const cnab::Detalhe341& d = detalhes.at(i);
        const TbkTitulo& t = *k.Titulos.Items(i);
        EXPECT_EQ(t.OcorrenciaOriginal, kRetorno[i].codigo);
        EXPECT_EQ(t.TipoOcorrencia, kRetorno[i].tipo);
        EXPECT_EQ(t.Cedente.TipoInscricao, tiPessoaJuridica);
        EXPECT_EQ(t.Cedente.NumeroCPFCGC, "12345678000195");
        EXPECT_EQ(t.Cedente.Nome, "FRIGORIFICO SAO BENTO LTDA");
        EXPECT_EQ(t.Cedente.ContaBancaria.Banco.Codigo(), "341");
        // The four positions are kept as read, zeros included, although a remittance accepts the
        // agency as "57". Code that compares the two has to allow for the padding.
        EXPECT_EQ(t.Cedente.ContaBancaria.CodigoAgencia, "0057");
        EXPECT_EQ(t.Cedente.ContaBancaria.NumeroConta, "12345");
        EXPECT_EQ(t.Cedente.ContaBancaria.DigitoConta, "7");
        EXPECT_EQ(t.SeuNumero, d.usoEmpresa);
        EXPECT_EQ(t.NossoNumero, d.nossoNumero);
        EXPECT_EQ(t.Carteira, d.carteira);
        EXPECT_EQ(t.NumeroDocumento, d.documento);
        EXPECT_EQ(t.DataOcorrencia, paraTDateTime(d.dataOcorrencia));
        EXPECT_EQ(t.DataVencimento, paraTDateTime(d.vencimento));
        EXPECT_EQ(t.DataCredito, d.credito.isValid() ? paraTDateTime(d.credito) : 0);
        EXPECT_EQ(t.ValorDocumento, Currency::deCentavos(d.valor));
        EXPECT_EQ(t.ValorDespesaCobranca, Currency::deCentavos(d.tarifa));
        EXPECT_EQ(t.ValorIOF, Currency::deCentavos(d.iof));
        EXPECT_EQ(t.ValorAbatimento, Currency::deCentavos(d.abatimento));
        EXPECT_EQ(t.ValorDesconto, Currency::deCentavos(d.desconto));
        EXPECT_EQ(t.ValorMoraJuros, Currency::deCentavos(d.juros));
        EXPECT_EQ(t.ValorOutrosCreditos, Currency::deCentavos(d.outrosCreditos));
        // The amount charged comes from the principal field of the detail, not from the title's
        // face value, which is ValorDocumento above.
        EXPECT_EQ(t.ValorCobrado, Currency::deCentavos(d.principal));
        EXPECT_EQ(t.Sacado.Nome, d.sacado);
        // The payer comes back with a name but no registration, so the type must be tiOutro and
        // not the default of a new title, which a remittance writes as a CPF.
        EXPECT_EQ(t.Sacado.TipoInscricao, tiOutro);
        EXPECT_EQ(t.Sacado.NumeroCPFCGC, "");
        EXPECT_EQ(t.MotivoRejeicaoComando, d.erros);
    }
}

// Bad input names its line and adds nothing: the caller never gets part of a file as the whole.
TEST_F(Cnab341, RetornoComDefeitoNaoLeNada)
{
    const QString arquivo = dir_.filePath("retorno.ret");
    const QString f = arquivo;
    cnab::Detalhe341 d;
    d.vencimento = QDate(2026, 4, 1);
    d.valor = 12345;
    const QStringList bom = cnab::retorno341(QDate(2026, 3, 12), 7, {d, d, d});  // header, 3 details, trailer

    const struct {
        const char* caso;
        std::function<void(QStringList&)> estragar;
        QString mensagem;
    } casos[] = {
        {"detalhe curto", [](QStringList& l) { l[2].chop(1); },
         u("Linha 3 do arquivo %1: o registro tem 399 caracteres, e não 400").arg(f)},
        {"detalhe vazio", [](QStringList& l) { l[3].clear(); },
         u("Linha 4 do arquivo %1: o registro tem 0 caracteres, e não 400").arg(f)},
        {"letra num valor", [](QStringList& l) { l[1][160] = u'A'; },
         u("Linha 2 do arquivo %1: o campo valor do título (posições 153 a 165) não é numérico: \"00000000A2345\"")
             .arg(f)},
        {"branco na ocorrência", [](QStringList& l) { l[3][109] = u' '; },
         u("Linha 4 do arquivo %1: o campo código de ocorrência (posições 109 a 110) não é numérico: \"0 \"").arg(f)},
        {"data que não existe", [](QStringList& l) { l[2].replace(146, 6, "300226"); },
         u("Linha 3 do arquivo %1: o campo vencimento (posições 147 a 152) não é uma data válida: \"300226\"").arg(f)},
        {"data do arquivo inválida", [](QStringList& l) { l[0].replace(94, 6, "001326"); },
         u("Linha 1 do arquivo %1: o campo data de geração (posições 95 a 100) não é uma data válida: \"001326\"")
             .arg(f)},
        {"sem trailer", [](QStringList& l) { l.removeLast(); },
         u("Linha 5 do arquivo %1: o arquivo termina sem o registro trailer (tipo 9)").arg(f)},
        {"tipo desconhecido", [](QStringList& l) { l[2][0] = u'X'; },
         u("Linha 3 do arquivo %1: tipo de registro \"X\" desconhecido").arg(f)},
        {"segundo header", [](QStringList& l) { l[2][0] = u'0'; },
         u("Linha 3 do arquivo %1: um segundo header (tipo 0) no meio do arquivo").arg(f)},
        {"detalhe perdido", [](QStringList& l) { l.removeAt(2); },
         u("Linha 3 do arquivo %1: o número sequencial do registro (posições 395 a 400) é 4, e não 3").arg(f)},
        {"detalhe repetido", [](QStringList& l) { l.insert(2, l[1]); },
         u("Linha 3 do arquivo %1: o número sequencial do registro (posições 395 a 400) é 2, e não 3").arg(f)},
        {"trailer que conta 7 registros", [](QStringList& l) { l[4].replace(394, 6, "000007"); },
         u("Linha 5 do arquivo %1: o número sequencial do registro (posições 395 a 400) é 7, e não 5").arg(f)},
        {"header fora da sequência", [](QStringList& l) { l[0].replace(394, 6, "000000"); },
         u("Linha 1 do arquivo %1: o número sequencial do registro (posições 395 a 400) é 0, e não 1").arg(f)},
        {"sequência em branco", [](QStringList& l) { l[3].replace(394, 6, "      "); },
         u("Linha 4 do arquivo %1: o campo número sequencial (posições 395 a 400) não é numérico: \"      \"")
             .arg(f)},
        {"registro depois do trailer", [](QStringList& l) { l << l[1]; },
         u("Linha 6 do arquivo %1: há registros depois do trailer (linha 5)").arg(f)},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // A fresh copy for each case, so that one defect does not carry over into the next and the
        // message belongs to the defect under test.
        QStringList linhas = bom;
        c.estragar(linhas);
        cnab::gravar(arquivo, linhas);
        TbkCobranca k;
        k.NomeArquivo = arquivo;
        EXPECT_EQ(mensagemDe([&] { k.LerRetorno(); }), c.mensagem);
        EXPECT_EQ(k.Titulos.Count(), 0);
        // The header is good in most of these cases and comes before the faulty line, yet its
        // number and date must not be left in the object either. Results may be stored only after
        // the whole file has been accepted.
        EXPECT_EQ(k.NumeroArquivo, 0);
        EXPECT_EQ(k.DataArquivo, 0);
    }

    // Blank lines and the old end-of-file mark after the trailer are no records.
    QStringList comFim = bom;
    // Contrast with the case "registro depois do trailer" above, where a real record in the same
    // place makes the whole file refused.
    comFim << "" << "   " << QString(QChar(0x1A));
    cnab::gravar(arquivo, comFim);
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    EXPECT_EQ(k.Titulos.Count(), 3);
    EXPECT_EQ(k.NumeroArquivo, 7);
}

// Records a bank may add between the details (types 2 to 8) are passed over, counted in the sequence.
TEST_F(Cnab341, RetornoComRegistrosOpcionais)
{
    cnab::Detalhe341 d;
    d.vencimento = QDate(2026, 4, 1);
    d.valor = 12345;
    d.nossoNumero = "00000001";
    cnab::Detalhe341 e = d;
    e.nossoNumero = "00000002";
    // The two optional records hold numbers 3 and 4, so the second detail must carry 5 and the
    // trailer 6. If the reader skipped them without counting, it would expect 3 at that detail and
    // refuse the file.
    const QStringList linhas = {
        cnab::cabecalhoRetorno341(QDate(2026, 3, 12), 7),
        cnab::detalheRetorno341(d, 2),
        cnab::registro({{1, "4"}, {2, "RATEIO DE CREDITO"}, {395, cnab::num(3, 6)}}),
        cnab::registro({{1, "5"}, {395, cnab::num(4, 6)}}),
        cnab::detalheRetorno341(e, 5),
        cnab::trailerRetorno341(6),
    };
    const QString arquivo = dir_.filePath("retorno.ret");
    cnab::gravar(arquivo, linhas);
    TbkCobranca k;
    k.NomeArquivo = arquivo;
    ASSERT_TRUE(k.LerRetorno());
    // Fatal because both titles are then read by index. A count of 2 also shows that the optional
    // records did not become titles.
    ASSERT_EQ(k.Titulos.Count(), 2);
    EXPECT_EQ(k.Titulos.Items(0)->NossoNumero, "00000001");
    EXPECT_EQ(k.Titulos.Items(1)->NossoNumero, "00000002");
}

// Addresses longer than the detail's fields: the street line (275-314) shortens the complement first, by
// whole words, and keeps the street (at least its first 20 characters) and the number whole; the golden shows
// what each of the payer's address fields holds for each address.
TEST_F(Cnab341, EnderecosQueNaoCabemNoDetalhe)
{
    // The addresses come from a shared table, one title each, so the detail for entry i is at
    // index i + 1.
    for (const EnderecoLongo& e : kEnderecosLongos) {
        TbkTitulo t;
        tituloMinimo(t);
        enderecoLongo(t, e);
        cobranca_.Titulos.Add(t);
    }
    ASSERT_TRUE(cobranca_.GerarRemessa());
    const QStringList linhas = linhasDoArquivo(QString::fromLatin1(conteudo(cobranca_.NomeArquivo)));
    ASSERT_EQ(linhas.size(), qsizetype(std::size(kEnderecosLongos)) + 2);
    QString impresso;
    for (size_t i = 0; i < std::size(kEnderecosLongos); ++i) {
        const EnderecoLongo& e = kEnderecosLongos[i];
        SCOPED_TRACE(e.caso);
        const QString detalhe = linhas.at(qsizetype(i) + 1);
        const QString rua = cnab::campo(detalhe, 275, 40).trimmed();
        // The part named by the case must appear uncut. The search is case sensitive, so the table
        // has to give it as the file writes it.
        EXPECT_TRUE(rua.contains(u(e.inteiro))) << rua.toStdString();
        // The street may be shortened, but not below its first 20 characters. Both sides are
        // trimmed, because a street shorter than 20 is padded and a cut may fall on a space.
        EXPECT_TRUE(rua.startsWith(AjustarTexto(u(e.rua), 20, true, u' ').trimmed())) << rua.toStdString();
        // Each entry prints the address as given, followed by the fields as written, so a
        // difference in the golden can be judged without looking up the input.
        impresso += u(e.caso) + QStringLiteral(": ") + u(e.rua) + QStringLiteral(", ") + u(e.numero)
                    + QStringLiteral(", ") + u(e.complemento) + u'\n'
                    + camposDoEndereco(detalhe, {{"logradouro", 275, 40}, {"bairro", 315, 12}, {"CEP", 327, 8},
                                                 {"cidade", 335, 15}, {"UF", 350, 2}});
    }
    // The comparison comes once, after the loop, on the text of all entries in table order.
    // Adding, removing or reordering an address therefore changes the golden file as well.
    EXPECT_TRUE(test::matchesGolden(impresso, "goldens/enderecos_remessa_341.txt"));
}
