/*
 * Builds a complete return as a list of 240-character strings, with no line ends and no file
 * access of its own. The position tables say where each field goes, one function per record kind
 * formats the values, and porTabela joins the two, throwing std::logic_error when a name is not in
 * the table or a text is not exactly as wide as its field. retorno104 drives these functions in
 * file order and derives batch numbers, sequence numbers and record counts from the list as it
 * grows. retornoDemo104 feeds it fixed sample titles, so its output is the same on each call.
 */
#pragma once
// A test-side writer of CNAB 240 return files of bank 104 (CAIXA, SIGCB), built from the published positions
// of the bank's layout and from nothing of the library's own: records of 240 blanks with each field put at
// its 1-based position. The benchmark and the demo write their 104 return files with it too.

#include "Cnab400Teste.h"

#include <QTime>

namespace cnab {

// Gives eight characters in either case, which the date fields need to pass porTabela's width
// check: 24 March 2026 becomes "24032026", and a default-constructed QDate, which is invalid,
// becomes eight zeros.
inline QString ddmmaaaa(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("ddMMyyyy")) : QStringLiteral("00000000");
}

// One title of a return as the bank reports it in a T and a U segment; values in cents.
struct Detalhe104 {
    // Two characters, written unpadded into the title's T, U and Y segments alike, so the records
    // of one title agree on the movement.
    QString movimento = QStringLiteral("02");
    // This and the other identification texts that go through neither num nor txt must have the
    // exact width of their field: 5 here, 1 for the digit, 6 for the beneficiary, 17 for the nosso
    // número and 1 for the carteira. A shorter or longer value makes porTabela throw.
    QString agencia = QStringLiteral("01234");
    QString digitoAgencia = QStringLiteral("5");
    QString beneficiario = QStringLiteral("123456");
    QString nossoNumero = QStringLiteral("14000000000000123");
    QString carteira = QStringLiteral("1");
    // May be of any length: txt fills it with blanks to 15 characters or cuts what goes beyond
    // them.
    QString documento;
    // Left unset, this and the other dates below come out as eight zeros.
    QDate vencimento;
    // Amounts are whole cents zero-filled to 15 digits, so 1538450 becomes "000000001538450". num
    // widens but never cuts, so an amount of more than 15 digits makes porTabela throw.
    qint64 valor = 0;
    QString usoEmpresa;
    QString tipoInscricao = QStringLiteral("2");
    // Digits only. Segment T converts it to a number to widen it to 15 positions, "11222333000181"
    // becoming "011222333000181"; a punctuated text fails that conversion, yields 0 and is written
    // as fifteen zeros.
    QString inscricao = QStringLiteral("11222333000181");
    QString sacado;
    qint64 tarifa = 0;
    // Reason codes side by side with no separator; the field holds 10 characters and txt cuts the
    // rest.
    QString motivos;
    qint64 juros = 0;
    qint64 desconto = 0;
    qint64 abatimento = 0;
    qint64 iof = 0;
    // Written as given, like the net amount below: no function here derives them from the face
    // value, interest or tariff, so a caller who wants consistent sums must compute them, as
    // retornoDemo104 does.
    qint64 pago = 0;
    qint64 liquido = 0;
    qint64 outrasDespesas = 0;
    qint64 outrosCreditos = 0;
    QDate ocorrencia;
    QDate credito;
};

// The return's file header (record 0), as FEBRABAN's CNAB 240 layout places it.
inline constexpr std::initializer_list<Posicao> kCabecalhoArquivo104 = {
    {"banco", 1, 3},                 {"lote", 4, 7},                   {"tipo de registro", 8, 8},
    {"uso exclusivo 1", 9, 17},      {"tipo de inscrição", 18, 18},    {"inscrição da empresa", 19, 32},
    {"uso exclusivo 2", 33, 52},     {"agência", 53, 57},              {"dígito da agência", 58, 58},
    {"código do beneficiário", 59, 64}, {"uso exclusivo 3", 65, 72},   {"nome da empresa", 73, 102},
    {"nome do banco", 103, 132},     {"uso exclusivo 4", 133, 142},    {"código remessa/retorno", 143, 143},
    {"data de geração", 144, 151},   {"hora de geração", 152, 157},    {"número sequencial", 158, 163},
    {"versão do leiaute", 164, 166}, {"densidade", 167, 171},          {"uso exclusivo 5", 172, 240},
};

