#include "import/screens/U_OrdemRecebimentoImportarProduto.h"

#include "framework/Concorrencia.h"
#include "framework/ConexaoPerdida.h"
#include "framework/U_ZORLA.h"
#include "import/boxes/ConsistenciaImportacao.h"
#include "import/engine/MotorLeitura.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <optional>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

const QString kBlocoImportado = QStringLiteral("CRITERIO-IMPORTADO");

// Every column of the import, in the table's order.
const char* const kColunas[] = {"ID_IMPORTACAO_PRODUTO", "DATA_CRIACAO", "USUARIO_CRIACAO", "DATA_IMPORTACAO",
                                "USUARIO_PROCESSAMENTO", "CODIGO_EMPRESA", "CODIGO_FORNECEDOR", "SEQUENCIAL_ROMANEIO",
                                "STATUS", "LAYOUT", "ID_LAYOUT_ARQUIVO_EXP_REC", "ORIGEM"};

QString sqlInsere()
{
    QStringList colunas, valores;
    for (const char* c : kColunas) {
        colunas << QString::fromLatin1(c);
        valores << QStringLiteral(":") + QString::fromLatin1(c);
    }
    return QStringLiteral("INSERT INTO ZORLA_VEN.IMPORTACAO_PRODUTO\n  (%1)\nVALUES\n  (%2)")
        .arg(colunas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")));
}

// The columns the generation, its undo, the cancel and the reading's divergence own: a save writes them only
// when its row changed them, so that a screen read before another user's operation leaves that operation's
// values (each operation checks them on the locked row first).
const char* const kColunasDaOperacao[] = {"STATUS", "SEQUENCIAL_ROMANEIO", "DATA_IMPORTACAO", "USUARIO_PROCESSAMENTO"};

// The files an import holds (their keys in order, separated by commas), for the import of the key given as SQL:
// what its readings stored, which a delete takes with the import.
QString SqlArquivosImportacao(const QString& importacao)
{
    return QStringLiteral("(SELECT string_agg(CAST(IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO AS VARCHAR), ','\n"
                          "                   ORDER BY IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO)\n"
                          "          FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA\n"
                          "         WHERE IPA.ID_IMPORTACAO_PRODUTO = %1)")
        .arg(importacao);
}

QString sqlAltera()
{
    QStringList atribuicoes;
    for (const char* c : kColunas) {
        const bool daOperacao = std::any_of(std::begin(kColunasDaOperacao), std::end(kColunasDaOperacao),
                                            [&](const char* o) { return qstrcmp(o, c) == 0; });
        atribuicoes << (daOperacao ? QStringLiteral("%1 = CASE WHEN :%1 IS DISTINCT FROM :OLD_%1 THEN :%1 ELSE %1 END")
                                   : QStringLiteral("%1 = :%1"))
                           .arg(QString::fromLatin1(c));
    }
    return QStringLiteral("UPDATE ZORLA_VEN.IMPORTACAO_PRODUTO\n   SET %1\n WHERE ID_IMPORTACAO_PRODUTO = :OLD_ID_IMPORTACAO_PRODUTO")
        .arg(atribuicoes.join(QStringLiteral(",\n       ")));
}

}  // namespace

const QColor TF_OrdemRecebimentoImportarProduto::kCorLinhaAtual = QColor(10, 36, 106);

QColor TF_OrdemRecebimentoImportarProduto::CorDoStatus(const QString& status)
{
    if (status == QLatin1String("C"))
        return QColor(255, 0, 0);
    if (status == QLatin1String("I"))
        return QColor(0, 0, 255);
    if (status == QLatin1String("D"))
        return QColor(128, 0, 128);
    if (status == QLatin1String("P"))
        return QColor(0, 0, 0);
    return {};
}

