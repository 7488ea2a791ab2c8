/*
 * Turns one form row into a batch: the user's settings sit in a single pending insert of the
 * detail's item query, and the run copies them onto a new row for each document item. FormShow
 * must run first, because it opens the insert that btnGerarClick posts as the first item. The
 * item, document and order queries belong to Detalhe; Q_Transacao is the window's own. Within a
 * run the checks come before the first post and the commit after the last, and Gerou becomes true
 * only past that commit.
 */
#include "receipt/U_OrdemRecebimentoDetalheGerarItens.h"

#include "framework/U_ZORLA.h"
#include "platform/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/LinhaDeControles.h"
#include "receipt/OrdemRecebimentoCodigos.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QFormLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

#include <optional>

namespace zorla {

namespace rec = recebimento;
using recebimento::linha;

namespace {

ui::LibraryApp& app()
{
    return ui::LibraryApp::instance();
}

// A number of the row: 0 for an empty or unreadable value.
double numero(const db::Field& f)
{
    // Null is answered before the read, and a value that makes asFloat throw also ends as 0, so an
    // unreadable setting does not stop the generation.
    if (f.isNull())
        return 0;
    try {
        return f.asFloat();
    } catch (const std::exception&) {
        return 0;
    }
}

// What the first item carries to the others.
struct Valores {
    QString formaEntrada, tipoPallet;
    // Here 0 means not filled. Destination, category, production order, both programmed-quantity
    // values and the hook quantity are skipped when 0; warehouse, label printing, hooks and
    // palletizing are written even as 0, so an unticked box is carried over too.
    double almoxarifado = 0, destino = 0, categoria = 0, ordemProducao = 0, quantidadeProgramada = 0,
           programaQuantidade = 0, imprimirEtiqueta = 0, gancheira = 0, quantidadeGancheira = 0, paletizar = 0;
    // A receipt without pallet model gives its items none (not a model 0).
    QVariant modeloPallet;
};

}  // namespace

TF_OrdemRecebimentoDetalheGerarItens::TF_OrdemRecebimentoDetalheGerarItens(TF_OrdemRecebimentoDetalhe& detalhe,
                                                                           QWidget* owner)
    : TF_Single_Form5(owner),
      Detalhe(detalhe),
      Controles(detalhe, detalhe.DS_RecepcaoItemProgramado, FormularioItem::GerarItens, clientArea())
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalheGerarItens"));
    setWindowTitle(QStringLiteral("Detalhe Ordem Recebimento - Gerar Itens"));
    resize(640, 420);
    QWidget* area = clientArea();
    ControlesItemRecepcao& c = Controles;
    Q_Transacao.setObjectName(QStringLiteral("Q_Transacao"));
    // The row it reads is not used: the query is there to supply the database on which
    // btnGerarClick starts its transaction.
    Q_Transacao.setSql(QStringLiteral("select 1 from dual"));

    auto* corpo = new QVBoxLayout(area);
    corpo->addWidget(c.rgFormaEntrada);
    auto* campos = new QFormLayout();
    campos->addRow(QStringLiteral("Almoxarifado"),
                   linha(area, {c.DBEdt_Almoxarifado, c.Btn_Almoxarifado, c.DBEdt_NomeAlmoxarifado}, 2));
    campos->addRow(QStringLiteral("Destino"), linha(area, {c.DBEdt_Destino, c.Btn_Destino, c.DBEdt_DescricaoDestino}, 2));
    campos->addRow(QStringLiteral("Câmara / Endereço"), linha(area, {c.DBEdt_DescricaoCamara, c.DBEdt_DescricaoEndereco},
                                                           recebimento::kTodosEsticados));
    campos->addRow(QStringLiteral("Categoria Pesagem"),
                   linha(area, {c.DBEdt_CategoriaPesagem, c.Btn_CategoriaPesagem, c.DBEdt_DescricaoCategoria}, 2));
    campos->addRow(QStringLiteral("Ordem Produção"),
                   linha(area, {c.DBEdt_OrdemProducao, c.Btn_OrdemProducao, c.DBEdt_DescricaoOrdemProducao}, 2));
    campos->addRow(c.DBCkBQuantidadeProgramada, linha(area, {c.DBEdt_QuantidadeProgramada}));
    campos->addRow(c.DBCkBImprimeEtiqueta);
    campos->addRow(c.DBCkBGancheira, linha(area, {c.DBEdt_QuantidadeGancheira}));
    corpo->addLayout(campos);
    btnGerar = new QPushButton(QStringLiteral("&Gerar"), area);
    btnGerar->setObjectName(QStringLiteral("btnGerar"));
    corpo->addWidget(linha(area, {btnGerar}));
    corpo->addStretch(1);
    // The guard also covers what btnGerarClick throws outside its own try block, such as a failure
    // to open Q_Transacao.
    connect(btnGerar, &QPushButton::clicked, this, [this] { app().guard([this] { btnGerarClick(); }); });
    c.rgFormaEntrada->setFocus();
}

