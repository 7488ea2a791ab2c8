#pragma once
// TF_LayoutArquivoExpedicaoRecepcaoDetalhe ("Detalhes Layout Arquivo Expedição/Recepção"): the editor of one
// file layout. It edits the current row of the layout list's MainTable (every data-aware control is bound
// to the list's DS_MainTable): the description, the kind flags, the active flag and the format; and the
// layout's fields, in file order, with their masks.
//
// Fields: the grid at the left (cxGrid_Campo) offers every field of zorla_ven.v_exp_expedicao_campos_disp,
// always, by description; the grid at the right (cxGridSelecionado) holds the layout's fields in ORDEM. Both
// take several rows at once. ">" (or a double click at the left) adds the rows picked at the left, ">>" adds
// every field, "<" removes the rows picked at the right and numbers the rest 1 to n again, "<<" removes all.
// The same field may be added twice. Field rows refer to the layout: a new layout is saved before its first
// field is added, and so stays stored even when the editor is then left without saving. "Mover Acima" and
// "Mover Abaixo" swap the current field with its neighbour (nothing moves at either end). Moves write ORDEM
// alone.
//
// Several users: every change of the fields (adding, removing and numbering again, moving, a mask) and of the
// format is one transaction that holds the layout's row first, so that a file read with the layout meanwhile
// takes its fields as they were before the change or after it, never between, and two users' changes take
// turns. A move, a mask or the format decided on a screen that shows the fields otherwise than the database now
// holds them (another user moved, added or removed fields since) is refused; the screen then shows the layout
// as it now is.
//
// Masks: the "Formato" column shows a field's mask when the field's PERMITE_EDICAO is "S", the layout's format
// is "F" (fixed width) or the layout is internal, and an empty text otherwise (the stored mask is kept). A
// mask may be typed for a field whose PERMITE_EDICAO is "S" or in a fixed-width layout, never in an internal
// layout; it is written at once. BRANCOS takes only X, ZEROS only 0.
//
// Format box: the six formats; typing is ignored; it can be changed only while the layout has no fields. A
// change of a stored layout is written at once (the row is saved and put back into editing).
//
// Internal layouts (USO_INTERNO 1) are shown and cannot be changed: saving, the description, the flags, the
// format and the field buttons are locked.

#include "framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <functional>

class QComboBox;
class QFrame;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace zorla {

class TF_LayoutArquivoExpedicaoRecepcao;

namespace ui {
class DbCheckBox;
class DbEdit;
class DbGrid;
}  // namespace ui

class TF_LayoutArquivoExpedicaoRecepcaoDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    TF_LayoutArquivoExpedicaoRecepcaoDetalhe(TF_LayoutArquivoExpedicaoRecepcao& lista, QWidget* owner = nullptr);
    ~TF_LayoutArquivoExpedicaoRecepcaoDetalhe() override;

    // The text of the mask help, shown by BTN_Informacao (the hint of the selected-fields grid).
    static const QString kAjudaFormato;

    // The layout's own controls, on the list's DS_MainTable.
    ui::DbEdit* DBEdt_Descricao;
    ui::DbCheckBox* DBChk_Expedicao;
    ui::DbCheckBox* DBChk_Recepcao;
    ui::DbCheckBox* DBChk_Ativo;
    ui::DbCheckBox* DBChk_UsoInterno;  // shown, never written
    QComboBox* DBCBX_TIPO;

    // Every field a layout may use (DESCRICAO, CAMPO, FORMATO_PADRAO), by description.
    db::Query Q_CamposDisponiveis;
    db::DataSource DS_CamposDisponiveis;
    ui::DbGrid* cxGrid_Campo;

    // The fields of the layout ID_LAYOUT in ORDEM (cached updates): ID_LAYOUT_EXP_REC_CAMPOS, CAMPO,
    // DESCRICAO, ORDEM, PERMITE_EDICAO and FORMATO (empty when the mask is not shown).
    db::Query Q_CamposSelecionados;
    db::UpdateSql UPD_CamposSelecionados;
    db::DataSource DS_CamposSelecionados;
    ui::DbGrid* cxGridSelecionado;