TF_OrdemRecebimentoImportarProduto::TF_OrdemRecebimentoImportarProduto(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoImportarProduto"));
    setWindowTitle(QStringLiteral("Importação de Produtos"));
    resize(1000, 600);

    // Casts inside the optional block are written CAST(...): switching it off doubles its colons.
    MainTable.setSql(QStringLiteral(
        "SELECT IP.ID_IMPORTACAO_PRODUTO, DOC.NUMERO_DOCUMENTO, DOC.SERIE,\n"
        "       IP.CODIGO_EMPRESA, E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA,\n"
        "       IP.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,\n"
        "       IP.DATA_CRIACAO, IP.USUARIO_CRIACAO, IP.DATA_IMPORTACAO, IP.USUARIO_PROCESSAMENTO,\n"
        "       IP.SEQUENCIAL_ROMANEIO, IP.STATUS, IP.LAYOUT, IP.ID_LAYOUT_ARQUIVO_EXP_REC, IP.ORIGEM,\n"
        "       ") + SqlArquivosImportacao(QStringLiteral("IP.ID_IMPORTACAO_PRODUTO")) + QStringLiteral(" ARQUIVOS\n"
        "  FROM ZORLA_VEN.IMPORTACAO_PRODUTO IP\n"
        "  JOIN ZORLA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = IP.CODIGO_EMPRESA\n"
        "  JOIN ZORLA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = IP.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN (SELECT DISTINCT IPA.ID_IMPORTACAO_PRODUTO, IPI.NUMERO_DOCUMENTO, IPI.SERIE\n"
        "               FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA\n"
        "               JOIN ZORLA_VEN.IMPORTACAO_PRODUTO_ITEM IPI\n"
        "                 ON IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO) DOC\n"
        "    ON DOC.ID_IMPORTACAO_PRODUTO = IP.ID_IMPORTACAO_PRODUTO\n"
        " WHERE (IP.CODIGO_EMPRESA = CAST(:CODIGO_EMPRESA AS NUMERIC) OR CAST(:CODIGO_EMPRESA AS NUMERIC) = 0)\n"
        "   AND ZORLA.PERMISSAO_EMPRESA(IP.CODIGO_EMPRESA) = 1\n"
        "   /*CRITERIO-IMPORTADO(I)*/ AND IP.ID_IMPORTACAO_PRODUTO = CAST(:ID_IMPORTACAO_PRODUTO AS NUMERIC) "
        "/*CRITERIO-IMPORTADO(F)*/\n"
        "   AND ((IP.STATUS = 'P' AND CAST(:PENDENTES AS INTEGER) = 1)\n"
        "     OR (IP.STATUS = 'I' AND CAST(:IMPORTADOS AS INTEGER) = 1)\n"
        "     OR (IP.STATUS = 'D' AND CAST(:DIVERGENTES AS INTEGER) = 1)\n"
        "     OR (IP.STATUS = 'C' AND CAST(:CANCELADOS AS INTEGER) = 1))\n"
        " ORDER BY IP.ID_IMPORTACAO_PRODUTO, DOC.NUMERO_DOCUMENTO, DOC.SERIE"));
    UPD_MainTable.insertSql.setText(sqlInsere());
    UPD_MainTable.modifySql.setText(sqlAltera());
    UPD_MainTable.deleteSql.setText(QStringLiteral("DELETE FROM ZORLA_VEN.IMPORTACAO_PRODUTO\n"
                                                   " WHERE ID_IMPORTACAO_PRODUTO = :OLD_ID_IMPORTACAO_PRODUTO"));
    UPD_MainTable.setRowGoneText(QStringLiteral("A Importação %1 foi excluída por outro usuário. Operação cancelada."),
                                 QStringLiteral("ID_IMPORTACAO_PRODUTO"));
    // The rules must stop the post and the delete: they run unguarded, inside the editor's save.
    B_Filtro->setText(QStringLiteral("&Cancelar"));
    B_Filtro->setToolTip(QStringLiteral("Cancelar o Registro Selecionado"));
    MainTable.afterInsert = [this](db::DataSet&) { MainTableAfterInsert(); };
    MainTable.beforePost = [this](db::DataSet&) { MainTableBeforePost(); };
    MainTable.beforeDelete = [this](db::DataSet&) { MainTableBeforeDelete(); };

    Q_Empresa.setObjectName(QStringLiteral("Q_Empresa"));
    Q_Empresa.setSql(QStringLiteral("SELECT 0 CODIGO_EMPRESA, '(0) < Todas >' RAZAO_SOCIAL\n"
                                    "UNION ALL\n"
                                    "SELECT * FROM (SELECT CODIGO_EMPRESA, concat('(', CODIGO_EMPRESA, ') ', RAZAO_SOCIAL)\n"
                                    "                 FROM ZORLA_FIS.EMPRESA\n"
                                    "                WHERE ZORLA.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1\n"
                                    "                ORDER BY CODIGO_EMPRESA) EMPRESAS"));

    auto* corpo = new QVBoxLayout(clientArea());
    corpo->setContentsMargins(4, 4, 4, 4);
    pnlFiltro = new QFrame(clientArea());
    pnlFiltro->setObjectName(QStringLiteral("pnlFiltro"));
    auto* filtro = new QHBoxLayout(pnlFiltro);
    filtro->addWidget(new QLabel(QStringLiteral("Empresa"), pnlFiltro));
    cbEmpresa = new QComboBox(pnlFiltro);
    cbEmpresa->setObjectName(QStringLiteral("cbEmpresa"));
    cbEmpresa->setMinimumWidth(250);
    filtro->addWidget(cbEmpresa);
    filtro->addWidget(new QLabel(QStringLiteral("Campo"), pnlFiltro));
    cbCampo = new QComboBox(pnlFiltro);
    cbCampo->setObjectName(QStringLiteral("cbCampo"));
    filtro->addWidget(cbCampo);
    cbOperador = new QComboBox(pnlFiltro);
    cbOperador->setObjectName(QStringLiteral("cbOperador"));
    cbOperador->addItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                          QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                          QStringLiteral(">="), QStringLiteral("<>")});
    filtro->addWidget(cbOperador);
    edtConteudo = new QLineEdit(pnlFiltro);
    edtConteudo->setObjectName(QStringLiteral("edtConteudo"));
    filtro->addWidget(edtConteudo, 1);
    const auto caixa = [this, filtro](const char* nome, const QString& texto) {
        auto* c = new QCheckBox(texto, pnlFiltro);
        c->setObjectName(QString::fromLatin1(nome));
        filtro->addWidget(c);
        return c;
    };
    chkPendentes = caixa("chkPendentes", QStringLiteral("Pendentes"));
    chkDivergentes = caixa("chkDivergentes", QStringLiteral("Divergente"));
    chkImportados = caixa("chkImportados", QStringLiteral("Importado"));
    chkCancelados = caixa("chkCancelados", QStringLiteral("Cancelados"));
    corpo->addWidget(pnlFiltro);

    View_Importacao = new ui::DbGrid(ui::DbGrid::Kind::Table, clientArea());
    View_Importacao->setObjectName(QStringLiteral("View_Importacao"));
    cxGridTV = View_Importacao;
    View_Importacao->setDataSource(&DS_MainTable);
    View_Importacao->setReadOnly(true);
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"ID_IMPORTACAO_PRODUTO", "Código", 70},
        {"NUMERO_DOCUMENTO", "Documento", 80},
        {"SERIE", "Série", 45},
        {"CODIGO_EMPRESA", "Empresa", 60},
        {"RAZAO_SOCIAL_EMPRESA", "Razão Social", 200},
        {"CODIGO_FORNECEDOR", "Fornecedor", 70},
        {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", 200},
        {"DATA_CRIACAO", "Data Criação", 120},
        {"USUARIO_CRIACAO", "Usuário Criação", 110},
        {"DATA_IMPORTACAO", "Data Importação", 120},
        {"USUARIO_PROCESSAMENTO", "Usuário Processamento", 130},
    };
    for (const auto& c : colunas) {
        ui::DbColumn& col = View_Importacao->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura);
        col.editable = false;
    }
    View_Importacao->applyColumns();
    View_Importacao->cellStyle = [this](ui::CellStyle& s) { pintaCelula(s); };
    connect(View_Importacao, &QAbstractItemView::doubleClicked, this,
            [this] { app().guard([this] { View_ImportacaoDblClick(); }); });
    corpo->addWidget(View_Importacao, 1);
}

