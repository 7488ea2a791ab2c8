#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Concorrencia.h"
#include "framework/ConexaoPerdida.h"
#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/SearchKey.h"
#include "receipt/OrdemAlterada.h"
#include "receipt/OrdemRecebimentoCodigos.h"
#include "receipt/TelaOrdemRecebimentoDetalhe.h"
#include "receipt/U_OrdemRecebimentoDetalheGerarItens.h"
#include "receipt/U_OrdemRecebimentoDetalhePallet.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

#include <optional>
#include <utility>

namespace zorla {

namespace rec = recebimento;

namespace {

bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

void erro(const QString& texto)
{
    app().messages().show(ui::MsgKind::Error, texto);
}

bool conflito(const std::exception& e)
{
    return dynamic_cast<const OrdemAlterada*>(&e) || dynamic_cast<const db::RowGoneError*>(&e)
           || ConflitoConcorrencia(e);
}

}  // namespace

TF_OrdemRecebimentoDetalhe::TF_OrdemRecebimentoDetalhe(TF_OrdemRecebimento& lista, QWidget* owner)
    : TF_DetailGrid5(owner), Lista(lista), ItensProgramados(*this), FormasEntrada(*this), PreRecebimento(*this),
      Rastreabilidade(*this), Encerramento(*this), Conferencia(*this), Importacao(*this), Planilha(*this),
      Devolucao(*this)
{
    ConstroiTelaOrdemRecebimentoDetalhe(*this);
    ligaCabecalho();
    ItensProgramados.prepara();
    FormasEntrada.prepara();
    preparaGerarItens();
    PreRecebimento.prepara();
    Rastreabilidade.prepara();
    preparaPaletizar();
    Q_Transacao.setObjectName(QStringLiteral("Q_Transacao"));
    Q_Transacao.setSql(QStringLiteral("select 1 from dual"));
    Encerramento.prepara();
    Conferencia.prepara();
    Importacao.prepara();
    Planilha.prepara();
    Devolucao.prepara();
    DBLookupComboBox1->setFocus();
}

TF_OrdemRecebimentoDetalhe::~TF_OrdemRecebimentoDetalhe()
{
    // The batch belongs to the order this detail edited.
    Lista.Q_DevolucaoFisica.close();
    for (db::Query* q : {&Q_Tipo_Ordem_Recebimento, &Q_TipoRastreabilidade, &Q_RecepcaoItemProgramado,
                         &Q_RecepcaoFormaEntrada, &Q_ConsistenciaLeitura, &Q_ConferenciaFechamento,
                         &Q_RastreabilidadeAbate, &Q_TipoPallet, &Q_ModeloPallet, &Q_BuscaItens, &Q_Relatorio,
                         &Q_Transacao})
        q->close();
}

void TF_OrdemRecebimentoDetalhe::pinta(QWidget* w, bool habilitado)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitado ? palette().color(QPalette::Active, QPalette::Base)
                                          : palette().color(QPalette::Active, QPalette::Button));
    w->setPalette(p);
}

void TF_OrdemRecebimentoDetalhe::ligaCabecalho()
{
    DBLookupComboBox1->onCloseUp = [this] { DBLookupComboBox1CloseUp(); };
    auto clique = [this](QAbstractButton* botao, void (TF_OrdemRecebimentoDetalhe::*handler)()) {
        connect(botao, &QAbstractButton::clicked, this,
                [this, handler] { ui::LibraryApp::instance().guard([this, handler] { (this->*handler)(); }); });
    };
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this](int) { ui::LibraryApp::instance().guard([this] { PageControl1Change(); }); });
    clique(b_modifica, &TF_OrdemRecebimentoDetalhe::b_modificaClick);
    clique(btnRefresh, &TF_OrdemRecebimentoDetalhe::btnRefreshClick);
    // The return panel's closing tab is read again when it comes up, as the receipt panel's.
    connect(pgDevolucao, &QTabWidget::currentChanged, this, [this](int) {
        ui::LibraryApp::instance().guard([this] {
            if (pgDevolucao->currentWidget() == TbSFechamentoDev)
                reabre(Q_ConferenciaFechamento);
        });
    });

    // Exits, searches and F3 of the header (the return panel's are DevolucaoRecepcao's).
    auto saida = [this](ui::DbControlLink* control, void (TF_OrdemRecebimentoDetalhe::*handler)()) {
        control->onExit = [this, handler] { (this->*handler)(); };
    };
    saida(DBEdt_Entidade, &TF_OrdemRecebimentoDetalhe::DBEdt_EntidadeExit);
    saida(DBEdt_Transportadora, &TF_OrdemRecebimentoDetalhe::DBEdt_TransportadoraExit);
    saida(DBEdt_AlmoxarifadoPadrao, &TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit);
    saida(DBEdt_AlmoxarifadoPadraoDev, &TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit);
    saida(DBEdt_Habilitacao, &TF_OrdemRecebimentoDetalhe::DBEdt_HabilitacaoExit);
    saida(DBEdt_ChaveAcessoNFe, &TF_OrdemRecebimentoDetalhe::DBEdt_ChaveAcessoNFeExit);
    clique(Btn_Entidade, &TF_OrdemRecebimentoDetalhe::Btn_EntidadeClick);
    clique(Btn_Transportadora, &TF_OrdemRecebimentoDetalhe::Btn_TransportadoraClick);
    clique(Btn_AlmoxarifadoPadrao, &TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadraoClick);
    clique(Btn_AlmoxarifadoPadraoDev, &TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadraoClick);
    clique(Btn_Habilitacao, &TF_OrdemRecebimentoDetalhe::Btn_HabilitacaoClick);
    clique(Btn_OrdemCompra, &TF_OrdemRecebimentoDetalhe::Btn_OrdemCompraClick);

    const std::pair<QWidget*, QAbstractButton*> pesquisas[] = {
        {DBEdt_Entidade, Btn_Entidade},
        {DBEdt_Transportadora, Btn_Transportadora},
        {DBEdt_AlmoxarifadoPadrao, Btn_AlmoxarifadoPadrao},
        {DBEdt_AlmoxarifadoPadraoDev, Btn_AlmoxarifadoPadraoDev},
        {DBEdt_Habilitacao, Btn_Habilitacao},
        {DBEdt_OrdemCompraAno, Btn_OrdemCompra},
        {DBEdt_OrdemCompra, Btn_OrdemCompra},
        {edtDevolucaoBO, btnDevolucaoBO},
        {edtDevolucaoMotorista, btnDevolucaoMotorista},
        {edtDevolucaoTranspontadora, btnDevolucaoTransportadora},
        {edtDevolucaoVeiculo, btnDevolucaoVeiculo},
    };
    teclaPesquisa_ = new ui::SearchKey(this);
    for (const auto& [campo, botao] : pesquisas)
        teclaPesquisa_->bind(campo, botao);
}

// ---- IDetalheOrdemRecebimento ----

void TF_OrdemRecebimentoDetalhe::MostraAba(Aba aba)
{
    switch (aba) {
    case Aba::ItensReceber: PageControl1->setCurrentWidget(TbS_ItensReceber); break;
    case Aba::OutrasInformacoes: PageControl1->setCurrentWidget(TbSOutrasInformacoes); break;
    case Aba::Rastreabilidade: PageControl1->setCurrentWidget(TbSRastreabilidade); break;
    }
}

void TF_OrdemRecebimentoDetalhe::FocaCampo(Campo campo)
{
    QWidget* w = nullptr;
    switch (campo) {
    case Campo::DataRecepcao: w = DBEdt_DataRecepcao; break;
    case Campo::Entidade: w = DBEdt_Entidade; break;
    case Campo::ChaveAcesso: w = DBEdt_ChaveAcessoNFe; break;
    case Campo::OrdemCompra: w = DBEdt_OrdemCompra; break;
    case Campo::Almoxarifado: w = DBEdt_AlmoxarifadoPadrao; break;
    case Campo::Transportadora: w = DBEdt_Transportadora; break;
    }
    if (w && w->isEnabled() && w->isVisibleTo(this))
        w->setFocus(Qt::OtherFocusReason);
}

// ---- Creating, showing, closing ----

void TF_OrdemRecebimentoDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // A save of a screen read before another user released, closed or reopened the order is refused.
    OnCommit = [this](bool exclusao) {
        if (!exclusao) {
            confereSituacaoGravada();
            conferePecasRastreadas();
        }
    };
    PageControl1->setCurrentWidget(TbS_ItensReceber);
    pnlAlmoxarifado->setEnabled(!Lista.UtilizaAlmoxPadraoRecepcao());
    GrpItensNaoProgramados->setVisible(false);
}

bool TF_OrdemRecebimentoDetalhe::editavel()
{
    return ordem().field(u"LIBERADA_RECEPCAO").asFloat() == 0 && ordem().field(u"DATA_ENCERRAMENTO").isNull();
}

