#pragma once
// TF_OrdemRecebimento ("Ordem de Recebimento"): the receipt-order list. It shows the orders of one company
// and period, filtered by status, in a banded read-only grid; Novo, Altera and Exclui run the detail
// (TF_OrdemRecebimentoDetalhe) on the list's own MainTable. The list holds the parameter rows of the chosen
// company (Q_Parametros, Q_ParametroMateriais, Q_NotaEntradaParametro, codigoPaisEmpresa) that the detail
// and the save rules read, and it owns the rules that run on MainTable: the defaults of a new order, the
// checks before every post, the apply after it and the step before a delete.
//
// Every receipt form reaches the list that opened it through its constructor argument; the global
// F_OrdemRecebimento only names the list of the export's last call and is cleared when that list goes.
//
// A check that refuses the post ("stop") shows its message through the message service, moves the open
// detail to a tab or focuses one of its fields, and raises SilentAbort: the order stays in edit with what
// was typed and what the earlier steps set.

#include "framework/C_EntryGrid5.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/MessageService.h"
#include "receipt/OrdemRecebimentoCodigos.h"

#include <QDateEdit>
#include <QPointer>

#include <exception>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;

namespace zorla {

namespace ui {
class DbGrid;
}  // namespace ui

// What the save rules ask of the open detail.
class IDetalheOrdemRecebimento {
public:
    enum class Aba { ItensReceber, OutrasInformacoes, Rastreabilidade };
    enum class Campo { DataRecepcao, Entidade, ChaveAcesso, OrdemCompra, Almoxarifado, Transportadora };

    virtual void MostraAba(Aba aba) = 0;
    // Gives the field the focus when it can take it.
    virtual void FocaCampo(Campo campo) = 0;
    // The entity field's exit step: name, active check, sanitary data, reception form.
    virtual void SaidaEntidade() = 0;

protected:
    ~IDetalheOrdemRecebimento() = default;
};

// A date edit that may hold no date: its lowest date shows blank and stands for "not set".
class DataNulaEdit : public QDateEdit {
    Q_OBJECT
public:
    explicit DataNulaEdit(QWidget* parent = nullptr);
    // The date shown; null when not set.
    QDate valor() const;
    void setValor(const QDate& d);
};

class TF_OrdemRecebimento : public TF_EntryGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimento(QWidget* owner = nullptr);
    ~TF_OrdemRecebimento() override;

    // Controls above the grid (Pn_Empresa).
    QFrame* Pn_Empresa;
    // The rows of Q_Empresa: RAZAO_SOCIAL shown, CODIGO_EMPRESA as each item's data.
    QComboBox* cbEmpresas;
    DataNulaEdit* EdtDataInicio;
    DataNulaEdit* EdtDataFinal;
    QCheckBox* CbAbertos;
    QCheckBox* CbEncerrada;
    QCheckBox* cbLiberadas;
    QCheckBox* CbFinalizada;
    ui::DbGrid* Grd_OrdemRecebimento;  // the banded view View_OrdemRecebimento
    ui::DbGrid* View_OrdemRecebimento;

    db::Query Q_Empresa;
    db::Query Q_Parametros;
    db::Query Q_ParametroMateriais;
    db::Query Q_NotaEntradaParametro;
    QVariant codigoPaisEmpresa;
    // The return batch of the order (type "D"), which the detail's return panel edits: one row of
    // zorla_ven.lote_devolucao with what the panel shows of its bulletin, client, entry note, driver,
    // carrier and vehicle. Cached updates, applied right after each post and delete, inside the order's
    // save when there is one.
    db::Query Q_DevolucaoFisica;
    db::DataSource DS_DevolucaoFisica;
    db::UpdateSql UPD_DevolucaoFisica;
    // An order the next opening keeps in the list whatever its status (null: none). The detail
    // sets it for one re-read so that it never loses its order to the status boxes.
    QVariant IdRecepcaoMantida;

    // The detail while Novo, Altera or Exclui runs; the save rules act on it through its interface.
    IDetalheOrdemRecebimento* F_OrdemRecebimentoDetalhe = nullptr;

    // The company of the company box (invalid when none is chosen).
    QVariant EmpresaEscolhida() const;

