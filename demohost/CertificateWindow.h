#pragma once
// The host's certificate screen ("Impressão de Certificados"): the orders of the loads in a multi-select
// grid, the document kind, the observations, every edit and check box the layouts read (the header
// overrides, series, SIF, temperature, copies, dates, and the tab "Desdobramento de Transferência" with its
// check box and edits), the layout chooser, and the chosen layout's pages in a preview or a PDF file. The
// printing company is the chosen orders' company.
//
// Before each print call the screen copies its widgets into its certificate form and prepares the form
// for the selected orders. The print exports catch nothing: a failure comes out of the call and the
// screen shows it (onFailure), except the library's silent stop, whose message the library has already
// shown.

#include "CertificatePrint.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"

#include <QDialog>

#include <functional>
#include <memory>

class LibraryHandle;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QCheckBox;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTimeEdit;

namespace zorla::textprint {
class PreviewDialog;
}
namespace zorla::ui {
class DbGrid;
class DbMemo;
}  // namespace zorla::ui

class CertificateWindow : public QDialog {
    Q_OBJECT
public:
    // The screen works on the host's connection (adopted, never closed) with the library loaded.
    CertificateWindow(const LibraryHandle& library, PGconn* connection, int codigoEmpresa,
                      QWidget* parent = nullptr);
    ~CertificateWindow() override;

    // Selects the orders of a load in the grid (and no others); false when the load has none.
    bool selectLoad(qint64 sequencialRomaneio);
    // Chooses a layout of demoLayouts() by its export name; false when there is none of that name.
    bool chooseLayout(const QString& exportName);

    // Runs the chosen layout on the prepared form for the selected orders. On failure, tells the user
    // and returns nullptr; else the page printer with the pages the layout wrote (closed).
    const zorla::textprint::TextPagePrinter* print();
    // print(), then a preview of its pages (not yet shown); nullptr when the print failed.
    std::unique_ptr<zorla::textprint::PreviewDialog> createPreview();

    // Where a failed print is reported; a warning box by default.
    std::function<void(const QString& message)> onFailure;

    // The form's controls, under the form's names.
    zorla::ui::DbGrid* DBGrid2 = nullptr;
    QRadioButton* AdrockRadioGroup1[3] = {};
    QPlainTextEdit* Memo1 = nullptr;
    zorla::ui::DbMemo* DBMemo1 = nullptr;
    QLineEdit* edit_notas = nullptr;
    QLineEdit* edit_consignatario = nullptr;
    QLineEdit* edit_destino = nullptr;
    QLineEdit* edit_remetente = nullptr;
    QLineEdit* edit_embarcador = nullptr;
    QLineEdit* edSerie = nullptr;
    QLineEdit* EdtSIF = nullptr;
    QLineEdit* edObsGeral = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* QuadroAlternativo = nullptr;  // the alternative page frame of the layouts that have two
    QLineEdit* edtPontoEmbarque = nullptr;
    QLineEdit* edtMarca = nullptr;
    QLineEdit* edtEstabelecimentoOrigem = nullptr;
    QLineEdit* edtRemetente = nullptr;
    QLineEdit* edtEmbarcador = nullptr;
    QTabWidget* PageControl = nullptr;
    QSpinBox* edVias = nullptr;
    QDateEdit* edit_data_emissao = nullptr;
    QTimeEdit* AdrockDateTimeEdit3 = nullptr;
    QLineEdit* edGrau1 = nullptr;
    QLineEdit* edGrau2 = nullptr;
    QComboBox* layoutChooser = nullptr;
    QPushButton* Visualizar = nullptr;
    QPushButton* SalvarPdf = nullptr;

private:
    void buildControls();
    // Copies the widgets into the form; the orders selected, in the grid's order.
    QList<qint64> fillForm();
    QWidget* buildTransferTab();
    void restoreSelection(const QList<int>& rows);
    void visualizar();
    void salvarPdf();

    const LibraryHandle& library_;
    zorla::db::Database db_;  // before the form: its queries unregister from it
    DemoCertificateForm form_;
    zorla::db::DataSource pedidos_;
};
