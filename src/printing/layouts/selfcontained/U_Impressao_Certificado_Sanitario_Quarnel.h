#pragma once
// The sanitary certificates of the Quarnel plants: one flow on the page loop, two members.
//
// Both set the default pitch of RDprint2 to ordinal 3 first (the Quarnel member too, which prints on
// RDprint1 only; the setting stays on the host's printer). Header values are read once on the first row:
// sender and shipper as SIF_EMPRESA + " - " + the override edit or the report column, the consignee from
// its override edit (trimmed) or the report, the issue date from edit_data_emissao or data_emissao, and
// the observation from Memo1 and the current row of Q_Pedidos. After the items: the closing line of 73
// "*", the observation, and "Temp.: " with the temperature on the current line with no page test and
// without moving on; then the last frame.
//
//   member        printer   items        closing test            observation
//   Quarnel       RDprint1  10 from 15   Memo1 has a line        the whole text in slices of 126 at 6
//   Quarnel-Para  RDprint2  14 from 15   the text is not empty   three slices of 126 at 4, then the bare
//                                                                temperature line after the third

#include "printing/engine/PageLoop.h"
#include "printing/engine/Quadro.h"
#include "printing/form/TF_CertificadoInspecao.h"

#include <QDateTime>

namespace zorla {

void impressao_certificado_sanitario_quarnel(TF_CertificadoInspecao* form);

namespace quarnel {

// The header values the frame prints, and the observation.
struct Cabecalho {
    quadro::Valores valores;
    QString observacao;
};

struct Membro {
    enum class Impressora { RDprint1, RDprint2 } impressora = Impressora::RDprint1;
    pageloop::Pagina pagina;
    enum class Teste { LinhaNoMemo, TextoNaoVazio } teste = Teste::LinhaNoMemo;
    // 0: the whole text; else at most this many slices and the bare temperature line after the last.
    int maximoFatias = 0;
    int coluna = 0;  // of the closing line, the slices and the temperature lines
    // The page frame, with the header's values and issue date.
    std::vector<quadro::Posicao> quadro;
};

inline constexpr int LarguraFatia = 126;

void run(TF_CertificadoInspecao* form, const Membro& membro);

}  // namespace quarnel

namespace U_Impressao_Certificado_Sanitario_Quarnel {
const quarnel::Membro& Membro();
}

}  // namespace zorla
