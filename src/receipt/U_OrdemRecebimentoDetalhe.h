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
// habilitação) and "Fechamento". An order of type "D" shows the return panel instead of the receipt panel.
//
// The grids and buttons of programmed items, products not programmed, pallets, reading consistency,
// import, traced pieces and closing are placed here and take part in the editable state; their queries
// and commands belong to the forms that edit them.
//
// What may be changed (HabilitaControlesRecepcao) is one table of controls and the rule each follows.

#include "framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/BandReport.h"
#include "platform/sheet/Sheet.h"
#include "receipt/U_OrdemRecebimento.h"

#include <QPointer>

#include <functional>


class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zorla {

class TF_OrdemRecebimentoDetalheItemProgramado;
class TF_OrdemRecebimentoDetalheRastreabilidadeAbate;

namespace ui {
class DbCheckBox;
class DbGrid;
class DbComboBox;
class DbDateEdit;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class DbRadioGroup;
class SearchKey;
}  // namespace ui

// One traced piece written by Q_ImportaItens (copies and imported pieces); null QVariants are SQL nulls.
struct TItemRastreado {
    QVariant idRecepcaoItemRastreado, idRecepcaoProduto, sif, dataAbate, sequenciaAbate, idEspecie, sexo, idIdade,
        maturacaoSanitaria, sequencialProduto, dia, banda, idRaca, motivoDesclassificacao, valorPh, origem;
};

class TF_OrdemRecebimentoDetalhe : public TF_DetailGrid5, public IDetalheOrdemRecebimento {
    Q_OBJECT
public:
    TF_OrdemRecebimentoDetalhe(TF_OrdemRecebimento& lista, QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalhe() override;

    // The list that opened the detail.
    TF_OrdemRecebimento& Lista;

    // Tool bar additions.
    QToolButton* B_PreRecebimento;
    QToolButton* B_LiberarRecepcao;
    QToolButton* B_EncerrarRecepcao;

    // Top.
    ui::DbEdit* DBEdt_OrdemRecebimento;
    QLabel* PnSituacaoOrdemRecebimento;
    ui::DbLookupCombo* DBLookupComboBox1;
    db::Query Q_Tipo_Ordem_Recebimento;
    db::DataSource DS_Tipo_Ordem_Recebimento;

    // The receipt panel.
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

    // Itens a Receber.
    QWidget* pnlAlmoxarifado;
    ui::DbEdit* DBEdt_AlmoxarifadoPadrao;
    QToolButton* Btn_AlmoxarifadoPadrao;
    ui::DbEdit* DBEdt_NomeAlmoxarifado;
    QGroupBox* GrpItensProgramados;
    ui::DbGrid* View_ItensProgramados;
    QPushButton* Btn_AdicionaItensProgramados;
    QPushButton* Btn_ModificaItensProgramados;
    QPushButton* Btn_ExcluirItensProgramados;
    QGroupBox* GrpItensNaoProgramados;  // hidden from creation on
    ui::DbCheckBox* ChkRecepcaoFormaEntrada;
    ui::DbGrid* View_ItensNaoProgramados;
    QPushButton* Btn_AdicionaItensNaoProgramados;
    QPushButton* Btn_ModificaItensNaoProgramados;
    QPushButton* Btn_ExcluirItensNaoProgramados;
    ui::DbRadioGroup* rgFormaEntrada;
    ui::DbCheckBox* DBCkBPaletizar;
    QWidget* pnlPalletizar;
    ui::DbLookupCombo* cmbTipoPallet;
    ui::DbLookupCombo* cmbModeloPallet;
    QPushButton* btnImportarItens;
    QPushButton* btnGerarPallets;

    // Outras Informações.
    ui::DbEdit* DBEdt_Transportadora;
    QToolButton* Btn_Transportadora;
    ui::DbEdit* DBEdt_NomeTransportadora;
    ui::DbEdit* DBEdt_PlacaVeiculo;
    ui::DbMemo* DBMemo_Observacao;

    // Consistência Leitura.
    ui::DbGrid* View_ConsistenciaLeitura;
    QPushButton* b_modifica;
    QPushButton* btnDetalhesConsistenciaLeitura;
    QPushButton* btn_importar;
    QPushButton* btn_layoutExp;

    // Rastreabilidade.
    ui::DbEdit* DBEdt_OrgaoSanitario;
    ui::DbEdit* DBEdt_SIF;
    ui::DbEdit* DBEdt_CertificadoSanitario;
    ui::DbComboBox* DBCmb_TipoCertificado;
    ui::DbCheckBox* ChkUtilizaRastreabilidade;
    ui::DbLookupCombo* cmbTipoRastreabilidade;
    QWidget* Pnl_UtilizaRastreabilidade;
    ui::DbEdit* DBEdt_Habilitacao;
    QToolButton* Btn_Habilitacao;
    ui::DbEdit* DBEdt_Procedencia;
    ui::DbCheckBox* DBCkBIdentificaSeqBanda;
    QPushButton* btnRefresh;
    ui::DbGrid* ViewRastreabilidade;
    ui::DbGrid* grdRastreabProdutoAcabado;
    QPushButton* Btn_AdicionaRastreabilidade;
    QPushButton* Btn_ModificaRasteabilidade;
    QPushButton* Btn_ExcluirRastreabilidade;
    QPushButton* Btn_ImportaExcel;
    QPushButton* Btn_Layout;
    QPushButton* btnSelecionarTodos;
    QPushButton* btnDesmarcarTodos;
    QPushButton* btnInverterSelecao;
    db::Query Q_TipoRastreabilidade;
    db::DataSource DS_TipoRastreabilidade;

    // Fechamento.
    ui::DbGrid* ViewFechamento;
    QPushButton* Btn_DetalheRecepcao;

    // The return panel (type "D"): the list's return batch and the order's own fields.
    QWidget* pnlDevolucao;
    ui::DbDateEdit* edtDevolucaoData;
    ui::DbEdit* edtDevolucaoBO;
    QToolButton* btnDevolucaoBO;
    ui::DbEdit* edtDevolucaoDescBO;
    ui::DbEdit* edtDevolucaoCliente;
    QToolButton* btnDevolucaoCliente;
    ui::DbEdit* edtDevolucaoNomeCliente;
    ui::DbEdit* edtDevolucaoNota;
    ui::DbEdit* edtDevolucaoEspecie;
    ui::DbEdit* edtDevolucaoSerie;
    QTabWidget* pgDevolucao;
    QWidget* TbSItensDevolucao;
    QWidget* TbSOutrasInformacoesDev;
    QWidget* TbSFechamentoDev;
    ui::DbEdit* DBEdt_AlmoxarifadoPadraoDev;
    QToolButton* Btn_AlmoxarifadoPadraoDev;
    ui::DbEdit* DBEdt_NomeAlmoxarifadoDev;
    ui::DbGrid* View_ItensProgramadosDev;
    QPushButton* Btn_AdicionaItensProgramadosDev;
    QPushButton* Btn_ModificaItensProgramadosDev;
    QPushButton* Btn_ExcluirItensProgramadosDev;
    ui::DbCheckBox* ChkRecepcaoFormaEntradaDev;
    ui::DbGrid* View_ItensNaoProgramadosDev;
    QPushButton* Btn_AdicionaItensNaoProgramadosDev;
    QPushButton* Btn_ModificaItensNaoProgramadosDev;
    QPushButton* Btn_ExcluirItensNaoProgramadosDev;
    ui::DbRadioGroup* rgFormaEntradaDev;
    QPushButton* btnImportarItensDev;
    ui::DbEdit* edtDevolucaoMotorista;
    QToolButton* btnDevolucaoMotorista;
    ui::DbEdit* edtDevolucaoNomeMotorista;
    ui::DbEdit* edtDevolucaoTranspontadora;
    QToolButton* btnDevolucaoTransportadora;
    ui::DbEdit* edtDevolucaoNomeTransportadora;
    ui::DbEdit* edtDevolucaoVeiculo;
    QToolButton* btnDevolucaoVeiculo;
    ui::DbEdit* edtDevolucaoDescVeiculo;
    ui::DbEdit* edtDevolucaoPlaca;
    ui::DbGrid* ViewFechamentoDev;
    QPushButton* Btn_DetalheRecepcaoDev;

    // The datasets of the grids; each is read by the form that edits it.
    db::Query Q_RecepcaoItemProgramado;
    db::DataSource DS_RecepcaoItemProgramado;
    db::Query Q_RecepcaoFormaEntrada;
    db::DataSource DS_RecepcaoFormaEntrada;
    db::Query Q_ConsistenciaLeitura;
    db::DataSource DS_ConsistenciaLeitura;
    db::Query Q_ConferenciaFechamento;
    db::DataSource DS_ConferenciaFechamento;
    db::Query Q_RastreabilidadeAbate;
    db::DataSource DS_RastreabilidadeAbate;
    db::Query Q_TipoPallet;
    db::DataSource DS_TipoPallet;
    db::Query Q_ModeloPallet;
    db::DataSource DS_ModeloPallet;

    // Programmed items: Q_RecepcaoItemProgramado's statement, update object and events, the buttons of both
    // tabs (the Dev twins on the same handlers) and the double click of both grids.
    db::UpdateSql Upd_RecepcaoItemProgramado;
    static QString SqlItensProgramados();
    void Btn_AdicionaItensProgramadosClick();
    void Btn_ModificaItensProgramadosClick();
    void Btn_ExcluirItensProgramadosClick();
    void View_ItensProgramadosDblClick() { Btn_ModificaItensProgramadosClick(); }
    void Q_RecepcaoItemProgramadoBeforeOpen();
    void Q_RecepcaoItemProgramadoAfterOpen();
    void Q_RecepcaoItemProgramadoBeforeInsert();
    void Q_RecepcaoItemProgramadoAfterInsert();
    void Q_RecepcaoItemProgramadoBeforePost();
    void Q_RecepcaoItemProgramadoAfterPost();
    // The product (by code) has an automatic standard weight (PERMITE_PESO_PADRAO 1, TIPO_PESO_PADRAO 'A').
    bool ValidaProdutoPesoPadraoAutomatico(const QString& codigo);
    // No product of that code has an automatic standard weight.
    bool VerificaFormaEntradaPesoPadrao(const QString& codigo);
    // The programmed-item form while it is open (its label box takes part in the checks before a post).
    QPointer<TF_OrdemRecebimentoDetalheItemProgramado> F_ItemProgramado;

    // Products not programmed (U_OrdemRecebimentoDetalheFormasEntrada.cpp): Q_RecepcaoFormaEntrada's
    // statement, update object and events, the buttons of both tabs (the Dev twins on the same handlers),
    // the double click of both grids and the two check boxes.
    db::UpdateSql Upd_RecepcaoFormaEntrada;
    static QString SqlFormasEntrada();
    void Btn_AdicionaItensNaoProgramadosClick();
    void Btn_ModificaItensNaoProgramadosClick();
    void Btn_ExcluirItensNaoProgramadosClick();
    void View_ItensNaoProgramadosDblClick() { Btn_ModificaItensNaoProgramadosClick(); }
    void ChkRecepcaoFormaEntradaClick();
    void ChkRecepcaoFormaEntradaDevClick();
    void Q_RecepcaoFormaEntradaBeforeOpen();
    void Q_RecepcaoFormaEntradaAfterOpen();
    void Q_RecepcaoFormaEntradaBeforeInsert();
    void Q_RecepcaoFormaEntradaAfterInsert();
    void Q_RecepcaoFormaEntradaBeforePost();
    void Q_RecepcaoFormaEntradaAfterPost();

    // Items generated from the document (U_OrdemRecebimentoDetalheGerarItens.cpp): the items of the
    // invoice whose access key the receipt holds (tipo 'N') or of the return's bulletin (tipo 'D').
    db::Query Q_BuscaItens;
    static QString SqlBuscaItens();
    void btnImportarItensClick();

    // The pre-receipt report (U_OrdemRecebimentoDetalhePreRecebimento.cpp): one A4 page per order listing
    // its programmed products with empty "Quantidade" and "Temperatura" cells, shown in the preview. The
    // company logo is loaded once per detail.
    db::Query Q_Relatorio;
    report::BandReport Relatorio;
    static QString SqlRelatorio();
    void B_PreRecebimentoClick();
    void RelatorioBeforePrint();

    // Traced pieces (U_OrdemRecebimentoDetalheRastreabilidade.cpp): Q_RastreabilidadeAbate's statement,
    // update object and events, the tab's configuration, the piece buttons, the marks, the slaughter grid's
    // searches and the direct insert of copies and imported pieces. A posted piece is written at once: in
    // the poster's transaction when one is open (the piece editor's save), else in a short one of its own.
    db::UpdateSql Upd_RastreabilidadeAbate;
    db::Query Q_ImportaItens;
    static QString SqlRastreabilidadeAbate();
    void ConfiguraTipoRastreabilidade(bool utiliza);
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
    void Q_RastreabilidadeAbateBeforeOpen();
    void Q_RastreabilidadeAbateAfterOpen();
    void Q_RastreabilidadeAbateAfterInsert();
    void Q_RastreabilidadeAbateBeforePost();
    void Q_RastreabilidadeAbateAfterPost();
    void Q_RastreabilidadeAbateAfterDelete();
    void Q_RastreabilidadeAbateAfterScroll();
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
    // The type of traceability of the receipt ("A" or "P").
    QString tipoRastreabilidade();
    // The release button still offers the release.
    bool naoLiberada();
    // Pallets: the "Paletizar" panel and the pallet window. The type list follows the type combo, as the
    // type's own list does when a row is chosen or the order shown.
    void DBCkBPaletizarClick();
    void Q_TipoPalletAfterScroll();
    void btnGerarPalletsClick();

    // Release to the floor and closing (U_OrdemRecebimentoDetalheEncerramento.cpp). The release toggles
    // LIBERADA_RECEPCAO after its checks; the closing (suppliers that send every box in a file) records
    // the document's expected boxes as received items and closes the order in one transaction, and its
    // undo reverses and deletes them. Q_Item_Recepcao: the expected boxes of the order's document.
    db::Query Q_Item_Recepcao;
    db::Query Q_DestinoRecepcao;
    db::Query Q_Transacao;
    static QString SqlItemRecepcao();
    static QString SqlDestinoRecepcao();
    void B_LiberarRecepcaoClick();
    void VerificaImportacaoArquivo(double idRecepcao, double codigoFornecedor);
    void ValidarConsistenciaEntradaCompra();
    void B_EncerrarRecepcaoClick();
    void GravaLogLeituraEtiqueta(const QString& chave, const QString& codbar, const QString& processo,
                                 const QString& terminal);
    void EstornaItemRecepcao(const QString& tipoRecepcao, double idItemRecepcaoProduto, double codigoEmpresa);

    // The reading consistency and the closing check (U_OrdemRecebimentoDetalheConsistencia.cpp).
    static QString SqlConsistenciaLeitura();
    static QString SqlConferenciaFechamento();
    void Q_ConsistenciaLeituraBeforeOpen();
    void Q_ConsistenciaLeituraAfterOpen();
    void Q_ConferenciaFechamentoBeforeOpen();
    void Q_ConferenciaFechamentoAfterOpen();
    void btnDetalhesConsistenciaLeituraClick();
    void Btn_DetalheRecepcaoClick();

    // The supplier-file import (U_OrdemRecebimentoDetalheImportacao.cpp): "Importar" opens the order's import
    // through an import list created for the call (the first opening creates the import and links it to the
    // order), "Layout" previews the description of the supplier's file layout, and the traceability tab's
    // "Layout" previews ppLayout, the fixed description of the traced-pieces spreadsheet (A4, no data).
    report::BandReport ppLayout;
    void btn_importarClick();
    void btn_layoutExpClick();
    void Btn_LayoutClick();

    // The traced-pieces spreadsheet (U_OrdemRecebimentoDetalhePlanilha.cpp): "Importar Planilha" reads the
    // first sheet of the chosen workbook through the spreadsheet reader, writes one imported piece per data
    // row in one transaction and then stores the file with the receipt.
    void Btn_ImportaExcelClick();
    // "LibreOffice" when the spreadsheet reader's office suite is installed, "NENHUM" otherwise.
    QString VerificaAplicativoPlanilha();
    // Asks before replacing the receipt's imported pieces (No: a silent stop), reads the file once and its
    // sheet whole and imports it (ImportaGrade); answers the file's bytes, the ones the sheet was read from. A
    // reader failure is a SheetError; nothing is written then.
    QByteArray ImportaPlanilha(const QString& nomeArquivo, double idRecepcao);
    // The header check (a silent stop after its message) and the data rows in one transaction, with the
    // receipt's imported pieces deleted first when substitui. A row's failure is an Error naming the row.
    void ImportaGrade(const QString& nomeArquivo, const sheet::Grid& grade, double idRecepcao, bool substitui);
    // The file's bytes as the import read them (never read again), the database user and the server's time
    // on the receipt.
    void GravaArquivoRastreados(const QString& nomeArquivo, const QByteArray& conteudo, double idRecepcao);
    // Lookups by text (upper-cased by the database); 0 or empty when nothing matches.
    double RetornaSequencialProduto(const QString& codigo);
    double RetornaIdEspecie(const QString& descricao);
    double RetornaIdIdade(const QString& descricao);
    double RetornaIdRaca(const QString& descricao);
    QString RetornaSiglaDesclassificacao(const QString& descricao);
    // An imported piece of the receipt has that sequence (this transaction's rows included).
    bool ExisteSequenciaAbate(double sequencia, double idRecepcao);

    // The supplier's FORMA_RECEPCAO_PROD_MAT when 0, 1 or 4; -1 otherwise; 0 until first read.
    int FformaRecepcaoFornecedor = 0;
    void SetformaRecepcaoFornecedor(int forma) { FformaRecepcaoFornecedor = forma; }
    // The file layout for the supplier's files and the layout of its labels (0 = none).
    double idLayoutArquivo = 0;
    double idLayoutEtiqueta = 0;

    // IDetalheOrdemRecebimento
    void MostraAba(Aba aba) override;
    void FocaCampo(Campo campo) override;
    void SaidaEntidade() override { DBEdt_EntidadeExit(); }

    // Handlers and steps.
    void FormCreate() override;
    void FormShow() override;
    void FormClose(QCloseEvent& event) override;
    void B_GravaClick() override;
    // The save; refused by another user's release, closing or undo since the screen read the order (see
    // confereSituacaoGravada), it shows the order as it now is.
    void Grava() override;
    // The check of a save of the order or of its programmed items, entry modes and traced pieces, inside the
    // save's transaction (OnCommit): the order's row locked, its release and closing still those the screen
    // shows, or the save is refused (OrdemAlterada) and rolled back.
    void confereSituacaoGravada();
    // The check of every write of the order's items (programmed items, products not programmed, traced pieces,
    // those generated from the document or a spreadsheet): inside the write's transaction, the order's row
    // locked and the order still open (neither released nor closed), or the write is refused (OrdemAlterada)
    // and rolled back. Another user may have released or closed the order since the screen showed it.
    void confereOrdemAberta();
    // Items generated from the document go only into an order without programmed items, as "&Importar Itens"
    // found it: counted in the database inside the generation's transaction, after confereOrdemAberta locked
    // the order's row; another user may have programmed or generated some since (the refusal: OrdemAlterada).
    void confereSemItensProgramados();
    // The order's save changing the traceability type or the Seq/Banda identification, which the screen offers
    // only while the order has no traced piece: refused (OrdemAlterada) when the screen showed none and another
    // user added some since (their sequences and sides would no longer match the order).
    void conferePecasRastreadas();
    // Runs a save of the order's rows (the detail's own, a sub-form's, the traced pieces', the items made from
    // the document). Its refusal for another user's work, or a wait for another user's hold past the setting,
    // comes back after the save rolled back: the screen then shows the order as the database holds it
    // (mostraOrdemAtual) and the refusal passes on, a lock wait with the concurrency message.
    void ExecutaNaOrdem(const std::function<void()>& gravacao);
    // Whether a failure is such a refusal or lock wait.
    static bool RecusaDeOutroUsuario(const std::exception& e);
    // After a refusal or a failure of that kind (its transaction rolled back): what the screen had pending
    // dropped, then the order as the database now holds it, through the routine the operations use
    // (ReleOrdemEVisoes).
    void mostraOrdemAtual();
    void DBLookupComboBox1CloseUp();
    void PageControl1Change();
    void b_modificaClick();
    void btnRefreshClick();
    void ExibeSituacao();
    // The screen as the order now is (the row as read): the release button's caption and "Paletizar", the
    // supplier's reception form, what may be changed (HabilitaControlesRecepcao with the order neither released
    // nor closed, which also captions the closing button), "Importar Itens" of both pages and "G&erar Pallets",
    // and the state panel. Opening the order runs it, and so does every operation and every refusal once the
    // order is read again (ReleOrdemEVisoes).
    void MostraEstadoOrdem();
    void HabilitaControlesRecepcao(bool habilita);
    void HabilitaChaveAcesso();
    void ConfiguraTipoRecepcao(const QString& tipo);
    // The panels of the type: the return panel for "D", with the order's return batch read again (its
    // opening puts it into edit or insert) and the closing grid; the receipt panel otherwise, with the
    // batch query closed.
    void ConfiguraPaineisDevolucao(const QString& tipo);

    // The return panel (U_OrdemRecebimentoDevolucao.cpp): the bulletin's exit (Q_Boletim: a bulletin of
    // the order's company marked for physical reception and without another order's batch), the exits of
    // driver, carrier and vehicle, and the four searches (F3 in each field clicks its button).
    static QString SqlBoletim();
    QString SqlPesquisaBoletim() const;
    static QString SqlPesquisaMotorista();
    static QString SqlPesquisaTransportadoraDevolucao();
    static QString SqlPesquisaVeiculo();
    void edtDevolucaoBOExit();
    void edtDevolucaoMotoristaExit();
    void edtDevolucaoTranspontadoraExit();
    void edtDevolucaoVeiculoExit();
    void btnDevolucaoBOClick();
    void btnDevolucaoMotoristaClick();
    void btnDevolucaoTransportadoraClick();
    void btnDevolucaoVeiculoClick();
    // Add buttons of products not programmed by the flag; modify and delete follow them.
    void HabilitaItensNaoProgramados(bool habilita);
    bool VerificaFormaRecepcaoFornecedor();
    void RetornaDadosSanitariosFornecedor(double codigoEntidade);
    // The entity code of the first entity with that tax number (digits compared); invalid when none.
    QVariant RetornaEntidadeDocumento(const QString& documento);
    void PreencheDadosChaveAcessoEntrada(const QString& chave);
    void PreencheDadosChaveAcessoCancelamento(const QString& chave);
    // "D" when production entry batches exist for the order's received items, "E" otherwise.
    QString RetornaSituacaoLoteEntrada(double idRecepcaoProduto);
    // Reads the order again after its closing or the undo, staying on it. An order another user deleted closes
    // the detail (fechaSemOrdem) and fails with the message that says so.
    void AtualizaRecepcao();
    // The views of what was expected, read and received, read again after an operation changed the boxes
    // or the received items: the reading consistency, and the closing check once it has been opened (its
    // tab reads it when it comes up).
    void ReleVisoes();
    // After an operation wrote the order, or a refusal for another user's work: the order's row as the
    // database holds it (the list derives its state), its views, the grids of its items (programmed, not
    // programmed, traced pieces with what was received for each), and the controls and state panel as the
    // order now is (MostraEstadoOrdem).
    void ReleOrdemEVisoes();
    // The save of an item form (programmed item, product not programmed, traced piece) on its grid's dataset,
    // through ExecutaNaOrdem; refused for another user's work with the row being typed dropped (the order no
    // longer open), the form closes, leaving the grid as the database holds it.
    void GravaItem(QDialog& formulario, db::Query& itens, const std::function<void()>& gravacao);

    // Searches of the header; each focuses its field first.
    void Btn_EntidadeClick();
    void Btn_TransportadoraClick();
    void Btn_AlmoxarifadoPadraoClick();
    void Btn_HabilitacaoClick();
    void Btn_OrdemCompraClick();

    void DBEdt_EntidadeExit();
    void DBEdt_TransportadoraExit();
    void DBEdt_AlmoxarifadoPadraoExit();
    void DBEdt_HabilitacaoExit();
    void DBEdt_ChaveAcessoNFeExit();

    // Search texts of the header (the list's company is bound where it takes part).
    static QString SqlPesquisaEntidade();
    static QString SqlPesquisaTransportadora();
    QString SqlPesquisaAlmoxarifado() const;
    static QString SqlPesquisaHabilitacao();
    QString SqlPesquisaOrdemCompra() const;

private:
    void constroiTela();
    db::Query& ordem() { return Lista.MainTable; }
    bool editando() { return ordem().editing(); }
    bool editavel();
    // The order is gone (another user deleted it): the detail closes without a question, so that it never goes
    // on with the list's row it now stands on, another order.
    void fechaSemOrdem();
    // Whether the order has rows in the grid's dataset q, or in tabela (a fixed name) while q is not read.
    bool possuiLinhas(db::Query& q, const QString& tabela);
    // Whether the order has rows in tabela, counted in the database on the order's connection (inside its
    // transaction when one is open).
    bool possuiLinhasNaBase(const QString& tabela);
    bool possuiItensProgramados();
    bool possuiPecasRastreadas();
    void pinta(QWidget* w, bool habilitado);
    void legendaEncerramento();
    void habilitaLiberacaoEncerramento();
    // Opens the search dialog and, when a row was chosen, writes it into the field and runs the exit step.
    // The entity of the key's issuer; none: the message, number, series and entity cleared, a silent abort.
    QVariant entidadeDaChave(const QString& chave);
    // The field is the order's, or that of the dataset of fonte (the return batch's).
    void pesquisa(QWidget* campo, const QString& sql, int resultado, int padrao, int operador, const char* nomeCampo,
                  void (TF_OrdemRecebimentoDetalhe::*saida)(), db::DataSource* fonte = nullptr);
    // The list's return batch.
    db::Query& lote();
    void focaSePuder(QWidget* w);

    void preparaItensProgramados();
    void preparaFormasEntrada();
    void preparaGerarItens();
    void preparaRelatorio();
    bool logotipoCarregado_ = false;
    // The modify and delete buttons of products not programmed after an action.
    // Modify follows the grid's rows; delete the rows, the order's flag and what may be changed (editavel).
    void botoesFormasEntrada();
    double proximaFormaEntrada_ = 0;
    void preparaRastreabilidade();
    // Step C: the receipt saved when in edit, the traced-piece editor on a new or the current piece.
    void abreEditorPeca(bool novo);
    // ORIGEM of the current piece; empty when there is none.
    QString origemPecaAtual();
    // Writes the pieces posted and not yet stored (see Upd_RastreabilidadeAbate).
    void gravaPecasPostadas();
    // The pieces' searches: the chosen code, invalid when cancelled.
    QVariant pesquisaPeca(const QString& sql);
    // Puts the current piece in edit for a search's result; false when it cannot be edited.
    bool editaPeca();
    // The piece being posted changes only its mark.
    bool soMarcaPostada_ = false;
    void preparaPaletizar();
    void preparaEncerramento();
    void preparaConsistencia();
    void preparaImportacao();
    void preparaPlanilha();
    // Release and its undo: the row posted and applied with the columns set, the release's columns written
    // (gravaSituacaoOrdem); the caller commits.
    void gravaLiberacao(bool libera);
    // The order's row as the database holds it, taken for the current transaction (the list's TravaOrdem, with
    // the deployment's lock wait already set): release, closing and their undo check what they then find, so
    // that two users acting on one order take turns and the second sees what the first wrote. Refused
    // (OrdemAlterada) when another user deleted the order.
    using OrdemTravada = TF_OrdemRecebimento::OrdemTravada;
    OrdemTravada travaOrdem();
    // The release's refusal of an order without a programmed item or a product not programmed, counted in the
    // database (never from the grids, which another user's delete leaves behind).
    void exigeItens();
    // Runs a release or its undo in a transaction (the host's when it holds one) with the deployment's lock
    // wait; commits a transaction of its own. A failure rolls it back; a refusal of the kind above, a lock
    // wait past the setting or a deadlock shows the order as it now is and fails with their message.
    void emTransacaoDaOrdem(const std::function<void()>& operacao);
    // Refuses (OrdemAlterada) when the state found is none of those the operation applies to and not the one
    // the screen shows either: another user moved the order since the screen read it.
    void exigeSituacao(const OrdemTravada& travada, const QStringList& situacoes);
    // The state columns of the order written from the row's fields by the operation that owns them, on the
    // locked row, only where the condition (the state the operation starts from) holds: refused when the
    // row does not.
    void gravaSituacaoOrdem(const QString& condicao, bool encerramento);
    // The refusal of an operation or a save that finds the order moved by another user.
    [[noreturn]] void recusaAlterada(const OrdemTravada& travada);
    // After a release or its undo: the row read again (back in edit), its state panel and the views.
    void releLiberacao();
    // After a release, its undo or a No: the controls and the traced-piece buttons.
    void aposLiberacao();
    void encerra();
    void desfazEncerramento();
    // A failed closing or undo: the transaction rolled back, the row back to what the database holds and
    // both captions as they were.
    void desfazFalha(const QString& legendaLiberar, const QString& legendaEncerrar);
    // Moves the pallet-type list to the order's type, when it has one.
    void acompanhaTipoPallet();
    // The buttons of the programmed items after an add or a delete.
    // The programmed items' buttons as the grid (or the table, before the grid reads it) and the order now are:
    // modify and "G&erar Pallets" with items; delete with items, "&Importar Itens" of both pages without, both
    // only where the order may be changed (editavel).
    void botoesItensProgramados();
    double proximoItemProgramado_ = 0;

    // Closes the dataset and opens it again once its form has given it a statement.
    static void reabre(db::Query& q);

    // F3 in the fields with a search.
    ui::SearchKey* teclaPesquisa_;
    // The supplier's form locks the entry-mode selector (forms 0, 1 and 4).
    bool formaEntradaTravada_ = false;
    // The key the order's document and series came from: the order's as read, then the key each exit of the
    // key field took. An empty key clears them only when they came from a key.
    QString chavePreenchida_;
};

}  // namespace zorla
