#pragma once
// ItensProgramadosRecepcao: the programmed items of the receipt-order detail. It gives the detail's
// Q_RecepcaoItemProgramado (the grid of "Itens a Receber" and of the return's items) its statement, update
// object and events, and answers the add, modify and delete buttons of both tabs (the Dev twins on the same
// handlers) and the double click of both grids by running the programmed-item form
// (TF_OrdemRecebimentoDetalheItemProgramado). A posted item is applied at once, inside the poster's
// transaction, and read again for its computed columns.
//
// The controls, the items' query and its update object are the detail's.

#include <QPointer>
#include <QString>

namespace zorla {

class TF_OrdemRecebimentoDetalhe;
class TF_OrdemRecebimentoDetalheItemProgramado;

class ItensProgramadosRecepcao {
public:
    explicit ItensProgramadosRecepcao(TF_OrdemRecebimentoDetalhe& detalhe);
    ItensProgramadosRecepcao(const ItensProgramadosRecepcao&) = delete;
    ItensProgramadosRecepcao& operator=(const ItensProgramadosRecepcao&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    static QString SqlItensProgramados();
    // The items' statement, update object and events and the buttons' handlers; once the detail's controls
    // exist.
    void prepara();

    void Btn_AdicionaItensProgramadosClick();
    void Btn_ModificaItensProgramadosClick();
    void Btn_ExcluirItensProgramadosClick();
    void View_ItensProgramadosDblClick() { Btn_ModificaItensProgramadosClick(); }
    void Q_RecepcaoItemProgramadoBeforeOpen();
    void Q_RecepcaoItemProgramadoAfterOpen();
    void Q_RecepcaoItemProgramadoBeforeInsert();
    void Q_RecepcaoItemProgramadoAfterInsert();
    void Q_RecepcaoItemProgramadoBeforePost();
    void Q_RecepcaoItemProgramadoAfterPost();
    // The product (by code) has an automatic standard weight (PERMITE_PESO_PADRAO 1, TIPO_PESO_PADRAO 'A').
    bool ValidaProdutoPesoPadraoAutomatico(const QString& codigo);
    // No product of that code has an automatic standard weight.
    bool VerificaFormaEntradaPesoPadrao(const QString& codigo);
    // The programmed items' buttons as the grid (or the table, before the grid reads it) and the order now are:
    // modify and "Ge&rar Pallets" with items; delete with items, "&Importar Itens" of both pages without, both
    // only where the order may be changed (the detail's editavel).
    void botoesItensProgramados();

    // The programmed-item form while it is open (its label box takes part in the checks before a post).
    QPointer<TF_OrdemRecebimentoDetalheItemProgramado> F_ItemProgramado;

private:
    // The key of the item being inserted, read before the row exists.
    double proximoItemProgramado_ = 0;
};

}  // namespace zorla
