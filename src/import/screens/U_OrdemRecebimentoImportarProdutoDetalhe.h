#pragma once
// TF_OrdemRecebimentoImportarProdutoDetalhe ("Detalhe Importação de Produtos"): the record editor of one
// supplier-file import, shown maximized and modal. It edits the current row of the import list's MainTable
// (zorla_ven.importacao_produto), so every save of the detail is a save of that row. The import list creates
// it, owns it and frees it.
//
// Screen: the header panel with the company, supplier, layout, document and series of the file header, the
// file-path box with the add and remove buttons, the layout description and the listing of the boxes; the
// grid of the boxes read from the import's files (Q_ItensImportados) with the sums of quantity and weights;
// at the bottom the status line and progress bar that a reading drives (pnlProcessoImportacao). Tool bar:
// Novo, Grava, Inconsistências, Importar, Sair.
//
// What may be done depends on the import's status (habilitaControles):
//
//   status  path box   Grava, Grava1  Importar  caption and hint of Importar   add, remove  path box colour
//   C       read-only  disabled       disabled  "&Importar", import hint        disabled     button face
//   D, P    editable   enabled        enabled   "&Importar", import hint        enabled      window
//   I       read-only  disabled       enabled   "&Desfaz Importação", undo hint  disabled     button face
//   other   unchanged  unchanged      unchanged unchanged                      unchanged    unchanged
//
// The path box is cleared first whatever the status.
//
// Adding a file: the layout of the header must still be the supplier's, the row is saved, the file (typed
// or chosen in the open-file dialog) is handed to the reader of its layout (ImportaArquivo) and the boxes
// are read again; any failure shows "Falha ao importar o arquivo." with its text and clears the path box;
// the row is back in edit afterwards. Removing a file deletes its boxes and its row in one transaction
// (only in P and D, as the screen shows the import and as the transaction finds it once it shares the import's
// row; another user's change is told and shown). The readers write their problems into the inconsistency list (Inconsistencias), shown
// by the Inconsistências button as a report.
//
// Importar (B_ImportarClick) turns the stored boxes into the receipt order's expected boxes, in one
// transaction with the import row saved as "I"; a failure leaves nothing of it and saves the row as "D" where
// the database, its row taken again, still holds it pending, divergent or as the screen showed it (another
// user's generation or cancel that waited for this one stays, and is shown).
// Captioned "&Desfaz Importação" it removes them again, unless a receipt order uses the shipping list.

#include "framework/C_DetailGrid5.h"
#include "import/boxes/ConsistenciaImportacao.h"
#include "import/screens/DadosImportacao.h"
#include "import/ImportaArquivo.h"
#include "import/engine/MotorLeitura.h"
#include "import/engine/ListaInconsistencia.h"
#include "import/engine/ProgressoImportacao.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "platform/ui/OverrideCursor.h"

#include <QElapsedTimer>
#include <QHash>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;

namespace zorla {

class LeituraDelimitada;

namespace ui {
class DbGrid;
}

// The status line and progress bar of the detail as a reading's progress. The bar is repainted when
// DefinePosicao is given a value at least 50 ms after the last repaint (Relogio, milliseconds from any
// origin), when the value goes back to 0 or reaches the end, and with every status text.
class ProgressoTela : public ProgressoImportacao {
public:
    ProgressoTela(QFrame* painel, QLabel* status, QProgressBar* barra);

    void MostraStatus(const QString& texto) override;
    void DefineFaixa(int maximo) override;
    void DefinePosicao(int valor) override;
    int Posicao() const override { return valor_; }
    void MostraAmpulheta() override;
    void RestauraCursor() override;

    // Clears the status text and puts the bar at 0, without showing the panel.
    void Limpa();
    bool ampulhetaAtiva() const { return ampulheta_.has_value(); }

    std::function<qint64()> Relogio;
    static constexpr qint64 kIntervaloMs = 50;

private:
    void pintaBarra();

    QFrame* painel_;
    QLabel* status_;
    QProgressBar* barra_;
    int valor_ = 0;
    int maximo_ = 0;
    std::optional<qint64> ultimaPintura_;
    std::optional<ui::OverrideCursor> ampulheta_;
    QElapsedTimer cronometro_;
};

class TF_OrdemRecebimentoImportarProdutoDetalhe : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_OrdemRecebimentoImportarProdutoDetalhe(QWidget* owner = nullptr);
    ~TF_OrdemRecebimentoImportarProdutoDetalhe() override;

