/*
 * Builds the certificate dialog over a borrowed PostgreSQL connection and turns its widgets'
 * contents into printed pages. The order list, the grid and the observation memo share one
 * dataset, so moving its current record also moves what the grid and memo show. Preview and PDF
 * export both go through print(), which has fillForm() copy the widgets, calls the layout's
 * library export and closes the page printer. Grid rows count from 0 and dataset records from 1,
 * and the code converts between them wherever it crosses over. Code that moves the record has to
 * rebuild the multi-row selection afterwards with restoreSelection().
 */
#include "CertificateWindow.h"

#include "LibraryHandle.h"

#include "platform/Error.h"
#include "platform/textprint/PdfOutput.h"
#include "platform/textprint/PreviewDialog.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The demo keeps one document number: the entry lots it stamps show which print touched them.
constexpr qint32 kNumeroDocumento = 1001;

// The date edit's lowest value stands for an empty edit (the layouts then use their own date).
const QDate kSemData(1899, 12, 30);

}  // namespace

// The form is constructed with db_ before that object has a connection, so nothing may query until
// adopt() has run in the body. The library is kept by reference and must outlive the window.
CertificateWindow::CertificateWindow(const LibraryHandle& library, PGconn* connection, int codigoEmpresa,
                                     QWidget* parent)
    : QDialog(parent), library_(library), form_(db_, codigoEmpresa)
{
    setWindowTitle(QStringLiteral("Impressão de Certificados"));
    // Comes before openPedidos(), whose query runs on this connection.
    db_.adopt(connection);
    form_.openPedidos();
    pedidos_.setDataSet(&form_.Q_Pedidos());
    // A caller may replace this handler, for instance to collect messages without a dialog box. It
    // must stay callable: the print and export paths invoke it without testing for an empty
    // function.
    onFailure = [this](const QString& message) {
        QMessageBox::warning(this, QStringLiteral("Impressão de Certificados"), message);
    };
    // Runs after the dataset is open and attached to pedidos_, because the grid and the memo bind
    // to that source here and the edits read the form's defaults.
    buildControls();
    resize(1120, 720);
}

// The two bound controls are deleted by hand because Qt would delete child widgets in the base
// class destructor, which runs after the members pedidos_, form_ and db_ are already gone.
CertificateWindow::~CertificateWindow()
{
    // The grid and memo let go of the data source before the dataset closes.
    delete DBGrid2;
    delete DBMemo1;
    form_.Q_Pedidos().close();
    // Hands the connection back still open. It follows the close above so that the dataset is
    // finished with the connection before db_ lets go of it.
    db_.detach();
}

