#include "receipt/EncerramentoRecepcao.h"

#include "framework/Concorrencia.h"
#include "framework/ConexaoPerdida.h"
#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/OrdemAlterada.h"
#include "receipt/OrdemRecebimentoCodigos.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QHash>
#include <QPushButton>
#include <QScopeGuard>
#include <QStringList>
#include <QToolButton>

#include <QDateTime>

#include <algorithm>
#include <bit>
#include <optional>

namespace zorla {

namespace rec = recebimento;

namespace {

const QString LegendaLiberar = QStringLiteral("&Liberar Recepção");
const QString LegendaDesativar = QStringLiteral("Desa&tivar Recepção");
const QString LegendaEncerrar = QStringLiteral("&Encerrar Recepção");
const QString LegendaDesfazer = QStringLiteral("&Desfazer Encerramento");

ui::MessageService& mensagens()
{
    return ui::LibraryApp::instance().messages();
}

bool confirma(const QString& pergunta)
{
    return mensagens().ask(pergunta, ui::Button::Yes | ui::Button::No) == ui::Button::Yes;
}

// A number the way the messages show codes: no decimals when whole.
QString numero(double v)
{
    return QString::number(v, 'f', v == double(qint64(v)) ? 0 : 6);
}

// A date-time field bound as a timestamp, or null.
void dataOuNulo(db::Param& p, const db::Field& f)
{
    if (f.isNull())
        p.clear();
    else
        p.setAsDateTime(f.asDateTime());
}

// A numeric field bound as a number, or null.
void numeroOuNulo(db::Param& p, const db::Field& f)
{
    if (f.isNull())
        p.clear();
    else
        p.setAsFloat(f.asFloat());
}

// The label-read log row of a box (one statement, taking its key inside).
void preparaLogLeituraEtiqueta(db::Query& q, const QString& chave, const QString& codbar, const QString& processo,
                               const QString& terminal)
{
    const QString sql = QStringLiteral("INSERT INTO zorla.log_leitura_etiqueta\n"
                                       "       (id_log_leitura_etiqueta, usuario, data, terminal, codbar, chave, processo)\n"
                                       "VALUES (nextval('zorla.sq_log_leitura_etiqueta'), trim(current_user),\n"
                                       "        clock_timestamp()::timestamp(0), :terminal, :codbar, :chave, :processo)");
    // A query kept for many boxes keeps its parsed text.
    if (q.sql().text() != sql)
        q.setSql(sql);
    q.paramByName(u"terminal").setAsString(terminal);
    q.paramByName(u"codbar").setAsString(codbar);
    q.paramByName(u"chave").setAsString(chave);
    q.paramByName(u"processo").setAsString(processo);
}

// The undo of received boxes: the reversal of each box's stock consumption, the company, and the delete of
// its item (a return's from the return items). Queued on a batch.
struct EstornoItem {
    db::Query estorno, empresa, estornos, apagaItem, apagaDevolucao, apagaItens, apagaDevolucoes;
    EstornoItem()
    {
        estorno.setSql(QStringLiteral("select pkg_lote_entrada.estorna_consumo_oordem_cargmto(:id_item_recepcao_produto)"));
        empresa.setSql(QStringLiteral("select pkg_zorla.set_empresa(:CODIGO_EMPRESA)"));
        // Output columns that call functions are computed after the ORDER BY, row by row and left to right:
        // each reversal in the list's order, each followed by the company. One statement, so that the
        // reversal's own statements are planned once for all the boxes; it answers with a count, not a row a
        // box. The count reads both columns: the server drops a column the outer query does not read unless
        // its function is declared volatile, and what the database declares of its functions is its own (a
        // company function declared stable would otherwise never run, and the deletes would run under the
        // company the last reversal set).
        estornos.setSql(QStringLiteral(
            "select count(concat(e.estorno, e.empresa))\n"
            "  from (select pkg_lote_entrada.estorna_consumo_oordem_cargmto(e.id_item_recepcao_produto) estorno,\n"
            "               pkg_zorla.set_empresa(:CODIGO_EMPRESA) empresa\n"
            "          from unnest(CAST(:id_item_recepcao_produto AS numeric[])) WITH ORDINALITY e(id_item_recepcao_produto, n)\n"
            "         order by e.n) e"));
        apagaItem.setSql(QStringLiteral("DELETE FROM zorla_ven.ITEM_RECEPCAO_PRODUTO\n"
                                        " WHERE ID_ITEM_RECEPCAO_PRODUTO = :ID_CHAVE\n"
                                        "   AND CAST(:tipo_recepcao AS varchar) <> 'D'"));
        apagaDevolucao.setSql(QStringLiteral("DELETE FROM zorla_ven.ITEM_LOTE_DEVOLUCAO\n"
                                             " WHERE ID_ITEM_LOTE_DEVOLUCAO = :ID_CHAVE\n"
                                             "   AND CAST(:tipo_recepcao AS varchar) = 'D'"));
        apagaItens.setSql(QStringLiteral("DELETE FROM zorla_ven.ITEM_RECEPCAO_PRODUTO\n"
                                         " WHERE ID_ITEM_RECEPCAO_PRODUTO = ANY(:ID_CHAVE)\n"
                                         "   AND CAST(:tipo_recepcao AS varchar) <> 'D'"));
        apagaDevolucoes.setSql(QStringLiteral("DELETE FROM zorla_ven.ITEM_LOTE_DEVOLUCAO\n"
                                              " WHERE ID_ITEM_LOTE_DEVOLUCAO = ANY(:ID_CHAVE)\n"
                                              "   AND CAST(:tipo_recepcao AS varchar) = 'D'"));
    }
    // One box: the reversal, the company, then the two deletes.
    void enfileira(db::Pipeline& lote, const QString& tipoRecepcao, double idItem, double codigoEmpresa)
    {
        estorno.paramByName(u"id_item_recepcao_produto").setAsFloat(idItem);
        estorno.addTo(lote);
        empresa.paramByName(u"CODIGO_EMPRESA").setAsFloat(codigoEmpresa);
        empresa.addTo(lote);
        for (db::Query* apaga : {&apagaItem, &apagaDevolucao}) {
            apaga->paramByName(u"ID_CHAVE").setAsFloat(idItem);
            apaga->paramByName(u"tipo_recepcao").setAsString(tipoRecepcao);
            apaga->addTo(lote);
        }
    }
    // Every box of an order: each box's reversal in the boxes' order, each followed by the order's company
    // (as the box-by-box undo set it after each reversal: a reversal may set a company of its own, the
    // production side's for the box it reverses, and the next reversal and the deletes run under the
    // order's), all in one statement; then each delete once over every item. A reversal touches its own
    // item's rows alone, so that the deletes after all of them leave what box after box would.
    void enfileiraTodos(db::Pipeline& lote, const QString& tipoRecepcao, const QList<double>& itens,
                        double codigoEmpresa)
    {
        if (itens.isEmpty())
            return;
        estornos.paramByName(u"id_item_recepcao_produto").setAsFloatList(itens);
        estornos.paramByName(u"CODIGO_EMPRESA").setAsFloat(codigoEmpresa);
        estornos.addTo(lote);
        for (db::Query* apaga : {&apagaItens, &apagaDevolucoes}) {
            apaga->paramByName(u"ID_CHAVE").setAsFloatList(itens);
            apaga->paramByName(u"tipo_recepcao").setAsString(tipoRecepcao);
            apaga->addTo(lote);
        }
    }
};

// The received items of an order and the boxes that name one of them: a closing adds as many of each as it
// found boxes to record (a return's boxes name return items, not these).
struct ItensDaOrdem {
    qint64 itens = 0;
    qint64 ligadas = 0;
};

ItensDaOrdem contaItens(db::Database& banco, double idRecepcao)
{
    db::Query q(&banco);
    // The boxes linked to the order's items are looked up item by item by the link's key, as the order's
    // items and their boxes may both be unknown to the statistics (SqlItemRecepcao).
    q.setSql(QStringLiteral(
        "SELECT (SELECT count(*) FROM zorla_ven.item_recepcao_produto i\n"
        "         WHERE i.id_recepcao_produto = :id_recepcao_produto) itens,\n"
        "       (SELECT count(*) FROM zorla_ven.item_recepcao_produto i\n"
        "          JOIN LATERAL (SELECT 1 FROM zorla_ven.consistencia_item_recepcao c\n"
        "                         WHERE c.id_item_recepcao_produto = i.id_item_recepcao_produto OFFSET 0) c ON true\n"
        "         WHERE i.id_recepcao_produto = :id_recepcao_produto) ligadas"));
    q.paramByName(u"id_recepcao_produto").setAsFloat(idRecepcao);
    q.open();
    return {qint64(q.field(u"ITENS").asFloat()), qint64(q.field(u"LIGADAS").asFloat())};
}

// Of the items an undo reverses, those still in the database.
qint64 itensRestantes(db::Database& banco, const QString& tipoRecepcao, const QList<double>& ids)
{
    if (ids.isEmpty())
        return 0;
    db::Query q(&banco);
    q.setSql(QStringLiteral(
        "SELECT (SELECT count(*) FROM zorla_ven.item_recepcao_produto\n"
        "         WHERE id_item_recepcao_produto = ANY(:ids) AND CAST(:tipo_recepcao AS varchar) <> 'D')\n"
        "     + (SELECT count(*) FROM zorla_ven.item_lote_devolucao\n"
        "         WHERE id_item_lote_devolucao = ANY(:ids) AND CAST(:tipo_recepcao AS varchar) = 'D') restantes"));
    q.paramByName(u"ids").setAsFloatList(ids);
    q.paramByName(u"tipo_recepcao").setAsString(tipoRecepcao);
    q.open();
    return qint64(q.field(u"RESTANTES").asFloat());
}

// Whether a box's value binds as the previous box's did: the same type, both null, or the same value as the
// bound text reads it (a number to its last bit, a text to its last character, a date-time by its date and
// its time of day, which are all of it that a timestamp's text holds, both valid or both not). Other kinds are
// never taken as the same.
bool mesmoValorLigado(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    const bool nuloA = !a.isValid() || a.isNull(), nuloB = !b.isValid() || b.isNull();
    if (nuloA || nuloB)
        return nuloA == nuloB;
    switch (a.typeId()) {
    case QMetaType::Double:
        return std::bit_cast<quint64>(a.toDouble()) == std::bit_cast<quint64>(b.toDouble());
    case QMetaType::LongLong:
        return a.toLongLong() == b.toLongLong();
    case QMetaType::Int:
        return a.toInt() == b.toInt();
    case QMetaType::QString:
        return a.toString() == b.toString();
    case QMetaType::QDateTime: {
        const QDateTime& x = *static_cast<const QDateTime*>(a.constData());
        const QDateTime& y = *static_cast<const QDateTime*>(b.constData());
        return x.isValid() == y.isValid() && x.date() == y.date() && x.time() == y.time();
    }
    default:
        return false;
    }
}

}  // namespace

void EncerramentoRecepcao::gravaSituacaoOrdem(const QString& condicao, bool encerramento)
{
    db::Query& o = Detalhe.ordem();
    QStringList colunas{QStringLiteral("LIBERADA_RECEPCAO"), QStringLiteral("DATA_LIBERACAO_RECEPCAO"),
                        QStringLiteral("USUARIO_LIBERACAO_RECEPCAO")};
    if (encerramento)
        colunas << QStringLiteral("DATA_ENCERRAMENTO") << QStringLiteral("USUARIO_ENCERRAMENTO");
    QStringList sets;
    for (const QString& c : colunas)
        sets << c.toLower() + QStringLiteral(" = :") + c;
    db::Query q(&o.database());
    q.setSql(QStringLiteral("UPDATE zorla_ven.recepcao_produto\n   SET ") + sets.join(QStringLiteral(",\n       "))
             + QStringLiteral("\n WHERE id_recepcao_produto = :ID_RECEPCAO_PRODUTO\n   AND ") + condicao);
    // Bound as the list's update binds the row's fields.
    for (const QString& c : colunas + QStringList{QStringLiteral("ID_RECEPCAO_PRODUTO")}) {
        const db::Field& f = o.field(c);
        db::Param& p = q.paramByName(c);
        p.setType(f.type());
        p.setValue(f.value());
    }
    q.execSQL();
    if (q.rowsAffected() != 1)
        Detalhe.recusaAlterada(Detalhe.travaOrdem());
}

EncerramentoRecepcao::EncerramentoRecepcao(TF_OrdemRecebimentoDetalhe& detalhe) : Detalhe(detalhe)
{
    Q_Item_Recepcao.setObjectName(QStringLiteral("Q_Item_Recepcao"));
    Q_Item_Recepcao.setSql(SqlItemRecepcao());
    Q_DestinoRecepcao.setObjectName(QStringLiteral("Q_DestinoRecepcao"));
    Q_DestinoRecepcao.setSql(SqlDestinoRecepcao());
}

EncerramentoRecepcao::~EncerramentoRecepcao()
{
    Q_Item_Recepcao.close();
    Q_DestinoRecepcao.close();
}

void EncerramentoRecepcao::prepara()
{
    QObject::connect(Detalhe.B_LiberarRecepcao, &QToolButton::clicked, &Detalhe,
                     [this] { ui::LibraryApp::instance().guard([this] { B_LiberarRecepcaoClick(); }); });
    QObject::connect(Detalhe.B_EncerrarRecepcao, &QToolButton::clicked, &Detalhe,
                     [this] { ui::LibraryApp::instance().guard([this] { B_EncerrarRecepcaoClick(); }); });
    // Each button's caption changes with the order's state: the button is wide enough for the longer one.
    for (const auto& [botao, legendas] :
         {std::pair{Detalhe.B_LiberarRecepcao, QStringList{LegendaLiberar, LegendaDesativar}},
          std::pair{Detalhe.B_EncerrarRecepcao, QStringList{LegendaEncerrar, LegendaDesfazer}}}) {
        const QString atual = botao->text();
        int largura = botao->width();
        for (const QString& legenda : legendas) {
            botao->setText(legenda);
            largura = std::max(largura, botao->sizeHint().width());
        }
        botao->setText(atual);
        botao->setFixedWidth(largura);
    }
}

// ---- Release ----

void EncerramentoRecepcao::B_LiberarRecepcaoClick()
{
    // 1. The save leaves the release's columns alone; it is refused when another user released, closed or
    // reopened the order since the screen read it. An undo of a release on an order closed meanwhile gets
    // the refusal of step 13.
    const bool desativa = Detalhe.B_LiberarRecepcao->text() != LegendaLiberar;
    if (Detalhe.ordem().editing()) {
        try {
            Detalhe.Grava();
        } catch (const OrdemAlterada& e) {
            if (!desativa || !e.encerrada)
                throw;
            mensagens().show(ui::MsgKind::Error, QStringLiteral("Atenção! Recepção encontra-se Encerrada, não é "
                                                                "permitido Desativar Recepção. Por favor, verifique!"));
            throw SilentAbort();
        }
    }
    db::Query& o = Detalhe.ordem();
    const QVariant id = o.field(u"ID_RECEPCAO_PRODUTO").value();
    // Whether the release or its undo was committed: the order is then read again.
    bool gravou = false;
    // 2. Release, or undo the release.
    if (!desativa) {
        // 3. A release needs the supplier.
        if (o.field(u"CODIGO_ENTIDADE").asFloat() == 0)
            throw Error(QStringLiteral("É Necessário preencher o fornecedor para poder liberar o recebimento"));
        // 4. The order's items as the database holds them (another user may have deleted or added some since
        // the grids were read); again under the order's lock below, where no item comes or goes until the
        // release commits.
        exigeItens();
        // 5. Asked, the release runs on the order held for it, its checks again on what the database holds.
        if (confirma(QStringLiteral("Confirma a Liberação para a Recepção?"))) {
            emTransacaoDaOrdem([&] {
                Detalhe.exigeSituacao(Detalhe.travaOrdem(), {rec::situacao::Aberta});
                exigeItens();
                // 6. A supplier that sends a file of its labels: the order's import must have read one.
                if (Detalhe.VerificaFormaRecepcaoFornecedor()
                    && Detalhe.FformaRecepcaoFornecedor == int(rec::FormaRecepcaoFornecedor::EtiquetaFornecedorArquivo))
                    VerificaImportacaoArquivo(o.field(u"ID_RECEPCAO_PRODUTO").asFloat(),
                                              o.field(u"CODIGO_ENTIDADE").asFloat());
                // 7. A purchase read with the reader: its boxes must match what was programmed.
                ValidarConsistenciaEntradaCompra();
                // 8. Finished products: every traced piece's product must be among the programmed items.
                if (o.field(u"TIPO_RASTREABILIDADE").asString() == rec::tipo_rastreabilidade::ProdutoAcabado) {
                    Detalhe.reabre(Detalhe.Q_RastreabilidadeAbate);
                    db::Query programado;
                    programado.setSql(QStringLiteral("SELECT 1 FROM zorla_ven.recepcao_item_programado\n"
                                                     " WHERE id_recepcao_produto = :id_recepcao_produto\n"
                                                     "   AND sequencial_produto = :sequencial_produto"));
                    for (Detalhe.Q_RastreabilidadeAbate.first(); !Detalhe.Q_RastreabilidadeAbate.eof();
                         Detalhe.Q_RastreabilidadeAbate.next()) {
                        programado.close();
                        programado.paramByName(u"id_recepcao_produto").setAsFloat(o.field(u"ID_RECEPCAO_PRODUTO").asFloat());
                        numeroOuNulo(programado.paramByName(u"sequencial_produto"),
                                     Detalhe.Q_RastreabilidadeAbate.field(u"SEQUENCIAL_PRODUTO"));
                        programado.open();
                        if (programado.isEmpty())
                            throw Error(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É obrigatório informar o produto ( ")
                                        + Detalhe.Q_RastreabilidadeAbate.field(u"DESCRICAO_PRODUTO").asString()
                                        + QStringLiteral(" ) nos itens programados.Pois o mesmo se encontra nos produtos "
                                                         "rastreados!"));
                    }
                }
                // 9, 10. The release's columns written and the row applied.
                gravaLiberacao(true);
            });
            // 11. The button offers the undo, "Paletizar" is locked, and the order is read again.
            Detalhe.B_LiberarRecepcao->setText(LegendaDesativar);
            Detalhe.DBCkBPaletizar->setEnabled(false);
            gravou = true;
        }
    } else {
        // 12. Undo of the release, asked, on the order held for it.
        if (confirma(QStringLiteral("Confirma o cancelamento da Liberação para Recepção?"))) {
            emTransacaoDaOrdem([&] {
                const TF_OrdemRecebimentoDetalhe::OrdemTravada travada = Detalhe.travaOrdem();
                // 13. On the order as the database holds it.
                if (travada.encerrada) {
                    mensagens().show(ui::MsgKind::Error,
                                     QStringLiteral("Atenção! Recepção encontra-se Encerrada, não é permitido Desativar "
                                                    "Recepção. Por favor, verifique!"));
                    throw SilentAbort();
                }
                Detalhe.exigeSituacao(travada, {rec::situacao::Liberada});
                // 14, 15. The release's columns cleared and the row applied.
                gravaLiberacao(false);
            });
            // 16. The button offers the release again, "Paletizar" is free, and the order is read again.
            Detalhe.B_LiberarRecepcao->setText(LegendaLiberar);
            Detalhe.DBCkBPaletizar->setEnabled(true);
            gravou = true;
        }
    }
    // 17-19. Whether released or not, the controls and the traced-piece buttons follow the order; read again after
    // the commit, a lost connection is told as the operation stored.
    if (gravou)
        ReleAposGravacao(o.database(), Detalhe, [this, id] { releLiberacao(id); });
    else
        aposLiberacao();
}

void EncerramentoRecepcao::exigeItens()
{
    db::Query q(&Detalhe.ordem().database());
    q.setSql(QStringLiteral(
        "SELECT (SELECT count(*) FROM zorla_ven.recepcao_item_programado WHERE id_recepcao_produto = :id)\n"
        "     + (SELECT count(*) FROM zorla_ven.recepcao_forma_entrada WHERE id_recepcao_produto = :id) itens"));
    q.paramByName(u"id").setAsFloat(Detalhe.ordem().field(u"ID_RECEPCAO_PRODUTO").asFloat());
    q.open();
    // Under the lock, a refusal of this kind shows the order as it now is (OrdemAlterada).
    if (q.field(u"ITENS").asFloat() == 0)
        throw OrdemAlterada(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É obrigatório informar ao menos um item programado "
                                           "ou um item não programado."));
}

void EncerramentoRecepcao::gravaLiberacao(bool libera)
{
    db::Query& o = Detalhe.ordem();
    o.edit();
    o.field(u"LIBERADA_RECEPCAO").setAsFloat(libera ? 1 : 0);
    if (libera) {
        o.field(u"DATA_LIBERACAO_RECEPCAO").setAsDateTime(DataHoraServidor());
        o.field(u"USUARIO_LIBERACAO_RECEPCAO").setAsString(UsuarioBanco());
    } else {
        o.field(u"DATA_LIBERACAO_RECEPCAO").clear();
        o.field(u"USUARIO_LIBERACAO_RECEPCAO").clear();
    }
    // The list's after-post step applies the row (the screen's columns); the release's own columns follow,
    // from the state the operation starts from.
    o.post();
    try {
        o.applyUpdates();
        gravaSituacaoOrdem(libera ? QStringLiteral("data_encerramento IS NULL AND coalesce(liberada_recepcao, 0) = 0")
                                  : QStringLiteral("data_encerramento IS NULL AND liberada_recepcao = 1"),
                           false);
    } catch (const Error& e) {
        o.cancelUpdates();
        if (!TF_OrdemRecebimentoDetalhe::RecusaDeOutroUsuario(e))
            mensagens().show(ui::MsgKind::Error, e.message());
        throw;
    }
}

void EncerramentoRecepcao::emTransacaoDaOrdem(const std::function<void()>& operacao)
{
    db::Query& o = Detalhe.ordem();
    const QVariant id = o.field(u"ID_RECEPCAO_PRODUTO").value();
    // A transaction the host already holds is joined: the lock and the row's update go with it.
    try {
        EmTransacaoComEspera(o.database(), operacao);
    } catch (const std::exception& e) {
        if (TF_OrdemRecebimentoDetalhe::RecusaDeOutroUsuario(e)) {
            Detalhe.mostraOrdemAtual();
            throw Error(TextoFalha(e));
        }
        // The connection went: the row shows what it showed before, and the order is read again once a
        // connection is back (stored or not, when the commit's answer was lost).
        if (db::isConnectionLost(e)) {
            o.cancelUpdates();
            ReleSePerdida(e, o.database(), Detalhe, [this, id] { releLiberacao(id); });
        }
        throw;
    }
    o.commitUpdates();
    o.edit();
}

void EncerramentoRecepcao::releLiberacao(const QVariant& id)
{
    // The state the list derives from the release columns, read again; the row goes back into edit.
    Detalhe.ReleOrdem(id);
    Detalhe.ordem().edit();
    aposLiberacao();
}

void EncerramentoRecepcao::aposLiberacao()
{
    // A purchase's traced pieces read again (the first piece's origin decides what may be added), then the
    // screen as opening the order now shows it.
    if (Detalhe.ordem().field(u"TIPO_RECEPCAO").asString().trimmed() == rec::tipo::Compra)
        Detalhe.reabre(Detalhe.Q_RastreabilidadeAbate);
    Detalhe.MostraEstadoOrdem();
}

void EncerramentoRecepcao::VerificaImportacaoArquivo(double idRecepcao, double codigoFornecedor)
{
    db::Query q;
    q.setSql(QStringLiteral("SELECT rp.id_importacao_produto, coalesce(ip.status, 'P') status\n"
                            "  FROM zorla_ven.recepcao_produto rp\n"
                            "  JOIN zorla_ven.importacao_produto ip ON ip.id_importacao_produto = rp.id_importacao_produto\n"
                            " WHERE rp.id_recepcao_produto = :id_recepcao"));
    q.paramByName(u"id_recepcao").setAsFloat(idRecepcao);
    q.open();
    if (!q.isEmpty() && q.field(u"STATUS").asString() == QLatin1String("I"))
        return;
    mensagens().show(ui::MsgKind::Error,
                     QStringLiteral("O fornecedor ") + numero(codigoFornecedor)
                         + QStringLiteral(" está configurado para Recepcionar Materiais/Produtos pela Etiqueta ")
                         + QStringLiteral(" do Fornecedor usando dados do arquivo, e o arquivo não foi importado! Para "
                                          "prosseguir, realize a importação do arquivo"));
    throw SilentAbort();
}

void EncerramentoRecepcao::ValidarConsistenciaEntradaCompra()
{
    db::Query& o = Detalhe.ordem();
    // 1. Only a purchase is checked.
    if (o.field(u"TIPO_RECEPCAO").asString().trimmed() != rec::tipo::Compra)
        return;
    // 2. Only an order with an item read with the reader, programmed or not.
    auto temLeitor = [](db::Query& itens, const QString& tabela, double id) {
        if (itens.active()) {
            for (itens.first(); !itens.eof(); itens.next())
                if (itens.field(u"FORMA_ENTRADA").asString() == rec::forma_entrada::Leitor)
                    return true;
            return false;
        }
        db::Query q;
        q.setSql(QStringLiteral("SELECT 1 FROM %1 WHERE id_recepcao_produto = :id AND forma_entrada = 'L'").arg(tabela));
        q.paramByName(u"id").setAsFloat(id);
        q.open();
        return !q.isEmpty();
    };
    const double id = o.field(u"ID_RECEPCAO_PRODUTO").asFloat();
    if (!temLeitor(Detalhe.Q_RecepcaoItemProgramado, QStringLiteral("zorla_ven.recepcao_item_programado"), id)
        && !temLeitor(Detalhe.Q_RecepcaoFormaEntrada, QStringLiteral("zorla_ven.recepcao_forma_entrada"), id))
        return;
    if (Detalhe.FformaRecepcaoFornecedor != int(rec::FormaRecepcaoFornecedor::EtiquetaFornecedorCodbar)) {
        // 3. The supplier's file of labels: every box of the document must have been read into the order's import.
        db::Query q;
        // The document's boxes are read once and each box's import items looked up by the box's key, their
        // file and import by theirs. Joined the usual way, statistics taken before the import wrote the
        // boxes (or while the tables stood emptied) take the boxes and the import's items each for a row,
        // and the server may walk every box of the document for each item of the import. The sub-select
        // that OFFSET 0 keeps apart runs once per box.
        q.setSql(QStringLiteral(
            "SELECT IR.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
            "  FROM zorla_ven.consistencia_item_recepcao IR\n"
            "  JOIN LATERAL (SELECT 1 FROM zorla_ven.importacao_produto_item IPI\n"
            "                 WHERE IPI.ID_CONSISTENCIA_ITEM_RECEPCAO = IR.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
            "                   AND (SELECT (SELECT IP.CODIGO_FORNECEDOR FROM zorla_ven.importacao_produto IP\n"
            "                                 WHERE IP.ID_IMPORTACAO_PRODUTO = IPA.ID_IMPORTACAO_PRODUTO)\n"
            "                          FROM zorla_ven.importacao_produto_arquivo IPA\n"
            "                         WHERE IPA.ID_IMPORTACAO_PRODUTO_ARQUIVO = IPI.ID_IMPORTACAO_PRODUTO_ARQUIVO)\n"
            "                       = :CODIGO_ENTIDADE\n"
            "                OFFSET 0) IPI ON true\n"
            " WHERE IR.NUMERO_DOCUMENTO = :NUMERO_NOTA_ENTRADA\n"
            "   AND IR.SERIE = :SERIE\n"
            "   AND IR.ID_ITEM_RECEPCAO_PRODUTO IS NULL\n"
            "UNION ALL\n"
            "SELECT IR.ID_CONSISTENCIA_ITEM_RECEPCAO\n"
            "  FROM zorla_ven.consistencia_item_recepcao IR\n"
            " WHERE IR.NUMERO_DOCUMENTO = :NUMERO_NOTA_ENTRADA\n"
            "   AND IR.SERIE = :SERIE\n"
            "   AND IR.ID_ITEM_RECEPCAO_PRODUTO IS NULL\n"
            "   AND IR.CODIGO_EMPRESA_ORIGEM IN (SELECT E.codigo_empresa\n"
            "                                      FROM zorla_fis.empresa E, zorla_mat.fornecedor F\n"
            "                                     WHERE E.cgc = F.cgc\n"
            "                                       AND F.codigo_fornecedor = :CODIGO_ENTIDADE)"));
        numeroOuNulo(q.paramByName(u"NUMERO_NOTA_ENTRADA"), o.field(u"NUMERO_NOTA_ENTRADA"));
        q.paramByName(u"SERIE").setAsString(o.field(u"SERIE").asString());
        numeroOuNulo(q.paramByName(u"CODIGO_ENTIDADE"), o.field(u"CODIGO_ENTIDADE"));
        q.open();
        if (q.isEmpty()) {
            mensagens().show(ui::MsgKind::Warning,
                             QStringLiteral("OPERAÇÃO NÃO PERMITIDA! Para Ordem de Recebimento de Compra de Produtos e "
                                            "que possuem itens com forma de entrada leitor, é obrigatório a importação "
                                            "do arquivo de etiquetas. Por favor, verifique!"));
            throw SilentAbort();
        }
    } else {
        // 4. The supplier's label layout: it must name the fields the reader needs.
        db::Query q;
        q.setSql(QStringLiteral("SELECT 1\n"
                                "  FROM zorla_ven.LAYOUT_ETIQUETA_TERC_CAMPOS TC, zorla_ven.V_ETIQUETA_TERCEIROS_CAMPOS EC,\n"
                                "       zorla_ven.LAYOUT_ETIQUETA_TERCEIROS LT\n"
                                " WHERE TC.CAMPO = EC.CAMPO\n"
                                "   AND TC.ID_LAYOUT_ETIQUETA_TERCEIROS = LT.ID_LAYOUT_ETIQUETA_TERCEIROS\n"
                                "   AND TC.ID_LAYOUT_ETIQUETA_TERCEIROS = :ID_LAYOUT\n"
                                "   AND TC.CAMPO = :CAMPO"));
        q.paramByName(u"ID_LAYOUT").setAsFloat(Detalhe.idLayoutEtiqueta);
        q.paramByName(u"CAMPO").setAsString(QStringLiteral("NUMERO_CAIXA"));
        q.open();
        if (q.isEmpty()) {
            mensagens().show(ui::MsgKind::Warning,
                             QStringLiteral("O Fornecedor ") + o.field(u"CODIGO_ENTIDADE").asString()
                                 + QStringLiteral(" está configurado para \"Recepcionar pela etiqueta do fornecedor "
                                                  "usando dados do codbar\", e o Layout da etiqueta não possui o campo "
                                                  "Número Caixa parametrizado. Por favor, verifique o Cadastro de "
                                                  "Layout de Etiqueta de Terceiro!"));
            throw SilentAbort();
        }
    }
}

// ---- Closing ----

QString EncerramentoRecepcao::SqlItemRecepcao()
{
    // ID_ITEM_ESTORNO: the item the box's link names when it is one of this order's (a received item, or
    // for a return an item of its return batches), else this order's received item of the box's number;
    // the undo touches nothing else. ID_ITEM_RECEBIDO: this order's received item of the box's number,
    // when the box was already recorded.
    // The document's boxes and the order's items are rows written moments ago (by the import, by the
    // closing), which the table statistics may not have seen, or taken while the tables stood emptied: the
    // planner then takes each of these sets, and any table it joins them to, for a row. Joined the usual way
    // it may read one set again for every row of the other (every item of the order for each box, every
    // box for each traced piece). So each set is read once: the boxes and the order's items are paired
    // by box number in a full join, which the server runs only by hashing or merging both lists (the
    // order's items left without a box fall away at the product, which they lack); a box's link is looked up
    // among the order's items, which the server reads once into a hash of their keys; the traced piece of
    // each item of the order is looked up by its key before the boxes are met (a box without an item looks
    // nothing up), and the product and the parameters row by row by theirs, each in a sub-select that
    // OFFSET 0 keeps apart from the joins, and a return's links by the item's key, its return batch included.
    // A lookup by a key that may be null says so: the server then skips it for a null key (an item the closing
    // wrote names no traced piece; a box may name no company) instead of scanning the table for nothing, once
    // per row.
    // The traceability code takes the traced piece's SIF and slaughter date, else those the received item
    // holds (its slaughter date, else its production date): a box without a traced piece still has its own.
    // Boxes of the same product and number come in the order of their keys, whichever list the server hashes.
    return QStringLiteral(
        "SELECT cir.*, p.codigo_produto,\n"
        "       CASE WHEN parametros.mascara_codigo_rastreabilidade IS NULL\n"
        "            THEN trim(concat(to_char(codigo.sif, '0000'), to_char(codigo.data, 'DDMMYY'), 'ØØØØ'))\n"
        "            ELSE pkg_parametros.formata_cod_rastreabilidade(cir.codigo_empresa_destino, codigo.sif,\n"
        "                                                            codigo.data, 0)\n"
        "       END rastreabilidade,\n"
        "       irp.id_item_recepcao_produto id_item_recebido,\n"
        "       CASE WHEN :tipo_recepcao = 'D'\n"
        "            THEN (SELECT CASE WHEN (SELECT l.id_recepcao_produto FROM zorla_ven.lote_devolucao l\n"
        "                                     WHERE l.id_lote_devolucao = il.id_lote_devolucao) = :id_recepcao_produto\n"
        "                              THEN il.id_item_lote_devolucao END\n"
        "                    FROM zorla_ven.item_lote_devolucao il\n"
        "                   WHERE il.id_item_lote_devolucao = cir.id_item_recepcao_produto)\n"
        "            WHEN cir.id_item_recepcao_produto IN (SELECT i.id_item_recepcao_produto\n"
        "                                                   FROM zorla_ven.item_recepcao_produto i\n"
        "                                                  WHERE i.id_recepcao_produto = :id_recepcao_produto)\n"
        "            THEN cir.id_item_recepcao_produto\n"
        "            ELSE irp.id_item_recepcao_produto\n"
        "       END id_item_estorno\n"
        "  FROM (SELECT * FROM zorla_ven.consistencia_item_recepcao\n"
        "         WHERE numero_documento = :numero_documento\n"
        "           AND serie = :serie) cir\n"
        "  FULL JOIN (SELECT irp.*, rastreado.sif sif_rastreado, rastreado.data_abate data_abate_rastreado\n"
        "               FROM (SELECT DISTINCT ON (i.numero_caixa) i.numero_caixa, i.id_item_recepcao_produto,\n"
        "                            i.id_recepcao_item_rastreado, i.sif, i.data_abate, i.data_producao\n"
        "                       FROM zorla_ven.item_recepcao_produto i\n"
        "                      WHERE i.id_recepcao_produto = :id_recepcao_produto\n"
        "                      ORDER BY i.numero_caixa, i.id_item_recepcao_produto) irp\n"
        "               LEFT JOIN LATERAL (SELECT r.sif, r.data_abate FROM zorla_pcp.recepcao_item_rastreado r\n"
        "                                   WHERE r.id_recepcao_item_rastreado = irp.id_recepcao_item_rastreado\n"
        "                                     AND irp.id_recepcao_item_rastreado IS NOT NULL\n"
        "                                  OFFSET 0) rastreado ON true) irp ON irp.numero_caixa = cir.numero_caixa\n"
        "  JOIN LATERAL (SELECT p.codigo_produto FROM zorla_ven.produto p\n"
        "                 WHERE p.sequencial_produto = cir.sequencial_produto OFFSET 0) p ON true\n"
        "  CROSS JOIN LATERAL (SELECT coalesce(irp.sif_rastreado,\n"
        "                                      CASE WHEN btrim(irp.sif) ~ '^[0-9]+$' THEN CAST(btrim(irp.sif) AS numeric) END) sif,\n"
        "                             coalesce(irp.data_abate_rastreado, irp.data_abate, irp.data_producao) data) codigo\n"
        "  LEFT JOIN LATERAL (SELECT pa.mascara_codigo_rastreabilidade FROM zorla_pcp.parametros pa\n"
        "                      WHERE pa.codigo_empresa = cir.codigo_empresa_destino\n"
        "                        AND cir.codigo_empresa_destino IS NOT NULL OFFSET 0) parametros ON true\n"
        " ORDER BY cir.sequencial_produto, cir.numero_caixa, cir.id_consistencia_item_recepcao");
}

QString EncerramentoRecepcao::SqlDestinoRecepcao()
{
    // Every occurrence of a name takes its one value; product 0 takes every product.
    return QStringLiteral(
        "SELECT DISTINCT d.id_destino_recepcao_produto, d.codigo_destino, d.descricao,\n"
        "       CASE WHEN d.tipo_estoque = 'P' THEN concat('OP ', rip.id_tabela_pcp)\n"
        "            ELSE coalesce(c.descricao, d.descricao) END descricao_estoque\n"
        "  FROM zorla_ven.recepcao_item_programado rip\n"
        "  JOIN zorla_ven.recepcao_produto rp ON rp.id_recepcao_produto = rip.id_recepcao_produto\n"
        "  JOIN zorla_ven.destino_recepcao_produto d ON d.id_destino_recepcao_produto = rip.id_destino_recepcao_produto\n"
        "  LEFT JOIN zorla_mat.camara c ON c.id_camara = d.id_camara\n"
        " WHERE rip.id_recepcao_produto = CAST(:id_recepcao_produto AS numeric)\n"
        "   AND (rip.sequencial_produto = CAST(:sequencial_produto AS numeric) OR CAST(:sequencial_produto AS numeric) = 0)\n"
        "   AND rip.forma_entrada = CAST(:forma_entrada AS varchar)\n"
        "   AND coalesce(rip.data_recepcao, rp.data_recepcao) = CAST(:data_recepcao AS timestamp)\n"
        "UNION ALL\n"
        "SELECT DISTINCT d.id_destino_recepcao_produto, d.codigo_destino, d.descricao,\n"
        "       CASE WHEN d.tipo_estoque = 'P' THEN concat('OP ', rfe.id_tabela_pcp)\n"
        "            ELSE coalesce(c.descricao, d.descricao) END descricao_estoque\n"
        "  FROM zorla_ven.recepcao_forma_entrada rfe\n"
        "  JOIN zorla_ven.recepcao_produto rp ON rp.id_recepcao_produto = rfe.id_recepcao_produto\n"
        "  JOIN zorla_ven.destino_recepcao_produto d ON d.id_destino_recepcao_produto = rfe.id_destino_recepcao_produto\n"
        "  LEFT JOIN zorla_mat.camara c ON c.id_camara = d.id_camara\n"
        " WHERE rfe.id_recepcao_produto = CAST(:id_recepcao_produto AS numeric)\n"
        "   AND rfe.forma_entrada = CAST(:forma_entrada AS varchar)\n"
        "   AND rp.data_recepcao = CAST(:data_recepcao AS timestamp)\n"
        " ORDER BY descricao_estoque");
}

void EncerramentoRecepcao::GravaLogLeituraEtiqueta(const QString& chave, const QString& codbar,
                                                         const QString& processo, const QString& terminal)
{
    db::Query q;
    preparaLogLeituraEtiqueta(q, chave, codbar, processo, terminal);
    q.execSQL();
}

void EncerramentoRecepcao::EstornaItemRecepcao(const QString& tipoRecepcao, double idItemRecepcaoProduto,
                                                     double codigoEmpresa)
{
    EstornoItem estorno;
    db::Pipeline lote(estorno.estorno.database());
    estorno.enfileira(lote, tipoRecepcao, idItemRecepcaoProduto, codigoEmpresa);
    lote.run();
}

void EncerramentoRecepcao::B_EncerrarRecepcaoClick()
{
    db::Query& o = Detalhe.ordem();
    // The boxes' reads, the closing or its undo and the views read again run as one order's statements.
    const db::NoJit semCompilacao(Detalhe.Q_Transacao.database());
    // 1. The boxes themselves are read once the order is held (encerra, desfazEncerramento): here only
    // whether the document has any, before the user is asked.
    Q_Item_Recepcao.close();
    Q_Item_Recepcao.paramByName(u"ID_RECEPCAO_PRODUTO").setAsFloat(o.field(u"ID_RECEPCAO_PRODUTO").asFloat());
    Q_Item_Recepcao.paramByName(u"SERIE").setAsString(o.field(u"SERIE").asString());
    numeroOuNulo(Q_Item_Recepcao.paramByName(u"NUMERO_DOCUMENTO"), o.field(u"NUMERO_NOTA_ENTRADA"));
    Q_Item_Recepcao.paramByName(u"TIPO_RECEPCAO").setAsString(o.field(u"TIPO_RECEPCAO").asString().trimmed());
    db::Query existe(&Q_Item_Recepcao.database());
    // The document's boxes are found by the document's index, in a sub-select that OFFSET 0 keeps apart from the
    // LIMIT: with the LIMIT alone, statistics that give the document many boxes make the server walk the table from
    // its start, hoping to meet one soon, through every other document's boxes a plant's table holds.
    existe.setSql(QStringLiteral("SELECT 1\n"
                                 "  FROM (SELECT cir.sequencial_produto\n"
                                 "          FROM zorla_ven.consistencia_item_recepcao cir\n"
                                 "         WHERE cir.numero_documento = :numero_documento\n"
                                 "           AND cir.serie = :serie\n"
                                 "        OFFSET 0) cir\n"
                                 "  JOIN zorla_ven.produto p ON p.sequencial_produto = cir.sequencial_produto\n"
                                 " LIMIT 1"));
    existe.paramByName(u"SERIE").setAsString(o.field(u"SERIE").asString());
    numeroOuNulo(existe.paramByName(u"NUMERO_DOCUMENTO"), o.field(u"NUMERO_NOTA_ENTRADA"));
    existe.open();
    if (existe.isEmpty()) {
        mensagens().show(ui::MsgKind::Warning, QStringLiteral("Não foi importado um arquivo!"));
        throw SilentAbort();
    }
    // 2. Close, or undo the closing, by the caption of the button.
    if (Detalhe.B_EncerrarRecepcao->text() == LegendaEncerrar)
        encerra();
    else
        desfazEncerramento();
}

void EncerramentoRecepcao::desfazFalha(const QString& legendaLiberar, const QString& legendaEncerrar)
{
    Detalhe.Q_Transacao.close();
    Detalhe.B_LiberarRecepcao->setText(legendaLiberar);
    Detalhe.B_EncerrarRecepcao->setText(legendaEncerrar);
    // The row goes back to what the database holds: nothing of the operation stays pending for a later save.
    try {
        db::Query& o = Detalhe.ordem();
        o.cancel();
        o.cancelUpdates();
        Detalhe.AtualizaRecepcao();
    } catch (...) {
    }
}

void EncerramentoRecepcao::encerra()
{
    // 3. Asked before the closing.
    if (!confirma(QStringLiteral("Confirma o Encerramento para da Recepção?")))
        return;
    const QString legendaLiberar = Detalhe.B_LiberarRecepcao->text();
    // 4. The transaction, taken over when the host holds one.
    Detalhe.Q_Transacao.close();
    Detalhe.Q_Transacao.open();
    db::Database& banco = Detalhe.Q_Transacao.database();
    // The closing ends the transaction it finds open (the host's) as its own.
    std::optional<db::Transaction> transacao(std::in_place, banco, db::Transaction::TakeOver);
    db::Query& o = Detalhe.ordem();
    const QVariant idOrdem = o.field(u"ID_RECEPCAO_PRODUTO").value();
    try {
        // Waits for locks (the order's row, then any the statements meet) end after the deployment's setting.
        const EsperaTravas espera(banco);
        // Every failure below rolls the whole transaction back, so the boxes' statements need no savepoint
        // each (thousands of them would slow every other session down).
        const db::WholeTransaction inteira(banco);
        Detalhe.exigeSituacao(Detalhe.travaOrdem(), {rec::situacao::Aberta, rec::situacao::Liberada});
        // The boxes again, as they are now that the order is held.
        Q_Item_Recepcao.close();
        Q_Item_Recepcao.open();
        if (Q_Item_Recepcao.isEmpty()) {
            mensagens().show(ui::MsgKind::Warning, QStringLiteral("Não foi importado um arquivo!"));
            throw SilentAbort();
        }
        const double id = o.field(u"ID_RECEPCAO_PRODUTO").asFloat();
        const bool devolucao = o.field(u"TIPO_RECEPCAO").asString().trimmed() == rec::tipo::Devolucao;
        const bool log = Detalhe.Lista.AtivaControleLogEtiqueta();
        const QString estacao = NomeEstacao();
        const QString usuario = UsuarioBanco();
        // The received items, many boxes a statement: each box's own value of the one-box insert goes as an
        // array over the statement's boxes, taken apart again in the boxes' order, beside the order's values.
        db::Query insere;
        insere.setSql(QStringLiteral(
            "INSERT INTO zorla_ven.item_recepcao_produto\n"
            "       (id_item_recepcao_produto, id_recepcao_produto, sequencial_produto, numero_caixa,\n"
            "        codigo_almoxarifado, quantidade, peso, forma_entrada, usuario, data_producao,\n"
            "        id_destino_recepcao_produto, tara_total, tara_embalagem, tara_caixa, data_abate, data_validade,\n"
            "        sif, numero_nota_entrada, nome_terminal, data_recepcionada)\n"
            "SELECT c.id_item_recepcao_produto, CAST(:id_recepcao_produto AS numeric), c.sequencial_produto, c.numero_caixa,\n"
            "       CAST(:codigo_almoxarifado AS numeric), c.quantidade, c.peso, CAST(:forma_entrada AS varchar),\n"
            "       CAST(:usuario AS varchar), c.data_producao,\n"
            "       c.id_destino_recepcao_produto, c.tara_total, c.tara_embalagem, c.tara_caixa, c.data_abate, c.data_validade,\n"
            "       c.sif, CAST(:numero_nota_entrada AS numeric), CAST(:nome_terminal AS varchar),\n"
            "       CAST(:data_recepcionada AS timestamp)\n"
            "  FROM unnest(CAST(:id_item_recepcao_produto AS numeric[]), CAST(:sequencial_produto AS numeric[]),\n"
            "              CAST(:numero_caixa AS varchar[]), CAST(:quantidade AS numeric[]), CAST(:peso AS numeric[]),\n"
            "              CAST(:data_producao AS timestamp[]), CAST(:id_destino_recepcao_produto AS numeric[]),\n"
            "              CAST(:tara_total AS numeric[]), CAST(:tara_embalagem AS numeric[]), CAST(:tara_caixa AS numeric[]),\n"
            "              CAST(:data_abate AS timestamp[]), CAST(:data_validade AS timestamp[]), CAST(:sif AS varchar[]))\n"
            "       WITH ORDINALITY c(id_item_recepcao_produto, sequencial_produto, numero_caixa, quantidade, peso,\n"
            "                         data_producao, id_destino_recepcao_produto, tara_total, tara_embalagem, tara_caixa,\n"
            "                         data_abate, data_validade, sif, n)\n"
            " ORDER BY c.n"));
        // The boxes name their received items in one statement, after the inserts.
        db::Query liga;
        liga.setSql(QStringLiteral(
            "UPDATE zorla_ven.consistencia_item_recepcao c\n"
            "   SET id_item_recepcao_produto = u.id_item_recepcao_produto\n"
            "  FROM unnest(CAST(:id_item_recepcao_produto AS numeric[]),\n"
            "              CAST(:id_consistencia_item_recepcao AS numeric[])) u(id_item_recepcao_produto,\n"
            "                                                                   id_consistencia_item_recepcao)\n"
            " WHERE c.id_consistencia_item_recepcao = u.id_consistencia_item_recepcao"));
        QList<double> ligaItens, ligaCaixas;
        db::Query& caixa = Q_Item_Recepcao;
        // The box's fields, found once: a field found by its name is a search of the fields, and each box
        // reads some fifteen.
        const db::Field& recebido = caixa.field(u"ID_ITEM_RECEBIDO");
        const db::Field& produtoDaCaixa = caixa.field(u"SEQUENCIAL_PRODUTO");
        const db::Field& numeroCaixa = caixa.field(u"NUMERO_CAIXA");
        const db::Field& idCaixa = caixa.field(u"ID_CONSISTENCIA_ITEM_RECEPCAO");
        // What the closing must leave: one received item (and for a purchase one link) more per box not yet
        // recorded (the boxes the loop below gathers).
        const ItensDaOrdem antes = contaItens(banco, id);
        // 5. The boxes go in batches, the statements as for one box: first the log rows (5.1), then the keys
        // (5.3), then the received items and their links. The destination (5.2) depends on the box's product
        // alone (nothing the closing writes changes it), so that it is looked up at the first box of each
        // product.
        caixa.disableControls();
        const auto reativa = qScopeGuard([&caixa] { caixa.enableControls(); });
        std::vector<int> novas;  // the boxes to record (their record numbers) and their destinations
        std::vector<double> destinos;
        // By the product's key (a box without a product apart).
        QHash<double, double> destinoDoProduto;
        std::optional<double> destinoSemProduto;
        db::Pipeline lote(banco);
        db::Query registro;
        for (caixa.first(); !caixa.eof(); caixa.next()) {
            // A box this order already recorded is not recorded again.
            if (!recebido.isNull())
                continue;
            // 5.1. The box's label-read log row, where the list keeps that log.
            if (log) {
                preparaLogLeituraEtiqueta(registro, numero(id), numeroCaixa.asString(), QStringLiteral("RECEPCAO"),
                                          estacao);
                registro.addTo(lote);
            }
            // 5.2. The destination of the box's product, looked up at its first box.
            const bool semProduto = produtoDaCaixa.isNull();
            const double produto = semProduto ? 0 : produtoDaCaixa.asFloat();
            const double* achado = semProduto ? (destinoSemProduto ? &*destinoSemProduto : nullptr)
                                              : [&]() -> const double* {
                                                    const auto d = destinoDoProduto.constFind(produto);
                                                    return d == destinoDoProduto.cend() ? nullptr : &*d;
                                                }();
            if (!achado) {
                // The lookup sees the log rows written so far, as when each box went alone.
                lote.run();
                Q_DestinoRecepcao.close();
                Q_DestinoRecepcao.paramByName(u"id_recepcao_produto").setAsFloat(id);
                numeroOuNulo(Q_DestinoRecepcao.paramByName(u"sequencial_produto"), produtoDaCaixa);
                Q_DestinoRecepcao.paramByName(u"forma_entrada").setAsString(o.field(u"FORMA_ENTRADA").asString());
                dataOuNulo(Q_DestinoRecepcao.paramByName(u"data_recepcao"), o.field(u"DATA_RECEPCAO"));
                Q_DestinoRecepcao.open();
                if (Q_DestinoRecepcao.isEmpty())
                    throw Error(QStringLiteral("Não foi encontrado destino para o produto ")
                                + caixa.field(u"CODIGO_PRODUTO").asString() + QStringLiteral(", caixa ")
                                + numeroCaixa.asString()
                                + QStringLiteral(". Verifique os itens programados e as formas de entrada."));
                const double destino = Q_DestinoRecepcao.field(u"ID_DESTINO_RECEPCAO_PRODUTO").asFloat();
                if (semProduto)
                    achado = &destinoSemProduto.emplace(destino);
                else
                    achado = &*destinoDoProduto.insert(produto, destino);
                Q_DestinoRecepcao.close();
            }
            novas.push_back(caixa.recNo());
            destinos.push_back(*achado);
        }
        lote.run();
        const qint64 aGravar = qint64(novas.size());
        // 5.3. The received items' keys, then the items, kCaixasPorComando boxes a statement, each statement
        // sent as soon as made (the server writes its boxes while the next are made), and the boxes' links in
        // one statement.
        const std::vector<double> itens =
            ProximosSequenciais(QStringLiteral("ZORLA_VEN.SQ_ITEM_RECEPCAO_PRODUTO"), int(novas.size()));
        // The order's values, the same for every box, bound once.
        insere.paramByName(u"id_recepcao_produto").setAsFloat(id);
        numeroOuNulo(insere.paramByName(u"codigo_almoxarifado"), o.field(u"CODIGO_ALMOXARIFADO"));
        insere.paramByName(u"forma_entrada").setAsString(o.field(u"FORMA_ENTRADA").asString());
        insere.paramByName(u"usuario").setAsString(usuario);
        numeroOuNulo(insere.paramByName(u"numero_nota_entrada"), o.field(u"NUMERO_NOTA_ENTRADA"));
        insere.paramByName(u"nome_terminal").setAsString(estacao);
        dataOuNulo(insere.paramByName(u"data_recepcionada"), o.field(u"DATA_RECEPCAO"));
        // Each box's own values: the parameter of the value's name and type takes the box's field as the
        // one-box insert bound it, and goes into the value's array.
        struct DaCaixa {
            db::Param parametro;
            const db::Field* campo;  // none for the item's key and the destination
            db::ArrayLiteral valores;
            QVariant anterior;  // the value of the array's last element
        };
        const auto daCaixa = [](const char16_t* nome, db::FieldType tipo, const db::Field* campo) {
            DaCaixa v{db::Param(QString::fromUtf16(nome)), campo, {}, {}};
            v.parametro.setType(tipo);
            return v;
        };
        DaCaixa valores[] = {
            daCaixa(u"id_item_recepcao_produto", db::FieldType::Float, nullptr),
            daCaixa(u"id_destino_recepcao_produto", db::FieldType::Float, nullptr),
            daCaixa(u"sequencial_produto", db::FieldType::Float, &produtoDaCaixa),
            daCaixa(u"numero_caixa", db::FieldType::String, &numeroCaixa),
            daCaixa(u"quantidade", db::FieldType::Float, &caixa.field(u"QUANTIDADE")),
            daCaixa(u"peso", db::FieldType::Float, &caixa.field(u"PESO")),
            daCaixa(u"data_producao", db::FieldType::DateTime, &caixa.field(u"DATA_PRODUCAO")),
            daCaixa(u"tara_total", db::FieldType::Float, &caixa.field(u"TARA_TOTAL")),
            daCaixa(u"tara_embalagem", db::FieldType::Float, &caixa.field(u"TARA_EMBALAGEM")),
            daCaixa(u"tara_caixa", db::FieldType::Float, &caixa.field(u"TARA_CAIXA")),
            daCaixa(u"data_abate", db::FieldType::DateTime, &caixa.field(u"DATA_ABATE")),
            daCaixa(u"data_validade", db::FieldType::DateTime, &caixa.field(u"DATA_VALIDADE")),
            daCaixa(u"sif", db::FieldType::String, &caixa.field(u"CODIGO_SIF")),
        };
        DaCaixa& itemDaCaixa = valores[0];
        DaCaixa& destinoDaCaixa = valores[1];
        // The boxes gathered so far go as one statement.
        const auto enviaCaixas = [&] {
            if (itemDaCaixa.valores.size() == 0)
                return;
            for (DaCaixa& v : valores) {
                insere.paramByName(v.parametro.name()).setAsUtf8Text(v.valores.text());
                v.valores.clear();
            }
            insere.addTo(lote);
            lote.send();
        };
        for (size_t k = 0; k < novas.size(); ++k) {
            caixa.setRecNo(novas[k]);
            const double item = itens[k];
            itemDaCaixa.parametro.setAsFloat(item);
            destinoDaCaixa.parametro.setAsFloat(destinos[k]);
            for (DaCaixa& v : valores) {
                // A value the same as the previous box's (the boxes of a product share most) binds as it did.
                QVariant valor = v.campo ? v.campo->value() : v.parametro.value();
                if (v.valores.size() > 0 && mesmoValorLigado(valor, v.anterior) && v.valores.appendLastAgain())
                    continue;
                if (v.campo)
                    v.parametro.setValue(valor);
                v.valores.append(v.parametro);
                v.anterior = std::move(valor);
            }
            if (itemDaCaixa.valores.size() == kCaixasPorComando)
                enviaCaixas();
            // The box names its received item, so that the undo finds it. A return's boxes name return
            // items, which its undo deletes.
            if (!devolucao) {
                ligaItens << item;
                ligaCaixas << idCaixa.asFloat();
            }
        }
        enviaCaixas();
        if (!ligaItens.isEmpty()) {
            liga.paramByName(u"id_item_recepcao_produto").setAsFloatList(ligaItens);
            liga.paramByName(u"id_consistencia_item_recepcao").setAsFloatList(ligaCaixas);
            liga.addTo(lote);
        }
        // The results carry each statement's row count (db::Pipeline::rowsAffected), in the order sent.
        lote.run();
        // 6. The order released and closed, its row applied and its state columns written.
        o.edit();
        o.field(u"DATA_LIBERACAO_RECEPCAO").setAsDateTime(DataHoraServidor());
        o.field(u"USUARIO_LIBERACAO_RECEPCAO").setAsString(usuario);
        o.field(u"LIBERADA_RECEPCAO").setAsFloat(1);
        o.field(u"DATA_ENCERRAMENTO").setAsDateTime(DataHoraServidor());
        o.field(u"USUARIO_ENCERRAMENTO").setAsString(usuario);
        o.post();
        o.applyUpdates();
        gravaSituacaoOrdem(QStringLiteral("data_encerramento IS NULL"), true);
        // Nothing told "ok" that did not write what it found to write.
        const ItensDaOrdem depois = contaItens(banco, id);
        if (depois.itens - antes.itens != aGravar || (!devolucao && depois.ligadas - antes.ligadas != aGravar))
            Detalhe.recusaAlterada(Detalhe.travaOrdem());
        // 7. The release button offers its undo.
        Detalhe.B_LiberarRecepcao->setText(LegendaDesativar);
        // 8. Commit, then the row marked applied.
        transacao->commit();
        o.commitUpdates();
        Detalhe.Q_Transacao.close();
    } catch (const SilentAbort&) {
        transacao.reset();
        desfazFalha(legendaLiberar, LegendaEncerrar);
        throw;
    } catch (const Error& e) {
        transacao.reset();
        desfazFalha(legendaLiberar, LegendaEncerrar);
        if (TF_OrdemRecebimentoDetalhe::RecusaDeOutroUsuario(e)) {
            Detalhe.mostraOrdemAtual();
            throw Error(TextoFalha(e));
        }
        // A lost connection keeps its failure (where it met the work, and the one message per action); the order
        // is read again once a connection is back.
        if (ReleSePerdida(e, banco, Detalhe, [this, idOrdem] { Detalhe.ReleOrdem(idOrdem); }))
            throw;
        throw Error(e.message());
    }
    // 9. The state's panel, the views and what may be changed follow the row and the items read again, as
    // opening the order shows them; a lost connection there is told as the closing stored.
    Detalhe.B_EncerrarRecepcao->setText(LegendaDesfazer);
    ReleAposGravacao(banco, Detalhe, [this, idOrdem] { Detalhe.ReleOrdem(idOrdem); });
}

void EncerramentoRecepcao::desfazEncerramento()
{
    // 10. Asked before the undo.
    if (!confirma(QStringLiteral("Deseja \"desfazer\" o Encerramento da Recepção?")))
        return;
    const QString legendaLiberar = Detalhe.B_LiberarRecepcao->text();
    // 11. The transaction, taken over when the host holds one.
    Detalhe.Q_Transacao.close();
    Detalhe.Q_Transacao.open();
    db::Database& banco = Detalhe.Q_Transacao.database();
    std::optional<db::Transaction> transacao(std::in_place, banco, db::Transaction::TakeOver);
    db::Query& o = Detalhe.ordem();
    const QVariant idOrdem = o.field(u"ID_RECEPCAO_PRODUTO").value();
    try {
        // Waits for locks (the order's row, then any the statements meet) end after the deployment's setting.
        const EsperaTravas espera(banco);
        // As in the closing: every failure rolls the whole transaction back.
        const db::WholeTransaction inteira(banco);
        Detalhe.exigeSituacao(Detalhe.travaOrdem(), {rec::situacao::Encerrada});
        // The boxes again, as they are now that the order is held.
        Q_Item_Recepcao.close();
        Q_Item_Recepcao.open();
        if (Q_Item_Recepcao.isEmpty()) {
            mensagens().show(ui::MsgKind::Warning, QStringLiteral("Não foi importado um arquivo!"));
            throw SilentAbort();
        }
        const QString tipo = o.field(u"TIPO_RECEPCAO").asString().trimmed();
        const double empresa = o.field(u"CODIGO_EMPRESA").asFloat();
        // 12. Only this order's items: a box of another supplier's document of the same number and series
        // names another order's item, which stays.
        db::Query& caixa = Q_Item_Recepcao;
        const db::Field& itemEstorno = caixa.field(u"ID_ITEM_ESTORNO");
        QList<double> estornados;
        for (caixa.first(); !caixa.eof(); caixa.next())
            if (!itemEstorno.isNull())
                estornados << itemEstorno.asFloat();
        // The boxes' undos go as one batch: the reversals in one statement, the deletes each in one.
        EstornoItem estorno;
        db::Pipeline lote(banco);
        estorno.enfileiraTodos(lote, tipo, estornados, empresa);
        lote.run();
        // 13. The order neither released nor closed, its row applied and its state columns written.
        o.edit();
        o.field(u"DATA_LIBERACAO_RECEPCAO").clear();
        o.field(u"USUARIO_LIBERACAO_RECEPCAO").clear();
        o.field(u"DATA_ENCERRAMENTO").clear();
        o.field(u"USUARIO_ENCERRAMENTO").clear();
        o.field(u"LIBERADA_RECEPCAO").setAsFloat(0);
        o.post();
        o.applyUpdates();
        gravaSituacaoOrdem(QStringLiteral("data_encerramento IS NOT NULL"), true);
        // Every item the undo reverses gone, or nothing is.
        if (itensRestantes(banco, tipo, estornados) != 0)
            Detalhe.recusaAlterada(Detalhe.travaOrdem());
        Detalhe.B_LiberarRecepcao->setText(LegendaLiberar);
        // 14. Commit, then the row marked applied.
        transacao->commit();
        o.commitUpdates();
        Detalhe.Q_Transacao.close();
    } catch (const SilentAbort&) {
        transacao.reset();
        desfazFalha(legendaLiberar, LegendaDesfazer);
        throw;
    } catch (const Error& e) {
        transacao.reset();
        desfazFalha(legendaLiberar, LegendaDesfazer);
        if (TF_OrdemRecebimentoDetalhe::RecusaDeOutroUsuario(e)) {
            Detalhe.mostraOrdemAtual();
            throw Error(TextoFalha(e));
        }
        // A lost connection keeps its failure (where it met the work, and the one message per action); the order
        // is read again once a connection is back.
        if (ReleSePerdida(e, banco, Detalhe, [this, idOrdem] { Detalhe.ReleOrdem(idOrdem); }))
            throw;
        throw Error(e.message());
    }
    // 15. The order, its views and its controls as opening it shows them; a lost connection there is told as
    // the undo stored.
    Detalhe.B_EncerrarRecepcao->setText(LegendaEncerrar);
    ReleAposGravacao(banco, Detalhe, [this, idOrdem] { Detalhe.ReleOrdem(idOrdem); });
}

}  // namespace zorla