#pragma once
// A test-side writer of CNAB 400 records, built from the published positions of bank 341's collection
// layout and from nothing of the library's own: records are blanks with each field put at its 1-based
// position. The benchmark and the demo write their return files with it too.

#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>

namespace cnab {

// A record of `tamanho` blanks with each field's text at its 1-based position.
inline QString registro(std::initializer_list<std::pair<int, QString>> campos, int tamanho = 400)
{
    QString r(tamanho, u' ');
    for (const auto& [posicao, texto] : campos) {
        if (posicao < 1 || posicao - 1 + texto.size() > tamanho)
            throw std::logic_error("field outside the record");
        r.replace(posicao - 1, texto.size(), texto);
    }
    return r;
}

// One field of a record as the bank's layout publishes it: its name, first and last position (1-based).
struct Posicao {
    const char* campo;
    int primeira;
    int ultima;
};

// A record of `tamanho` blanks with each named field's text put where the table places it. A name the table
// does not hold, or a text whose width is not the field's, is a mistake of the test: it throws.
inline QString porTabela(std::initializer_list<Posicao> tabela,
                         std::initializer_list<std::pair<const char*, QString>> valores, int tamanho)
{
    QString r(tamanho, u' ');
    for (const auto& [nome, texto] : valores) {
        const Posicao* p = nullptr;
        for (const Posicao& c : tabela)
            if (QLatin1String(c.campo) == QLatin1String(nome))
                p = &c;
        if (!p)
            throw std::logic_error(std::string("field not in the layout: ") + nome);
        if (texto.size() != p->ultima - p->primeira + 1 || p->primeira < 1 || p->ultima > tamanho)
            throw std::logic_error(std::string("text of the wrong width for ") + nome);
        r.replace(p->primeira - 1, texto.size(), texto);
    }
    return r;
}

// The text at positions posicao to posicao + tamanho - 1.
inline QString campo(const QString& linha, int posicao, int tamanho)
{
    return linha.mid(posicao - 1, tamanho);
}

inline QString num(qint64 n, int tamanho)
{
    return QStringLiteral("%1").arg(n, tamanho, 10, QLatin1Char('0'));
}

// Left-aligned, blank-filled, cut to the width.
inline QString txt(const QString& s, int tamanho)
{
    return s.left(tamanho).leftJustified(tamanho, u' ');
}

inline QString ddmmaa(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000");
}

// ---- Payers' documents ---------------------------------------------------------------------------------------

// The modulo-11 check digit of a CPF or CNPJ body: weights from the right, 2 up to `maior` and again from 2;
// 0 for a remainder under 2, else 11 minus it (Receita Federal's rule, written here apart from the library).
inline QChar digitoReceita(const QString& corpo, int maior)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = corpo.size() - 1; i >= 0; --i) {
        soma += (corpo.at(i).unicode() - '0') * peso;
        peso = peso == maior ? 2 : peso + 1;
    }
    const int r = soma % 11;
    return QChar(char16_t(u'0' + (r < 2 ? 0 : 11 - r)));
}

// A CPF (11 digits) or CNPJ (14 digits, branch 0001) with its check digits, one for each n.
inline QString cpf(int n)
{
    QString corpo = QStringLiteral("%1").arg(100'000'000LL + qint64(n) * 7919, 9, 10, QLatin1Char('0')).right(9);
    corpo += digitoReceita(corpo, 11);
    return corpo + digitoReceita(corpo, 11);
}
inline QString cnpj(int n)
{
    QString corpo =
        QStringLiteral("%1").arg(10'000'000LL + qint64(n) * 104729, 8, 10, QLatin1Char('0')).right(8) + "0001";
    corpo += digitoReceita(corpo, 9);
    return corpo + digitoReceita(corpo, 9);
}
// The number as a clerk types it: "529.982.247-25", "11.222.333/0001-81".
inline QString comPontuacao(const QString& d)
{
    return d.size() == 11 ? d.left(3) + '.' + d.mid(3, 3) + '.' + d.mid(6, 3) + '-' + d.right(2)
                          : d.left(2) + '.' + d.mid(2, 3) + '.' + d.mid(5, 3) + '/' + d.mid(8, 4) + '-' + d.right(2);
}

// ---- Bank 341's return file -------------------------------------------------------------------------------