void TF_OrdemRecebimentoDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    // Status and type list.
    QPalette p = PnSituacaoOrdemRecebimento->palette();
    p.setColor(QPalette::WindowText, Qt::white);
    PnSituacaoOrdemRecebimento->setPalette(p);
    Q_Tipo_Ordem_Recebimento.close();
    Q_Tipo_Ordem_Recebimento.open();
    ExibeSituacao();
    // The order's items; the reading consistency and the traced pieces but for a cancelled sale.
    reabre(Q_RecepcaoItemProgramado);
    reabre(Q_RecepcaoFormaEntrada);
    if (ordem().field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::CancelamentoNFe) {
        reabre(Q_ConsistenciaLeitura);
        reabre(Q_RastreabilidadeAbate);
    }
    // The type's tabs, the warehouse, release, the supplier's form, traceability: what may be changed.
    Rastreabilidade.ExibeColunasSeqBanda(ordem().field(u"UTILIZA_SEQUENCIA_PECA_BANDA").asFloat() == 1);
    MostraEstadoOrdem();
    const QString tipo = ordem().field(u"TIPO_RECEPCAO").asString().trimmed();
    Q_TipoRastreabilidade.close();
    Q_TipoRastreabilidade.open();
    Devolucao.ConfiguraPaineisDevolucao(tipo);
    reabre(Q_ModeloPallet);
    reabre(Q_TipoPallet);
    acompanhaTipoPallet();
    DBCkBPaletizarClick();
}

void TF_OrdemRecebimentoDetalhe::FormClose(QCloseEvent& event)
{
    // A traced piece still being typed is kept. A refusal or a failure to keep it is shown and the detail
    // stays open with the piece in edit, for the user to correct or cancel it.
    if (Q_RastreabilidadeAbate.editing()) {
        try {
            Q_RastreabilidadeAbate.post();
            Q_RastreabilidadeAbate.applyUpdates();
        } catch (...) {
            event.ignore();
            throw;
        }
    }
    TF_DetailGrid5::FormClose(event);
}

