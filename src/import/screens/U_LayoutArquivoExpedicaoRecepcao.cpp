/*
 * Lists the file layouts for expedition or reception, active or inactive by a radio choice, and
 * starts insert, change, delete, copy and print on them. The editor works on the list's own
 * MainTable, so the rules hung on that query's events run inside the editor's save and delete, and
 * a rule refuses by throwing. A delete checks the layout's row first, then removes its fields,
 * then the row itself. After an action that may change rows, the query is closed and opened again.
 * Printing has its own query and band report, which a free function also reaches without showing
 * the list.
 */
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"

#include "framework/Concorrencia.h"
#include "framework/U_Preview.h"
#include "framework/U_ZORLA.h"
#include "import/layouts/LayoutArquivo.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"
#include "framework/NumEdit.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

using namespace report;

namespace {

const ReportFont kFonte{QStringLiteral("Arial"), 8, false};
const ReportFont kNegrito{QStringLiteral("Arial"), 8, true};

// Adds a fixed text to a band. The width goes in as 0 because autoSize takes it from the text;
// only the left, the top and the height of 4 are given.
Element& rotulo(Band& band, const QString& nome, double esquerda, double topo, const QString& texto,
                const ReportFont& fonte = kFonte)
{
    Element& e = band.addLabel(nome, {esquerda, topo, 0, 4}, texto);
    e.font = fonte;
    e.autoSize = true;
    return e;
}

}  // namespace

// Only prepares the queries, the report and the widgets. The editor comes in FormCreate and the
// first reading of the list in FormShow, so the form can also be built just to print a layout.
TF_LayoutArquivoExpedicaoRecepcao::TF_LayoutArquivoExpedicaoRecepcao(QWidget* owner) : TF_EntryGrid5(owner)
{
    setObjectName(QStringLiteral("F_LayoutArquivoExpedicaoRecepcao"));
    setWindowTitle(QStringLiteral("Layout Arquivo Expedição/Recepção"));

    // One row for each field of the layout, in ORDEM, with the layout's own columns repeated on
    // every row. The joins are inner ones: a layout without fields gives no row at all, and a
    // field whose CAMPO the view does not hold is left out. RelLayoutEtiqExpedRecpBeforePrint
    // reads the alias TIPO_RECPCAO exactly as spelled here.
    Q_ReatorioLayoutEtiqExpedRecp.setObjectName(QStringLiteral("Q_ReatorioLayoutEtiqExpedRecp"));
    Q_ReatorioLayoutEtiqExpedRecp.setSql(QStringLiteral(
        "SELECT ER.DESCRICAO DESCRICAO_LAYOUT,\n"
        "       ER.EXPEDICAO TIPO_EXPEDICAO,\n"
        "       ER.RECEPCAO TIPO_RECPCAO,\n"
        "       %1 DESC_FORMATO,\n"
        "       V.DESCRICAO DESCRICAO_CAMPO,\n"
        "       LC.FORMATO FORMATACAO_CAMPO,\n"
        "       trim(current_user) USUARIO\n"
        "  FROM ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS LC,\n"
        "       ZORLA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP V,\n"
        "       ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC ER\n"
        " WHERE V.CAMPO = LC.CAMPO\n"
        "   AND ER.ID_LAYOUT_ARQUIVO_EXP_REC = LC.ID_LAYOUT_ARQUIVO_EXP_REC\n"
        "   AND LC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
        " ORDER BY LC.ORDEM")
                                           .arg(SqlTextoFormatoLayout(QStringLiteral("ER.FORMATO"))));
    montaRelatorio();
    montaLista();
}

// Repeats the reset of FormDestroy for a form that ends without it; on an editor already gone it
// does nothing.
TF_LayoutArquivoExpedicaoRecepcao::~TF_LayoutArquivoExpedicaoRecepcao()
{
    // The editor edits MainTable: it goes first.
    F_LayoutArquivoExpedicaoRecepcaoDetalhe.reset();
}

