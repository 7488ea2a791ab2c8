// CAIXA's CNAB 240 collection files (remittance and return) of its collection system SIGCB, from the bank's
// "Leiaute de Arquivo Eletrônico Padrão CNAB 240 - Cobrança Bancária" and the FEBRABAN CNAB 240 standard it
// follows. Positions count from 1; "9" fields are digits, zero-filled on the left, "X" fields text, aligned
// left and blank-filled; values have two decimals and no separator; dates are DDMMAAAA. A field whose
// content is not known here with certainty is written as the layout's filler (blanks in X fields, zeros in 9
// fields) and never read. Every record begins with the bank "104" (001-003), the batch (004-007: "0000"
// for the file header, "9999" for the file trailer) and the record type (008).
//
// File header (record 0)
//   009-017  X(9)   blanks                          018-018  9(1)   company's inscription: 1 CPF, 2 CNPJ
//   019-032  9(14)  company's CPF/CNPJ (1)          033-052  9(20)  zeros
//   053-057  9(5)   agency                          058-058  X(1)   agency's digit
//   059-064  9(6)   beneficiary's code              065-072  9(8)   zeros
//   073-102  X(30)  company's name                  103-132  X(30)  "CAIXA ECONOMICA FEDERAL"
//   133-142  X(10)  blanks                          143-143  9(1)   1 remittance, 2 return
//   144-151  9(8)   date of the file                152-157  9(6)   time, HHMMSS
//   158-163  9(6)   file sequence (NSA)             164-166  9(3)   layout version "050"
//   167-171  9(5)   zeros                           172-191  X(20)  blanks
//   192-211  X(20)  "REMESSA-PRODUCAO" or "REMESSA-TESTE"            212-240  X(29)  blanks
//
// Batch header (record 1)
//   009-009  X(1)   operation: R remittance, T return                010-011  9(2)   service "01"
//   012-013  9(2)   zeros                           014-016  9(3)   batch layout version "030"
//   017-017  X(1)   blank                           018-018  9(1)   company's inscription
//   019-033  9(15)  company's CPF/CNPJ              034-039  9(6)   beneficiary's code
//   040-053  9(14)  zeros                           054-058  9(5)   agency
//   059-059  X(1)   agency's digit                  060-065  9(6)   beneficiary's code
//   066-073  9(8)   zeros                           074-103  X(30)  company's name
//   104-183  X(80)  messages 1 and 2: blanks        184-191  9(8)   file sequence
//   192-199  9(8)   date of the file                200-207  9(8)   zeros
//   208-240  X(33)  blanks
//
// Every detail (record 3): 009-013 9(5) its sequence in the batch, 014 X(1) segment, 015 blank, 016-017 9(2)
// movement code.
//
// Segment P, one per title
//   018-022  9(5)   agency                          023-023  X(1)   agency's digit
//   024-029  9(6)   beneficiary's code              030-040  9(11)  zeros
//   041-057  9(17)  nosso número: modality (14 or 24) and the 15 digits
//   058-058  9(1)   portfolio "1", simple collection
//   059-059  9(1)   1 registered, 2 not registered  060-060  X(1)   document "2", book-entry
//   061-061  9(1)   issued by: 1 bank, 2 beneficiary, 4 bank again, 5 bank not again
//   062-062  X(1)   delivery: 0 by the beneficiary, 1 to the payer by mail
//   063-073  X(11)  document number                 074-077  X(4)   blanks
//   078-085  9(8)   due date                        086-100  9(15)  face value
//   101-105  9(5)   collecting agency: zeros        106-106  X(1)   its digit "0"
//   107-108  9(2)   document kind                   109-109  X(1)   acceptance: A or N
//   110-117  9(8)   document date                   118-118  9(1)   interest: 1 per day, 3 none
//   119-126  9(8)   interest from                   127-141  9(15)  interest per day
//   142-142  9(1)   discount: 1 fixed until the date, 0 none
//   143-150  9(8)   discount until (due date if none) 151-165  9(15)  discount
//   166-180  9(15)  IOF                             181-195  9(15)  rebate
//   196-220  X(25)  company's use: SeuNumero        221-221  9(1)   protest: 1 calendar days, 3 none
//   222-223  9(2)   days to protest                 224-224  9(1)   write-off: 1 after days, 2 none
//   225-227  9(3)   days to write-off               228-229  9(2)   currency "09"
//   230-239  9(10)  zeros                           240-240  X(1)   blank
//
// Segment Q, one per title
//   018-018  9(1)   payer's inscription: 1 CPF, 2 CNPJ              019-033  9(15)  payer's CPF/CNPJ (1)
//   034-073  X(40)  payer's name                    074-113  X(40)  street, number and complement (2)
//   114-128  X(15)  district                        129-136  9(8)   postal code
//   137-151  X(15)  city                            152-153  X(2)   state
//   154-154  9(1)   guarantor's inscription: 0 none, 1 CPF, 2 CNPJ  155-169  9(15)  guarantor's CPF/CNPJ (1)
//   170-209  X(40)  guarantor's name                210-212  9(3)   zeros
//   213-240  X(28)  blanks
//
// Segment R, for a title with instruction lines
//   018-089  second and third discounts and the fine: codes "0", dates and values zeros
//   090-099  X(10)  blanks                          100-139  X(40)  message 3: first instruction line
//   140-179  X(40)  message 4: second instruction line              180-240  X(61)  blanks
//
// Batch trailer (record 5)
//   009-017  X(9)   blanks                          018-023  9(6)   records of the batch, header and
//   024-092  9(69)  totals: zeros in a remittance                   trailer included
//   093-240  X(148) blanks
//
// File trailer (record 9)
//   009-017  X(9)   blanks                          018-023  9(6)   batches
//   024-029  9(6)   records of the file             030-240  X(211) blanks
//
// (1) The digits typed, without the dots, slash and hyphen of its spelling, with valid check digits for its
//     kind (the batch header's company as well; a guarantor named without one is refused); an alphanumeric
//     CNPJ, which these numeric fields cannot carry, is refused naming the bank; (2) the complement shortened
//     first, by whole words, then the street cut so that the number fits whole (arquivos::logradouro).
//
// A beneficiary of 7 digits (Cedente7posicoes) is refused: CAIXA writes its files in the layout 107 (file
// header) and 067 (batch header), whose place for the code is not known here.
//
// Return: the file header's 018-032 (the company), 073-102 (its name), 144-151 and 152-157 (DataArquivo),
// 158-163 (NumeroArquivo); batch headers; then per title:
//   Segment T                                       Segment U (right after its T)
//   018-022  9(5)   agency                          018-032  9(15)  interest, fine and charges
//   023-023  X(1)   agency's digit                  033-047  9(15)  discount
//   024-029  9(6)   beneficiary's code              048-062  9(15)  rebate
//   041-057  9(17)  nosso número, as segment P       063-077  9(15)  IOF
//                   writes it                       078-092  9(15)  paid: ValorCobrado
//   058-058  9(1)   portfolio                       093-107  9(15)  net credit: not read
//   059-073  X(15)  document number                 108-122  9(15)  other expenses
//   074-081  9(8)   due date                        123-137  9(15)  other credits
//   082-096  9(15)  face value                      138-145  9(8)   occurrence date
//   097-105         collecting bank and agency      146-153  9(8)   credit date
//   106-130  X(25)  company's use: SeuNumero
//   131-132  9(2)   currency
//   133-133  9(1)   payer's inscription
//   134-148  9(15)  payer's CPF/CNPJ
//   149-188  X(40)  payer's name
//   189-198  9(10)  contract
//   199-213  9(15)  tariff: ValorDespesaCobranca
//   214-223  X(10)  rejection reasons (5 x 2)
// The batch trailer's 018-023 and the file trailer's 018-023 and 024-029 must count what was read, and every
// detail's 009-013 its place in the batch. Segments other than T and U (any other letter at 014: Y after a
// U, as banks may add) are passed over and counted; a T must be followed by its U. The batch trailer's
// counts and totals of titles (from 024) are not checked: their positions are not known here with
// certainty. A batch's optional records of types 2 and 4 (before and after its details) are counted and
// passed over. A file header of layout 107 (164-166, beneficiary codes of 7 digits) is refused. Dates of all
// zeros or all blanks are no date.

