// The return batch of a receipt order of type "D": the list's Q_DevolucaoFisica with its update object and
// events, and the detail's return panel (bulletin, driver, carrier and vehicle with their searches and
// exits).
#include "receipt/U_OrdemRecebimento.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/Concorrencia.h"
#include "framework/U_ZORLA.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"

#include <QToolButton>

namespace zorla {

namespace rec = recebimento;

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// A text of spaces only counts as empty, just like a null, so a field holding "  " takes the same
// branch as one never filled.
bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// The stored columns of a batch, in the order of the table, and what a save of the screen writes of each. The
// insert writes them all. The update writes what the screen types (the later save wins); the entry note, which
// the screen takes from the bulletin only while the batch has none, only when the screen changed it; never the
// key, the order, nor the closing of the batch and its undo, which belong to whoever closes the batch (a screen
// read before that closing would write it away, and with it the refusal to delete a closed batch).
enum class EscritaLote { Tela, SeAlterada, Nunca };
// One row of the table below: a column and how the update treats it. The insert takes no notice of
// escrita.
struct ColunaLote {
    // Kept in upper case because it serves twice: as it stands it names the parameter (:DATA, and
    // :OLD_DATA for the value first read), and lowered it names the column in the SQL text.
    const char* nome;
    EscritaLote escrita;
};
// Only columns stored in lote_devolucao may stand here, since each of them goes into the insert.
// Names and descriptions that the select takes from joined tables would make that insert fail. The
// select also reads gerado_automaticamente and data_fim_processo from the batch; as they are not
// listed, neither the insert nor the update writes them.
const ColunaLote kColunasLote[] = {
    {"ID_LOTE_DEVOLUCAO", EscritaLote::Nunca},
    {"DATA", EscritaLote::Tela},
    {"ID_BOLETIM_OCORRENCIA_DEV", EscritaLote::Tela},
    {"CODIGO_CLIENTE", EscritaLote::Tela},
    {"SEQUENCIAL_NOTA_ENTRADA", EscritaLote::SeAlterada},
    {"CODIGO_MOTORISTA", EscritaLote::Tela},
    {"SEQUENCIAL_TRANSPORTADORA", EscritaLote::Tela},
    {"CODIGO_VEICULO", EscritaLote::Tela},
    {"PLACA_VEICULO", EscritaLote::Tela},
    {"DATA_ENCERRAMENTO", EscritaLote::Nunca},
    {"USUARIO_ENCERRAMENTO", EscritaLote::Nunca},
    {"DATA_DESFAZ_ENCERRAMENTO", EscritaLote::Nunca},
    {"USUARIO_DESFAZ_ENCERRAMENTO", EscritaLote::Nunca},
    {"ID_RECEPCAO_PRODUTO", EscritaLote::Nunca}};

}  // namespace

// ---- The list's batch query ----