// MainTable is both the source of the grid and the row the editor writes through. The DESC_
// columns exist only in the SELECT: no write statement names them, so they are right again only
// after the list is reread.
void TF_LayoutArquivoExpedicaoRecepcao::montaLista()
{
    resize(760, 480);
    MainTable.setSql(QStringLiteral(
        "SELECT L.ID_LAYOUT_ARQUIVO_EXP_REC,\n"
        "       L.DESCRICAO,\n"
        "       L.EXPEDICAO,\n"
        "       L.RECEPCAO,\n"
        "       L.FORMATO,\n"
        "       L.ATIVO,\n"
        "       L.USO_INTERNO,\n"
        "       CASE WHEN L.EXPEDICAO = 1 AND L.RECEPCAO = 0 THEN 'Expedição'\n"
        "            WHEN L.EXPEDICAO = 0 AND L.RECEPCAO = 1 THEN 'Recepção'\n"
        "            WHEN L.EXPEDICAO = 1 AND L.RECEPCAO = 1 THEN 'Expedição/Recepção' END DESC_TIPO,\n"
        "       %1 DESC_FORMATO,\n"
        "       CASE WHEN L.USO_INTERNO = 1 THEN 'Sim' ELSE 'Não' END DESC_USO_INTERNO\n"
        "  FROM ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC L\n"
        " WHERE L.ATIVO = :PARAMETRO\n"
        " ORDER BY L.ID_LAYOUT_ARQUIVO_EXP_REC")
                         .arg(SqlTextoFormatoLayout(QStringLiteral("L.FORMATO"))));
    // The format is the editor's own step, written when it is chosen (only while the layout has no fields): a
    // save writes it only when the screen changed it, so that a screen read before another user chose a format
    // and laid fields out for it does not write the old format back under them.
    UPD_MainTable.modifySql.setText(
        QStringLiteral("UPDATE ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
                       "   SET DESCRICAO = :DESCRICAO,\n"
                       "       EXPEDICAO = :EXPEDICAO,\n"
                       "       RECEPCAO = :RECEPCAO,\n"
                       "       FORMATO = CASE WHEN CAST(:FORMATO AS VARCHAR) IS DISTINCT FROM CAST(:OLD_FORMATO AS VARCHAR)\n"
                       "                      THEN CAST(:FORMATO AS VARCHAR) ELSE FORMATO END,\n"
                       "       ATIVO = :ATIVO\n"
                       " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :OLD_ID_LAYOUT_ARQUIVO_EXP_REC"));
    // USO_INTERNO goes in as a plain 0, whatever the row holds, and the update above does not
    // touch it: saving here never marks a layout as internal.
    UPD_MainTable.insertSql.setText(QStringLiteral(
        "INSERT INTO ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
        "  (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO)\n"
        "VALUES\n"
        "  (:ID_LAYOUT_ARQUIVO_EXP_REC, :DESCRICAO, :EXPEDICAO, :RECEPCAO, :FORMATO, :ATIVO, 0)"));
    // Finds the row by the key as it was read. It runs after MainTableBeforeDelete, which has
    // removed the layout's fields by then.
    UPD_MainTable.deleteSql.setText(QStringLiteral("DELETE FROM ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
                                                   " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :OLD_ID_LAYOUT_ARQUIVO_EXP_REC"));
    // The text ConfereExclusaoLayout also gives for a missing row, so a save and a delete report
    // it alike.
    UPD_MainTable.setRowGoneText(TextoLayoutExcluido(), QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"));
    // The rules must stop the post and the delete: they run unguarded, inside the editor's save.
    MainTable.afterInsert = [this](db::DataSet&) { MainTableAfterInsert(); };
    MainTable.beforePost = [this](db::DataSet&) { MainTableBeforePost(); };
    MainTable.beforeDelete = [this](db::DataSet&) { MainTableBeforeDelete(); };

    // The base form's search button serves as the copy button here; its click arrives in
    // B_Pesquisa_PrincipalClick.
    B_Pesquisa_Principal->setText(QStringLiteral("&Copiar"));
    B_Pesquisa_Principal->setToolTip(QStringLiteral("Botão para Copiar Layout Arquivo Origem/Destino"));

    auto* corpo = new QVBoxLayout(clientArea());
    corpo->setContentsMargins(4, 4, 4, 4);
    RDG_Controle = new QGroupBox(clientArea());
    RDG_Controle->setObjectName(QStringLiteral("RDG_Controle"));
    auto* itens = new QHBoxLayout(RDG_Controle);
    RDG_ControleItens = new QButtonGroup(RDG_Controle);
    const QString textos[] = {QStringLiteral("Ativos"), QStringLiteral("Inativos")};
    for (int i = 0; i < 2; ++i) {
        auto* r = new QRadioButton(textos[i], RDG_Controle);
        r->setObjectName(i == 0 ? QStringLiteral("RDG_ControleAtivos") : QStringLiteral("RDG_ControleInativos"));
        // The id is the button's index, 0 for Ativos and 1 for Inativos, the reverse of the ATIVO
        // column; AtualizaFiltroLayout turns it round.
        RDG_ControleItens->addButton(r, i);
        itens->addWidget(r);
    }
    itens->addStretch();
    // Checking it in code does not emit idClicked, which comes from clicks only, so nothing is
    // read until FormShow.
    RDG_ControleItens->button(0)->setChecked(true);
    // Rereading the list can throw, and an exception must not cross Qt's event loop: the slot goes
    // through guard.
    connect(RDG_ControleItens, &QButtonGroup::idClicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { RDG_ControleClick(); }); });
    corpo->addWidget(RDG_Controle);

    cxGridLayout = new ui::DbGrid(ui::DbGrid::Kind::Table, clientArea());
    cxGridLayout->setObjectName(QStringLiteral("cxGridLayout"));
    // Two names for one widget; there is no separate view object to keep in step.
    cxGridTV = cxGridLayout;
    cxGridLayout->setDataSource(&DS_MainTable);
    cxGridLayout->setReadOnly(true);
    // The field names are plain ASCII, so fromLatin1 reads them. The titles carry accents and need
    // fromUtf8: read as Latin-1, the two bytes of "ç" would show as two characters.
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {
        {"ID_LAYOUT_ARQUIVO_EXP_REC", "ID", 60},
        {"DESCRICAO", "Descrição", 300},
        {"DESC_TIPO", "Tipo", 130},
        {"DESC_FORMATO", "Formato", 200},
        {"DESC_USO_INTERNO", "Uso Interno", 80},
    };
    for (const auto& c : colunas)
        cxGridLayout->addColumn(QString::fromLatin1(c.campo), QString::fromUtf8(c.titulo), c.largura).editable = false;
    cxGridLayout->applyColumns();
    connect(cxGridLayout, &QAbstractItemView::doubleClicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { cxGridLayoutDblClick(); }); });
    // With a stretch of 1 the grid takes all the spare height, and the radio group keeps its own.
    corpo->addWidget(cxGridLayout, 1);
}