TF_OrdemRecebimentoImportarProduto::~TF_OrdemRecebimentoImportarProduto()
{
    // The detail edits MainTable: it goes first.
    F_OrdemRecebimentoImportarProdutoDetalhe.reset();
    View_Importacao->cellStyle = nullptr;
    Q_Empresa.close();
}

void TF_OrdemRecebimentoImportarProduto::FormCreate()
{
    TF_EntryGrid5::FormCreate();
    F_OrdemRecebimentoImportarProdutoDetalhe =
        TF_Global_Form5::create<TF_OrdemRecebimentoImportarProdutoDetalhe>(static_cast<QWidget*>(this));
}

void TF_OrdemRecebimentoImportarProduto::pintaCelula(ui::CellStyle& s) const
{
    if (s.selected) {
        s.background = kCorLinhaAtual;
        s.foreground = Qt::white;
        return;
    }
    const db::Field* status = MainTable.findField(u"STATUS");
    if (!status)
        return;
    const QColor cor = CorDoStatus(db::variantToText(MainTable.valueAt(s.row, status->index())).left(1));
    if (cor.isValid())
        s.foreground = cor;
}

// ---- Showing ----

void TF_OrdemRecebimentoImportarProduto::FormShow()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    Q_Empresa.close();
    Q_Empresa.open();
    cbEmpresa->clear();
    for (Q_Empresa.first(); !Q_Empresa.eof(); Q_Empresa.next())
        cbEmpresa->addItem(Q_Empresa.fieldAt(1).asString(), Q_Empresa.fieldAt(0).value());
    const double atual = db::variantToFloat(EmpresaAtual());
    for (int i = 0; i < cbEmpresa->count(); ++i)
        if (db::variantToFloat(cbEmpresa->itemData(i)) == atual)
            cbEmpresa->setCurrentIndex(i);
    cbCampo->clear();
    for (int i = 0; i < View_Importacao->columnCount(); ++i)
        cbCampo->addItem(View_Importacao->column(i).caption);
    cbCampo->setCurrentIndex(cbCampo->count() > 1 ? 1 : 0);
    cbOperador->setCurrentIndex(0);
    chkPendentes->setChecked(true);
    chkDivergentes->setChecked(true);
    chkImportados->setChecked(false);
    chkCancelados->setChecked(false);
    TF_EntryGrid5::FormShow();
}

