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
// The form holds what the screen shows: its controls (laid out by ConstroiTelaOrdemRecebimentoDetalhe), the
// datasets of its grids with their update objects, its reports, the header's searches and exits, what may be
// changed (HabilitaControlesRecepcao: one table of controls and the rule each follows), and the save with its
// checks against another user's work on the order. The work behind each group of controls is a part of its
// own, holding its own state, each in its header:
//
//   ItensProgramados  programmed items                     ItensProgramadosRecepcao.h
//   FormasEntrada     products not programmed              FormasEntradaRecepcao.h
//   Rastreabilidade   traced pieces and the slaughter grid RastreabilidadeRecepcao.h
//   Planilha          the traced-pieces spreadsheet        PlanilhaRastreados.h
//   Encerramento      release, closing and their undo      EncerramentoRecepcao.h
//   Conferencia       reading consistency, closing check   U_OrdemRecebimentoDetalheConsistencia.h
//   Importacao        the supplier-file import's doors     ImportacaoRecepcao.h
//   Devolucao         the return panel                     DevolucaoRecepcao.h
//   PreRecebimento    the pre-receipt report               RelatorioPreRecebimento.h
//
// The parts connect their controls' handlers; the handlers that other code runs on the form (the tool bar's
// operations, a grid's buttons) keep their names here and hand over to their part.

#include "framework/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/report/BandReport.h"
#include "platform/sheet/Sheet.h"
#include "receipt/DevolucaoRecepcao.h"
#include "receipt/EncerramentoRecepcao.h"
#include "receipt/FormasEntradaRecepcao.h"
#include "receipt/ImportacaoRecepcao.h"
#include "receipt/ItensProgramadosRecepcao.h"
#include "receipt/PlanilhaRastreados.h"
#include "receipt/RastreabilidadeRecepcao.h"
#include "receipt/RelatorioPreRecebimento.h"
#include "receipt/U_OrdemRecebimento.h"
#include "receipt/U_OrdemRecebimentoDetalheConsistencia.h"

