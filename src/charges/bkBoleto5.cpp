#include "charges/bkBoleto5.h"

#include "charges/ModuloBanco.h"
#include "charges/bkBoleto021.h"
#include "charges/bkBoleto104.h"
#include "charges/bkBoleto5SemRegistro.h"
#include "charges/bkCobranca.h"
#include "framework/DeploymentSettings.h"
#include "platform/Error.h"
#include "platform/files/ReadFile.h"
#include "platform/format/DateFormat.h"
#include "platform/format/NumberFormat.h"
#include "platform/qr/QrPainter.h"

#include <QDir>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <span>
#include <tuple>

namespace zorla {

Q_LOGGING_CATEGORY(lcBoleto, "zorla.boleto", QtWarningMsg)

namespace {

using report::Align;
using report::Band;
using report::BandKind;
using report::Element;
using report::ReportFont;

// ---- The form as data ----------------------------------------------------------------------------------

enum class Tipo { Rotulo, Memo, Imagem, LinhaH, LinhaV };

// A component: its kind, rectangle in screen units, font (0 pt: none), alignment and design text (nullptr:
// the component's own name, as a data field shows at design time).
struct Peca {
    Tipo tipo;
    double x, y, w, h;
    double pt = 0;
    bool negrito = false;
    Align alinhamento = Align::Left;
    const char* texto = nullptr;
};

// A component of the three boleto copies, with its name in the payer's receipt, the registration copy and
// the compensation copy ("" where the copy has none). The registration copy's rows lie 2 units higher
// than the payer's receipt's, the compensation copy's 2 units lower.
struct PecaCopias {
    const char* nomes[3];
    Peca peca;
};

constexpr double kDeslocamentoCopia[3] = {0, -2, 2};

constexpr double kGradeDireita = 690;  // right edge of the copies' grid
constexpr double kColunaDireita = 510;  // left edge of the right-hand column

#define L6(txt) 6, false, Align::Left, txt
#define V8 8, false, Align::Center, nullptr
#define VD8 8, false, Align::Right, nullptr

// The grid shared by the three copies, top to bottom.
const PecaCopias kGradeCopias[] = {
    // 1. Header: bank name over the logos, code box, rules.
    {{"txtNomeBanco", "txtNomeBanco2", "txtNomeBanco3"}, {Tipo::Rotulo, 0, 2, 136, 31, 10, true, Align::Center, "txtNomeBanco"}},
    {{"txtCodigoBanco", "txtCodigoBanco2", "txtCodigoBanco3"}, {Tipo::Rotulo, 136, 4, 84, 30, 18, true, Align::Center, "000-0"}},
    {{"linhaBanco1", "linhaBanco1_2", "linhaBanco1_3"}, {Tipo::LinhaV, 136, 8, 1, 27}},
    {{"linhaBanco2", "linhaBanco2_2", "linhaBanco2_3"}, {Tipo::LinhaV, 220, 8, 1, 27}},
    {{"linhaCabecalho", "linhaCabecalho2", "linhaCabecalho3"}, {Tipo::LinhaH, 0, 35, kGradeDireita, 1}},
    // 2. Place of payment and due date.
    {{"lblLocalPagamento", "lblLocalPagamento2", "lblLocalPagamento3"}, {Tipo::Rotulo, 4, 36, 500, 9, L6("Local de Pagamento")}},
    {{"txtLocalPagamento", "txtLocalPagamento2", "txtLocalPagamento3"}, {Tipo::Rotulo, 4, 46, 500, 13, 8}},
    {{"lblVencimento", "lblVencimento2", "lblVencimento3"}, {Tipo::Rotulo, 516, 36, 170, 9, L6("Vencimento")}},
    {{"txtDataVencimento", "txtDataVencimento2", "txtDataVencimento3"}, {Tipo::Rotulo, 510, 46, 179, 13, 9, true, Align::Right}},
    {{"linhaLocal", "linhaLocal2", "linhaLocal3"}, {Tipo::LinhaH, 0, 60, kGradeDireita, 1}},
    // 3. Beneficiary.
    {{"lblNomeCedente", "lblNomeCedente2", "lblNomeCedente3"}, {Tipo::Rotulo, 4, 61, 42, 9, L6("Beneficiário")}},
    {{"txtNomeCedente", "txtNomeCedente2", "txtNomeCedente3"}, {Tipo::Rotulo, 8, 71, 496, 12, 8}},
    {{"txtEnderecoCedente", "txtEnderecoCedente2", "txtEnderecoCedente3"}, {Tipo::Rotulo, 48, 74, 456, 8, 5}},
    {{"lblAgenciaCodigoCedente", "lblAgenciaCodigoCedente2", "lblAgenciaCodigoCedente3"}, {Tipo::Rotulo, 516, 61, 170, 9, L6("Agência/Código Beneficiário")}},
    {{"txtAgenciaCodigoCedente", "txtAgenciaCodigoCedente2", "txtAgenciaCodigoCedente3"}, {Tipo::Rotulo, 510, 71, 179, 12, VD8}},
    {{"linhaCedente", "linhaCedente2", "linhaCedente3"}, {Tipo::LinhaH, 0, 86, kGradeDireita, 1}},
    // 4. Document.
    {{"lblDataDocumento", "lblDataDocumento2", "lblDataDocumento3"}, {Tipo::Rotulo, 4, 87, 100, 9, L6("Data do Documento")}},
    {{"txtDataDocumento", "txtDataDocumento2", "txtDataDocumento3"}, {Tipo::Rotulo, 0, 97, 105, 12, V8}},
    {{"lblNumeroDocumento", "lblNumeroDocumento2", "lblNumeroDocumento3"}, {Tipo::Rotulo, 109, 87, 135, 9, L6("Número do Documento")}},
    {{"txtNumeroDocumento", "txtNumeroDocumento2", "txtNumeroDocumento3"}, {Tipo::Rotulo, 105, 97, 140, 12, V8}},
    {{"lblEspecieDocumento", "lblEspecieDocumento2", "lblEspecieDocumento3"}, {Tipo::Rotulo, 249, 87, 55, 9, L6("Espécie Doc.")}},
    {{"txtEspecieDocumento", "txtEspecieDocumento2", "txtEspecieDocumento3"}, {Tipo::Rotulo, 245, 97, 60, 12, V8}},
    {{"lblAceite", "lblAceite2", "lblAceite3"}, {Tipo::Rotulo, 309, 87, 45, 9, L6("Aceite")}},
    {{"txtAceite", "txtAceite2", "txtAceite3"}, {Tipo::Rotulo, 305, 97, 50, 12, V8}},
    {{"lblDataProcessamento", "lblDataProcessamento2", "lblDataProcessamento3"}, {Tipo::Rotulo, 359, 87, 150, 9, L6("Data do Processamento")}},
    {{"txtDataProcessamento", "txtDataProcessamento2", "txtDataProcessamento3"}, {Tipo::Rotulo, 355, 97, 155, 12, V8}},
    {{"lblNossoNumero", "lblNossoNumero2", "lblNossoNumero3"}, {Tipo::Rotulo, 516, 87, 170, 9, L6("Nosso Número")}},
    {{"txtNossoNumero", "txtNossoNumero2", "txtNossoNumero3"}, {Tipo::Rotulo, 510, 97, 179, 12, VD8}},
    {{"linhaVDocumento1", "linhaVDocumento1_2", "linhaVDocumento1_3"}, {Tipo::LinhaV, 105, 86, 1, 50}},
    {{"linhaVDocumento2", "linhaVDocumento2_2", "linhaVDocumento2_3"}, {Tipo::LinhaV, 245, 86, 1, 50}},
    {{"linhaVDocumento3", "linhaVDocumento3_2", "linhaVDocumento3_3"}, {Tipo::LinhaV, 305, 86, 1, 50}},
    {{"linhaVDocumento4", "linhaVDocumento4_2", "linhaVDocumento4_3"}, {Tipo::LinhaV, 355, 86, 1, 25}},
    {{"linhaDocumento", "linhaDocumento2", "linhaDocumento3"}, {Tipo::LinhaH, 0, 111, kGradeDireita, 1}},
    // 5. Bank use, portfolio, currency, document value.
    {{"lblUsoBanco", "lblUsoBanco2", "lblUsoBanco3"}, {Tipo::Rotulo, 4, 112, 100, 9, L6("Uso do Banco")}},
    {{"txtUsoBanco", "txtUsoBanco2", "txtUsoBanco3"}, {Tipo::Rotulo, 0, 122, 105, 12, V8}},
    {{"lblCIP", "lblCIP2", "lblCIP3"}, {Tipo::Rotulo, 109, 112, 50, 9, L6("CIP")}},
    {{"txtCIP", "txtCip2", "txtCIP3"}, {Tipo::Rotulo, 105, 122, 55, 12, V8}},
    {{"lblCarteira", "lblCarteira2", "lblCarteira3"}, {Tipo::Rotulo, 164, 112, 80, 9, L6("Carteira")}},
    {{"txtCarteira", "txtCarteira2", "txtCarteira3"}, {Tipo::Rotulo, 160, 122, 85, 12, V8}},
    {{"lblEspecieMoeda", "lblEspecieMoeda2", "lblEspecieMoeda3"}, {Tipo::Rotulo, 249, 112, 55, 9, L6("Espécie")}},
    {{"txtEspecieMoeda", "txtEspecieMoeda2", "txtEspecieMoeda3"}, {Tipo::Rotulo, 245, 122, 60, 12, V8}},
    {{"lblQuantidadeMoeda", "lblQuantidadeMoeda2", "lblQuantidadeMoeda3"}, {Tipo::Rotulo, 309, 112, 95, 9, L6("Quantidade")}},
    {{"txtQuantidadeMoeda", "txtQuantidadeMoeda2", "txtQuantidadeMoeda3"}, {Tipo::Rotulo, 305, 122, 100, 12, V8}},
    {{"lblValorMoeda", "lblValorMoeda2", "lblValorMoeda3"}, {Tipo::Rotulo, 409, 112, 100, 9, L6("Valor")}},
    {{"txtValorMoeda", "txtValorMoeda2", "txtValorMoeda3"}, {Tipo::Rotulo, 405, 122, 105, 12, V8}},
    {{"lblValorDocumento", "lblValorDocumento2", "lblValorDocumento3"}, {Tipo::Rotulo, 516, 112, 170, 9, L6("(=) Valor do Documento")}},
    {{"txtValorDocumento", "txtValorDocumento2", "txtValorDocumento3"}, {Tipo::Rotulo, 510, 122, 179, 12, 9, true, Align::Right}},
    {{"linhaVMoeda1", "linhaVMoeda1_2", "linhaVMoeda1_3"}, {Tipo::LinhaV, 160, 111, 1, 25}},
    {{"linhaVMoeda2", "linhaVMoeda2_2", "linhaVMoeda2_3"}, {Tipo::LinhaV, 405, 111, 1, 25}},
    {{"linhaMoeda", "linhaMoeda2", "linhaMoeda3"}, {Tipo::LinhaH, 0, 136, kGradeDireita, 1}},
    // 6. Instructions with the PIX QR code; the right-hand column of values.
    {{"lblInstrucoes", "lblInstrucoes2", "lblInstrucoes3"}, {Tipo::Rotulo, 4, 136, 500, 9, L6("Instruções")}},
    {{"txtInstrucoes", "txtInstrucoes2", "txtInstrucoes3"},
     {Tipo::Memo, 8, 145, 502, 105, 7, false, Align::Left,
      "Linha 1\nLinha 2\nLinha 3\nLinha 4\nLinha 5\nLinha 6\nLinha 7\nLinha 8\nLinha 9"}},
    {{"ImgQRCode", "ImgQRCode2", "ImgQRCode3"}, {Tipo::Imagem, 381, 140, 123, 97}},
    {{"lblDescontoAbatimento", "lblDescontoAbatimento2", "lblDescontoAbatimento3"}, {Tipo::Rotulo, 516, 137, 170, 9, L6("(-) Desconto/Abatimento")}},
    {{"txtValorDescontoAbatimento", "txtValorDescontoAbatimento2", "txtValorDescontoAbatimento3"}, {Tipo::Rotulo, 510, 146, 179, 12, VD8}},
    {{"lblOutrasDeducoes", "lblOutrasDeducoes2", "lblOutrasDeducoes3"}, {Tipo::Rotulo, 516, 160, 170, 9, L6("(-) Outras Deduções")}},
    {{"txtValorDescontoAbatimentoB", "txtValorDescontoAbatimentoB2", "txtValorDescontoAbatimentoB3"}, {Tipo::Rotulo, 510, 169, 179, 12, VD8}},
    {{"lblMoraMulta", "lblMoraMulta2", "lblMoraMulta3"}, {Tipo::Rotulo, 516, 183, 170, 9, L6("(+) Mora/Multa")}},
    {{"txtValorMoraMulta", "txtValorMoraMulta2", "txtValorMoraMulta3"}, {Tipo::Rotulo, 510, 192, 179, 12, VD8}},
    {{"lblOutrosAcrescimos", "lblOutrosAcrescimos2", "lblOutrosAcrescimos3"}, {Tipo::Rotulo, 516, 206, 170, 9, L6("(+) Outros Acréscimos")}},
    {{"txtValorMoraMultaB", "txtValorMoraMultaB2", "txtValorMoraMultaB3"}, {Tipo::Rotulo, 510, 215, 179, 12, VD8}},
    {{"lblValorCobrado", "lblValorCobrado2", "lblValorCobrado3"}, {Tipo::Rotulo, 516, 229, 170, 9, L6("(=) Valor Cobrado")}},
    {{"txtValorCobrado", "txtValorCobrado2", "txtValorCobrado3"}, {Tipo::Rotulo, 510, 238, 179, 12, VD8}},
    {{"linhaValores1", "linhaValores1_2", "linhaValores1_3"}, {Tipo::LinhaH, kColunaDireita, 159, kGradeDireita - kColunaDireita, 1}},
    {{"linhaValores2", "linhaValores2_2", "linhaValores2_3"}, {Tipo::LinhaH, kColunaDireita, 182, kGradeDireita - kColunaDireita, 1}},
    {{"linhaValores3", "linhaValores3_2", "linhaValores3_3"}, {Tipo::LinhaH, kColunaDireita, 205, kGradeDireita - kColunaDireita, 1}},
    {{"linhaValores4", "linhaValores4_2", "linhaValores4_3"}, {Tipo::LinhaH, kColunaDireita, 228, kGradeDireita - kColunaDireita, 1}},
    {{"linhaInstrucoes", "linhaInstrucoes2", "linhaInstrucoes3"}, {Tipo::LinhaH, 0, 251, kGradeDireita, 1}},
    {{"linhaColunaDireita", "linhaColunaDireita2", "linhaColunaDireita3"}, {Tipo::LinhaV, kColunaDireita, 35, 1, 261}},
    // 7. Payer.
    {{"lblSacado", "lblSacado2", "lblSacado3"}, {Tipo::Rotulo, 4, 252, 42, 9, L6("Pagador")}},
    {{"txtSacadoNome", "txtSacadoNome2", "txtSacadoNome3"}, {Tipo::Rotulo, 48, 252, 456, 12, 8}},
    {{"txtSacadoRuaNumeroComplemento", "txtSacadoRuaNumeroComplemento2", "txtSacadoRuaNumeroComplemento3"}, {Tipo::Rotulo, 48, 264, 456, 12, 8}},
    {{"txtSacadoCEPBairroCidadeEstado", "txtSacadoCEPBairroCidadeEstado2", "txtSacadoCEPBairroCidadeEstado3"}, {Tipo::Rotulo, 48, 276, 456, 12, 8}},
    {{"lblSacadoCPFCGC", "lblSacadoCPFCGC2", "lblSacadoCPFCGC3"}, {Tipo::Rotulo, 516, 252, 170, 9, L6("CPF/CNPJ do Pagador")}},
    {{"txtSacadoCPFCGC", "txtSacadoCPFCGC2", "txtSacadoCPFCGC3"}, {Tipo::Rotulo, 510, 261, 179, 12, VD8}},
    {{"lblCodigoBaixa", "lblCodigoBaixa2", "lblCodigoBaixa3"}, {Tipo::Rotulo, 516, 275, 170, 9, L6("Código de Baixa")}},
    {{"txtCodigoBaixa", "txtCodigoBaixa2", "txtCodigoBaixa3"}, {Tipo::Rotulo, 510, 284, 179, 12, VD8}},
    {{"linhaSacado", "linhaSacado2", "linhaSacado3"}, {Tipo::LinhaH, 0, 296, kGradeDireita, 1}},
    // 8. Guarantor (not on the registration copy).
    {{"lblSacadoAvalista", "", "lblSacadoAvalista3"}, {Tipo::Rotulo, 4, 299, 84, 9, L6("Sacador / Avalista ")}},
    {{"txtSacadoAvalistaNome", "", "txtSacadoAvalistaNome3"}, {Tipo::Rotulo, 90, 299, 300, 9, 6, true}},
    {{"txtSacadoAvalistaCPFCGC", "", "txtSacadoAvalistaCPFCGC3"}, {Tipo::Rotulo, 400, 299, 200, 9, 6, true}},
    {{"linhaAvalista", "", "linhaAvalista3"}, {Tipo::LinhaH, 0, 312, kGradeDireita, 1}},
};

// What only one copy holds, in its own coordinates: 0 the payer's receipt, 1 the registration copy,
// 2 the compensation copy.
struct PecaPropria {
    int copia;
    const char* nome;
    Peca peca;
};

const PecaPropria kPecasProprias[] = {
    // The heading and the digitable line under it keep apart: their letters are 15 and 17 units tall.
    {0, "lblReciboPagador", {Tipo::Rotulo, 400, 1, 289, 14, 10, false, Align::Right, "Recibo Pagador"}},
    {0, "lblReciboSacado", {Tipo::Rotulo, 400, 16, 289, 17, 11, false, Align::Right, "Recibo do Pagador"}},
    {0, "txtLinhaDigitavel", {Tipo::Rotulo, 224, 17, 465, 17, 11, false, Align::Right}},
    {0, "lblCheque1", {Tipo::Rotulo, 4, 316, 400, 9, L6("Recebimento através do cheque núm.                             do banco")}},
    {0, "lblCheque2", {Tipo::Rotulo, 4, 325, 400, 9, L6("Esta quitação só terá validade após o pagamento do cheque pelo")}},
    {0, "lblCheque3", {Tipo::Rotulo, 4, 334, 400, 9, L6("banco pagador.")}},
    {0, "lblAutenticacao", {Tipo::Rotulo, 516, 316, 170, 9, L6("Autenticação mecânica")}},
    {0, "linhaCorte", {Tipo::LinhaH, 0, 360, kGradeDireita, 1}},
    {1, "lblFichaCaixa", {Tipo::Rotulo, 400, 12, 289, 19, 12, false, Align::Right, "Ficha de Registro"}},
    {1, "lblAutenticacao2", {Tipo::Rotulo, 516, 298, 170, 9, L6("Autenticação mecânica")}},
    {1, "linhaCorte2", {Tipo::LinhaH, 0, 332, kGradeDireita, 1}},
    {2, "txtLinhaDigitavel3", {Tipo::Rotulo, 224, 14, 466, 19, 12, false, Align::Center}},
    {2, "lblAutenticacao3", {Tipo::Rotulo, 430, 318, 259, 9, 6, false, Align::Right, "Autenticação mecânica - Ficha de Compensação"}},
    {2, "imgCodigoBarras3", {Tipo::Imagem, 0, 316, 415, 49}},
};

// The delivery receipt.
struct PecaEntrega {
    const char* nome;
    Peca peca;
};

#define V7 7, false, Align::Left, nullptr

const PecaEntrega kComprovanteEntrega[] = {
    {"txtNomeBancoEntrega", {Tipo::Rotulo, 3, 10, 137, 31, 10, true, Align::Center, "txtNomeBanco"}},
    {"txtCodigoBancoEntrega", {Tipo::Rotulo, 140, 12, 80, 28, 16, true, Align::Center, "000-0"}},
    {"lblComprovanteEntrega", {Tipo::Rotulo, 400, 20, 289, 17, 11, false, Align::Right, "Comprovante de Entrega"}},
    {"linhaBancoEntrega1", {Tipo::LinhaV, 140, 14, 1, 27}},
    {"linhaBancoEntrega2", {Tipo::LinhaV, 220, 14, 1, 27}},
    {"linhaCabecalhoEntrega", {Tipo::LinhaH, 0, 41, kGradeDireita, 1}},
    {"lblNomeCedenteEntrega", {Tipo::Rotulo, 4, 42, 200, 9, L6("Beneficiário")}},
    {"txtNomeCedenteEntrega", {Tipo::Rotulo, 4, 52, 330, 12, V7}},
    {"lblAgenciaCodigoCedenteEntrega", {Tipo::Rotulo, 344, 42, 160, 9, L6("Agência/Código Beneficiário")}},
    {"txtAgenciaCodigoCedenteEntrega", {Tipo::Rotulo, 344, 52, 166, 12, V7}},
    {"lblMotivosEntrega", {Tipo::Rotulo, 514, 42, 176, 9, 5, false, Align::Left, "Motivos de não entrega(para uso da empresa entregadora)"}},
    {"lblMotivo1", {Tipo::Rotulo, 516, 52, 170, 10, L6("(  ) Mudou-se")}},
    {"lblMotivo2", {Tipo::Rotulo, 516, 62, 170, 10, L6("(  ) Ausente")}},
    {"lblMotivo3", {Tipo::Rotulo, 516, 72, 170, 10, L6("(  ) Não existe n. indicado")}},
    {"lblMotivo4", {Tipo::Rotulo, 516, 82, 170, 10, L6("(  ) Recusado")}},
    {"lblMotivo5", {Tipo::Rotulo, 516, 92, 170, 10, L6("(  ) Não Procurado")}},
    {"lblMotivo6", {Tipo::Rotulo, 516, 102, 170, 10, L6("(  ) Falecido")}},
    {"lblMotivo7", {Tipo::Rotulo, 516, 112, 170, 10, L6("(  ) Desconhecido")}},
    {"lblMotivo8", {Tipo::Rotulo, 516, 122, 170, 10, L6("(  ) Endereço insuficiente")}},
    {"lblMotivo9", {Tipo::Rotulo, 516, 132, 170, 10, L6("(  ) Outros(anotar no verso)")}},
    {"linhaMotivosEntrega", {Tipo::LinhaV, kColunaDireita, 41, 1, 125}},
    {"linhaBeneficiarioEntrega", {Tipo::LinhaH, 0, 66, kColunaDireita, 1}},
    {"lblSacadoEntrega", {Tipo::Rotulo, 4, 67, 200, 9, L6("Pagador")}},
    {"txtSacadoNomeEntrega", {Tipo::Rotulo, 4, 77, 330, 12, V7}},
    {"lblNossoNumeroEntrega", {Tipo::Rotulo, 344, 67, 160, 9, L6("Nosso Número")}},
    {"txtNossoNumeroEntrega", {Tipo::Rotulo, 344, 77, 166, 12, V7}},
    {"linhaSacadoEntrega", {Tipo::LinhaH, 0, 91, kColunaDireita, 1}},
    {"lblVencimentoEntrega", {Tipo::Rotulo, 4, 92, 100, 9, L6("Vencimento")}},
    {"txtDataVencimentoEntrega", {Tipo::Rotulo, 4, 102, 100, 12, V7}},
    {"lblNumeroDocumentoEntrega", {Tipo::Rotulo, 114, 92, 120, 9, L6("N. do Documento")}},
    {"txtNumeroDocumentoEntrega", {Tipo::Rotulo, 114, 102, 120, 12, V7}},
    {"lblEspecieMoedaEntrega", {Tipo::Rotulo, 244, 92, 90, 9, L6("Espécie Moeda")}},
    {"txtEspecieMoedaEntrega", {Tipo::Rotulo, 244, 102, 90, 12, V7}},
    {"lblValorDocumentoEntrega", {Tipo::Rotulo, 344, 92, 160, 9, L6("Valor do Documento")}},
    {"txtValorDocumentoEntrega", {Tipo::Rotulo, 344, 102, 160, 12, 7, false, Align::Right}},
    {"linhaValoresEntrega", {Tipo::LinhaH, 0, 116, kColunaDireita, 1}},
    {"lblRecebiEntrega", {Tipo::Rotulo, 4, 117, 130, 9, L6("Recebi(emos) o bloqueto")}},
    {"lblDataRecebimentoEntrega", {Tipo::Rotulo, 144, 117, 60, 9, L6("Data")}},
    {"lblAssinaturaEntrega", {Tipo::Rotulo, 214, 117, 120, 9, L6("Assinatura")}},
    {"lblDataEntregador", {Tipo::Rotulo, 344, 117, 60, 9, L6("Data")}},
    {"lblEntregador", {Tipo::Rotulo, 414, 117, 90, 9, L6("Entregador")}},
    {"linhaRecebimentoEntrega", {Tipo::LinhaH, 0, 141, kColunaDireita, 1}},
    {"lblLocalPagamentoEntrega", {Tipo::Rotulo, 4, 142, 400, 9, L6("Local de Pagamento")}},
    {"txtLocalPagamentoEntrega", {Tipo::Rotulo, 4, 152, 400, 12, V7}},
    {"lblDataProcessamentoEntrega", {Tipo::Rotulo, 414, 142, 90, 9, L6("Data Processamento")}},
    {"txtDataProcessamentoEntrega", {Tipo::Rotulo, 414, 152, 90, 12, V7}},
    {"linhaLocalEntrega", {Tipo::LinhaH, 0, 166, kGradeDireita, 1}},
    {"linhaCorteEntrega", {Tipo::LinhaH, 0, 180, kGradeDireita, 1}},
};

#undef L6
#undef V8
#undef VD8
#undef V7

// ---- Logo families -------------------------------------------------------------------------------------

// One logo image per family and band; "" where the band has none. frente: the image given back is
// brought to the front and the bank-name label emptied; otherwise it stays under the label.
struct FamiliaLogo {
    const char* familia;
    const char* banco;
    bool frente;
    const char* imagens[4];  // delivery receipt, payer's receipt, registration copy, compensation copy
};

const FamiliaLogo kFamiliasLogo[] = {
    {"Generico", "399", false, {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"}},
    {"Real", "356", false, {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"}},
    {"Sicredi", "748", true, {"imgNomeBancoEntregaSicredi", "imgNomeBancoSicredi", "imgNomeBancoSicredi2", "imgNomeBancoSicredi3"}},
    {"Itau", "341", true, {"imgNomeBancoEntregaItau", "imgNomeBancoItau", "imgNomeBancoItau2", "imgNomeBancoItau3"}},
    {"Voiter", "653", true, {"imgNomeBancoEntregaVoiter", "imgNomeBancoVoiter", "imgNomeBancoVoiter2", "imgNomeBancoVoiter3"}},
    {"Santander", "033", true, {"imgNomeBancoEntregaSantander", "imgNomeBancoSantander", "imgNomeBancoSantander2", "imgNomeBancoSantander3"}},
    {"ABC", "246", true, {"imgNomeBancoEntregaABC", "imgNomeBancoABC", "imgNomeBancoABC2", "imgNomeBancoABC3"}},
    {"Original", "212", true, {"imgNomeBancoEntregaOriginal", "imgNomeBancoOriginal", "imgNomeBancoOriginal2", "imgNomeBancoOriginal3"}},
    {"Sicoob", "756", true, {"imgNomeBancoEntregaSicoob", "imgNomeBancoSicoob", "imgNomeBancoSicoob2", "imgNomeBancoSicoob3"}},
    {"Daycoval", "707", true, {"", "imgNomeBancoDaycoval1", "imgNomeBancoDaycoval2", "imgNomeBancoDaycoval3"}},
    {"Fibra", "224", true, {"", "imgNomeBancoFibra1", "imgNomebancoFibra2", "imgNomeBancoFibra3"}},
    {"Pine", "643", true, {"imgNomeBancoEntregaPine", "imgNomeBancoPine1", "imgNomeBancoPine2", "imgNomeBancoPine3"}},
    {"Industrial", "604", true, {"imgNomeBancoEntregaIndustrial", "imgNomeBancoIndustrial", "imgNomeBancoIndustrial2", "imgNomeBancoIndustrial3"}},
    {"QI", "329", true, {"imgNomeBancoEntregaQI", "imgNomeBancoQI", "imgNomeBancoQI2", "imgNomeBancoQI3"}},
    {"UY3", "457", true, {"imgNomeBancoEntregaUY3", "imgNomeBancoUY3", "imgNomeBancoUY32", "imgNomeBancoUY33"}},
    {"Finaxis", "094", true, {"imgNomeBancoEntregaFinaxis", "imgNomeBancoFinaxis", "imgNomeBancoFinaxis2", "imgNomeBancoFinaxis3"}},
    {"BMP", "274", true, {"imgNomeBancoEntregaBMP", "imgNomeBancoBMP", "imgNomeBancoBMP2", "imgNomeBancoBMP3"}},
    {"Cresol", "133", true, {"imgNomeBancoEntregaCresol", "imgNomeBancoCresol", "imgNomeBancoCresol2", "imgNomeBancoCresol3"}},
    {"C6Bank", "336", true, {"imgNomeBancoEntregaC6Bank", "imgNomeBancoC6Bank", "imgNomeBancoC6Bank2", "imgNomeBancoC6Bank3"}},
    {"BTG", "208", true, {"imgNomeBancoEntregaBTG", "imgNomeBancoBTG1", "imgNomeBancoBTG2", "imgNomeBancoBTG3"}},
    {"Sofisa", "637", true, {"imgNomeBancoEntregaSofisa", "imgNomeBancoSofisa1", "imgNomeBancoSofisa2", "imgNomeBancoSofisa3"}},
};

// ---- TBoleto ---------------------------------------------------------------------------------------------

void adicionar(Band& banda, const QString& nome, const Peca& p, double dy)
{
    const QRectF rc(mmDeUnidades(p.x), mmDeUnidades(p.y + dy), mmDeUnidades(p.w), mmDeUnidades(p.h));
    const QString texto = p.texto ? QString::fromUtf8(p.texto) : nome;
    Element* e = nullptr;
    switch (p.tipo) {
    case Tipo::Rotulo:
        // A text wider than its cell is set smaller (or on two lines where the cell is tall enough) rather
        // than cut at the cell's edges: a bank's name, a long payer's name, "Contra apresentação".
        e = &banda.addLabel(nome, rc, texto);
        e->fitText = true;
        break;
    case Tipo::Memo:
        // Instructions past the box would print over the payer: the lines that do not fit are left out
        // (TBoleto::InstrucoesOmitidas).
        e = &banda.addMemo(nome, rc, {}, texto);
        e->fixedHeight = true;
        break;
    case Tipo::Imagem:
        e = &banda.addImage(nome, rc, {}, true);
        e->smooth = false;
        e->enabled = false;  // the fill shows it with its picture
        break;
    case Tipo::LinhaH:
        e = &banda.addShape(nome, QRectF(rc.left(), rc.top() - mmDeUnidades(0.5), rc.width(), mmDeUnidades(1)),
                            report::ShapeKind::HorizontalLine);
        break;
    case Tipo::LinhaV:
        e = &banda.addShape(nome, QRectF(rc.left() - mmDeUnidades(0.5), rc.top(), mmDeUnidades(1), rc.height()),
                            report::ShapeKind::VerticalLine);
        break;
    }
    if (p.pt > 0)
        e->font = ReportFont{QStringLiteral("Arial"), p.pt, p.negrito};
    e->align = p.alinhamento;
}

QImage figuraLogo(const QString& familia, double larguraUnidades, double alturaUnidades, const QString& pasta)
{
    if (!pasta.isEmpty()) {
        // Read as every named file is (a FIFO or a device at the name never hangs the printing); a picture that
        // cannot be read leaves the drawn stand-in, as a missing one does.
        try {
            const QImage real = QImage::fromData(
                files::readFile(QDir(pasta).filePath(familia + QStringLiteral(".png")), files::Kind::Image));
            if (!real.isNull())
                return real;
        } catch (const files::ReadError& e) {
            if (e.why() != files::ReadError::Why::NotFound)
                qCWarning(lcBoleto).noquote() << e.message();
        }
    }
    const int w = qMax(1, qRound(larguraUnidades)), h = qMax(1, qRound(alturaUnidades));
    QImage img(w, h, QImage::Format_RGB32);
    const int dpm = qRound(96 / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(0, 0, w - 1, h - 1);
    QFont fonte(QStringLiteral("Arial"));
    fonte.setPixelSize(qMax(6, h / 3));
    p.setFont(fonte);
    p.drawText(QRect(0, 0, w, h), Qt::AlignCenter, familia);
    return img;
}

// The logo stack of a band at its top-left corner, under everything else of the band.
void adicionarLogos(Band& banda, int indiceBanda, double x, double y, const QString& pasta)
{
    for (const FamiliaLogo& f : kFamiliasLogo) {
        const QString nome = QString::fromLatin1(f.imagens[indiceBanda]);
        if (nome.isEmpty())
            continue;
        const bool generico = QLatin1String(f.banco) == QLatin1String("399");
        const double w = generico ? 108 : 132, h = generico ? 27 : 32;
        Element& e = banda.addImage(nome, QRectF(mmDeUnidades(x), mmDeUnidades(y), mmDeUnidades(w), mmDeUnidades(h)),
                                    figuraLogo(QString::fromLatin1(f.familia), w, h, pasta), true);
        banda.sendToBack(e.name);
    }
}


// ---- The other forms as differences from the standard one ---------------------------------------------

using Modelo = TBoleto::Modelo;

constexpr double K = std::numeric_limits<double>::quiet_NaN();  // kept as designed
constexpr unsigned kRecibo = 1, kFicha = 2, kCompensacao = 4, kCopias = 7;

// A component changed: every field given (not NaN, not nullptr) replaces the design's. With copias the name
// is the payer's receipt's name of a grid row and the change applies to those copies, each at its own
// offset; without, the name is the component's own and y is relative to its band.
struct Mudanca {
    const char* nome;
    unsigned copias = 0;
    double x = K, y = K, w = K, h = K;
    double pt = K;
    const char* texto = nullptr;
    int alinhamento = -1;  // an Align, -1 kept
};

// A component removed (same naming as Mudanca).
struct Remocao {
    const char* nome;
    unsigned copias = 0;
};

// A logo image per band ("" where the band has none), with its picture's family and place per band.
// segundo: an image the fill clears.
struct LogoModelo {
    const char* familia;
    const char* nomes[4];
    double w[4], h;
    double x[4], y[4];
    bool segundo = false;
};

// A component of one band that only this form has (band 0 the delivery receipt, 1 to 3 the copies).
struct PecaModelo {
    int banda;
    const char* nome;
    Peca peca;
    bool desativado = false;
};

struct DadosModelo {
    Modelo modelo;
    double alturaRecibo, alturaCompensacao;
    std::span<const Remocao> remocoes;
    std::span<const Mudanca> mudancas;
    std::span<const PecaCopias> novasCopias;
    std::span<const PecaModelo> novas;
    std::span<const LogoModelo> logos;
    // The payer's receipt's rows from this y on move down by this much (room for the beneficiary's address).
    double deslocarReciboDesde = K, deslocamentoRecibo = 0;
    bool ganchoBarras = true;  // bandDetalheBeforePrint
};

#define L6(txt) 6, false, Align::Left, txt

// Bank 021.
const Remocao kRemocoes021[] = {
    {"txtNomeBanco", kCopias}, {"txtNomeBancoEntrega"}, {"ImgQRCode", kCopias},
};
const Mudanca kMudancas021[] = {
    {.nome = "lblLocalPagamento", .copias = kCopias,
     .texto = "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"},
    // The memo starts under its heading, as on the standard form, with room for nine lines down to the
    // key line.
    {.nome = "txtInstrucoes", .copias = kCopias, .y = 145, .h = 96},
    {.nome = "txtInstrucoes", .copias = kRecibo | kCompensacao, .alinhamento = int(Align::Justify)},
};
const PecaCopias kNovas021[] = {
    {{"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"}, {Tipo::Rotulo, 8, 241, 504, 10, 6, true, Align::Left, "CHAVE ASBACE: "}},
};
const LogoModelo kLogos021[] = {
    {"Banestes", {"imgNomeBancoEntregaBanestes", "imgNomeBancoBanestes1", "imgNomeBancoBanestes2", "imgNomeBancoBanestes3"},
     {131, 131, 131, 131}, 32, {3, 2, 2, 2}, {10, 2, 0, 4}},
};

// Bank 399, unregistered titles.
const Remocao kRemocoesSemRegistro[] = {
    {"ImgQRCode", kCopias}, {"lblCIP", kCopias}, {"txtCIP"}, {"txtCip2"}, {"txtCIP3"},
    {"txtEnderecoCedente", kCopias}, {"lblReciboPagador"}, {"txtLinhaDigitavel"},
};
const Mudanca kMudancasSemRegistro[] = {
    {.nome = "lblNomeCedente", .copias = kCopias, .texto = "Cedente"},
    {.nome = "lblNomeCedenteEntrega", .texto = "Cedente"},
    {.nome = "txtNomeCedente", .copias = kCopias, .x = 8, .y = 71, .w = 502},
    {.nome = "lblAgenciaCodigoCedente", .copias = kCopias, .texto = "Agência/Código Cedente"},
    {.nome = "lblAgenciaCodigoCedenteEntrega", .texto = "Agência/Código Cedente"},
    {.nome = "lblSacado", .copias = kCopias, .texto = "Sacado"},
    {.nome = "lblSacadoEntrega", .texto = "Sacado"},
    {.nome = "lblSacadoCPFCGC", .copias = kCopias, .texto = "CPF/CNPJ do Sacado"},
    {.nome = "lblDataDocumento", .copias = kCopias, .texto = "Data de Emissão"},
    {.nome = "lblInstrucoes", .copias = kCopias,
     .texto = "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do cedente.)"},
    {.nome = "lblVencimento", .copias = kCopias, .x = 608, .w = 80},
    {.nome = "txtDataVencimento", .copias = kCopias, .x = 615, .w = 98, .alinhamento = int(Align::Center)},
    {.nome = "txtUsoBanco", .copias = kCopias, .w = 117},
    // Without the CIP column the x 105 rule divides only the document row.
    {.nome = "linhaVDocumento1", .copias = kCopias, .h = 25},
    {.nome = "lblReciboSacado", .x = 413, .y = 14, .w = 289, .h = 19, .pt = 12, .texto = "Recibo do Sacado"},
    {.nome = "lblCheque3", .texto = "banco sacado."},
    {.nome = "imgCodigoBarras3", .x = 0, .y = 316, .w = 389, .h = 49},
    {.nome = "txtNomeBancoEntrega", .pt = 9},
};
const PecaCopias kNovasSemRegistro[] = {
    {{"lblParcela", "lblParcela2", "lblParcela3"}, {Tipo::Rotulo, 516, 36, 80, 9, L6("Parcela")}},
    {{"txtParcela", "txtParcela2", "txtParcela3"}, {Tipo::Rotulo, 519, 46, 78, 13, 9, true, Align::Center}},
    {{"linhaParcela", "linhaParcela2", "linhaParcela3"}, {Tipo::LinhaV, 604, 35, 1, 25}},
};
const PecaModelo kPecasSemRegistro[] = {
    {1, "QRLabel5", {Tipo::Rotulo, 110, 14, 400, 19, 12, false, Align::Right, "CNR - COBRANÇA NÃO REGISTRADA"}},
    {1, "txtCedenteRuaNumeroComplementoBairro", {Tipo::Rotulo, 8, 86, 475, 12, 8}},
    {1, "txtCedenteCEPEstado", {Tipo::Rotulo, 8, 100, 475, 12, 8}},
    {1, "lbUsoBanco", {Tipo::Rotulo, 516, 87, 170, 9, L6("Para Uso do Banco")}},
    {1, "imgNomeBanco3", {Tipo::Imagem, 1, 392, 108, 27}, true},
};
const LogoModelo kLogosSemRegistro[] = {
    {"Generico", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco03"},
     {108, 108, 108, 108}, 27, {17, 17, 17, 17}, {14, 6, 4, 8}},
    {"Real", {"imgNomeBancoEntregaReal", "imgNomeBancoReal", "imgNomeBancoReal2", "imgNomeBancoReal3"},
     {132, 132, 132, 132}, 32, {3, 2, 2, 2}, {10, 2, 0, 4}, true},
};

// Bank 104.
const Remocao kRemocoes104[] = {
    {"ImgQRCode", kCopias}, {"lblCIP", kCopias}, {"txtCIP"}, {"txtCip2"}, {"txtCIP3"},
    {"lblReciboPagador"}, {"txtLinhaDigitavel"},
};
const Mudanca kMudancas104[] = {
    {.nome = "lblLocalPagamento", .copias = kCopias, .texto = "Local de Pagamento"},
    {.nome = "lblDataDocumento", .copias = kCopias, .x = 10},
    {.nome = "txtDataDocumento", .copias = kFicha | kCompensacao, .x = 8, .w = 100},
    {.nome = "txtDataDocumento", .copias = kRecibo, .x = 1, .w = 100},
    {.nome = "lblNumeroDocumento", .copias = kCopias, .x = 115, .w = 115},
    {.nome = "txtNumeroDocumento", .copias = kCopias, .x = 113, .w = 117},
    {.nome = "lblEspecieDocumento", .copias = kCopias, .x = 236, .w = 74},
    {.nome = "txtEspecieDocumento", .copias = kCopias, .x = 234, .w = 76},
    {.nome = "lblAceite", .copias = kCopias, .x = 316, .w = 66},
    {.nome = "txtAceite", .copias = kCopias, .x = 314, .w = 68},
    {.nome = "lblDataProcessamento", .copias = kCopias, .x = 388, .w = 118},
    {.nome = "txtDataProcessamento", .copias = kCopias, .x = 386, .w = 120},
    {.nome = "lblUsoBanco", .copias = kCopias, .x = 4, .w = 105},
    {.nome = "txtUsoBanco", .copias = kCopias, .x = 2, .w = 107},
    {.nome = "lblCarteira", .copias = kCopias, .x = 115, .w = 55},
    {.nome = "txtCarteira", .copias = kCopias, .x = 113, .w = 57},
    {.nome = "lblEspecieMoeda", .copias = kCopias, .x = 174, .w = 56, .texto = "Espécie Moeda"},
    {.nome = "txtEspecieMoeda", .copias = kCopias, .x = 172, .w = 58},
    {.nome = "lblQuantidadeMoeda", .copias = kCopias, .x = 236, .w = 146, .texto = "Quantidade Moeda "},
    {.nome = "txtQuantidadeMoeda", .copias = kCopias, .x = 234, .w = 148},
    {.nome = "lblValorMoeda", .copias = kCopias, .x = 388, .w = 118, .texto = "xValor"},
    {.nome = "txtValorMoeda", .copias = kCopias, .x = 386, .w = 120},
    {.nome = "linhaVDocumento1", .copias = kCopias, .x = 110},
    {.nome = "linhaVDocumento2", .copias = kCopias, .x = 231, .h = 25},
    {.nome = "linhaVDocumento3", .copias = kCopias, .x = 311, .h = 25},
    {.nome = "linhaVDocumento4", .copias = kCopias, .x = 383},
    {.nome = "linhaVMoeda1", .copias = kCopias, .x = 170},
    {.nome = "linhaVMoeda2", .copias = kCopias, .x = 231},
    {.nome = "lblDescontoAbatimento", .copias = kCopias, .texto = "(-) Desconto"},
    {.nome = "lblOutrasDeducoes", .copias = kCopias, .texto = "(-) Outras Deduções/Abatimentos"},
    {.nome = "lblMoraMulta", .copias = kCopias, .texto = "(+) Mora/Multa/Juros"},
    {.nome = "txtInstrucoes", .copias = kCopias, .w = 500, .h = 105, .pt = 6},
    {.nome = "lblReciboSacado", .x = 581, .y = 1, .w = 125, .h = 19, .pt = 9, .texto = "Recibo do Pagador"},
    {.nome = "imgCodigoBarras3", .x = 21, .y = 316, .w = 413, .h = 50},
    {.nome = "txtNomeBancoEntrega", .x = 3, .y = 15, .w = 137, .h = 16, .pt = 9},
    {.nome = "linhaCorte", .y = 384},
};
const PecaCopias kNovas104[] = {
    {{"linhaVMoeda3", "linhaVMoeda3_2", "linhaVMoeda3_3"}, {Tipo::LinhaV, 383, 111, 1, 25}},
};
const PecaModelo kPecas104[] = {
    {1, "txtLinhaDigitavel4", {Tipo::Rotulo, 224, 16, 481, 19, 12, false, Align::Center}},
    {1, "QRMemo1", {Tipo::Memo, 43, 343, 633, 36, 7, false, Align::Center, ""}},
    {1, "imgNomeBancox3", {Tipo::Imagem, 1, 394, 132, 32}, true},
};
const LogoModelo kLogos104[] = {
    {"Caixa", {"imgNomeBancoEntrega", "imgNomeBanco", "imgNomeBanco2", "imgNomeBanco3"},
     {136, 134, 132, 132}, 32, {3, 1, 1, 1}, {3, 2, -1, 2}},
};

#undef L6

const DadosModelo kModelos[] = {
    {Modelo::Banco021, 367, 378, kRemocoes021, kMudancas021, kNovas021, {}, kLogos021},
    {Modelo::SemRegistro, 388, 378, kRemocoesSemRegistro, kMudancasSemRegistro, kNovasSemRegistro, kPecasSemRegistro,
     kLogosSemRegistro, 85, 30, false},
    {Modelo::Banco104, 390, 380, kRemocoes104, kMudancas104, kNovas104, kPecas104, kLogos104},
};

const DadosModelo* dadosDe(Modelo m)
{
    for (const DadosModelo& d : kModelos)
        if (d.modelo == m)
            return &d;
    return nullptr;
}

// The names a Mudanca or Remocao stands for, with the copy (0 to 2) of each, -1 for a single component.
std::vector<std::pair<QString, int>> nomesDe(const char* nome, unsigned copias)
{
    std::vector<std::pair<QString, int>> r;
    if (!copias) {
        r.emplace_back(QString::fromLatin1(nome), -1);
        return r;
    }
    for (const PecaCopias& p : kGradeCopias)
        if (qstrcmp(p.nomes[0], nome) == 0)
            for (int c = 0; c < 3; ++c)
                if ((copias & (1u << c)) && *p.nomes[c])
                    r.emplace_back(QString::fromLatin1(p.nomes[c]), c);
    return r;
}

// The form's differences from the standard grid, applied after the grid is built.
void aplicarModelo(TBoleto& f, const DadosModelo& d, const DeploymentSettings& ajustes)
{
    const QString& pasta = ajustes.boletoLogos;
    Band* bandas[4] = {&f.QRBandComprovanteEntrega, &f.QRSubDetail1, &f.QRFichaRegistro, &f.bandDetalhe};
    f.QRSubDetail1.heightMm = mmDeUnidades(d.alturaRecibo);
    f.bandDetalhe.heightMm = mmDeUnidades(d.alturaCompensacao);

    for (const Remocao& r : d.remocoes)
        for (const auto& [nome, copia] : nomesDe(r.nome, r.copias))
            f.BandaDe(nome).remove(nome);
    for (const PecaCopias& p : d.novasCopias)
        for (int c = 0; c < 3; ++c)
            adicionar(*bandas[c + 1], QString::fromLatin1(p.nomes[c]), p.peca, kDeslocamentoCopia[c]);
    for (const Mudanca& mu : d.mudancas)
        for (const auto& [nome, copia] : nomesDe(mu.nome, mu.copias)) {
            Element& e = f.Componente(nome);
            const double dy = copia < 0 ? 0 : kDeslocamentoCopia[copia];
            // Lines keep their half-unit offset from the rectangle they were given.
            const double meio = e.kind == Element::Kind::Shape
                                        && e.shape == report::ShapeKind::VerticalLine ? 0.5 : 0;
            if (!std::isnan(mu.x))
                e.rectMm.moveLeft(mmDeUnidades(mu.x - meio));
            if (!std::isnan(mu.y))
                e.rectMm.moveTop(mmDeUnidades(mu.y + dy - (e.kind == Element::Kind::Shape && !meio ? 0.5 : 0)));
            if (!std::isnan(mu.w))
                e.rectMm.setWidth(mmDeUnidades(mu.w));
            if (!std::isnan(mu.h))
                e.rectMm.setHeight(mmDeUnidades(mu.h));
            if (!std::isnan(mu.pt))
                e.font.pointSize = mu.pt;
            if (mu.texto)
                e.text = QString::fromUtf8(mu.texto);
            if (mu.alinhamento >= 0)
                e.align = Align(mu.alinhamento);
        }

    if (!std::isnan(d.deslocarReciboDesde)) {
        const double desde = mmDeUnidades(d.deslocarReciboDesde), passo = mmDeUnidades(d.deslocamentoRecibo);
        for (Element& e : f.QRSubDetail1.elements) {
            if (e.rectMm.top() >= desde)
                e.rectMm.translate(0, passo);
            else if (e.rectMm.bottom() > desde)
                e.rectMm.setHeight(e.rectMm.height() + passo);
        }
        // The cut line stays inside the band.
        Element& corte = f.Componente(QStringLiteral("linhaCorte"));
        corte.rectMm.moveTop(f.QRSubDetail1.heightMm - mmDeUnidades(3.5));
    }
    for (const PecaModelo& p : d.novas) {
        adicionar(*bandas[p.banda], QString::fromLatin1(p.nome), p.peca, 0);
        if (p.desativado)
            f.Componente(QString::fromLatin1(p.nome)).enabled = false;
    }
    // The images only this form has hold a picture, like the logos, but stay disabled.
    for (const PecaModelo& p : d.novas)
        if (p.peca.tipo == Tipo::Imagem)
            f.Componente(QString::fromLatin1(p.nome)).image =
                figuraLogo(QStringLiteral("Logo"), p.peca.w, p.peca.h, pasta);

    // The logos, over everything of their band but the labels added after them.
    for (const LogoModelo& l : d.logos)
        for (int b = 0; b < 4; ++b) {
            if (!*l.nomes[b])
                continue;
            const QString nome = QString::fromLatin1(l.nomes[b]);
            bandas[b]->addImage(nome,
                                QRectF(mmDeUnidades(l.x[b]), mmDeUnidades(l.y[b]), mmDeUnidades(l.w[b]), mmDeUnidades(l.h)),
                                figuraLogo(QString::fromLatin1(l.familia), l.w[b], l.h, pasta), true);
        }
    if (d.modelo == Modelo::Banco104) {
        const QString& linhas = ajustes.boleto104Atendimento;
        f.Componente(QStringLiteral("QRMemo1")).text =
            linhas.split(QLatin1Char('|')).join(QLatin1Char('\n')).trimmed();
    }
}

}  // namespace

QImage TBoleto::FiguraLogo(const QString& familia, double larguraUnidades, double alturaUnidades)
{
    return figuraLogo(familia, larguraUnidades, alturaUnidades, DeploymentSettings::load().boletoLogos);
}

TBoleto::TBoleto() : TBoleto(Modelo::Padrao) {}

TBoleto::TBoleto(Modelo m)
    : modelo(m),
      QRBandComprovanteEntrega(Relatorio.addBand(BandKind::Title, QStringLiteral("QRBandComprovanteEntrega"), mmDeUnidades(187))),
      QRSubDetail1(Relatorio.addBand(BandKind::SubDetail, QStringLiteral("QRSubDetail1"), mmDeUnidades(367))),
      QRFichaRegistro(Relatorio.addBand(BandKind::SubDetail, QStringLiteral("QRFichaRegistro"), mmDeUnidades(339))),
      bandDetalhe(Relatorio.addBand(BandKind::Summary, QStringLiteral("bandDetalhe"), mmDeUnidades(378)))
{
    // Left 35, top 25, bottom 25 units; the right margin leaves the 727-unit band of the compensation image.
    const double esquerda = mmDeUnidades(35), topo = mmDeUnidades(25);
    Relatorio.page = report::PageSetup::a4(report::Orientation::Portrait,
                                           QMarginsF(esquerda, topo, 210.0 - mmDeUnidades(762), topo));
    Relatorio.options.printIfEmpty = true;
    bandDetalhe.atPageFoot = true;

    for (const PecaEntrega& p : kComprovanteEntrega)
        adicionar(QRBandComprovanteEntrega, QString::fromLatin1(p.nome), p.peca, 0);
    Band* copias[3] = {&QRSubDetail1, &QRFichaRegistro, &bandDetalhe};
    for (const PecaCopias& p : kGradeCopias)
        for (int c = 0; c < 3; ++c)
            if (*p.nomes[c])
                adicionar(*copias[c], QString::fromLatin1(p.nomes[c]), p.peca, kDeslocamentoCopia[c]);
    for (const PecaPropria& p : kPecasProprias)
        adicionar(*copias[p.copia], QString::fromLatin1(p.nome), p.peca, 0);

    const DeploymentSettings ajustes = DeploymentSettings::load();
    const QString& pasta = ajustes.boletoLogos;
    const DadosModelo* d = dadosDe(m);
    if (!d) {
        adicionarLogos(QRBandComprovanteEntrega, 0, 3, 10, pasta);
        for (int c = 0; c < 3; ++c)
            adicionarLogos(*copias[c], c + 1, 1, 2 + kDeslocamentoCopia[c], pasta);
    } else {
        aplicarModelo(*this, *d, ajustes);
    }
    if (!d || d->ganchoBarras)
        bandDetalhe.beforePrint = [this](Band& banda, bool& imprime) { bandDetalheBeforePrint(banda, imprime); };
}

void TBoleto::bandDetalheBeforePrint(Band& banda, bool&)
{
    if (FiguraCodigoBarras.isNull())
        return;
    if (Element* barras = banda.find(QStringLiteral("imgCodigoBarras3")))
        barras->image = FiguraCodigoBarras;
}

Element& TBoleto::Componente(const QString& nome)
{
    if (Element* e = Relatorio.element(nome))
        return *e;
    throw Error(QStringLiteral("TBoleto não tem o componente %1").arg(nome));
}

report::Document TBoleto::Preparar()
{
    report::Document doc = Relatorio.layout();
    instrucoesOmitidas_ = 0;
    for (const report::ClippedMemo& m : Relatorio.clippedMemos)
        if (m.element.startsWith(QLatin1String("txtInstrucoes"), Qt::CaseInsensitive))
            instrucoesOmitidas_ = std::max(instrucoesOmitidas_, m.totalLines - m.shownLines);
    if (instrucoesOmitidas_ > 0)
        qCWarning(lcBoleto).noquote() << "boleto" << Relatorio.title.trimmed() << ":" << instrucoesOmitidas_
                                      << "instruction lines do not fit their box and were left out";
    return doc;
}

Band& TBoleto::BandaDe(const QString& nome)
{
    for (Band& b : Relatorio.bands())
        if (b.find(nome))
            return b;
    throw Error(QStringLiteral("TBoleto não tem o componente %1").arg(nome));
}

// ---- The bank rows ---------------------------------------------------------------------------------------
// Every comparison is exact; the first matching row applies; a code without a row gets the default.

namespace {

// The bank-name label of a bank shown without a logo: its text (nullptr: Banco.Nome kept), size, and for
// "ASA" the y of each band, brought to the front.
struct RotuloBanco {
    const char* banco;
    const char* texto;
    double pt;
    double y[4];
};

const RotuloBanco kRotulosBanco[] = {
    {"594", "ASA", 19, {5, 4, 1, 5}},
    {"004", nullptr, 8, {}},
};
constexpr double kPtRotuloBanco = 10;

// The place-of-payment heading (correspondente nullptr: any).
struct LocalBanco {
    const char* banco;
    const char* correspondente;
    const char* titulo;
};

const LocalBanco kLocaisPagamento[] = {
    {"341", nullptr, "Local de Pagamento (ATÉ O VENCIMENTO PAGUE PREFERENCIALMENTE NO ITAU)"},
    {"399", nullptr, "Local de Pagamento (Pagar preferencialmente em agência do HSBC)"},
    {"409", nullptr, "Local de Pagamento:   Até o vencimento pagável em qualquer Banco."},
    {"001", nullptr, "Local de Pagamento"},
    {"329", nullptr, "Local de Pagamento"},
    {"237", "229", "Local de Pagamento"},
    {"237", "707", "Local de Pagamento"},
};

// The bank-code box: on the delivery receipt and on the copies.
struct CodigoBanco {
    const char* banco;
    const char* correspondente;
    const char* entrega;
    const char* copias;
};

const CodigoBanco kCodigosBanco[] = {
    {"237", "229", "237-2", "237-2"},
    {"094", nullptr, "094-9", "094-1"},
    {"237", "707", "237-4", "237-4"},
    {"748", nullptr, "748-X", "748-X"},
    {"329", nullptr, "329-8", "329-8"},
    {"208", nullptr, "208-1", "208-1"},
};

// The other texts that differ by bank.
struct TextosBanco {
    const char* banco;
    double ptLocalPagamento = 8;          // the copies' place-of-payment field
    bool localPagamentoComoEsta = false;  // not upper-cased
    bool agenciaSoCodigoCedente = false;  // the agency-and-code text starts as Cedente.CodigoCedente alone
    const char* especieDocumento = nullptr;  // the copies' document kind
    const char* moeda = nullptr;             // every band's currency (default "R$")
    bool instrucoesDoTituloPrimeiro = false;
    const char* carteira101 = nullptr;       // the copies' portfolio when the portfolio text is "101"
    bool semRegistroLimpaBaixa = false;      // CobrancaRegistrada 0: write-off code cleared on the copies
    bool semRegistroLimpaValores = false;    // CobrancaRegistrada 0: portfolio, values and two labels cleared
};

const TextosBanco kTextosBanco[] = {
    {.banco = "001", .ptLocalPagamento = 7},
    {.banco = "409", .localPagamentoComoEsta = true},
    {.banco = "399", .agenciaSoCodigoCedente = true, .especieDocumento = "PD", .moeda = "REAL",
     .semRegistroLimpaBaixa = true},
    {.banco = "329", .instrucoesDoTituloPrimeiro = true},
    {.banco = "033", .carteira101 = "RCR"},
    {.banco = "341", .semRegistroLimpaValores = true},
};

template <class Linha, std::size_t N>
const Linha* linhaDe(const Linha (&tabela)[N], const QString& banco, const QString& correspondente)
{
    for (const Linha& l : tabela)
        if (banco == QLatin1String(l.banco)
            && (!l.correspondente || correspondente == QLatin1String(l.correspondente)))
            return &l;
    return nullptr;
}

template <class Linha, std::size_t N>
const Linha* linhaDe(const Linha (&tabela)[N], const QString& banco)
{
    for (const Linha& l : tabela)
        if (banco == QLatin1String(l.banco))
            return &l;
    return nullptr;
}

// ---- The fill --------------------------------------------------------------------------------------------

enum Banda { Entrega, Recibo, Ficha, Compensacao };
const char* const kSufixos[4] = {"Entrega", "", "2", "3"};

// Upper-cased character by character, as AjustarTexto does: the text keeps its length.
QString maiusculas(const QString& texto)
{
    QString t = texto;
    for (QChar& c : t)
        c = c.toUpper();
    return t;
}

// A date that is not set (0) prints nothing rather than the calendar's day zero, 30/12/1899.
QString data(TDateTime d)
{
    return d == 0 ? QString() : fmt::formatDateTime(QStringLiteral("dd/mm/yyyy"), leituraDe(d));
}

// A title without due date is paid on presentation: its bar code carries the factor 0000.
const QString kSemVencimento = QStringLiteral("Contra apresentação");

QString vencimento(TDateTime d)
{
    return d == 0 ? kSemVencimento : data(d);
}

QString valor(Currency v)
{
    return v.formatar(QStringLiteral("#,##0.00"));
}

QString valorInstrucao(Currency v)
{
    return v.formatar(QStringLiteral("R$ #,##0.00"));
}

const QString kMascaraCPF = QStringLiteral("!000\\.000\\.000\\-00;0; ");
const QString kMascaraCNPJ = QStringLiteral("!00\\.000\\.000\\/0000\\-00;0; ");
const QString kMascaraCEP = QStringLiteral("00000-000;0; ");

// "CPF: " or "CNPJ: " with the number through its mask, the number as the remittance files it (inscricaoDoTipo:
// the separators it was typed with dropped, zero-filled to its kind's 11 or 14, an alphanumeric CNPJ in upper
// case), or the number as stored for tiOutro. A CPF or CNPJ that is no valid number of its kind is refused
// naming the title and the field, before anything is written to the form: the mask would print over
// characters that are not there.
QString documento(const TbkTitulo& t, const TbkPessoa& p, const char* campo)
{
    if (p.TipoInscricao == tiOutro)
        return p.NumeroCPFCGC;
    const bool cpf = p.TipoInscricao == tiPessoaFisica;
    const QString numero = inscricaoDoTipo(p.TipoInscricao, p.NumeroCPFCGC);
    if (numero.isEmpty())
        throw Error(QStringLiteral("Título (nosso número \"%1\", seu número \"%2\"): o campo %3 não é um %4 válido (\"%5\")")
                        .arg(t.NossoNumero, t.SeuNumero, QLatin1String(campo),
                             cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ"), p.NumeroCPFCGC));
    return cpf ? QStringLiteral("CPF: ") + AplicarMascara(kMascaraCPF, numero)
               : QStringLiteral("CNPJ: ") + AplicarMascara(kMascaraCNPJ, numero);
}

// What the fill does differently per form.
struct Regras {
    Modelo modelo;
    bool ramosBanco;  // the standard form's logo families, PIX QR and per-bank rows
    // The bank-name label: written with the bank's name (and emptied again when nomeApagado); none on the
    // form when !rotuloNome.
    bool rotuloNome, nomeApagado;
    const char* localPagamento;  // the heading of every band; nullptr: the per-bank rows; "": as designed
    bool localPagamento8pt;      // the copies' txtLocalPagamento set to 8 pt (the rows decide when ramosBanco)
    enum { NomeCopias, NomeSoFicha, NomeComCnpj } nome;
    enum { EnderecoCopias, EnderecoSemCompensacao, EnderecoRuaComplemento } endereco;
    bool reciboLinhaDigitavel;   // the receipt rule on the payer's receipt
    const char* responsabilidadeBeneficiario;
    const char* responsabilidadeSacador;
    const char* responsabilidadeSacadorFicha;
    bool cip;
    bool chaveAsbace;
    bool digitoNossoNumero;      // the check digit printed when the account asks for it
    bool agenciaSoCodigo;
    bool limpaCopias;            // acceptance, document kind, processing date and write-off code cleared on the copies
    const char* moeda;           // nullptr: the per-bank rows
    int linhas320;               // lines the correspondent 320 adds: 3 from the first, 2 without it, 0 none
    bool tituloSemBranco;        // "Cobrança - n - bank - Sacado: ..." (else " Cobrança - n  bank - Sacado: ...")
    bool parcela;
    bool linhaDigitavel4;
};

#define RESP_TODAS "Instruções (Todas as informações deste bloqueto são de exclusiva responsabilidade do "

const Regras kRegras[] = {
    {Modelo::Padrao, true, true, false, nullptr, false, Regras::NomeCopias, Regras::EnderecoCopias, true,
     RESP_TODAS "beneficiário.)", RESP_TODAS "Sacador/Avalista.)", RESP_TODAS "Sacador/Avalista.)",
     true, false, true, false, false, nullptr, 3, false, false, false},
    {Modelo::Banco021, false, false, false, "", true, Regras::NomeSoFicha, Regras::EnderecoSemCompensacao, true,
     RESP_TODAS "beneficiário.)", RESP_TODAS "Sacador/Avalista.)", RESP_TODAS "Sacador/Avalista.)",
     true, true, true, false, false, "R$", 0, false, false, false},
    {Modelo::SemRegistro, false, true, false, "Local de Pagamento (Pagar preferencialmente em agência do HSBC)", false,
     Regras::NomeComCnpj, Regras::EnderecoRuaComplemento, false,
     RESP_TODAS "beneficiário.)", RESP_TODAS "Sacador/Avalista.)", RESP_TODAS "Sacador/Avalista.)",
     false, false, false, true, true, "REAL", 2, true, true, false},
    {Modelo::Banco104, false, true, true, "Local de Pagamento", false, Regras::NomeCopias, Regras::EnderecoCopias, false,
     "Instruções (Texto de Responsabilidade do Beneficiário)", "Instruções (Texto de Responsabilidade do Sacador/Avalista)",
     "Instruções (Texto de Responsabilidade do Sacador/Avalista.)",
     false, false, true, false, false, "R$", 3, false, false, true},
};

#undef RESP_TODAS

const Regras& regrasDe(Modelo m)
{
    for (const Regras& r : kRegras)
        if (r.modelo == m)
            return r;
    return kRegras[0];
}

class Preenchimento {
public:
    Preenchimento(TbkTitulo& titulo, TBoleto& boleto) : t_(titulo), f_(boleto), r_(regrasDe(boleto.modelo)) {}

    void executar();

private:
    Element& c(const QString& base) { return f_.Componente(base + QLatin1String(kSufixos[banda_])); }
    Element& nomeado(const QString& nome) { return f_.Componente(nome); }
    void texto(const QString& base, const QString& valor) { c(base).text = valor; }
    void mover(Element& e, double x, double y)
    {
        e.rectMm.moveTo(x < 0 ? e.rectMm.left() : mmDeUnidades(x), mmDeUnidades(y));
    }
    Band& banda()
    {
        Band* bandas[4] = {&f_.QRBandComprovanteEntrega, &f_.QRSubDetail1, &f_.QRFichaRegistro, &f_.bandDetalhe};
        return *bandas[banda_];
    }
    int copia() const { return banda_ - 1; }  // 0, 1, 2 for the three copies

    void preencherBanda(Banda b);
    void logos();
    void logosModelo();
    void qrPix();
    void ramoBanco();
    void localPagamento();
    void codigoBanco();
    void cedente();
    void endereco();
    void recibo();
    void sacado();
    void avalista();

    TbkTitulo& t_;
    TBoleto& f_;
    const Regras& r_;
    Banda banda_ = Entrega;
    QString banco_, correspondente_, nomeBanco_;
    const TextosBanco* textosBanco_ = nullptr;
    QString agenciaCodigo_, nossoNumero_, carteira_, especie_, usoBanco_, cip_;
    QString documentoSacado_, documentoAvalista_;
    QStringList instrucoes_;
};

void Preenchimento::executar()
{
    TbkContaBancaria& conta = t_.Cedente.ContaBancaria;
    banco_ = AjustarTexto(conta.Banco.Codigo(), 3, false, u'0');
    correspondente_ = conta.BancoCorrespondente;
    // The per-bank rows belong to the standard form alone.
    textosBanco_ = r_.ramosBanco ? linhaDe(kTextosBanco, banco_) : nullptr;

    // The texts worked out before anything is written to the form.
    agenciaCodigo_ = r_.agenciaSoCodigo || (textosBanco_ && textosBanco_->agenciaSoCodigoCedente)
                         ? t_.Cedente.CodigoCedente
                         : conta.CodigoAgencia + QLatin1Char('/') + t_.Cedente.CodigoCedente;
    if (t_.NossoNumero.isEmpty() || fmt::strToFloat(t_.NossoNumero) == 0)
        throw Error(QStringLiteral("Nosso Número em branco ou Inválido (") + t_.NossoNumero + QStringLiteral(")!"));
    documentoSacado_ = documento(t_, t_.Sacado, "Sacado.NumeroCPFCGC");
    if (temAvalista(t_.SacadoAvalista))
        documentoAvalista_ = documento(t_, t_.SacadoAvalista, "SacadoAvalista.NumeroCPFCGC");
    nossoNumero_ = r_.digitoNossoNumero && conta.ImprimirDigitoBoleto == 1
                       ? t_.NossoNumero + QLatin1Char('-') + t_.DigitoNossoNumero()
                       : t_.NossoNumero;
    carteira_ = t_.Carteira;
    cip_ = conta.CIP;
    ChamadaBanco::formatarBoleto(t_, agenciaCodigo_, nossoNumero_, carteira_, especie_, usoBanco_);

    const bool tituloPrimeiro = textosBanco_ && textosBanco_->instrucoesDoTituloPrimeiro;
    if (tituloPrimeiro)
        instrucoes_ += t_.Instrucoes;
    if (t_.GeraObsevacaoPadraoVariaveis == 1) {
        if (t_.DataProtesto != 0)
            instrucoes_ << QStringLiteral("Protestar em ") + data(t_.DataProtesto);
        if (t_.ValorAbatimento != Currency()) {
            // Without rebate date the due date; without either the amount alone, as for the discount.
            const TDateTime ate = t_.DataAbatimento != 0 ? t_.DataAbatimento : t_.DataVencimento;
            instrucoes_ << QStringLiteral("Conceder abatimento de ") + valorInstrucao(t_.ValorAbatimento)
                               + (ate != 0 ? QStringLiteral(" para pagamento até ") + data(ate) : QString());
        }
        if (t_.ValorDesconto != Currency())
            instrucoes_ << QStringLiteral("Conceder desconto de ") + valorInstrucao(t_.ValorDesconto)
                               + (t_.DataDesconto != 0 ? QStringLiteral(" para pagamento até ") + data(t_.DataDesconto)
                                                       : QString());
        if (t_.ValorMoraJuros != Currency())
            instrucoes_ << QStringLiteral("Cobrar juros de ") + valorInstrucao(t_.ValorMoraJuros)
                               + QStringLiteral(" por dia de atraso")
                               + (t_.DataMoraJuros != 0
                                      ? QStringLiteral(" para pagamento a partir de ") + data(t_.DataMoraJuros)
                                      : QString());
    }
    if (!tituloPrimeiro)
        instrucoes_ += t_.Instrucoes;
    if (correspondente_ == QLatin1String("320") && r_.linhas320 > 0) {
        const TbkEndereco& e = t_.Cedente.Endereco;
        if (r_.linhas320 == 3)
            instrucoes_ << QStringLiteral("Titulo cedido fiduciariamente, não pagar diretamente a ") + t_.Cedente.RazaoSocial;
        instrucoes_ << t_.Cedente.RazaoSocial + QStringLiteral(" CNPJ: ") + t_.Cedente.NumeroCPFCGC
                    << e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral(" - ") + e.CEP.texto() + u' ' + e.Bairro
                           + u' ' + e.Cidade + u' ' + e.Estado.texto();
    }

    // The first write: the bank's name fails here when the bank has no module.
    nomeBanco_ = conta.Banco.Nome();
    f_.Relatorio.title = r_.tituloSemBranco
                             ? QStringLiteral("Cobrança - ") + t_.NumeroDocumento + QStringLiteral(" - ") + nomeBanco_
                                   + QStringLiteral(" - Sacado: ") + t_.Sacado.Nome
                             : QStringLiteral(" Cobrança - ") + t_.NumeroDocumento + QStringLiteral("  ") + nomeBanco_
                                   + QStringLiteral(" - Sacado: ") + t_.Sacado.Nome;

    f_.QRBandComprovanteEntrega.enabled = t_.ImprimeComprovanteEntrega == aSim;
    if (f_.QRBandComprovanteEntrega.enabled)
        preencherBanda(Entrega);
    preencherBanda(Recibo);
    f_.QRFichaRegistro.enabled = t_.ImprimeFichaRegistro == tSim;
    if (f_.QRFichaRegistro.enabled)
        preencherBanda(Ficha);
    preencherBanda(Compensacao);
}

void Preenchimento::preencherBanda(Banda b)
{
    banda_ = b;
    const bool ehCopia = b != Entrega;
    if (r_.rotuloNome)
        c(QStringLiteral("txtNomeBanco")).text = r_.ramosBanco ? nomeBanco_ : t_.Cedente.ContaBancaria.Banco.Nome();
    if (r_.ramosBanco) {
        logos();
        if (ehCopia)
            qrPix();
        ramoBanco();
        localPagamento();
    } else {
        logosModelo();
        if (*r_.localPagamento)
            texto(QStringLiteral("lblLocalPagamento"), QString::fromUtf8(r_.localPagamento));
    }
    codigoBanco();

    const bool comoEsta = textosBanco_ && textosBanco_->localPagamentoComoEsta;
    Element& local = c(QStringLiteral("txtLocalPagamento"));
    if (ehCopia && r_.ramosBanco)
        local.font.pointSize = textosBanco_ ? textosBanco_->ptLocalPagamento : 8;
    else if (ehCopia && r_.localPagamento8pt)
        local.font.pointSize = 8;
    local.text = comoEsta ? t_.LocalPagamento : maiusculas(t_.LocalPagamento);
    texto(QStringLiteral("txtDataVencimento"), vencimento(t_.DataVencimento));
    if (ehCopia && r_.parcela)
        texto(QStringLiteral("txtParcela"), t_.Parcela);
    cedente();
    if (ehCopia)
        endereco();
    texto(QStringLiteral("txtAgenciaCodigoCedente"), agenciaCodigo_);
    if (b == Recibo && r_.reciboLinhaDigitavel)
        recibo();
    if (ehCopia) {
        const bool sacador = t_.Cedente.ContaBancaria.BoletoResponsabilidade == QLatin1String("S");
        texto(QStringLiteral("lblInstrucoes"),
              QString::fromUtf8(!sacador      ? r_.responsabilidadeBeneficiario
                                : b == Ficha ? r_.responsabilidadeSacadorFicha
                                             : r_.responsabilidadeSacador));
        texto(QStringLiteral("txtDataDocumento"), data(t_.DataDocumento));
    }
    texto(QStringLiteral("txtNumeroDocumento"), t_.NumeroDocumento);
    if (ehCopia) {
        if (r_.cip) {
            const char* cipNomes[3] = {"txtCIP", "txtCip2", "txtCIP3"};
            nomeado(QString::fromLatin1(cipNomes[copia()])).text = cip_;
        }
        texto(QStringLiteral("txtEspecieDocumento"), r_.limpaCopias ? QString()
                                                     : textosBanco_ && textosBanco_->especieDocumento
                                                         ? QString::fromLatin1(textosBanco_->especieDocumento)
                                                         : especie_);
        texto(QStringLiteral("txtAceite"), r_.limpaCopias             ? QString()
                                           : t_.AceiteDocumento == adSim ? QStringLiteral("S")
                                                                         : QStringLiteral("N"));
    }
    texto(QStringLiteral("txtDataProcessamento"), ehCopia && r_.limpaCopias ? QString() : data(hoje()));
    texto(QStringLiteral("txtNossoNumero"), nossoNumero_);
    if (ehCopia) {
        texto(QStringLiteral("txtUsoBanco"), usoBanco_);
        texto(QStringLiteral("txtCarteira"), textosBanco_ && textosBanco_->carteira101 && carteira_ == QLatin1String("101")
                                                 ? QString::fromLatin1(textosBanco_->carteira101)
                                                 : carteira_);
    }
    texto(QStringLiteral("txtEspecieMoeda"), r_.moeda ? QString::fromLatin1(r_.moeda)
                                             : textosBanco_ && textosBanco_->moeda ? QString::fromLatin1(textosBanco_->moeda)
                                                                                   : QStringLiteral("R$"));
    if (ehCopia) {
        texto(QStringLiteral("txtQuantidadeMoeda"), {});
        texto(QStringLiteral("txtValorMoeda"), {});
    }
    texto(QStringLiteral("txtValorDocumento"), valor(t_.ValorDocumento));
    if (ehCopia) {
        texto(QStringLiteral("txtInstrucoes"), instrucoes_.join(u'\n'));
        if (r_.chaveAsbace) {
            // The key is this title's: the bar code is read before the line is written (reading it sets
            // ChaveASBACE), whatever the receipt rule did before.
            t_.CodigoBarra();
            nomeado(QStringLiteral("txtChaveASBACE") + QString::number(copia() + 1)).text =
                QStringLiteral("CHAVE ASBACE: ") + t_.ChaveASBACE;
        }
        texto(QStringLiteral("txtValorDescontoAbatimento"),
              t_.DescontoAbatimento > Currency() ? valor(t_.DescontoAbatimento) : QString());
        texto(QStringLiteral("txtValorCobrado"), t_.ValorCobrado > Currency() ? valor(t_.ValorCobrado) : QString());
        texto(QStringLiteral("txtValorMoraMultaB"),
              t_.ValorOutrosCreditos > Currency() ? valor(t_.ValorOutrosCreditos) : QString());
        texto(QStringLiteral("txtValorDescontoAbatimentoB"), {});
        texto(QStringLiteral("txtValorMoraMulta"), {});
    }
    sacado();
    if (ehCopia) {
        texto(QStringLiteral("txtCodigoBaixa"), r_.limpaCopias ? QString() : nossoNumero_);
        const bool semRegistro = t_.CobrancaRegistrada == 0;
        if (semRegistro && textosBanco_ && textosBanco_->semRegistroLimpaBaixa)
            texto(QStringLiteral("txtCodigoBaixa"), {});
        if (semRegistro && textosBanco_ && textosBanco_->semRegistroLimpaValores)
            for (const char* n : {"txtCarteira", "txtValorDescontoAbatimento", "txtValorCobrado", "txtValorMoraMultaB",
                                  "lblOutrasDeducoes", "lblOutrosAcrescimos"})
                texto(QString::fromLatin1(n), {});
    }
    if (b == Recibo || b == Compensacao)
        avalista();
    if (b == Compensacao) {
        // The 104 form reads the bar code again for its payer's receipt and for the image.
        std::unique_ptr<TbkCobCodBar> codigo = t_.CodigoBarra();
        texto(QStringLiteral("txtLinhaDigitavel"), codigo->LinhaDigitavel());
        if (r_.linhaDigitavel4) {
            nomeado(QStringLiteral("txtLinhaDigitavel4")).text = t_.CodigoBarra()->LinhaDigitavel();
            codigo = t_.CodigoBarra();
        }
        Element& barras = nomeado(QStringLiteral("imgCodigoBarras3"));
        barras.image = codigo->Imagem();
        barras.enabled = true;
        f_.FiguraCodigoBarras = barras.image;
    }
}

// The forms with fixed logos: the bank's logo given back (over the name label, which the 104 form
// empties); a second logo cleared.
void Preenchimento::logosModelo()
{
    const DadosModelo* d = dadosDe(f_.modelo);
    for (const LogoModelo& l : d->logos) {
        if (!*l.nomes[banda_])
            continue;
        const QString nome = QString::fromLatin1(l.nomes[banda_]);
        Element& img = nomeado(nome);
        if (l.segundo) {
            img.image = QImage();
        } else {
            img.enabled = true;
            banda().bringToFront(nome);
        }
    }
    if (r_.nomeApagado)
        c(QStringLiteral("txtNomeBanco")).text.clear();
}

// Every logo of the band emptied; the bank branch may give one its design picture back.
void Preenchimento::logos()
{
    for (const FamiliaLogo& f : kFamiliasLogo)
        if (*f.imagens[banda_])
            nomeado(QString::fromLatin1(f.imagens[banda_])).enabled = false;
}

// The white in the instructions' row that the PIX QR symbol takes, in units from the copy's own row (as the
// grid places it before a copy's shift): between the memo's right edge (376 while the code shows) and the
// right-hand column's rule (510), and between the rule and label over the row (136) and the rule under it
// (251).
constexpr int kQrEsquerda = 377, kQrDireita = 509, kQrTopo = 137, kQrBase = 250;
constexpr int kQrLado = std::min(kQrDireita - kQrEsquerda, kQrBase - kQrTopo);

// The symbol of a text as the boleto draws it: the picture (a pixel a module, its quiet zone in its margin)
// and the whole units (pixels of a screen at 100 %) each module takes; 0 when the symbol takes the whole white
// with modules of a fraction of a unit (see simboloQr).
struct SimboloQr {
    QImage imagem;
    int unidades = 0;
};

// The symbol with the largest modules the white holds, in whole units, so that a screen at 100 % shows each
// module as whole pixels: at level M or, when it gets larger modules, the smallest symbol of the same text
// (level L, digits and capitals in their denser modes; qr::paintCompactSymbol), which the reader reads as the
// same text; modules equal, level M, then the widest quiet zone (one to four modules) that still fits.
SimboloQr simboloQr(const QByteArray& texto)
{
    SimboloQr melhor;
    int melhorNivel = 0, melhorMargem = 0;
    for (const int nivel : {1, 0}) {  // 1: level M, 0: the compact symbol at level L
        const QImage sem = nivel ? qr::paintSymbol(texto, 0) : qr::paintCompactSymbol(texto, 0);
        for (int margem = 4; margem >= 1; --margem) {
            const int unidades = kQrLado / (sem.width() + 2 * margem);
            if (std::tuple(unidades, nivel, margem) > std::tuple(melhor.unidades, melhorNivel, melhorMargem)) {
                melhor.unidades = unidades;
                melhorNivel = nivel;
                melhorMargem = margem;
            }
        }
    }
    if (melhor.unidades < 2) {
        // A module of one unit is one pixel on a screen at 100 % and one and a half at 150 dots per inch: no
        // reader finds it. The smallest symbol with the least quiet zone then takes the whole white, its modules
        // a fraction of a unit larger (some 1.9 units for a text of 254 bytes), read from 150 dots per inch on,
        // and never past the white however long the text.
        melhor.imagem = qr::paintCompactSymbol(texto, 1);
        melhor.unidades = 0;
        return melhor;
    }
    melhor.imagem = melhorNivel ? qr::paintSymbol(texto, melhorMargem) : qr::paintCompactSymbol(texto, melhorMargem);
    return melhor;
}

void Preenchimento::qrPix()
{
    Element& qr = c(QStringLiteral("ImgQRCode"));
    Element& memo = c(QStringLiteral("txtInstrucoes"));
    const bool mostra = t_.EmissaoQrCode.Gerar == 1 && !t_.QRCodePix.QrCode.isEmpty();
    if (mostra) {
        // Square modules of vector in the PDF and on paper (not a picture stretched to the design's 123 x 97
        // box, whose modules no screen at 100 % could read), each of whole units at a whole unit of the page, their
        // quiet zone inside the square, the square centred in its white.
        const SimboloQr simbolo = simboloQr(t_.QRCodePix.QrCode.toUtf8());
        qr.image = simbolo.imagem;
        qr.modules = true;
        const int desvio = qRound(unidadesDeMm(qr.rectMm.top())) - 140;  // the copy's shift
        const int lado = simbolo.unidades ? simbolo.imagem.width() * simbolo.unidades : kQrLado;
        qr.rectMm = QRectF(mmDeUnidades(kQrEsquerda + (kQrDireita - kQrEsquerda - lado) / 2),
                           mmDeUnidades(kQrTopo + desvio + (kQrBase - kQrTopo - lado) / 2), mmDeUnidades(lado),
                           mmDeUnidades(lado));
    }
    qr.enabled = mostra;
    memo.rectMm.setWidth(mmDeUnidades(mostra ? 368 : 502));
    memo.font.pointSize = mostra ? 6 : 7;
}

void Preenchimento::ramoBanco()
{
    const QString rotulo = QStringLiteral("txtNomeBanco") + QLatin1String(kSufixos[banda_]);
    for (const FamiliaLogo& f : kFamiliasLogo) {
        if (banco_ != QLatin1String(f.banco))
            continue;
        // The delivery receipt has no image for 707 and 224: it keeps the bank's name rather than show no
        // mark of the bank at all.
        if (!*f.imagens[banda_])
            return;
        if (f.frente)
            c(QStringLiteral("txtNomeBanco")).text.clear();
        const QString imagem = QString::fromLatin1(f.imagens[banda_]);
        nomeado(imagem).enabled = true;
        if (f.frente)
            banda().bringToFront(imagem);
        return;
    }
    Element& nome = c(QStringLiteral("txtNomeBanco"));
    const RotuloBanco* r = linhaDe(kRotulosBanco, banco_);
    nome.font.pointSize = r ? r->pt : kPtRotuloBanco;
    if (r && r->texto) {
        nome.text = QString::fromUtf8(r->texto);
        mover(nome, -1, r->y[banda_]);
        banda().bringToFront(rotulo);
    }
}

void Preenchimento::localPagamento()
{
    const LocalBanco* l = linhaDe(kLocaisPagamento, banco_, correspondente_);
    const QString rotulo = c(QStringLiteral("txtNomeBanco")).text;
    texto(QStringLiteral("lblLocalPagamento"),
          l ? QString::fromUtf8(l->titulo)
            : QStringLiteral("Local de Pagamento (Pagável preferencialmente em qualquer Agência ")
                  + (rotulo.isEmpty() ? nomeBanco_ : rotulo) + QLatin1Char(')'));
}

void Preenchimento::codigoBanco()
{
    const CodigoBanco* l = linhaDe(kCodigosBanco, banco_, correspondente_);
    const TbkBanco& banco = t_.Cedente.ContaBancaria.Banco;
    texto(QStringLiteral("txtCodigoBanco"), l ? QString::fromLatin1(banda_ == Entrega ? l->entrega : l->copias)
                                              : banco.Codigo() + QLatin1Char('-') + banco.Digito());
}

void Preenchimento::cedente()
{
    const QString nome = maiusculas(t_.Cedente.Nome);
    const QString& cnpj = t_.Cedente.NumeroCPFCGC;
    QString impresso = nome;
    const bool regraCorrespondente = r_.nome != Regras::NomeSoFicha || banda_ == Ficha;
    if (correspondente_ == QLatin1String("707") && regraCorrespondente)
        impresso = nome + QStringLiteral(" / BANCO DAYCOVAL S.A");
    else if (banda_ == Entrega || !regraCorrespondente)
        impresso = nome;
    else if (!cnpj.isEmpty() && (r_.nome == Regras::NomeComCnpj || correspondente_ == QLatin1String("637")))
        impresso = nome + QStringLiteral("      CNPJ: ") + cnpj;
    texto(QStringLiteral("txtNomeCedente"), impresso);
}

// The address line and where the name and its label sit, per copy.
void Preenchimento::endereco()
{
    if (r_.endereco == Regras::EnderecoRuaComplemento) {
        // Only the payer's receipt has the beneficiary's two address lines.
        if (banda_ == Recibo) {
            nomeado(QStringLiteral("txtCedenteRuaNumeroComplementoBairro")).text = t_.Cedente.Endereco.Rua;
            nomeado(QStringLiteral("txtCedenteCEPEstado")).text = t_.Cedente.Endereco.Complemento;
        }
        return;
    }
    static constexpr double kLinha[3] = {74, 72, 76};
    static constexpr double kNomeCom[3] = {61, 59, 63}, kRotuloCom[3] = {63, 61, 65};
    static constexpr double kNomeSem[3] = {71, 68, 72}, kRotuloSem[3] = {61, 59, 61};
    const int i = copia();
    Element& linha = c(QStringLiteral("txtEnderecoCedente"));
    mover(linha, -1, kLinha[i]);
    const bool tem = !t_.Cedente.EnderecoCedente.isEmpty()
                     && !(r_.endereco == Regras::EnderecoSemCompensacao && banda_ == Compensacao);
    if (tem) {
        linha.text = t_.Cedente.EnderecoCedente;
        linha.enabled = true;
    } else {
        linha.text.clear();
        linha.enabled = false;
        banda().sendToBack(linha.name);
    }
    // The name keeps its right edge when it moves right of the label: a long name stays in its cell rather
    // than run into "Agência/Código Beneficiário".
    Element& nome = c(QStringLiteral("txtNomeCedente"));
    const double direita = nome.rectMm.right();
    mover(nome, tem ? 48 : 8, tem ? kNomeCom[i] : kNomeSem[i]);
    nome.rectMm.setRight(direita);
    mover(c(QStringLiteral("lblNomeCedente")), -1, tem ? kRotuloCom[i] : kRotuloSem[i]);
}

void Preenchimento::recibo()
{
    Band& b = banda();
    const bool mostra = t_.Cedente.LinhaDigitavelRecibPagador == QLatin1String("1");
    if (mostra) {
        const std::unique_ptr<TbkCobCodBar> codigo = t_.CodigoBarra();
        Element& linha = nomeado(QStringLiteral("txtLinhaDigitavel"));
        linha.text = codigo->LinhaDigitavel();
        linha.enabled = true;
        b.bringToFront(QStringLiteral("txtLinhaDigitavel"));
        nomeado(QStringLiteral("lblReciboSacado")).enabled = false;
        b.sendToBack(QStringLiteral("lblReciboSacado"));
        Element& pagador = nomeado(QStringLiteral("lblReciboPagador"));
        pagador.enabled = true;
        pagador.text = QStringLiteral("Recibo Pagador");
    } else {
        Element& linha = nomeado(QStringLiteral("txtLinhaDigitavel"));
        linha.text.clear();
        linha.enabled = false;
        b.sendToBack(QStringLiteral("txtLinhaDigitavel"));
        nomeado(QStringLiteral("lblReciboSacado")).enabled = true;
        b.bringToFront(QStringLiteral("lblReciboSacado"));
        Element& pagador = nomeado(QStringLiteral("lblReciboPagador"));
        pagador.enabled = false;
        pagador.text.clear();
    }
}

void Preenchimento::sacado()
{
    const TbkPessoa& s = t_.Sacado;
    texto(QStringLiteral("txtSacadoNome"), maiusculas(s.Nome));
    if (banda_ == Entrega)
        return;
    texto(QStringLiteral("txtSacadoCPFCGC"), documentoSacado_);
    const TbkEndereco& e = s.Endereco;
    texto(QStringLiteral("txtSacadoRuaNumeroComplemento"),
          maiusculas(e.Rua + QStringLiteral(", ") + e.Numero + QStringLiteral("   ") + e.Complemento));
    const QString quatro = QStringLiteral("    ");
    texto(QStringLiteral("txtSacadoCEPBairroCidadeEstado"),
          maiusculas(AplicarMascara(kMascaraCEP, e.CEP.texto()) + quatro + e.Bairro + quatro + e.Cidade + quatro
                     + e.Estado.texto()));
}

// The guarantor's name and document, the document by the kind of its number as for the payer; shown when the
// title has a guarantor as the remittance takes it (temAvalista: a name of blanks is none).
void Preenchimento::avalista()
{
    const TbkPessoa& a = t_.SacadoAvalista;
    if (temAvalista(a)) {
        texto(QStringLiteral("txtSacadoAvalistaNome"), maiusculas(a.Nome));
        texto(QStringLiteral("txtSacadoAvalistaCPFCGC"), documentoAvalista_);
    } else {
        texto(QStringLiteral("lblSacadoAvalista"), {});
        texto(QStringLiteral("txtSacadoAvalistaNome"), {});
        texto(QStringLiteral("txtSacadoAvalistaCPFCGC"), {});
    }
}

}  // namespace

namespace bkBoleto5 {

void PrepararBoleto(TbkTitulo& titulo, TBoleto& ABoleto)
{
    Preenchimento(titulo, ABoleto).executar();
}

void PrepararBoleto021(TbkTitulo& titulo, TBoleto021& ABoleto)
{
    Preenchimento(titulo, ABoleto).executar();
}

void PrepararBoletoSemRegistro(TbkTitulo& titulo, TBoletoSemRegistro& ABoleto)
{
    Preenchimento(titulo, ABoleto).executar();
}

void PrepararBoleto104(TbkTitulo& titulo, TBoleto104& ABoleto)
{
    Preenchimento(titulo, ABoleto).executar();
}

}  // namespace bkBoleto5

}  // namespace zorla
