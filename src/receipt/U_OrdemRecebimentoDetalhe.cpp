#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

namespace rec = recebimento;

namespace {

bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

void erro(const QString& texto)
{
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Error, texto);
}

}  // namespace

TF_OrdemRecebimentoDetalhe::TF_OrdemRecebimentoDetalhe(TF_OrdemRecebimento& lista, QWidget* owner)
    : TF_DetailGrid5(owner), Lista(lista)
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento"));
    resize(900, 600);
    db::DataSource* ds = &Lista.DS_MainTable;

    auto edit = [&](QWidget* parent, const char* name, const char* field) {
        auto* e = new ui::DbEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setDataBinding(ds, QString::fromLatin1(field));
        return e;
    };
    auto leitura = [&](QWidget* parent, const char* name, const char* field) {
        ui::DbEdit* e = edit(parent, name, field);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    auto botao = [&](QWidget* parent, const char* name) {
        auto* b = new QToolButton(parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QStringLiteral("..."));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto marca = [&](QWidget* parent, const char* name, const QString& caption, const char* field) {
        auto* c = new ui::DbCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(name));
        c->valueChecked = QStringLiteral("1");
        c->valueUnchecked = QStringLiteral("0");
        c->setDataBinding(ds, QString::fromLatin1(field));
        return c;
    };
    auto opcoes = [&](QWidget* parent, const char* name, const QString& caption, const char* field,
                      const QStringList& items, const QStringList& values) {
        auto* r = new ui::DbRadioGroup(caption, parent);
        r->setObjectName(QString::fromLatin1(name));
        r->setItems(items, values);
        r->setColumns(int(items.size()));
        r->setDataBinding(ds, QString::fromLatin1(field));
        return r;
    };
    auto linha = [](QWidget* parent, std::initializer_list<QWidget*> widgets) {
        auto* w = new QWidget(parent);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        for (QWidget* x : widgets) {
            x->setParent(w);
            h->addWidget(x);
        }
        return w;
    };

    auto* corpo = new QVBoxLayout(clientArea());
    // Top line: number, status, type.
    auto* topo = new QWidget(clientArea());
    auto* topoLayout = new QHBoxLayout(topo);
    topoLayout->addWidget(new QLabel(QStringLiteral("Ordem Recebimento"), topo));
    DBEdt_OrdemRecebimento = leitura(topo, "DBEdt_OrdemRecebimento", "ID_RECEPCAO_PRODUTO");
    topoLayout->addWidget(DBEdt_OrdemRecebimento);
    PnSituacaoOrdemRecebimento = new QLabel(topo);
    PnSituacaoOrdemRecebimento->setObjectName(QStringLiteral("PnSituacaoOrdemRecebimento"));
    QFont grande = PnSituacaoOrdemRecebimento->font();
    grande.setPointSize(14);
    grande.setBold(true);
    PnSituacaoOrdemRecebimento->setFont(grande);
    PnSituacaoOrdemRecebimento->setAlignment(Qt::AlignCenter);
    PnSituacaoOrdemRecebimento->setMinimumWidth(160);
    PnSituacaoOrdemRecebimento->setAutoFillBackground(true);
    topoLayout->addWidget(PnSituacaoOrdemRecebimento);
    topoLayout->addWidget(new QLabel(QStringLiteral("Tipo"), topo));
    Q_Tipo_Ordem_Recebimento.setObjectName(QStringLiteral("Q_Tipo_Ordem_Recebimento"));
    Q_Tipo_Ordem_Recebimento.setSql(QStringLiteral("SELECT codigo, descricao FROM zorla_ven.v_tipo_ordem_recebimento ORDER BY codigo"));
    DS_Tipo_Ordem_Recebimento.setDataSet(&Q_Tipo_Ordem_Recebimento);
    DBLookupComboBox1 = new ui::DbLookupCombo(topo);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setMinimumWidth(260);
    DBLookupComboBox1->setListSource(&DS_Tipo_Ordem_Recebimento, QStringLiteral("CODIGO"), QStringLiteral("CODIGO;DESCRICAO"));
    DBLookupComboBox1->setDataBinding(ds, QStringLiteral("TIPO_RECEPCAO"));
    DBLookupComboBox1->onCloseUp = [this] { DBLookupComboBox1CloseUp(); };
    topoLayout->addWidget(DBLookupComboBox1);
    topoLayout->addStretch(1);
    corpo->addWidget(topo);

    // The receipt panel.
    pnlRecepcao = new QWidget(clientArea());
    pnlRecepcao->setObjectName(QStringLiteral("pnlRecepcao"));
    auto* cabecalho = new QFormLayout();
    DBEdt_Entidade = edit(pnlRecepcao, "DBEdt_Entidade", "CODIGO_ENTIDADE");
    Btn_Entidade = botao(pnlRecepcao, "Btn_Entidade");
    DBEdt_NomeEntidade = leitura(pnlRecepcao, "DBEdt_NomeEntidade", "NOME_ENTIDADE");
    cabecalho->addRow(QStringLiteral("Entidade"), linha(pnlRecepcao, {DBEdt_Entidade, Btn_Entidade, DBEdt_NomeEntidade}));
    DBEdt_OrdemCompraAno = edit(pnlRecepcao, "DBEdt_OrdemCompraAno", "ANO_ORDEM_COMPRA");
    DBEdt_OrdemCompra = edit(pnlRecepcao, "DBEdt_OrdemCompra", "NUMERO_ORDEM_COMPRA");
    Btn_OrdemCompra = botao(pnlRecepcao, "Btn_OrdemCompra");
    cabecalho->addRow(QStringLiteral("Ordem de Compra"), linha(pnlRecepcao, {DBEdt_OrdemCompraAno, DBEdt_OrdemCompra, Btn_OrdemCompra}));
    DBEdt_ChaveAcessoNFe = edit(pnlRecepcao, "DBEdt_ChaveAcessoNFe", "CHAVE_ACESSO_NFE");
    DBEdt_ChaveAcessoNFe->setMinimumWidth(380);
    cabecalho->addRow(QStringLiteral("Chave de Acesso NFe"), DBEdt_ChaveAcessoNFe);
    DBEdt_Documento = edit(pnlRecepcao, "DBEdt_Documento", "NUMERO_NOTA_ENTRADA");
    DBEdt_Serie = edit(pnlRecepcao, "DBEdt_Serie", "SERIE");
    DBEdt_Documento->setEnabled(false);
    DBEdt_Serie->setEnabled(false);
    auto* serieLabel = new QLabel(QStringLiteral("Série"));
    cabecalho->addRow(QStringLiteral("Documento"), linha(pnlRecepcao, {DBEdt_Documento, serieLabel, DBEdt_Serie}));
    DBEdt_DataRecepcao = new ui::DbDateEdit(pnlRecepcao);
    DBEdt_DataRecepcao->setObjectName(QStringLiteral("DBEdt_DataRecepcao"));
    DBEdt_DataRecepcao->setDataBinding(ds, QStringLiteral("DATA_RECEPCAO"));
    cabecalho->addRow(QStringLiteral("Data Recepção"), DBEdt_DataRecepcao);
    auto* recepcao = new QVBoxLayout(pnlRecepcao);
    recepcao->setContentsMargins(0, 0, 0, 0);
    recepcao->addLayout(cabecalho);

    PageControl1 = new QTabWidget(pnlRecepcao);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto aba = [&](const char* name, const QString& caption) {
        auto* w = new QWidget(PageControl1);
        w->setObjectName(QString::fromLatin1(name));
        PageControl1->addTab(w, caption);
        return w;
    };
    TbS_ItensReceber = aba("TbS_ItensReceber", QStringLiteral("Itens a Receber"));
    TbSOutrasInformacoes = aba("TbSOutrasInformacoes", QStringLiteral("Outras Informações"));
    TbSConsistenciaLeitura = aba("TbSConsistenciaLeitura", QStringLiteral("Consistência Leitura"));
    TbSRastreabilidade = aba("TbSRastreabilidade", QStringLiteral("Rastreabilidade"));
    TbSConsultaFechamento = aba("TbSConsultaFechamento", QStringLiteral("Fechamento"));

    // Itens a Receber.
    auto* itens = new QFormLayout(TbS_ItensReceber);
    pnlAlmoxarifado = new QWidget(TbS_ItensReceber);
    DBEdt_AlmoxarifadoPadrao = edit(pnlAlmoxarifado, "DBEdt_AlmoxarifadoPadrao", "CODIGO_ALMOXARIFADO");
    Btn_AlmoxarifadoPadrao = botao(pnlAlmoxarifado, "Btn_AlmoxarifadoPadrao");
    DBEdt_NomeAlmoxarifado = leitura(pnlAlmoxarifado, "DBEdt_NomeAlmoxarifado", "NOME_ALMOXARIFADO");
    auto* almox = new QHBoxLayout(pnlAlmoxarifado);
    almox->setContentsMargins(0, 0, 0, 0);
    almox->addWidget(DBEdt_AlmoxarifadoPadrao);
    almox->addWidget(Btn_AlmoxarifadoPadrao);
    almox->addWidget(DBEdt_NomeAlmoxarifado, 1);
    itens->addRow(QStringLiteral("Almoxarifado Padrão"), pnlAlmoxarifado);
    rgFormaEntrada = opcoes(TbS_ItensReceber, "rgFormaEntrada", QStringLiteral("Forma Entrada"), "FORMA_ENTRADA",
                            {QStringLiteral("Leitor"), QStringLiteral("Balança"), QStringLiteral("Manual")},
                            {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca, rec::forma_entrada::Manual});
    itens->addRow(rgFormaEntrada);
    DBChk_Paletizar = marca(TbS_ItensReceber, "DBChk_Paletizar", QStringLiteral("Paletizar"), "PALETIZAR");
    DBRg_TipoPallet = opcoes(TbS_ItensReceber, "DBRg_TipoPallet", QString(), "TIPO_PALLET",
                             {QStringLiteral("Gerar Pallet conforme Modelo"), QStringLiteral("Exigir Leitura de Etiqueta Pallet")},
                             {rec::tipo_pallet::Modelo, rec::tipo_pallet::ExigirLeitura});
    DBEdt_ModeloPallet = edit(TbS_ItensReceber, "DBEdt_ModeloPallet", "ID_MODELO_PALLET");
    itens->addRow(DBChk_Paletizar);
    itens->addRow(DBRg_TipoPallet);
    itens->addRow(QStringLiteral("Modelo"), DBEdt_ModeloPallet);

    // Outras Informações.
    auto* outras = new QFormLayout(TbSOutrasInformacoes);
    DBEdt_Transportadora = edit(TbSOutrasInformacoes, "DBEdt_Transportadora", "SEQUENCIAL_TRANSPORTADORA");
    Btn_Transportadora = botao(TbSOutrasInformacoes, "Btn_Transportadora");
    DBEdt_NomeTransportadora = leitura(TbSOutrasInformacoes, "DBEdt_NomeTransportadora", "RAZAO_SOCIAL_TRANSPORTADORA");
    outras->addRow(QStringLiteral("Transportadora"),
                   linha(TbSOutrasInformacoes, {DBEdt_Transportadora, Btn_Transportadora, DBEdt_NomeTransportadora}));
    DBEdt_PlacaVeiculo = edit(TbSOutrasInformacoes, "DBEdt_PlacaVeiculo", "PLACA_VEICULO");
    DBEdt_PlacaVeiculo->setCharCase(ui::DbEdit::CharCase::Upper);
    outras->addRow(QStringLiteral("Placa Veículo"), DBEdt_PlacaVeiculo);
    DBMemo_Observacao = new ui::DbMemo(TbSOutrasInformacoes);
    DBMemo_Observacao->setObjectName(QStringLiteral("DBMemo_Observacao"));
    DBMemo_Observacao->setDataBinding(ds, QStringLiteral("OBSERVACAO"));
    outras->addRow(QStringLiteral("Observações"), DBMemo_Observacao);

    // Rastreabilidade.
    auto* rastro = new QFormLayout(TbSRastreabilidade);
    DBEdt_OrgaoSanitario = edit(TbSRastreabilidade, "DBEdt_OrgaoSanitario", "ORGAO_SANITARIO");
    DBEdt_SIF = edit(TbSRastreabilidade, "DBEdt_SIF", "SIF");
    DBEdt_OrgaoSanitario->setEnabled(false);
    DBEdt_SIF->setEnabled(false);
    rastro->addRow(QStringLiteral("Órgão Sanitário"), linha(TbSRastreabilidade, {DBEdt_OrgaoSanitario, DBEdt_SIF}));
    DBEdt_CertificadoSanitario = edit(TbSRastreabilidade, "DBEdt_CertificadoSanitario", "CERTIFICADO_SANITARIO");
    DBCmb_TipoCertificado = new ui::DbComboBox(TbSRastreabilidade);
    DBCmb_TipoCertificado->setObjectName(QStringLiteral("DBCmb_TipoCertificado"));
    DBCmb_TipoCertificado->setItems({QStringLiteral("NF"), QStringLiteral("CSN"), QStringLiteral("GT"), QStringLiteral("DCPOA")});
    DBCmb_TipoCertificado->setDataBinding(ds, QStringLiteral("TIPO_CERTIFICADO"));
    rastro->addRow(QStringLiteral("Documento"), linha(TbSRastreabilidade, {DBEdt_CertificadoSanitario, DBCmb_TipoCertificado}));
    DBChk_UtilizaRastreabilidade = marca(TbSRastreabilidade, "DBChk_UtilizaRastreabilidade",
                                         QStringLiteral("Utilizar Rastreabilidade"), "UTILIZA_RASTREABILIDADE_ABATE");
    rastro->addRow(DBChk_UtilizaRastreabilidade);
    DBRg_TipoRastreabilidade = opcoes(TbSRastreabilidade, "DBRg_TipoRastreabilidade", QStringLiteral("Tipo de Rastreabilidade"),
                                      "TIPO_RASTREABILIDADE", {QStringLiteral("Abate"), QStringLiteral("Produto Acabado")},
                                      {rec::tipo_rastreabilidade::Abate, rec::tipo_rastreabilidade::ProdutoAcabado});
    rastro->addRow(DBRg_TipoRastreabilidade);
    DBEdt_Habilitacao = edit(TbSRastreabilidade, "DBEdt_Habilitacao", "ID_DESTINO_ABATE");
    Btn_Habilitacao = botao(TbSRastreabilidade, "Btn_Habilitacao");
    DBEdt_Procedencia = leitura(TbSRastreabilidade, "DBEdt_Procedencia", "PROCEDENCIA");
    rastro->addRow(QStringLiteral("Habilitação"), linha(TbSRastreabilidade, {DBEdt_Habilitacao, Btn_Habilitacao, DBEdt_Procedencia}));
    DBChk_SequenciaPecaBanda = marca(TbSRastreabilidade, "DBChk_SequenciaPecaBanda",
                                     QStringLiteral("Identificar peça por Seq/Banda"), "UTILIZA_SEQUENCIA_PECA_BANDA");
    rastro->addRow(DBChk_SequenciaPecaBanda);

    recepcao->addWidget(PageControl1, 1);
    corpo->addWidget(pnlRecepcao, 1);

    auto saida = [](auto* control, void (TF_OrdemRecebimentoDetalhe::*handler)(), TF_OrdemRecebimentoDetalhe* self) {
        control->onExit = [self, handler] { (self->*handler)(); };
    };
    saida(DBEdt_Entidade, &TF_OrdemRecebimentoDetalhe::DBEdt_EntidadeExit, this);
    saida(DBEdt_Transportadora, &TF_OrdemRecebimentoDetalhe::DBEdt_TransportadoraExit, this);
    saida(DBEdt_AlmoxarifadoPadrao, &TF_OrdemRecebimentoDetalhe::DBEdt_AlmoxarifadoPadraoExit, this);
    saida(DBEdt_Habilitacao, &TF_OrdemRecebimentoDetalhe::DBEdt_HabilitacaoExit, this);
    saida(DBEdt_ChaveAcessoNFe, &TF_OrdemRecebimentoDetalhe::DBEdt_ChaveAcessoNFeExit, this);

    DBLookupComboBox1->setFocus();
}