    // Written by the caller before montaCabecalhoArquivo.
    TDadosArquivoHeader DadosArquivoHeader;

    // Tool bar additions.
    QToolButton* B_Inconsistencia;
    QToolButton* B_Importar;

    // Header panel.
    QFrame* pnlCabecalho;
    QLabel* lblEmpresa;
    QLabel* lblFornecedor;
    QLabel* lblLayout;
    QLabel* lblDocumento;
    QLabel* lblSerie;
    QLineEdit* edtCaminhoArquivo;
    QToolButton* btnAdicionaArquivo;
    QToolButton* btnRemoveArquivo;
    QPushButton* B_Layout;
    QPushButton* btnImprimir;

    // The boxes of every file of the import (parameter ID_IMPORTACAO_PRODUTO), with the file's name and
    // the product's code and description.
    db::Query Q_ItensImportados;
    db::DataSource DS_ItensImportados;
    ui::DbGrid* View_ItensImportados;

    // Status line and progress bar.
    QFrame* pnlProcessoImportacao;
    QLabel* lblStatusImportacao;
    QProgressBar* ProgressBar;
    ProgressoTela Progresso;

    // Hidden: a sample of the shape a JSON supplier file takes, one object per box.
    QPlainTextEdit* memoJSON;

    // The inconsistency list of the last reading and its report.
    ListaInconsistencia Inconsistencias;
    db::MemDataSet& Q_Inconsistencia = Inconsistencias.Q_Inconsistencia;
    report::BandReport ppRelInconsistencia;

    // The readers of the eight layout types and the classification query Q_TipoLayout.
    ImportaArquivoLayout LeitoresArquivo;
    // What a reading drives: the status line and progress bar (a test may put its own in).
    ProgressoImportacao* ProgressoLeitura = &Progresso;
    // Keys per chunk of a reading's lookups and stored items; 0, the reader's own.
    int TamanhoLoteLeitura = 0;

    // Fills the header labels from DadosArquivoHeader: company, supplier and layout each as code, " - " and
    // name (looked up by key; empty when there is no row), document and series as plain numbers.
    void montaCabecalhoArquivo();
    // Sets the controls for an import status letter (the table above).
    void habilitaControles(const QString& status);
    // Appends a row to the inconsistency list (ListaInconsistencia::GravaInconsistencia).
    void GravaInconsistencia(int idArquivo, int linha, const QVariant& arquivo, const QVariant& posicao,
                             const QVariant& conteudo, const QVariant& erro);

    // Handlers.
    void FormShow() override;
    void FormClose(QCloseEvent& event) override;
    void B_NovoClick() override;
    void btnAdicionaArquivoClick();
    void btnRemoveArquivoClick();
    void B_LayoutClick();
    void B_InconsistenciaClick();
    void btnImprimirClick();
    void Q_ItensImportadosAfterOpen();

    // Reads the boxes again for the key of the row being edited: the first packet, the next ones as the grid
    // scrolls; the sums under the grid are read from the server when the footer first shows them.
    void ReabreItens();
    // The server's sum of a column of the boxes (QUANTIDADE, PESO_BRUTO, PESO_LIQUIDO); NULL without boxes.
    QVariant TotalItens(const QString& campo);
    static constexpr int kLinhasPorPacote = 100;

    // Generates (caption "&Importar") or undoes the expected boxes, then sets the controls for the row's
    // status; with no boxes only the error "Não Existem itens a serem importados!". Whatever happens,
    // ReabreConsistenciaRecepcao runs afterwards.
    void B_ImportarClick();
    // Re-reads the receipt detail's expected-against-read view; set by the receipt detail, empty otherwise.
    std::function<void()> ReabreConsistenciaRecepcao;

    // The texts of the import button.
    static const QString kImportar;
    static const QString kDesfazImportacao;

