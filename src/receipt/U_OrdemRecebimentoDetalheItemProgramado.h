#pragma once
// TF_OrdemRecebimentoDetalheItemProgramado ("Detalhe Ordem de Recebimento Itens Programados"): the record
// editor of one programmed item of a receipt order. The detail that opens it (its constructor argument)
// hands it its Q_RecepcaoItemProgramado through the record-editor operations; the controls are bound to the
// detail's DS_RecepcaoItemProgramado, and the detail's events of that query (defaults, the checks before a
// post, the saving) run on every post.
//
// Besides the controls every item form shares (ControlesItemRecepcao), the form edits the reception date,
// the product (its search offers the products the receipt's type allows: for type I those of its purchase
// order, for type N those shipped in its cancelled invoice, else every product produced here) and whether
// the product's standard weight is ignored. Choosing a product applies its configuration
// (VerificaConfiguracaoProduto): label printing, the entry mode of the item and of the receipt, mandatory
// palletizing.
//
// Opened read-only (the item of a released or closed receipt), the form changes nothing: every control is
// disabled and the product's configuration writes nothing.

#include "framework/C_DetailGrid5.h"
#include "receipt/ControlesItemRecepcao.h"

#include <QString>

class QToolButton;

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

namespace ui {
class DbCheckBox;
class DbDateEdit;
class DbEdit;
}  // namespace ui

class TF_OrdemRecebimentoDetalheItemProgramado : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoDetalheItemProgramado(TF_OrdemRecebimentoDetalhe& detalhe, QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalheItemProgramado() override;

    // The detail that opened the form.
    TF_OrdemRecebimentoDetalhe& Detalhe;

    ui::DbDateEdit* DBEdt_DataRecepcao;
    ui::DbEdit* DBEdt_CodigoProduto;
    QToolButton* Btn_Produto;
    ui::DbEdit* DBEdt_DescricaoProduto;
    ui::DbCheckBox* chkIgnorarPesoPadrao;
    // The shared controls: warehouse, destination, category, production order, entry mode, quantities,
    // hooks, label printing.
    ControlesItemRecepcao Controles;

    // The product code when the form was shown or a product was last accepted.
    QString vCodigoProdutoOLD;

    // The save (or delete) of the row is refused unless the order is still open (another user may have
    // released or closed it since the detail read it).
    void FormCreate() override;
    // The save, refused for another user's work: the detail then shows the order and its items as they now
    // are, and the form closes when the order can no longer take the row (TF_OrdemRecebimentoDetalhe::GravaItem).
    void Grava() override;
    void FormShow() override;
    void FormActivate() override;
    void Btn_ProdutoClick();
    void DBEdt_CodigoProdutoExit();
    void VerificaConfiguracaoProduto(const QString& codigo);

    // The product search of the receipt's type (its purchase order or invoice is a number read from the
    // receipt, never typed text).
    QString SqlPesquisaProduto() const;

private:
    db::Query& item();
    db::Query& ordem();
    QString tipoRecepcao();
    bool somenteLeitura();
    // Sets the item's entry mode to the selector's item index (the item's field at once) and configures
    // the controls for it.
    void defineFormaEntrada(int indice);
    void reiniciaProduto();
    void preencheProduto(const db::DataSet& produto);
    void habilitaIgnorarPesoPadrao();
};

}  // namespace zorla
