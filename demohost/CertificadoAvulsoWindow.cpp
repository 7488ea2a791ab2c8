/*
 * Runs a modal dialog in which the user builds a list of products, fills in header texts and
 * previews one of two printed documents. Products go straight to the database through the form
 * object, whose query feeds the grid. The header texts and the memo stay in the widgets until a
 * print copies them into the form. A print then prepares the form's query and printer, hands the
 * form to a layout function of the library, and shows the resulting pages. The window works on a
 * connection passed in by its caller, adopted before the first query and detached at the end.
 */
#include "CertificadoAvulsoWindow.h"

#include "LibraryHandle.h"

#include "platform/Error.h"
#include "platform/textprint/PreviewDialog.h"
#include "platform/ui/DbGrid.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// --- The form ------------------------------------------------------------------------------------------------

void DemoCertificadoAvulsoForm::Memo::deleteLine(int i)
{
    QStringList linhas = linesFor(value);
    if (i >= 0 && i < linhas.size())
        linhas.removeAt(i);
    value = linhas.join(QStringLiteral("\r\n"));
}

// Accepts both CR LF and bare LF. Empty text has no lines, where a plain split would give one
// empty line. One final break closes the last line instead of opening another: "A\r\nB\r\n" gives
// A and B, while "A\n\n" gives A and an empty line.
QStringList DemoCertificadoAvulsoForm::Memo::linesFor(const QString& t) const
{
    if (t.isEmpty())
        return {};
    QString texto = t;
    texto.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList linhas = texto.split(QLatin1Char('\n'));
    if (linhas.size() > 1 && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

DemoCertificadoAvulsoForm::DemoCertificadoAvulsoForm(zorla::db::Database& db, int codigoEmpresa)
    : db_(db), codigoEmpresa_(codigoEmpresa), itens_(&db), empresa_(&db)
{
    // The form's initial texts.
    edits[3].value = QStringLiteral("PLACA: ");
    edits[5].value = QStringLiteral("00:00:00");
    edits[7].value = QStringLiteral("03");
    edits[9].value = QStringLiteral("1");
    edits[10].value = QStringLiteral("0");
    edits[11].value = QStringLiteral("GRAUS");
    // The left join keeps products that have no composition row; COALESCE then falls back to the
    // certificate description and last to the invoicing one. The order follows LINHA, which the
    // insert in adiciona leaves for the database to fill.
    itens_.setSql(QStringLiteral(
        "SELECT T.SEQUENCIAL_PRODUTO,"
        "       COALESCE(C.DESCRICAO, P.DESCRICAO_CERTIFICADO, P.DESCRICAO_FATURAMENTO) DESCRICAO,"
        "       T.PESO, T.VOLUME, T.NATUREZA"
        "  FROM ZORLA_VEN.TEMP_CERTIFICADO_AVULSA T"
        "  JOIN ZORLA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"
        "  LEFT JOIN ZORLA_VEN.COMPOSICAO_CERTIFICADO C ON C.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO"
        " ORDER BY T.LINHA"));
    empresa_.setSql(QStringLiteral("SELECT CONCAT(E.CIDADE, ' - ', E.UF) DESCRICAO_CIDADE"
                                   "  FROM ZORLA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"));
}

// Reads the rows again from the database. Both adiciona and removeAtual end here, so that the grid
// bound to this query follows their change.
void DemoCertificadoAvulsoForm::openItens()
{
    itens_.close();
    itens_.open();
}

// If the insert throws, the query is not reopened and the exception goes to the caller, which has
// to report it.
void DemoCertificadoAvulsoForm::adiciona(qint64 sequencialProduto, double peso, double volume, const QString& natureza)
{
    zorla::db::Query q(&db_);
    q.setSql(QStringLiteral("INSERT INTO ZORLA_VEN.TEMP_CERTIFICADO_AVULSA (SEQUENCIAL_PRODUTO, PESO, VOLUME, NATUREZA)"
                            " VALUES (:PRODUTO, :PESO, :VOLUME, :NATUREZA)"));
    q.paramByName(u"PRODUTO").setAsInteger(sequencialProduto);
    q.paramByName(u"PESO").setAsFloat(peso);
    q.paramByName(u"VOLUME").setAsFloat(volume);
    q.paramByName(u"NATUREZA").setAsString(natureza);
    q.execSQL();
    openItens();
}

// Acts on the query's current record and does nothing when there is none.
void DemoCertificadoAvulsoForm::removeAtual()
{
    if (!itens_.active() || itens_.isEmpty())
        return;
    // The rows have no key of their own: the first row of the same values goes.
    zorla::db::Query q(&db_);
    // The subquery picks a single CTID, so of two identical rows one goes and one stays. The SID
    // condition limits the search to rows of this connection's own backend. IS NOT DISTINCT FROM
    // gives a true or false result even with nulls, and the casts give the parameters the type of
    // the comparison.
    q.setSql(QStringLiteral(
        "DELETE FROM ZORLA_VEN.TEMP_CERTIFICADO_AVULSA_ROWS WHERE CTID = (SELECT CTID FROM"
        " ZORLA_VEN.TEMP_CERTIFICADO_AVULSA_ROWS WHERE SID = PG_BACKEND_PID() AND SEQUENCIAL_PRODUTO = :PRODUTO"
        " AND PESO IS NOT DISTINCT FROM CAST(:PESO AS NUMERIC) AND VOLUME IS NOT DISTINCT FROM CAST(:VOLUME AS NUMERIC)"
        " AND NATUREZA IS NOT DISTINCT FROM CAST(:NATUREZA AS VARCHAR) LIMIT 1)"));
    q.paramByName(u"PRODUTO").setAsInteger(itens_.field(u"SEQUENCIAL_PRODUTO").asInteger());
    q.paramByName(u"PESO").setAsFloat(itens_.field(u"PESO").asFloat());
    q.paramByName(u"VOLUME").setAsFloat(itens_.field(u"VOLUME").asFloat());
    q.paramByName(u"NATUREZA").setAsString(itens_.field(u"NATUREZA").asString());
    q.execSQL();
    openItens();
}

// Has to run before each layout call: it rereads the items, looks up the company's city and sets
// up the printer.
void DemoCertificadoAvulsoForm::prepare()
{
    openItens();
    empresa_.close();
    empresa_.paramByName(u"CODIGO_EMPRESA").setAsInteger(codigoEmpresa_);
    empresa_.open();

    // The page geometry is set again between close and open, so a document starts from 44 lines by
    // 136 columns even if the previous layout chose other values.
    rdprint1_.close();
    rdprint1_.setTamanhoQteLinhas(44);
    rdprint1_.setTamanhoQteColunas(136);
    rdprint1_.setTamanhoQteLPP(zorla::textprint::LineSpacing::Seis);
    rdprint1_.setFonteTamanhoPadrao(zorla::textprint::Pitch::S17cpp);
    rdprint1_.setAcentuacao(zorla::textprint::AccentMode::WithoutAccents);
    rdprint1_.open();
}

// --- The screen ----------------------------------------------------------------------------------------------

const char* const CertificadoAvulsoWindow::kGuia = "ex_impressao_guia_transito_avulso_mirelda";
// These strings are passed to the library as export names, so they must match its exports exactly.
const char* const CertificadoAvulsoWindow::kCertificado = "ex_impressao_certificado_sanitario_avulso_mirelda";

// The order matters: the connection is adopted before openItens runs the first query, and
// buildControls comes last because it queries the products and copies the form's initial texts.
CertificadoAvulsoWindow::CertificadoAvulsoWindow(const LibraryHandle& library, PGconn* connection, int codigoEmpresa,
                                                 QWidget* parent)
    : QDialog(parent), library_(library), form_(db_, codigoEmpresa)
{
    setWindowTitle(QStringLiteral("Certificado Inspeção Avulsa"));
    db_.adopt(connection);
    form_.openItens();
    itens_.setDataSet(&form_.Q_Certificado_Avulsa());
    // onFailure is called without a test, so it must hold a function whenever an action can fail.
    // An empty onConfirm is allowed: done then closes without asking.
    onFailure = [this](const QString& message) {
        QMessageBox::warning(this, QStringLiteral("Certificado Inspeção Avulsa"), message);
    };
    onConfirm = [this](const QString& question) {
        return QMessageBox::question(this, QStringLiteral("Certificado Inspeção Avulsa"), question,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               == QMessageBox::Yes;
    };
    // A separate copy is needed because fillForm overwrites the form's texts at each print.
    // Compared with those, a text typed before a print would no longer count as changed.
    for (int i = 2; i <= 15; ++i)
        initialEdits_[i] = form_.edits[i].value;
    buildControls();
    resize(1100, 700);
}

// The widget pointers are tested before use, so a control not yet built counts as holding nothing
// typed.
bool CertificadoAvulsoWindow::hasTypedData() const
{
    const zorla::db::Query& itens = const_cast<DemoCertificadoAvulsoForm&>(form_).Q_Certificado_Avulsa();
    if (itens.active() && !itens.isEmpty())
        return true;
    // The product's entry row, not yet added: a weight or volumes typed, or a nature other than the chosen
    // product's own.
    if ((peso && peso->value() > 0) || (volume && volume->value() > 0))
        return true;
    // With a product whose species is CAIXA, the text CAIXA counts as untouched. With no product
    // chosen, the missing list entry reads as an empty string.
    if (natureza && produto && natureza->text() != produto->currentData().toList().value(1).toString())
        return true;
    for (int i = 2; i <= 15; ++i)
        if (edits[i] && edits[i]->text() != initialEdits_[i])
            return true;
    return Memo1 && !Memo1->toPlainText().isEmpty();
}

// QDialog sends accept, reject and the window's close button through here, so one check covers
// these ways out. Returning without calling the base method keeps the window open.
void CertificadoAvulsoWindow::done(int result)
{
    if (hasTypedData() && onConfirm
        && !onConfirm(QStringLiteral("Os produtos e os dados digitados nesta janela serão descartados. "
                                     "Deseja fechar a janela?")))
        return;
    QDialog::done(result);
}

// The grid is deleted first because it uses itens_, a member that would be gone by the time the
// base class deletes its child widgets. The query closes while its database still has the
// connection, so detach comes last.
CertificadoAvulsoWindow::~CertificadoAvulsoWindow()
{
    delete DBGrid1;
    form_.Q_Certificado_Avulsa().close();
    db_.detach();
}

void CertificadoAvulsoWindow::buildControls()
{
    DBGrid1 = new zorla::ui::DbGrid(zorla::ui::DbGrid::Kind::Table, this);
    DBGrid1->addColumn(QStringLiteral("DESCRICAO"), QStringLiteral("Produto"), 330);
    DBGrid1->addColumn(QStringLiteral("PESO"), QStringLiteral("Peso"), 100);
    DBGrid1->addColumn(QStringLiteral("VOLUME"), QStringLiteral("Volumes"), 80);
    DBGrid1->addColumn(QStringLiteral("NATUREZA"), QStringLiteral("Natureza"), 120);
    DBGrid1->setDataSource(&itens_);
    DBGrid1->applyColumns();
    DBGrid1->setReadOnly(true);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);

    produto = new QComboBox;
    {
        zorla::db::Query q(&db_);
        q.setSql(QStringLiteral(
            "SELECT P.SEQUENCIAL_PRODUTO, COALESCE(C.DESCRICAO, P.DESCRICAO_CERTIFICADO, P.DESCRICAO_FATURAMENTO) DESCRICAO,"
            "       P.ESPECIE_VOLUME"
            "  FROM ZORLA_VEN.PRODUTO P"
            "  LEFT JOIN ZORLA_VEN.COMPOSICAO_CERTIFICADO C ON C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO"
            " ORDER BY 2"));
        q.open();
        // Each entry carries a list with the product key at 0 and the species at 1; adicionaItem,
        // hasTypedData and naturezaDoProduto read it by these positions.
        for (; !q.eof(); q.next())
            produto->addItem(q.field(u"DESCRICAO").asString(),
                             QVariantList{q.field(u"SEQUENCIAL_PRODUTO").asInteger(), q.field(u"ESPECIE_VOLUME").asString()});
    }
    peso = new QDoubleSpinBox;
    peso->setDecimals(3);
    peso->setRange(0, 999999999);
    volume = new QDoubleSpinBox;
    volume->setDecimals(2);
    volume->setRange(0, 9999999);
    // Weights and volumes typed as the plant writes them: comma for decimals.
    for (QDoubleSpinBox* numero : {peso, volume})
        numero->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    natureza = new QLineEdit;
    // The product's species of volume as the nature the user may change.
    const auto naturezaDoProduto = [this] {
        const QVariantList dados = produto->currentData().toList();
        natureza->setText(dados.value(1).toString());
    };
    // Connected after the list is filled, so filling it triggers nothing; the direct call below
    // sets the nature for the first product. A later change of product replaces a nature the user
    // typed.
    connect(produto, &QComboBox::currentIndexChanged, this, naturezaDoProduto);
    naturezaDoProduto();
    Adicionar = new QPushButton(QStringLiteral("Adicionar"));
    Remover = new QPushButton(QStringLiteral("Remover"));
    connect(Adicionar, &QPushButton::clicked, this, [this] { adicionaItem(); });
    connect(Remover, &QPushButton::clicked, this, [this] {
        // Caught here because an exception must not escape a slot into Qt's event loop.
        try {
            form_.removeAtual();
        } catch (const std::exception& e) {
            onFailure(QString::fromUtf8(e.what()));
        }
    });
    auto* entrada = new QGridLayout;
    entrada->addWidget(new QLabel(QStringLiteral("Produto:")), 0, 0);
    entrada->addWidget(produto, 0, 1, 1, 3);
    entrada->addWidget(new QLabel(QStringLiteral("Peso:")), 1, 0);
    entrada->addWidget(peso, 1, 1);
    entrada->addWidget(new QLabel(QStringLiteral("Volumes:")), 1, 2);
    entrada->addWidget(volume, 1, 3);
    entrada->addWidget(new QLabel(QStringLiteral("Natureza:")), 2, 0);
    entrada->addWidget(natureza, 2, 1);
    entrada->addWidget(Adicionar, 2, 2);
    entrada->addWidget(Remover, 2, 3);

    auto* itensBox = new QGroupBox(QStringLiteral("Produtos"));
    auto* itensLayout = new QVBoxLayout(itensBox);
    itensLayout->addWidget(DBGrid1, 1);
    itensLayout->addLayout(entrada);

    // The edits with their captions; Edit11 stands beside Edit10.
    const struct {
        // The array order is the order on screen, and the number is the index into edits. Edits 10
        // and 11 are absent because they share a row of their own.
        int edit;
        const char* legenda;
    } campos[] = {{8, "Nota Fiscal Nº "}, {9, "Série"},       {2, "Consignatário:"},
                  {4, "Destino:"},        {3, "Meio de Transporte:"}, {5, "Hora de Lacração do veículo:"},
                  {6, "Nº dop Lacre:"},   {7, "Quantidade de via(s):"}, {12, "Ponto de Embarque:"},
                  {13, "Remetente:"},     {14, "Estabelecimento de Origem:"}, {15, "Embarcador:"}};
    for (int i = 2; i <= 15; ++i) {
        edits[i] = new QLineEdit(form_.edits[i].value);
        // Upper-case edits: what is typed shows in capitals.
        QLineEdit* e = edits[i];
        // textEdited fires for typing but not for setText, so the handler does not call itself.
        // setText moves the cursor to the end, hence the restore: x typed after the A of ABC gives
        // AXBC with the cursor still at 2.
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int cursor = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(cursor);
        });
    }
    auto* cabecalho = new QFormLayout;
    for (const auto& c : campos)
        cabecalho->addRow(QString::fromUtf8(c.legenda), edits[c.edit]);
    auto* temperatura = new QHBoxLayout;
    edits[10]->setMaximumWidth(70);
    temperatura->addWidget(edits[10]);
    temperatura->addWidget(edits[11], 1);
    cabecalho->addRow(QStringLiteral("Graus"), temperatura);

    Memo1 = new QPlainTextEdit(form_.memo1.value);
    Memo1->setMaximumHeight(90);

    ImprimirGuia = new QPushButton(QStringLiteral("Guia de Trânsito"));
    ImprimirCertificado = new QPushButton(QStringLiteral("Certificado Sanitário"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"));
    connect(ImprimirGuia, &QPushButton::clicked, this, [this] { visualiza(kGuia); });
    connect(ImprimirCertificado, &QPushButton::clicked, this, [this] { visualiza(kCertificado); });
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* topo = new QHBoxLayout;
    topo->addWidget(itensBox, 3);
    topo->addLayout(cabecalho, 2);
    auto* observacao = new QFormLayout;
    observacao->addRow(QStringLiteral("Observação"), Memo1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(ImprimirGuia);
    botoes->addWidget(ImprimirCertificado);
    botoes->addWidget(fechar);

    // Installing the layout on the window makes it the parent of the widgets created above without
    // one, and so their owner.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo, 1);
    layout->addLayout(observacao);
    layout->addLayout(botoes);
}

// Returns true only when the row was stored. Zero volumes are accepted, but a zero weight is not.
// The entry fields keep their values afterwards, so they still count as typed data on closing.
bool CertificadoAvulsoWindow::adicionaItem()
{
    const QVariantList dados = produto->currentData().toList();
    if (dados.isEmpty() || peso->value() <= 0) {
        onFailure(QStringLiteral("Informe o produto e o peso."));
        return false;
    }
    try {
        form_.adiciona(dados.value(0).toLongLong(), peso->value(), volume->value(), natureza->text().toUpper());
    } catch (const std::exception& e) {
        onFailure(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// Copies from the widgets at every print, which also undoes changes a previous layout made to
// these values, such as memo lines removed with deleteLine.
void CertificadoAvulsoWindow::fillForm()
{
    for (int i = 2; i <= 15; ++i)
        form_.edits[i].value = edits[i]->text();
    // The memo's hard line breaks as the layouts read them.
    form_.memo1.value = Memo1->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Returns the form's own printer, or null if the print failed. The pointer is valid while the
// window lives, and the next print reuses the same printer.
const zorla::textprint::TextPagePrinter* CertificadoAvulsoWindow::print(const char* exportName)
{
    zorla::textprint::TextPagePrinter& printer = form_.RDprint1();
    bool ok = false;
    try {
        fillForm();
        form_.prepare();
        // The layout receives the live form, so the texts and the prepared queries must be in
        // place by now. The success flag is set only after it returns, so any exception leaves it
        // false.
        library_.printExportAvulsa(QString::fromLatin1(exportName))(&form_);
        ok = true;
    } catch (const zorla::SilentAbort&) {
        // The library has told the user why it stopped.
    } catch (const std::exception& e) {
        onFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        onFailure(QStringLiteral("A impressão falhou com um erro desconhecido."));
    }
    // Reached after success and failure alike, so a layout that stopped halfway does not leave the
    // printer open.
    printer.close();
    return ok ? &printer : nullptr;
}

std::unique_ptr<zorla::textprint::PreviewDialog> CertificadoAvulsoWindow::createPreview(const char* exportName)
{
    const zorla::textprint::TextPagePrinter* printer = print(exportName);
    if (!printer)
        return nullptr;
    // The unique_ptr owns the preview although the window is its parent, so it must be released
    // before the window is destroyed.
    return std::make_unique<zorla::textprint::PreviewDialog>(*printer, this);
}

void CertificadoAvulsoWindow::visualiza(const char* exportName)
{
    // A null preview needs no message here, as print has already dealt with the failure. exec
    // blocks until the preview is closed, and the dialog is then destroyed.
    if (std::unique_ptr<zorla::textprint::PreviewDialog> preview = createPreview(exportName))
        preview->exec();
}