// One editor is created here and used again by every insert, change and delete. It is given this
// form, so it must not outlive it.
void TF_LayoutArquivoExpedicaoRecepcao::FormCreate()
{
    TF_EntryGrid5::FormCreate();
    F_LayoutArquivoExpedicaoRecepcaoDetalhe =
        TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcaoDetalhe>(*this, static_cast<QWidget*>(this));
}

// The reverse of FormCreate: the editor goes while the base form is still whole.
void TF_LayoutArquivoExpedicaoRecepcao::FormDestroy()
{
    F_LayoutArquivoExpedicaoRecepcaoDetalhe.reset();
    TF_EntryGrid5::FormDestroy();
}

// ---- The list ----

void TF_LayoutArquivoExpedicaoRecepcao::FormShow()
{
    // The parameter has a value before the base form's FormShow runs, so an opening there would
    // find it set. RDG_ControleClick then reads the list by the radio choice.
    MainTable.paramByName(u"PARAMETRO").setAsInteger(1);
    TF_EntryGrid5::FormShow();
    RDG_ControleClick();
}

void TF_LayoutArquivoExpedicaoRecepcao::RDG_ControleClick()
{
    // checkedId is -1 when no button is checked; max turns that into 0, the active layouts.
    AtualizaFiltroLayout(std::max(RDG_ControleItens->checkedId(), 0));
}

