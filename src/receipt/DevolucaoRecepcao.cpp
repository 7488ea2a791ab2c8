/*
 * Runs the return part of a receipt's detail form: it shows the return panel when the receipt type
 * calls for it, and checks the bulletin, driver, carrier and vehicle codes, filling the
 * descriptive fields that go with them. The values live in the batch dataset given by
 * Detalhe.lote(), which the exit routines write straight into. prepara ties the controls to these
 * routines, so it has to run before the panel is used. A search button hands its query and the
 * matching exit routine to Detalhe.pesquisa, so a picked code meets the same checks as a typed
 * one. The bulletin and vehicle exits refuse a code by showing a message and throwing SilentAbort.
 */
#include "receipt/DevolucaoRecepcao.h"

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_ZORLA.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/OrdemRecebimentoCodigos.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QAbstractButton>
#include <QToolButton>

#include <utility>

namespace zorla {

namespace rec = recebimento;

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// Blank text counts as empty just as null does: "  " gives true, "0" gives false.
bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

}  // namespace

DevolucaoRecepcao::DevolucaoRecepcao(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe) {}

// Call it once per form: a second call would merely replace the onExit handlers, but would connect
// the buttons again, and one click would then run its search twice. The handlers keep a plain
// pointer to this object, so it must live as long as the controls can fire.
void DevolucaoRecepcao::prepara()
{
    const std::pair<ui::DbControlLink*, void (DevolucaoRecepcao::*)()> saidas[] = {
        {Detalhe.edtDevolucaoBO, &DevolucaoRecepcao::edtDevolucaoBOExit},
        {Detalhe.edtDevolucaoMotorista, &DevolucaoRecepcao::edtDevolucaoMotoristaExit},
        {Detalhe.edtDevolucaoTranspontadora, &DevolucaoRecepcao::edtDevolucaoTranspontadoraExit},
        {Detalhe.edtDevolucaoVeiculo, &DevolucaoRecepcao::edtDevolucaoVeiculoExit},
    };
    // The init-capture saida = saida is needed because C++17 does not let a lambda capture a
    // structured binding by name.
    for (const auto& [campo, saida] : saidas)
        campo->onExit = [this, saida = saida] { (this->*saida)(); };
    const std::pair<QAbstractButton*, void (DevolucaoRecepcao::*)()> cliques[] = {
        {Detalhe.btnDevolucaoBO, &DevolucaoRecepcao::btnDevolucaoBOClick},
        {Detalhe.btnDevolucaoMotorista, &DevolucaoRecepcao::btnDevolucaoMotoristaClick},
        {Detalhe.btnDevolucaoTransportadora, &DevolucaoRecepcao::btnDevolucaoTransportadoraClick},
        {Detalhe.btnDevolucaoVeiculo, &DevolucaoRecepcao::btnDevolucaoVeiculoClick},
    };
    // Each click goes through guard because the exit routines handed to the searches can throw
    // SilentAbort, and Qt does not support exceptions that leave a slot. With Detalhe as context,
    // the connections end when the form is destroyed.
    for (const auto& [botao, clique] : cliques)
        QObject::connect(botao, &QAbstractButton::clicked, &Detalhe,
                         [this, clique = clique] { app().guard([this, clique] { (this->*clique)(); }); });
}

// ---- The panels ----

void DevolucaoRecepcao::ConfiguraPaineisDevolucao(const QString& tipo)
{
    // The two panels exclude each other: exactly one is set visible, whatever the type. The return
    // dataset follows the same choice, opened for a return and closed for any other type.
    const bool devolucao = tipo == rec::tipo::Devolucao;
    Detalhe.pnlDevolucao->setVisible(devolucao);
    Detalhe.pnlRecepcao->setVisible(!devolucao);
    if (devolucao) {
        Detalhe.Lista.AbreDevolucaoFisica();
        Detalhe.reabre(Detalhe.Q_ConferenciaFechamento);
    } else {
        Detalhe.Lista.Q_DevolucaoFisica.close();
    }
}