// The return's batch header (record 1).
inline constexpr std::initializer_list<Posicao> kCabecalhoLote104 = {
    {"banco", 1, 3},                 {"lote", 4, 7},                   {"tipo de registro", 8, 8},
    {"operação", 9, 9},              {"serviço", 10, 11},              {"uso exclusivo 1", 12, 13},
    {"versão do leiaute", 14, 16},   {"uso exclusivo 2", 17, 17},      {"tipo de inscrição", 18, 18},
    {"inscrição da empresa", 19, 33}, {"código do beneficiário", 34, 39}, {"uso exclusivo 3", 40, 53},
    {"agência", 54, 58},             {"dígito da agência", 59, 59},    {"código do beneficiário 2", 60, 65},
    {"uso exclusivo 4", 66, 73},     {"nome da empresa", 74, 103},     {"mensagens", 104, 183},
    {"número do retorno", 184, 191}, {"data de gravação", 192, 199},   {"data do crédito", 200, 207},
    {"uso exclusivo 5", 208, 240},
};

// The batch trailer (record 5) and the file trailer (record 9), as far as the reader needs them.
inline constexpr std::initializer_list<Posicao> kTrailerLote104 = {
    {"banco", 1, 3}, {"lote", 4, 7}, {"tipo de registro", 8, 8}, {"uso exclusivo 1", 9, 17},
    {"registros do lote", 18, 23}, {"totais e uso exclusivo", 24, 240},
};
inline constexpr std::initializer_list<Posicao> kTrailerArquivo104 = {
    {"banco", 1, 3}, {"lote", 4, 7}, {"tipo de registro", 8, 8}, {"uso exclusivo 1", 9, 17},
    {"lotes", 18, 23}, {"registros", 24, 29}, {"uso exclusivo 2", 30, 240},
};

// The number nsa has six positions, so a value above 999999 throws. An invalid hora also throws,
// because its toString gives an empty text where six characters are expected.
inline QString cabecalhoArquivoRetorno104(const QDate& data, const QTime& hora, int nsa,
                                          const QString& empresa = QStringLiteral("FRIGORIFICO SAO BENTO LTDA"))
{
    // Names are matched against the table as text, so accents and spaces must be spelled the same
    // in both places. Fields not listed here, such as "uso exclusivo 1", stay blank, while those
    // given num(0, n) are filled with zeros instead.
    return porTabela(kCabecalhoArquivo104,
                     {{"banco", QStringLiteral("104")},
                      {"lote", QStringLiteral("0000")},
                      {"tipo de registro", QStringLiteral("0")},
                      {"tipo de inscrição", QStringLiteral("2")},
                      {"inscrição da empresa", QStringLiteral("12345678000195")},
                      {"uso exclusivo 2", num(0, 20)},
                      {"agência", QStringLiteral("01234")},
                      {"dígito da agência", QStringLiteral("5")},
                      {"código do beneficiário", QStringLiteral("123456")},
                      {"uso exclusivo 3", num(0, 8)},
                      {"nome da empresa", txt(empresa, 30)},
                      {"nome do banco", txt(QStringLiteral("CAIXA ECONOMICA FEDERAL"), 30)},
                      {"código remessa/retorno", QStringLiteral("2")},
                      {"data de geração", ddmmaaaa(data)},
                      {"hora de geração", hora.toString(QStringLiteral("HHmmss"))},
                      {"número sequencial", num(nsa, 6)},
                      {"versão do leiaute", QStringLiteral("050")},
                      {"densidade", num(0, 5)}},
                     240);
}

// Repeats the company's identification from the file header, but at this record's own widths: the
// registration takes 15 positions instead of 14, hence its leading zero, and nsa takes 8 instead
// of 6. The credit date is zeros at this level; each title's own goes in its segment U.
inline QString cabecalhoLoteRetorno104(int lote, const QDate& data, int nsa)
{
    return porTabela(kCabecalhoLote104,
                     {{"banco", QStringLiteral("104")},
                      {"lote", num(lote, 4)},
                      {"tipo de registro", QStringLiteral("1")},
                      {"operação", QStringLiteral("T")},
                      {"serviço", QStringLiteral("01")},
                      {"uso exclusivo 1", QStringLiteral("00")},
                      {"versão do leiaute", QStringLiteral("030")},
                      {"tipo de inscrição", QStringLiteral("2")},
                      {"inscrição da empresa", QStringLiteral("012345678000195")},
                      {"código do beneficiário", QStringLiteral("123456")},
                      {"uso exclusivo 3", num(0, 14)},
                      {"agência", QStringLiteral("01234")},
                      {"dígito da agência", QStringLiteral("5")},
                      {"código do beneficiário 2", QStringLiteral("123456")},
                      {"uso exclusivo 4", num(0, 8)},
                      {"nome da empresa", txt(QStringLiteral("FRIGORIFICO SAO BENTO LTDA"), 30)},
                      {"número do retorno", num(nsa, 8)},
                      {"data de gravação", ddmmaaaa(data)},
                      {"data do crédito", num(0, 8)}},
                     240);
}

