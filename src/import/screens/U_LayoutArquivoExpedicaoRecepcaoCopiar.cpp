/*
 * Collects a source layout, a new description and a format on one small form and passes them to a
 * database function, which does the copying itself. A source number arrives by typing or from the
 * search, and both ways end in edtLayoutOrigemExit, which has verificaLayoutOrigem look it up and
 * fill the label. B_GravaClick repeats that lookup before the call. A refused input shows a
 * message and then throws SilentAbort, which stops the handler that asked. The number box is the
 * state these methods share, and 0 in it means that no source is chosen.
 */
#include "import/screens/U_LayoutArquivoExpedicaoRecepcaoCopiar.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/NumEdit.h"
#include "framework/U_ZORLA.h"
#include "import/layouts/LayoutArquivo.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/FieldInput.h"
#include "platform/ui/LibraryApp.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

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

// Going through qint64 writes the id in full. QString::number on the double itself would keep six
// significant digits and turn 1234567 into "1.23457e+06".
QString numeroLayout(double id)
{
    return QString::number(qint64(id));
}

}  // namespace

TF_LayoutArquivoExpedicaoRecepcaoCopiar::TF_LayoutArquivoExpedicaoRecepcaoCopiar(QWidget* owner) : TF_DetailGrid5(owner)
{
    setObjectName(QStringLiteral("F_LayoutArquivoExpedicaoRecepcaoCopiar"));
    setWindowTitle(QStringLiteral("Layout Arquivo Expedição/Recepção Copiar"));
    resize(620, 230);

    // The screen saves no row of a list: "&Copiar" is its only command besides leaving.
    B_Grava->setText(QStringLiteral("&Copiar"));
    B_Grava->setToolTip(QStringLiteral("Copiar Layout Arquivo Expedição/Recepção Origem/Destino"));
    setBotaoVisivel(B_Novo, false);
    Novo1->setEnabled(false);

    auto* grade = new QGridLayout(clientArea());
    grade->setContentsMargins(10, 10, 10, 10);
    grade->addWidget(new QLabel(QStringLiteral("Layout Origem"), clientArea()), 0, 0);
    edtLayoutOrigem = new TNumEdit(clientArea());
    edtLayoutOrigem->setObjectName(QStringLiteral("edtLayoutOrigem"));
    edtLayoutOrigem->setDecimals(0);
    edtLayoutOrigem->setShowSeparator(false);
    edtLayoutOrigem->setValue(0);
    edtLayoutOrigem->setMaximumWidth(90);
    // The check can throw SilentAbort or a database error, and an exception must not leave a Qt
    // event handler, so this handler and the search button's both run through app().guard.
    edtLayoutOrigem->OnExit = [this] { app().guard([this] { edtLayoutOrigemExit(); }); };
    grade->addWidget(edtLayoutOrigem, 0, 1);
    b_Agente = new QToolButton(clientArea());
    b_Agente->setObjectName(QStringLiteral("b_Agente"));
    b_Agente->setText(QStringLiteral("..."));
    b_Agente->setToolTip(QStringLiteral("Pesquisar Layout Origem"));
    connect(b_Agente, &QToolButton::clicked, this, [this] { app().guard([this] { b_AgenteClick(); }); });
    grade->addWidget(b_Agente, 0, 2);
    lblLayoutOrigem = new QLabel(clientArea());
    lblLayoutOrigem->setObjectName(QStringLiteral("lblLayoutOrigem"));
    grade->addWidget(lblLayoutOrigem, 0, 3);

    grade->addWidget(new QLabel(QStringLiteral("Descrição Layout Destino"), clientArea()), 1, 0);
    edtDescricaoDestino = new QLineEdit(clientArea());
    edtDescricaoDestino->setObjectName(QStringLiteral("edtDescricaoDestino"));
    new ui::FieldInputGuard(edtDescricaoDestino, 100);
    grade->addWidget(edtDescricaoDestino, 1, 1, 1, 3);

    grade->addWidget(new QLabel(QStringLiteral("Formato"), clientArea()), 2, 0);
    cbxFormato = new QComboBox(clientArea());
    cbxFormato->setObjectName(QStringLiteral("cbxFormato"));
    // The items carry no code of their own: an item's position is its index in FormatosLayout(),
    // and B_GravaClick turns it back into a code that way. Sorting the box or adding an item in
    // front would copy with the wrong format.
    for (const FormatoLayout& f : FormatosLayout())
        cbxFormato->addItem(f.texto);
    grade->addWidget(cbxFormato, 2, 1, 1, 3);
    grade->setColumnStretch(3, 1);
    grade->setRowStretch(3, 1);

    edtLayoutOrigem->setFocus();
}

TF_LayoutArquivoExpedicaoRecepcaoCopiar::~TF_LayoutArquivoExpedicaoRecepcaoCopiar()
{
    // The child widgets are destroyed after this body, in the base class. The hook goes first, so
    // that a number box losing its focus on the way down cannot call into a form already half
    // destroyed.
    edtLayoutOrigem->OnExit = nullptr;
}