    // The save of the import's row waits for another user's operation that holds the row (a generation, an
    // undo, a cancel, a delete) no longer than the lock wait; past it nothing is saved and the failure says
    // so (MensagemConcorrencia), the row still in edit.
    void Grava() override;

private:
    // The screen's parts, built once: the tool bar's buttons, the header with the file's path, the grid of the
    // imported boxes, the reading's status line and bar; the readers of every layout type.
    void MontaBarra();
    void MontaCabecalho(QVBoxLayout* corpo);
    void MontaGrade(QVBoxLayout* corpo);
    void MontaProcesso(QVBoxLayout* corpo);
    void RegistraLeitores();
    // The built-in layout of 376 or 447 characters (reader type 0).
    void ImportaArquivo447(const QString& caminho);
    // The other built-in layouts: semicolon (type 1), 218 characters (type 2) and 251 characters (type 3).
    void ImportaArquivoCSV(const QString& caminho);
    void ImportaArquivo218(const QString& caminho);
    void ImportaArquivo251(const QString& caminho);
    void LeEmbutido(const QString& caminho, const MotorLeitura::FabricaLayout& layout);
    // A user layout's reading, with the screen's header, list, progress and chunk size.
    void LeUsuario(const std::function<void(LeituraDelimitada&)>& le);
    // The delimited user layouts: ImportaArquivoVirgula (",", type 6) and ImportaArquivoPontoVirgula (";",
    // type 5).
    void ImportaArquivoDelimitado(const QString& caminho, int layout, QChar delimitador);
    // The fixed-width user layouts (type 7) and the JSON ones (type 4).
    void ImportaArquivoFixo(const QString& caminho, int layout);
    void ImportaArquivoJSON(const QString& caminho, int layout);
    // The header, the status "D" and the screen parts a reading of the row being edited drives.
    CabecalhoLeitura CabecalhoDaLeitura();
    TelaLeitura TelaDaLeitura();
    // Hands the file to the reader of the layout, for the company and supplier of the row being edited.
    void ImportaArquivo(const QString& caminho, int layout);
    // Whether the supplier's layout (null reads as 0) is this one.
    bool RetornaLayoutFornecedor(int layout, double fornecedor);
    // "D" clears the row's creation user and date, "I" stamps them with the database user and the server's
    // time; straight on the database, by the import's key, and only while the database holds the import in a
    // status of that kind ("I" for "I", any other for "D"). Another user's hold on the row past the lock wait
    // leaves the stamp as it is, with no message.
    void AtualizaDadosCriacao(const QString& tipo, const QVariant& idImportacao);
    // The first letter of the row's STATUS (empty without a row).
    QString statusAtual() const;
    QVariant idImportacao() const;
    // Reads and imports the file after "Deseja importar o arquivo?".
    void perguntaEImporta(const QString& caminho, int layout);
    // Throws the refusal of a path that cannot be read as a supplier file (RecusaDoCaminho).
    void confereCaminho(const QString& caminho);
    // The generation: shipping list, expected boxes, links and the row as "I", committed together by the
    // row's save; on failure the error box, and the row saved as "D" with nothing else changed. True once
    // committed.
    bool GeraConsistenciaItemRecepcao();
    // The undo: links cleared, expected boxes deleted and the row back to "P", committed together by the
    // row's save; refused while a receipt order uses the shipping list. The shipping list is kept. True once
    // committed.
    bool DesfazImportacao();
    // Where a lost connection cut the screen's reading short: the import of that key as the database holds it,
    // its boxes and the controls, the list's query reopened on it when a new session handed over (DBSync) closed
    // it, and the receipt detail's view (ReabreConsistenciaRecepcao).
    void releImportacao(const QVariant& id);
    // Shows a failure of the generation or the undo in an error box captioned "Erro".
    void mostraErro(const std::exception& e);
    // The import's row taken for the operation's transaction; refused when another user moved it from the
    // status the screen shows to one not among aceitos.
    ImportacaoTravada travaImportacao(const QStringList& aceitos);
    // After such a refusal: the row shows the import as the database holds it, and the grid its boxes.
    void mostraImportacaoAtual();

    // The sums of the boxes read for the footer, by column name; reset when the boxes are read again.
    std::optional<QHash<QString, QVariant>> totais_;
    // The last reading stored its file (its transaction committed).
    bool leituraGravada_ = false;
};

}  // namespace zorla
