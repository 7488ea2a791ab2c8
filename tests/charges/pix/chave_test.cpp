// PIX keys by kind, and the CPF, CNPJ and state checks, with python3-stdnum as the oracle of the check digits.
#include "charges/pix/PixChave.h"
#include "charges/pix/PkPixException.h"
#include "charges/pix/TextoPix.h"
#include "charges/pix/ValidadorDocumento.h"

#include <gtest/gtest.h>

#include <QProcess>

#include <random>

using namespace zorla;

TEST(PixChave, KindsOfKey)
{
    const struct {
        const char* chave;
        TPkPIXTipoChave tipo;
    } casos[] = {
        {"", tchNenhuma},
        {"fulano@example.com", tchEmail},
        {"a@b.c", tchEmail},
        {"fulano.de.tal+pix@frigorifico.com.br", tchEmail},
        {"@example.com", tchNenhuma},                    // no local part
        {"fulano@localhost", tchNenhuma},                // domain without a dot
        {"fulano@@example.com", tchNenhuma},
        {"ful@no@example.com", tchNenhuma},
        {"fulano @example.com", tchNenhuma},             // blank
        {"fulano@exam\tple.com", tchNenhuma},
        {"fulano.", tchNenhuma},
        {"joão@example.com", tchNenhuma},                // the directory's e-mail keys are ASCII
        {"52998224725", tchCPF},
        {"52998224724", tchNenhuma},                     // wrong check digit
        {"529.982.247-25", tchNenhuma},                  // punctuation: keys are registered as digits
        {"5299822472", tchNenhuma},
        {"11222333000181", tchCNPJ},
        {"11222333000182", tchNenhuma},
        {"11.222.333/0001-81", tchNenhuma},
        {"12ABC34501DE35", tchCNPJ},                     // the Receita Federal's alphanumeric example
        {"12ABC34501DE36", tchNenhuma},                  // wrong check digit
        {"12abc34501de35", tchNenhuma},                  // the Receita writes its letters in upper case
        {"12.ABC.345/01DE-35", tchNenhuma},
        {"+5567999998888", tchCelular},                  // area code and nine digits
        {"+556733334444", tchCelular},                   // area code and eight digits
        {"+55679999988881", tchNenhuma},                 // 12 digits
        {"+55679999", tchNenhuma},
        {"+5467999998888", tchNenhuma},                  // another country
        {"5567999998888", tchNenhuma},                   // no "+"
        {"+55 67 99999-8888", tchNenhuma},
        {"123e4567-e12b-12d1-a456-426655440000", tchAleatoria},
        {"123E4567-E12B-12D1-A456-426655440000", tchNenhuma},  // upper case
        {"123e4567e12b-12d1-a456-426655440000x", tchNenhuma},  // dash missing
        {"123e4567-e12b-12d1-a456-42665544000g", tchNenhuma},
        {"123e4567-e12b-12d1-a456-4266554400001", tchNenhuma},
        {"{123e4567-e12b-12d1-a456-426655440000}", tchNenhuma},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.chave);
        EXPECT_EQ(DetectarTipoChave(QString::fromUtf8(c.chave)), c.tipo);
    }
    // An e-mail key holds at most 77 characters.
    const QString local(77 - 12, QLatin1Char('a'));
    EXPECT_EQ(DetectarTipoChave(local + QStringLiteral("@example.com")), tchEmail);
    EXPECT_EQ(DetectarTipoChave(local + QStringLiteral("a@example.com")), tchNenhuma);
}

TEST(ValidadorDocumento, DocumentsAndStates)
{
    const struct {
        const char* numero;
        bool cpf;
        bool cnpj;
    } casos[] = {
        {"52998224725", true, false},   {"11144477735", true, false},   {"00000000191", true, false},
        {"52998224715", false, false},  {"5299822472", false, false},   {"529982247250", false, false},
        {"5299822472a", false, false},  {"529.982.247-25", false, false}, {"", false, false},
        {"11222333000181", false, true}, {"00000000000191", false, true}, {"11222333000191", false, false},
        {"1122233300018", false, false}, {"11.222.333/0001-81", false, false},
        {"５２９９８２２４７２５", false, false},  // full-width digits are no digits here
        // Eleven equal digits pass the check digits, but the Receita Federal issues no such CPF.
        {"11111111111", false, false},  {"99999999999", false, false},  {"00000000000", false, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        const QString n = QString::fromUtf8(c.numero);
        EXPECT_EQ(CPFValido(n), c.cpf);
        EXPECT_EQ(CNPJValido(n), c.cnpj);
        if (c.cpf)
            EXPECT_NO_THROW(ValidarCPF(n));
        else
            EXPECT_THROW(
                try { ValidarCPF(n); } catch (const EPkPixException& e) {
                    EXPECT_EQ(e.message(), QStringLiteral("CPF inválido: ") + n);
                    throw;
                },
                EPkPixException);
        if (c.cnpj)
            EXPECT_NO_THROW(ValidarCNPJ(n));
        else
            EXPECT_THROW(
                try { ValidarCNPJ(n); } catch (const EPkPixException& e) {
                    EXPECT_EQ(e.message(), QStringLiteral("CNPJ inválido: ") + n);
                    throw;
                },
                EPkPixException);
    }

    int estados = 0;
    for (char a = 'A'; a <= 'Z'; ++a)
        for (char b = 'A'; b <= 'Z'; ++b)
            estados += UFValida(QString(QLatin1Char(a)) + QLatin1Char(b));
    EXPECT_EQ(estados, 28);  // the 27 states and EX
    for (const char* uf : {"SP", "MS", "DF", "TO", "EX"})
        EXPECT_TRUE(UFValida(QString::fromLatin1(uf))) << uf;
    for (const char* uf : {"", "sp", "XX", "SPX", " SP", "BR"}) {
        SCOPED_TRACE(uf);
        try {
            ValidarUF(QString::fromLatin1(uf));
            ADD_FAILURE() << "accepted";
        } catch (const EPkPixException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("UF inválido: ") + QString::fromLatin1(uf));
        }
    }
}