void TF_OrdemRecebimentoDetalhe::MostraEstadoOrdem()
{
    chavePreenchida_ = ordem().field(u"CHAVE_ACESSO_NFE").asString().trimmed();
    const bool liberada = ordem().field(u"LIBERADA_RECEPCAO").asFloat() != 0;
    B_LiberarRecepcao->setText(liberada ? QStringLiteral("Desa&tivar Recepção") : QStringLiteral("&Liberar Recepção"));
    ConfiguraTipoRecepcao(ordem().field(u"TIPO_RECEPCAO").asString().trimmed());
    HabilitaItensNaoProgramados(ordem().field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").asFloat() == 1);
    if (!ordem().field(u"CODIGO_ENTIDADE").isNull())
        VerificaFormaRecepcaoFornecedor();
    HabilitaControlesRecepcao(editavel());
    // The traceability tab for the order's type (its own step writes what a finished-product order may not
    // keep, only while the order may be changed).
    Rastreabilidade.ConfiguraTipoRastreabilidade(Rastreabilidade.utiliza());
    // "Importar Itens" of both pages (the receipt's invoice, the return's bulletin), as after their run.
    ItensProgramados.botoesItensProgramados();
    pnlPalletizar->setVisible(DBCkBPaletizar->isChecked());
    ExibeSituacao();
}

void TF_OrdemRecebimentoDetalhe::ExibeSituacao()
{
    const QString situacao = ordem().field(u"SITUACAO").asString();
    // The colours of the list's bands.
    QColor fundo(188, 188, 188);
    if (situacao == rec::situacao::Encerrada)
        fundo = QColor(43, 96, 222);
    else if (situacao == rec::situacao::Finalizada)
        fundo = QColor(56, 124, 68);
    QPalette p = PnSituacaoOrdemRecebimento->palette();
    p.setColor(QPalette::Window, fundo);
    PnSituacaoOrdemRecebimento->setPalette(p);
    PnSituacaoOrdemRecebimento->setText(situacao);
}

// ---- What may be changed ----

bool TF_OrdemRecebimentoDetalhe::possuiLinhas(db::Query& q, const QString& tabela)
{
    // The grid's dataset answers once its form reads it; until then the table does.
    if (q.active())
        return !q.isEmpty();
    return possuiLinhasNaBase(tabela);
}

bool TF_OrdemRecebimentoDetalhe::possuiLinhasNaBase(const QString& tabela)
{
    const db::Field& id = ordem().field(u"ID_RECEPCAO_PRODUTO");
    if (id.isNull())
        return false;
    db::Query conta(&ordem().database());
    conta.setSql(QStringLiteral("SELECT count(1) FROM %1 WHERE id_recepcao_produto = :id").arg(tabela));
    conta.paramByName(u"id").setAsFloat(id.asFloat());
    conta.open();
    return conta.fieldAt(0).asFloat() > 0;
}

bool TF_OrdemRecebimentoDetalhe::possuiItensProgramados()
{
    return possuiLinhas(Q_RecepcaoItemProgramado, QStringLiteral("zorla_ven.recepcao_item_programado"));
}

void TF_OrdemRecebimentoDetalhe::conferePecasRastreadas()
{
    db::Query& o = ordem();
    bool muda = false;
    for (const char16_t* coluna : {u"TIPO_RASTREABILIDADE", u"UTILIZA_SEQUENCIA_PECA_BANDA"}) {
        const db::Field& f = o.field(coluna);
        muda = muda || db::variantToText(f.value()) != db::variantToText(f.oldValue());
    }
    // Only a screen that showed the order without pieces (a cancelled sale's shows none) decided on their absence.
    if (!muda || !Q_RastreabilidadeAbate.active() || !Q_RastreabilidadeAbate.isEmpty())
        return;
    if (possuiLinhasNaBase(QStringLiteral("zorla_pcp.recepcao_item_rastreado")))
        recusaAlterada(travaOrdem());
}

bool TF_OrdemRecebimentoDetalhe::possuiPecasRastreadas()
{
    return possuiLinhas(Q_RastreabilidadeAbate, QStringLiteral("zorla_pcp.recepcao_item_rastreado"));
}

void TF_OrdemRecebimentoDetalhe::HabilitaControlesRecepcao(bool habilita)
{
    const QString tipo = ordem().field(u"TIPO_RECEPCAO").asString().trimmed();
    const bool temItens = possuiItensProgramados();
    const bool naoProgramados = ordem().field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").asFloat() == 1;
    const bool compra = (habilita && tipo != rec::tipo::CancelamentoNFe) || tipo == rec::tipo::CompraBRC;

    struct Regra {
        std::initializer_list<QWidget*> controles;
        bool habilitado;
        bool pintado;  // white when enabled, grey otherwise
    };
    // The warehouse: fixed by the company's parameter, else as the order.
    const bool almoxarifado = habilita && !Lista.UtilizaAlmoxPadraoRecepcao();

    const Regra regras[] = {
        {{DBLookupComboBox1, DBEdt_DataRecepcao, Btn_AdicionaItensProgramados, Btn_AdicionaItensProgramadosDev,
          ChkRecepcaoFormaEntrada, ChkRecepcaoFormaEntradaDev, Btn_Transportadora, ChkUtilizaRastreabilidade,
          DBCmb_TipoCertificado, B_Grava, edtDevolucaoData, edtDevolucaoBO, edtDevolucaoMotorista,
          edtDevolucaoTranspontadora, edtDevolucaoVeiculo, edtDevolucaoPlaca, btnDevolucaoBO, btnDevolucaoMotorista,
          btnDevolucaoTransportadora, btnDevolucaoVeiculo, DBCkBPaletizar, cmbTipoPallet, cmbModeloPallet, btn_importar,
          btn_layoutExp},
         habilita, false},
        {{DBEdt_Transportadora, DBEdt_PlacaVeiculo, DBMemo_Observacao, DBEdt_CertificadoSanitario}, habilita, true},
        {{DBEdt_AlmoxarifadoPadrao, DBEdt_AlmoxarifadoPadraoDev}, almoxarifado, true},
        {{Btn_AlmoxarifadoPadrao, Btn_AlmoxarifadoPadraoDev}, almoxarifado, false},
        // The supplier's reception form may have locked the entry mode; the return panel's selector
        // follows the receipt's.
        {{rgFormaEntrada, rgFormaEntradaDev}, habilita && !formaEntradaTravada_, false},
        {{DBEdt_OrdemCompraAno, DBEdt_OrdemCompra}, compra, true},
        {{Btn_OrdemCompra}, compra, false},
        {{Btn_ExcluirItensProgramados, Btn_ExcluirItensProgramadosDev}, habilita && temItens, false},
        {{Btn_ModificaItensProgramados, Btn_ModificaItensProgramadosDev}, temItens, false},
        {{Btn_AdicionaItensNaoProgramados, Btn_AdicionaItensNaoProgramadosDev, Btn_ExcluirItensNaoProgramados,
          Btn_ExcluirItensNaoProgramadosDev},
         habilita && naoProgramados, false},
    };
    for (const Regra& r : regras)
        for (QWidget* w : r.controles) {
            w->setEnabled(r.habilitado);
            if (r.pintado)
                pinta(w, r.habilitado);
        }
    // The traced pieces: by the order's state, its switch "Utilizar Rastreabilidade" and the pieces.
    Rastreabilidade.habilitaControles(Rastreabilidade.utiliza());
    habilitaLiberacaoEncerramento();
    HabilitaChaveAcesso();
}

void TF_OrdemRecebimentoDetalhe::habilitaLiberacaoEncerramento()
{
    const bool semFechamento = ordem().field(u"DATA_FECHAMENTO_NFE").isNull();
    const auto forma = rec::FormaRecepcaoFornecedor(FformaRecepcaoFornecedor);
    B_LiberarRecepcao->setEnabled(semFechamento && forma != rec::FormaRecepcaoFornecedor::GerarEtiquetasArquivo);
    setBotaoVisivel(B_EncerrarRecepcao, forma == rec::FormaRecepcaoFornecedor::GerarEtiquetasArquivo);
    B_EncerrarRecepcao->setEnabled(semFechamento);
    legendaEncerramento();
}

void TF_OrdemRecebimentoDetalhe::legendaEncerramento()
{
    const db::Field& id = ordem().field(u"ID_RECEPCAO_PRODUTO");
    const bool desfaz = !id.isNull() && RetornaSituacaoLoteEntrada(id.asFloat()) == QLatin1String("D");
    B_EncerrarRecepcao->setText(desfaz ? QStringLiteral("&Desfazer Encerramento") : QStringLiteral("&Encerrar Recepção"));
}

QString TF_OrdemRecebimentoDetalhe::RetornaSituacaoLoteEntrada(double idRecepcaoProduto)
{
    db::Query q;
    preparaSituacaoLoteEntrada(q, idRecepcaoProduto);
    q.open();
    return q.isEmpty() ? QString() : q.field(u"R").asString();
}

void TF_OrdemRecebimentoDetalhe::preparaSituacaoLoteEntrada(db::Query& q, double idRecepcaoProduto)
{
    // The order's items are read once, and each item's batches looked up by the item's key. Joined the
    // usual way, statistics taken before a closing wrote the items and their batches (or while the batches'
    // table stood emptied) take both sets for a row, and the server may walk every item of the order for
    // each batch of the table. The sub-select that OFFSET 0 keeps apart runs once per item, by its key, and
    // the count stops at the first batch found: whether there is one is all the answer says. The order's items
    // are read by the order's index, in a sub-select of their own that the LIMIT does not reach (with it,
    // statistics that give the order many items would walk the table from its start, hoping to meet one soon).
    q.setSql(QStringLiteral("select CASE count(1) WHEN 0 THEN 'E' ELSE 'D' END R\n"
                            "  from (select 1\n"
                            "          from (select i.id_item_recepcao_produto from zorla_ven.item_recepcao_produto i\n"
                            "                 where i.id_recepcao_produto = :id_recepcao_produto\n"
                            "                offset 0) i\n"
                            "          join lateral (select 1 from zorla_pcp.lote_entrada le\n"
                            "                         where le.id_item_recepcao_produto = i.id_item_recepcao_produto\n"
                            "                        offset 0) le on true\n"
                            "         limit 1) x"));
    q.paramByName(u"id_recepcao_produto").setAsFloat(idRecepcaoProduto);
}

void TF_OrdemRecebimentoDetalhe::HabilitaChaveAcesso()
{
    const QString situacao = ordem().field(u"SITUACAO").asString();
    const bool livre = Lista.PermiteSemChaveNF()
        && (situacao == rec::situacao::Aberta || situacao == rec::situacao::Liberada)
        && vazio(ordem().field(u"CHAVE_ACESSO_NFE"));
    if (livre) {
        DBEdt_ChaveAcessoNFe->setEnabled(true);
        DBEdt_Entidade->setEnabled(true);
        Btn_Entidade->setEnabled(true);
    } else {
        DBEdt_ChaveAcessoNFe->setEnabled(DBLookupComboBox1->isEnabled());
        DBEdt_Entidade->setEnabled(false);
        Btn_Entidade->setEnabled(false);
    }
    pinta(DBEdt_Entidade, livre);
}

void TF_OrdemRecebimentoDetalhe::HabilitaItensNaoProgramados(bool habilita)
{
    // Added and deleted only while the order may be changed (HabilitaControlesRecepcao's rule); looked at always.
    for (QWidget* w : {Btn_AdicionaItensNaoProgramados, Btn_AdicionaItensNaoProgramadosDev,
                       Btn_ExcluirItensNaoProgramados, Btn_ExcluirItensNaoProgramadosDev})
        w->setEnabled(habilita && editavel());
    for (QWidget* w : {Btn_ModificaItensNaoProgramados, Btn_ModificaItensNaoProgramadosDev})
        w->setEnabled(habilita);
}

void TF_OrdemRecebimentoDetalhe::ConfiguraTipoRecepcao(const QString& tipo)
{
    const bool abas = tipo != rec::tipo::CancelamentoNFe && tipo != rec::tipo::CompraBRC;
    PageControl1->setTabVisible(PageControl1->indexOf(TbSConsistenciaLeitura), abas);
    PageControl1->setTabVisible(PageControl1->indexOf(TbSRastreabilidade), abas);
    const bool compra = tipo == rec::tipo::Compra;
    for (QWidget* w : {static_cast<QWidget*>(DBEdt_OrdemCompraAno), static_cast<QWidget*>(DBEdt_OrdemCompra)}) {
        w->setEnabled(compra);
        pinta(w, compra);
    }
    Btn_OrdemCompra->setEnabled(compra);
}

void TF_OrdemRecebimentoDetalhe::DBLookupComboBox1CloseUp()
{
    const QString tipo = DBLookupComboBox1->keyValue().toString().trimmed();
    Devolucao.ConfiguraPaineisDevolucao(tipo);
    ConfiguraTipoRecepcao(tipo);
    HabilitaControlesRecepcao(editavel());
}

void TF_OrdemRecebimentoDetalhe::PageControl1Change()
{
    if (PageControl1->currentWidget() == TbSConsultaFechamento)
        reabre(Q_ConferenciaFechamento);
    // The tab as the order is (the same rule as opening it).
    if (PageControl1->currentWidget() == TbSRastreabilidade && editavel())
        Rastreabilidade.ConfiguraTipoRastreabilidade(Rastreabilidade.utiliza());
}

void TF_OrdemRecebimentoDetalhe::reabre(db::Query& q)
{
    q.close();
    if (!q.sql().text().trimmed().isEmpty())
        q.open();
}

void TF_OrdemRecebimentoDetalhe::b_modificaClick()
{
    reabre(Q_ConsistenciaLeitura);
}

void TF_OrdemRecebimentoDetalhe::btnRefreshClick()
{
    reabre(Q_RastreabilidadeAbate);
}

void TF_OrdemRecebimentoDetalhe::B_GravaClick()
{
    if (ordem().state() == db::DsState::Browse)
        ordem().edit();
    TF_DetailGrid5::B_GravaClick();
}

void TF_OrdemRecebimentoDetalhe::AtualizaRecepcao()
{
    Lista.Q_NotaEntradaParametro.close();
    Lista.Q_NotaEntradaParametro.open();
    db::Query& q = ordem();
    q.disableControls();
    const auto reativa = qScopeGuard([&q] { q.enableControls(); });
    const QVariant id = q.field(u"ID_RECEPCAO_PRODUTO").value();
    q.close();
    q.open();
    if (!q.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) {
        // The status boxes no longer list the order: read it again kept in the list, so that the detail
        // never goes on with another order.
        Lista.IdRecepcaoMantida = id;
        const auto esquece = qScopeGuard([this] { Lista.IdRecepcaoMantida = QVariant(); });
        q.close();
        q.open();
        if (!q.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) {
            // Another user deleted the order: the list's row the detail now stands on is another order's.
            fechaSemOrdem();
            throw Error(TF_OrdemRecebimento::MensagemOrdemExcluida(db::variantToFloat(id)));
        }
    }
    b_modificaClick();
}

void TF_OrdemRecebimentoDetalhe::fechaSemOrdem()
{
    // Nothing typed for the deleted order is kept, nor written into another one on the way out (FormClose's
    // piece, the closing question): the detail closes as it stands.
    if (Q_RastreabilidadeAbate.editing())
        Q_RastreabilidadeAbate.cancel();
    Q_RastreabilidadeAbate.close();
    if (ordem().editing())
        ordem().cancel();
    reject();
}

void TF_OrdemRecebimentoDetalhe::ReleVisoes()
{
    b_modificaClick();
    if (Q_ConferenciaFechamento.active())
        reabre(Q_ConferenciaFechamento);
}

void TF_OrdemRecebimentoDetalhe::ReleOrdemEVisoes()
{
    AtualizaRecepcao();
    if (Q_ConferenciaFechamento.active())
        reabre(Q_ConferenciaFechamento);
    // The grids of the order's items as the database holds them (another user may have added, changed or
    // deleted some); the traced pieces show the weight and volumes received for each. A row being typed is
    // left alone while the order may still take it, and dropped once it may not (released or closed).
    const bool altera = editavel();
    for (db::Query* q : {&Q_RecepcaoItemProgramado, &Q_RecepcaoFormaEntrada, &Q_RastreabilidadeAbate}) {
        if (!q->active())
            continue;
        if (q->editing()) {
            if (altera)
                continue;
            q->cancel();
        }
        reabre(*q);
    }
    MostraEstadoOrdem();
}

void TF_OrdemRecebimentoDetalhe::ReleOrdem(const QVariant& id)
{
    db::Query& o = ordem();
    // The reads below, in the order they run for an order shown with its grids, go to the server together
    // first: each answers its query as it comes (a read that runs otherwise, or in another order, drops those
    // left and runs on its own).
    std::optional<db::ReadAhead> antes;
    if (o.active() && !o.isEmpty()) {
        antes.emplace(o.database());
        leAntes(*antes);
    }
    if (o.active()) {
        if (o.editing())
            o.cancel();
        o.cancelUpdates();
    } else {
        // Kept in the list whatever its status boxes select, as AtualizaRecepcao keeps it.
        Lista.IdRecepcaoMantida = id;
        const auto esquece = qScopeGuard([this] { Lista.IdRecepcaoMantida = QVariant(); });
        o.open();
        if (!o.locate(QStringLiteral("ID_RECEPCAO_PRODUTO"), id)) {
            fechaSemOrdem();
            throw Error(TF_OrdemRecebimento::MensagemOrdemExcluida(db::variantToFloat(id)));
        }
    }
    // What the screen shows beside the order, as FormShow reads it.
    for (db::Query* q : {&Q_Tipo_Ordem_Recebimento, &Q_TipoRastreabilidade, &Q_ModeloPallet, &Q_TipoPallet,
                         &Q_RecepcaoItemProgramado, &Q_RecepcaoFormaEntrada})
        if (!q->active())
            reabre(*q);
    if (o.field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::CancelamentoNFe)
        for (db::Query* q : {&Q_ConsistenciaLeitura, &Q_RastreabilidadeAbate})
            if (!q->active())
                reabre(*q);
    ReleOrdemEVisoes();
    // The screen that takes changes holds its order in edit, as after every save of it: the order's next
    // change (the destination its first item gives) goes with the next save.
    if (B_Grava->isEnabled() && !o.isEmpty())
        o.edit();
}

void TF_OrdemRecebimentoDetalhe::leAntes(db::ReadAhead& leituras)
{
    // AtualizaRecepcao: the document mask's parameter, the order's list and its parameters (MainTableAfterOpen),
    // the boxes read; ReleOrdemEVisoes: the grids of the order's items; MostraEstadoOrdem: the supplier's
    // reception form and the closing's caption (asked twice: by the supplier's form and by the controls).
    const QVariant empresa = Lista.EmpresaEscolhida();
    const double codigoEmpresa = empresa.isValid() ? db::variantToFloat(empresa) : 0;
    for (db::Query* q : {&Lista.Q_NotaEntradaParametro, &Lista.Q_Parametros, &Lista.Q_ParametroMateriais})
        q->paramByName(u"CODIGO_EMPRESA").setAsFloat(codigoEmpresa);
    Lista.Q_NotaEntradaParametro.addTo(leituras);
    ordem().addTo(leituras);
    Lista.Q_Parametros.addTo(leituras);
    Lista.Q_ParametroMateriais.addTo(leituras);
    Q_ConsistenciaLeitura.addTo(leituras);
    if (Q_ConferenciaFechamento.active())
        Q_ConferenciaFechamento.addTo(leituras);
    // Only the grids ReleOrdemEVisoes reads: a row being typed keeps its grid unread while the order may take it,
    // and nothing is sent that the screen would not read (its table may be locked, or slow to read).
    const bool altera = editavel();
    for (db::Query* q : {&Q_RecepcaoItemProgramado, &Q_RecepcaoFormaEntrada, &Q_RastreabilidadeAbate})
        if (q->active() && !(q->editing() && altera))
            q->addTo(leituras);
    db::Query fornecedor, situacao;
    const bool comFornecedor = !ordem().field(u"CODIGO_ENTIDADE").isNull();
    if (comFornecedor) {
        preparaFormaRecepcaoFornecedor(fornecedor);
        fornecedor.addTo(leituras);
    }
    const db::Field& id = ordem().field(u"ID_RECEPCAO_PRODUTO");
    if (!id.isNull()) {
        preparaSituacaoLoteEntrada(situacao, id.asFloat());
        // Asked by the supplier's form (only with a supplier), then by the controls.
        if (comFornecedor)
            situacao.addTo(leituras);
        situacao.addTo(leituras);
    }
    leituras.send();
}

void TF_OrdemRecebimentoDetalhe::TomaDestinoDoItem(const QVariant& destino)
{
    db::Query& o = ordem();
    if (!o.editing() || !o.field(u"ID_DESTINO_RECEPCAO_PRODUTO").isNull() || destino.isNull())
        return;
    o.field(u"ID_DESTINO_RECEPCAO_PRODUTO").setValue(destino);
    db::Database& banco = o.database();
    // Outside a save (no transaction open) the order's own save stores it.
    if (!banco.inTransaction())
        return;
    db::Query q(&banco);
    q.setSql(QStringLiteral("UPDATE zorla_ven.recepcao_produto\n"
                            "   SET id_destino_recepcao_produto = :id_destino_recepcao_produto\n"
                            " WHERE id_recepcao_produto = :id_recepcao_produto\n"
                            "   AND id_destino_recepcao_produto IS NULL"));
    q.paramByName(u"id_destino_recepcao_produto").setValue(destino);
    q.paramByName(u"id_recepcao_produto").setValue(o.field(u"ID_RECEPCAO_PRODUTO").value());
    q.execSQL();
}

void TF_OrdemRecebimentoDetalhe::GravaItem(QDialog& formulario, db::Query& itens, const std::function<void()>& gravacao)
{
    try {
        ExecutaNaOrdem(gravacao);
    } catch (...) {
        // The row was dropped (the order can no longer take it): the form closes on the grid as it now is.
        if (!itens.editing() && formulario.isVisible())
            formulario.reject();
        throw;
    }
}

// ---- Searches ----

void TF_OrdemRecebimentoDetalhe::pesquisa(QWidget* campo, const QString& sql, int resultado, int padrao, int operador,
                                           const char* nomeCampo, const std::function<void()>& saida,
                                           db::DataSource* fonte)
{
    if (!fonte)
        fonte = &Lista.DS_MainTable;
    campo->setFocus(Qt::OtherFocusReason);
    const QVariant valor = F_PesquisaGlobal5->Open(sql, resultado, padrao, operador, pgWordSearch);
    if (!valor.isValid() || valor.isNull())
        return;
    fonte->edit();
    db::DataSet* ds = fonte->dataSet();
    if (!ds || !ds->editing())
        return;
    ds->field(QString::fromLatin1(nomeCampo)).setValue(valor);
    if (saida)
        saida();
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaEntidade()
{
    return QStringLiteral(
        "SELECT translate(E.CPF_CNPJ, './-', '') \"CPF/CNPJ\", E.CODIGO_ENTIDADE \"Código\",\n"
        "       E.NOME \"Razão Social\", E.FANTASIA \"Fantasia\"\n"
        "  FROM ZORLA_VEN.V_ENTIDADE E\n"
        " WHERE EXISTS (SELECT 1\n"
        "                 FROM zorla_ven.relacionamento_entidade R\n"
        "                 JOIN zorla_ven.tipo_entidade T ON T.CODIGO_TIPO_ENTIDADE = R.CODIGO_TIPO_ENTIDADE\n"
        "                WHERE R.ID_ENTIDADE = E.ID_ENTIDADE\n"
        "                  AND T.CODIGO_TIPO_ENTIDADE IN (1, 3))");
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaTransportadora()
{
    return QStringLiteral("SELECT E.NOME \"Razão Social\", T.Sequencial_Transportadora \"Código\"\n"
                          "  FROM ZORLA_VEN.Transportadora T\n"
                          "  JOIN zorla_ven.v_entidade E ON E.id_entidade = T.id_entidade");
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaAlmoxarifado() const
{
    const QVariant empresa = Lista.EmpresaEscolhida();
    return QStringLiteral("SELECT A.NOME \"Nome\", A.CODIGO_ALMOXARIFADO \"Código\"\n"
                          "  FROM ZORLA_MAT.V_ALMOXARIFADO A\n"
                          " WHERE A.CODIGO_EMPRESA = %1")
        .arg(QString::number(empresa.isValid() ? db::variantToFloat(empresa) : 0, 'f', 0));
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaHabilitacao()
{
    return QStringLiteral("SELECT D.descricao \"Descrição\", D.id_destino_abate \"Código\"\n"
                          "  FROM ZORLA_pec.destino_abate D\n"
                          " WHERE D.tipo_destino = 'P'\n"
                          "   AND coalesce(D.ativo, 1) = 1");
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaOrdemCompra() const
{
    const db::Field& entidade = Lista.MainTable.field(u"CODIGO_ENTIDADE");
    // The entity code is a number read from the order, never typed text.
    const QString codigo = QString::number(entidade.isNull() ? 0 : entidade.asFloat(), 'f', 0);
    return QStringLiteral(
        "SELECT OC.NUMERO_ORDEM \"Ordem Compra\", OC.ANO_ORDEM_COMPRA \"Ano\", OC.NUMERO_ORDEM_COMPRA \"Número\",\n"
        "       OC.DATA_EMISSAO \"Data Emissão\", OC.ctid::text ROWID\n"
        "  FROM ZORLA_MAT.ORDEM_COMPRA OC\n"
        " WHERE OC.APROVADO = 'S'\n"
        "   AND OC.DATA_BAIXA IS NULL\n"
        "   AND (OC.CODIGO_FORNECEDOR = %1\n"
        "        OR OC.CODIGO_FORNECEDOR IN (SELECT F.CODIGO_FORNECEDOR\n"
        "                                      FROM ZORLA_MAT.FORNECEDOR F\n"
        "                                     WHERE F.CGC_MATRIZ = (SELECT M.CGC\n"
        "                                                             FROM ZORLA_MAT.FORNECEDOR M\n"
        "                                                            WHERE M.CODIGO_FORNECEDOR = %1)))")
        .arg(codigo);
}

void TF_OrdemRecebimentoDetalhe::Btn_EntidadeClick()
{
    pesquisa(DBEdt_Entidade, SqlPesquisaEntidade(), 2, 1, 3, "CODIGO_ENTIDADE", [this] { DBEdt_EntidadeExit(); });
}

void TF_OrdemRecebimentoDetalhe::Btn_TransportadoraClick()
{
    pesquisa(DBEdt_Transportadora, SqlPesquisaTransportadora(), 2, 1, 1, "SEQUENCIAL_TRANSPORTADORA",
             [this] { DBEdt_TransportadoraExit(); });
}

void TF_OrdemRecebimentoDetalhe::Btn_AlmoxarifadoPadraoClick()
{
    QWidget* campo = pnlDevolucao->isVisible() ? static_cast<QWidget*>(DBEdt_AlmoxarifadoPadraoDev)
                                               : static_cast<QWidget*>(DBEdt_AlmoxarifadoPadrao);
    pesquisa(campo, SqlPesquisaAlmoxarifado(), 2, 1, 1, "CODIGO_ALMOXARIFADO",
             [this] { DBEdt_AlmoxarifadoPadraoExit(); });
}

void TF_OrdemRecebimentoDetalhe::Btn_HabilitacaoClick()
{
    pesquisa(DBEdt_Habilitacao, SqlPesquisaHabilitacao(), 2, 1, 1, "ID_DESTINO_ABATE",
             [this] { DBEdt_HabilitacaoExit(); });
}

void TF_OrdemRecebimentoDetalhe::Btn_OrdemCompraClick()
{
    DBEdt_OrdemCompra->setFocus(Qt::OtherFocusReason);
    const QVariant linha = F_PesquisaGlobal5->Open(SqlPesquisaOrdemCompra(), 5, 1, 1, pgWordSearch);
    if (!linha.isValid() || linha.isNull() || db::variantToText(linha).trimmed().isEmpty())
        return;
    db::Query q;
    q.setSql(QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM zorla_mat.ordem_compra\n"
                            " WHERE ctid = CAST(:ROWID AS tid)"));
    q.paramByName(u"ROWID").setAsString(db::variantToText(linha));
    q.open();
    if (q.isEmpty())
        return;
    Lista.DS_MainTable.edit();
    if (!editando())
        return;
    ordem().field(u"ANO_ORDEM_COMPRA").setValue(q.field(u"ANO_ORDEM_COMPRA").value());
    ordem().field(u"NUMERO_ORDEM_COMPRA").setValue(q.field(u"NUMERO_ORDEM_COMPRA").value());
}

// ---- Supplier ----

void TF_OrdemRecebimentoDetalhe::preparaFormaRecepcaoFornecedor(db::Query& q)
{
    q.setSql(QStringLiteral("SELECT F.forma_recepcao_prod_mat, F.id_layout_arquivo_exp_rec, F.id_layout_etiqueta_terceiros\n"
                            "  FROM zorla_mat.fornecedor F\n"
                            "  JOIN zorla_ven.entidade E ON E.id_entidade = F.id_entidade\n"
                            " WHERE E.codigo_entidade = :CODIGO_ENTIDADE"));
    q.paramByName(u"CODIGO_ENTIDADE").setValue(ordem().field(u"CODIGO_ENTIDADE").value());
}

bool TF_OrdemRecebimentoDetalhe::VerificaFormaRecepcaoFornecedor()
{
    SetformaRecepcaoFornecedor(int(rec::FormaRecepcaoFornecedor::SemRegra));
    idLayoutArquivo = 0;
    idLayoutEtiqueta = 0;
    setBotaoVisivel(B_EncerrarRecepcao, false);
    bool resultado = false;
    db::Query q;
    preparaFormaRecepcaoFornecedor(q);
    q.open();
    if (!q.isEmpty()) {
        idLayoutArquivo = q.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asFloat();
        idLayoutEtiqueta = q.field(u"ID_LAYOUT_ETIQUETA_TERCEIROS").asFloat();
    }
    const QVariant forma = q.isEmpty() ? QVariant() : q.field(u"FORMA_RECEPCAO_PROD_MAT").value();
    const double f = forma.isValid() && !forma.isNull() ? db::variantToFloat(forma) : -1;
    if (f == 0 || f == 1 || f == 4) {
        SetformaRecepcaoFornecedor(int(f));
        // The selector shows its first item ("Leitor"), which the order then holds while it may be changed: a
        // released or closed order keeps the entry mode it was released or closed with.
        if (editavel() && ordem().field(u"FORMA_ENTRADA").asString() != rec::forma_entrada::Leitor) {
            Lista.DS_MainTable.edit();
            if (editando())
                ordem().field(u"FORMA_ENTRADA").setValue(rec::forma_entrada::Leitor);
        }
        rgFormaEntrada->setEnabled(false);
        rgFormaEntradaDev->setEnabled(false);
        formaEntradaTravada_ = true;
        resultado = true;
    } else {
        // Free, as far as the order may still be changed.
        rgFormaEntrada->setEnabled(editavel());
        rgFormaEntradaDev->setEnabled(editavel());
        formaEntradaTravada_ = false;
    }

    // An import of one file was read with the order's own layout.
    const db::Field& importacao = ordem().field(u"ID_IMPORTACAO_PRODUTO");
    if (!importacao.isNull()) {
        db::Query arquivos;
        arquivos.setSql(QStringLiteral("SELECT count(1) FROM zorla_ven.importacao_produto_arquivo\n"
                                       " WHERE id_importacao_produto = :id_importacao_produto"));
        arquivos.paramByName(u"id_importacao_produto").setAsFloat(importacao.asFloat());
        arquivos.open();
        if (arquivos.fieldAt(0).asFloat() == 1)
            idLayoutArquivo = ordem().field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asFloat();
    }
    habilitaLiberacaoEncerramento();
    return resultado;
}

void TF_OrdemRecebimentoDetalhe::RetornaDadosSanitariosFornecedor(double codigoEntidade)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT F.sif,\n"
                            "       CASE WHEN F.sif IS NOT NULL AND F.orgao_sanitario IS NULL THEN 'SIF'\n"
                            "            ELSE F.orgao_sanitario END orgao_sanitario,\n"
                            "       trim(translate(coalesce(F.cgc, C.cgc), './-', '')) cnpj\n"
                            "  FROM zorla_ven.entidade E\n"
                            "  LEFT JOIN zorla_mat.fornecedor F ON F.id_entidade = E.id_entidade\n"
                            "  LEFT JOIN zorla_fin.cliente C ON C.id_entidade = E.id_entidade\n"
                            " WHERE E.codigo_entidade = :codigo_entidade"));
    q.paramByName(u"codigo_entidade").setAsFloat(codigoEntidade);
    q.open();
    if (q.isEmpty() || !editando())
        return;
    db::Field& sif = ordem().field(u"SIF");
    if (sif.asInteger() != q.field(u"SIF").asInteger() || sif.isNull() != q.field(u"SIF").isNull())
        sif.setValue(q.field(u"SIF").value());
    for (const char* nome : {"ORGAO_SANITARIO", "CNPJ"}) {
        db::Field& f = ordem().field(QString::fromLatin1(nome));
        if (f.asString() != q.field(QString::fromLatin1(nome)).asString())
            f.setValue(q.field(QString::fromLatin1(nome)).value());
    }
}

QVariant TF_OrdemRecebimentoDetalhe::RetornaEntidadeDocumento(const QString& documento)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT codigo_entidade FROM zorla_ven.entidade\n"
                            " WHERE zorla.so_numero(cpf_cnpj) = zorla.so_numero(:DOCUMENTO)\n"
                            " LIMIT 1"));
    q.paramByName(u"DOCUMENTO").setAsString(documento);
    q.open();
    return q.isEmpty() ? QVariant() : q.fieldAt(0).value();
}

