#pragma once
// TF_OrdemRecebimentoDetalheFormaEntrada ("Detalhe Ordem de Recebimento Itens não programados"): the record
// editor of one entry mode of a receipt order, the rule by which products that were not programmed are
// received. The detail that opens it (its constructor argument) hands it its Q_RecepcaoFormaEntrada through
// the record-editor operations; the controls are the item forms' shared set (ControlesItemRecepcao) in the
// entry-mode variant, bound to the detail's DS_RecepcaoFormaEntrada, and the detail's events of that query
// (defaults, the checks before a post) run on every post. The form's save applies the entry mode.
//
// Opened read-only (an entry mode of a released or closed receipt), every control is disabled.

#include "framework/C_DetailGrid5.h"
#include "receipt/ControlesItemRecepcao.h"

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class TF_OrdemRecebimentoDetalheFormaEntrada : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoDetalheFormaEntrada(TF_OrdemRecebimentoDetalhe& detalhe, QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalheFormaEntrada() override;

    // The detail that opened the form.
    TF_OrdemRecebimentoDetalhe& Detalhe;
    // Entry mode, warehouse, destination, category, production order, quantities, Paletizar, label
    // printing, hooks.
    ControlesItemRecepcao Controles;

    // The save (or delete) of the row is refused unless the order is still open (another user may have
    // released or closed it since the detail read it).
    void FormCreate() override;
    // The save, refused for another user's work: the detail then shows the order and its items as they now
    // are, and the form closes when the order can no longer take the row (TF_OrdemRecebimentoDetalhe::GravaItem).
    void Grava() override;
    void FormShow() override;
};

}  // namespace zorla