// Numbers drawn with a fixed seed, half of them with their true check digits, checked against python3-stdnum.
TEST(ValidadorDocumento, AgreesWithStdnum)
{
    std::mt19937 gerador(52);
    QStringList numeros;
    for (int i = 0; i < 400; ++i) {
        const int tamanho = i % 2 ? 11 : 14;
        QString corpo;
        for (int j = 0; j < tamanho; ++j)
            corpo += QChar(u'0' + int(gerador() % 10));
        numeros << corpo;
    }
    // Half of each size get their true check digits (the script's own modulo 11); stdnum then judges them all.
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\n"
                                 "from stdnum.br import cpf, cnpj\n"
                                 "def dv(corpo, pesos):\n"
                                 "    r = sum(int(d) * p for d, p in zip(reversed(corpo), pesos)) % 11\n"
                                 "    return '0' if r < 2 else str(11 - r)\n"
                                 "for i, n in enumerate(sys.stdin.read().split()):\n"
                                 "    pesos = range(2, 12) if len(n) == 11 else [2, 3, 4, 5, 6, 7, 8, 9, 2, 3, 4, 5, 6]\n"
                                 "    if i % 4 < 2:\n"
                                 "        n = n[:-2] + dv(n[:-2], pesos)\n"
                                 "        n = n + dv(n, pesos)\n"
                                 "    v = cpf.is_valid(n) if len(n) == 11 else cnpj.is_valid(n)\n"
                                 "    print(n, int(v))\n")});
    ASSERT_TRUE(python.waitForStarted(10000)) << "python3 missing";
    python.write(numeros.join(QLatin1Char('\n')).toLatin1());
    python.closeWriteChannel();
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    const QStringList linhas = QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), numeros.size());
    int validos = 0;
    for (const QString& linha : linhas) {
        const QStringList partes = linha.split(QLatin1Char(' '));
        const QString n = partes.value(0);
        const bool oraculo = partes.value(1) == QLatin1String("1");
        validos += oraculo;
        SCOPED_TRACE(qPrintable(n));
        if (n.size() == 11) {
            EXPECT_EQ(CPFValido(n), oraculo);
            EXPECT_EQ(DetectarTipoChave(n), oraculo ? tchCPF : tchNenhuma);
        } else {
            EXPECT_EQ(CNPJValido(n), oraculo);
            EXPECT_EQ(DetectarTipoChave(n), oraculo ? tchCNPJ : tchNenhuma);
        }
    }
    EXPECT_GE(validos, 200);  // the corrected half, and the few drawn right by chance
}

TEST(TextoPix, PlainAsciiOverCharacters)
{
    const struct {
        const char* de;
        const char* para;
    } casos[] = {
        {"Ação Çedilha ü ÿ Ñ", "Acao Cedilha u y N"},
        {"A\u0303o", "Ao"},                        // a base letter and a combining tilde: one letter
        {"q\u0301", "q "},                         // no precomposed letter: the stray accent is a blank
        {"ǖ", "u"},
        {"ß Æ ø € º", "         "},          // letters without a plain letter, and symbols, are blanks
        {"a\tb\bc\nd\re\x01", "a b\bc\nd\re "},    // backspace, line feed and carriage return stay
        {"\xF0\x9F\x98\x80!", " !"},               // one character outside the BMP: one blank
        {"~{}|", "~{}|"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.de);
        EXPECT_EQ(RemoverAcentos(QString::fromUtf8(c.de)), QString::fromUtf8(c.para));
    }
    EXPECT_EQ(PrimeirosCaracteres(QString::fromUtf8("ab\xF0\x9F\x98\x80" "cd"), 3), QString::fromUtf8("ab\xF0\x9F\x98\x80"));
    EXPECT_EQ(PrimeirosCaracteres(QStringLiteral("abc"), 5), QStringLiteral("abc"));
    EXPECT_EQ(PrimeirosCaracteres(QStringLiteral("abc"), 0), QString());
}