// ---- Field exits ----

void TF_OrdemRecebimentoDetalhe::DBEdt_EntidadeExit()
{
    if (!editando())
        return;
    const QVariant codigo = ordem().field(u"CODIGO_ENTIDADE").value();
    const QVariant nome = BuscaValor(QStringLiteral("ZORLA_VEN.ENTIDADE"), QStringLiteral("NOME"),
                                     QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo);
    ordem().field(u"NOME_ENTIDADE").setValue(nome);
    if (!db::variantToText(nome).isEmpty()) {
        const QVariant id = BuscaValor(QStringLiteral("ZORLA_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                       QStringLiteral("CODIGO_ENTIDADE"), QString(), codigo);
        if (EntidadeAtiva(db::variantToFloat(id)) != 1) {
            erro(QStringLiteral("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "));
            throw SilentAbort();
        }
    }
    RetornaDadosSanitariosFornecedor(codigo.isValid() && !codigo.isNull() ? db::variantToFloat(codigo) : 0);
    VerificaFormaRecepcaoFornecedor();
}

void TF_OrdemRecebimentoDetalhe::DBEdt_TransportadoraExit()
{
    if (!editando())
        return;
    const QVariant codigo = ordem().field(u"SEQUENCIAL_TRANSPORTADORA").value();
    const QVariant nome = BuscaValor(QStringLiteral("ZORLA_VEN.Transportadora"), QStringLiteral("Razao_Social"),
                                     QStringLiteral("Sequencial_Transportadora"), QString(), codigo);
    ordem().field(u"RAZAO_SOCIAL_TRANSPORTADORA").setValue(nome);
    if (!db::variantToText(nome).isEmpty()) {
        const QVariant id = BuscaValor(QStringLiteral("ZORLA_VEN.Transportadora"), QStringLiteral("id_entidade"),
                                       QStringLiteral("Sequencial_Transportadora"), QString(), codigo);
        if (EntidadeAtiva(db::variantToFloat(id)) != 1) {
            erro(QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "));
            throw SilentAbort();
        }
    }
}

void TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit()
{
    if (!editando())
        return;
    db::Field& codigo = ordem().field(u"CODIGO_ALMOXARIFADO");
    if (vazio(codigo)) {
        ordem().field(u"NOME_ALMOXARIFADO").clear();
        return;
    }
    const QVariant empresa = Lista.EmpresaEscolhida();
    const QVariant nome = BuscaValor(QStringLiteral("zorla_mat.v_almoxarifado"), QStringLiteral("Nome"),
                                     QStringLiteral("Codigo_Almoxarifado"),
                                     QStringLiteral("codigo_empresa = ") + QString::number(db::variantToFloat(empresa), 'f', 0),
                                     codigo.value());
    if (nome.isNull() || !nome.isValid()) {
        erro(QStringLiteral("Atenção! Almoxarifado não cadastrado ou inativo no sistema! "));
        codigo.clear();
        ordem().field(u"NOME_ALMOXARIFADO").clear();
        throw SilentAbort();
    }
    ordem().field(u"NOME_ALMOXARIFADO").setValue(nome);
}

void TF_OrdemRecebimentoDetalhe::DBEdt_HabilitacaoExit()
{
    if (!editando())
        return;
    db::Field& id = ordem().field(u"ID_DESTINO_ABATE");
    if (id.isNull() || id.asFloat() == 0) {
        ordem().field(u"PROCEDENCIA").clear();
        id.clear();
        return;
    }
    db::Query q;
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM ZORLA_PEC.DESTINO_ABATE\n"
                            " WHERE ID_DESTINO_ABATE = :ID_DESTINO_ABATE AND coalesce(ATIVO, 1) = 1"));
    q.paramByName(u"ID_DESTINO_ABATE").setAsFloat(id.asFloat());
    q.open();
    if (q.isEmpty()) {
        erro(QStringLiteral("Habilitação não cadastrada ou inativa. Por favor, verifique!"));
        ordem().field(u"PROCEDENCIA").clear();
        id.clear();
        if (DBEdt_Habilitacao->isEnabled())
            DBEdt_Habilitacao->setFocus();
        throw SilentAbort();
    }
    ordem().field(u"PROCEDENCIA").setValue(q.field(u"DESCRICAO").value());
}

void TF_OrdemRecebimentoDetalhe::DBEdt_ChaveAcessoNFeExit()
{
    // The field holds the key without the mask's characters.
    const QString chave = ordem().field(u"CHAVE_ACESSO_NFE").asString().trimmed();
    const auto fim = qScopeGuard([this] { ui::LibraryApp::instance().guard([this] { HabilitaChaveAcesso(); }); });
    // Passing through the field changes nothing the key did not fill: an order without a key keeps its document
    // and series, and an order that may no longer be changed (released or closed) is left as it was read.
    const QString anterior = std::exchange(chavePreenchida_, chave);
    if (chave == anterior && (chave.isEmpty() || !editavel()))
        return;
    if (chave.isEmpty()) {
        if (editando()) {
            ordem().field(u"NUMERO_NOTA_ENTRADA").clear();
            ordem().field(u"SERIE").clear();
        }
        return;
    }
    Lista.ValidaChaveAcessoNFe(chave);
    if (ordem().field(u"TIPO_RECEPCAO").asString().trimmed() == rec::tipo::CancelamentoNFe)
        PreencheDadosChaveAcessoCancelamento(chave);
    else
        PreencheDadosChaveAcessoEntrada(chave);
}

namespace {

// The parts of an NF-e access key, by position.
QString cnpjDaChave(const QString& chave) { return chave.mid(6, 14); }
QString serieDaChave(const QString& chave) { return chave.mid(22, 3); }
QString numeroDaChave(const QString& chave) { return chave.mid(25, 9); }

}  // namespace

QVariant TF_OrdemRecebimentoDetalhe::entidadeDaChave(const QString& chave)
{
    QString cnpj = cnpjDaChave(chave);
    const QVariant entidade = RetornaEntidadeDocumento(cnpj);
    if (entidade.isValid() && !entidade.isNull())
        return entidade;
    erro(QStringLiteral("Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de Acesso NFe (")
         + FormataCNPJ(cnpj) + QStringLiteral("). Por favor, verifique!"));
    ordem().field(u"NUMERO_NOTA_ENTRADA").clear();
    ordem().field(u"SERIE").clear();
    ordem().field(u"CODIGO_ENTIDADE").clear();
    // No entity beside an empty code: the previous entity's name would stay on the order and be saved.
    ordem().field(u"NOME_ENTIDADE").clear();
    throw SilentAbort();
}

void TF_OrdemRecebimentoDetalhe::PreencheDadosChaveAcessoEntrada(const QString& chave)
{
    if (!editando())
        return;
    const QVariant entidade = entidadeDaChave(chave);
    ordem().field(u"NUMERO_NOTA_ENTRADA").setValue(numeroDaChave(chave));
    const QString serie = serieDaChave(chave);
    bool inteiro = false;
    const int n = serie.toInt(&inteiro);
    ordem().field(u"SERIE").setValue(inteiro ? QString::number(n) : serie);
    ordem().field(u"CODIGO_ENTIDADE").setValue(entidade);
    DBEdt_EntidadeExit();

    db::Query q;
    q.setSql(QStringLiteral(
        "SELECT n.serie, n.situacao, c.possui_recepcao_fisica, t.recepcao_fisica\n"
        "  FROM zorla_mat.nota_entrada n\n"
        "  JOIN zorla_mat.categoria_nota_entrada c ON c.codigo_categoria = n.codigo_categoria\n"
        "  JOIN zorla_mat.nota_entrada_parametros t ON t.codigo_empresa = n.codigo_empresa\n"
        " WHERE n.nota_entrada = :nota_entrada\n"
        "   AND EXISTS (SELECT 1\n"
        "                 FROM zorla_ven.entidade e\n"
        "                 LEFT JOIN zorla_mat.fornecedor fo ON fo.id_entidade = e.id_entidade\n"
        "                 LEFT JOIN zorla_fin.cliente cl ON cl.id_entidade = e.id_entidade\n"
        "                WHERE e.codigo_entidade = :codigo_entidade\n"
        "                  AND coalesce(n.codigo_fornecedor, n.codigo_cliente) IN (fo.codigo_fornecedor, cl.codigo_cliente))\n"
        " ORDER BY n.situacao"));
    q.paramByName(u"nota_entrada").setValue(ordem().field(u"NUMERO_NOTA_ENTRADA").value());
    q.paramByName(u"codigo_entidade").setValue(entidade);
    q.open();
    if (q.isEmpty() || !editando())
        return;
    if (q.field(u"SITUACAO").asString() == QLatin1String("F") && q.field(u"RECEPCAO_FISICA").asString() == QLatin1String("O")
        && q.field(u"POSSUI_RECEPCAO_FISICA").asFloat() == 1) {
        ui::LibraryApp::instance().messages().show(
            ui::MsgKind::Warning, QStringLiteral("Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!"));
        ordem().field(u"NUMERO_NOTA_ENTRADA").clear();
        ordem().field(u"SERIE").clear();
        ordem().field(u"CODIGO_ENTIDADE").clear();
        DBEdt_EntidadeExit();
        throw SilentAbort();
    }
    ordem().field(u"SERIE").setValue(q.field(u"SERIE").value());
}

void TF_OrdemRecebimentoDetalhe::PreencheDadosChaveAcessoCancelamento(const QString& chave)
{
    if (!editando())
        return;
    const QVariant entidade = entidadeDaChave(chave);
    const QString numero = numeroDaChave(chave);
    ordem().field(u"NOTA_SAIDA").setValue(numero);
    ordem().field(u"SERIE").setValue(serieDaChave(chave));
    ordem().field(u"CODIGO_ENTIDADE").setValue(entidade);
    DBEdt_EntidadeExit();
    if (ordem().field(u"NOTA_SAIDA").isNull())
        return;

    const bool exigeRecepcao = Lista.ExigeRecepcaoCancelamento();
    db::Query q;
    q.setSql(QStringLiteral(
        "SELECT n.nota_saida, n.serie, n.sequencial_nota_saida\n"
        "  FROM zorla_mat.nota_saida n\n"
        " WHERE ((:exige_recepcao = 1 AND n.situacao IN ('I', 'R'))\n"
        "        OR (:exige_recepcao <> 1 AND n.situacao = 'C'))\n"
        "   AND lpad(n.serie, 3, '0') = lpad(:serie, 3, '0')\n"
        "   AND n.nota_saida = :nota_saida\n"
        "   AND n.codigo_empresa IN (SELECT em.codigo_empresa\n"
        "                              FROM zorla_fis.empresa em\n"
        "                             WHERE em.cgc = (SELECT e.cpf_cnpj FROM zorla_ven.entidade e\n"
        "                                              WHERE e.codigo_entidade = :codigo_entidade))"));
    q.paramByName(u"exige_recepcao").setAsInteger(exigeRecepcao ? 1 : 0);
    q.paramByName(u"serie").setAsString(ordem().field(u"SERIE").asString());
    q.paramByName(u"nota_saida").setAsFloat(ordem().field(u"NOTA_SAIDA").asFloat());
    q.paramByName(u"codigo_entidade").setValue(ordem().field(u"CODIGO_ENTIDADE").value());
    q.open();
    if (q.isEmpty()) {
        erro(QStringLiteral("Documento Fiscal ") + ordem().field(u"NOTA_SAIDA").asString()
             + (exigeRecepcao ? QStringLiteral(", não localizado. O Documento deverá estar Autorizado ou Denegado.")
                              : QStringLiteral(", não localizado. O Documento deverá estar Cancelado.")));
        throw SilentAbort();
    }
    if (!editando())
        return;
    ordem().field(u"SERIE_NOTA_SAIDA").setValue(q.field(u"SERIE").value());
    ordem().field(u"SEQUENCIAL_NOTA_SAIDA").setValue(q.field(u"SEQUENCIAL_NOTA_SAIDA").value());
    ordem().field(u"NUMERO_NOTA_ENTRADA").setValue(numero);
    ordem().field(u"DOCUMENTO").setValue(numero);
    ordem().field(u"SERIE").setValue(q.field(u"SERIE").value());
}

// ---- The save, and what another user changed ----

TF_OrdemRecebimentoDetalhe::OrdemTravada TF_OrdemRecebimentoDetalhe::travaOrdem()
{
    const double id = ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat();
    const std::optional<OrdemTravada> travada = Lista.TravaOrdem(id);
    if (!travada)
        throw OrdemAlterada(TF_OrdemRecebimento::MensagemOrdemExcluida(id));
    return *travada;
}

void TF_OrdemRecebimentoDetalhe::recusaAlterada(const OrdemTravada& travada)
{
    throw OrdemAlterada(
        TF_OrdemRecebimento::MensagemOrdemAlterada(ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat(), travada.situacao),
        travada.encerrada);
}

void TF_OrdemRecebimentoDetalhe::exigeSituacao(const OrdemTravada& travada, const QStringList& situacoes)
{
    if (situacoes.contains(travada.situacao) || travada.situacao == ordem().field(u"SITUACAO").asString())
        return;
    recusaAlterada(travada);
}

void TF_OrdemRecebimentoDetalhe::confereSituacaoGravada()
{
    db::Query& o = ordem();
    const bool encerrada = !o.field(u"DATA_ENCERRAMENTO").isNull();
    const bool liberada = o.field(u"LIBERADA_RECEPCAO").asFloat() == 1;
    const OrdemTravada travada = travaOrdem();
    const bool mesma = travada.encerrada ? encerrada
                                         : !encerrada && liberada == (travada.situacao == rec::situacao::Liberada);
    if (!mesma)
        recusaAlterada(travada);
}

void TF_OrdemRecebimentoDetalhe::confereOrdemAberta()
{
    const OrdemTravada travada = travaOrdem();
    if (!travada.encerrada && travada.situacao == rec::situacao::Aberta)
        return;
    if (editavel())
        recusaAlterada(travada);
    // The screen shows the order as it is: no item goes into it.
    throw OrdemAlterada(QStringLiteral("Atenção! Recepção encontra-se %1, não é permitido incluir, alterar ou excluir "
                                       "itens. Por favor, verifique!")
                            .arg(travada.situacao),
                        travada.encerrada);
}

void TF_OrdemRecebimentoDetalhe::confereSemItensProgramados()
{
    if (possuiLinhasNaBase(QStringLiteral("zorla_ven.recepcao_item_programado")))
        recusaAlterada(travaOrdem());
}

void TF_OrdemRecebimentoDetalhe::Grava()
{
    ExecutaNaOrdem([this] { TF_DetailGrid5::Grava(); });
}

bool TF_OrdemRecebimentoDetalhe::RecusaDeOutroUsuario(const std::exception& e)
{
    return conflito(e);
}

void TF_OrdemRecebimentoDetalhe::ExecutaNaOrdem(const std::function<void()>& gravacao)
{
    const QVariant id = ordem().active() ? ordem().field(u"ID_RECEPCAO_PRODUTO").value() : QVariant();
    try {
        gravacao();
    } catch (const db::DbError& e) {
        // The connection went: the order is read again once a connection is back; the loss passes on as it came.
        if (!ReleSePerdida(e, ordem().database(), *this, [this, id] { ReleOrdem(id); }) && ConflitoConcorrencia(e)) {
            mostraOrdemAtual();
            throw Error(MensagemConcorrencia);
        }
        throw;
    } catch (const OrdemAlterada&) {
        mostraOrdemAtual();
        throw;
    } catch (const db::RowGoneError& e) {
        // A row the screen read (the order, an item, a piece, the return batch) another user deleted since: the
        // order, the grids of its items and its return batch as the database holds them (a deleted order closes
        // the detail).
        mostraOrdemAtual();
        if (!isVisible())
            throw;
        if (e.dataSet() == &lote())
            Devolucao.ConfiguraPaineisDevolucao(ordem().field(u"TIPO_RECEPCAO").asString().trimmed());
        throw;
    } catch (const std::exception& e) {
        if (!ConflitoConcorrencia(e))
            throw;
        mostraOrdemAtual();
        throw Error(MensagemConcorrencia);
    }
}

void TF_OrdemRecebimentoDetalhe::mostraOrdemAtual()
{
    db::Query& o = ordem();
    try {
        if (o.editing())
            o.cancel();
        o.cancelUpdates();
        ReleOrdemEVisoes();
    } catch (...) {
        // The refusal is what the user must see; the screen shows what it could read.
    }
}

db::Query& TF_OrdemRecebimentoDetalhe::lote()
{
    return Lista.Q_DevolucaoFisica;
}

void TF_OrdemRecebimentoDetalhe::focaSePuder(QWidget* w)
{
    if (w->isEnabled() && w->isVisibleTo(this))
        w->setFocus(Qt::OtherFocusReason);
}

// ---- The "Paletizar" panel: the pallet type and model of the order, and the pallet window ----

void TF_OrdemRecebimentoDetalhe::preparaPaletizar()
{
    Q_TipoPallet.setSql(QStringLiteral("SELECT 'M' codigo, 'Gerar Pallet conforme Modelo' descricao FROM dual\n"
                                       "UNION ALL\n"
                                       "SELECT 'E', 'Exigir Leitura de Etiqueta Pallet' FROM dual"));
    Q_ModeloPallet.setSql(QStringLiteral("SELECT id_modelo_pallet, descricao FROM zorla_pcp.modelo_pallet"));
    Q_TipoPallet.afterScroll = [this](db::DataSet&) { Q_TipoPalletAfterScroll(); };
    DBCkBPaletizar->onClick = [this] { DBCkBPaletizarClick(); };
    cmbTipoPallet->onCloseUp = [this] { acompanhaTipoPallet(); };
    connect(btnGerarPallets, &QPushButton::clicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { btnGerarPalletsClick(); }); });
}

