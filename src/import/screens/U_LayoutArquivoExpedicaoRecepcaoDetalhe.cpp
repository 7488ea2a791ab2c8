/*
 * Edits one layout on the list form's own dataset, with two grids beside it for the fields it may
 * take and the fields it has. Header values wait for B_GravaClick, while fields, positions, masks
 * and the format of a stored layout are written at once. Those writes run in emTransacaoDoLayout,
 * which first locks the layout's row, so that two users change its fields one after the other.
 * Removals and moves also compare camposMostrados with camposGravados under that lock and refuse
 * when they differ. AtualizaCampos reads both grids again and settles whether the format may still
 * be chosen.
 */
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoDetalhe.h"

#include "framework/Concorrencia.h"
#include "framework/U_ZORLA.h"
#include "import/layouts/CamposLayout.h"
#include "import/layouts/LayoutArquivo.h"
#include "import/screens/U_LayoutArquivoExpedicaoRecepcao.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zorla {

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

void informa(const QString& texto)
{
    app().messages().show(ui::MsgKind::Information, texto);
}

// The words promise that nothing was stored, so this text fits only an error that ended the
// transaction holding the whole change.
const QString kLayoutOcupado = QStringLiteral("Outro usuário está alterando o mesmo Layout neste momento. Nada foi "
                                              "gravado: aguarde um instante e tente novamente.");

// Format 'f' without decimals writes large ids in full; the default format would show 1234567 as
// "1.23457e+06".
QString numeroLayout(double id)
{
    return QString::number(id, 'f', 0);
}

// The text belongs to the list form, so both screens report a deleted layout in the same words.
QString layoutExcluido(double id)
{
    return TF_LayoutArquivoExpedicaoRecepcao::TextoLayoutExcluido().arg(numeroLayout(id));
}

// Typing into the format box is ignored (DBCBX_TIPOKeyPress): a letter would pick an item by its initial.
class IgnoraDigitacao : public QObject {
public:
    using QObject::QObject;

protected:
    // Swallows only keys that carry a printable character. "T" and the space bar are dropped; Down
    // has no text and Enter carries a control character, so choosing by keyboard still works.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !static_cast<QKeyEvent*>(event)->text().isEmpty()
            && static_cast<QKeyEvent*>(event)->text().at(0).isPrint())
            return true;
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Kept in one place for two uses: it is the tooltip of the chosen fields' grid, and
// BTN_InformacaoClick shows that same tooltip in a box.
const QString TF_LayoutArquivoExpedicaoRecepcaoDetalhe::kAjudaFormato = QStringLiteral(
    "Os campos Numéricos deverão ser preenchidos com Zero (quando se deseja completar com Zeros)\n"
    "ou com Nove (quando se deseja completar com espaços em branco a esquerda).\n"
    "Utilizar vírgula para separador de milhar, e ponto para decimal. (Ex: FM999,999.999 ou FM000,000.000)\n"
    "\n"
    "Os campos Alfanuméricos deverão ser preenchidos com 'X' simbolizando o tamanho máximo da string.\n"
    "\n"
    "Para os campos de data utilizar 'DD' para dia, 'MM' para o mês e 'YYYY' para o Ano,\n"
    "podendo ou não fazer uso da barra. (Ex: DDMMYYYY, DD/MM/YYYY)\n"
    "\n"
    "E para os campos de hora, utilizar 'HH24' para formato 24 horas (padrão do Sistema)  ou 'HH' \n"
    "para formato 12 horas. Utilizar 'MI' para Minutos e 'SS' para segundos, podendo ou não fazer\n"
    "uso de dois pontos. (Ex: HHMISS, HH:MI:SS, HH24MISS, HH24:MI:SS)");