// The %1 stays open for the layout's number: ConfereExclusaoLayout fills it, and UPD_MainTable
// gets it with the name of the key column.
QString TF_LayoutArquivoExpedicaoRecepcao::TextoLayoutExcluido()
{
    return QStringLiteral("O Layout %1 foi excluído por outro usuário. Operação cancelada.");
}

// The choice is a button's index, not a value of ATIVO: 0 lists ATIVO = 1 and 1 lists ATIVO = 0.
// The query is closed first, because a parameter counts from the next open.
void TF_LayoutArquivoExpedicaoRecepcao::AtualizaFiltroLayout(int escolha)
{
    MainTable.close();
    MainTable.paramByName(u"PARAMETRO").setAsInteger(escolha == 0 ? 1 : 0);
    MainTable.open();
}

void TF_LayoutArquivoExpedicaoRecepcao::B_NovoClick()
{
    F_LayoutArquivoExpedicaoRecepcaoDetalhe->NovoRegistro(MainTable);
    // The reread fills the computed DESC_ columns of the new row, and drops it from the list when
    // it was saved with the other ATIVO.
    RDG_ControleClick();
}

void TF_LayoutArquivoExpedicaoRecepcao::B_AlteraClick()
{
    TF_EntryGrid5::B_AlteraClick();
    F_LayoutArquivoExpedicaoRecepcaoDetalhe->AlteraRegistro(MainTable);
    // As after an insert: a layout just made inactive leaves the list of active ones.
    RDG_ControleClick();
}

void TF_LayoutArquivoExpedicaoRecepcao::cxGridLayoutDblClick()
{
    // A double click follows the button, so a user for whom change is disabled cannot get in
    // through the grid.
    if (B_Altera->isEnabled())
        B_AlteraClick();
}

// The base form's step comes before the reread is armed: if it throws, the list stays as it is.
// Once armed, the reread runs however ExcluiRegistro ends. It has its own guard because it runs in
// a destructor, where an exception leaving during another one's unwinding would end the program.
void TF_LayoutArquivoExpedicaoRecepcao::B_ExcluiClick()
{
    TF_EntryGrid5::B_ExcluiClick();
    // Deleted or refused, the list shows the layouts as the database now holds them.
    const auto releitura = qScopeGuard([this] { ui::LibraryApp::instance().guard([this] { RDG_ControleClick(); }); });
    F_LayoutArquivoExpedicaoRecepcaoDetalhe->ExcluiRegistro(MainTable);
}

// The copy form is declared after the reread's scope guard and so is destroyed before the reread
// runs. With no current row the method leaves before arming it.
void TF_LayoutArquivoExpedicaoRecepcao::B_Pesquisa_PrincipalClick()
{
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    // The list is read again however the copy ended.
    const auto releitura = qScopeGuard([this] { ui::LibraryApp::instance().guard([this] { RDG_ControleClick(); }); });
    auto copia = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcaoCopiar>(static_cast<QWidget*>(this));
    // The source is the current row; its description is also offered as the starting text for the
    // copy.
    copia->edtLayoutOrigem->setValue(MainTable.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asFloat());
    copia->lblLayoutOrigem->setText(MainTable.field(u"DESCRICAO").asString());
    copia->edtDescricaoDestino->setText(MainTable.field(u"DESCRICAO").asString());
    const QString formato = MainTable.field(u"FORMATO").asString();
    // Starts with no choice, so a code FormatosLayout does not hold leaves the box blank. The
    // position in FormatosLayout is used as the box's index: both must keep the same order.
    copia->cbxFormato->setCurrentIndex(-1);
    for (int i = 0; i < int(FormatosLayout().size()); ++i)
        if (QString(FormatosLayout()[size_t(i)].codigo) == formato)
            copia->cbxFormato->setCurrentIndex(i);
    copia->showModal();
}

// Prints the list's current row; an empty or closed list prints nothing.
void TF_LayoutArquivoExpedicaoRecepcao::B_PrintClick()
{
    TF_EntryGrid5::B_PrintClick();
    if (!MainTable.active() || MainTable.isEmpty())
        return;
    VisualizaDescricaoLayout(int(MainTable.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asInteger()), this);
}

// ---- Rules ----