// Segment T of the return (one per title), as FEBRABAN's CNAB 240 collection layout places it; the nosso
// número sits where the remittance's segment P puts it, in the last 17 positions of the title's
// identification at the bank (038-057).
inline constexpr std::initializer_list<Posicao> kSegmentoT104 = {
    {"banco", 1, 3},                    {"lote", 4, 7},                   {"tipo de registro", 8, 8},
    {"sequência no lote", 9, 13},       {"segmento", 14, 14},             {"uso exclusivo 1", 15, 15},
    {"código de movimento", 16, 17},    {"agência", 18, 22},              {"dígito da agência", 23, 23},
    {"código do beneficiário", 24, 29}, {"uso exclusivo 2", 30, 40},      {"nosso número", 41, 57},
    {"carteira", 58, 58},               {"número do documento", 59, 73}, {"vencimento", 74, 81},
    {"valor nominal", 82, 96},          {"banco cobrador", 97, 99},       {"agência cobradora", 100, 104},
    {"dígito da agência cobradora", 105, 105}, {"uso da empresa", 106, 130}, {"moeda", 131, 132},
    {"tipo de inscrição do pagador", 133, 133}, {"inscrição do pagador", 134, 148},
    {"nome do pagador", 149, 188},      {"contrato", 189, 198},           {"tarifa", 199, 213},
    {"motivos", 214, 223},              {"uso exclusivo 3", 224, 240},
};

// Segment U of the return (right after its T), as FEBRABAN's CNAB 240 collection layout places it.
inline constexpr std::initializer_list<Posicao> kSegmentoU104 = {
    {"banco", 1, 3},                    {"lote", 4, 7},                   {"tipo de registro", 8, 8},
    {"sequência no lote", 9, 13},       {"segmento", 14, 14},             {"uso exclusivo 1", 15, 15},
    {"código de movimento", 16, 17},    {"juros, multa e encargos", 18, 32}, {"desconto", 33, 47},
    {"abatimento", 48, 62},             {"IOF", 63, 77},                  {"valor pago", 78, 92},
    {"valor líquido", 93, 107},         {"outras despesas", 108, 122},    {"outros créditos", 123, 137},
    {"data da ocorrência", 138, 145},   {"data do crédito", 146, 153},    {"uso exclusivo 2", 154, 240},
};

// An optional segment Y (after its title's U), as FEBRABAN's CNAB 240 places the part every detail shares
// and the optional record's identification ("01", "03", ...); its data are the bank's own.
inline constexpr std::initializer_list<Posicao> kSegmentoY104 = {
    {"banco", 1, 3},                    {"lote", 4, 7},                   {"tipo de registro", 8, 8},
    {"sequência no lote", 9, 13},       {"segmento", 14, 14},             {"uso exclusivo 1", 15, 15},
    {"código de movimento", 16, 17},    {"registro opcional", 18, 19},    {"dados do registro opcional", 20, 240},
};

// Takes only the movement from the title. The identification in opcional must be exactly two
// characters or porTabela throws, and the filler text is blank-padded to 221, the width of
// positions 20 to 240.
inline QString segmentoY104(const Detalhe104& d, int lote, int sequencia, const QString& opcional)
{
    return porTabela(kSegmentoY104,
                     {{"banco", QStringLiteral("104")},
                      {"lote", num(lote, 4)},
                      {"tipo de registro", QStringLiteral("3")},
                      {"sequência no lote", num(sequencia, 5)},
                      {"segmento", QStringLiteral("Y")},
                      {"código de movimento", d.movimento},
                      {"registro opcional", opcional},
                      {"dados do registro opcional", txt(QStringLiteral("DADOS DO BANCO"), 221)}},
                     240);
}

