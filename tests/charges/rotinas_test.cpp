// The component's routines: due-date factor, check digits, field texts, masks, leading zeros and the sum of
// three numbers; with two outside oracles, python-stdnum and the factor table banks publish.
#include "CobrancaTeste.h"

#include "charges/bkCobranca.h"
#include "platform/DateTime.h"
#include "platform/format/ConversionError.h"
#include "platform/format/FormatSettings.h"

#include <QProcess>

#include <functional>
#include <random>

using namespace zorla;

namespace {

// Hour and minute default to midnight, so the value is a whole day. Passing them adds a fraction
// of a day, which the factor cases use to show what the time does to the count.
TDateTime dia(int a, int m, int d, int h = 0, int min = 0)
{
    return paraTDateTime(makeDateTime(QDate(a, m, d), QTime(h, min)));
}

// The call is kept as a function instead of its result, so that it runs inside conferir, where the
// case's name is already on the trace.
struct Caso {
    const char* nome;
    std::function<QString()> calcular;
    const char* esperado;
};

// Uses EXPECT, so a wrong result does not hide the cases after it; an exception from a routine,
// though, ends the whole test.
void conferir(const std::vector<Caso>& casos)
{
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(c.calcular(), QString::fromUtf8(c.esperado));
    }
}

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The decimal separator comes first, then the thousand separator; all other settings keep the
// defaults of FormatSettings.
fmt::FormatSettings comSeparador(QChar decimal, QChar milhar)
{
    fmt::FormatSettings s;
    s.decimalSeparator = decimal;
    s.thousandSeparator = milhar;
    return s;
}

}  // namespace