    QFrame* pnlBotoesMover;
    QToolButton* BTN_MoverDireita;
    QToolButton* BTN_TodosDireita;
    QToolButton* BTN_MoverEsquerda;
    QToolButton* BTN_TodosEsquerda;
    QFrame* pnlBotoesOrdem;
    QToolButton* BTN_Acima;
    QToolButton* BTN_Abaixo;
    QToolButton* BTN_Informacao;

    // Handlers.
    // The base's step; a save (B_Grava, the closing question) checks, before its commit, that the layout is
    // still stored: a layout another user deleted since the list was read is not saved as if it were.
    void FormCreate() override;
    void FormShow() override;
    void B_GravaClick() override;
    void DBCBX_TIPOChange();
    void BTN_MoverDireitaClick();
    void BTN_TodosDireitaClick();
    void BTN_MoverEsquerdaClick();
    void BTN_TodosEsquerdaClick();
    void cxGrid_CampoDBTableViewCellDblClick();
    void BTN_AcimaClick();
    void BTN_AbaixoClick();
    void BTN_InformacaoClick();
    // Whether the "Formato" cell of the row may be edited now.
    bool cxGridDBTableViewSelecionadoCellClick(int row);
    // Refuses a mask of BRANCOS other than X's and of ZEROS other than 0's (information box, silent abort).
    void cxGridDBTableViewSelecionadoColumn2PropertiesNewLookupDisplayText(const QString& texto);
    // A mask written into the row: posted (and so applied).
    void cxGridDBTableViewSelecionadoColumn2PropertiesEditValueChanged();
    void Q_CamposSelecionadosAfterPost();
    // Deletes every field of the current layout.
    void acaoExcluirCamposSelecionados();

    // Re-reads both field lists (the selected one for the current layout) with their grids frozen; the format
    // box is enabled exactly while the layout has no fields.
    void AtualizaCampos();

private:
    // The screen's parts, built once: the two field queries, the layout's own controls, the two grids of fields
    // with their buttons.
    void PreparaConsultas();
    void MontaCabecalho(QVBoxLayout* corpo);
    void MontaCampos(QVBoxLayout* corpo);
    void HabilitaEdicao();
    void AjustaTempoDica();
    // grid: the grid the move starts from; quantidade 'U' (the rows picked) or 'T' (all); direcao 'A' (add)
    // or 'D' (remove).
    void MoveCampos(ui::DbGrid& grid, QChar quantidade, QChar direcao);
    void IncluiCampo(const QVariant& campo, const QVariant& formato, double layout, double posicao);
    double RetornaProximaOrdem(double layout);
    void RenumeraOrdem();
    // Swaps ORDEM with the neighbour (-1 the previous row, +1 the next) and selects the moved field again.
    void moveOrdem(int sentido);
    // Runs a change of the layout's fields or format in one transaction (the host's when it holds one) with
    // the layout's row held, and commits it; on failure rolls it back, shows the fields as the database holds
    // them and passes the failure on (a wait for another user past the setting with a message of its own).
    // rele false: the caller reads the fields again itself (a mask, posted from inside the grid's own step).
    void emTransacaoDoLayout(const std::function<void()>& alteracao, bool rele = true);
    // The adds and removes of MoveCampos on the rows picked (as the screen showed them), inside that transaction.
    void alteraCampos(const QList<int>& escolhidas, QChar quantidade, QChar direcao, double idLayout);
    // Inside that transaction: the fields as the database holds them, in ORDEM, as "key:ORDEM" texts.
    QStringList camposGravados();
    // The fields the grid shows, the same way.
    QStringList camposMostrados() const;
    // The refusal of a change decided on fields another user has changed since the screen read them.
    [[noreturn]] void recusaAlterado();
    void mostraFormato();
    double layoutAtual() const;
    bool layoutInterno() const;
    QList<int> linhasEscolhidas(const ui::DbGrid& grid) const;

    TF_LayoutArquivoExpedicaoRecepcao& Lista;
    db::Query Q_Executa;
};

}  // namespace zorla