#include "charges/ArquivoBanco.h"
#include "charges/CamposBanco.h"
#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/Error.h"

#include <memory>
#include <vector>

namespace zorla {

namespace {

constexpr const char* kCaixa = "104";
constexpr int kTamanho = 240;
constexpr int kDetalhesPorLote = 99'999;       // the detail's sequence in its batch has five digits
constexpr int kRegistrosPorArquivo = 999'999;  // the file trailer's count has six

using arquivos::CodigoOcorrencia;
using arquivos::Leitor;
using arquivos::Registro;
using bancos::campoInvalido;
using bancos::numero;

// What a remittance asks, by the bank's movement code. The occurrences not here have no code.
constexpr CodigoOcorrencia kOcorrenciasRemessa[] = {
    {toRemessaRegistrar, "01"},                  // entrada de títulos
    {toRemessaBaixar, "02"},                     // pedido de baixa
    {toRemessaConcederAbatimento, "04"},         // concessão de abatimento
    {toRemessaCancelarAbatimento, "05"},         // cancelamento de abatimento
    {toRemessaAlterarVencimento, "06"},          // alteração de vencimento
    {toRemessaConcederDesconto, "07"},           // concessão de desconto
    {toRemessaCancelarDesconto, "08"},           // cancelamento de desconto
    {toRemessaProtestar, "09"},                  // protestar
    {toRemessaCancelarInstrucaoProtesto, "11"},  // sustar protesto e manter em carteira
    {toRemessaAlterarNomeEnderecoSacado, "31"},  // alteração de outros dados
};

// What a return reports, by the bank's movement code. A code not here is toRetornoOutrasOcorrencias.
constexpr CodigoOcorrencia kOcorrenciasRetorno[] = {
    {toRetornoRegistroConfirmado, "02"},                      // entrada confirmada
    {toRetornoRegistroRecusado, "03"},                        // entrada rejeitada
    {toRetornoLiquidado, "06"},                               // liquidação
    {toRetornoRecebimentoInstrucaoConcederDesconto, "07"},    // confirmação da instrução de desconto
    {toRetornoRecebimentoInstrucaoCancelarDesconto, "08"},    // confirmação do cancelamento do desconto
    {toRetornoBaixado, "09"},                                 // baixa
    {toRetornoTituloEmSer, "11"},                             // títulos em carteira
    {toRetornoRecebimentoInstrucaoConcederAbatimento, "12"},  // confirmação da instrução de abatimento
    {toRetornoRecebimentoInstrucaoCancelarAbatimento, "13"},  // confirmação do cancelamento do abatimento
    {toRetornoRecebimentoInstrucaoAlterarVencimento, "14"},   // confirmação da alteração de vencimento
    {toRetornoBaixadoFrancoPagamento, "15"},                  // franco de pagamento
    {toRetornoLiquidadoSemRegistro, "17"},                    // liquidação após baixa ou sem registro
    {toRetornoRecebimentoInstrucaoProtestar, "19"},           // confirmação da instrução de protesto
    {toRetornoRecebimentoInstrucaoSustarProtesto, "20"},      // confirmação da sustação de protesto
    {toRetornoEncaminhadoACartorio, "23"},                    // remessa a cartório
    {toRetornoRetiradoDeCartorio, "24"},                      // retirada de cartório
    {toRetornoBaixaPorProtesto, "25"},                        // protestado e baixado
    {toRetornoComandoRecusado, "26"},                         // instrução rejeitada
    {toRetornoRecebimentoInstrucaoAlterarDados, "27"},        // confirmação da alteração de outros dados
    {toRetornoDebitoTarifas, "28"},                           // débito de tarifas e custas
    {toRetornoComandoRecusado, "30"},                         // alteração de dados rejeitada
};

// ---- Writing ----------------------------------------------------------------------------------------------

const char* especie(TEspecieDocumento e)
{
    switch (e) {
    case edCheque: return "01";
    case edDuplicataMercantil: return "02";
    case edDuplicataMercantialIndicacao: return "03";
    case edDuplicataServico: return "04";
    case edDuplicataServicoIndicacao: return "05";
    case edDuplicataRural: return "06";
    case edLetraCambio: return "07";
    case edNotaCreditoComercial: return "08";
    case edNotaCreditoExportacao: return "09";
    case edNotaCreditoIndustrial: return "10";
    case edNotaCreditoRural: return "11";
    case edNotaPromissoria: return "12";
    case edNotaPromissoriaRural: return "13";
    case edTriplicataMercantil: return "14";
    case edTriplicataServico: return "15";
    case edNotaSeguro: return "16";
    case edRecibo: return "17";
    case edFatura: return "18";
    case edNotaDebito: return "19";
    case edApoliceSeguro: return "20";
    case edMensalidadeEscolar: return "21";
    case edParcelaConsorcio: return "22";
    default: return "99";  // outros
    }
}

const char* emissao(TEmissaoBoleto e)
{
    switch (e) {
    case ebBancoEmite: return "1";
    case ebClienteEmite: return "2";
    case ebBancoReemite: return "4";
    default: return "5";  // ebBancoNaoReemite
    }
}

QString numeroOpcional(const QString& valor, int tamanho, const char* campo)
{
    return arquivos::numeroOpcional(valor, tamanho, campo, kCaixa);
}

void porValor(Registro& r, int posicao, Currency v, const char* campo)
{
    arquivos::porValor(r, posicao, 15, v, campo, kCaixa);
}

void porData(Registro& r, int posicao, TDateTime d, const char* campo)
{
    arquivos::porData(r, posicao, d, true, campo, kCaixa);
}

// Days from the due date to a later date of the title, 1 to maior; refused otherwise.
qint64 prazo(const TbkTitulo& t, TDateTime data, qint64 maior, const char* campo)
{
    const QDate vencimento = dataDe(t.DataVencimento);
    const QDate fim = dataDe(data);
    const qint64 dias = vencimento.isValid() && fim.isValid() ? vencimento.daysTo(fim) : 0;
    if (t.DataVencimento == 0 || dias < 1 || dias > maior)
        campoInvalido(campo, kCaixa, QString::number(data));
    return dias;
}

// The beneficiary's fields every batch and segment repeats, computed again only when they change.
struct ContaCaixa {
    QString agencia;    // 5 digits
    QString digito;     // 1 character
    QString codigo;     // 6 digits
};

class ContasCaixa {
public:
    const ContaCaixa& de(const TbkTitulo& t)
    {
        if (t.Cedente.Cedente7posicoes)
            throw Error(QStringLiteral("O arquivo remessa do banco 104 não está disponível para códigos de "
                                       "beneficiário de 7 dígitos (Cedente7posicoes): as posições do código no "
                                       "leiaute 107 da CAIXA não são conhecidas"));
        const TbkContaBancaria& c = t.Cedente.ContaBancaria;
        if (!valida_ || c.CodigoAgencia != agencia_ || c.DigitoAgencia != digito_
            || t.Cedente.CodigoCedente != codigo_ || t.Cedente.DigitoCodigoCedente != digitoCodigo_) {
            ultima_ = {numero(c.CodigoAgencia, 5, "CodigoAgencia", kCaixa),
                       arquivos::identificador(c.DigitoAgencia, 1, "DigitoAgencia", kCaixa),
                       bancos::beneficiarioCaixa(t).codigo};
            agencia_ = c.CodigoAgencia;
            digito_ = c.DigitoAgencia;
            codigo_ = t.Cedente.CodigoCedente;
            digitoCodigo_ = t.Cedente.DigitoCodigoCedente;
            valida_ = true;
        }
        return ultima_;
    }

private:
    bool valida_ = false;
    QString agencia_, digito_, codigo_, digitoCodigo_;
    ContaCaixa ultima_;
};

void inicio(Registro& r, int lote, char tipo)
{
    r.porLiteral(1, kCaixa);
    r.porNumero(4, 4, lote);
    const char t[2] = {tipo, '\0'};
    r.porLiteral(8, t);
}

QString cabecalhoArquivo(const TbkTitulo& primeiro, const ContaCaixa& c, TDateTime data, qint64 numeroArquivo,
                         bool teste)
{
    Registro r(kTamanho);
    inicio(r, 0, '0');
    r.porNumero(18, 1, arquivos::inscricao(primeiro.Cedente, "Cedente.TipoInscricao", kCaixa));
    r.por(19, 14, arquivos::documento(primeiro.Cedente, 14, "Cedente.NumeroCPFCGC", kCaixa));
    r.porNumero(33, 20, 0);
    r.por(53, 5, c.agencia);
    r.por(58, 1, c.digito);
    r.por(59, 6, c.codigo);
    r.porNumero(65, 8, 0);
    r.porTexto(73, 30, primeiro.Cedente.Nome);
    r.porTexto(103, 30, QStringLiteral("CAIXA ECONOMICA FEDERAL"));
    r.porLiteral(143, "1");
    porData(r, 144, data, "DataArquivo");
    const QTime hora = leituraDe(data).time();
    r.porNumero(152, 2, hora.hour());
    r.porNumero(154, 2, hora.minute());
    r.porNumero(156, 2, hora.second());
    r.porNumero(158, 6, numeroArquivo);
    r.porLiteral(164, "050");
    r.porNumero(167, 5, 0);
    r.porTexto(192, 20, teste ? QStringLiteral("REMESSA-TESTE") : QStringLiteral("REMESSA-PRODUCAO"));
    return r.linha();
}

QString cabecalhoLote(const TbkTitulo& primeiro, const ContaCaixa& c, int lote, TDateTime data, qint64 numeroArquivo)
{
    Registro r(kTamanho);
    inicio(r, lote, '1');
    r.porLiteral(9, "R01");
    r.porLiteral(12, "00030");
    r.porNumero(18, 1, arquivos::inscricao(primeiro.Cedente, "Cedente.TipoInscricao", kCaixa));
    r.por(19, 15, arquivos::documento(primeiro.Cedente, 15, "Cedente.NumeroCPFCGC", kCaixa));
    r.por(34, 6, c.codigo);
    r.porNumero(40, 14, 0);
    r.por(54, 5, c.agencia);
    r.por(59, 1, c.digito);
    r.por(60, 6, c.codigo);
    r.porNumero(66, 8, 0);
    r.porTexto(74, 30, primeiro.Cedente.Nome);
    r.porNumero(184, 8, numeroArquivo);
    porData(r, 192, data, "DataArquivo");
    r.porNumero(200, 8, 0);
    return r.linha();
}

void inicioSegmento(Registro& r, int lote, int sequencia, const char* segmento, const char* movimento)
{
    inicio(r, lote, '3');
    r.porNumero(9, 5, sequencia);
    r.porLiteral(14, segmento);
    r.porLiteral(16, movimento);
}

// The instruction lines the R segment carries: the first two that are not blank.
QStringList mensagens(const TbkTitulo& t)
{
    QStringList r;
    for (const QString& l : t.Instrucoes) {
        if (r.size() == 2)
            break;
        if (!l.trimmed().isEmpty())
            r << l.trimmed();
    }
    return r;
}

// The segments of one title, P, Q and R (when it has instruction lines), numbered from sequencia.
void segmentos(QStringList& linhas, const TbkTitulo& t, const ContaCaixa& c, int lote, int sequencia,
               const char* movimento, const QStringList& msgs)
{
    bancos::conferirCarteiraCaixa(t);
    const qint64 protesto = t.DataProtesto != 0 ? prazo(t, t.DataProtesto, 99, "DataProtesto") : 0;
    const qint64 baixa = t.DataBaixa != 0 ? prazo(t, t.DataBaixa, 999, "DataBaixa") : 0;

    Registro p(kTamanho);
    inicioSegmento(p, lote, sequencia, "P", movimento);
    p.por(18, 5, c.agencia);
    p.por(23, 1, c.digito);
    p.por(24, 6, c.codigo);
    p.porNumero(30, 11, 0);
    if (t.NossoNumero.trimmed().isEmpty())
        p.porNumero(41, 17, 0);
    else
        p.por(41, 17, bancos::nossoNumeroCaixa(t).completo);
    p.porLiteral(58, "1");
    p.porLiteral(59, t.CobrancaRegistrada == 0 ? "2" : "1");
    p.porLiteral(60, "2");
    p.porLiteral(61, emissao(t.EmissaoBoleto));
    p.porLiteral(62, t.EmissaoBoleto == ebClienteEmite ? "0" : "1");
    p.por(63, 11, arquivos::identificador(t.NumeroDocumento, 11, "NumeroDocumento", kCaixa));
    porData(p, 78, t.DataVencimento, "DataVencimento");
    porValor(p, 86, t.ValorDocumento, "ValorDocumento");
    p.porLiteral(101, "000000");
    p.porLiteral(107, especie(t.EspecieDocumento));
    p.porLiteral(109, t.AceiteDocumento == adSim ? "A" : "N");
    porData(p, 110, t.DataDocumento, "DataDocumento");
    p.porLiteral(118, t.ValorMoraJuros > Currency() ? "1" : "3");
    porData(p, 119, t.DataMoraJuros, "DataMoraJuros");
    porValor(p, 127, t.ValorMoraJuros, "ValorMoraJuros");
    if (t.ValorDesconto > Currency()) {
        p.porLiteral(142, "1");
        porData(p, 143, t.DataDesconto != 0 ? t.DataDesconto : t.DataVencimento, "DataDesconto");
    } else {
        p.porLiteral(142, "0");
        p.porNumero(143, 8, 0);
    }
    porValor(p, 151, t.ValorDesconto, "ValorDesconto");
    porValor(p, 166, t.ValorIOF, "ValorIOF");
    porValor(p, 181, t.ValorAbatimento, "ValorAbatimento");
    p.por(196, 25, arquivos::identificador(t.SeuNumero, 25, "SeuNumero", kCaixa));
    p.porLiteral(221, protesto > 0 ? "1" : "3");
    p.porNumero(222, 2, protesto);
    p.porLiteral(224, baixa > 0 ? "1" : "2");
    p.porNumero(225, 3, baixa);
    p.porLiteral(228, "09");
    p.porNumero(230, 10, 0);
    linhas << p.linha();

    const TbkEndereco& e = t.Sacado.Endereco;
    Registro q(kTamanho);
    inicioSegmento(q, lote, sequencia + 1, "Q", movimento);
    q.porNumero(18, 1, arquivos::inscricao(t.Sacado, "Sacado.TipoInscricao", kCaixa));
    q.por(19, 15, arquivos::documento(t.Sacado, 15, "Sacado.NumeroCPFCGC", kCaixa));
    q.porTexto(34, 40, t.Sacado.Nome);
    q.porTexto(74, 40, arquivos::logradouro(e, 40, "Sacado", kCaixa));
    q.porTexto(114, 15, e.Bairro);
    q.por(129, 8, numeroOpcional(e.CEP, 8, "Sacado.Endereco.CEP"));
    q.porTexto(137, 15, e.Cidade);
    q.porTexto(152, 2, e.Estado);
    const TbkPessoa& avalista = t.SacadoAvalista;
    if (!temAvalista(avalista)) {
        q.porNumero(154, 16, 0);
    } else {
        // A guarantor is named with its CPF or CNPJ: without one, kind 1 or 2 would go with zeros.
        q.porNumero(154, 1, arquivos::inscricao(avalista, "SacadoAvalista.TipoInscricao", kCaixa));
        q.por(155, 15, arquivos::documento(avalista, 15, "SacadoAvalista.NumeroCPFCGC", kCaixa));
        q.porTexto(170, 40, avalista.Nome);
    }
    q.porNumero(210, 3, 0);
    linhas << q.linha();

    if (msgs.isEmpty())
        return;
    Registro r(kTamanho);
    inicioSegmento(r, lote, sequencia + 2, "R", movimento);
    r.porNumero(18, 72, 0);  // no second or third discount, no fine
    r.porTexto(100, 40, msgs.at(0));
    if (msgs.size() > 1)
        r.porTexto(140, 40, msgs.at(1));
    linhas << r.linha();
}

QString trailerLote(int lote, int registros)
{
    Registro r(kTamanho);
    inicio(r, lote, '5');
    r.porNumero(18, 6, registros);
    r.porNumero(24, 69, 0);
    return r.linha();
}

// ---- Reading ------------------------------------------------------------------------------------------------

// The beneficiary as the file header tells it.
struct Empresa {
    TTipoInscricao tipo = tiOutro;
    QString inscricao;
    QString nome;
};

// A CPF or CNPJ with the zeros its kind does not use cut off (11 digits for a CPF, 14 for a CNPJ, when
// those zeros are there); another kind of inscription keeps the field's digits. An alphanumeric CNPJ the
// bank wrote is read as it stands.
QString inscricaoLida(const QString& digitos, TTipoInscricao tipo)
{
    const qsizetype usados = tipo == tiPessoaFisica ? 11 : tipo == tiPessoaJuridica ? 14 : digitos.size();
    qsizetype inicio = 0;
    while (inicio < digitos.size() - usados && digitos.at(inicio) == u'0')
        ++inicio;
    return digitos.mid(inicio);
}

std::unique_ptr<TbkTitulo> segmentoT(const Leitor& l, const Empresa& empresa)
{
    auto t = std::make_unique<TbkTitulo>();
    TbkContaBancaria& conta = t->Cedente.ContaBancaria;
    t->Cedente.TipoInscricao = empresa.tipo;
    t->Cedente.NumeroCPFCGC = empresa.inscricao;
    t->Cedente.Nome = empresa.nome;
    conta.Banco.setCodigo(QLatin1String(kCaixa));
    t->OcorrenciaOriginal = l.digitos(16, 2, "código de movimento");
    t->TipoOcorrencia = arquivos::ocorrenciaRetorno(kOcorrenciasRetorno, t->OcorrenciaOriginal);
    conta.CodigoAgencia = l.digitos(18, 5, "agência");
    conta.DigitoAgencia = l.texto(23, 1);
    t->Cedente.CodigoCedente = l.digitos(24, 6, "código do beneficiário");
    t->Cedente.DigitoCodigoCedente = bancos::beneficiarioCaixa(*t).digito;
    t->NossoNumero = l.digitos(41, 17, "nosso número");
    if (t->NossoNumero.startsWith(u'2'))
        t->CobrancaRegistrada = 0;
    t->Carteira = l.digitos(58, 1, "carteira");
    t->NumeroDocumento = l.texto(59, 15);
    t->DataVencimento = l.data8(74, "vencimento");
    t->ValorDocumento = l.valor(82, 15, "valor nominal");
    t->SeuNumero = l.texto(106, 25);
    t->Sacado.TipoInscricao = arquivos::tipoInscricao(l.inteiro(133, 1, "tipo de inscrição do pagador"));
    t->Sacado.NumeroCPFCGC = inscricaoLida(l.inscricao(134, 15, "inscrição do pagador"), t->Sacado.TipoInscricao);
    t->Sacado.Nome = l.texto(149, 40);
    t->ValorDespesaCobranca = l.valor(199, 15, "valor da tarifa");
    t->MotivoRejeicaoComando = l.texto(214, 10);
    return t;
}

void segmentoU(const Leitor& l, TbkTitulo& t)
{
    l.digitos(16, 2, "código de movimento");
    t.ValorMoraJuros = l.valor(18, 15, "juros, multa e encargos");
    t.ValorDesconto = l.valor(33, 15, "valor do desconto");
    t.ValorAbatimento = l.valor(48, 15, "valor do abatimento");
    t.ValorIOF = l.valor(63, 15, "valor do IOF");
    t.ValorCobrado = l.valor(78, 15, "valor pago");
    t.ValorOutrasDespesas = l.valor(108, 15, "outras despesas");
    t.ValorOutrosCreditos = l.valor(123, 15, "outros créditos");
    t.DataOcorrencia = l.data8(138, "data da ocorrência");
    t.DataCredito = l.data8(146, "data do crédito");
}

// The record type at 008 of a line of 240 characters.
QChar tipoDe(const QString& linha)
{
    return linha.at(7);
}

}  // namespace

namespace bkBanco104Arquivos {

bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa)
{
    const TbkTituloList& titulos = ACobranca.Titulos;
    if (titulos.Count() == 0)
        return false;
    const TDateTime data = ACobranca.DataArquivo != 0 ? ACobranca.DataArquivo : agora();
    const qint64 numeroArquivo = ACobranca.NumeroArquivo;
    if (numeroArquivo < 0 || numeroArquivo > 999'999)
        campoInvalido("NumeroArquivo", kCaixa, QString::number(numeroArquivo));

    QStringList linhas;
    linhas.reserve(titulos.Count() * 3 + 4);
    ContasCaixa contas;
    const TbkTitulo& primeiro = *titulos.Items(0);
    const ContaCaixa c0 = arquivos::tituloNomeado(primeiro, 0, [&] {
        const ContaCaixa c = contas.de(primeiro);
        linhas << cabecalhoArquivo(primeiro, c, data, numeroArquivo, ACobranca.TipoMovimento == tmRemessaTeste);
        return c;
    });

    int lote = 0;
    int detalhes = -1;  // of the open batch; -1 when none is open
    for (int i = 0; i < titulos.Count(); ++i) {
        const TbkTitulo& t = *titulos.Items(i);
        arquivos::tituloNomeado(t, i, [&] {
            if (t.Cedente.ContaBancaria.Banco.Codigo() != QLatin1String(kCaixa))
                throw Error(QStringLiteral("O título não é do banco 104"));
            const char* movimento = arquivos::codigoRemessa(kOcorrenciasRemessa, t.TipoOcorrencia, kCaixa);
            const ContaCaixa& c = contas.de(t);
            const QStringList msgs = mensagens(t);
            const int novos = msgs.isEmpty() ? 2 : 3;
            if (detalhes >= 0 && detalhes + novos > kDetalhesPorLote) {
                linhas << trailerLote(lote, detalhes + 2);
                detalhes = -1;
            }
            if (detalhes < 0) {
                linhas << cabecalhoLote(primeiro, c0, ++lote, data, numeroArquivo);
                detalhes = 0;
            }
            segmentos(linhas, t, c, lote, detalhes + 1, movimento, msgs);
            detalhes += novos;
        });
        if (linhas.size() + 2 > kRegistrosPorArquivo)
            throw Error(QStringLiteral("O arquivo remessa do banco 104 comporta no máximo %1 registros")
                            .arg(kRegistrosPorArquivo));
    }
    linhas << trailerLote(lote, detalhes + 2);
    Registro trailer(kTamanho);
    inicio(trailer, 9999, '9');
    trailer.porNumero(18, 6, lote);
    trailer.porNumero(24, 6, linhas.size() + 1);
    linhas << trailer.linha();

    ACobranca.DataArquivo = data;
    Remessa = std::move(linhas);
    return true;
}

bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno)
{
    const QString& arquivo = ACobranca.NomeArquivo;
    if (ACobranca.LayoutArquivo != laCNAB240)
        Leitor::erroLinha(1, arquivo, QStringLiteral("o banco 104 lê arquivos retorno apenas no layout CNAB240"));
    if (Retorno.isEmpty())
        Leitor::erroLinha(1, arquivo, QStringLiteral("o arquivo está vazio"));

    // Every record: its length, the bank and its batch.
    const auto registro = [&](const Leitor& l, const QString& linha) {
        if (linha.size() != kTamanho)
            l.erro(QStringLiteral("o registro tem %1 caracteres, e não 240").arg(linha.size()));
        if (!linha.startsWith(QLatin1String(kCaixa)))
            l.erro(QStringLiteral("o registro é do banco \"%1\", e não do 104").arg(linha.left(3)));
        return l.inteiro(4, 4, "lote de serviço");
    };

    const QString& primeira = Retorno.first();
    const Leitor cabecalho(arquivo, primeira, 1);
    if (registro(cabecalho, primeira) != 0 || tipoDe(primeira) != u'0')
        cabecalho.erro(QStringLiteral("a primeira linha não é o header do arquivo (lote 0000, registro 0)"));
    if (cabecalho.campo(164, 3) == QLatin1String("107"))
        cabecalho.erro(QStringLiteral("o arquivo é do leiaute 107 da CAIXA (códigos de beneficiário de 7 dígitos), "
                                      "cujas posições não são conhecidas: o arquivo não foi lido"));
    Empresa empresa;
    empresa.tipo = arquivos::tipoInscricao(cabecalho.inteiro(18, 1, "tipo de inscrição da empresa"));
    empresa.inscricao = inscricaoLida(cabecalho.inscricao(19, 14, "inscrição da empresa"), empresa.tipo);
    empresa.nome = cabecalho.texto(73, 30);
    const TDateTime dataArquivo = cabecalho.data8(144, "data de geração");
    const TDateTime horaArquivo = cabecalho.hora(152, "hora de geração");
    const qint64 numeroArquivo = cabecalho.inteiro(158, 6, "número sequencial do arquivo");

    std::vector<std::unique_ptr<TbkTitulo>> titulos;
    titulos.reserve(size_t(Retorno.size() / 2));
    std::unique_ptr<TbkTitulo> semU;  // a segment T waiting for its U
    int linhaT = 0;
    qint64 lote = -1;    // the open batch; -1 outside of one
    qint64 registrosLote = 0;
    qint64 detalhesLote = 0;  // its records of type 3
    qint64 lotes = 0;
    int trailer = -1;
    for (int i = 1; i < Retorno.size(); ++i) {
        const QString& linha = Retorno.at(i);
        const Leitor l(arquivo, linha, i + 1);
        if (trailer >= 0) {
            if (!arquivos::semConteudo(linha))
                l.erro(QStringLiteral("há registros depois do trailer do arquivo (linha %1)").arg(trailer + 1));
            continue;
        }
        const qint64 loteLinha = registro(l, linha);
        const QChar tipo = tipoDe(linha);
        if (semU && !(tipo == u'3' && linha.at(13) == u'U'))
            l.erro(QStringLiteral("o segmento T da linha %1 não é seguido do seu segmento U").arg(linhaT));
        if (lote < 0) {
            if (tipo == u'1') {
                lote = loteLinha;
                registrosLote = 1;
                detalhesLote = 0;
                ++lotes;
            } else if (tipo == u'9') {
                if (loteLinha != 9999)
                    l.erro(QStringLiteral("o trailer do arquivo não é do lote 9999"));
                const qint64 contaLotes = l.inteiro(18, 6, "quantidade de lotes");
                if (contaLotes != lotes)
                    l.erro(QStringLiteral("o trailer do arquivo conta %1 lotes, e o arquivo tem %2").arg(contaLotes).arg(lotes));
                const qint64 contaRegistros = l.inteiro(24, 6, "quantidade de registros");
                if (contaRegistros != i + 1)
                    l.erro(QStringLiteral("o trailer do arquivo conta %1 registros, e o arquivo tem %2")
                               .arg(contaRegistros)
                               .arg(i + 1));
                trailer = i;
            } else {
                l.erro(QStringLiteral("registro do tipo \"%1\" fora de um lote").arg(tipo));
            }
            continue;
        }
        if (tipo != u'2' && tipo != u'3' && tipo != u'4' && tipo != u'5')
            l.erro(QStringLiteral("registro do tipo \"%1\" dentro do lote %2, que não tem trailer").arg(tipo).arg(lote));
        if (loteLinha != lote)
            l.erro(QStringLiteral("o registro é do lote %1 dentro do lote %2").arg(loteLinha).arg(lote));
        ++registrosLote;
        if (tipo == u'2' || tipo == u'4')
            continue;  // the batch's optional opening and closing records: counted, passed over
        if (tipo == u'3') {
            const qint64 sequencia = l.inteiro(9, 5, "número do registro no lote");
            if (sequencia != ++detalhesLote)
                l.erro(QStringLiteral("o número do registro no lote (posições 9 a 13) é %1, e não %2")
                           .arg(sequencia)
                           .arg(detalhesLote));
            const QChar segmento = linha.at(13);
            if (segmento == u'T') {
                semU = segmentoT(l, empresa);
                linhaT = i + 1;
            } else if (segmento == u'U') {
                if (!semU)
                    l.erro(QStringLiteral("segmento U sem o segmento T antes dele"));
                segmentoU(l, *semU);
                titulos.push_back(std::move(semU));
            } else if (segmento < u'A' || segmento > u'Z') {
                l.erro(QStringLiteral("o código do segmento (posição 14) não é uma letra de A a Z: \"%1\"")
                           .arg(segmento));
            }
            // any other segment (Y after a U, ...): a bank's addition, counted above and passed over
        } else {  // the batch trailer
            const qint64 conta = l.inteiro(18, 6, "quantidade de registros do lote");
            if (conta != registrosLote)
                l.erro(QStringLiteral("o trailer do lote conta %1 registros, e o lote tem %2").arg(conta).arg(registrosLote));
            lote = -1;
        }
    }
    if (trailer < 0)
        Leitor::erroLinha(int(Retorno.size()) + 1, arquivo,
                          QStringLiteral("o arquivo termina sem o registro trailer do arquivo (tipo 9)"));

    ACobranca.DataArquivo = dataArquivo != 0 ? dataArquivo + horaArquivo : 0;
    ACobranca.NumeroArquivo = qint32(numeroArquivo);
    for (const auto& t : titulos)
        ACobranca.Titulos.Add(*t);
    return true;
}

}  // namespace bkBanco104Arquivos

}  // namespace zorla