// The factor counts days from a base day worth 0. After 9999 it goes back to 1000, but the second
// time it reaches 9999 it runs on to 10000. Days before the base are negative, and a time of day
// is cut towards zero: the eve at midnight gives -1, at noon (half a day before) 0. Modulo 11
// weighs from the right with 2 up to the base, then 2 again: 123456789 with base 9 sums 202,
// remainder 4, digit 11 - 4 = 7. With true as the last argument the remainder itself is returned.
TEST(RotinasBoleto, ResultadosDosCasosConhecidos)
{
    // In AjustarTexto, true keeps the start and pads on the right, false keeps the end and pads on
    // the left. A character outside the accepted set becomes a space, not the fill, and the fill
    // obeys the same rule: "ab-1?" with '*' ends in two spaces. In the masks, a leading '!' places
    // the text from the right, so missing characters leave blanks at the front; without it they
    // are left at the end. The part after the last ';' is the blank, and text longer than the mask
    // is kept in front: 9912345 under two and two places gives 99123-45.
    conferir({
        {"fator 1997-10-07", [] { return FatorVencimento(dia(1997, 10, 7)); }, "0"},
        {"fator 2000-07-03", [] { return FatorVencimento(dia(2000, 7, 3)); }, "1000"},
        {"fator 2025-02-21", [] { return FatorVencimento(dia(2025, 2, 21)); }, "9999"},
        {"fator 2025-02-21 23:00", [] { return FatorVencimento(dia(2025, 2, 21, 23)); }, "9999"},
        {"fator 2025-02-22", [] { return FatorVencimento(dia(2025, 2, 22)); }, "1000"},
        {"fator 2025-02-22 12:00", [] { return FatorVencimento(dia(2025, 2, 22, 12)); }, "1000"},
        {"fator 2049-10-13", [] { return FatorVencimento(dia(2049, 10, 13)); }, "9999"},
        {"fator 2049-10-14", [] { return FatorVencimento(dia(2049, 10, 14)); }, "10000"},
        {"fator 1997-10-06", [] { return FatorVencimento(dia(1997, 10, 6)); }, "-1"},
        {"fator 1997-10-06 12:00", [] { return FatorVencimento(dia(1997, 10, 6, 12)); }, "0"},
        {"fator 1997-10-01", [] { return FatorVencimento(dia(1997, 10, 1)); }, "-6"},

        {"mod10 0019373700", [] { return Modulo10Boleto("0019373700"); }, "4"},
        {"mod10 123", [] { return Modulo10Boleto("123"); }, "0"},
        {"mod10 vazio", [] { return Modulo10Boleto(""); }, "0"},
        {"mod11 123456789 base 9", [] { return Modulo11Boleto("123456789", 9, false); }, "7"},
        {"mod11 123456789 base 9 resto", [] { return Modulo11Boleto("123456789", 9, true); }, "4"},
        {"mod11 123456789 base 7", [] { return Modulo11Boleto("123456789", 7, false); }, "2"},
        {"mod11 123456789 base 7 resto", [] { return Modulo11Boleto("123456789", 7, true); }, "9"},
        {"mod11 341", [] { return Modulo11Boleto("341", 9); }, "7"},
        {"mod11 001", [] { return Modulo11Boleto("001", 9); }, "9"},
        {"mod11 237", [] { return Modulo11Boleto("237", 9); }, "2"},
        {"mod11 104", [] { return Modulo11Boleto("104", 9); }, "0"},
        {"mod11 base 2: peso 2 em todos", [] { return Modulo11Boleto("111", 2, true); }, "6"},
        {"pesos 2 a 9", [] { return Modulo11Pesos2a9("123456789"); }, "7"},
        {"1973 123456", [] { return Modulo10Pesos1973("123456"); }, "8"},
        {"1973 o primeiro dígito não pesa", [] { return Modulo10Pesos1973("923456"); }, "8"},
        {"1973 21 dígitos", [] { return Modulo10Pesos1973("111111111111111111111"); }, "0"},
        {"1973 vazio", [] { return Modulo10Pesos1973(""); }, "0"},
        {"zero-um base 7", [] { return Modulo11ZeroUm("123456789", 7, false); }, "2"},
        {"zero-um vazio", [] { return Modulo11ZeroUm("", 9, false); }, "1"},
        {"zero-um vazio resto", [] { return Modulo11ZeroUm("", 9, true); }, "0"},
        {"zero-um resto 1 dá 0", [] { return Modulo11ZeroUm("6", 9, false); }, "0"},
        {"zero-um resto 10 dá 1", [] { return Modulo11ZeroUm("5", 9, false); }, "1"},
        {"zero-um resto 10", [] { return Modulo11ZeroUm("5", 9, true); }, "10"},

        {"ajustar acentos e ordinal", [] { return AjustarTexto(u("Ação é 1ª"), 12, true, u' '); }, "ACAO E 1    "},
        {"ajustar à esquerda corta o fim", [] { return AjustarTexto(u("São Paulo"), 5, true, u' '); }, "SAO P"},
        {"ajustar à direita corta o início", [] { return AjustarTexto(u("São Paulo"), 5, false, u' '); }, "PAULO"},
        {"ajustar zeros", [] { return AjustarTexto("42", 6, false, u'0'); }, "000042"},
        {"ajustar preenchimento inválido", [] { return AjustarTexto("ab-1?", 6, true, u'*'); }, "AB-1  "},
        {"ajustar preenchimento letra", [] { return AjustarTexto("  x  ", 3, false, u'z'); }, "ZZX"},
        {"ajustar largura 0", [] { return AjustarTexto("abc", 0, true, u' '); }, ""},
        {"ajustar largura negativa", [] { return AjustarTexto("abc", -1, true, u' '); }, ""},
        {"ajustar ß fica um caractere", [] { return AjustarTexto(u("aßb"), 3, true, u'0'); }, "A B"},
        {"ajustar ª e ?", [] { return AjustarTexto(u("ª?"), 2, true, u'0'); }, "  "},
        {"ajustar ideograma", [] { return AjustarTexto(u("x中y"), 3, true, u'0'); }, "X Y"},
        {"ajustar letras de 197, 198, 208, 215, 216", [] { return AjustarTexto(u("ÅÆÐ×Ø"), 5, true, u' '); }, "     "},
        {"ajustar acentuadas minúsculas", [] { return AjustarTexto(u("àçèìñòùü"), 8, true, u' '); }, "ACEINOUU"},
        {"ajustar controles nas pontas", [] { return AjustarTexto("\t\r\nab\x01", 2, true, u' '); }, "AB"},
        {"ajustar sinais permitidos", [] { return AjustarTexto("`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>", 31, true, u' '); },
         "`~'\"!@#$%^&*()_-+=|/\\{}[]:;,.<>"},

        {"máscara CNPJ", [] { return AplicarMascara("!##\\.###\\.###\\/####\\-##;0; ", "12345678000195"); },
         "12.345.678/0001-95"},
        {"máscara CPF curto", [] { return AplicarMascara("!###\\.###\\.###\\.###\\-##;0; ", "12345678901"); },
         "   .123.456.789-01"},
        {"máscara CEP", [] { return AplicarMascara("#####\\-##;0; ", "12345678"); }, "12345-678"},
        {"máscara CEP curto", [] { return AplicarMascara("#####\\-###;0; ", "123"); }, "123  -   "},
        {"máscara com sobra à frente", [] { return AplicarMascara("!##\\-##;0; ", "9912345"); }, "99123-45"},
        {"máscara ponto e hífen literais", [] { return AplicarMascara("##.##-#;0; ", "12345"); }, "12.34-5"},
        {"máscara com outro branco", [] { return AplicarMascara("####;0;_", "12"); }, "12__"},

        {"zeros 000123", [] { return TirarZerosEsquerda("000123"); }, "123"},
        {"zeros 00-5", [] { return TirarZerosEsquerda("00-5"); }, "-5"},
        {"zeros 0000", [] { return TirarZerosEsquerda("0000"); }, ""},
        {"zeros vazio", [] { return TirarZerosEsquerda(""); }, ""},
        {"zeros A0102", [] { return TirarZerosEsquerda("A0102"); }, "102"},
        {"zeros brancos", [] { return TirarZerosEsquerda(" 0 7 "); }, "7 "},
    });
}

