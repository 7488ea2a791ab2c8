#pragma once
// The controls of the receipt-order detail and where they sit: ConstroiTelaOrdemRecebimentoDetalhe creates
// every control of the form under its name, binds the data-aware ones to their data sources (the order's to
// the list's DS_MainTable, the return panel's to the list's DS_DevolucaoFisica, the grids to the detail's
// datasets) and lays out the tool bar, the header, the tabs and the return panel. It connects no handler: the
// detail and its parts do, once the controls exist.

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

void ConstroiTelaOrdemRecebimentoDetalhe(TF_OrdemRecebimentoDetalhe& f);

}  // namespace zorla