void TF_LayoutArquivoExpedicaoRecepcao::MainTableAfterInsert()
{
    db::Query& t = MainTable;
    // The key is taken at the insert, not at the post, so the row has its number before it is
    // saved.
    t.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_LAYOUT_ARQUIVO_EXP_REC")));
    // Both flags start at 0, which MainTableBeforePost refuses: the user has to choose at least
    // one before saving.
    t.field(u"EXPEDICAO").setAsInteger(0);
    t.field(u"RECEPCAO").setAsInteger(0);
    t.field(u"FORMATO").setAsString(QStringLiteral("T"));
    t.field(u"ATIVO").setAsInteger(1);
    // The same value that insertSql writes, so the row in memory agrees with the saved one.
    t.field(u"USO_INTERNO").setAsInteger(0);
}

// Each rule shows its own message and then throws SilentAbort to stop the post. The type is tested
// first: a row with neither type nor description gets only the type's message.
void TF_LayoutArquivoExpedicaoRecepcao::MainTableBeforePost()
{
    db::Query& t = MainTable;
    auto& mensagens = ui::LibraryApp::instance().messages();
    if (t.field(u"EXPEDICAO").asFloat() == 0 && t.field(u"RECEPCAO").asFloat() == 0) {
        mensagens.show(ui::MsgKind::Information, QStringLiteral("Por Favor Informe a Expedição, Recepção ou Ambas Informações"));
        throw SilentAbort();
    }
    // Blanks alone count as no description. The trim serves the test only; the text is saved as
    // typed.
    if (t.field(u"DESCRICAO").asString().trimmed().isEmpty()) {
        mensagens.show(ui::MsgKind::Information, QStringLiteral("Por Favor Informe a Descrição"));
        throw SilentAbort();
    }
}

// A refusal by ConfereExclusaoLayout throws before any field is removed.
void TF_LayoutArquivoExpedicaoRecepcao::MainTableBeforeDelete()
{
    db::Database& banco = MainTable.database();
    // The check rests on a FOR UPDATE lock, which lasts only as long as its transaction; outside
    // one it would be gone before the delete.
    if (banco.inTransaction()) {
        try {
            // Bound to this block: it ends with the check, before the fields are deleted.
            const EsperaTravas espera(banco);
            ConfereExclusaoLayout();
        } catch (const std::exception& e) {
            // A clash with another session is told in the common concurrency text. Other errors,
            // such as a layout still in use, go on with their own message.
            if (ConflitoConcorrencia(e))
                throw Error(MensagemConcorrencia);
            throw;
        }
    }
    // Inside the delete's transaction: a refused delete brings the fields back.
    F_LayoutArquivoExpedicaoRecepcaoDetalhe->acaoExcluirCamposSelecionados();
    F_LayoutArquivoExpedicaoRecepcaoDetalhe->AtualizaCampos();
}