void TF_OrdemRecebimentoImportarProduto::B_LocalizaClick()
{
    TF_EntryGrid5::B_LocalizaClick();
    AlternaBlocosSQL(MainTable, {kBlocoImportado}, false);
    MainTable.close();
    MainTable.paramByName(u"CODIGO_EMPRESA").setAsFloat(DadosImportacao.empresa);
    if (DadosImportacao.id_importacao_produto != 0) {
        AlternaBlocosSQL(MainTable, {kBlocoImportado}, true);
        MainTable.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(DadosImportacao.id_importacao_produto);
    }
    for (const char16_t* flag : {u"PENDENTES", u"IMPORTADOS", u"DIVERGENTES", u"CANCELADOS"})
        MainTable.paramByName(flag).setAsInteger(1);
    MainTable.open();
}

// ---- Novo, Altera, Exclui ----

void TF_OrdemRecebimentoImportarProduto::B_NovoClick()
{
    // The import as its editor left it (the files read in it included), the list's current row: a delete from
    // the list compares what the list shows.
    const auto releitura = qScopeGuard([this] {
        app().guard([this] { releNaImportacao(DadosImportacao.id_importacao_produto); });
    });
    F_OrdemRecebimentoImportarProdutoDetalhe->NovoRegistro(MainTable);
}

void TF_OrdemRecebimentoImportarProduto::B_AlteraClick()
{
    const QVariant id = MainTable.active() && !MainTable.isEmpty() ? MainTable.field(u"ID_IMPORTACAO_PRODUTO").value()
                                                                   : QVariant();
    const auto releitura = qScopeGuard([this, id] { app().guard([this, id] { releNaImportacao(id); }); });
    F_OrdemRecebimentoImportarProdutoDetalhe->AlteraRegistro(MainTable);
}

void TF_OrdemRecebimentoImportarProduto::View_ImportacaoDblClick()
{
    if (B_Altera->isEnabled())
        B_AlteraClick();
}

void TF_OrdemRecebimentoImportarProduto::B_ExcluiClick()
{
    exclusaoRecusada_ = false;
    const QVariant id = MainTable.active() && !MainTable.isEmpty() ? MainTable.field(u"ID_IMPORTACAO_PRODUTO").value()
                                                                   : QVariant();
    const int linhas = MainTable.active() ? MainTable.recordCount() : 0;
    try {
        F_OrdemRecebimentoImportarProdutoDetalhe->ExcluiRegistro(MainTable);
        // The list holds an import once per document of its boxes: the rows of the other documents of a deleted
        // import go with it when the list is read again.
        if (id.isValid() && MainTable.active() && MainTable.recordCount() < linhas
            && MainTable.locate(QStringLiteral("ID_IMPORTACAO_PRODUTO"), id))
            B_LocalizaClick();
    } catch (const SilentAbort&) {
        // Refused for another user's change: the list shows the import as the database now holds it, still the
        // current row.
        if (exclusaoRecusada_)
            releNaImportacao(id);
        throw;
    } catch (const std::exception& e) {
        // Another user's operation held the import past the lock wait: nothing was deleted.
        if (!ConflitoConcorrencia(e))
            throw;
        app().messages().show(ui::MsgKind::Error, MensagemConcorrencia, QStringLiteral("Erro"));
    }
}

