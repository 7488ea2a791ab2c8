// demo_controls: the library's data-aware controls and grid on one sample form, saved as a PNG.
//
//   demo_controls OUT.png
//
// The demo host runs it during its tour. It links the library's core directly (the host itself only
// loads the shared library), holds its rows in memory and needs no database.

#include "platform/db/MemDataSet.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/DbGrid.h"

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdio>
#include <tuple>

using namespace zorla;
using db::FieldType;

namespace {

// Builds the single order row to which the form's edit controls are bound. Fields are declared
// before open(), and the values go in between append() and post(); the other two fill functions
// keep the same order.
void fillOrder(db::MemDataSet& order)
{
    order.addField("ID_RECEPCAO_PRODUTO", FieldType::Integer);
    order.addField("TIPO_RECEPCAO", FieldType::String, 1);
    order.addField("CODIGO_ENTIDADE", FieldType::Integer);
    order.addField("NOME_ENTIDADE", FieldType::String, 60);
    order.addField("CHAVE_ACESSO_NFE", FieldType::String, 44);
    order.addField("DATA_RECEPCAO", FieldType::DateTime);
    order.addField("PLACA_VEICULO", FieldType::String, 8);
    order.addField("TIPO_CERTIFICADO", FieldType::String, 5);
    order.addField("PALETIZAR", FieldType::Float);
    order.addField("FORMA_ENTRADA", FieldType::String, 1);
    order.addField("OBSERVACAO", FieldType::Memo);
    order.open();
    // The digit places add up to the field's 44 characters: 2+4+14+2+3+9+9+1. The value set below
    // is digits alone, so the separators come from the mask: it reads
    // 35-2401-12.345.678/0001-99-55-001-000001234-100001234-5.
    order.field(u"CHAVE_ACESSO_NFE").editMask = "99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_";
    order.append();
    order.field(u"ID_RECEPCAO_PRODUTO").setAsInteger(1042);
    order.field(u"TIPO_RECEPCAO").setAsString("C");
    order.field(u"CODIGO_ENTIDADE").setAsInteger(3150);
    order.field(u"NOME_ENTIDADE").setAsString(QString::fromUtf8("Frigorífico Boa Vista Ltda"));
    order.field(u"CHAVE_ACESSO_NFE").setAsString("35240112345678000199550010000012341000012345");
    order.field(u"DATA_RECEPCAO").setValue(QDate(2024, 3, 15));
    order.field(u"PLACA_VEICULO").setAsString("ABC1D23");
    order.field(u"TIPO_CERTIFICADO").setAsString("GT");
    order.field(u"PALETIZAR").setAsFloat(1);
    order.field(u"FORMA_ENTRADA").setAsString("B");
    order.field(u"OBSERVACAO").setAsString(QString::fromUtf8("Carga conferida na doca 2.\nLacre 004512."));
    order.post();
}

// Rows for the type combo: the order stores the one-letter code and the user sees the description,
// so the order's C appears as Compra.
void fillTypes(db::MemDataSet& types)
{
    types.addField("CODIGO", FieldType::String, 1);
    types.addField("DESCRICAO", FieldType::String, 40);
    types.open();
    const char* rows[][2] = {{"C", "Compra"}, {"D", "Devolução"}, {"I", "Importação"}, {"N", "Cancelamento NF"}};
    for (auto& r : rows) {
        types.append();
        types.field(u"CODIGO").setAsString(r[0]);
        types.field(u"DESCRICAO").setAsString(QString::fromUtf8(r[1]));
        types.post();
    }
}

void fillItems(db::MemDataSet& items)
{
    items.addField("CODIGO_PRODUTO", FieldType::Integer);
    items.addField("DESCRICAO_FATURAMENTO", FieldType::String, 40);
    items.addField("PESO_CONS", FieldType::Float);
    items.addField("QUANTIDADE_CONS", FieldType::Float);
    items.addField("PESO_REC", FieldType::Float);
    items.addField("QUANTIDADE_REC", FieldType::Float);
    items.addField("GERAR", FieldType::Float);
    items.open();
    // The short names follow the fields above: pc and qc go to PESO_CONS and QUANTIDADE_CONS, pr
    // and qr to PESO_REC and QUANTIDADE_REC, g to GERAR.
    struct Row { int code; const char* text; double pc, qc, pr, qr, g; };
    // The second row has 24 volumes read against 25 expected. The grid's cell style finds it by
    // its row number and not by comparing the quantities, so reordering these rows would move the
    // highlight to another product.
    const Row rows[] = {{101, "Contrafilé resfriado", 1250.5, 50, 1248.2, 50, 1},
                        {102, "Picanha resfriada", 620.75, 25, 598.1, 24, 0},
                        {215, "Costela congelada", 2100, 84, 2100, 84, 1}};
    for (const Row& r : rows) {
        items.append();
        items.field(u"CODIGO_PRODUTO").setAsInteger(r.code);
        items.field(u"DESCRICAO_FATURAMENTO").setAsString(QString::fromUtf8(r.text));
        items.field(u"PESO_CONS").setAsFloat(r.pc);
        items.field(u"QUANTIDADE_CONS").setAsFloat(r.qc);
        items.field(u"PESO_REC").setAsFloat(r.pr);
        items.field(u"QUANTIDADE_REC").setAsFloat(r.qr);
        items.field(u"GERAR").setAsFloat(r.g);
        items.post();
    }
    // The loop leaves the last added row current; going back lets the grid start on product 101.
    items.first();
}

}  // namespace

