#pragma once
// FormasEntradaRecepcao: the products not programmed of the receipt-order detail. It gives the detail's
// Q_RecepcaoFormaEntrada (the hidden grid of "Itens a Receber" and the return's) its statement, update object
// and events, and answers the add, modify and delete buttons of both tabs (the Dev twins on the same
// handlers), the double click of both grids, and the two check boxes that allow such products
// (UTILIZA_RECEPCAO_FORMA_ENTRADA), by running the entry-mode form (TF_OrdemRecebimentoDetalheFormaEntrada).
//
// The controls, the query and its update object are the detail's.

#include <QString>

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class FormasEntradaRecepcao {
public:
    explicit FormasEntradaRecepcao(TF_OrdemRecebimentoDetalhe& detalhe);
    FormasEntradaRecepcao(const FormasEntradaRecepcao&) = delete;
    FormasEntradaRecepcao& operator=(const FormasEntradaRecepcao&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    static QString SqlFormasEntrada();
    // The query's statement, update object and events and the controls' handlers; once the detail's controls
    // exist.
    void prepara();

    void Btn_AdicionaItensNaoProgramadosClick();
    void Btn_ModificaItensNaoProgramadosClick();
    void Btn_ExcluirItensNaoProgramadosClick();
    void View_ItensNaoProgramadosDblClick() { Btn_ModificaItensNaoProgramadosClick(); }
    void ChkRecepcaoFormaEntradaClick();
    void ChkRecepcaoFormaEntradaDevClick();
    void Q_RecepcaoFormaEntradaBeforeOpen();
    void Q_RecepcaoFormaEntradaAfterOpen();
    void Q_RecepcaoFormaEntradaBeforeInsert();
    void Q_RecepcaoFormaEntradaAfterInsert();
    void Q_RecepcaoFormaEntradaBeforePost();
    void Q_RecepcaoFormaEntradaAfterPost();

private:
    // The modify and delete buttons after an action. Modify follows the grid's rows; delete the rows, the
    // order's flag and what may be changed (the detail's editavel).
    void botoesFormasEntrada();
    // The key of the entry mode being inserted, read before the row exists.
    double proximaFormaEntrada_ = 0;
};

}  // namespace zorla
