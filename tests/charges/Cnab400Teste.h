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

inline QString cabecalhoRetorno341(const QDate& data, int numeroArquivo,
                                   const QString& empresa = QStringLiteral("FRIGORIFICO SAO BENTO LTDA"))
{
    return registro({{1, QStringLiteral("02RETORNO01")},
                     {12, txt(QStringLiteral("COBRANCA"), 15)},
                     {27, QStringLiteral("0057")},
                     {31, QStringLiteral("00")},
                     {33, QStringLiteral("12345")},
                     {38, QStringLiteral("7")},
                     {47, txt(empresa, 30)},
                     {77, QStringLiteral("341")},
                     {80, txt(QStringLiteral("BANCO ITAU SA"), 15)},
                     {95, ddmmaa(data)},
                     {101, QStringLiteral("01600BPI")},
                     {109, num(numeroArquivo, 5)},
                     {114, ddmmaa(data)},
                     {395, num(1, 6)}});
}

inline QString detalheRetorno341(const Detalhe341& d, int sequencia)
{
    return registro({{1, QStringLiteral("1")},
                     {2, d.tipoInscricao},
                     {4, d.inscricao},
                     {18, d.agencia},
                     {22, QStringLiteral("00")},
                     {24, d.conta},
                     {29, d.dac},
                     {38, txt(d.usoEmpresa, 25)},
                     {63, d.nossoNumero},
                     {83, d.carteira},
                     {86, d.nossoNumero},
                     {94, QStringLiteral("0")},
                     {108, QStringLiteral("I")},
                     {109, d.ocorrencia},
                     {111, ddmmaa(d.dataOcorrencia)},
                     {117, txt(d.documento, 10)},
                     {127, d.nossoNumero},
                     {147, ddmmaa(d.vencimento)},
                     {153, num(d.valor, 13)},
                     {166, QStringLiteral("341")},
                     {169, QStringLiteral("00000")},
                     {174, QStringLiteral("01")},
                     {176, num(d.tarifa, 13)},
                     {215, num(d.iof, 13)},
                     {228, num(d.abatimento, 13)},
                     {241, num(d.desconto, 13)},
                     {254, num(d.principal, 13)},
                     {267, num(d.juros, 13)},
                     {280, num(d.outrosCreditos, 13)},
                     {296, ddmmaa(d.credito)},
                     {325, txt(d.sacado, 30)},
                     {378, txt(d.erros, 8)},
                     {395, num(sequencia, 6)}});
}

inline QString trailerRetorno341(int sequencia)
{
    return registro({{1, QStringLiteral("9201341")}, {395, num(sequencia, 6)}});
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
