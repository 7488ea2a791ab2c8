#pragma once
// The flow of the self-contained transit guides that print their observation from Memo1's own lines (the
// Holbrena, Quarnel, Quarnel-Para, Aldrino and SarvonaNorte guides), on RDprint2. One print:
//   1. the member's settings of RDprint2 (they stay on the host's printer); the report's first row;
//   2. the header values, read once on the first row: consignee, sender and shipper from their override
//      edits (the edit's untrimmed text when it is not blank once trimmed) or the report, or the consignee
//      alone from the report;
//   3. Memo1's text kept; when the first row's OBSERVACAO_CERTIFICADO is not blank, Memo1 shows the trimmed
//      join of its text (trimmed first, for the members that say so), one blank and that observation; the
//      observation is then Memo1's lines;
//   4. the document date by the member's rule;
//   5. the items on the page loop, VerificaDiversos after each (the first row's consignee and destination
//      standing for the initial ones);
//   6. the closing line, when Memo1 has a line or the item area is not full, unless the page has no line yet;
//   7. the memo lines under "OBS:", the label on the first line and on the first line of every page;
//   8. the last frame;
//   9. (Holbrena) DiversosVerificado and ImprimeDiversos cleared.
// Memo1 gets its kept text back (trimmed, for the members that say so) at the end and also when any step
// after 3 fails: a second print must not join the order's observation twice. The failure then reaches the
// caller with the pages written so far, and the DIVERSOS fields are left as they were.
//
// The members that fill the observation (SarvonaNorte) replace step 3: the observation is the lines the memo
// would show for its trimmed text followed by a filler, the first few of them (preenche below); Memo1 is
// not written, and the closing line of step 6 asks whether Memo1 itself has a line.

#include "printing/engine/PageLoop.h"
#include "printing/engine/Quadro.h"
#include "printing/form/TF_CertificadoInspecao.h"

#include <QDateTime>
#include <QStringList>

#include <optional>
#include <vector>

namespace zorla::memoguide {

// The observation filled up to a fixed number of memo lines: the memo's trimmed text followed by `texto`
// repeated `vezes` times, in the lines the memo would show for it, its first `maximoLinhas`.
struct Enchimento {
    QString texto;
    int vezes = 0;
    int maximoLinhas = 0;
};
struct MemoPreenchido {
    QStringList linhas;
    QString texto;  // the text those lines hold
};
// Asks the memo for the lines of the filled text; the memo's own text stays as it is.
MemoPreenchido preenche(const host::MemoControl& memo, const Enchimento& enchimento);
// The part of `texto` that the first `n` of its memo lines `linhas` hold: the text cut at the end of line n,
// its line break included; the whole text when it has no more than n lines.
QString textoDasLinhas(const QString& texto, const QStringList& linhas, int n);

struct Membro {
    pageloop::Ajuste ajuste;
    pageloop::Pagina pagina;
    pageloop::LinhasMemo observacao;
    enum class Cabecalhos {
        Edits,             // consignee, sender and shipper from the override edits or the report
        SoConsignatario,   // the report's CONSIGNATARIO; the frame reads the rest itself
    } cabecalhos = Cabecalhos::Edits;
    enum class Data {
        EditOuEmissao,     // edit_data_emissao, else the first row's data_emissao
        EditOuFaturamento, // edit_data_emissao, else the company's billing date
        Faturamento,       // the company's billing date
        Hoje,              // today
    } data = Data::EditOuEmissao;
    // Set: the observation is Memo1's filled lines instead of step 3's.
    std::optional<Enchimento> enchimento;
    // Step 3 joins Memo1's text trimmed (true) or as it stands (false) before the blank and the observation.
    bool juncaoAparada = true;
    bool memoAparado = false;     // Memo1 gets its kept text back trimmed
    bool limpaDiversos = false;   // step 9: DiversosVerificado and ImprimeDiversos cleared after the print
    // The page frame, with the header values and the document date (quadro::Valores).
    std::vector<quadro::Posicao> quadro;
};

// Runs the flow. A null form raises zorla::Error.
void run(TF_CertificadoInspecao* form, const Membro& membro);

// The observation lines as printed: "OBS:".
inline const QString Rotulo = QStringLiteral("OBS:");

}  // namespace zorla::memoguide
