#pragma once
// TF_OrdemRecebimentoDetalhePallet ("Detalhe Ordem Recebimento - Gerar Pallets"): generates the pallets of a
// receipt order's programmed products and prints their labels. The detail that opens it (its constructor
// argument) is the receipt: the order row of the detail's list, its id, access key and pallet model.
//
// The user picks a printer (the workstation's CUPS queues, the default one first selected) and a pallet model,
// sees per programmed product the quantity of the receipt's NF-e, the volumes it makes and the pallets they
// fill (worked out by the database on numeric values, halves rounded away from zero), marks products and may
// change how many pallets each gets. The marks and counts stay in the window: Q_ProdutosPallet keeps them as
// cached changes that are never written.
//
// "&Gerar" walks the marked products: per pallet, a row of zorla_pcp.pallet committed at once, then its
// labels; a failure stops the walk with the pallets generated so far kept. A label is the ZPL template of the
// model's label layout (zorla_ven.layout_exp, novo_layout = 1) filled from the template's own query, one
// label per row of it, each sent to the printer as one raw job in Windows-1252 ending in CR LF.

#include "framework/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QString>

class QComboBox;
class QPushButton;
class QToolButton;

namespace zorla {

class TF_OrdemRecebimentoDetalhe;

namespace ui {
class DbGrid;
}

class TF_OrdemRecebimentoDetalhePallet : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoDetalhePallet(TF_OrdemRecebimentoDetalhe& detalhe, QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoDetalhePallet() override;

    // The detail that opened the window.
    TF_OrdemRecebimentoDetalhe& Detalhe;

    QComboBox* cmbImpressora;
    QComboBox* cmbModeloPallet;
    ui::DbGrid* grdProdutosPallet;
    QPushButton* btnSelecionarTodos;
    QPushButton* btnDesmarcarTodos;
    QToolButton* btnGerar;

    // The pallet models (tipo 'P') by id.
    db::Query Q_Modelo;
    db::DataSource DS_Modelo;
    // One row per programmed item of the receipt, with the quantity its NF-e brings of the product.
    db::Query Q_ProdutosPallet;
    db::DataSource DS_ProdutosPallet;
    // The label template's own query.
    db::Query Q_EtiquetaZPL;

    static QString SqlProdutosPallet();

    void FormShow() override;
    // Re-reads the product rows for the current model, the receipt's access key and id.
    // A model of standard quantity 0, or a product in kilograms of net weight 0, cannot give volumes or pallets:
    // the opening fails with the message that names it (TextoDivisorZero), and the grid stays empty.
    void CarregaProdutosPallet();
    QString TextoDivisorZero();
    // Sets GERAR of every product row to valor (1 or 0).
    void MarcaProdutosPallet(int valor);
    void btnGerarClick();
    // Inserts one pallet of the current model and product row, committed at once; its id.
    double GeraPallet(const QString& nomeEstacao);
    // Fills and sends the labels of one pallet (ids as texts).
    void ImprimeEtiquetaPallet(const QString& idPallet, const QString& idLayout, const QString& impressora);
    // Sends one label to the printer of that exact name, else to the default one; titulo names the job.
    void EnviaImpressora(const QString& impressora, const QString& texto, const QString& titulo = {});

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    db::Query& ordem();
    // Lists the models in the model combo and shows the current one.
    void mostraModelo();
    void modeloEscolhido(int indice);
};

}  // namespace zorla
