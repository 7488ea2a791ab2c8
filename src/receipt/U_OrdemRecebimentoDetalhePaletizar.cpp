// The "Paletizar" panel of the receipt-order detail: the pallet type and model of the order, and the button
// that opens the pallet window.
#include "receipt/U_OrdemRecebimentoDetalhe.h"

#include "platform/ui/DbControls.h"
#include "platform/ui/LibraryApp.h"
#include "receipt/OrdemRecebimentoCodigos.h"
#include "receipt/U_OrdemRecebimentoDetalhePallet.h"

#include <QPushButton>

namespace zorla {

namespace rec = recebimento;

// The type list is fixed in the query as 'M' and 'E'. Moving its cursor, by whatever route, goes
// through afterScroll, so the model combo follows the type without further calls.
void TF_OrdemRecebimentoDetalhe::preparaPaletizar()
{
    Q_TipoPallet.setSql(QStringLiteral("SELECT 'M' codigo, 'Gerar Pallet conforme Modelo' descricao FROM dual\n"
                                       "UNION ALL\n"
                                       "SELECT 'E', 'Exigir Leitura de Etiqueta Pallet' FROM dual"));
    Q_ModeloPallet.setSql(QStringLiteral("SELECT id_modelo_pallet, descricao FROM zorla_pcp.modelo_pallet"));
    Q_TipoPallet.afterScroll = [this](db::DataSet&) { Q_TipoPalletAfterScroll(); };
    DBCkBPaletizar->onClick = [this] { DBCkBPaletizarClick(); };
    cmbTipoPallet->onCloseUp = [this] { acompanhaTipoPallet(); };
    connect(btnGerarPallets, &QPushButton::clicked, this,
            [this] { ui::LibraryApp::instance().guard([this] { btnGerarPalletsClick(); }); });
}

// Moves the type query to the order's own type, which fires Q_TipoPalletAfterScroll. An order with
// a null type leaves the cursor where it is.
void TF_OrdemRecebimentoDetalhe::acompanhaTipoPallet()
{
    const db::Field& tipo = ordem().field(u"TIPO_PALLET");
    if (Q_TipoPallet.active() && !tipo.isNull())
        Q_TipoPallet.locate(QStringLiteral("CODIGO"), tipo.value());
}

void TF_OrdemRecebimentoDetalhe::DBCkBPaletizarClick()
{
    const bool paletizar = DBCkBPaletizar->isChecked();
    pnlPalletizar->setVisible(paletizar);
    if (!paletizar || !Q_TipoPallet.active() || Q_TipoPallet.isEmpty())
        return;
    // The query's current row decides the type, and both combo and order are brought to it. An
    // order with a null type and the query on 'M' gets 'M'; an order already on 'M' is not
    // written.
    const QVariant tipo = Q_TipoPallet.field(u"CODIGO").value();
    for (int i = 0; i < cmbTipoPallet->count(); ++i)
        if (cmbTipoPallet->keyAt(i) == tipo)
            cmbTipoPallet->setCurrentIndex(i);
    // A released or closed order keeps what it was released or closed with.
    if (editando() && editavel() && ordem().field(u"TIPO_PALLET").value() != tipo)
        ordem().field(u"TIPO_PALLET").setValue(tipo);
}

void TF_OrdemRecebimentoDetalhe::Q_TipoPalletAfterScroll()
{
    cmbModeloPallet->setVisible(Q_TipoPallet.field(u"CODIGO").asString() == rec::tipo_pallet::Modelo);
}

void TF_OrdemRecebimentoDetalhe::btnGerarPalletsClick()
{
    // The pallet window reads the order's current row, so pending edits are saved first and
    // editing is then resumed. If the save throws, the window does not open.
    if (editando()) {
        Grava();
        Altera();
    }
    auto janela = TF_Global_Form5::create<TF_OrdemRecebimentoDetalhePallet>(*this, this);
    janela->showModal();
}

}  // namespace zorla
