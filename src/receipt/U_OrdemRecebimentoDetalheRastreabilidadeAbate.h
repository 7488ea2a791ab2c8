#pragma once
// TF_OrdemRecebimentoDetalheRastreabilidadeAbate ("Detalhe Ordem de Recebimento Rastreabilidade de Abate"):
// the record editor of one traced piece of a receipt order. The detail that opens it (its constructor
// argument) hands it its Q_RastreabilidadeAbate through the record-editor operations; the controls are
// bound to the detail's DS_RastreabilidadeAbate, and the detail's events of that query (defaults, the
// checks before a post, the write) run on every post.
//
// Slaughter traceability (type "A") shows the sequence and side (with the identification by Seq/Banda),
// species, age band, breed, DIA, maturation, pH and slaughter date; finished products (type "P") the batch,
// dates, sanitary document, SIF, weight and volumes. The editor proposes the next slaughter sequence, looks
// typed codes up (an unknown code warns and clears its fields) and, after the piece's save, writes the
// number of copies asked for under the following sequences.

#include "framework/C_DetailGrid5.h"

class QLabel;
class QToolButton;

namespace zorla {

class TF_OrdemRecebimentoDetalhe;
class TNumEdit;

namespace db {
class Query;
}
namespace ui {
class DbComboBox;
class DbDateEdit;
class DbEdit;
class SearchKey;
}  // namespace ui

class TF_OrdemRecebimentoDetalheRastreabilidadeAbate : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoDetalheRastreabilidadeAbate(TF_OrdemRecebimentoDetalhe& detalhe, QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalheRastreabilidadeAbate() override;

    // The detail that opened the editor.
    TF_OrdemRecebimentoDetalhe& Detalhe;

    // Top.
    ui::DbEdit* DBEdt_CodigoProduto;
    QToolButton* Btn_Produto;
    ui::DbEdit* DBEdt_DescricaoProduto;
    ui::DbEdit* DBEdt_TipoOrgaoSanitario;  // the receipt's ORGAO_SANITARIO
    ui::DbEdit* DBEdt_OrgaoSanitario;      // the piece's SIF
    // pnlTop.
    QWidget* pnlTop;
    ui::DbEdit* DBEdt_Sequencial;
    ui::DbEdit* DBEdt_Banda;
    // pnlRastreabAbate.
    QWidget* pnlRastreabAbate;
    ui::DbEdit* DBEdt_Especie;
    QToolButton* Btn_Especie;
    ui::DbEdit* DBEdt_EspecieDescricao;
    ui::DbEdit* DBEdt_SexoDescricao;
    ui::DbEdit* DBEdt_Idade;
    QToolButton* Btn_Idade;
    ui::DbEdit* DBEdt_IdadeDescricao;
    ui::DbEdit* DBEdt_Raca;
    QToolButton* Btn_Raca;
    ui::DbEdit* DBEdt_RacaDescricao;
    ui::DbEdit* DBEdt_Dia;
    ui::DbEdit* DBEdt_Maturacao;
    ui::DbEdit* DBEdt_PH;
    QLabel* lblDataAbate;
    ui::DbDateEdit* DBEdt_DataAbate;
    // pnlRastreabProduto.
    QWidget* pnlRastreabProduto;
    ui::DbDateEdit* DBEdt_DataProducao;
    ui::DbDateEdit* DBEdt_DataValidade;
    ui::DbEdit* DBEdt_Lote;
    ui::DbComboBox* DBCmb_Tipo;
    ui::DbEdit* DBEdt_Documento;
    ui::DbEdit* DBEdt_SIF;
    ui::DbEdit* DBEdt_Quantidade;
    ui::DbEdit* DBEdt_Peso;
    ui::DbEdit* DBEdt_Unidade;
    // Pnl_GeraCopias.
    QWidget* Pnl_GeraCopias;
    TNumEdit* DBEdt_GerarCopia;

    // The save (or delete) of the row is refused unless the order is still open (another user may have
    // released or closed it since the detail read it).
    void FormCreate() override;
    // The save, refused for another user's work: the detail then shows the order and its items as they now
    // are, and the form closes when the order can no longer take the row (TF_OrdemRecebimentoDetalhe::GravaItem).
    void Grava() override;
    void FormShow() override;
    void B_GravaClick() override;

    void Btn_ProdutoClick();
    void Btn_EspecieClick();
    void Btn_IdadeClick();
    void Btn_RacaClick();
    void DBEdt_CodigoProdutoExit();
    void DBEdt_EspecieExit();
    void DBEdt_IdadeExit();
    void DBEdt_RacaExit();

    // Writes copies 1 to copias of the query's current piece under the following sequences, each by its
    // own statement.
    void GravaCopiasRastreabilidade(int copias, db::Query& pecas);

private:
    db::Query& peca();
    db::Query& ordem();
    // Runs a search; the chosen code goes into campo and the edit's exit step runs.
    void pesquisa(ui::DbEdit* edit, const QString& sql, const char16_t* campo, void (TF_OrdemRecebimentoDetalheRastreabilidadeAbate::*saida)());
    void naoLocalizado(const QString& texto, std::initializer_list<const char16_t*> campos, ui::DbEdit* edit);

    ui::SearchKey* teclaPesquisa_;
};

}  // namespace zorla
