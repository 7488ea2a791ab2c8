#pragma once
// The boleto component's core: the shared routines (check digits, due-date factor, field texts) and the
// records a caller fills to have a boleto computed, printed or written to a remittance file.
//
//   TbkEndereco        an address
//   TbkBanco           a bank: its three-digit code, check digit and name (the name comes from the bank's
//                      module, ModuloBanco.h)
//   TbkContaBancaria   the account of a person at a bank
//   TbkPessoa          a payer or guarantor; TbkCedente, the beneficiary who issues the boleto
//   TbkTitulo          one boleto
//   TbkTituloList      a list that owns its titles
//   TbkCobranca        one remittance or return file with its titles
//
// Ownership. Every record holds its sub-records as members: they live and die with it and are filled in
// place, field by field or through their Assign, never replaced (the records cannot be copied or assigned as
// a whole). TbkTitulo and TbkCobranca are QObjects: the owner given at creation is their parent, Name is
// the object name, Tag a free integer. A title in a TbkTituloList belongs to the list alone.
//
// Failures are zorla::Errors with the component's Portuguese texts; a non-digit in a check-digit routine
// and a bad number in ModuloHsbc are fmt::ConversionErrors. A failed operation changes nothing.
//
// The title's bank is the Codigo of Cedente.ContaBancaria.Banco. Every computation that differs from bank
// to bank goes to the bank's module, found by name at each use (ModuloBanco.h).

#include "charges/RegistrosPix.h"
#include "charges/bkBoleto5.h"
#include "charges/Valores.h"
#include "platform/format/Text.h"

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <typeinfo>
#include <vector>