// The three texts are read and the sum is written with the separators in force. The sum carries no
// binary residue (0,1 + 0,2 is 0,3), outer spaces and exponents are accepted, and the result has
// no thousand separator: -1 + 1 + 1E3 gives 1000.
TEST(RotinasBoleto, ModuloHsbcSomaComOSeparadorDecimalDoUsuario)
{
    TbkTitulo titulo;
    {
        fmt::ScopedFormatSettings virgula(comSeparador(u',', u'.'));
        EXPECT_EQ(titulo.ModuloHsbc("1,5", "2", "0,25"), "3,75");
        EXPECT_EQ(titulo.ModuloHsbc("0,1", "0,2", "0"), "0,3");
        EXPECT_EQ(titulo.ModuloHsbc("-1", " 1 ", "1E3"), "1000");
        // The point is the thousand separator here, and it is refused rather than skipped, so 1.5
        // cannot pass for 15.
        EXPECT_THROW(titulo.ModuloHsbc("1.5", "0", "0"), fmt::ConversionError);
    }
    {
        fmt::ScopedFormatSettings ponto(comSeparador(u'.', u','));
        EXPECT_EQ(titulo.ModuloHsbc("1.5", "2", "0.25"), "3.75");
        // Caught by hand because the message is checked too: it must quote the operand that
        // failed, not the first one.
        try {
            titulo.ModuloHsbc("1.5", "2,5", "0");
            FAIL() << "a comma under a point separator is no number";
        } catch (const fmt::ConversionError& e) {
            EXPECT_EQ(e.message(), "'2,5' não é um número válido");
        }
    }
}

// The refusal names the offending character alone, not the whole text, and the message is the same
// from all five routines.
TEST(RotinasBoleto, CaractereQueNaoEDigitoEPalavraLongaSaoRecusados)
{
    const std::vector<std::pair<const char*, std::function<QString()>>> rotinas = {
        {"Modulo10Boleto", [] { return Modulo10Boleto("12a4"); }},
        {"Modulo11Boleto", [] { return Modulo11Boleto("12a4", 9); }},
        {"Modulo11Pesos2a9", [] { return Modulo11Pesos2a9("12a4"); }},
        {"Modulo10Pesos1973", [] { return Modulo10Pesos1973("12a4"); }},
        {"Modulo11ZeroUm", [] { return Modulo11ZeroUm("12a4", 7); }},
    };
    for (const auto& [nome, rotina] : rotinas) {
        SCOPED_TRACE(nome);
        try {
            rotina();
            // ADD_FAILURE lets the loop go on to the remaining routines, where FAIL would leave
            // the test.
            ADD_FAILURE() << "a letter was read as a digit";
        } catch (const fmt::ConversionError& e) {
            EXPECT_EQ(e.message(), "'a' não é um número inteiro válido");
        }
    }
    // One digit past the limit: the known cases above show 21 ones accepted with digit 0. The
    // length in brackets is that of the text received.
    try {
        Modulo10Pesos1973("1111111111111111111111");
        FAIL() << "22 digits have no weights";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), u("Modulo10Pesos1973 aceita no máximo 21 dígitos (22)"));
    }
}

// The due-date factor against the table banks publish, before and after the restart of 2025-02-22.
TEST(RotinasBoleto, FatorConfereComATabelaPublicada)
{
    // The rows on both sides of the restart are consecutive days, 9999 then 1000; the last row is
    // seven days after the restart, hence 1007.
    const struct {
        int a, m, d;
        const char* fator;
    } tabela[] = {
        {2000, 7, 3, "1000"},   {2000, 7, 4, "1001"},   {2000, 7, 5, "1002"},  {2002, 5, 1, "1667"},
        {2010, 11, 17, "4789"}, {2012, 4, 27, "5316"},  {2025, 2, 20, "9998"}, {2025, 2, 21, "9999"},
        {2025, 2, 22, "1000"},  {2025, 3, 1, "1007"},
    };
    for (const auto& l : tabela) {
        SCOPED_TRACE(QDate(l.a, l.m, l.d).toString(Qt::ISODate).toStdString());
        EXPECT_EQ(FatorVencimento(dia(l.a, l.m, l.d)), l.fator);
    }
}

