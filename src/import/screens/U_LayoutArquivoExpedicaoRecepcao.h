#pragma once
// TF_LayoutArquivoExpedicaoRecepcao ("Layout Arquivo Expedição/Recepção"): the list of file layouts and the
// owner of the printed layout description, a report that lists a layout's fields and masks in file order so
// that a supplier can be told how to write its files.
//
// The list shows the active or the inactive layouts (RDG_Controle) by key, with the kind, format and internal
// texts. Novo, Altera (or a double click) and Exclui go through the layout editor, which the list creates
// with itself and frees with itself, and re-read the list. A new layout starts active, of neither kind, in
// format "T" and as a user layout (the insert always writes USO_INTERNO 0). A save needs a kind and a
// description; a delete first deletes the layout's fields in the same transaction, so a refused delete keeps
// them. The delete is refused for a layout another user changed or deleted since the list was read, and for a
// layout a supplier's register or an import names (the message names them). "&Copiar" opens the copy screen on the current layout; Imprime
// lists the grid, then previews the current layout's description.
//
// The receipt detail and the import detail reach the description without the list: VisualizaLayoutArquivo
// creates the form, never shows it, previews the description of one layout and frees the form again.
//
// The description (RelLayoutEtiqExpedRecp, A4 portrait, Arial 8): in the page header the company's logo, the
// layout's description in bold at the right, "Tipo" with the boxes "Expedição" and "Recepção" ticked by the
// layout's flags, "Formato" with the format's text and the column titles "Campo" and "Formato" between two
// lines; one line per field in file order with its description and mask; in the page footer, below a line,
// "BREVANTO - Software", "Usuário:" with the database user, the moment of printing ("dd/mm/yyyy hh:mm") and
// the page number. A layout without fields prints the frame alone.

#include "framework/C_EntryGrid5.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"

class QButtonGroup;
class QGroupBox;

namespace zorla {

class TF_LayoutArquivoExpedicaoRecepcaoDetalhe;

namespace ui {
class DbGrid;
}

class TF_LayoutArquivoExpedicaoRecepcao : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_LayoutArquivoExpedicaoRecepcao(QWidget* owner = nullptr);
    ~TF_LayoutArquivoExpedicaoRecepcao() override;

    // The editor, created by FormCreate and released by FormDestroy.
    FormPtr<TF_LayoutArquivoExpedicaoRecepcaoDetalhe> F_LayoutArquivoExpedicaoRecepcaoDetalhe;

    QGroupBox* RDG_Controle;  // "Ativos" (0, the default) or "Inativos" (1)
    QButtonGroup* RDG_ControleItens;
    ui::DbGrid* cxGridLayout;

    // Re-reads the list for a choice of RDG_Controle: 0 the active layouts, 1 the inactive ones.
    void AtualizaFiltroLayout(int escolha);

    // The refusal of a change to a layout another user deleted, "%1" for the layout's key.
    static QString TextoLayoutExcluido();

    // Handlers.
    void FormShow() override;
    void RDG_ControleClick();
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_Pesquisa_PrincipalClick() override;
    void B_PrintClick() override;
    void MainTableAfterInsert();
    void MainTableBeforePost();
    // Inside the delete's transaction: the layout's row held and found as the list showed it (else refused: another
    // user changed or deleted it), and named by no supplier and no import (else refused naming them).
    void MainTableBeforeDelete();
    void ConfereExclusaoLayout();
    void cxGridLayoutDblClick();

    // The fields of the layout ID_LAYOUT (an integer) in ORDEM: DESCRICAO_LAYOUT, TIPO_EXPEDICAO,
    // TIPO_RECPCAO, DESC_FORMATO, DESCRICAO_CAMPO, FORMATACAO_CAMPO and USUARIO. A field whose name the view of
    // the available fields does not list is left out; a layout without fields gives no row.
    db::Query Q_ReatorioLayoutEtiqExpedRecp;

    report::BandReport RelLayoutEtiqExpedRecp;
    report::Element* ppImageLogo;
    report::Element* ppCheckExpedicao;  // the box and its mark
    report::Element* ppMarcaExpedicao;
    report::Element* ppCheckRecepcao;
    report::Element* ppMarcaRecepcao;

    // Before the description prints: the current company's logo, and the boxes ticked by TIPO_EXPEDICAO
    // and TIPO_RECPCAO of the query's row (1 ticks).
    void RelLayoutEtiqExpedRecpBeforePrint();

    // Previews the description of the layout in the report preview (opened over previewOwner), with
    // printing to a printer or a file offered there; the query is closed afterwards, also after a failure.
    void VisualizaDescricaoLayout(int idLayout, QWidget* previewOwner);

protected:
    void FormCreate() override;
    void FormDestroy() override;

private:
    void montaRelatorio();
    void montaLista();
};

// What the receipt detail's and the import detail's layout buttons run: the layout list created (owned by
// the library's window, never shown), the description of the layout previewed over previewOwner, and the
// list freed again, also after a failure. Database errors pass up unchanged.
void VisualizaLayoutArquivo(int idLayout, QWidget* previewOwner);

}  // namespace zorla
