#pragma once
// The host's certificate form for the demo: the layouts the host offers in its chooser, with the page
// printer each uses and the size it needs (sizing is the host's duty), and the form the library reads,
// prepared for one load as the ERP prepares it before a print call. The controls hold plain values: the
// certificate window fills them from its widgets before each call, the tour leaves the defaults.

#include "printing/form/TF_CertificadoInspecao.h"
#include "platform/db/Database.h"

#include <QString>
#include <QTime>

#include <vector>

struct DemoLayout {
    QString exportName;  // the library's entry point
    QString caption;     // as the chooser shows it
    int printer = 1;     // RDprint1 or RDprint2
    int lines = 0;       // the page size the layout needs
    int columns = 0;
};

// The layouts of the chooser.
const std::vector<DemoLayout>& demoLayouts();

class DemoCertificateForm : public zorla::TF_CertificadoInspecao {
public:
    explicit DemoCertificateForm(zorla::db::Database& db, int codigoEmpresa = 1);

    // Opens Q_Pedidos on the orders of the group's loads (the grid's rows): the company's first, then by
    // company, load and order.
    void openPedidos();
    // The printing company (Q_Empresa, the sales parameters), 1 by default: the chosen orders' company.
    int codigoEmpresa() const { return codigoEmpresa_; }
    void setCodigoEmpresa(int codigo) { codigoEmpresa_ = codigo; }
    // The grid's selection: the rows of these orders (Q_Pedidos opened when it is not open yet).
    void selectOrders(const QList<qint64>& pedidos);
    // The host's steps before a print call, for the given orders, sizing the layout's page printer.
    // Q_Pedidos stays as it is (opened with openPedidos when it is not open yet). quadroAlternativo is the
    // page frame the user chose (not 0: the alternative one of the layouts that have two).
    void prepare(const QList<qint64>& pedidos, const DemoLayout& layout, qint32 numeroDocumento,
                 qint32 quadroAlternativo = 0);
    // The page printer the layout prints on.
    zorla::textprint::TextPagePrinter& printerOf(const DemoLayout& layout)
    {
        return layout.printer == 2 ? rdprint2_ : rdprint1_;
    }

    struct Edit : zorla::host::EditControl {
        QString value;
        QString text() const override { return value; }
    };
    struct NumEdit : zorla::host::NumEditControl {
        QString texto;
        QString text() const override { return texto; }
        double value() const override { return texto.toDouble(); }
    };
    struct DateEdit : zorla::host::DateEditControl {
        QDate value;
        QDate date() const override { return value; }
    };
    struct TimeEdit : zorla::host::TimeEditControl {
        QTime value;
        QTime time() const override { return value; }
    };
    struct Check : zorla::host::CheckBoxControl {
        bool value = false;
        bool checked() const override { return value; }
    };
    struct Radio : zorla::host::RadioGroupControl {
        int value = 1;
        int itemIndex() const override { return value; }
    };
    // The "Observações Corpo" box: its lines are the hard lines of its text, each wrapped at `width` characters
    // as the box shows them (after the last blank within width + 1 characters, else at the width).
    struct Memo : zorla::host::MemoControl {
        QString value;
        int width = 100;
        QString text() const override { return value; }
        void setText(const QString& t) override { value = t; }
        int lineCount() const override { return int(linesFor(value).size()); }
        QString line(int i) const override { return linesFor(value).value(i); }
        void deleteLine(int i) override;
        QStringList linesFor(const QString& t) const override;
    };
    // The selected rows of Q_Pedidos (0-based, in the dataset's order) as they stood before the call.
    struct Grid : zorla::host::MultiSelectGridControl {
        zorla::db::DataSet* dataSet = nullptr;
        QList<int> rows;
        int selectedCount() const override { return int(rows.size()); }
        void gotoSelected(int index) override { dataSet->setRecNo(rows.at(index) + 1); }
    };

    Edit edSerie_, edGrau1_, edGrau2_, notas_, consignatario_, destino_, remetente_, embarcador_;
    Edit pontoEmbarque_, marca_, origem_, tRemetente_, tEmbarcador_, sif_, obsGeral_;
    NumEdit vias_;
    DateEdit emissao_;
    TimeEdit lacre_;
    Check check1_, check2_;
    Radio radio_;
    Memo memo1_, dbMemo_;
    Grid grid_;

    zorla::db::Query& Q_RelatorioFrig() override { return relatorio_; }
    zorla::db::Query& Q_Empresa() override { return empresa_; }
    zorla::db::Query& Q_Pedidos() override { return pedidos_; }
    zorla::db::Query& Q_Verifica_Imprime_Dados() override { return verifica_; }
    zorla::db::Query& Q_SIF() override { return qsif_; }
    zorla::host::MultiSelectGridControl& DBGrid2() override { return grid_; }
    zorla::host::RadioGroupControl& AdrockRadioGroup1() override { return radio_; }
    zorla::host::CheckBoxControl& CheckBox1() override { return check1_; }
    zorla::host::CheckBoxControl& CheckBox2() override { return check2_; }
    zorla::host::EditControl& edSerie() override { return edSerie_; }
    zorla::host::EditControl& edGrau1() override { return edGrau1_; }
    zorla::host::EditControl& edGrau2() override { return edGrau2_; }
    zorla::host::NumEditControl& edVias() override { return vias_; }
    zorla::host::EditControl& edit_notas() override { return notas_; }
    zorla::host::EditControl& edit_consignatario() override { return consignatario_; }
    zorla::host::EditControl& edit_destino() override { return destino_; }
    zorla::host::EditControl& edit_remetente() override { return remetente_; }
    zorla::host::EditControl& edit_embarcador() override { return embarcador_; }
    zorla::host::DateEditControl& edit_data_emissao() override { return emissao_; }
    zorla::host::TimeEditControl& AdrockDateTimeEdit3() override { return lacre_; }
    zorla::host::EditControl& edtPontoEmbarque() override { return pontoEmbarque_; }
    zorla::host::EditControl& edtMarca() override { return marca_; }
    zorla::host::EditControl& edtEstabelecimentoOrigem() override { return origem_; }
    zorla::host::EditControl& edtRemetente() override { return tRemetente_; }
    zorla::host::EditControl& edtEmbarcador() override { return tEmbarcador_; }
    zorla::host::EditControl& EdtSIF() override { return sif_; }
    zorla::host::EditControl& edObsGeral() override { return obsGeral_; }
    zorla::host::MemoControl& Memo1() override { return memo1_; }
    zorla::host::MemoControl& DBMemo1() override { return dbMemo_; }
    zorla::textprint::TextPagePrinter& RDprint1() override { return rdprint1_; }
    zorla::textprint::TextPagePrinter& RDprint2() override { return rdprint2_; }

private:
    int codigoEmpresa_;
    zorla::db::Query relatorio_, empresa_, pedidos_, verifica_, qsif_;
    zorla::textprint::TextPagePrinter rdprint1_, rdprint2_;
};
