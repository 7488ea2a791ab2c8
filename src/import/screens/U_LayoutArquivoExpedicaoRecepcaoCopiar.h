#pragma once
// TF_LayoutArquivoExpedicaoRecepcaoCopiar ("Layout Arquivo Expedição/Recepção Copiar"): copies a file layout
// with its fields under a new description, in the database (pkg_layout_arquivo_exp_rec.copiarlayoutarquivo).
// The source is typed as a number or chosen in the search over all layouts; its description shows beside it.
// "&Copiar" checks, in this order, that a source is given, that the destination description has at least 3
// characters and that the source exists, then copies with the chosen format (the source's when none is
// chosen) and closes; a database error is shown and the screen stays open.

#include "framework/C_DetailGrid5.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zorla {

class TNumEdit;

class TF_LayoutArquivoExpedicaoRecepcaoCopiar : public TF_DetailGrid5 {
    Q_OBJECT
public:
    explicit TF_LayoutArquivoExpedicaoRecepcaoCopiar(QWidget* owner = nullptr);
    ~TF_LayoutArquivoExpedicaoRecepcaoCopiar() override;

    TNumEdit* edtLayoutOrigem;       // the source layout's id, no decimals
    QToolButton* b_Agente;           // the search over all layouts
    QLabel* lblLayoutOrigem;         // the source layout's description
    QLineEdit* edtDescricaoDestino;  // the copy's description
    QComboBox* cbxFormato;           // the copy's format: the six formats

    void b_AgenteClick();
    void edtLayoutOrigemExit();
    void B_GravaClick() override;

private:
    // The source's description; refuses an id without a layout (information box, box and label cleared).
    void verificaLayoutOrigem();
};

}  // namespace zorla