QString DevolucaoRecepcao::SqlBoletim()
{
    // The left join keeps a bulletin that has no batch yet; its ID_LOTE_DEVOLUCAO then comes back
    // null, which the exit routine reads as free. Any operacao other than 'I' is described as
    // Parcial, so order 1234 with 'I' reads "Pedido: 1234 - Integral". A null REFATURAMENTO
    // arrives as 0.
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

// Works in two halves: all refusals come first, then the copying. A refused bulletin therefore
// leaves the description, customer, order and note fields of the batch as they were. A closed
// batch or a null number ends the routine at once with no message.
void DevolucaoRecepcao::edtDevolucaoBOExit()
{
    db::Query& l = Detalhe.lote();
    if (!l.active() || l.field(u"ID_BOLETIM_OCORRENCIA_DEV").isNull())
        return;
    // 1. The batch in edit.
    if (!l.editing())
        l.edit();
    // 2. The bulletin, of the order's company and marked for physical reception.
    db::Query q;
    q.setObjectName(QStringLiteral("Q_Boletim"));
    q.setSql(SqlBoletim());
    q.paramByName(u"ID_BOLETIM_OCORRENCIA_DEV").setValue(l.field(u"ID_BOLETIM_OCORRENCIA_DEV").value());
    q.paramByName(u"CODIGO_EMPRESA").setValue(Detalhe.ordem().field(u"CODIGO_EMPRESA").value());
    q.open();
    // Never returns: it shows the text, tries to put the focus back on the bulletin edit and
    // throws. The steps below rely on this, since they read q without testing again that it has a
    // row.
    const auto recusa = [this](const QString& texto) {
        app().messages().show(ui::MsgKind::Warning, texto);
        Detalhe.focaSePuder(Detalhe.edtDevolucaoBO);
        throw SilentAbort();
    };
    // 3. Refused when there is none.
    if (q.isEmpty())
        recusa(QStringLiteral("Atenção! Boletim de Ocorrência não encontrado ou não esta marcado que possui Recepção "
                              "Física. Por favor, verifique!"));
    // 4. Refused when another batch has it.
    const db::Field& outro = q.field(u"ID_LOTE_DEVOLUCAO");
    // A bulletin already tied to this same batch passes, so leaving the edit again on a saved
    // batch is no error. With batch 41 open, a bulletin held by 41 is accepted and one held by 57
    // is refused.
    if (!outro.isNull() && outro.asFloat() != l.field(u"ID_LOTE_DEVOLUCAO").asFloat())
        recusa(QStringLiteral("Recepção Física já cadastrada para este Boletim de Ocorrência!"));
    // 5. Its description, customer, sales order and re-invoicing flag into the batch.
    l.field(u"DESC_BOLETIM_OCORRENCIA").setValue(q.field(u"DESC_BOLETIM_OCORRENCIA").value());
    l.field(u"CODIGO_CLIENTE").setValue(q.field(u"CODIGO_CLIENTE").value());
    // The source column is spelled nome_fantazia and the batch field NOME_FANTASIA_CLIENTE; both
    // spellings are needed as they stand.
    if (!q.field(u"CODIGO_CLIENTE").isNull())
        l.field(u"NOME_FANTASIA_CLIENTE")
            .setValue(BuscaValor(QStringLiteral("zorla_fin.cliente"), QStringLiteral("nome_fantazia"),
                                 QStringLiteral("codigo_cliente"), QString(), q.field(u"CODIGO_CLIENTE").value()));
    l.field(u"SEQUENCIAL_PEDIDO").setValue(q.field(u"SEQUENCIAL_PEDIDO").value());
    l.field(u"REFATURAMENTO").setValue(q.field(u"REFATURAMENTO").value());
    // 6. The entry note only while the batch has none.
    if (l.editing() && vazio(l.field(u"NOTA_ENTRADA")) && !q.field(u"SEQUENCIAL_NOTA_ENTRADA").isNull()) {
        // The link to the note is written before the note is read, so it is kept even when the
        // query below finds no row; NOTA_ENTRADA then stays blank and the next exit tries again.
        l.field(u"SEQUENCIAL_NOTA_ENTRADA").setValue(q.field(u"SEQUENCIAL_NOTA_ENTRADA").value());
        db::Query nota;
        nota.setSql(QStringLiteral("SELECT /*PRG# 8352*/ nota_entrada, especie, serie\n"
                                   "  FROM zorla_mat.nota_entrada\n"
                                   " WHERE sequencial_nota_entrada = :sequencial_nota_entrada"));
        nota.paramByName(u"sequencial_nota_entrada").setValue(q.field(u"SEQUENCIAL_NOTA_ENTRADA").value());
        nota.open();
        // The loop works because the query's columns and the batch's fields carry the same three
        // names.
        if (!nota.isEmpty())
            for (const char16_t* campo : {u"NOTA_ENTRADA", u"ESPECIE", u"SERIE"})
                l.field(campo).setValue(nota.field(campo).value());
    }
}

// Acts only while the batch is already in edit; unlike the bulletin exit, it does not start the
// edit itself. A lookup without a valid result blanks the name instead of refusing the code, so
// the name of an earlier driver does not linger.
void DevolucaoRecepcao::edtDevolucaoMotoristaExit()
{
    db::Query& l = Detalhe.lote();
    if (!l.editing())
        return;
    const QVariant nome = BuscaValor(QStringLiteral("ZORLA_RH.FUNCIONARIO"), QStringLiteral("NOME"),
                                     QStringLiteral("CODIGO_FUNCIONARIO"), QString(), l.field(u"CODIGO_MOTORISTA").value());
    l.field(u"NOME_MOTORISTA").setValue(nome.isValid() ? nome : QVariant());
}

// Follows the driver's exit: no edit is started, and a failed lookup blanks the company name
// without a message.
void DevolucaoRecepcao::edtDevolucaoTranspontadoraExit()
{
    db::Query& l = Detalhe.lote();
    if (!l.editing())
        return;
    const QVariant nome = BuscaValor(QStringLiteral("ZORLA_VEN.TRANSPORTADORA"), QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), QString(),
                                     l.field(u"SEQUENCIAL_TRANSPORTADORA").value());
    l.field(u"RAZAO_TRANSPORTADORA").setValue(nome.isValid() ? nome : QVariant());
}