TF_OrdemRecebimentoDetalhe::~TF_OrdemRecebimentoDetalhe()
{
    Q_Tipo_Ordem_Recebimento.close();
}

void TF_OrdemRecebimentoDetalhe::pinta(QWidget* w, bool habilitado)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, habilitado ? palette().color(QPalette::Active, QPalette::Base)
                                          : palette().color(QPalette::Active, QPalette::Button));
    w->setPalette(p);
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

// ---- Showing ----

void TF_OrdemRecebimentoDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    PageControl1->setCurrentWidget(TbS_ItensReceber);
    const bool travado = Lista.UtilizaAlmoxPadraoRecepcao();
    pnlAlmoxarifado->setEnabled(!travado);
    Btn_AlmoxarifadoPadrao->setEnabled(!travado);
}

void TF_OrdemRecebimentoDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    Q_Tipo_Ordem_Recebimento.close();
    Q_Tipo_Ordem_Recebimento.open();
    ExibeSituacao();
    const bool travado = Lista.UtilizaAlmoxPadraoRecepcao();
    DBEdt_AlmoxarifadoPadrao->setEnabled(!travado);
    Btn_AlmoxarifadoPadrao->setEnabled(!travado);
    pinta(DBEdt_AlmoxarifadoPadrao, !travado);
    const QString tipo = ordem().field(u"TIPO_RECEPCAO").asString().trimmed();
    ConfiguraTipoRecepcao(tipo);
    if (!ordem().field(u"CODIGO_ENTIDADE").isNull())
        VerificaFormaRecepcaoFornecedor();
    HabilitaControlesRecepcao(ordem().field(u"LIBERADA_RECEPCAO").asFloat() == 0
                              && ordem().field(u"DATA_ENCERRAMENTO").isNull());
}