TF_OrdemRecebimentoDetalheGerarItens::~TF_OrdemRecebimentoDetalheGerarItens() = default;

bool TF_OrdemRecebimentoDetalheGerarItens::devolucao()
{
    // Trimmed, so a code stored with padding still matches. The answer decides both the modes
    // offered and the wording of the question.
    return Detalhe.Lista.MainTable.field(u"TIPO_RECEPCAO").asString().trimmed() == rec::tipo::Devolucao;
}

void TF_OrdemRecebimentoDetalheGerarItens::FormCreate()
{
    // A return is received by reader or scale only.
    if (devolucao())
        Controles.rgFormaEntrada->setItems({QStringLiteral("Leitor"), QStringLiteral("Balança")},
                                           {rec::forma_entrada::Leitor, rec::forma_entrada::Balanca});
    TF_Single_Form5::FormCreate();
}

void TF_OrdemRecebimentoDetalheGerarItens::FormShow()
{
    TF_Single_Form5::FormShow();
    db::Query& item = Detalhe.Q_RecepcaoItemProgramado;
    ControlesItemRecepcao& c = Controles;
    // A row left pending on the shared query is dropped before the new insert. That insert stays
    // open while the user types, and btnGerarClick relies on finding it so.
    item.cancel();
    item.insert();
    c.HabilitaAlmoxarifado();
    c.HabilitaOrdemProducao(item.field(u"TIPO_ESTOQUE").asString() == QLatin1String("P"));
    c.ConfiguraFormaEntrada(item.field(u"FORMA_ENTRADA").asString());
}

