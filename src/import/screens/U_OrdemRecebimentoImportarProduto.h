#pragma once
// TF_OrdemRecebimentoImportarProduto ("Importação de Produtos"): the list of supplier-file imports. The
// receipt detail creates it without showing it, fills DadosImportacao, re-reads it (B_LocalizaClick) and
// opens the import detail on a new import (Novo1Click) or on the order's import (Altera1Click); the detail
// edits the list's MainTable. Creating the list creates the detail; destroying it frees the detail.
//
// MainTable lists each import of zorla_ven.importacao_produto once per document and series of its boxes
// (an import without boxes once), with the company's and the supplier's names, for the company of the
// context (0: every company the user may see), of the statuses whose flag is 1 (PENDENTES, IMPORTADOS,
// DIVERGENTES, CANCELADOS) and, with the block CRITERIO-IMPORTADO switched on, of one import only. Its
// update object writes every column of the import by the old key; the delete removes the import row alone
// (the database takes its files and boxes with it).
//
// Rules on MainTable: a new row takes the next key, the context's company, supplier, layout and origin,
// the server's time, the database user and status "P", and hands the key back to DadosImportacao; every
// post writes the context's layout and LAYOUT ("206" unless the origin is "R", where it is null); only
// "P" and "D" imports may be deleted, as the list shows them and as the delete's transaction finds them once
// it holds the import's row, with the files the list showed (ARQUIVOS): an import another user changed or read
// a file into since is refused and the list read again; a deleted import shown in several rows (one per
// document) leaves none: the list is read again. The delete unlinks the receipt orders that name the import.
// After Novo and Altera the list is read again, on the import edited.
//
// Row colours: the current row white on RGB(10, 36, 106); the others keep their background and take the
// colour of their status as text colour: P black, C red, I blue, D purple.
//
// "&Cancelar" (B_FiltroClick) cancels the current import after a question: only "P" and "D" imports; the
// row becomes "C" without its shipping list, and the list is deleted, both in one transaction. A delete or a
// cancel refused for the status shown or found reads the list again.
//
// The filter panel (company, field, operator, content, status boxes) is set up when the list is shown;
// the list reads it nowhere: B_LocalizaClick uses the context.

#include "framework/C_EntryGrid5.h"
#include "framework/C_Global_Form5.h"
#include "import/screens/DadosImportacao.h"
#include "import/screens/U_OrdemRecebimentoImportarProdutoDetalhe.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;

namespace zorla {

namespace ui {
class DbGrid;
struct CellStyle;
}  // namespace ui

class TF_OrdemRecebimentoImportarProduto : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoImportarProduto(QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoImportarProduto() override;

    // Written by the caller before any other call.
    TDadosImportacao DadosImportacao;

    // The detail, created with the list.
    FormPtr<TF_OrdemRecebimentoImportarProdutoDetalhe> F_OrdemRecebimentoImportarProdutoDetalhe;

    // The filter panel.
    QFrame* pnlFiltro;
    QComboBox* cbEmpresa;  // "(code) name" with the code as each item's data; 0 "< Todas >" first
    QComboBox* cbCampo;    // the grid's column captions
    QComboBox* cbOperador;
    QLineEdit* edtConteudo;
    QCheckBox* chkPendentes;
    QCheckBox* chkDivergentes;
    QCheckBox* chkImportados;
    QCheckBox* chkCancelados;
    db::Query Q_Empresa;

    ui::DbGrid* View_Importacao;

    // The row colours (the grid's cellStyle).
    static const QColor kCorLinhaAtual;
    static QColor CorDoStatus(const QString& status);

    // Handlers.
    void FormShow() override;
    void B_LocalizaClick() override;
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void B_FiltroClick() override;
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableBeforeDelete();
    void View_ImportacaoDblClick();
    using TF_EntryGrid5::Altera1Click;
    using TF_EntryGrid5::Novo1Click;

protected:
    void FormCreate() override;

private:
    void pintaCelula(ui::CellStyle& s) const;
    // Reads the list again and makes the import of that key the current row again, where it is still listed.
    void releNaImportacao(const QVariant& id);

    // Set when a delete found the import changed by another user: the list is read again once the delete is over.
    bool exclusaoRecusada_ = false;
};

}  // namespace zorla