#include <functional>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace zorla {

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

    // The grids' update objects: the item forms and the pieces' editor post into the grids' datasets.
    db::UpdateSql Upd_RecepcaoItemProgramado;
    db::UpdateSql Upd_RecepcaoFormaEntrada;
    db::UpdateSql Upd_RastreabilidadeAbate;
    // The items of the invoice whose access key the receipt holds (tipo 'N') or of the return's bulletin (tipo
    // 'D'), read by "&Importar Itens" for the window that generates the programmed items from them.
    db::Query Q_BuscaItens;
    // The pre-receipt report (laid out by PreRecebimento) and the fixed description of the traced-pieces
    // spreadsheet (laid out by Importacao), both shown in the preview.
    db::Query Q_Relatorio;
    report::BandReport Relatorio;
    report::BandReport ppLayout;
    // The transaction of the closing, its undo and the spreadsheet's import.
    db::Query Q_Transacao;

    // The parts (see above). Made after the components they use and gone before them.
    ItensProgramadosRecepcao ItensProgramados;
    FormasEntradaRecepcao FormasEntrada;
    RelatorioPreRecebimento PreRecebimento;
    RastreabilidadeRecepcao Rastreabilidade;
    EncerramentoRecepcao Encerramento;
    ConferenciaRecepcao Conferencia;
    ImportacaoRecepcao Importacao;
    PlanilhaRastreados Planilha;
    DevolucaoRecepcao Devolucao;

    // Handlers and routines other code runs on the detail, under their names; each part's own.
    void B_PreRecebimentoClick() { PreRecebimento.B_PreRecebimentoClick(); }
    void B_LiberarRecepcaoClick() { Encerramento.B_LiberarRecepcaoClick(); }
    void B_EncerrarRecepcaoClick() { Encerramento.B_EncerrarRecepcaoClick(); }
    static QString SqlItemRecepcao() { return EncerramentoRecepcao::SqlItemRecepcao(); }
    void Btn_AdicionaItensProgramadosClick() { ItensProgramados.Btn_AdicionaItensProgramadosClick(); }
    void View_ItensNaoProgramadosDblClick() { FormasEntrada.View_ItensNaoProgramadosDblClick(); }
    void Btn_ExcluirRastreabilidadeClick() { Rastreabilidade.Btn_ExcluirRastreabilidadeClick(); }
    void b_SelecionarTodosClick() { Rastreabilidade.b_SelecionarTodosClick(); }
    void b_InverterSelecaoClick() { Rastreabilidade.b_InverterSelecaoClick(); }
    void ExibeColunasSeqBanda(bool exibe) { Rastreabilidade.ExibeColunasSeqBanda(exibe); }
    QString VerificaAplicativoPlanilha() { return Planilha.VerificaAplicativoPlanilha(); }
    void ImportaGrade(const QString& nomeArquivo, const sheet::Grid& grade, double idRecepcao, bool substitui)
    {
        Planilha.ImportaGrade(nomeArquivo, grade, idRecepcao, substitui);
    }
    void edtDevolucaoBOExit() { Devolucao.edtDevolucaoBOExit(); }
    void edtDevolucaoMotoristaExit() { Devolucao.edtDevolucaoMotoristaExit(); }
    void edtDevolucaoTranspontadoraExit() { Devolucao.edtDevolucaoTranspontadoraExit(); }
    void edtDevolucaoVeiculoExit() { Devolucao.edtDevolucaoVeiculoExit(); }

    // Pallets: the "Paletizar" panel and the pallet window. The type list follows the type combo, as the
    // type's own list does when a row is chosen or the order shown.
    void DBCkBPaletizarClick();
    void Q_TipoPalletAfterScroll();
    void btnGerarPalletsClick();

    // Items generated from the document: the document's items read into Q_BuscaItens, then the window.
    static QString SqlBuscaItens();
    void btnImportarItensClick();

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
    // nor closed, which also captions the closing button), "Importar Itens" of both pages and "Ge&rar Pallets",
    // and the state panel. Opening the order runs it, and so does every operation and every refusal once the
    // order is read again (ReleOrdemEVisoes).
    void MostraEstadoOrdem();
    void HabilitaControlesRecepcao(bool habilita);
    void HabilitaChaveAcesso();
    void ConfiguraTipoRecepcao(const QString& tipo);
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
    // The statements of RetornaSituacaoLoteEntrada and VerificaFormaRecepcaoFornecedor, set on q.
    static void preparaSituacaoLoteEntrada(db::Query& q, double idRecepcaoProduto);
    void preparaFormaRecepcaoFornecedor(db::Query& q);
    // ReleOrdem's reads, sent ahead.
    void leAntes(db::ReadAhead& leituras);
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
    // The same for the order of that key, what the screen had pending dropped, where a lost connection may have
    // cut the screen's reading short: a new session handed over (DBSync) closed the list's query and the grids,
    // which are read again, the list's query staying on the order; a screen that takes changes puts the order
    // back into edit.
    void ReleOrdem(const QVariant& id);
    // The save of an item form (programmed item, product not programmed, traced piece) on its grid's dataset,
    // through ExecutaNaOrdem; refused for another user's work with the row being typed dropped (the order no
    // longer open), the form closes, leaving the grid as the database holds it.
    void GravaItem(QDialog& formulario, db::Query& itens, const std::function<void()>& gravacao);
    // An order without destination takes the destination of its first item (programmed or not), on the screen and
    // in the database, inside the item's save: the item and the destination it gives are stored by the same
    // commit, and a lost connection after it (in the order's save that follows) loses neither.
    void TomaDestinoDoItem(const QVariant& destino);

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

    // The order's row as the database holds it, taken for the current transaction (the list's TravaOrdem, with
    // the deployment's lock wait already set): release, closing and their undo check what they then find, so
    // that two users acting on one order take turns and the second sees what the first wrote. Refused
    // (OrdemAlterada) when another user deleted the order.
    using OrdemTravada = TF_OrdemRecebimento::OrdemTravada;
    OrdemTravada travaOrdem();
    // Refuses (OrdemAlterada) when the state found is none of those the operation applies to and not the one
    // the screen shows either: another user moved the order since the screen read it.
    void exigeSituacao(const OrdemTravada& travada, const QStringList& situacoes);
    // The refusal of an operation or a save that finds the order moved by another user.
    [[noreturn]] void recusaAlterada(const OrdemTravada& travada);

private:
    friend class ConferenciaRecepcao;
    friend class DevolucaoRecepcao;
    friend class EncerramentoRecepcao;
    friend class FormasEntradaRecepcao;
    friend class ImportacaoRecepcao;
    friend class ItensProgramadosRecepcao;
    friend class PlanilhaRastreados;
    friend class RastreabilidadeRecepcao;
    friend class RelatorioPreRecebimento;

    // The header's handlers, searches and F3.
    void ligaCabecalho();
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
    // The entity of the key's issuer; none: the message, number, series and entity cleared, a silent abort.
    QVariant entidadeDaChave(const QString& chave);
    // Opens the search dialog and, when a row was chosen, writes it into the field and runs the exit step. The
    // field is the order's, or that of the dataset of fonte (the return batch's).
    void pesquisa(QWidget* campo, const QString& sql, int resultado, int padrao, int operador, const char* nomeCampo,
                  const std::function<void()>& saida, db::DataSource* fonte = nullptr);
    // The list's return batch.
    db::Query& lote();
    void focaSePuder(QWidget* w);
    void preparaGerarItens();
    void preparaPaletizar();
    // Moves the pallet-type list to the order's type, when it has one.
    void acompanhaTipoPallet();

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
