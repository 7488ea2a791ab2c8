#pragma once
// TF_ProcessarContabilizacaoInconsistencia ("Inconsistências Contábeis"): the session's accounting
// inconsistencies, listed after the database refused an operation of the online accounting, and their printed
// report. The error dialog creates it for one error, opens Q_Inconsistencia, shows it when there are rows and
// frees it.
//
// The grid (cxGrid1, a table view) shows Empresa, Data, Chave, Espécie, Documento and Descrição with centred
// headers and the row count under Empresa ("Total:,0").

#include "framework/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/BandReport.h"
#include "platform/ui/DbGrid.h"

#include <QString>

class QToolButton;

namespace zorla {

class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* owner = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    // Every row of zorla_fis.inconsistencia_contabilizacao, plus DESCRICAO (the first 250 characters of
    // DESCRICAO_ERRO), by DATA, then ESPECIE.
    db::Query Q_Inconsistencia;
    db::DataSource DS_Inconsistencia;
    ui::DbGrid* cxGrid1;
    QToolButton* B_Imprime;

    // A4 portrait over DS_Inconsistencia; RelatorioBeforePrint runs when it is laid out.
    report::BandReport Relatorio;

    // The report laid out as it prints (RelatorioBeforePrint included).
    report::Document layoutRelatorio();

    // Prints the report on the default printer.
    virtual void B_ImprimeClick();

protected:
    void FormCreate() override;
    void FormShow() override;
    // Puts the company and the period into the report's header.
    void RelatorioBeforePrint();

private:
    void montaRelatorio();

    QString sEmpresaContabil;
    QString sPeriodoContabil;
};

}  // namespace zorla