void CertificateWindow::buildControls()
{
    DBGrid2 = new zorla::ui::DbGrid(zorla::ui::DbGrid::Kind::Table, this);
    DBGrid2->addColumn(QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("Empresa"), 60);
    DBGrid2->addColumn(QStringLiteral("SEQUENCIAL_ROMANEIO"), QStringLiteral("Carga"), 70);
    DBGrid2->addColumn(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), 70);
    DBGrid2->addColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"), 230);
    DBGrid2->addColumn(QStringLiteral("DESTINO"), QStringLiteral("Destino"), 140);
    DBGrid2->setDataSource(&pedidos_);
    DBGrid2->applyColumns();
    DBGrid2->setReadOnly(true);
    DBGrid2->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid2->horizontalHeader()->setStretchLastSection(true);

    DBMemo1 = new zorla::ui::DbMemo(this);
    DBMemo1->setDataBinding(&pedidos_, QStringLiteral("OBSERVACAO_CERTIFICADO"));
    DBMemo1->setReadOnly(true);
    DBMemo1->setMaximumHeight(64);

    auto* pedidosBox = new QGroupBox(QStringLiteral("Pedidos (selecione um ou mais)"));
    auto* pedidosLayout = new QVBoxLayout(pedidosBox);
    pedidosLayout->addWidget(DBGrid2, 1);
    pedidosLayout->addWidget(new QLabel(QStringLiteral("Observação do pedido:")));
    pedidosLayout->addWidget(DBMemo1);

    auto* tipoBox = new QGroupBox(QStringLiteral("Documento"));
    auto* tipoLayout = new QVBoxLayout(tipoBox);
    const QString tipos[] = {QStringLiteral("Guia de Trânsito"), QStringLiteral("Certificado Sanitário"),
                             QStringLiteral("Certificado Adicional")};
    for (int i = 0; i < 3; ++i) {
        AdrockRadioGroup1[i] = new QRadioButton(tipos[i], tipoBox);
        tipoLayout->addWidget(AdrockRadioGroup1[i]);
    }
    // The form's default index must be 0, 1 or 2, since it picks the button directly from the
    // array.
    AdrockRadioGroup1[form_.AdrockRadioGroup1().itemIndex()]->setChecked(true);

    // The edits start from the form's defaults.
    edit_notas = new QLineEdit(form_.edit_notas().text());
    edit_consignatario = new QLineEdit(form_.edit_consignatario().text());
    edit_destino = new QLineEdit(form_.edit_destino().text());
    edVias = new QSpinBox;
    // The spin box clamps to this range, so a default of 0 copies shows as 1 and 150 shows as 99.
    edVias->setRange(1, 99);
    edVias->setValue(int(form_.edVias().value()));
    edit_data_emissao = new QDateEdit;
    edit_data_emissao->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    edit_data_emissao->setMinimumDate(kSemData);
    // Qt shows this text in place of the date when the edit holds its minimum. It is a space
    // because an empty string would switch the feature off and show 30/12/1899.
    edit_data_emissao->setSpecialValueText(QStringLiteral(" "));
    edit_data_emissao->setCalendarPopup(true);
    // A form without a date maps to the minimum here, and fillForm() maps the minimum back to a
    // null date. Both sides must use the same constant.
    edit_data_emissao->setDate(form_.edit_data_emissao().hasDate() ? form_.edit_data_emissao().date() : kSemData);
    AdrockDateTimeEdit3 = new QTimeEdit(form_.AdrockDateTimeEdit3().time());
    AdrockDateTimeEdit3->setDisplayFormat(QStringLiteral("HH:mm"));
    edGrau1 = new QLineEdit(form_.edGrau1().text());
    edGrau1->setMaximumWidth(60);
    edGrau2 = new QLineEdit(form_.edGrau2().text());
    auto* temperatura = new QHBoxLayout;
    temperatura->addWidget(edGrau1);
    temperatura->addWidget(edGrau2, 1);

    edSerie = new QLineEdit(form_.edSerie().text());
    edSerie->setMaximumWidth(60);
    edit_remetente = new QLineEdit(form_.edit_remetente().text());
    edit_embarcador = new QLineEdit(form_.edit_embarcador().text());
    EdtSIF = new QLineEdit(form_.EdtSIF().text());
    EdtSIF->setMaximumWidth(100);
    edObsGeral = new QLineEdit(form_.edObsGeral().text());
    // An upper-case edit: what is typed shows in capitals.
    connect(edObsGeral, &QLineEdit::textEdited, edObsGeral, [this](const QString& t) {
        // setText() moves the cursor to the end, so the position is saved first and put back
        // after; otherwise typing in the middle of the text would jump away. setText() does not
        // emit textEdited, so this handler does not call itself.
        const int cursor = edObsGeral->cursorPosition();
        edObsGeral->setText(t.toUpper());
        edObsGeral->setCursorPosition(cursor);
    });
    CheckBox1 = new QCheckBox(QStringLiteral("Imprime Data de Validade"));
    CheckBox1->setChecked(form_.CheckBox1().checked());

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Nota(s):"), edit_notas);
    campos->addRow(QStringLiteral("Série:"), edSerie);
    campos->addRow(QStringLiteral("Consignatário:"), edit_consignatario);
    campos->addRow(QStringLiteral("Destino:"), edit_destino);
    campos->addRow(QStringLiteral("Remetente:"), edit_remetente);
    campos->addRow(QStringLiteral("Embarcador:"), edit_embarcador);
    campos->addRow(QStringLiteral("SIF:"), EdtSIF);
    campos->addRow(QStringLiteral("Vias:"), edVias);
    campos->addRow(QStringLiteral("Emissão:"), edit_data_emissao);
    campos->addRow(QStringLiteral("Hora do lacre:"), AdrockDateTimeEdit3);
    campos->addRow(QStringLiteral("Temperatura:"), temperatura);
    campos->addRow(QString(), CheckBox1);
    QuadroAlternativo = new QCheckBox(QStringLiteral("Quadro Alternativo"));
    campos->addRow(QString(), QuadroAlternativo);

    Memo1 = new QPlainTextEdit(form_.Memo1().text());
    Memo1->setMaximumHeight(80);

    layoutChooser = new QComboBox;
    // Items are added in the order of demoLayouts(), and print() uses the combo's index to look
    // the layout up there, so sorting or filtering the combo would print the wrong layout. The
    // export name travels as item data for chooseLayout() and the suggested PDF name.
    for (const DemoLayout& l : demoLayouts())
        layoutChooser->addItem(l.caption, l.exportName);
    Visualizar = new QPushButton(QStringLiteral("Visualizar"));
    SalvarPdf = new QPushButton(QStringLiteral("Salvar PDF"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"));
    connect(Visualizar, &QPushButton::clicked, this, &CertificateWindow::visualizar);
    connect(SalvarPdf, &QPushButton::clicked, this, &CertificateWindow::salvarPdf);
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* dados = new QWidget;
    auto* dadosLayout = new QVBoxLayout(dados);
    dadosLayout->addWidget(tipoBox);
    dadosLayout->addLayout(campos);
    dadosLayout->addStretch();
    PageControl = new QTabWidget;
    PageControl->addTab(dados, QStringLiteral("Dados"));
    PageControl->addTab(buildTransferTab(), QStringLiteral("Desdobramento de Transferência"));

    auto* topo = new QHBoxLayout;
    topo->addWidget(pedidosBox, 3);
    topo->addWidget(PageControl, 2);

    auto* botoes = new QHBoxLayout;
    botoes->addWidget(new QLabel(QStringLiteral("Modelo:")));
    botoes->addWidget(layoutChooser, 1);
    botoes->addWidget(Visualizar);
    botoes->addWidget(SalvarPdf);
    botoes->addWidget(fechar);

    auto* observacoes = new QFormLayout;
    observacoes->addRow(QStringLiteral("Observações Corpo:"), Memo1);
    observacoes->addRow(QStringLiteral("Observação Geral:"), edObsGeral);

    // Widgets created above without a parent become children of the dialog or of a tab page once
    // their layout is installed, and are deleted with it.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo, 1);
    layout->addLayout(observacoes);
    layout->addLayout(botoes);
}

// The page is returned without a parent; the addTab() call in buildControls() takes ownership.
QWidget* CertificateWindow::buildTransferTab()
{
    auto* aba = new QWidget;
    CheckBox2 = new QCheckBox(QStringLiteral("Com Desdobramento de Transferência"));
    CheckBox2->setChecked(form_.CheckBox2().checked());
    edtPontoEmbarque = new QLineEdit(form_.edtPontoEmbarque().text());
    edtMarca = new QLineEdit(form_.edtMarca().text());
    edtEstabelecimentoOrigem = new QLineEdit(form_.edtEstabelecimentoOrigem().text());
    edtRemetente = new QLineEdit(form_.edtRemetente().text());
    edtEmbarcador = new QLineEdit(form_.edtEmbarcador().text());
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Ponto de Embarque:"), edtPontoEmbarque);
    campos->addRow(QStringLiteral("Marca:"), edtMarca);
    campos->addRow(QStringLiteral("Estabelecimento de Origem:"), edtEstabelecimentoOrigem);
    campos->addRow(QStringLiteral("Remetente:"), edtRemetente);
    campos->addRow(QStringLiteral("Embarcador:"), edtEmbarcador);
    // The edits count only with the box ticked; then an empty edit prints empty.
    const auto habilita = [this](bool on) {
        for (QLineEdit* e : {edtPontoEmbarque, edtMarca, edtEstabelecimentoOrigem, edtRemetente, edtEmbarcador})
            e->setEnabled(on);
    };
    connect(CheckBox2, &QCheckBox::toggled, this, habilita);
    // toggled fires on a change of state alone, so the starting state is applied by hand. Disabled
    // edits keep their text, and fillForm() copies it together with the box's state.
    habilita(CheckBox2->isChecked());
    auto* layout = new QVBoxLayout(aba);
    layout->addWidget(CheckBox2);
    layout->addLayout(campos);
    layout->addWidget(new QLabel(QStringLiteral("Com a caixa marcada, estes campos substituem os do relatório "
                                                "no certificado (um campo vazio sai vazio).")));
    layout->addStretch();
    return aba;
}

// Scans the whole dataset for matching orders, noting their grid rows, then makes the first match
// current and selects them all. A load whose orders are records 3 and 5 gives rows 2 and 4, and
// record 3 becomes current.
bool CertificateWindow::selectLoad(qint64 sequencialRomaneio)
{
    zorla::db::DataSet& pedidos = form_.Q_Pedidos();
    QList<int> rows;
    const int atual = pedidos.recNo();
    for (pedidos.first(); !pedidos.eof(); pedidos.next())
        if (pedidos.field(u"SEQUENCIAL_ROMANEIO").asInteger() == sequencialRomaneio)
            rows.append(pedidos.recNo() - 1);
    if (rows.isEmpty()) {
        // The scan has left the dataset at its end, so the earlier record is made current again. A
        // position of 0 or less means there was no record to return to.
        if (atual > 0)
            pedidos.setRecNo(atual);
        return false;
    }
    // The record moves before the selection is rebuilt, because moving it changes the grid's
    // selection and would undo a multi-row one.
    pedidos.setRecNo(rows.first() + 1);
    restoreSelection(rows);
    return true;
}

bool CertificateWindow::chooseLayout(const QString& exportName)
{
    // findData() compares the export name stored with each item, not the visible caption, and
    // gives -1 when nothing matches; the current choice then stays.
    const int i = layoutChooser->findData(exportName);
    if (i < 0)
        return false;
    layoutChooser->setCurrentIndex(i);
    return true;
}

// Takes zero-based grid rows and replaces the selection with exactly those; an empty list clears
// it.
void CertificateWindow::restoreSelection(const QList<int>& rows)
{
    QItemSelection selection;
    // Each range runs from the first to the last column because selectedRows(), which fillForm()
    // reads, reports a row only when all its columns are selected.
    const int last = DBGrid2->model()->columnCount() - 1;
    for (int row : rows)
        selection.select(DBGrid2->model()->index(row, 0), DBGrid2->model()->index(row, last));
    DBGrid2->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Reads the selection, collects the order numbers, then copies the widgets. The rows are gathered
// before the dataset moves, since moving it disturbs the selection being read.
QList<qint64> CertificateWindow::fillForm()
{
    QList<int> rows;
    for (const QModelIndex& index : DBGrid2->selectionModel()->selectedRows())
        rows.append(index.row());
    // Qt returns the selected rows in no promised order. Clicking row 4 and then row 1 must still
    // give rows 1 and 4, so that the orders print as listed.
    std::sort(rows.begin(), rows.end());

    zorla::db::DataSet& pedidos = form_.Q_Pedidos();
    const int atual = pedidos.recNo();
    QList<qint64> numeros;
    for (int row : rows) {
        // Row 1 is record 2, hence the added one.
        pedidos.setRecNo(row + 1);
        numeros.append(pedidos.field(u"SEQUENCIAL_PEDIDO").asInteger());
        // The topmost selected order decides the company. With nothing selected the form keeps the
        // company it already had.
        if (numeros.size() == 1)
            form_.setCodigoEmpresa(int(pedidos.field(u"CODIGO_EMPRESA").asInteger()));
    }
    if (atual > 0)
        pedidos.setRecNo(atual);
    restoreSelection(rows);

    // Kept in the form because print() needs the same rows again to restore the selection after
    // the layout has run.
    form_.grid_.rows = rows;
    // Stays -1 when no button is checked.
    int tipo = -1;
    for (int i = 0; i < 3; ++i)
        if (AdrockRadioGroup1[i]->isChecked())
            tipo = i;
    form_.radio_.value = tipo;
    // The memo's hard line breaks as the layouts read them.
    form_.memo1_.value = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // The dataset is back on its earlier current record by now, so this is the observation shown
    // in the memo, which need not belong to the first selected order. The isEmpty() test avoids
    // reading a field where there is no record.
    form_.dbMemo_.value = pedidos.isEmpty() ? QString() : pedidos.field(u"OBSERVACAO_CERTIFICADO").asString();
    form_.notas_.value = edit_notas->text();
    form_.consignatario_.value = edit_consignatario->text();
    form_.destino_.value = edit_destino->text();
    form_.remetente_.value = edit_remetente->text();
    form_.embarcador_.value = edit_embarcador->text();
    form_.edSerie_.value = edSerie->text();
    form_.sif_.value = EdtSIF->text();
    form_.obsGeral_.value = edObsGeral->text();
    form_.check1_.value = CheckBox1->isChecked();
    form_.check2_.value = CheckBox2->isChecked();
    form_.pontoEmbarque_.value = edtPontoEmbarque->text();
    form_.marca_.value = edtMarca->text();
    form_.origem_.value = edtEstabelecimentoOrigem->text();
    form_.tRemetente_.value = edtRemetente->text();
    form_.tEmbarcador_.value = edtEmbarcador->text();
    form_.vias_.texto = QString::number(edVias->value());
    // The date standing for an empty edit becomes a null QDate, so 30/12/1899 does not reach the
    // layouts as a real date.
    form_.emissao_.value = edit_data_emissao->date() == kSemData ? QDate() : edit_data_emissao->date();
    form_.lacre_.value = AdrockDateTimeEdit3->time();
    form_.edGrau1_.value = edGrau1->text();
    form_.edGrau2_.value = edGrau2->text();
    return numeros;
}

// The returned pointer refers to the printer obtained from form_, so the caller must not delete it
// and should use its pages before printing again.
const zorla::textprint::TextPagePrinter* CertificateWindow::print()
{
    // A combo with nothing chosen has index -1, which is raised to 0 and picks the first layout.
    const DemoLayout& layout = demoLayouts().at(size_t(std::max(0, layoutChooser->currentIndex())));
    zorla::textprint::TextPagePrinter& printer = form_.printerOf(layout);
    // Turns true only after the export has returned normally. The SilentAbort handler stands
    // before the general ones so that a stop the user already knows about is not reported a second
    // time.
    bool ok = false;
    try {
        // fillForm() is called inside the try block, so an error while reading the orders is
        // reported in the same way as one from the export.
        form_.prepare(fillForm(), layout, kNumeroDocumento, QuadroAlternativo->isChecked() ? 1 : 0);
        library_.printExport(layout.exportName)(&form_);
        ok = true;
    } catch (const zorla::SilentAbort&) {
        // The library has told the user why it stopped.
    } catch (const std::exception& e) {
        onFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        onFailure(QStringLiteral("A impressão falhou com um erro desconhecido."));
    }
    // Reached after success and after each handled failure, so the printer is closed before its
    // pages are read or another print starts.
    printer.close();
    // A layout may move Q_Pedidos to the selected orders, which takes the grid's selection with it.
    restoreSelection(form_.grid_.rows);
    return ok ? &printer : nullptr;
}

// A layout that ran but wrote no pages is reported and treated like a failed print, so a non-null
// result has at least one page to show.
std::unique_ptr<zorla::textprint::PreviewDialog> CertificateWindow::createPreview()
{
    const zorla::textprint::TextPagePrinter* printer = print();
    if (!printer)
        return nullptr;
    if (printer->pageCount() == 0) {
        onFailure(QStringLiteral("O modelo não imprimiu nenhuma página."));
        return nullptr;
    }
    // The dialog has both this window as parent and the returned unique_ptr as owner. The pointer
    // must be released before the window is destroyed, or the dialog would be deleted twice.
    return std::make_unique<zorla::textprint::PreviewDialog>(*printer, this);
}

void CertificateWindow::visualizar()
{
    // exec() blocks until the preview is closed; the dialog is then destroyed as the if statement
    // ends.
    if (std::unique_ptr<zorla::textprint::PreviewDialog> preview = createPreview())
        preview->exec();
}

void CertificateWindow::salvarPdf()
{
    // The name is asked for before printing, so cancelling runs no layout and leaves the form
    // untouched.
    const QString nome = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar PDF"),
                                                      layoutChooser->currentData().toString()
                                                          + QStringLiteral(".pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    if (nome.isEmpty())
        return;
    const zorla::textprint::TextPagePrinter* printer = print();
    // print() has already dealt with telling the user, so no second message appears here.
    if (!printer)
        return;
    // print() catches its own errors, but writing the file happens outside it and needs a handler
    // of its own. The return there keeps the success message from following a failed write.
    try {
        zorla::textprint::writePdf(*printer, nome);
    } catch (const std::exception& e) {
        onFailure(QString::fromUtf8(e.what()));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Impressão de Certificados"),
                             QStringLiteral("Arquivo gravado: %1").arg(QDir::toNativeSeparators(nome)));
}
