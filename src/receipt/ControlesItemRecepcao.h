#pragma once
// ControlesItemRecepcao: the controls that the three item forms of a receipt order share, and what they do.
// The programmed-item form (TF_OrdemRecebimentoDetalheItemProgramado), the entry-mode form and the
// item-generation form each host one set, bound to the data source of the dataset the form edits:
//
//   warehouse, destination, weighing category and production order: an edit, its search button (enabled
//     exactly when the edit is; F3 in the edit clicks it while it is enabled), the names that go with it,
//     and the edit's exit check;
//   the entry-mode selector rgFormaEntrada (Leitor L, Balança B, Manual M; P is never offered, a stored P
//     checks none), which writes its field at once;
//   programmed quantity, hooks and label printing: a check box with its edit; Paletizar on the entry-mode
//     form only.
//
// HabilitaOrdemProducao, ConfiguraFormaEntrada, HabilitaGancheira and HabilitaQuantidade set what may be
// typed and clear what no longer applies. Check boxes run their handlers on a click and when code sets them.
// What differs among the three forms is one row of VarianteFormularioItem: messages, where the destination
// is read from, what a stock destination shows as its address, F3 in the production order, the column of
// the entry-mode table and what the selector writes besides its field.
//
// The receipt row, the list's parameters and its company come through the detail that opens the form.

#include "platform/db/DataSource.h"

#include <QObject>
#include <QString>

class QToolButton;
class QWidget;

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

namespace ui {
class DbCheckBox;
class DbEdit;
class DbRadioGroup;
class SearchKey;
}  // namespace ui

enum class FormularioItem { ItemProgramado, FormaEntrada, GerarItens };

// One row per form: what the forms' copies of the shared routines do differently.
struct VarianteFormularioItem {
    FormularioItem formulario;
    QString categoriaNaoLocalizada;
    QString ordemProducaoNaoLocalizada;
    // For receipt type I the destination is read from the view zorla_ven.v_destino_recepcao_produto.
    bool destinoDaViewNaCompraBRC;
    // What DESCRICAO_CAMARA_ENDERECO shows for a stock destination (type E) on exit: the address, or the
    // chamber.
    bool camaraEnderecoPeloEndereco;
    // The destination's exit clears DESCRICAO_CAMARA_ENDERECO with the chamber and the address.
    bool destinoLimpaCamaraEndereco;
    // F3 in the production-order edit opens its search.
    bool teclaOrdemProducao;
    // ConfiguraFormaEntrada follows the entry-mode form's column of its table.
    bool colunaFormaEntrada;
    // The selector's click writes FORMA_ENTRADA itself, putting the dataset into edit (else it writes
    // DESCRICAO_FORMA_ENTRADA, the caption of the chosen item).
    bool selecaoGravaFormaEntrada;
    QString legendaImprimeEtiqueta;
    // The form has its own Paletizar box.
    bool paletizar;

    static const VarianteFormularioItem& de(FormularioItem formulario);
};

// What ConfiguraFormaEntrada does for one entry-mode code on one form.
struct ConfiguracaoFormaEntrada {
    enum class Paletizar { Mantido, Habilitado, HabilitadoDesmarcado, Desabilitado };

    bool categoria = false;       // category edit and button enabled
    bool gancheira = false;       // hook box enabled with its state kept (else disabled and unchecked)
    bool limpaCategoria = false;  // category and hook quantity cleared ("category off")
    Paletizar paletizar = Paletizar::Mantido;

    static ConfiguracaoFormaEntrada de(const QString& codigo, bool colunaFormaEntrada);
};

class ControlesItemRecepcao : public QObject {
    Q_OBJECT
public:
    ControlesItemRecepcao(TF_OrdemRecebimentoDetalhe& detalhe, db::DataSource& fonte, FormularioItem formulario,
                          QWidget* pai);
    // The controls belong to the form and may outlive this object: their handlers are taken away.
    ~ControlesItemRecepcao() override;