void TF_OrdemRecebimentoDetalhe::ExibeSituacao()
{
    const QString situacao = ordem().field(u"SITUACAO").asString();
    QColor fundo(188, 188, 188);
    if (situacao == rec::situacao::Encerrada)
        fundo = QColor(43, 96, 222);
    else if (situacao == rec::situacao::Finalizada)
        fundo = QColor(56, 124, 68);
    QPalette p = PnSituacaoOrdemRecebimento->palette();
    p.setColor(QPalette::Window, fundo);
    p.setColor(QPalette::WindowText, Qt::white);
    PnSituacaoOrdemRecebimento->setPalette(p);
    PnSituacaoOrdemRecebimento->setText(situacao);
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

void TF_OrdemRecebimentoDetalhe::HabilitaControlesRecepcao(bool habilita)
{
    const QString tipo = ordem().field(u"TIPO_RECEPCAO").asString().trimmed();
    for (QWidget* w : std::initializer_list<QWidget*>{
             DBLookupComboBox1, DBEdt_DataRecepcao, rgFormaEntrada, DBEdt_Transportadora, Btn_Transportadora,
             DBEdt_PlacaVeiculo, DBMemo_Observacao, DBEdt_CertificadoSanitario, DBChk_UtilizaRastreabilidade,
             DBEdt_Habilitacao, Btn_Habilitacao, DBRg_TipoRastreabilidade, B_Grava, DBChk_Paletizar, DBRg_TipoPallet,
             DBEdt_ModeloPallet})
        w->setEnabled(habilita);
    for (QWidget* w : {static_cast<QWidget*>(DBEdt_PlacaVeiculo), static_cast<QWidget*>(DBMemo_Observacao),
                       static_cast<QWidget*>(DBEdt_CertificadoSanitario), static_cast<QWidget*>(DBEdt_Transportadora),
                       static_cast<QWidget*>(DBEdt_Habilitacao)})
        pinta(w, habilita);
    const bool compra = (habilita && tipo != rec::tipo::CancelamentoNFe) || tipo == rec::tipo::CompraBRC;
    for (QWidget* w : {static_cast<QWidget*>(DBEdt_OrdemCompraAno), static_cast<QWidget*>(DBEdt_OrdemCompra)}) {
        w->setEnabled(compra);
        pinta(w, compra);
    }
    Btn_OrdemCompra->setEnabled(compra);
    HabilitaChaveAcesso();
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

void TF_OrdemRecebimentoDetalhe::DBLookupComboBox1CloseUp()
{
    const QString tipo = DBLookupComboBox1->keyValue().toString().trimmed();
    ConfiguraTipoRecepcao(tipo);
    HabilitaControlesRecepcao(ordem().field(u"LIBERADA_RECEPCAO").asFloat() == 0
                              && ordem().field(u"DATA_ENCERRAMENTO").isNull());
}

void TF_OrdemRecebimentoDetalhe::B_GravaClick()
{
    if (ordem().state() == db::DsState::Browse)
        ordem().edit();
    TF_DetailGrid5::B_GravaClick();
}

// ---- Supplier ----

bool TF_OrdemRecebimentoDetalhe::VerificaFormaRecepcaoFornecedor()
{
    FformaRecepcaoFornecedor = int(rec::FormaRecepcaoFornecedor::SemRegra);
    idLayoutArquivo = 0;
    idLayoutEtiqueta = 0;
    bool resultado = false;
    db::Query q;
    q.setSql(QStringLiteral("SELECT F.forma_recepcao_prod_mat, F.id_layout_arquivo_exp_rec, F.id_layout_etiqueta_terceiros\n"
                            "  FROM zorla_mat.fornecedor F\n"
                            "  JOIN zorla_ven.entidade E ON E.id_entidade = F.id_entidade\n"
                            " WHERE E.codigo_entidade = :CODIGO_ENTIDADE"));
    q.paramByName(u"CODIGO_ENTIDADE").setValue(ordem().field(u"CODIGO_ENTIDADE").value());
    q.open();
    if (!q.isEmpty()) {
        idLayoutArquivo = q.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asFloat();
        idLayoutEtiqueta = q.field(u"ID_LAYOUT_ETIQUETA_TERCEIROS").asFloat();
    }
    const QVariant forma = q.isEmpty() ? QVariant() : q.field(u"FORMA_RECEPCAO_PROD_MAT").value();
    const double f = forma.isValid() && !forma.isNull() ? db::variantToFloat(forma) : -1;
    if (f == 0 || f == 1 || f == 4) {
        FformaRecepcaoFornecedor = int(f);
        if (editando() && ordem().field(u"FORMA_ENTRADA").asString() != rec::forma_entrada::Leitor)
            ordem().field(u"FORMA_ENTRADA").setValue(rec::forma_entrada::Leitor);
        rgFormaEntrada->setEnabled(false);
        resultado = true;
    } else {
        rgFormaEntrada->setEnabled(true);
    }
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
    const QString chave = ordem().field(u"CHAVE_ACESSO_NFE").asString().trimmed();
    struct Fim {
        TF_OrdemRecebimentoDetalhe* d;
        ~Fim() { ui::LibraryApp::instance().guard([this] { d->HabilitaChaveAcesso(); }); }
    } fim{this};
    if (chave.isEmpty()) {
        if (editando()) {
            ordem().field(u"NUMERO_NOTA_ENTRADA").clear();
            ordem().field(u"SERIE").clear();
        }
        return;
    }
    Lista.ValidaChaveAcessoNFe(chave);
    if (ordem().field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::CancelamentoNFe)
        PreencheDadosChaveAcessoEntrada(chave);
}

void TF_OrdemRecebimentoDetalhe::PreencheDadosChaveAcessoEntrada(const QString& chave)
{
    if (!editando())
        return;
    QString cnpj = chave.mid(6, 14);
    const QVariant entidade = RetornaEntidadeDocumento(cnpj);
    auto limpa = [this] {
        ordem().field(u"NUMERO_NOTA_ENTRADA").clear();
        ordem().field(u"SERIE").clear();
        ordem().field(u"CODIGO_ENTIDADE").clear();
    };
    if (!entidade.isValid() || entidade.isNull()) {
        erro(QStringLiteral("Atenção! Não localizado uma entidade para o CNPJ/CPF da Chave de Acesso NFe (")
             + FormataCNPJ(cnpj) + QStringLiteral("). Por favor, verifique!"));
        limpa();
        throw SilentAbort();
    }
    ordem().field(u"NUMERO_NOTA_ENTRADA").setValue(chave.mid(25, 9));
    const QString serie = chave.mid(22, 3);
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
        "   AND coalesce(n.codigo_fornecedor, n.codigo_cliente) IN\n"
        "       (SELECT coalesce(fo.codigo_fornecedor, cl.codigo_cliente)\n"
        "          FROM zorla_ven.entidade e\n"
        "          LEFT JOIN zorla_mat.fornecedor fo ON fo.id_entidade = e.id_entidade\n"
        "          LEFT JOIN zorla_fin.cliente cl ON cl.id_entidade = e.id_entidade\n"
        "         WHERE e.codigo_entidade = :codigo_entidade)\n"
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
        limpa();
        DBEdt_EntidadeExit();
        throw SilentAbort();
    }
    ordem().field(u"SERIE").setValue(q.field(u"SERIE").value());
}

}  // namespace zorla