void TF_OrdemRecebimentoDetalhe::acompanhaTipoPallet()
{
    const db::Field& tipo = ordem().field(u"TIPO_PALLET");
    if (Q_TipoPallet.active() && !tipo.isNull())
        Q_TipoPallet.locate(QStringLiteral("CODIGO"), tipo.value());
}

void TF_OrdemRecebimentoDetalhe::DBCkBPaletizarClick()
{
    const bool paletizar = DBCkBPaletizar->isChecked();
    pnlPalletizar->setVisible(paletizar);
    if (!paletizar || !Q_TipoPallet.active() || Q_TipoPallet.isEmpty())
        return;
    const QVariant tipo = Q_TipoPallet.field(u"CODIGO").value();
    for (int i = 0; i < cmbTipoPallet->count(); ++i)
        if (cmbTipoPallet->keyAt(i) == tipo)
            cmbTipoPallet->setCurrentIndex(i);
    // A released or closed order keeps what it was released or closed with.
    if (editando() && editavel() && ordem().field(u"TIPO_PALLET").value() != tipo)
        ordem().field(u"TIPO_PALLET").setValue(tipo);
}

void TF_OrdemRecebimentoDetalhe::Q_TipoPalletAfterScroll()
{
    cmbModeloPallet->setVisible(Q_TipoPallet.field(u"CODIGO").asString() == rec::tipo_pallet::Modelo);
}

