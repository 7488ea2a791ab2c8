#pragma once
// ImportacaoRecepcao: the receipt-order detail's doors to the supplier-file import. "Importar" (tab
// "Consistência Leitura") opens the order's import, created and linked to the order by the first opening;
// "Layout" beside it previews the description of the supplier's file layout; the traceability tab's "Layout"
// previews the detail's ppLayout, the fixed description of the traced-pieces spreadsheet, which this part
// lays out.
//
// "Importar" works on an import list created for the call and never shown: the list holds the import context,
// its detail the file header, and the import's record editor runs modally inside the list's Novo or Altera.
// The list (and with it its detail) is released when the call ends, also after a failure; the detail's views
// are read again however the import ends. A new import is linked only when its row exists once the editor has
// closed (the list hands back the key it reserved for the new row also when the user leaves without saving): a
// new order is saved at once with the link, an order being edited keeps it among its pending changes. An order
// already linked has its layout written and saved after the editor closes.

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class ImportacaoRecepcao {
public:
    explicit ImportacaoRecepcao(TF_OrdemRecebimentoDetalhe& detalhe);
    ImportacaoRecepcao(const ImportacaoRecepcao&) = delete;
    ImportacaoRecepcao& operator=(const ImportacaoRecepcao&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    // The buttons' handlers and ppLayout's bands; once the detail's controls exist.
    void prepara();

    void btn_importarClick();
    void btn_layoutExpClick();
    void Btn_LayoutClick();
};

}  // namespace zorla
