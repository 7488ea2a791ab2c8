#pragma once
// RelatorioPreRecebimento: the receipt-order detail's pre-receipt report ("Pré-Recebimento" on the tool bar),
// the check list the reception floor fills in by hand: one A4 page per order listing its programmed products
// with empty "Quantidade" and "Temperatura" cells, shown in the preview. It lays out the detail's Relatorio
// over its Q_Relatorio and loads the company logo once per detail.

#include <QString>

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class RelatorioPreRecebimento {
public:
    explicit RelatorioPreRecebimento(TF_OrdemRecebimentoDetalhe& detalhe);
    RelatorioPreRecebimento(const RelatorioPreRecebimento&) = delete;
    RelatorioPreRecebimento& operator=(const RelatorioPreRecebimento&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    static QString SqlRelatorio();
    // The report's statement and bands, and the button's handler; once the detail's controls exist.
    void prepara();

    void B_PreRecebimentoClick();
    void RelatorioBeforePrint();

private:
    bool logotipoCarregado_ = false;
};

}  // namespace zorla
