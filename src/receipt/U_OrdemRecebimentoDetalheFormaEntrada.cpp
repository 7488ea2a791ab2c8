/*
 * Builds the edit window for one row of the order detail's entry-form query and decides which of
 * its controls can be used. The shared control set is bound to the parent detail's data source, so
 * the window edits the detail's own current row, not a copy. The constructor only arranges those
 * controls; FormShow enables or disables them from the row's state, and Grava hands the save to
 * the detail. The detail is held by reference and must outlive the window.
 */
#include "receipt/U_OrdemRecebimentoDetalheFormaEntrada.h"

#include "platform/db/Query.h"
#include "platform/ui/DbControls.h"
#include "receipt/LinhaDeControles.h"
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include <QFormLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorla {

using recebimento::linha;

TF_OrdemRecebimentoDetalheFormaEntrada::TF_OrdemRecebimentoDetalheFormaEntrada(TF_OrdemRecebimentoDetalhe& detalhe,
                                                                               QWidget* owner)
    : TF_DetailGrid5(owner),
      Detalhe(detalhe),
      Controles(detalhe, detalhe.DS_RecepcaoFormaEntrada, FormularioItem::FormaEntrada, clientArea())
{
    setObjectName(QStringLiteral("F_OrdemRecebimentoDetalheFormaEntrada"));
    setWindowTitle(QStringLiteral("Detalhe Ordem de Recebimento Itens não programados"));
    resize(640, 420);
    QWidget* area = clientArea();
    ControlesItemRecepcao& c = Controles;

    // In tab order.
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
    // The check box takes the label's place in the row, so the quantity sits beside the box that
    // governs it.
    campos->addRow(c.DBCkBQuantidadeProgramada, linha(area, {c.DBEdt_QuantidadeProgramada}));
    campos->addRow(c.DBCkBPaletizar);
    campos->addRow(c.DBCkBImprimeEtiqueta);
    campos->addRow(c.DBCkBGancheira, linha(area, {c.DBEdt_QuantidadeGancheira}));
    corpo->addLayout(campos);
    corpo->addStretch(1);
    // Each call places the second control right after the first, so the calls must run as one
    // chain from top to bottom. The lookup buttons are left out of the chain.
    setTabOrder(c.rgFormaEntrada, c.DBEdt_Almoxarifado);
    setTabOrder(c.DBEdt_Almoxarifado, c.DBEdt_Destino);
    setTabOrder(c.DBEdt_Destino, c.DBEdt_CategoriaPesagem);
    setTabOrder(c.DBEdt_CategoriaPesagem, c.DBEdt_OrdemProducao);
    setTabOrder(c.DBEdt_OrdemProducao, c.DBCkBQuantidadeProgramada);
    setTabOrder(c.DBCkBQuantidadeProgramada, c.DBEdt_QuantidadeProgramada);
    setTabOrder(c.DBEdt_QuantidadeProgramada, c.DBCkBPaletizar);
    setTabOrder(c.DBCkBPaletizar, c.DBCkBImprimeEtiqueta);
    setTabOrder(c.DBCkBImprimeEtiqueta, c.DBCkBGancheira);
    setTabOrder(c.DBCkBGancheira, c.DBEdt_QuantidadeGancheira);
    c.rgFormaEntrada->setFocus();
}

TF_OrdemRecebimentoDetalheFormaEntrada::~TF_OrdemRecebimentoDetalheFormaEntrada() = default;

void TF_OrdemRecebimentoDetalheFormaEntrada::FormCreate()
{
    TF_DetailGrid5::FormCreate();
    // The bool is ignored, so the detail's open-order check runs whichever value the commit
    // passes.
    OnCommit = [this](bool) { Detalhe.confereOrdemAberta(); };
}

void TF_OrdemRecebimentoDetalheFormaEntrada::Grava()
{
    // The base save goes in as a callback, so GravaItem controls when it runs. The qualified call
    // is needed: a plain Grava() would re-enter this override and recurse. MainTable must be set
    // by now, as it is dereferenced here.
    Detalhe.GravaItem(*this, *MainTable, [this] { TF_DetailGrid5::Grava(); });
}

void TF_OrdemRecebimentoDetalheFormaEntrada::FormShow()
{
    ControlesItemRecepcao& c = Controles;
    db::Query& q = Detalhe.Q_RecepcaoFormaEntrada;
    // 1. The base form shows the row.
    TF_DetailGrid5::FormShow();
    // 2. The warehouse follows the list's parameter.
    c.HabilitaAlmoxarifado();
    // 3. A row being edited: the edits follow their boxes.
    if (q.state() != db::DsState::Browse) {
        // The boxes' handlers ran when the row was shown: the edits follow their boxes.
        c.HabilitaQuantidade(c.DBCkBQuantidadeProgramada->isChecked());
        // Only the exact stock type "P" passes true; any other text passes false.
        c.HabilitaOrdemProducao(q.field(u"TIPO_ESTOQUE").asString() == QLatin1String("P"));
        // The entry form is applied last, over the enabling done above, and the return then keeps
        // the read-only step from switching everything off.
        c.ConfiguraFormaEntrada(q.field(u"FORMA_ENTRADA").asString());
        return;
    }
    // 4. Read-only: every control off.
    c.DesabilitaControles();
}

}  // namespace zorla