void TF_OrdemRecebimentoDetalheGerarItens::btnGerarClick()
{
    // 1. Asked before the generation.
    const QString pergunta = devolucao()
        ? QStringLiteral("Deseja gerar os itens programados conforme o Boletim de Ocorrência?")
        : QStringLiteral("Deseja gerar os itens programados conforme a Nota?");
    // Any other answer leaves before the transaction and the closing guard exist, so the window
    // stays open with the typed values.
    if (app().messages().ask(pergunta, ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return;
    // 2. The transaction of the whole run.
    Q_Transacao.close();
    Q_Transacao.open();
    // The generation ends the transaction it finds open (the host's) as its own.
    std::optional<db::Transaction> transacao(std::in_place, Q_Transacao.database(), db::Transaction::TakeOver);
    // Closes the window however the run ends.
    const auto fecha = qScopeGuard([this] { close(); });
    // The closing guard was declared after the transaction and is therefore destroyed first: by
    // then the run has been committed or rolled back.
    db::Query& item = Detalhe.Q_RecepcaoItemProgramado;
    db::Query& documento = Detalhe.Q_BuscaItens;
    db::Query& ordem = Detalhe.Lista.MainTable;
    ControlesItemRecepcao& c = Controles;
    try {
        // The items go only into an order still open, held until the commit: another user may have released or
        // closed it while this window was open.
        Detalhe.confereOrdemAberta();
        // And only into an order still without programmed items: every item would be there twice.
        Detalhe.confereSemItensProgramados();
        Valores v;
        int n = 0;
        // 3. One programmed item per document item, the first with what the user typed, the others with the same.
        for (documento.first(); !documento.eof(); documento.next()) {
            ++n;
            // The first pass finds the insert from FormShow still open and uses it; each post ends
            // the editing, so later passes open their own. With three document items, item 1 takes
            // the user's row and items 2 and 3 take new ones.
            if (!item.editing())
                item.insert();
            if (n == 1) {
                // The settings must be read before the post below, while this row is still the
                // current one.
                v.formaEntrada = item.field(u"FORMA_ENTRADA").asString();
                v.almoxarifado = numero(item.field(u"CODIGO_ALMOXARIFADO"));
                v.destino = numero(item.field(u"CODIGO_DESTINO"));
                v.categoria = numero(item.field(u"CODIGO_CATEGORIA"));
                v.ordemProducao = numero(item.field(u"ID_TABELA_PCP"));
                v.quantidadeProgramada = numero(item.field(u"QUANTIDADE_PROGRAMADA"));
                v.programaQuantidade = numero(item.field(u"PROGRAMA_QUANTIDADE"));
                v.imprimirEtiqueta = numero(item.field(u"IMPRIMIR_ETIQUETA"));
                v.gancheira = numero(item.field(u"GANCHEIRA"));
                v.quantidadeGancheira = numero(item.field(u"QUANTIDADE_GANCHEIRA"));
                // Palletizing, pallet type and pallet model come from the order, not from the
                // typed row.
                v.paletizar = numero(ordem.field(u"PALETIZAR"));
                v.tipoPallet = ordem.field(u"TIPO_PALLET").asString();
                v.modeloPallet = ordem.field(u"ID_MODELO_PALLET").value();
            } else {
                item.field(u"FORMA_ENTRADA").setAsString(v.formaEntrada);
                item.field(u"CODIGO_ALMOXARIFADO").setAsFloat(v.almoxarifado);
                // Setting a field in code does not make the user leave an edit, so the exit
                // handler is called by hand, after its field is set.
                c.DBEdt_AlmoxarifadoExit();
                if (v.destino != 0)
                    item.field(u"CODIGO_DESTINO").setAsFloat(v.destino);
                // Called even without a destination, unlike the category and production order
                // handlers, which run only when there is a value.
                c.DBEdt_DestinoExit();
                if (v.categoria != 0) {
                    item.field(u"CODIGO_CATEGORIA").setAsFloat(v.categoria);
                    c.DBEdt_CategoriaPesagemExit();
                }
                if (v.ordemProducao != 0) {
                    item.field(u"ID_TABELA_PCP").setAsFloat(v.ordemProducao);
                    c.DBEdt_OrdemProducaoExit();
                }
                if (v.quantidadeProgramada != 0)
                    item.field(u"QUANTIDADE_PROGRAMADA").setAsFloat(v.quantidadeProgramada);
                if (v.programaQuantidade != 0)
                    item.field(u"PROGRAMA_QUANTIDADE").setAsFloat(v.programaQuantidade);
                item.field(u"PALETIZAR").setAsFloat(v.paletizar);
                // An order without pallet type gives the item a null, not an empty text.
                if (v.tipoPallet.isEmpty())
                    item.field(u"TIPO_PALLET").clear();
                else
                    item.field(u"TIPO_PALLET").setAsString(v.tipoPallet);
                item.field(u"ID_MODELO_PALLET").setValue(v.modeloPallet);
                item.field(u"IMPRIMIR_ETIQUETA").setAsFloat(v.imprimirEtiqueta);
                item.field(u"GANCHEIRA").setAsFloat(v.gancheira);
                if (v.quantidadeGancheira != 0)
                    item.field(u"QUANTIDADE_GANCHEIRA").setAsFloat(v.quantidadeGancheira);
            }
            // This is the one value that differs between the items, and the first row receives it
            // here as well.
            item.field(u"SEQUENCIAL_PRODUTO").setValue(documento.field(u"SEQUENCIAL_PRODUTO").value());
            // Each item is written at once, inside the open transaction. If item 3 is refused,
            // items 1 and 2 are already applied, and the rollback takes them back.
            item.post();
            item.applyUpdates();
        }
        // 4. Commit every item of the run.
        transacao->commit();
        Gerou = true;
    } catch (...) {
        // 5. A silent stop has shown its own message.
        try {
            // Rethrown to sort the failure by type. Handlers are tried in order, so SilentAbort
            // stands ahead of the general ones to remain without a second message.
            throw;
        } catch (const SilentAbort&) {
        } catch (const Error& e) {
            app().messages().show(ui::MsgKind::Error, QStringLiteral("Erro: ") + e.message());
        } catch (const std::exception& e) {
            app().messages().show(ui::MsgKind::Error, QStringLiteral("Erro: ") + QString::fromLocal8Bit(e.what()));
        }
        // Rolled back once the failure is told.
        transacao.reset();
        // Refused for another user's work: the detail shows the order as it now is.
        try {
            // The same exception is examined a second time, now after the rollback, so that the
            // detail rereads the order outside the failed transaction.
            throw;
        } catch (const std::exception& e) {
            if (TF_OrdemRecebimentoDetalhe::RecusaDeOutroUsuario(e))
                Detalhe.mostraOrdemAtual();
        } catch (...) {
        }
    }
}

}  // namespace zorla
