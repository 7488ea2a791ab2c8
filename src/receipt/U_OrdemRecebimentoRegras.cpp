// The rules the receipt-order list attaches to its MainTable: defaults of a new order, the ordered checks
// before every post, the apply after it, the step before a delete, and the document checks.
#include "receipt/U_OrdemRecebimento.h"

#include "framework/Concorrencia.h"
#include "framework/U_ZORLA.h"
#include "platform/DateTime.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/OrdemRecebimentoSql.h"

namespace zorla {

namespace rec = recebimento;
using Aba = IDetalheOrdemRecebimento::Aba;
using Campo = IDetalheOrdemRecebimento::Campo;

namespace {

// Works on the field's text, so a value made only of spaces is empty too. A code whose text is "0"
// counts as filled here, while informado treats 0 as not set.
bool vazio(const db::Field& f)
{
    return f.isNull() || f.asString().trimmed().isEmpty();
}

// Set and not 0.
bool informado(const db::Field& f)
{
    return !f.isNull() && f.asFloat() != 0;
}

// Builds the callback Para runs after its message. The field is captured by value because the
// lambda outlives this call.
auto foco(Campo c)
{
    return [c](IDetalheOrdemRecebimento& d) { d.FocaCampo(c); };
}

// Same as foco, but it brings up a page of the detail without choosing a field on it.
auto aba(Aba a)
{
    return [a](IDetalheOrdemRecebimento& d) { d.MostraAba(a); };
}

}  // namespace

// The common way out of a failed check: message first, then the optional move in the detail, then
// an exception. It does not return, so the checks call it without a return or else after it.
// ValidarNotaEntrada, for one, goes straight on to compare dates after its test for a closed note.
void TF_OrdemRecebimento::Para(ui::MsgKind kind, const QString& texto,
                               const std::function<void(IDetalheOrdemRecebimento&)>& noDetalhe)
{
    ui::LibraryApp::instance().messages().show(kind, texto);
    // Both can be missing: some checks pass no callback, and the order may be posted or deleted
    // from the list while no detail form exists.
    if (noDetalhe && F_OrdemRecebimentoDetalhe)
        noDetalhe(*F_OrdemRecebimentoDetalhe);
    // The user has already read the message, so the exception carries no text. It is what stops
    // the post or the delete that called the check.
    throw SilentAbort();
}

// Fills a new order before the user sees it. These are starting values: MainTableBeforePost tests
// several of them again and overwrites some.
void TF_OrdemRecebimento::MainTableAfterInsert()
{
    db::DataSet& t = MainTable;
    // The key is drawn at insert, not at post, so code that looks things up by order before the
    // row is saved, such as VerificaPaletizacaoObrigatoria, already has an id to bind.
    t.field(u"ID_RECEPCAO_PRODUTO").setAsFloat(ProximoSequencial(QStringLiteral("ZORLA_VEN.SQ_RECEPCAO_PRODUTO")));
    // The server's date rather than the workstation's, with the time part dropped.
    t.field(u"DATA_RECEPCAO").setValue(makeDateTime(DataHoraServidor().date()));
    t.field(u"CODIGO_EMPRESA").setValue(EmpresaEscolhida());
    t.field(u"USUARIO_INICIO").setValue(UsuarioBanco());
    t.field(u"TIPO_RECEPCAO").setValue(rec::tipo::Compra);
    t.field(u"IMPRESSO").setAsInteger(0);
    t.field(u"FORMA_ENTRADA").setValue(rec::forma_entrada::Leitor);
    t.field(u"TIPO_DOCUMENTO").setValue(db::variantToText(ValorConfiguracao(QStringLiteral("TIPO_DOCUMENTO_RECEPCAO"))));
    t.field(u"UTILIZA_RECEPCAO_FORMA_ENTRADA").setAsInteger(0);
    t.field(u"UTILIZA_RASTREABILIDADE_ABATE").setAsInteger(0);
    // Starts at 1 together with the finished-product traceability set below. If the user leaves
    // both as they are and saves through the detail, step 15 of MainTableBeforePost turns this
    // into 0; it stays 1 when another traceability type is chosen.
    t.field(u"UTILIZA_SEQUENCIA_PECA_BANDA").setAsInteger(1);
    t.field(u"ORGAO_SANITARIO").setValue(QStringLiteral("SIF"));
    t.field(u"LIBERADA_RECEPCAO").setAsInteger(0);
    t.field(u"SITUACAO").setValue(rec::situacao::Aberta);
    t.field(u"ORIGEM").setValue(rec::origem::Manual);
    t.field(u"TIPO_RASTREABILIDADE").setValue(rec::tipo_rastreabilidade::ProdutoAcabado);
    t.field(u"PALETIZAR").setAsInteger(0);

    // Stays an invalid variant when neither rule below supplies a warehouse. The field is then
    // left unset and step 7 of the post asks the user for it, except on a material receipt.
    QVariant almoxarifado;
    const QVariant brc = AlmoxarifadoRecepMaterial();
    // The BRC warehouse wins over the default one, but a configured 0 means none. With BRC on and
    // its warehouse 0, the choice falls to the default warehouse if that parameter is on; with BRC
    // on and warehouse 12, the order gets 12 whatever the default is.
    if (UtilizaNormativaBRC() && brc.isValid() && !brc.isNull() && db::variantToFloat(brc) != 0)
        almoxarifado = brc;
    else if (UtilizaAlmoxPadraoRecepcao())
        almoxarifado = AlmoxarifadoPadraoRecepcao();
    if (almoxarifado.isValid() && !almoxarifado.isNull()) {
        t.field(u"CODIGO_ALMOXARIFADO").setValue(almoxarifado);
        const QVariant empresa = EmpresaEscolhida();
        // The name is looked up within the chosen company, by code and company together. The
        // company goes into the filter as text with format 'f' and 0 decimals, because Qt's
        // default format would write 1234567 as 1.23457e+06.
        t.field(u"NOME_ALMOXARIFADO")
            .setValue(BuscaValor(QStringLiteral("ZORLA_MAT.ALMOXARIFADO"), QStringLiteral("NOME"),
                                 QStringLiteral("CODIGO_ALMOXARIFADO"),
                                 QStringLiteral("CODIGO_EMPRESA = ") + QString::number(db::variantToFloat(empresa), 'f', 0),
                                 almoxarifado));
    }
}

// The first check that fails ends the post by exception, so the user sees one problem at a time.
// The order of steps matters: values filled in by early steps are tested by later ones. Fields
// already written by a step keep their new value in the edited row when a later check refuses it.
void TF_OrdemRecebimento::MainTableBeforePost()
{
    db::DataSet& t = MainTable;
    auto campo = [&](const char* nome) -> db::Field& { return t.field(QString::fromLatin1(nome)); };
    // Read once and trimmed, so that trailing blanks do not defeat the comparisons with the type
    // constants in the steps below.
    const QString tipo = campo("TIPO_RECEPCAO").asString().trimmed();

    // 1. For the after-post step.
    estadoAntesPost_ = t.state();
    // 2. A return takes its date, client, carrier and plate from its batch.
    if (tipo == rec::tipo::Devolucao) {
        db::Query& lote = Q_DevolucaoFisica;
        // A type set without the detail's type box has not read its batch yet.
        if (!lote.active())
            AbreDevolucaoFisica();
        // The batch's values replace whatever was typed in the order. This comes before steps 3
        // and 4 so that the mandatory checks judge the batch's date and client: a batch with a
        // null date is refused at step 3.
        campo("DATA_RECEPCAO").setValue(lote.field(u"DATA").value());
        campo("CODIGO_ENTIDADE").setValue(lote.field(u"CODIGO_CLIENTE").value());
        // Setting the field from code is not the user leaving the entity box, so the detail's exit
        // step is called by hand. Carrier and plate are written after it, so the batch's values
        // are the ones that remain.
        if (F_OrdemRecebimentoDetalhe)
            F_OrdemRecebimentoDetalhe->SaidaEntidade();
        campo("SEQUENCIAL_TRANSPORTADORA").setValue(lote.field(u"SEQUENCIAL_TRANSPORTADORA").value());
        campo("PLACA_VEICULO").setValue(lote.field(u"PLACA_VEICULO").value());
    }
    // 3, 4. Mandatory date and entity.
    if (campo("DATA_RECEPCAO").isNull())
        Para(ui::MsgKind::Error, QStringLiteral("O campo Data Recepção é obrigatório. Por favor, verifique!"),
             foco(Campo::DataRecepcao));
    if (vazio(campo("CODIGO_ENTIDADE")))
        Para(ui::MsgKind::Error, QStringLiteral("O campo entidade é obrigatório. Por favor, verifique!"), foco(Campo::Entidade));
    // 5. The document from the NF-e key.
    if (tipo != rec::tipo::Devolucao && !PermiteSemChaveNF()) {
        // The test is on the document number, although the message asks for the access key.
        if (vazio(campo("NUMERO_NOTA_ENTRADA")))
            Para(ui::MsgKind::Error,
                 QStringLiteral("É necessário informar o número da Chave de Acesso NFe. Por favor, verifique!"),
                 foco(Campo::ChaveAcesso));
        // Has to come after steps 3 and 4, because it searches by the entity and compares the
        // note's date with the order's.
        ValidarNotaEntrada();
    }
    // 6. Purchase order.
    if (ObrigatorioOrdemCompra() && tipo != rec::tipo::Devolucao && tipo != rec::tipo::CancelamentoNFe
        && campo("ANO_ORDEM_COMPRA").isNull() && campo("NUMERO_ORDEM_COMPRA").isNull())
        Para(ui::MsgKind::Error, QStringLiteral("A ordem de compra é campo obrigatório. Por favor, verifique!"),
             foco(Campo::OrdemCompra));
    // 7. Warehouse.
    if (tipo != rec::tipo::Material && vazio(campo("CODIGO_ALMOXARIFADO")))
        Para(ui::MsgKind::Error, QStringLiteral("O campo Almoxarifado é obrigatório. Por favor, verifique!"),
             [](IDetalheOrdemRecebimento& d) {
                 // The page is shown first so that the field is on the visible page when it
                 // receives the focus.
                 d.MostraAba(Aba::ItensReceber);
                 d.FocaCampo(Campo::Almoxarifado);
             });
    // 8. Cancelled sale.
    if (tipo == rec::tipo::CancelamentoNFe)
        ValidarOrdemProducao();
    // 9. Carrier.
    const bool semTransporte = tipo == rec::tipo::ProdutoRastreado || tipo == rec::tipo::CancelamentoNFe;
    // Shared by the two refusals below, a missing carrier and one that is not registered.
    auto naTransportadora = [](IDetalheOrdemRecebimento& d) {
        d.MostraAba(Aba::OutrasInformacoes);
        d.FocaCampo(Campo::Transportadora);
    };
    if (ObrigInfTranspRecepcao() && !semTransporte) {
        // Zero and negative numbers count as no carrier, so the lookup below runs just for a
        // positive number.
        db::Field& transp = campo("SEQUENCIAL_TRANSPORTADORA");
        if (transp.isNull() || transp.asFloat() <= 0)
            Para(ui::MsgKind::Warning,
                 QStringLiteral("ATENÇÃO. É Obrigatório informar a Transportadora. Por favor, verifique!"), naTransportadora);
        // The name itself is not used. Finding one proves that the number belongs to a registered
        // carrier.
        const QVariant nome = BuscaValor(QStringLiteral("ZORLA_VEN.Transportadora"), QStringLiteral("Razao_Social"),
                                         QStringLiteral("Sequencial_Transportadora"), QString(), transp.value());
        if (!nome.isValid() || nome.isNull())
            Para(ui::MsgKind::Warning, QStringLiteral("ATENÇÃO! Transportadora inválida. Por favor, verifique!"),
                 naTransportadora);
    }
    // 10. Plate.
    if (SolicitaPlacaRecepcao() && !semTransporte && vazio(campo("PLACA_VEICULO")))
        Para(ui::MsgKind::Error, QStringLiteral("É necessário informar a Placa Veículo. Por favor, verifique!"),
             aba(Aba::OutrasInformacoes));
    // 11. The entity must exist and be active.
    if (informado(campo("CODIGO_ENTIDADE"))) {
        // The order stores the entity's code, while EntidadeAtiva works with its id, so the code
        // is translated first. A code without an id is reported as not registered, apart from the
        // inactive case below.
        const QVariant id = BuscaValor(QStringLiteral("ZORLA_VEN.ENTIDADE"), QStringLiteral("ID_ENTIDADE"),
                                       QStringLiteral("CODIGO_ENTIDADE"), QString(), campo("CODIGO_ENTIDADE").value());
        if (!id.isValid() || id.isNull()) {
            // This refusal throws an Error that carries its own text instead of going through
            // Para, so the focus has to be moved by hand before the throw.
            if (F_OrdemRecebimentoDetalhe)
                F_OrdemRecebimentoDetalhe->FocaCampo(Campo::Entidade);
            throw Error(QStringLiteral("Entidade ") + campo("CODIGO_ENTIDADE").asString()
                        + QStringLiteral(" não cadastrada. Por favor, verifique!"));
        }
        // Anything other than 1 is treated as inactive.
        if (EntidadeAtiva(db::variantToFloat(id)) != 1)
            Para(ui::MsgKind::Error,
                 QStringLiteral("Atenção! Essa Entidade encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "),
                 foco(Campo::Entidade));
    }
    // 12. The carrier's entity must be active.
    if (informado(campo("SEQUENCIAL_TRANSPORTADORA"))) {
        // Applies whenever a carrier is filled in, also for the types and settings where step 9
        // does not demand one.
        const QVariant id = BuscaValor(QStringLiteral("ZORLA_VEN.Transportadora"), QStringLiteral("id_entidade"),
                                       QStringLiteral("Sequencial_Transportadora"), QString(),
                                       campo("SEQUENCIAL_TRANSPORTADORA").value());
        // A carrier linked to no entity is asked about as id 0, and the order goes on only if the
        // answer is 1.
        if (EntidadeAtiva(id.isValid() && !id.isNull() ? db::variantToFloat(id) : 0) != 1)
            Para(ui::MsgKind::Error,
                 QStringLiteral("Atenção! Essa Transportadora encontra-se inativada no Sistema. Verificar o Cadastro de Entidades! "));
    }
    // 13. A transfer's document must be among the expected boxes of the entity.
    if (tipo == rec::tipo::Entrada && campo("CODIGO_ENTIDADE").asFloat() > 0 && campo("NUMERO_NOTA_ENTRADA").asFloat() > 0) {
        // The document is checked for a new order or when one of the four fields below changed.
        // The lookup finds expected boxes not yet linked to a received item, so repeating it on
        // each save would refuse an order whose boxes have all been received, even if the user had
        // changed nothing but the plate.
        bool mudou = estadoAntesPost_ == db::DsState::Insert;
        for (const char* nome : {"CODIGO_ENTIDADE", "NUMERO_NOTA_ENTRADA", "SERIE", "TIPO_RECEPCAO"}) {
            const db::Field& f = campo(nome);
            // Compares the current value with the one held before the edit, both as text. Changing
            // SERIE from 1 to 2 is enough to have the document checked again.
            if (db::variantToText(f.value()) != db::variantToText(f.oldValue()))
                mudou = true;
        }
        if (mudou)
            ValidarConsistenciaEntrada();
    }
    // 14. Traceability.
    if (campo("UTILIZA_RASTREABILIDADE_ABATE").asFloat() == 1) {
        // Demanded for each order with slaughter traceability on, whatever its traceability type;
        // the next check concerns just one type.
        if (vazio(campo("SIF")))
            Para(ui::MsgKind::Error,
                 QStringLiteral("Atenção: É necessário que seja informado no cadastro do fornecedor o órgão sanitário e seu "
                                "respectivo número (Ex. SIF)!"),
                 aba(Aba::Rastreabilidade));
        if (vazio(campo("ID_DESTINO_ABATE")) && campo("TIPO_RASTREABILIDADE").asString() == rec::tipo_rastreabilidade::Abate)
            Para(ui::MsgKind::Error, QStringLiteral("O campo Habilitação é obrigatório. Por favor, verifique!"),
                 aba(Aba::Rastreabilidade));
    }
    // 15. Finished product carries no habilitação.
    if (F_OrdemRecebimentoDetalhe && campo("TIPO_RASTREABILIDADE").asString() == rec::tipo_rastreabilidade::ProdutoAcabado) {
        // Runs after step 14, which does not ask this type for a habilitação, so clearing the
        // field here cannot trip that check. Without a detail form the three fields are left as
        // they are.
        campo("ID_DESTINO_ABATE").clear();
        campo("PROCEDENCIA").clear();
        campo("UTILIZA_SEQUENCIA_PECA_BANDA").setAsInteger(0);
    }
    // 16, 17. The BRC rule.
    if (tipo == rec::tipo::CompraBRC && !UtilizaNormativaBRC())
        Para(ui::MsgKind::Error, QStringLiteral("Atenção! É necessário informar o campo nos Parâmetros Materiais / Normativa "
                                                "BRC campo Utiliza Normativa BRC!"));
    if (tipo == rec::tipo::CompraBRC) {
        // Overrides the entry form the user picked: a BRC purchase is posted as manual.
        campo("FORMA_ENTRADA").setValue(rec::forma_entrada::Manual);
        db::Query q;
        // Looks for an approval of the supplier that is not revoked and whose period includes
        // today. The current time is cut to the day so that the last day counts in full: with
        // data_final at 31 March 00:00, a post on 31 March at 15:00 is compared as 00:00 and falls
        // inside BETWEEN, where the uncut time would fall outside.
        q.setSql(QStringLiteral("SELECT 1\n"
                                "  FROM zorla_mat.brc_homolog_fornecedor H\n"
                                "  JOIN zorla_mat.fornecedor F ON F.codigo_fornecedor = H.codigo_fornecedor\n"
                                "  JOIN zorla_ven.entidade E ON E.id_entidade = F.id_entidade\n"
                                " WHERE E.codigo_entidade = :codigo_entidade\n"
                                "   AND date_trunc('day', clock_timestamp())::timestamp(0) BETWEEN H.data_inicial AND H.data_final\n"
                                "   AND H.data_revogacao IS NULL"));
        q.paramByName(u"codigo_entidade").setValue(campo("CODIGO_ENTIDADE").value());
        q.open();
        if (q.isEmpty())
            Para(ui::MsgKind::Warning, QStringLiteral("Fornecedor não Homologado nas Normativas BRC!"));
        // The order number is required for this type even when the parameter behind step 6 is off,
        // and here the year alone does not satisfy it.
        if (campo("NUMERO_ORDEM_COMPRA").isNull())
            Para(ui::MsgKind::Warning, QStringLiteral("É Necessário informar a Ordem de Compra!"));
    }
    // 18. Pallets.
    if (campo("PALETIZAR").asFloat() != 0) {
        if (campo("TIPO_PALLET").asString() == rec::tipo_pallet::Modelo && campo("ID_MODELO_PALLET").isNull())
            Para(ui::MsgKind::Error, QStringLiteral("É necessário informar o Modelo do Pallet!"));
        // Drops a model left over from an earlier choice of pallet type, so that the row does not
        // hold a model its type does not use.
        if (campo("TIPO_PALLET").asString() == rec::tipo_pallet::ExigirLeitura)
            campo("ID_MODELO_PALLET").clear();
    } else {
        // An order without pallets keeps neither type nor model, even if they were chosen before
        // the option was unmarked.
        campo("TIPO_PALLET").clear();
        campo("ID_MODELO_PALLET").clear();
    }
    // 19. Mandatory palletization.
    VerificaPaletizacaoObrigatoria();
}

// Last of the post's checks. An order that is palletized passes at once; otherwise one scheduled
// product with mandatory palletization is enough to refuse it.
void TF_OrdemRecebimento::VerificaPaletizacaoObrigatoria()
{
    if (MainTable.field(u"PALETIZAR").asFloat() == 1)
        return;
    db::Query q;
    // The count returns one row even when nothing matches, so QTD can be read without an isEmpty
    // test. An order with no scheduled items gives 0 and passes. A product whose flag is null
    // counts as not mandatory.
    q.setSql(QStringLiteral("SELECT count(DISTINCT P.sequencial_produto) QTD\n"
                            "  FROM zorla_ven.recepcao_item_programado RIP\n"
                            "  JOIN zorla_ven.produto P ON P.sequencial_produto = RIP.sequencial_produto\n"
                            " WHERE RIP.id_recepcao_produto = :id_recepcao_produto\n"
                            "   AND coalesce(P.PALETIZACAO_OBRIGATORIA, 0) = 1"));
    q.paramByName(u"id_recepcao_produto").setValue(MainTable.field(u"ID_RECEPCAO_PRODUTO").value());
    q.open();
    if (q.field(u"QTD").asFloat() > 0)
        Para(ui::MsgKind::Warning,
             QStringLiteral("Atenção! Não é permitido desmarcar \"Paletizar\": existem produtos programados nesta Ordem de "
                            "Recebimento marcados como \"Paletização Obrigatória\" no cadastro. Por favor, verifique!"));
}

// Sends the posted order to the database and then brings its return batches into line with the
// order's type.
void TF_OrdemRecebimento::MainTableAfterPost()
{
    TF_EntryGrid5::MainTableAfterPost();
    // The order goes first because the batches refer to it by ID_RECEPCAO_PRODUTO; its row has to
    // be in the database before theirs.
    MainTable.applyUpdates();
    // 3. The return batch follows the order: posted (and applied) for a return, deleted for another type
    // (every batch of the order, one an earlier screen left without its bulletin included).
    db::Query& lote = Q_DevolucaoFisica;
    if (MainTable.field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::Devolucao) {
        // Opened here because, for a type other than return, step 2 of MainTableBeforePost has not
        // loaded the batches.
        AbreDevolucaoFisica();
        // Works by emptying the dataset: each remove shortens it and leaves another batch current
        // until none is left. An order that had no batch skips the loop.
        while (!lote.isEmpty())
            lote.remove();
    } else if (lote.active()) {
        // Its after-post step applies it; a batch posted by a save that failed is applied again here.
        if (lote.editing())
            lote.post();
        else
            lote.applyUpdates();
        // Puts the batch back in edit state so that the user can go on changing it after the save.
        // The next save then finds it editing and takes the post branch; MainTableBeforeDelete
        // cancels this open edit before removing batches.
        lote.edit();
    }
}

namespace {

// A key the way the messages show it: no decimals when whole.
QString numeroOrdem(double v)
{
    // The value is whole when a round trip through a 64-bit integer leaves it unchanged. 1234567
    // is shown as "1234567" and 12.5 as "12.500000".
    return QString::number(v, 'f', v == double(qint64(v)) ? 0 : 6);
}

}  // namespace

// Reads the order's current state from the database, not from the list's copy, and holds its row.
// An empty result means the row no longer exists, which the caller must tell apart from a changed
// state.
std::optional<TF_OrdemRecebimento::OrdemTravada> TF_OrdemRecebimento::TravaOrdem(double idRecepcao)
{
    // Uses the connection of MainTable so that the lock belongs to the same transaction as the
    // delete. On another connection it would not be held by that transaction, and could even block
    // it.
    db::Query q(&MainTable.database());
    q.setSql(rec::sql::situacaoTravada());
    q.paramByName(u"id_recepcao_produto").setAsFloat(idRecepcao);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // An order counts as closed when it has a closing date, whatever its SITUACAO says.
    return OrdemTravada{q.field(u"SITUACAO").asString(), !q.field(u"DATA_ENCERRAMENTO").isNull()};
}

QString TF_OrdemRecebimento::MensagemOrdemAlterada(double idRecepcao, const QString& situacaoAtual)
{
    // Both values go into one arg call, which replaces %1 and %2 in a single pass. With two
    // chained calls, a % sequence inside the first value could be taken for a placeholder.
    return QStringLiteral("A Ordem de Recebimento %1 foi alterada por outro usuário (situação atual: %2). "
                          "Operação cancelada.")
        .arg(numeroOrdem(idRecepcao), situacaoAtual);
}

QString TF_OrdemRecebimento::MensagemOrdemExcluida(double idRecepcao)
{
    return TextoOrdemExcluida().arg(numeroOrdem(idRecepcao));
}

// Returns the text with %1 still in it; the caller has to fill in the order number, as
// MensagemOrdemExcluida does.
QString TF_OrdemRecebimento::TextoOrdemExcluida()
{
    return QStringLiteral("A Ordem de Recebimento %1 foi excluída por outro usuário. Operação cancelada.");
}

void TF_OrdemRecebimento::MainTableBeforeDelete()
{
    // The order's row is held for the delete's transaction and its state read as the database then holds it:
    // a closing (its received items, their production batches and the boxes' links hang on the order), a
    // release or an undo by another user since the list was read, or running now, either finished first and
    // the delete is refused, or waits for the delete. A closed order is never deleted from under its items.
    db::Database& banco = MainTable.database();
    // A row lock lasts as long as its transaction, so the lock and the refusals that depend on it
    // belong to a delete that runs inside one. Without a transaction the method goes on to the
    // batches directly.
    if (banco.inTransaction()) {
        const double id = MainTable.field(u"ID_RECEPCAO_PRODUTO").asFloat();
        std::optional<OrdemTravada> travada;
        try {
            // Lives just for the lock read: it is destroyed at the end of the try block, on
            // success or on error, before the queries further down run.
            const EsperaTravas espera(banco);
            travada = TravaOrdem(id);
        } catch (const std::exception& e) {
            // A conflict with another user's work becomes the common concurrency message. Other
            // errors are passed on unchanged by the bare throw.
            if (ConflitoConcorrencia(e))
                throw Error(MensagemConcorrencia);
            throw;
        }
        // Must precede the tests below, which read the locked state and have nothing to read when
        // the order is gone.
        if (!travada)
            throw Error(MensagemOrdemExcluida(id));
        // Compares what the user saw in the list with what the database holds now. If another user
        // moved the order to a new situation meanwhile, the delete is refused with the current one
        // in the message, so the user decides again on fresh data.
        if (travada->situacao != MainTable.field(u"SITUACAO").asString())
            throw Error(MensagemOrdemAlterada(id, travada->situacao));
        // Reached when the situation still matches the list, so this covers an order the list
        // itself already had in its present state and that carries a closing date.
        if (travada->encerrada)
            Para(ui::MsgKind::Error, QStringLiteral("Atenção! Recepção encontra-se Encerrada, não é permitido Excluir a "
                                                    "Ordem de Recebimento. Por favor, verifique!"));
        // Boxes received on the floor (a release undone keeps them) hang on the order as a closing's do.
        db::Query recebidos(&banco);
        // Adds the received items to those in the order's return batches, so one number answers
        // both cases: 0 items and 3 in a batch give 3, and the delete is refused. It is read after
        // the row is locked, and the sum comes back as one row even when both counts are 0.
        recebidos.setSql(QStringLiteral(
            "SELECT (SELECT count(*) FROM zorla_ven.item_recepcao_produto i\n"
            "         WHERE i.id_recepcao_produto = :id_recepcao_produto)\n"
            "     + (SELECT count(*) FROM zorla_ven.item_lote_devolucao il\n"
            "          JOIN zorla_ven.lote_devolucao l ON l.id_lote_devolucao = il.id_lote_devolucao\n"
            "         WHERE l.id_recepcao_produto = :id_recepcao_produto) recebidos"));
        recebidos.paramByName(u"id_recepcao_produto").setAsFloat(id);
        recebidos.open();
        if (recebidos.fieldAt(0).asFloat() > 0)
            Para(ui::MsgKind::Error, QStringLiteral("Atenção! Recepção possui itens recebidos, não é permitido Excluir a "
                                                    "Ordem de Recebimento. Por favor, verifique!"));
    }
    db::Query& lote = Q_DevolucaoFisica;
    AbreDevolucaoFisica();
    // MainTableAfterPost leaves the batch in edit state, so pending changes are dropped before the
    // rows are removed.
    lote.cancel();
    // Every batch of the order goes with it.
    while (!lote.isEmpty())
        lote.remove();
}

// Compares the order with the entry note of the same number, series and entity. It refuses a
// closed note and a note with another entry date.
void TF_OrdemRecebimento::ValidarNotaEntrada()
{
    db::Query q;
    // The entity may be known as a supplier, as a client or as both. The LEFT JOINs keep it when
    // one of the two records is missing, and IN still matches on the code that exists while the
    // other is null. The note's supplier code is preferred, and its client code is used when that
    // is null.
    q.setSql(QStringLiteral("SELECT n.situacao, n.data_entrada\n"
                            "  FROM zorla_mat.nota_entrada n, zorla_mat.categoria_nota_entrada cn,\n"
                            "       zorla_mat.nota_entrada_parametros t\n"
                            " WHERE n.codigo_empresa = t.codigo_empresa\n"
                            "   AND t.recepcao_fisica = 'O'\n"
                            "   AND cn.codigo_categoria = n.codigo_categoria\n"
                            "   AND cn.possui_recepcao_fisica = 1\n"
                            "   AND n.nota_entrada = :NOTA_ENTRADA\n"
                            "   AND n.serie = :serie\n"
                            "   AND EXISTS (SELECT 1\n"
                            "                 FROM zorla_ven.entidade e\n"
                            "                 LEFT JOIN zorla_mat.fornecedor fo ON fo.id_entidade = e.id_entidade\n"
                            "                 LEFT JOIN zorla_fin.cliente cl ON cl.id_entidade = e.id_entidade\n"
                            "                WHERE e.codigo_entidade = :codigo_entidade\n"
                            "                  AND coalesce(n.codigo_fornecedor, n.codigo_cliente)\n"
                            "                      IN (fo.codigo_fornecedor, cl.codigo_cliente))"));
    q.paramByName(u"NOTA_ENTRADA").setValue(MainTable.field(u"NUMERO_NOTA_ENTRADA").value());
    q.paramByName(u"serie").setValue(MainTable.field(u"SERIE").value());
    q.paramByName(u"codigo_entidade").setValue(MainTable.field(u"CODIGO_ENTIDADE").value());
    q.open();
    // No such note, or one whose category has no physical receipt, is accepted: there is nothing
    // yet to compare the order with.
    if (q.isEmpty())
        return;
    if (q.field(u"SITUACAO").asString() == QLatin1String("F"))
        Para(ui::MsgKind::Warning,
             QStringLiteral("Documento Inválido! Nota Entrada informada já está Fechada. Por favor, verifique!"),
             foco(Campo::ChaveAcesso));
    const QDate entrada = q.field(u"DATA_ENTRADA").asDateTime().date();
    // Just the days are compared. An entry on 10 March at 08:00 and a receipt on 10 March at 17:30
    // agree; 10 and 11 March do not.
    if (entrada != MainTable.field(u"DATA_RECEPCAO").asDateTime().date())
        Para(ui::MsgKind::Error,
             QStringLiteral("Atenção! A Data Entrada da Nota está diferente da Data da Recepção Física das mercadorias! "
                            "Nota Entrada no. ")
                 + MainTable.field(u"NUMERO_NOTA_ENTRADA").asString() + QStringLiteral(" com data de entrada: ")
                 + q.field(u"DATA_ENTRADA").asString()
                 + QStringLiteral("! A data de entrada da nota e a data da recepção física precisam ser as mesmas. Por favor, "
                                  "verifique!"),
             foco(Campo::DataRecepcao));
}

// For a cancelled sale, follows the outgoing note through its order items to the entry lots they
// came from. One lot still not released is enough to refuse the order.
void TF_OrdemRecebimento::ValidarOrdemProducao()
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT l.id_lote_entrada, l.id_tabela_pcp, l.id_item_recepcao_produto, r.nota\n"
                            "  FROM zorla_mat.nota_saida ns\n"
                            "  JOIN zorla_ven.item_pedido p ON p.sequencial_pedido = ns.sequencial_pedido\n"
                            "  JOIN zorla_ven.item_pedido_lote il ON il.sequencial_item_pedido = p.sequencial_item_pedido\n"
                            "  JOIN zorla_pcp.lote_entrada l ON l.id_item_pedido_lote = il.id_item_pedido_lote\n"
                            "  JOIN zorla_fin.cliente c ON c.codigo_cliente = ns.codigo_cliente\n"
                            "  JOIN zorla_ven.entidade e ON e.id_entidade = c.id_entidade\n"
                            "  LEFT JOIN (SELECT rp.numero_nota_entrada nota, irp.id_item_recepcao_produto\n"
                            "               FROM zorla_ven.recepcao_produto rp, zorla_ven.item_recepcao_produto irp\n"
                            "              WHERE irp.id_recepcao_produto = rp.id_recepcao_produto) r\n"
                            "         ON r.id_item_recepcao_produto = l.id_item_recepcao_produto\n"
                            " WHERE ns.nota_saida = :numero_nota_entrada\n"
                            "   AND ns.serie = :serie\n"
                            "   AND e.codigo_entidade = :codigo_entidade\n"
                            "   AND l.liberado = 0"));
    // For this type the order's document number is that of an outgoing note, which is why
    // NUMERO_NOTA_ENTRADA is matched with ns.nota_saida.
    q.paramByName(u"numero_nota_entrada").setValue(MainTable.field(u"NUMERO_NOTA_ENTRADA").value());
    q.paramByName(u"serie").setValue(MainTable.field(u"SERIE").value());
    q.paramByName(u"codigo_entidade").setValue(MainTable.field(u"CODIGO_ENTIDADE").value());
    q.open();
    if (q.isEmpty())
        return;
    // The message is built from the first row found. A lot without ID_TABELA_PCP came from a
    // receipt, so it names the entry note to close; otherwise it names the OP. When several lots
    // are pending, the user learns of the others on later attempts.
    const QString texto = q.field(u"ID_TABELA_PCP").isNull()
        ? QStringLiteral("Operação não permitida! É necessário primeiro encerrar a Nota de Entrada ")
            + q.field(u"NOTA").asString() + QStringLiteral(". Por favor, verifique!")
        : QStringLiteral("Operação não permitida! É necessário primeiro encerrar a OP ") + q.field(u"ID_TABELA_PCP").asString()
            + QStringLiteral(". Por favor, verifique!");
    // Shown directly instead of through Para because it needs its own window title; the
    // SilentAbort that follows ends the post in the same way.
    ui::LibraryApp::instance().messages().show(ui::MsgKind::Warning, texto, QStringLiteral(".:: Advertência ::."));
    throw SilentAbort();
}

