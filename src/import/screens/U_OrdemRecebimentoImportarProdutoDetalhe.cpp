#include "import/screens/U_OrdemRecebimentoImportarProdutoDetalhe.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Concorrencia.h"
#include "framework/ConexaoPerdida.h"
#include "framework/DeploymentSettings.h"
#include "framework/U_Listagem5.h"
#include "framework/U_Preview.h"
#include "framework/U_ZORLA.h"
#include "import/boxes/ConsistenciaImportacao.h"
#include "import/readers/LeituraArquivo.h"
#include "import/readers/Leitura447.h"
#include "import/readers/LeituraEmbutida.h"
#include "import/engine/LeituraDelimitada.h"
#include "import/engine/MotorLeitura.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"
#include "platform/Error.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/format/NumberFormat.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

const QString kDicaImportar = QStringLiteral("Importar produtos para a Ordem de Recebimento");
const QString kDicaDesfazer = QStringLiteral("Desfazer Importação produtos da Ordem de Recebimento");

// What habilitaControles sets for one status letter.
struct EstadoControles {
    const char* status;
    bool caminhoEditavel;  // path box editable, painted as a window
    bool grava;            // B_Grava and Grava1
    bool importar;         // B_Importar enabled
    bool desfaz;           // B_Importar offers the undo
    bool arquivos;         // add and remove buttons
};

constexpr EstadoControles kEstados[] = {
    {"C", false, false, false, false, false},
    {"D", true, true, true, false, true},
    {"P", true, true, true, false, true},
    {"I", false, false, true, true, false},
};

}  // namespace

const QString TF_OrdemRecebimentoImportarProdutoDetalhe::kImportar = QStringLiteral("&Importar");
const QString TF_OrdemRecebimentoImportarProdutoDetalhe::kDesfazImportacao = QStringLiteral("&Desfaz Importação");

// ---- ProgressoTela ----

ProgressoTela::ProgressoTela(QFrame* painel, QLabel* status, QProgressBar* barra)
    : painel_(painel), status_(status), barra_(barra)
{
    cronometro_.start();
    Relogio = [this] { return cronometro_.elapsed(); };
}

void ProgressoTela::pintaBarra()
{
    barra_->setValue(valor_);
    barra_->repaint();
    ultimaPintura_ = Relogio();
}

void ProgressoTela::MostraStatus(const QString& texto)
{
    painel_->setVisible(true);
    status_->setText(texto);
    barra_->setValue(valor_);
    painel_->repaint();
    ultimaPintura_ = Relogio();
}

void ProgressoTela::DefineFaixa(int maximo)
{
    maximo_ = maximo;
    valor_ = 0;
    // At least one step: a range of 0 .. 0 would show the bar as busy, as if work went on.
    barra_->setRange(0, std::max(1, maximo));
    pintaBarra();
}

void ProgressoTela::DefinePosicao(int valor)
{
    valor_ = valor;
    if (valor == 0 || valor >= maximo_ || !ultimaPintura_ || Relogio() - *ultimaPintura_ >= kIntervaloMs)
        pintaBarra();
}

void ProgressoTela::MostraAmpulheta()
{
    if (!ampulheta_)
        ampulheta_.emplace(Qt::WaitCursor);
}

void ProgressoTela::RestauraCursor()
{
    ampulheta_.reset();
}

void ProgressoTela::Limpa()
{
    status_->clear();
    valor_ = 0;
    barra_->setValue(0);
}

// ---- The form ----

