#pragma once
// The receipt-order detail's two read-only views and their drill-down windows. Nothing here writes to the
// database.
//
// ConferenciaRecepcao: the views themselves, on the detail's grids. The reading consistency (tab "Consistência
// Leitura", Q_ConsistenciaLeitura): the expected boxes of the order's document against the boxes read with the
// reader. The closing check (tab "Fechamento", Q_ConferenciaFechamento): programmed against received, per
// product, entry mode and destination. It gives both queries their statements and events and opens the windows
// below from the tabs' detail buttons.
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

class TF_OrdemRecebimentoDetalhe;

namespace ui {
class DbEdit;
class DbGrid;
}  // namespace ui

class ConferenciaRecepcao {
public:
    explicit ConferenciaRecepcao(TF_OrdemRecebimentoDetalhe& detalhe);
    ConferenciaRecepcao(const ConferenciaRecepcao&) = delete;
    ConferenciaRecepcao& operator=(const ConferenciaRecepcao&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    static QString SqlConsistenciaLeitura();
    static QString SqlConferenciaFechamento();
    // The views' statements and events and the buttons' handlers; once the detail's controls exist.
    void prepara();

    void Q_ConsistenciaLeituraBeforeOpen();
    void Q_ConsistenciaLeituraAfterOpen();
    void Q_ConferenciaFechamentoBeforeOpen();
    void Q_ConferenciaFechamentoAfterOpen();
    void btnDetalhesConsistenciaLeituraClick();
    void Btn_DetalheRecepcaoClick();
};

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
