#pragma once
// The drill-down windows of the receipt detail's two read-only views.
//
// TF_OrdemRecebimentoDetalheConsistenciaItem ("Detalhe Ordem de Recebimento Consistência Leitura"): one
// product's expected boxes of the order's document, box by box, beside what was read for each.
//
// TF_OrdemRecebimentoDetalheFechamentoItem ("Detalhe Ordem de Recebimento Produtos Recepcionados"): the
// received boxes of one product and destination (and the return batches' items), with totals and averages
// in the footer; read-only, its optional columns shown by the company's reception parameters.

#include "framework/C_DetailGrid5.h"
#include "framework/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

namespace zorla {

namespace ui {
class DbEdit;
class DbGrid;
}  // namespace ui

class TF_OrdemRecebimentoDetalheConsistenciaItem : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoDetalheConsistenciaItem(QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalheConsistenciaItem() override;

    db::Query Q_Item_Recepcao;
    db::DataSource DS_Item_Recepcao;
    ui::DbEdit* DBEdt_Produto;
    ui::DbGrid* View_Item;

    static QString SqlItemRecepcao();
    // Opens the boxes of the product for the order and its document.
    void Abre(double idRecepcaoProduto, const QString& serie, const QVariant& numeroDocumento,
              const QVariant& sequencialProduto);
    void Q_Item_RecepcaoAfterOpen();

protected:
    void B_SairClick() override;
};

class TF_OrdemRecebimentoDetalheFechamentoItem : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoDetalheFechamentoItem(QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalheFechamentoItem() override;

    db::Query Q_Parametros;
    db::Query Q_Item_Recepcao;
    db::DataSource DS_Item_Recepcao;
    QToolButton* B_Altera;
    ui::DbEdit* DBEdt_Produto;
    ui::DbGrid* View_Item;
    ui::DbEdit* DBEdt_QuantidadeVolumeTotal;
    ui::DbEdit* DBEdt_PesoTotal;
    ui::DbEdit* DBEdt_PesoMedioVolume;
    ui::DbEdit* DBEdt_QuantidadeCaixaTotal;
    ui::DbEdit* DBEdt_PesoMedioCaixa;

    static QString SqlParametros();
    static QString SqlItemRecepcao();
    void AbreParametros(const QVariant& codigoEmpresa, const QString& tipoRecepcao);
    void AbreItens(double idRecepcaoProduto, const QVariant& idDestino, const QVariant& sequencialProduto);
    void Q_Item_RecepcaoAfterOpen();
    void FormShow() override;
    void B_AlteraClick() {}
};

}  // namespace zorla