// Stricter than the driver and carrier exits: a code that is not found, or whose vehicle is not
// active, is refused. An empty code is allowed and clears the description and plate.
void DevolucaoRecepcao::edtDevolucaoVeiculoExit()
{
    db::Query& l = Detalhe.lote();
    if (!l.editing())
        return;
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
    // Anything but exactly "A" counts as inactive, a null status included. The vehicle search
    // lists only status 'A', so this mainly concerns typed codes.
    if (q.field(u"ATIVO_INATIVO").asString() != QLatin1String("A")) {
        app().messages().show(ui::MsgKind::Information,
                              QStringLiteral("Atenção! Veículo encontra-se Inativo no sistema. Verifique!"));
        throw SilentAbort();
    }
    l.field(u"DESCRICAO_EQUIPAMENTO").setValue(q.field(u"DESCRICAO").value());
    l.field(u"PLACA_VEICULO").setValue(q.field(u"NUMERO_PLACA").value());
}

// ---- The return panel's searches ----

QString DevolucaoRecepcao::SqlPesquisaBoletim() const
{
    // A null company becomes 0 in the query. Format 'f' with no decimals keeps the number free of
    // a fraction or exponent, so 12.0 is written as 12.
    const db::Field& empresa = Detalhe.Lista.MainTable.field(u"CODIGO_EMPRESA");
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

QString DevolucaoRecepcao::SqlPesquisaMotorista()
{
    return QStringLiteral("SELECT /*PRG# 8352*/ nome \"Nome\", codigo_funcionario \"Código\"\n"
                          "  FROM ZORLA_RH.funcionario");
}

QString DevolucaoRecepcao::SqlPesquisaTransportadoraDevolucao()
{
    return QStringLiteral("SELECT /*PRG# 8352*/ razao_social \"Razão Social\", sequencial_transportadora \"Código\"\n"
                          "  FROM zorla_ven.transportadora");
}

QString DevolucaoRecepcao::SqlPesquisaVeiculo()
{
    // The left joins keep vehicles that have no parameter row or no driver. DISTINCT merges rows
    // that are wholly equal, but a vehicle with two different drivers is still listed twice.
    return QStringLiteral(
        "SELECT /*PRG# 8352*/ DISTINCT substr(ZORLA_FRO.DESCRICAO_EQUIPAMENTO(e.codigo_equipamento), 1, 30) \"Descrição\",\n"
        "       e.codigo_equipamento \"Código\", e.numero_placa \"Placa\", f.nome \"Motorista\"\n"
        "  FROM ZORLA_FRO.equipamento e\n"
        "  LEFT JOIN zorla_ven.parametro_equipamento p ON p.codigo_equipamento = e.codigo_equipamento\n"
        "  LEFT JOIN zorla_rh.funcionario f ON f.codigo_funcionario = p.codigo_motorista\n"
        " WHERE e.ativo_inativo = 'A'");
}

void DevolucaoRecepcao::btnDevolucaoBOClick()
{
    // The 1 is the position of the key column, Número, in the query; the other three searches pass
    // 2, where Código stands. Reordering the selected columns means changing this number as well.
    Detalhe.pesquisa(Detalhe.edtDevolucaoBO, SqlPesquisaBoletim(), 1, 2, 3, "ID_BOLETIM_OCORRENCIA_DEV",
                     [this] { edtDevolucaoBOExit(); }, &Detalhe.Lista.DS_DevolucaoFisica);
}

void DevolucaoRecepcao::btnDevolucaoMotoristaClick()
{
    Detalhe.pesquisa(Detalhe.edtDevolucaoMotorista, SqlPesquisaMotorista(), 2, 1, 1, "CODIGO_MOTORISTA",
                     [this] { edtDevolucaoMotoristaExit(); }, &Detalhe.Lista.DS_DevolucaoFisica);
}

void DevolucaoRecepcao::btnDevolucaoTransportadoraClick()
{
    Detalhe.pesquisa(Detalhe.edtDevolucaoTranspontadora, SqlPesquisaTransportadoraDevolucao(), 2, 1, 1,
                     "SEQUENCIAL_TRANSPORTADORA", [this] { edtDevolucaoTranspontadoraExit(); },
                     &Detalhe.Lista.DS_DevolucaoFisica);
}

void DevolucaoRecepcao::btnDevolucaoVeiculoClick()
{
    Detalhe.pesquisa(Detalhe.edtDevolucaoVeiculo, SqlPesquisaVeiculo(), 2, 1, 1, "CODIGO_VEICULO",
                     [this] { edtDevolucaoVeiculoExit(); }, &Detalhe.Lista.DS_DevolucaoFisica);
}

}  // namespace zorla