// Builds the controls and gives the queries their statements but opens nothing, because the layout
// to show is known only in FormShow. The form keeps a reference to the list, so the list must
// outlive it.
TF_LayoutArquivoExpedicaoRecepcaoDetalhe::TF_LayoutArquivoExpedicaoRecepcaoDetalhe(TF_LayoutArquivoExpedicaoRecepcao& lista,
                                                                                   QWidget* owner)
    : TF_DetailGrid5(owner), Lista(lista)
{
    setObjectName(QStringLiteral("F_LayoutArquivoExpedicaoRecepcaoDetalhe"));
    setWindowTitle(QStringLiteral("Detalhes Layout Arquivo Expedição/Recepção"));
    resize(980, 560);

    PreparaConsultas();
    // ---- the layout ----
    auto* corpo = new QVBoxLayout(clientArea());
    corpo->setContentsMargins(6, 6, 6, 6);
    MontaCabecalho(corpo);
    MontaCampos(corpo);
    DBEdt_Descricao->setFocus();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::PreparaConsultas()
{
    Q_CamposDisponiveis.setObjectName(QStringLiteral("Q_CamposDisponiveis"));
    Q_CamposDisponiveis.setSql(QStringLiteral("SELECT DESCRICAO, CAMPO, FORMATO_PADRAO\n"
                                              "  FROM ZORLA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP\n"
                                              " ORDER BY DESCRICAO"));
    DS_CamposDisponiveis.setDataSet(&Q_CamposDisponiveis);

    Q_CamposSelecionados.setObjectName(QStringLiteral("Q_CamposSelecionados"));
    // A mask reads as null unless the field permits editing, the layout has format 'F' or the
    // layout is internal. A field with PERMITE_EDICAO 'N' thus hides its mask in a layout of
    // format 'T' and shows it in one of format 'F'. The join drops fields the view does not know,
    // and camposGravados has to repeat it for the comparison with the screen to hold.
    Q_CamposSelecionados.setSql(QStringLiteral(
        "SELECT LC.ID_LAYOUT_EXP_REC_CAMPOS,\n"
        "       LC.CAMPO,\n"
        "       V.DESCRICAO,\n"
        "       LC.ORDEM,\n"
        "       V.PERMITE_EDICAO,\n"
        "       CASE WHEN V.PERMITE_EDICAO = 'S' OR ER.FORMATO = 'F' OR ER.USO_INTERNO = 1 THEN LC.FORMATO\n"
        "            ELSE NULL END FORMATO\n"
        "  FROM ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS LC\n"
        "  JOIN ZORLA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP V ON V.CAMPO = LC.CAMPO\n"
        "  JOIN ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC ER ON ER.ID_LAYOUT_ARQUIVO_EXP_REC = LC.ID_LAYOUT_ARQUIVO_EXP_REC\n"
        " WHERE LC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
        " ORDER BY LC.ORDEM"));
    // Posted rows wait in memory until applyUpdates sends them. This lets a move post two rows and
    // write both inside one transaction.
    Q_CamposSelecionados.setCachedUpdates(true);
    Q_CamposSelecionados.setUpdateObject(&UPD_CamposSelecionados);
    // Each column is written only when the screen changed it: a mask typed writes the mask alone (the field's
    // position as the screen read it would undo another user's move), a move the positions alone, and a
    // hidden mask reads as null and is never written.
    UPD_CamposSelecionados.modifySql.setText(QStringLiteral(
        "UPDATE ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS\n"
        "   SET ORDEM = CASE WHEN CAST(:ORDEM AS NUMERIC) IS DISTINCT FROM CAST(:OLD_ORDEM AS NUMERIC)\n"
        "                    THEN CAST(:ORDEM AS NUMERIC) ELSE ORDEM END,\n"
        "       FORMATO = CASE WHEN CAST(:FORMATO AS VARCHAR) IS DISTINCT FROM CAST(:OLD_FORMATO AS VARCHAR)\n"
        "                      THEN CAST(:FORMATO AS VARCHAR) ELSE FORMATO END\n"
        " WHERE ID_LAYOUT_EXP_REC_CAMPOS = :OLD_ID_LAYOUT_EXP_REC_CAMPOS"));
    // Fires for every post on this query, also those of moveOrdem and RenumeraOrdem; the handler
    // tells them from a typed mask by the disabled controls.
    Q_CamposSelecionados.afterPost = [this](db::DataSet&) { Q_CamposSelecionadosAfterPost(); };
    DS_CamposSelecionados.setDataSet(&Q_CamposSelecionados);
}

// The description and the check boxes are bound to the list's data source, so typing here changes
// the very row the list stands on. The format box has no binding: mostraFormato fills it and
// DBCBX_TIPOChange writes it back.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::MontaCabecalho(QVBoxLayout* corpo)
{
    auto* cabecalho = new QGridLayout;
    corpo->addLayout(cabecalho);
    cabecalho->addWidget(new QLabel(QStringLiteral("Descrição"), clientArea()), 0, 0);
    DBEdt_Descricao = new ui::DbEdit(clientArea());
    DBEdt_Descricao->setObjectName(QStringLiteral("DBEdt_Descricao"));
    DBEdt_Descricao->setDataBinding(&Lista.DS_MainTable, QStringLiteral("DESCRICAO"));
    cabecalho->addWidget(DBEdt_Descricao, 0, 1, 1, 4);
    const auto caixa = [this](const char* nome, const QString& texto, const char* campo) {
        auto* c = new ui::DbCheckBox(texto, clientArea());
        c->setObjectName(QString::fromLatin1(nome));
        c->valueChecked = QStringLiteral("1");
        c->valueUnchecked = QStringLiteral("0");
        c->setDataBinding(&Lista.DS_MainTable, QString::fromLatin1(campo));
        return c;
    };
    DBChk_Expedicao = caixa("DBChk_Expedicao", QStringLiteral("Expedição"), "EXPEDICAO");
    DBChk_Recepcao = caixa("DBChk_Recepcao", QStringLiteral("Recepção"), "RECEPCAO");
    DBChk_Ativo = caixa("DBChk_Ativo", QStringLiteral("Ativo"), "ATIVO");
    DBChk_UsoInterno = caixa("DBChk_UsoInterno", QStringLiteral("Uso Interno"), "USO_INTERNO");
    // Shown but not changeable here, because layoutInterno reads this flag to decide whether the
    // rest of the form may be edited.
    DBChk_UsoInterno->setReadOnly(true);
    DBChk_UsoInterno->setEnabled(false);
    cabecalho->addWidget(DBChk_Expedicao, 1, 1);
    cabecalho->addWidget(DBChk_Recepcao, 1, 2);
    cabecalho->addWidget(DBChk_Ativo, 1, 3);
    cabecalho->addWidget(DBChk_UsoInterno, 1, 4);
    cabecalho->addWidget(new QLabel(QStringLiteral("Formato"), clientArea()), 2, 0);
    DBCBX_TIPO = new QComboBox(clientArea());
    DBCBX_TIPO->setObjectName(QStringLiteral("DBCBX_TIPO"));
    // The position of an item is its index in FormatosLayout(); reading and writing the format
    // both rely on that order.
    for (const FormatoLayout& f : FormatosLayout())
        DBCBX_TIPO->addItem(f.texto);
    // The filter is a child of the box and is deleted with it.
    DBCBX_TIPO->installEventFilter(new IgnoraDigitacao(DBCBX_TIPO));
    // activated comes only from the user's own choice, so showing a stored format with
    // setCurrentIndex does not start a save. It also comes when the same item is picked again.
    connect(DBCBX_TIPO, &QComboBox::activated, this, [this] { app().guard([this] { DBCBX_TIPOChange(); }); });
    cabecalho->addWidget(DBCBX_TIPO, 2, 1, 1, 2);
    cabecalho->setColumnStretch(4, 1);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::MontaCampos(QVBoxLayout* corpo)
{
    // ---- the fields ----
    auto* campos = new QHBoxLayout;
    corpo->addLayout(campos, 1);

    cxGrid_Campo = new ui::DbGrid(ui::DbGrid::Kind::Table, clientArea());
    cxGrid_Campo->setObjectName(QStringLiteral("cxGrid_Campo"));
    cxGrid_Campo->setDataSource(&DS_CamposDisponiveis);
    cxGrid_Campo->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Campos Disponíveis"), 320).editable = false;
    cxGrid_Campo->applyColumns();
    cxGrid_Campo->setFitColumnsToWidth(true);
    cxGrid_Campo->setReadOnly(true);
    // Several rows can be picked in either grid and moved with one click; linhasEscolhidas gathers
    // them.
    cxGrid_Campo->setSelectionMode(QAbstractItemView::ExtendedSelection);
    connect(cxGrid_Campo, &QAbstractItemView::doubleClicked, this,
            [this] { app().guard([this] { cxGrid_CampoDBTableViewCellDblClick(); }); });
    campos->addWidget(cxGrid_Campo, 1);

    const auto botao = [](QWidget* painel, const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(painel);
        b->setObjectName(QString::fromLatin1(nome));
        b->setText(texto);
        b->setToolTip(dica);
        b->setMinimumWidth(std::max(40, b->sizeHint().width()));
        return b;
    };
    pnlBotoesMover = new QFrame(clientArea());
    pnlBotoesMover->setObjectName(QStringLiteral("pnlBotoesMover"));
    auto* mover = new QVBoxLayout(pnlBotoesMover);
    mover->addStretch();
    BTN_MoverDireita = botao(pnlBotoesMover, "BTN_MoverDireita", QStringLiteral(">"),
                             QStringLiteral("Transfere para o Grid da direita somente as linhas selecionadas"));
    BTN_TodosDireita = botao(pnlBotoesMover, "BTN_TodosDireita", QStringLiteral(">>"),
                             QStringLiteral("Transfere todas as linhas da esquerda para direita"));
    BTN_MoverEsquerda = botao(pnlBotoesMover, "BTN_MoverEsquerda", QStringLiteral("<"),
                              QStringLiteral("Transfere para o Grid da esquerda somente as linhas selecionadas"));
    BTN_TodosEsquerda = botao(pnlBotoesMover, "BTN_TodosEsquerda", QStringLiteral("<<"),
                              QStringLiteral("Transfere todas as linhas da direita para esquerda"));
    for (QToolButton* b : {BTN_MoverDireita, BTN_TodosDireita, BTN_MoverEsquerda, BTN_TodosEsquerda})
        mover->addWidget(b);
    mover->addStretch();
    campos->addWidget(pnlBotoesMover);

    cxGridSelecionado = new ui::DbGrid(ui::DbGrid::Kind::Table, clientArea());
    cxGridSelecionado->setObjectName(QStringLiteral("cxGridSelecionado"));
    cxGridSelecionado->setDataSource(&DS_CamposSelecionados);
    cxGridSelecionado->addColumn(QStringLiteral("ORDEM"), QStringLiteral("Ordem"), 50).editable = false;
    cxGridSelecionado->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Campos Selecionados"), 280).editable = false;
    ui::DbColumn& formato = cxGridSelecionado->addColumn(QStringLiteral("FORMATO"), QStringLiteral("Formato"), 160);
    formato.stretch = true;
    // Two hooks share the work of a typed mask: onValidate refuses it by throwing, and onEdited
    // posts the row, which sends it to the database through afterPost.
    formato.onValidate = [this](const QVariant& v) {
        cxGridDBTableViewSelecionadoColumn2PropertiesNewLookupDisplayText(v.toString());
    };
    formato.onEdited = [this] { cxGridDBTableViewSelecionadoColumn2PropertiesEditValueChanged(); };
    cxGridSelecionado->applyColumns();
    cxGridSelecionado->setFitColumnsToWidth(true);
    cxGridSelecionado->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Editing is decided row by row, since fields of one layout can differ in whether their mask
    // may be changed.
    cxGridSelecionado->cellEditable = [this](int row, int) { return cxGridDBTableViewSelecionadoCellClick(row); };
    cxGridSelecionado->setToolTip(kAjudaFormato);
    campos->addWidget(cxGridSelecionado, 1);

    pnlBotoesOrdem = new QFrame(clientArea());
    pnlBotoesOrdem->setObjectName(QStringLiteral("pnlBotoesOrdem"));
    auto* ordem = new QVBoxLayout(pnlBotoesOrdem);
    ordem->addStretch();
    BTN_Acima = botao(pnlBotoesOrdem, "BTN_Acima", QStringLiteral("Mover Acima"), QStringLiteral("Mover Acima"));
    BTN_Abaixo = botao(pnlBotoesOrdem, "BTN_Abaixo", QStringLiteral("Mover Abaixo"), QStringLiteral("Mover Abaixo"));
    ordem->addWidget(BTN_Acima);
    ordem->addWidget(BTN_Abaixo);
    ordem->addStretch();
    campos->addWidget(pnlBotoesOrdem);
    BTN_Informacao = botao(clientArea(), "BTN_Informacao", QStringLiteral("?"),
                           QStringLiteral("Informações Preenchimento coluna \"Formato\""));
    ordem->addWidget(BTN_Informacao);

    // Takes a pointer to the method, so that the click of each of these buttons passes through
    // app().guard in the same way.
    const auto liga = [this](QToolButton* b, void (TF_LayoutArquivoExpedicaoRecepcaoDetalhe::*acao)()) {
        connect(b, &QToolButton::clicked, this, [this, acao] { app().guard([this, acao] { (this->*acao)(); }); });
    };
    liga(BTN_MoverDireita, &TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverDireitaClick);
    liga(BTN_TodosDireita, &TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosDireitaClick);
    liga(BTN_MoverEsquerda, &TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverEsquerdaClick);
    liga(BTN_TodosEsquerda, &TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosEsquerdaClick);
    liga(BTN_Acima, &TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AcimaClick);
    liga(BTN_Abaixo, &TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AbaixoClick);
    liga(BTN_Informacao, &TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_InformacaoClick);
}

TF_LayoutArquivoExpedicaoRecepcaoDetalhe::~TF_LayoutArquivoExpedicaoRecepcaoDetalhe()
{
    // The queries are members and are destroyed before the base class deletes the child widgets.
    // Without this, a grid asking whether a cell is editable during that time would read a query
    // that no longer exists.
    cxGridSelecionado->cellEditable = nullptr;
}

// ---- The layout ----

double TF_LayoutArquivoExpedicaoRecepcaoDetalhe::layoutAtual() const
{
    // Reads the key from the list's current row at each call, so it follows the dataset when a new
    // layout is stored. Without an open dataset it gives 0 instead of failing.
    return MainTable && MainTable->active() ? MainTable->field(u"ID_LAYOUT_ARQUIVO_EXP_REC").asFloat() : 0;
}

bool TF_LayoutArquivoExpedicaoRecepcaoDetalhe::layoutInterno() const
{
    return MainTable && MainTable->active() && MainTable->field(u"USO_INTERNO").asFloat() == 1;
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // A deletion is left out because its row is meant to be gone. On a save, an update of a row
    // another user deleted would touch nothing and raise no error by itself, so the row is looked
    // up once more. The lookup uses MainTable's database, where a row this save has just inserted
    // can be seen before its commit.
    OnCommit = [this](bool exclusao) {
        if (exclusao)
            return;
        db::Query q(&MainTable->database());
        q.setSql(QStringLiteral("SELECT 1 FROM ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
                                " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT"));
        q.paramByName(u"ID_LAYOUT").setAsFloat(layoutAtual());
        q.open();
        if (q.isEmpty())
            throw Error(layoutExcluido(layoutAtual()));
    };
}

// The list is read before the controls are enabled, and the format box is settled last, because
// HabilitaEdicao looks only at whether the layout is internal.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::FormShow()
{
    TF_DetailGrid5::FormShow();
    mostraFormato();
    AtualizaCampos();
    HabilitaEdicao();
    AjustaTempoDica();
    // HabilitaEdicao has just enabled the box for any layout that is not internal. The rule of
    // AtualizaCampos is applied again here, or the format could be changed under fields already
    // chosen.
    DBCBX_TIPO->setEnabled(Q_CamposSelecionados.isEmpty() && !layoutInterno());
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::mostraFormato()
{
    // Signals stay off while the stored format is shown, so that this is not taken for a change. A
    // code missing from FormatosLayout(), or no open dataset, leaves the index at -1 and the box
    // empty.
    const QSignalBlocker quieto(DBCBX_TIPO);
    const QString codigo = MainTable && MainTable->active() ? MainTable->field(u"FORMATO").asString() : QString();
    int indice = -1;
    for (int i = 0; i < int(FormatosLayout().size()); ++i)
        if (QString(FormatosLayout()[size_t(i)].codigo) == codigo)
            indice = i;
    DBCBX_TIPO->setCurrentIndex(indice);
}

// Locks the form for an internal layout. Disabling a panel disables the buttons in it. The two
// grids stay enabled for reading, so the double click and the mask cells check for themselves.
// Grava1 is not a widget and is set apart from the loop.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::HabilitaEdicao()
{
    const bool livre = !layoutInterno();
    for (QWidget* w : std::initializer_list<QWidget*>{B_Grava, DBEdt_Descricao, DBChk_Expedicao, DBChk_Recepcao,
                                                      DBChk_Ativo, DBCBX_TIPO, pnlBotoesMover, pnlBotoesOrdem})
        w->setEnabled(livre);
    Grava1->setEnabled(livre);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::AjustaTempoDica()
{
    // 300000 ms keep a tip open for five minutes, long enough to read the mask rules while typing.
    // Only widgets that exist at this moment are reached, so the call belongs after the form is
    // built.
    const QList<QWidget*> controles = findChildren<QWidget*>();
    for (QWidget* w : controles)
        w->setToolTipDuration(300000);
    setToolTipDuration(300000);
}

// Both grids stand still while the queries are closed and opened, and the scope guard releases
// them even when a query fails. Closing also discards a mask typed but not yet posted.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::AtualizaCampos()
{
    Q_CamposDisponiveis.disableControls();
    Q_CamposSelecionados.disableControls();
    const auto libera = qScopeGuard([this] {
        Q_CamposSelecionados.enableControls();
        Q_CamposDisponiveis.enableControls();
    });
    Q_CamposDisponiveis.close();
    Q_CamposDisponiveis.open();
    Q_CamposSelecionados.close();
    // Bound at each reading, because the form is used for one layout after another and a new
    // layout gets its fields only once it is stored.
    Q_CamposSelecionados.paramByName(u"ID_LAYOUT").setAsFloat(layoutAtual());
    Q_CamposSelecionados.open();
    // The format is open only while the layout has no fields and is not internal. This looks at
    // the rows just read; DBCBX_TIPOChange asks the database again before it writes.
    DBCBX_TIPO->setEnabled(Q_CamposSelecionados.isEmpty() && !layoutInterno());
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::DBCBX_TIPOChange()
{
    const int indice = DBCBX_TIPO->currentIndex();
    if (!MainTable || indice < 0 || indice >= int(FormatosLayout().size()))
        return;
    db::Query& t = *MainTable;
    if (!t.editing())
        t.edit();
    // Kept for the catch below, which puts the row and the box back to this format when the write
    // is refused.
    const QVariant anterior = t.field(u"FORMATO").value();
    t.field(u"FORMATO").setAsString(QString(FormatosLayout()[size_t(indice)].codigo));
    // A new layout, in state Insert, just carries the format in its unsaved row. A stored one is
    // written at once, and since post takes the whole row, whatever else was typed into the header
    // is stored with it.
    if (t.state() == db::DsState::Edit) {
        try {
            emTransacaoDoLayout([&] {
                // The format is chosen only for a layout without fields: another user may have added some since
                // the screen read them.
                if (!camposGravados().isEmpty())
                    recusaAlterado();
                t.post();
                t.applyUpdates();
            });
        } catch (...) {
            // The format as it was; what else was typed stays, for the save.
            if (!t.editing())
                t.edit();
            t.field(u"FORMATO").setValue(anterior);
            mostraFormato();
            throw;
        }
        // The pending changes are dropped only after the transaction has ended well. The row is
        // then opened again, so that the user goes on editing.
        t.commitUpdates();
        t.edit();
    }
    AtualizaCampos();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::B_GravaClick()
{
    // Moving fields into a new layout stores it and leaves the dataset out of edit mode, so the
    // row is opened again before the base class saves it.
    Lista.DS_MainTable.edit();
    TF_DetailGrid5::B_GravaClick();
}

// ---- Moving fields ----

QList<int> TF_LayoutArquivoExpedicaoRecepcaoDetalhe::linhasEscolhidas(const ui::DbGrid& grid) const
{
    // Takes the selected rows or, with none selected, the current one; the result is empty when
    // there is neither. The selection comes in the order of the clicks, so it is sorted: picking
    // row 5 and then row 2 gives 2, 5, and the fields enter the layout in the order the screen
    // shows.
    QList<int> linhas;
    if (grid.selectionModel())
        for (const QModelIndex& i : grid.selectionModel()->selectedRows())
            linhas << i.row();
    if (linhas.isEmpty() && grid.currentIndex().isValid())
        linhas << grid.currentIndex().row();
    std::sort(linhas.begin(), linhas.end());
    return linhas;
}

// Serves the four transfer buttons. quantidade u'U' takes the picked rows and any other value
// takes all; direcao u'A' adds to the layout and u'D' removes from it. So ">" is U with A, and
// "<<" is T with D.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::MoveCampos(ui::DbGrid& grid, QChar quantidade, QChar direcao)
{
    db::Query& layout = *MainTable;
    // Field rows refer to the layout: a new one is stored first.
    if (layout.state() == db::DsState::Insert) {
        // emTransacaoDoLayout locks the layout's row and refuses when it finds none, so the row
        // has to be in the database before that. The post runs the list's checks, and a layout
        // they refuse gets no fields.
        layout.post();
        layout.applyUpdates();
        layout.commitUpdates();
    }
    const double idLayout = layoutAtual();
    const bool daEsquerda = &grid == cxGrid_Campo;
    // Remembered so that the left grid returns to its row after the re-read and the next field can
    // be picked from there.
    const int linhaDisponivel = Q_CamposDisponiveis.recNo();

    // The rows picked, as the screen shows them.
    QList<int> escolhidas;
    // Left empty for "all", where alteraCampos goes through the rows itself or deletes by layout.
    if (quantidade == u'U')
        escolhidas = linhasEscolhidas(direcao == u'A' ? *cxGrid_Campo : *cxGridSelecionado);
    // A removal (one field or all) decides on the fields and positions the screen shows, and renumbers what is
    // left: only while the database still holds them, or a field another user added or moved since would be
    // removed unseen or share a position. An added field takes the next position as the database holds it.
    const QStringList mostrados = camposMostrados();
    // The comparison has to sit inside the lock. Done before it, another user could still change
    // the fields between the check and the write.
    emTransacaoDoLayout([&] {
        if (direcao == u'D' && camposGravados() != mostrados)
            recusaAlterado();
        alteraCampos(escolhidas, quantidade, direcao, idLayout);
    });

    AtualizaCampos();
    if (daEsquerda && linhaDisponivel > 0 && linhaDisponivel <= Q_CamposDisponiveis.recordCount())
        Q_CamposDisponiveis.setRecNo(linhaDisponivel);
}

// Runs inside the transaction opened by MoveCampos and handles three cases: adding rows, removing
// the picked ones and removing all. It reads the grids' queries by row number, which leaves their
// current row alone.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::alteraCampos(const QList<int>& escolhidas, QChar quantidade,
                                                           QChar direcao, double idLayout)
{
    if (direcao == u'A') {
        const db::Query& d = Q_CamposDisponiveis;
        const int campo = d.findField(u"CAMPO")->index();
        const int mascara = d.findField(u"FORMATO_PADRAO")->index();
        QList<int> linhas;
        if (quantidade == u'U') {
            linhas = escolhidas;
        } else {
            for (int i = 0; i < d.recordCount(); ++i)
                linhas << i;
        }
        for (int linha : linhas) {
            // Asked anew for each field, because each insert raises the maximum. Two fields added
            // to a layout with positions 1 to 3 get 4 and 5. In an empty layout the answer is 0,
            // which becomes 1, and the next field gets 2.
            double posicao = RetornaProximaOrdem(idLayout);
            if (posicao == 0)
                posicao = 1;
            // The list of available fields is not narrowed by what is already chosen, so a field
            // can be added more than once; each row has its own key.
            IncluiCampo(d.valueAt(linha, campo), d.valueAt(linha, mascara), idLayout, posicao);
        }
    } else if (quantidade == u'U') {
        const db::Query& s = Q_CamposSelecionados;
        const int chave = s.findField(u"ID_LAYOUT_EXP_REC_CAMPOS")->index();
        // The keys are copied out first, so that the deletes no longer depend on row numbers of
        // the query.
        QVariantList chaves;
        for (int linha : escolhidas)
            chaves << s.valueAt(linha, chave);
        Q_Executa.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS\n"
                                        " WHERE ID_LAYOUT_EXP_REC_CAMPOS = :ID_LAYOUT_EXP_REC_CAMPOS"));
        for (const QVariant& c : chaves) {
            Q_Executa.paramByName(u"ID_LAYOUT_EXP_REC_CAMPOS").setValue(c);
            Q_Executa.execSQL();
        }
        // Read again within the transaction, so that RenumeraOrdem sees only the rows that are
        // left.
        Q_CamposSelecionados.close();
        Q_CamposSelecionados.paramByName(u"ID_LAYOUT").setAsFloat(idLayout);
        Q_CamposSelecionados.open();
        RenumeraOrdem();
    } else {
        acaoExcluirCamposSelecionados();
    }
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::IncluiCampo(const QVariant& campo, const QVariant& formato,
                                                          double layout, double posicao)
{
    // Q_Executa is shared with the deletes, so each user sets the statement before the parameters.
    // The mask stored here is the view's default one, which the user may change later where the
    // grid allows it.
    Q_Executa.setSql(QStringLiteral(
        "INSERT INTO ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS\n"
        "  (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, CAMPO, FORMATO, ORDEM)\n"
        "VALUES\n"
        "  (:ID_LAYOUT_EXP_REC_CAMPOS, :ID_LAYOUT_ARQUIVO_EXP_REC, :CAMPO, :FORMATO, :ORDEM)"));
    Q_Executa.paramByName(u"ID_LAYOUT_EXP_REC_CAMPOS")
        .setAsFloat(ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_LAYOUT_EXP_REC_CAMPOS")));
    Q_Executa.paramByName(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(layout);
    Q_Executa.paramByName(u"CAMPO").setAsString(db::variantToText(campo));
    Q_Executa.paramByName(u"FORMATO").setAsString(db::variantToText(formato));
    Q_Executa.paramByName(u"ORDEM").setAsFloat(posicao);
    Q_Executa.execSQL();
}

double TF_LayoutArquivoExpedicaoRecepcaoDetalhe::RetornaProximaOrdem(double layout)
{
    db::Query q;
    // MAX over no rows is null, and coalesce turns that into 0 for the caller to recognise. Gaps
    // are not filled: positions 1, 2 and 5 give 6.
    q.setSql(QStringLiteral("SELECT coalesce(MAX(ORDEM) + 1, 0) PROXIMA\n"
                            "  FROM ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS\n"
                            " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT"));
    q.paramByName(u"ID_LAYOUT").setAsFloat(layout);
    q.open();
    return q.fieldAt(0).asFloat();
}

// Closes the gaps a removal leaves. The rows come ordered by ORDEM, so counting them gives the new
// positions: 1, 2, 4, 5 become 1, 2, 3, 4, and only the last two rows are written.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::RenumeraOrdem()
{
    db::Query& s = Q_CamposSelecionados;
    // Besides keeping the grid still, this tells Q_CamposSelecionadosAfterPost to stand aside, so
    // the rows go out together in the applyUpdates below, within the caller's transaction.
    s.disableControls();
    const auto libera = qScopeGuard([&s] { s.enableControls(); });
    int ordem = 0;
    for (s.first(); !s.eof(); s.next()) {
        ++ordem;
        if (s.field(u"ORDEM").asFloat() == ordem)
            continue;
        s.edit();
        s.field(u"ORDEM").setAsFloat(ordem);
        s.post();
    }
    s.applyUpdates();
    s.commitUpdates();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::acaoExcluirCamposSelecionados()
{
    // Deletes by the layout's key and not by the rows on the screen, so fields the view does not
    // list, which the grid cannot show, are removed as well.
    Q_Executa.setSql(QStringLiteral("DELETE FROM ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS\n"
                                    " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT_ARQUIVO_EXP_REC"));
    Q_Executa.paramByName(u"ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(layoutAtual());
    Q_Executa.execSQL();
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverDireitaClick()
{
    MoveCampos(*cxGrid_Campo, u'U', u'A');
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosDireitaClick()
{
    MoveCampos(*cxGrid_Campo, u'T', u'A');
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_MoverEsquerdaClick()
{
    // With nothing to remove, MoveCampos would still store a new layout and lock it for no change.
    if (Q_CamposSelecionados.isEmpty())
        return;
    MoveCampos(*cxGridSelecionado, u'U', u'D');
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_TodosEsquerdaClick()
{
    MoveCampos(*cxGridSelecionado, u'T', u'D');
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGrid_CampoDBTableViewCellDblClick()
{
    // The grid stays enabled for an internal layout, so the double click has to respect the
    // disabled panel by itself.
    if (pnlBotoesMover->isEnabled())
        BTN_MoverDireitaClick();
}

// Swaps the current field with its neighbour; sentido is -1 for up and +1 for down. The new
// positions are posted in memory, sent together, and the list is then read again in its new order.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::moveOrdem(int sentido)
{
    db::Query& s = Q_CamposSelecionados;
    if (!s.active() || s.isEmpty())
        return;
    // The row number changes with the move, so the field is found again by its key.
    const QVariant chave = s.field(u"ID_LAYOUT_EXP_REC_CAMPOS").value();
    // The grid stays as it is until the list is read again.
    s.disableControls();
    auto libera = qScopeGuard([&s] { s.enableControls(); });
    // Both rows in one transaction, decided on the positions the screen shows only while the database still
    // holds them: a move by another user since then would make two fields share a position.
    const QStringList mostrados = camposMostrados();
    emTransacaoDoLayout([&] {
        if (camposGravados() != mostrados)
            recusaAlterado();
        const db::Bookmark atual = s.bookmark();
        // At either end the neighbour is the row itself: both changes fall on it and cancel out.
        sentido < 0 ? s.prior() : s.next();
        s.edit();
        // Moving the field at position 3 up, with sentido -1: the neighbour goes from 2 to 3 here,
        // and the field itself goes from 3 to 2 below. On the first row both steps meet the same
        // row: 1 becomes 2 and then 1 again.
        s.field(u"ORDEM").setAsFloat(s.field(u"ORDEM").asFloat() - sentido);
        s.post();
        s.gotoBookmark(atual);
        s.edit();
        s.field(u"ORDEM").setAsFloat(s.field(u"ORDEM").asFloat() + sentido);
        s.post();
        s.applyUpdates();
    });
    s.commitUpdates();
    // The rows in memory keep their old sequence although ORDEM changed; only a new reading sorts
    // them.
    s.close();
    s.open();
    s.locate(QStringLiteral("ID_LAYOUT_EXP_REC_CAMPOS"), chave);
    // The controls are released here by hand, because the selection below needs the grid to show
    // the new rows. Dismissing the guard keeps them from being released a second time.
    libera.dismiss();
    s.enableControls();
    // The moved field is the one picked again.
    cxGridSelecionado->clearSelection();
    // Record numbers start at 1 and grid rows at 0.
    cxGridSelecionado->selectRow(s.recNo() - 1);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AcimaClick()
{
    moveOrdem(-1);
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_AbaixoClick()
{
    moveOrdem(+1);
}

// ---- Masks ----

bool TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoCellClick(int row)
{
    const db::Query& s = Q_CamposSelecionados;
    const db::Field* permite = s.findField(u"PERMITE_EDICAO");
    if (!permite || !MainTable || !MainTable->active() || layoutInterno())
        return false;
    // A mask can be edited when the field permits it or the layout has format 'F', and never in an
    // internal layout. Each such row also satisfies the CASE that shows the mask, so a cell whose
    // mask is hidden cannot be typed into.
    return db::variantToText(s.valueAt(row, permite->index())) == QLatin1String("S")
        || MainTable->field(u"FORMATO").asString() == QLatin1String("F");
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoColumn2PropertiesNewLookupDisplayText(
    const QString& texto)
{
    const QString campo = Q_CamposSelecionados.field(u"CAMPO").asString();
    // True also for an empty text, so a mask can be cleared. The comparison respects case: "XXX"
    // passes for BRANCOS, while "xxx" and "XX0" are refused.
    const auto so = [&texto](QChar c) { return std::all_of(texto.begin(), texto.end(), [c](QChar t) { return t == c; }); };
    if (campo == QLatin1String("BRANCOS") && !so(u'X')) {
        informa(QStringLiteral("Campo \"Brancos\" somente podem ser preenchidos com X."));
        throw SilentAbort();
    }
    if (campo == QLatin1String("ZEROS") && !so(u'0')) {
        informa(QStringLiteral("Campo \"Zeros\" somente podem ser preenchidos com 0."));
        throw SilentAbort();
    }
    // A field that fills a date column: a date mask without the year would read a text the column cannot
    // take. A text mask ("XXXXXXXXXX") reads the date as written, and the reading checks it.
    const bool mascaraDeData = texto.contains(QStringLiteral("DD"), Qt::CaseInsensitive)
                               || texto.contains(QStringLiteral("MM"), Qt::CaseInsensitive)
                               || texto.contains(QStringLiteral("HH"), Qt::CaseInsensitive);
    // Refuses only a date mask on a field that fills a date column. "DD/MM" is refused, a single Y
    // is enough for "DD/MM/YY" to pass, and "XXXXXXXX" passes because it contains none of the date
    // parts.
    for (const NomeCampoLayout& n : TabelaCamposLayout())
        if (campo == QStringView(n.campoLayout) && n.tipo == TipoColunaItem::Data && mascaraDeData
            && !texto.contains(u'Y', Qt::CaseInsensitive)) {
            const QString descricao = Q_CamposSelecionados.field(u"DESCRICAO").asString();
            informa(QStringLiteral("A máscara do campo %1 não informa o ano.").arg(descricao.isEmpty() ? campo : descricao));
            throw SilentAbort();
        }
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::cxGridDBTableViewSelecionadoColumn2PropertiesEditValueChanged()
{
    if (!Q_CamposSelecionados.editing())
        return;
    try {
        // The post leads straight into Q_CamposSelecionadosAfterPost, which locks the layout and
        // writes the mask, so errors of that write arrive here too.
        Q_CamposSelecionados.post();
    } catch (...) {
        // The mask was not written: the grid shows the fields as the database holds them.
        app().guard([this] { AtualizaCampos(); });
        // The original error goes on to the user; the re-read above has its own guard, so that a
        // failure there does not take its place.
        throw;
    }
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::Q_CamposSelecionadosAfterPost()
{
    // The moves apply their own changes together; a mask is applied as soon as it is posted, into a field
    // another user has not removed since the screen read it.
    db::Query& s = Q_CamposSelecionados;
    // Disabled controls are the mark of a move or a renumbering, whose changes must not be sent
    // row by row.
    if (s.controlsDisabled())
        return;
    const QString chave = db::variantToText(s.field(u"ID_LAYOUT_EXP_REC_CAMPOS").value());
    // The final false leaves out the re-read after an error, because the caller that posted the
    // mask does it in its own catch.
    emTransacaoDoLayout(
        [&] {
            const QStringList gravados = camposGravados();
            // Only the key is compared, the part before the colon: "412:3" gives "412". A field
            // another user merely moved still takes the mask, since the update leaves an unchanged
            // position alone.
            if (std::none_of(gravados.begin(), gravados.end(),
                             [&](const QString& c) { return c.section(u':', 0, 0) == chave; }))
                recusaAlterado();
            s.applyUpdates();
        },
        false);
    s.commitUpdates();
}

// Runs a change to the layout's fields or format with the layout's row locked. FOR UPDATE makes a
// second user wait until the first has finished, and what alteracao then reads stays valid until
// it writes. This holds only for writers that take the same lock, so new code that changes fields
// should come through here.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::emTransacaoDoLayout(const std::function<void()>& alteracao, bool rele)
{
    db::Database& banco = Q_Executa.database();
    try {
        EmTransacaoComEspera(banco, [&] {
            // The lock query uses the same database object as the transaction; on another
            // connection the lock would not belong to it.
            db::Query trava(&banco);
            trava.setSql(QStringLiteral("SELECT 1 FROM ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC\n"
                                        " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT\n"
                                        "   FOR UPDATE"));
            trava.paramByName(u"ID_LAYOUT").setAsFloat(layoutAtual());
            trava.open();
            // No row means the layout was deleted in the meantime. The exception leaves before
            // alteracao has run.
            if (trava.isEmpty())
                throw Error(layoutExcluido(layoutAtual()));
            alteracao();
        });
    } catch (const std::exception& e) {
        // rele brings the grids back to what the database holds, dropping changes that were posted
        // but not stored. It runs in its own guard, so the error being handled is still the one
        // reported.
        if (rele)
            app().guard([this] { AtualizaCampos(); });
        // A conflict with another user is turned into a plain request to try again; other errors
        // pass on as they came.
        if (ConflitoConcorrencia(e))
            throw Error(kLayoutOcupado);
        throw;
    }
}

// Gives one "key:position" text for each field. camposMostrados must build its entries in the same
// way, or each comparison would fail and refuse the change. Masks are left out: another user's new
// mask does not stop a move, which writes positions only.
QStringList TF_LayoutArquivoExpedicaoRecepcaoDetalhe::camposGravados()
{
    // As the grid reads them: the layout's fields the view offers.
    db::Query q(&Q_Executa.database());
    q.setSql(QStringLiteral("SELECT LC.ID_LAYOUT_EXP_REC_CAMPOS, LC.ORDEM\n"
                            "  FROM ZORLA_VEN.LAYOUT_EXP_REC_CAMPOS LC\n"
                            "  JOIN ZORLA_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP V ON V.CAMPO = LC.CAMPO\n"
                            " WHERE LC.ID_LAYOUT_ARQUIVO_EXP_REC = :ID_LAYOUT"));
    q.paramByName(u"ID_LAYOUT").setAsFloat(layoutAtual());
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << q.fieldAt(0).asString() + u':' + q.fieldAt(1).asString();
    // Both lists are sorted as text, so equality does not depend on the order of the rows. That
    // "10:2" comes before "9:1" does no harm, since the lists are only compared.
    out.sort();
    return out;
}

// Reads what the query holds in memory, so callers take it before they post changes of their own.
// A closed query gives an empty list.
QStringList TF_LayoutArquivoExpedicaoRecepcaoDetalhe::camposMostrados() const
{
    const db::Query& s = Q_CamposSelecionados;
    QStringList out;
    if (!s.active())
        return out;
    const int chave = s.findField(u"ID_LAYOUT_EXP_REC_CAMPOS")->index();
    const int ordem = s.findField(u"ORDEM")->index();
    for (int i = 0; i < s.recordCount(); ++i)
        out << db::variantToText(s.valueAt(i, chave)) + u':' + db::variantToText(s.valueAt(i, ordem));
    out.sort();
    return out;
}

// Thrown inside the transaction, before the change has written anything. The message names the
// layout, not the field that differed.
void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::recusaAlterado()
{
    throw Error(QStringLiteral("O Layout %1 foi alterado por outro usuário. Operação cancelada.")
                    .arg(numeroLayout(layoutAtual())));
}

void TF_LayoutArquivoExpedicaoRecepcaoDetalhe::BTN_InformacaoClick()
{
    // Nothing is shown when the grid has no mask column or hides it, as the text explains that
    // column alone.
    const int coluna = cxGridSelecionado->columnOfField(QStringLiteral("FORMATO"));
    if (coluna >= 0 && !cxGridSelecionado->isColumnHidden(coluna))
        informa(cxGridSelecionado->toolTip());
}

}  // namespace zorla