void TF_OrdemRecebimento::preparaDevolucaoFisica()
{
    db::Query& q = Q_DevolucaoFisica;
    q.setObjectName(QStringLiteral("Q_DevolucaoFisica"));
    DS_DevolucaoFisica.setDataSet(&q);
    // The composed texts use concat: a null part must not empty the whole text. The bulletin is outer-joined:
    // a batch whose bulletin was emptied stays the order's batch, edited, saved and deleted with it.
    q.setSql(QStringLiteral(
        "SELECT /*PRG# 8351*/ l.id_lote_devolucao, l.data, l.id_boletim_ocorrencia_dev, l.codigo_cliente,\n"
        "       l.sequencial_nota_entrada, l.codigo_motorista, l.sequencial_transportadora, l.codigo_veiculo,\n"
        "       l.placa_veiculo, l.data_encerramento, l.usuario_encerramento, l.data_desfaz_encerramento,\n"
        "       l.usuario_desfaz_encerramento, l.id_recepcao_produto,\n"
        "       coalesce(l.gerado_automaticamente, 0) gerado_automaticamente,\n"
        "       concat('Pedido: ', b.sequencial_pedido, ' - ',\n"
        "              CASE b.operacao WHEN 'I' THEN 'Integral' ELSE 'Parcial' END) desc_boletim_ocorrencia,\n"
        "       c.razao_social razao_cliente, c.nome_fantazia nome_fantasia_cliente,\n"
        "       n.nota_entrada, n.especie, n.serie,\n"
        "       f.nome nome_motorista, t.razao_social razao_transportadora, bem.descricao desc_veiculo,\n"
        "       b.sequencial_pedido, b.operacao,\n"
        "       coalesce(cp.refaturamento, 0) refaturamento,\n"
        "       l.data_fim_processo,\n"
        "       substr(zorla_fro.descricao_equipamento(l.codigo_veiculo), 1, 30) descricao_equipamento\n"
        "  FROM zorla_ven.lote_devolucao l\n"
        "  LEFT JOIN zorla_ven.boletim_ocorrencia_dev b ON b.id_boletim_ocorrencia_dev = l.id_boletim_ocorrencia_dev\n"
        "  LEFT JOIN zorla_fin.cliente c ON c.codigo_cliente = l.codigo_cliente\n"
        "  LEFT JOIN zorla_mat.nota_entrada n ON n.sequencial_nota_entrada = l.sequencial_nota_entrada\n"
        "  LEFT JOIN zorla_rh.funcionario f ON f.codigo_funcionario = l.codigo_motorista\n"
        "  LEFT JOIN zorla_ven.transportadora t ON t.sequencial_transportadora = l.sequencial_transportadora\n"
        "  LEFT JOIN zorla_fro.equipamento e ON e.codigo_equipamento = l.codigo_veiculo\n"
        "  LEFT JOIN zorla_fis.bem bem ON bem.id_bem = e.id_bem\n"
        "  LEFT JOIN zorla_ven.pedido p ON p.sequencial_pedido = b.sequencial_pedido\n"
        "  LEFT JOIN zorla_ven.categoria_pedido cp ON cp.codigo_categoria_pedido = p.codigo_categoria_pedido\n"
        " WHERE l.id_recepcao_produto = :id_recepcao_produto"));
    // With cached updates a post or a delete stays in the dataset until applyUpdates sends it
    // through the statements of the update object. The after-post and after-delete hooks make that
    // call at once, so nothing is left waiting for a later step.
    q.setCachedUpdates(true);
    q.setUpdateObject(&UPD_DevolucaoFisica);
    QStringList colunas, novos, atribuicoes;
    // Each pass adds one entry to colunas and one to novos, which keeps columns and values of the
    // insert paired by position. atribuicoes gets an entry only for columns the update may write.
    for (const ColunaLote& c : kColunasLote) {
        const QString coluna = QString::fromLatin1(c.nome);
        colunas << coluna.toLower();
        novos << QLatin1Char(':') + coluna;
        // For DATA this gives "data = :DATA". The entry note gets the CASE instead: if the screen
        // read null and still holds null while another user stored 70, the two parameters do not
        // differ and ELSE keeps the 70. IS DISTINCT FROM is needed because a plain <> with a null
        // on one side is never true, so a note going from null to 55 would not be written.
        if (c.escrita == EscritaLote::Tela)
            atribuicoes << coluna.toLower() + QStringLiteral(" = :") + coluna;
        else if (c.escrita == EscritaLote::SeAlterada)
            atribuicoes << QStringLiteral("%1 = CASE WHEN :%2 IS DISTINCT FROM :OLD_%2 THEN :%2 ELSE %1 END")
                               .arg(coluna.toLower(), coluna);
    }
    const QString separador = QStringLiteral(",\n       ");
    UPD_DevolucaoFisica.insertSql.setText(QStringLiteral("INSERT INTO zorla_ven.lote_devolucao\n       (")
                                          + colunas.join(separador) + QStringLiteral(")\nVALUES (") + novos.join(separador)
                                          + QLatin1Char(')'));
    // The row is found by the key as it was read. No other column is compared, so a change made by
    // someone else in the meantime does not stop the update.
    UPD_DevolucaoFisica.modifySql.setText(QStringLiteral("UPDATE zorla_ven.lote_devolucao\n   SET ")
                                          + atribuicoes.join(separador)
                                          + QStringLiteral("\n WHERE id_lote_devolucao = :OLD_ID_LOTE_DEVOLUCAO"));
    // The delete has no condition on the closing of the batch; the refusal rests wholly on the
    // before-delete hook.
    UPD_DevolucaoFisica.deleteSql.setText(QStringLiteral("DELETE FROM zorla_ven.lote_devolucao\n"
                                                         " WHERE id_lote_devolucao = :OLD_ID_LOTE_DEVOLUCAO"));
    UPD_DevolucaoFisica.setRowGoneText(
        QStringLiteral("A Entrada Física de Devolução foi excluída por outro usuário. Operação cancelada."));
    // As MainTable's: plain hooks, so that a refusal stops the order's save or delete.
    q.afterOpen = [this](db::DataSet&) { Q_DevolucaoFisicaAfterOpen(); };
    // Also runs for rows begun by the after-open hook, so a batch created by opening the query
    // gets its key and order in the same way as one inserted directly.
    q.afterInsert = [this](db::DataSet&) { Q_DevolucaoFisicaAfterInsert(); };
    q.afterPost = [this](db::DataSet&) { Q_DevolucaoFisicaAfterPost(); };
    q.afterDelete = [this](db::DataSet&) { Q_DevolucaoFisicaAfterDelete(); };
    q.beforeDelete = [this](db::DataSet&) { Q_DevolucaoFisicaBeforeDelete(); };
}