// Carries what identifies the title: its number, due date, face value, payer, tariff and reasons.
// The sequence is the record's place within the batch, not the title's, and the caller must
// advance it for each segment.
inline QString segmentoT104(const Detalhe104& d, int lote, int sequencia)
{
    return porTabela(kSegmentoT104,
                     {{"banco", QStringLiteral("104")},
                      {"lote", num(lote, 4)},
                      {"tipo de registro", QStringLiteral("3")},
                      {"sequência no lote", num(sequencia, 5)},
                      {"segmento", QStringLiteral("T")},
                      {"código de movimento", d.movimento},
                      {"agência", d.agencia},
                      {"dígito da agência", d.digitoAgencia},
                      {"código do beneficiário", d.beneficiario},
                      {"uso exclusivo 2", num(0, 11)},
                      {"nosso número", d.nossoNumero},
                      {"carteira", d.carteira},
                      {"número do documento", txt(d.documento, 15)},
                      {"vencimento", ddmmaaaa(d.vencimento)},
                      {"valor nominal", num(d.valor, 15)},
                      {"banco cobrador", QStringLiteral("104")},
                      {"agência cobradora", QStringLiteral("01234")},
                      {"dígito da agência cobradora", QStringLiteral("0")},
                      {"uso da empresa", txt(d.usoEmpresa, 25)},
                      {"moeda", QStringLiteral("09")},
                      {"tipo de inscrição do pagador", d.tipoInscricao},
                      {"inscrição do pagador", num(d.inscricao.toLongLong(), 15)},
                      {"nome do pagador", txt(d.sacado, 40)},
                      {"contrato", num(0, 10)},
                      {"tarifa", num(d.tarifa, 15)},
                      {"motivos", txt(d.motivos, 10)}},
                     240);
}

// Holds the amounts and dates of the event but no nosso número, so only its place directly after
// the T of the same title ties it to that title. Pass the same d and lote as for that T, and the
// next sequence number.
inline QString segmentoU104(const Detalhe104& d, int lote, int sequencia)
{
    return porTabela(kSegmentoU104,
                     {{"banco", QStringLiteral("104")},
                      {"lote", num(lote, 4)},
                      {"tipo de registro", QStringLiteral("3")},
                      {"sequência no lote", num(sequencia, 5)},
                      {"segmento", QStringLiteral("U")},
                      {"código de movimento", d.movimento},
                      {"juros, multa e encargos", num(d.juros, 15)},
                      {"desconto", num(d.desconto, 15)},
                      {"abatimento", num(d.abatimento, 15)},
                      {"IOF", num(d.iof, 15)},
                      {"valor pago", num(d.pago, 15)},
                      {"valor líquido", num(d.liquido, 15)},
                      {"outras despesas", num(d.outrasDespesas, 15)},
                      {"outros créditos", num(d.outrosCreditos, 15)},
                      {"data da ocorrência", ddmmaaaa(d.ocorrencia)},
                      {"data do crédito", ddmmaaaa(d.credito)}},
                     240);
}

// The count in registros must include the batch header and this trailer as well as the segments;
// it is written as received.
inline QString trailerLoteRetorno104(int lote, int registros)
{
    return porTabela(kTrailerLote104,
                     {{"banco", QStringLiteral("104")},
                      {"lote", num(lote, 4)},
                      {"tipo de registro", QStringLiteral("5")},
                      {"registros do lote", num(registros, 6)}},
                     240);
}

// Uses batch number 9999 where the file header has 0000, so neither looks like a real batch. The
// count in registros covers the whole file, both file records included.
inline QString trailerArquivoRetorno104(int lotes, int registros)
{
    return porTabela(kTrailerArquivo104,
                     {{"banco", QStringLiteral("104")},
                      {"lote", QStringLiteral("9999")},
                      {"tipo de registro", QStringLiteral("9")},
                      {"lotes", num(lotes, 6)},
                      {"registros", num(registros, 6)}},
                     240);
}

// A return of one batch per list of titles: file header, per batch its header, a T and a U segment per
// title (and an optional Y of that identification after each U) and its trailer, and the file trailer.
inline QStringList retorno104(const QDate& data, const QTime& hora, int nsa, const QList<QList<Detalhe104>>& lotes,
                              const QString& opcionalAposU = QString())
{
    QStringList r{cabecalhoArquivoRetorno104(data, hora, nsa)};
    // Raised before use, so batches are numbered from 1; after the loop it equals the number of
    // batches, which the file trailer needs.
    int lote = 0;
    for (const QList<Detalhe104>& titulos : lotes) {
        ++lote;
        // Index of this batch's header, taken before the header is appended so that the trailer's
        // count includes it.
        const qsizetype inicio = r.size();
        r << cabecalhoLoteRetorno104(lote, data, nsa);
        // Restarts in each batch and counts segments, not titles: without segment Y the first
        // title gets 1 and 2 and the second 3 and 4; with it they get 1 to 3 and 4 to 6.
        int sequencia = 0;
        for (const Detalhe104& d : titulos) {
            r << segmentoT104(d, lote, ++sequencia);
            r << segmentoU104(d, lote, ++sequencia);
            // An empty identification, the default, leaves segment Y out altogether, and the
            // sequence then has no gap.
            if (!opcionalAposU.isEmpty())
                r << segmentoY104(d, lote, ++sequencia, opcionalAposU);
        }
        // The added 1 is the trailer itself, not yet in the list. Three titles without Y give one
        // header and six segments, so 7 + 1 = 8; a batch without titles gives 2.
        r << trailerLoteRetorno104(lote, int(r.size() - inicio) + 1);
    }
    // Counts itself in the same way: the file header and one batch of 8 records make 9, so 10 is
    // written. With no batches at all the file is just header and trailer, with 0 batches and 2
    // records.
    r << trailerArquivoRetorno104(lote, int(r.size()) + 1);
    return r;
}

