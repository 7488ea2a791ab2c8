#pragma once
// A test-side writer of CNAB 240 return files of bank 104 (CAIXA, SIGCB), built from the published positions
// of the bank's layout and from nothing of the library's own: records of 240 blanks with each field put at
// its 1-based position. The benchmark and the demo write their 104 return files with it too.

#include "Cnab400Teste.h"

#include <QTime>

namespace cnab {

inline QString ddmmaaaa(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000");
}

// One title of a return as the bank reports it in a T and a U segment; values in cents.
struct Detalhe104 {
    QString movimento = QStringLiteral("02");
    QString agencia = QStringLiteral("01234");
    QString digitoAgencia = QStringLiteral("5");
    QString beneficiario = QStringLiteral("123456");
    QString nossoNumero = QStringLiteral("14000000000000123");
    QString carteira = QStringLiteral("1");
    QString documento;
    QDate vencimento;
    qint64 valor = 0;
    QString usoEmpresa;
    QString tipoInscricao = QStringLiteral("2");
    QString inscricao = QStringLiteral("11222333000181");
    QString sacado;
    qint64 tarifa = 0;
    QString motivos;
    qint64 juros = 0;
    qint64 desconto = 0;
    qint64 abatimento = 0;
    qint64 iof = 0;
    qint64 pago = 0;
    qint64 liquido = 0;
    qint64 outrasDespesas = 0;
    qint64 outrosCreditos = 0;
    QDate ocorrencia;
    QDate credito;
};

inline QString cabecalhoArquivoRetorno104(const QDate& data, const QTime& hora, int nsa,
                                          const QString& empresa = QStringLiteral("FRIGORIFICO SAO BENTO LTDA"))
{
    return registro({{1, QStringLiteral("10400000")},
                     {18, QStringLiteral("2")},
                     {19, QStringLiteral("12345678000195")},
                     {33, num(0, 20)},
                     {53, QStringLiteral("012345")},
                     {59, QStringLiteral("123456")},
                     {65, num(0, 8)},
                     {73, txt(empresa, 30)},
                     {103, txt(QStringLiteral("CAIXA ECONOMICA FEDERAL"), 30)},
                     {143, QStringLiteral("2")},
                     {144, ddmmaaaa(data)},
                     {152, hora.toString(QStringLiteral("HHmmss"))},
                     {158, num(nsa, 6)},
                     {164, QStringLiteral("050")},
                     {167, num(0, 5)}},
                    240);
}

inline QString cabecalhoLoteRetorno104(int lote, const QDate& data, int nsa)
{
    return registro({{1, QStringLiteral("104") + num(lote, 4) + QStringLiteral("1T01")},
                     {12, QStringLiteral("00030")},
                     {18, QStringLiteral("2")},
                     {19, QStringLiteral("012345678000195")},
                     {34, QStringLiteral("123456")},
                     {40, num(0, 14)},
                     {54, QStringLiteral("012345")},
                     {60, QStringLiteral("123456")},
                     {66, num(0, 8)},
                     {74, txt(QStringLiteral("FRIGORIFICO SAO BENTO LTDA"), 30)},
                     {184, num(nsa, 8)},
                     {192, ddmmaaaa(data)},
                     {200, num(0, 8)}},
                    240);
}

inline QString segmentoT104(const Detalhe104& d, int lote, int sequencia)
{
    return registro({{1, QStringLiteral("104") + num(lote, 4) + QStringLiteral("3") + num(sequencia, 5)
                             + QStringLiteral("T ") + d.movimento},
                     {18, d.agencia},
                     {23, d.digitoAgencia},
                     {24, d.beneficiario},
                     {30, num(0, 11)},
                     {41, d.nossoNumero},
                     {59, d.carteira},
                     {60, txt(d.documento, 11)},
                     {75, ddmmaaaa(d.vencimento)},
                     {83, num(d.valor, 15)},
                     {98, QStringLiteral("104")},
                     {101, QStringLiteral("012340")},
                     {107, txt(d.usoEmpresa, 25)},
                     {132, QStringLiteral("09")},
                     {134, d.tipoInscricao},
                     {135, num(d.inscricao.toLongLong(), 15)},
                     {150, txt(d.sacado, 40)},
                     {200, num(d.tarifa, 15)},
                     {215, txt(d.motivos, 10)}},
                    240);
}

inline QString segmentoU104(const Detalhe104& d, int lote, int sequencia)
{
    return registro({{1, QStringLiteral("104") + num(lote, 4) + QStringLiteral("3") + num(sequencia, 5)
                             + QStringLiteral("U ") + d.movimento},
                     {18, num(d.juros, 15)},
                     {33, num(d.desconto, 15)},
                     {48, num(d.abatimento, 15)},
                     {63, num(d.iof, 15)},
                     {78, num(d.pago, 15)},
                     {93, num(d.liquido, 15)},
                     {108, num(d.outrasDespesas, 15)},
                     {123, num(d.outrosCreditos, 15)},
                     {138, ddmmaaaa(d.ocorrencia)},
                     {146, ddmmaaaa(d.credito)}},
                    240);
}

inline QString trailerLoteRetorno104(int lote, int registros)
{
    return registro({{1, QStringLiteral("104") + num(lote, 4) + QStringLiteral("5")}, {18, num(registros, 6)}}, 240);
}

inline QString trailerArquivoRetorno104(int lotes, int registros)
{
    return registro({{1, QStringLiteral("10499999")}, {18, num(lotes, 6)}, {24, num(registros, 6)}}, 240);
}

// A return of one batch per list of titles: file header, per batch its header, a T and a U segment per
// title and its trailer, and the file trailer.
inline QStringList retorno104(const QDate& data, const QTime& hora, int nsa, const QList<QList<Detalhe104>>& lotes)
{
    QStringList r{cabecalhoArquivoRetorno104(data, hora, nsa)};
    int lote = 0;
    for (const QList<Detalhe104>& titulos : lotes) {
        ++lote;
        const qsizetype inicio = r.size();
        r << cabecalhoLoteRetorno104(lote, data, nsa);
        int sequencia = 0;
        for (const Detalhe104& d : titulos) {
            r << segmentoT104(d, lote, ++sequencia);
            r << segmentoU104(d, lote, ++sequencia);
        }
        r << trailerLoteRetorno104(lote, int(r.size() - inicio) + 1);
    }
    r << trailerArquivoRetorno104(lote, int(r.size()) + 1);
    return r;
}

inline QStringList retorno104(const QDate& data, const QTime& hora, int nsa, const QList<Detalhe104>& titulos)
{
    return retorno104(data, hora, nsa, QList<QList<Detalhe104>>{titulos});
}

// The demo's return of bank 104: three titles of the beneficiary 123456 of agency 01234-5 (the first
// registered, the second paid late with tariff and interest, the third refused with two reasons).
inline QStringList retornoDemo104()
{
    QList<Detalhe104> titulos;
    const struct {
        const char* nosso;
        const char* documento;
        const char* sacado;
        const char* cnpj;
        int dia;
        qint64 centavos;
    } amostras[] = {
        {"14000000000001201", "4821/1", "ACOUGUE BOA CARNE LTDA", "11222333000181", 16, 1538450},
        {"14000000000001202", "4822/1", "MERCADO PANTANAL S.A.", "22333444000172", 20, 842300},
        {"14000000000001203", "4823/1", "CHURRASCARIA RODEIO LTDA", "33444555000163", 25, 265000},
    };
    for (const auto& a : amostras) {
        Detalhe104 d;
        d.nossoNumero = QString::fromLatin1(a.nosso);
        d.documento = QString::fromLatin1(a.documento);
        d.usoEmpresa = QStringLiteral("PED-") + d.nossoNumero.right(4);
        d.sacado = QString::fromLatin1(a.sacado);
        d.inscricao = QString::fromLatin1(a.cnpj);
        d.vencimento = QDate(2026, 3, a.dia);
        d.valor = a.centavos;
        d.ocorrencia = QDate(2026, 3, 3);
        titulos << d;
    }
    titulos[0].movimento = QStringLiteral("02");
    titulos[0].tarifa = 250;
    titulos[1].movimento = QStringLiteral("06");
    titulos[1].ocorrencia = QDate(2026, 3, 23);
    titulos[1].tarifa = 350;
    titulos[1].juros = 3 * (amostras[1].centavos / 3000);
    titulos[1].pago = titulos[1].valor + titulos[1].juros;
    titulos[1].liquido = titulos[1].pago - titulos[1].tarifa;
    titulos[1].credito = QDate(2026, 3, 24);
    titulos[2].movimento = QStringLiteral("03");
    titulos[2].motivos = QStringLiteral("0845");
    return retorno104(QDate(2026, 3, 24), QTime(6, 40, 12), 1, titulos);
}

}  // namespace cnab