// Reads the batch of the order that is current in MainTable, whose key must therefore be set
// first. The query is closed before the parameter changes so that open runs it anew and fires the
// after-open hook, which may leave the batch in edit or insert state.
void TF_OrdemRecebimento::AbreDevolucaoFisica()
{
    Q_DevolucaoFisica.close();
    Q_DevolucaoFisica.paramByName(u"id_recepcao_produto").setValue(MainTable.field(u"ID_RECEPCAO_PRODUTO").value());
    Q_DevolucaoFisica.open();
}

// Brings the batch into the state of its order, so that the return panel can be typed into as soon
// as the order can. When the order is only being browsed, or is of another type, the batch stays
// as it was read.
void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterOpen()
{
    if (MainTable.field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::Devolucao)
        return;
    // Edit on an empty dataset inserts: an order edited without a batch gets one.
    if (MainTable.state() == db::DsState::Edit)
        Q_DevolucaoFisica.edit();
    else if (MainTable.state() == db::DsState::Insert)
        Q_DevolucaoFisica.insert();
}

// The key is taken when the row begins, not when it is saved. The bulletin check needs it that
// early, since it compares this key with the batch that already holds the bulletin. A row that is
// abandoned leaves its number unused.
void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterInsert()
{
    db::Query& q = Q_DevolucaoFisica;
    q.field(u"ID_LOTE_DEVOLUCAO").setAsFloat(ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_LOTE_DEVOLUCAO")));
    // The day comes from the server's clock, not the workstation's, and the time of day is
    // dropped.
    q.field(u"DATA").setValue(makeDateTime(DataHoraServidor().date()));
    // Ties the batch to its order. The query filters on this column, so without it the batch would
    // not be found again at the next opening.
    q.field(u"ID_RECEPCAO_PRODUTO").setValue(MainTable.field(u"ID_RECEPCAO_PRODUTO").value());
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterPost()
{
    Q_DevolucaoFisica.applyUpdates();
}

// By now the before-delete hook has let the row go, so the delete can be sent without another look
// at the closing.
void TF_OrdemRecebimento::Q_DevolucaoFisicaAfterDelete()
{
    Q_DevolucaoFisica.applyUpdates();
}

void TF_OrdemRecebimento::Q_DevolucaoFisicaBeforeDelete()
{
    // The closing is the stored one: a closing typed into the row counts for nothing here. Inside the delete's
    // transaction the batch's row is held until the commit, so that a closing of the batch by the ERP at the
    // same moment either came first (and the delete is refused) or waits for the delete.
    const QVariant lote = Q_DevolucaoFisica.field(u"ID_LOTE_DEVOLUCAO").oldValue();
    // Stays invalid when the search finds no row. A batch that was begun but never stored
    // therefore passes the check below and can be removed.
    QVariant encerramento;
    db::Database& banco = Q_DevolucaoFisica.database();
    // A lock from FOR UPDATE lasts only as long as its transaction, so the locking read is made
    // just when one is open. Otherwise the closing is simply looked up.
    if (banco.inTransaction()) {
        db::Query q(&banco);
        q.setSql(QStringLiteral("SELECT data_encerramento FROM zorla_ven.lote_devolucao\n"
                                " WHERE id_lote_devolucao = :id_lote_devolucao\n"
                                "   FOR UPDATE"));
        q.paramByName(u"id_lote_devolucao").setValue(lote);
        try {
            // Needs a name and must be declared before the open: it lives until the end of the try
            // block and so covers the one statement that may wait for another session's lock.
            const EsperaTravas espera(banco);
            q.open();
        } catch (const std::exception& e) {
            // Only a concurrency conflict is turned into the common message. Other errors go on
            // with their own type and text.
            if (ConflitoConcorrencia(e))
                throw Error(MensagemConcorrencia);
            throw;
        }
        if (!q.isEmpty())
            encerramento = q.fieldAt(0).value();
    } else {
        encerramento = BuscaValor(QStringLiteral("zorla_ven.lote_devolucao"), QStringLiteral("data_encerramento"),
                                  QStringLiteral("id_lote_devolucao"), QString(), lote);
    }
    // Two results mean "not closed": an invalid value when no row was found, and a null when the
    // row has no closing date. Both must be tested, or one of them would block the delete.
    if (encerramento.isValid() && !encerramento.isNull()) {
        app().messages().show(ui::MsgKind::Error,
                              QStringLiteral("Não é permitido excluir uma Entrada Física de Devolução já encerrada!"));
        // The user has already seen the message, so the exception has only to stop the delete, and
        // with it the delete of the order.
        throw SilentAbort();
    }
}

// ---- The detail's return panel ----

void TF_OrdemRecebimentoDetalhe::ConfiguraPaineisDevolucao(const QString& tipo)
{
    // The type is compared as it is passed, without trimming, while the after-open hook trims the
    // order's own field; a caller must hand over the bare code.
    const bool devolucao = tipo == rec::tipo::Devolucao;
    pnlDevolucao->setVisible(devolucao);
    pnlRecepcao->setVisible(!devolucao);
    if (devolucao) {
        // Depending on the state of the order, this may also start an edit or a new batch row, not
        // merely read one.
        Lista.AbreDevolucaoFisica();
        reabre(Q_ConferenciaFechamento);
    } else {
        // With the query closed, the bulletin exit returns at once, so a hidden panel cannot start
        // an edit of a batch.
        Lista.Q_DevolucaoFisica.close();
    }
}

// A reference to the list's own query, not a copy: what the exits below write goes into the row
// that the list's hooks save.
db::Query& TF_OrdemRecebimentoDetalhe::lote()
{
    return Lista.Q_DevolucaoFisica;
}

// isVisibleTo(this) asks whether the control would show once the form is shown. Plain visibility
// would be false for every control while the form itself is still hidden.
void TF_OrdemRecebimentoDetalhe::focaSePuder(QWidget* w)
{
    if (w->isEnabled() && w->isVisibleTo(this))
        w->setFocus(Qt::OtherFocusReason);
}

// The outer join to the batches brings the batch that already uses the bulletin, or null when it
// is free. The joins to the sales order and its category are inner ones, so a bulletin lacking
// either returns no row and is treated as not found.
QString TF_OrdemRecebimentoDetalhe::SqlBoletim()
{
    return QStringLiteral(
        "SELECT /*PRG# 8352*/ concat('Pedido: ', BO.sequencial_pedido, ' - ',\n"
        "              CASE BO.operacao WHEN 'I' THEN 'Integral' ELSE 'Parcial' END) DESC_BOLETIM_OCORRENCIA,\n"
        "       BO.CODIGO_CLIENTE, BO.SEQUENCIAL_PEDIDO, BO.SEQUENCIAL_NOTA_ENTRADA, LD.ID_LOTE_DEVOLUCAO,\n"
        "       coalesce(CP.REFATURAMENTO, 0) REFATURAMENTO\n"
        "  FROM ZORLA_VEN.BOLETIM_OCORRENCIA_DEV BO\n"
        "  JOIN ZORLA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = BO.SEQUENCIAL_PEDIDO\n"
        "  JOIN ZORLA_VEN.CATEGORIA_PEDIDO CP ON CP.CODIGO_CATEGORIA_PEDIDO = P.CODIGO_CATEGORIA_PEDIDO\n"
        "  LEFT JOIN ZORLA_VEN.LOTE_DEVOLUCAO LD ON LD.ID_BOLETIM_OCORRENCIA_DEV = BO.ID_BOLETIM_OCORRENCIA_DEV\n"
        " WHERE BO.ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV\n"
        "   AND BO.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "   AND BO.GERA_RECEPCAO_FISICA = 1");
}

// Checks the bulletin in the batch row and fills in what depends on it. Both checks come before
// the first value is written, so a refused bulletin leaves client, order and note as they were.
// The search button hands this same method to pesquisa.
void TF_OrdemRecebimentoDetalhe::edtDevolucaoBOExit()
{
    db::Query& l = lote();
    // An empty bulletin is no error: the method leaves before the row is put into edit, and
    // nothing is looked up.
    if (!l.active() || l.field(u"ID_BOLETIM_OCORRENCIA_DEV").isNull())
        return;
    // 1.
    if (!l.editing())
        l.edit();
    // 2.
    db::Query q;
    q.setObjectName(QStringLiteral("Q_Boletim"));
    q.setSql(SqlBoletim());
    q.paramByName(u"ID_BOLETIM_OCORRENCIA_DEV").setValue(l.field(u"ID_BOLETIM_OCORRENCIA_DEV").value());
    // The company is the receipt order's. A bulletin of another company finds no row and gets the
    // same warning as an unknown number.
    q.paramByName(u"CODIGO_EMPRESA").setValue(ordem().field(u"CODIGO_EMPRESA").value());
    q.open();
    // Never returns: it ends by throwing, so the steps after each call run only for an accepted
    // bulletin. The focus has to move before the throw, as nothing after it is reached.
    const auto recusa = [this](const QString& texto) {
        app().messages().show(ui::MsgKind::Warning, texto);
        focaSePuder(edtDevolucaoBO);
        throw SilentAbort();
    };
    // 3.
    if (q.isEmpty())
        recusa(QStringLiteral("Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que possui Recepção "
                              "Física. Por favor, verifique!"));
    // 4.
    const db::Field& outro = q.field(u"ID_LOTE_DEVOLUCAO");
    // A batch may meet its own bulletin again. If batch 812 holds it, leaving the field in batch
    // 812 finds 812 and passes, while batch 900 finds 812 and is refused. A new batch already has
    // its own number here, so the comparison also works before its first save.
    if (!outro.isNull() && outro.asFloat() != l.field(u"ID_LOTE_DEVOLUCAO").asFloat())
        recusa(QStringLiteral("Recepção Física já cadastrada para este Boletim de Ocorrência!"));
    // 5.
    l.field(u"DESC_BOLETIM_OCORRENCIA").setValue(q.field(u"DESC_BOLETIM_OCORRENCIA").value());
    // The client code is a stored column and goes out with the save. The description, names, sales
    // order and rebilling flag set around it come from joined tables and are filled only so that
    // the screen shows the new bulletin without reading the batch again.
    l.field(u"CODIGO_CLIENTE").setValue(q.field(u"CODIGO_CLIENTE").value());
    if (!q.field(u"CODIGO_CLIENTE").isNull())
        l.field(u"NOME_FANTASIA_CLIENTE")
            .setValue(BuscaValor(QStringLiteral("zorla_fin.cliente"), QStringLiteral("nome_fantazia"),
                                 QStringLiteral("codigo_cliente"), QString(), q.field(u"CODIGO_CLIENTE").value()));
    l.field(u"SEQUENCIAL_PEDIDO").setValue(q.field(u"SEQUENCIAL_PEDIDO").value());
    l.field(u"REFATURAMENTO").setValue(q.field(u"REFATURAMENTO").value());
    // 6. The entry note only while the batch has none.
    if (l.editing() && vazio(l.field(u"NOTA_ENTRADA")) && !q.field(u"SEQUENCIAL_NOTA_ENTRADA").isNull()) {
        // This is the stored column. Going from null to a number makes it differ from the value
        // read, which is what lets the update write it.
        l.field(u"SEQUENCIAL_NOTA_ENTRADA").setValue(q.field(u"SEQUENCIAL_NOTA_ENTRADA").value());
        db::Query nota;
        nota.setSql(QStringLiteral("SELECT /*PRG# 8352*/ nota_entrada, especie, serie\n"
                                   "  FROM zorla_mat.nota_entrada\n"
                                   " WHERE sequencial_nota_entrada = :sequencial_nota_entrada"));
        nota.paramByName(u"sequencial_nota_entrada").setValue(q.field(u"SEQUENCIAL_NOTA_ENTRADA").value());
        nota.open();
        // Besides showing the note, this fills the field tested above. If the user then picks a
        // second bulletin, the note of the first one is found there and stays.
        if (!nota.isEmpty())
            for (const char16_t* campo : {u"NOTA_ENTRADA", u"ESPECIE", u"SERIE"})
                l.field(campo).setValue(nota.field(campo).value());
    }
}

// Refreshes the name shown beside the driver's code; it does nothing while the batch is only being
// viewed, as writing the field needs an edit.
void TF_OrdemRecebimentoDetalhe::edtDevolucaoMotoristaExit()
{
    db::Query& l = lote();
    if (!l.editing())
        return;
    const QVariant nome = BuscaValor(QStringLiteral("ZORLA_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                                     QStringLiteral("CODIGO_FUNCIONARIO"), QString(), l.field(u"CODIGO_MOTORISTA").value());
    // An unknown code is not refused here. The name goes blank, so that the previous driver's name
    // does not stay beside the new code, and the code remains in the row.
    l.field(u"NOME_MOTORISTA").setValue(nome.isValid() ? nome : QVariant());
}

// Works as the driver's exit does: an unknown carrier blanks the name and is not refused. Only the
// carrier's number is stored; the name is for display.
void TF_OrdemRecebimentoDetalhe::edtDevolucaoTranspontadoraExit()
{
    db::Query& l = lote();
    if (!l.editing())
        return;
    const QVariant nome = BuscaValor(QStringLiteral("ZORLA_VEN.TRANSPORTADORA"), QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QString(),
                                     l.field(u"SEQUENCIAL_TRANSPORTADORA").value());
    l.field(u"RAZAO_TRANSPORTADORA").setValue(nome.isValid() ? nome : QVariant());
}

// Stricter than the driver and carrier exits: an unknown or inactive vehicle stops the action.
// Description and plate are written only after both checks, so a refusal leaves the earlier ones
// in the row beside the code just typed.
void TF_OrdemRecebimentoDetalhe::edtDevolucaoVeiculoExit()
{
    db::Query& l = lote();
    if (!l.editing())
        return;
    // Clearing the vehicle must clear the plate as well. The plate is a stored column of the
    // batch, and the old one would otherwise be saved without its vehicle.
    if (vazio(l.field(u"CODIGO_VEICULO"))) {
        l.field(u"DESCRICAO_EQUIPAMENTO").clear();
        l.field(u"PLACA_VEICULO").clear();
        return;
    }
    db::Query q;
    q.setSql(QStringLiteral("SELECT substr(zorla_fro.descricao_equipamento(e.codigo_equipamento), 1, 30) Descricao,\n"
                            "       e.numero_placa, e.ativo_inativo\n"
                            "  FROM zorla_fro.equipamento e\n"
                            " WHERE e.codigo_equipamento = :codigo"));
    q.paramByName(u"codigo").setValue(l.field(u"CODIGO_VEICULO").value());
    q.open();
    if (q.isEmpty()) {
        app().messages().show(ui::MsgKind::Warning, QStringLiteral("Atenção! Veículo não localizado. Verifique!"));
        throw SilentAbort();
    }
    // Any status other than exactly "A" counts as inactive.
    if (q.field(u"ATIVO_INATIVO").asString() != QLatin1String("A")) {
        app().messages().show(ui::MsgKind::Information,
                              QStringLiteral("Atenção! Veículo encontra-se Inativo no sistema. Verifique!"));
        throw SilentAbort();
    }
    l.field(u"DESCRICAO_EQUIPAMENTO").setValue(q.field(u"DESCRICAO").value());
    // The plate is copied into the batch, so a later change of the vehicle's plate does not alter
    // batches already saved.
    l.field(u"PLACA_VEICULO").setValue(q.field(u"NUMERO_PLACA").value());
}

// ---- The return panel's searches ----

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaBoletim() const
{
    // The number goes straight into the text of the search. Format 'f' with no decimals writes
    // 1234567 in full, where the default would give 1.23457e+06. An order without a company
    // searches for company 0.
    const db::Field& empresa = Lista.MainTable.field(u"CODIGO_EMPRESA");
    // The company is a number read from the order, never typed text.
    return QStringLiteral(
        "SELECT /*PRG# 8352*/ o.Id_Boletim_Ocorrencia_Dev \"Número\", o.data \"Data\", o.sequencial_pedido \"Pedido\",\n"
        "       o.codigo_cliente \"Cliente\", c.razao_social \"Razão Social\", c.nome_fantazia \"Fantasia\"\n"
        "  FROM zorla_ven.boletim_ocorrencia_dev o\n"
        "  JOIN zorla_fin.cliente c ON c.codigo_cliente = o.codigo_cliente\n"
        " WHERE o.codigo_empresa = %1\n"
        "   AND o.gera_recepcao_fisica = 1\n"
        "   AND NOT EXISTS (SELECT 1 FROM zorla_ven.lote_devolucao l\n"
        "                    WHERE l.id_boletim_ocorrencia_dev = o.id_boletim_ocorrencia_dev)")
        .arg(QString::number(empresa.isNull() ? 0 : empresa.asFloat(), 'f', 0));
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaMotorista()
{
    return QStringLiteral("SELECT /*PRG# 8352*/ nome \"Nome\", codigo_funcionario \"Código\"\n"
                          "  FROM ZORLA_RH.funcionario");
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaTransportadoraDevolucao()
{
    return QStringLiteral("SELECT /*PRG# 8352*/ razao_social \"Razão Social\", sequencial_transportadora \"Código\"\n"
                          "  FROM zorla_ven.transportadora");
}

QString TF_OrdemRecebimentoDetalhe::SqlPesquisaVeiculo()
{
    // A vehicle with several parameter rows would be listed once for each. DISTINCT merges the
    // lines that are wholly equal, but a vehicle with two different drivers still appears twice.
    // Inactive vehicles are left out here because the exit would refuse them.
    return QStringLiteral(
        "SELECT /*PRG# 8352*/ DISTINCT substr(ZORLA_FRO.DESCRICAO_EQUIPAMENTO(e.codigo_equipamento), 1, 30) \"Descrição\",\n"
        "       e.codigo_equipamento \"Código\", e.numero_placa \"Placa\", f.nome \"Motorista\"\n"
        "  FROM ZORLA_FRO.equipamento e\n"
        "  LEFT JOIN zorla_ven.parametro_equipamento p ON p.codigo_equipamento = e.codigo_equipamento\n"
        "  LEFT JOIN zorla_rh.funcionario f ON f.codigo_funcionario = p.codigo_motorista\n"
        " WHERE e.ativo_inativo = 'A'");
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoBOClick()
{
    // The first number matches the position of the key column in the select: 1 for "Número" here,
    // 2 for "Código" in the three searches below. Changing the order of a select's columns means
    // changing these numbers too.
    pesquisa(edtDevolucaoBO, SqlPesquisaBoletim(), 1, 2, 3, "ID_BOLETIM_OCORRENCIA_DEV",
             &TF_OrdemRecebimentoDetalhe::edtDevolucaoBOExit, &Lista.DS_DevolucaoFisica);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoMotoristaClick()
{
    // The driver's name stands first in the list and the code second, hence 2 and then 1, the
    // reverse of the bulletin's.
    pesquisa(edtDevolucaoMotorista, SqlPesquisaMotorista(), 2, 1, 1, "CODIGO_MOTORISTA",
             &TF_OrdemRecebimentoDetalhe::edtDevolucaoMotoristaExit, &Lista.DS_DevolucaoFisica);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoTransportadoraClick()
{
    pesquisa(edtDevolucaoTranspontadora, SqlPesquisaTransportadoraDevolucao(), 2, 1, 1, "SEQUENCIAL_TRANSPORTADORA",
             &TF_OrdemRecebimentoDetalhe::edtDevolucaoTranspontadoraExit, &Lista.DS_DevolucaoFisica);
}

void TF_OrdemRecebimentoDetalhe::btnDevolucaoVeiculoClick()
{
    // The exit is passed along with the field name because the code alone is not enough: the exit
    // is what brings the description and the plate that the batch stores.
    pesquisa(edtDevolucaoVeiculo, SqlPesquisaVeiculo(), 2, 1, 1, "CODIGO_VEICULO",
             &TF_OrdemRecebimentoDetalhe::edtDevolucaoVeiculoExit, &Lista.DS_DevolucaoFisica);
}

}  // namespace zorla
