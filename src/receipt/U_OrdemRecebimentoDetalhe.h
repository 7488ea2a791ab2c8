#pragma once
// TF_OrdemRecebimentoDetalhe ("Detalhe Ordem de Recebimento"): the record editor of one receipt order. The
// list that opens it (its constructor argument) hands it its MainTable through the record-editor operations;
// every data-aware control is bound to that list's DS_MainTable, so the detail edits the list's current
// row, and the list's rules run on every post. The detail answers the rules' requests (show a tab, focus a
// field, run the entity field's exit step) through IDetalheOrdemRecebimento.
//
// Header: the order's number, the status panel and the type box; the receipt panel with entity, purchase
// order, NF-e access key, document and series (from the key, never typed) and reception date; PageControl1
// with the tabs "Itens a Receber" (warehouse, entry mode, pallets), "Outras Informações" (carrier, plate,
// remarks), "Consistência Leitura", "Rastreabilidade" (sanitary data, certificate, traceability,
// habilitação) and "Fechamento".

#include "framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "receipt/U_OrdemRecebimento.h"

class QLabel;
class QTabWidget;
class QToolButton;

namespace zorla {

namespace ui {
class DbCheckBox;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class DbRadioGroup;
}  // namespace ui

class TF_OrdemRecebimentoDetalhe : public TF_DetailGrid5, public IDetalheOrdemRecebimento {
    Q_OBJECT
public:
    TF_OrdemRecebimentoDetalhe(TF_OrdemRecebimento& lista, QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalhe() override;

    // The list that opened the detail.
    TF_OrdemRecebimento& Lista;

    ui::DbEdit* DBEdt_OrdemRecebimento;
    QLabel* PnSituacaoOrdemRecebimento;
    ui::DbLookupCombo* DBLookupComboBox1;
    db::Query Q_Tipo_Ordem_Recebimento;
    db::DataSource DS_Tipo_Ordem_Recebimento;

    QWidget* pnlRecepcao;
    ui::DbEdit* DBEdt_Entidade;
    QToolButton* Btn_Entidade;
    ui::DbEdit* DBEdt_NomeEntidade;
    ui::DbEdit* DBEdt_OrdemCompraAno;
    ui::DbEdit* DBEdt_OrdemCompra;
    QToolButton* Btn_OrdemCompra;
    ui::DbEdit* DBEdt_ChaveAcessoNFe;
    ui::DbEdit* DBEdt_Documento;
    ui::DbEdit* DBEdt_Serie;
    ui::DbDateEdit* DBEdt_DataRecepcao;

    QTabWidget* PageControl1;
    QWidget* TbS_ItensReceber;
    QWidget* TbSOutrasInformacoes;
    QWidget* TbSConsistenciaLeitura;
    QWidget* TbSRastreabilidade;
    QWidget* TbSConsultaFechamento;

    QWidget* pnlAlmoxarifado;
    ui::DbEdit* DBEdt_AlmoxarifadoPadrao;
    QToolButton* Btn_AlmoxarifadoPadrao;
    ui::DbEdit* DBEdt_NomeAlmoxarifado;
    ui::DbRadioGroup* rgFormaEntrada;
    ui::DbCheckBox* DBChk_Paletizar;
    ui::DbRadioGroup* DBRg_TipoPallet;
    ui::DbEdit* DBEdt_ModeloPallet;

    ui::DbEdit* DBEdt_Transportadora;
    QToolButton* Btn_Transportadora;
    ui::DbEdit* DBEdt_NomeTransportadora;
    ui::DbEdit* DBEdt_PlacaVeiculo;
    ui::DbMemo* DBMemo_Observacao;

    ui::DbEdit* DBEdt_OrgaoSanitario;
    ui::DbEdit* DBEdt_SIF;
    ui::DbEdit* DBEdt_CertificadoSanitario;
    ui::DbComboBox* DBCmb_TipoCertificado;
    ui::DbCheckBox* DBChk_UtilizaRastreabilidade;
    ui::DbRadioGroup* DBRg_TipoRastreabilidade;
    ui::DbEdit* DBEdt_Habilitacao;
    QToolButton* Btn_Habilitacao;
    ui::DbEdit* DBEdt_Procedencia;
    ui::DbCheckBox* DBChk_SequenciaPecaBanda;

    // The supplier's FORMA_RECEPCAO_PROD_MAT when 0, 1 or 4; -1 otherwise; 0 until first read.
    int FformaRecepcaoFornecedor = 0;
    double idLayoutArquivo = 0;
    double idLayoutEtiqueta = 0;

    // IDetalheOrdemRecebimento
    void MostraAba(Aba aba) override;
    void FocaCampo(Campo campo) override;
    void SaidaEntidade() override { DBEdt_EntidadeExit(); }

    // Handlers and steps.
    void FormCreate() override;
    void FormShow() override;
    void B_GravaClick() override;
    void DBLookupComboBox1CloseUp();
    void ExibeSituacao();
    void HabilitaControlesRecepcao(bool habilita);
    void HabilitaChaveAcesso();
    void ConfiguraTipoRecepcao(const QString& tipo);
    bool VerificaFormaRecepcaoFornecedor();
    void RetornaDadosSanitariosFornecedor(double codigoEntidade);
    QVariant RetornaEntidadeDocumento(const QString& documento);
    void PreencheDadosChaveAcessoEntrada(const QString& chave);

    void DBEdt_EntidadeExit();
    void DBEdt_TransportadoraExit();
    void DBEdt_AlmoxarifadoPadraoExit();
    void DBEdt_HabilitacaoExit();
    void DBEdt_ChaveAcessoNFeExit();

private:
    db::Query& ordem() { return Lista.MainTable; }
    bool editando() { return ordem().editing(); }
    void pinta(QWidget* w, bool habilitado);
};

}  // namespace zorla
