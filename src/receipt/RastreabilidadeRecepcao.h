#pragma once
// RastreabilidadeRecepcao: the traced pieces of the receipt-order detail (tab "Rastreabilidade"). It gives the
// detail's Q_RastreabilidadeAbate its statement, update object and events, sets the tab up by the order's
// traceability settings (slaughter "A" or finished product "P", Seq/Banda), and answers the piece buttons,
// the marks, and the slaughter grid (ViewRastreabilidade) with its button cells' searches and its colours.
//
// A posted piece is written at once: in the poster's transaction when one is open (the piece editor's save),
// else in a short one of its own, into an order still open. Copies and imported pieces go in directly
// (InsereItemRastreado). The traced-pieces spreadsheet is PlanilhaRastreados'.
//
// The controls, the pieces' query and its update object are the detail's.

#include "platform/db/Query.h"

#include <QString>
#include <QVariant>

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

// One traced piece written by Q_ImportaItens (copies and imported pieces); null QVariants are SQL nulls.
struct TItemRastreado {
    QVariant idRecepcaoItemRastreado, idRecepcaoProduto, sif, dataAbate, sequenciaAbate, idEspecie, sexo, idIdade,
        maturacaoSanitaria, sequencialProduto, dia, banda, idRaca, motivoDesclassificacao, valorPh, origem;
};

class RastreabilidadeRecepcao {
public:
    explicit RastreabilidadeRecepcao(TF_OrdemRecebimentoDetalhe& detalhe);
    ~RastreabilidadeRecepcao();
    RastreabilidadeRecepcao(const RastreabilidadeRecepcao&) = delete;
    RastreabilidadeRecepcao& operator=(const RastreabilidadeRecepcao&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    // The direct insert of a piece.
    db::Query Q_ImportaItens;
    static QString SqlRastreabilidadeAbate();

    // The pieces' statement, update object and events, the grids' columns and the controls' handlers; once
    // the detail's controls exist.
    void prepara();

    // The tab for the order's traceability type (the grid shown, the date column's caption; a finished-product
    // order that may still be changed loses its habilitação and Seq/Banda identification), then what may be done
    // on it (habilitaControles).
    void ConfiguraTipoRastreabilidade(bool utiliza);
    // What the tab lets the user do, from the order's state, the switch "Utilizar Rastreabilidade" (utiliza)
    // and the pieces: the one rule of opening, of every operation and of every change of the pieces.
    void habilitaControles(bool utiliza);
    // The switch "Utilizar Rastreabilidade" as the screen shows it (typed and not yet written included).
    bool utiliza();
    void ExibeColunasSeqBanda(bool exibe);
    void HabilitaSeqBanda(bool habilita);
    double RetornaUltimoSequenciaRastreabilidade(double idRecepcao);
    void ExcluiItensRastreados(double idRecepcao);
    // Before a delete of traced pieces (those of the order matching the condition on the piece's columns, alias
    // R): refused when a box received on the floor names one of them, which would lose its piece.
    void conferePecasRecebidas(double idRecepcao, const QString& condicao);
    bool RetornaQtdeItensImportados(double idRecepcao);
    // Executes Q_ImportaItens with every value of the piece bound.
    void InsereItemRastreado(const TItemRastreado& item);
    // The type of traceability of the receipt ("A" or "P").
    QString tipoRastreabilidade();
    // ORIGEM of the current piece; empty when there is none.
    QString origemPecaAtual();

    // The pieces' events.
    void Q_RastreabilidadeAbateBeforeOpen();
    void Q_RastreabilidadeAbateAfterOpen();
    void Q_RastreabilidadeAbateAfterInsert();
    void Q_RastreabilidadeAbateBeforePost();
    void Q_RastreabilidadeAbateAfterPost();
    void Q_RastreabilidadeAbateAfterDelete();
    void Q_RastreabilidadeAbateAfterScroll();

    // Handlers.
    void Btn_AdicionaRastreabilidadeClick();
    void Btn_ModificaRasteabilidadeClick();
    void Btn_ExcluirRastreabilidadeClick();
    void grdRastreabProdutoAcabadoDblClick();
    void ChkUtilizaRastreabilidadeClick();
    void cmbTipoRastreabilidadeCloseUp();
    void cmbTipoRastreabilidadeExit();
    void DBCkBIdentificaSeqBandaClick();
    // SELECIONA of every row of lista: 1 for valor 1, 0 for 0, the inverse for 2; the current row kept.
    void MarcaSelecao(int valor, db::DataSet& lista);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // The button cells of the slaughter grid.
    void ViewRastreabilidadeProdutoClick();
    void ViewRastreabilidadeEspecieClick();
    void ViewRastreabilidadeIdadeClick();
    void ViewRastreabilidadeRacaClick();
    void ViewRastreabilidadeDesclassificacaoClick();

    // The searches of the pieces (fixed statements; the product's filtered to 'CCO' for slaughter).
    static QString SqlPesquisaProdutoRastreado(bool abate);
    static QString SqlPesquisaEspecie();
    static QString SqlPesquisaIdade();
    static QString SqlPesquisaRaca();
    static QString SqlPesquisaDesclassificacao();

private:
    // The receipt saved when in edit, then the traced-piece editor on a new or the current piece.
    void abreEditorPeca(bool novo);
    // Writes the pieces posted and not yet stored (see the detail's Upd_RastreabilidadeAbate).
    void gravaPecasPostadas();
    // The pieces' searches: the chosen code, invalid when cancelled.
    QVariant pesquisaPeca(const QString& sql);
    // Puts the current piece in edit for a search's result; false when it cannot be edited.
    bool editaPeca();
    // The piece being posted changes only its mark.
    bool soMarcaPostada_ = false;
};

}  // namespace zorla
