#pragma once
// The host's certificate form, as the print layouts see it. The host owns the form: it builds and fills
// the queries, controls and page printers and implements the accessors below (a QWidget form derives
// from its widget class and from this one); the library only reads the form, and writes its working
// fields, its page printers and the few controls the layouts rewrite, while a layout routine runs.
//
// Before a print call the host:
//   1. fills key 0 of ZORLA.CLAUSULA_IN with the orders to print (LimpaClausulaIn, InsereClausulaIn);
//   2. loads the client's report SQL into Q_RelatorioFrig and opens it; opens Q_Empresa on the printing
//      company, Q_Pedidos for the load and Q_Verifica_Imprime_Dados for the company, and gives Q_SIF its
//      SQL (the page frames reopen it);
//   3. sets NumeroDocumento, QtdePedidos, QuadroAlternativo, DeslocamentoColuna, TotalQuantidade,
//      TotalPeso, ConsignatarioAnterior and DestinoAnterior, and clears DiversosVerificado and
//      ImprimeDiversos;
//   4. sizes and opens the page printer the layout uses.
// Afterwards it closes or previews that page printer, which keeps the pages the layout wrote. A layout may
// leave the report dataset on SQL of its own, Memo1 rewritten, key 0 rewritten and page-printer settings
// changed: the host sets them again before its next print.

#include "printing/form/FormControls.h"
#include "platform/db/Query.h"
#include "platform/textprint/TextPagePrinter.h"

#include <QString>

namespace zorla {

class TF_CertificadoInspecao {
public:
    TF_CertificadoInspecao() = default;
    TF_CertificadoInspecao(const TF_CertificadoInspecao&) = delete;
    TF_CertificadoInspecao& operator=(const TF_CertificadoInspecao&) = delete;
    virtual ~TF_CertificadoInspecao() = default;

    // --- Queries on the database "Data_Base" -----------------------------------------------------------
    // The report dataset: one row per certificate item, header columns repeated on every row, ordered by
    // DESCRICAO. Columns are found without regard to case.
    virtual db::Query& Q_RelatorioFrig() = 0;
    // Current row: the printing company, CIDADE (city and state joined by " - ") and NOME_EMPRESA.
    virtual db::Query& Q_Empresa() = 0;
    // The orders of the chosen load: SEQUENCIAL_PEDIDO, OBSERVACAO_CERTIFICADO.
    virtual db::Query& Q_Pedidos() = 0;
    // IMPRIME_DADOS_CERTIFICADO and SOMA_FRETE_NOTA of the company's sales parameters.
    virtual db::Query& Q_Verifica_Imprime_Dados() = 0;
    // The distinct SIF registrations (column SIF) of the plants that produced the chosen orders.
    virtual db::Query& Q_SIF() = 0;
    // Multi-select grid over Q_Pedidos.
    virtual host::MultiSelectGridControl& DBGrid2() = 0;

    // --- Choices ----------------------------------------------------------------------------------------
    // Document kind: 0 "Guia de Trânsito", 1 "Certificado Sanitário", 2 "Certificado Adicional".
    virtual host::RadioGroupControl& AdrockRadioGroup1() = 0;
    virtual host::CheckBoxControl& CheckBox1() = 0;  // "Imprime Data de Validade"
    virtual host::CheckBoxControl& CheckBox2() = 0;  // "Com Desdobramento de Transferência"

    // --- Edits ------------------------------------------------------------------------------------------
    virtual host::EditControl& edSerie() = 0;   // invoice series
    virtual host::EditControl& edGrau1() = 0;   // temperature
    virtual host::EditControl& edGrau2() = 0;   // its unit
    virtual host::NumEditControl& edVias() = 0;  // number of copies
    // Overrides of the report's NOTAS, CONSIGNATARIO, DESTINO, REMETENTE and EMBARCADOR.
    virtual host::EditControl& edit_notas() = 0;
    virtual host::EditControl& edit_consignatario() = 0;
    virtual host::EditControl& edit_destino() = 0;
    virtual host::EditControl& edit_remetente() = 0;
    virtual host::EditControl& edit_embarcador() = 0;
    virtual host::DateEditControl& edit_data_emissao() = 0;    // issue date
    virtual host::TimeEditControl& AdrockDateTimeEdit3() = 0;  // seal time
    // Transfer values ("Desdobramento de Transferência") for PONTO_EMBARQUE, MARCA,
    // ESTABELECIMENTO_ORIGEM, REMETENTE and EMBARCADOR, used when CheckBox2 is ticked.
    virtual host::EditControl& edtPontoEmbarque() = 0;
    virtual host::EditControl& edtMarca() = 0;
    virtual host::EditControl& edtEstabelecimentoOrigem() = 0;
    virtual host::EditControl& edtRemetente() = 0;
    virtual host::EditControl& edtEmbarcador() = 0;
    virtual host::EditControl& EdtSIF() = 0;
    virtual host::EditControl& edObsGeral() = 0;  // "Observação Geral", upper case
    virtual host::MemoControl& Memo1() = 0;       // "Observações Corpo"
    virtual host::MemoControl& DBMemo1() = 0;     // Q_Pedidos.OBSERVACAO_CERTIFICADO