void TF_OrdemRecebimentoDetalhe::btnGerarPalletsClick()
{
    if (editando()) {
        Grava();
        Altera();
    }
    auto janela = TF_Global_Form5::create<TF_OrdemRecebimentoDetalhePallet>(*this, this);
    janela->showModal();
}

// ---- Items generated from the document: the document's items and the window ----

QString TF_OrdemRecebimentoDetalhe::SqlBuscaItens()
{
    // One value for every occurrence of :chave and of :tipo; the bulletin's id is compared as text.
    return QStringLiteral(
        "SELECT ie.quantidade, ie.codigo_unidade_medida, ie.codigo_material, p.codigo_produto, p.sequencial_produto\n"
        "  FROM zorla_mat.nota_entrada ne\n"
        "  JOIN zorla_mat.item_entrada ie ON ie.sequencial_nota_entrada = ne.sequencial_nota_entrada\n"
        "  JOIN zorla_ven.produto p ON p.codigo_material = ie.codigo_material\n"
        " WHERE :tipo = 'N'\n"
        "   AND ne.chave_acesso_nfe = :chave\n"
        "UNION ALL\n"
        "SELECT sum(CASE WHEN i.codigo_unidade_medida = 'KG' THEN i.peso ELSE i.quantidade END) quantidade,\n"
        "       i.codigo_unidade_medida, p.codigo_material, p.codigo_produto, p.sequencial_produto\n"
        "  FROM zorla_ven.boletim_ocorrencia_dev b\n"
        "  JOIN zorla_ven.boletim_ocorrencia_dev_item i ON i.id_boletim_ocorrencia_dev = b.id_boletim_ocorrencia_dev\n"
        "  JOIN zorla_ven.produto p ON p.sequencial_produto = i.sequencial_produto\n"
        " WHERE :tipo = 'D'\n"
        "   AND CAST(b.id_boletim_ocorrencia_dev AS varchar) = :chave\n"
        " GROUP BY i.codigo_unidade_medida, p.codigo_material, p.codigo_produto, p.sequencial_produto\n"
        "UNION ALL\n"
        "SELECT isp.quantidade, isp.codigo_unidade_medida, p.codigo_material, p.codigo_produto, p.sequencial_produto\n"
        "  FROM zorla_mat.nota_saida ns\n"
        "  JOIN zorla_ven.item_saida_produto isp ON isp.sequencial_nota_saida = ns.sequencial_nota_saida\n"
        "  JOIN zorla_ven.produto p ON p.sequencial_produto = isp.sequencial_produto\n"
        " WHERE :tipo = 'N'\n"
        "   AND ns.chave_acesso_nfe = :chave\n"
        "   AND NOT EXISTS (SELECT 1 FROM zorla_mat.nota_entrada ne2 WHERE ne2.chave_acesso_nfe = :chave)");
}