void TF_OrdemRecebimento::ValidarConsistenciaEntrada()
{
    db::Query q;
    // The box's origin company is matched to a client by their shared cgc. Rows already linked to
    // a received item are left out, so a document whose boxes have all been received is no longer
    // found.
    q.setSql(QStringLiteral("SELECT IR.id_consistencia_item_recepcao\n"
                            "  FROM zorla_ven.consistencia_item_recepcao IR\n"
                            "  LEFT JOIN zorla_fis.empresa E ON E.codigo_empresa = IR.codigo_empresa_origem\n"
                            "  LEFT JOIN zorla_fin.cliente C ON C.cgc = E.cgc\n"
                            " WHERE IR.numero_documento = :numero_documento\n"
                            "   AND IR.serie = :serie\n"
                            "   AND C.codigo_cliente = :codigo_entidade\n"
                            "   AND ir.id_item_recepcao_produto IS NULL"));
    q.paramByName(u"numero_documento").setValue(MainTable.field(u"NUMERO_NOTA_ENTRADA").value());
    q.paramByName(u"serie").setValue(MainTable.field(u"SERIE").value());
    q.paramByName(u"codigo_entidade").setValue(MainTable.field(u"CODIGO_ENTIDADE").value());
    q.open();
    // A missing document blocks just the orders entered by reader. With another entry form the
    // same empty result is accepted.
    if (q.isEmpty() && MainTable.field(u"FORMA_ENTRADA").asString() == rec::forma_entrada::Leitor)
        Para(ui::MsgKind::Warning,
             QStringLiteral("Documento Inválido! Nota de Entrada não localizada na Consistência de Entrada para a Entidade "
                            "Informada. Por favor, verifique!"));
}

// A blank key is accepted here; whether a document is mandatory is decided in step 5 of
// MainTableBeforePost.
void TF_OrdemRecebimento::ValidaChaveAcessoNFe(const QString& ChaveAcesso)
{
    const QString chave = ChaveAcesso.trimmed();
    if (chave.isEmpty())
        return;
    // ConsisteChaveAcesso answers with the text of the problem, and an empty text means the key
    // was accepted. The text is placed in the middle of the sentence shown below.
    const QString mensagem = ConsisteChaveAcesso(chave, 0, QString(), ui::LibraryApp::instance().now().date(), 55, 0, 0, QString());
    if (!mensagem.isEmpty())
        Para(ui::MsgKind::Error, QStringLiteral("Atenção! ") + mensagem + QStringLiteral(". Por favor, verifique!"),
             foco(Campo::ChaveAcesso));
}

}  // namespace zorla