TF_OrdemRecebimentoImportarProdutoDetalhe::TF_OrdemRecebimentoImportarProdutoDetalhe(QWidget* owner)
    : TF_DetailGrid5(owner),
      pnlProcessoImportacao(new QFrame),
      lblStatusImportacao(new QLabel(pnlProcessoImportacao)),
      ProgressBar(new QProgressBar(pnlProcessoImportacao)),
      Progresso(pnlProcessoImportacao, lblStatusImportacao, ProgressBar)
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoImportarProdutoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhe Importação de Produtos"));
    resize(1000, 650);

    MontaBarra();
    auto* corpo = new QVBoxLayout(clientArea());
    corpo->setContentsMargins(4, 4, 4, 4);
    MontaCabecalho(corpo);
    MontaGrade(corpo);
    MontaProcesso(corpo);
    memoJSON = new QPlainTextEdit(clientArea());
    memoJSON->setObjectName(QStringLiteral("memoJSON"));
    memoJSON->setVisible(false);
    memoJSON->setPlainText(QStringLiteral(
        "[\n"
        "  {\n"
        "    \"CODIGO_PRODUTO\": \"000000001234\",\n"
        "    \"DESCRICAO\": \"COXAO MOLE BOVINO RESFRIADO\",\n"
        "    \"NUMERO_CAIXA\": \"0000012345\",\n"
        "    \"DATA_PRODUCAO\": \"25/02/2022\",\n"
        "    \"DATA_VALIDADE\": \"25/04/2022\",\n"
        "    \"PESO_TARA_TOTAL\": 0.65,\n"
        "    \"PESO\": 20.01,\n"
        "    \"TARA_PALLET\": 25.5,\n"
        "    \"CODIGO_RASTREABILIDADE\": \"BR0001234567\",\n"
        "    \"TARA_CAIXA\": 0.6,\n"
        "    \"NUMERO_DOCUMENTO\": \"123456\",\n"
        "    \"NUMERO_ITEM_DOCUMENTO\": \"1\",\n"
        "    \"SEQUENCIAL\": \"1\",\n"
        "    \"FILIAL_SERIE_NUMERO_VOLUME\": \"0011234560001\"\n"
        "  }\n"
        "]\n"));

    RegistraLeitores();
    edtCaminhoArquivo->setFocus();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::MontaBarra()
{
    // Tool bar: Novo, Grava, Inconsistências, Importar, Sair.
    const auto botao = [this](const char* nome, const QString& texto, const QString& dica, int largura) {
        auto* b = new QToolButton(ToolBar1);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setFixedSize(largura, 26);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        ToolBar1->insertWidget(Template_Separator2, b);
        return b;
    };
    B_Inconsistencia = botao("B_Inconsistencia", QStringLiteral("Inconsistências"),
                             QStringLiteral("Relatório de Inconsistências"), 95);
    B_Importar = botao("B_Importar", kImportar, kDicaImportar, 120);
    connect(B_Inconsistencia, &QToolButton::clicked, this, [this] { app().guard([this] { B_InconsistenciaClick(); }); });
    connect(B_Importar, &QToolButton::clicked, this, [this] { app().guard([this] { B_ImportarClick(); }); });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::MontaCabecalho(QVBoxLayout* corpo)
{
    pnlCabecalho = new QFrame(clientArea());
    pnlCabecalho->setObjectName(QStringLiteral("pnlCabecalho"));
    pnlCabecalho->setFrameShape(QFrame::StyledPanel);
    auto* grade = new QGridLayout(pnlCabecalho);
    const auto rotulo = [this, grade](const char* nome, const QString& titulo, int linha, int coluna) {
        auto* t = new QLabel(titulo, pnlCabecalho);
        QFont negrito = t->font();
        negrito.setBold(true);
        t->setFont(negrito);
        grade->addWidget(t, linha, coluna);
        auto* l = new QLabel(pnlCabecalho);
        l->setObjectName(QString::fromLatin1(nome));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grade->addWidget(l, linha, coluna + 1);
        return l;
    };
    lblEmpresa = rotulo("lblEmpresa", QStringLiteral("Empresa:"), 0, 0);
    lblFornecedor = rotulo("lblFornecedor", QStringLiteral("Fornecedor:"), 1, 0);
    lblLayout = rotulo("lblLayout", QStringLiteral("Layout:"), 2, 0);
    lblDocumento = rotulo("lblDocumento", QStringLiteral("Documento:"), 0, 2);
    lblSerie = rotulo("lblSerie", QStringLiteral("Série:"), 1, 2);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);

    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(new QLabel(QStringLiteral("Arquivo:"), pnlCabecalho));
    edtCaminhoArquivo = new QLineEdit(pnlCabecalho);
    edtCaminhoArquivo->setObjectName(QStringLiteral("edtCaminhoArquivo"));
    linhaArquivo->addWidget(edtCaminhoArquivo, 1);
    btnAdicionaArquivo = new QToolButton(pnlCabecalho);
    btnAdicionaArquivo->setObjectName(QStringLiteral("btnAdicionaArquivo"));
    btnAdicionaArquivo->setText(QStringLiteral("+"));
    btnAdicionaArquivo->setToolTip(QStringLiteral("Adiciona Arquivo"));
    linhaArquivo->addWidget(btnAdicionaArquivo);
    btnRemoveArquivo = new QToolButton(pnlCabecalho);
    btnRemoveArquivo->setObjectName(QStringLiteral("btnRemoveArquivo"));
    btnRemoveArquivo->setText(QStringLiteral("-"));
    btnRemoveArquivo->setToolTip(QStringLiteral("Remove Arquivo"));
    linhaArquivo->addWidget(btnRemoveArquivo);
    linhaArquivo->addSpacing(12);
    B_Layout = new QPushButton(QStringLiteral("&Layout"), pnlCabecalho);
    B_Layout->setObjectName(QStringLiteral("B_Layout"));
    B_Layout->setToolTip(QStringLiteral("Imprime Modelo Padrão de Layout Arquivo Utilizado no Fornecedor"));
    linhaArquivo->addWidget(B_Layout);
    btnImprimir = new QPushButton(QStringLiteral("I&mprimir"), pnlCabecalho);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    linhaArquivo->addWidget(btnImprimir);
    grade->addLayout(linhaArquivo, 3, 0, 1, 4);
    corpo->addWidget(pnlCabecalho);

    connect(btnAdicionaArquivo, &QToolButton::clicked, this, [this] { app().guard([this] { btnAdicionaArquivoClick(); }); });
    connect(btnRemoveArquivo, &QToolButton::clicked, this, [this] { app().guard([this] { btnRemoveArquivoClick(); }); });
    connect(B_Layout, &QPushButton::clicked, this, [this] { app().guard([this] { B_LayoutClick(); }); });
    connect(btnImprimir, &QPushButton::clicked, this, [this] { app().guard([this] { btnImprimirClick(); }); });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::MontaGrade(QVBoxLayout* corpo)
{
    Q_ItensImportados.setObjectName(QStringLiteral("Q_ItensImportados"));
    // The boxes are read a packet at a time as the grid scrolls: an import may hold hundreds of thousands.
    // Each file's next boxes come in the order of their key along the index on file and key
    // (importacao_produto_item_pacote), so that a packet costs the same at the start and at the end of any import.
    Q_ItensImportados.setSql(QStringLiteral(
        "SELECT IPI.ID_IMPORTACAO_PRODUTO_ITEM, IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO, IPI.ID_CONSISTENCIA_ITEM_RECEPCAO,\n"
        "       IPI.NUMERO_CAIXA, IPI.CODIGO_PRODUTO_ARQUIVO, IPI.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO,\n"
        "       P.DESCRICAO DESCRICAO_PRODUTO, IPI.SEQUENCIA_PESAGEM, IPI.DATA_PRODUCAO, IPI.DATA_VALIDADE,\n"
        "       IPI.QUANTIDADE, IPI.PESO_BRUTO, IPI.PESO_LIQUIDO, IPI.TARA_INTERNA, IPI.TARA_EXTERNA, IPI.TARA_TOTAL,\n"
        "       IPI.NUMERO_DOCUMENTO, IPI.SERIE, IPA.NOME_ARQUIVO\n"
        "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA\n"
        "  JOIN LATERAL ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM_PACOTE(IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO,\n"
        "                 CAST(:AFTER_KEY AS numeric), :PACKET_ROWS) IPI\n"
        "    ON IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
        "  LEFT JOIN ZORLA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IPI.SEQUENCIAL_PRODUTO\n"
        " WHERE IPA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
        " ORDER BY IPI.ID_IMPORTACAO_PRODUTO_ITEM\n"
        " LIMIT :PACKET_ROWS"));
    Q_ItensImportados.setPacketRecords(kLinhasPorPacote, QStringLiteral("ID_IMPORTACAO_PRODUTO_ITEM"));
    Q_ItensImportados.afterOpen = [this](db::DataSet&) { app().guard([this] { Q_ItensImportadosAfterOpen(); }); };
    DS_ItensImportados.setDataSet(&Q_ItensImportados);

    View_ItensImportados = new ui::DbGrid(ui::DbGrid::Kind::Table, clientArea());
    View_ItensImportados->setObjectName(QStringLiteral("View_ItensImportados"));
    View_ItensImportados->setDataSource(&DS_ItensImportados);
    View_ItensImportados->setReadOnly(true);
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"NUMERO_CAIXA", "Número Caixa", 110},
        {"CODIGO_PRODUTO_ARQUIVO", "Código Produto Arquivo", 130},
        {"CODIGO_PRODUTO", "Código Produto", 90},
        {"DESCRICAO_PRODUTO", "Descrição", 220},
        {"SEQUENCIA_PESAGEM", "Seq. Pesagem", 80},
        {"DATA_PRODUCAO", "Data Produção", 85},
        {"DATA_VALIDADE", "Data Validade", 85},
        {"QUANTIDADE", "Quantidade", 80},
        {"PESO_BRUTO", "Peso Bruto", 80},
        {"PESO_LIQUIDO", "Peso Líquido", 80},
        {"TARA_INTERNA", "Tara Interna", 80},
        {"TARA_EXTERNA", "Tara Externa", 80},
        {"TARA_TOTAL", "Tara Total", 80},
        {"NUMERO_DOCUMENTO", "Documento", 80},
        {"SERIE", "Série", 45},
        {"NOME_ARQUIVO", "Arquivo", 160},
    };
    for (const auto& c : colunas) {
        ui::DbColumn& col = View_ItensImportados->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.editable = false;
    }
    for (const char* soma : {"QUANTIDADE", "PESO_BRUTO", "PESO_LIQUIDO"})
        View_ItensImportados->setFooter(QString::fromLatin1(soma), ui::Summary::Sum, QStringLiteral(",#0.000"));
    // The sums are the server's: the grid holds only the packets read so far.
    View_ItensImportados->footerTotal = [this](const db::Field& campo, ui::Summary) {
        return TotalItens(campo.name());
    };
    View_ItensImportados->applyColumns();
    corpo->addWidget(View_ItensImportados, 1);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::MontaProcesso(QVBoxLayout* corpo)
{
    pnlProcessoImportacao->setParent(clientArea());
    pnlProcessoImportacao->setObjectName(QStringLiteral("pnlProcessoImportacao"));
    pnlProcessoImportacao->setFrameShape(QFrame::StyledPanel);
    auto* processo = new QHBoxLayout(pnlProcessoImportacao);
    lblStatusImportacao->setObjectName(QStringLiteral("lblStatusImportacao"));
    processo->addWidget(lblStatusImportacao, 1);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 0);
    ProgressBar->setValue(0);
    ProgressBar->setMinimumWidth(300);
    processo->addWidget(ProgressBar);
    pnlProcessoImportacao->setVisible(false);  // from the first reading on
    corpo->addWidget(pnlProcessoImportacao);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::RegistraLeitores()
{
    MontaRelInconsistencia(ppRelInconsistencia, Inconsistencias.Q_Inconsistencia);
    LeitoresArquivo.registraLeitor(TipoLayout::Arquivo447,
                                   [this](const QString& caminho, int) { ImportaArquivo447(caminho); });
    LeitoresArquivo.registraLeitor(TipoLayout::CSV, [this](const QString& caminho, int) { ImportaArquivoCSV(caminho); });
    LeitoresArquivo.registraLeitor(TipoLayout::Arquivo218,
                                   [this](const QString& caminho, int) { ImportaArquivo218(caminho); });
    LeitoresArquivo.registraLeitor(TipoLayout::Arquivo251,
                                   [this](const QString& caminho, int) { ImportaArquivo251(caminho); });
    LeitoresArquivo.registraLeitor(TipoLayout::PontoVirgula, [this](const QString& caminho, int layout) {
        ImportaArquivoDelimitado(caminho, layout, u';');
    });
    LeitoresArquivo.registraLeitor(TipoLayout::Virgula, [this](const QString& caminho, int layout) {
        ImportaArquivoDelimitado(caminho, layout, u',');
    });
    LeitoresArquivo.registraLeitor(TipoLayout::Fixo,
                                   [this](const QString& caminho, int layout) { ImportaArquivoFixo(caminho, layout); });
    LeitoresArquivo.registraLeitor(TipoLayout::JSON,
                                   [this](const QString& caminho, int layout) { ImportaArquivoJSON(caminho, layout); });
}