void TF_OrdemRecebimentoDetalhe::preparaGerarItens()
{
    Q_BuscaItens.setObjectName(QStringLiteral("Q_BuscaItens"));
    Q_BuscaItens.setSql(SqlBuscaItens());
    for (QPushButton* b : {btnImportarItens, btnImportarItensDev}) {
        b->setToolTip(QStringLiteral("Gerar os itens programados conforme Nota Fiscal"));
        connect(b, &QPushButton::clicked, this, [this] { app().guard([this] { btnImportarItensClick(); }); });
    }
}

void TF_OrdemRecebimentoDetalhe::btnImportarItensClick()
{
    const auto aviso = [](const QString& texto) {
        app().messages().show(ui::MsgKind::Warning, texto);
        throw SilentAbort();
    };
    const auto busca = [this](const QString& chave, const QString& tipo) {
        Q_BuscaItens.close();
        Q_BuscaItens.paramByName(u"chave").setAsString(chave);
        Q_BuscaItens.paramByName(u"tipo").setAsString(tipo);
        Q_BuscaItens.open();
        return !Q_BuscaItens.isEmpty();
    };
    if (ordem().field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::Devolucao) {
        // 1. Blanks pass this test and find no invoice.
        const db::Field& chave = ordem().field(u"CHAVE_ACESSO_NFE");
        if (chave.isNull() || chave.asString().isEmpty())
            aviso(QStringLiteral("Atenção! É Necessário informar a chave de acesso! "));
        if (!busca(chave.asString(), QStringLiteral("N")))
            aviso(QStringLiteral("Atenção! Não foi encontrado a NF para essa chave de Acesso! "));
    } else {
        // 2. A return: the items of the batch's bulletin.
        const db::Query& l = lote();
        const db::Field* boletim = l.active() ? l.findField(u"ID_BOLETIM_OCORRENCIA_DEV") : nullptr;
        const QString chave = boletim && !boletim->isNull() ? QString::number(boletim->asFloat(), 'f', 0) : QString();
        if (!busca(chave, QStringLiteral("D")))
            aviso(QStringLiteral("Atenção! Não foi encontrado itens para o Boletim de Ocorrência informado! "));
    }
    // 3. The order saved when in edit.
    if (editando()) {
        Grava();
        ordem().edit();
    }
    // 4. Whatever the window did, the items are read again and the buttons follow them; once its items were
    // committed, a lost connection there is told as the items stored, and the order is read again once a
    // connection is back.
    bool gerou = false;
    const auto depois = qScopeGuard([this, &gerou] {
        app().guard([this, gerou] {
            const auto rele = [this] {
                reabre(Q_RecepcaoItemProgramado);
                ItensProgramados.botoesItensProgramados();
            };
            db::Database& banco = ordem().database();
            const auto releOrdem = [this, id = ordem().field(u"ID_RECEPCAO_PRODUTO").value()] { ReleOrdem(id); };
            if (gerou)
                ReleAposGravacao(banco, *this, rele, releOrdem);
            else if (banco.connectionLost())
                // The run met the loss (its failure tells where): the order as the database holds it once a
                // connection is back.
                ReleQuandoVoltar(banco, *this, releOrdem);
            else
                rele();
        });
    });
    auto janela = TF_Global_Form5::create<TF_OrdemRecebimentoDetalheGerarItens>(*this, this);
    const auto anota = qScopeGuard([&gerou, &janela] { gerou = janela->Gerou; });
    janela->showModal();
}

}  // namespace zorla
