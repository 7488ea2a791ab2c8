#pragma once
// The host's stand-alone certificate screen ("Certificado Inspeção Avulsa"): the user types the products of a
// shipment (product, weight, volumes, nature) into the session's temporary table zorla_ven.temp_certificado_avulsa
// and every header value by hand, with no orders behind them, and prints the stand-alone transit guide or
// sanitary certificate to the preview. Before each print the screen copies its widgets into its stand-alone
// form, opens the form's item query and Q_Empresa on the host's company and opens RDprint1 with the form's
// resource settings; the exports catch nothing, so a failure is shown (onFailure). Closing the window with
// something typed in it asks first (onConfirm).

#include "printing/form/TF_CertificadoInspecaoAvulsa.h"

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/textprint/TextPagePrinter.h"

#include <QDialog>

#include <functional>
#include <memory>

class LibraryHandle;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zorla::textprint {
class PreviewDialog;
}
namespace zorla::ui {
class DbGrid;
}

// The stand-alone form as the library reads it: the items of the session's temporary table and the edits'
// plain values.
class DemoCertificadoAvulsoForm : public zorla::TF_CertificadoInspecaoAvulsa {
public:
    DemoCertificadoAvulsoForm(zorla::db::Database& db, int codigoEmpresa);

    // The host's item query: the products of the temporary table with their certificate description.
    void openItens();
    // One product typed on the form; the item query is opened again.
    void adiciona(qint64 sequencialProduto, double peso, double volume, const QString& natureza);
    // Removes the item query's current row from the temporary table; the item query is opened again.
    void removeAtual();
    // The host's steps before a print call: the item query and Q_Empresa opened, RDprint1 opened afresh with
    // the form's resource settings (44 lines of 136 columns, six lines per inch, 17 characters per inch).
    void prepare();

    struct Edit : zorla::host::EditControl {
        QString value;
        QString text() const override { return value; }
    };
    struct Memo : zorla::host::MemoControl {
        QString value;
        QString text() const override { return value; }
        void setText(const QString& t) override { value = t; }
        int lineCount() const override { return int(linesFor(value).size()); }
        QString line(int i) const override { return linesFor(value).value(i); }
        void deleteLine(int i) override;
        QStringList linesFor(const QString& t) const override;
    };
    // Edit2 to Edit15, with the form's initial texts.
    Edit edits[16];
    Memo memo1;

    zorla::db::Query& Q_Certificado_Avulsa() override { return itens_; }
    zorla::db::Query& Q_Empresa() override { return empresa_; }
    zorla::textprint::TextPagePrinter& RDprint1() override { return rdprint1_; }
    zorla::host::EditControl& Edit2() override { return edits[2]; }
    zorla::host::EditControl& Edit3() override { return edits[3]; }
    zorla::host::EditControl& Edit4() override { return edits[4]; }
    zorla::host::EditControl& Edit5() override { return edits[5]; }
    zorla::host::EditControl& Edit6() override { return edits[6]; }
    zorla::host::EditControl& Edit7() override { return edits[7]; }
    zorla::host::EditControl& Edit8() override { return edits[8]; }
    zorla::host::EditControl& Edit9() override { return edits[9]; }
    zorla::host::EditControl& Edit10() override { return edits[10]; }
    zorla::host::EditControl& Edit11() override { return edits[11]; }
    zorla::host::EditControl& Edit12() override { return edits[12]; }
    zorla::host::EditControl& Edit13() override { return edits[13]; }
    zorla::host::EditControl& Edit14() override { return edits[14]; }
    zorla::host::EditControl& Edit15() override { return edits[15]; }
    zorla::host::MemoControl& Memo1() override { return memo1; }

private:
    zorla::db::Database& db_;
    int codigoEmpresa_;
    zorla::db::Query itens_, empresa_;
    zorla::textprint::TextPagePrinter rdprint1_;
};

class CertificadoAvulsoWindow : public QDialog {
    Q_OBJECT
public:
    // The screen works on the host's connection (adopted, never closed) with the library loaded.
    CertificadoAvulsoWindow(const LibraryHandle& library, PGconn* connection, int codigoEmpresa,
                            QWidget* parent = nullptr);
    ~CertificadoAvulsoWindow() override;

    // The two documents of the screen, by export name.
    static const char* const kGuia;
    static const char* const kCertificado;

    // Adds the product with the typed weight, volumes and nature, as the "Adicionar" button does; false (and
    // the user told) when no product is chosen or the weight is 0.
    bool adicionaItem();
    // Runs the export on the prepared form. On failure, tells the user and returns nullptr; else RDprint1
    // with the pages the layout wrote (closed).
    const zorla::textprint::TextPagePrinter* print(const char* exportName);
    // print(), then a preview of its pages (not yet shown); nullptr when the print failed.
    std::unique_ptr<zorla::textprint::PreviewDialog> createPreview(const char* exportName);

    // Where a failed print is reported; a warning box by default.
    std::function<void(const QString& message)> onFailure;
    // Asked before the window closes (Esc, "Fechar", the window's close button) with something typed in it;
    // true closes it. A Yes/No box, No by default, unless set.
    std::function<bool(const QString& question)> onConfirm;
    // Something was typed: a product in the list, a weight, volumes or nature in the product's entry row not yet
    // added, a header field or the remarks changed from how the window opened.
    bool hasTypedData() const;

    // Every way of closing the window comes here.
    void done(int result) override;

    // The form's controls, under the form's names; the item entry beside the grid.
    zorla::ui::DbGrid* DBGrid1 = nullptr;
    QComboBox* produto = nullptr;
    QDoubleSpinBox* peso = nullptr;
    QDoubleSpinBox* volume = nullptr;
    QLineEdit* natureza = nullptr;
    QPushButton* Adicionar = nullptr;
    QPushButton* Remover = nullptr;
    QLineEdit* edits[16] = {};  // Edit2 to Edit15
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* ImprimirGuia = nullptr;
    QPushButton* ImprimirCertificado = nullptr;

private:
    void buildControls();
    void fillForm();
    void visualiza(const char* exportName);

    const LibraryHandle& library_;
    zorla::db::Database db_;  // before the form: its queries unregister from it
    QString initialEdits_[16];  // the header fields as the window opened
    DemoCertificadoAvulsoForm form_;
    zorla::db::DataSource itens_;
};
