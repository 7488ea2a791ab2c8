#pragma once
// DevolucaoRecepcao: the return panel of the receipt-order detail, shown instead of the receipt panel for an
// order of type "D". Its fields edit the list's return batch (Q_DevolucaoFisica, through the list's
// DS_DevolucaoFisica): the bulletin's exit fills the customer and the entry note from a bulletin of the
// order's company marked for physical reception and without another order's batch; the driver's, carrier's
// and vehicle's exits fill their names; F3 in each field clicks its search button.
//
// The controls are the detail's; the batch is the list's.

#include <QString>

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class DevolucaoRecepcao {
public:
    explicit DevolucaoRecepcao(TF_OrdemRecebimentoDetalhe& detalhe);
    DevolucaoRecepcao(const DevolucaoRecepcao&) = delete;
    DevolucaoRecepcao& operator=(const DevolucaoRecepcao&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    // The fields' exits and the search buttons; once the detail's controls exist.
    void prepara();

    // The panels of the type: the return panel for "D", with the order's return batch read again (its
    // opening puts it into edit or insert) and the closing grid; the receipt panel otherwise, with the
    // batch query closed.
    void ConfiguraPaineisDevolucao(const QString& tipo);

    static QString SqlBoletim();
    QString SqlPesquisaBoletim() const;
    static QString SqlPesquisaMotorista();
    static QString SqlPesquisaTransportadoraDevolucao();
    static QString SqlPesquisaVeiculo();
    void edtDevolucaoBOExit();
    void edtDevolucaoMotoristaExit();
    void edtDevolucaoTranspontadoraExit();
    void edtDevolucaoVeiculoExit();
    void btnDevolucaoBOClick();
    void btnDevolucaoMotoristaClick();
    void btnDevolucaoTransportadoraClick();
    void btnDevolucaoVeiculoClick();
};

}  // namespace zorla