    TF_OrdemRecebimentoDetalhe& Detalhe;
    db::DataSource& Fonte;
    const VarianteFormularioItem& Variante;

    ui::DbEdit* DBEdt_Almoxarifado;
    QToolButton* Btn_Almoxarifado;
    ui::DbEdit* DBEdt_NomeAlmoxarifado;
    ui::DbEdit* DBEdt_Destino;
    QToolButton* Btn_Destino;
    ui::DbEdit* DBEdt_DescricaoDestino;
    ui::DbEdit* DBEdt_DescricaoCamara;
    ui::DbEdit* DBEdt_DescricaoEndereco;
    ui::DbEdit* DBEdt_CategoriaPesagem;
    QToolButton* Btn_CategoriaPesagem;
    ui::DbEdit* DBEdt_DescricaoCategoria;
    ui::DbEdit* DBEdt_OrdemProducao;
    QToolButton* Btn_OrdemProducao;
    ui::DbEdit* DBEdt_DescricaoOrdemProducao;
    ui::DbRadioGroup* rgFormaEntrada;
    ui::DbCheckBox* DBCkBQuantidadeProgramada;
    ui::DbEdit* DBEdt_QuantidadeProgramada;
    ui::DbCheckBox* DBCkBGancheira;
    ui::DbEdit* DBEdt_QuantidadeGancheira;
    ui::DbCheckBox* DBCkBImprimeEtiqueta;
    ui::DbCheckBox* DBCkBPaletizar;  // entry-mode form only; null on the others
    // F3 of the form's searches (the form binds its own fields to it too).
    ui::SearchKey* TeclaPesquisa;

    // The four enabling routines.
    void HabilitaOrdemProducao(bool habilita);
    void ConfiguraFormaEntrada(const QString& codigo);
    void HabilitaGancheira(bool habilita);
    void HabilitaQuantidade(bool habilita);
    // Opened read-only: every control disabled.
    void DesabilitaControles();
    // The warehouse follows the list's UTILIZA_ALMOX_PADRAO_RECEPCAO (locked when 1).
    void HabilitaAlmoxarifado();

    // Handlers.
    void rgFormaEntradaClick();
    void DBCkBQuantidadeProgramadaClick();
    void DBCkBGancheiraClick();
    void DBCkBImprimeEtiquetaClick();
    void Btn_AlmoxarifadoClick();
    void Btn_DestinoClick();
    void Btn_CategoriaPesagemClick();
    void Btn_OrdemProducaoClick();
    void DBEdt_AlmoxarifadoExit();
    void DBEdt_DestinoExit();
    void DBEdt_CategoriaPesagemExit();
    void DBEdt_OrdemProducaoExit();

    // Search texts (the list's company is a number read from the list, never typed text).
    QString SqlPesquisaAlmoxarifado() const;
    static QString SqlPesquisaCategoria();
    QString SqlPesquisaDestino() const;
    QString SqlPesquisaOrdemProducao() const;
    // The destination read by its code (:codigo_destino) and the receipt type (:tipo_recepcao), active and of
    // the stock rule of the type; with the warehouse of its address when asked.
    static QString SqlLeituraDestino(bool daView, bool comAlmoxarifado);
    // Whether this form reads destinations from the view for the receipt now open.
    bool destinoDaView() const;

    // Paints an edit as enabled (clWindow) or not (clBtnFace).
    static void pinta(QWidget* w, bool habilitado);

private:
    db::DataSet& ds() const { return *Fonte.dataSet(); }
    QString tipoRecepcao() const;
    void habilitaPesquisa(ui::DbEdit* edit, QToolButton* botao, bool habilita);
    void pesquisa(ui::DbEdit* campo, const QString& sql, int resultado, int padrao, int operador, const char* nomeCampo,
                  void (ControlesItemRecepcao::*saida)());
    // The fields the destination's exit clears.
    void limpaDestino();
};

}  // namespace zorla