// The list read again with the import of that key as the current row, where the list still holds it: the next
// command on the list goes to the row the user chose, not to the first one.
void TF_OrdemRecebimentoImportarProduto::releNaImportacao(const QVariant& id)
{
    B_LocalizaClick();
    if (id.isValid() && !id.isNull() && MainTable.active() && !MainTable.isEmpty())
        MainTable.locate(QStringLiteral("ID_IMPORTACAO_PRODUTO"), id);
}

// ---- Cancel ----

void TF_OrdemRecebimentoImportarProduto::B_FiltroClick()
{
    if (!B_Filtro->isEnabled() || !MainTable.active() || MainTable.isEmpty())
        return;
    auto& mensagens = app().messages();
    // The list is read again after the cancel and after a refusal; the import stays the current row.
    const QVariant id = MainTable.field(u"ID_IMPORTACAO_PRODUTO").value();
    const QString recusa = QStringLiteral("ATENÇÃO! O Cancelamento poderá ser feita somente para registros "
                                          "\"Pendentes\" e \"Divergentes\". Por favor verifique.");
    // The question is asked only for a row the cancel applies to.
    const QString status = MainTable.field(u"STATUS").asString();
    if (status != QLatin1String("D") && status != QLatin1String("P")) {
        mensagens.show(ui::MsgKind::Warning, recusa);
        // The list shows the import as the database now holds it.
        releNaImportacao(id);
        return;
    }
    if (mensagens.ask(QStringLiteral("Deseja cancelar o registro selecionado?"), ui::Button::Yes | ui::Button::No)
        != ui::Button::Yes)
        return;
    // The row and the delete of its shipping list are one transaction: a failure leaves both as they were.
    // The import's row is taken first and its status checked as the database then holds it, so that a
    // generation running at the same moment either finishes first (and the cancel is refused) or waits.
    std::optional<db::Transaction> transacao;
    try {
        transacao.emplace(MainTable.database(), db::Transaction::TakeOver);
        const EsperaTravas espera(transacao->database());
        const std::optional<ImportacaoTravada> travada =
            TravaImportacao(MainTable.field(u"ID_IMPORTACAO_PRODUTO").asFloat());
        if (!travada || (travada->status != QLatin1String("D") && travada->status != QLatin1String("P"))) {
            transacao.reset();
            mensagens.show(ui::MsgKind::Warning, recusa);
            MainTable.cancelUpdates();
            releNaImportacao(id);
            return;
        }
        // The cancel writes its two columns only: the list's context (its layout) is not the import's.
        GravaColunasImportacao(MainTable.field(u"ID_IMPORTACAO_PRODUTO").asFloat(),
                               {{QStringLiteral("STATUS"), QStringLiteral("C")},
                                {QStringLiteral("SEQUENCIAL_ROMANEIO"), QVariant()}});
        // The shipping list the database names (a generation undone since the list was read keeps it).
        const QVariant romaneio = travada->romaneio;
        if (romaneio.isValid() && !romaneio.isNull())
            ExcluiRomaneio(romaneio);
        transacao->commit();
    } catch (const SilentAbort&) {
        throw;
    } catch (const std::exception& e) {
        transacao.reset();
        MainTable.cancelUpdates();
        // Another user's hold past the lock wait reads as every lock wait does (TextoFalhaImportacao).
        mensagens.show(ui::MsgKind::Error, TextoFalhaImportacao(e), QStringLiteral("Erro"));
        // A lost connection: the list reads its imports again once a connection is back.
        ReleSePerdida(e, MainTable.database(), *this, [this, id] { releNaImportacao(id); });
        return;
    }
    // After the commit a lost connection is told as the cancel stored.
    ReleAposGravacao(MainTable.database(), *this, [this, id] { releNaImportacao(id); });
}

// ---- Rules ----

