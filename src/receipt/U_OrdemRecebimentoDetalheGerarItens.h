#pragma once
// TF_OrdemRecebimentoDetalheGerarItens ("Detalhe Ordem Recebimento - Gerar Itens"): generates the programmed
// items of a receipt order from the document its goods come with, the items the detail has read into its
// Q_BuscaItens (the invoice of the receipt's access key, or the bulletin of a return). The user fills once,
// on a pending new row of the detail's Q_RecepcaoItemProgramado, the settings every item shares: the item
// forms' shared controls in the generation variant (a return offers "Leitor" and "Balança" only). "&Gerar"
// creates one programmed item per document item in one transaction, each through the programmed items'
// checks; a refusal or a failure rolls back every item of the run. The window closes after the run either
// way.

#include "framework/C_Form5.h"
#include "platform/db/Query.h"
#include "receipt/ControlesItemRecepcao.h"

class QPushButton;

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class TF_OrdemRecebimentoDetalheGerarItens : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoDetalheGerarItens(TF_OrdemRecebimentoDetalhe& detalhe, QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalheGerarItens() override;

    // The detail that opened the window.
    TF_OrdemRecebimentoDetalhe& Detalhe;
    ControlesItemRecepcao Controles;
    QPushButton* btnGerar;
    db::Query Q_Transacao;

    void FormCreate() override;
    void FormShow() override;
    void btnGerarClick();
    // The run's items were committed.
    bool Gerou = false;

private:
    bool devolucao();
};

}  // namespace zorla