    // --- Page printers ----------------------------------------------------------------------------------
    virtual textprint::TextPagePrinter& RDprint1() = 0;
    virtual textprint::TextPagePrinter& RDprint2() = 0;

    // --- Working fields, shared by the host and the layouts -----------------------------------------------
    qint32 NumeroDocumento = 0;    // the document being printed; stamped on the entry lots
    qint32 QtdePedidos = 0;        // orders in the print run
    qint32 QuadroAlternativo = 0;  // non-zero: the alternative page frame (Dranco and Kelvor guides)
    qint32 DeslocamentoColuna = 0; // column shift of the form's page frames
    double TotalQuantidade = 0;
    double TotalPeso = 0;
    QString ConsignatarioInicial;
    QString DestinoInicial;
    double SomaQuantidade = 0;     // sums of the current page
    double SomaPeso = 0;
    QString ConsignatarioAnterior; // reference values of the DIVERSOS rule
    QString DestinoAnterior;
    QString ConsignatarioAtual;
    QString DestinoAtual;
    bool ImprimeDiversos = false;    // print "DIVERSOS" for consignee and destination
    bool DiversosVerificado = false; // the DIVERSOS decision of this run is taken

    // --- The form's methods the layouts share -------------------------------------------------------------

    // Called after each item, once the report has moved to the next row. Every call takes the current
    // row's CONSIGNATARIO and DESTINO into ConsignatarioAtual and DestinoAtual (under METODO_C it first
    // resets ConsignatarioAnterior and DestinoAnterior to ConsignatarioInicial and DestinoInicial); the
    // first call of a run, while DiversosVerificado is clear, decides ImprimeDiversos: both consignee and
    // destination differ from the reference ones (exactly) and the run has more than one order.
    void VerificaDiversos();
    // The same for layouts that never set ConsignatarioInicial and DestinoInicial: under METODO_C an empty
    // initial value is replaced by the given one (the first report row's), so that the orders of one
    // client do not print "DIVERSOS".
    void VerificaDiversos(const QString& consignatarioPrimeiraLinha, const QString& destinoPrimeiraLinha);

    // The text with each carriage return and line feed replaced by a blank (same length).
    QString RetiraQuebraLinha(const QString& texto) const;

    // The page frames of the form-frame layouts: everything on a page but its item and observation lines,
    // printed on RDprint1 from the report's current row (the next page's first item at a page break, the
    // last row at the end), every column shifted by DeslocamentoColuna. METODO_C is read afresh wherever a
    // text depends on it. The SIF lists close and reopen Q_SIF and print each SIF 5 columns right of the
    // previous one by raising DeslocamentoColuna, which is back to its value when the frame returns or
    // fails.
    //
    // Transit guides: the full frames of the Lintro and Muriva guides (under METODO_C they first copy
    // SomaQuantidade and SomaPeso into TotalQuantidade and TotalPeso, and print the order's observation in
    // two slices of 82), and the reduced frame and the Carvel guide's, which print TotalQuantidade and
    // TotalPeso as they stand and the year in two digits.
    void ImprimeQuadroGuiaLintro();
    void ImprimeQuadroGuiaMuriva();
    void ImprimeQuadroGuiaReduzido();
    void ImprimeQuadroGuiaCarvel();
    // The Muriva certificate's frame: its texts by METODO_C and by the company's IMPRIME_DADOS_CERTIFICADO;
    // the footer date is edit_data_emissao's, else the report's DATA_EMISSAO.
    void ImprimeQuadroCertificadoMuriva();
};

// The document kind letter of AdrockRadioGroup1: "G" for the transit guide (item 0), "C" otherwise.
QString TipoDocumento(TF_CertificadoInspecao& form);

// Whether the system configuration's calculo_faturamento is "METODO_C"; read afresh at every call.
bool MetodoC();

// Shared by both certificate forms: CR and LF become blanks within the first n characters, n being the
// length of the text without the blanks and control characters at its ends.
QString RetiraQuebraLinha(const QString& texto);

}  // namespace zorla
