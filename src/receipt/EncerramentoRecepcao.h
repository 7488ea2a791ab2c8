#pragma once
// EncerramentoRecepcao: the receipt-order detail's release to the floor, closing and their undo, behind the
// tool bar's "&Liberar Recepção" / "Desa&tivar Recepção" and "&Encerrar Recepção" / "&Desfazer Encerramento".
//
// The release toggles LIBERADA_RECEPCAO after its checks. The closing (suppliers that send every box in a file)
// records the expected boxes of the order's document (Q_Item_Recepcao) as received items and closes the order
// in one transaction; its undo reverses and deletes this order's items and reopens it. Each operation takes
// the order's row first and checks the state it finds (TF_OrdemRecebimentoDetalhe::travaOrdem), writes the
// order's state columns itself from the state it starts from (gravaSituacaoOrdem), and checks the rows it
// wrote; a failure leaves nothing in the database and puts the order's row back as the database holds it.
//
// The buttons, the order's row and the transaction component (Q_Transacao) are the detail's.

#include "platform/db/Query.h"

#include <QString>

#include <functional>

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

class EncerramentoRecepcao {
public:
    explicit EncerramentoRecepcao(TF_OrdemRecebimentoDetalhe& detalhe);
    ~EncerramentoRecepcao();
    EncerramentoRecepcao(const EncerramentoRecepcao&) = delete;
    EncerramentoRecepcao& operator=(const EncerramentoRecepcao&) = delete;

    TF_OrdemRecebimentoDetalhe& Detalhe;

    // The expected boxes of the order's document, and the destination of a box's product.
    db::Query Q_Item_Recepcao;
    db::Query Q_DestinoRecepcao;
    static QString SqlItemRecepcao();
    static QString SqlDestinoRecepcao();

    // The statements, and the buttons' handlers and captions; once the detail's controls exist.
    void prepara();

    void B_LiberarRecepcaoClick();
    void B_EncerrarRecepcaoClick();
    void VerificaImportacaoArquivo(double idRecepcao, double codigoFornecedor);
    void ValidarConsistenciaEntradaCompra();
    void GravaLogLeituraEtiqueta(const QString& chave, const QString& codbar, const QString& processo,
                                 const QString& terminal);
    void EstornaItemRecepcao(const QString& tipoRecepcao, double idItemRecepcaoProduto, double codigoEmpresa);

private:
    // The release's refusal of an order without a programmed item or a product not programmed, counted in the
    // database (never from the grids, which another user's delete leaves behind).
    void exigeItens();
    // Release and its undo: the row posted and applied with the columns set, the release's columns written
    // (gravaSituacaoOrdem); the caller commits.
    void gravaLiberacao(bool libera);
    // Runs a release or its undo in a transaction (the host's when it holds one) with the deployment's lock
    // wait; commits a transaction of its own. A failure rolls it back; a refusal of the kind above, a lock
    // wait past the setting or a deadlock shows the order as it now is and fails with their message.
    void emTransacaoDaOrdem(const std::function<void()>& operacao);
    // The state columns of the order written from the row's fields by the operation that owns them, on the
    // locked row, only where the condition (the state the operation starts from) holds: refused when the
    // row does not.
    void gravaSituacaoOrdem(const QString& condicao, bool encerramento);
    // After a release or its undo: the row read again (back in edit), its state panel and the views, the controls
    // and the traced-piece buttons (aposLiberacao).
    void releLiberacao(const QVariant& id);
    // After a release, its undo or a No: the controls and the traced-piece buttons.
    void aposLiberacao();
    void encerra();
    void desfazEncerramento();
    // A failed closing or undo, its transaction rolled back: the row back to what the database holds and both
    // captions as they were.
    void desfazFalha(const QString& legendaLiberar, const QString& legendaEncerrar);
};

}  // namespace zorla
