// Itaú's CNAB 400 collection files (remittance and return), from the bank's published layout "Cobrança
// Bancária - Intercâmbio Eletrônico de Arquivos (CNAB 400)". Positions count from 1; "9" fields are digits,
// zero-filled on the left, "X" fields text, aligned left and blank-filled; values have two decimals and no
// separator; dates are DDMMAA. A field whose content is not known here with certainty is written as the
// layout's filler (blanks in X fields, zeros in 9 fields) and never read.
//
// Remittance header (record 0)
//   001-001  9(1)   record type "0"                 002-002  9(1)   operation "1" (remittance)
//   003-009  X(7)   "REMESSA"                       010-011  9(2)   service "01"
//   012-026  X(15)  "COBRANCA"                      027-030  9(4)   agency
//   031-032  9(2)   "00"                            033-037  9(5)   account
//   038-038  9(1)   DAC of agency and account       039-046  X(8)   blanks
//   047-076  X(30)  company's name                  077-079  9(3)   "341"
//   080-094  X(15)  "BANCO ITAU SA"                 095-100  9(6)   date of the file
//   101-394  X(294) blanks                          395-400  9(6)   sequence "000001"
//
// Remittance detail (record 1), one per title
//   001-001  9(1)   "1"                             002-003  9(2)   beneficiary's kind: 01 CPF, 02 CNPJ
//   004-017  9(14)  beneficiary's CPF/CNPJ (1)      018-021  9(4)   agency
//   022-023  9(2)   "00"                            024-028  9(5)   account
//   029-029  9(1)   DAC of agency and account       030-033  X(4)   blanks
//   034-037  9(4)   instruction to cancel: filler   038-062  X(25)  company's use: SeuNumero
//   063-070  9(8)   nosso número                    071-083  9(13)  currency quantity: zeros
//   084-086  9(3)   portfolio                       087-107  X(21)  bank's use: blanks
//   108-108  X(1)   portfolio code "I"              109-110  9(2)   occurrence code
//   111-120  X(10)  document number                 121-126  9(6)   due date
//   127-139  9(13)  face value                      140-142  9(3)   "341"
//   143-147  9(5)   collecting agency: zeros        148-149  9(2)   document kind
//   150-150  X(1)   acceptance: A or N              151-156  9(6)   document date
//   157-158  X(2)   instruction 1: "09" (protest)   159-160  X(2)   instruction 2: filler
//                   when the title has a protest date, else filler
//   161-173  9(13)  interest per day                174-179  9(6)   discount until
//   180-192  9(13)  discount                        193-205  9(13)  IOF
//   206-218  9(13)  rebate                          219-220  9(2)   payer's kind: 01 CPF, 02 CNPJ
//   221-234  9(14)  payer's CPF/CNPJ (1)            235-264  X(30)  payer's name
//   265-274  X(10)  blanks                          275-314  X(40)  street, number and complement (2)
//   315-326  X(12)  district                        327-334  9(8)   postal code
//   335-349  X(15)  city                            350-351  X(2)   state
//   352-381  X(30)  guarantor's name                382-385  X(4)   blanks
//   386-391  9(6)   interest from                   392-393  9(2)   days from due date to protest
//   394-394  X(1)   blank                           395-400  9(6)   sequence
//
// (1) The digits typed, without the dots, slash and hyphen of its spelling, with valid check digits for its
//     kind; an alphanumeric CNPJ, which these numeric fields cannot carry, is refused naming the bank;
// (2) the complement shortened first, by whole words, then the street cut so that the number fits whole
//     (arquivos::logradouro).
//
// Remittance trailer (record 9)
//   001-001  9(1)   "9"                             002-394  X(393) blanks
//   395-400  9(6)   sequence
//
// Return header (record 0); the core has checked "02RETORNO01COBRANCA" at 1-19 and "341" at 77-79
//   027-030  9(4)   agency                          033-037  9(5)   account
//   038-038  9(1)   DAC                             047-076  X(30)  company's name
//   095-100  9(6)   date of the file: DataArquivo   109-113  9(5)   file number: NumeroArquivo
//
// Return detail (record 1), one title each
//   002-003  9(2)   beneficiary's kind              004-017  9(14)  beneficiary's CPF/CNPJ
//   018-021  9(4)   agency                          024-028  9(5)   account
//   029-029  9(1)   DAC                             038-062  X(25)  company's use: SeuNumero
//   063-070  9(8)   nosso número                    083-085  9(3)   portfolio
//   109-110  9(2)   occurrence code                 111-116  9(6)   occurrence date
//   117-126  X(10)  document number                 147-152  9(6)   due date
//   153-165  9(13)  face value                      176-188  9(13)  tariff: ValorDespesaCobranca
//   215-227  9(13)  IOF                             228-240  9(13)  rebate
//   241-253  9(13)  discount                        254-266  9(13)  amount paid: ValorCobrado
//   267-279  9(13)  interest and fine               280-292  9(13)  other credits
//   296-301  9(6)   credit date
//   325-354  X(30)  payer's name                    378-385  X(8)   rejection reasons (errors, 4 x 2)
// Dates of all zeros or all blanks are no date. Years are 2000 to 2099. The detail does not carry the
// payer's CPF or CNPJ: a title read has the payer's name and tiOutro.
//
// Return trailer (record 9): "9" at 1; the records after it may only be blank.
//
// Every return record, the header first, carries its sequence number at 395-400: 1 for the header and its
// line's number for each record after it, so that the trailer's is the count of records. A record lost or
// added is found by it. Records of the other types a bank may add (2 to 8) are counted and passed over. The
// trailer's counts and totals of titles are not checked: their positions are not known here with
// certainty.