void TF_OrdemRecebimentoImportarProduto::MainTableAfterInsert()
{
    db::Query& t = MainTable;
    const double id = ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_IMPORTACAO_PRODUTO"));
    t.field(u"ID_IMPORTACAO_PRODUTO").setAsFloat(id);
    t.field(u"CODIGO_EMPRESA").setAsFloat(DadosImportacao.empresa);
    t.field(u"DATA_CRIACAO").setAsDateTime(DataHoraServidor());
    t.field(u"USUARIO_CRIACAO").setAsString(UsuarioBanco());
    t.field(u"STATUS").setAsString(QStringLiteral("P"));
    t.field(u"CODIGO_FORNECEDOR").setAsFloat(DadosImportacao.fornecedor);
    t.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(DadosImportacao.id_layout_arquivo_exp_rec);
    t.field(u"ORIGEM").setAsString(DadosImportacao.origem);
    DadosImportacao.id_importacao_produto = id;
    if (F_OrdemRecebimentoImportarProdutoDetalhe)
        F_OrdemRecebimentoImportarProdutoDetalhe->habilitaControles(QStringLiteral("P"));
}

void TF_OrdemRecebimentoImportarProduto::MainTableBeforePost()
{
    db::Query& t = MainTable;
    t.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(DadosImportacao.id_layout_arquivo_exp_rec);
    if (t.field(u"ORIGEM").asString() != QLatin1String("R"))
        t.field(u"LAYOUT").setAsString(QStringLiteral("206"));
    else
        t.field(u"LAYOUT").clear();
}

void TF_OrdemRecebimentoImportarProduto::MainTableBeforeDelete()
{
    const auto recusa = [this] {
        app().messages().show(ui::MsgKind::Warning,
                              QStringLiteral("ATENÇÃO! A Exclusão poderá ser feita somente para registros \"Pendentes\" e "
                                             "\"Divergentes\". Por favor verifique."));
        throw SilentAbort();
    };
    const auto aceita = [](const QString& status) {
        return status == QLatin1String("D") || status == QLatin1String("P");
    };
    // Refused for the status the list shows: the list is read again too, as the database now holds the import.
    if (!aceita(MainTable.field(u"STATUS").asString())) {
        exclusaoRecusada_ = true;
        recusa();
    }
    // The delete's transaction takes the import's row and checks its status as the database then holds it, as
    // the cancel does: a generation or a cancel by another user since the list was read (or running now)
    // either finished first, and the delete is refused, or waits for it.
    db::Database& banco = MainTable.database();
    if (!banco.inTransaction())
        return;
    const EsperaTravas espera(banco);
    const double id = MainTable.field(u"ID_IMPORTACAO_PRODUTO").asFloat();
    const std::optional<ImportacaoTravada> travada = TravaImportacao(id);
    if (!travada || !aceita(travada->status)) {
        exclusaoRecusada_ = true;
        recusa();
    }
    // What the list showed of the import: its status and the files its readings stored. A reading by another user
    // since the list was read (it holds the import's row while it stores its file, as this delete does now) is
    // that user's work, which the delete would take with the import.
    db::Query arquivos(&banco);
    arquivos.setSql(QStringLiteral("SELECT %1 ARQUIVOS FROM dual").arg(SqlArquivosImportacao(QStringLiteral(":ID_IMPORTACAO_PRODUTO"))));
    arquivos.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(id);
    arquivos.open();
    if (travada->status != MainTable.field(u"STATUS").asString()
        || arquivos.field(u"ARQUIVOS").asString() != db::variantToText(MainTable.field(u"ARQUIVOS").oldValue())) {
        exclusaoRecusada_ = true;
        app().messages().show(ui::MsgKind::Warning, TextoImportacaoAlterada(id, travada->status));
        throw SilentAbort();
    }
    // The receipt orders linked to the import lose the link with it: an order whose import is gone is an order
    // without an import, whose next "Importar" creates one.
    db::Query desliga(&banco);
    desliga.setSql(QStringLiteral("UPDATE ZORLA_VEN.RECEPCAO_PRODUTO\n"
                                  "   SET ID_IMPORTACAO_PRODUTO = NULL\n"
                                  " WHERE ID_IMPORTACAO_PRODUTO = :ID_IMPORTACAO_PRODUTO"));
    desliga.paramByName(u"ID_IMPORTACAO_PRODUTO").setAsFloat(id);
    desliga.execSQL();
}

}  // namespace zorla