// Refuses the delete for three reasons, in this order: the row is gone, it differs from what the
// list read, or a supplier or an import still names it. It returns only when none holds.
void TF_LayoutArquivoExpedicaoRecepcao::ConfereExclusaoLayout()
{
    db::Query& linha = MainTable;
    const double id = linha.field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asFloat();
    // Format 'f' with no decimals writes the key in full; the default would turn 1234567 into
    // "1.23457e+06".
    const QString numero = QString::number(id, 'f', 0);
    // The layout's row, held until the delete commits, as the list showed it.
    const char* const colunas[] = {"DESCRICAO", "EXPEDICAO", "RECEPCAO", "FORMATO", "ATIVO", "USO_INTERNO"};
    // A query of its own on the same database: the lock joins the delete's transaction, and
    // MainTable stays on the row being deleted.
    db::Query q(&MainTable.database());
    // Reads the columns named in `colunas`, and the two lists must change together: the loop below
    // looks up each name in both queries.
    q.setSql(QStringLiteral("SELECT DESCRICAO, EXPEDICAO, RECEPCAO, FORMATO, ATIVO, USO_INTERNO\n"
                            "  FROM ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
                            " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
                            "   FOR UPDATE"));
    q.paramByName(u"ID_LAYOUT").setAsFloat(id);
    q.open();
    if (q.isEmpty())
        throw Error(TextoLayoutExcluido().arg(numero));
    // Compares what the list read (oldValue) with what the table holds now. Nulls are settled
    // first, so NULL against an empty text counts as a change; the rest is compared as text, which
    // does not depend on the two values having the same type.
    for (const char* c : colunas) {
        const QVariant lido = linha.field(QString::fromLatin1(c)).oldValue();
        const QVariant atual = q.field(QString::fromLatin1(c)).value();
        const bool nuloLido = !lido.isValid() || lido.isNull();
        const bool nuloAtual = !atual.isValid() || atual.isNull();
        if (nuloLido != nuloAtual || db::variantToText(lido) != db::variantToText(atual))
            throw Error(QStringLiteral("O Layout %1 foi alterado por outro usuário. Operação cancelada.").arg(numero));
    }
    // Who still names it: the suppliers whose files it reads, and the imports read with it.
    q.close();
    // Always one row, since each column is a subquery, and NULL where nothing uses the layout. The
    // LEFT JOIN keeps a supplier without an entity, named by RAZAO_SOCIAL. UNION lists an import
    // once even when both its own row and its files name the layout.
    q.setSql(QStringLiteral(
        "SELECT (SELECT string_agg(concat(F.CODIGO_FORNECEDOR, ' - ', coalesce(E.NOME, F.RAZAO_SOCIAL)), ', '\n"
        "                          ORDER BY F.CODIGO_FORNECEDOR)\n"
        "          FROM ZORLA_MAT.FORNECEDOR F\n"
        "          LEFT JOIN ZORLA_VEN.ENTIDADE E ON E.ID_ENTIDADE = F.ID_ENTIDADE\n"
        "         WHERE F.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT) FORNECEDORES,\n"
        "       (SELECT string_agg(CAST(I.ID_IMPORTACAO_PRODUTO AS VARCHAR), ', ' ORDER BY I.ID_IMPORTACAO_PRODUTO)\n"
        "          FROM (SELECT IP.ID_IMPORTACAO_PRODUTO FROM ZORLA_VEN.IMPORTACAO_PRODUTO IP\n"
        "                 WHERE IP.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
        "                UNION\n"
        "                SELECT IPA.ID_IMPORTACAO_PRODUTO FROM ZORLA_VEN.IMPORTACAO_PRODUTO_ARQUIVO IPA\n"
        "                 WHERE IPA.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT) I) IMPORTACOES"));
    q.paramByName(u"ID_LAYOUT").setAsFloat(id);
    q.open();
    const QString fornecedores = q.field(u"FORNECEDORES").asString();
    const QString importacoes = q.field(u"IMPORTACOES").asString();
    if (fornecedores.isEmpty() && importacoes.isEmpty())
        return;
    // One phrase for each kind of use, joined by " e ". For layout 12 with both, the message reads
    // "O Layout 12 não pode ser excluído: está configurado... e foi usado...".
    QStringList usos;
    if (!fornecedores.isEmpty())
        usos << QStringLiteral("está configurado no cadastro do(s) fornecedor(es) %1").arg(fornecedores);
    if (!importacoes.isEmpty())
        usos << QStringLiteral("foi usado na(s) importação(ões) %1").arg(importacoes);
    throw Error(QStringLiteral("Atenção! O Layout %1 não pode ser excluído: %2. Por favor, verifique!")
                    .arg(numero, usos.join(QStringLiteral(" e "))));
}