// One detail record of a return as the bank writes it; values in cents.
struct Detalhe341 {
    QString tipoInscricao = QStringLiteral("02");
    QString inscricao = QStringLiteral("12345678000195");
    QString agencia = QStringLiteral("0057");
    QString conta = QStringLiteral("12345");
    QString dac = QStringLiteral("7");
    QString usoEmpresa;
    QString nossoNumero = QStringLiteral("00012345");
    QString carteira = QStringLiteral("109");
    QString ocorrencia = QStringLiteral("02");
    QDate dataOcorrencia;
    QString documento;
    QDate vencimento;
    qint64 valor = 0;
    qint64 tarifa = 0;
    qint64 iof = 0;
    qint64 abatimento = 0;
    qint64 desconto = 0;
    qint64 principal = 0;
    qint64 juros = 0;
    qint64 outrosCreditos = 0;
    QDate credito;
    QString sacado;
    QString erros;
};

// The header of Itaú's return (record 0), as the bank's CNAB 400 layout places it.
inline constexpr std::initializer_list<Posicao> kCabecalhoRetorno341 = {
    {"tipo de registro", 1, 1},     {"código de retorno", 2, 2},     {"literal de retorno", 3, 9},
    {"código do serviço", 10, 11},  {"literal de serviço", 12, 26},  {"agência", 27, 30},
    {"zeros", 31, 32},              {"conta", 33, 37},               {"DAC", 38, 38},
    {"brancos 1", 39, 46},          {"nome da empresa", 47, 76},     {"código do banco", 77, 79},
    {"nome do banco", 80, 94},      {"data de geração", 95, 100},    {"densidade", 101, 105},
    {"unidade de densidade", 106, 108}, {"número do arquivo", 109, 113}, {"data do crédito", 114, 119},
    {"brancos 2", 120, 394},        {"número sequencial", 395, 400},
};

// The trailer of the return (record 9), as far as the reader needs it.
inline constexpr std::initializer_list<Posicao> kTrailerRetorno341 = {
    {"tipo de registro", 1, 1}, {"código de retorno", 2, 2}, {"código do serviço", 3, 4},
    {"código do banco", 5, 7},  {"totais e brancos", 8, 394}, {"número sequencial", 395, 400},
};

inline QString cabecalhoRetorno341(const QDate& data, int numeroArquivo,
                                   const QString& empresa = QStringLiteral("FRIGORIFICO SAO BENTO LTDA"))
{
    return porTabela(kCabecalhoRetorno341,
                     {{"tipo de registro", QStringLiteral("0")},
                      {"código de retorno", QStringLiteral("2")},
                      {"literal de retorno", QStringLiteral("RETORNO")},
                      {"código do serviço", QStringLiteral("01")},
                      {"literal de serviço", txt(QStringLiteral("COBRANCA"), 15)},
                      {"agência", QStringLiteral("0057")},
                      {"zeros", QStringLiteral("00")},
                      {"conta", QStringLiteral("12345")},
                      {"DAC", QStringLiteral("7")},
                      {"nome da empresa", txt(empresa, 30)},
                      {"código do banco", QStringLiteral("341")},
                      {"nome do banco", txt(QStringLiteral("BANCO ITAU SA"), 15)},
                      {"data de geração", ddmmaa(data)},
                      {"densidade", QStringLiteral("01600")},
                      {"unidade de densidade", QStringLiteral("BPI")},
                      {"número do arquivo", num(numeroArquivo, 5)},
                      {"data do crédito", ddmmaa(data)},
                      {"número sequencial", num(1, 6)}},
                     400);
}