TF_OrdemRecebimentoImportarProdutoDetalhe::~TF_OrdemRecebimentoImportarProdutoDetalhe()
{
    Q_ItensImportados.afterOpen = nullptr;
    Q_ItensImportados.close();
}

// ---- Header and controls ----

void TF_OrdemRecebimentoImportarProdutoDetalhe::montaCabecalhoArquivo()
{
    // One lookup by key each; the code and the name as the row gives them.
    const auto codigoENome = [](const QString& sql, double chave) {
        db::Query q;
        q.setSql(sql);
        q.paramByName(u"CHAVE").setAsFloat(chave);
        q.open();
        if (q.isEmpty())
            return QString();
        return q.fieldAt(0).asString() + QStringLiteral(" - ") + q.fieldAt(1).asString();
    };
    const TDadosArquivoHeader& h = DadosArquivoHeader;
    lblEmpresa->setText(codigoENome(QStringLiteral("SELECT codigo_empresa, razao_social FROM zorla_fis.empresa "
                                                   "WHERE codigo_empresa = :CHAVE"),
                                    h.empresa));
    lblFornecedor->setText(codigoENome(QStringLiteral("SELECT codigo_fornecedor, coalesce(razao_social, nome_fantasia) "
                                                      "FROM zorla_mat.fornecedor WHERE codigo_fornecedor = :CHAVE"),
                                       h.fornecedor));
    lblLayout->setText(codigoENome(QStringLiteral("SELECT id_layout_arquivo_exp_rec, descricao "
                                                  "FROM zorla_ven.layout_arquivo_exp_rec "
                                                  "WHERE id_layout_arquivo_exp_rec = :CHAVE"),
                                   h.id_layout_arquivo_exp_rec));
    lblDocumento->setText(fmt::floatToStr(h.documento));
    lblSerie->setText(fmt::floatToStr(h.serie));
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::habilitaControles(const QString& status)
{
    edtCaminhoArquivo->clear();
    for (const EstadoControles& e : kEstados) {
        if (status != QLatin1String(e.status))
            continue;
        edtCaminhoArquivo->setReadOnly(!e.caminhoEditavel);
        B_Grava->setEnabled(e.grava);
        Grava1->setEnabled(e.grava);
        B_Importar->setEnabled(e.importar);
        B_Importar->setText(e.desfaz ? kDesfazImportacao : kImportar);
        B_Importar->setToolTip(e.desfaz ? kDicaDesfazer : kDicaImportar);
        btnAdicionaArquivo->setEnabled(e.arquivos);
        btnRemoveArquivo->setEnabled(e.arquivos);
        QPalette p = edtCaminhoArquivo->palette();
        p.setColor(QPalette::Base, palette().color(QPalette::Active, e.caminhoEditavel ? QPalette::Base : QPalette::Button));
        edtCaminhoArquivo->setPalette(p);
        return;
    }
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::GravaInconsistencia(int idArquivo, int linha, const QVariant& arquivo,
                                                                   const QVariant& posicao, const QVariant& conteudo,
                                                                   const QVariant& erro)
{
    Inconsistencias.GravaInconsistencia(idArquivo, linha, arquivo, posicao, conteudo, erro);
}

QString TF_OrdemRecebimentoImportarProdutoDetalhe::statusAtual() const
{
    if (!MainTable || !MainTable->active() || MainTable->isEmpty())
        return {};
    return MainTable->field(u"STATUS").asString().left(1);
}

QVariant TF_OrdemRecebimentoImportarProdutoDetalhe::idImportacao() const
{
    if (!MainTable || !MainTable->active() || MainTable->isEmpty())
        return {};
    return MainTable->field(u"ID_IMPORTACAO_PRODUTO").value();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ReabreItens()
{
    // A lost connection reads nothing: the grid keeps the boxes it shows, which are still what the database
    // holds (what was being stored went with the connection), until the connection is back.
    if (Q_ItensImportados.database().connectionLost())
        return;
    totais_.reset();
    Q_ItensImportados.close();
    const QVariant id = idImportacao();
    if (id.isValid() && !id.isNull())
        Q_ItensImportados.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(db::variantToFloat(id));
    else
        Q_ItensImportados.paramByName(u"ID_IMPORTACAO_PRODUTO").clear();
    Q_ItensImportados.open();
}

QVariant TF_OrdemRecebimentoImportarProdutoDetalhe::TotalItens(const QString& campo)
{
    if (!Q_ItensImportados.active())
        return {};
    if (!totais_ && Q_ItensImportados.database().connectionLost())
        return {};
    if (!totais_) {
        totais_.emplace();
        // Asked while the footer paints: a failure leaves the footer empty until the boxes are read again.
        try {
            db::Query q(&Q_ItensImportados.database());
            q.setSql(QStringLiteral(
                "SELECT SUM(IPI.QUANTIDADE) QUANTIDADE, SUM(IPI.PESO_BRUTO) PESO_BRUTO,\n"
                "       SUM(IPI.PESO_LIQUIDO) PESO_LIQUIDO\n"
                "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA\n"
                "  JOIN ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI\n"
                "    ON IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO\n"
                " WHERE IPA.ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO"));
            q.paramByName(u"ID_IMPORTACAO_PRODUTO").setValue(
                Q_ItensImportados.paramByName(u"ID_IMPORTACAO_PRODUTO").value());
            q.open();
            for (int c = 0; c < q.fieldCount(); ++c)
                totais_->insert(q.fieldAt(c).name().toUpper(), q.fieldAt(c).value());
        } catch (const std::exception& e) {
            qWarning("the totals of the boxes could not be read: %s", e.what());
        }
    }
    return totais_->value(campo.toUpper());
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::Q_ItensImportadosAfterOpen()
{
    for (const char* campo : {"QUANTIDADE", "PESO_BRUTO", "PESO_LIQUIDO", "TARA_INTERNA", "TARA_EXTERNA", "TARA_TOTAL"})
        Q_ItensImportados.field(QString::fromLatin1(campo)).displayFormat = QStringLiteral("#,##0.000");
}

// ---- Showing and closing ----

void TF_OrdemRecebimentoImportarProdutoDetalhe::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    TF_DetailGrid5::FormShow();
    B_Inconsistencia->setEnabled(false);
    ReabreItens();
    Inconsistencias.Esvazia();
    habilitaControles(statusAtual());
    Progresso.Limpa();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::FormClose(QCloseEvent& event)
{
    // The key is taken first: dropping an unsaved new row takes the row away.
    const QVariant id = idImportacao();
    TF_DetailGrid5::FormClose(event);
    if (!event.isAccepted())
        return;
    if (B_Importar->text() == kImportar)
        AtualizaDadosCriacao(QStringLiteral("D"), id);
    else if (B_Importar->text() == kDesfazImportacao)
        AtualizaDadosCriacao(QStringLiteral("I"), id);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::AtualizaDadosCriacao(const QString& tipo, const QVariant& idImportacao)
{
    if (!idImportacao.isValid() || idImportacao.isNull())
        return;
    // The stamp follows the status as the database holds it when the detail closes, not as the screen showed
    // it: another user's generation or undo since then keeps the stamp its status gives. Another user's
    // operation holding the import past the lock wait owns the row: the stamp is left to it.
    db::Query q;
    db::Database& banco = q.database();
    q.setSql(QStringLiteral("UPDATE ZORLA_VEN.IMPORTACAO_PRODUTO\n"
                            "   SET USUARIO_CRIACAO = :USUARIO_CRIACAO,\n"
                            "       DATA_CRIACAO = :DATA_CRIACAO\n"
                            " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO\n"
                            "   AND CASE WHEN STATUS = 'I' THEN 'I' ELSE 'D' END = CAST(:TIPO AS VARCHAR)"));
    q.paramByName(u"TIPO").setAsString(tipo == QLatin1String("I") ? QStringLiteral("I") : QStringLiteral("D"));
    if (tipo == QLatin1String("I")) {
        q.paramByName(u"USUARIO_CRIACAO").setAsString(UsuarioBanco());
        q.paramByName(u"DATA_CRIACAO").setAsDateTime(DataHoraServidor());
    } else {
        q.paramByName(u"USUARIO_CRIACAO").clear();
        q.paramByName(u"DATA_CRIACAO").clear();
    }
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(db::variantToFloat(idImportacao));
    try {
        db::Transaction transacao(banco);
        const EsperaTravas espera(banco);
        q.execSQL();
        transacao.commit();
    } catch (const std::exception& e) {
        if (!ConflitoConcorrencia(e))
            throw;
        qWarning("the import's creation stamp was left to another user's operation: %s", e.what());
    }
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::Grava()
{
    db::Database& banco = MainTable->database();
    try {
        db::Transaction transacao(banco);
        const EsperaTravas espera(banco);
        // The record editor's save takes the transaction over and commits it with the row.
        TF_DetailGrid5::Grava();
        transacao.commit();
    } catch (const std::exception& e) {
        if (ConflitoConcorrencia(e))
            throw Error(MensagemConcorrencia);
        throw;
    }
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_NovoClick()
{
    TF_DetailGrid5::B_NovoClick();
    ReabreItens();
    habilitaControles(QStringLiteral("P"));
}

// ---- Files ----

bool TF_OrdemRecebimentoImportarProdutoDetalhe::RetornaLayoutFornecedor(int layout, double fornecedor)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT id_layout_arquivo_exp_rec FROM zorla_mat.fornecedor "
                            "WHERE codigo_fornecedor = :CODIGO_FORNECEDOR"));
    q.paramByName(u"CODIGO_FORNECEDOR").setAsFloat(fornecedor);
    q.open();
    const qint64 doFornecedor = q.isEmpty() ? 0 : q.fieldAt(0).asInteger();
    return doFornecedor == layout;
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivo(const QString& caminho, int layout)
{
    LeitoresArquivo.ImportaArquivo(MainTable->field(u"CODIGO_EMPRESA").value(),
                                   MainTable->field(u"CODIGO_FORNECEDOR").value(), caminho, layout);
}

// ---- Readings ----

CabecalhoLeitura TF_OrdemRecebimentoImportarProdutoDetalhe::CabecalhoDaLeitura()
{
    CabecalhoLeitura c;
    c.fornecedor = MainTable->field(u"CODIGO_FORNECEDOR").asFloat();
    c.idImportacao = MainTable->field(u"ID_IMPORTACAO_PRODUTO").asFloat();
    c.idLayout = MainTable->field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asFloat();
    c.documento = DadosArquivoHeader.documento;
    c.serie = DadosArquivoHeader.serie;
    c.MarcaDivergente = [this] {
        // The mark goes only onto an import the database still holds pending or divergent, its row taken
        // first as the generation, its undo and the cancel take it: another user's generation or cancel since
        // the screen showed the import is not written over, and the screen shows it instead.
        // The mark's transaction (the host's when it holds one) goes on into the save, which commits it.
        std::optional<db::Transaction> transacao;
        try {
            transacao.emplace(MainTable->database(), db::Transaction::TakeOver);
            const EsperaTravas espera(transacao->database());
            const std::optional<ImportacaoTravada> travada =
                TravaImportacao(MainTable->field(u"ID_IMPORTACAO_PRODUTO").asFloat());
            if (!travada || (travada->status != QLatin1String("P") && travada->status != QLatin1String("D"))) {
                transacao.reset();
                mostraImportacaoAtual();
                return;
            }
        } catch (const std::exception& e) {
            transacao.reset();
            // Another user holds the row past the lock wait: the reading has shown its own box, and the import
            // is left to that user's operation, as the database holds it.
            if (ConflitoConcorrencia(e)) {
                mostraImportacaoAtual();
                return;
            }
            throw;
        }
        if (!MainTable->editing())
            MainTable->edit();
        MainTable->field(u"STATUS").setAsString(QStringLiteral("D"));
        Grava();
        transacao->commit();
    };
    // A file refused for another user's generation, cancel or removal: the row and the controls that follow
    // it take what the database holds.
    c.MostraImportacaoAtual = [this] { mostraImportacaoAtual(); };
    return c;
}

TelaLeitura TF_OrdemRecebimentoImportarProdutoDetalhe::TelaDaLeitura()
{
    TelaLeitura t;
    t.SelecionaCaminho = [this] { edtCaminhoArquivo->selectAll(); };
    t.HabilitaInconsistencia = [this] { B_Inconsistencia->setEnabled(true); };
    t.ClicaInconsistencia = [this] { B_InconsistenciaClick(); };
    t.Gravada = [this] { leituraGravada_ = true; };
    return t;
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivo447(const QString& caminho)
{
    LeEmbutido(caminho, [](const QStringList& linhas) { return std::make_unique<Leitura447>(linhas); });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::LeEmbutido(const QString& caminho,
                                                            const MotorLeitura::FabricaLayout& layout)
{
    MotorLeitura leitor(CabecalhoDaLeitura(), Inconsistencias, *ProgressoLeitura, app().messages(), TelaDaLeitura());
    if (TamanhoLoteLeitura > 0)
        leitor.TamanhoLote = TamanhoLoteLeitura;
    leitor.Le(caminho, layout);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivoCSV(const QString& caminho)
{
    LeEmbutido(caminho, [](const QStringList& linhas) { return std::make_unique<LeituraCSV>(linhas); });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivo218(const QString& caminho)
{
    // The series and the document of every item are the receipt's, whatever the file holds.
    const double serie = DadosArquivoHeader.serie;
    const double documento = DadosArquivoHeader.documento;
    LeEmbutido(caminho, [serie, documento](const QStringList& linhas) {
        return std::make_unique<Leitura218>(linhas, serie, documento);
    });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivo251(const QString& caminho)
{
    LeEmbutido(caminho, [](const QStringList& linhas) { return std::make_unique<Leitura251>(linhas); });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::LeUsuario(const std::function<void(LeituraDelimitada&)>& le)
{
    LeituraDelimitada leitor(CabecalhoDaLeitura(), Inconsistencias, *ProgressoLeitura, app().messages(),
                             TelaDaLeitura());
    if (TamanhoLoteLeitura > 0)
        leitor.TamanhoLote = TamanhoLoteLeitura;
    le(leitor);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivoDelimitado(const QString& caminho, int layout,
                                                                          QChar delimitador)
{
    LeUsuario([&](LeituraDelimitada& leitor) {
        if (delimitador == u',')
            leitor.ImportaArquivoVirgula(caminho, layout);
        else
            leitor.ImportaArquivoPontoVirgula(caminho, layout);
    });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivoFixo(const QString& caminho, int layout)
{
    LeUsuario([&](LeituraDelimitada& leitor) { leitor.ImportaArquivoFixo(caminho, layout); });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::ImportaArquivoJSON(const QString& caminho, int layout)
{
    LeUsuario([&](LeituraDelimitada& leitor) { leitor.ImportaArquivoJSON(caminho, layout); });
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::perguntaEImporta(const QString& caminho, int layout)
{
    if (app().messages().ask(QStringLiteral("Deseja importar o arquivo?"), ui::Button::Yes | ui::Button::No)
        != ui::Button::Yes)
        return;
    Inconsistencias.Esvazia();
    leituraGravada_ = false;
    ImportaArquivo(caminho, layout);
    // A file stored: a lost connection as the boxes are read again is told as the file stored, and the screen reads
    // the import again once a connection is back.
    db::Database& banco = MainTable->database();
    if (leituraGravada_)
        ReleAposGravacao(banco, *this, [this] { ReabreItens(); }, [this, id = idImportacao()] { releImportacao(id); });
    else if (banco.connectionLost())
        // The reading met the loss (its box told where): the import as the database holds it once a connection is
        // back, stored or not when the commit's answer was lost.
        ReleQuandoVoltar(banco, *this, [this, id = idImportacao()] { releImportacao(id); });
    else
        ReabreItens();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::confereCaminho(const QString& caminho)
{
    // Before the question: a path that names no file, or a folder, a FIFO or a device, or a file too large to be
    // a supplier's, is refused at once saying so (the reading opens the file once and checks it again).
    const QString recusa =
        RecusaDoCaminho(caminho, DeploymentSettings::load().importacaoTamanhoMaximo,
                        QStringLiteral("Arquivo informado não localizado. Por favor verifique."));
    if (!recusa.isEmpty())
        throw Error(recusa);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnAdicionaArquivoClick()
{
    auto& mensagens = app().messages();
    const QVariant existente =
        BuscaValor(QStringLiteral("zorla_ven.layout_arquivo_exp_rec"), QStringLiteral("id_layout_arquivo_exp_rec"),
                   QStringLiteral("id_layout_arquivo_exp_rec"), QString(), DadosArquivoHeader.id_layout_arquivo_exp_rec);
    const int layout = existente.isValid() && !existente.isNull() ? int(db::variantToInteger(existente)) : 0;
    if (!RetornaLayoutFornecedor(layout, DadosArquivoHeader.fornecedor)) {
        Progresso.Limpa();
        mensagens.show(ui::MsgKind::Warning,
                       QStringLiteral("Para importar um arquivo com layout diferente do que ja foi importado nesta Ordem "
                                      "de Recebimento, é necessário fazer a exclusão de todos os itens importados e "
                                      "realizar o processo novamente, utilizando sempre arquivos de mesmo layout!.\r"
                                      "Por favor verifique."));
        if (!Q_ItensImportados.active() || Q_ItensImportados.isEmpty())
            close();
        throw SilentAbort();
    }
    if (!btnAdicionaArquivo->isEnabled())
        return;

    try {
        if (MainTable->editing())
            Grava();
        const QString caminho = edtCaminhoArquivo->text().trimmed();
        if (!caminho.isEmpty()) {
            confereCaminho(caminho);
            perguntaEImporta(caminho, layout);
        } else {
            QFileDialog dialogo(this);
            dialogo.setOption(QFileDialog::DontUseNativeDialog);
            dialogo.setAcceptMode(QFileDialog::AcceptOpen);
            dialogo.setFileMode(QFileDialog::ExistingFile);
            dialogo.setNameFilter(QStringLiteral("*.*"));
            if (app().modal().exec(dialogo) == QDialog::Accepted && !dialogo.selectedFiles().isEmpty()) {
                const QString escolhido = dialogo.selectedFiles().constFirst();
                edtCaminhoArquivo->setText(escolhido);
                confereCaminho(escolhido);
                perguntaEImporta(escolhido, layout);
            }
        }
    } catch (const SilentAbort&) {
        // A refusal leaves no phase on the status line: what the last reading showed is not this file's.
        Progresso.Limpa();
        edtCaminhoArquivo->clear();
    } catch (const std::exception& e) {
        Progresso.Limpa();
        // A file stored before the connection went is no failure of the import: the loss says what it left.
        if (db::connectionLossOf(e) == db::DbError::Loss::AfterCommit)
            mensagens.show(ui::MsgKind::Error, TextoFalhaImportacao(e));
        else
            mensagens.show(ui::MsgKind::Error, QStringLiteral("Falha ao importar o arquivo.\r") + TextoFalhaImportacao(e));
        edtCaminhoArquivo->clear();
    }

    if (!MainTable->editing())
        Altera();
    habilitaControles(statusAtual());
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnRemoveArquivoClick()
{
    if (!btnRemoveArquivo->isEnabled())
        return;
    auto& mensagens = app().messages();
    edtCaminhoArquivo->setFocus(Qt::OtherFocusReason);
    const QVariant id = idImportacao();
    const QString sql = QStringLiteral("SELECT ID_IMPORTACAO_PRODUTO_ARQUIVO \"Código\", NOME_ARQUIVO \"Arquivo\"\n"
                                       "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
                                       " WHERE ID_IMPORTACAO_PRODUTO = %1")
                            .arg(id.isValid() && !id.isNull() ? QString::number(db::variantToInteger(id))
                                                              : QStringLiteral("NULL"));
    const QVariant arquivo = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch);

    const auto finalmente = [this] {
        edtCaminhoArquivo->clear();
        habilitaControles(statusAtual());
    };
    try {
        if (arquivo.isValid() && !arquivo.isNull()
            && mensagens.ask(QStringLiteral("Deseja remover o arquivo selecionado?"), ui::Button::Yes | ui::Button::No)
                == ui::Button::Yes) {
            const double chave = db::variantToFloat(arquivo);
            const QVariant nome = BuscaValor(QStringLiteral("zorla_ven.importacao_produto_arquivo"),
                                             QStringLiteral("nome_arquivo"),
                                             QStringLiteral("id_importacao_produto_arquivo"), QString(), chave);
            edtCaminhoArquivo->setText(nome.isValid() ? db::variantToText(nome) : QString());
            const QString status = statusAtual();
            if (status == QLatin1String("D") || status == QLatin1String("P")) {
                db::Query q;
                db::Database& banco = q.database();
                try {
                    db::Transaction transacao(banco, db::Transaction::TakeOver);
                    // The import's row is held until the commit and its status read as the database holds it:
                    // a generation, undo, cancel or delete by another user since the screen showed the import
                    // finished first (and the file stays with what that user left) or waits for the removal.
                    const EsperaTravas espera(banco);
                    ConfereImportacaoLeitura(banco, db::variantToFloat(id));
                    q.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM\n"
                                            " WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = :ID_IMPORTACAO_PRODUTO_ARQUIVO"));
                    q.paramByName(u"ID_IMPORTACAO_PRODUTO_ARQUIVO").setAsFloat(chave);
                    q.execSQL();
                    q.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO\n"
                                            " WHERE ID_IMPORTACAO_PRODUTO_ARQUIVO = :ID_IMPORTACAO_PRODUTO_ARQUIVO"));
                    q.paramByName(u"ID_IMPORTACAO_PRODUTO_ARQUIVO").setAsFloat(chave);
                    q.execSQL();
                    transacao.commit();
                    ReabreItens();
                } catch (const std::exception& e) {
                    if (dynamic_cast<const ImportacaoAlteradaLeitura*>(&e) || ConflitoConcorrencia(e)) {
                        // Another user's operation holds or changed the import: the row shows what the
                        // database holds, and the controls follow it.
                        mensagens.show(ui::MsgKind::Error, TextoFalha(e), QStringLiteral("Erro"));
                        mostraImportacaoAtual();
                        if (!MainTable->editing())
                            Altera();
                    } else {
                        mensagens.show(ui::MsgKind::Error,
                                       QStringLiteral("Falha ao remover o arquivo selecionado. ") + TextoFalhaImportacao(e),
                                       QStringLiteral("Erro"));
                    }
                }
            } else {
                mensagens.show(ui::MsgKind::Warning,
                               QStringLiteral("ATENÇÃO! A remoção de arquivos poderá ser feita somente para registros "
                                              "\"Pendentes\" e \"Divergentes\". Por favor verifique."));
            }
        }
    } catch (...) {
        finalmente();
        throw;
    }
    finalmente();
}

// ---- Expected boxes ----

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_ImportarClick()
{
    const auto releConsistencia = [this] {
        // A lost connection reads nothing: the caller's screen keeps what it shows until the connection is back.
        if (ReabreConsistenciaRecepcao && !MainTable->database().connectionLost())
            ReabreConsistenciaRecepcao();
    };
    bool gravou = false;
    try {
        if (B_Importar->isEnabled()) {
            if (!Q_ItensImportados.active() || Q_ItensImportados.isEmpty()) {
                app().messages().show(ui::MsgKind::Error, QStringLiteral("Não Existem itens a serem importados!"));
            } else {
                if (B_Importar->text() == kImportar)
                    gravou = GeraConsistenciaItemRecepcao();
                else
                    gravou = DesfazImportacao();
                habilitaControles(statusAtual());
            }
        }
    } catch (...) {
        releConsistencia();
        throw;
    }
    // After the commit, a lost connection in the receipt's view is told as the operation stored; the screen reads
    // the import again once a connection is back.
    if (gravou && ReabreConsistenciaRecepcao)
        ReleAposGravacao(MainTable->database(), *this, releConsistencia,
                         [this, id = idImportacao()] { releImportacao(id); });
    else
        releConsistencia();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::releImportacao(const QVariant& id)
{
    db::Query& linha = *MainTable;
    if (!linha.active()) {
        linha.open();
        if (!linha.locate(QStringLiteral("ID_IMPORTACAO_PRODUTO"), id)) {
            ReabreItens();
            habilitaControles(statusAtual());
            return;
        }
    }
    mostraImportacaoAtual();
    if (!linha.editing())
        Altera();
    habilitaControles(statusAtual());
    if (ReabreConsistenciaRecepcao)
        ReabreConsistenciaRecepcao();
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::mostraErro(const std::exception& e)
{
    app().messages().show(ui::MsgKind::Error, TextoFalhaImportacao(e), QStringLiteral("Erro"));
}

namespace {

// A refusal because another user changed the import since the screen showed it: nothing was written, and
// the import is not marked divergent over the other user's change.
class ImportacaoAlterada : public Error {
public:
    using Error::Error;
};

}  // namespace

// The import's row, taken for the current transaction. The generation and the undo check what they find:
// a row that another user moved to a status the button no longer applies to is refused.
ImportacaoTravada TF_OrdemRecebimentoImportarProdutoDetalhe::travaImportacao(const QStringList& aceitos)
{
    db::Query& linha = *MainTable;
    const double id = linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat();
    const std::optional<ImportacaoTravada> travada = TravaImportacao(id);
    if (!travada)
        throw ImportacaoAlterada(TextoImportacaoAlterada(id, QStringLiteral("excluída")));
    if (travada->status != linha.field(u"STATUS").asString() && !aceitos.contains(travada->status))
        throw ImportacaoAlterada(TextoImportacaoAlterada(id, travada->status));
    return *travada;
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::mostraImportacaoAtual()
{
    db::Query& linha = *MainTable;
    linha.cancelUpdates();
    db::Query q(&linha.database());
    q.setSql(QStringLiteral("SELECT STATUS, SEQUENCIAL_ROMANEIO, DATA_IMPORTACAO, USUARIO_PROCESSAMENTO\n"
                            "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO\n"
                            " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO"));
    q.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat());
    q.open();
    // The boxes too: the other user may have removed or read files before the change.
    if (q.isEmpty()) {
        ReabreItens();
        return;
    }
    // The row takes what the database holds, as read, with nothing left to write.
    linha.edit();
    for (const char16_t* nome : {u"STATUS", u"SEQUENCIAL_ROMANEIO", u"DATA_IMPORTACAO", u"USUARIO_PROCESSAMENTO"})
        if (db::Field* f = linha.findField(nome))
            f->setValue(q.field(nome).value());
    linha.post();
    linha.commitUpdates();
    ReabreItens();
}

bool TF_OrdemRecebimentoImportarProdutoDetalhe::GeraConsistenciaItemRecepcao()
{
    db::Query& linha = *MainTable;
    db::Database& banco = linha.database();
    const QVariant id = idImportacao();
    bool gravou = false;
    try {
        db::Transaction transacao(banco, db::Transaction::TakeOver);
        const EsperaTravas espera(banco);
        const ImportacaoTravada travada = travaImportacao({QStringLiteral("D"), QStringLiteral("P")});
        const QString status = travada.status;
        if (status != QLatin1String("D") && status != QLatin1String("P"))
            throw Error(QStringLiteral("ATENÇÃO! Para Gerar Consistencia Item Recepção a importação de produtos\r\n"
                                       "deverá estar com a situação Pendente ou Divergente. Por favor verifique."));
        DadosGeracaoConsistencia dados;
        dados.idImportacao = linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat();
        dados.empresa = linha.field(u"CODIGO_EMPRESA").asFloat();
        dados.romaneio = travada.romaneio;
        dados.documento = DadosArquivoHeader.documento;
        dados.serie = DadosArquivoHeader.serie;
        // Asked once: the parameter cannot change inside the transaction.
        dados.desmontarPallet = RetornaDesmontarPallet(db::variantToFloat(EmpresaAtual()));
        // The orders of the document, as their closing holds them, before the boxes are written.
        TravaOrdensDoDocumento(dados.documento, dados.serie);
        const double romaneio = GeraConsistenciaImportacao(dados);

        // The row goes with the boxes: saved in the same transaction, which its save commits.
        const QDateTime agora = DataHoraServidor();
        const QString usuario = UsuarioBanco();
        // Only the generation's own columns are written: the row's other columns stay as the database holds
        // them, whatever layout the list was opened with.
        const ColunasImportacao colunas = {{QStringLiteral("STATUS"), QStringLiteral("I")},
                                           {QStringLiteral("DATA_IMPORTACAO"), agora},
                                           {QStringLiteral("USUARIO_PROCESSAMENTO"), usuario},
                                           {QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio}};
        GravaColunasImportacao(dados.idImportacao, colunas);
        transacao.commit();
        gravou = true;
        MostraColunasImportacao(linha, colunas);
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        if (dynamic_cast<const ImportacaoAlterada*>(&e) || ConflitoConcorrencia(e)) {
            // Another user's operation holds or changed the import: nothing is written over it, the row
            // shows what the database holds.
            app().messages().show(ui::MsgKind::Error, TextoFalha(e), QStringLiteral("Erro"));
            mostraImportacaoAtual();
            if (!linha.editing())
                Altera();
            return false;
        }
        mostraErro(e);
        if (db::isConnectionLost(e)) {
            // The divergence is not written: the row shows what the screen showed before, and the import as the
            // database holds it once a connection is back (stored or not, when the commit's answer was lost).
            linha.cancelUpdates();
            if (!linha.editing())
                Altera();
            ReleSePerdida(e, banco, *this, [this, id] { releImportacao(id); });
            return false;
        }
        // Nothing of the generation is left: the import is marked "D", its status only. The mark takes the
        // import's row again and goes only where the database holds it pending, divergent or as the screen
        // showed it: another user's generation or cancel that waited for this one, or holds the row past the
        // lock wait, stays, and the screen shows the import as the database holds it.
        const QString mostrado = linha.field(u"STATUS").asString();
        linha.cancelUpdates();
        const ColunasImportacao divergente = {{QStringLiteral("STATUS"), QStringLiteral("D")}};
        std::optional<db::Transaction> marcacao;
        try {
            marcacao.emplace(banco, db::Transaction::TakeOver);
            const EsperaTravas espera(banco);
            const std::optional<ImportacaoTravada> travada =
                TravaImportacao(linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat());
            if (!travada
                || (travada->status != QLatin1String("P") && travada->status != QLatin1String("D")
                    && travada->status != mostrado)) {
                marcacao.reset();
                mostraImportacaoAtual();
                if (!linha.editing())
                    Altera();
                return false;
            }
            GravaColunasImportacao(linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat(), divergente);
            marcacao->commit();
        } catch (const std::exception& marca) {
            marcacao.reset();
            if (ConflitoConcorrencia(marca)) {
                mostraImportacaoAtual();
                if (!linha.editing())
                    Altera();
                return false;
            }
            Altera();
            ReleSePerdida(marca, banco, *this, [this, id] { releImportacao(id); });
            throw;
        } catch (...) {
            // The row shows what the database still holds.
            marcacao.reset();
            Altera();
            throw;
        }
        MostraColunasImportacao(linha, divergente);
    }
    if (!linha.editing())
        Altera();
    return gravou;
}

bool TF_OrdemRecebimentoImportarProdutoDetalhe::DesfazImportacao()
{
    db::Query& linha = *MainTable;
    db::Database& banco = linha.database();
    const QVariant id = idImportacao();
    bool gravou = false;
    try {
        db::Transaction transacao(banco, db::Transaction::TakeOver);
        const EsperaTravas espera(banco);
        const ImportacaoTravada travada = travaImportacao({QStringLiteral("I")});
        if (travada.status != QLatin1String("I"))
            throw ImportacaoAlterada(TextoImportacaoAlterada(linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat(),
                                                             travada.status));
        const QVariant romaneio = travada.romaneio;
        if (const std::optional<QString> recusa = RomaneioUtilizadoNaRecepcao(romaneio))
            throw Error(*recusa);
        // The orders the boxes feed, as their closing holds them: a box a closing recorded stays.
        if (const std::optional<double> encerrada = TravaOrdensDasCaixas(romaneio))
            throw ImportacaoAlterada(QStringLiteral("A Ordem de Recebimento %1 foi alterada por outro usuário "
                                                    "(situação atual: Encerrada). Operação cancelada.")
                                         .arg(QString::number(*encerrada, 'f', 0)));
        try {
            DesfazConsistenciaImportacao(linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat(), romaneio);
            // The undo's own columns only, committed with the boxes' removal.
            const ColunasImportacao colunas = {{QStringLiteral("STATUS"), QStringLiteral("P")},
                                               {QStringLiteral("DATA_IMPORTACAO"), QVariant()},
                                               {QStringLiteral("USUARIO_PROCESSAMENTO"), QVariant()}};
            GravaColunasImportacao(linha.field(u"ID_IMPORTACAO_PRODUTO").asFloat(), colunas);
            transacao.commit();
            gravou = true;
            MostraColunasImportacao(linha, colunas);
        } catch (const SilentAbort&) {
            throw;
        } catch (const std::exception& e) {
            // Another user's lock and a lost connection keep their own messages.
            if (ConflitoConcorrencia(e) || db::isConnectionLost(e))
                throw;
            throw Error(QStringLiteral("Falha ao desfazer importação dos produtos. Erro: ") + TextoFalhaImportacao(e));
        }
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        // The import keeps its status and boxes: the row goes back to what the database holds.
        linha.cancelUpdates();
        if (dynamic_cast<const ImportacaoAlterada*>(&e) || ConflitoConcorrencia(e)) {
            app().messages().show(ui::MsgKind::Error, TextoFalha(e), QStringLiteral("Erro"));
            mostraImportacaoAtual();
        } else {
            mostraErro(e);
            // The import as the database holds it once a connection is back.
            ReleSePerdida(e, banco, *this, [this, id] { releImportacao(id); });
        }
    }
    if (!linha.editing())
        Altera();
    return gravou;
}

// ---- Reports ----

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_LayoutClick()
{
    VisualizaLayoutArquivo(int(DadosArquivoHeader.id_layout_arquivo_exp_rec), this);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::B_InconsistenciaClick()
{
    if (!B_Inconsistencia->isEnabled())
        return;
    TF_Preview visualizacao(this);
    visualizacao.Execute(ppRelInconsistencia);
}

void TF_OrdemRecebimentoImportarProdutoDetalhe::btnImprimirClick()
{
    TF_Listagem5 listagem;
    listagem.setOrientation(report::Orientation::Landscape);
    listagem.CriaRelatorio(*View_ItensImportados);
    listagem.QRLabel1->text = windowTitle();
    listagem.Preview();
}

}  // namespace zorla