// Builds the report once. The logo and the two tick marks are kept as pointers into its header
// band, because RelLayoutEtiqExpedRecpBeforePrint changes them at each printing.
void TF_LayoutArquivoExpedicaoRecepcao::montaRelatorio()
{
    BandReport& r = RelLayoutEtiqExpedRecp;
    r.page = PageSetup::a4(Orientation::Portrait, {6.35, 6.35, 6.35, 19.05});
    r.options.firstPageHeader = true;
    r.options.lastPageFooter = true;
    // A layout without fields gives the query no rows; its page is printed all the same.
    r.options.printIfEmpty = true;
    r.title = QStringLiteral("Layout Arquivo Expedição/Recepção");
    r.dataSet = &Q_ReatorioLayoutEtiqExpedRecp;
    r.beforePrint = [this](BandReport&) { RelLayoutEtiqExpedRecpBeforePrint(); };
    // Read after the page is set, since the width left for a band depends on the paper and its
    // margins.
    const double largura = r.bandWidthMm();
    // Where the second column starts, for the heading and for the rows alike. The first column's
    // memo is 3 narrower, so wrapped text does not touch the second.
    const double colunaFormato = 100;

    Band& cabecalho = r.addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 37);
    ppImageLogo = &cabecalho.addImage(QStringLiteral("ppImageLogo"), {0, 0, 40, 16}, {}, true);
    Element& descricao =
        cabecalho.addField(QStringLiteral("ppDBTextDescricao"), {45, 1, largura - 45, 5}, QStringLiteral("DESCRICAO_LAYOUT"));
    descricao.font = kNegrito;
    descricao.align = Align::Right;

    // The report engine has no check box: each box is a square with an "X" that prints when ticked.
    const double linhaTipo = 19;
    rotulo(cabecalho, QStringLiteral("ppLabelTipo"), 0, linhaTipo, QStringLiteral("Tipo"), kNegrito);
    // The square and its "X" share one centre: with linhaTipo at 19 the square runs from 19.3 to
    // 22.3 and the mark from 18.8 to 22.8, both centred on 20.8. Moving one means moving the
    // other.
    ppCheckExpedicao = &cabecalho.addShape(QStringLiteral("ppCheckExpedicao"), {16, linhaTipo + 0.3, 3, 3},
                                           ShapeKind::Rectangle);
    ppCheckExpedicao->penWidthMm = 0.2;
    ppMarcaExpedicao = &cabecalho.addLabel(QStringLiteral("ppMarcaExpedicao"), {16, linhaTipo - 0.2, 3, 4},
                                           QStringLiteral("X"));
    ppMarcaExpedicao->font = kNegrito;
    ppMarcaExpedicao->align = Align::Center;
    rotulo(cabecalho, QStringLiteral("ppLabelExpedicao"), 20.5, linhaTipo, QStringLiteral("Expedição"));
    ppCheckRecepcao = &cabecalho.addShape(QStringLiteral("ppCheckRecepcao"), {40, linhaTipo + 0.3, 3, 3},
                                          ShapeKind::Rectangle);
    ppCheckRecepcao->penWidthMm = 0.2;
    ppMarcaRecepcao = &cabecalho.addLabel(QStringLiteral("ppMarcaRecepcao"), {40, linhaTipo - 0.2, 3, 4},
                                          QStringLiteral("X"));
    ppMarcaRecepcao->font = kNegrito;
    ppMarcaRecepcao->align = Align::Center;
    rotulo(cabecalho, QStringLiteral("ppLabelRecepcao"), 44.5, linhaTipo, QStringLiteral("Recepção"));

    const double linhaFormato = 24.5;
    rotulo(cabecalho, QStringLiteral("ppLabelFormato"), 0, linhaFormato, QStringLiteral("Formato"), kNegrito);
    Element& formato = cabecalho.addField(QStringLiteral("ppDBTextFormato"), {16, linhaFormato, 120, 4},
                                          QStringLiteral("DESC_FORMATO"));
    formato.font = kFonte;

    cabecalho.addShape(QStringLiteral("ppLine1"), {0, 30, largura, 0.5}, ShapeKind::HorizontalLine);
    rotulo(cabecalho, QStringLiteral("ppLabelCampo"), 0, 31.2, QStringLiteral("Campo"), kNegrito);
    rotulo(cabecalho, QStringLiteral("ppLabelFormatoCampo"), colunaFormato, 31.2, QStringLiteral("Formato"), kNegrito);
    cabecalho.addShape(QStringLiteral("ppLine2"), {0, 35.7, largura, 0.5}, ShapeKind::HorizontalLine);

    Band& detalhe = r.addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 4.5);
    // A memo, so a long field description wraps within its column. At 0.4 from the top and 4 high,
    // one line ends at 4.4, inside the band's 4.5.
    Element& campo = detalhe.addMemo(QStringLiteral("ppDBTextCampo"), {0, 0.4, colunaFormato - 3, 4},
                                     QStringLiteral("DESCRICAO_CAMPO"));
    campo.font = kFonte;
    // Masks of text fields are one X per character: a long one wraps instead of being cut.
    Element& mascara = detalhe.addMemo(QStringLiteral("ppDBTextMascara"), {colunaFormato, 0.4, largura - colunaFormato, 4},
                                       QStringLiteral("FORMATACAO_CAMPO"));
    mascara.font = kFonte;

    Band& rodape = r.addBand(BandKind::PageFooter, QStringLiteral("ppFooterBand1"), 9);
    rodape.addShape(QStringLiteral("ppLine3"), {0, 0, largura, 0.5}, ShapeKind::HorizontalLine);
    rotulo(rodape, QStringLiteral("ppLabelSistema"), 0, 2, QStringLiteral("BREVANTO - Software"));
    rotulo(rodape, QStringLiteral("ppLabelUsuario"), 55, 2, QStringLiteral("Usuário:"));
    Element& usuario = rodape.addField(QStringLiteral("ppDBTextUsuario"), {67, 2, 60, 4}, QStringLiteral("USUARIO"));
    usuario.font = kFonte;
    Element& momento = rodape.addSysData(QStringLiteral("ppSystemVariableData"), {largura - 62, 2, 0, 4}, SysKind::DateTime);
    momento.font = kFonte;
    momento.autoSize = true;
    // In Qt's format MM is the month and mm the minutes; HH counts 24 hours.
    momento.format = [](const QVariant& v) { return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm")); };
    rotulo(rodape, QStringLiteral("ppLabelPagina"), largura - 22, 2, QStringLiteral("Página:"));
    Element& pagina = rodape.addSysData(QStringLiteral("ppSystemVariablePagina"), {0, 2, 8, 4}, SysKind::PageNumber);
    pagina.font = kFonte;
    // Together with Align::Right this sets the number against the band's right edge, after its
    // label, which starts 22 before that edge.
    pagina.alignToBand = true;
    pagina.align = Align::Right;
}