namespace zorla {

// ---- Routines -------------------------------------------------------------------------------------------
// Texts in, texts out. The check-digit routines read their input as decimal digits: any other character
// raises fmt::ConversionError "'<character>' não é um número inteiro válido"; the empty text sums to 0.

// The bar code's due-date factor: days since 1997-10-07 (negative before it); from 2025-02-22 on it
// restarts at 1000 and counts on (9999 on 2049-10-13, 10000 on 2049-10-14). The time of day is cut off
// toward zero (1997-10-06 12:00 gives "0", 1997-10-06 "-1").
QString FatorVencimento(TDateTime data);

// Modulo 10 with the weights 2, 1, 2, ... from the last digit, adding the digits of each product; the digit
// is 10 minus the sum modulo 10, "0" for 10 (the Luhn check digit).
QString Modulo10Boleto(const QString& digitos);

// Modulo 11 with the weights 2 up to base from the last digit, cycling: the digit 11 - R ("0" when R is 0
// or 1), or the remainder R itself (0 to 10) when Resto is set. The framework's DigitoModulo11.
QString Modulo11Boleto(const QString& digitos, int base, bool Resto = false);

// Modulo11Boleto with base 9.
QString Modulo11Pesos2a9(const QString& digitos);

// The weighted sum modulo 10 with the weights 0, 1, 9, 7, 3, 1, 9, 7, 3, ... from the first digit (no
// complement). At most 21 digits: a longer text raises zorla::Error
// "Modulo10Pesos1973 aceita no máximo 21 dígitos (<count>)", since no weight exists for a 22nd digit.
QString Modulo10Pesos1973(const QString& digitos);

// Modulo 11 as Modulo11Boleto, but R 0 gives "1", R 1 gives "0" and the rest 11 - R; Resto gives R.
QString Modulo11ZeroUm(const QString& digitos, int base, bool Resto = false);

// The fixed-width field text of remittance lines and bar codes: exactly largura characters (empty for 0 or
// less). An accent typed apart from its letter (a combining mark) is first joined to it (Unicode's composed
// form). The text is upper-cased character by character (so its length never changes), trimmed of blanks
// and control characters at both ends, and reduced to blanks, digits, ASCII letters and the signs
// ` ~ ' " ! @ # $ % ^ & * ( ) _ - + = | / \ { } [ ] : ; , . < >; accented A, C, E, I, N, O and U lose their
// accent and every other character becomes a blank. Left-aligned it keeps the first largura characters and
// fills on the right; right-aligned it fills on the left and keeps the last largura characters. A fill
// that is not an ASCII digit or letter becomes a blank; a fill letter prints as a capital.
QString AjustarTexto(const QString& texto, int largura, bool alinharEsquerda, QChar preenchimento);

// Formats a text with an edit mask "mask;0;blank". In the mask, "0", "9" and "#" are places for one
// character of the text, a backslash makes the next character a literal, and every other character is a
// literal as it stands. Places take the text from the left and a missing character prints as the blank;
// characters beyond the last place follow at the end. A leading "!" fills the places from the right:
// missing characters print as blanks at the front and excess characters stay at the front.
// ("!##\.###\.###\/####\-##;0; " on "12345678000195" gives "12.345.678/0001-95".)
QString AplicarMascara(const QString& mascara, const QString& texto);

// The text from its first hyphen or digit 1 to 9 on; the empty text when there is none ("A0102" gives
// "102", "0000" gives "").
QString TirarZerosEsquerda(const QString& texto);

// ---- Enumerations ---------------------------------------------------------------------------------------
// Ordinals as listed, the first being 0.

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovanteEntrega { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TEspecieDocumento {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico, edDuplicataServicoIndicacao,
    edFatura, edLetraCambio, edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao,
    edNotaCreditoIndustrial, edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural,
    edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico,
    edWarrant,
};

// What a remittance line asks (0 to 13) or a return line reports (14 to 70).
enum TTipoOcorrencia {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado, toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
    toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa, toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado, toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio, toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados, toRetornoManutencaoTituloVencido,
    toRetornoRecebimentoInstrucaoAlterarTipoCobranca, toRetornoTipoCobrancaAlterado,
    toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto, toRetornoDebitoCustasAntecipadas,
    toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital, toRetornoProtestoOuSustacaoEstornado,
    toRetornoDebitoTarifas, toRetornoAcertoDepositaria, toRetornoOutrasOcorrencias,
};

// ---- Records --------------------------------------------------------------------------------------------

// A code as a user types it, without the separators typed between its characters: blanks, dots, slashes and
// hyphens (any dash) are dropped ("79804-970" is "79804970", "529.982.247-25" is "52998224725", " MS" is
// "MS"); every other character stays.
QString semSeparadores(const QString& texto);

// A CPF (tiPessoaFisica) or CNPJ (tiPessoaJuridica) as typed, in the form the banks' files and the printed
// boleto take it: the separators of its spelling dropped (semSeparadores), letters in upper case, the zeros
// typed before it dropped and the number zero-filled on the left to its kind's length, 11 or 14
// ("1234567890" is the CPF "01234567890"). A CNPJ may be alphanumeric, its first twelve characters digits or
// letters ("12.abc.345/01de-35" is "12ABC34501DE35"; CNPJValido). Empty when that is no number of its kind:
// nothing typed, another character, more characters than the kind takes, all zeros, a CPF of eleven equal
// digits, check digits that fail; and always for tiOutro.
QString inscricaoDoTipo(TTipoInscricao tipo, const QString& numero);
// Whether a CNPJ so written holds a letter (the alphanumeric CNPJ the Receita Federal issues from July 2026).
bool inscricaoAlfanumerica(const QString& inscricao);

class TbkPessoa;
// Whether a title's guarantor (SacadoAvalista) is there, for the printed boleto and the remittance alike: its
// name holds more than blanks. A name of blanks is none, and a CPF/CNPJ without a name belongs to no guarantor:
// neither the boleto shows it nor the remittance files it, nor is it checked.
bool temAvalista(const TbkPessoa& avalista);

// A code that keeps at most N characters: the separators a user types in it are dropped (semSeparadores),
// then a longer text keeps its first N.
template <int N>
class TextoLimitado {
public:
    TextoLimitado() = default;
    // NOLINTNEXTLINE: assigned like a text
    TextoLimitado(const QString& texto) : texto_(fmt::leftChars(semSeparadores(texto), N)) {}
    TextoLimitado& operator=(const QString& texto)
    {
        texto_ = fmt::leftChars(semSeparadores(texto), N);
        return *this;
    }
    operator const QString&() const { return texto_; }  // NOLINT: read like a text
    const QString& texto() const { return texto_; }
    bool operator==(const TextoLimitado&) const = default;

private:
    QString texto_;
};

using TEstado = TextoLimitado<2>;  // a state's two letters
using TCEP = TextoLimitado<8>;     // a postal code's digits

// Records hold their sub-records as members; Assign is their copy, with its own list of what it copies.
class TbkEndereco {
public:
    TbkEndereco() = default;
    TbkEndereco(const TbkEndereco&) = delete;
    TbkEndereco& operator=(const TbkEndereco&) = delete;

    QString Rua;
    QString Numero;
    QString Complemento;
    QString Bairro;
    QString Cidade;
    TEstado Estado;
    TCEP CEP;
    QString EMail;

    // All eight fields.
    void Assign(const TbkEndereco& AEndereco);
};

class TbkBanco {
public:
    TbkBanco() = default;
    TbkBanco(const TbkBanco&) = delete;
    TbkBanco& operator=(const TbkBanco&) = delete;

    // Three characters, or empty. Writing normalises as AjustarTexto(valor, 3, right, "0") does ("1" is
    // "001", " 341 " is "341", "12345" is "345", "ab" is "0AB"); "000", which the empty text also gives,
    // is stored as the empty text.
    const QString& Codigo() const { return codigo_; }
    void setCodigo(const QString& valor);

    // Modulo11Boleto of the code with base 9 ("341" gives "7"); empty for an empty code.
    QString Digito() const;

    // The name the bank's module gives. Raises "O banco <code> não está disponível" when no module is
    // registered for the code and "O nome do banco <code> não está disponível" when the module does not
    // tell its name ("000" stands for an empty code).
    QString Nome() const;

    // Writes ABanco's code through setCodigo.
    void Assign(const TbkBanco& ABanco);

private:
    QString codigo_;
};

class TbkContaBancaria {
public:
    TbkContaBancaria() = default;
    TbkContaBancaria(const TbkContaBancaria&) = delete;
    TbkContaBancaria& operator=(const TbkContaBancaria&) = delete;

    TbkBanco Banco;
    QString CodigoAgencia;
    QString DigitoAgencia;
    QString PostoAgencia;
    QString NumeroConta;
    QString DigitoConta;
    QString BancoCorrespondente;
    QString CodigoAgenciaCorrespondente;
    QString DigitoAgenciaCorrespondente;
    QString NumeroContaCorrespondente;
    QString DigitoContaCorrespondente;
    QString CIP;
    QString NomeCliente;
    QString TipoConta;
    QString UsoBanco;
    QString TipoContrato;
    QString NumeroContrato;
    QString DigitoContrato;
    qint32 ImprimirDigitoBoleto = 0;  // 1: the nosso número prints followed by "-" and its check digit
    qint32 NossoNumeroRegraPadrao = 0;
    QString BoletoResponsabilidade;   // the printed boletos test it against "S"

    // Banco (by its Assign), the agency, the account, NomeCliente, TipoConta, UsoBanco and the contract
    // fields. The five correspondent fields, CIP, BoletoResponsabilidade, ImprimirDigitoBoleto and
    // NossoNumeroRegraPadrao stay as they are.
    void Assign(const TbkContaBancaria& AContaBancaria);
};

class TbkPessoa {
public:
    TbkPessoa() = default;
    virtual ~TbkPessoa() = default;
    TbkPessoa(const TbkPessoa&) = delete;
    TbkPessoa& operator=(const TbkPessoa&) = delete;

    TTipoInscricao TipoInscricao = tiPessoaFisica;
    QString NumeroCPFCGC;  // the CPF or CNPJ digits
    QString Nome;
    QString EnderecoCedente;
    QString RazaoSocial;
    TbkEndereco Endereco;
    TbkContaBancaria ContaBancaria;

    // The five texts, then Endereco and ContaBancaria by their own Assign.
    void Assign(const TbkPessoa& APessoa);
};

class TbkCedente : public TbkPessoa {
public:
    QString CodigoConvenio;
    QString IdentificacaoEmpresa;
    QString CodigoEmpresaBanco;
    QString CodigoCedente;
    QString DigitoCodigoCedente;
    QString LinhaDigitavelRecibPagador;  // the printed boletos test it against "1"
    bool Cedente7posicoes = false;

    // What TbkPessoa::Assign copies, then CodigoConvenio, CodigoCedente, DigitoCodigoCedente,
    // LinhaDigitavelRecibPagador and Cedente7posicoes; IdentificacaoEmpresa and CodigoEmpresaBanco stay.
    void Assign(const TbkCedente& ACedente);
};

// ---- Bar code ---------------------------------------------------------------------------------------------
// The boleto's 44 digits (FEBRABAN):
//
//   positions  length  content
//   1 - 3      3       issuing bank ("237" for a title of bank "229")
//   4          1       currency, "9" (real)
//   5          1       general check digit, modulo 11 with weights 2 to 9, never 0 (0, 10 and 11 print 1)
//   6 - 9      4       due-date factor 1000 to 9999, or "0000" for a title without due date
//   10 - 19    10      amount in cents
//   20 - 44    25      free field, the bank module's own
//
// The same digits are typed as the digitable line and drawn as an Interleaved 2 of 5 symbol.
class TbkCobCodBar {
public:
    QString Codigo;

    // Five fields joined by blanks: positions 1-4 and 20-24 with their Modulo10Boleto digit ("ddddd.ddddd"),
    // 25-34 and 35-44 each with theirs ("ddddd.dddddd"), the general digit, positions 6-19. 54 characters
    // for 44 digits; a shorter code gives shorter fields. A non-digit that a field digit reads raises
    // fmt::ConversionError.
    QString LinhaDigitavel() const;

    // The symbol, drawn at each call: 50 pixels high, from x = 0 with no quiet zone, 1 pixel for a narrow and
    // 3 for a wide element, bars black and spaces white (405 x 50 for 44 digits). A code holding a non-digit
    // gives an image zero pixels wide.
    QImage Imagem() const;

    // The Interleaved 2 of 5 elements, "0" narrow and "1" wide: start "0000", the digits in pairs (bars from
    // the first, spaces from the second; a 0 in front of an odd count), stop "100". "Erro" when the code
    // holds a non-digit.
    static QString PadraoBarras(const QString& codigo);
};

class TbkTituloList;
class TBoleto021;
class TBoleto104;
class TBoletoSemRegistro;
class TbkCobranca;
class TbkTitulo;

// What a title and a file do in the files that hold the work, each in the file its namespace names: the
// fill of the printed boleto, the boleto's outputs, the title's PIX calls and the remittance, return and
// report of a file. The methods of TbkTitulo and TbkCobranca below hand over to them, and say what they do.
namespace bkBoleto5 {
void PrepararBoleto(TbkTitulo& titulo, TBoleto& boleto);
void PrepararBoleto021(TbkTitulo& titulo, TBoleto021& boleto);
void PrepararBoletoSemRegistro(TbkTitulo& titulo, TBoletoSemRegistro& boleto);
void PrepararBoleto104(TbkTitulo& titulo, TBoleto104& boleto);
}  // namespace bkBoleto5
namespace bkSaidaBoleto {
std::unique_ptr<TBoleto> CriarBoleto(TbkTitulo& titulo);
void Visualizar(TbkTitulo& titulo);
void Imprimir(TbkTitulo& titulo);
QString GerarPDF(TbkTitulo& titulo, const QString& Operacao, const QString& OrigemGeracao,
                 QStringList& MensagemInstrucao);
QImage ImagemBoleto(TbkTitulo& titulo);
QImage ImagemFichaCompensacao(TbkTitulo& titulo);
}  // namespace bkSaidaBoleto
namespace TituloPix {
TQrCodePIX& GerarCobrancaImediataPix(TbkTitulo& t);
TQrCodePIX& GerarCobrancaPix(TbkTitulo& t);
TQrCodePIX& GerarLocationPix(TbkTitulo& t);
TQrCodePIX& ConsultarLocation(TbkTitulo& t);
std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId(TbkTitulo& t);
}  // namespace TituloPix
namespace bkCobrancaArquivos {
bool GerarRemessa(TbkCobranca& c);
bool LerRetorno(TbkCobranca& c);
QStringList GerarRelatorio(const TbkCobranca& c);
}  // namespace bkCobrancaArquivos

class TbkTitulo : public QObject {
    Q_OBJECT
public:
    // The owner, when given, frees the title with itself.
    explicit TbkTitulo(QObject* AOwner = nullptr);
    ~TbkTitulo() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    qint64 Tag = 0;

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    QString OcorrenciaOriginal;     // the bank's own occurrence code read from a return file
    QString MotivoRejeicaoComando;  // the bank's reason for a refusal
    QString LocalPagamento;         // "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO" when created
    TbkCedente Cedente;             // beneficiary
    TbkPessoa Sacado;               // payer
    TbkPessoa SacadoAvalista;       // guarantor
    QString SeuNumero;              // the beneficiary's own number for the title
    QString NossoNumero;            // the bank's number for the title
    QString NumeroDocumento;
    QString Carteira;               // collection portfolio
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    TDateTime DataProcessamento = 0;
    TDateTime DataDocumento = 0;
    TDateTime DataVencimento = 0;   // source of the due-date factor
    TDateTime DataOcorrencia = 0;   // of the occurrence read from a return file
    TDateTime DataCredito = 0;      // of the credit read from a return file
    TDateTime DataAbatimento = 0;   // rebate until
    TDateTime DataDesconto = 0;     // discount until
    TDateTime DataMoraJuros = 0;    // interest from
    TDateTime DataProtesto = 0;
    TDateTime DataBaixa = 0;
    Currency ValorDocumento;        // face value, the bar code's amount
    Currency ValorDespesaCobranca;
    Currency ValorAbatimento;
    Currency ValorDesconto;         // per day when DataDesconto is set
    Currency ValorMoraJuros;        // per day when DataMoraJuros is set
    Currency ValorIOF;
    Currency ValorOutrasDespesas;
    Currency ValorOutrosCreditos;
    QStringList Instrucoes;         // instruction lines printed on the boleto
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    Currency DescontoAbatimento;    // discount or rebate shown on the boleto
    Currency ValorCobrado;          // amount charged shown on the boleto
    QString Parcela;
    qint32 TipoIdentificadorBoleto = 4;  // kept for the caller; nothing in the component reads it
    qint32 CobrancaRegistrada = 1;       // 0 with bank "399": the form for unregistered titles
    QString DataJuliana;                 // read by the bank modules
    QString ChaveASBACE;                 // rewritten by every reading of the bar code
    qint32 GeraObsevacaoPadraoVariaveis = 0;  // 1: the printed boletos add lines from the dates and values
    TEmissaoQrCode EmissaoQrCode;        // the title's PIX request
    TQrCodePIX QRCodePix;                // the title's PIX QR result
    qint32 TipoImpressaoBoleto = 0;      // kept for the caller

    // The check digit of the nosso número, as the bank's module computes it (nothing is kept). Raises
    // "Os boletos para o banco <code> não estão disponíveis" without a module and "O cálculo do dígito do
    // nosso número para o banco <code> não está disponível" when the module does not compute it; bank
    // "229", which has no module of its own, shows as "237".
    QString CalcularDigitoNossoNumero();
    QString DigitoNossoNumero() { return CalcularDigitoNossoNumero(); }

    // A new bar code for the title; the reader owns it. The bank module registered for the title's own code
    // gives the free field; "229" issues as "237". Raises, and leaves the title as it was:
    //   "A data de vencimento <dd/mm/yyyy> não pode ser representada no código de barras" for a due date
    //   whose factor lies outside 1000 to 9999 (before 2000-07-03 or from 2049-10-14 on);
    //   "O valor <#,##0.00> não pode ser representado no código de barras" for a negative amount or one
    //   of 100.000.000,00 or more;
    //   the core's messages when the bank has no module or the module no free field (ModuloBanco.h);
    //   whatever the module raises.
    // Once the code is built, ChaveASBACE holds the free field for bank "021" and is emptied for any other.
    std::unique_ptr<TbkCobCodBar> CodigoBarra();

    // The three numbers (decimal separator of fmt::formatSettings()) added and written back in the
    // general 15-digit form ("1,5" + "2" + "0,25" gives "3,75"). A text that is no number raises
    // fmt::ConversionError "'<text>' não é um número válido".
    QString ModuloHsbc(const QString& Valor1, const QString& Valor2, const QString& Valor3) const;

    // Copies, in this order: OcorrenciaOriginal, TipoOcorrencia, MotivoRejeicaoComando, Cedente, Sacado and
    // SacadoAvalista (by their Assign), LocalPagamento, SeuNumero, NossoNumero, NumeroDocumento, Carteira,
    // the acceptance and print marks, EspecieDocumento, the ten dates, the eight values, the Instrucoes
    // lines, EmissaoBoleto, DescontoAbatimento, ValorCobrado, Parcela, TipoIdentificadorBoleto,
    // CobrancaRegistrada and GeraObsevacaoPadraoVariaveis. DataJuliana, ChaveASBACE, EmissaoQrCode,
    // QRCodePix, TipoImpressaoBoleto, Name, Tag and the owner stay as they are.
    void Assign(const TbkTitulo& ATitulo);

    // Fills the printed boleto TBoleto from the title (bkBoleto5); the boleto outputs create the form,
    // call it and free the form. Raises before the first write to the form when NossoNumero is empty, zero
    // or no number, when the check digit or the bank's name cannot be had; a bar-code failure raises from
    // the payer's receipt or the compensation copy and leaves the form partly filled.
    void PrepararBoleto(TBoleto& ABoleto) { bkBoleto5::PrepararBoleto(*this, ABoleto); }
    // The same fill for the forms of bank 021, of bank 399's unregistered titles and of bank 104, with
    // their own rules (bkBoleto5.cpp). 021's key lines always show this title's key: the bar code is read
    // before they are written.
    void PrepararBoleto021(TBoleto021& ABoleto) { bkBoleto5::PrepararBoleto021(*this, ABoleto); }
    void PrepararBoletoSemRegistro(TBoletoSemRegistro& ABoleto)
    {
        bkBoleto5::PrepararBoletoSemRegistro(*this, ABoleto);
    }
    void PrepararBoleto104(TBoleto104& ABoleto) { bkBoleto5::PrepararBoleto104(*this, ABoleto); }

    // ---- The boleto's outputs (bkSaidaBoleto.cpp) ----
    // Each creates the form the title's bank calls for, fills it and frees it on every path: "399" with
    // CobrancaRegistrada 0 TBoletoSemRegistro, "104" TBoleto104, "021" TBoleto021, any other TBoleto.
    // The chosen form, created and filled; the caller owns it.
    std::unique_ptr<TBoleto> CriarBoleto() { return bkSaidaBoleto::CriarBoleto(*this); }
    // The report's preview, modal; the form is freed when it closes.
    void Visualizar() { bkSaidaBoleto::Visualizar(*this); }
    // Prints on the form's printer.
    void Imprimir() { bkSaidaBoleto::Imprimir(*this); }
    // Writes the boleto as a PDF file in the temporary folder (QDir::tempPath(), which honours TMPDIR) named
    // "Tit" + NossoNumero + NumeroDocumento + the digits of now + ".pdf", and returns its full name. In the
    // two fields every "/", "\" and control character becomes "_", so the file stays in that folder. The
    // file is created new, mode 0600; a name that exists (a link or a file another account put there) is
    // never opened: the PDF takes "-1", "-2"... before ".pdf" (platform/files/PrivateFile.h, Suffix). The
    // instruction lines printed replace MensagemInstrucao's. Operacao "I" also prints, "V" also previews.
    // Unless OrigemGeracao is "A", the form's printer becomes the first installed printer whose name
    // contains "PDF" (any case). On a failure the result is empty and the failure goes on.
    QString GerarPDF(const QString& Operacao, const QString& OrigemGeracao, QStringList& MensagemInstrucao)
    {
        return bkSaidaBoleto::GerarPDF(*this, Operacao, OrigemGeracao, MensagemInstrucao);
    }
    // Page 1 of the standard form TBoleto, whatever the bank, at 96 dots per inch, one bit per pixel (a
    // threshold, no dithering). The reader owns the image. Each PIX QR symbol is drawn centred on its box,
    // every module a square of whole pixels, as large as the white space around the box holds with a quiet
    // zone (charges/bkSaidaBoleto.cpp, desenharQR).
    QImage ImagemBoleto() { return bkSaidaBoleto::ImagemBoleto(*this); }
    // The compensation copy: the rectangle (35, 720) to (762, H) of the page that holds it stretched into
    // W x (H - 719); its bars and its QR symbol are drawn after the stretch, at whole pixels per module.
    QImage ImagemFichaCompensacao() { return bkSaidaBoleto::ImagemFichaCompensacao(*this); }

    // ---- PIX (TituloPix.cpp) ----
    // Each method that runs (EmissaoQrCode.Gerar 1) copies EmissaoQrCode into fresh records of the PIX
    // routines (charges/pix/UQrCode.h): TXID, idLocation and Location become QR_TXID, QR_IDLOCATION and
    // QR_LOCATION. An answer goes to QRCodePix as it comes, empty fields included. With Gerar other than 1
    // nothing is called: the three creating methods empty QRCodePix, ConsultarLocation leaves it as it is and
    // ConsultarCobrancaImediataTXId answers an empty result. The title keeps no connection: a caller that
    // wants the next call to reuse, cancel or rebuild a charge or location sets TXID, idLocation and
    // Location in EmissaoQrCode from QRCodePix.
    //
    // The three creating methods return the title's own QRCodePix. A request the PSP refuses or does not
    // answer (EPkPixProblemaException), and a token request that finds no service, leave QRCodePix's four
    // fields empty, so that the boleto prints without PIX, with a warning in the log category zorla.pix that
    // names the title and says why. Every other exception goes through (the payer rule, an invalid key, a
    // token request refused); what they wrote before it stays, and EmissaoQrCode.TXID may already be empty.
    //
    // A charge whose creation failed without telling whether the PSP made it (its answer lost, cut short or
    // unreadable, or the service failing: EPkPixProblemaException::TxIdIncerto) is remembered by the title: the
    // next creation of the same kind asks the PSP for it before it makes another and, when the PSP does not
    // have it, creates it under the same txid (QR_TXID_INCERTO of the routines), so that a retry never leaves
    // two charges for one title.
    //
    // An immediate charge; EmissaoQrCode.TXID is emptied (the routine may reuse that charge while it is
    // active) and so is QRCodePix.QrCode.
    TQrCodePIX& GerarCobrancaImediataPix() { return TituloPix::GerarCobrancaImediataPix(*this); }
    // A due-date charge, without the immediate charge's expiry and amount change and without the stored
    // location. A stored TXID's charge is cancelled first (its failure or refusal is ignored), so a failed
    // creation leaves the title with no live due-date charge. EmissaoQrCode.TXID is emptied.
    TQrCodePIX& GerarCobrancaPix() { return TituloPix::GerarCobrancaPix(*this); }
    // Without a stored idLocation (blank once trimmed): a new location at the bank, and EmissaoQrCode.TXID
    // is emptied. With one: the stored location's QR text built here (any bank, no request); QRCodePix.IdTX
    // keeps the stored TXID unless the answer brings a txid.
    TQrCodePIX& GerarLocationPix() { return TituloPix::GerarLocationPix(*this); }
    // The QR text of the stored location, read from the bank when idLocation is a number above 0 (the
    // process's number format; EmissaoQrCode.TXID is then emptied). QRCodePix.QrCode is emptied first. Every
    // exception is swallowed, a text that is no number included: the result is what QRCodePix holds. A PIX
    // failure is logged (zorla.pix), here and in ConsultarCobrancaImediataTXId.
    TQrCodePIX& ConsultarLocation() { return TituloPix::ConsultarLocation(*this); }
    // The payment state of an immediate charge: the location read as ConsultarLocation does (ConsultaJson
    // gets the txid it answered), then, when QRCodePix.IdTX holds a txid, that charge read (it goes to
    // EmissaoQrCode.TXID too): CobCompleta, its JSON in RetornoJson, its status and first payment in
    // DadosPagamento. Every exception is swallowed; the result then holds what was filled before. The
    // caller owns the result.
    std::unique_ptr<TConsultaImediata> ConsultarCobrancaImediataTXId()
    {
        return TituloPix::ConsultarCobrancaImediataTXId(*this);
    }

private:
    friend class TbkTituloList;
    friend TQrCodePIX& TituloPix::GerarCobrancaImediataPix(TbkTitulo& t);
    friend TQrCodePIX& TituloPix::GerarCobrancaPix(TbkTitulo& t);
    TbkTituloList* lista_ = nullptr;  // the list that owns the title, if any

    // The txids of the PIX charges, immediate and with a due date, whose creation last failed without telling
    // whether the PSP made them (no answer, an answer cut short, a failure of the service): the next creation
    // of that kind asks the PSP for it before it makes another, so that a title never holds two charges
    // (TituloPix.cpp).
    struct CobrancasIncertas {
        QString imediata;
        QString vencimento;
    };
    CobrancasIncertas cobrancasIncertas_;
};

// A list that owns its titles: it frees a title when it is removed, replaced or cleared, and when the list
// goes. A title belongs to one owner at a time: putting one into the list takes it from its owner (a QObject
// parent or another list), and a title freed directly leaves the list. A bad index raises
// "List index out of bounds (<index>)" and changes nothing.
class TbkTituloList {
public:
    TbkTituloList() = default;
    ~TbkTituloList();
    TbkTituloList(const TbkTituloList&) = delete;
    TbkTituloList& operator=(const TbkTituloList&) = delete;

    int Count() const { return int(itens_.size()); }

    // Appends a new title without owner holding a copy of ATitulo (TbkTitulo::Assign: neither the PIX data
    // nor DataJuliana, ChaveASBACE and TipoImpressaoBoleto) and returns its index. The caller keeps ATitulo.
    int Add(const TbkTitulo& ATitulo);

    // Puts the title itself at Index (0 to Count), taking it from its owner.
    void Insert(int Index, TbkTitulo* ATitulo);

    TbkTitulo* Items(int Index) const;
    // Puts the title at Index, taking it from its owner; the title it replaces is freed unless it is the
    // same object.
    void setItems(int Index, TbkTitulo* ATitulo);

    // Frees the first occurrence of that very title and returns the index it had, or -1 when the list does
    // not hold it.
    int Remove(TbkTitulo* ATitulo);
    int IndexOf(const TbkTitulo* ATitulo) const;

    // The index of the first title from AStartAt on whose class is T (AExact) or derives from it; -1 when
    // there is none or AStartAt lies beyond the last index. A negative AStartAt is a bad index.
    template <class T>
    int FindInstanceOf(bool AExact = true, int AStartAt = 0) const
    {
        if (AStartAt < 0)
            indiceInvalido(AStartAt);
        for (int i = AStartAt; i < Count(); ++i) {
            const TbkTitulo* t = itens_[size_t(i)].get();
            if (AExact ? typeid(*t) == typeid(T) : dynamic_cast<const T*>(t) != nullptr)
                return i;
        }
        return -1;
    }

    // Frees the title at Index.
    void Delete(int Index);
    // Frees every title.
    void Clear();

private:
    [[noreturn]] static void indiceInvalido(int Index);
    void verificarIndice(int Index) const;
    // Detaches the title from whoever owns it (without freeing it) so that this list can take it.
    std::unique_ptr<TbkTitulo> tomar(TbkTitulo* ATitulo);
    // Forgets a title that is being freed by someone else.
    void soltar(TbkTitulo* ATitulo);
    friend class TbkTitulo;

    std::vector<std::unique_ptr<TbkTitulo>> itens_;
};

// One remittance or return file with its titles.
class TbkCobranca : public QObject {
    Q_OBJECT
public:
    explicit TbkCobranca(QObject* AOwner = nullptr);
    ~TbkCobranca() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    qint64 Tag = 0;

    QString NomeArquivo;  // the file's full name
    qint32 NumeroArquivo = 0;
    TDateTime DataArquivo = 0;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TbkTituloList Titulos;

    // Writes the remittance file of Titulos to NomeArquivo through the module of the first title's bank
    // (the others are not looked at here; a module may refuse them). Raises "Não há títulos para gerar
    // arquivo remessa. A coleção de títulos está vazia" for an empty list, before any bank is looked at;
    // sets TipoMovimento to tmRemessa unless it is tmRemessa or tmRemessaTeste. The lines are saved only
    // when the module answers true, each ended by CR LF, in Windows-1252 (printable ASCII for every field a
    // module builds through AjustarTexto); the file is replaced as a whole, so a failure while writing
    // leaves the former file as it was. The new file is readable by its owner alone; a link, a folder or
    // another account's file at the name is refused and left untouched (platform/files/PrivateFile.h,
    // replaceWhole). Returns the module's answer.
    bool GerarRemessa() { return bkCobrancaArquivos::GerarRemessa(*this); }

    // Reads the return file NomeArquivo into Titulos, which is emptied first. The bytes are decoded by
    // fmt::decodeText and split into lines by linhasDoArquivo (below). The file is read once as a return file
    // (files::Kind::ReturnFile): anything but a regular file within its size limit (a folder, a FIFO, a
    // device, a file too large) is refused at once, never waited on, naming the return file and what it is.
    // False for a file of fewer than three lines. The first line tells the layout (LayoutArquivo is set
    // before the test, so a refused file leaves the layout tried, or laOutro): 240 characters with "2" at
    // position 143 is CNAB 240 with the bank at 1-3; 400 characters beginning "02RETORNO01COBRANCA" is
    // CNAB 400 with the bank at 77-79. TipoMovimento becomes tmRetorno and the module of the bank, its
    // three characters as read, reads the lines; returns the module's answer. Raises "O arquivo <name> não
    // foi localizado", "<name> não é um arquivo de retorno de cobrança com layout CNAB240" (CNAB400,
    // "CNAB240 ou CNAB400"), the core's messages for a bank without module, or the module's own.
    bool LerRetorno() { return bkCobrancaArquivos::LerRetorno(*this); }

    // The plain-text report of the file data and the titles, one entry per line; each call builds a new
    // one. Reads the name of every bank shown and, where the account asks for it, the nosso número's check
    // digit from the bank modules: a bank without module raises their message and no report is returned.
    QStringList GerarRelatorio() const { return bkCobrancaArquivos::GerarRelatorio(*this); }
    QStringList Relatorio() const { return GerarRelatorio(); }
};

// The lines of a text file as the return reader takes them: split at its line breaks, CR LF, LF or CR (one
// kind per file; the CRs right before an LF are all part of its break, so CR CR LF is CR LF), with no empty
// line after a final break; a final 0x1A (the old end-of-file mark) is dropped
// wherever it stands, at the end of the last line or after the last break. A file with a CR alone and an
// LF (alone or after a CR) has breaks that cannot be told apart: raises zorla::Error saying so.
QStringList linhasDoArquivo(const QString& texto);

}  // namespace zorla