    // Parameter rows of the chosen company; 1 = on, anything else or none = off unless said otherwise.
    bool UtilizaAlmoxPadraoRecepcao() const;
    QVariant AlmoxarifadoPadraoRecepcao() const;
    bool ObrigatorioOrdemCompra() const;
    bool ObrigInfTranspRecepcao() const;
    bool SolicitaPlacaRecepcao() const;
    // PERMIT_LIBERAR_OR_SEM_CHAVE_NF set and not 0.
    bool PermiteSemChaveNF() const;
    bool ExigeRecepcaoCancelamento() const;
    bool PermiteRecProdPesoPadrao() const;
    bool AtivaControleLogEtiqueta() const;
    bool UtilizaNormativaBRC() const;
    QVariant AlmoxarifadoRecepMaterial() const;
    QString MascaraNumeroDocumento() const;

    // Handlers.
    void FormShow() override;
    void MainTableBeforeOpen();
    void MainTableAfterOpen() override;
    void MainTableBeforeClose();
    void B_LocalizaClick() override;
    void AtualizaSituacao();
    void cbEmpresasCloseUp();
    void B_NovoClick() override;
    void B_AlteraClick() override;
    void B_ExcluiClick() override;
    void View_OrdemRecebimentoDblClick();
    void Q_ParametrosBeforeOpen();
    void Q_NotaEntradaParametroBeforeOpen();
    // Closes and opens Q_NotaEntradaParametro, then MainTable.
    void Reabre();

    // Save rules.
    void MainTableAfterInsert();
    void MainTableBeforePost();
    void MainTableAfterPost() override;
    void MainTableBeforeDelete();
    void ValidaChaveAcessoNFe(const QString& ChaveAcesso);
    // The order's entry note, stored under the supplier or the client code of the order's entity: a closed
    // note, or one entered on another day than the reception (the day alone: a time of day is no other
    // date), stops the post.
    void ValidarNotaEntrada();
    void ValidarOrdemProducao();
    void ValidarConsistenciaEntrada();
    // "Paletizar" cannot be cleared while programmed products require palletization.
    void VerificaPaletizacaoObrigatoria();
    // The last step before a post: on an order released or closed as read, every column the screen edits keeps
    // the value read, but those the detail still offers there (the purchase order of type "I"; the access key,
    // entity, document and series while the company lets a released order go without a key and it has none).
    // No control, step or operation (an undo's post included) writes another column of such an order.
    void MantemOrdemLiberada();

    // The order's row as the database holds it, held for the current transaction (FOR UPDATE; a wait for
    // another user's hold lasts what the caller allowed): its state as the list derives it and whether it is
    // closed (DATA_ENCERRAMENTO set). Empty when no order has that key (another user deleted it). Every
    // operation that must not undo another user's work decides on it.
    struct OrdemTravada {
        QString situacao;
        bool encerrada = false;
    };
    std::optional<OrdemTravada> TravaOrdem(double idRecepcao);
    // The refusals of an operation on an order another user changed or deleted since the screen read it.
    static QString MensagemOrdemAlterada(double idRecepcao, const QString& situacaoAtual);
    static QString MensagemOrdemExcluida(double idRecepcao);
    // The same with "%1" for the order's key.
    static QString TextoOrdemExcluida();

    // The return batch of a type "D" order.
    // Closes Q_DevolucaoFisica and opens it again on the batch of the current order.
    void AbreDevolucaoFisica();
    void Q_DevolucaoFisicaAfterOpen();
    void Q_DevolucaoFisicaAfterInsert();
    void Q_DevolucaoFisicaAfterPost();
    void Q_DevolucaoFisicaAfterDelete();
    void Q_DevolucaoFisicaBeforeDelete();

    // The export asks the list's first showing to keep a failure for it (FalhaAoMostrar) instead of
    // reporting it, and to close again; the export then frees the list and raises it to the host.
    bool RepassaFalhaAoMostrar = false;
    std::exception_ptr FalhaAoMostrar;

    // The state of MainTable remembered by the last before-post step (insert or edit).
    db::DsState estadoAntesPost() const { return estadoAntesPost_; }

    // The access-key mask of CHAVE_ACESSO_NFE.
    static const QString kMascaraChaveAcesso;

private:
    void preparaDevolucaoFisica();
    void mostra();
    void ajustaColunas();
    template <class Detalhe>
    void executaDetalhe(Detalhe&& passo, bool voltaAoRegistro);
    [[noreturn]] void Para(ui::MsgKind kind, const QString& texto,
                           const std::function<void(IDetalheOrdemRecebimento&)>& noDetalhe = {});
    QVariant parametro(const db::Query& q, const char* coluna) const;
    bool ligado(const db::Query& q, const char* coluna) const;

    db::DsState estadoAntesPost_ = db::DsState::Browse;
};

// The receipt-order list of the export's last call; cleared when that list is destroyed.
extern QPointer<TF_OrdemRecebimento> F_OrdemRecebimento;

}  // namespace zorla