#include "charges/ArquivoBanco.h"
#include "charges/CamposBanco.h"
#include "charges/bkBancos.h"
#include "charges/bkCobranca.h"
#include "platform/DateTime.h"
#include "platform/Error.h"

#include <QDate>

#include <iterator>

#include <memory>
#include <stdexcept>
#include <vector>

namespace zorla {

namespace {

constexpr const char* kItau = "341";
constexpr int kTamanho = 400;

using arquivos::CodigoOcorrencia;
using arquivos::Leitor;
using arquivos::Registro;
using bancos::campoInvalido;
using bancos::numero;

// The shared writers with this bank's code and record length.
QString numeroOpcional(const QString& valor, int tamanho, const char* campo)
{
    return arquivos::numeroOpcional(valor, tamanho, campo, kItau);
}

void porValor(Registro& r, int posicao, Currency v, const char* campo)
{
    arquivos::porValor(r, posicao, 13, v, campo, kItau);
}

void porData(Registro& r, int posicao, TDateTime d, const char* campo)
{
    arquivos::porData(r, posicao, d, false, campo, kItau);
}

const char* inscricao(const TbkPessoa& p, const char* campo)
{
    return arquivos::inscricao(p, campo, kItau) == 1 ? "01" : "02";
}

QString identificador(const QString& valor, int tamanho, const char* campo)
{
    return arquivos::identificador(valor, tamanho, campo, kItau);
}

// ---- Occurrences ----------------------------------------------------------------------------------------

constexpr const char* kNomesOcorrencia[] = {
    "toRemessaRegistrar", "toRemessaBaixar", "toRemessaDebitarEmConta", "toRemessaConcederAbatimento",
    "toRemessaCancelarAbatimento", "toRemessaConcederDesconto", "toRemessaCancelarDesconto",
    "toRemessaAlterarVencimento", "toRemessaProtestar", "toRemessaCancelarInstrucaoProtesto",
    "toRemessaDispensarJuros", "toRemessaAlterarNomeEnderecoSacado", "toRemessaAlterarNumeroControle",
    "toRemessaOutrasOcorrencias", "toRetornoRegistroConfirmado", "toRetornoRegistroRecusado",
    "toRetornoComandoRecusado", "toRetornoLiquidado", "toRetornoLiquidadoEmCartorio",
    "toRetornoLiquidadoParcialmente", "toRetornoLiquidadoSaldoRestante", "toRetornoLiquidadoSemRegistro",
    "toRetornoLiquidadoPorConta", "toRetornoBaixaSolicitada", "toRetornoBaixado", "toRetornoBaixadoPorDevolucao",
    "toRetornoBaixadoFrancoPagamento", "toRetornoBaixaPorProtesto", "toRetornoRecebimentoInstrucaoBaixar",
    "toRetornoBaixaOuLiquidacaoEstornada", "toRetornoTituloEmSer", "toRetornoRecebimentoInstrucaoConcederAbatimento",
    "toRetornoAbatimentoConcedido", "toRetornoRecebimentoInstrucaoCancelarAbatimento", "toRetornoAbatimentoCancelado",
    "toRetornoRecebimentoInstrucaoConcederDesconto", "toRetornoDescontoConcedido",
    "toRetornoRecebimentoInstrucaoCancelarDesconto", "toRetornoDescontoCancelado",
    "toRetornoRecebimentoInstrucaoAlterarDados", "toRetornoDadosAlterados",
    "toRetornoRecebimentoInstrucaoAlterarVencimento", "toRetornoVencimentoAlterado",
    "toRetornoAlteracaoDadosNovaEntrada", "toRetornoAlteracaoDadosBaixa", "toRetornoRecebimentoInstrucaoProtestar",
    "toRetornoProtestado", "toRetornoRecebimentoInstrucaoSustarProtesto", "toRetornoProtestoSustado",
    "toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente", "toRetornoDebitoEmConta",
    "toRetornoRecebimentoInstrucaoAlterarNomeSacado", "toRetornoNomeSacadoAlterado",
    "toRetornoRecebimentoInstrucaoAlterarEnderecoSacado", "toRetornoEnderecoSacadoAlterado",
    "toRetornoEncaminhadoACartorio", "toRetornoRetiradoDeCartorio", "toRetornoRecebimentoInstrucaoDispensarJuros",
    "toRetornoJurosDispensados", "toRetornoManutencaoTituloVencido",
    "toRetornoRecebimentoInstrucaoAlterarTipoCobranca", "toRetornoTipoCobrancaAlterado",
    "toRetornoDespesasProtesto", "toRetornoDespesasSustacaoProtesto", "toRetornoDebitoCustasAntecipadas",
    "toRetornoCustasCartorioDistribuidor", "toRetornoCustasEdital", "toRetornoProtestoOuSustacaoEstornado",
    "toRetornoDebitoTarifas", "toRetornoAcertoDepositaria", "toRetornoOutrasOcorrencias",
};
static_assert(std::size(kNomesOcorrencia) == toRetornoOutrasOcorrencias + 1);

// What a remittance asks, by the bank's occurrence code. The occurrences not here have no code.
constexpr CodigoOcorrencia kOcorrenciasRemessa[] = {
    {toRemessaRegistrar, "01"},                  // entrada de título
    {toRemessaBaixar, "02"},                     // pedido de baixa
    {toRemessaConcederAbatimento, "04"},         // concessão de abatimento
    {toRemessaCancelarAbatimento, "05"},         // cancelamento de abatimento
    {toRemessaAlterarVencimento, "06"},          // alteração do vencimento
    {toRemessaAlterarNumeroControle, "07"},      // alteração do uso da empresa
    {toRemessaProtestar, "09"},                  // protestar
    {toRemessaCancelarInstrucaoProtesto, "18"},  // sustar o protesto
    {toRemessaAlterarNomeEnderecoSacado, "31"},  // alteração de outros dados
    {toRemessaDispensarJuros, "47"},             // dispensa de juros
};

// What a return reports, by the bank's occurrence code. A code not here is toRetornoOutrasOcorrencias.
constexpr CodigoOcorrencia kOcorrenciasRetorno[] = {
    {toRetornoRegistroConfirmado, "02"},          // entrada confirmada
    {toRetornoRegistroRecusado, "03"},            // entrada rejeitada
    {toRetornoAlteracaoDadosNovaEntrada, "04"},   // alteração de dados: nova entrada ou dados acatados
    {toRetornoAlteracaoDadosBaixa, "05"},         // alteração de dados: baixa
    {toRetornoLiquidado, "06"},                   // liquidação normal
    {toRetornoLiquidadoParcialmente, "07"},       // liquidação parcial
    {toRetornoLiquidadoEmCartorio, "08"},         // liquidação em cartório
    {toRetornoBaixado, "09"},                     // baixa simples
    {toRetornoBaixado, "10"},                     // baixa por ter sido liquidado
    {toRetornoTituloEmSer, "11"},                 // em ser
    {toRetornoAbatimentoConcedido, "12"},         // abatimento concedido
    {toRetornoAbatimentoCancelado, "13"},         // abatimento cancelado
    {toRetornoVencimentoAlterado, "14"},          // vencimento alterado
    {toRetornoComandoRecusado, "15"},             // baixas rejeitadas
    {toRetornoComandoRecusado, "16"},             // instruções rejeitadas
    {toRetornoComandoRecusado, "17"},             // alteração/exclusão de dados rejeitada
    {toRetornoComandoRecusado, "18"},             // instruções/alterações rejeitadas ou pendentes
    {toRetornoRecebimentoInstrucaoProtestar, "19"},       // recebimento da instrução de protesto
    {toRetornoRecebimentoInstrucaoSustarProtesto, "20"},  // recebimento da instrução de sustação
    {toRetornoEncaminhadoACartorio, "23"},                // título enviado a cartório
    {toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, "24"},
    {toRetornoDebitoTarifas, "26"},               // tarifa de aviso de cobrança
    {toRetornoDebitoTarifas, "27"},               // tarifa de extrato de posição
    {toRetornoDebitoTarifas, "28"},               // tarifa de relação das liquidações
    {toRetornoDebitoTarifas, "29"},               // tarifa de manutenção de títulos vencidos
    {toRetornoDebitoTarifas, "30"},               // débito mensal de tarifas
    {toRetornoBaixaPorProtesto, "32"},            // baixa por ter sido protestado
    {toRetornoDespesasProtesto, "33"},            // custas de protesto
    {toRetornoDespesasSustacaoProtesto, "34"},    // custas de sustação
    {toRetornoCustasCartorioDistribuidor, "35"},  // custas de cartório distribuidor
    {toRetornoCustasEdital, "36"},                // custas de edital
};

// ---- Writing fields -------------------------------------------------------------------------------------

constexpr int kMaximoTitulos = 999997;  // the trailer's sequence number has six digits

const char* especie(TEspecieDocumento e)
{
    switch (e) {
    case edDuplicataMercantil: return "01";
    case edNotaPromissoria: return "02";
    case edNotaSeguro: return "03";
    case edMensalidadeEscolar: return "04";
    case edRecibo: return "05";
    case edContrato: return "06";
    case edCosseguros: return "07";
    case edDuplicataServico: return "08";
    case edLetraCambio: return "09";
    case edNotaDebito: return "13";
    default: return "99";  // diversos
    }
}

struct ContaItau {
    QString agencia;
    QString conta;
    QString dac;
};

ContaItau contaItau(const TbkContaBancaria& c)
{
    ContaItau r{numero(c.CodigoAgencia, 4, "CodigoAgencia", kItau), numero(c.NumeroConta, 5, "NumeroConta", kItau),
                {}};
    r.dac = Modulo10Boleto(r.agencia + r.conta);
    const QString dado = c.DigitoConta.trimmed();
    if (!dado.isEmpty() && dado != r.dac)
        campoInvalido("DigitoConta", kItau, c.DigitoConta);
    return r;
}

// The account fields of the titles of one remittance, computed again only when the account changes.
class ContasItau {
public:
    const ContaItau& de(const TbkContaBancaria& c)
    {
        if (!valida_ || c.CodigoAgencia != agencia_ || c.NumeroConta != conta_ || c.DigitoConta != digito_) {
            ultima_ = contaItau(c);
            agencia_ = c.CodigoAgencia;
            conta_ = c.NumeroConta;
            digito_ = c.DigitoConta;
            valida_ = true;
        }
        return ultima_;
    }

private:
    bool valida_ = false;
    QString agencia_, conta_, digito_;
    ContaItau ultima_;
};

QString cabecalhoRemessa(const TbkTitulo& primeiro, TDateTime data, ContasItau& contas)
{
    const ContaItau& c = contas.de(primeiro.Cedente.ContaBancaria);
    Registro r(kTamanho);
    r.porLiteral(1, "01REMESSA01");
    r.porTexto(12, 15, QStringLiteral("COBRANCA"));
    r.por(27, 4, c.agencia);
    r.porLiteral(31, "00");
    r.por(33, 5, c.conta);
    r.por(38, 1, c.dac);
    r.porTexto(47, 30, primeiro.Cedente.Nome);
    r.porLiteral(77, "341");
    r.porTexto(80, 15, QStringLiteral("BANCO ITAU SA"));
    porData(r, 95, data, "DataArquivo");
    r.porNumero(395, 6, 1);
    return r.linha();
}

QString detalheRemessa(TbkTitulo& t, qsizetype seq, ContasItau& contas)
{
    if (t.Cedente.ContaBancaria.Banco.Codigo() != QLatin1String(kItau))
        throw Error(QStringLiteral("O título não é do banco 341"));
    const char* ocorrencia = arquivos::codigoRemessa(kOcorrenciasRemessa, t.TipoOcorrencia, kItau);
    const ContaItau& c = contas.de(t.Cedente.ContaBancaria);

    // Protest: instruction 09 with the days from the due date to the protest.
    qint64 prazo = 0;
    if (t.DataProtesto != 0) {
        prazo = dataDe(t.DataVencimento).daysTo(dataDe(t.DataProtesto));
        if (t.DataVencimento == 0 || prazo < 1 || prazo > 99)
            campoInvalido("DataProtesto", kItau, QString::number(t.DataProtesto));
    }
    const TbkEndereco& e = t.Sacado.Endereco;

    Registro r(kTamanho);
    r.porLiteral(1, "1");
    r.porLiteral(2, inscricao(t.Cedente, "Cedente.TipoInscricao"));
    r.por(4, 14, arquivos::documento(t.Cedente, 14, "Cedente.NumeroCPFCGC", kItau));
    r.por(18, 4, c.agencia);
    r.porLiteral(22, "00");
    r.por(24, 5, c.conta);
    r.por(29, 1, c.dac);
    r.porLiteral(34, "0000");
    r.por(38, 25, identificador(t.SeuNumero, 25, "SeuNumero"));
    r.por(63, 8, numeroOpcional(t.NossoNumero, 8, "NossoNumero"));
    r.porNumero(71, 13, 0);
    r.por(84, 3, bancos::carteiraItau(t));
    r.porLiteral(108, "I");
    r.porLiteral(109, ocorrencia);
    r.por(111, 10, identificador(t.NumeroDocumento, 10, "NumeroDocumento"));
    porData(r, 121, t.DataVencimento, "DataVencimento");
    porValor(r, 127, t.ValorDocumento, "ValorDocumento");
    r.porLiteral(140, "34100000");
    r.porLiteral(148, especie(t.EspecieDocumento));
    r.porLiteral(150, t.AceiteDocumento == adSim ? "A" : "N");
    porData(r, 151, t.DataDocumento, "DataDocumento");
    if (prazo > 0)
        r.porLiteral(157, "09");  // protest, prazo days after the due date
    porValor(r, 161, t.ValorMoraJuros, "ValorMoraJuros");
    porData(r, 174, t.DataDesconto, "DataDesconto");
    porValor(r, 180, t.ValorDesconto, "ValorDesconto");
    porValor(r, 193, t.ValorIOF, "ValorIOF");
    porValor(r, 206, t.ValorAbatimento, "ValorAbatimento");
    r.porLiteral(219, inscricao(t.Sacado, "Sacado.TipoInscricao"));
    r.por(221, 14, arquivos::documento(t.Sacado, 14, "Sacado.NumeroCPFCGC", kItau));
    r.porTexto(235, 30, t.Sacado.Nome);
    r.porTexto(275, 40, arquivos::logradouro(e, 40, "Sacado", kItau));
    r.porTexto(315, 12, e.Bairro);
    r.por(327, 8, numeroOpcional(e.CEP, 8, "Sacado.Endereco.CEP"));
    r.porTexto(335, 15, e.Cidade);
    r.porTexto(350, 2, e.Estado);
    r.porTexto(352, 30, t.SacadoAvalista.Nome);
    porData(r, 386, t.DataMoraJuros, "DataMoraJuros");
    r.porNumero(392, 2, prazo);
    r.porNumero(395, 6, seq);
    return r.linha();
}

std::unique_ptr<TbkTitulo> detalheRetorno(const Leitor& l, const QString& nomeEmpresa)
{
    auto t = std::make_unique<TbkTitulo>();
    TbkContaBancaria& conta = t->Cedente.ContaBancaria;
    t->Cedente.TipoInscricao = arquivos::tipoInscricao(l.inteiro(2, 2, "tipo de inscrição da empresa"));
    t->Cedente.NumeroCPFCGC = l.inscricao(4, 14, "inscrição da empresa");
    t->Cedente.Nome = nomeEmpresa;
    conta.Banco.setCodigo(QLatin1String(kItau));
    conta.CodigoAgencia = l.digitos(18, 4, "agência");
    conta.NumeroConta = l.digitos(24, 5, "conta");
    conta.DigitoConta = l.digitos(29, 1, "DAC da conta");
    t->SeuNumero = l.texto(38, 25);
    t->NossoNumero = l.digitos(63, 8, "nosso número");
    t->Carteira = l.digitos(83, 3, "carteira");
    t->OcorrenciaOriginal = l.digitos(109, 2, "código de ocorrência");
    t->TipoOcorrencia = arquivos::ocorrenciaRetorno(kOcorrenciasRetorno, t->OcorrenciaOriginal);
    t->DataOcorrencia = l.data(111, "data de ocorrência");
    t->NumeroDocumento = l.texto(117, 10);
    t->DataVencimento = l.data(147, "vencimento");
    t->ValorDocumento = l.valor(153, "valor do título");
    t->ValorDespesaCobranca = l.valor(176, "tarifa de cobrança");
    t->ValorIOF = l.valor(215, "valor do IOF");
    t->ValorAbatimento = l.valor(228, "valor do abatimento");
    t->ValorDesconto = l.valor(241, "descontos");
    t->ValorCobrado = l.valor(254, "valor principal");
    t->ValorMoraJuros = l.valor(267, "juros de mora e multa");
    t->ValorOutrosCreditos = l.valor(280, "outros créditos");
    t->DataCredito = l.data(296, "data de crédito");
    t->Sacado.Nome = l.texto(325, 30);
    t->Sacado.TipoInscricao = tiOutro;  // the return does not tell the payer's CPF or CNPJ
    t->MotivoRejeicaoComando = l.texto(378, 8);
    return t;
}

// The record's sequence number (395-400) must be its line's: a record lost or added shows there.
void sequencia(const Leitor& l, qint64 esperada)
{
    const qint64 lida = l.inteiro(395, 6, "número sequencial");
    if (lida != esperada)
        l.erro(QStringLiteral("o número sequencial do registro (posições 395 a 400) é %1, e não %2")
                   .arg(lida)
                   .arg(esperada));
}

}  // namespace

QString NomeTipoOcorrencia(TTipoOcorrencia tipo)
{
    const int i = int(tipo);
    if (i < 0 || i >= int(std::size(kNomesOcorrencia)))
        return QString::number(i);
    return QString::fromLatin1(kNomesOcorrencia[i]);
}

namespace bkBanco341Arquivos {

bool GerarRemessa(TbkCobranca& ACobranca, QStringList& Remessa)
{
    const TbkTituloList& titulos = ACobranca.Titulos;
    if (titulos.Count() == 0)
        return false;
    if (titulos.Count() > kMaximoTitulos)
        throw Error(QStringLiteral("O arquivo remessa do banco 341 comporta no máximo %1 títulos").arg(kMaximoTitulos));
    const TDateTime data = ACobranca.DataArquivo != 0 ? ACobranca.DataArquivo
                                                      : paraTDateTime(currentDateTime().date());
    QStringList linhas;
    linhas.reserve(titulos.Count() + 2);
    ContasItau contas;
    const TbkTitulo& primeiro = *titulos.Items(0);
    linhas << arquivos::tituloNomeado(primeiro, 0, [&] { return cabecalhoRemessa(primeiro, data, contas); });
    for (int i = 0; i < titulos.Count(); ++i) {
        TbkTitulo& t = *titulos.Items(i);
        linhas << arquivos::tituloNomeado(t, i, [&] { return detalheRemessa(t, linhas.size() + 1, contas); });
    }
    Registro trailer(kTamanho);
    trailer.porLiteral(1, "9");
    trailer.porNumero(395, 6, linhas.size() + 1);
    linhas << trailer.linha();

    ACobranca.DataArquivo = data;
    Remessa = std::move(linhas);
    return true;
}

bool LerRetorno(TbkCobranca& ACobranca, const QStringList& Retorno)
{
    const QString& arquivo = ACobranca.NomeArquivo;
    if (ACobranca.LayoutArquivo != laCNAB400)
        Leitor::erroLinha(1, arquivo, QStringLiteral("o banco 341 lê arquivos retorno apenas no layout CNAB400"));
    if (Retorno.isEmpty())
        Leitor::erroLinha(1, arquivo, QStringLiteral("o arquivo está vazio"));

    const Leitor cabecalho(arquivo, Retorno.first(), 1);
    if (Retorno.first().size() != kTamanho)
        cabecalho.erro(QStringLiteral("o registro tem %1 caracteres, e não 400").arg(Retorno.first().size()));
    sequencia(cabecalho, 1);
    const TDateTime dataArquivo = cabecalho.data(95, "data de geração");
    const qint64 numeroArquivo = cabecalho.inteiro(109, 5, "número do arquivo");
    const QString nomeEmpresa = cabecalho.texto(47, 30);

    std::vector<std::unique_ptr<TbkTitulo>> titulos;
    titulos.reserve(size_t(Retorno.size()));
    int trailer = -1;
    for (int i = 1; i < Retorno.size(); ++i) {
        const QString& linha = Retorno.at(i);
        const Leitor l(arquivo, linha, i + 1);
        if (trailer >= 0) {
            if (!arquivos::semConteudo(linha))
                l.erro(QStringLiteral("há registros depois do trailer (linha %1)").arg(trailer + 1));
            continue;
        }
        if (linha.size() != kTamanho)
            l.erro(QStringLiteral("o registro tem %1 caracteres, e não 400").arg(linha.size()));
        sequencia(l, i + 1);
        const QChar tipo = linha.at(0);
        if (tipo == QLatin1Char('1'))
            titulos.push_back(detalheRetorno(l, nomeEmpresa));
        else if (tipo == QLatin1Char('9'))
            trailer = i;
        else if (tipo == QLatin1Char('0'))
            l.erro(QStringLiteral("um segundo header (tipo 0) no meio do arquivo"));
        else if (tipo < QLatin1Char('2') || tipo > QLatin1Char('8'))
            l.erro(QStringLiteral("tipo de registro \"%1\" desconhecido").arg(tipo));
        // types 2 to 8: records a bank may add, which this reader does not need
    }
    if (trailer < 0)
        Leitor::erroLinha(int(Retorno.size()) + 1, arquivo,
                          QStringLiteral("o arquivo termina sem o registro trailer (tipo 9)"));

    ACobranca.DataArquivo = dataArquivo;
    ACobranca.NumeroArquivo = qint32(numeroArquivo);
    for (const auto& t : titulos)
        ACobranca.Titulos.Add(*t);
    return true;
}

}  // namespace bkBanco341Arquivos

}  // namespace zorla