// Returns 2 without an argument, 1 when the picture cannot be written and 0 on success; the tour's
// saveSampleControls() takes any other code than 0 as a failure.
int main(int argc, char** argv)
{
    // Tested before QApplication is created, so the usage text appears even where no display can
    // be opened.
    if (argc < 2) {
        std::fprintf(stderr, "usage: demo_controls OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);

    // Declared before the form, the datasets and their sources are destroyed after it, so the
    // bound controls are gone before the data they refer to.
    db::MemDataSet order, types, items;
    fillOrder(order);
    fillTypes(types);
    fillItems(items);
    db::DataSource orderSrc(&order), typesSrc(&types), itemsSrc(&items);

    QDialog form;
    form.setWindowTitle(QString::fromUtf8("Detalhe Ordem de Recebimento"));
    auto* top = new QVBoxLayout(&form);
    auto* fields = new QFormLayout;
    top->addLayout(fields);

    // The controls are created without a parent. Adding their rows to the form's layouts makes
    // them children of the form, which deletes them.
    auto* id = new ui::DbEdit;
    id->setDataBinding(&orderSrc, "ID_RECEPCAO_PRODUTO");
    id->setReadOnly(true);
    id->setMaximumWidth(100);
    auto* tipo = new ui::DbLookupCombo;
    // The list is in place before the combo is bound, so the order's code already has an entry to
    // match.
    tipo->setListSource(&typesSrc, "CODIGO", "DESCRICAO");
    tipo->setDataBinding(&orderSrc, "TIPO_RECEPCAO");
    auto* idRow = new QHBoxLayout;
    idRow->addWidget(id);
    idRow->addWidget(new QLabel("Tipo"));
    idRow->addWidget(tipo, 1);
    fields->addRow("Ordem Recebimento", idRow);

    auto* entidade = new ui::DbEdit;
    entidade->setDataBinding(&orderSrc, "CODIGO_ENTIDADE");
    entidade->setMaximumWidth(100);
    auto* nome = new ui::DbEdit;
    nome->setDataBinding(&orderSrc, "NOME_ENTIDADE");
    nome->setReadOnly(true);
    auto* entRow = new QHBoxLayout;
    entRow->addWidget(entidade);
    entRow->addWidget(nome, 1);
    fields->addRow("Entidade", entRow);

    auto* chave = new ui::DbEdit;
    chave->setDataBinding(&orderSrc, "CHAVE_ACESSO_NFE");
    fields->addRow("Chave de Acesso NFe", chave);

    auto* data = new ui::DbDateEdit;
    data->setDataBinding(&orderSrc, "DATA_RECEPCAO");
    auto* placa = new ui::DbEdit;
    placa->setDataBinding(&orderSrc, "PLACA_VEICULO");
    placa->setCharCase(ui::DbEdit::CharCase::Upper);
    auto* certificado = new ui::DbComboBox;
    certificado->setItems({"NF", "CSN", "GT", "DCPOA"});
    certificado->setDataBinding(&orderSrc, "TIPO_CERTIFICADO");
    auto* paletizar = new ui::DbCheckBox("Paletizar");
    // PALETIZAR is a Float field while the box keeps its two states as text, so these strings must
    // correspond to the numbers 1 and 0.
    paletizar->valueChecked = "1";
    paletizar->valueUnchecked = "0";
    paletizar->setDataBinding(&orderSrc, "PALETIZAR");
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(data);
    dateRow->addWidget(new QLabel(QString::fromUtf8("Placa Veículo")));
    dateRow->addWidget(placa);
    dateRow->addWidget(new QLabel("Documento"));
    dateRow->addWidget(certificado);
    dateRow->addWidget(paletizar);
    dateRow->addStretch(1);
    fields->addRow(QString::fromUtf8("Data Recepção"), dateRow);

    auto* forma = new ui::DbRadioGroup("Forma Entrada");
    // Captions and stored values are parallel lists and must keep the same order: the order's B
    // belongs to the second entry, Balança.
    forma->setItems({"Leitor", QString::fromUtf8("Balança"), "Manual"}, {"L", "B", "M"});
    forma->setColumns(3);
    forma->setDataBinding(&orderSrc, "FORMA_ENTRADA");
    auto* obs = new ui::DbMemo;
    obs->setDataBinding(&orderSrc, "OBSERVACAO");
    obs->setFixedHeight(64);
    auto* lower = new QHBoxLayout;
    lower->addWidget(forma);
    lower->addWidget(obs, 1);
    fields->addRow(QString::fromUtf8("Observações"), lower);

    auto* grid = new ui::DbGrid(ui::DbGrid::Kind::Banded);
    // Each number returned here is what a column later puts in its band member to be placed under
    // that heading.
    const int produto = grid->addBand("");
    const int esperadas = grid->addBand("Etiquetas Esperadas", QColor(188, 188, 188), Qt::black);
    const int leituras = grid->addBand("Leituras", QColor(43, 96, 222), Qt::white);
    grid->addColumn("CODIGO_PRODUTO", "Produto", 70).band = produto;
    grid->addColumn("DESCRICAO_FATURAMENTO", QString::fromUtf8("Descrição"), 190).band = produto;
    using Col = std::tuple<const char*, const char*, int>;
    // The captions Peso and Volumes occur twice, so only the band heading tells the expected
    // figures from the read ones.
    for (auto [field, caption, band] : {Col{"PESO_CONS", "Peso", esperadas}, Col{"QUANTIDADE_CONS", "Volumes", esperadas},
                                        Col{"PESO_REC", "Peso", leituras}, Col{"QUANTIDADE_REC", "Volumes", leituras}}) {
        ui::DbColumn& c = grid->addColumn(field, caption, 85);
        c.band = band;
        // Weights get three decimals and volumes none, chosen by the field name: 1250.5 is shown
        // with 500 after the decimal separator, 50 as a whole number.
        c.displayFormat = QString(field).startsWith("PESO") ? ",0.000" : ",0";
        c.headerAlignment = Qt::AlignCenter;
    }
    ui::DbColumn& gerar = grid->addColumn("GERAR", "Gerar", 50);
    gerar.checkBox = true;
    gerar.valueChecked = "1";
    gerar.valueUnchecked = "0";
    // Added last, but placed in the first band beside the product's code and description.
    gerar.band = produto;
    grid->setDataSource(&itemsSrc);
    // Called after the last column setting, so bands, formats and check-box values are complete
    // when the grid takes them over.
    grid->applyColumns();
    // Over the three sample rows the count is 3, the weights sum to 3971.25 expected and 3946.3
    // read, and the volumes to 159 and 158.
    grid->setFooter("CODIGO_PRODUTO", ui::Summary::Count, "Total:,0");
    grid->setFooter("PESO_CONS", ui::Summary::Sum, ",0.000");
    grid->setFooter("QUANTIDADE_CONS", ui::Summary::Sum, ",0");
    grid->setFooter("PESO_REC", ui::Summary::Sum, ",0.000");
    grid->setFooter("QUANTIDADE_REC", ui::Summary::Sum, ",0");
    // The field pointer is tested first because name() must not be called on a null one.
    grid->cellStyle = [](ui::CellStyle& s) {
        // Readings short of the expected ones stand out.
        if (s.field && s.field->name() == "QUANTIDADE_REC" && s.row == 1) {
            s.background = QColor(255, 220, 220);
            s.font.setBold(true);
        }
    };
    top->addWidget(grid, 1);

    form.resize(780, 560);
    form.show();
    // show() alone does not finish layout and painting; the pending events have to run before the
    // form can be grabbed.
    QApplication::processEvents();
    // Focus is set once the form is visible, and the second round of events lets its effect be
    // drawn before the picture is taken.
    grid->setFocus();
    QApplication::processEvents();
    const QString path = QString::fromLocal8Bit(argv[1]);
    // save() chooses the image format from the file name's suffix, so a name without a known
    // suffix also ends here with code 1.
    if (!form.grab().save(path)) {
        std::fprintf(stderr, "demo_controls: cannot write %s\n", argv[1]);
        return 1;
    }
    // The event loop is never entered, so the program ends by itself; the tour waits for that in
    // QProcess::execute().
    return 0;
}