// The detail of Itaú's return (record 1), as the bank's CNAB 400 layout publishes it.
inline constexpr std::initializer_list<Posicao> kDetalheRetorno341 = {
    {"tipo de registro", 1, 1},         {"código de inscrição", 2, 3},    {"número de inscrição", 4, 17},
    {"agência", 18, 21},                {"zeros", 22, 23},                {"conta", 24, 28},
    {"DAC", 29, 29},                    {"brancos 1", 30, 37},            {"uso da empresa", 38, 62},
    {"nosso número", 63, 70},           {"brancos 2", 71, 82},            {"carteira", 83, 85},
    {"nosso número 2", 86, 93},         {"DAC nosso número", 94, 94},     {"brancos 3", 95, 107},
    {"código da carteira", 108, 108},   {"código de ocorrência", 109, 110}, {"data de ocorrência", 111, 116},
    {"número do documento", 117, 126},  {"nosso número 3", 127, 134},     {"brancos 4", 135, 146},
    {"vencimento", 147, 152},           {"valor do título", 153, 165},    {"código do banco", 166, 168},
    {"agência cobradora", 169, 172},    {"DAC agência cobradora", 173, 173}, {"espécie", 174, 175},
    {"tarifa de cobrança", 176, 188},   {"brancos 5", 189, 214},          {"valor do IOF", 215, 227},
    {"valor abatimento", 228, 240},     {"descontos", 241, 253},          {"valor principal", 254, 266},
    {"juros de mora e multa", 267, 279}, {"outros créditos", 280, 292},   {"boleto DDA", 293, 293},
    {"brancos 6", 294, 295},            {"data do crédito", 296, 301},    {"instrução cancelada", 302, 305},
    {"brancos 7", 306, 311},            {"zeros 2", 312, 324},            {"nome do pagador", 325, 354},
    {"brancos 8", 355, 377},            {"erros", 378, 385},              {"brancos 9", 386, 392},
    {"código de liquidação", 393, 394}, {"número sequencial", 395, 400},
};

inline QString detalheRetorno341(const Detalhe341& d, int sequencia)
{
    return porTabela(kDetalheRetorno341,
                     {{"tipo de registro", QStringLiteral("1")},
                      {"código de inscrição", d.tipoInscricao},
                      {"número de inscrição", d.inscricao},
                      {"agência", d.agencia},
                      {"zeros", QStringLiteral("00")},
                      {"conta", d.conta},
                      {"DAC", d.dac},
                      {"uso da empresa", txt(d.usoEmpresa, 25)},
                      {"nosso número", d.nossoNumero},
                      {"carteira", d.carteira},
                      {"nosso número 2", d.nossoNumero},
                      {"DAC nosso número", QStringLiteral("0")},
                      {"código da carteira", QStringLiteral("I")},
                      {"código de ocorrência", d.ocorrencia},
                      {"data de ocorrência", ddmmaa(d.dataOcorrencia)},
                      {"número do documento", txt(d.documento, 10)},
                      {"nosso número 3", d.nossoNumero},
                      {"vencimento", ddmmaa(d.vencimento)},
                      {"valor do título", num(d.valor, 13)},
                      {"código do banco", QStringLiteral("341")},
                      {"agência cobradora", QStringLiteral("0000")},
                      {"DAC agência cobradora", QStringLiteral("0")},
                      {"espécie", QStringLiteral("01")},
                      {"tarifa de cobrança", num(d.tarifa, 13)},
                      {"valor do IOF", num(d.iof, 13)},
                      {"valor abatimento", num(d.abatimento, 13)},
                      {"descontos", num(d.desconto, 13)},
                      {"valor principal", num(d.principal, 13)},
                      {"juros de mora e multa", num(d.juros, 13)},
                      {"outros créditos", num(d.outrosCreditos, 13)},
                      {"data do crédito", ddmmaa(d.credito)},
                      {"zeros 2", num(0, 13)},
                      {"nome do pagador", txt(d.sacado, 30)},
                      {"erros", txt(d.erros, 8)},
                      {"número sequencial", num(sequencia, 6)}},
                     400);
}

inline QString trailerRetorno341(int sequencia)
{
    return porTabela(kTrailerRetorno341,
                     {{"tipo de registro", QStringLiteral("9")},
                      {"código de retorno", QStringLiteral("2")},
                      {"código do serviço", QStringLiteral("01")},
                      {"código do banco", QStringLiteral("341")},
                      {"número sequencial", num(sequencia, 6)}},
                     400);
}

// Header, the details and the trailer.
inline QStringList retorno341(const QDate& data, int numeroArquivo, const QList<Detalhe341>& detalhes)
{
    QStringList r{cabecalhoRetorno341(data, numeroArquivo)};
    for (const Detalhe341& d : detalhes)
        r << detalheRetorno341(d, int(r.size()) + 1);
    r << trailerRetorno341(int(r.size()) + 1);
    return r;
}

// Writes the lines in Windows-1252 (Latin-1 for what these records hold), each followed by the line end.
inline void gravar(const QString& caminho, const QStringList& linhas, const QByteArray& fimDeLinha = "\r\n")
{
    QByteArray bytes;
    for (const QString& l : linhas)
        bytes += l.toLatin1() + fimDeLinha;
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
}

}  // namespace cnab