// Wraps the titles as a single batch, without segment Y. An empty list still produces that batch,
// with its header and trailer and nothing between them.
inline QStringList retorno104(const QDate& data, const QTime& hora, int nsa, const QList<Detalhe104>& titulos)
{
    return retorno104(data, hora, nsa, QList<QList<Detalhe104>>{titulos});
}

// The demo's return of bank 104: three titles of the beneficiary 123456 of agency 01234-5 (the first
// registered, the second paid late with tariff and interest, the third refused with two reasons).
inline QStringList retornoDemo104()
{
    QList<Detalhe104> titulos;
    // The fields in which the three titles differ; dia is the due day in March 2026 and centavos
    // the face value.
    const struct {
        const char* nosso;
        const char* documento;
        const char* sacado;
        const char* cnpj;
        int dia;
        qint64 centavos;
    } amostras[] = {
        {"14000000000001201", "4821/1", "ACOUGUE BOA CARNE LTDA", "11222333000181", 16, 1538450},
        {"14000000000001202", "4822/1", "MERCADO PANTANAL S.A.", "22333444000181", 20, 842300},
        {"14000000000001203", "4823/1", "CHURRASCARIA RODEIO LTDA", "33444555000181", 25, 265000},
    };
    for (const auto& a : amostras) {
        // Starts from the struct's defaults, which supply the agency, beneficiary and carteira
        // that match the fixed values in the two headers.
        Detalhe104 d;
        d.nossoNumero = QString::fromLatin1(a.nosso);
        d.documento = QString::fromLatin1(a.documento);
        // The last four digits of the nosso número make the company's own reference, "PED-1201"
        // for the first title.
        d.usoEmpresa = QStringLiteral("PED-") + d.nossoNumero.right(4);
        d.sacado = QString::fromLatin1(a.sacado);
        d.inscricao = QString::fromLatin1(a.cnpj);
        d.vencimento = QDate(2026, 3, a.dia);
        d.valor = a.centavos;
        // The event date shared by the titles; the paid one replaces it below.
        d.ocorrencia = QDate(2026, 3, 3);
        titulos << d;
    }
    // The indexes from here on follow the order of amostras, so reordering the samples would give
    // these outcomes to other titles.
    titulos[0].movimento = QStringLiteral("02");
    titulos[0].tarifa = 250;
    titulos[1].movimento = QStringLiteral("06");
    titulos[1].ocorrencia = QDate(2026, 3, 23);
    titulos[1].tarifa = 350;
    // Three days late, from the 20th to the 23rd, at 1/3000 of the value a day, which is 1% per 30
    // days. The daily amount is cut to whole cents before multiplying: 842300 / 3000 gives 280,
    // times 3 is 840. Multiplying first would give 842.
    titulos[1].juros = 3 * (amostras[1].centavos / 3000);
    // Needs the interest set above, and the net amount needs this in turn: 842300 + 840 = 843140
    // paid, less the tariff of 350 leaves 842790.
    titulos[1].pago = titulos[1].valor + titulos[1].juros;
    titulos[1].liquido = titulos[1].pago - titulos[1].tarifa;
    titulos[1].credito = QDate(2026, 3, 24);
    titulos[2].movimento = QStringLiteral("03");
    // Two codes of two digits, 08 and 45, padded with blanks to the field's 10 characters.
    titulos[2].motivos = QStringLiteral("0845");
    // Only the paid title has a credit date, so the other two carry zeros there. The time is
    // written as "064012", and the result is 10 records: two for the file, two for the batch and
    // six segments.
    return retorno104(QDate(2026, 3, 24), QTime(6, 40, 12), 1, titulos);
}

}  // namespace cnab