// Leaves the number and the label as they were when the search gives no choice back.
void TF_LayoutArquivoExpedicaoRecepcaoCopiar::b_AgenteClick()
{
    edtLayoutOrigem->setFocus(Qt::OtherFocusReason);
    // The statement has no WHERE, so inactive and internal layouts can be copied too, and the last
    // two columns tell them apart. A layout with neither flag set matches no branch of the first
    // CASE and shows an empty "Tipo". %1 takes an SQL expression, not a value.
    const QVariant escolhido = F_PesquisaGlobal5->Open(
        QStringLiteral("SELECT L.ID_LAYOUT_ARQUIVO_EXP_REC \"ID\",\n"
                       "       L.DESCRICAO \"Descrição\",\n"
                       "       CASE WHEN L.EXPEDICAO = 1 AND L.RECEPCAO = 0 THEN 'Expedição'\n"
                       "            WHEN L.EXPEDICAO = 0 AND L.RECEPCAO = 1 THEN 'Recepção'\n"
                       "            WHEN L.EXPEDICAO = 1 AND L.RECEPCAO = 1 THEN 'Expedição/Recepção' END \"Tipo\",\n"
                       "       %1 \"Formato\",\n"
                       "       CASE WHEN L.ATIVO = 1 THEN 'Sim' ELSE 'Não' END \"Ativo\",\n"
                       "       CASE WHEN L.USO_INTERNO = 1 THEN 'Sim' ELSE 'Não' END \"Uso Interno\"\n"
                       "  FROM ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC L")
            .arg(SqlTextoFormatoLayout(QStringLiteral("L.FORMATO"))),
        1, 2, 1, pgWordSearch);
    if (!escolhido.isValid() || escolhido.isNull())
        return;
    edtLayoutOrigem->setValue(db::variantToFloat(escolhido));
    // Setting the value from code does not leave the box, so the check that fills the label is
    // called directly.
    edtLayoutOrigemExit();
}

// A layout whose description is null is refused like one that does not exist. The id is kept in a
// variable because the message needs it while the box is set back to 0. With 57 typed and no such
// layout, the message names 57, the box returns to 0, and leaving it again raises no second
// message.
void TF_LayoutArquivoExpedicaoRecepcaoCopiar::verificaLayoutOrigem()
{
    const double id = edtLayoutOrigem->Value();
    const QVariant descricao = BuscaValor(QStringLiteral("ZORLA_VEN.LAYOUT_ARQUIVO_EXP_REC"), QStringLiteral("DESCRICAO"),
                                          QStringLiteral("ID_LAYOUT_ARQUIVO_EXP_REC"), QString(), id);
    if (!descricao.isValid() || descricao.isNull()) {
        informa(QStringLiteral("Layout Origem ") + numeroLayout(id) + QStringLiteral(" não existe!"));
        edtLayoutOrigem->setValue(0);
        lblLayoutOrigem->clear();
        throw SilentAbort();
    }
    lblLayoutOrigem->setText(descricao.toString());
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::edtLayoutOrigemExit()
{
    // An empty box may be left without a message; that a source is required is checked only by
    // B_GravaClick.
    if (edtLayoutOrigem->Value() != 0)
        verificaLayoutOrigem();
}

void TF_LayoutArquivoExpedicaoRecepcaoCopiar::B_GravaClick()
{
    const double origem = edtLayoutOrigem->Value();
    if (origem == 0) {
        informa(QStringLiteral("Campo Layout Origem, obrigatório informar"));
        edtLayoutOrigem->setFocus(Qt::OtherFocusReason);
        throw SilentAbort();
    }
    if (edtDescricaoDestino->text().size() < 3) {
        informa(QStringLiteral("Campo Descrição Layout Destino, obrigatório ter no mínimo o tamanho de 3 caracteres."));
        edtDescricaoDestino->setFocus(Qt::OtherFocusReason);
        throw SilentAbort();
    }
    // Looked up again although the box was checked on leaving: another user may have deleted the
    // layout since then.
    verificaLayoutOrigem();
    // The range check keeps an index of -1, which the box gives when nothing is chosen, from
    // reading outside the table; the code then stays empty.
    const int posicao = cbxFormato->currentIndex();
    const QString formato = posicao >= 0 && posicao < int(FormatosLayout().size())
        ? QString(FormatosLayout()[size_t(posicao)].codigo)
        : QString();

    db::Query copia;
    // The function is called for its effect, so the SELECT runs through execSQL and its result is
    // not read. The casts give the arguments the types of the call, above all the id, which is
    // bound as a float and passed as NUMERIC.
    copia.setSql(QStringLiteral("SELECT pkg_layout_arquivo_exp_rec.copiarlayoutarquivo(\n"
                                "         p_id_layout_arquivo_exp_rec => CAST(:P_ID_LAYOUT_ARQUIVO_EXP_REC AS NUMERIC),\n"
                                "         p_descricao_layout_destino => CAST(:P_DESCRICAO_LAYOUT_DESTINO AS VARCHAR),\n"
                                "         p_formato => CAST(:P_FORMATO AS VARCHAR))"));
    copia.paramByName(u"P_ID_LAYOUT_ARQUIVO_EXP_REC").setAsFloat(origem);
    copia.paramByName(u"P_DESCRICAO_LAYOUT_DESTINO").setAsString(edtDescricaoDestino->text());
    copia.paramByName(u"P_FORMATO").setAsString(formato);
    // Noted before the call, since it decides what a lost connection means. Inside a transaction
    // the unfinished work is rolled back with the connection, so the error passes on unchanged.
    const bool emTransacao = copia.database().inTransaction();
    try {
        copia.execSQL();
    } catch (const db::DbError& e) {
        // Outside a transaction the call is its own commit: its answer lost, the copy may be stored or not.
        if (e.lostConnection() && !emTransacao)
            throw e.lostAt(db::DbError::Loss::CommitUnanswered);
        throw;
    }

    // Reached only when the call returned. After an exception the form stays open with its values,
    // and the copy can be tried again.
    informa(QStringLiteral("Procedimento de cópia do Layout Arquivo Expedição/Recepção Nº ") + numeroLayout(origem)
            + QStringLiteral(", Concluído com sucesso!"));
    close();
}

}  // namespace zorla