// Sets what depends on the layout being printed, so the query must already be open. The current
// row is enough: the type columns are the same on every row.
void TF_LayoutArquivoExpedicaoRecepcao::RelLayoutEtiqExpedRecpBeforePrint()
{
    const std::optional<QImage> logo = LogotipoEmpresa();
    // Without a logo an empty image is set, so one from an earlier printing does not stay.
    ppImageLogo->image = logo ? *logo : QImage();

    db::Query& q = Q_ReatorioLayoutEtiqExpedRecp;
    // With no row there is nothing to read the types from: both squares print unticked.
    const bool comLinha = q.active() && !q.isEmpty();
    ppMarcaExpedicao->enabled = comLinha && q.field(u"TIPO_EXPEDICAO").asFloat() == 1;
    ppMarcaRecepcao->enabled = comLinha && q.field(u"TIPO_RECPCAO").asFloat() == 1;
}

// Opens the query for one layout, shows the preview and closes the query again. The list's own
// query is not touched, so any layout can be printed, whatever the radio choice.
void TF_LayoutArquivoExpedicaoRecepcao::VisualizaDescricaoLayout(int idLayout, QWidget* previewOwner)
{
    db::Query& q = Q_ReatorioLayoutEtiqExpedRecp;
    // Declared before the preview, so it runs after the preview is destroyed, and also when
    // opening or showing throws.
    const auto fecha = qScopeGuard([&q] { q.close(); });
    q.close();
    q.paramByName(u"ID_LAYOUT").setAsInteger(idLayout);
    q.open();
    // The preview shows the report on the screen; its print dialog offers the printers and a PDF file.
    TF_Preview preview(previewOwner);
    preview.Execute(RelLayoutEtiqExpedRecp);
}

// Prints a layout for callers that have no list open. The form is created but not shown; it owns
// the query and the report, so it has to live until the preview returns.
void VisualizaLayoutArquivo(int idLayout, QWidget* previewOwner)
{
    auto lista = TF_Global_Form5::create<TF_LayoutArquivoExpedicaoRecepcao>(ui::LibraryApp::instance().ownerWindow());
    lista->VisualizaDescricaoLayout(idLayout, previewOwner);
}

}  // namespace zorla