// Modulo10Boleto is the Luhn digit; Modulo11Boleto with base 9 gives the CNPJ's two digits and with bases
// 10 and 11 the CPF's. python-stdnum, an outside implementation of those standards, checks 2,000 numbers of
// each kind drawn from a fixed seed.
TEST(RotinasBoleto, DigitosConferemComPythonStdnum)
{
    // The standard fixes the sequence of mt19937 for a given seed, and the digits are taken with %
    // rather than a library distribution, whose results may differ between implementations. A
    // failing number therefore comes back on every run.
    std::mt19937 gerador(46);
    // Captures the generator by reference, so all draws share one stream: adding or reordering a
    // draw changes every number after it.
    auto digitos = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'0' + char16_t(gerador() % 10));
        return s;
    };
    QStringList entrada;
    QStringList luhn, cnpjBase, cpfCompleto;
    for (int i = 0; i < 2000; ++i) {
        // The first text is empty, to cover a sum of nothing; the others have 1 to 48 digits.
        luhn << digitos(i == 0 ? 0 : int(gerador() % 48) + 1);
        cnpjBase << digitos(12);
        QString cpf = digitos(9);
        // A CPF of zeros alone is not accepted as valid whatever its digits, so that draw is
        // replaced.
        if (cpf == QLatin1String("000000000"))
            cpf = QStringLiteral("000000001");
        // The order matters: the second digit is computed over the nine digits plus the first one.
        // Bases 10 and 11 equal the highest weight each length needs, so the weights never start
        // over.
        cpf += Modulo11Boleto(cpf, 10);
        cpf += Modulo11Boleto(cpf, 11);
        cpfCompleto << cpf;
    }
    // The three kinds go in blocks of 2,000, and the answers are found by position: Luhn from 0,
    // CNPJ from 2000, CPF from 4000.
    for (const QString& s : luhn)
        entrada << QStringLiteral("L ") + s;
    for (const QString& s : cnpjBase)
        entrada << QStringLiteral("J ") + s;
    for (const QString& s : cpfCompleto)
        entrada << QStringLiteral("F ") + s;

    // Prints exactly one non-empty line per input line, even for the empty Luhn number, which
    // keeps answers and questions aligned.
    const char* script = R"(
import sys
from stdnum import luhn
from stdnum.br import cnpj, cpf
for line in sys.stdin:
    kind, _, number = line.rstrip('\n').partition(' ')
    if kind == 'L':
        print(luhn.calc_check_digit(number))
    elif kind == 'J':
        print(cnpj.calc_check_digits(number))
    else:
        print('valid' if cpf.is_valid(number) else 'invalid')
)";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    ASSERT_TRUE(python.waitForStarted(20000)) << "Debian's python3 with python3-stdnum (tools/bootstrap)";
    python.write((entrada.join(u'\n') + u'\n').toLatin1());
    // The script reads until end of input; without this close it would never finish and the wait
    // below would time out.
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    // A python without the stdnum module ends here, with its traceback in the failure message.
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    // Skipping empty parts removes the piece after the last newline, which would otherwise make
    // the count 6,001.
    const QStringList saida = QString::fromLatin1(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Must be an ASSERT: the loop below indexes the answers up to 5999.
    ASSERT_EQ(saida.size(), entrada.size());

    int falhas = 0;
    // Stops soon after ten failures, so a broken routine does not flood the log; the limit is
    // tested between rounds, so up to 12 can appear.
    for (int i = 0; i < 2000 && falhas < 10; ++i) {
        const QString& l = luhn[i];
        if (Modulo10Boleto(l) != saida[i]) {
            ++falhas;
            ADD_FAILURE() << "Luhn " << l.toStdString();
        }
        const QString& j = cnpjBase[i];
        const QString d1 = Modulo11Boleto(j, 9);
        // The first digit joins the base for the second, as in the CPF, but base 9 makes the
        // weights start over after the eighth digit.
        const QString d2 = Modulo11Boleto(j + d1, 9);
        if (d1 + d2 != saida[2000 + i]) {
            ++falhas;
            ADD_FAILURE() << "CNPJ " << j.toStdString() << ": " << (d1 + d2).toStdString() << " vs "
                          << saida[2000 + i].toStdString();
        }
        // The CPF's digits were computed when the number was drawn, so here the script's verdict
        // is enough.
        if (saida[4000 + i] != QLatin1String("valid")) {
            ++falhas;
            ADD_FAILURE() << "CPF " << cpfCompleto[i].toStdString();
        }
    }
}
